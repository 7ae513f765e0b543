#pragma once
// Monotonic millisecond clock for every wait of the clock link: it never jumps back at midnight
// nor when the wall clock is set.
#include <cstdint>
#include <functional>

namespace q47::comm {

// Milliseconds since an arbitrary fixed point; only differences mean anything.
std::int64_t nowMs();

// Sleeps about `ms` milliseconds (0 yields the processor once).
void sleepMs(int ms);

// The host's event pump: processes pending window events. Called on every turn of a wait so the
// host stays responsive, can serve a cancel button and receive progress events.
using HostPump = std::function<void()>;

} // namespace q47::comm
