#pragma once
// How a card identifier is shown: in decimal, or in upper-case hexadecimal (its 32 bits) in touch
// mode; padded on the left with zeros to the configured digits when shorter, never by more than 14
// zeros; a longer number is shown whole.

#include <cstdint>
#include <string>

std::string TextoTarjeta(std::int32_t tarjeta, int modoTouch, int longTarjeta, int longTouch);
