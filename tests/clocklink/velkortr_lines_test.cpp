// What the control reads of the modem lines, through a serial port double: a real modem raises
// the carrier line while a call is up, which a pseudo-terminal cannot show.
#include "clocklink/VelkorTR.h"
#include "tests/clocklink/port_double.h"

#include <gtest/gtest.h>

using namespace rexalx;

namespace {

// A port with a modem that answers every command line "OK" and a dial "CONNECT 9600".
class ModemLinePort : public q47::testing::PortDouble {
public:
    ModemLinePort()
    {
        reply = [](const std::string& bytes) {
            if (bytes.rfind("ATD", 0) == 0)
                return std::string("\r\nCONNECT 9600\r\n");
            if (bytes.rfind("AT", 0) == 0)
                return std::string("\r\nOK\r\n");
            return std::string();
        };
    }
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
