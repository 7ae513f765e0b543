/*
 * StatementCache keeps one prepared statement per SQL text, each with a busy flag. acquire hands
 * out the idle one, or compiles a private statement when the cached one is already in use. release
 * resets it, or finalizes a private one. clear finalizes all of them and bumps a generation
 * counter, so a Use handed out before it releases nothing. Stmt ties one acquire to one release
 * through its lifetime, and in between binds Values, steps and reads columns back as Values.
 */
#include "platform/dao/statement.h"

#include "platform/dao/connection.h"
#include "platform/dao/dao_error.h"

namespace q47::dao::detail {

sqlite3_stmt* StatementCache::compile(const std::string& sql)
{
    sqlite3* db = owner_.handle();
    sqlite3_stmt* s = nullptr;
    const char* tail = nullptr;
    // tail receives the point just past the first statement in the text.
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &s, &tail);
    if (rc != SQLITE_OK)
        owner_.fail(rc);
    // SQLite yields no statement for text holding only blanks or comments.
    if (!s)
        throw DaoError(DaoErrorCode::SqlError, "La instrucción SQL está vacía.");
    if (tail) {
        // Only blanks and semicolons may follow. "SELECT 1; SELECT 2" is refused, and the compiled
        // statement is finalized before throwing.
        while (*tail == ' ' || *tail == '\t' || *tail == '\r' || *tail == '\n' || *tail == ';')
            ++tail;
        if (*tail) {
            sqlite3_finalize(s);
            throw DaoError(DaoErrorCode::SqlError, "Hay caracteres después del final de la instrucción SQL.");
        }
    }
    return s;
}

StatementCache::Use StatementCache::acquire(const std::string& sql)
{
    owner_.handle();
    auto it = cache_.find(sql);
    if (it != cache_.end()) {
        if (!it->second.busy) {
            it->second.busy = true;
            // Use holds a pointer to the entry's flag. unordered_map element pointers survive
            // rehashing, and busy entries are never erased.
            return {it->second.stmt, &it->second.busy, generation_};
        }
        // The cached one is busy (a nested use of the same text): a private one for this use.
        sqlite3_stmt* own = compile(sql);
        // Kept here so clear() can finalize it should the Use never come back.
        private_.insert(own);
        return {own, nullptr, generation_};
    }
    // Past 400 entries, every idle statement is finalized and dropped. Busy ones stay because a
    // live Use points at their flag.
    if (cache_.size() > 400) {
        for (auto c = cache_.begin(); c != cache_.end();) {
            if (c->second.busy) {
                ++c;
            } else {
                sqlite3_finalize(c->second.stmt);
                c = cache_.erase(c);
            }
        }
    }
    sqlite3_stmt* s = compile(sql);
    // A new entry starts busy, since it goes straight to this use.
    Entry& e = cache_.emplace(sql, Entry{s, true}).first->second;
    return {s, &e.busy, generation_};
}

void StatementCache::release(const Use& use)
{
    // A different generation means clear() has already finalized this statement, so it is left
    // alone.
    if (use.generation != generation_)
        return;
    if (!use.busy) {
        private_.erase(use.stmt);
        sqlite3_finalize(use.stmt);
        return;
    }
    *use.busy = false;
    // Reset and cleared so the next use starts at the first row with no stale bindings.
    sqlite3_reset(use.stmt);
    sqlite3_clear_bindings(use.stmt);
}

void StatementCache::clear()
{
    for (auto& [k, e] : cache_)
        sqlite3_finalize(e.stmt);
    cache_.clear();
    for (sqlite3_stmt* s : private_)
        sqlite3_finalize(s);
    private_.clear();
    // Uses handed out before this point now fail the generation check in release().
    ++generation_;
}

// ---------------------------------------------------------------------------------------------

Stmt::Stmt(Connection& c, const std::string& sql) : c_(c), use_(c.statements().acquire(sql)), s_(use_.stmt) {}

Stmt::~Stmt() { c_.statements().release(use_); }

void Stmt::bind(int i, const Value& v, bool copyText)
{
    int rc = SQLITE_OK;
    switch (v.kind()) {
    case ValueKind::Null: rc = sqlite3_bind_null(s_, i); break;
    case ValueKind::Integer: rc = sqlite3_bind_int64(s_, i, v.asInt()); break;
    case ValueKind::Real: rc = sqlite3_bind_double(s_, i, v.asDouble()); break;
    case ValueKind::Text: {
        const std::string& t = std::get<std::string>(v.raw());
        // SQLITE_STATIC binds the string without copying it, so the Value must outlive the steps.
        rc = sqlite3_bind_text(s_, i, t.data(), static_cast<int>(t.size()), copyText ? SQLITE_TRANSIENT : SQLITE_STATIC);
        break;
    }
    }
    if (rc != SQLITE_OK)
        c_.fail(rc);
}

void Stmt::bindAll(const std::vector<Value>& vs, int first)
{
    // Parameters before `first` are not counted: with 5 parameters and first = 3, exactly 3 values
    // are expected.
    const int expected = sqlite3_bind_parameter_count(s_) - (first - 1);
    if (static_cast<int>(vs.size()) != expected)
        throw DaoError(DaoErrorCode::SqlError,
                       "La instrucción SQL espera " + std::to_string(expected) + " parámetros y recibió " +
                           std::to_string(vs.size()) + ".");
    for (std::size_t i = 0; i < vs.size(); ++i)
        bind(first + static_cast<int>(i), vs[i], false);
}

bool Stmt::step()
{
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    c_.fail(rc);
}

Value Stmt::column(int i) const
{
    switch (sqlite3_column_type(s_, i)) {
    case SQLITE_INTEGER: return Value(static_cast<long long>(sqlite3_column_int64(s_, i)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(s_, i));
    case SQLITE_NULL: return Value();
    default: {
        // Text and blobs both land here. The text pointer is read before the byte count, and a
        // null pointer gives an empty string.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
        return Value(std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(s_, i))));
    }
    }
}

} // namespace q47::dao::detail
