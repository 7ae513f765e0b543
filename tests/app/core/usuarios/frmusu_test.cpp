// The user window under offscreen Qt, driven as an operator would, with scripted message boxes.
#include "app/core/Password.h"
#include "app/core/usuarios/FrmUsu.h"
#include "tests/app/core/ventana_mantenimiento.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

using namespace q47;
using enum core::EstadoEdicion;
using pruebas::EsperarEstado;

namespace {

class FrmUsuTest : public pruebas::PruebaDeVentana<core::FrmUsu> {
protected:
    void SetUp() override { Mostrar(); }

    QStringList Nombres() const { return Columna(0); }
    void Agregar(const QString& nom, const QString& clave)
    {
        Clic("CmdNuevo");
        Tipear(ventana->TxtNom(), nom);
        Tipear(ventana->TxtPsw(0), clave);
        Tipear(ventana->TxtPsw(1), clave);
        Clic("CmdEditar");
    }
    std::string Clave(const std::string& nom)
    {
        dao::Recordset rs = base.db.openRecordset("SELECT USUPSW FROM USU WHERE USUNOM=?", dao::RecordsetType::Snapshot,
                                                  {dao::Value(nom)});
        return rs.eof() ? "<sin fila>" : rs.get(0).asText();
    }
};

TEST_F(FrmUsuTest, AlAbrir)
{
    EXPECT_EQ(ventana->windowTitle(), "Usuarios");
    EXPECT_EQ(ventana->findChild<QGroupBox*>("Frm0")->title(), "Usuarios");
    EXPECT_EQ(ventana->findChild<QGroupBox*>("Frm1")->title(), "Detalle");
    EXPECT_EQ(ventana->Lst()->columnCount(), 1);
    EXPECT_EQ(ventana->Lst()->headerItem()->text(0), "Nombre");
    EXPECT_EQ(ventana->findChild<QLabel*>("LblNom")->text(), "Nombre");
    EXPECT_EQ(ventana->findChild<QLabel*>("LblPsw0")->text(), "Clave");
    EXPECT_EQ(ventana->findChild<QLabel*>("LblPsw1")->text(), "Verificación");
    EXPECT_EQ(ventana->TxtNom()->maxLength(), 30);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ventana->TxtPsw(i)->maxLength(), 20);
        EXPECT_EQ(ventana->TxtPsw(i)->echoMode(), QLineEdit::Password);
    }
    EXPECT_EQ(Boton("CmdPsw")->text(), "&Salir");
    EsperarEstado(*ventana, Consultando);

    // Each character of a password shows as "*"; tab goes name, password, verification.
    Clic("CmdNuevo");
    QTest::keyClicks(ventana->TxtPsw(0), "abc");
    EXPECT_EQ(ventana->TxtPsw(0)->displayText(), "***");
    ventana->TxtNom()->setFocus();
    QTest::keyClick(ventana->TxtNom(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ventana->TxtPsw(0));
    QTest::keyClick(ventana->TxtPsw(0), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ventana->TxtPsw(1));

    // An empty table: modify and delete do nothing.
    Clic("CmdCancelar");
    Clic("CmdEditar");
    Clic("CmdBorrar");
    EsperarEstado(*ventana, Consultando);
    EXPECT_TRUE(operador.messages().empty());
}

TEST_F(FrmUsuTest, EstadosDeLosBotones)
{
    Agregar("ana", "x");
    struct Paso {
        const char* boton;
        core::EstadoEdicion estado;
        bool nombreHabilitado;
    } pasos[] = {
        {"CmdNuevo", Agregando, true}, {"CmdCancelar", Consultando, true}, {"CmdEditar", Modificando, false},
        {"CmdEditar", Consultando, true}, {"CmdNuevo", Agregando, true},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.boton);
        Clic(p.boton);
        EsperarEstado(*ventana, p.estado);
        EXPECT_EQ(ventana->TxtNom()->isEnabledTo(ventana->FrameDetalle()), p.nombreHabilitado);
    }
    // "&Salir" while adding: closed, nothing stored.
    Tipear(ventana->TxtNom(), "sin guardar");
    Clic("CmdPsw");
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_EQ(ventana->Editando(), Consultando);
    EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM USU"), 1);
    EXPECT_TRUE(operador.messages().empty());
}

TEST_F(FrmUsuTest, AgregarModificarYBorrar)
{
    Agregar("  ana  ", "uno");
    EsperarEstado(*ventana, Consultando);
    EXPECT_EQ(Nombres(), QStringList{"ANA"});
    EXPECT_TRUE(ventana->TxtNom()->text().isEmpty());
    EXPECT_TRUE(CheckPassword("UNO", Clave("ANA")));

    // A verification that differs: refused, still adding with the entries, the name normalised.
    Clic("CmdNuevo");
    Tipear(ventana->TxtNom(), " beto ");
    Tipear(ventana->TxtPsw(0), "dos");
    Tipear(ventana->TxtPsw(1), "DOS");
    Clic("CmdEditar");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "Error: La clave y su verificación NO coinciden");
    EsperarEstado(*ventana, Agregando);
    EXPECT_EQ(ventana->TxtNom()->text(), "BETO");
    Tipear(ventana->TxtPsw(1), "dos");
    Clic("CmdEditar");
    EsperarEstado(*ventana, Consultando);
    EXPECT_EQ(Nombres(), (QStringList{"ANA", "BETO"}));

    // The same name again: refused with a message, still one row of it.
    operador.clear();
    Agregar("Ana", "tres");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "Error: Ya existe un USUARIO con ese nombre");
    EsperarEstado(*ventana, Agregando);
    Clic("CmdCancelar");
    EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM USU WHERE USUNOM='ANA'"), 1);

    // Modify by double click without typing a password: the password stays, the row stays selected.
    const std::string clave = Clave("BETO");
    auto* lst = ventana->Lst();
    const QRect r = lst->visualItemRect(lst->topLevelItem(1));
    QTest::mouseClick(lst->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(lst->viewport(), Qt::LeftButton, {}, r.center());
    EsperarEstado(*ventana, Modificando);
    EXPECT_EQ(ventana->TxtNom()->text(), "BETO");
    EXPECT_TRUE(ventana->TxtPsw(0)->text().isEmpty());
    Clic("CmdEditar");
    EsperarEstado(*ventana, Consultando);
    EXPECT_EQ(Clave("BETO"), clave);
    EXPECT_EQ(FilaActual(), 1);

    // Delete: confirmation first; "No" keeps the user, "Yes" deletes the selected one.
    operador.clear();
    Seleccionar(1);
    operador.queueAnswer(ui::Answer::No);
    Clic("CmdBorrar");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "¿Confirma la Operación?");
    EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Exclamation);
    EXPECT_EQ(operador.messages()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(operador.messages()[0].defaultAnswer, ui::Answer::Yes);
    EXPECT_EQ(Nombres(), (QStringList{"ANA", "BETO"}));
    Seleccionar(1);
    operador.queueAnswer(ui::Answer::Yes);
    Clic("CmdBorrar");
    EXPECT_EQ(Nombres(), QStringList{"ANA"});

    // The last user stays.
    operador.clear();
    operador.queueAnswer(ui::Answer::Yes);
    Clic("CmdBorrar");
    ASSERT_EQ(operador.messages().size(), 2u);
    EXPECT_EQ(operador.messages()[1].text, "NO SE PUEDE BORRAR EL ULTIMO USUARIO");
    EXPECT_EQ(operador.messages()[1].icon, ui::Icon::Critical);
    EXPECT_EQ(Nombres(), QStringList{"ANA"});
}

// Only an addition, or a delete that deleted, fills the list again: a modification, a refused save
// and a delete that found nothing keep the order the operator chose by clicking a column header.
TEST_F(FrmUsuTest, LaListaSeRellenaSoloSiCambiaronSusFilas)
{
    for (const char* n : {"carla", "ana", "beto"})
        Agregar(n, "x");
    ASSERT_EQ(Nombres(), (QStringList{"CARLA", "ANA", "BETO"}));   // stored order
    QHeaderView* cabecera = ventana->Lst()->header();
    const auto ordenar = [&] {
        QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {}, QPoint(cabecera->sectionPosition(0) + 10, 5));
    };
    ordenar();   // the first column is the current sort column: descending
    const QStringList elegido{"CARLA", "BETO", "ANA"};
    ASSERT_EQ(Nombres(), elegido);

    // A modification with a new password.
    Seleccionar(1);
    Clic("CmdEditar");
    EsperarEstado(*ventana, Modificando);
    Tipear(ventana->TxtPsw(0), "nueva");
    Tipear(ventana->TxtPsw(1), "nueva");
    Clic("CmdEditar");
    EsperarEstado(*ventana, Consultando);
    EXPECT_TRUE(CheckPassword("NUEVA", Clave("BETO")));
    EXPECT_EQ(Nombres(), elegido);
    EXPECT_EQ(FilaActual(), 1);

    // A refused addition, then cancelled.
    operador.clear();
    Agregar("ana", "y");
    EXPECT_EQ(operador.messages().size(), 1u);
    Clic("CmdCancelar");
    EXPECT_EQ(Nombres(), elegido);

    // A delete of a user someone else deleted meanwhile: nothing deleted, the list as it was.
    base.db.execute("DELETE FROM USU WHERE USUNOM='ANA'");
    Seleccionar(2);
    operador.queueAnswer(ui::Answer::Yes);
    Clic("CmdBorrar");
    EXPECT_EQ(Nombres(), elegido);

    // A delete that deleted: the list is filled again, in stored order.
    Seleccionar(1);
    operador.queueAnswer(ui::Answer::Yes);
    Clic("CmdBorrar");
    EXPECT_EQ(Nombres(), QStringList{"CARLA"});

    // So is an addition.
    ordenar();
    Agregar("dora", "z");
    EXPECT_EQ(Nombres(), (QStringList{"CARLA", "DORA"}));
}

TEST_F(FrmUsuTest, UnaFallaDeLaBaseSeMuestraYLaVentanaSigue)
{
    Agregar("ana", "uno");
    base.db.execute("ALTER TABLE USU RENAME TO USU_APARTE");
    operador.clear();
    Agregar("beto", "dos");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);
    EXPECT_FALSE(operador.messages()[0].text.empty());
    EsperarEstado(*ventana, Agregando);
    EXPECT_EQ(ventana->TxtNom()->text(), "BETO");

    // The table is back: the same entries are stored on the next try.
    base.db.execute("ALTER TABLE USU_APARTE RENAME TO USU");
    Clic("CmdEditar");
    EsperarEstado(*ventana, Consultando);
    EXPECT_EQ(Nombres(), (QStringList{"ANA", "BETO"}));
}

// Pasted into the boxes: a line end in the name, a tab in the password; typed: a name the day's log
// cannot hold. Refused at "A&ctualizar" with the box's message; the window stays in edit.
TEST_F(FrmUsuTest, LoQueNoSePuedeGuardarSeRechazaAlActualizar)
{
    using enum q47::testing::Como;
    const struct {
        QString nom, clave;
        q47::testing::Como como;
        const char* mensaje;
    } casos[] = {
        {QStringLiteral("ANA\r\nLOPEZ"), QStringLiteral("uno"), Pegado, "Error: El Nombre tiene caracteres no admitidos"},
        {QString::fromUtf8("ANA 李"), QStringLiteral("uno"), Tecleado, "Error: El Nombre tiene caracteres no admitidos"},
        {QStringLiteral("ANA"), QStringLiteral("u\tno"), Pegado, "Error: La Clave tiene caracteres no admitidos"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nom.toStdString());
        Clic("CmdNuevo");
        q47::testing::Entrar(ventana->TxtNom(), c.nom, c.como);
        q47::testing::Entrar(ventana->TxtPsw(0), c.clave, c.como);
        q47::testing::Entrar(ventana->TxtPsw(1), c.clave, c.como);
        ActualizarRechazado(c.mensaje, Agregando);
        EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM USU"), 0);
        Clic("CmdCancelar");
    }
    Agregar("ana lopez", "uno");
    EXPECT_EQ(Nombres(), QStringList{"ANA LOPEZ"});
}

TEST_F(FrmUsuTest, Captura)
{
    for (const char* n : {"ADMINISTRADOR", "SUPERVISOR", "ENCARGADO TURNO NOCHE"})
        Agregar(n, "x");
    const QString carpeta = QDir::tempPath() + "/personas";
    QDir().mkpath(carpeta);
    ventana->grab().save(carpeta + "/frmusu_lista.png");
    Seleccionar(1);
    Clic("CmdEditar");
    QTest::keyClicks(ventana->TxtPsw(0), "nueva");
    ventana->grab().save(carpeta + "/frmusu_detalle.png");
    EXPECT_EQ(Nombres().size(), 3);
}

} // namespace
