/*
 * Loads one employee's processed days of a month from AUREG into memory and keeps a cursor on one
 * of them. It builds the editable boxes and the note (from DIARIO) for that day, and writes
 * corrections back. Consultar fills the list and places the cursor; the navigation methods only
 * move the cursor. Form and Guardar act on the day under the cursor. After a save, Releer
 * refreshes that cached day from the database. The free helpers check, normalize and format the
 * "HH:MM" texts that Guardar and the window share.
 */
#include "app/hours/modificar/clsMMD.h"

#include "app/core/AppError.h"
#include "app/core/BuscarEmpleado.h"
#include "app/core/Dias.h"
#include "app/core/Helpers.h"
#include "app/core/TextoAdmitido.h"
#include "platform/dao/recordset.h"
#include "platform/ui/ui.h"

#include <QRegularExpression>

#include <cstdlib>

namespace q47::hours {

namespace {

// LeerDia reads these columns by position, so any change to this list must be matched there;
// Consultar and Releer both select with it.
constexpr const char* kCamposDia =
    "rowid, LINK, XFEC, FEC, ES, TAR, DIA, Error, HORE, TOHN, TOHE, HOEX2, HOFE, CCH, XTOHN, XTOHE, xHOEX2, xHOFE, XCCH";

DiaMMD LeerDia(const dao::Recordset& rs)
{
    DiaMMD d;
    d.clave = rs.get(0).asInt();
    d.LINK = rs.get(1).asText();
    d.XFEC = static_cast<std::int32_t>(rs.get(2).asInt());
    int y = 0, m = 0, dd = 0, h = 0, mi = 0, s = 0;
    // When FEC does not parse, the day keeps a default, invalid QDate.
    if (dao::parseIsoDate(rs.get(3).asText(), y, m, dd, h, mi, s))
        d.FEC = QDate(y, m, dd);
    d.ES = rs.get(4).asText();
    d.TAR = rs.get(5).asText();
    d.DIA = rs.get(6).asText();
    d.Error = rs.get(7).asText();
    d.HORE = rs.get(8).asText();
    d.TOHN = rs.get(9).asText();
    d.TOHE = rs.get(10).asText();
    d.HOEX2 = rs.get(11).asText();
    d.HOFE = rs.get(12).asText();
    d.CCH = rs.get(13).asText();
    d.XTOHN = rs.get(14).asInt();
    d.XTOHE = rs.get(15).asInt();
    d.xHOEX2 = rs.get(16).asInt();
    d.xHOFE = rs.get(17).asInt();
    d.XCCH = rs.get(18).asInt();
    return d;
}

std::int64_t Minutos(const QString& hora)
{
    return HoraAMinutos(hora.toStdString());
}

} // namespace

// The last argument to message is the default button. Any value outside the enum answers false.
bool PreguntarAlOperador(PreguntaMMD p)
{
    auto& ui = ui::Ui::current();
    switch (p) {
    case PreguntaMMD::SeQuitaronHoras:
        return ui.message("Se han quitado horas a la liquidación. Continúa?", {}, ui::Icon::Question,
                          ui::Buttons::YesNo, ui::Answer::No) == ui::Answer::Yes;
    case PreguntaMMD::SeAgregaronHoras:
        return ui.message("Se han agregado horas a la liquidación. Continúa?", {}, ui::Icon::Question,
                          ui::Buttons::YesNo, ui::Answer::No) == ui::Answer::Yes;
    case PreguntaMMD::ComputarDiferencia:
        return ui.message("¿Desea computar como Cta. Cte. de horas la diferencia?", {}, ui::Icon::Question,
                          ui::Buttons::YesNo, ui::Answer::Yes) == ui::Answer::Yes;
    }
    return false;
}

QString NormalizarCaja(const QString& texto)
{
    const QString t = texto.trimmed();
    const auto dosPuntos = t.indexOf(QLatin1Char(':'));
    // dosPuntos < 1 covers both a missing colon (-1) and a leading one (0), so ":30" and "830"
    // become the empty time. "8:" gives "08:00".
    if (t == QLatin1String(":") || dosPuntos < 1)
        return QString::fromLatin1(kHoraVacia);
    // NormalizarHora's rule for every width of the hours: "8:3" is 08:30, "100:5" is 100:50.
    return t.left(dosPuntos).rightJustified(2, QLatin1Char('0')) + QLatin1Char(':') +
           t.mid(dosPuntos + 1).leftJustified(2, QLatin1Char('0'));
}

// Normalizing before the length and minutes tests catches short forms. "8:7" passes the pattern
// but becomes "08:70", and 70 ≥ 60 fails. "123:45" has 6 characters, so it fails the settlement
// boxes (5) and passes the bank (8).
bool HoraCorrecta(const QString& texto, int largo)
{
    const QString t = texto.trimmed();
    if (t == QLatin1String(":"))
        return true;
    static const QRegularExpression forma(QStringLiteral("^[0-9]+:[0-9]{1,2}$"));
    if (!forma.match(t).hasMatch() || !isHoraValida(t.toStdString()))
        return false;
    const QString normal = NormalizarCaja(t);
    return normal.size() <= largo && normal.right(2).toInt() < 60;
}

// With 6000 minutes or more, the magnitude is over 5999 and the text reads "+99:99" or "-99:99";
// XCCH still keeps the exact minutes.
std::string TextoCCH(std::int64_t xcch)
{
    const std::int64_t magnitud = std::llabs(xcch);
    const char* signo = xcch < 0 ? "-" : "+";
    if (magnitud > 99 * 60 + 59)
        return std::string(signo) + "99:99";
    return signo + MinutosAHora(static_cast<std::int32_t>(magnitud), "00");
}

clsMMD::Consulta clsMMD::Consultar(const QString& legajo, const QDate& mes)
{
    // The legajo is checked before anything is read, so a wrong legajo leaves dias_ and pos_ as
    // they were.
    if (!core::EmpleadoDeLegajo(db_, legajo.toStdString()))
        return Consulta::LegajoIncorrecto;
    std::vector<DiaMMD> dias;
    {
        // BusyPointer is scoped to the read, so the pointer is restored before any message box
        // appears.
        ui::BusyPointer ocupado;
        const auto [d1, d2] = LimitesMes(mes);
        dao::Recordset rs = db_.openRecordset(std::string("SELECT ") + kCamposDia +
                                                  " FROM AUREG WHERE LINK=? AND XFEC>=? AND XFEC<=? ORDER BY XFEC, rowid",
                                              dao::RecordsetType::Snapshot, {legajo.toStdString(), d1, d2});
        for (; !rs.eof(); rs.moveNext())
            dias.push_back(LeerDia(rs));
    }
    dias_ = std::move(dias);
    // A new query always starts on the first day. An empty one leaves the cursor at -1, so HayDia
    // is false.
    pos_ = dias_.empty() ? -1 : 0;
    if (dias_.empty()) {
        ui::Ui::current().message("NO SE ENCONTRARON DATOS", "Atención", ui::Icon::Critical);
        return Consulta::SinDatos;
    }
    return Consulta::ConDatos;
}

void clsMMD::Primero()
{
    if (!dias_.empty())
        pos_ = 0;
}

void clsMMD::Anterior()
{
    if (pos_ > 0)
        --pos_;
}

// Only a step past the last day beeps; an empty list stays silent.
void clsMMD::Siguiente()
{
    if (dias_.empty())
        return;
    if (pos_ + 1 < Cantidad())
        ++pos_;
    else
        ui::Ui::current().beep();
}

void clsMMD::Ultimo()
{
    if (!dias_.empty())
        pos_ = Cantidad() - 1;
}

FormMMD clsMMD::Form() const
{
    FormMMD f;
    // With no day under the cursor, the five boxes hold the empty time, the sign "+" and an empty
    // note.
    if (!HayDia()) {
        f.HR.fill(QString::fromLatin1(kHoraVacia));
        return f;
    }
    const DiaMMD& d = Dia();
    f.HR[0] = QString::fromStdString(d.TOHN);
    f.HR[1] = QString::fromStdString(d.TOHE);
    f.HR[2] = QString::fromStdString(d.HOEX2);
    f.HR[3] = QString::fromStdString(d.HOFE);
    // HR[4] shows only the bank's magnitude; the sign goes to f.signo.
    f.HR[4] = QString::fromStdString(MinutosAHora(static_cast<std::int32_t>(std::llabs(d.XCCH)), "00"));
    f.signo = d.XCCH < 0 ? QStringLiteral("-") : QStringLiteral("+");
    dao::Recordset nota = db_.openRecordset("DIARIO", dao::RecordsetType::Table);
    nota.setIndex("PPAL");
    nota.seek({d.LINK, d.XFEC});
    // With no DIARIO row for (LINK, XFEC), the note stays empty.
    if (!nota.noMatch())
        f.TxtObs = QString::fromStdString(nota["DIA_OBS"].asText());
    return f;
}

std::int64_t clsMMD::TotalAntes() const
{
    if (!HayDia())
        return 0;
    const DiaMMD& d = Dia();
    // The sum uses the cached minute fields, that is, the values from the last Consultar or
    // Releer, not what the operator typed.
    return d.XTOHN + d.XTOHE + d.xHOEX2 + d.xHOFE + d.XCCH;
}

bool clsMMD::Guardar(FormMMD& form, const PreguntarMMD& preguntar)
{
    if (!HayDia())
        return false;
    // The boxes are checked before any is normalized, and the first failing box stops the save.
    for (int i = 0; i < 5; ++i) {
        // The settlement boxes hold "HH:MM" (their fields hold 5 or 6 characters); the hour bank is a
        // number of minutes, shown up to 99999 hours.
        if (!HoraCorrecta(form.HR[static_cast<std::size_t>(i)], i < 4 ? 5 : 8)) {
            ui::Ui::current().message("Hora Incorrecta", {}, ui::Icon::Critical);
            return false;
        }
    }
    for (QString& hr : form.HR)
        hr = NormalizarCaja(hr);
    // The note is printed on the time cards and the list of absentees.
    if (const char* mensaje =
            core::TextoNoAdmitido({{form.TxtObs.trimmed(), "Error: Las Observaciones tienen caracteres no admitidos"}})) {
        ui::Ui::current().message(mensaje, {}, ui::Icon::Critical);
        return false;
    }

    // Any sign text other than "-" counts as positive.
    const bool positivo = form.signo != QLatin1String("-");
    const std::int64_t banco = Minutos(form.HR[4]);
    const std::int64_t nuevo =
        Minutos(form.HR[0]) + Minutos(form.HR[1]) + Minutos(form.HR[2]) + Minutos(form.HR[3]) + (positivo ? banco : -banco);
    const std::int64_t antes = TotalAntes();
    std::int64_t diferencia = 0;
    // For example, antes 480 and normal hours changed from 8:00 to 7:00 with an empty bank gives
    // nuevo 420. If both answers are Yes, diferencia is 60 and xcch is 60, so the stored fields
    // still add up to 480. Answering No to the second question stores the new total.
    if (nuevo != antes) {
        if (!preguntar(nuevo < antes ? PreguntaMMD::SeQuitaronHoras : PreguntaMMD::SeAgregaronHoras))
            return false;
        // Declining the first question returns before anything is written.
        if (preguntar(PreguntaMMD::ComputarDiferencia))
            diferencia = antes - nuevo;
    }
    const std::int64_t xcch = positivo ? banco + diferencia : diferencia - banco;

    const DiaMMD& d = Dia();
    // Commit comes only after both the note and the day are written.
    dao::Transaction tx(db_);
    {
        dao::Recordset nota = db_.openRecordset("DIARIO", dao::RecordsetType::Table);
        nota.setIndex("PPAL");
        nota.seek({d.LINK, d.XFEC});
        // A new note row needs its key fields, which the seek did not supply.
        if (nota.noMatch()) {
            nota.addNew();
            nota["DIA_LEG"] = d.LINK;
            nota["DIA_FEC"] = d.XFEC;
        } else {
            nota.edit();
        }
        nota["DIA_OBS"] = form.TxtObs.trimmed().toStdString();
        nota.update();
    }
    {
        // The row is found by rowid because one LINK and XFEC can have several AUREG rows.
        dao::Recordset dia = db_.openRecordset(
            "SELECT TOHN, XTOHN, TOHE, XTOHE, HOEX2, xHOEX2, HOFE, xHOFE, XCCH, CCH FROM AUREG WHERE rowid=?",
            dao::RecordsetType::Dynaset, {d.clave});
        if (dia.eof())
            throw core::AppError("Error: el día mostrado ya no está en la base de datos.");
        dia.edit();
        dia["TOHN"] = form.HR[0].toStdString();
        dia["XTOHN"] = Minutos(form.HR[0]);
        dia["TOHE"] = form.HR[1].toStdString();
        dia["XTOHE"] = Minutos(form.HR[1]);
        dia["HOEX2"] = form.HR[2].toStdString();
        dia["xHOEX2"] = Minutos(form.HR[2]);
        dia["HOFE"] = form.HR[3].toStdString();
        dia["xHOFE"] = Minutos(form.HR[3]);
        dia["XCCH"] = xcch;
        dia["CCH"] = TextoCCH(xcch);
        dia.update();
    }
    tx.commit();
    // The cached day is refreshed so that Form and TotalAntes show the saved values.
    Releer();
    return true;
}

void clsMMD::Releer()
{
    DiaMMD& d = dias_.at(static_cast<std::size_t>(pos_));
    dao::Recordset rs = db_.openRecordset(std::string("SELECT ") + kCamposDia + " FROM AUREG WHERE rowid=?",
                                          dao::RecordsetType::Snapshot, {d.clave});
    // If the row has vanished, the cached copy is left as it was.
    if (!rs.eof())
        d = LeerDia(rs);
}

} // namespace q47::hours
