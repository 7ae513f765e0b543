#include "platform/text/ruta.h"

namespace q47::text {

namespace {

void agregar(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out += char16_t(cp);
        return;
    }
    cp -= 0x10000;
    out += char16_t(0xD800 + (cp >> 10));
    out += char16_t(0xDC00 + (cp & 0x3FF));
}

void agregarUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::u16string textoDeRuta(std::string_view ruta)
{
    std::u16string out;
    out.reserve(ruta.size());
    const auto* b = reinterpret_cast<const unsigned char*>(ruta.data());
    const std::size_t n = ruta.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned c = b[i];
        std::size_t len = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; k < len; ++k) {
            if (i + k >= n || (b[i + k] & 0xC0) != 0x80) {
                len = 0;
                break;
            }
            cp = (cp << 6) | (b[i + k] & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and code points past U+10FFFF are not valid UTF-8.
        if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)))
            len = 0;
        if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))
            len = 0;
        if (len == 0) {
            out += char16_t(0xDC00 + c);
            ++i;
            continue;
        }
        agregar(out, cp);
        i += len;
    }
    return out;
}

std::string rutaDeTexto(std::u16string_view texto)
{
    std::string out;
    out.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char16_t c = texto[i];
        const bool alto = c >= 0xD800 && c <= 0xDBFF;
        if (alto && i + 1 < texto.size() && texto[i + 1] >= 0xDC00 && texto[i + 1] <= 0xDFFF) {
            agregarUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(texto[i + 1]) - 0xDC00));
            ++i;
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            out += char(c - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            agregarUtf8(out, 0xFFFD);   // any other lone surrogate has no bytes of its own
        } else {
            agregarUtf8(out, c);
        }
    }
    return out;
}

} // namespace q47::text
