// Bounds of the simulator's histories: a simulator that runs for days keeps a fixed amount of
// memory, holding the most recent part of each log.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace recsim {

// Keeps the last `keep` bytes of a history once it has grown to twice that (amortised: one move per
// `keep` bytes appended).
inline void boundBytes(std::string& history, std::size_t keep)
{
    if (history.size() > 2 * keep)
        history.erase(0, history.size() - keep);
}

// The same for a list: its last `keep` entries once it holds twice that.
template <class T>
void boundEntries(std::vector<T>& history, std::size_t keep)
{
    if (history.size() > 2 * keep)
        history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(keep));
}

} // namespace recsim
