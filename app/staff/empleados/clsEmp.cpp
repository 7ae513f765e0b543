/*
 * clsEmp reads, checks and writes EMP rows for the employee window. Saving runs through Validar,
 * TarjetaAjena and FilaAGuardar to Escribir and an update, and each step can refuse with a message
 * box before anything is written. Editando() chooses between editing the row found by legajo and
 * adding a new one, and Borrar runs only while browsing. EMPHOR holds the "Normales" quota in
 * minutes, except that values from 1 to 49 are read as whole hours; NormalesDeEMPHOR, TextoCuota
 * and Validar all keep that rule.
 */
#include "app/staff/empleados/clsEmp.h"

#include "app/core/BuscarEmpleado.h"
#include "app/core/Helpers.h"
#include "app/core/TextoAdmitido.h"
#include "platform/dao/recordset.h"
#include "platform/ui/ui.h"

#include <cstdlib>

namespace q47::staff {

namespace {

// Below this a stored EMPHOR counts as whole hours of older data.
constexpr std::int32_t kUmbralHoras = 50;

dao::Value Texto(const QString& s)
{
    return dao::Value(s.toStdString());
}

QString Leer(const dao::Value& v)
{
    // Stored text is decoded as UTF-8; values of other types go through asText.
    if (const auto* texto = std::get_if<std::string>(&v.raw()))
        return QString::fromUtf8(texto->data(), static_cast<qsizetype>(texto->size()));
    return QString::fromStdString(v.asText());
}

void Mensaje(const char* texto, ui::Icon icono)
{
    ui::Ui::current().message(texto, {}, icono);
}

void Error(const char* texto)
{
    Mensaje(texto, ui::Icon::Critical);
}

// A stored "Normales" quota as the operator reads it in the notice.
QString TextoCuota(std::int32_t empHor)
{
    // Example: 8 gives "08:00". Other values go through MinutosAHora on the absolute value, with a
    // leading "-" for negatives.
    if (empHor > 0 && empHor < kUmbralHoras)
        return QStringLiteral("%1:00").arg(empHor, 2, 10, QLatin1Char('0'));
    const std::string texto = MinutosAHora(std::abs(empHor), "00");
    return (empHor < 0 ? QStringLiteral("-") : QString()) + QString::fromStdString(texto);
}

// True when the table holds a row of that key, sought through the index.
bool HayFila(dao::Database& db, const char* tabla, const char* indice, const dao::Value& clave)
{
    // The recordset is closed before returning, so no cursor stays open.
    dao::Recordset rs = db.openRecordset(tabla, dao::RecordsetType::Table);
    rs.setIndex(indice);
    rs.seek({clave});
    const bool hay = !rs.noMatch();
    rs.close();
    return hay;
}

int Minutos(const QTime& t)
{
    return t.hour() * 60 + t.minute();
}

} // namespace

std::vector<FilaEmp> clsEmp::CargarLista() const
{
    // One read-only query in the order of the legajo index (the legajo ignoring letter case, then the
    // stored order): a table cursor walked row by row costs a statement per row.
    std::vector<FilaEmp> filas;
    dao::Recordset rs = db_.openRecordset("SELECT EMPLEG, EMPNOM, EMPTRJ FROM EMP ORDER BY EMPLEG, rowid",
                                          dao::RecordsetType::Snapshot);
    // Space is reserved from recordCount before the rows are walked.
    filas.reserve(static_cast<std::size_t>(rs.recordCount()));
    for (; !rs.eof(); rs.moveNext()) {
        // The card is stored as an integer and turned into list text under the card settings.
        const auto tarjeta = static_cast<std::int32_t>(rs.get(2).asInt());
        filas.push_back({Leer(rs.get(0)), Leer(rs.get(1)),
                         QString::fromStdString(core::TextoTarjetaLista(tarjeta, modo_))});
    }
    rs.close();
    return filas;
}

bool clsEmp::Borrar(const QString& pCode)
{
    // Deleting is refused outside the browsing state, without any message.
    if (Editando() != core::EstadoEdicion::Consultando)
        return false;
    const dao::Value legajo = Texto(pCode);
    // REG is sought through its LEG index and AUREG through LINK; a row in either keeps the
    // employee from being deleted.
    if (HayFila(db_, "REG", "LEG", legajo)) {
        Error("ERROR: Existen registros para este legajo");
        return false;
    }
    if (HayFila(db_, "AUREG", "LINK", legajo)) {
        Error("ERROR: Existen tarjetas para este legajo");
        return false;
    }
    // BuscarEmpleado returns a recordset on the employee's row, or nothing when the legajo is
    // absent.
    std::optional<dao::Recordset> rs = core::BuscarEmpleado(db_, pCode.toStdString());
    if (!rs) {
        Error("Empleado no encontrado");
        return false;
    }
    rs->deleteCurrent();
    rs->close();
    return true;
}

std::optional<QTime> clsEmp::NormalesDeEMPHOR(std::int32_t empHor)
{
    // Example: 8 gives 08:00, while 30 reads as 30 hours and gives nothing, so the raw value is
    // kept.
    if (empHor > 0 && empHor < kUmbralHoras)
        return empHor <= 23 ? std::optional<QTime>(QTime(empHor, 0)) : std::nullopt;
    // Under an hour (50..59) would be refused on saving and read back as hours by the other readers.
    if (empHor < 0 || (empHor > 0 && empHor < 60) || empHor >= 24 * 60)
        return std::nullopt;
    // 0 and 60..1439 are split here by ParteHoras and ParteMinutos.
    return QTime(ParteHoras(empHor), ParteMinutos(empHor));
}

QString clsEmp::getTimeField(const QTime& t)
{
    // Example: 7:05 gives "07:05", the layout that setTimeField reads back.
    return QStringLiteral("%1:%2").arg(t.hour(), 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
}

QTime clsEmp::setTimeField(const QString& texto)
{
    // Characters 0-1 and 3-4 are read, whatever the separator is.
    const int hora = static_cast<int>(Val(texto.mid(0, 2).toStdString()));
    const int minuto = static_cast<int>(Val(texto.mid(3, 2).toStdString()));
    const QTime t(hora, minuto);
    // A value out of range, such as hour 25, gives an invalid QTime and is replaced by 00:00.
    return t.isValid() ? t : QTime(0, 0);
}

void clsEmp::setDefaultHours(FormEmp& form)
{
    // Only the eight non-"Normales" pickers are reset; EMPHONO is left as the caller set it.
    for (QTime* t : {&form.EMPSAHNO, &form.EMPSAEX1, &form.EMPSAEX2, &form.EMPDOHNO, &form.EMPDOEX1, &form.EMPDOEX2,
                     &form.EMPHOEX, &form.EMPHOEX2})
        *t = setTimeField(QStringLiteral("00:00"));
}

bool clsEmp::LoadFields(const QString& pEmp, FormEmp& form) const
{
    std::optional<dao::Recordset> emp = core::BuscarEmpleado(db_, pEmp.toStdString());
    if (!emp)
        return false;
    dao::Recordset& rs = *emp;
    form.TxtNom = Leer(rs.get("EMPNOM"));
    form.TxtSec = Leer(rs.get("EMPSEC"));
    form.TxtLeg = Leer(rs.get("EMPLEG"));
    form.TxtCUI = Leer(rs.get("EMPCUI"));   // a null field reads as the empty text
    form.TxtTrj = QString::fromStdString(
        core::TextoTarjeta(static_cast<std::int32_t>(rs.get("EMPTRJ").asInt()), modo_.touch));
    const auto empHor = static_cast<std::int32_t>(rs.get("EMPHOR").asInt());
    const std::optional<QTime> normales = NormalesDeEMPHOR(empHor);
    // An unreadable quota shows 00:00 in the picker, and its raw value is kept in EMPHORGuardado.
    form.EMPHONO = normales.value_or(QTime(0, 0));
    form.EMPHORGuardado = normales ? std::nullopt : std::optional<std::int32_t>(empHor);
    form.TxtFichadas = QString::number(rs.get("EMPFIC").asInt());
    form.EMPSAHNO = setTimeField(Leer(rs.get("EMPSAHNO")));
    form.EMPSAEX1 = setTimeField(Leer(rs.get("EMPSAEX1")));
    form.EMPSAEX2 = setTimeField(Leer(rs.get("EMPSAEX2")));
    form.EMPDOHNO = setTimeField(Leer(rs.get("EMPDOHNO")));
    form.EMPDOEX1 = setTimeField(Leer(rs.get("EMPDOEX1")));
    form.EMPDOEX2 = setTimeField(Leer(rs.get("EMPDOEX2")));
    // Column EMPHOEX1 feeds the "Extras A" picker, EMPHOEX.
    form.EMPHOEX = setTimeField(Leer(rs.get("EMPHOEX1")));
    form.EMPHOEX2 = setTimeField(Leer(rs.get("EMPHOEX2")));
    form.CHKEXTRAS = rs.get("EMPEXT").asInt() != 0;
    form.CHKPARTIDO = rs.get("EMPPAR").asInt() != 0;
    form.CHKHORAS = rs.get("EMPCAL").asInt() != 0;
    // The row is closed before the warning box is shown.
    rs.close();
    if (!normales) {
        const QString aviso = QStringLiteral("Aviso: las horas Normales guardadas (%1) no se pueden mostrar; se "
                                             "conservan mientras no se cambie Normales.")
                                  .arg(TextoCuota(empHor));
        ui::Ui::current().message(aviso.toStdString(), {}, ui::Icon::Exclamation);
    }
    return true;
}

std::optional<clsEmp::Guardado> clsEmp::Validar(FormEmp& form) const
{
    // 1. The text boxes as they are stored, written back whatever follows.
    for (QString* s : {&form.TxtNom, &form.TxtSec, &form.TxtLeg, &form.TxtCUI})
        *s = s->trimmed().toUpper();

    // 2. The card.
    const QString tecleado = form.TxtTrj.trimmed();
    // Nothing comes back when the typed card cannot be read under the touch setting.
    const std::optional<std::int32_t> tarjeta = core::LeerTarjeta(tecleado.toStdString(), modo_.touch);
    if (!tarjeta) {
        Error("Error: Número de Tarjeta/Touch es incorrecto");
        return std::nullopt;
    }
    // 3. Minimum punches.
    const double fichadas = Val(form.TxtFichadas.toStdString());
    // Example: "3" passes, while "1", "7" and a non-number (0 from Val) are refused.
    if (fichadas < 2 || fichadas > 6) {
        Mensaje("Error: Mínimo de fichadas Incorrecto(2 A 6)", ui::Icon::None);
        return std::nullopt;
    }
    // 4. Name.
    if (form.TxtNom.isEmpty()) {
        Error("Error: Faltan datos");
        return std::nullopt;
    }
    // 5. Legajo; "XX" marks the punches of cards that no employee holds.
    if (form.TxtLeg.isEmpty() || form.TxtLeg == QStringLiteral("XX")) {
        core::LegajoIncorrecto({"Legajo Incorrecto", {}, ui::Icon::Critical});
        return std::nullopt;
    }
    // Texts that go byte for byte to payroll files and reports.
    if (const char* mensaje = core::TextoNoAdmitido({{form.TxtLeg, "Error: El Legajo tiene caracteres no admitidos"},
                                                     {form.TxtNom, "Error: El Nombre tiene caracteres no admitidos"},
                                                     {form.TxtSec, "Error: El Sector tiene caracteres no admitidos"},
                                                     {form.TxtCUI, "Error: El CUIL tiene caracteres no admitidos"}})) {
        // The message of the first text found not admitted is the one shown.
        Error(mensaje);
        return std::nullopt;
    }
    // A quota under an hour would be read back as whole hours.
    const std::int32_t normales = form.EMPHORGuardado ? *form.EMPHORGuardado : Minutos(form.EMPHONO);
    if (!form.EMPHORGuardado && normales > 0 && normales < 60) {
        Error("Error: Las horas Normales deben ser 00:00 o de 01:00 en adelante");
        return std::nullopt;
    }
    return Guardado{*tarjeta, tecleado, fichadas, normales};
}

bool clsEmp::TarjetaAjena(std::int32_t tarjeta, const QString& legajo) const
{
    // The card is sought through the TRJ index. Only a row with another legajo, compared ignoring
    // case, counts as foreign.
    dao::Recordset rs = db_.openRecordset("EMP", dao::RecordsetType::Table);
    rs.setIndex("TRJ");
    rs.seek({dao::Value(static_cast<long long>(tarjeta))});
    const bool ajena = !rs.noMatch() && Leer(rs.get("EMPLEG")).compare(legajo, Qt::CaseInsensitive) != 0;
    rs.close();
    return ajena;
}

std::optional<dao::Recordset> clsEmp::FilaAGuardar(const QString& legajo)
{
    dao::Recordset rs = db_.openRecordset("EMP", dao::RecordsetType::Table);
    rs.setIndex("LEG");
    rs.seek({Texto(legajo)});
    // Editing needs an existing row, and adding needs the legajo to be free.
    if (Editando() != core::EstadoEdicion::Agregando) {
        if (rs.noMatch()) {
            rs.close();
            Mensaje("Error: No se pudo actualizar el empleado", ui::Icon::Exclamation);
            return std::nullopt;
        }
        rs.edit();
    } else {
        if (!rs.noMatch()) {
            rs.close();
            Mensaje("ERROR: Legajo Existente", ui::Icon::Exclamation);
            return std::nullopt;
        }
        rs.addNew();
    }
    // The recordset comes back in edit or add mode, and the caller must set the fields and call
    // update.
    return rs;
}

void clsEmp::Escribir(dao::Recordset& rs, const FormEmp& form, const Guardado& g) const
{
    rs.set("EMPTRJ", dao::Value(static_cast<long long>(g.tarjeta)));
    // EMPXTA stores the card text from TextoTarjetaGuardado next to the numeric EMPTRJ.
    rs.set("EMPXTA", dao::Value(core::TextoTarjetaGuardado(g.tecleado.toStdString(), g.tarjeta, modo_.touch)));
    rs.set("EMPNOM", Texto(form.TxtNom));
    rs.set("EMPSEC", Texto(form.TxtSec));
    rs.set("EMPLEG", Texto(form.TxtLeg));
    rs.set("EMPCUI", Texto(form.TxtCUI));
    // The quota is stored in minutes, or as the kept stored value unchanged.
    rs.set("EMPHOR", dao::Value(static_cast<long long>(g.normales)));
    // Validar has already bounded fichadas to 2..6 before it is cast here.
    rs.set("EMPFIC", dao::Value(static_cast<long long>(g.fichadas)));
    rs.set("EMPEXT", dao::Value(form.CHKEXTRAS ? 1LL : 0LL));
    rs.set("EMPCAL", dao::Value(form.CHKHORAS ? 1LL : 0LL));
    rs.set("EMPPAR", dao::Value(form.CHKPARTIDO ? 1LL : 0LL));
    rs.set("EMPSAHNO", Texto(getTimeField(form.EMPSAHNO)));
    rs.set("EMPSAEX1", Texto(getTimeField(form.EMPSAEX1)));
    rs.set("EMPSAEX2", Texto(getTimeField(form.EMPSAEX2)));
    rs.set("EMPDOHNO", Texto(getTimeField(form.EMPDOHNO)));
    rs.set("EMPDOEX1", Texto(getTimeField(form.EMPDOEX1)));
    rs.set("EMPDOEX2", Texto(getTimeField(form.EMPDOEX2)));
    rs.set("EMPHOEX1", Texto(getTimeField(form.EMPHOEX)));
    rs.set("EMPHOEX2", Texto(getTimeField(form.EMPHOEX2)));
}

bool clsEmp::SaveFields(FormEmp& form)
{
    const std::optional<Guardado> g = Validar(form);
    if (!g)
        return false;
    if (TarjetaAjena(g->tarjeta, form.TxtLeg)) {
        Error("El número de tarjeta ya se encuentra asignado");
        return false;
    }
    std::optional<dao::Recordset> rs = FilaAGuardar(form.TxtLeg);
    if (!rs)
        return false;
    Escribir(*rs, form, *g);
    // update commits the pending edit or new row.
    rs->update();
    rs->close();
    return true;
}

} // namespace q47::staff
