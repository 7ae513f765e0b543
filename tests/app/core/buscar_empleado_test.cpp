// The employee look-up by legajo on a database made from the template, and the "Legajo Incorrecto"
// notice each window gives in its own words.
#include "app/core/BuscarEmpleado.h"
#include "platform/ui/scripted_ui.h"
#include "tests/app/core/base_temporal.h"

#include <gtest/gtest.h>

using namespace q47;

namespace {

// Each test gets a fresh database built from the template and a scripted operator. The members are
// built in the order declared, so operador exists before usar is given it.
class BuscarEmpleadoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two legajos share no prefix with the lookups below, so "a10" can only match A10 by
        // ignoring letter case, and "A1" can only fail if the match is on the whole legajo.
        base.db.execute("INSERT INTO EMP (EMPLEG, EMPNOM, EMPTRJ) VALUES ('A10', 'PEREZ', 42), ('B20', 'GOMEZ', 7)");
    }

    pruebas::BaseTemporal base;
    ui::ScriptedUi operador;
    ui::ScopedUi usar{operador};
};

TEST_F(BuscarEmpleadoTest, FindsTheRowOfTheLegajoWhateverItsLetterCase)
{
    // The stored legajo is "A10", so the lowercase spelling must find the same row with the same
    // name and card.
    for (const char* legajo : {"A10", "a10"}) {
        SCOPED_TRACE(legajo);
        std::optional<dao::Recordset> emp = core::BuscarEmpleado(base.db, legajo);
        ASSERT_TRUE(emp);
        EXPECT_EQ(emp->get("EMPNOM").asText(), "PEREZ");
        EXPECT_EQ(emp->get("EMPTRJ").asInt(), 42);
    }
    // "A1" is a prefix of "A10", and the empty legajo matches no row; both give an empty optional.
    EXPECT_FALSE(core::BuscarEmpleado(base.db, "A1"));
    EXPECT_FALSE(core::BuscarEmpleado(base.db, ""));
    // BuscarEmpleado never speaks to the operator, even when it finds nothing; the notice belongs
    // to EmpleadoDeLegajo.
    EXPECT_TRUE(operador.messages().empty());
}

TEST_F(BuscarEmpleadoTest, AnUnknownLegajoShowsTheCallersNoticeOnce)
{
    // The default AvisoLegajo gives "Legajo Incorrecto" under the title "Q47Win" with no icon; the
    // purge case passes its own text, title and icon, and they reach the operator unchanged.
    const struct Caso {
        const char* nombre;
        core::AvisoLegajo aviso;
        ui::Message visto;
    } casos[] = {
        {"default", {}, {.text = "Legajo Incorrecto", .title = "Q47Win", .icon = ui::Icon::None}},
        {"purge", {"Error: Legajo Incorrecto", "Error", ui::Icon::Critical},
         {.text = "Error: Legajo Incorrecto", .title = "Error", .icon = ui::Icon::Critical}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Cleared before each call so the size check counts only the notices of this call: exactly
        // one for an unknown legajo.
        operador.clear();
        EXPECT_FALSE(core::EmpleadoDeLegajo(base.db, "ZZ99", c.aviso));
        ASSERT_EQ(operador.messages().size(), 1u);
        EXPECT_EQ(operador.messages()[0].text, c.visto.text);
        EXPECT_EQ(operador.messages()[0].title, c.visto.title);
        EXPECT_EQ(operador.messages()[0].icon, c.visto.icon);

        operador.clear();
        // "b20" finds B20 regardless of letter case, returns true and shows nothing.
        EXPECT_TRUE(core::EmpleadoDeLegajo(base.db, "b20", c.aviso));
        EXPECT_TRUE(operador.messages().empty());
    }
}

} // namespace
