// The row cursor: the rows of a query, read at open. A dynaset of one table keeps each row's rowid,
// so its edits are written back to that table; a snapshot, or a query over more than one table, is
// read-only.

#include "platform/dao/cursor.h"

#include "platform/dao/conversion.h"
#include "platform/dao/sql_text.h"
#include "platform/text/names.h"

#include <algorithm>
#include <cctype>

namespace q47::dao::detail {

namespace {

// Holds every row of the result in memory. rows_ gives each row its rowid and a deleted mark, and
// values_ holds the values of all rows back to back. pos_ is the current row: -1 before the first,
// size() past the last.
class RowCursor final : public Cursor {
public:
    RowCursor(std::shared_ptr<Connection> cn, std::string sql, const std::vector<Value>& params, RecordsetType type)
        : Cursor(std::move(cn), type)
    {
        Connection& con = c();
        const QueryShape q = shapeOf(con, std::move(sql));
        setNames(q.names);
        setBase(nullptr, std::vector<int>(names().size(), -1));
        std::string rowidSql;
        // Only a dynaset whose shape is plain rows of one table gets a rowid column and a map from
        // each result column to its table column. Anything else stays read-only, with every map
        // entry -1.
        if (type == RecordsetType::Dynaset && q.plainRows) {
            const std::string u = text::asciiUpper(codeOnly(q.sql));
            // p skips leading blanks so the rowid column lands right after the SELECT keyword. For
            // "  SELECT a,b FROM T", the query read becomes "  SELECT rowid AS q47_rowid_, a,b
            // FROM T".
            std::size_t p = 0;
            while (p < q.sql.size() && std::isspace(static_cast<unsigned char>(q.sql[p])))
                ++p;
            if (u.compare(p, 6, "SELECT") == 0) {
                auto t = con.table(q.table);
                rowidSql = q.sql.substr(0, p + 6) + " rowid AS q47_rowid_," + q.sql.substr(p + 6);
                std::vector<int> cols;
                for (std::size_t i = 0; i < names().size(); ++i)
                    cols.push_back(t->column(q.origins[i]));
                setBase(t, std::move(cols));
            }
        }
        if (base()) {
            try {
                load(con, rowidSql, params, true);
                return;
            } catch (const DaoError&) {
                setBase(nullptr, std::vector<int>(names().size(), -1));
                rows_.clear();
                values_.clear();
            }
        }
        load(con, q.sql, params, false);
    }

    bool hasCurrent() const override
    {
        // A deleted row stays in rows_ as a marked entry, so it is not current even while pos_
        // still points at it.
        return pos_ >= 0 && pos_ < static_cast<long long>(rows_.size()) && !rows_[static_cast<std::size_t>(pos_)].deleted;
    }
    std::span<const Value> current() const override { return values(static_cast<std::size_t>(pos_)); }
    long long currentRowid() const override { return rows_[static_cast<std::size_t>(pos_)].rowid; }

    void moveFirst() override
    {
        leaveEdit();
        // First live row from the start. When there are no rows, or every row is deleted, the
        // recordset is at BOF and EOF at once.
        const long long p = nextLive(-1, +1);
        if (p >= size()) {
            pos_ = -1;
            setBof(true);
            setEof(true);
            noCurrent();
        }
        on(p);
    }

    void moveLast() override
    {
        leaveEdit();
        const long long p = nextLive(size(), -1);
        if (p < 0) {
            pos_ = -1;
            setBof(true);
            setEof(true);
            noCurrent();
        }
        on(p);
    }

    void moveNext() override
    {
        leaveEdit();
        // Moving on from EOF is reported through noCurrent(). From the last live row the cursor
        // goes past the end, with pos_ = size() and EOF set.
        if (pos_ >= size() || eof())
            noCurrent();
        const long long p = nextLive(pos_, +1);
        if (p >= size()) {
            pos_ = size();
            setEof(true);
            return;
        }
        on(p);
    }

    void movePrevious() override
    {
        leaveEdit();
        if (pos_ < 0 || bof())
            noCurrent();
        const long long p = nextLive(pos_, -1);
        if (p < 0) {
            pos_ = -1;
            setBof(true);
            return;
        }
        on(p);
    }

    long long recordCount() override
    {
        c();
        // Counts live rows only: with 5 rows of which 2 are deleted, the answer is 3.
        long long n = 0;
        for (const auto& r : rows_)
            n += r.deleted ? 0 : 1;
        return n;
    }

    void find(const Criteria& criteria, FindDir dir) override
    {
        leaveEdit();
        // Every criteria name is resolved before the search starts, so an unknown name fails
        // without moving.
        std::vector<std::pair<int, Value>> crit;
        for (const auto& [name, value] : criteria) {
            const int f = field(name);
            if (f < 0)
                throw DaoError(DaoErrorCode::FieldNotFound, "No se encuentra el campo '" + name + "'.");
            crit.emplace_back(f, value);
        }
        // The search starts just outside the rows for First (-1) and Last (size()), or at the
        // current row for Next and Previous. nextLive takes the first step and skips deleted rows.
        long long p = 0;
        int step = 1;
        switch (dir) {
        case FindDir::First: p = -1; break;
        case FindDir::Last: p = size(); step = -1; break;
        case FindDir::Next: p = pos_; break;
        case FindDir::Previous: p = pos_; step = -1; break;
        }
        for (p = nextLive(p, step); p >= 0 && p < size(); p = nextLive(p, step)) {
            const auto row = values(static_cast<std::size_t>(p));
            bool ok = true;
            for (const auto& [f, v] : crit)
                if (!criteriaEquals(row[static_cast<std::size_t>(f)], v)) {
                    ok = false;
                    break;
                }
            if (ok) {
                setNoMatch(false);
                on(p);
                return;
            }
        }
        // No match leaves pos_, BOF and EOF as they were.
        setNoMatch(true);
    }

protected:
    void reloadCurrent() override
    {
        std::string cols;
        for (std::size_t i = 0; i < names().size(); ++i)
            if (baseColumn(i) >= 0)
                cols += (cols.empty() ? "" : ",") + quoteIdent(base()->columns[static_cast<std::size_t>(baseColumn(i))].name);
        if (cols.empty())
            return;
        Stmt st(c(), "SELECT " + cols + " FROM " + quoteIdent(base()->name) + " WHERE rowid=?");
        st.bind(1, Value(currentRowid()));
        // The row is gone from the table, so it is marked deleted here and later moves skip it.
        if (!st.step()) {
            rows_[static_cast<std::size_t>(pos_)].deleted = true;
            throw DaoError(DaoErrorCode::NoCurrentRecord, "El registro activo fue eliminado.");
        }
        int k = 0;
        const auto row = values(static_cast<std::size_t>(pos_));
        for (std::size_t i = 0; i < names().size(); ++i)
            if (baseColumn(i) >= 0)
                row[i] = st.column(k++);
    }

    void afterInsert(long long rowid, const std::vector<Value>& row) override
    {
        // A cursor past the end stays past the end: with 3 rows and pos_ 3, the new row makes pos_
        // 4. Otherwise pos_ keeps the row that was current.
        const bool atEnd = pos_ >= size();
        for (std::size_t i = 0; i < names().size(); ++i)
            values_.push_back(baseColumn(i) >= 0 ? row[static_cast<std::size_t>(baseColumn(i))] : Value());
        rows_.push_back(Row{rowid, false});
        if (atEnd)
            pos_ = size();
    }

    void afterUpdate(const std::vector<Value>& v) override { std::copy(v.begin(), v.end(), values(static_cast<std::size_t>(pos_)).begin()); }
    void afterDelete() override { rows_[static_cast<std::size_t>(pos_)].deleted = true; }

private:
    struct Row {
        long long rowid;
        bool deleted;
    };
    std::vector<Row> rows_;
    std::vector<Value> values_;     // every row's values, one row after the other
    long long pos_ = -1;

    long long size() const { return static_cast<long long>(rows_.size()); }

    std::span<Value> values(std::size_t row)
    {
        // Row r starts at r times the field count: with 3 fields, row 2 is values_[6] to
        // values_[8].
        return {values_.data() + row * names().size(), names().size()};
    }
    std::span<const Value> values(std::size_t row) const
    {
        return {values_.data() + row * names().size(), names().size()};
    }

    long long nextLive(long long from, int step) const
    {
        // Steps from `from` until it reaches a live row or a position outside 0..size()-1. With
        // rows 1 and 2 deleted, nextLive(0, +1) gives 3.
        long long p = from + step;
        while (p >= 0 && p < size() && rows_[static_cast<std::size_t>(p)].deleted)
            p += step;
        return p;
    }

    void on(long long p)
    {
        pos_ = p;
        setBof(false);
        setEof(false);
    }

    void load(Connection& con, const std::string& sql, const std::vector<Value>& params, bool withRowid)
    {
        Stmt st(con, sql);
        st.bindAll(params);
        // When the rowid is selected it is column 0, and the fields start at column 1.
        const int off = withRowid ? 1 : 0;
        const int n = fieldCount();
        while (st.step()) {
            rows_.push_back(Row{withRowid ? sqlite3_column_int64(st.get(), 0) : 0, false});
            for (int i = 0; i < n; ++i)
                values_.push_back(st.column(i + off));
        }
        if (rows_.empty()) {
            pos_ = -1;
            setBof(true);
            setEof(true);
        } else {
            on(0);
        }
    }
};

} // namespace

std::unique_ptr<Cursor> openRowCursor(std::shared_ptr<Connection> c, const std::string& sql, const std::vector<Value>& params,
                                      RecordsetType type)
{
    return std::make_unique<RowCursor>(std::move(c), sql, params, type);
}

} // namespace q47::dao::detail
