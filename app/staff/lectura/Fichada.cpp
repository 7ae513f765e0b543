/*
 * Turns one record text into a Fichada, and a kept Fichada back into punch text lines.
 * LeerRegistro cuts the record at fixed positions with Tramo and checks the card, day and time. It
 * then fills either the punch values or, when any check fails, an error line. LineaDePunch writes
 * kept punches in the two date forms of backup and error lines.
 */
#include "app/staff/lectura/Fichada.h"

#include "app/core/Tarjeta.h"
#include "platform/text/cp1252.h"
#include "platform/text/trim.h"

#include <QDate>


namespace q47::staff {

namespace {

bool EsDigito(char c)
{
    return c >= '0' && c <= '9';
}

// Digits only, 1 to `maximo` of them.
std::optional<int> Numero(std::string_view s, std::size_t maximo)
{
    // Empty text, more than `maximo` characters, or any non-digit (a sign or a blank included)
    // gives nothing; "0830" with maximo 4 gives 830.
    if (s.empty() || s.size() > maximo)
        return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (!EsDigito(c))
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Characters `desde` (from 1) for `largo`, or what there is of them.
std::string_view Tramo(std::string_view s, std::size_t desde, std::size_t largo = std::string_view::npos)
{
    // A start past the end gives an empty view instead of letting substr throw, so a short record
    // just yields short or empty fields.
    if (desde - 1 >= s.size())
        return {};
    return s.substr(desde - 1, largo);
}

// A byte of a clock or reader code: a Windows-1252 character that is no blank and no control character.
// A blank would read as a field separator in a punch text line.
bool Imprimible(unsigned char c)
{
    // Requiring more than 0x20 drops blanks and control bytes; the other bytes excluded are DEL
    // and the five bytes Windows-1252 leaves undefined.
    return c > 0x20 && c != 0x7F && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D;
}

// A card field of an error line: its five-digit form when it is a card value, else as it stands.
std::string CampoTarjeta(std::string_view texto)
{
    // For example, "123" gives "00123", while "12a" stays "12a".
    const auto t = TarjetaDecimal(texto);
    return t ? TarjetaCincoDigitos(*t) : std::string(texto);
}

std::string Unir(std::string_view a, std::string_view b, std::string_view c, std::string_view d, std::string_view e)
{
    std::string s;
    s.reserve(a.size() + b.size() + c.size() + d.size() + e.size() + 4);
    s.append(a).append(" ").append(b).append(" ").append(c).append(" ").append(d).append(" ").append(e);
    return s;
}

// Card, date as the caller writes it, "HH:MM", clock and reader, joined by blanks.
std::string LineaDePunch(const Fichada& f, bool fechaComoDia)
{
    std::string s;
    s.reserve(40);
    AgregarDigitos(s, f.tarjeta, 5);
    s += ' ';
    if (fechaComoDia) {
        AgregarDigitos(s, f.dia, 8);
    } else {
        // Day 20040512 is written 12/05/2004.
        AgregarDigitos(s, f.dia % 100, 2);
        s += '/';
        AgregarDigitos(s, f.dia / 100 % 100, 2);
        s += '/';
        AgregarDigitos(s, f.dia / 10000, 4);
    }
    s += ' ';
    // 510 minutes give 08:30.
    AgregarDigitos(s, f.minutos / 60, 2);
    s += ':';
    AgregarDigitos(s, f.minutos % 60, 2);
    s.append(" ").append(f.reloj).append(" ").append(f.lector);
    return s;
}

} // namespace

std::optional<std::int32_t> TarjetaDecimal(std::string_view texto)
{
    // The length limits are checked first: at most ten decimal digits or eight hexadecimal ones.
    return texto.size() <= 10 ? core::NumeroTarjeta(texto, false) : std::nullopt;
}

std::optional<std::int32_t> TarjetaHexadecimal(std::string_view texto)
{
    return texto.size() <= 8 ? core::NumeroTarjeta(texto, true) : std::nullopt;
}

void AgregarDigitos(std::string& s, std::int64_t valor, int ancho)
{
    char b[24];
    int n = 0;
    // Digits are gathered least significant first, then zeros pad up to `ancho` and the digits are
    // copied back in order: 123 with ancho 5 gives "00123"; the do-while always writes one digit,
    // so 0 gives "0".
    do {
        b[n++] = static_cast<char>('0' + valor % 10);
        valor /= 10;
    } while (valor > 0 && n < 20);
    for (int i = n; i < ancho; ++i)
        s += '0';
    while (n > 0)
        s += b[--n];
}

std::string TarjetaCincoDigitos(std::int32_t tarjeta)
{
    std::string s;
    AgregarDigitos(s, tarjeta, 5);
    return s;
}

bool DiaExiste(std::int32_t dia)
{
    // QDate checks the month and day against the calendar, leap years included: 20040229 exists,
    // 20030229 does not.
    const int anio = dia / 10000, mes = dia / 100 % 100, d = dia % 100;
    return anio >= 1 && anio <= 9999 && QDate::isValid(anio, mes, d);
}

std::optional<std::int32_t> DiaDeFecha(std::string_view texto)
{
    // For example, with "5/1/2004" the slashes are at 1 and 3, the day is 5 and the month 1, and
    // the year must be exactly four digits, giving 20040105.
    const auto barra1 = texto.find('/');
    if (barra1 == std::string_view::npos)
        return std::nullopt;
    const auto barra2 = texto.find('/', barra1 + 1);
    if (barra2 == std::string_view::npos)
        return std::nullopt;
    const auto d = Numero(texto.substr(0, barra1), 2);
    const auto m = Numero(texto.substr(barra1 + 1, barra2 - barra1 - 1), 2);
    const std::string_view anioTexto = texto.substr(barra2 + 1);
    const auto a = anioTexto.size() == 4 ? Numero(anioTexto, 4) : std::nullopt;
    if (!d || !m || !a)
        return std::nullopt;
    const std::int32_t dia = *a * 10000 + *m * 100 + *d;
    if (!DiaExiste(dia))
        return std::nullopt;
    return dia;
}

std::optional<std::int32_t> MinutosDeHora(std::string_view texto)
{
    if (texto.size() < 5)
        return std::nullopt;
    const auto h = Numero(texto.substr(0, 2), 2);
    // "08:30:15" gives 8*60+30 = 510.
    const auto m = Numero(texto.substr(3, 2), 2);
    if (!h || !m || *h > 23 || *m > 59)
        return std::nullopt;
    return *h * 60 + *m;
}

bool CodigoValido(std::string_view codigo)
{
    std::string bytes;
    // The code must convert exactly, with every character having a Windows-1252 byte, and must
    // give exactly two bytes.
    if (!q47::text::utf8ToCp1252Exact(codigo, bytes) || bytes.size() != 2)
        return false;
    return Imprimible(static_cast<unsigned char>(bytes[0])) && Imprimible(static_cast<unsigned char>(bytes[1]));
}

std::string RelojModelo7(std::string_view numero)
{
    // "7" gives "07", "123" gives "23", and an empty number gives "0".
    numero = q47::text::trimmed(numero);
    if (numero.size() >= 2)
        return std::string(numero.substr(numero.size() - 2));
    return "0" + std::string(numero);
}

bool EsAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

std::string Utf8(std::string_view cp1252)
{
    return EsAscii(cp1252) ? std::string(cp1252) : q47::text::cp1252ToUtf8(cp1252);
}

Fichada LeerRegistro(std::string_view textoUtf8, OrigenRegistro origen, std::string_view relojModelo7,
                     const CamposLinea* campos)
{
    // Positions count characters: the text is read in its single-byte form.
    std::string bytes;
    // For ASCII text `bytes` stays empty, and the original text is read directly.
    if (!EsAscii(textoUtf8))
        bytes = q47::text::utf8ToCp1252(textoUtf8);
    const std::string_view texto = bytes.empty() ? textoUtf8 : std::string_view(bytes);
    Fichada f;
    const bool modelo7 = origen == OrigenRegistro::RelojModelo7;
    // For example, "020040512083001200123" gives day 20040512, hour 08, minute 30, clock "01",
    // reader "20" and card "00123", that is 123.
    const std::string_view fecha = Tramo(texto, 2, 8);
    const std::string_view hh = Tramo(texto, 10, 2);
    const std::string_view mm = Tramo(texto, 12, 2);
    const std::string_view tarjeta = modelo7 ? Tramo(texto, 14) : Tramo(texto, 18);
    // Model 7 records carry no codes: the clock code comes from the caller, and the reader code is
    // always "20".
    const std::string reloj = modelo7 ? std::string(relojModelo7) : Utf8(q47::text::trimmed(Tramo(texto, 14, 2)));
    const std::string lector = modelo7 ? std::string("20") : Utf8(Tramo(texto, 16, 2));

    const auto dia = Numero(fecha, 8);
    const auto h = Numero(hh, 2), m = Numero(mm, 2);
    // The size checks are needed because Tramo may return fewer than two characters; -1 marks a
    // missing or out-of-range time.
    const std::int32_t minutos = h && m && hh.size() == 2 && mm.size() == 2 && *h <= 23 && *m <= 59 ? *h * 60 + *m : -1;
    const auto valorTarjeta = TarjetaDecimal(tarjeta);
    // A recorder sends its reader code unchecked: a punch keeps only one that its backup line can hold.
    const bool lectorValido = origen != OrigenRegistro::Reloj || CodigoValido(lector);
    // A leading "1" marks the record invalid. The date size check requires all eight digits,
    // because Numero also accepts fewer.
    f.valida = !texto.empty() && texto.front() != '1' && dia && fecha.size() == 8 && DiaExiste(*dia) && minutos >= 0 &&
               valorTarjeta && lectorValido;
    if (f.valida) {
        f.tarjeta = *valorTarjeta;
        f.dia = *dia;
        f.minutos = minutos;
        f.reloj = reloj;
        f.lector = lector;
        return f;
    }
    // A file's record shows the fields as its line was cut; other records rebuild the fields from
    // positions, with a numeric card in five digits.
    if (origen == OrigenRegistro::Archivo && campos)
        f.lineaError = Unir(campos->tarjeta, campos->fecha, campos->hora, campos->reloj, campos->lector);
    else
        f.lineaError =
            Unir(Utf8(CampoTarjeta(tarjeta)), Utf8(fecha), Utf8(std::string(hh) + ":" + std::string(mm)), reloj, lector);
    return f;
}

std::string LineaBackup(const Fichada& f)
{
    return LineaDePunch(f, false);
}

std::string LineaErrorAceptada(const Fichada& f)
{
    return LineaDePunch(f, true);
}

} // namespace q47::staff
