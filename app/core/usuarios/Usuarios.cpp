#include "app/core/usuarios/Usuarios.h"

#include "app/core/Password.h"
#include "app/core/TextoAdmitido.h"
#include "platform/dao/recordset.h"
#include "platform/ui/ui.h"

namespace q47::core {

namespace {

dao::Value Texto(const QString& s)
{
    return dao::Value(s.toStdString());
}

QString Leer(const dao::Value& v)
{
    return QString::fromStdString(v.asText());
}

void Error(const char* texto)
{
    ui::Ui::current().message(texto, {}, ui::Icon::Critical);
}

} // namespace

QStringList Usuarios::CargarUsuarios() const
{
    QStringList nombres;
    dao::Recordset rs = db_.openRecordset("USU", dao::RecordsetType::Table);
    for (; !rs.eof(); rs.moveNext())
        nombres << Leer(rs.get("USUNOM"));
    rs.close();
    return nombres;
}

bool Usuarios::LoadFields(const QString& nombre, FormUsu& form) const
{
    dao::Recordset rs = db_.openRecordset("USU", dao::RecordsetType::Table);
    rs.setIndex("PPAL");
    rs.seek({Texto(nombre.trimmed())});
    if (rs.noMatch()) {
        rs.close();
        return false;
    }
    form.TxtNom = Leer(rs.get("USUNOM"));
    form.TxtPsw[0].clear();
    form.TxtPsw[1].clear();
    rs.close();
    return true;
}

bool Usuarios::SaveFields(FormUsu& form)
{
    form.TxtNom = QString::fromStdString(NormalizarUsuario(form.TxtNom.toStdString()));
    // Compared as typed: a verification that differs only in letter case is refused too.
    if (form.TxtPsw[0] != form.TxtPsw[1] || form.TxtNom.isEmpty()) {
        Error("Error: La clave y su verificación NO coinciden");
        return false;
    }
    // The name goes to the day's log; the password is stored only as a hash, but must be typed again
    // at the login.
    if (const char* mensaje = TextoNoAdmitido(
            {{form.TxtNom, "Error: El Nombre tiene caracteres no admitidos"},
             {QString::fromStdString(NormalizarClave(form.TxtPsw[0].toStdString())),
              "Error: La Clave tiene caracteres no admitidos", text::Charset::Unicode}})) {
        Error(mensaje);
        return false;
    }
    const bool conservarClave = Editando() != EstadoEdicion::Agregando && form.TxtPsw[0].isEmpty();
    // Hashed before the table is opened: the slow step runs with no cursor held.
    const std::string clave = conservarClave ? std::string() : HashPassword(form.TxtPsw[0].toStdString());

    dao::Recordset rs = db_.openRecordset("USU", dao::RecordsetType::Table);
    rs.setIndex("PPAL");
    rs.seek({Texto(form.TxtNom)});
    if (Editando() == EstadoEdicion::Agregando) {
        // A second row of the same name would let a login match the wrong one.
        if (!rs.noMatch()) {
            rs.close();
            Error("Error: Ya existe un USUARIO con ese nombre");
            return false;
        }
        rs.addNew();
    } else {
        if (rs.noMatch()) {
            rs.close();
            Error("Error: No se pudo actualizar el USUARIO");
            return false;
        }
        rs.edit();
    }
    rs.set("USUNOM", Texto(form.TxtNom));
    if (!conservarClave)
        rs.set("USUPSW", dao::Value(clave));
    rs.update();
    rs.close();
    return true;
}

bool Usuarios::Borrar(const QString& nombre)
{
    dao::Recordset rs = db_.openRecordset("USU", dao::RecordsetType::Table);
    if (rs.recordCount() <= 1) {
        rs.close();
        Error("NO SE PUEDE BORRAR EL ULTIMO USUARIO");
        return false;
    }
    rs.setIndex("PPAL");
    rs.seek({Texto(nombre.trimmed())});
    if (rs.noMatch()) {
        rs.close();
        return false;
    }
    rs.deleteCurrent();
    rs.close();
    return true;
}

} // namespace q47::core
