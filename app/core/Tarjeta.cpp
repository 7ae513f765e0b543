#include "app/core/Tarjeta.h"

#include "app/core/CCfgFile.h"
#include "platform/text/trim.h"

#include <algorithm>
#include <charconv>

namespace q47::core {

namespace {

constexpr std::int64_t kTope = std::int64_t{1} << 33;   // beyond every 32-bit value, sign included

bool EsDigito(char c) { return c >= '0' && c <= '9'; }

int DigitoHex(char c)
{
    if (EsDigito(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<std::int32_t> LeerDecimal(std::string_view t)
{
    std::size_t i = 0;
    bool negativo = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negativo = t[i++] == '-';
    std::int64_t v = 0;
    bool digitos = false;
    for (; i < t.size() && EsDigito(t[i]); ++i) {
        digitos = true;
        v = std::min(v * 10 + (t[i] - '0'), kTope);
    }
    if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
        for (++i; i < t.size() && EsDigito(t[i]); ++i) {
            digitos = true;
            if (t[i] != '0')
                return std::nullopt;   // a fraction would change the card
        }
    }
    if (!digitos || i != t.size())
        return std::nullopt;
    if (negativo)
        v = -v;
    if (v == 0 || v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

std::optional<std::int32_t> LeerHexadecimal(std::string_view t)
{
    if (t.empty())
        return std::nullopt;
    std::int64_t v = 0;
    for (char c : t) {
        const int d = DigitoHex(c);
        if (d < 0)
            return std::nullopt;
        v = std::min(v * 16 + d, kTope);
    }
    if (v < 1 || v > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

} // namespace

ModoTarjeta ModoTarjeta::De(const CCfgFile& cfg)
{
    return {cfg.ModoTouch == 1, cfg.LongTarjeta, cfg.LongTouch};
}

std::optional<std::int32_t> LeerTarjeta(std::string_view texto, bool touch)
{
    const std::string_view t = text::trimmed(texto, text::kWhiteSpace);
    return touch ? LeerHexadecimal(t) : LeerDecimal(t);
}

std::string TextoTarjeta(std::int32_t valor, bool touch)
{
    char buf[16];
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
    return std::string(text::trimmed(tecleado, text::kWhiteSpace));
}

} // namespace q47::core
