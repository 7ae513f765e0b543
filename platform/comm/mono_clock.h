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

// The same clock in microseconds, and a sleep until a moment of it (none when it has passed).
std::int64_t nowUs();
void sleepUntilUs(std::int64_t when);

// The host's event pump: processes pending window events. Called on every turn of a wait so the
// host stays responsive, can serve a cancel button and receive progress events.
using HostPump = std::function<void()>;

// The longest a wait of the clock link goes without calling the host's pump (50 calls a second
// keep windows responsive). Bytes that arrive in between are taken at once; they do not wait for
// the next call.
inline constexpr int kPumpIntervalMs = 20;

} // namespace q47::comm
