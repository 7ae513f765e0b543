#include "platform/dao/cursor.h"

#include <algorithm>

#include <cctype>

namespace q47::dao::detail {

namespace {

[[noreturn]] void noCurrent()
{
    throw DaoError(DaoErrorCode::NoCurrentRecord, "No hay un registro activo.");
}

} // namespace

Connection& Cursor::c() const
{
    if (!conn || !conn->isOpen())
        throw DaoError(DaoErrorCode::ObjectClosed, "El conjunto de registros está cerrado (la base de datos se cerró).");
    return *conn;
}

void Cursor::setNames(std::vector<std::string> n)
{
    names = std::move(n);
    byUpper.clear();
    for (std::size_t i = 0; i < names.size(); ++i)
        byUpper.emplace(upper(names[i]), static_cast<int>(i));
}

int Cursor::field(std::string_view name) const
{
    const auto it = byUpper.find(upper(name));
    return it == byUpper.end() ? -1 : it->second;
}

void Cursor::setIndex(std::string_view)
{
    throw DaoError(DaoErrorCode::InvalidOperation, "La operación no es válida para este tipo de conjunto de registros (índice).");
}

void Cursor::seek(const std::vector<Value>&)
{
    throw DaoError(DaoErrorCode::InvalidOperation, "La operación no es válida para este tipo de conjunto de registros (Seek).");
}

void Cursor::requireCurrent() const
{
    c();
    if (!hasCurrent())
        noCurrent();
}

void Cursor::requireUpdatable() const
{
    c();
    if (type == RecordsetType::Snapshot || !base)
        throw DaoError(DaoErrorCode::ReadOnly, "No se puede actualizar: el conjunto de registros es de sólo lectura.");
}

void Cursor::addNew()
{
    requireUpdatable();
    mode = EditMode::Add;
    buffer.assign(names.size(), Value());
    touched.assign(names.size(), 0);
}

void Cursor::edit()
{
    requireUpdatable();
    requireCurrent();
    reloadCurrent();
    buffer = current();
    touched.assign(names.size(), 0);
    mode = EditMode::Edit;
}

Value Cursor::get(int i) const
{
    if (mode != EditMode::None)
        return buffer[static_cast<std::size_t>(i)];
    requireCurrent();
    return current()[static_cast<std::size_t>(i)];
}

void Cursor::set(int i, const Value& v)
{
    c();
    if (mode == EditMode::None)
        throw DaoError(DaoErrorCode::UpdateWithoutEdit,
                       "No se puede asignar el campo '" + names[static_cast<std::size_t>(i)] + "' sin AddNew o Edit.");
    if (baseCol[static_cast<std::size_t>(i)] < 0)
        throw DaoError(DaoErrorCode::FieldNotUpdatable, "El campo '" + names[static_cast<std::size_t>(i)] + "' no se puede actualizar.");
    buffer[static_cast<std::size_t>(i)] = v;
    touched[static_cast<std::size_t>(i)] = 1;
}

void Cursor::update()
{
    Connection& cn = c();
    if (mode == EditMode::None)
        throw DaoError(DaoErrorCode::UpdateWithoutEdit, "Update sin AddNew o Edit.");
    try {
        if (mode == EditMode::Add) {
            // One value per column of the table; fields never assigned stay null.
            std::vector<Value> row(base->columns.size());
            for (std::size_t i = 0; i < names.size(); ++i)
                if (touched[i]) {
                    const auto col = static_cast<std::size_t>(baseCol[i]);
                    row[col] = coerce(base->columns[col], buffer[i], true);
                }
            Stmt st(cn, base->insertSql);
            for (std::size_t k = 0; k < row.size(); ++k)
                st.bind(static_cast<int>(k) + 1, row[k], false);
            st.step();
            const long long rowid = sqlite3_last_insert_rowid(cn.handle());
            mode = EditMode::None;
            cn.noteWrite(1);
            afterInsert(rowid, row);
        } else {
            std::vector<Value> converted = buffer;
            std::string sql;
            std::vector<Value> binds;
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (!touched[i])
                    continue;
                const auto col = static_cast<std::size_t>(baseCol[i]);
                converted[i] = coerce(base->columns[col], buffer[i], true);
                sql += (sql.empty() ? "" : ",") + quoteIdent(base->columns[col].name) + "=?";
                binds.push_back(converted[i]);
            }
            if (!sql.empty()) {
                Stmt st(cn, "UPDATE " + quoteIdent(base->name) + " SET " + sql + " WHERE rowid=?");
                binds.push_back(Value(currentRowid()));
                st.bindAll(binds);
                st.step();
                if (sqlite3_changes64(cn.handle()) == 0) {
                    // Another statement deleted the row since edit(): nothing was stored.
                    mode = EditMode::None;
                    afterDelete();
                    throw DaoError(DaoErrorCode::NoCurrentRecord, "El registro activo fue eliminado; no se guardaron los cambios.");
                }
            }
            mode = EditMode::None;
            cn.noteWrite(1);
            afterUpdate(converted);
        }
    } catch (const DaoError&) {
        cn.writeFailed();
        throw;
    }
}

void Cursor::deleteCurrent()
{
    requireUpdatable();
    requireCurrent();
    mode = EditMode::None;
    Connection& cn = c();
    try {
        Stmt st(cn, "DELETE FROM " + quoteIdent(base->name) + " WHERE rowid=?");
        st.bind(1, Value(currentRowid()));
        st.step();
        cn.noteWrite(1);
    } catch (const DaoError&) {
        cn.writeFailed();
        throw;
    }
    afterDelete();
}

// =============================================================================================
// Table cursor: the table itself, ordered by the current index (then rowid) or by rowid alone.

namespace {

class TableCursor final : public Cursor {
public:
    TableCursor(std::shared_ptr<Connection> cn, std::shared_ptr<const TableInfo> t, RecordsetType type)
        : Cursor(std::move(cn), type)
    {
        base = std::move(t);
        std::vector<std::string> n;
        for (std::size_t i = 0; i < base->columns.size(); ++i) {
            n.push_back(base->columns[i].name);
            baseCol.push_back(static_cast<int>(i));
        }
        setNames(std::move(n));
        positionFirst();
    }

    bool hasCurrent() const override { return state_ == State::On; }
    const std::vector<Value>& current() const override { return cur_; }
    long long currentRowid() const override { return rowid_; }

    void moveFirst() override
    {
        leaveEdit();
        if (!fetch("", {}, false)) {
            setEmpty();
            noCurrent();
        }
    }

    void moveLast() override
    {
        leaveEdit();
        if (!fetch("", {}, true)) {
            setEmpty();
            noCurrent();
        }
    }

    void moveNext() override
    {
        leaveEdit();
        if (state_ == State::After || eof_)
            noCurrent();
        if (state_ == State::Before) {
            if (!fetch("", {}, false)) {
                state_ = State::After;
                eof_ = true;
            }
            return;
        }
        if (!neighbour(true, "", {})) {
            state_ = State::After;
            eof_ = true;
        }
    }

    void movePrevious() override
    {
        leaveEdit();
        if (state_ == State::Before || bof_)
            noCurrent();
        if (state_ == State::After) {
            if (!fetch("", {}, true)) {
                state_ = State::Before;
                bof_ = true;
            }
            return;
        }
        if (!neighbour(false, "", {})) {
            state_ = State::Before;
            bof_ = true;
        }
    }

    long long recordCount() override
    {
        Stmt st(c(), "SELECT count(*) FROM " + quoteIdent(base->name));
        st.step();
        return st.column(0).asInt();
    }

    void setIndex(std::string_view name) override
    {
        c();
        if (type != RecordsetType::Table)
            Cursor::setIndex(name);
        leaveEdit();
        if (name.empty()) {
            key_.clear();
            indexName_.clear();
        } else {
            const IndexInfo* ix = base->index(name);
            if (!ix)
                throw DaoError(DaoErrorCode::IndexNotFound,
                               "'" + std::string(name) + "' no es un índice de la tabla '" + base->name + "'.");
            key_ = ix->columns;
            indexName_ = ix->logical;
        }
        positionFirst();
    }

    std::string index() const override { return indexName_; }

    void seek(const std::vector<Value>& key) override
    {
        c();
        if (type != RecordsetType::Table)
            Cursor::seek(key);
        if (key_.empty())
            throw DaoError(DaoErrorCode::NoCurrentIndex, "Operación no válida sin un índice activo (Seek en '" + base->name + "').");
        if (key.empty() || key.size() > key_.size())
            throw DaoError(DaoErrorCode::InvalidOperation,
                           "Seek necesita entre 1 y " + std::to_string(key_.size()) + " valores para el índice '" + indexName_ + "'.");
        leaveEdit();
        std::string where;
        std::vector<Value> binds;
        bool anyNull = false;
        for (std::size_t i = 0; i < key.size(); ++i) {
            const ColumnInfo& col = base->columns[static_cast<std::size_t>(key_[i])];
            const Value v = coerce(col, key[i], false);
            anyNull = anyNull || v.isNull();
            where += (i ? " AND " : "") + quoteIdent(col.name) + "=?";
            binds.push_back(v);
        }
        noMatch_ = anyNull || !fetch(where, binds, false);
        if (noMatch_) {
            state_ = State::After;
            eof_ = true;
            bof_ = false;
        }
    }

    void find(const Criteria& criteria, FindDir dir) override
    {
        c();
        leaveEdit();
        std::string where;
        std::vector<Value> binds;
        for (const auto& [name, value] : criteria) {
            const int col = base->column(name);
            if (col < 0)
                throw DaoError(DaoErrorCode::FieldNotFound, "No se encuentra el campo '" + name + "' en '" + base->name + "'.");
            const ColumnInfo& ci = base->columns[static_cast<std::size_t>(col)];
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
        bool desc = dir == FindDir::Last || dir == FindDir::Previous;
        bool relative = false;
        if (dir == FindDir::Next) {
            if (state_ == State::After) { noMatch_ = true; return; }
            relative = state_ != State::Before;
        } else if (dir == FindDir::Previous) {
            if (state_ == State::Before) { noMatch_ = true; return; }
            relative = state_ != State::After;
        }
        noMatch_ = relative ? !neighbour(!desc, where, binds) : !fetch(where, binds, desc);
    }

protected:
    void reloadCurrent() override
    {
        Stmt st(c(), "SELECT " + base->selectList + " FROM " + quoteIdent(base->name) + " WHERE rowid=?");
        st.bind(1, Value(rowid_));
        if (!st.step()) {
            state_ = State::Gone;
            throw DaoError(DaoErrorCode::NoCurrentRecord, "El registro activo fue eliminado.");
        }
        for (std::size_t i = 0; i < cur_.size(); ++i)
            cur_[i] = st.column(static_cast<int>(i) + 1);
    }

    void afterInsert(long long, const std::vector<Value>&) override {}

    void afterUpdate(const std::vector<Value>& values) override
    {
        cur_ = values;
        keyFromCurrent();
    }

    void afterDelete() override { state_ = State::Gone; }

private:
    enum class State { Before, On, Gone, After };
    State state_ = State::Before;
    std::vector<int> key_;          // index columns
    std::string indexName_;
    std::vector<Value> cur_;        // all columns of the current (or last visited) row
    std::vector<Value> keyVals_;    // its index key
    long long rowid_ = 0;

    void leaveEdit()
    {
        c();
        mode = EditMode::None;
    }

    void setEmpty()
    {
        state_ = State::Before;
        bof_ = eof_ = true;
    }

    void positionFirst()
    {
        prepareSql();
        if (fetch("", {}, false))
            return;
        setEmpty();
    }

    void keyFromCurrent()
    {
        keyVals_.clear();
        for (int k : key_)
            keyVals_.push_back(cur_[static_cast<std::size_t>(k)]);
    }

    std::string selectFrom_;            // "SELECT rowid, ... FROM t"
    std::string orderAsc_, orderDesc_;  // " ORDER BY key..., rowid [DESC] LIMIT 1"

    void prepareSql()
    {
        selectFrom_ = "SELECT " + base->selectList + " FROM " + quoteIdent(base->name);
        std::string a, d;
        for (int k : key_) {
            const std::string col = quoteIdent(base->columns[static_cast<std::size_t>(k)].name);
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
            cols.push_back(quoteIdent(base->columns[static_cast<std::size_t>(k)].name));
        const std::size_t n = cols.size();
        const std::string pre = where.empty() ? "" : "(" + where + ") AND ";
        bool anyNull = false;
        for (const auto& v : keyVals_)
            anyNull = anyNull || v.isNull();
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
        for (std::size_t j = n + 1; j-- > 0;) {
            // Rows whose first j key fields equal the current ones and whose field j (or rowid) decides.
            std::string prefix;
            std::vector<Value> prefixBinds = whereBinds;
            for (std::size_t i = 0; i < j; ++i) {
                prefix += cols[i] + " IS ? AND ";
                prefixBinds.push_back(keyVals_[i]);
            }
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
                if (fetch(pre + prefix + cond, binds, !forward))
                    return true;
            }
        }
        return false;
    }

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
        cur_.resize(base->columns.size());
        for (std::size_t i = 0; i < cur_.size(); ++i)
            cur_[i] = st.column(static_cast<int>(i) + 1);
        keyFromCurrent();
        state_ = State::On;
        bof_ = eof_ = false;
        return true;
    }
};

// =============================================================================================
// Row cursor: the rows of a query, read at open.

bool hasWord(const std::string& upperSql, const char* word)
{
    const std::string w(word);
    for (std::size_t p = upperSql.find(w); p != std::string::npos; p = upperSql.find(w, p + 1)) {
        const bool leftOk = p == 0 || !(std::isalnum(static_cast<unsigned char>(upperSql[p - 1])) || upperSql[p - 1] == '_');
        const std::size_t e = p + w.size();
        const bool rightOk = e >= upperSql.size() || !(std::isalnum(static_cast<unsigned char>(upperSql[e])) || upperSql[e] == '_');
        if (leftOk && rightOk)
            return true;
    }
    return false;
}

// The statement's own words: the SQL with its quoted texts, quoted names and comments blanked out
// (same length, so positions still match the original), so that a word inside a literal
// ("WHERE EMPSEC='GROUP'") is not taken for a clause.
std::string codeOnly(const std::string& sql)
{
    std::string out = sql;
    std::size_t i = 0;
    const auto blank = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to && k < out.size(); ++k)
            if (out[k] != '\n')
                out[k] = ' ';
    };
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            std::size_t j = i + 1;
            for (;;) {
                j = sql.find(close, j);
                if (j == std::string::npos) {
                    j = sql.size();
                    break;
                }
                if (close != ']' && j + 1 < sql.size() && sql[j + 1] == close) {
                    j += 2;   // a doubled quote stands for itself
                    continue;
                }
                ++j;
                break;
            }
            blank(i, j);
            i = j;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const std::size_t j = std::min(sql.find('\n', i), sql.size());
            blank(i, j);
            i = j;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const std::size_t end = sql.find("*/", i + 2);
            const std::size_t j = end == std::string::npos ? sql.size() : end + 2;
            blank(i, j);
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

class RowCursor final : public Cursor {
public:
    RowCursor(std::shared_ptr<Connection> cn, std::string sql, const std::vector<Value>& params, RecordsetType type)
        : Cursor(std::move(cn), type)
    {
        Connection& con = c();
        std::string rowidSql;
        {
            Stmt probe(con, sql);
            const int n = probe.columnCount();
            if (n == 0)
                throw DaoError(DaoErrorCode::InvalidOperation, "La instrucción no devuelve registros.");
            std::vector<std::string> nm;
            std::vector<std::string> origin;
            std::string table;
            bool oneTable = true;
            for (int i = 0; i < n; ++i) {
                nm.push_back(sqlite3_column_name(probe.get(), i));
                const char* t = sqlite3_column_table_name(probe.get(), i);
                const char* o = sqlite3_column_origin_name(probe.get(), i);
                origin.push_back(o ? o : "");
                if (!t || !o) {
                    oneTable = false;
                } else if (table.empty()) {
                    table = t;
                } else if (!equalsNoCase(table, t)) {
                    oneTable = false;
                }
            }
            setNames(std::move(nm));
            baseCol.assign(names.size(), -1);
            const std::string u = upper(codeOnly(sql));
            const bool plainRows = oneTable && !table.empty() && !hasWord(u, "GROUP") && !hasWord(u, "DISTINCT") &&
                                   !hasWord(u, "UNION") && !hasWord(u, "JOIN");
            if (plainRows && !hasWord(u, "ORDER") && !hasWord(u, "LIMIT")) {
                // Rows of one table that ask for no order come in stored order, as a table walked
                // without an index does; the planner would otherwise follow whatever index it reads.
                std::string ordered = sql;
                while (!ordered.empty() && (std::isspace(static_cast<unsigned char>(ordered.back())) || ordered.back() == ';'))
                    ordered.pop_back();
                ordered += "\nORDER BY rowid";   // on its own line: a trailing comment ends before it
                try {
                    Stmt check(con, ordered);
                    sql = ordered;
                } catch (const DaoError&) {
                    // Not a plain one-table SELECT after all: run it as written.
                }
            }
            if (type == RecordsetType::Dynaset && plainRows) {
                std::size_t p = 0;
                while (p < sql.size() && std::isspace(static_cast<unsigned char>(sql[p])))
                    ++p;
                if (u.compare(p, 6, "SELECT") == 0) {
                    auto t = con.table(table);
                    rowidSql = sql.substr(0, p + 6) + " rowid AS q47_rowid_," + sql.substr(p + 6);
                    base = t;
                    for (std::size_t i = 0; i < names.size(); ++i)
                        baseCol[i] = t->column(origin[i]);
                }
            }
        }
        if (base) {
            try {
                load(con, rowidSql, params, true);
                return;
            } catch (const DaoError&) {
                base.reset();
                baseCol.assign(names.size(), -1);
                rows_.clear();
            }
        }
        load(con, sql, params, false);
    }

    bool hasCurrent() const override
    {
        return pos_ >= 0 && pos_ < static_cast<long long>(rows_.size()) && !rows_[static_cast<std::size_t>(pos_)].deleted;
    }
    const std::vector<Value>& current() const override { return rows_[static_cast<std::size_t>(pos_)].values; }
    long long currentRowid() const override { return rows_[static_cast<std::size_t>(pos_)].rowid; }

    void moveFirst() override
    {
        c();
        mode = EditMode::None;
        const long long p = nextLive(-1, +1);
        if (p >= size()) {
            pos_ = -1;
            bof_ = eof_ = true;
            noCurrent();
        }
        on(p);
    }

    void moveLast() override
    {
        c();
        mode = EditMode::None;
        const long long p = nextLive(size(), -1);
        if (p < 0) {
            pos_ = -1;
            bof_ = eof_ = true;
            noCurrent();
        }
        on(p);
    }

    void moveNext() override
    {
        c();
        mode = EditMode::None;
        if (pos_ >= size() || eof_)
            noCurrent();
        const long long p = nextLive(pos_, +1);
        if (p >= size()) {
            pos_ = size();
            eof_ = true;
            return;
        }
        on(p);
    }

    void movePrevious() override
    {
        c();
        mode = EditMode::None;
        if (pos_ < 0 || bof_)
            noCurrent();
        const long long p = nextLive(pos_, -1);
        if (p < 0) {
            pos_ = -1;
            bof_ = true;
            return;
        }
        on(p);
    }

    long long recordCount() override
    {
        c();
        long long n = 0;
        for (const auto& r : rows_)
            n += r.deleted ? 0 : 1;
        return n;
    }

    void find(const Criteria& criteria, FindDir dir) override
    {
        c();
        mode = EditMode::None;
        std::vector<std::pair<int, Value>> crit;
        for (const auto& [name, value] : criteria) {
            const int f = field(name);
            if (f < 0)
                throw DaoError(DaoErrorCode::FieldNotFound, "No se encuentra el campo '" + name + "'.");
            crit.emplace_back(f, value);
        }
        long long p = 0;
        int step = 1;
        switch (dir) {
        case FindDir::First: p = -1; break;
        case FindDir::Last: p = size(); step = -1; break;
        case FindDir::Next: p = pos_; break;
        case FindDir::Previous: p = pos_; step = -1; break;
        }
        for (p = nextLive(p, step); p >= 0 && p < size(); p = nextLive(p, step)) {
            const auto& row = rows_[static_cast<std::size_t>(p)].values;
            bool ok = true;
            for (const auto& [f, v] : crit)
                if (!criteriaEquals(row[static_cast<std::size_t>(f)], v)) {
                    ok = false;
                    break;
                }
            if (ok) {
                noMatch_ = false;
                on(p);
                return;
            }
        }
        noMatch_ = true;
    }

protected:
    void reloadCurrent() override
    {
        std::string cols;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (baseCol[i] >= 0)
                cols += (cols.empty() ? "" : ",") + quoteIdent(base->columns[static_cast<std::size_t>(baseCol[i])].name);
        if (cols.empty())
            return;
        Stmt st(c(), "SELECT " + cols + " FROM " + quoteIdent(base->name) + " WHERE rowid=?");
        st.bind(1, Value(currentRowid()));
        if (!st.step()) {
            rows_[static_cast<std::size_t>(pos_)].deleted = true;
            throw DaoError(DaoErrorCode::NoCurrentRecord, "El registro activo fue eliminado.");
        }
        int k = 0;
        auto& row = rows_[static_cast<std::size_t>(pos_)].values;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (baseCol[i] >= 0)
                row[i] = st.column(k++);
    }

    void afterInsert(long long rowid, const std::vector<Value>& row) override
    {
        const bool atEnd = pos_ >= size();
        std::vector<Value> v(names.size());
        for (std::size_t i = 0; i < names.size(); ++i)
            if (baseCol[i] >= 0)
                v[i] = row[static_cast<std::size_t>(baseCol[i])];
        rows_.push_back(Row{rowid, std::move(v), false});
        if (atEnd)
            pos_ = size();
    }

    void afterUpdate(const std::vector<Value>& values) override { rows_[static_cast<std::size_t>(pos_)].values = values; }
    void afterDelete() override { rows_[static_cast<std::size_t>(pos_)].deleted = true; }

private:
    struct Row {
        long long rowid;
        std::vector<Value> values;
        bool deleted;
    };
    std::vector<Row> rows_;
    long long pos_ = -1;

    long long size() const { return static_cast<long long>(rows_.size()); }

    long long nextLive(long long from, int step) const
    {
        long long p = from + step;
        while (p >= 0 && p < size() && rows_[static_cast<std::size_t>(p)].deleted)
            p += step;
        return p;
    }

    void on(long long p)
    {
        pos_ = p;
        bof_ = eof_ = false;
    }

    void load(Connection& con, const std::string& sql, const std::vector<Value>& params, bool withRowid)
    {
        Stmt st(con, sql);
        st.bindAll(params);
        const int off = withRowid ? 1 : 0;
        const int n = static_cast<int>(names.size());
        while (st.step()) {
            Row r{withRowid ? st.column(0).asInt() : 0, {}, false};
            r.values.reserve(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i)
                r.values.push_back(st.column(i + off));
            rows_.push_back(std::move(r));
        }
        if (rows_.empty()) {
            pos_ = -1;
            bof_ = eof_ = true;
        } else {
            on(0);
        }
    }
};

} // namespace

std::unique_ptr<Cursor> openTableCursor(std::shared_ptr<Connection> c, std::string_view table, RecordsetType type)
{
    auto info = c->table(table);
    return std::make_unique<TableCursor>(std::move(c), std::move(info), type);
}

std::unique_ptr<Cursor> openRowCursor(std::shared_ptr<Connection> c, const std::string& sql, const std::vector<Value>& params,
                                      RecordsetType type)
{
    return std::make_unique<RowCursor>(std::move(c), sql, params, type);
}

} // namespace q47::dao::detail
