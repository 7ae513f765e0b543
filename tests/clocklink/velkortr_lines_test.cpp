// What the control reads of the modem lines, through a serial port double: a real modem raises
// the carrier line while a call is up, which a pseudo-terminal cannot show.
#include "clocklink/VelkorTR.h"

#include <gtest/gtest.h>

using namespace rexalx;

namespace {

// A port with a modem that answers every command line "OK" and a dial "CONNECT 9600".
class ModemLinePort : public q47::comm::SerialPort {
public:
    std::optional<bool> carrier;
    bool dtr = false;
    std::vector<std::string> written;

    bool open(int port, std::string_view settings) override
    {
        m_open = true;
        m_port = port;
        m_settings = std::string(settings);
        return true;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    int portNumber() const override { return m_open ? m_port : 0; }
    std::string settings() const override { return m_settings; }
    std::string lastError() const override { return {}; }
    int pending() override { return static_cast<int>(m_input.size()); }
    std::string readAll() override { return std::exchange(m_input, {}); }
    bool write(std::string_view bytes) override
    {
        written.emplace_back(bytes);
        if (bytes.rfind("ATD", 0) == 0)
            m_input += "\r\nCONNECT 9600\r\n";
        else if (bytes.rfind("AT", 0) == 0)
            m_input += "\r\nOK\r\n";
        return m_open;
    }
    void discardInput() override { m_input.clear(); }
    bool setDtr(bool on) override
    {
        dtr = on;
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

} // namespace

TEST(VelkorTRLines, ModemLinkIsConnectedWhileTheCarrierIsUp)
{
    auto owned = std::make_unique<ModemLinePort>();
    ModemLinePort* port = owned.get();
    VelkorTR tr(std::move(owned));
    tr.setPhone("P 5551234");
    tr.setConnectTimeOut(1);
    EXPECT_FALSE(tr.Connected());
    port->carrier = false;
    tr.setConnect(true);
    EXPECT_EQ(tr.ErrorInfo(), 0);
    EXPECT_TRUE(port->dtr);
    ASSERT_FALSE(port->written.empty());
    EXPECT_EQ(port->written[port->written.size() - 2], "ATDP 5551234\r");
    EXPECT_EQ(port->written.back(), std::string(3, '\x06')); // three ACKs after CONNECT
    EXPECT_FALSE(tr.Connected()); // the carrier line says the call is gone
    port->carrier = true;
    EXPECT_TRUE(tr.Connected());
}

TEST(VelkorTRLines, DirectLineIsConnectedWhileThePortIsOpen)
{
    auto owned = std::make_unique<ModemLinePort>();
    VelkorTR tr(std::move(owned));
    EXPECT_FALSE(tr.Connected());
    tr.setConnect(true);
    EXPECT_EQ(tr.ErrorInfo(), 0);
    EXPECT_TRUE(tr.Connected());
    tr.setCnxType(1); // a TCP link that was never opened
    EXPECT_FALSE(tr.Connected());
}
