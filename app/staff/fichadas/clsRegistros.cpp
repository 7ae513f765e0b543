/*
 * Serves the punch editor's work on table REG for the legajo chosen by Visualizar. CargarRegistros
 * reads one month of that legajo's punches, Textos turns each row into list texts, Agregar writes
 * a manual punch, Borrar deletes one listed row, and Reasignar moves the month's unassigned
 * punches to the employees who hold their cards. legajo_ and tarjeta_, set by Visualizar, are the
 * state every later call reads, so Visualizar must run first.
 */
#include "app/staff/fichadas/clsRegistros.h"

#include "app/core/BuscarEmpleado.h"
#include "app/core/CCfgFile.h"
#include "app/core/Dias.h"
#include "app/core/OrigenFichada.h"
#include "app/core/Tarjeta.h"
#include "app/staff/lectura/Fichada.h"
#include "platform/dao/recordset.h"
#include "platform/ui/regional.h"
#include "platform/ui/ui.h"

namespace q47::staff {

QString EntradaNoAsignados()
{
    // The "XX" key is padded to ten characters before its label.
    return QString::fromLatin1(kLegajoNoAsignado).leftJustified(10, QLatin1Char(' ')) +
           QStringLiteral("  REGISTROS NO ASIGNADOS");
}

bool clsRegistros::NoAsignados() const
{
    // The comparison ignores case, so "xx" counts as unassigned too.
    return legajo_.compare(QLatin1String(kLegajoNoAsignado), Qt::CaseInsensitive) == 0;
}

bool clsRegistros::Visualizar(const QString& legajo)
{
    if (legajo.compare(QLatin1String(kLegajoNoAsignado), Qt::CaseInsensitive) == 0) {
        // Typed input is stored in its canonical "XX" spelling, and tarjeta_ keeps whatever the
        // previous employee set.
        legajo_ = QString::fromLatin1(kLegajoNoAsignado);
        return true;
    }
    const std::optional<dao::Recordset> emp = core::EmpleadoDeLegajo(db_, legajo.toStdString());
    // When the legajo is not found, legajo_ and tarjeta_ keep their earlier values.
    if (!emp)
        return false;
    legajo_ = legajo;
    tarjeta_ = static_cast<std::int32_t>(emp->get("EMPTRJ").asInt());
    return true;
}

std::vector<FilaRegistro> clsRegistros::CargarRegistros(const QDate& mes) const
{
    const auto [d1, d2] = LimitesMes(mes);
    dao::Recordset rs = db_.openRecordset(
        "SELECT rowid, REGTAR, REGFEC, REGHOR, REGREL, REGLEC, REGMNL FROM REG"
        " WHERE REGLEG=? AND REGFEC>=? AND REGFEC<=? ORDER BY REGFEC, REGHOR",
        dao::RecordsetType::Snapshot, {legajo_.toStdString(), d1, d2});
    std::vector<FilaRegistro> filas;
    for (; !rs.eof(); rs.moveNext()) {
        FilaRegistro f;
        // The rowid is kept so Borrar can target this exact row.
        f.clave = rs.get(0).asInt();
        f.REGTAR = static_cast<std::int32_t>(rs.get(1).asInt());
        f.REGFEC = static_cast<std::int32_t>(rs.get(2).asInt());
        f.REGHOR = static_cast<std::int32_t>(rs.get(3).asInt());
        f.REGREL = rs.get(4).asText();
        f.REGLEC = rs.get(5).asText();
        f.REGMNL = static_cast<std::int32_t>(rs.get(6).asInt());
        filas.push_back(std::move(f));
    }
    return filas;
}

TextosRegistro clsRegistros::Textos(const FilaRegistro& f) const
{
    TextosRegistro t;
    const QDate dia = FechaDeNumero(f.REGFEC);
    if (dia.isValid()) {
        t.Fecha = ui::Regional::current().formatDate(dia);
    } else {
        // A stored day that no calendar has (a 31 February) is shown by its digits.
        t.Fecha = ui::Regional::current().shortDateFormat();
        // The digit arithmetic treats REGFEC as yyyymmdd: /10000 gives the year, /100%100 the
        // month and %100 the day, each zero-padded into the short date format's yyyy, MM and dd.
        t.Fecha.replace(QStringLiteral("yyyy"), QStringLiteral("%1").arg(f.REGFEC / 10000, 4, 10, QLatin1Char('0')))
            .replace(QStringLiteral("MM"), QStringLiteral("%1").arg(f.REGFEC / 100 % 100, 2, 10, QLatin1Char('0')))
            .replace(QStringLiteral("dd"), QStringLiteral("%1").arg(f.REGFEC % 100, 2, 10, QLatin1Char('0')));
    }
    // REGHOR holds minutes since midnight: 545 gives 545/60 = 9 and 545%60 = 5, shown as "09:05".
    t.Hora = QStringLiteral("%1:%2")
                 .arg(f.REGHOR / 60, 2, 10, QLatin1Char('0'))
                 .arg(f.REGHOR % 60, 2, 10, QLatin1Char('0'));
    t.Reloj = QString::fromStdString(f.REGREL);
    t.Lector = QString::fromStdString(f.REGLEC);
    t.Tarjeta = QString::fromStdString(core::TextoTarjetaLista(f.REGTAR, core::ModoTarjeta::De(cfg_)));
    // Any REGMNL that is neither the file code nor the clock code is shown as MANUAL.
    t.Tipo = f.REGMNL == core::CodigoOrigen(core::OrigenFichada::Archivo) ? QStringLiteral("IMPORTADO")
             : f.REGMNL == core::CodigoOrigen(core::OrigenFichada::Reloj) ? QStringLiteral("LEIDO")
                                                                          : QStringLiteral("MANUAL");
    return t;
}

bool clsRegistros::Agregar(FormRegistro& form)
{
    if (!PuedeAgregar())
        return false;
    // Trimming is done in the caller's form, so the caller sees the values that were checked and
    // stored.
    form.TxtRel = form.TxtRel.trimmed();
    form.TxtLec = form.TxtLec.trimmed();
    // The codes of a punch file line: two printable Windows-1252 characters each.
    if (!CodigoValido(form.TxtRel.toStdString())) {
        ui::Ui::current().message("Reloj Incorrecto");
        return false;
    }
    if (!CodigoValido(form.TxtLec.toStdString())) {
        ui::Ui::current().message("Lector Incorrecto", {}, ui::Icon::Critical);
        return false;
    }
    dao::Recordset reg = db_.openRecordset("REG", dao::RecordsetType::Table);
    reg.addNew();
    reg["REGLEG"] = legajo_.toStdString();
    reg["REGTAR"] = tarjeta_;
    // The time is stored as minutes (hour*60+minute), matching the split in Textos.
    reg["REGHOR"] = form.TxtHor.hour() * 60 + form.TxtHor.minute();
    reg["REGFEC"] = NumeroDia(form.TXTFec);
    reg["REGREL"] = form.TxtRel.toStdString();
    reg["REGLEC"] = form.TxtLec.toStdString();
    reg["REGMNL"] = core::CodigoOrigen(core::OrigenFichada::Manual);
    // The row is written only here; an early return above leaves REG untouched.
    reg.update();
    return true;
}

bool clsRegistros::Borrar(const FilaRegistro& f)
{
    // The row's identity, and the punch it held when the list was loaded (a field never written reads
    // as 0 or "" in the list).
    return db_.execute("DELETE FROM REG WHERE rowid=? AND REGLEG=? AND IFNULL(REGTAR,0)=? AND IFNULL(REGFEC,0)=?"
                       " AND IFNULL(REGHOR,0)=? AND IFNULL(REGREL,'')=? AND IFNULL(REGLEC,'')=?",
                       {f.clave, legajo_.toStdString(), f.REGTAR, f.REGFEC, f.REGHOR, f.REGREL, f.REGLEC}) > 0;
}

long long clsRegistros::Reasignar(const QDate& mes)
{
    // TRIM and NOCASE also match padded or lower-case legajos. The EXISTS clause leaves punches
    // whose card no employee holds unassigned, so the subquery never writes NULL into REGLEG.
    const auto [d1, d2] = LimitesMes(mes);
    // The employee found for a card is the first in the card index (ties in stored order), as a
    // seek on EMP's TRJ index finds it.
    return db_.execute(
        "UPDATE REG SET REGLEG=(SELECT EMPLEG FROM EMP WHERE EMPTRJ=REG.REGTAR ORDER BY EMPTRJ, rowid LIMIT 1)"
        " WHERE TRIM(REGLEG)=? COLLATE NOCASE AND REGFEC>=? AND REGFEC<=?"
        " AND EXISTS (SELECT 1 FROM EMP WHERE EMPTRJ=REG.REGTAR)",
        {legajo_.trimmed().toStdString(), d1, d2});
}

} // namespace q47::staff
