/*
 * Converts a path between bytes and UTF-16 text. Decoding turns each well-formed UTF-8 sequence
 * into one or two code units and each stray byte into a lone low surrogate. Encoding reverses
 * this: it rejoins valid surrogate pairs, turns those lone surrogates back into bytes and encodes
 * everything else as UTF-8.
 */
#include "platform/text/ruta.h"

#include "platform/text/utf8.h"

namespace q47::text {

namespace {

void agregar(std::u16string& out, char32_t cp)
{
    // Code points above U+FFFF become a surrogate pair. For example, U+1F600 gives 0xF600 after
    // subtracting, then 0xD83D and 0xDE00.
    if (cp < 0x10000) {
        out += char16_t(cp);
        return;
    }
    cp -= 0x10000;
    out += char16_t(0xD800 + (cp >> 10));
    out += char16_t(0xDC00 + (cp & 0x3FF));
}

} // namespace

std::u16string textoDeRuta(std::string_view ruta)
{
    std::u16string out;
    out.reserve(ruta.size());
    const auto* b = reinterpret_cast<const unsigned char*>(ruta.data());
    for (std::size_t i = 0; i < ruta.size();) {
        char32_t cp = 0;
        const int len = decodeUtf8(ruta.substr(i), cp);
        // A byte that is not part of well-formed UTF-8 stands for itself.
        if (len == 0) {
            // ASCII always decodes, so only bytes 0x80..0xFF reach this branch, giving
            // U+DC80..U+DCFF.
            out += char16_t(0xDC00 + b[i]);
            ++i;
            continue;
        }
        agregar(out, cp);
        i += std::size_t(len);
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
        // A valid pair is tested first, so a high surrogate followed by any low surrogate is
        // rejoined as one code point.
        if (alto && i + 1 < texto.size() && texto[i + 1] >= 0xDC00 && texto[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(texto[i + 1]) - 0xDC00));
            ++i;
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            out += char(c - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);   // any other lone surrogate has no bytes of its own
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

} // namespace q47::text
