// The clock definition without widgets: the lists, what opening selects, and what accepting writes.
#include "app/core/opciones/DefinicionReloj.h"
#include "tests/app/core/opciones/estado_programa.h"

#include <gtest/gtest.h>

using namespace q47::core;
using pruebas::Reloj;

namespace {

// In these tests a request with Estado 1 asks for a new clock and one with Estado 2 asks to edit
// the clock whose program number is in Programa.
TReloj Pedido(int estado, int programa = 0)
{
    TReloj p;
    p.Estado = static_cast<std::int16_t>(estado);
    p.Programa = static_cast<std::int16_t>(programa);
    return p;
}

TEST(DefinicionReloj, FixedLists)
{
    // The 61 numbers run "1" to "9", so index 9 is "A", the first letter, and the last is "z".
    EXPECT_EQ(NumerosDeReloj().size(), 61);
    EXPECT_EQ(NumerosDeReloj().front(), "1");
    EXPECT_EQ(NumerosDeReloj()[9], "A");
    EXPECT_EQ(NumerosDeReloj().back(), "z");
    EXPECT_EQ(ModelosDeReloj(), (QStringList{"Ardel", "Veltra", "Sondex", "Ardel Touch", "Markon II", "Markon I",
                                             "Omnivo", "Markon Cosecha"}));
    EXPECT_EQ(PuertosDeReloj().front(), "COM1");
    EXPECT_EQ(PuertosDeReloj().back(), "COM9");
    EXPECT_EQ(VelocidadesDeReloj(), (QStringList{"300", "600", "1200", "2400", "4800", "9600", "19200"}));
}

TEST(DefinicionReloj, NewClockOffersFreeNumbersAndTheDefaults)
{
    // The slot index is the program number. Programs 1, 2 and 5 are in use, whatever their Numero.
    // Slot 3 was filled and then marked with Programa -1, so it counts as free.
    TRelojes r{};
    r[1] = Reloj(1, "1", 0, "COM1", "9600 ");
    r[2] = Reloj(2, "2", 0, "COM1", "9600 ");
    r[5] = Reloj(5, "3", 0, "COM1", "9600 ");
    r[3] = Reloj(3, "4", 0, "COM1", "9600 ");
    r[3].Programa = -1;   // deleted: free again
    const FormReloj f = CargarFormReloj(r, Pedido(1));
    // Of the numbers 1 to 100, only 1, 2 and 5 are in use, which leaves 100 - 3 = 97. The free
    // list starts 003, 004, 006 and ends at 100, formatted as three digits.
    ASSERT_EQ(f.programas.size(), 97);
    EXPECT_EQ(f.programas.mid(0, 3), (QStringList{"003", "004", "006"}));
    EXPECT_EQ(f.programas.back(), "100");
    EXPECT_EQ(f.programa, 0);
    EXPECT_TRUE(f.programaHabilitado);
    EXPECT_EQ(f.numeros[f.numero], "1");
    EXPECT_EQ(f.modelo, 0);
    // A new clock gets COM2 and 9600 as its defaults, even though every stored clock uses COM1.
    // The speed item has no padding, unlike the stored "9600 ".
    EXPECT_EQ(f.puertos[f.puerto], "COM2");
    EXPECT_EQ(f.velocidades[f.velocidad], "9600");
}

TEST(DefinicionReloj, AcceptingANewClockWritesItsSlotWithTheSpeedPadded)
{
    TRelojes r{};
    // Reservado2 is set before accepting to show that accepting keeps a field it does not fill.
    // Reservado1, by contrast, ends at 1.
    r[3].Reservado2 = 77;
    TReloj pedido = Pedido(1);
    FormReloj f = CargarFormReloj(r, pedido);
    f.programa = static_cast<int>(f.programas.indexOf("003"));
    f.numero = static_cast<int>(f.numeros.indexOf("B"));
    f.modelo = 4;
    ASSERT_TRUE(AceptarFormReloj(f, r, pedido));
    EXPECT_EQ(pedido.Estado, 1);
    EXPECT_EQ(r[3].Estado, 1);
    EXPECT_EQ(r[3].Programa, 3);
    EXPECT_EQ(r[3].Numero, "B");
    EXPECT_EQ(r[3].Modelo, 4);
    EXPECT_EQ(r[3].Puerto, "COM2");
    // The speed is stored padded to five characters. In the encoded record it occupies bytes 11 to
    // 15.
    EXPECT_EQ(r[3].Velocidad, "9600 ");
    EXPECT_EQ(r[3].Reservado1, 1);
    EXPECT_EQ(r[3].Reservado2, 77);
    EXPECT_EQ(CodificarReloj(r[3]).substr(11, 5), "9600 ");
}

TEST(DefinicionReloj, EditingSelectsTheStoredValuesAndRewritesOnlyThatSlot)
{
    TRelojes r{};
    // The stored port "COM5 " carries a trailing space, yet the form still selects the "COM5"
    // item.
    r[7] = Reloj(7, "c", 6, "COM5 ", "19200");
    r[8] = Reloj(8, "1", 0, "COM1", "9600 ");
    const TRelojes antes = r;
    TReloj pedido = Pedido(2, 7);
    FormReloj f = CargarFormReloj(r, pedido);
    // When editing, the only program offered is the clock's own, and the combo is disabled.
    EXPECT_EQ(f.programas, QStringList{"007"});
    EXPECT_EQ(f.programa, 0);
    EXPECT_FALSE(f.programaHabilitado);
    EXPECT_EQ(f.numeros[f.numero], "c");
    EXPECT_EQ(f.modelos[f.modelo], "Omnivo");
    EXPECT_EQ(f.puertos[f.puerto], "COM5");
    EXPECT_EQ(f.velocidades[f.velocidad], "19200");
    f.velocidad = static_cast<int>(f.velocidades.indexOf("300"));
    ASSERT_TRUE(AceptarFormReloj(f, r, pedido));
    // "300" is written padded to five characters as "300  ".
    EXPECT_EQ(r[7].Velocidad, "300  ");
    EXPECT_EQ(r[7].Numero, "c");
    // Every slot other than 7, slot 0 included, must encode to exactly the bytes it had before.
    for (int p = 0; p <= kMaxRelojes; ++p) {
        if (p != 7) {
            EXPECT_EQ(CodificarReloj(r[static_cast<std::size_t>(p)]),
                      CodificarReloj(antes[static_cast<std::size_t>(p)]))
                << p;
        }
    }
}

TEST(DefinicionReloj, AStoredValueWithoutItsItemLeavesNoSelectionAndAcceptingRefuses)
{
    TRelojes r{};
    // "COM0" is not in the COM1 to COM9 list, so no port item matches and the selection is -1.
    r[4] = Reloj(4, "1", 0, "COM0", "9600 ");
    const TRelojes antes = r;
    TReloj pedido = Pedido(2, 4);
    const FormReloj f = CargarFormReloj(r, pedido);
    EXPECT_EQ(f.puerto, -1);
    EXPECT_FALSE(AceptarFormReloj(f, r, pedido));
    EXPECT_EQ(pedido.Estado, 1);   // written before the check, as the dialog does
    EXPECT_EQ(r[4].Puerto, antes[4].Puerto);
}

TEST(DefinicionReloj, WithEveryProgramNumberInUseANewClockOffersNothingAndIsRefused)
{
    TRelojes r{};
    // Every program number from 1 to kMaxRelojes is taken, so none is free.
    for (int p = 1; p <= kMaxRelojes; ++p)
        r[static_cast<std::size_t>(p)] = Reloj(p, "1", 0, "COM1", "9600 ");
    TReloj pedido = Pedido(1);
    const FormReloj f = CargarFormReloj(r, pedido);
    EXPECT_TRUE(f.programas.isEmpty());
    EXPECT_EQ(f.programa, -1);
    EXPECT_FALSE(AceptarFormReloj(f, r, pedido));
    EXPECT_TRUE(ProgramasLibres(r).empty());
}

TEST(DefinicionReloj, CancellingAnswersMinusOne)
{
    TReloj pedido = Pedido(2, 5);
    // Cancelling sets Estado to -1 whatever value the request held before.
    CancelarFormReloj(pedido);
    EXPECT_EQ(pedido.Estado, -1);
}

} // namespace
