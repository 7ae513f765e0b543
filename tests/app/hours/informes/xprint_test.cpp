// The employee list window "Imprimir": its state, the list by legajo or by sector as the report
// shows it, the typed text as a literal, and the F3 pick list.
#include "app/core/AppError.h"
#include "app/core/CCfgFile.h"
#include "app/core/Globals.h"
#include "app/hours/informes/frmReport.h"
#include "app/hours/informes/layouts/Q47R0425.h"
#include "app/hours/informes/xPrint.h"
#include "platform/report/layoutengine.h"
#include "platform/ui/scripted_ui.h"
#include "sharedobj/IniFile.h"
#include "tests/app/hours/informes/base_informes.h"
#include "tests/main/carpeta_temporal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>

using namespace q47;
using namespace q47::hours;
using informes::prueba::S;

namespace {

class XPrintTest : public ::testing::Test, public informes::prueba::BaseInformes {
protected:
    void SetUp() override
    {
        Empleado("003", 7, S("PÉREZ, CARLA"), S("VENTAS"), 480, 1, 0, S("27-3"));
        Empleado("001", 42, S("GÓMEZ, ANA"), S("VENTAS"), 480, 1, 0, S("27-1"));
        Empleado("002", 255, S("O'BRIEN, ROBERTO"), S("LOGÍSTICA D'ARCO"), 450, 0, 1, S("20-2"));
        programa = std::make_unique<informes::prueba::ComoPrograma>(*this);
    }
    void TearDown() override { programa.reset(); }

    struct Visto {
        bool mostrado = false;
        QString titulo, seleccion, grupo, empresa, cuit;
        bool continuo = false;
        QStringList legajos;
    };
    Visto Ver(xPrint& w)
    {
        Visto v;
        w.mostrarVisor = [&](frmReport& visor) {
            auto& r = static_cast<informes::Q47R0425&>(*visor.Report());
            v.mostrado = true;
            v.titulo = visor.windowTitle();
            v.seleccion = r.selectionFormula();
            v.grupo = r.findFormula(S("GROUP"))->text();
            v.empresa = r.findFormula(S("EMPRESA"))->text();
            v.cuit = r.findFormula(S("EMPCUIT"))->text();
            v.continuo = r.prContinuo;
            r.layout().layoutAll();
            const qsizetype c = r.layout().rows().columns.indexOf(S("Legajo"));
            for (const auto& fila : r.layout().rows().rows)
                v.legajos << fila[std::size_t(c)].text;
            EXPECT_EQ(ui.busyDepth(), 0);
        };
        w.findChild<QPushButton*>(S("CmdPrint"))->click();
        return v;
    }

    static void F3(QWidget* w)
    {
        QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QApplication::sendEvent(w, &f3);
    }

    ui::ScriptedUi ui;
    ui::ScopedUi usar{ui};
    std::unique_ptr<informes::prueba::ComoPrograma> programa;
};

} // namespace

TEST_F(XPrintTest, OpensUncheckedForALegajo)
{
    xPrint w(db, programa->cfg, carpeta.toStdString());
    EXPECT_EQ(w.windowTitle(), S("Imprimir"));
    EXPECT_EQ(w.findChild<QGroupBox*>(S("Frm1"))->title(), S("Imprimir"));
    EXPECT_EQ(w.ChkSector()->text(), S("Sector"));
    EXPECT_FALSE(w.ChkSector()->isChecked());
    EXPECT_EQ(w.ChkSector()->toolTip(), S("Active esta opción si quiere listar un sector determinado"));
    EXPECT_EQ(w.LblNom()->text(), S("Legajo"));
    EXPECT_EQ(w.TxtNom()->maxLength(), 20);
    EXPECT_EQ(w.TxtNom()->toolTip(), S("Pulse F3 para seleccionar de la lista"));
    EXPECT_EQ(w.findChild<QPushButton*>(S("CmdPrint"))->text(), S("&Ver"));
    EXPECT_EQ(w.findChild<QPushButton*>(S("CmdPrint"))->toolTip(), S("Emite el listado"));
    EXPECT_EQ(w.findChild<QPushButton*>(S("CmdPsw"))->text(), S("&Salir"));
    EXPECT_EQ(w.findChild<QPushButton*>(S("CmdPsw"))->toolTip(), S("Cancela la emisión"));
    w.show();
    EXPECT_FALSE(w.cmb()->isVisible());
    w.ChkSector()->click();
    EXPECT_EQ(w.LblNom()->text(), S("Sector"));
    w.ChkSector()->click();
    EXPECT_EQ(w.LblNom()->text(), S("Legajo"));
    w.grab().save(QStringLiteral(Q47_BIN_DIR "/../informes/xPrint.png"));
    w.findChild<QPushButton*>(S("CmdPsw"))->click();
    EXPECT_FALSE(w.isVisible());
}

// Unchecked and empty: every employee by legajo, without sectors; a legajo typed: that employee only;
// checked with a sector typed in lower case with blanks: the box upper-cased and trimmed, the sector
// (its quote doubled inside the literal) selected. The choices stay for the next list.
TEST_F(XPrintTest, TheListAsChosen)
{
    xPrint w(db, programa->cfg, carpeta.toStdString());
    w.show();
    Visto v = Ver(w);
    ASSERT_TRUE(v.mostrado);
    EXPECT_EQ(v.titulo, S("Empleados"));
    EXPECT_TRUE(v.continuo);
    EXPECT_EQ(v.grupo, S("{EMP.EMPLEG}"));
    EXPECT_EQ(v.seleccion, QString());
    EXPECT_EQ(v.empresa, S("'Pérez y O''Donnell S.A.'"));
    EXPECT_EQ(v.cuit, S("' Cuit: 30-12345678-9'"));
    EXPECT_EQ(v.legajos, (QStringList{S("001"), S("002"), S("003")}));

    w.TxtNom()->setText(S(" 002 "));
    v = Ver(w);
    EXPECT_EQ(w.TxtNom()->text(), S("002"));
    EXPECT_EQ(v.seleccion, S("{EMP.EMPLEG}='002'"));
    EXPECT_EQ(v.legajos, QStringList{S("002")});

    w.ChkSector()->click();
    w.TxtNom()->setText(S(" logística d'arco "));
    v = Ver(w);
    EXPECT_EQ(w.TxtNom()->text(), S("LOGÍSTICA D'ARCO"));
    EXPECT_FALSE(v.continuo);
    EXPECT_EQ(v.grupo, S("{EMP.EMPSEC}"));
    EXPECT_EQ(v.seleccion, S("{EMP.EMPSEC}='LOGÍSTICA D''ARCO'"));
    EXPECT_EQ(v.legajos, QStringList{S("002")});
    EXPECT_TRUE(w.ChkSector()->isChecked());  // back from the viewer, the choices as they were

    // A typed text stays a literal: it selects nothing and harms nothing.
    w.ChkSector()->click();
    w.TxtNom()->setText(S("001' OR '1'='1"));
    v = Ver(w);
    EXPECT_TRUE(v.mostrado);
    EXPECT_TRUE(v.legajos.isEmpty());
    EXPECT_TRUE(ui.messages().empty());
}

// F3 puts the pick list in the box's place, filled for the check box as it is (legajos in the table's
// order, or each sector once), the first item chosen into the box; F3 again shows the box.
TEST_F(XPrintTest, F3PickList)
{
    xPrint w(db, programa->cfg, carpeta.toStdString());
    w.show();
    F3(w.TxtNom());
    EXPECT_TRUE(w.cmb()->isVisible());
    EXPECT_FALSE(w.TxtNom()->isVisible());
    QStringList items;
    for (int i = 0; i < w.cmb()->count(); ++i)
        items << w.cmb()->itemText(i);
    EXPECT_EQ(items, (QStringList{S("003"), S("001"), S("002")}));
    EXPECT_EQ(w.TxtNom()->text(), S("003"));
    w.cmb()->setCurrentIndex(2);
    EXPECT_EQ(w.TxtNom()->text(), S("002"));
    F3(w.cmb());
    EXPECT_TRUE(w.TxtNom()->isVisible());
    EXPECT_FALSE(w.cmb()->isVisible());

    w.ChkSector()->click();
    F3(w.TxtNom());
    items.clear();
    for (int i = 0; i < w.cmb()->count(); ++i)
        items << w.cmb()->itemText(i);
    EXPECT_EQ(items.size(), 2);
    EXPECT_TRUE(items.contains(S("VENTAS")) && items.contains(S("LOGÍSTICA D'ARCO")));
    F3(w.cmb());

    // No employees: an empty list, and the box as it was.
    db.execute("DELETE FROM EMP");
    w.TxtNom()->setText(S("VENTAS"));
    F3(w.TxtNom());
    EXPECT_EQ(w.cmb()->count(), 0);
    EXPECT_EQ(w.TxtNom()->text(), S("VENTAS"));
}

// F3 on a database whose employee table cannot be read (a damaged or foreign file): the reason is
// shown, the box stays where it was with its text, and the window goes on working.
TEST_F(XPrintTest, F3OnAnUnreadableTableShowsTheErrorAndTheWindowStays)
{
    xPrint w(db, programa->cfg, carpeta.toStdString());
    w.show();
    w.TxtNom()->setText(S("001"));
    db.execute("DROP TABLE EMP");
    QTest::keyClick(w.TxtNom(), Qt::Key_F3);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Critical);
    EXPECT_NE(ui.messages()[0].text.find("EMP"), std::string::npos) << ui.messages()[0].text;
    EXPECT_EQ(ui.busyDepth(), 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.TxtNom()->isVisible());
    EXPECT_FALSE(w.cmb()->isVisible());
    EXPECT_EQ(w.TxtNom()->text(), S("001"));

    // Still usable: a second F3 says it again, and "&Salir" closes the window.
    QTest::keyClick(w.TxtNom(), Qt::Key_F3);
    EXPECT_EQ(ui.messages().size(), 2u);
    w.findChild<QPushButton*>(S("CmdPsw"))->click();
    EXPECT_FALSE(w.isVisible());
}

// A failing step of "&Ver" (the viewer that cannot be shown) is shown by the window through the real
// click; the error stays out of the event delivery, the button comes back up and the next click runs.
TEST_F(XPrintTest, AFailingStepIsShownByTheWindowAndTheClicksGoOn)
{
    xPrint w(db, programa->cfg, carpeta.toStdString());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    int intentos = 0;
    w.mostrarVisor = [&](frmReport&) {
        ++intentos;
        throw core::AppError("No se pudo mostrar el listado.");
    };
    auto* ver = w.findChild<QPushButton*>(S("CmdPrint"));
    for (int vez = 1; vez <= 2; ++vez) {
        QTest::mouseClick(ver, Qt::LeftButton);
        EXPECT_EQ(intentos, vez);
        ASSERT_EQ(ui.messages().size(), std::size_t(vez));
        EXPECT_EQ(ui.messages().back().text, "No se pudo mostrar el listado.");
        EXPECT_EQ(ui.messages().back().icon, ui::Icon::Critical);
        EXPECT_FALSE(ver->isDown());
        EXPECT_EQ(ui.busyDepth(), 0);
    }
}

// In a program folder whose name is not UTF-8 (Latin-1 bytes) the list reads that folder's database
// and its "LOGO.BMP", and the viewer exports it into that folder under a Latin-1 name.
TEST(XPrintCarpetaLatin1, ListaConElLogoDeLaCarpetaYLaExportaAlli)
{
    namespace fs = std::filesystem;
    q47::testing::CarpetaTemporal tmp;
    const fs::path carpeta = tmp.path() / q47::testing::kNombreLatin1;
    fs::create_directories(carpeta);
    fs::copy_file(Q47_BIN_DIR "/Q47BDA.Q47", carpeta / "VORDAT.MDB");
    {
        auto db = dao::Database::open((carpeta / "VORDAT.MDB").string());
        db.execute("INSERT INTO EMP (EMPTRJ, EMPNOM, EMPSEC, EMPLEG, EMPHOR, EMPFIC, EMPEXT, EMPPAR, EMPCAL, EMPXTA)"
                   " VALUES (42, 'GÓMEZ, ANA', 'VENTAS', '001', 480, 2, 1, 0, 1, '42')");
        db.close();
    }
    QImage rojo(40, 20, QImage::Format_RGB32);
    rojo.fill(Qt::red);
    QByteArray bmp;
    {
        QBuffer b(&bmp);
        b.open(QIODevice::WriteOnly);
        ASSERT_TRUE(rojo.save(&b, "BMP"));
    }
    std::ofstream(carpeta / "LOGO.BMP", std::ios::binary) << bmp.toStdString();

    TalvoCommon::IniFile ini;
    core::EstadoPrograma estado;
    estado.Carpeta(carpeta.string());
    CCfgFile& cfg = estado.Configuracion(ini);
    cfg.Empresa = S("PEÑÓN S.A.");
    dao::Database& base = estado.AbrirBase((carpeta / "VORDAT.MDB").string());
    ui::ScriptedUi ui;
    ui::ScopedUi usar(ui);

    const fs::path pdf = carpeta / "lista \xf1.pdf";
    QStringList legajos;
    QRgb logo = 0;
    xPrint w(base, cfg, carpeta.string());
    w.show();
    w.mostrarVisor = [&](frmReport& visor) {
        report::LayoutEngine& l = visor.Report()->layout();
        l.layoutAll();
        const qsizetype c = l.rows().columns.indexOf(S("Legajo"));
        for (const auto& fila : l.rows().rows)
            legajos << fila[std::size_t(c)].text;
        for (const report::DrawItem& item : l.page(0).items)
            if (const auto* i = std::get_if<report::DrawImage>(&item))
                logo = i->image.pixel(0, 0);
        ui.queueFile(pdf.string());
        visor.Tb_Click(0);
    };
    w.findChild<QPushButton*>(S("CmdPrint"))->click();
    EXPECT_TRUE(ui.messages().empty()) << ui.messages()[0].text;
    EXPECT_EQ(legajos, QStringList{S("001")});
    EXPECT_EQ(logo, qRgb(255, 0, 0));
    ASSERT_TRUE(fs::exists(pdf));
    fs::copy_file(pdf, tmp.path() / "lista.pdf");
    QProcess texto;
    texto.start(QStringLiteral("pdftotext"), {QString::fromStdString((tmp.path() / "lista.pdf").string()), QStringLiteral("-")});
    texto.waitForFinished(60000);
    EXPECT_TRUE(QString::fromUtf8(texto.readAllStandardOutput()).contains(S("GÓMEZ, ANA")));
}
