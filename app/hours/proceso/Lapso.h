#pragma once
// Span measuring and settlement of the processing engine.

#include <cstdint>

namespace q47::hours {

// Minutes between an entry and an exit punch of one working day (times in minutes after midnight).
// A span of at most `redondeo` minutes (entry not after exit) counts 0. With `aplicarRedondeo` the
// entry moves up to the next multiple of `redondeo` counted from the start of its hour (the grid
// may pass minute 60). An exit before the (rounded) entry falls on the next day. Never negative.
// `redondeo` must be at least 1 (core::AppError otherwise).
std::int32_t Lapso(std::int32_t pEntra, std::int32_t pSale, bool aplicarRedondeo, std::int32_t redondeo);

// The span plus the tolerance, cut down to a whole number of units (division toward zero).
// `unidad` must be at least 1 (core::AppError otherwise).
std::int32_t AjustarUL(std::int32_t lapso, std::int16_t tolerancia, std::int16_t unidad);

} // namespace q47::hours
