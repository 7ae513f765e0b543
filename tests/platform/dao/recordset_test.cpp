/*
 * Tests Recordset over the REG punch table: the order rows are walked in, index seeks, finds,
 * cursor edges, editing and the four recordset types. The fixture opens a fresh VORDAT.MDB through
 * makePunchDb for each test. fill inserts six punches whose rowid order differs from every index
 * order, so stored, index and query orders can each be told apart. walk reads one field from the
 * current row up to EOF and leaves the recordset there, so callers seek or move first to choose
 * where it starts.
 */
#include "tests/platform/dao/dao_fixture.h"

#include <algorithm>
#include <functional>
#include <random>

using namespace q47::dao;
using namespace q47::dao::testing;

namespace {

class RecordsetTest : public ::testing::Test {
protected:
    TempDir dir;
    Database db = makePunchDb(dir.file("VORDAT.MDB"));

    // Cards and times inserted out of order; rowid order is this list's order.
    void fill()
    {
        addPunch(db, 30, 20240102, 600, "C");    // 1
        addPunch(db, 10, 20240101, 480, "A");    // 2
        addPunch(db, 20, 20240101, 480, "b");    // 3
        addPunch(db, 10, 20240101, 480, "A2");   // 4 same key as 2
        addPunch(db, 10, 20240101, 300, "A3");   // 5
        // Row 6 differs from row 3 only in the case of its REGLEG and in the "02" passed last.
        addPunch(db, 20, 20240101, 480, "B", "02"); // 6
    }

    static std::vector<std::string> walk(Recordset& rs, const char* field = "REGLEG")
    {
        std::vector<std::string> out;
        for (; !rs.eof(); rs.moveNext())
            out.push_back(rs[field].asText());
        return out;
    }
};

using Strings = std::vector<std::string>;

TEST_F(RecordsetTest, StoredOrderIsInsertionOrderAndIndexOrderBreaksTiesByInsertion)
{
    fill();
    Recordset rs = db.openRecordset("REG");
    EXPECT_EQ(walk(rs), (Strings{"C", "A", "b", "A2", "A3", "B"}));
    // PPAL puts the card first and the time after the day: A3 at 300 precedes A and A2, which tie
    // at 480 and keep rowid order 2 then 4; b and B share card 20, and B's "02" puts it after b.
    rs.setIndex("PPAL");
    EXPECT_EQ(walk(rs), (Strings{"A3", "A", "A2", "b", "B", "C"}));
    rs.setIndex("leg"); // logical names ignore case; texts order ignoring case, ties by insertion
    EXPECT_EQ(walk(rs), (Strings{"A", "A2", "A3", "b", "B", "C"}));
    EXPECT_EQ(rs.index(), "LEG");
    // Backwards gives the reverse order.
    rs.moveLast();
    Strings back;
    for (; !rs.bof(); rs.movePrevious())
        back.push_back(rs["REGLEG"].asText());
    EXPECT_EQ(back, (Strings{"C", "B", "b", "A3", "A2", "A"}));
    // A query over one table that asks for no order gives the stored order too, even when an index
    // holds every column it reads.
    for (const char* sql : {"SELECT REGLEG FROM REG", "SELECT REGLEG AS C1 FROM REG WHERE REGLEG<>'x'", "select * from REG"}) {
        SCOPED_TRACE(sql);
        for (RecordsetType t : {RecordsetType::Snapshot, RecordsetType::Dynaset}) {
            Recordset q = db.openRecordset(sql, t);
            EXPECT_EQ(walk(q, q.fieldName(0) == "C1" ? "C1" : "REGLEG"), (Strings{"C", "A", "b", "A2", "A3", "B"}));
        }
    }
}

TEST_F(RecordsetTest, SeekFindsTheFirstRowInIndexOrderThenWalksOn)
{
    fill();
    Recordset rs = db.openRecordset("REG");
    rs.setIndex("PPAL");
    struct Case {
        std::vector<Value> key;
        bool found;
        Strings walkFromThere;
    } cases[] = {
        {{10, 20240101, 480, "01", "20"}, true, {"A", "A2", "b", "B", "C"}},
        {{10}, true, {"A3", "A", "A2", "b", "B", "C"}},                   // prefix of the key
        {{20, 20240101, 480, "02", "20"}, true, {"B", "C"}},
        {{"20", "20240101", "480", "02", "20"}, true, {"B", "C"}},        // texts become numbers
        {{30, 20240102, 600, "01", "20"}, true, {"C"}},
        {{10, 20240101, 481, "01", "20"}, false, {}},
        {{10, 20240101, 480, "01", Value()}, false, {}},                  // null never matches
        {{99}, false, {}},
        {{3000000000LL}, false, {}},                                       // beyond a Long: no row holds it
    };
    // A seek that finds a row leaves the cursor on the first match in PPAL order, so walking on
    // lists that row and every later one; a miss sets noMatch and leaves the cursor at EOF. With
    // the prefix {10}, the first card-10 row is A3, not A.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key[0].asText() + " " + std::to_string(c.key.size()));
        rs.seek(c.key);
        EXPECT_EQ(rs.noMatch(), !c.found);
        if (c.found)
            EXPECT_EQ(walk(rs), c.walkFromThere);
        else
            EXPECT_TRUE(rs.eof());
    }
    rs.setIndex("LEG");
    rs.seek({"a2"}); // ignores case
    EXPECT_FALSE(rs.noMatch());
    EXPECT_EQ(rs["REGLEG"].asText(), "A2");
}

TEST_F(RecordsetTest, SeekRefusals)
{
    fill();
    Recordset rs = db.openRecordset("REG");
    // code returns the thrown DaoErrorCode, or General when nothing is thrown, so a missing
    // refusal fails the comparison.
    auto code = [&](const std::function<void()>& f) {
        try {
            f();
        } catch (const DaoError& e) {
            return e.code();
        }
        return DaoErrorCode::General;
    };
    EXPECT_EQ(code([&] { rs.seek({10}); }), DaoErrorCode::NoCurrentIndex);
    rs.setIndex("PPAL");
    // The first PPAL field is numeric, so text that is no number is a criteria type error, and six
    // values are more than the five-value keys used above.
    EXPECT_EQ(code([&] { rs.seek({"abc"}); }), DaoErrorCode::CriteriaType);
    EXPECT_EQ(code([&] { rs.seek({1, 2, 3, 4, 5, 6}); }), DaoErrorCode::InvalidOperation);
    // Dynasets take no index, and snapshots cannot seek.
    Recordset dyn = db.openRecordset("REG", RecordsetType::Dynaset);
    EXPECT_EQ(code([&] { dyn.setIndex("PPAL"); }), DaoErrorCode::InvalidOperation);
    Recordset snap = db.openRecordset("REG", RecordsetType::Snapshot);
    EXPECT_EQ(code([&] { snap.seek({1}); }), DaoErrorCode::InvalidOperation);
}

TEST_F(RecordsetTest, NullKeysSortFirstAndAreWalkedBothWays)
{
    addPunch(db, 5, 20240101, 480, "X");
    db.execute("INSERT INTO REG (REGTAR, REGLEG) VALUES (NULL, 'N1')");
    addPunch(db, 1, 20240101, 480, "Y");
    db.execute("INSERT INTO REG (REGTAR, REGLEG) VALUES (5, 'N2')"); // null day
    Recordset rs = db.openRecordset("REG");
    rs.setIndex("PPAL");
    // Nulls sort first at each key level: N1, with a null card, leads; N2, card 5 with a null day,
    // comes before X, card 5 on 20240101; Y's card 1 sits between.
    EXPECT_EQ(walk(rs), (Strings{"N1", "Y", "N2", "X"}));
    rs.moveLast();
    Strings back;
    for (; !rs.bof(); rs.movePrevious())
        back.push_back(rs["REGLEG"].asText());
    EXPECT_EQ(back, (Strings{"X", "N2", "Y", "N1"}));
}

TEST_F(RecordsetTest, IndexWalksMatchAnIndependentOrderingWithNullsAndMixedCase)
{
    // Keys from small domains so that ties, nulls and case-only differences all occur.
    std::mt19937 rng(7);
    const std::vector<Value> cards{Value(), 1, 2, 3};
    const std::vector<Value> rels{Value(), "a", "A", "b", "01"};
    struct Row {
        long long rowid;
        Value card, rel;
    };
    std::vector<Row> rows;
    // 300 rows with the rowid written as REGLEG, so the walked REGLEG texts are rowids; the fixed
    // seed makes the draws the same on every run.
    for (int i = 1; i <= 300; ++i) {
        Row r{i, cards[rng() % cards.size()], rels[rng() % rels.size()]};
        db.execute("INSERT INTO REG (REGTAR, REGREL, REGLEG) VALUES (?,?,?)", {r.card, r.rel, std::to_string(i)});
        rows.push_back(r);
    }
    auto keyLess = [](const Value& a, const Value& b) { // nulls first, texts ignoring ASCII case
        if (a.isNull() || b.isNull())
            return a.isNull() && !b.isNull();
        if (a.isText()) {
            std::string x = a.asText(), y = b.asText();
            for (auto& c : x) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            for (auto& c : y) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return x < y;
        }
        return a.asInt() < b.asInt();
    };
    // stable_sort keeps rowid order among equal keys, as the index breaks ties by insertion; the
    // comparator orders by card and, only for equal cards, by REGREL.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        if (keyLess(a.card, b.card) || keyLess(b.card, a.card))
            return keyLess(a.card, b.card);
        return keyLess(a.rel, b.rel);
    });
    Strings expected;
    for (const auto& r : rows)
        expected.push_back(std::to_string(r.rowid));
    // The index is made after the rows, and setIndex finds it by its name without the REG_ prefix.
    db.execute("CREATE INDEX REG_TR ON REG (REGTAR, REGREL)");
    Recordset rs = db.openRecordset("REG");
    rs.setIndex("TR");
    EXPECT_EQ(walk(rs), expected);
    Strings back;
    for (rs.moveLast(); !rs.bof(); rs.movePrevious())
        back.push_back(rs["REGLEG"].asText());
    EXPECT_EQ(back, Strings(expected.rbegin(), expected.rend()));
    // Finds walk the same order, both ways.
    const Criteria crit{{"REGREL", "A"}};
    Strings found, foundBack, want;
    for (const auto& r : rows)
        if (!r.rel.isNull() && (r.rel.asText() == "a" || r.rel.asText() == "A"))
            want.push_back(std::to_string(r.rowid));
    for (rs.findFirst(crit); !rs.noMatch(); rs.findNext(crit))
        found.push_back(rs["REGLEG"].asText());
    for (rs.findLast(crit); !rs.noMatch(); rs.findPrevious(crit))
        foundBack.push_back(rs["REGLEG"].asText());
    EXPECT_EQ(found, want);
    EXPECT_EQ(foundBack, Strings(want.rbegin(), want.rend()));
}

TEST_F(RecordsetTest, CursorEdges)
{
    struct Kind {
        const char* name;
        RecordsetType type;
        const char* source;
    } kinds[] = {
        {"table", RecordsetType::Table, "REG"},
        {"dynaset", RecordsetType::Dynaset, "REG"},
        {"dynaset sql", RecordsetType::Dynaset, "SELECT * FROM REG"},
        {"snapshot", RecordsetType::Snapshot, "SELECT * FROM REG ORDER BY REGLEG"},
    };
    // fails is true only for NoCurrentRecord; any other error, or none, makes the expectation
    // fail.
    auto fails = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const DaoError& e) {
            return e.code() == DaoErrorCode::NoCurrentRecord;
        }
        return false;
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        // Each kind starts from an empty table, so the first recordset sees no rows.
        db.execute("DELETE FROM REG");
        Recordset empty = db.openRecordset(k.source, k.type);
        EXPECT_TRUE(empty.bof());
        EXPECT_TRUE(empty.eof());
        EXPECT_EQ(empty.recordCount(), 0);
        EXPECT_TRUE(fails([&] { empty.moveFirst(); }));
        EXPECT_TRUE(fails([&] { empty.moveNext(); }));
        EXPECT_TRUE(fails([&] { empty.get("REGLEG"); }));

        addPunch(db, 1, 20240101, 1, "A");
        addPunch(db, 2, 20240101, 2, "B");
        Recordset rs = db.openRecordset(k.source, k.type);
        EXPECT_FALSE(rs.bof());
        EXPECT_FALSE(rs.eof());
        EXPECT_GT(rs.recordCount(), 0);
        EXPECT_EQ(rs["REGLEG"].asText(), "A");
        // Two moves from A pass B and reach EOF, while BOF stays false.
        rs.moveNext();
        rs.moveNext();
        EXPECT_TRUE(rs.eof());
        EXPECT_FALSE(rs.bof());
        EXPECT_TRUE(fails([&] { rs.moveNext(); }));
        EXPECT_TRUE(fails([&] { rs.get("REGLEG"); }));
        rs.movePrevious(); // from EOF to the last row
        EXPECT_EQ(rs["REGLEG"].asText(), "B");
        rs.moveFirst();
        // From the first row, movePrevious reaches BOF, where a further movePrevious fails.
        rs.movePrevious();
        EXPECT_TRUE(rs.bof());
        EXPECT_TRUE(fails([&] { rs.movePrevious(); }));
        rs.moveNext(); // from BOF to the first row
        EXPECT_EQ(rs["REGLEG"].asText(), "A");
    }
}

TEST_F(RecordsetTest, DeleteLeavesNoCurrentRowAndMoveNextGoesOn)
{
    fill();
    for (RecordsetType t : {RecordsetType::Table, RecordsetType::Dynaset}) {
        Recordset rs = db.openRecordset(t == RecordsetType::Table ? "REG" : "SELECT * FROM REG", t);
        if (t == RecordsetType::Table)
            rs.setIndex("LEG");
        rs.moveFirst();
        rs.moveNext(); // second row
        const std::string gone = rs["REGLEG"].asText();
        // The second row depends on the order: under LEG it is A2, followed by A3; in the
        // dynaset's stored order it is A, followed by b.
        const std::string before = gone == "A2" ? "A3" : "b";
        rs.deleteCurrent();
        try {
            rs.get("REGLEG");
            ADD_FAILURE();
        } catch (const DaoError& e) {
            EXPECT_EQ(e.code(), DaoErrorCode::NoCurrentRecord);
        }
        rs.moveNext();
        EXPECT_EQ(rs["REGLEG"].asText(), before);
        // The table is emptied and refilled so that the next type starts from the same six rows in
        // the same order.
        db.execute("DELETE FROM REG");
        fill();
    }
}

TEST_F(RecordsetTest, FindFirstAndNextWithStructuredCriteria)
{
    fill();
    // A seventh row with an apostrophe in REGLEG, for the finds below that match typed text.
    addPunch(db, 40, 20240103, 700, "O'BRIEN");
    struct Kind {
        RecordsetType type;
        const char* source;
    } kinds[] = {{RecordsetType::Table, "REG"},
                 {RecordsetType::Dynaset, "REG"},
                 {RecordsetType::Dynaset, "SELECT * FROM REG WHERE REGFEC>=? ORDER BY REGHOR, REGLEG, REGREL"},
                 {RecordsetType::Snapshot, "SELECT * FROM REG WHERE REGFEC>=? ORDER BY REGHOR, REGLEG, REGREL"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.source);
        // Only the SQL sources, which start with 'S', take the bound date; REGFEC >= 20240101
        // keeps every row.
        Recordset rs = k.source[0] == 'S' ? db.openRecordset(k.source, k.type, {20240101}) : db.openRecordset(k.source, k.type);
        // Field names in criteria ignore case; the card-10 rows with REGREL "01" are A, A2 and A3.
        const Criteria crit{{"regtar", 10}, {"REGREL", "01"}};
        Strings found;
        for (rs.findFirst(crit); !rs.noMatch(); rs.findNext(crit))
            found.push_back(rs["REGLEG"].asText());
        // The SQL sources order by REGHOR first, so A3 at 300 leads; table and dynaset over REG
        // follow rowid order.
        if (k.source[0] == 'S')
            EXPECT_EQ(found, (Strings{"A3", "A", "A2"}));
        else
            EXPECT_EQ(found, (Strings{"A", "A2", "A3"}));
        // Case is ignored, and findLast lands on the last match in each kind's order, B;
        // findPrevious then steps back to b.
        rs.findLast({{"REGLEG", "b"}});
        EXPECT_FALSE(rs.noMatch());
        EXPECT_EQ(rs["REGLEG"].asText(), "B"); // ignores case; last in order
        rs.findPrevious({{"REGLEG", "B"}});
        EXPECT_EQ(rs["REGLEG"].asText(), "b");
        // Typed text with a quote is a value, not SQL.
        rs.findFirst({{"REGLEG", "o'brien"}});
        EXPECT_FALSE(rs.noMatch());
        EXPECT_EQ(rs["REGTAR"].asInt(), 40);
        // This text, shaped like SQL, matches no row, and the failed find leaves the cursor on
        // O'BRIEN.
        rs.findFirst({{"REGLEG", "x' OR '1'='1"}});
        EXPECT_TRUE(rs.noMatch());
        EXPECT_EQ(rs["REGTAR"].asInt(), 40); // position unchanged
        // The text "20240102" matches the numeric REGFEC.
        rs.findFirst({{"REGFEC", "20240102"}});
        EXPECT_FALSE(rs.noMatch());
        EXPECT_EQ(rs["REGLEG"].asText(), "C");
    }
}

TEST_F(RecordsetTest, FieldsByNameAndCount)
{
    fill();
    Recordset rs = db.openRecordset("REG");
    // REG has 8 columns and REGLEG is column 6, counting from 0; name lookups ignore case and give
    // -1 when the name is absent.
    EXPECT_EQ(rs.fieldCount(), 8);
    EXPECT_EQ(rs.fieldName(6), "REGLEG");
    EXPECT_EQ(rs.fieldIndex("regleg"), 6);
    EXPECT_EQ(rs.fieldIndex("nope"), -1);
    EXPECT_EQ(rs.get("RegLeg"), rs.get(6));
    Recordset q = db.openRecordset("SELECT REGLEG AS C1, count(*) AS N FROM REG GROUP BY REGLEG ORDER BY C1", RecordsetType::Snapshot);
    EXPECT_EQ(q.fieldCount(), 2);
    EXPECT_EQ(q.recordCount(), 5); // A, A2, A3, b/B together, C
    EXPECT_EQ(q["c1"].asText(), "A");
}

TEST_F(RecordsetTest, SnapshotIsACopyAndReadOnly)
{
    fill();
    Recordset snap = db.openRecordset("SELECT * FROM REG", RecordsetType::Snapshot);
    // The DELETE runs after the snapshot is taken, yet the snapshot still has all six rows and
    // sits on the first, C.
    db.execute("DELETE FROM REG");
    EXPECT_EQ(snap.recordCount(), 6);
    EXPECT_EQ(snap["REGLEG"].asText(), "C");
    for (auto f : std::vector<std::function<void()>>{[&] { snap.addNew(); }, [&] { snap.edit(); }, [&] { snap.deleteCurrent(); }}) {
        try {
            f();
            ADD_FAILURE();
        } catch (const DaoError& e) {
            EXPECT_EQ(e.code(), DaoErrorCode::ReadOnly);
        }
    }
}

TEST_F(RecordsetTest, ForwardOnlyReadsTheRowsOnceFrontToBack)
{
    fill();
    // A table, and a query that asks for no order, come in stored order; a query's order is its own.
    Recordset table = db.openRecordset("REG", RecordsetType::ForwardOnly);
    EXPECT_FALSE(table.bof());
    EXPECT_EQ(walk(table), (Strings{"C", "A", "b", "A2", "A3", "B"}));
    Recordset query = db.openRecordset("SELECT REGLEG AS L, REGHOR FROM REG WHERE REGTAR=?", RecordsetType::ForwardOnly, {10});
    EXPECT_EQ(walk(query, "l"), (Strings{"A", "A2", "A3"}));
    // The count is read after the three rows have been walked.
    EXPECT_EQ(query.recordCount(), 3);
    Recordset ordered =
        db.openRecordset("SELECT REGLEG FROM REG WHERE REGTAR=? ORDER BY REGHOR, REGLEG DESC", RecordsetType::ForwardOnly, {10});
    // REGHOR puts A3 at 300 first; A2 and A tie at 480, and REGLEG DESC orders them A2 then A.
    EXPECT_EQ(walk(ordered), (Strings{"A3", "A2", "A"}));
    try {
        ordered.moveNext();
        ADD_FAILURE() << "moved past the end";
    } catch (const DaoError& e) {
        EXPECT_EQ(e.code(), DaoErrorCode::NoCurrentRecord);
    }

    // While it reads, the same statement runs again and the connection writes.
    Recordset reading = db.openRecordset("SELECT REGLEG FROM REG WHERE REGTAR=?", RecordsetType::ForwardOnly, {10});
    // reading stays on its first row while again, with the same SQL text, runs to the end and a
    // write goes through the connection; reading must then move on from A to A2.
    Recordset again = db.openRecordset("SELECT REGLEG FROM REG WHERE REGTAR=?", RecordsetType::ForwardOnly, {20});
    EXPECT_EQ(walk(again), (Strings{"b", "B"}));
    EXPECT_EQ(reading["REGLEG"].asText(), "A");
    db.execute("INSERT INTO T (I) VALUES (1)");
    reading.moveNext();
    EXPECT_EQ(reading["REGLEG"].asText(), "A2");

    struct Refusal {
        const char* what;
        std::function<void()> run;
        DaoErrorCode code;
    } refusals[] = {
        {"moveFirst", [&] { reading.moveFirst(); }, DaoErrorCode::InvalidOperation},
        {"movePrevious", [&] { reading.movePrevious(); }, DaoErrorCode::InvalidOperation},
        {"moveLast", [&] { reading.moveLast(); }, DaoErrorCode::InvalidOperation},
        {"findFirst", [&] { reading.findFirst({{"REGLEG", "A3"}}); }, DaoErrorCode::InvalidOperation},
        {"edit", [&] { reading.edit(); }, DaoErrorCode::ReadOnly},
        {"addNew", [&] { reading.addNew(); }, DaoErrorCode::ReadOnly},
        {"after close", [&] { db.close(); reading.moveNext(); }, DaoErrorCode::ObjectClosed},
    };
    // The "after close" case comes last because it closes db for the rest of the test; moving
    // back, moveLast and finds are invalid on a forward-only recordset, while edit and addNew are
    // ReadOnly.
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        try {
            r.run();
            ADD_FAILURE() << "no error";
        } catch (const DaoError& e) {
            EXPECT_EQ(e.code(), r.code) << e.description();
        }
    }
}

TEST_F(RecordsetTest, ForwardOnlyOverNoRowsIsAtBothEnds)
{
    Recordset none = db.openRecordset("SELECT * FROM REG", RecordsetType::ForwardOnly);
    // With no rows, the recordset is at BOF and EOF at once.
    EXPECT_TRUE(none.bof());
    EXPECT_TRUE(none.eof());
    EXPECT_EQ(none.recordCount(), 0);
}

TEST_F(RecordsetTest, WordsInsideTextsAndCommentsAreNoClauses)
{
    fill();
    // The keywords appear only inside string literals, a block comment and a line comment, so none
    // may make the query count as grouped or ordered; each recordset must keep stored order and
    // accept an edit.
    for (const char* sql : {"SELECT * FROM REG WHERE REGLEG<>'GROUP'",
                            "SELECT * FROM REG WHERE REGLEG NOT IN ('ORDER BY', 'x JOIN y', 'DISTINCT', 'it''s UNION')",
                            "SELECT REGLEG, REGHOR FROM REG WHERE REGLEG<>'LIMIT' /* GROUP BY */",
                            "SELECT REGLEG FROM REG WHERE REGLEG<>'x' -- sin orden"}) {
        SCOPED_TRACE(sql);
        Recordset dyn = db.openRecordset(sql, RecordsetType::Dynaset);
        EXPECT_EQ(walk(dyn), (Strings{"C", "A", "b", "A2", "A3", "B"}));   // stored order
        dyn.moveFirst();
        dyn.edit();                                                          // and updatable
        // The first row already reads C, so setting it to "C" changes nothing, and every text sees
        // the same six rows.
        dyn["REGLEG"] = "C";
        dyn.update();
    }
}

TEST_F(RecordsetTest, DynasetOverAQueryWritesBackToItsTable)
{
    fill();
    // ORDER BY REGHOR puts A3, at 300, first, so the edit changes A3, as the REGHOR=300 check
    // below confirms.
    Recordset dyn = db.openRecordset("SELECT REGLEG, REGHOR FROM REG WHERE REGTAR=? ORDER BY REGHOR", RecordsetType::Dynaset, {10});
    EXPECT_EQ(dyn.recordCount(), 3);
    dyn.edit();
    dyn["REGLEG"] = "Z";
    dyn.update();
    EXPECT_EQ(dyn["REGLEG"].asText(), "Z");
    // addNew writes a row to REG through the query; REGHOR 1 would sort first, yet the row is
    // found at the end.
    dyn.addNew();
    dyn["REGLEG"] = "NEW";
    dyn["REGHOR"] = 1;
    dyn.update();
    dyn.moveLast(); // new rows come at the end
    EXPECT_EQ(dyn["REGLEG"].asText(), "NEW");
    Recordset check = db.openRecordset("SELECT REGLEG FROM REG WHERE REGHOR=300", RecordsetType::Snapshot);
    EXPECT_EQ(check["REGLEG"].asText(), "Z");
    // The six rows plus the added one.
    EXPECT_EQ(db.openRecordset("REG").recordCount(), 7);
    // A dynaset over a GROUP BY query refuses edits with ReadOnly.
    Recordset grouped = db.openRecordset("SELECT REGLEG FROM REG GROUP BY REGLEG", RecordsetType::Dynaset);
    try {
        grouped.edit();
        ADD_FAILURE();
    } catch (const DaoError& e) {
        EXPECT_EQ(e.code(), DaoErrorCode::ReadOnly);
    }
}

TEST_F(RecordsetTest, TableRecordsetIsLive)
{
    fill();
    Recordset rs = db.openRecordset("REG");
    rs.setIndex("LEG");
    // After the seek, rows are added to the table: the walk from b must pick up BA, which sorts
    // after it in LEG order, but not AZ, which sorts before it; the count includes both.
    rs.seek({"b"});
    addPunch(db, 50, 20240101, 1, "AZ"); // sorts before "b"
    addPunch(db, 51, 20240101, 1, "BA"); // after "B"
    EXPECT_EQ(walk(rs), (Strings{"b", "B", "BA", "C"}));
    EXPECT_EQ(rs.recordCount(), 8);
}

} // namespace

namespace {

TEST(StatementCache, ManyDistinctStatementsDoNotDisturbWorkInProgress)
{
    TempDir dir;
    Database db = makePunchDb(dir.file("a.mdb"));
    addPunch(db, 1, 20240101, 1, "A");
    // Fill the statement cache up to its limit so that the next opening empties it while it works.
    for (int i = 0; i < 401; ++i)
        db.execute("DELETE FROM REG WHERE REGTAR=" + std::to_string(1000 + i));
    // Each of the 401 texts differs, so each is a distinct statement; the dynaset opened next must
    // still read, edit and write back its row.
    Recordset dyn = db.openRecordset("SELECT REGLEG FROM REG WHERE REGTAR=?", RecordsetType::Dynaset, {1});
    EXPECT_EQ(dyn.recordCount(), 1);
    dyn.edit();
    dyn["REGLEG"] = "B";
    dyn.update();
    EXPECT_EQ(db.openRecordset("REG")["REGLEG"].asText(), "B");
}

} // namespace
