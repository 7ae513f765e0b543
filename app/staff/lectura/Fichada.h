#pragma once
// One punch as the download handles it: the values it reads from a record text, the checks a punch
// must pass, and the texts it writes (backup line, error line).
//
// Record text (positions from 1): "0" valid or "1" invalid, year 2-5, month 6-7, day 8-9, hour 10-11,
// minute 12-13, then clock code 14-15, reader code 16-17 and the card from 18 to the end; records of
// recorder model 7 carry no clock or reader code and have the card from 14 to the end.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace q47::staff {

// Card values: decimal 1 to 10 digits, or (touch keys) hexadecimal 1 to 8 digits of either case; in both
// cases at most 2147483647. Nothing else is a card (no sign, blank, fraction or letter).
std::optional<std::int32_t> TarjetaDecimal(std::string_view texto);
std::optional<std::int32_t> TarjetaHexadecimal(std::string_view texto);

// Whether a text is plain ASCII (the same in Windows-1252 and UTF-8).
bool EsAscii(std::string_view s);
// Windows-1252 bytes as UTF-8 text.
std::string Utf8(std::string_view cp1252);

// A card in decimal with at least five digits: 123 -> "00123", 1234567 -> "1234567".
std::string TarjetaCincoDigitos(std::int32_t tarjeta);

// Appends a number that is not negative in decimal with at least `ancho` digits (zeros in front).
void AgregarDigitos(std::string& s, std::int64_t valor, int ancho);

// True when YYYYMMDD is a day of the calendar (years 1..9999).
bool DiaExiste(std::int32_t dia);

// The day YYYYMMDD of a date written d/m/YYYY or dd/mm/YYYY that exists; nothing otherwise.
std::optional<std::int32_t> DiaDeFecha(std::string_view texto);

// Minutes after midnight of a time whose characters 1-2 are two digits 00-23 and 4-5 two digits 00-59
// (character 3 is not examined, characters after the fifth are ignored); nothing otherwise.
std::optional<std::int32_t> MinutosDeHora(std::string_view texto);

// The five fields of a punch text line as its reader cut them: card, date, time, clock, reader.
struct CamposLinea {
    std::string tarjeta, fecha, hora, reloj, lector;
};

// A clock or reader code (UTF-8): two printable Windows-1252 characters, that is neither a blank, nor a
// control byte or tab, nor a byte Windows-1252 leaves undefined. A punch text line holds no other code.
bool CodigoValido(std::string_view codigo);

// Where a record text came from, which says how to read it.
enum class OrigenRegistro { Archivo, Reloj, RelojModelo7 };

// What the download reads from one record text.
struct Fichada {
    bool valida = false;
    std::int32_t tarjeta = 0;
    std::int32_t dia = 0;       // YYYYMMDD
    std::int32_t minutos = 0;   // after midnight
    std::string reloj;          // clock code, blanks trimmed
    std::string lector;         // reader code
    // The error line of an invalid record.
    std::string lineaError;
};

// Clock code stored for the punches of a model 7 recorder: "0" and the clock's number, or the last two
// characters of a number of two characters or more (a clock code has two characters).
std::string RelojModelo7(std::string_view numero);

// Reads a record text (UTF-8; positions count characters). `relojModelo7` is the clock code of a model 7
// recorder; `campos` the fields of the punch text line an invalid record text of a file was built from
// (its error line shows them). A record of a recorder whose reader code is no CodigoValido is invalid.
Fichada LeerRegistro(std::string_view texto, OrigenRegistro origen, std::string_view relojModelo7 = {},
                     const CamposLinea* campos = nullptr);

// Punch text line of a kept punch: "00123 12/05/2004 08:30 01 20".
std::string LineaBackup(const Fichada& f);
// Error line of a kept punch written after the first invalid record: "00123 20040512 08:30 01 20".
std::string LineaErrorAceptada(const Fichada& f);

} // namespace q47::staff
