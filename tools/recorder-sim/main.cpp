// recorder-sim: a simulated time recorder to run beside the program.
//   recorder-sim --pty [--model M] [--address A] [--records N]     prints the device to use
//   recorder-sim --tcp PORT [--model M] [--address A] [--records N]
// Faults and the modem front can be switched on from the command line (see --help).
#include "tools/recorder-sim/recorder_sim.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

void usage()
{
    std::cout <<
        "usage: recorder-sim (--pty | --tcp PORT) [options]\n"
        "  --model M          recorder model 0..7 (default 0)\n"
        "  --address A        recorder number (default 1)\n"
        "  --records N        punches in the store (default 10)\n"
        "  --baud B           pace the bytes it writes at B baud\n"
        "  --modem            put a Hayes modem in front of the recorder\n"
        "  --dial-reply TEXT  modem answer to ATD (default \"CONNECT 9600\"; \"\" = silence)\n"
        "  --silent           answer nothing\n"
        "  --nak N            answer the next N command frames with NAK only\n"
        "  --ack-from K       acknowledge a command frame from its K-th attempt on\n"
        "  --bad-check once|always\n"
        "  --stop-after K     a download sends K records, then goes silent\n"
        "  --coalesce         ACK and answer in one write\n"
        "  --split-bytes      write one byte at a time\n"
        "  --quiet            do not print the exchange\n";
}

} // namespace

int main(int argc, char** argv)
{
    recsim::Config cfg;
    cfg.records = 10;
    recsim::Knobs knobs;
    recsim::ModemKnobs modem;
    bool transportChosen = false;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "recorder-sim: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--pty") {
            cfg.transport = recsim::Transport::Pty;
            transportChosen = true;
        } else if (a == "--tcp") {
            cfg.transport = recsim::Transport::Tcp;
            cfg.tcpPort = std::atoi(next().c_str());
            transportChosen = true;
        } else if (a == "--model") {
            cfg.model = std::atoi(next().c_str());
        } else if (a == "--address") {
            cfg.address = next();
        } else if (a == "--records") {
            cfg.records = std::atoi(next().c_str());
        } else if (a == "--baud") {
            knobs.baud = std::atoi(next().c_str());
        } else if (a == "--modem") {
            modem.enabled = true;
        } else if (a == "--dial-reply") {
            modem.dialReply = next();
        } else if (a == "--silent") {
            knobs.silent = true;
        } else if (a == "--nak") {
            knobs.nakReplies = std::atoi(next().c_str());
        } else if (a == "--ack-from") {
            knobs.ackFromAttempt = std::atoi(next().c_str());
        } else if (a == "--bad-check") {
            std::string v = next();
            knobs.badCheck = v == "always" ? recsim::BadCheck::Always : recsim::BadCheck::Once;
        } else if (a == "--stop-after") {
            knobs.stopAfterRecords = std::atoi(next().c_str());
        } else if (a == "--coalesce") {
            knobs.coalesceAckAndAnswer = true;
        } else if (a == "--split-bytes") {
            knobs.splitBytes = true;
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::cerr << "recorder-sim: unknown option " << a << "\n";
            usage();
            return 2;
        }
    }
    if (!transportChosen || cfg.model < 0 || cfg.model > 7) {
        usage();
        return 2;
    }

    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);  // the simulator thread inherits the mask

    recsim::RecorderSim sim(cfg);
    sim.setKnobs(knobs);
    sim.setModemKnobs(modem);
    if (!quiet)
        sim.setLogSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    std::string error;
    if (!sim.start(&error)) {
        std::cerr << "recorder-sim: " << error << "\n";
        return 1;
    }
    if (cfg.transport == recsim::Transport::Pty)
        std::cout << sim.devicePath() << std::endl;
    else
        std::cout << "127.0.0.1:" << sim.tcpPort() << std::endl;

    int sig = 0;
    sigwait(&set, &sig);
    sim.stop();
    return 0;
}
