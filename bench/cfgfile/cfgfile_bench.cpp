// Cost of the configuration round trips: one key read, one key written (a whole-file atomic
// replace with fsync), a full LoadCfg and a full SaveCfg of "Q47WIN.CFG".
#include "app/core/CCfgFile.h"
#include "sharedobj/IniFile.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

struct Setup {
    QTemporaryDir dir;
    TalvoCommon::IniFile ini;
    CCfgFile cfg{ini};
    std::string file;
    Setup()
    {
        file = (dir.path() + "/Q47WIN.CFG").toStdString();
        cfg.Init(QString::fromStdString(file));
        cfg.LoadCfg();
        if (!cfg.SaveCfg())
            std::abort();
    }
};

void BM_INIRead(benchmark::State& state)
{
    Setup s;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.ini.INIRead("HOURS", "CCH", s.file, ""));
}
BENCHMARK(BM_INIRead);

void BM_INIWrite(benchmark::State& state)
{
    Setup s;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.ini.INIWrite("COMMON", "ACTIVE", "2", s.file));
}
BENCHMARK(BM_INIWrite)->Unit(benchmark::kMicrosecond);

void BM_LoadCfg(benchmark::State& state)
{
    Setup s;
    for (auto _ : state)
        s.cfg.LoadCfg();
}
BENCHMARK(BM_LoadCfg)->Unit(benchmark::kMicrosecond);

void BM_SaveCfg(benchmark::State& state)
{
    Setup s;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.cfg.SaveCfg());
}
BENCHMARK(BM_SaveCfg)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
