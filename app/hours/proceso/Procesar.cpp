#include "app/hours/proceso/Procesar.h"

#include "app/core/AppError.h"
#include "app/core/CCfgFile.h"
#include "app/hours/CompactarBase.h"
#include "app/staff/feriados/clsFER.h"
#include "platform/dao/dao_error.h"
#include "platform/dao/recordset.h"

#include <algorithm>
#include <climits>
#include <array>
#include <unordered_map>
#include <vector>

namespace q47::hours {

namespace {

// AUREG fields in the order a row is set.
constexpr std::array<const char*, 24> kCamposAUREG = {
    "TAR", "FEC", "XFEC", "DIA", "ORDEN", "LINK", "Error", "OVER", "FERIADO", "AUS", "ES", "DIF",
    "TOHN", "XTOHN", "TOHE", "XTOHE", "HOEX2", "xHOEX2", "CCH", "XCCH", "HORE", "XHORE", "HOFE", "xHOFE"};

// Appends AUREG rows: one employee's days go in one multi-row INSERT (the statement is prepared
// once per number of days), which spares the per-statement work of 31 separate inserts.
class GrabadorAUREG {
public:
    explicit GrabadorAUREG(dao::Database& db) : db_(db) {}

    void GrabarDia(FilaAUREG&& f)
    {
        valores_.reserve(valores_.size() + kCamposAUREG.size());
        valores_.emplace_back(std::move(f.TAR));
        valores_.push_back(dao::Value::date(f.FEC.year(), f.FEC.month(), f.FEC.day()));
        valores_.emplace_back(f.XFEC);
        valores_.emplace_back(std::move(f.DIA));
        valores_.emplace_back(f.ORDEN);
        valores_.emplace_back(std::move(f.LINK));
        valores_.emplace_back(std::move(f.Error));
        valores_.emplace_back(f.OVER);
        valores_.emplace_back(f.FERIADO);
        valores_.emplace_back(f.AUS);
        valores_.emplace_back(std::move(f.ES));
        valores_.emplace_back(std::move(f.DIF));
        valores_.emplace_back(std::move(f.TOHN));
        valores_.emplace_back(f.XTOHN);
        valores_.emplace_back(std::move(f.TOHE));
        valores_.emplace_back(f.XTOHE);
        valores_.emplace_back(std::move(f.HOEX2));
        valores_.emplace_back(f.xHOEX2);
        valores_.emplace_back(std::move(f.CCH));
        valores_.emplace_back(f.XCCH);
        valores_.emplace_back(std::move(f.HORE));
        valores_.emplace_back(f.XHORE);
        valores_.emplace_back(std::move(f.HOFE));
        valores_.emplace_back(f.xHOFE);
        ++filas_;
    }

    // Stores the rows gathered since the last call.
    void Guardar()
    {
        if (filas_ == 0)
            return;
        if (filas_ != filasSql_) {
            sql_ = "INSERT INTO AUREG (";
            std::string fila = "(";
            for (std::size_t i = 0; i < kCamposAUREG.size(); ++i) {
                sql_ += (i ? ", " : "") + std::string(kCamposAUREG[i]);
                fila += i ? ", ?" : "?";
            }
            fila += ")";
            sql_ += ") VALUES ";
            for (int k = 0; k < filas_; ++k)
                sql_ += (k ? ", " : "") + fila;
            filasSql_ = filas_;
        }
        db_.execute(sql_, valores_);
        valores_.clear();
        filas_ = 0;
    }

private:
    dao::Database& db_;
    std::string sql_;
    int filasSql_ = 0;
    int filas_ = 0;
    std::vector<dao::Value> valores_;
};

// A number field as 32 bits: a value stored beyond that range (the templates' checks refuse it, an
// outside tool may not) is held at the nearest end instead of wrapping around.
std::int32_t Numero(const dao::Value& v)
{
    const long long n = v.asInt();
    return static_cast<std::int32_t>(std::clamp<long long>(n, INT32_MIN, INT32_MAX));
}

std::int32_t Numero(const dao::Recordset& rs, int i)
{
    return Numero(rs.get(i));
}

EmpleadoProceso LeerEmpleado(const dao::Recordset& rs)
{
    // A null number reads as 0 and a null quota text as "" (no quota).
    EmpleadoProceso e;
    e.EMPLEG = rs.get("EMPLEG").asText();
    e.EMPTRJ = Numero(rs.get("EMPTRJ"));
    e.EMPHOR = Numero(rs.get("EMPHOR"));
    e.EMPFIC = Numero(rs.get("EMPFIC"));
    e.EMPEXT = Numero(rs.get("EMPEXT"));
    e.EMPPAR = Numero(rs.get("EMPPAR"));
    e.EMPCAL = Numero(rs.get("EMPCAL"));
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

// Legajos compare as the tables compare them: ASCII letters without regard to case.
std::string Clave(const std::string& leg)
{
    std::string k = leg;
    for (char& c : k)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return k;
}

using Fichadas = std::vector<std::pair<std::int32_t, std::int32_t>>;   // (REGFEC, REGHOR)

// Every punch of the period in one read, grouped by legajo, each legajo's punches by day and time
// (sorted per legajo: cheaper than ordering the whole period in the query).
// Punches of "XX" (cards no employee holds) are never processed.
std::unordered_map<std::string, Fichadas> LeerFichadas(dao::Database& db, std::int32_t d1, std::int32_t d2)
{
    std::unordered_map<std::string, Fichadas> porLegajo;
    dao::Recordset reg = db.openRecordset(
        "SELECT REGLEG, REGFEC, REGHOR FROM REG WHERE REGFEC>=? AND REGFEC<=? AND REGLEG<>'XX'",
        dao::RecordsetType::ForwardOnly, {d1, d2});
    for (; !reg.eof(); reg.moveNext())
        porLegajo[Clave(reg.get(0).asText())].emplace_back(Numero(reg, 1), Numero(reg, 2));
    reg.close();
    for (auto& [leg, lista] : porLegajo)
        std::sort(lista.begin(), lista.end());
    return porLegajo;
}

// The text of a failed run: a database failure in its own words, any other with "Error: " before it.
std::string TextoDeFalla(const std::exception& e)
{
    const std::string texto = core::DescripcionError(e);
    return dynamic_cast<const dao::DaoError*>(&e) ? texto : "Error: " + texto;
}

} // namespace

std::int16_t ProcesarPeriodo(dao::Database& db, const ConfigProceso& cfg, const QDate& pDesde,
                             const QDate& pHasta, ProcesoSink& sink, std::string& error)
{
    sink.Mensaje("Procesando");
    sink.Beep();

    TablaDias tabla;
    try {
        tabla = PrepararProceso(pDesde, pHasta, cfg);
    } catch (const core::AppError& e) {
        error = core::DescripcionError(e);
        return kProcesoRechazado;
    }
    const std::int32_t d1 = NumeroDia(pDesde);
    const std::int32_t d2 = NumeroDia(pHasta);

    try {
        staff::clsFER calendario(db);
        calendario.CargarPeriodo(pDesde, pHasta);
        const ConsultaFeriado isFeriado = [&calendario](std::int32_t dia) {
            return calendario.isFeriadoCargado(dia);
        };

        // Deleting the period and writing it again is one unit: a failure keeps the old rows.
        dao::Transaction tx(db);
        db.execute("DELETE FROM AUREG WHERE XFEC>=? AND XFEC<=?", {d1, d2});

        GrabadorAUREG aureg(db);
        dao::Recordset emp = db.openRecordset("EMP", dao::RecordsetType::Table);
        emp.setIndex("TRJ");
        const long long total = emp.recordCount();
        if (total > 0) {
            sink.Mensaje("Procesando");
            sink.Progreso(0);
            sink.Eventos();
        }
        const auto fichadas = tabla.usados > 0 ? LeerFichadas(db, d1, d2)
                                               : std::unordered_map<std::string, Fichadas>{};
        const auto grabar = [&aureg](FilaAUREG&& f) { aureg.GrabarDia(std::move(f)); };
        long long hechos = 0;
        for (; !emp.eof(); emp.moveNext()) {
            sink.Beep();
            const EmpleadoProceso e = LeerEmpleado(emp);
            tabla.LimpiarFichadas();
            if (auto it = fichadas.find(Clave(e.EMPLEG)); it != fichadas.end())
                for (const auto& [dia, hora] : it->second)
                    tabla.AsignarFichada(e, dia, hora, cfg.Cn);
            CalcularEmpleado(tabla, e, cfg, isFeriado, grabar);
            aureg.Guardar();
            ++hechos;
            sink.Progreso(static_cast<double>(hechos) * 100.0 / static_cast<double>(total));
            sink.Eventos();
        }
        emp.close();
        tx.commit();
    } catch (const std::exception& e) {
        error = TextoDeFalla(e);
        return kProcesoFallido;
    }
    return 0;
}

std::int16_t Procesar(dao::Database& db, const ConfigProceso& cfg, const QDate& pDesde, const QDate& pHasta,
                      ProcesoSink& sink, std::string& error)
{
    if (const std::int16_t r = ProcesarPeriodo(db, cfg, pDesde, pHasta, sink, error); r != 0)
        return r;
    try {
        CompactarBase(db, "PROCESO.TMP");
    } catch (const std::exception& e) {
        error = "El período se procesó y quedó guardado, pero no se pudo compactar la base de datos. " +
                core::DescripcionError(e);
        return kCompactacionFallida;
    }
    sink.Mensaje("Proceso Finalizado");
    sink.Progreso(100);
    sink.Eventos();
    return 0;
}

ConfigProceso LeerConfigProceso(const CCfgFile& cfg)
{
    ConfigProceso c;
    c.Redondeo = cfg.Redondeo;
    c.UL = cfg.UL;
    c.Tul = cfg.Tul;
    c.Cn = cfg.Cn;
    c.continuo = cfg.continuo;
    c.ExcedenteCC = cfg.ExcedenteCC;
    c.ModoTouch = cfg.ModoTouch;
    c.LongTarjeta = cfg.LongTarjeta;
    c.LongTouch = cfg.LongTouch;
    return c;
}

} // namespace q47::hours
