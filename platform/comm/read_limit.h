#pragma once
// The most bytes one read of a link takes. A peer that never stops sending cannot make a read grow
// without bound or hold the reader past its time-out: what is left waits for the next read.
#include <cstddef>

namespace q47::comm {

inline constexpr std::size_t kReadLimit = 64 * 1024;

} // namespace q47::comm
