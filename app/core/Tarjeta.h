#pragma once
// The card identifier of an employee in its four forms. In card mode it is a decimal card number; in
// touch mode (ModoTouch = 1) the number of a touch-memory key, typed and shown in hexadecimal.
//
//   form                 card mode                          touch mode
//   value (EMPTRJ)       the typed number                   the typed hexadecimal number
//   text (EMPXTA)        the typed text, trimmed            upper-case hexadecimal, no padding
//   list column          decimal, zero-padded to            upper-case hexadecimal, zero-padded to
//                        LongTarjeta digits                 LongTouch digits
//   card box             decimal, no padding                upper-case hexadecimal, no padding

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CCfgFile;

namespace q47::core {

// The card settings of the configuration.
struct ModoTarjeta {
    bool touch = false;    // ModoTouch = 1
    int longTarjeta = 5;   // LongTarjeta: digits shown for a card number
    int longTouch = 4;     // LongTouch: digits shown for a touch-key number

    int Digitos() const { return touch ? longTouch : longTarjeta; }
    static ModoTarjeta De(const CCfgFile& cfg);
};

// A card number written in digits only: decimal, or (touch keys) hexadecimal of either case; at most
// 2147483647 (7FFFFFFF). No sign, blank, fraction or other letter: nothing else is a card.
std::optional<std::int32_t> NumeroTarjeta(std::string_view digitos, bool hexadecimal);

// The value of a typed card text (blanks around ignored), or nothing when it is no card: its digits
// only (NumeroTarjeta, hexadecimal in touch mode), and not 0. "-5", "+30" and "42.0" are no cards.
std::optional<std::int32_t> LeerTarjeta(std::string_view texto, bool touch);

// The card box form: decimal, or upper-case hexadecimal in touch mode; no padding.
std::string TextoTarjeta(std::int32_t valor, bool touch);

// The list form: the card box form with zeros in front up to `digitos` (at most 14 zeros); a text as
// long as that or longer is left as it is.
std::string TextoTarjetaLista(std::int32_t valor, bool touch, int digitos);
inline std::string TextoTarjetaLista(std::int32_t valor, const ModoTarjeta& modo)
{
    return TextoTarjetaLista(valor, modo.touch, modo.Digitos());
}

// The text kept beside the value (EMPXTA): the typed text, trimmed, in card mode (leading zeros kept);
// the value's hexadecimal form in touch mode.
std::string TextoTarjetaGuardado(std::string_view tecleado, std::int32_t valor, bool touch);

} // namespace q47::core
