#pragma once
// A recorder simulator on a pseudo-terminal mapped to "COM1" (or on a loopback TCP port), for the
// clock link's tests.
#include "tests/platform/comm/pty_pair.h"
#include "tools/recorder-sim/recorder_sim.h"

#include <gtest/gtest.h>
#include <memory>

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

inline std::string frameOf(const std::string& body)
{
    std::string f = std::string(1, '\x02') + body + '\x03';
    unsigned char x = 0;
    for (char c : f)
        x ^= static_cast<unsigned char>(c);
    return f + static_cast<char>(x);
}

inline unsigned char checkOf(const std::string& body)
{
    return static_cast<unsigned char>(frameOf(body).back());
}

} // namespace q47::testing
