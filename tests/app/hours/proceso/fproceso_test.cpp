// The processing window under offscreen Qt, on a program folder made from the templates.
#include "app/hours/proceso/FProceso.h"
#include "tests/app/hours/carpeta_programa.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace q47;
using namespace q47::hours;
namespace fs = std::filesystem;

namespace {

struct Controles {
    bool desde, hasta, procesar, salir;
    bool operator==(const Controles&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Controles& c)
{
    return os << "desde=" << c.desde << " hasta=" << c.hasta << " procesar=" << c.procesar << " salir=" << c.salir;
}

const Controles kEligiendo{true, true, true, true};
const Controles kProcesando{false, false, false, false};
const Controles kTerminado{false, false, false, true};

class FProcesoTest : public pruebas::CarpetaPrograma {
protected:
    FProcesoTest()
    {
        cfg.Desde = QDate(2024, 3, 1);
        cfg.Hasta = QDate(2024, 3, 10);
    }
    void Abrir()
    {
        ventana = std::make_unique<FProceso>(db, cfg);
        ventana->show();
        QCoreApplication::processEvents();
    }
    QPushButton* Boton(const char* n) { return ventana->findChild<QPushButton*>(n); }
    void Clic(const char* n) { QTest::mouseClick(Boton(n), Qt::LeftButton); }
    Controles Actual()
    {
        return {ventana->Desde()->isEnabled(), ventana->Hasta()->isEnabled(), Boton("CmdProcesar")->isEnabled(),
                Boton("CmdSalir")->isEnabled()};
    }
    void Periodo(QDate d, QDate h)
    {
        ventana->Desde()->setDate(d);
        ventana->Hasta()->setDate(h);
    }
    // Typed key by key into a date box reached with Tab.
    static void Escribir(QWidget* caja, const char* teclas)
    {
        caja->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(caja, teclas);
    }

    std::unique_ptr<FProceso> ventana;
};

TEST_F(FProcesoTest, AlAbrir)
{
    Abrir();
    EXPECT_EQ(ventana->windowTitle(), "Tarjeta");
    EXPECT_EQ(ventana->findChild<QGroupBox*>("Frm0")->title(), "Período a Procesar");
    EXPECT_EQ(ventana->findChild<QGroupBox*>("Frm1")->title(), "Proceso");
    EXPECT_EQ(ventana->findChild<QLabel*>("Label10")->text(), "Desde");
    EXPECT_EQ(ventana->findChild<QLabel*>("Label11")->text(), "Hasta");
    EXPECT_EQ(Boton("CmdProcesar")->text(), "&Procesar");
    EXPECT_EQ(Boton("CmdSalir")->text(), "&Salir");
    EXPECT_EQ(Boton("CmdProcesar")->toolTip(), "Inicia el procesamiento de registros");
    EXPECT_EQ(Boton("CmdSalir")->toolTip(), "Sale sin procesar los registros");
    EXPECT_EQ(ventana->Desde()->toolTip(), "Se procesarán los registros posteriores a esta fecha");
    EXPECT_EQ(ventana->Hasta()->toolTip(), "Se procesarán los registros anteriores a esta fecha");
    EXPECT_EQ(ventana->Desde()->date(), QDate(2024, 3, 1));
    EXPECT_EQ(ventana->Hasta()->date(), QDate(2024, 3, 10));
    EXPECT_EQ(ventana->Desde()->displayFormat(), "dd/MM/yyyy");
    EXPECT_EQ(ventana->Prg()->minimum(), 0);
    EXPECT_EQ(ventana->Prg()->maximum(), 100);
    EXPECT_EQ(ventana->EstadoActual(), FProceso::Estado::Eligiendo);
    EXPECT_EQ(Actual(), kEligiendo);
    Clic("CmdSalir");
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG"), 0);
}

TEST(DiasPeriodo, CuentaLosDiasDeCalendario)
{
    EXPECT_EQ(DiasPeriodo(QDate(2024, 1, 1), QDate(2024, 1, 31)), 31);
    EXPECT_EQ(DiasPeriodo(QDate(2024, 1, 1), QDate(2024, 2, 1)), 32);
    EXPECT_EQ(DiasPeriodo(QDate(2024, 2, 28), QDate(2024, 3, 30)), 32);
    EXPECT_EQ(DiasPeriodo(QDate(2023, 2, 28), QDate(2023, 3, 30)), 31);
    EXPECT_EQ(DiasPeriodo(QDate(2024, 3, 5), QDate(2024, 3, 5)), 1);
    EXPECT_EQ(DiasPeriodo(QDate(2024, 3, 5), QDate(2024, 3, 1)), -3);
}

// A period above 31 days is refused before anything is touched; the window stays as it was.
TEST_F(FProcesoTest, PeriodosRechazados)
{
    Empleado("1", 1);
    db.execute("INSERT INTO AUREG (LINK, XFEC) VALUES ('1', 20240115)");
    Abrir();
    const std::pair<QDate, QDate> rechazados[] = {
        {QDate(2024, 1, 1), QDate(2024, 2, 1)},
        {QDate(2024, 2, 28), QDate(2024, 3, 30)},
        {QDate(2023, 1, 1), QDate(2024, 1, 1)},
    };
    for (const auto& [d, h] : rechazados) {
        operador.clear();
        Periodo(d, h);
        Clic("CmdProcesar");
        ASSERT_EQ(operador.messages().size(), 1u);
        EXPECT_EQ(operador.messages()[0].text, "El período de procesamiento no puede ser mayor a 1 mes");
        EXPECT_EQ(operador.messages()[0].title, "Error");
        EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);
        EXPECT_EQ(Actual(), kEligiendo);
        EXPECT_EQ(cfg.Desde, QDate(2024, 3, 1));
        EXPECT_EQ(cfg.Hasta, QDate(2024, 3, 10));
        EXPECT_EQ(operador.beeps(), 0);
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG"), 1);
}

// Periods of 31 days, and an end before the start, are run; the period is remembered, the window
// ends with only "&Salir", and opening it again shows the period just processed.
TEST_F(FProcesoTest, PeriodosAceptados)
{
    Empleado("1", 1);
    const std::pair<QDate, QDate> aceptados[] = {
        {QDate(2024, 1, 1), QDate(2024, 1, 31)},
        {QDate(2023, 2, 28), QDate(2023, 3, 30)},
        {QDate(2024, 3, 5), QDate(2024, 3, 1)},
    };
    for (const auto& [d, h] : aceptados) {
        Abrir();
        Periodo(d, h);
        Clic("CmdProcesar");
        EXPECT_TRUE(operador.messages().empty()) << operador.messages()[0].text;
        EXPECT_EQ(ventana->EstadoActual(), FProceso::Estado::Terminado);
        EXPECT_EQ(Actual(), kTerminado);
        EXPECT_EQ(ventana->Msg()->text(), "Proceso Finalizado");
        EXPECT_EQ(ventana->Prg()->value(), 100);
        EXPECT_EQ(cfg.Desde, d);
        EXPECT_EQ(cfg.Hasta, h);
        Abrir();
        EXPECT_EQ(ventana->Desde()->date(), d);
        EXPECT_EQ(ventana->Hasta()->date(), h);
    }
    // The reversed period wrote nothing, the others one row per day.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG"), 31 + 31);
}

// The period processed is the one the boxes show, typed key by key: 29/02/2024 typed while the year
// still shows 2023 is that day.
TEST_F(FProcesoTest, SeProcesaElPeriodoQueSeVe)
{
    Empleado("1", 1);
    cfg.Desde = QDate(2023, 2, 1);
    cfg.Hasta = QDate(2023, 2, 10);
    Abrir();
    Escribir(ventana->Desde(), "01022024");
    Escribir(ventana->Hasta(), "29022024");
    Clic("CmdProcesar");
    EXPECT_TRUE(operador.messages().empty()) << operador.messages()[0].text;
    EXPECT_EQ(ventana->EstadoActual(), FProceso::Estado::Terminado);
    EXPECT_EQ(cfg.Desde, QDate(2024, 2, 1));
    EXPECT_EQ(cfg.Hasta, QDate(2024, 2, 29));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG"), 29);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG WHERE XFEC=20240229"), 1);
}

// A day that does not exist is refused with its reason before anything is touched, and stays on
// screen for the operator to correct.
TEST_F(FProcesoTest, UnaFechaQueNoExisteNoSeProcesa)
{
    Empleado("1", 1);
    Abrir();
    Escribir(ventana->Hasta(), "31032024");
    Escribir(ventana->Desde(), "31022024");
    Clic("CmdProcesar");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "La fecha 31/02/2024 no existe");
    EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(Actual(), kEligiendo);
    EXPECT_EQ(ventana->Desde()->text(), "31/02/2024");
    EXPECT_EQ(QApplication::focusWidget(), ventana->Desde());
    EXPECT_EQ(cfg.Desde, QDate(2024, 3, 1));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG"), 0);
}

// While the engine runs, nothing may start it again or close the window; the status and the progress
// move with it.
TEST_F(FProcesoTest, DuranteElProcesoNadaLoInterrumpe)
{
    for (int i = 1; i <= 4; ++i) {
        Empleado(std::to_string(i), i);
        Fichada(std::to_string(i), i, 20240304, 480);
        Fichada(std::to_string(i), i, 20240304, 1020);
    }
    Abrir();
    std::vector<Controles> durante;
    std::vector<int> progreso;
    QStringList textos;
    int intentos = 0;
    operador.onPump = [&] {
        durante.push_back(Actual());
        progreso.push_back(ventana->Prg()->value());
        textos << ventana->Msg()->text();
        if (ventana->EstadoActual() != FProceso::Estado::Procesando)
            return;
        ++intentos;
        ventana->close();
        ventana->reject();
        QTest::keyClick(ventana.get(), Qt::Key_Escape);
        ventana->CmdProcesar_Click();
        ventana->CmdSalir_Click();
    };
    Clic("CmdProcesar");
    operador.onPump = nullptr;
    EXPECT_GT(intentos, 0);
    EXPECT_TRUE(ventana->isVisible());
    ASSERT_FALSE(durante.empty());
    for (std::size_t i = 0; i + 1 < durante.size(); ++i)
        EXPECT_EQ(durante[i], kProcesando) << i;
    // The progress climbs one step per employee and the status reads "Procesando" until the end.
    EXPECT_EQ(progreso.front(), 0);
    EXPECT_TRUE(std::is_sorted(progreso.begin(), progreso.end()));
    EXPECT_TRUE(std::find(progreso.begin(), progreso.end(), 50) != progreso.end());
    EXPECT_EQ(textos.front(), "Procesando");
    EXPECT_EQ(textos.back(), "Proceso Finalizado");
    // One beep at the start and one per employee: a single run.
    EXPECT_EQ(operador.beeps(), 1 + 4);
    EXPECT_EQ(Actual(), kTerminado);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG WHERE XTOHN=480"), 4);
    // Done: the window closes again.
    ventana->close();
    EXPECT_FALSE(ventana->isVisible());
}

// A failing run is shown with the engine's description; the period's former rows are kept.
TEST_F(FProcesoTest, FalloDelMotor)
{
    Empleado("1", 1);
    db.execute("INSERT INTO AUREG (LINK, XFEC, TOHN) VALUES ('1', 20240305, 'viejo')");
    db.execute("CREATE TRIGGER falla BEFORE INSERT ON AUREG BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    Abrir();
    Clic("CmdProcesar");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_NE(operador.messages()[0].text.find("disco lleno"), std::string::npos);
    EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(Actual(), kTerminado);
    EXPECT_TRUE(ventana->Msg()->text().isEmpty());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG WHERE TOHN='viejo'"), 1);
    EXPECT_TRUE(db.isOpen());
}

// A compaction that cannot be done (its temporary name is a folder) is reported as that: the rows are
// written, the database stays open.
TEST_F(FProcesoTest, FalloDeLaCompactacion)
{
    Empleado("1", 1);
    fs::create_directories(carpeta / "PROCESO.TMP" / "ocupado");
    Abrir();
    Clic("CmdProcesar");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_NE(operador.messages()[0].text.find("no se pudo compactar"), std::string::npos) << operador.messages()[0].text;
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG"), 10);
}

// The window and the command-line driver run the same engine: on copies of one program folder they
// leave the same rows.
TEST_F(FProcesoTest, LasMismasFilasQueQ47proc)
{
    const int horas[] = {475, 722, 781, 1035};
    for (int e = 1; e <= 6; ++e) {
        const std::string leg = "L" + std::to_string(e);
        Empleado(leg, 100 + e);
        for (int dia = 1; dia <= 10; ++dia) {
            if ((dia + e) % 5 == 0)
                continue;   // a missing day
            for (int k = 0; k < 4 - (dia == e ? 1 : 0); ++k)
                Fichada(leg, 100 + e, 20240300 + dia, horas[k] + e * 3);
        }
    }
    Fichada("XX", 999, 20240305, 480);
    db.close();
    QTemporaryDir otra;
    const fs::path copia(otra.path().toStdString());
    for (const char* f : {q47db::kMainDb, q47db::kWorkTemplate, "Q47WIN.CFG"})
        fs::copy_file(carpeta / f, copia / f);
    db = dao::Database::open(Ruta(q47db::kMainDb));

    QProcess q47proc;
    q47proc.start(QString(Q47_BIN_DIR) + "/q47proc",
                  {QString::fromStdString(copia.string()), "2024-03-01", "2024-03-10"});
    ASSERT_TRUE(q47proc.waitForFinished(120000));
    ASSERT_EQ(q47proc.exitCode(), 0) << q47proc.readAllStandardError().toStdString();

    Abrir();
    Periodo(QDate(2024, 3, 1), QDate(2024, 3, 10));
    Clic("CmdProcesar");
    ASSERT_TRUE(operador.messages().empty());

    auto filas = [](dao::Database& base) {
        std::vector<std::vector<dao::Value>> r;
        dao::Recordset rs = base.openRecordset("SELECT * FROM AUREG ORDER BY LINK, XFEC", dao::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext()) {
            std::vector<dao::Value> fila;
            for (int i = 0; i < rs.fieldCount(); ++i)
                fila.push_back(rs.get(i));
            r.push_back(std::move(fila));
        }
        return r;
    };
    dao::Database delDriver = dao::Database::open((copia / q47db::kMainDb).string());
    const auto esperadas = filas(delDriver);
    const auto obtenidas = filas(db);
    EXPECT_EQ(esperadas.size(), 60u);
    EXPECT_EQ(obtenidas, esperadas);
    EXPECT_GT(Contar("SELECT COUNT(*) FROM AUREG WHERE XTOHN>0"), 20);
}

} // namespace
