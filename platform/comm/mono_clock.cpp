/*
 * Reads and sleeps on std::chrono::steady_clock, so nowMs and nowUs count from the same fixed
 * point.
 */
#include "platform/comm/mono_clock.h"

#include <chrono>
#include <thread>

namespace q47::comm {

std::int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void sleepMs(int ms)
{
    // Zero or a negative wait gives the processor up once instead of sleeping.
    if (ms <= 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::int64_t nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void sleepUntilUs(std::int64_t when)
{
    using namespace std::chrono;
    // A moment already passed returns at once.
    std::this_thread::sleep_until(steady_clock::time_point(duration_cast<steady_clock::duration>(microseconds(when))));
}

} // namespace q47::comm
