#pragma once
// Internal to the database layer: prepared statements. A connection keeps its statements by SQL
// text for reuse; Stmt is one scoped use of one of them.

#include "platform/dao/value.h"

#include <sqlite3.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace q47::dao::detail {

class Connection;

// The prepared statements of one connection, by SQL text. A statement busy in an outer use (the
// same text run again inside it) is not shared: that use gets a private statement of its own.
class StatementCache {
public:
    explicit StatementCache(Connection& owner) : owner_(owner) {}
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // One use of a statement: its cache entry's busy flag, or null for a private statement.
    struct Use {
        sqlite3_stmt* stmt;
        bool* busy;
        unsigned generation;
    };
    // A prepared statement for one use; give it back with release(). Throws DaoError (the SQL is
    // wrong, holds more than one statement, the connection is closed).
    Use acquire(const std::string& sql);
    // Returns it reset and with its bindings cleared, or finalizes a private one. A use that outlived
    // clear() has nothing left to give back.
    void release(const Use& use);
    // Finalizes every statement; the connection is about to close.
    void clear();

private:
    struct Entry {
        sqlite3_stmt* stmt;
        bool busy;
    };
    Connection& owner_;
    std::unordered_map<std::string, Entry> cache_;
    std::unordered_set<sqlite3_stmt*> private_;
    unsigned generation_ = 0;

    sqlite3_stmt* compile(const std::string& sql);
};

// Scoped use of a cached statement: binds, steps, and resets on the way out.
class Stmt {
public:
    Stmt(Connection& c, const std::string& sql);
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    void bind(int i, const Value& v, bool copyText = true); // 1-based; without copy v must outlive the step
    void bindAll(const std::vector<Value>& vs, int first = 1); // without copies: vs must outlive the steps
    bool step();                            // true: a row; false: done; throws on error
    Value column(int i) const;              // 0-based
    int columnCount() const { return sqlite3_column_count(s_); }
    sqlite3_stmt* get() const { return s_; }

private:
    Connection& c_;
    StatementCache::Use use_;
    sqlite3_stmt* s_;
};

} // namespace q47::dao::detail
