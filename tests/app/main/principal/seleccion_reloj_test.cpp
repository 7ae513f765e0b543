// What the main window does with the clock list, without widgets.
#include "app/main/principal/SeleccionReloj.h"
#include "tests/app/core/opciones/estado_programa.h"

#include <gtest/gtest.h>

using namespace q47::app;
using pruebas::Reloj;

namespace {

// Tests the main window's clock-list helpers on a TRelojes table with no widgets. The helpers map
// list items to defined clocks, pick the starting item, turn a clock into AjustesReloj settings
// and check its port, and build label and caption texts. The fixture fills slots 1, 3, 5 and 7 and
// marks slot 5 with Programa = -1, so exactly three clocks (1, 3, 7) count as defined.
TRelojes UnoTresSiete()
{
    TRelojes r{};
    r[1] = Reloj(1, "1", 0, "COM1", "9600 ");
    r[3] = Reloj(3, "B", 3, "COM3", "19200");
    r[5] = Reloj(5, "5", 0, "COM1", "9600 ");
    r[5].Programa = -1;   // deleted
    r[7] = Reloj(7, "7", 7, "COM7", "9600");
    return r;
}

TEST(SeleccionReloj, ItemsStandForTheDefinedClocksInProgramOrder)
{
    const TRelojes r = UnoTresSiete();
    EXPECT_EQ(ProgramasDefinidos(r), (std::vector<int>{1, 3, 7}));
    // Items count from 1, so item 2 is the second defined clock, slot 3. Item 0, and item 4 past
    // the three defined clocks, give nullptr.
    EXPECT_EQ(RelojDeItem(r, 2), &r[3]);
    EXPECT_EQ(RelojDeItem(r, 3), &r[7]);
    EXPECT_EQ(RelojDeItem(r, 0), nullptr);
    EXPECT_EQ(RelojDeItem(r, 4), nullptr);
    EXPECT_TRUE(ProgramasDefinidos(TRelojes{}).empty());
}

TEST(SeleccionReloj, StartingItemIsTheRememberedOneWhenItExists)
{
    const struct {
        int activo, items, esperado;
    } casos[] = {{0, 3, 0}, {1, 3, 1}, {3, 3, 3}, {4, 3, 0}, {-1, 3, 0}, {0, 0, 0}, {1, 0, 0}};
    // Cases are {activo, items, esperado}. A remembered item from 1 to items is kept. 0, -1, 4 out
    // of 3, or any value with no items falls back to 0.
    for (const auto& c : casos)
        EXPECT_EQ(ItemInicial(c.activo, c.items), c.esperado) << c.activo << "/" << c.items;
}

TEST(SeleccionReloj, SettingsHandedOverAreNumberModelPortDigitAndFiveCharacterSpeed)
{
    const TRelojes r = UnoTresSiete();
    // AjustesReloj holds the number text, model, port digit and speed. "COM3" yields digit 3, and
    // the five-character "19200" passes unchanged.
    EXPECT_EQ(AjustesDe(r[3]), (AjustesReloj{"B", 3, 3, "19200"}));
    EXPECT_EQ(AjustesDe(r[7]), (AjustesReloj{"7", 7, 7, "9600 "}));   // padded as the record stores it
    EXPECT_EQ(AjustesDe(r[1]), (AjustesReloj{"1", 0, 1, "9600 "}));
}

TEST(SeleccionReloj, OnlyCom1ToCom9AreHandedOver)
{
    const struct {
        const char* puerto;
        int digito;   // 0: refused
    } casos[] = {{"COM1", 1}, {"COM9", 9}, {"com4", 4}, {"COM2 ", 2}, {"COM0", 0}, {"COMA", 0},
                 {"LPT1", 0}, {"CO 3", 0}, {"COM", 0},  {"", 0},      {"COM12", 0}};
    // Lower case and a trailing blank are accepted. COM0, a letter, two digits, another prefix or
    // empty text are refused. AjustesDe is empty exactly when PuertoValido is false.
    for (const auto& c : casos) {
        TReloj reloj = Reloj(2, "1", 0, c.puerto, "9600 ");
        const auto a = AjustesDe(reloj);
        EXPECT_EQ(a.has_value(), c.digito != 0) << c.puerto;
        EXPECT_EQ(PuertoValido(c.puerto), c.digito != 0) << c.puerto;
        if (a) {
            EXPECT_EQ(a->puerto, c.digito) << c.puerto;
        }
    }
    const TReloj malo = Reloj(4, "1", 0, "COM0", "9600 ");
    EXPECT_EQ(MensajePuertoInvalido(malo),
              "Error: El reloj 4 tiene el puerto \"COM0\"; elija COM1 a COM9 en Configuración.");
}

TEST(SeleccionReloj, LabelTexts)
{
    const TRelojes r = UnoTresSiete();
    // Model 3 reads "Ardel Touch" and model 0 reads "Ardel". Port and speed are joined by one
    // space, so a padded speed keeps its trailing blank.
    EXPECT_EQ(TextosReloj(&r[3]), (std::array<QString, 3>{"Reloj B", "Modelo Ardel Touch", "COM3 19200"}));
    EXPECT_EQ(TextosReloj(&r[1]), (std::array<QString, 3>{"Reloj 1", "Modelo Ardel", "COM1 9600 "}));
    EXPECT_EQ(TextosReloj(nullptr), (std::array<QString, 3>{"Sin relojes", "", ""}));
}

TEST(SeleccionReloj, CaptionCarriesTheVersion)
{
    // The major number keeps its dot, and the remaining parts are run together: "2.12.3" gives
    // "v2.123".
    EXPECT_EQ(TituloPrograma("3.1.6"), "Q47Win v3.16");
    EXPECT_EQ(TituloPrograma("1.0.0"), "Q47Win v1.00");
    EXPECT_EQ(TituloPrograma("2.0.5"), "Q47Win v2.05");
    EXPECT_EQ(TituloPrograma("2.12.3"), "Q47Win v2.123");
}

} // namespace
