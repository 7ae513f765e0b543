// Repair figures: a main database of 20,000 punches made from the template, damaged five ways on a
// copy, then repaired; prints which pages were damaged, the punches they held and the punches kept.
// Run build/bin/repair_damage.
#include "platform/dao/dao.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace q47::dao;
namespace fs = std::filesystem;

namespace {

// Number of punches inserted into REG. When an interior page is damaged, it is also the figure
// shown as the punches there.
constexpr int kPunches = 20000;

// One page of REG's table b-tree as dbstat reports it. For a leaf page, cells is the number of
// rows that page stores.
struct Page {
    long long number, cells;
    bool leaf;
};

// Lists REG's b-tree pages in page order through the dbstat virtual table. Index pages are left
// out, since they carry their index's name rather than 'REG'.
std::vector<Page> regPages(const std::string& path)
{
    std::vector<Page> out;
    Database db = Database::open(path);
    Recordset rs = db.openRecordset("SELECT pageno, ncell, pagetype FROM dbstat WHERE name='REG' ORDER BY pageno",
                                    RecordsetType::Snapshot);
    for (; !rs.eof(); rs.moveNext())
        out.push_back({rs.get(0).asInt(), rs.get(1).asInt(), rs.get(2).asText() == "leaf"});
    return out;
}

// Overwrites one whole 4096-byte page with a constant byte. Page numbers start at 1, so page 3
// begins at offset 8192. Opening with in|out keeps the rest of the file and its length.
void smash(const std::string& path, long long page)
{
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp((page - 1) * 4096);
    const std::string junk(4096, '\x5A');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

} // namespace

int main()
{
    const std::string tmpl = std::string(Q47_BIN_DIR) + "/Q47BDA.Q47";
    // A folder of this run's own, so that two runs at once do not damage each other's copies.
    const fs::path dir = fs::temp_directory_path() / ("q47-repair-damage-" + std::to_string(::getpid()));
    // The folder is cleared before use, in case a previous run with the same pid left files
    // behind.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string sound = (dir / "SANA.MDB").string();
    fs::copy_file(tmpl, sound);
    {
        Database db = Database::open(sound);
        Transaction tx(db);
        // Row values follow i. For example, i=250 gives card 1000 (250%50=0), hour 310
        // (1750%1440), date 20240102 (250/200=1) and legajo "L0".
        for (int i = 0; i < kPunches; ++i)
            db.execute("INSERT INTO REG (REGTAR, REGHOR, REGFEC, REGREL, REGLEC, REGDWN, REGLEG, REGMNL) VALUES (?,?,?,?,?,?,?,?)",
                       {1000 + i % 50, (i * 7) % 1440, 20240101 + (i / 200) % 28, "01", i % 2 ? "21" : "20", 1,
                        "L" + std::to_string(i % 50), 2});
        // One transaction, so all 20,000 inserts are written by a single commit.
        tx.commit();
    }
    // The page map is read once from the sound file. It stays valid for every case because each
    // case starts from a fresh copy of that same file.
    const auto pages = regPages(sound);
    std::vector<Page> leaves, interior;
    for (const auto& p : pages)
        (p.leaf ? leaves : interior).push_back(p);
    // Assumes 4096-byte pages, the same size smash uses.
    const long long filePages = static_cast<long long>(fs::file_size(sound) / 4096);
    std::printf("file: %lld pages of 4096 bytes; REG: %zu leaf pages, %zu interior\n\n", filePages, leaves.size(),
                interior.size());

    // cut is the number of trailing pages dropped, with 0 meaning none. withTemplate is true only
    // when page 1 is smashed, since that page holds the header and schema. Leaves are picked at
    // 1/3, 1/4 and 3/4 of the leaf list. For a 400-page file, the cut case drops 50 pages.
    struct Case {
        const char* name;
        std::vector<long long> smashed;
        long long cut;
        bool withTemplate;
    } cases[] = {
        {"one damaged leaf page", {leaves[leaves.size() / 3].number}, 0, false},
        {"two damaged leaf pages", {leaves[leaves.size() / 4].number, leaves[3 * leaves.size() / 4].number}, 0, false},
        {"damaged interior page", {interior.front().number}, 0, false},
        {"last 1/8 of the file cut off", {}, filePages / 8, false},
        {"damaged first page (template)", {1}, 0, true},
    };
    std::printf("%-32s %-28s %12s %12s\n", "case", "REG pages damaged", "punches there", "punches kept");
    for (const auto& c : cases) {
        const std::string path = (dir / "VORDAT.MDB").string();
        // overwrite_existing resets the work copy from the sound file, so damage from one case
        // never carries into the next.
        fs::copy_file(sound, path, fs::copy_options::overwrite_existing);
        for (const long long p : c.smashed)
            smash(path, p);
        if (c.cut > 0)
            fs::resize_file(path, static_cast<std::uintmax_t>((filePages - c.cut) * 4096));
        std::string damaged;
        long long there = 0;
        for (const auto& p : pages) {
            // A page is gone if it was smashed or lies past the new end. With the example above,
            // that is pages 351 to 400.
            const bool gone = std::count(c.smashed.begin(), c.smashed.end(), p.number) > 0 ||
                              (c.cut > 0 && p.number > filePages - c.cut);
            if (!gone)
                continue;
            damaged += (damaged.empty() ? "" : ",") + std::to_string(p.number) + (p.leaf ? "" : "(int)");
            // Only leaf cells are counted as punches. Interior pages are listed with "(int)" but
            // add nothing to the count.
            there += p.leaf ? p.cells : 0;
        }
        // Page 1 holds the header and schema, so the label replaces whatever list was built.
        if (std::count(c.smashed.begin(), c.smashed.end(), 1))
            damaged = "1 (header, schema)";
        // A smashed interior page cuts off the rows beneath it. The count is then set to the whole
        // table.
        for (const auto& p : interior)
            if (std::count(c.smashed.begin(), c.smashed.end(), p.number))
                there = kPunches;   // every punch lies below the root
        try {
            const RepairReport r = c.withTemplate ? repairDatabase(path, tmpl) : repairDatabase(path);
            // If the report has no REG entry, the number of punches kept is counted as 0.
            const long long kept = r.rowsByTable.count("REG") ? r.rowsByTable.at("REG") : 0;
            std::printf("%-32s %-28s %12lld %12lld\n", c.name, damaged.c_str(), there, kept);
        } catch (const DaoError& e) {
            std::printf("%-32s %-28s %12lld  failed: %s\n", c.name, damaged.c_str(), there, e.description().c_str());
        }
    }
    fs::remove_all(dir);
    return 0;
}
