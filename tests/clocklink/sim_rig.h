#pragma once
// A recorder simulator on a pseudo-terminal mapped to "COM1" (or on a loopback TCP port), and a
// host of the clock control as the program drives it, for the clock link's tests.
#include "clocklink/VelkorTR.h"
#include "platform/comm/mono_clock.h"
#include "tests/clocklink/frames.h"
#include "tests/platform/comm/pty_pair.h"
#include "tools/recorder-sim/recorder_sim.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace q47::testing {

inline std::unique_ptr<recsim::RecorderSim> startSim(int model, int records, std::string address = "1",
                                                      recsim::Transport transport = recsim::Transport::Pty)
{
    recsim::Config cfg;
    cfg.transport = transport;
    cfg.model = model;
    cfg.address = std::move(address);
    cfg.records = records;
    auto sim = std::make_unique<recsim::RecorderSim>(cfg);
    std::string error;
    EXPECT_TRUE(sim->start(&error)) << error;
    return sim;
}

// Record text of the simulator's sample punch i (1-based), models 0-6 at `address`, in June 2026.
inline std::string sampleText(int i, const std::string& address = "1")
{
    const recsim::Punch p = recsim::samplePunches(i).back();
    std::string card = p.card;
    while (card.size() > 1 && card[0] == '0')
        card.erase(0, 1);
    return "02026" + p.month + p.day + p.hour + p.minute + "0" + address + p.reader + card;
}

// The same for model 7: no clock number, no reader, the card as sent.
inline std::string sampleText7(int i)
{
    const recsim::Punch p = recsim::samplePunches(i).back();
    return "02026" + p.month + p.day + p.hour + p.minute + p.card;
}

// Lets `ms` milliseconds pass without serving anything.
inline void idle(int ms)
{
    const auto start = q47::comm::nowMs();
    while (q47::comm::nowMs() - start < ms)
        q47::comm::sleepMs(1);
}

// The clock control with a port map of its own, driven as the program drives it (TimeOut 1 s,
// two attempts, June 2026 as the computer's date).
struct Host {
    PortMapFile map;
    rexalx::VelkorTR tr;
    std::vector<std::pair<int, int>> progress;
    std::function<void()> onPump;
    std::function<void(int, int)> onDownload;

    Host()
    {
        tr.SetPump([this] {
            if (onPump)
                onPump();
        });
        tr.EvDownload = [this](int total, int current) {
            progress.emplace_back(total, current);
            if (onDownload)
                onDownload(total, current);
        };
        tr.setTodaySource([] { return rexalx::Today{2026, 6}; });
        tr.setTimeOut(1);
        tr.setRetries(2);
    }

    // The clock bar's settings for a recorder on "COM<port>".
    void select(int port, int model, const std::string& number = "1", const std::string& speed = "9600 ")
    {
        tr.setTRNumber(number);
        tr.setTRType(model);
        tr.setSerialPort(port);
        tr.setSerialSpeed(speed);
    }

    // The settings of a recorder behind a TCP converter on this machine.
    void selectTcp(int tcpPort, int connectTimeOut = 1)
    {
        tr.setCnxType(1);
        tr.setTCPHostAddress("127.0.0.1");
        tr.setTCPRemotePort(tcpPort);
        tr.setConnectTimeOut(connectTimeOut);
    }

    int run(int code, const std::string& data = {})
    {
        tr.setExecuteLen(static_cast<int>(data.size()));
        tr.setExecuteData(data);
        tr.setExecute(code);
        return tr.ErrorInfo();
    }

    // The program's download: command 1, command 10, then InitRecords records.
    std::vector<std::string> download(int* error = nullptr)
    {
        std::vector<std::string> texts;
        int e = run(1);
        if (e == 0) {
            e = run(10);
            const int n = tr.InitRecords();
            for (int i = 0; i < n; ++i) {
                EXPECT_TRUE(tr.ReceiveData()) << "record " << i + 1;
                texts.push_back(tr.PacketData());
            }
        }
        if (error)
            *error = e;
        return texts;
    }
};

} // namespace q47::testing
