/*
 * Converts minutes to "H:MM" texts and back; the hour part is zero-padded to the length of a
 * format text.
 */
#include "app/hours/TiempoTexto.h"

#include <cstdlib>

namespace q47::hours {

namespace {
// Zero-pads the magnitude to `digitos` and puts the sign in front: -5 with 2 gives "-05".
std::string Relleno(long v, std::size_t digitos)
{
    std::string s = std::to_string(v < 0 ? -v : v);
    if (s.size() < digitos)
        s.insert(0, digitos - s.size(), '0');
    return v < 0 ? "-" + s : s;
}

// Reads an optional sign and then digits after leading blanks, stopping at the first other
// character; no digits reads as 0. The sign is reported separately, so "-00" still counts as
// negative.
long NumeroInicial(std::string_view s, bool* negativo)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        neg = s[i] == '-';
        ++i;
    }
    long v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        v = v * 10 + (s[i++] - '0');
    if (negativo)
        *negativo = neg;
    return neg ? -v : v;
}
} // namespace

std::string MinutosAHora(std::int32_t minutos, std::string_view formatoHoras)
{
    // 125 minutes with "HH" give "02:05".
    return Relleno(minutos / 60, formatoHoras.size()) + ":" + Relleno(minutos % 60, 2);
}

std::int32_t HoraAMinutos(std::string_view texto)
{
    if (texto.size() < 5)
        return -1;
    bool negativo = false;
    // Hours are everything but the last three characters, and minutes are the last two; the
    // character between is not checked. "-00:30" gives -30, and "12:34" gives 754.
    long h = NumeroInicial(texto.substr(0, texto.size() - 3), &negativo);
    long m = NumeroInicial(texto.substr(texto.size() - 2), nullptr);
    if (negativo)
        return static_cast<std::int32_t>(-(std::labs(h) * 60 + m));
    return static_cast<std::int32_t>(h * 60 + m);
}

} // namespace q47::hours
