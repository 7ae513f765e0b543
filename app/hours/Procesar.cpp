/*
 * Rebuilds the processed days (AUREG) of a period from the punches (REG), then compacts the
 * database. ProcesarPeriodo prepares the day table and loads the period's holidays. Inside one
 * transaction it deletes the period's AUREG rows and walks EMP in TRJ index order. For each
 * employee it clears the table, feeds it that employee's punches in time order, and
 * CalcularEmpleado writes the resulting rows through GrabadorAUREG. Messages and progress go to
 * the sink throughout, and Procesar compacts only after the period was written.
 */
#include "app/hours/Procesar.h"

#include "app/hours/CompactarBase.h"
#include "app/staff/clsFER.h"
#include "platform/dao/dao_error.h"
#include "platform/dao/recordset.h"

#include <array>
#include <stdexcept>

namespace q47::hours {

namespace {

// AUREG fields in the order a row is set.
constexpr std::array<const char*, 24> kCamposAUREG = {
    "TAR", "FEC", "XFEC", "DIA", "ORDEN", "LINK", "Error", "OVER", "FERIADO", "AUS", "ES", "DIF",
    "TOHN", "XTOHN", "TOHE", "XTOHE", "HOEX2", "xHOEX2", "CCH", "XCCH", "HORE", "XHORE", "HOFE", "xHOFE"};

// Appends AUREG rows through one table recordset. The field indexes are looked up once by name,
// and a missing field throws a DaoError before any row is added.
class GrabadorAUREG {
public:
    explicit GrabadorAUREG(dao::Database& db) : rs_(db.openRecordset("AUREG", dao::RecordsetType::Table))
    {
        for (std::size_t i = 0; i < kCamposAUREG.size(); ++i) {
            idx_[i] = rs_.fieldIndex(kCamposAUREG[i]);
            if (idx_[i] < 0)
                throw dao::DaoError(dao::DaoErrorCode::FieldNotFound,
                                    std::string("Error: falta el campo ") + kCamposAUREG[i] + " de AUREG");
        }
    }

    void GrabarDia(const FilaAUREG& f)
    {
        rs_.addNew();
        // Each set takes the next index, so the set calls must stay in the order of kCamposAUREG;
        // moving one line would write that value into another field.
        int i = 0;
        rs_.set(idx_[i++], f.TAR);
        // FEC is stored as a date value built from the QDate's year, month and day.
        rs_.set(idx_[i++], dao::Value::date(f.FEC.year(), f.FEC.month(), f.FEC.day()));
        rs_.set(idx_[i++], f.XFEC);
        rs_.set(idx_[i++], f.DIA);
        rs_.set(idx_[i++], f.ORDEN);
        rs_.set(idx_[i++], f.LINK);
        rs_.set(idx_[i++], f.Error);
        rs_.set(idx_[i++], f.OVER);
        rs_.set(idx_[i++], f.FERIADO);
        rs_.set(idx_[i++], f.AUS);
        rs_.set(idx_[i++], f.ES);
        rs_.set(idx_[i++], f.DIF);
        rs_.set(idx_[i++], f.TOHN);
        rs_.set(idx_[i++], f.XTOHN);
        rs_.set(idx_[i++], f.TOHE);
        rs_.set(idx_[i++], f.XTOHE);
        rs_.set(idx_[i++], f.HOEX2);
        rs_.set(idx_[i++], f.xHOEX2);
        rs_.set(idx_[i++], f.CCH);
        rs_.set(idx_[i++], f.XCCH);
        rs_.set(idx_[i++], f.HORE);
        rs_.set(idx_[i++], f.XHORE);
        rs_.set(idx_[i++], f.HOFE);
        rs_.set(idx_[i++], f.xHOFE);
        rs_.update();
    }

    void Cerrar() { rs_.close(); }

private:
    dao::Recordset rs_;
    std::array<int, kCamposAUREG.size()> idx_{};
};

// Column i of the current row as a 32-bit number.
std::int32_t Numero(const dao::Recordset& rs, int i)
{
    return static_cast<std::int32_t>(rs.get(i).asInt());
}

EmpleadoProceso LeerEmpleado(const dao::Recordset& rs)
{
    // A null number reads as 0 and a null quota text as "" (no quota).
    EmpleadoProceso e;
    e.EMPLEG = rs.get("EMPLEG").asText();
    e.EMPTRJ = static_cast<std::int32_t>(rs.get("EMPTRJ").asInt());
    e.EMPHOR = static_cast<std::int32_t>(rs.get("EMPHOR").asInt());
    e.EMPFIC = static_cast<std::int32_t>(rs.get("EMPFIC").asInt());
    e.EMPEXT = static_cast<std::int32_t>(rs.get("EMPEXT").asInt());
    e.EMPPAR = static_cast<std::int32_t>(rs.get("EMPPAR").asInt());
    e.EMPCAL = static_cast<std::int32_t>(rs.get("EMPCAL").asInt());
    e.EMPSAHNO = rs.get("EMPSAHNO").asText();
    e.EMPSAEX1 = rs.get("EMPSAEX1").asText();
    e.EMPSAEX2 = rs.get("EMPSAEX2").asText();
    e.EMPDOHNO = rs.get("EMPDOHNO").asText();
    e.EMPDOEX1 = rs.get("EMPDOEX1").asText();
    e.EMPDOEX2 = rs.get("EMPDOEX2").asText();
    e.EMPHOEX1 = rs.get("EMPHOEX1").asText();
    e.EMPHOEX2 = rs.get("EMPHOEX2").asText();
    return e;
}

// True only for the two-letter legajo "XX" in any mix of case. Such an employee gets no punches
// read but is still computed.
bool EsLegajoSinAsignar(const std::string& leg)
{
    return leg.size() == 2 && (leg[0] == 'X' || leg[0] == 'x') && (leg[1] == 'X' || leg[1] == 'x');
}

} // namespace

std::int16_t ProcesarPeriodo(dao::Database& db, const ConfigProceso& cfg, const QDate& pDesde,
                             const QDate& pHasta, ProcesoSink& sink, std::string& error)
{
    sink.Mensaje("Procesando");
    sink.Beep();

    TablaDias tabla;
    // An invalid_argument from PrepararProceso refuses the period before the database is touched,
    // and its text is returned in error.
    try {
        tabla = PrepararProceso(pDesde, pHasta, cfg);
    } catch (const std::invalid_argument& e) {
        error = e.what();
        return kProcesoRechazado;
    }
    // The period bounds as day numbers, the form that XFEC and REGFEC are compared in.
    const std::int32_t d1 = NumeroDia(pDesde);
    const std::int32_t d2 = NumeroDia(pHasta);

    try {
        staff::clsFER calendario(db);
        // Only the period's holidays are loaded; the lambda answers each day number from that
        // loaded set.
        calendario.CargarPeriodo(pDesde, pHasta);
        const ConsultaFeriado isFeriado = [&calendario](std::int32_t dia) {
            return calendario.isFeriadoCargado(dia);
        };

        // Deleting the period and writing it again is one unit: a failure keeps the old rows.
        dao::Transaction tx(db);
        db.execute("DELETE FROM AUREG WHERE XFEC>=? AND XFEC<=?", {d1, d2});

        GrabadorAUREG aureg(db);
        dao::Recordset emp = db.openRecordset("EMP", dao::RecordsetType::Table);
        // Employees are walked in the order of the TRJ index.
        emp.setIndex("TRJ");
        const long long total = emp.recordCount();
        // The initial message and 0% are shown only when there are employees.
        if (total > 0) {
            sink.Mensaje("Procesando");
            sink.Progreso(0);
            sink.Eventos();
        }
        const auto grabar = [&aureg](const FilaAUREG& f) { aureg.GrabarDia(f); };
        long long hechos = 0;
        for (; !emp.eof(); emp.moveNext()) {
            sink.Beep();
            const EmpleadoProceso e = LeerEmpleado(emp);
            // The previous employee's punches are cleared first, so each employee is computed from
            // their own punches only.
            tabla.LimpiarFichadas();
            // Punches are read only when the table uses at least one day and the legajo is
            // assigned. They arrive ordered by day and time, the order AsignarFichada receives
            // them in.
            if (tabla.usados > 0 && !EsLegajoSinAsignar(e.EMPLEG)) {
                dao::Recordset reg = db.openRecordset(
                    "SELECT REGFEC, REGHOR FROM REG WHERE REGLEG=? AND REGFEC>=? AND REGFEC<=?"
                    " ORDER BY REGFEC, REGHOR",
                    dao::RecordsetType::Snapshot, {e.EMPLEG, d1, d2});
                for (; !reg.eof(); reg.moveNext())
                    tabla.AsignarFichada(e, Numero(reg, 0), Numero(reg, 1), cfg.Cn);
                reg.close();
            }
            // Called for every employee, with or without punches.
            CalcularEmpleado(tabla, e, cfg, isFeriado, grabar);
            ++hechos;
            // The percent of employees done: the 3rd of 12 reports 25.
            sink.Progreso(static_cast<double>(hechos) * 100.0 / static_cast<double>(total));
            sink.Eventos();
        }
        emp.close();
        aureg.Cerrar();
        tx.commit();
    } catch (const dao::DaoError& e) {
        error = e.description();
        return kProcesoFallido;
    } catch (const std::exception& e) {
        error = std::string("Error: ") + e.what();
        return kProcesoFallido;
    }
    return 0;
}

std::int16_t Procesar(dao::Database& db, const ConfigProceso& cfg, const QDate& pDesde, const QDate& pHasta,
                      ProcesoSink& sink, std::string& error)
{
    // A nonzero result of the period is returned unchanged, and nothing is compacted.
    if (const std::int16_t r = ProcesarPeriodo(db, cfg, pDesde, pHasta, sink, error); r != 0)
        return r;
    if (CompactarBase(db, "PROCESO.TMP", error) != 0)
        return kCompactacionFallida;
    // The final message and 100% are shown only after the processing and the compaction both
    // succeeded.
    sink.Mensaje("Proceso Finalizado");
    sink.Progreso(100);
    sink.Eventos();
    return 0;
}

} // namespace q47::hours
