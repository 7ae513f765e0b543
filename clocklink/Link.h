#pragma once
// One back end of the byte pipe fCom: a serial port (SerialLink) or a TCP connection (TcpLink).
// fCom picks one when its link type is set and runs every operation on it; a link type of neither
// kind is no link at all (nothing opens, sends go nowhere, nothing is ever read).
#include <functional>
#include <string>
#include <string_view>

namespace rexalx {

// Link types, numbered as the control's CnxType and fCom's PL_PhysicalInterface number them.
enum LinkType : int { kLinkNone = 0, kLinkTcp = 1, kLinkSerial = 2 };

// The control's settings a link opens with; each back end reads those that concern it.
struct LinkSettings {
    int serialPort = 0;
    std::string serialSpeed;  // as the host set it, trailing blanks included
    std::string host;
    int tcpPort = 0;
    int connectTimeOut = 0;   // seconds
};

// How an opening link waits: one turn of a wait (the host's pump, then a short sleep), a pause of
// some seconds, and whether the host has cancelled.
struct LinkWait {
    std::function<void()> turn;
    std::function<void(double seconds)> pause;
    std::function<bool()> cancelled;
};

class Link {
public:
    virtual ~Link() = default;

    // --- The byte pipe.
    // False when the link is not open (nothing sent).
    virtual bool send(std::string_view bytes) = 0;
    // What is waiting now, at most kReadLimit bytes.
    virtual std::string read() = 0;
    virtual int pending() = 0;
    // Drops what is waiting now, once; bytes that arrive meanwhile stay for the next read.
    virtual void clear() = 0;
    // Descriptor to wait on for input, -1 when none is open.
    virtual int descriptor() const = 0;
    // Whether the link reports arrivals with a receive notification (the serial port does).
    virtual bool notifiesArrivals() const { return false; }
    // The shortest time one byte takes to arrive, in microseconds: a serial line cannot bring bytes
    // faster than its speed. 0 where bytes may come in bursts (TCP) or there is no line.
    virtual int byteMicros() const { return 0; }

    // --- Opening and closing.
    // Where the settings send a link of this kind; a change of it opens the link afresh.
    virtual std::string where(const LinkSettings& settings) const = 0;
    // Opens the link as the settings say, waiting through `wait` while it completes; the control's
    // ErrorInfo of the outcome (ErrorInfo.h). An open link that already goes there is kept.
    virtual int open(const LinkSettings& settings, const LinkWait& wait) = 0;
    // Open (connected) and still there: its device not gone, its peer not gone.
    virtual bool isUp() = 0;
    // Nothing open nor on its way.
    virtual bool isClosed() = 0;
    virtual void close() = 0;
};

} // namespace rexalx
