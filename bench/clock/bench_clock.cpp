// bench_clock [records]  (default 2000; exit status 1 when the download failed)
//
// Downloads from the recorder simulator over a pseudo-terminal, the simulator sending one byte per
// 1.04 ms as a 9600-baud line would. Prints:
//   - records per second, and that rate as a share of what the line allows for the bytes the
//     recorder sent (goal: at least 0.97);
//   - the CPU time of the thread that runs the control as a share of the wall time of the download
//     (goal: under 1%); the simulator runs in a thread of its own and is not counted;
//   - how often that thread went to sleep and woke again, per byte from the recorder: a figure of
//     the code alone, where the CPU share also depends on what else the machine runs.
// A first, shorter run of 300 records gives the same figures for the download the tests describe; with
// 300 records or fewer asked for, that run alone is made, of the number asked for.
#include "clocklink/VelkorTR.h"
#include "platform/comm/port_map.h"
#include "tools/recorder-sim/recorder_sim.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr double kRatioGoal = 0.97;
constexpr double kCpuGoalPercent = 1.0;

struct ThreadUsage {
    double cpu = 0;     // seconds, user and system
    long sleeps = 0;    // voluntary context switches
};

ThreadUsage threadUsage()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return {static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
                + static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6,
            u.ru_nvcsw};
}

struct Figures {
    int records = 0;
    double wall = 0, cpu = 0;
    long sleeps = 0;
    size_t recorderBytes = 0, hostBytes = 0;
    long pumpTurns = 0;
    int error = 0;
};

Figures download(int count, int baud, const std::string& mapFile)
{
    recsim::Config cfg;
    cfg.model = 0;
    cfg.records = count;
    recsim::RecorderSim sim(cfg);
    std::string why;
    if (!sim.start(&why)) {
        std::fprintf(stderr, "simulator: %s\n", why.c_str());
        std::exit(1);
    }
    std::ofstream(mapFile) << "[PUERTOS]\r\nCOM1=" << sim.devicePath() << "\r\n";

    Figures f;
    rexalx::VelkorTR tr;
    tr.SetPump([&] { ++f.pumpTurns; });
    tr.setTimeOut(3);
    tr.setExecute(1);
    if (tr.ErrorInfo() != 0 || tr.InitRecords() != count) {
        std::fprintf(stderr, "status failed: %d\n", tr.ErrorInfo());
        std::exit(1);
    }
    sim.updateKnobs([&](recsim::Knobs& k) { k.baud = baud; });
    sim.clearLogs();
    f.pumpTurns = 0;
    const auto start = std::chrono::steady_clock::now();
    const ThreadUsage before = threadUsage();
    tr.setExecute(10);
    const ThreadUsage after = threadUsage();
    f.cpu = after.cpu - before.cpu;
    f.sleeps = after.sleeps - before.sleeps;
    f.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.error = tr.ErrorInfo();
    f.records = tr.InitRecords();
    f.recorderBytes = sim.bytesSent().size();
    f.hostBytes = sim.bytesReceived().size();
    return f;
}

void report(const char* title, const Figures& f, int baud)
{
    const double bytesPerSecond = baud / 10.0;
    const double lineTime = f.recorderBytes / bytesPerSecond;
    const double lineTimeAll = (f.recorderBytes + f.hostBytes) / bytesPerSecond;
    std::printf("%s\n", title);
    std::printf("  records %d (ErrorInfo %d) in %.2f s: %.1f records/s\n", f.records, f.error, f.wall, f.records / f.wall);
    std::printf("  bytes from the recorder %zu, from the control %zu\n", f.recorderBytes, f.hostBytes);
    std::printf("  line limit for the recorder's bytes: %.1f records/s; ratio %.3f (goal >= %.2f)\n",
                f.records / lineTime, lineTime / f.wall, kRatioGoal);
    // The pseudo-terminal does not pace the control's ACKs; on a real line each takes its byte time.
    std::printf("  with the control's bytes taking their line time too: ratio %.3f\n",
                lineTimeAll / (f.wall + f.hostBytes / bytesPerSecond));
    std::printf("  CPU of the control's thread %.3f s = %.2f%% of wall time (goal < %.0f%%); %ld pump turns\n",
                f.cpu, 100.0 * f.cpu / f.wall, kCpuGoalPercent, f.pumpTurns);
    std::printf("  the control's thread slept and woke %ld times: %.2f per byte from the recorder\n", f.sleeps,
                f.recorderBytes ? static_cast<double>(f.sleeps) / static_cast<double>(f.recorderBytes) : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int baud = 9600;
    char tmpl[] = "/tmp/q47benchXXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    const std::string mapFile = dir + "/Q47PORT.INI";
    q47::comm::setPortMapFile(mapFile);

    constexpr int kShortRun = 300;
    if (count > kShortRun)
        report("Download of 300 records at 9600 baud", download(kShortRun, baud, mapFile), baud);
    const Figures f = download(count, baud, mapFile);
    report(("Download of " + std::to_string(count) + " records at 9600 baud").c_str(), f, baud);
    std::filesystem::remove_all(dir);
    // Figures of a download that failed measure nothing.
    return f.error == 0 ? 0 : 1;
}
