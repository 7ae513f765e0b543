// Appending 100,000 REG rows through the recordset layer in batched mode against raw prepared inserts
// in one transaction, and 10,000 seeks on REG index PPAL. Prints rates and their ratio, measured in the
// same run on files of the same layout and durability settings.
//
//   bench_dao [FOLDER [RUNS [ROWS]]]   (best of RUNS alternating runs, default 7; ROWS appended, default
//                                      100,000; BATCH=N commits every N rows)
//
// The machine's disk and neighbours move single runs by a third; the best of seven alternating runs
// keeps the ratio within a few hundredths from one call to the next.
#include "app/core/DbSchema.h"
#include "platform/dao/dao.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <random>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
int gRows = 100000;   // set from the command line before any measurement
constexpr int kSeeks = 10000;
constexpr double kGoal = 0.8; // layer rate / raw rate

double seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

struct Punch {
    long long card, minutes, day;
    std::string rel, lec, leg;
};

Punch punch(int i)
{
    return {1000 + i % 500, (i * 7) % 1440, 20240101 + (i / 2000) % 28, "0" + std::to_string(1 + i % 9), i % 2 ? "21" : "20",
            "L" + std::to_string(i % 500)};
}

// The two appends are never inlined, so that a profiler counts each on its own.
[[gnu::noinline]] double layerAppend(const std::string& path)
{
    q47db::CreateDatabaseFile(path, q47db::MainDbTables());
    auto db = q47::dao::Database::open(path);
    const auto t0 = Clock::now();
    {
        q47::dao::Batch batch(db, std::getenv("BATCH") ? std::atoi(std::getenv("BATCH")) : 0);
        auto rs = db.openRecordset("REG");
        for (int i = 0; i < gRows; ++i) {
            const Punch p = punch(i);
            rs.addNew();
            rs["REGTAR"] = p.card;
            rs["REGHOR"] = p.minutes;
            rs["REGFEC"] = p.day;
            rs["REGREL"] = p.rel;
            rs["REGLEC"] = p.lec;
            rs["REGDWN"] = 1;
            rs["REGLEG"] = p.leg;
            rs["REGMNL"] = 2;
            rs.update();
        }
        rs.close();
        batch.end();
    }
    db.close();
    return seconds(t0);
}

[[gnu::noinline]] double rawAppend(const std::string& path)
{
    q47db::CreateDatabaseFile(path, q47db::MainDbTables());
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=-16384", nullptr, nullptr, nullptr);
    const auto t0 = Clock::now();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO REG (REGTAR,REGHOR,REGFEC,REGREL,REGLEC,REGDWN,REGLEG,REGMNL) VALUES (?,?,?,?,?,?,?,?)", -1,
                       &st, nullptr);
    for (int i = 0; i < gRows; ++i) {
        const Punch p = punch(i);
        sqlite3_bind_int64(st, 1, p.card);
        sqlite3_bind_int64(st, 2, p.minutes);
        sqlite3_bind_int64(st, 3, p.day);
        sqlite3_bind_text(st, 4, p.rel.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, p.lec.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 6, 1);
        sqlite3_bind_text(st, 7, p.leg.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 8, 2);
        if (sqlite3_step(st) != SQLITE_DONE) {
            std::fprintf(stderr, "raw insert failed: %s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return seconds(t0);
}

double seeks(const std::string& path, int& found)
{
    auto db = q47::dao::Database::open(path);
    auto rs = db.openRecordset("REG");
    rs.setIndex("PPAL");
    std::mt19937 rng(47);
    std::uniform_int_distribution<int> pick(0, gRows * 11 / 10); // about one in eleven misses
    found = 0;
    const auto t0 = Clock::now();
    for (int i = 0; i < kSeeks; ++i) {
        const int k = pick(rng);
        const Punch p = punch(k);
        rs.seek({p.card, k < gRows ? p.day : 20991231, p.minutes, p.rel, p.lec});
        found += rs.noMatch() ? 0 : 1;
    }
    return seconds(t0);
}

// Walks 1,000 rows forward from the first and 1,000 backward from the last on REG index PPAL.
void walks(const std::string& path, double& forward, double& backward)
{
    auto db = q47::dao::Database::open(path);
    auto rs = db.openRecordset("REG");
    rs.setIndex("PPAL");
    auto t0 = Clock::now();
    rs.moveFirst();
    for (int i = 0; i < 1000 && !rs.eof(); ++i)
        rs.moveNext();
    forward = seconds(t0);
    t0 = Clock::now();
    rs.moveLast();
    for (int i = 0; i < 1000 && !rs.bof(); ++i)
        rs.movePrevious();
    backward = seconds(t0);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string() + "/q47bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    if (argc > 3)
        gRows = std::max(1, std::atoi(argv[3]));
    // Best of alternating runs: other work on the machine only ever makes a run slower.
    double raw = 1e9, layer = 1e9;
    for (int run = 0; run < runs; ++run) {
        std::filesystem::remove(dir + "/raw.mdb");
        std::filesystem::remove(dir + "/layer.mdb");
        raw = std::min(raw, rawAppend(dir + "/raw.mdb"));
        layer = std::min(layer, layerAppend(dir + "/layer.mdb"));
    }
    int found = 0;
    const double seek = seeks(dir + "/layer.mdb", found);
    const char* batch = std::getenv("BATCH");
    const std::string cadence = batch ? std::string(batch) + " rows/commit"
                                      : "a commit every " + std::to_string(q47::dao::kBatchCommitInterval.count()) + " ms";
    std::printf("append %d REG rows, raw prepared inserts, one transaction: %.3f s (%.0f rows/s, best of %d)\n", gRows, raw,
                gRows / raw, runs);
    std::printf("append %d REG rows, recordset layer, batched (%s): %.3f s (%.0f rows/s, best of %d)\n", gRows,
                cadence.c_str(), layer, gRows / layer, runs);
    std::printf("layer rate / raw rate: %.2f (goal >= %.2f)  %s\n", raw / layer, kGoal, raw / layer >= kGoal ? "met" : "NOT MET");
    std::printf("%d seeks on REG index PPAL: %.3f s (%.1f us/seek, %d found)\n", kSeeks, seek, seek * 1e6 / kSeeks, found);
    double fwd = 0, back = 0;
    walks(dir + "/layer.mdb", fwd, back);
    std::printf("1000 MoveNext on REG index PPAL: %.3f s (%.1f us/move); 1000 MovePrevious: %.3f s (%.1f us/move)\n", fwd,
                fwd * 1e3, back, back * 1e3);
    std::filesystem::remove_all(dir);
    return 0;
}
