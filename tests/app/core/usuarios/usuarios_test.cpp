// The users table logic on a real database from the template: add, modify with and without a new
// password, duplicate names, and the last user that cannot be deleted.
#include "app/core/Password.h"
#include "app/core/usuarios/Usuarios.h"
#include "platform/ui/scripted_ui.h"
#include "tests/app/core/base_temporal.h"

#include <gtest/gtest.h>

using namespace q47;
using enum core::EstadoEdicion;
using core::FormUsu;
using core::Usuarios;

namespace {

class UsuariosTest : public ::testing::Test {
protected:
    static FormUsu Form(const QString& nom, const QString& clave, const QString& verificacion)
    {
        FormUsu f;
        f.TxtNom = nom;
        f.TxtPsw[0] = clave;
        f.TxtPsw[1] = verificacion;
        return f;
    }
    bool Guardar(core::EstadoEdicion editando, FormUsu f)
    {
        usu.setEditando(editando);
        return usu.SaveFields(f);
    }
    std::string Clave(const std::string& nom)
    {
        dao::Recordset rs = base.db.openRecordset("SELECT USUPSW FROM USU WHERE USUNOM=?", dao::RecordsetType::Snapshot,
                                                  {dao::Value(nom)});
        return rs.eof() ? "<sin fila>" : rs.get(0).asText();
    }
    long long Filas() { return base.Contar("SELECT COUNT(*) FROM USU"); }
    void UnMensaje(const char* texto)
    {
        ASSERT_EQ(operador.messages().size(), 1u);
        EXPECT_EQ(operador.messages()[0].text, texto);
        EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);
        operador.clear();
    }

    pruebas::BaseTemporal base;
    ui::ScriptedUi operador;
    ui::ScopedUi instalado{operador};
    Usuarios usu{base.db};
};

TEST_F(UsuariosTest, AgregarNormalizaElNombreYGuardaElHash)
{
    FormUsu f = Form("  juan perez ", "secreto", "secreto");
    usu.setEditando(Agregando);
    ASSERT_TRUE(usu.SaveFields(f));
    EXPECT_EQ(f.TxtNom, "JUAN PEREZ");
    EXPECT_TRUE(operador.messages().empty());
    const std::string guardada = Clave("JUAN PEREZ");
    EXPECT_TRUE(IsPasswordHash(guardada));
    // The login succeeds with the same name and password typed in any letter case.
    EXPECT_TRUE(CheckPassword("SECRETO", guardada));
    EXPECT_TRUE(CheckPassword(" Secreto ", guardada));
    EXPECT_FALSE(CheckPassword("otra", guardada));
    EXPECT_EQ(usu.CargarUsuarios(), QStringList{"JUAN PEREZ"});

    // Both boxes empty on an addition: the hash of the empty password.
    ASSERT_TRUE(Guardar(Agregando, Form("sin clave", "", "")));
    EXPECT_TRUE(IsPasswordHash(Clave("SIN CLAVE")));
    EXPECT_TRUE(CheckPassword("", Clave("SIN CLAVE")));
    EXPECT_EQ(usu.CargarUsuarios(), (QStringList{"JUAN PEREZ", "SIN CLAVE"}));
}

TEST_F(UsuariosTest, ClaveYVerificacionSeComparanComoSeTipean)
{
    struct Caso {
        const char* nom;
        const char* clave;
        const char* verificacion;
    } casos[] = {
        {"ANA", "secreto", "SECRETO"},   // alike once stored, refused as typed
        {"ANA", "clave", "clave "},
        {"   ", "clave", "clave"},       // an empty name shows the same message
        {"", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clave);
        FormUsu f = Form(c.nom, c.clave, c.verificacion);
        usu.setEditando(Agregando);
        EXPECT_FALSE(usu.SaveFields(f));
        UnMensaje("Error: La clave y su verificación NO coinciden");
        EXPECT_EQ(Filas(), 0);
    }
}

// The name goes to the day's log (Windows-1252, one line a record); the password, stored as a hash,
// must be typed again at the login. Refused after the verification, before anything is written.
TEST_F(UsuariosTest, NombresYClavesQueNoSePuedenGuardarSeRechazan)
{
    struct Caso {
        const char* nom;
        const char* clave;
        const char* mensaje;   // nullptr: stored
    } casos[] = {
        {"ANA\rLOPEZ", "uno", "Error: El Nombre tiene caracteres no admitidos"},
        {"ANA\tLOPEZ", "uno", "Error: El Nombre tiene caracteres no admitidos"},
        {"ANA\x1a", "uno", "Error: El Nombre tiene caracteres no admitidos"},
        {"李 ANA", "uno", "Error: El Nombre tiene caracteres no admitidos"},
        {"ANA", "u\tno", "Error: La Clave tiene caracteres no admitidos"},
        {"ANA", "u\nno", "Error: La Clave tiene caracteres no admitidos"},
        {"ANA\n", "uno\t", nullptr},        // blanks at the ends are trimmed, never stored
        {"PEÑA", "clave 密码", nullptr},     // a password is never written out: any script
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nom + std::string("/") + c.clave);
        base.db.execute("DELETE FROM USU");
        FormUsu f = Form(QString::fromUtf8(c.nom), QString::fromUtf8(c.clave), QString::fromUtf8(c.clave));
        usu.setEditando(Agregando);
        if (!c.mensaje) {
            EXPECT_TRUE(usu.SaveFields(f));
            EXPECT_TRUE(operador.messages().empty());
            EXPECT_EQ(Filas(), 1);
            EXPECT_TRUE(CheckPassword(c.clave, Clave(f.TxtNom.toStdString())));
            continue;
        }
        EXPECT_FALSE(usu.SaveFields(f));
        UnMensaje(c.mensaje);
        EXPECT_EQ(Filas(), 0);
    }

    // A modification is refused the same way and keeps the stored password.
    ASSERT_TRUE(Guardar(Agregando, Form("ana", "uno", "uno")));
    const std::string original = Clave("ANA");
    EXPECT_FALSE(Guardar(Modificando, Form("ana", "do\rs", "do\rs")));
    UnMensaje("Error: La Clave tiene caracteres no admitidos");
    EXPECT_EQ(Clave("ANA"), original);
}

TEST_F(UsuariosTest, ModificarSinClaveLaConservaYConClaveLaReemplaza)
{
    ASSERT_TRUE(Guardar(Agregando, Form("ana", "uno", "uno")));
    const std::string original = Clave("ANA");

    FormUsu f;
    ASSERT_TRUE(usu.LoadFields(" ana ", f));
    EXPECT_EQ(f.TxtNom, "ANA");
    EXPECT_TRUE(f.TxtPsw[0].isEmpty());
    EXPECT_TRUE(f.TxtPsw[1].isEmpty());
    ASSERT_TRUE(Guardar(Modificando, f));
    EXPECT_EQ(Clave("ANA"), original);

    // A plain value of an older database is kept as it is too.
    base.db.execute("UPDATE USU SET USUPSW='VIEJA'");
    ASSERT_TRUE(Guardar(Modificando, Form("ANA", "", "")));
    EXPECT_EQ(Clave("ANA"), "VIEJA");

    ASSERT_TRUE(Guardar(Modificando, Form("ANA", "dos", "dos")));
    EXPECT_TRUE(CheckPassword("DOS", Clave("ANA")));
    EXPECT_FALSE(CheckPassword("UNO", Clave("ANA")));
    EXPECT_EQ(Filas(), 1);

    // A user that is no longer in the table.
    EXPECT_FALSE(Guardar(Modificando, Form("BETO", "", "")));
    UnMensaje("Error: No se pudo actualizar el USUARIO");
    EXPECT_FALSE(usu.LoadFields("BETO", f));
    EXPECT_TRUE(operador.messages().empty());
}

TEST_F(UsuariosTest, UnNombreRepetidoSeRechaza)
{
    ASSERT_TRUE(Guardar(Agregando, Form("ANA", "uno", "uno")));
    const std::string original = Clave("ANA");
    EXPECT_FALSE(Guardar(Agregando, Form(" ana ", "dos", "dos")));
    UnMensaje("Error: Ya existe un USUARIO con ese nombre");
    EXPECT_EQ(Filas(), 1);
    EXPECT_EQ(Clave("ANA"), original);
}

TEST_F(UsuariosTest, ElUltimoUsuarioNoSeBorra)
{
    ASSERT_TRUE(Guardar(Agregando, Form("ANA", "", "")));
    EXPECT_FALSE(usu.Borrar("ANA"));
    UnMensaje("NO SE PUEDE BORRAR EL ULTIMO USUARIO");
    EXPECT_EQ(Filas(), 1);

    ASSERT_TRUE(Guardar(Agregando, Form("BETO", "", "")));
    EXPECT_FALSE(usu.Borrar("NADIE"));
    EXPECT_TRUE(operador.messages().empty());
    EXPECT_TRUE(usu.Borrar(" ana "));
    EXPECT_EQ(usu.CargarUsuarios(), QStringList{"BETO"});
    EXPECT_FALSE(usu.Borrar("BETO"));
    UnMensaje("NO SE PUEDE BORRAR EL ULTIMO USUARIO");

    // An empty table: nothing to delete, the same message.
    base.db.execute("DELETE FROM USU");
    EXPECT_FALSE(usu.Borrar("BETO"));
    UnMensaje("NO SE PUEDE BORRAR EL ULTIMO USUARIO");
}

} // namespace
