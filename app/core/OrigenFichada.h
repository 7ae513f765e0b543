#pragma once
// Where a stored punch came from: the number REG.REGMNL holds.

#include <cstdint>

namespace q47::core {

enum class OrigenFichada : std::int32_t {
    Archivo = 1,   // imported from a punch file
    Reloj = 2,     // read from a recorder
    Manual = 3,    // entered by hand in the punch editor
};

// The number stored for `origen`.
constexpr std::int32_t CodigoOrigen(OrigenFichada origen) { return static_cast<std::int32_t>(origen); }

} // namespace q47::core
