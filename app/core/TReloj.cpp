/*
 * Turns one clock into its 20 stored bytes and back, and reads or writes the whole clock list
 * file. CodificarReloj appends the fields in order through put16 (two bytes, low byte first) and
 * putText (Windows-1252 bytes padded or cut to a fixed width); DecodificarReloj reads them back
 * from the same offsets 0, 2, 4, 5, 7, 11, 16 and 18. LeerRelojes decodes each complete record
 * into its slot, and GuardarRelojes encodes slots 1..100 and replaces the file after refusing a
 * non-regular or read-only target.
 */
#include "app/core/TReloj.h"

#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "platform/profile/atomicfile.h"
#include "platform/text/cp1252.h"
#include "platform/text/syserror.h"

#include <algorithm>
#include <filesystem>

namespace {

void put16(std::string& out, std::int16_t v)
{
    // Going through the unsigned type gives a negative value its two's-complement bytes: -1
    // becomes 0xFFFF, written as FF FF.
    const auto u = static_cast<std::uint16_t>(v);
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
}

std::int16_t get16(const char* p)
{
    const auto lo = static_cast<unsigned char>(p[0]), hi = static_cast<unsigned char>(p[1]);
    // The bytes are joined as unsigned and cast back, so FF FF reads as -1 again, matching put16.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

void putText(std::string& out, const std::string& utf8, std::size_t width)
{
    std::string bytes = q47::text::utf8ToCp1252(utf8);
    // resize both pads a short text with blanks and cuts a long one, counting bytes after
    // conversion: "COM10" is stored as "COM1".
    bytes.resize(width, ' ');
    out += bytes;
}

// All `width` bytes are converted, trailing blanks included, so a text read back keeps its stored
// form.
std::string getText(const char* p, std::size_t width) { return q47::text::cp1252ToUtf8(std::string_view(p, width)); }

} // namespace

TReloj RelojPorDefecto()
{
    TReloj r;
    r.Estado = 1;
    r.Programa = 1;
    r.Numero = "1";
    r.Modelo = 0;
    r.Puerto = "COM1";
    r.Velocidad = "9600 ";
    r.Reservado1 = 1;
    r.Reservado2 = 0;
    return r;
}

std::string CodificarReloj(const TReloj& r)
{
    std::string out;
    out.reserve(kRelojBytes);
    put16(out, r.Estado);
    put16(out, r.Programa);
    putText(out, r.Numero, 1);
    put16(out, r.Modelo);
    putText(out, r.Puerto, 4);
    putText(out, r.Velocidad, 5);
    put16(out, r.Reservado1);
    put16(out, r.Reservado2);
    return out;
}

TReloj DecodificarReloj(const char* b)
{
    TReloj r;
    r.Estado = get16(b);
    r.Programa = get16(b + 2);
    r.Numero = getText(b + 4, 1);
    r.Modelo = get16(b + 5);
    r.Puerto = getText(b + 7, 4);
    r.Velocidad = getText(b + 11, 5);
    r.Reservado1 = get16(b + 16);
    r.Reservado2 = get16(b + 18);
    return r;
}

void LeerRelojes(const std::string& path, TRelojes& relojes)
{
    // Every slot is reset first, so slots past the file's records, and slot 0, stay empty.
    relojes.fill(TReloj{});
    std::error_code ec;
    // exists() with an error code returns false when the check itself fails, so such a path also
    // gets the default clock.
    if (!std::filesystem::exists(path, ec)) {
        relojes[1] = RelojPorDefecto();
        return;
    }
    std::error_code error;
    const auto read = q47::profile::readFile(path, error);
    if (!read)
        throw q47::core::AppError("No se puede leer la lista de relojes '" + path + "': " +
                                 (std::filesystem::is_directory(path, ec) ? std::string("es una carpeta, no un archivo")
                                                                          : q47::text::systemErrorText(error)) +
                                 ".");
    const std::string& bytes = *read;
    // A trailing part record is ignored and records past 100 are never read: a 45-byte file gives
    // 2 clocks.
    const std::size_t records = std::min<std::size_t>(bytes.size() / kRelojBytes, kMaxRelojes);
    for (std::size_t n = 1; n <= records; ++n)
        relojes[n] = DecodificarReloj(bytes.data() + (n - 1) * kRelojBytes);
}

void GuardarRelojes(const std::string& path, const TRelojes& relojes)
{
    std::string bytes;
    // The written file is always 100 records of 20 bytes, 2000 bytes, whatever the slots hold.
    bytes.reserve(kMaxRelojes * kRelojBytes);
    for (int n = 1; n <= kMaxRelojes; ++n)
        bytes += CodificarReloj(relojes[static_cast<std::size_t>(n)]);
    const auto fallo = [&](const std::string& motivo) {
        throw q47::core::AppError("No se pudo grabar el archivo '" + path + "': " + motivo + ".");
    };
    ComprobarArchivoComun(path);   // a folder, a pipe or a device is never replaced
    // The read-only test looks at the file the links lead to, not at the link itself.
    const std::filesystem::path destino = q47::profile::followLinks(path);
    std::error_code error;
    if (q47::profile::isReadOnlyFile(destino))
        fallo("es de sólo lectura");
    if (!q47::profile::replaceFile(path, bytes, error))
        fallo(q47::text::systemErrorText(error));
}
