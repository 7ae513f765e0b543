#pragma once
// A serial port double for what a pseudo-terminal cannot show: the DTR line, the carrier line and
// the order in which the dialer writes, switches lines and closes. It keeps every write (in
// `written`) and every write, DTR switch and close in order (in `events`), and answers each write
// by `reply` (a modem's answer, "" for none).
#include "platform/comm/serial_port.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace q47::testing {

class PortDouble : public q47::comm::SerialPort {
public:
    std::vector<std::string> events;
    std::vector<std::string> written;
    std::optional<bool> carrier;
    bool dtr = false;
    std::function<std::string(const std::string& bytes)> reply;

    bool open(int portNumber, std::string_view settings) override
    {
        m_open = true;
        m_port = portNumber;
        m_settings = std::string(settings);
        return true;
    }
    void close() override
    {
        m_open = false;
        events.push_back("close");
    }
    bool isOpen() const override { return m_open; }
    int portNumber() const override { return m_open ? m_port : 0; }
    std::string settings() const override { return m_settings; }
    std::string lastError() const override { return {}; }
    int pending() override { return static_cast<int>(m_input.size()); }
    std::string readAll() override { return std::exchange(m_input, std::string()); }
    bool write(std::string_view bytes) override
    {
        if (!m_open)
            return false;
        written.emplace_back(bytes);
        events.emplace_back(bytes);
        if (reply)
            m_input += reply(written.back());
        return true;
    }
    void discardInput() override { m_input.clear(); }
    bool setDtr(bool on) override
    {
        dtr = on;
        events.push_back(on ? "DTR on" : "DTR off");
        return true;
    }
    std::optional<bool> carrierDetect() override { return carrier; }
    std::optional<bool> clearToSend() override { return std::nullopt; }
    int descriptor() const override { return -1; }

private:
    bool m_open = false;
    int m_port = 0;
    std::string m_settings;
    std::string m_input;
};

} // namespace q47::testing
