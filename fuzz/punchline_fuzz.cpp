// libFuzzer target over the punch-file reader and the lines the download writes. The first byte of the
// input chooses: bit 1 clear, the rest is a punch file (bit 0: cards in hexadecimal, touch keys); bit 1
// set, the rest is a computer's year and month, a recorder's model and number, and record frame bodies
// separated by zero bytes, decoded as the clock control decodes them. Every record text is read as the
// download reads it; every punch it accepts is written to a backup file, every invalid record and
// every later punch to an error file, both through the download's own text file writer, and the files
// are read back:
//   - a line is either refused (fewer than five fields), or an invalid record, or a punch whose values
//     are those of its fields and whose clock and reader codes are two printable characters;
//   - the backup file, read as a punch file, gives the same punches in the same order;
//   - the error file holds exactly the lines written, each one whole line ended by CR LF.
#include "fuzz/apoyo.h"

#include "app/staff/lectura/ArchivoTexto.h"
#include "app/staff/lectura/LineaFichada.h"
#include "clocklink/RecordDecoder.h"
#include "platform/text/cp1252.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

using namespace q47::staff;
using q47fuzz::Contenido;

namespace {

// The files of one run, in a folder of their own (a memory file system when there is one).
struct Carpeta {
    std::string ruta;
    std::string backup, errores;
    Carpeta() : ruta(q47fuzz::CarpetaNueva("fuzz_punchline"))
    {
        backup = ruta + "/BK240512.VLK";
        errores = ruta + "/ER120524.TXT";
    }
    ~Carpeta()
    {
        std::remove(backup.c_str());
        std::remove(errores.c_str());
        rmdir(ruta.c_str());
    }
};

Carpeta& carpeta()
{
    static Carpeta c;
    return c;
}

bool MismaFichada(const Fichada& a, const Fichada& b)
{
    return a.valida && b.valida && a.tarjeta == b.tarjeta && a.dia == b.dia && a.minutos == b.minutos &&
           a.reloj == b.reloj && a.lector == b.lector;
}

// The files of a download and what it writes to them for each record text: punches to the backup,
// invalid records (and, after the first of them, the punches too) to the error file.
struct Salida {
    ArchivoTexto backup, errores;
    std::vector<Fichada> guardadas;
    std::vector<std::string> lineasError;

    Salida()
    {
        std::remove(carpeta().backup.c_str());
        std::remove(carpeta().errores.c_str());
        check(backup.Abrir(carpeta().backup).empty());
        check(errores.Abrir(carpeta().errores).empty());
    }

    void Escribir(const Fichada& f)
    {
        if (!f.valida) {
            errores.Escribir(f.lineaError);
            lineasError.push_back(f.lineaError);
            return;
        }
        backup.Escribir(LineaBackup(f));
        guardadas.push_back(f);
        if (!lineasError.empty()) {
            errores.Escribir(LineaErrorAceptada(f));
            lineasError.push_back(LineaErrorAceptada(f));
        }
    }

    void Comprobar()
    {
        backup.Cerrar();
        errores.Cerrar();
        // The backup file is a punch file in decimal that gives back every punch.
        const std::vector<std::string> lineas = LineasDeArchivo(Contenido(carpeta().backup));
        check(lineas.size() == guardadas.size());
        for (std::size_t i = 0; i < lineas.size(); ++i) {
            std::string registro;
            CamposLinea campos;
            bool valida = false;
            check(RegistroDeLinea(lineas[i], false, registro, campos, valida) && valida);
            check(MismaFichada(LeerRegistro(registro, OrigenRegistro::Archivo, {}, &campos), guardadas[i]));
        }
        // The error file holds the lines written, each ended by CR LF and holding no other line end.
        const std::string bytes = Contenido(carpeta().errores);
        std::size_t desde = 0;
        for (const std::string& esperada : lineasError) {
            const std::size_t fin = bytes.find("\r\n", desde);
            check(fin != std::string::npos);
            // A line end or end-of-file byte sent by a recorder is written as '?'; nothing else changes.
            std::string escrita = q47::text::utf8ToCp1252(esperada);
            for (char& c : escrita)
                if (c == '\r' || c == '\n' || c == '\x1A')
                    c = '?';
            check(bytes.compare(desde, fin - desde, escrita) == 0);
            desde = fin + 2;
        }
        check(desde == bytes.size());
    }
};

// A punch file: each line is refused, or an invalid record, or the punch its fields say.
void ArchivoDeFichadas(const std::string& bytes, bool hexadecimal)
{
    Salida d;
    std::vector<int> numeros;
    const std::vector<std::string> lineas = LineasDeArchivo(bytes, &numeros);
    check(numeros.size() == lineas.size());
    for (std::size_t i = 0; i < numeros.size(); ++i)
        check(numeros[i] > (i == 0 ? 0 : numeros[i - 1]));
    for (const std::string& linea : lineas) {
        check(linea.find_first_of("\r\n\x1A") == std::string::npos);
        std::string registro;
        CamposLinea campos;
        bool valida = false;
        if (!RegistroDeLinea(linea, hexadecimal, registro, campos, valida))
            continue;
        const Fichada f = LeerRegistro(registro, OrigenRegistro::Archivo, {}, &campos);
        check(f.valida == valida);
        if (f.valida) {
            const auto tarjeta = hexadecimal ? TarjetaHexadecimal(campos.tarjeta) : TarjetaDecimal(campos.tarjeta);
            check(tarjeta && *tarjeta == f.tarjeta);
            check(DiaDeFecha(campos.fecha) == f.dia && MinutosDeHora(campos.hora) == f.minutos);
            check(f.reloj == campos.reloj && f.lector == campos.lector);
            check(CodigoValido(f.reloj) && CodigoValido(f.lector));
        }
        // The fields of a file line are whole characters: its error line loses none of them.
        std::string escrita;
        check(f.valida || q47::text::utf8ToCp1252Exact(f.lineaError, escrita));
        d.Escribir(f);
    }
    d.Comprobar();
}

// Record frames as a recorder of either record dialect sends them, decoded by the clock control.
void TramasDeReloj(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return;
    const rexalx::Today hoy{1990 + data[0] % 100, 1 + data[1] % 12};
    const bool modelo7 = data[2] & 1;
    const std::string numero(1, static_cast<char>('0' + data[2] / 2 % 10));
    data += 3;
    size -= 3;
    Salida d;
    // Bodies are separated by zero bytes; each becomes a whole frame: STX, body, ETX, check byte.
    const std::string todo(reinterpret_cast<const char*>(data), size);
    std::size_t desde = 0;
    while (desde <= todo.size()) {
        std::size_t fin = todo.find('\0', desde);
        if (fin == std::string::npos)
            fin = todo.size();
        const std::string trama = "\x02" + todo.substr(desde, fin - desde) + "\x03" + "0";
        const int largo = static_cast<int>(trama.size()) - 1;
        const rexalx::DecodedRecord r =
            modelo7 ? rexalx::MRKC_ProcessRecord(trama, largo, hoy) : rexalx::ProcessRecord(trama, largo, numero, hoy);
        const std::string registro = q47::text::cp1252ToUtf8(r.text);
        d.Escribir(LeerRegistro(registro, modelo7 ? OrigenRegistro::RelojModelo7 : OrigenRegistro::Reloj,
                                RelojModelo7(numero)));
        desde = fin + 1;
    }
    d.Comprobar();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t modo = data[0];
    if (modo & 2)
        TramasDeReloj(data + 1, size - 1);
    else
        ArchivoDeFichadas(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), modo & 1);
    return 0;
}
