// The simulator's end of the line, and the one place its thread waits: bytes from the host, a host
// connecting or leaving, or a wake-up from another thread (a stop, or a record to send). The end is
// a pseudo-terminal or a loopback TCP listener with its one connection, chosen once when the line
// is opened; everything above it reads and writes bytes without knowing which.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace recsim {

// What one wait brought.
struct LineInput {
    enum Kind {
        Nothing,        // time up, a wake-up that is no stop, or nothing to read yet
        Stop,           // woken to stop
        Bytes,          // bytes from the host (in `bytes`)
        HostConnected,  // TCP: a host connected where none was
        HostReplaced,   // TCP: a new host took the place of the connected one
        HostLeft,       // TCP: the host closed its connection, or it failed
    } kind = Nothing;
    std::string bytes;
};

class SimLine {
public:
    virtual ~SimLine();
    SimLine(const SimLine&) = delete;
    SimLine& operator=(const SimLine&) = delete;

    // Waits up to timeoutMs (0: only looks) for the host or a wake-up. A wake-up is taken in and
    // the host's side is still looked at, unless the wake-up is a stop.
    LineInput wait(int timeoutMs);
    // Waits up to ms for a wake-up alone (a pause that a stop cuts short).
    void pause(int ms);
    // Writes the bytes to the host; stops early when the line fails or stays full for two
    // seconds. How many bytes left; 0 with no host to write to.
    std::size_t write(std::string_view bytes);

    // From any thread.
    void wake();
    void requestStop();
    bool stopping() const { return stopping_; }

    // Closes every descriptor; the device path and the port stay readable.
    void close();

    virtual std::string devicePath() const { return {}; }  // pseudo-terminal slave
    virtual int tcpPort() const { return 0; }              // loopback port listened on

protected:
    SimLine() = default;
    bool openWake(std::string* error);

    virtual int dataFd() const = 0;              // where the host's bytes come and go; -1: no host
    virtual int listenFd() const { return -1; }  // readable when a host connects; -1: none
    virtual LineInput acceptHost() { return {}; }
    // A read from dataFd() that brought nothing: the end of the input (`eof`) or an error.
    virtual LineInput readEnded(bool eof, int timeoutMs) = 0;
    virtual void closeEnds() = 0;

private:
    void drainWake();
    void closeWake();

    int wake_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
};

// The slave path of a new pseudo-terminal is where the host opens the line.
std::unique_ptr<SimLine> openPtyLine(std::string* error);
// Listens on a loopback port (0: any free one) for the host to connect.
std::unique_ptr<SimLine> openTcpLine(int port, std::string* error);

} // namespace recsim
