#pragma once
// Minutes <-> "HH:MM" texts used by the day computation.

#include <cstdint>
#include <string>
#include <string_view>

namespace q47::hours {

std::string MinutosAHora(std::int32_t minutos, std::string_view formatoHoras);
std::int32_t HoraAMinutos(std::string_view texto);

} // namespace q47::hours
