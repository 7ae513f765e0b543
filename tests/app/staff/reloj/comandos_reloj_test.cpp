// The recorder commands against the recorder simulator on a pseudo-terminal mapped to "COM1".
#include "app/staff/reloj/ComandosReloj.h"
#include "clocklink/ErrorInfo.h"
#include "tests/clocklink/sim_rig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace q47::staff;
using q47::testing::sampleText;

namespace {

// Each row pairs a date and time with the data text DatosFechaHora builds: two-digit year, month
// and day, one weekday digit, then hour and minutes. The weekday digit counts Sunday as 0, so 14
// July 2004 (a Wednesday) gives 3 and 1 January 2000 (a Saturday) gives 6.
TEST(ComandosReloj, DateAndTimeData)
{
    const struct {
        QDate fecha;
        QTime hora;
        const char* datos;
    } casos[] = {
        {QDate(2004, 7, 14), QTime(8, 5, 59), "04071430805"},   // a Wednesday; seconds are not sent
        {QDate(2026, 6, 14), QTime(23, 59), "26061402359"},     // a Sunday
        {QDate(2026, 6, 13), QTime(0, 0), "26061360000"},       // a Saturday
        {QDate(2000, 1, 1), QTime(12, 30), "00010161230"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(DatosFechaHora(c.fecha, c.hora), c.datos) << c.datos;
}

// Before each test, a simulated recorder holding three punches is mapped as COM1 and selected on
// the host.
class ComandosRelojSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim = q47::testing::startSim(0, 3);
        host.map.map(1, sim->devicePath());
        host.select(1, 0);
    }

    std::unique_ptr<recsim::RecorderSim> sim;
    q47::testing::Host host;
};

TEST_F(ComandosRelojSim, AReadingIsTheStatusThenTheDownloadOfWhatItCounted)
{
    // The status answer carries the recorder's clock, so setting it first lets the Init fields be
    // checked against known values.
    sim->setClock(2026, 5, 14, 9, 41);
    ASSERT_EQ(LeerEstado(host.tr), rexalx::kTrOk);
    EXPECT_EQ(host.tr.InitRecords(), 3);
    EXPECT_EQ(std::vector<int>({host.tr.InitYear(), host.tr.InitMonth(), host.tr.InitDay(), host.tr.InitHour(),
                                host.tr.InitMinutes()}),
              std::vector<int>({2026, 5, 14, 9, 41}));

    ASSERT_EQ(PedirRegistros(host.tr), rexalx::kTrOk);
    std::vector<std::string> registros;
    // The loop ends when ReceiveData returns false; each true turn leaves one record in
    // PacketData.
    while (host.tr.ReceiveData())
        registros.push_back(host.tr.PacketData());
    EXPECT_EQ(registros, (std::vector<std::string>{sampleText(1), sampleText(2), sampleText(3)}));
    EXPECT_EQ(sim->punches().size(), 3u);   // a download erases nothing
}

TEST_F(ComandosRelojSim, SettingTheClockAndErasingChangeTheRecorder)
{
    ASSERT_TRUE(GrabarFechaHora(host.tr, QDate(2004, 7, 14), QTime(8, 5)));
    const auto log = sim->setTimeLog();
    ASSERT_FALSE(log.empty());
    // The set-time frame the simulator logged must carry the same data text as the first row of
    // DateAndTimeData.
    EXPECT_NE(log[0].data.find("04071430805"), std::string::npos) << log[0].data;
    const auto reloj = sim->clock();
    EXPECT_EQ(std::vector<int>({reloj.year, reloj.month, reloj.day, reloj.hour, reloj.minute}),
              std::vector<int>({2004, 7, 14, 8, 5}));

    ASSERT_TRUE(BorrarRegistros(host.tr));
    EXPECT_TRUE(sim->punches().empty());
    // A fresh status read after erasing shows the recorder now counts no records.
    ASSERT_EQ(LeerEstado(host.tr), rexalx::kTrOk);
    EXPECT_EQ(host.tr.InitRecords(), 0);
}

TEST_F(ComandosRelojSim, ARecorderOutOfReachChangesNothingAndEachCommandSaysSo)
{
    host.select(2, 0);   // "COM2": not in the port map
    EXPECT_EQ(LeerEstado(host.tr), rexalx::kTrRuntime);
    EXPECT_EQ(PedirRegistros(host.tr), rexalx::kTrRuntime);
    EXPECT_FALSE(GrabarFechaHora(host.tr, QDate(2004, 7, 14), QTime(8, 5)));
    EXPECT_FALSE(BorrarRegistros(host.tr));
    // Every command failed before sending, so the simulator received nothing and kept its three
    // punches.
    EXPECT_TRUE(sim->commandsReceived().empty());
    EXPECT_EQ(sim->punches().size(), 3u);
}

} // namespace
