#include "platform/dao/statement.h"

#include "platform/dao/connection.h"
#include "platform/dao/dao_error.h"

namespace q47::dao::detail {

sqlite3_stmt* StatementCache::compile(const std::string& sql)
{
    sqlite3* db = owner_.handle();
    sqlite3_stmt* s = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &s, &tail);
    if (rc != SQLITE_OK)
        owner_.fail(rc);
    if (!s)
        throw DaoError(DaoErrorCode::SqlError, "La instrucción SQL está vacía.");
    if (tail) {
        while (*tail == ' ' || *tail == '\t' || *tail == '\r' || *tail == '\n' || *tail == ';')
            ++tail;
        if (*tail) {
            sqlite3_finalize(s);
            throw DaoError(DaoErrorCode::SqlError, "Hay caracteres después del final de la instrucción SQL.");
        }
    }
    return s;
}

sqlite3_stmt* StatementCache::acquire(const std::string& sql)
{
    owner_.handle();
    auto it = cache_.find(sql);
    if (it != cache_.end()) {
        auto use = inUse_.find(it->second);
        if (use == inUse_.end()) {
            inUse_.emplace(it->second, false);
            return it->second;
        }
        // The cached one is busy (a nested use of the same text): a private one for this use.
        sqlite3_stmt* own = compile(sql);
        inUse_.emplace(own, true);
        return own;
    }
    if (cache_.size() > 400) {
        for (auto c = cache_.begin(); c != cache_.end();) {
            if (inUse_.count(c->second)) {
                ++c;
            } else {
                sqlite3_finalize(c->second);
                c = cache_.erase(c);
            }
        }
    }
    sqlite3_stmt* s = compile(sql);
    cache_.emplace(sql, s);
    inUse_.emplace(s, false);
    return s;
}

void StatementCache::release(sqlite3_stmt* s)
{
    auto it = inUse_.find(s);
    const bool owned = it != inUse_.end() && it->second;
    if (it != inUse_.end())
        inUse_.erase(it);
    if (owned) {
        sqlite3_finalize(s);
        return;
    }
    if (owner_.isOpen()) {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
}

void StatementCache::clear()
{
    for (auto& [k, s] : cache_)
        sqlite3_finalize(s);
    cache_.clear();
    for (auto& [s, owned] : inUse_)
        if (owned)
            sqlite3_finalize(s);
    inUse_.clear();
}

// ---------------------------------------------------------------------------------------------

Stmt::Stmt(Connection& c, const std::string& sql) : c_(c), s_(c.statements().acquire(sql)) {}

Stmt::~Stmt() { c_.statements().release(s_); }

void Stmt::bind(int i, const Value& v, bool copyText)
{
    int rc = SQLITE_OK;
    switch (v.kind()) {
    case ValueKind::Null: rc = sqlite3_bind_null(s_, i); break;
    case ValueKind::Integer: rc = sqlite3_bind_int64(s_, i, v.asInt()); break;
    case ValueKind::Real: rc = sqlite3_bind_double(s_, i, v.asDouble()); break;
    case ValueKind::Text: {
        const std::string& t = std::get<std::string>(v.raw());
        rc = sqlite3_bind_text(s_, i, t.data(), static_cast<int>(t.size()), copyText ? SQLITE_TRANSIENT : SQLITE_STATIC);
        break;
    }
    }
    if (rc != SQLITE_OK)
        c_.fail(rc);
}

void Stmt::bindAll(const std::vector<Value>& vs, int first)
{
    const int expected = sqlite3_bind_parameter_count(s_) - (first - 1);
    if (static_cast<int>(vs.size()) != expected)
        throw DaoError(DaoErrorCode::SqlError,
                       "La instrucción SQL espera " + std::to_string(expected) + " parámetros y recibió " +
                           std::to_string(vs.size()) + ".");
    for (std::size_t i = 0; i < vs.size(); ++i)
        bind(first + static_cast<int>(i), vs[i]);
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
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
        return Value(std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(s_, i))));
    }
    }
}

} // namespace q47::dao::detail
