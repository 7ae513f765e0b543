#pragma once
// Serial port over POSIX termios: raw 8-bit line (ETX 0x03 and NAK 0x15 pass as data), no flow
// control, opened non-blocking and exclusive (a port in use fails to open).
#include "platform/comm/serial_port.h"

#include <vector>

namespace q47::comm {

class PosixSerialPort final : public SerialPort {
public:
    PosixSerialPort() = default;
    ~PosixSerialPort() override;
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    bool open(int portNumber, std::string_view settings) override;
    void setPortMapFile(const std::string& file) override { m_mapFile = file; }
    // Opens a device path directly (the port map's answer for "COMn").
    bool openDevice(const std::string& path, std::string_view settings, int portNumber = 0);
    void close() override;
    bool isOpen() const override { return m_fd >= 0; }
    int portNumber() const override { return m_port; }
    std::string settings() const override { return m_settings; }
    std::string lastError() const override { return m_error; }
    bool lineLost() override;

    int pending() override;
    std::string readAll() override;
    bool write(std::string_view bytes) override;
    void discardInput() override;

    bool setDtr(bool on) override;
    std::optional<bool> carrierDetect() override;
    std::optional<bool> clearToSend() override;

    int descriptor() const override { return m_fd; }

private:
    std::optional<bool> modemLine(int bit);
    bool fail(const std::string& what);

    int m_fd = -1;
    bool m_lost = false;  // a read or write found the device gone
    bool m_setExclusive = false;  // exclusive mode was set by this port, not found set
    int m_port = 0;
    std::string m_settings;
    std::string m_error;
    std::string m_mapFile;  // "": the port map in use by default
    std::vector<char> m_buffer;  // where a read lands, kReadLimit bytes once the port is first read
};

} // namespace q47::comm
