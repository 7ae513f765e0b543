// The options dialog under offscreen Qt, driven as an operator would, with scripted message boxes.
#include "app/core/opciones/Fconfig.h"
#include "app/core/opciones/fReloj.h"
#include "tests/app/core/opciones/dialogo_modal.h"
#include "sharedobj/IniFile.h"
#include "tests/app/core/opciones/estado_programa.h"
#include "tests/main/teclado.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

#include <filesystem>

using namespace q47;
using namespace q47::core;
using pruebas::Reloj;

namespace {

// The fixture holds the program state in a temporary folder. SetUp places three clocks in gRelojes
// under programs 1, 3 and 5, and the tests open the dialog over the globals with a reload callback
// that counts its calls.
class FconfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each slot index equals its program number. Model 4 shows as "Markon II". The speeds keep
        // the five-character padding the clock file stores.
        gRelojes[1] = Reloj(1, "1", 0, "COM1", "9600 ");
        gRelojes[3] = Reloj(3, "B", 4, "COM3", "19200");
        gRelojes[5] = Reloj(5, "2", 1, "COM2", "2400 ");
    }

    void Abrir()
    {
        // Tests may call Abrir again, and the new dialog replaces and destroys the previous one.
        // recargas goes up only when the dialog calls back, which the tests expect after a
        // successful accept and never after a refused one or a cancel.
        dlg = std::make_unique<Fconfig>(*gCfg, gRelojes, gReloj, estado.carpeta, [this] { ++recargas; });
        dlg->show();
        // Pending events are processed so that whatever the dialog does on showing has run before
        // the test inspects it.
        QCoreApplication::processEvents();
    }

    // Controls are found by object name, which is why the tests refer to each box and button by
    // that name.
    template <class T> T* Control(const char* nombre) { return dlg->findChild<T*>(nombre); }
    QLineEdit* Caja(const char* nombre) { return Control<QLineEdit>(nombre); }
    void Clic(const char* nombre) { QTest::mouseClick(Control<QPushButton>(nombre), Qt::LeftButton); }
    // The old text is cleared and the new one typed key by key, so the box's length limit applies.
    // For example, 25 digits typed into TxtEmpresa end as 20.
    void Poner(const char* caja, const QString& texto)
    {
        Caja(caja)->selectAll();
        QTest::keyClick(Caja(caja), Qt::Key_Delete);
        q47::testing::Teclear(Caja(caja), texto);
    }
    // The result is column 0 of every top-level row in list order, meaning the three-digit program
    // numbers.
    QStringList Programas()
    {
        QStringList r;
        for (int i = 0; i < dlg->Lst()->topLevelItemCount(); ++i)
            r << dlg->Lst()->topLevelItem(i)->text(0);
        return r;
    }
    // Because ASSERT_EQ sits in a void helper, a failure returns only from this helper and does
    // not stop the test.
    void Seleccionar(const QString& programa)
    {
        const auto items = dlg->Lst()->findItems(programa, Qt::MatchExactly, 0);
        ASSERT_EQ(items.size(), 1);
        dlg->Lst()->setCurrentItem(items.front());
    }
    // This is the most recent message the scripted UI recorded.
    const q47::ui::Message& Ultimo() { return estado.scripted.messages().back(); }

    pruebas::EstadoPrograma estado;
    std::unique_ptr<Fconfig> dlg;
    int recargas = 0;
};

TEST_F(FconfigTest, OpensWithTheClockListAndTheSettings)
{
    // Cn = 22 * 60 + 30 = 1350 minutes shows as 22:30. Tul 5 shows as "05", and DifDup, which is
    // left at 0, shows as "00".
    gCfg->Redondeo = 10;
    gCfg->UL = 30;
    gCfg->Tul = 5;
    gCfg->Cn = 22 * 60 + 30;
    gCfg->continuo = 1;
    gCfg->EXHOFE = "HF";
    Abrir();
    EXPECT_EQ(dlg->windowTitle(), "Configuración");
    const QTreeWidgetItem* h = dlg->Lst()->headerItem();
    EXPECT_EQ(QStringList({h->text(0), h->text(1), h->text(2), h->text(3), h->text(4)}),
              (QStringList{"Programa", "Reloj", "Modelo", "Puerto", "Velocidad"}));
    // Rows come in ascending program order as three-digit numbers, one per defined clock.
    EXPECT_EQ(Programas(), (QStringList{"001", "003", "005"}));
    const QTreeWidgetItem* fila = dlg->Lst()->topLevelItem(1);
    // Program 3 appears as its Numero "B", model 4 as "Markon II", then its port and speed.
    EXPECT_EQ(QStringList({fila->text(1), fila->text(2), fila->text(3), fila->text(4)}),
              (QStringList{"B", "Markon II", "COM3", "19200"}));
    EXPECT_EQ(Caja("TxtEmpresa")->text(), gCfg->Empresa);
    EXPECT_EQ(Caja("TxtRedondeo")->text(), "10");
    EXPECT_EQ(Caja("TxtUl")->text(), "30");
    EXPECT_EQ(Caja("TxtRUL")->text(), "05");
    EXPECT_EQ(Caja("txtDifDup")->text(), "00");
    EXPECT_EQ(Caja("Ex3")->text(), "HF");
    EXPECT_EQ(Control<QTimeEdit>("Cn")->time(), QTime(22, 30));
    EXPECT_TRUE(Control<QCheckBox>("ChkContinuo")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>("ChkTouch")->isChecked());
    // On a normal load, Confirmar is enabled and is the default button, unlike the failed-load
    // tests further down.
    EXPECT_TRUE(Control<QPushButton>("Confirmar")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>("Confirmar")->isDefault());
    EXPECT_TRUE(estado.scripted.messages().empty());
}

// The dialog works on the configuration, clock list, parameter block and folder it is given: with the
// program's own state on another folder, an added clock and the settings go to what was given (both
// files written in its folder), and the program's state and folder stay as they were.
TEST_F(FconfigTest, WorksOnWhatItIsGivenNotOnTheProgramsState)
{
    // A second folder with its own IniFile and CCfgFile keeps the dialog's targets apart from the
    // program's globals and folder.
    QTemporaryDir otra;
    const std::string carpeta = otra.path().toStdString() + "/";
    TalvoCommon::IniFile ini;
    CCfgFile cfg(ini);
    cfg.Init(QString::fromStdString(carpeta + "Q47WIN.CFG"));
    cfg.LoadCfg();
    cfg.Empresa = "DADA";
    TRelojes relojes{};
    relojes[2] = Reloj(2, "7", 0, "COM2", "9600 ");
    TReloj pedido;
    const auto lista = [](const TRelojes& r) {
        std::string bytes;
        for (const TReloj& x : r)
            bytes += CodificarReloj(x);
        return bytes;
    };
    const QString empresa = gCfg->Empresa;
    const std::string relojesDelPrograma = lista(gRelojes);

    // No reload callback is passed to this dialog.
    Fconfig d(cfg, relojes, pedido, carpeta);
    d.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(d.Lst()->topLevelItemCount(), 1);
    EXPECT_EQ(d.Lst()->topLevelItem(0)->text(0), "002");
    EXPECT_EQ(d.findChild<QLineEdit*>("TxtEmpresa")->text(), "DADA");
    {
        // AlAbrirse polls every 5 ms for an active modal fReloj. Cmd_Click(0) runs that dialog's
        // loop, so the timer fires inside it and the operator action confirms it. "001" is
        // expected because the list given here holds only program 2.
        pruebas::AlAbrirse<fReloj> operador([](fReloj* r) {
            EXPECT_EQ(r->CmbPrg()->currentText(), "001");   // the first number free in the list given
            QTest::mouseClick(r->findChild<QPushButton*>("Confirma"), Qt::LeftButton);
        });
        d.Cmd_Click(0);
        // If the child dialog never opened, the action never ran, and none of its expectations
        // would have been checked.
        ASSERT_TRUE(operador.Abierto());
    }
    // Estado 1 is what the confirmed child dialog left in the request.
    EXPECT_EQ(pedido.Estado, 1);
    d.Confirmar_Click();
    EXPECT_EQ(d.result(), QDialog::Accepted);

    EXPECT_TRUE(RelojDefinido(relojes[1]));
    EXPECT_TRUE(RelojDefinido(relojes[2]));
    // The file stores program p at offset (p - 1) * 20, with no record for slot 0. Programs 1 and
    // 2 therefore fill the first 40 bytes.
    EXPECT_EQ(q47::testing::LeerArchivo(carpeta + kRelojesFile).substr(0, 40),
              CodificarReloj(relojes[1]) + CodificarReloj(relojes[2]));
    EXPECT_NE(q47::testing::LeerArchivo(carpeta + "Q47WIN.CFG").find("COMPANY=DADA"), std::string::npos);
    EXPECT_EQ(cfg.Version, 3);

    // The program's own configuration, clock list and folder stay untouched.
    EXPECT_EQ(gCfg->Empresa, empresa);
    EXPECT_EQ(lista(gRelojes), relojesDelPrograma);
    EXPECT_FALSE(std::filesystem::exists(estado.ArchivoRelojes()));
    EXPECT_FALSE(std::filesystem::exists(estado.Archivo("Q47WIN.CFG")));
}

TEST_F(FconfigTest, DeleteAndAcceptWritesTheClockListAndRebuildsTheBar)
{
    // The file starts as 60 bytes of 'x', which lets the test show that accepting rewrites it
    // whole, at 100 records.
    pruebas::Escribir(estado.ArchivoRelojes(), std::string(60, 'x'));
    Abrir();
    Seleccionar("003");
    // The queued Yes answers the confirmation question that Cmd2 asks before it deletes the
    // selected row.
    estado.scripted.queueAnswer(ui::Answer::Yes);
    Clic("Cmd2");
    EXPECT_EQ(Ultimo().text, "¿Confirma la Operación?");
    EXPECT_EQ(Ultimo().icon, ui::Icon::Question);
    EXPECT_EQ(Ultimo().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(Programas(), (QStringList{"001", "005"}));
    EXPECT_EQ(gRelojes[3].Programa, 3);   // only the dialog's copy changed so far
    EXPECT_EQ(recargas, 0);

    Clic("Confirmar");
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(recargas, 1);
    EXPECT_EQ(gRelojes[3].Programa, -1);
    const std::string rel = q47::testing::LeerArchivo(estado.ArchivoRelojes());
    ASSERT_EQ(rel.size(), 100u * kRelojBytes);
    // Record 3: Estado 1, Programa -1, the rest kept.
    EXPECT_EQ(rel.substr(40, 4), std::string("\x01\x00\xFF\xFF", 4));
    // Numero is byte 4 of its record, so program 3's "B" sits at 40 + 4 = 44.
    EXPECT_EQ(rel.substr(44, 1), "B");
    EXPECT_EQ(rel.substr(0, 20), CodificarReloj(gRelojes[1]));
    EXPECT_EQ(rel.substr(80, 20), CodificarReloj(gRelojes[5]));
    // Program 2 was never defined, so its 20 bytes are an empty record, and the old 'x' bytes are
    // gone.
    EXPECT_EQ(rel.substr(20, 20), CodificarReloj(TReloj{}));
    EXPECT_EQ(gCfg->Version, 3);
}

TEST_F(FconfigTest, DeleteAndCancelChangesNothing)
{
    const std::string antes = std::string(60, 'x');
    // Cancelling after a confirmed delete and a changed company must leave the file, the globals
    // and the reload count as they were.
    pruebas::Escribir(estado.ArchivoRelojes(), antes);
    gCfg->Empresa = "Antes";
    Abrir();
    Seleccionar("003");
    estado.scripted.queueAnswer(ui::Answer::Yes);
    Clic("Cmd2");
    Poner("TxtEmpresa", "Despues");
    Clic("Cancelar");
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_EQ(q47::testing::LeerArchivo(estado.ArchivoRelojes()), antes);
    EXPECT_EQ(gRelojes[3].Programa, 3);
    EXPECT_EQ(gCfg->Empresa, "Antes");
    EXPECT_FALSE(std::filesystem::exists(estado.Archivo("Q47WIN.CFG")));
    EXPECT_EQ(recargas, 0);
}

TEST_F(FconfigTest, DeleteAnsweredNoAndDeleteOfAnEmptyList)
{
    Abrir();
    // Answering No keeps all three rows.
    estado.scripted.queueAnswer(ui::Answer::No);
    Clic("Cmd2");
    EXPECT_EQ(Programas().size(), 3);

    // With every slot empty, Cmd2 shows its error without asking anything, so no answer is queued.
    // That makes two messages in all: the first question and this error.
    gRelojes.fill(TReloj{});
    Abrir();
    Clic("Cmd2");
    EXPECT_EQ(Ultimo().text, "Error: No existen registros");
    EXPECT_EQ(Ultimo().icon, ui::Icon::Exclamation);
    Clic("Cmd1");   // "Detalle" without a row: nothing happens
    EXPECT_EQ(estado.scripted.messages().size(), 2u);
}

TEST_F(FconfigTest, ABadFieldShowsItsMessageAndTheDialogStaysWithNothingStored)
{
    // Each case gives a box, the text typed into it and the message the accept must show. "0" and
    // "x" produce the same message, while TxtRUL gives different messages for "-1" and "31".
    const struct {
        const char* caja;
        const char* texto;
        const char* mensaje;
    } casos[] = {
        {"TxtRedondeo", "0", "Error: Redondeo Incorrecto(1 A 60)"},
        {"TxtRedondeo", "x", "Error: Redondeo Incorrecto(1 A 60)"},
        {"TxtUl", "61", "Unidad de Liq. Errónea(1 a 60 min)"},
        {"TxtRUL", "-1", "Tolerancia para Unidad de Liq. Erróneo(1 a 60 min)"},
        {"TxtRUL", "31", "Tolerancia(1 a 60 min)"},
        {"txtDifDup", "31", "Diferencia(1 a 30 min)"},
    };
    const QString empresa = gCfg->Empresa;
    // Each case reopens the dialog so no earlier text carries over. Empresa is changed as well, to
    // show that one bad field stops the accept before anything is stored.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caja + std::string("=") + c.texto);
        Abrir();
        Poner("TxtEmpresa", "Cambiada");
        Poner(c.caja, c.texto);
        Clic("Confirmar");
        EXPECT_EQ(Ultimo().text, c.mensaje);
        EXPECT_EQ(Ultimo().icon, ui::Icon::Critical);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(gCfg->Empresa, empresa);
        EXPECT_FALSE(std::filesystem::exists(estado.ArchivoRelojes()));
        EXPECT_EQ(recargas, 0);
    }
}

TEST_F(FconfigTest, AcceptingStoresTheSettingsAsTheOperatorLeftThem)
{
    Abrir();
    // On accept, Empresa and Ex0 lose their surrounding spaces, while Direccion keeps its spaces
    // as typed.
    Poner("TxtEmpresa", "  ACME  ");
    Poner("TxtDireccion", " Av. Siempreviva 742 ");
    Poner("TxtRedondeo", "60");
    Poner("TxtRUL", "30");
    Poner("Ex0", " N1");
    // 06:00 is stored as 6 * 60 = 360 minutes, and the configuration file is written with CN=360.
    Control<QTimeEdit>("Cn")->setTime(QTime(6, 0));
    QCheckBox* touch = Control<QCheckBox>("ChkTouch");
    // The check box is clicked near its left edge, at half its height.
    QTest::mouseClick(touch, Qt::LeftButton, {}, QPoint(6, touch->height() / 2));
    Clic("Confirmar");
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(gCfg->Empresa, "ACME");
    EXPECT_EQ(gCfg->Direccion, " Av. Siempreviva 742 ");
    EXPECT_EQ(gCfg->Redondeo, 60);
    EXPECT_EQ(gCfg->Tul, 30);
    EXPECT_EQ(gCfg->EXHNO, "N1");
    EXPECT_EQ(gCfg->Cn, 360);
    EXPECT_EQ(gCfg->ModoTouch, 1);
    EXPECT_NE(q47::testing::LeerArchivo(estado.Archivo("Q47WIN.CFG")).find("CN=360"), std::string::npos);
}

TEST_F(FconfigTest, StoredValuesLongerThanTheirBoxesSurviveOpeningAndAccepting)
{
    const QString empresa = "EMPRESA DE NOMBRE MUY LARGO SA";   // 30 characters in a box of 20
    gCfg->Empresa = empresa;
    gCfg->EXHEX1 = "ABCDEFGH";
    Abrir();
    // The full 30 characters show on opening, and accepting stores them unchanged, not cut to the
    // box.
    EXPECT_EQ(Caja("TxtEmpresa")->text(), empresa);
    EXPECT_EQ(Caja("Ex1")->text(), "ABCDEFGH");
    Clic("Confirmar");
    EXPECT_EQ(gCfg->Empresa, empresa);
    EXPECT_EQ(gCfg->EXHEX1, "ABCDEFGH");
}

TEST_F(FconfigTest, BoxLimitsApplyToTyping)
{
    gCfg->Empresa = "EMPRESA DE NOMBRE MUY LARGO SA";
    Abrir();
    QLineEdit* e = Caja("TxtEmpresa");
    // With the cursor at the end of 30 characters, typing adds nothing. One backspace leaves 29,
    // and "Z" is still refused because 29 is over the box's limit of 20.
    e->end(false);
    QTest::keyClicks(e, "XY");
    EXPECT_EQ(e->text().size(), 30);   // nothing added to the long value
    QTest::keyClick(e, Qt::Key_Backspace);
    EXPECT_EQ(e->text(), "EMPRESA DE NOMBRE MUY LARGO S");
    QTest::keyClicks(e, "Z");
    EXPECT_EQ(e->text().size(), 29);   // shortened values do not grow back past the box
    Poner("TxtEmpresa", "0123456789012345678901234");
    EXPECT_EQ(e->text(), "01234567890123456789");
    // Ex2 keeps 5 characters and TxtRedondeo keeps 2.
    Poner("Ex2", "1234567");
    EXPECT_EQ(Caja("Ex2")->text(), "12345");
    Poner("TxtRedondeo", "123");
    EXPECT_EQ(Caja("TxtRedondeo")->text(), "12");
}

TEST_F(FconfigTest, TextsTheFilesCannotHoldAreRefusedOnAcceptingTypedOrPasted)
{
    // This snapshot lets each refused accept be checked for leaving the configuration file byte
    // for byte as it was.
    const std::string cfgAntes = q47::testing::LeerArchivo(estado.Archivo("Q47WIN.CFG"));
    const QString empresa = gCfg->Empresa;
    Abrir();
    Poner("TxtEmpresa", QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC"));   // "Café €": both fit
    using enum q47::testing::Como;
    // Each case names the box, the text, whether it is typed or pasted, and the message. Every box
    // takes in what arrives, and the refusal comes only on accepting.
    const q47::testing::TextoRechazado casos[] = {
        {Caja("TxtDireccion"), QString::fromUtf8("a\xE4\xB8\xADz"), Tecleado, "Error: La Dirección tiene caracteres no admitidos"},
        {Caja("txtCUIT"), QString::fromUtf8("20-\xE4\xB8\xAD-3"), Pegado, "Error: El CUIT tiene caracteres no admitidos"},
        {Caja("TxtTelefono"), QStringLiteral("4444\r\n5555"), Pegado, "Error: El Teléfono tiene caracteres no admitidos"},
        {Caja("Ex0"), QStringLiteral("1\x1a"), Pegado, "Error: El código de exportación Hs. Norm. tiene caracteres no admitidos"},
        {Caja("Ex2"), QStringLiteral("1\t2"), Pegado, "Error: El código de exportación Ext. B tiene caracteres no admitidos"},
        {Caja("Ex4"), QString::fromUtf8("\xF0\x9F\x98\x80"), Pegado,   // outside the basic plane
         "Error: El código de exportación Cta. Cte. Hs. tiene caracteres no admitidos"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caja->objectName().toStdString());
        // Messages are cleared so that each case expects exactly one of its own.
        estado.scripted.clear();
        const QString antes = c.caja->text();
        q47::testing::Entrar(c.caja, c.texto, c.como);
        QCoreApplication::processEvents();
        EXPECT_EQ(c.caja->text(), c.texto);   // the box shows what came in
        EXPECT_TRUE(estado.scripted.messages().empty());
        Clic("Confirmar");
        ASSERT_EQ(estado.scripted.messages().size(), 1u);
        EXPECT_EQ(Ultimo().text, c.mensaje);
        EXPECT_EQ(Ultimo().icon, ui::Icon::Critical);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(gCfg->Empresa, empresa);
        EXPECT_EQ(q47::testing::LeerArchivo(estado.Archivo("Q47WIN.CFG")), cfgAntes);
        EXPECT_FALSE(std::filesystem::exists(estado.ArchivoRelojes()));
        // Restoring the text makes the next case fail only on its own box.
        c.caja->setText(antes);
    }
    estado.scripted.clear();
    // With every box restored, the accept goes through and stores the company name with its é and
    // €.
    Clic("Confirmar");
    EXPECT_TRUE(estado.scripted.messages().empty());
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(gCfg->Empresa, QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC"));
}

TEST_F(FconfigTest, AddingWithEveryProgramNumberInUseIsRefused)
{
    for (int p = 1; p <= kMaxRelojes; ++p)
        gRelojes[static_cast<std::size_t>(p)] = Reloj(p, "1", 0, "COM1", "9600 ");
    Abrir();
    // Any fReloj that opens is rejected so the test cannot hang. Abierto being false shows that
    // none opened at all.
    pruebas::AlAbrirse<fReloj> cerrar([](fReloj* d) { d->reject(); });
    Clic("Cmd0");
    EXPECT_FALSE(cerrar.Abierto());
    EXPECT_EQ(Ultimo().text, "Error: No quedan números de programa libres (1 a 100)");
    EXPECT_EQ(Ultimo().icon, ui::Icon::Critical);
}

TEST_F(FconfigTest, AddingAndEditingGoThroughTheClockDefinitionDialog)
{
    Abrir();
    {
    // Programs 1, 3 and 5 are in use, so 002 is the first free number. COM2 is the default port
    // for a new clock.
    pruebas::AlAbrirse<fReloj> operador([](fReloj* d) {
        EXPECT_EQ(d->CmbPrg()->currentText(), "002");
        EXPECT_EQ(d->CmbPuerto()->currentText(), "COM2");
        d->CmbNumero()->setCurrentText("C");
        QTest::mouseClick(d->findChild<QPushButton*>("Confirma"), Qt::LeftButton);
    });
    Clic("Cmd0");
    ASSERT_TRUE(operador.Abierto());
    }
    // The new row for 002 takes its place in order, and its speed is stored padded.
    EXPECT_EQ(gReloj.Estado, 1);
    EXPECT_EQ(Programas(), (QStringList{"001", "002", "003", "005"}));
    EXPECT_EQ(dlg->Relojes()[2].Numero, "C");
    EXPECT_EQ(dlg->Relojes()[2].Velocidad, "9600 ");

    Seleccionar("003");
    {
    // When editing 003, the program combo is disabled and shows the stored model and speed. The
    // row's column 4 then shows the padded "4800 ".
    pruebas::AlAbrirse<fReloj> operador([](fReloj* d) {
        EXPECT_EQ(d->CmbPrg()->currentText(), "003");
        EXPECT_FALSE(d->CmbPrg()->isEnabled());
        EXPECT_EQ(d->CmbModelo()->currentText(), "Markon II");
        EXPECT_EQ(d->CmbVelocidad()->currentText(), "19200");
        d->CmbVelocidad()->setCurrentText("4800");
        QTest::mouseClick(d->findChild<QPushButton*>("Confirma"), Qt::LeftButton);
    });
    dlg->Cmd_Click(1);
    ASSERT_TRUE(operador.Abierto());
    }
    EXPECT_EQ(dlg->Lst()->topLevelItem(2)->text(4), "4800 ");

    {
    // Cancelling sets the request's Estado to -1 and adds no row, so "Z" is never stored.
    pruebas::AlAbrirse<fReloj> operador([](fReloj* d) {
        d->CmbNumero()->setCurrentText("Z");
        QTest::mouseClick(d->findChild<QPushButton*>("cancela"), Qt::LeftButton);
    });
    Clic("Cmd0");
    ASSERT_TRUE(operador.Abierto());
    }
    EXPECT_EQ(gReloj.Estado, -1);
    EXPECT_EQ(Programas().size(), 4);

    // The clock list in use follows only on acceptance.
    EXPECT_FALSE(RelojDefinido(gRelojes[2]));
    // Only on acceptance does gRelojes take the dialog's copy, both the added program 2 and the
    // edited speed of program 3.
    Clic("Confirmar");
    EXPECT_EQ(gRelojes[2].Numero, "C");
    EXPECT_EQ(gRelojes[3].Velocidad, "4800 ");
}

TEST_F(FconfigTest, AConfigurationThatCannotBeSavedIsReportedAndTheDialogStays)
{
    // A folder with the configuration file's name makes writing that file fail.
    std::filesystem::create_directory(estado.Archivo("Q47WIN.CFG"));
    const QString empresa = gCfg->Empresa;
    Abrir();
    Seleccionar("001");
    estado.scripted.queueAnswer(ui::Answer::Yes);
    Clic("Cmd2");
    Poner("TxtEmpresa", "Nueva");
    Clic("Confirmar");
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(Ultimo().icon, ui::Icon::Critical);
    // Only the start of the message is fixed, so the test checks for it as a prefix.
    EXPECT_EQ(Ultimo().text.rfind("Error: No se pudo grabar la configuración.", 0), 0u) << Ultimo().text;
    EXPECT_EQ(gCfg->Empresa, empresa);
    // The failed accept applies nothing: the deleted program 1 and the new company stay unapplied,
    // no clock file is written, no reload happens and no busy state is left open.
    EXPECT_EQ(gRelojes[1].Programa, 1);
    EXPECT_FALSE(std::filesystem::exists(estado.ArchivoRelojes()));
    EXPECT_EQ(recargas, 0);
    EXPECT_EQ(estado.scripted.busyDepth(), 0);
}

// "CN=1500" in the configuration file: the picker cannot show it, so the load fails as the dialog's
// load fails: its text is shown, "&Aceptar" stays disabled (Enter does nothing either), and neither
// file is written. Cancelling leaves the value as it was.
TEST_F(FconfigTest, ANightCutOffThePickerCannotShowFailsTheLoadAndNothingCanBeAccepted)
{
    const std::string cfg = estado.Archivo("Q47WIN.CFG");
    // 1500 is past 1439, the minute of 23:59 (23 * 60 + 59), so the picker cannot show it.
    pruebas::Escribir(cfg, "[COMMON]\r\nVERSION=3\r\nCOMPANY=ACME\r\nCN=1500\r\n");
    // gCfg is reloaded from the file so the dialog opens with CN=1500.
    gCfg->LoadCfg();
    ASSERT_EQ(gCfg->Cn, 1500);
    const std::string antes = q47::testing::LeerArchivo(cfg);
    Abrir();
    ASSERT_EQ(estado.scripted.messages().size(), 1u);
    EXPECT_EQ(Ultimo().text,
              "Error: El corte para horarios nocturnos de Q47WIN.CFG (CN=1500) no es una hora del día (0 a 1439 "
              "minutos, 00:00 a 23:59).\nEsta ventana no puede mostrar ese valor: corríjalo en \"Q47WIN.CFG\" (clave "
              "CN de la sección COMMON).");
    EXPECT_EQ(Ultimo().buttons, ui::Buttons::Ok);
    EXPECT_EQ(estado.scripted.busyDepth(), 0);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(Control<QPushButton>("Confirmar")->isEnabled());

    // Pressing Enter on the picker, clicking the disabled button and calling Confirmar_Click
    // directly all fail to accept.
    QTest::keyClick(Control<QTimeEdit>("Cn"), Qt::Key_Return);
    Clic("Confirmar");
    dlg->Confirmar_Click();   // not even when called directly
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(recargas, 0);
    EXPECT_EQ(q47::testing::LeerArchivo(cfg), antes);
    EXPECT_FALSE(std::filesystem::exists(estado.ArchivoRelojes()));
    EXPECT_EQ(gCfg->Cn, 1500);

    // Cancelling closes the dialog and leaves both the file and Cn unchanged.
    Clic("Cancelar");
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(q47::testing::LeerArchivo(cfg), antes);
    EXPECT_EQ(gCfg->Cn, 1500);
}

// The load fills the controls in its order and stops at the night cut-off the picker cannot show:
// the settings before it are on screen (so they do not look lost), the picker, the company checks
// and the export codes after it keep their empty start, and nothing can be accepted or written.
TEST_F(FconfigTest, ANightCutOffThatFailsTheLoadLeavesTheFieldsBeforeItFilled)
{
    const std::string cfg = estado.Archivo("Q47WIN.CFG");
    // The file sets every field to a non-default value, so filled controls can be told apart from
    // those left at their start.
    pruebas::Escribir(cfg, "[COMMON]\r\nVERSION=3\r\nCOMPANY=ACME SA\r\nADDRESS=Calle 1\r\nPHONE=555-1234\r\n"
                           "CUIT=20-12345678-9\r\nTOUCHMODE=1\r\nBLOCKMODE=1\r\nROUND=10\r\nUL=20\r\nTUL=5\r\n"
                           "DIFDUP=7\r\nCN=2000\r\nPRINTHEADER=1\r\nEXCEDCC=1\r\n[HOURS]\r\nSEHNO=N1\r\n"
                           "SEHEX1=A1\r\nSEHEX2=B1\r\nHOFE=F1\r\nCCH=C1\r\n");
    gCfg->LoadCfg();
    ASSERT_EQ(gCfg->Cn, 2000);
    const std::string antes = q47::testing::LeerArchivo(cfg);
    Abrir();
    ASSERT_EQ(estado.scripted.messages().size(), 1u);
    EXPECT_EQ(Ultimo().text,
              "Error: El corte para horarios nocturnos de Q47WIN.CFG (CN=2000) no es una hora del día (0 a 1439 "
              "minutos, 00:00 a 23:59).\nEsta ventana no puede mostrar ese valor: corríjalo en \"Q47WIN.CFG\" (clave "
              "CN de la sección COMMON).");
    // This message carries no icon.
    EXPECT_EQ(Ultimo().icon, ui::Icon::None);

    // Before the cut-off: filled.
    EXPECT_TRUE(Control<QCheckBox>("ChkTouch")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>("ChkContinuo")->isChecked());
    EXPECT_EQ(Caja("TxtUl")->text(), "20");
    EXPECT_EQ(Caja("TxtRUL")->text(), "05");
    EXPECT_EQ(Caja("TxtRedondeo")->text(), "10");
    EXPECT_EQ(Caja("txtDifDup")->text(), "07");
    EXPECT_EQ(Caja("TxtEmpresa")->text(), "ACME SA");
    EXPECT_EQ(Caja("TxtDireccion")->text(), "Calle 1");
    EXPECT_EQ(Caja("TxtTelefono")->text(), "555-1234");
    EXPECT_EQ(Caja("txtCUIT")->text(), "20-12345678-9");
    EXPECT_EQ(Programas(), (QStringList{"001", "003", "005"}));
    // From the cut-off on: as the window starts.
    EXPECT_EQ(Control<QTimeEdit>("Cn")->time(), QTime(0, 0));
    EXPECT_FALSE(Control<QCheckBox>("ChkImprimirDatosEmpresa")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>("chkExcedenteCC")->isChecked());
    for (const char* ex : {"Ex0", "Ex1", "Ex2", "Ex3", "Ex4"})
        EXPECT_EQ(Caja(ex)->text(), "") << ex;
    EXPECT_FALSE(Control<QPushButton>("Confirmar")->isEnabled());

    // Neither a click nor Enter in a text box accepts, and no second message appears.
    Clic("Confirmar");
    QTest::keyClick(Caja("TxtEmpresa"), Qt::Key_Return);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(estado.scripted.messages().size(), 1u);
    Clic("Cancelar");
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(q47::testing::LeerArchivo(cfg), antes);
    EXPECT_FALSE(std::filesystem::exists(estado.ArchivoRelojes()));
    // The in-memory configuration keeps the loaded values after cancelling.
    EXPECT_EQ(gCfg->Cn, 2000);
    EXPECT_EQ(gCfg->Empresa, "ACME SA");
    EXPECT_EQ(recargas, 0);
}

} // namespace
