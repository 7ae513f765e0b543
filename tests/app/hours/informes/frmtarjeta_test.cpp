// The report chooser "Tarjeta" on a program folder with a processed month: its state, each entry
// shown in the viewer as catalogued, the period remembered only once a viewer has closed, and the
// failures.
#include "app/core/AppError.h"
#include "app/core/CCfgFile.h"
#include "app/core/Globals.h"
#include "app/hours/informes/frmReport.h"
#include "app/hours/informes/FrmTarjeta.h"
#include "app/hours/informes/layouts/Q47R0325.h"
#include "platform/report/layoutengine.h"
#include "platform/report/reportviewer.h"
#include "platform/ui/scripted_ui.h"
#include "sharedobj/IniFile.h"
#include "tests/app/hours/informes/base_informes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

using namespace q47;
using namespace q47::hours;
using informes::prueba::S;

namespace {

class FrmTarjetaTest : public ::testing::Test, public informes::prueba::BaseInformes {
protected:
    void SetUp() override
    {
        Enero();
        programa = std::make_unique<informes::prueba::ComoPrograma>(*this);
        programa->cfg.Desde = QDate(2023, 12, 1);
        programa->cfg.Hasta = QDate(2023, 12, 31);
    }
    void TearDown() override { programa.reset(); }

    // Chooses row `fila` (1..7), sets January and presses "&Ver"; what the viewer showed.
    struct Visto {
        QString titulo, seleccion, empresa, cuit, periodo, mes, tituloInforme, sector;
        bool arbol = true;
        int registros = -1;
        QDate desdeMientras;
    };
    Visto Ver(FrmTarjeta& w, int fila, const informes::MostrarVisor& ademas = {})
    {
        Visto v;
        bool mostrado = false;
        w.mostrarVisor = [&](frmReport& visor) {
            mostrado = true;
            if (ademas)
                ademas(visor);
            report::Report& r = *visor.Report();
            v.titulo = visor.windowTitle();
            v.seleccion = r.selectionFormula();
            v.empresa = r.findFormula(S("EMPRESA"))->text();
            v.cuit = r.findFormula(S("EMPCUIT"))->text();
            v.periodo = r.findFormula(S("PERIODO"))->text();
            v.mes = r.findFormula(S("MES"))->text();
            v.tituloInforme = r.findFormula(S("TITULO"))->text();
            v.sector = r.findFormula(S("SECTOR")) ? r.findFormula(S("SECTOR"))->text() : QString();
            v.arbol = visor.viewer()->groupTreeVisible();
            r.layout().layoutAll();
            v.registros = r.layout().recordCount();
            v.desdeMientras = programa->cfg.Desde;
            EXPECT_EQ(ui.busyDepth(), 0);  // the pointer is normal while the viewer shows
        };
        w.Desde()->setDate(QDate(2024, 1, 1));
        w.Hasta()->setDate(QDate(2024, 1, 31));
        w.LstTipo()->setCurrentItem(w.LstTipo()->topLevelItem(fila - 1));
        w.findChild<QPushButton*>(S("CmdVer"))->click();
        if (!mostrado)
            v.registros = -1;
        return v;
    }

    ui::ScriptedUi ui;
    ui::ScopedUi usar{ui};
    std::unique_ptr<informes::prueba::ComoPrograma> programa;
};

} // namespace

TEST_F(FrmTarjetaTest, OpensWithTheCatalogueAndTheRememberedPeriod)
{
    FrmTarjeta w(db, programa->cfg, carpeta.toStdString());
    EXPECT_EQ(w.windowTitle(), S("Tarjeta"));
    EXPECT_EQ(w.findChild<QGroupBox*>(S("Frm0"))->title(), S("Período a visualizar..."));
    EXPECT_EQ(w.findChild<QGroupBox*>(S("Frm1"))->title(), S("Tarjetas/Informes"));
    EXPECT_EQ(w.findChild<QLabel*>(S("Label1_0"))->text(), S("Desde"));
    EXPECT_EQ(w.findChild<QLabel*>(S("Label1_1"))->text(), S("Hasta"));
    EXPECT_EQ(w.Desde()->toolTip(), S("Se procesarán los registros posteriores a esta fecha"));
    EXPECT_EQ(w.Hasta()->toolTip(), S("Se procesarán los registros anteriores a esta fecha"));
    EXPECT_EQ(w.LstTipo()->toolTip(), S("Tipos de informes disponibles"));
    EXPECT_EQ(w.findChild<QPushButton*>(S("CmdVer"))->text(), S("&Ver"));
    EXPECT_EQ(w.findChild<QPushButton*>(S("CmdVer"))->toolTip(), S("Ejecuta el informe seleccionado"));
    EXPECT_EQ(w.findChild<QPushButton*>(S("CmdSalir"))->text(), S("&Salir"));
    EXPECT_EQ(w.findChild<QPushButton*>(S("CmdSalir"))->toolTip(), S("Cancela la emisión de informes"));
    EXPECT_TRUE(w.Msg()->text().isEmpty());
    EXPECT_EQ(w.Desde()->date(), QDate(2023, 12, 1));
    EXPECT_EQ(w.Hasta()->date(), QDate(2023, 12, 31));
    EXPECT_EQ(w.Desde()->text(), S("01/12/2023"));
    ASSERT_EQ(w.LstTipo()->topLevelItemCount(), 7);
    EXPECT_EQ(w.LstTipo()->headerItem()->text(0), S("Nombre"));
    EXPECT_EQ(w.LstTipo()->headerItem()->text(1), S("Descripción"));
    const char* nombres[] = {"Normal", "Detalle", "Totales x Empleado", "Estadístico", "Total x Sector", "Registraciones", "Ausentes"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(w.LstTipo()->topLevelItem(i)->text(0), S(nombres[i]));
    EXPECT_EQ(w.LstTipo()->topLevelItem(3)->text(1), S("Tarjeta con datos específicos como diferencias entre registros"));
    EXPECT_EQ(w.LstTipo()->currentItem(), w.LstTipo()->topLevelItem(0));
    EXPECT_TRUE(w.LstTipo()->topLevelItem(0)->isSelected());
    EXPECT_TRUE(w.ValidarDatos());
    w.show();
    w.resize(640, 420);
    QApplication::processEvents();
    w.grab().save(QStringLiteral(Q47_BIN_DIR "/../informes/FrmTarjeta.png"));
}

TEST_F(FrmTarjetaTest, EveryNameAndDescriptionOfTheListShowsWhole)
{
    FrmTarjeta w(db, programa->cfg, carpeta.toStdString());
    w.show();
    QApplication::processEvents();
    QTreeWidget* lista = w.LstTipo();
    EXPECT_EQ(lista->horizontalScrollBar()->maximum(), 0);
    const QFontMetrics fm(lista->font());
    for (int fila = 0; fila < lista->topLevelItemCount(); ++fila)
        for (int columna : {0, 1}) {
            const QString texto = lista->topLevelItem(fila)->text(columna);
            const QRect celda = lista->visualRect(lista->model()->index(fila, columna));
            EXPECT_LE(celda.right(), lista->viewport()->width()) << texto.toStdString();
            EXPECT_GT(celda.width(), fm.horizontalAdvance(texto)) << texto.toStdString();
        }
}

// Each entry in the viewer as the catalogue says: caption, group tree off, selection, formula texts
// (the company's quote inside a literal); the period stored once the viewer has closed, not before.
TEST_F(FrmTarjetaTest, EachEntryShownAsCataloguedAndThePeriodRememberedAfterwards)
{
    struct Caso { const char* titulo; const char* seleccion; const char* tituloInforme; const char* sector; int registros; };
    const Caso casos[] = {
        {"Tarjeta", "{AUREG.XFEC}>=20240101 AND {AUREG.XFEC}<=20240131", "'Tarjeta de Horas'", "", 155},
        {"Detallado", "{AUREG.XFEC}>=20240101 AND {AUREG.XFEC}<=20240131", "'Tarjeta de Horas Detallada'", "", 155},
        {"Totales", "", "'Totales Por Empleado'", "if {INF.NOM}<>'' then ''", 5},
        {"Estadística", "{AUREG.XFEC}>=20240101 AND {AUREG.XFEC}<=20240131", "'Tarjeta Estadística'", "", 155},
        {"Totales x  Sector", "", "'Totales Por Sector'", "{INF.SEC}", 5},
        {"Registraciones", "{REG.REGFEC}>=20240101 AND {REG.REGFEC}<=20240131", "'Registraciones'", "", -2},
        {"Ausentes", "{AUREG.XFEC}>=20240101 AND {AUREG.XFEC}<=20240131 AND {AUREG.AUS}>0", "'Listado de Ausentes'", "", -2},
    };
    FrmTarjeta w(db, programa->cfg, carpeta.toStdString());
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        const Caso& c = casos[n - 1];
        programa->cfg.Desde = QDate(2023, 12, 1);
        const Visto v = Ver(w, n);
        EXPECT_EQ(v.titulo, S(c.titulo));
        EXPECT_EQ(v.seleccion, S(c.seleccion));
        EXPECT_EQ(v.tituloInforme, S(c.tituloInforme));
        EXPECT_EQ(v.sector, S(c.sector));
        EXPECT_EQ(v.empresa, S("'Pérez y O''Donnell S.A.'"));
        EXPECT_EQ(v.cuit, S("' Cuit: 30-12345678-9'"));
        EXPECT_EQ(v.periodo, S("'01/01/2024 - 31/01/2024'"));
        EXPECT_EQ(v.mes, S("'ENERO'"));
        EXPECT_FALSE(v.arbol);
        if (c.registros >= 0)
            EXPECT_EQ(v.registros, c.registros);
        else
            EXPECT_GT(v.registros, 0);
        EXPECT_EQ(v.desdeMientras, QDate(2023, 12, 1));  // not yet while the viewer shows
        EXPECT_EQ(programa->cfg.Desde, QDate(2024, 1, 1));
        EXPECT_EQ(programa->cfg.Hasta, QDate(2024, 1, 31));
        EXPECT_TRUE(ui.messages().empty());
        EXPECT_EQ(ui.busyDepth(), 0);
    }
    // The period went to the configuration the window was given, not to the program's.
    EXPECT_EQ(programa->otraCfg.Desde, QDate(2001, 1, 1));
    EXPECT_EQ(programa->otraCfg.Hasta, QDate(2001, 1, 31));
    // The totals rebuilt the work table, with a beep and "Procesando" + name per employee.
    EXPECT_EQ(ui.beeps(), 2 * 5);
    EXPECT_TRUE(w.Msg()->text().isEmpty());
}

TEST_F(FrmTarjetaTest, SalirLeavesTheRememberedPeriodAndADoubleClickOpensTheRow)
{
    {
        FrmTarjeta w(db, programa->cfg, carpeta.toStdString());
        w.show();
        w.Desde()->setDate(QDate(2024, 1, 1));
        w.findChild<QPushButton*>(S("CmdSalir"))->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(programa->cfg.Desde, QDate(2023, 12, 1));
    }
    FrmTarjeta w(db, programa->cfg, carpeta.toStdString());
    QString titulo;
    w.mostrarVisor = [&](frmReport& visor) { titulo = visor.windowTitle(); };
    emit w.LstTipo()->itemDoubleClicked(w.LstTipo()->topLevelItem(6), 0);
    EXPECT_EQ(titulo, S("Ausentes"));
}

TEST_F(FrmTarjetaTest, NoRowSelectedIsRefused)
{
    FrmTarjeta w(db, programa->cfg, carpeta.toStdString());
    bool mostrado = false;
    w.mostrarVisor = [&](frmReport&) { mostrado = true; };
    w.LstTipo()->clearSelection();
    w.LstTipo()->setCurrentItem(nullptr);
    w.findChild<QPushButton*>(S("CmdVer"))->click();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Debe Elegir una Tarjeta/Informe para Visualizar");
    EXPECT_EQ(ui.messages()[0].title, "Error");
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(ui.messages()[0].buttons, ui::Buttons::OkCancel);
    EXPECT_FALSE(mostrado);
    EXPECT_EQ(ui.busyDepth(), 0);
}

// A period's end typed key by key that names no day is refused with its reason before any report is
// built: no viewer, the period not stored, the box keeping the text with the focus.
TEST_F(FrmTarjetaTest, ADayThatDoesNotExistIsRefusedAsShown)
{
    FrmTarjeta w(db, programa->cfg, carpeta.toStdString());
    bool mostrado = false;
    w.mostrarVisor = [&](frmReport&) { mostrado = true; };
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Hasta()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.Hasta(), "31042024");
    QTest::mouseClick(w.findChild<QPushButton*>(S("CmdVer")), Qt::LeftButton);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "La fecha 31/04/2024 no existe");
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Critical);
    EXPECT_FALSE(mostrado);
    EXPECT_EQ(w.Hasta()->text(), S("31/04/2024"));
    EXPECT_EQ(QApplication::focusWidget(), w.Hasta());
    EXPECT_EQ(programa->cfg.Hasta, QDate(2023, 12, 31));
    EXPECT_EQ(ui.busyDepth(), 0);
}

// The work table cannot be rebuilt: the reason with the critical icon, the previous rows kept, no
// viewer, the period not stored. A report that cannot be read: its reason without an icon, likewise.
TEST_F(FrmTarjetaTest, FailuresShowTheirReasonAndStoreNothing)
{
    FrmTarjeta w(db, programa->cfg, carpeta.toStdString());
    ASSERT_GT(Ver(w, 3).registros, 0);
    programa->cfg.Desde = QDate(2023, 12, 1);
    Empleado("006", 6, S("NUEVO"), S("VENTAS"), 480, 0, 0, S(""));
    db.execute("UPDATE AUREG SET XHORE = 2000000000 WHERE LINK = '006' OR LINK = '001'");
    db.execute("INSERT INTO AUREG (LINK, XFEC, XHORE) VALUES ('006', 20240105, 2000000000)");
    db.execute("INSERT INTO AUREG (LINK, XFEC, XHORE) VALUES ('006', 20240106, 2000000000)");
    const Visto v = Ver(w, 3);
    EXPECT_EQ(v.registros, -1);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_NE(ui.messages()[0].text.find("Desbordamiento"), std::string::npos) << ui.messages()[0].text;
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Critical);
    EXPECT_TRUE(w.Msg()->text().isEmpty());
    EXPECT_EQ(programa->cfg.Desde, QDate(2023, 12, 1));
    EXPECT_EQ(ui.busyDepth(), 0);
    {
        dao::Database inf = dao::Database::open(tarinf.toStdString());
        dao::Recordset rs = inf.openRecordset("SELECT COUNT(*) FROM INF", dao::RecordsetType::Snapshot);
        EXPECT_EQ(rs.get(0).asInt(), 5);  // the rows of the last good build
    }

    ui.clear();
    db.execute("DROP TABLE DIARIO");
    EXPECT_EQ(Ver(w, 1).registros, -1);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_NE(ui.messages()[0].text.find("DIARIO"), std::string::npos) << ui.messages()[0].text;
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::None);
    EXPECT_EQ(ui.messages()[0].buttons, ui::Buttons::Ok);
    EXPECT_EQ(programa->cfg.Desde, QDate(2023, 12, 1));
    EXPECT_EQ(ui.busyDepth(), 0);
}

// A step of "&Ver" that fails with an error of the program (here the viewer that cannot be shown) is
// shown by the window itself, through the real mouse click: the error does not travel into the event
// delivery (the test program's handler of escaped errors would fail the test), the button comes back
// up, the pointer is normal, the period is not stored, and the next click runs the command again.
TEST_F(FrmTarjetaTest, AFailingStepIsShownByTheWindowAndTheClicksGoOn)
{
    FrmTarjeta w(db, programa->cfg, carpeta.toStdString());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    int intentos = 0;
    w.mostrarVisor = [&](frmReport&) {
        ++intentos;
        throw core::AppError("No se pudo mostrar el informe.");
    };
    w.Desde()->setDate(QDate(2024, 1, 1));
    w.Hasta()->setDate(QDate(2024, 1, 31));
    w.LstTipo()->setCurrentItem(w.LstTipo()->topLevelItem(0));
    auto* ver = w.findChild<QPushButton*>(S("CmdVer"));
    for (int vez = 1; vez <= 2; ++vez) {
        QTest::mouseClick(ver, Qt::LeftButton);
        EXPECT_EQ(intentos, vez);
        ASSERT_EQ(ui.messages().size(), std::size_t(vez));
        EXPECT_EQ(ui.messages().back().text, "No se pudo mostrar el informe.");
        EXPECT_EQ(ui.messages().back().icon, ui::Icon::Critical);
        EXPECT_FALSE(ver->isDown());
        EXPECT_EQ(ui.busyDepth(), 0);
        EXPECT_EQ(programa->cfg.Desde, QDate(2023, 12, 1));
    }
}

// The viewer as the operator sees it after "&Ver": the first page at 100 per cent, the page box, and
// the next page through the toolbar (kept beside the build for a look).
TEST_F(FrmTarjetaTest, TheViewerShowsTheFirstPage)
{
    FrmTarjeta w(db, programa->cfg, carpeta.toStdString());
    int pagina = 0;
    QString caja;
    const auto mirar = [&](frmReport& visor) {
        visor.show();
        visor.resize(1000, 760);
        QApplication::processEvents();
        visor.grab().save(QStringLiteral(Q47_BIN_DIR "/../informes/frmReport-Tarjeta.png"));
        visor.Tb_Click(3);
        pagina = visor.viewer()->currentPage();
        caja = visor.findChild<QLineEdit*>(S("TxtPage"))->text();
    };
    Ver(w, 1, mirar);
    EXPECT_EQ(pagina, 2);
    EXPECT_EQ(caja, S("2"));
}

namespace {
// What a label shows each time it is painted.
class Pintados : public QObject {
public:
    explicit Pintados(QLabel* l) : label_(l) { l->installEventFilter(this); }
    QStringList textos;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == label_ && e->type() == QEvent::Paint && !label_->text().isEmpty())
            textos << label_->text();
        return false;
    }

private:
    QLabel* label_;
};
} // namespace

// While the work table is rebuilt, "Procesando" and each employee's name are painted at once, in the
// employee table's order; the label is empty again when the viewer shows.
TEST_F(FrmTarjetaTest, TheWorkTableTellsEachEmployee)
{
    FrmTarjeta w(db, programa->cfg, carpeta.toStdString());
    w.show();
    QApplication::processEvents();
    Pintados pintados(w.Msg());
    QString durante = S("?");
    Ver(w, 5, [&](frmReport&) { durante = w.Msg()->text(); });
    EXPECT_EQ(pintados.textos, (QStringList{S("Procesando GÓMEZ, ANA MARÍA"), S("Procesando O'BRIEN, ROBERTO"), S("Procesando PÉREZ, CARLA"),
                                            S("Procesando RODRÍGUEZ DE LA SANTÍSIMA TRINIDAD, MAXI"), S("Procesando SIN FICHADAS, JUAN")}));
    EXPECT_EQ(durante, QString());
    EXPECT_EQ(ui.beeps(), 5);
}
