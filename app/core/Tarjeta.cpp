/*
 * Converts card identifiers between typed text and a 32-bit value in card mode (decimal) and touch
 * mode (hexadecimal). NumeroTarjeta parses the digits, LeerTarjeta trims the text first and
 * rejects 0, and TextoTarjeta formats a value; TextoTarjetaLista and TextoTarjetaGuardado build on
 * these for the list column and the stored text.
 */
#include "app/core/Tarjeta.h"

#include "app/core/CCfgFile.h"
#include "platform/text/trim.h"

#include <algorithm>
#include <charconv>

namespace q47::core {

namespace {

constexpr std::int64_t kTarjetaMaxima = INT32_MAX;

// Gives -1 for anything that is not a digit of the base, so letters only count in hexadecimal.
int Digito(char c, bool hexadecimal)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hexadecimal && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (hexadecimal && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

ModoTarjeta ModoTarjeta::De(const CCfgFile& cfg)
{
    return {cfg.ModoTouch == 1, cfg.LongTarjeta, cfg.LongTouch};
}

std::optional<std::int32_t> NumeroTarjeta(std::string_view digitos, bool hexadecimal)
{
    if (digitos.empty())
        return std::nullopt;
    const int base = hexadecimal ? 16 : 10;
    std::int64_t v = 0;
    for (char c : digitos) {
        const int d = Digito(c, hexadecimal);
        if (d < 0)
            return std::nullopt;
        // Capping at one past the maximum keeps v*16+15 far inside int64; hexadecimal "80000000"
        // reaches 2147483648 and is refused below.
        v = std::min(v * base + d, kTarjetaMaxima + 1);   // leading zeros never overflow, nor do many digits
    }
    if (v > kTarjetaMaxima)
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

std::optional<std::int32_t> LeerTarjeta(std::string_view texto, bool touch)
{
    const std::optional<std::int32_t> v = NumeroTarjeta(text::trimmed(texto, text::kWhiteSpace), touch);
    return v && *v != 0 ? v : std::nullopt;
}

std::string TextoTarjeta(std::int32_t valor, bool touch)
{
    char buf[16];
    // Touch mode formats the bits as unsigned, so -1 would print as FFFFFFFF; 16 bytes hold any
    // decimal int32 with its sign.
    const auto r = touch ? std::to_chars(buf, buf + sizeof buf, static_cast<std::uint32_t>(valor), 16)
                         : std::to_chars(buf, buf + sizeof buf, valor);
    std::string texto(buf, r.ptr);
    if (touch)
        for (char& c : texto)
            c = (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c;
    return texto;
}

std::string TextoTarjetaLista(std::int32_t valor, bool touch, int digitos)
{
    std::string texto = TextoTarjeta(valor, touch);
    const int faltan = digitos - static_cast<int>(texto.size());
    if (faltan > 0)
        texto.insert(0, static_cast<std::size_t>(std::min(faltan, 14)), '0');
    return texto;
}

std::string TextoTarjetaGuardado(std::string_view tecleado, std::int32_t valor, bool touch)
{
    if (touch)
        return TextoTarjeta(valor, true);
    // Card mode keeps the typed digits, so "007" is stored as "007" though its value is 7.
    return std::string(text::trimmed(tecleado, text::kWhiteSpace));
}

} // namespace q47::core
