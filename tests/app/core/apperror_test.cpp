// The edges of the program's one error type: a window's message box, a driver's exit status, and the
// program's last edge for an error that escaped an event handler.
#include "app/core/AppError.h"
#include "app/core/CLogger.h"
#include "app/core/Globals.h"
#include "platform/dao/dao_error.h"
#include "platform/ui/application.h"
#include "platform/ui/scripted_ui.h"
#include "tests/main/escape_por_qt.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

using namespace q47;

namespace {

struct SinTexto : std::exception {
    const char* what() const noexcept override { return ""; }
};

TEST(AppError, CadaErrorLlegaAlBordeConSuPropioTexto)
{
    const std::string generico = "Error inesperado: la operación no pudo completarse.";
    EXPECT_EQ(core::DescripcionError(core::AppError("Error: Faltan datos")), "Error: Faltan datos");
    EXPECT_EQ(core::DescripcionError(dao::DaoError(dao::DaoErrorCode::Locked, "La base de datos está bloqueada.")),
              "La base de datos está bloqueada.");
    EXPECT_EQ(core::DescripcionError(SinTexto{}), generico);
    EXPECT_EQ(core::DescripcionError(std::exception{}), generico);
}

TEST(AppError, UnaVentanaMuestraElErrorEnUnCuadroCritico)
{
    ui::ScriptedUi operador;
    ui::ScopedUi instalado{operador};
    EXPECT_TRUE(core::MostrarErrores([] {}));
    EXPECT_TRUE(operador.messages().empty());
    EXPECT_FALSE(core::MostrarErrores([] { throw core::AppError("No se pudo grabar el archivo \"x\"."); }));
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "No se pudo grabar el archivo \"x\".");
    EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);
}

TEST(AppError, UnComandoTerminaConSuEstadoOConUnoYElTextoEnLaSalidaDeErrores)
{
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(core::SalidaDeComando([] { return 3; }), 3);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(core::SalidaDeComando([]() -> int { throw core::AppError("La aplicación ya está abierta"); }), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "La aplicación ya está abierta\n");

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(core::SalidaDeComando([]() -> int {
                  throw dao::DaoError(dao::DaoErrorCode::FileNotFound, "No se encuentra el archivo de base de datos 'x'.");
              }),
              1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "No se encuentra el archivo de base de datos 'x'.\n");
}


// The program's last edge: an error that escapes an event handler reaches the application object, which
// hands it to ErrorNoControlado (as main() sets it up): a line in the day's log, its description in a
// critical box, and the program goes on with the next event.
class ErrorNoControladoTest : public ::testing::Test {
protected:
    ErrorNoControladoTest()
    {
        archivoLog_ = estado.AbrirLog(carpeta.path() + QStringLiteral("/log")).fileName();
        anterior_ = ui::Application::setErrorHandler(core::ErrorNoControlado);
    }
    ~ErrorNoControladoTest() override { ui::Application::setErrorHandler(anterior_); }
    QString Log() const
    {
        QFile f(archivoLog_);
        f.open(QIODevice::ReadOnly);
        return QString::fromLatin1(f.readAll());
    }

    QTemporaryDir carpeta;
    core::EstadoPrograma estado;
    QString archivoLog_;
    ui::Application::ErrorHandler anterior_;
    ui::ScriptedUi operador;
    ui::ScopedUi instalado{operador};
};

TEST_F(ErrorNoControladoTest, UnErrorQueEscapaDeUnManejadorSeRegistraSeMuestraYElProgramaSigue)
{
    // Qt's weak references to the window's widgets are taken from its first events on.
    q47::testing::EscapePorQt escapan;
    QDialog ventana;
    auto* boton = new QPushButton(QStringLiteral("Leer"), &ventana);
    auto* caja = new QLineEdit(&ventana);
    auto* layout = new QVBoxLayout(&ventana);
    layout->addWidget(boton);
    layout->addWidget(caja);
    int clics = 0;
    QObject::connect(boton, &QPushButton::clicked, [&] {
        ++clics;
        if (clics == 1)
            throw core::AppError("Error en la instrucción SQL: no such table: EMP");
        throw 42;   // not even a std::exception
    });
    // A window's own key filter that fails, as the F3 list did.
    struct Filtro : QObject {
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F3)
                throw std::runtime_error("no se pudo leer la lista");
            return false;
        }
    } filtro;
    qApp->installEventFilter(&filtro);
    ventana.show();

    QTest::mouseClick(boton, Qt::LeftButton);
    QTest::mouseClick(boton, Qt::LeftButton);
    QTest::keyClick(caja, Qt::Key_F3);
    qApp->removeEventFilter(&filtro);

    const std::vector<std::string> esperados = {"Error en la instrucción SQL: no such table: EMP",
                                                "Error inesperado: la operación no pudo completarse.",
                                                "no se pudo leer la lista"};
    ASSERT_EQ(operador.messages().size(), esperados.size());
    for (std::size_t i = 0; i < esperados.size(); ++i) {
        EXPECT_EQ(operador.messages()[i].text, esperados[i]);
        EXPECT_EQ(operador.messages()[i].icon, ui::Icon::Critical);
        EXPECT_TRUE(Log().contains(QString::fromStdString("Error no controlado: " + esperados[i]))) << Log().toStdString();
    }
    // The window is still there and takes the next event as usual.
    QTest::keyClicks(caja, "sigue");
    EXPECT_EQ(caja->text(), QStringLiteral("sigue"));
    EXPECT_TRUE(ventana.isVisible());
    EXPECT_EQ(clics, 2);
}

// An error that escapes while its message box is open (the box's own events) is written to the log
// but not shown again, so one fault cannot pile up boxes.
TEST_F(ErrorNoControladoTest, MientrasSuCuadroEstaAbiertoOtroErrorSoloSeRegistra)
{
    q47::testing::EscapePorQt escapan;
    QPushButton boton;
    QObject::connect(&boton, &QPushButton::clicked, [] { throw core::AppError("segundo"); });
    operador.onMessage = [&](const ui::Message&) {
        QTest::mouseClick(&boton, Qt::LeftButton);
        return ui::Answer::Ok;
    };
    boton.show();
    core::ErrorNoControlado(core::AppError("primero"));
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "primero");
    EXPECT_TRUE(Log().contains(QStringLiteral("Error no controlado: primero")));
    EXPECT_TRUE(Log().contains(QStringLiteral("Error no controlado: segundo")));

    // Once the box is closed, the next one is shown again.
    operador.onMessage = nullptr;
    QTest::mouseClick(&boton, Qt::LeftButton);
    EXPECT_EQ(operador.messages().size(), 2u);
}

// Before the day's log opens (and after it closes) the line goes to standard error.
TEST_F(ErrorNoControladoTest, SinLogElErrorVaALaSalidaDeErrores)
{
    estado.Cerrar();
    ::testing::internal::CaptureStderr();
    core::ErrorNoControlado(core::AppError("sin registro"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error no controlado: sin registro\n");
    ASSERT_EQ(operador.messages().size(), 1u);
}

// A log that could not be opened (its folder is a file) takes no line: the error goes to standard error.
TEST_F(ErrorNoControladoTest, ConElLogCerradoElErrorVaALaSalidaDeErrores)
{
    QFile ocupa(carpeta.path() + QStringLiteral("/otro"));
    ASSERT_TRUE(ocupa.open(QIODevice::WriteOnly));
    ocupa.close();
    estado.AbrirLog(ocupa.fileName());
    ::testing::internal::CaptureStderr();
    core::AnotarError("Error al grabar la configuración: disco lleno");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Error al grabar la configuración: disco lleno\n"), std::string::npos);
}

} // namespace
