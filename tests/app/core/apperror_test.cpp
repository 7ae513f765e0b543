// The edges of the program's one error type: a window's message box, a driver's exit status.
#include "app/core/AppError.h"
#include "platform/dao/dao_error.h"
#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>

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
    testing::internal::CaptureStderr();
    EXPECT_EQ(core::SalidaDeComando([] { return 3; }), 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    testing::internal::CaptureStderr();
    EXPECT_EQ(core::SalidaDeComando([]() -> int { throw core::AppError("La aplicación ya está abierta"); }), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "La aplicación ya está abierta\n");

    testing::internal::CaptureStderr();
    EXPECT_EQ(core::SalidaDeComando([]() -> int {
                  throw dao::DaoError(dao::DaoErrorCode::FileNotFound, "No se encuentra el archivo de base de datos 'x'.");
              }),
              1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "No se encuentra el archivo de base de datos 'x'.\n");
}

} // namespace
