#pragma once
// Time and text helpers of the general module: minutes and "HH:MM" texts, recorder model names, and
// the wait that keeps the window responsive.

#include <cstdint>
#include <string>
#include <string_view>

// Whole hours formatted with hoursFormat (its "0"s set the least number of digits), ":", then the
// remaining minutes as two digits. A negative value keeps its sign in both parts (-90, "00" -> "-01:-30").
std::string MinutosAHora(std::int32_t minutes, std::string_view hoursFormat);

// The inverse for the texts the program builds: -1 for texts shorter than 5 characters; otherwise the
// hours part (all but the last three characters) x 60 + the minutes part (last two characters), each
// read as the number at its start, blanks ignored; a "-" in the hours part makes the result negative.
// A result beyond the 32-bit range is an overflow: q47::core::AppError.
std::int32_t HoraAMinutos(std::string_view text);

// The number at the start of a text as the former runtime read it ("8:" gives 8, "" and "ab" give 0):
// blanks anywhere ignored, an optional sign, digits, an optional decimal point.
double Val(std::string_view text);

// Minutes / 60 and minutes % 60, truncated toward zero. Hours beyond the 16-bit range are an
// overflow: q47::core::AppError.
std::int16_t ParteHoras(std::int32_t minutes);
std::int16_t ParteMinutos(std::int32_t minutes);

// True for the empty time "  :  " (":" once trimmed), or when a ":" at the second character or later
// has a number before it and a number after it. No range check: "25:99" is valid.
bool isHoraValida(std::string_view text);

// A valid time text in 5-character form ("8:3" -> "08:30"); "  :  " when there is no ":" at the second
// character or later (":30:" has one: it gives ":30:0").
std::string NormalizarHora(std::string_view text);

// Display name of recorder model 0..7; "" for any other index.
std::string NombreModelo(std::int16_t model);

// Returns once `seconds` have passed on the monotonic clock, processing window events on every turn
// and sleeping about a millisecond between turns. Zero or less returns at once.
void Esperar(double seconds);
