// The table cursor: the table itself, ordered by the current index (then rowid) or by rowid alone.
// Every move is one query for the neighbouring row, so the cursor sees what other statements wrote.

#include "platform/dao/cursor.h"

#include "platform/dao/conversion.h"
#include "platform/dao/sql_text.h"

namespace q47::dao::detail {

namespace {

// Keeps one row copied from the table: `cur_` holds its column values, `rowid_` its rowid and
// `keyVals_` its values for the active index. `state_` says whether the cursor is before the first
// row, on a row, on a deleted row or past the last. Each move builds a WHERE that compares against
// `keyVals_` and `rowid_`, then reads one row with `fetch`.
class TableCursor final : public Cursor {
public:
    // Cursor column i is base column i, named as the table declares it. `key_` is still empty
    // here, so `positionFirst` lands on the lowest rowid.
    TableCursor(std::shared_ptr<Connection> cn, std::shared_ptr<const TableInfo> t, RecordsetType type)
        : Cursor(std::move(cn), type), table_(std::move(t))
    {
        std::vector<std::string> n;
        std::vector<int> cols;
        for (std::size_t i = 0; i < table_->columns.size(); ++i) {
            n.push_back(table_->columns[i].name);
            cols.push_back(static_cast<int>(i));
        }
        setNames(std::move(n));
        setBase(table_, std::move(cols));
        // `positionFirst` runs `prepareSql` before its first `fetch`, because `fetch` needs
        // `selectFrom_` and the ORDER BY text.
        positionFirst();
    }

    bool hasCurrent() const override { return state_ == State::On; }
    std::span<const Value> current() const override { return cur_; }
    long long currentRowid() const override { return rowid_; }

    void moveFirst() override { moveToEnd(false); }
    void moveLast() override { moveToEnd(true); }
    void moveNext() override { step(true); }
    void movePrevious() override { step(false); }

    long long recordCount() override
    {
        // Counts every row of the table at each call, whatever the index, position or earlier
        // finds.
        Stmt st(c(), "SELECT count(*) FROM " + quoteIdent(table_->name));
        st.step();
        return st.column(0).asInt();
    }

    // An empty name returns to rowid order. An unknown name throws IndexNotFound before `key_` or
    // the position changes. A valid one repositions on the first row in the new order, so the
    // previous position is lost.
    void setIndex(std::string_view name) override
    {
        c();
        if (type() != RecordsetType::Table)
            Cursor::setIndex(name);
        leaveEdit();
        if (name.empty()) {
            key_.clear();
            indexName_.clear();
        } else {
            const IndexInfo* ix = table_->index(name);
            if (!ix)
                throw DaoError(DaoErrorCode::IndexNotFound,
                               "'" + std::string(name) + "' no es un índice de la tabla '" + table_->name + "'.");
            key_ = ix->columns;
            // The logical name is stored even when the caller gave the physical one, so `index()`
            // always reports the logical name.
            indexName_ = ix->logical;
        }
        positionFirst();
    }

    std::string index() const override { return indexName_; }

    // Matches the first `key.size()` index columns by equality, each value coerced to its column
    // type, and lands on the lowest (key, rowid) match. Example: with index (A,B), `seek({5})`
    // runs WHERE A=? with 5 bound, ordered by A,B,rowid LIMIT 1.
    void seek(const std::vector<Value>& key) override
    {
        c();
        if (type() != RecordsetType::Table)
            Cursor::seek(key);
        if (key_.empty())
            throw DaoError(DaoErrorCode::NoCurrentIndex, "Operación no válida sin un índice activo (Seek en '" + table_->name + "').");
        if (key.empty() || key.size() > key_.size())
            throw DaoError(DaoErrorCode::InvalidOperation,
                           "Seek necesita entre 1 y " + std::to_string(key_.size()) + " valores para el índice '" + indexName_ + "'.");
        leaveEdit();
        std::string where;
        std::vector<Value> binds;
        bool anyNull = false;
        for (std::size_t i = 0; i < key.size(); ++i) {
            const ColumnInfo& col = table_->columns[static_cast<std::size_t>(key_[i])];
            const Value v = coerce(col, key[i], false);
            anyNull = anyNull || v.isNull();
            where += (i ? " AND " : "") + quoteIdent(col.name) + "=?";
            binds.push_back(v);
        }
        // A null key value counts as no match without any query, since `=?` never matches NULL in
        // SQL. When a seek fails, the cursor is put past the end.
        const bool none = anyNull || !fetch(where, binds, false);
        setNoMatch(none);
        if (none) {
            state_ = State::After;
            setEof(true);
            setBof(false);
        }
    }

    // Criteria are joined with AND, and a null value becomes IS NULL with no bind. First and Last
    // search from an end of the walk. Next and Previous search from the current row, and a failed
    // search leaves the position as it was.
    void find(const Criteria& criteria, FindDir dir) override
    {
        c();
        leaveEdit();
        std::string where;
        std::vector<Value> binds;
        for (const auto& [name, value] : criteria) {
            const int col = table_->column(name);
            if (col < 0)
                throw DaoError(DaoErrorCode::FieldNotFound, "No se encuentra el campo '" + name + "' en '" + table_->name + "'.");
            const ColumnInfo& ci = table_->columns[static_cast<std::size_t>(col)];
            const Value v = coerce(ci, value, false);
            if (!where.empty())
                where += " AND ";
            if (v.isNull()) {
                where += quoteIdent(ci.name) + " IS NULL";
            } else {
                where += quoteIdent(ci.name) + "=?";
                binds.push_back(v);
            }
        }
        // `desc` picks the backward order for Last and Previous. For relative searches, `!desc`
        // gives the direction passed to `neighbour`.
        bool desc = dir == FindDir::Last || dir == FindDir::Previous;
        bool relative = false;
        if (dir == FindDir::Next) {
            if (state_ == State::After) { setNoMatch(true); return; }
            // From Before, Next is the same as First. From On or Gone it continues past the last
            // visited row's key and rowid, which a delete leaves in place.
            relative = state_ != State::Before;
        } else if (dir == FindDir::Previous) {
            if (state_ == State::Before) { setNoMatch(true); return; }
            relative = state_ != State::After;
        }
        setNoMatch(relative ? !neighbour(!desc, where, binds) : !fetch(where, binds, desc));
    }

protected:
    // Re-reads the row by `rowid_`. Column 0 of the select list is rowid, so field i comes from
    // result column i+1. If another statement deleted the row, the state becomes Gone before the
    // throw.
    void reloadCurrent() override
    {
        Stmt st(c(), "SELECT " + table_->selectList + " FROM " + quoteIdent(table_->name) + " WHERE rowid=?");
        st.bind(1, Value(rowid_));
        if (!st.step()) {
            state_ = State::Gone;
            throw DaoError(DaoErrorCode::NoCurrentRecord, "El registro activo fue eliminado.");
        }
        for (std::size_t i = 0; i < cur_.size(); ++i)
            cur_[i] = st.column(static_cast<int>(i) + 1);
    }

    // An insert does not move the cursor.
    void afterInsert(long long, const std::vector<Value>&) override {}

    // The written values become the current row, and its key is recomputed. A later move therefore
    // continues from the row's new key position.
    void afterUpdate(const std::vector<Value>& values) override
    {
        cur_ = values;
        keyFromCurrent();
    }

    // Gone keeps `rowid_` and `keyVals_`, so the next step still moves from the deleted row's
    // place in the order.
    void afterDelete() override { state_ = State::Gone; }

private:
    // Before: ahead of the first row, or an empty table. On: at `cur_`. Gone: `cur_` was deleted
    // but its place is kept. After: beyond the last row.
    enum class State { Before, On, Gone, After };
    const std::shared_ptr<const TableInfo> table_;
    State state_ = State::Before;
    std::vector<int> key_;          // index columns
    std::string indexName_;
    std::vector<Value> cur_;        // all columns of the current (or last visited) row
    std::vector<Value> keyVals_;    // its index key
    // Rowid of the current or last visited row. It breaks ties between equal keys.
    long long rowid_ = 0;

    // Both flags are set at once only for an empty walk.
    void setEmpty()
    {
        state_ = State::Before;
        setBof(true);
        setEof(true);
    }

    // The first row of the walk, or from the other end the last; none: the recordset is empty.
    void moveToEnd(bool last)
    {
        leaveEdit();
        if (!fetch("", {}, last)) {
            setEmpty();
            noCurrent();
        }
    }

    // One row on, forward or backward; past the last (first) row the position is EOF (BOF).
    void step(bool forward)
    {
        leaveEdit();
        const State start = forward ? State::Before : State::After;   // where a walk this way begins
        const State end = forward ? State::After : State::Before;     // where it falls off
        if (state_ == end || (forward ? eof() : bof()))
            noCurrent();
        // From the start state the step simply takes the first row in that direction: the lowest
        // row going forward, the highest going backward. Otherwise it asks `neighbour`, which also
        // works from a Gone row.
        const bool moved = state_ == start ? fetch("", {}, !forward) : neighbour(forward, "", {});
        // When no row is found, only the end state and that end's flag are set. Example: moveNext
        // on the last row gives After with EOF set, BOF left false, and `cur_` unchanged.
        if (!moved) {
            state_ = end;
            if (forward)
                setEof(true);
            else
                setBof(true);
        }
    }

    // Must follow every change of `key_`, since the ORDER BY text and `neighbour`'s comparisons
    // depend on it.
    void positionFirst()
    {
        prepareSql();
        if (fetch("", {}, false))
            return;
        setEmpty();
    }

    // Copies the index columns of `cur_` into `keyVals_` in key order. With no index it leaves
    // `keyVals_` empty.
    void keyFromCurrent()
    {
        keyVals_.clear();
        for (int k : key_)
            keyVals_.push_back(cur_[static_cast<std::size_t>(k)]);
    }

    std::string selectFrom_;            // "SELECT rowid, ... FROM t"
    std::string orderAsc_, orderDesc_;  // " ORDER BY key..., rowid [DESC] LIMIT 1"

    // Example: with `key_` {2,0} over columns A,B,C, `orderAsc_` is ORDER BY C,A,rowid LIMIT 1 and
    // `orderDesc_` is the same order with every part DESC, names quoted.
    void prepareSql()
    {
        selectFrom_ = "SELECT " + table_->selectList + " FROM " + quoteIdent(table_->name);
        std::string a, d;
        for (int k : key_) {
            const std::string col = quoteIdent(table_->columns[static_cast<std::size_t>(k)].name);
            a += col + ",";
            d += col + " DESC,";
        }
        orderAsc_ = " ORDER BY " + a + "rowid LIMIT 1";
        orderDesc_ = " ORDER BY " + d + "rowid DESC LIMIT 1";
    }

    // Moves to the row next to the current position in (key, rowid) order, forward or backward, among
    // the rows meeting `where` (may be empty). Nulls sort first. False when there is none; the position
    // is then unchanged. Every query is an index range, nearest group first.
    bool neighbour(bool forward, const std::string& where, const std::vector<Value>& whereBinds)
    {
        std::vector<std::string> cols;
        for (int k : key_)
            cols.push_back(quoteIdent(table_->columns[static_cast<std::size_t>(k)].name));
        const std::size_t n = cols.size();
        const std::string pre = where.empty() ? "" : "(" + where + ") AND ";
        bool anyNull = false;
        for (const auto& v : keyVals_)
            anyNull = anyNull || v.isNull();
        // When going forward with no null in the key, a single row-value comparison
        // (k1,...,kn,rowid) > (?,...,?) suffices; null-key rows sort earlier and the comparison
        // excludes them. Example with n=2: (A,B,rowid)>(?,?,?) binding both key values, then the
        // rowid.
        if (forward && !anyNull) {
            std::vector<Value> binds = whereBinds;
            if (n == 0) {
                binds.push_back(Value(rowid_));
                return fetch(pre + "rowid>?", binds, false);
            }
            std::string l = "(", r = "(";
            for (std::size_t i = 0; i < n; ++i) {
                l += cols[i] + ",";
                r += "?,";
                binds.push_back(keyVals_[i]);
            }
            binds.push_back(Value(rowid_));
            return fetch(pre + l + "rowid)>" + r + "?)", binds, false);
        }
        // The general path runs backward, or forward from a null key. It tries j = n down to 0:
        // first rows equal on the whole key with the rowid beyond the current one, then rows equal
        // on the first j fields with field j beyond. The first hit is therefore the nearest row.
        for (std::size_t j = n + 1; j-- > 0;) {
            // Rows whose first j key fields equal the current ones and whose field j (or rowid) decides.
            std::string prefix;
            std::vector<Value> prefixBinds = whereBinds;
            for (std::size_t i = 0; i < j; ++i) {
                // IS ? treats NULL as equal to NULL, so rows sharing a null key field stay in the
                // group.
                prefix += cols[i] + " IS ? AND ";
                prefixBinds.push_back(keyVals_[i]);
            }
            // Example with n=1, rowid 7, going backward from A=5: first A IS 5 AND rowid<7, then
            // A<5, then A IS NULL. From a null field j going backward, no condition is added,
            // since nothing sorts before null.
            std::vector<std::pair<std::string, std::vector<Value>>> conds;
            if (j == n)
                conds.push_back({forward ? "rowid>?" : "rowid<?", {Value(rowid_)}});
            else if (forward && keyVals_[j].isNull())
                conds.push_back({cols[j] + " IS NOT NULL", {}});
            else if (forward)
                conds.push_back({cols[j] + ">?", {keyVals_[j]}});
            else if (!keyVals_[j].isNull()) {
                conds.push_back({cols[j] + "<?", {keyVals_[j]}});
                conds.push_back({cols[j] + " IS NULL", {}}); // nulls come before every value
            }
            for (const auto& [cond, condBinds] : conds) {
                std::vector<Value> binds = prefixBinds;
                binds.insert(binds.end(), condBinds.begin(), condBinds.end());
                // Going backward the group is read in descending order, so LIMIT 1 yields the
                // largest row below the current one.
                if (fetch(pre + prefix + cond, binds, !forward))
                    return true;
            }
        }
        return false;
    }

    // Placeholders are bound in the order of `binds`, so callers append WHERE values before
    // comparison values. When no row is found, it returns before touching any member.
    bool fetch(const std::string& where, const std::vector<Value>& binds, bool desc)
    {
        std::string sql = selectFrom_;
        if (!where.empty())
            sql += " WHERE " + where;
        sql += desc ? orderDesc_ : orderAsc_;
        Stmt st(c(), sql);
        st.bindAll(binds);
        if (!st.step())
            return false;
        rowid_ = st.column(0).asInt();
        cur_.resize(table_->columns.size());
        for (std::size_t i = 0; i < cur_.size(); ++i)
            cur_[i] = st.column(static_cast<int>(i) + 1);
        keyFromCurrent();
        state_ = State::On;
        setBof(false);
        setEof(false);
        return true;
    }
};

} // namespace

// Reads the table description through the connection, then builds the cursor, which is already
// positioned on the table's first row by rowid.
std::unique_ptr<Cursor> openTableCursor(std::shared_ptr<Connection> c, std::string_view table, RecordsetType type)
{
    auto info = c->table(table);
    return std::make_unique<TableCursor>(std::move(c), std::move(info), type);
}

} // namespace q47::dao::detail
