/*
 * Reads rows straight from the pages of a SQLite file, without the engine, so a damaged file still
 * yields what is readable. PageFile reads the header, or guesses the page size when the header is
 * unreadable, and hands out whole pages. readSchema reads the schema tree from page 1 and gives up
 * on any fault. salvageTables walks each table's tree through Walker, keeping rows whose rowids
 * fit the range their parent allows and noting the pages and rowid ranges lost. All walks share
 * one set of used pages, so no page is taken twice; when anything is missing, the unused table
 * leaf pages left over are gathered as orphans.
 */
#include "platform/dao/salvage.h"

#include "platform/dao/dao_error.h"
#include "platform/text/syserror.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace q47::dao::detail {

namespace {

constexpr std::uint8_t kInteriorTable = 0x05;
constexpr std::uint8_t kLeafTable = 0x0D;
constexpr std::uint8_t kInteriorIndex = 0x02;
constexpr std::uint8_t kLeafIndex = 0x0A;
// Bounds the recursion of walk(): a page deeper than this counts as damaged.
constexpr int kMaxDepth = 20;

std::uint32_t be16(const std::string& p, std::size_t at)
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(p[at])) << 8) | static_cast<unsigned char>(p[at + 1]);
}

std::uint32_t be32(const std::string& p, std::size_t at)
{
    return (be16(p, at) << 16) | be16(p, at + 2);
}

// A variable-length integer of the file format; false when it runs past `end`.
bool varint(const std::string& p, std::size_t& at, std::size_t end, std::uint64_t& out)
{
    // Seven bits per byte while the high bit is set, then all eight bits of a ninth byte: 0x81
    // 0x00 reads as 128.
    out = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= end)
            return false;
        const auto b = static_cast<unsigned char>(p[at++]);
        if (i == 8) {
            out = (out << 8) | b;
            return true;
        }
        out = (out << 7) | (b & 0x7F);
        if (!(b & 0x80))
            return true;
    }
    return true;
}

// The header of one b-tree page, checked against the page's size.
struct Btree {
    std::uint8_t type = 0;
    std::size_t header = 0;            // where the page header starts (100 on page 1)
    std::vector<std::uint32_t> cells;  // cell offsets
    std::uint32_t rightChild = 0;
    bool interior() const { return type == kInteriorTable || type == kInteriorIndex; }
};

std::optional<Btree> parseBtree(const std::string& p, std::uint32_t pageNo, std::uint32_t usable)
{
    Btree b;
    b.header = pageNo == 1 ? 100 : 0;
    // The page must be a full usable size and its header must fit in it, so a page 1 with a usable
    // size under 112 is rejected.
    if (p.size() < usable || b.header + 12 > usable)
        return std::nullopt;
    b.type = static_cast<std::uint8_t>(p[b.header]);
    if (b.type != kInteriorTable && b.type != kLeafTable && b.type != kInteriorIndex && b.type != kLeafIndex)
        return std::nullopt;
    const std::size_t hdrSize = b.interior() ? 12 : 8;
    const std::uint32_t count = be16(p, b.header + 3);
    std::uint32_t content = be16(p, b.header + 5);
    // A content start of 0 stands for 65536, which does not fit in two bytes.
    if (content == 0)
        content = 65536;
    const auto fragmented = static_cast<unsigned char>(p[b.header + 7]);
    const std::size_t pointers = b.header + hdrSize;
    const std::size_t pointersEnd = pointers + 2 * static_cast<std::size_t>(count);
    if (fragmented > 60 || pointersEnd > usable || content > usable || (count > 0 && content < pointersEnd))
        return std::nullopt;
    if (b.interior()) {
        b.rightChild = be32(p, b.header + 8);
        // Page 0 does not exist and page 1 is the schema root, so a right child below 2 marks the
        // page as damaged.
        if (b.rightChild < 2)
            return std::nullopt;
    }
    b.cells.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t at = be16(p, pointers + 2 * i);
        // Each cell must lie in the content area, after the pointer array, with at least 4 bytes
        // before the usable end.
        if (at < content || at < pointersEnd || at + 4 > usable)
            return std::nullopt;
        b.cells.push_back(at);
    }
    return b;
}

// A serial type's value from `body`; false for a reserved type or a value past `end`.
bool decodeValue(const std::string& p, std::size_t& at, std::size_t end, std::uint64_t type, Value& out)
{
    auto integer = [&](int n) -> bool {
        if (at + static_cast<std::size_t>(n) > end)
            return false;
        // Sign extension: a set top bit starts v as all ones, so the two bytes 0xFF 0xFE read as
        // -2.
        std::uint64_t v = static_cast<unsigned char>(p[at]) & 0x80 ? ~std::uint64_t{0} : 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | static_cast<unsigned char>(p[at + static_cast<std::size_t>(i)]);
        at += static_cast<std::size_t>(n);
        out = Value(static_cast<long long>(v));
        return true;
    };
    switch (type) {
    case 0: out = Value(); return true;
    case 1: return integer(1);
    case 2: return integer(2);
    case 3: return integer(3);
    case 4: return integer(4);
    case 5: return integer(6);
    case 6: return integer(8);
    case 7: {
        if (at + 8 > end)
            return false;
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = (bits << 8) | static_cast<unsigned char>(p[at + static_cast<std::size_t>(i)]);
        at += 8;
        double d;
        // The 8 bytes are big-endian; once assembled into an integer, their bit pattern is copied
        // into the double.
        std::memcpy(&d, &bits, sizeof d);
        out = Value(d);
        return true;
    }
    case 8: out = Value(0); return true;
    case 9: out = Value(1); return true;
    case 10:
    case 11: return false;
    default: {
        // Types 12 and up hold n bytes, even types as blobs and odd ones as text, and both are
        // read into a text Value. Type 19 takes (19 - 13) / 2 = 3 bytes.
        const std::uint64_t n = (type - (type % 2 ? 13 : 12)) / 2;
        if (n > end - at)
            return false;
        out = Value(p.substr(at, static_cast<std::size_t>(n)));
        at += static_cast<std::size_t>(n);
        return true;
    }
    }
}

// The values of one record; nothing when its header and body disagree.
std::optional<std::vector<Value>> decodeRecord(const std::string& payload)
{
    std::size_t at = 0;
    std::uint64_t headerSize = 0;
    // The header size counts its own varint, so it can be neither below the bytes already read nor
    // beyond the payload.
    if (!varint(payload, at, payload.size(), headerSize) || headerSize < at || headerSize > payload.size())
        return std::nullopt;
    std::vector<std::uint64_t> types;
    while (at < headerSize) {
        std::uint64_t t = 0;
        if (!varint(payload, at, static_cast<std::size_t>(headerSize), t))
            return std::nullopt;
        types.push_back(t);
    }
    std::vector<Value> values(types.size());
    std::size_t body = static_cast<std::size_t>(headerSize);
    for (std::size_t i = 0; i < types.size(); ++i)
        if (!decodeValue(payload, body, payload.size(), types[i], values[i]))
            return std::nullopt;
    // Values must end exactly at the payload end; bytes left over mean the header and body
    // disagree.
    if (body != payload.size())
        return std::nullopt;
    return values;
}

class Walker {
public:
    Walker(const PageFile& f, std::set<std::uint32_t>& used) : f_(f), used_(used) {}

    // The row of one table leaf cell, following its overflow pages.
    std::optional<SalvagedRow> leafCell(const std::string& p, std::uint32_t at)
    {
        const std::size_t usable = f_.usableSize();
        std::size_t pos = at;
        std::uint64_t payload = 0, rowid = 0;
        if (!varint(p, pos, usable, payload) || !varint(p, pos, usable, rowid))
            return std::nullopt;
        // How much of a payload stays on the page. With a usable size of 4096, maxLocal is 4061
        // and minLocal is (4084 * 32 / 255) - 23 = 489. A 5000-byte payload therefore keeps 489 +
        // (4511 % 4092) = 908 bytes here, and the rest goes to overflow pages.
        const std::uint64_t maxLocal = usable - 35;
        const std::uint64_t minLocal = ((usable - 12) * 32 / 255) - 23;
        std::uint64_t local = payload;
        if (payload > maxLocal) {
            const std::uint64_t k = minLocal + ((payload - minLocal) % (usable - 4));
            local = k <= maxLocal ? k : minLocal;
        }
        if (pos + local > usable)
            return std::nullopt;
        std::string bytes = p.substr(pos, static_cast<std::size_t>(local));
        if (local < payload) {
            if (pos + local + 4 > usable)
                return std::nullopt;
            std::uint32_t next = be32(p, pos + static_cast<std::size_t>(local));
            std::vector<std::uint32_t> chain;
            // Each overflow page begins with the next page's number and carries up to usable - 4
            // bytes. A page out of range, already used or unreadable, or a chain longer than the
            // file, makes the cell unreadable.
            while (bytes.size() < payload) {
                if (next < 2 || next > f_.pageCount() || used_.count(next) || chain.size() > f_.pageCount())
                    return std::nullopt;
                const auto o = f_.page(next);
                if (!o)
                    return std::nullopt;
                chain.push_back(next);
                const std::size_t take = std::min<std::size_t>(usable - 4, static_cast<std::size_t>(payload - bytes.size()));
                bytes += o->substr(4, take);
                next = be32(*o, 0);
            }
            // Chain pages are claimed only once the whole payload is read, so a failed chain
            // leaves them free for the orphan scan.
            used_.insert(chain.begin(), chain.end());
        }
        auto values = decodeRecord(bytes);
        if (!values)
            return std::nullopt;
        return SalvagedRow{static_cast<long long>(rowid), std::move(*values)};
    }

    // Rows of one table leaf page within (lo, hi]; false when the page is no such page. Cells that do
    // not read are left out and make the page count as damaged.
    bool leafRows(std::uint32_t pageNo, const std::string& p, const Btree& b, const MissingRange& range,
                  std::vector<SalvagedRow>& out, bool& partial)
    {
        long long last = range.lo;
        bool first = true;
        for (const std::uint32_t at : b.cells) {
            auto row = leafCell(p, at);
            // A cell is kept only when it reads, its rowid lies in the range given by the parent
            // and it is above the last kept rowid on the page. Any other cell is skipped and marks
            // the page partial.
            if (!row || !range.contains(row->rowid) || (!first && row->rowid <= last)) {
                partial = true;
                continue;
            }
            first = false;
            last = row->rowid;
            out.push_back(std::move(*row));
        }
        (void)pageNo;
        return true;
    }

    void walk(std::uint32_t pageNo, const MissingRange& range, int depth, const SalvageTable& t, SalvageResult& r)
    {
        // Records this page, and the whole rowid range it was to cover, as lost for the table.
        auto damaged = [&] {
            r.damaged[t.name].push_back(pageNo);
            r.missing[t.name].push_back(range);
        };
        // A page number outside the file, a page met before (a loop, or a page shared by two
        // trees) or a tree deeper than kMaxDepth counts as damaged without being read.
        if (pageNo < 2 || pageNo > f_.pageCount() || used_.count(pageNo) || depth > kMaxDepth) {
            damaged();
            return;
        }
        // The page is claimed before it is read, so even an unreadable page is kept out of the
        // orphan scan.
        used_.insert(pageNo);
        const auto p = f_.page(pageNo);
        const auto b = p ? parseBtree(*p, pageNo, f_.usableSize()) : std::nullopt;
        if (!b || (b->type != kLeafTable && b->type != kInteriorTable)) {
            damaged();
            return;
        }
        if (b->type == kLeafTable) {
            bool partial = false;
            leafRows(pageNo, *p, *b, range, r.rows[t.name], partial);
            if (partial)
                damaged();
            return;
        }
        long long lo = range.lo;
        for (const std::uint32_t at : b->cells) {
            // An interior cell is a 4-byte child page number followed by the dividing rowid as a
            // varint.
            std::size_t pos = at + 4;
            std::uint64_t key = 0;
            if (!varint(*p, pos, f_.usableSize(), key) || static_cast<long long>(key) <= lo ||
                static_cast<long long>(key) > range.hi) {
                // A divider that does not read: what lies below it cannot be placed.
                r.damaged[t.name].push_back(pageNo);
                r.missing[t.name].push_back({lo, range.hi});
                continue;
            }
            // Each child gets the range between the previous divider and its own. For (0, 1000]
            // with dividers 100 and 250, the children get (0, 100] and (100, 250], and the right
            // child gets (250, 1000].
            walk(be32(*p, at), {lo, static_cast<long long>(key)}, depth + 1, t, r);
            lo = static_cast<long long>(key);
        }
        walk(b->rightChild, {lo, range.hi}, depth + 1, t, r);
    }

private:
    const PageFile& f_;
    std::set<std::uint32_t>& used_;
};

} // namespace

PageFile::PageFile(const std::string& path)
{
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        throw DaoError(errno == ENOENT ? DaoErrorCode::FileNotFound : DaoErrorCode::DiskIo,
                       "No se puede leer el archivo '" + path + "': " + text::systemErrorText(errno) + ".");
    struct stat st {};
    ::fstat(fd_, &st);
    fileSize_ = st.st_size;
    std::string h(100, '\0');
    const ssize_t got = ::pread(fd_, h.data(), h.size(), 0);
    if (got == 100 && std::memcmp(h.data(), "SQLite format 3\0", 16) == 0) {
        // The page size is two bytes at offset 16, with 1 standing for 65536.
        std::uint32_t size = be16(h, 16);
        if (size == 1)
            size = 65536;
        const auto reserved = static_cast<unsigned char>(h[20]);
        const std::uint32_t enc = be32(h, 56);
        const bool sizeOk = size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
        // The header is used only when four things hold: the page size is a power of two from 512
        // to 65536, the reserved bytes leave at least 481 usable ones, the bytes at 21 to 23 read
        // 64, 32, 32, and the text encoding is 1 to 3. Otherwise the page size is guessed.
        if (sizeOk && reserved < size - 480 && h[21] == 64 && h[22] == 32 && h[23] == 32 && enc >= 1 && enc <= 3) {
            headerOk_ = true;
            pageSize_ = size;
            usable_ = size - reserved;
            encoding_ = static_cast<int>(enc);
            firstTrunk_ = be32(h, 32);
            freeCount_ = be32(h, 36);
            userVersion_ = static_cast<std::int32_t>(be32(h, 60));
        }
    }
    if (!headerOk_) {
        pageSize_ = usable_ = 4096;
        pageCount_ = static_cast<std::uint32_t>((fileSize_ + pageSize_ - 1) / pageSize_);
        pageSize_ = usable_ = guessPageSize();
    }
    // Pages are counted rounding up: a 10000-byte file with 4096-byte pages has 3, and the cut-off
    // third page comes back empty from page().
    pageCount_ = static_cast<std::uint32_t>((fileSize_ + pageSize_ - 1) / pageSize_);
}

PageFile::~PageFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<std::string> PageFile::page(std::uint32_t n) const
{
    if (n < 1 || n > pageCount_)
        return std::nullopt;
    std::string p(pageSize_, '\0');
    std::size_t done = 0;
    const off_t base = static_cast<off_t>(n - 1) * pageSize_;
    while (done < p.size()) {
        const ssize_t got = ::pread(fd_, p.data() + done, p.size() - done, base + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt;
        done += static_cast<std::size_t>(got);
    }
    return p;
}

std::vector<std::uint32_t> PageFile::freePages() const
{
    std::vector<std::uint32_t> out;
    if (!headerOk_)
        return out;
    std::set<std::uint32_t> seen;
    // Follows the chain of free-list trunks, each listing leaf pages. The seen set ends a loop,
    // and a leaf count beyond what fits in a trunk (1022 for a usable size of 4096) ends the list.
    for (std::uint32_t trunk = firstTrunk_; trunk >= 2 && trunk <= pageCount_ && !seen.count(trunk);) {
        seen.insert(trunk);
        out.push_back(trunk);
        const auto p = page(trunk);
        if (!p)
            break;
        const std::uint32_t n = be32(*p, 4);
        if (n > (usable_ - 8) / 4)
            break;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t leaf = be32(*p, 8 + 4 * static_cast<std::size_t>(i));
            if (leaf >= 2 && leaf <= pageCount_)
                out.push_back(leaf);
        }
        trunk = be32(*p, 0);
    }
    return out;
}

// With the header gone: the page size under which most of the first pages read as b-tree pages.
std::uint32_t PageFile::guessPageSize() const
{
    std::uint32_t best = 4096;
    int bestCount = 0;
    // Sizes are tried in this order, and a later one wins only with strictly more of pages 2 to 64
    // reading as b-tree pages. Ties therefore keep the earlier size, and a file where no page
    // reads keeps 4096.
    for (const std::uint32_t size : {4096u, 1024u, 2048u, 8192u, 16384u, 32768u, 65536u, 512u}) {
        int count = 0;
        for (long long n = 2; n <= 64 && (n - 1) * size < fileSize_; ++n) {
            std::string p(size, '\0');
            if (::pread(fd_, p.data(), size, static_cast<off_t>((n - 1) * size)) != static_cast<ssize_t>(size))
                break;
            if (parseBtree(p, static_cast<std::uint32_t>(n), size))
                ++count;
        }
        if (count > bestCount) {
            best = size;
            bestCount = count;
        }
    }
    return best;
}

std::optional<std::vector<SchemaRow>> readSchema(const PageFile& file)
{
    if (!file.headerReadable() || !file.utf8())
        return std::nullopt;
    std::set<std::uint32_t> used;
    Walker w(file, used);
    std::vector<SchemaRow> schema;
    // Page 1 is the root of the schema table; its tree is read whole or not at all.
    std::vector<std::uint32_t> stack{1};
    while (!stack.empty()) {
        const std::uint32_t n = stack.back();
        stack.pop_back();
        if (used.count(n) || n > file.pageCount() || used.size() > 1000)
            return std::nullopt;
        used.insert(n);
        const auto p = file.page(n);
        const auto b = p ? parseBtree(*p, n, file.usableSize()) : std::nullopt;
        if (!b)
            return std::nullopt;
        if (b->type == kInteriorTable) {
            stack.push_back(b->rightChild);
            for (auto it = b->cells.rbegin(); it != b->cells.rend(); ++it)
                stack.push_back(be32(*p, *it));
            continue;
        }
        if (b->type != kLeafTable)
            return std::nullopt;
        for (const std::uint32_t at : b->cells) {
            auto row = w.leafCell(*p, at);
            // Every schema row must have five columns. Column 3, the root page, is read as a
            // number and placed after the text columns.
            if (!row || row->values.size() != 5)
                return std::nullopt;
            const auto& v = row->values;
            schema.push_back({v[0].asText(), v[1].asText(), v[2].asText(), v[4].asText(), v[3].asInt()});
        }
    }
    return schema;
}

SalvageResult salvageTables(const PageFile& file, const std::vector<SalvageTable>& tables)
{
    SalvageResult r;
    // Page 1 is claimed from the start, so neither a table walk nor the orphan scan can take it.
    std::set<std::uint32_t> used{1};
    Walker w(file, used);
    bool lookForOrphans = false;
    for (const auto& t : tables) {
        // Creates an empty row list, so every table appears in the result even with no rows.
        r.rows[t.name];
        if (t.rootPage == 0) {
            lookForOrphans = true;
            // A table without a root page has its whole range missing, and its rows can come only
            // from orphan pages.
            r.missing[t.name].push_back({});
            continue;
        }
        w.walk(t.rootPage, {}, 0, t, r);
        if (r.missing.count(t.name))
            lookForOrphans = true;
    }
    if (!lookForOrphans)
        return r;
    for (const std::uint32_t n : file.freePages())
        used.insert(n);
    for (std::uint32_t n = 2; n <= file.pageCount(); ++n) {
        if (used.count(n))
            continue;
        const auto p = file.page(n);
        const auto b = p ? parseBtree(*p, n, file.usableSize()) : std::nullopt;
        // Only unclaimed table leaf pages with cells are considered, and each group of rows is
        // kept with its page number. A page whose cells all fail is skipped.
        if (!b || b->type != kLeafTable || b->cells.empty())
            continue;
        std::vector<SalvagedRow> rows;
        bool partial = false;
        w.leafRows(n, *p, *b, {}, rows, partial);
        if (rows.empty())
            continue;
        used.insert(n);
        r.orphans.push_back(std::move(rows));
        r.orphanPages.push_back(n);
    }
    return r;
}

} // namespace q47::dao::detail
