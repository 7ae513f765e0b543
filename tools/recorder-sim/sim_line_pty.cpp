// The line as a pseudo-terminal: the host opens the slave path as it opens a serial port, and
// the simulator holds the master. A slave descriptor of the simulator's own keeps the line up, in
// raw mode, while the host has it closed.
#include "tools/recorder-sim/sim_line.h"

#include "platform/comm/pseudo_terminal.h"

#include <chrono>
#include <thread>

namespace recsim {
namespace {

class PtyLine final : public SimLine {
public:
    ~PtyLine() override { closeEnds(); }

    bool open(std::string* error)
    {
        if (!openWake(error))
            return false;
        if (!q47::comm::openPseudoTerminal(pty_, error))
            return false;
        path_ = pty_.slavePath;
        return true;
    }

    std::string devicePath() const override { return path_; }

protected:
    int dataFd() const override { return pty_.master; }
    // The slave of our own stays open, so a failed read passes; a short pause keeps the thread
    // from spinning on it.
    LineInput readEnded(bool eof, int timeoutMs) override
    {
        if (!eof)
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs > 0 ? 1 : 0));
        return {};
    }
    void closeEnds() override { q47::comm::closePseudoTerminal(pty_); }

private:
    q47::comm::PseudoTerminal pty_;
    std::string path_;  // kept after closing
};

} // namespace

std::unique_ptr<SimLine> openPtyLine(std::string* error)
{
    auto line = std::make_unique<PtyLine>();
    if (!line->open(error))
        return nullptr;
    return line;
}

} // namespace recsim
