#pragma once
// A serial port as the clock link uses it: open "COMn" with "9600,n,8,1"-style settings, move bytes,
// and the few modem lines the dialer and the link status need. PosixSerialPort is the real one;
// tests of modem-line handling derive their own.
#include <optional>
#include <string>
#include <string_view>

namespace q47::comm {

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens "COM<portNumber>" with a settings text like "9600,n,8,1". False when the port does not
    // exist, is held by another process, or the settings are not valid; lastError() says why.
    virtual bool open(int portNumber, std::string_view settings) = 0;
    // The port map that turns "COMn" into a device (port_map.h); "" for the one in use by default.
    virtual void setPortMapFile(const std::string& file) { (void)file; }
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual int portNumber() const = 0;     // number it was opened with, 0 when closed
    virtual std::string settings() const = 0; // settings text it was opened with
    virtual std::string lastError() const = 0;

    // True once the open device has gone away (a USB adapter unplugged, a terminal hung up): the
    // port stays open, and useless, until it is closed and opened again.
    virtual bool lineLost() { return false; }

    virtual int pending() = 0;              // bytes waiting to be read
    virtual std::string readAll() = 0;      // every byte waiting now, at most kReadLimit (read_limit.h)
    virtual bool write(std::string_view bytes) = 0; // all of them, or false
    virtual void discardInput() = 0;

    // Modem lines. A line the device does not have (a pseudo-terminal has none) is "not available":
    // setDtr gives false, the inputs give nothing. That is never an error.
    virtual bool setDtr(bool on) = 0;
    virtual std::optional<bool> carrierDetect() = 0;
    virtual std::optional<bool> clearToSend() = 0;

    // Descriptor to wait on for input, -1 when there is none.
    virtual int descriptor() const = 0;
};

} // namespace q47::comm
