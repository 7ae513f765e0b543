// Card identifiers: reading a typed card in card and touch mode, and the list, box and stored forms.
#include "app/core/Tarjeta.h"

#include <gtest/gtest.h>

#include <optional>

using q47::core::LeerTarjeta;
using q47::core::TextoTarjeta;
using q47::core::TextoTarjetaGuardado;
using q47::core::TextoTarjetaLista;

namespace {

TEST(Tarjeta, LecturaPorModo)
{
    const std::optional<std::int32_t> no;
    struct Caso {
        const char* texto;
        bool touch;
        std::optional<std::int32_t> valor;
    } casos[] = {
        // Card mode.
        {"0042", false, 42},
        {" 42 ", false, 42},
        {"0", false, no},
        {"", false, no},
        {"   ", false, no},
        {"ABC", false, no},
        {"12A", false, no},
        {"0000000000000042", false, 42},   // leading zeros, however many
        {"000", false, no},
        // A card is its digits only: no sign, no fraction.
        {"-5", false, no},
        {"-17", false, no},
        {"+30", false, no},
        {"-0", false, no},
        {"42.5", false, no},
        {"42,5", false, no},
        {"42.0", false, no},
        {"42.", false, no},
        {".5", false, no},
        {".", false, no},
        {"-", false, no},
        {"4 2", false, no},
        {"1e3", false, no},
        {"2147483647", false, 2147483647},
        {"2147483648", false, no},
        {"-2147483648", false, no},
        {"4\t2", false, no},
        {"\x1A" "42", false, no},
        {"-2147483649", false, no},
        {"99999999999999999999999", false, no},
        // Touch mode.
        {"0", true, no},
        {"FFFFFFFF", true, no},
        {"80000000", true, no},
        {"7FFFFFFF", true, 0x7FFFFFFF},
        {"ff", true, 255},
        {"00FF", true, 255},
        {"", true, no},
        {"G1", true, no},
        {"-1", true, no},
        {"+FF", true, no},
        {"00000000007fffffff", true, 0x7FFFFFFF},
        {"0x10", true, no},
        {"FFFFFFFFFFFFFFFFFFFF", true, no},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(LeerTarjeta(c.texto, c.touch), c.valor) << '"' << c.texto << "\" touch=" << c.touch;
}

TEST(Tarjeta, FormasDeMostrarYGuardar)
{
    // List form: zeros in front up to the digit count, at most 14 of them.
    EXPECT_EQ(TextoTarjetaLista(42, false, 5), "00042");
    EXPECT_EQ(TextoTarjetaLista(123456, false, 5), "123456");
    EXPECT_EQ(TextoTarjetaLista(12345, false, 5), "12345");
    EXPECT_EQ(TextoTarjetaLista(255, true, 4), "00FF");
    EXPECT_EQ(TextoTarjetaLista(255, true, 20), std::string(14, '0') + "FF");
    EXPECT_EQ(TextoTarjetaLista(0x7FFFFFFF, true, 4), "7FFFFFFF");
    EXPECT_EQ(TextoTarjetaLista(255, {.touch = true, .longTarjeta = 9, .longTouch = 3}), "0FF");
    EXPECT_EQ(TextoTarjetaLista(42, {.touch = false, .longTarjeta = 3, .longTouch = 9}), "042");

    // Box form: no padding.
    EXPECT_EQ(TextoTarjeta(42, false), "42");
    EXPECT_EQ(TextoTarjeta(-17, false), "-17");
    EXPECT_EQ(TextoTarjeta(255, true), "FF");

    // Stored text: as typed in card mode, the value's hexadecimal in touch mode.
    EXPECT_EQ(TextoTarjetaGuardado(" 0042 ", 42, false), "0042");
    EXPECT_EQ(TextoTarjetaGuardado("00ff", 255, true), "FF");
}

} // namespace
