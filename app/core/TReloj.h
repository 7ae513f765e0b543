#pragma once
// One configured time recorder and the clock list file "Q47WIN.REL": 20-byte records, record n at
// offset (n - 1) x 20 for program n = 1..100, 16-bit little-endian numbers, single-byte (Windows-1252)
// texts padded with blanks, no header.

#include <array>
#include <cstdint>
#include <string>

struct TReloj {
    std::int16_t Estado = 0;      // 1 for a defined clock
    std::int16_t Programa = 0;    // program number; -1 deleted; 0 never used
    std::string Numero;           // clock number, 1 character
    std::int16_t Modelo = 0;      // model index 0..7
    std::string Puerto;           // "COM1".."COM9", 4 characters
    std::string Velocidad;        // serial speed, 5 characters as stored ("9600 ")
    std::int16_t Reservado1 = 0;
    std::int16_t Reservado2 = 0;
};

inline constexpr int kMaxRelojes = 100;
inline constexpr std::size_t kRelojBytes = 20;
inline constexpr const char* kRelojesFile = "Q47WIN.REL";

// Slots 0..100; slot n holds program n, slot 0 stays empty.
using TRelojes = std::array<TReloj, kMaxRelojes + 1>;

// A clock counts as defined when its Programa is greater than 0.
inline bool RelojDefinido(const TReloj& r) { return r.Programa > 0; }

// Clock 1 on "COM1" at "9600", used when the file does not exist.
TReloj RelojPorDefecto();

// One record as its 20 bytes, and back. Texts keep their stored form (blanks included).
std::string CodificarReloj(const TReloj& r);
TReloj DecodificarReloj(const char* bytes20);

// Reads the clock list: complete records from the start, at most 100, record n into slot n; other
// slots empty. A missing file gives the default clock in slot 1 and creates nothing; an existing empty
// file gives no clock. A file that exists but cannot be read throws q47::core::AppError.
void LeerRelojes(const std::string& path, TRelojes& relojes);

// Writes slots 1..100 as records 1..100 (deleted and empty ones included), atomically (a temporary file
// beside it, flushed, then renamed over it: a failure leaves the former list whole). A list file
// marked read-only, or a folder of that name, is refused, as the configuration's save refuses one:
// q47::core::AppError, the file left as it is.
void GuardarRelojes(const std::string& path, const TRelojes& relojes);
