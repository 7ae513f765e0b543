// The control by identity and dispatch identifier, as the program calls it late-bound.
#include "clocklink/RexalX.h"
#include "clocklink/VelkorTR.h"
#include "tests/clocklink/sim_rig.h"

#include <gtest/gtest.h>

using namespace rexalx;
using q47::component::DispId;
using q47::component::Variant;

// The library exposes a single class, and its names and ids must match what late-bound callers
// look up. CreateObject accepts the program id in any letter case and the class id bare or in
// braces, and it returns null for an unknown id.
TEST(VelkorTRDispatch, IdentitiesAndCreation)
{
    ASSERT_EQ(Classes().size(), 1u);
    const auto& id = *Classes()[0];
    EXPECT_EQ(id.progId, "REXALX.VelkorTR");
    EXPECT_EQ(id.className, "VelkorTR");
    EXPECT_EQ(id.classId, "6062192b-f482-11d5-b933-0030210fa1a9");
    EXPECT_EQ(id.dispatchName, "_VelkorTR");
    EXPECT_EQ(id.dispatchId, "53aa1ffd-a97b-4b56-b144-662a80c58862");
    EXPECT_EQ(id.eventName, "__VelkorTR");
    EXPECT_EQ(id.eventId, "b4597a9b-55a1-43f7-b6cc-146ba565dfc3");
    for (const char* name : {"REXALX.VelkorTR", "rexalx.velkortr", "6062192b-f482-11d5-b933-0030210fa1a9",
                             "{6062192B-F482-11D5-B933-0030210FA1A9}"})
        EXPECT_NE(CreateObject(name), nullptr) << name;
    EXPECT_EQ(CreateObject("TalvoCommon.IniFile"), nullptr);
}

// members() keeps declaration order, not id order: the ids mostly descend, but LastOnlineEvent and
// OnlineMode sit out of sequence, so the whole list is compared.
TEST(VelkorTRDispatch, MembersInTheInterfaceOrder)
{
    auto obj = CreateObject("REXALX.VelkorTR");
    const std::vector<std::pair<DispId, std::string>> expected{
        {0x6803006d, "InitRecords"}, {0x6803006e, "InitRecordsError"}, {0x6803006c, "InitDay"},
        {0x6803006b, "InitMonth"}, {0x6803006a, "InitYear"}, {0x68030069, "InitHour"},
        {0x68030068, "InitMinutes"}, {0x68030067, "ExecuteData"}, {0x68030066, "ExecuteLen"},
        {0x68030065, "PacketData"}, {0x68030064, "PacketLen"}, {0x68030063, "Phone"},
        {0x68030062, "SerialPort"}, {0x68030061, "SerialSpeed"}, {0x68030060, "TCPHostAddress"},
        {0x6803005f, "TCPRemotePort"}, {0x6803005e, "TRNumber"}, {0x6803005d, "TRType"},
        {0x6803005c, "Retries"}, {0x6803005b, "TimeOut"}, {0x6803005a, "CnxType"},
        {0x68030059, "Connected"}, {0x68030058, "ModemDriver"}, {0x68030057, "ModemCfgFile"},
        {0x68030056, "ConnectTimeOut"}, {0x68030055, "ModemCount"}, {0x68030054, "ModemName"},
        {0x68030070, "LastOnlineEvent"}, {0x68030053, "CancelActivity"}, {0x68030052, "Execute"},
        {0x68030051, "ErrorInfo"}, {0x68030050, "Connect"}, {0x6803004f, "ReceiveData"},
        {0x6803006f, "OnlineMode"}};
    EXPECT_EQ(obj->members(), expected);
    // Set-only members cannot be read, read-only ones cannot be written.
    for (DispId setOnly : {disp::Execute, disp::SerialPort, disp::CancelActivity, disp::Connect}) {
        try {
            obj->get(setOnly);
            ADD_FAILURE() << std::hex << setOnly;
        } catch (const q47::component::Error& e) {
            EXPECT_EQ(e.number(), 438);
        }
    }
    // ErrorInfo rejects writes, and a fresh object reports 0 as a 16-bit value; ModemName is
    // called with an index argument and yields text.
    EXPECT_THROW(obj->set(disp::ErrorInfo, Variant(std::int16_t(1))), q47::component::Error);
    EXPECT_EQ(obj->get(disp::ErrorInfo), Variant(std::int16_t(0)));
    EXPECT_EQ(obj->get(disp::OnlineMode), Variant(false));
    EXPECT_EQ(obj->call(disp::ModemName, {Variant(std::int16_t(0))}).kind(), Variant::Kind::Text);
}

TEST(VelkorTRDispatch, DownloadLateBound)
{
    // Three punches on port 3, driven only through set, get and events, as a late-bound caller
    // would drive them.
    auto sim = q47::testing::startSim(0, 3);
    q47::testing::PortMapFile map;
    map.map(3, sim->devicePath());
    auto tr = CreateObject("REXALX.VelkorTR");
    std::vector<std::pair<DispId, std::vector<Variant>>> events;
    tr->advise([&](DispId id, std::vector<Variant>& args) { events.emplace_back(id, args); });

    tr->set(*tr->dispIdOf("TimeOut"), Variant(std::int32_t(1)));
    tr->set(*tr->dispIdOf("TRNumber"), Variant("1"));
    tr->set(*tr->dispIdOf("TRType"), Variant(std::int16_t(0)));
    tr->set(*tr->dispIdOf("SerialPort"), Variant(std::int16_t(3)));
    // The speed is given as text with a trailing space, and the status command that follows still
    // succeeds.
    tr->set(*tr->dispIdOf("SerialSpeed"), Variant("9600 "));
    tr->set(disp::ExecuteLen, Variant(std::int16_t(0)));
    // Setting Execute runs that command before returning, so ErrorInfo can be read at once: code 1
    // reads the status and fills InitRecords, code 10 starts the download.
    tr->set(disp::Execute, Variant(std::int16_t(1)));
    ASSERT_EQ(tr->get(disp::ErrorInfo).toInt32(), 0);
    EXPECT_EQ(tr->get(disp::InitRecords).toInt32(), 3);
    tr->set(disp::Execute, Variant(std::int16_t(10)));
    ASSERT_EQ(tr->get(disp::ErrorInfo).toInt32(), 0);
    // By then three events have arrived; the third is the download event, carrying the record
    // count twice.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].first, disp::EvDownload);
    EXPECT_EQ(events[2].second, (std::vector<Variant>{Variant(std::int32_t(3)), Variant(std::int32_t(3))}));
    int taken = 0;
    // The loop takes at most InitRecords records and stops early if ReceiveData reports none;
    // characters 5 to 8 of each record hold month and day.
    while (taken < tr->get(disp::InitRecords).toInt32() && tr->get(disp::ReceiveData).toBool()) {
        EXPECT_EQ(tr->get(disp::PacketData).toText().substr(5, 4), "0102"); // 2 January
        ++taken;
    }
    EXPECT_EQ(taken, 3);
    EXPECT_TRUE(tr->get(disp::Connected).toBool());
    // The link stays open after the commands; writing false to Connect closes it.
    tr->set(disp::Connect, Variant(false));
    EXPECT_FALSE(tr->get(disp::Connected).toBool());
}

TEST(VelkorTRDispatch, CountBeyondSixteenBitsCrossesWhole)
{
    // The simulator reports a count of 40000, above the 16-bit maximum of 32767, so InitRecords
    // must come back as a 32-bit 40000 while InitDay keeps its 16-bit kind. No port or number is
    // set, so the defaults reach the recorder mapped on port 1.
    auto sim = q47::testing::startSim(0, 1);
    sim->updateKnobs([](recsim::Knobs& k) { k.countText = std::string("40000"); });
    q47::testing::PortMapFile map;
    map.map(1, sim->devicePath());
    auto tr = CreateObject("REXALX.VelkorTR");
    tr->set(disp::TimeOut, Variant(std::int32_t(1)));
    tr->set(disp::Execute, Variant(std::int16_t(1)));
    ASSERT_EQ(tr->get(disp::ErrorInfo).toInt32(), 0);
    EXPECT_EQ(tr->get(disp::InitRecords), Variant(std::int32_t(40000)));
    EXPECT_EQ(tr->get(disp::InitDay).kind(), Variant::Kind::Int16);
}
