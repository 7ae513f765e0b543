/*
 * Reads and writes the holiday table FER through its FERCOD index, the day as eight digits, so
 * every lookup is a seek on a day's text key. Two helpers turn the table's ISO date text into a
 * QDateTime and back. The edit state of the ConEstadoEdicion base decides the work: deletion runs
 * only while browsing, and SaveFields chooses between adding and updating from it. CargarPeriodo
 * fills a set of day numbers that isFeriadoCargado consults without reopening the table.
 */
#include "app/staff/feriados/clsFER.h"

#include "app/core/TextoAdmitido.h"
#include "platform/dao/recordset.h"
#include "platform/ui/ui.h"

namespace q47::staff {

namespace {

QDateTime LeerFecha(const dao::Value& v)
{
    int y, m, d, hh, mm, ss;
    // Any text that parseIsoDate rejects yields an invalid default QDateTime, which LoadFields
    // replaces with the key's day.
    if (!dao::parseIsoDate(v.asText(), y, m, d, hh, mm, ss))
        return {};
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss));
}

dao::Value EscribirFecha(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime h = t.time();
    return dao::Value::dateTime(d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second());
}

dao::Value Clave(const QDate& d)
{
    return dao::Value(clsFER::Codigo(d).toStdString());
}

} // namespace

std::vector<FilaFER> clsFER::CargarLista() const
{
    std::vector<FilaFER> filas;
    dao::Recordset rs = db_.openRecordset("FER", dao::RecordsetType::Table);
    // FERCOD is fixed-width year, month and day digits, so index order is day order.
    rs.setIndex("FERCOD");
    for (; !rs.eof(); rs.moveNext())
        filas.push_back({LeerFecha(rs.get("FERFEC")), QString::fromStdString(rs.get("FERDES").asText()),
                         QString::fromStdString(rs.get("FERCOD").asText())});
    rs.close();
    return filas;
}

bool clsFER::Borrar(const QDate& pCode)
{
    // In any other edit state the deletion is refused with no message.
    if (Editando() != core::EstadoEdicion::Consultando)
        return false;
    dao::Recordset rs = db_.openRecordset("FER", dao::RecordsetType::Table);
    rs.setIndex("FERCOD");
    rs.seek({Clave(pCode)});
    if (rs.noMatch()) {
        rs.close();
        ui::Ui::current().message("Fecha no encontrada", {}, ui::Icon::Critical);
        return false;
    }
    rs.deleteCurrent();
    rs.close();
    return true;
}

bool clsFER::LoadFields(const QDate& pDate, FormFER& form) const
{
    dao::Recordset rs = db_.openRecordset("FER", dao::RecordsetType::Table);
    rs.setIndex("FERCOD");
    rs.seek({Clave(pDate)});
    if (rs.noMatch())
        return false;
    form.FERCOD = QString::fromStdString(rs.get("FERCOD").asText());
    form.TXTFERFEC = LeerFecha(rs.get("FERFEC"));
    if (!form.TXTFERFEC.isValid())
        form.TXTFERFEC = QDateTime(pDate, QTime(0, 0));
    form.TxtFERDES = QString::fromStdString(rs.get("FERDES").asText());
    rs.close();
    return true;
}

bool clsFER::SaveFields(const FormFER& form)
{
    // The description is printed on the time cards.
    if (const char* mensaje =
            core::TextoNoAdmitido({{form.TxtFERDES, "Error: La Descripción tiene caracteres no admitidos"}})) {
        ui::Ui::current().message(mensaje, {}, ui::Icon::Critical);
        return false;
    }
    // A modification stays on the row it opened: its key, not the picker's day.
    const dao::Value clave = Editando() != core::EstadoEdicion::Agregando && !form.FERCOD.isEmpty() ? dao::Value(form.FERCOD.toStdString())
                                                                      : Clave(form.TXTFERFEC.date());
    dao::Recordset rs = db_.openRecordset("FER", dao::RecordsetType::Table);
    rs.setIndex("FERCOD");
    rs.seek({clave});
    if (Editando() != core::EstadoEdicion::Agregando) {
        if (rs.noMatch()) {
            rs.close();
            ui::Ui::current().message("Error al actualizar el feriado", {}, ui::Icon::Exclamation);
            return false;
        }
        rs.edit();
    } else {
        if (!rs.noMatch()) {
            rs.close();
            ui::Ui::current().message("Ya existe la fecha", {}, ui::Icon::Exclamation);
            return false;
        }
        rs.addNew();
        // The key is written only for a new row, so a modification can change FERFEC but never
        // FERCOD.
        rs.set("FERCOD", clave);
    }
    rs.set("FERFEC", EscribirFecha(form.TXTFERFEC));
    // Cut to 30 characters, the width that the window's box allows.
    rs.set("FERDES", form.TxtFERDES.left(30).toStdString());
    rs.update();
    rs.close();
    return true;
}

bool clsFER::isFeriado(const QDate& pDate) const
{
    dao::Recordset rs = db_.openRecordset("FER", dao::RecordsetType::Table);
    rs.setIndex("FERCOD");
    rs.seek({Clave(pDate)});
    const bool hallado = !rs.noMatch();
    rs.close();
    return hallado;
}

void clsFER::CargarPeriodo(const QDate& desde, const QDate& hasta)
{
    periodo_.clear();
    // The range compares the keys as text, which matches day order because every key has eight
    // digits.
    dao::Recordset rs = db_.openRecordset("SELECT FERCOD FROM FER WHERE FERCOD>=? AND FERCOD<=?",
                                          dao::RecordsetType::Snapshot,
                                          {Clave(desde), Clave(hasta)});
    for (; !rs.eof(); rs.moveNext()) {
        const std::string cod = rs.get(0).asText();
        // Only keys of exactly eight digits are kept, read as a number: "12345678" gives 12345678,
        // while "1234567a" is skipped even though n was accumulated.
        bool ok = cod.size() == 8;
        std::int32_t n = 0;
        for (char c : cod) {
            ok = ok && c >= '0' && c <= '9';
            n = n * 10 + (c - '0');
        }
        if (ok)
            periodo_.insert(n);
    }
    rs.close();
}

} // namespace q47::staff
