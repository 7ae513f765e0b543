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
#include <optional>
#include <string>

namespace {

// Prints to stdout. It runs for --help, which exits 0, and for a bad or incomplete command line,
// which exits 2.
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
        "  --oversize N       record frames of a download run on to N body bytes\n"
        "  --coalesce         ACK and answer in one write\n"
        "  --split-bytes      write one byte at a time\n"
        "  --quiet            do not print the exchange\n";
}

// Everything the command line sets. transportChosen stays false unless --pty or --tcp appears, and
// without it the simulator does not start.
struct Options {
    recsim::Config cfg;
    recsim::Knobs knobs;
    recsim::ModemKnobs modem;
    bool transportChosen = false;
    bool quiet = false;
};

// The command line into `o`; the exit code when the program ends here (help, a wrong option).
std::optional<int> parseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Consumes the argument after the option as its value. When there is none, it exits the
        // process with code 2 at once, so parseOptions never returns in that case.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "recorder-sim: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        // If both --pty and --tcp are given, the last one wins, because each overwrites
        // cfg.transport.
        if (a == "--pty") {
            o.cfg.transport = recsim::Transport::Pty;
            o.transportChosen = true;
        } else if (a == "--tcp") {
            o.cfg.transport = recsim::Transport::Tcp;
            // atoi gives 0 for text that is not a number, and port 0 means any free loopback port,
            // so "--tcp abc" still listens.
            o.cfg.tcpPort = std::atoi(next().c_str());
            o.transportChosen = true;
        } else if (a == "--model") {
            o.cfg.model = std::atoi(next().c_str());
        } else if (a == "--address") {
            o.cfg.address = next();
        } else if (a == "--records") {
            o.cfg.records = std::atoi(next().c_str());
        } else if (a == "--baud") {
            o.knobs.baud = std::atoi(next().c_str());
        } else if (a == "--modem") {
            o.modem.enabled = true;
        } else if (a == "--dial-reply") {
            o.modem.dialReply = next();
        } else if (a == "--silent") {
            o.knobs.silent = true;
        } else if (a == "--nak") {
            o.knobs.nakReplies = std::atoi(next().c_str());
        } else if (a == "--ack-from") {
            o.knobs.ackFromAttempt = std::atoi(next().c_str());
        } else if (a == "--bad-check") {
            std::string v = next();
            // Any value other than "always" gives Once, a misspelt one included.
            o.knobs.badCheck = v == "always" ? recsim::BadCheck::Always : recsim::BadCheck::Once;
        } else if (a == "--stop-after") {
            o.knobs.stopAfterRecords = std::atoi(next().c_str());
        } else if (a == "--oversize") {
            o.knobs.oversizeRecords = std::atoi(next().c_str());
        } else if (a == "--coalesce") {
            o.knobs.coalesceAckAndAnswer = true;
        } else if (a == "--split-bytes") {
            o.knobs.splitBytes = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::cerr << "recorder-sim: unknown option " << a << "\n";
            usage();
            return 2;
        }
    }
    // The model is checked only after the loop. For example, "--pty --model 8" prints usage and
    // exits 2, and so does a command line with no transport.
    if (!o.transportChosen || o.cfg.model < 0 || o.cfg.model > 7) {
        usage();
        return 2;
    }
    // No value means parsing went through and the simulator should run.
    return std::nullopt;
}

// Runs the simulator until SIGINT or SIGTERM.
int run(const Options& o)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // The signals are blocked before the simulator is built, so its thread never takes SIGINT or
    // SIGTERM. They then reach only sigwait below and cannot end the process before stop() runs.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);  // the simulator thread inherits the mask

    recsim::RecorderSim sim(o.cfg);
    sim.setKnobs(o.knobs);
    sim.setModemKnobs(o.modem);
    if (!o.quiet)
        sim.setLogSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    std::string error;
    if (!sim.start(&error)) {
        std::cerr << "recorder-sim: " << error << "\n";
        return 1;
    }
    // std::endl flushes, so a parent that reads stdout through a pipe gets the path or address as
    // soon as the line is open.
    if (o.cfg.transport == recsim::Transport::Pty)
        std::cout << sim.devicePath() << std::endl;
    else
        std::cout << "127.0.0.1:" << sim.tcpPort() << std::endl;

    int sig = 0;
    // Blocks until SIGINT or SIGTERM. stop() then ends and joins the thread before the line is
    // closed.
    sigwait(&set, &sig);
    sim.stop();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    // Set before parsing so that --records can override it; without it the Config default of 0
    // would store no sample punches.
    o.cfg.records = 10;
    // A value here ends the program with that code: 0 for help, 2 for a wrong option.
    if (const auto code = parseOptions(argc, argv, o))
        return *code;
    return run(o);
}
