// libFuzzer target over the profile reader and writer. The input starts with a section, a key and a
// value to write and a second section and key to watch (each a text ended by a backslash that is not
// doubled, as FuzzedDataProvider reads texts); its last byte is a flag (bit 0: no file at all), and
// what lies between is the file.
//   - reading any file, whatever its bytes, gives a value or the default;
//   - a write either succeeds, and the key then reads back as written (blanks around the value and a
//     pair of quotes dropped, as any value is read; characters without a Windows-1252 byte as '?' in a
//     Windows-1252 file), or is refused for a documented reason and leaves the file as it was;
//   - a write changes no other key's value, and no byte of the file outside the line of its key but
//     the lines it adds.
#include "fuzz/apoyo.h"

#include "platform/profile/profile.h"
#include "platform/text/cp1252.h"
#include "platform/text/names.h"
#include "platform/text/trim.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace q47;
using q47fuzz::Contenido;

namespace {

constexpr std::string_view kNinguno = "\x01no hay\x01";

// The folder of one run (a memory file system when there is one).
struct Carpeta {
    fs::path ruta, archivo;
    Carpeta() : ruta(q47fuzz::CarpetaNueva("fuzz_profile")), archivo(ruta / "Q47WIN.INI") {}
    ~Carpeta()
    {
        std::error_code e;
        fs::remove_all(ruta, e);
    }
};

const Carpeta& carpeta()
{
    static const Carpeta c;
    return c;
}

void Guardar(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    check(bool(out));
}

std::string_view Recortado(std::string_view s)
{
    return text::trimmed(s, text::kSpacesAndTabs);
}

std::string_view SinComillas(std::string_view v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// What a written value reads back as.
std::string Leido(std::string_view valor, bool utf8)
{
    if (utf8)
        return std::string(SinComillas(Recortado(valor)));
    const std::string bytes = text::utf8ToCp1252(valor);
    return text::cp1252ToUtf8(SinComillas(Recortado(bytes)));
}

// The documented reasons to refuse a write of these names and value.
bool Rechazable(std::string_view seccion, std::string_view clave, std::string_view valor)
{
    const std::string s = text::utf8ToCp1252(Recortado(seccion)), k = text::utf8ToCp1252(Recortado(clave));
    const std::string v = text::utf8ToCp1252(valor);
    const auto unaLinea = [](const std::string& t) { return t.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos; };
    return s.empty() || k.empty() || !unaLinea(s) || !unaLinea(k) || !unaLinea(v) || s.find(']') != std::string::npos ||
           k.find('=') != std::string::npos || k.front() == ';' || k.front() == '[';
}

// The part of `antes` that a write replaced: what is left between the longest common start and the
// longest common end of the file before and after.
std::string_view Reemplazado(std::string_view antes, std::string_view despues)
{
    std::size_t inicio = 0;
    while (inicio < antes.size() && inicio < despues.size() && antes[inicio] == despues[inicio])
        ++inicio;
    std::size_t fin = 0;
    while (fin < antes.size() - inicio && fin < despues.size() - inicio &&
           antes[antes.size() - 1 - fin] == despues[despues.size() - 1 - fin])
        ++fin;
    return antes.substr(inicio, antes.size() - inicio - fin);
}

bool MismoNombre(std::string_view a, std::string_view b)
{
    return text::sameCp1252Name(text::utf8ToCp1252(Recortado(a)), text::utf8ToCp1252(Recortado(b)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider datos(data, size);
    const std::string seccion = datos.ConsumeRandomLengthString(64);
    const std::string clave = datos.ConsumeRandomLengthString(64);
    const std::string valor = datos.ConsumeRandomLengthString(300);
    const std::string otraSeccion = datos.ConsumeRandomLengthString(64);
    const std::string otraClave = datos.ConsumeRandomLengthString(64);
    const bool sinArchivo = datos.ConsumeIntegral<std::uint8_t>() & 1;
    const std::string bytes = datos.ConsumeRemainingBytesAsString();

    const fs::path& archivo = carpeta().archivo;
    std::error_code e;
    fs::remove(archivo, e);
    if (!sinArchivo)
        Guardar(archivo, bytes);
    const bool utf8 = !sinArchivo && bytes.rfind("\xEF\xBB\xBF", 0) == 0;

    // Reading: the value, cut as a fixed buffer cuts it.
    const std::string corto = profile::readString(archivo, otraSeccion, otraClave, "", 255);
    check(text::utf8Length(corto) <= 254);
    const std::string antes = profile::readString(archivo, otraSeccion, otraClave, kNinguno);
    check(antes.find_first_of("\r\n") == std::string::npos);

    const bool escrito = profile::writeString(archivo, seccion, clave, valor);
    if (!escrito) {
        check(Rechazable(seccion, clave, valor));
        check(sinArchivo ? !fs::exists(archivo) : Contenido(archivo) == bytes);
        return 0;
    }
    check(!Rechazable(seccion, clave, valor));
    check(profile::readString(archivo, seccion, clave, kNinguno) == Leido(valor, utf8));
    // Only the value of one line changed, or lines went in (after a line end given to a last line
    // that had none): no line of the file was removed or cut.
    if (!sinArchivo) {
        const std::string despues = Contenido(archivo);
        const auto entero = [&](const std::string& antes) {
            return Reemplazado(antes, despues).find_first_of("\r\n") == std::string_view::npos;
        };
        const bool sinFinal = !bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n';
        check(entero(bytes) || (sinFinal && entero(bytes + "\r\n")));
    }
    if (!(MismoNombre(seccion, otraSeccion) && MismoNombre(clave, otraClave)))
        check(profile::readString(archivo, otraSeccion, otraClave, kNinguno) == antes);
    return 0;
}
