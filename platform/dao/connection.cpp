#include "platform/dao/connection.h"

#include "platform/text/cp1252.h"

#include <cmath>
#include <limits>

namespace q47::dao::detail {

std::string upper(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return r;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

std::string quoteIdent(std::string_view name)
{
    std::string r = "\"";
    for (char c : name) {
        if (c == '"')
            r += '"';
        r += c;
    }
    r += '"';
    return r;
}

FieldType fieldTypeOf(std::string_view declared, int& size)
{
    const std::string d = upper(declared);
    size = 0;
    const auto paren = d.find('(');
    if (paren != std::string::npos)
        size = std::atoi(d.c_str() + paren + 1);
    if (d.find("CHAR") != std::string::npos || (d.rfind("TEXT", 0) == 0 && paren != std::string::npos))
        return size > 0 ? FieldType::Text : FieldType::Memo;
    if (d.find("SMALLINT") != std::string::npos)
        return FieldType::Integer;
    if (d.find("BIGINT") != std::string::npos)
        return FieldType::BigInt;
    if (d.find("INT") != std::string::npos)
        return FieldType::Long;
    if (d.find("DATE") != std::string::npos || d.find("TIME") != std::string::npos)
        return FieldType::Date;
    if (d.find("REAL") != std::string::npos || d.find("DOUB") != std::string::npos || d.find("FLOA") != std::string::npos)
        return FieldType::Real;
    if (d.find("TEXT") != std::string::npos || d.find("CLOB") != std::string::npos || d.find("MEMO") != std::string::npos)
        return FieldType::Memo;
    return FieldType::Any;
}

int TableInfo::column(std::string_view name) const
{
    const auto it = byUpperName.find(upper(name));
    return it == byUpperName.end() ? -1 : it->second;
}

const IndexInfo* TableInfo::index(std::string_view name) const
{
    for (const auto& ix : indexes)
        if (equalsNoCase(ix.logical, name))
            return &ix;
    for (const auto& ix : indexes)
        if (equalsNoCase(ix.physical, name))
            return &ix;
    return nullptr;
}

namespace {

[[noreturn]] void conversionError(const ColumnInfo& col, const Value& v, bool forWrite)
{
    if (!forWrite)
        throw DaoError(DaoErrorCode::CriteriaType,
                       "No coinciden los tipos de datos en la expresión de criterios (campo '" + col.name + "', valor '" +
                           v.asText() + "').");
    throw DaoError(DaoErrorCode::TypeConversion,
                   "Error de conversión de tipo de datos: el valor '" + v.asText() + "' no es válido para el campo '" +
                       col.name + "'.");
}

Value wholeInRange(const ColumnInfo& col, const Value& original, long long w, long long lo, long long hi, bool forWrite)
{
    if (w < lo || w > hi) {
        if (!forWrite)
            return Value(w); // a search value no row can hold simply finds nothing
        throw DaoError(DaoErrorCode::NumericOverflow,
                       "Desbordamiento del campo numérico: el valor " + original.asText() + " no cabe en el campo '" +
                           col.name + "' (de " + std::to_string(lo) + " a " + std::to_string(hi) + ").");
    }
    return Value(w);
}

} // namespace

Value coerce(const ColumnInfo& col, const Value& v, bool forWrite)
{
    if (v.isNull())
        return v;
    switch (col.type) {
    case FieldType::Any:
        return v;
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::BigInt: {
        long long lo = std::numeric_limits<long long>::min(), hi = std::numeric_limits<long long>::max();
        if (col.type == FieldType::Integer) { lo = -32768; hi = 32767; }
        if (col.type == FieldType::Long) { lo = -2147483648LL; hi = 2147483647LL; }
        if (v.kind() == ValueKind::Integer)
            return wholeInRange(col, v, v.asInt(), lo, hi, forWrite);
        double d = 0;
        bool whole = false;
        long long w = 0;
        if (v.kind() == ValueKind::Real) {
            d = v.asDouble();
            if (!std::isfinite(d))
                conversionError(col, v, forWrite);
        } else if (!parseNumber(v.asText(), d, whole, w)) {
            conversionError(col, v, forWrite);
        }
        if (!whole) {
            const double r = std::nearbyint(d);
            if (r < -9.2e18 || r > 9.2e18)
                return wholeInRange(col, v, r < 0 ? lo - (lo > -9e18 ? 1 : 0) : hi + (hi < 9e18 ? 1 : 0), lo, hi, forWrite);
            w = static_cast<long long>(r);
        }
        return wholeInRange(col, v, w, lo, hi, forWrite);
    }
    case FieldType::Real: {
        if (v.kind() == ValueKind::Real || v.kind() == ValueKind::Integer)
            return Value(v.asDouble());
        double d = 0;
        bool whole = false;
        long long w = 0;
        if (!parseNumber(v.asText(), d, whole, w))
            conversionError(col, v, forWrite);
        return Value(d);
    }
    case FieldType::Date: {
        if (!v.isText())
            conversionError(col, v, forWrite);
        int y, m, d, h, mi, s;
        if (!parseIsoDate(v.asText(), y, m, d, h, mi, s))
            conversionError(col, v, forWrite);
        return Value::dateTime(y, m, d, h, mi, s);
    }
    case FieldType::Text: {
        Value t = v.isText() ? v : Value(v.asText());
        if (forWrite && text::utf8Length(t.asText()) > static_cast<std::size_t>(col.size))
            throw DaoError(DaoErrorCode::FieldTooSmall,
                           "El campo '" + col.name + "' es demasiado pequeño para aceptar la cantidad de datos que intentó agregar (" +
                               std::to_string(text::utf8Length(t.asText())) + " caracteres, admite " + std::to_string(col.size) + ").");
        return t;
    }
    case FieldType::Memo:
        return v.isText() ? v : Value(v.asText());
    }
    return v;
}

bool criteriaEquals(const Value& field, const Value& criterion)
{
    if (criterion.isNull())
        return field.isNull();
    if (field.isNull())
        return false;
    if (field.isText() && criterion.isText())
        return equalsNoCase(field.asText(), criterion.asText());
    double a = 0, b = 0;
    bool whole = false;
    long long w = 0;
    if (field.isNumber())
        a = field.asDouble();
    else if (!parseNumber(field.asText(), a, whole, w))
        return false;
    if (criterion.isNumber())
        b = criterion.asDouble();
    else if (!parseNumber(criterion.asText(), b, whole, w))
        return false;
    if (field.kind() == ValueKind::Integer && criterion.kind() == ValueKind::Integer)
        return field.asInt() == criterion.asInt();
    return a == b;
}

// ---------------------------------------------------------------------------------------------

Connection::~Connection()
{
    try {
        close();
    } catch (...) {
    }
}

sqlite3* Connection::handle() const
{
    if (!db_)
        throw DaoError(DaoErrorCode::ObjectClosed, "La base de datos está cerrada.");
    return db_;
}

sqlite3_stmt* Connection::compile(const std::string& sql)
{
    sqlite3* db = handle();
    sqlite3_stmt* s = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &s, &tail);
    if (rc != SQLITE_OK)
        fail(rc);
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

sqlite3_stmt* Connection::acquire(const std::string& sql)
{
    handle();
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

void Connection::release(sqlite3_stmt* s)
{
    auto it = inUse_.find(s);
    const bool owned = it != inUse_.end() && it->second;
    if (it != inUse_.end())
        inUse_.erase(it);
    if (owned) {
        sqlite3_finalize(s);
        return;
    }
    if (db_) {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
}

void Connection::execSimple(const char* sql)
{
    char* msg = nullptr;
    const int rc = sqlite3_exec(handle(), sql, nullptr, nullptr, &msg);
    sqlite3_free(msg);
    if (rc != SQLITE_OK)
        fail(rc);
}

void Connection::fail(int rc, const std::string& context) const
{
    const std::string detail = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    const std::string where = context.empty() ? "" : " (" + context + ")";
    switch (rc & 0xFF) {
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
            throw DaoError(DaoErrorCode::DuplicateKey,
                           "No se realizaron los cambios porque crearían valores duplicados en un índice que no los admite" +
                               where + ". [" + detail + "]");
        if (rc == SQLITE_CONSTRAINT_CHECK) {
            const auto colon = detail.rfind(": ");
            const std::string field = colon == std::string::npos ? detail : detail.substr(colon + 2);
            throw DaoError(DaoErrorCode::FieldTooSmall,
                           "El valor asignado al campo '" + field + "' no es válido o no cabe en el campo" + where + ".");
        }
        throw DaoError(DaoErrorCode::General, "Una restricción de la base de datos impide el cambio" + where + ". [" + detail + "]");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw DaoError(DaoErrorCode::Locked,
                       "La base de datos '" + path_ + "' está bloqueada por otro proceso; intente de nuevo" + where + ".");
    case SQLITE_CORRUPT:
        throw DaoError(DaoErrorCode::Corrupt,
                       "La base de datos '" + path_ + "' está dañada; inicie el programa con /r para repararla" + where + ".");
    case SQLITE_NOTADB:
        throw DaoError(DaoErrorCode::NotADatabase,
                       "El archivo '" + path_ + "' no es una base de datos de este programa o está dañado" + where + ".");
    case SQLITE_FULL:
        throw DaoError(DaoErrorCode::DiskIo, "No hay espacio suficiente en el disco para la base de datos '" + path_ + "'" + where + ".");
    case SQLITE_IOERR:
        throw DaoError(DaoErrorCode::DiskIo, "Error de lectura o escritura en el disco con la base de datos '" + path_ + "'" + where + ".");
    case SQLITE_READONLY:
    case SQLITE_PERM:
        throw DaoError(DaoErrorCode::ReadOnly, "La base de datos '" + path_ + "' es de sólo lectura" + where + ".");
    case SQLITE_CANTOPEN:
        throw DaoError(DaoErrorCode::FileNotFound, "No se puede abrir el archivo '" + path_ + "'" + where + ".");
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
        throw DaoError(DaoErrorCode::TypeConversion, "Error de conversión de tipo de datos" + where + ". [" + detail + "]");
    default:
        throw DaoError(DaoErrorCode::SqlError, "Error en la instrucción SQL" + where + ": " + detail);
    }
}

void Connection::checkSchema()
{
    Stmt st(*this, "PRAGMA schema_version");
    int v = st.step() ? static_cast<int>(sqlite3_column_int(st.get(), 0)) : 0;
    if (v != schemaVersion_) {
        tables_.clear();
        schemaVersion_ = v;
    }
}

bool Connection::hasTable(std::string_view name)
{
    Stmt st(*this, "SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE");
    st.bind(1, Value(name));
    return st.step();
}

std::shared_ptr<const TableInfo> Connection::table(std::string_view name)
{
    checkSchema();
    const std::string key = upper(name);
    auto it = tables_.find(key);
    if (it != tables_.end())
        return it->second;
    std::string stored;
    {
        Stmt st(*this, "SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE");
        st.bind(1, Value(name));
        if (!st.step())
            throw DaoError(DaoErrorCode::TableNotFound, "No se encuentra la tabla '" + std::string(name) + "'.");
        stored = st.column(0).asText();
    }
    auto info = loadTable(stored);
    tables_[key] = info;
    return info;
}

std::shared_ptr<const TableInfo> Connection::loadTable(const std::string& stored)
{
    auto t = std::make_shared<TableInfo>();
    t->name = stored;
    {
        Stmt st(*this, "SELECT name, type FROM pragma_table_info(?) ORDER BY cid");
        st.bind(1, Value(stored));
        while (st.step()) {
            ColumnInfo c;
            c.name = st.column(0).asText();
            c.type = fieldTypeOf(st.column(1).asText(), c.size);
            t->byUpperName.emplace(upper(c.name), static_cast<int>(t->columns.size()));
            t->columns.push_back(std::move(c));
        }
    }
    {
        Stmt st(*this, "SELECT name, \"unique\" FROM pragma_index_list(?) ORDER BY seq");
        st.bind(1, Value(stored));
        while (st.step()) {
            IndexInfo ix;
            ix.physical = st.column(0).asText();
            ix.unique = st.column(1).asInt() != 0;
            const std::string prefix = upper(stored) + "_";
            ix.logical = upper(ix.physical).rfind(prefix, 0) == 0 ? ix.physical.substr(prefix.size()) : ix.physical;
            t->indexes.push_back(std::move(ix));
        }
    }
    for (auto& ix : t->indexes) {
        Stmt st(*this, "SELECT cid FROM pragma_index_info(?) ORDER BY seqno");
        st.bind(1, Value(ix.physical));
        while (st.step())
            ix.columns.push_back(static_cast<int>(st.column(0).asInt()));
    }
    std::string cols, marks;
    t->selectList = "rowid";
    for (std::size_t i = 0; i < t->columns.size(); ++i) {
        cols += (i ? "," : "") + quoteIdent(t->columns[i].name);
        marks += i ? ",?" : "?";
        t->selectList += "," + quoteIdent(t->columns[i].name);
    }
    t->insertSql = "INSERT INTO " + quoteIdent(stored) + " (" + cols + ") VALUES (" + marks + ")";
    return t;
}

void Connection::beginTransaction()
{
    if (mode_ != TxMode::Auto)
        throw DaoError(DaoErrorCode::NestedTransaction, "Ya hay una transacción o una escritura por lotes en curso.");
    execSimple("BEGIN IMMEDIATE");
    mode_ = TxMode::Transaction;
}

void Connection::commit()
{
    if (mode_ != TxMode::Transaction)
        throw DaoError(DaoErrorCode::General, "No hay ninguna transacción en curso.");
    if (sqlite3_get_autocommit(handle())) {
        // The engine already rolled it back after a severe failure.
        mode_ = TxMode::Auto;
        throw DaoError(DaoErrorCode::General, "La transacción se canceló por un error anterior; no se guardó ningún cambio.");
    }
    execSimple("COMMIT");
    mode_ = TxMode::Auto;
}

void Connection::rollback()
{
    if (mode_ != TxMode::Transaction)
        return;
    mode_ = TxMode::Auto;
    if (db_ && !sqlite3_get_autocommit(db_))
        execSimple("ROLLBACK");
}

void Connection::beginBatch(int rowsPerCommit)
{
    if (mode_ != TxMode::Auto)
        throw DaoError(DaoErrorCode::NestedTransaction, "Ya hay una transacción o una escritura por lotes en curso.");
    // During a batch the file keeps a write-ahead log whose commits are not flushed one by one: commits
    // are cheap, and a crash can lose the last commits but never damage the file. Ending the batch
    // writes the log back into the main file (flushed) and returns to the rollback journal, so that the
    // main file alone holds everything again.
    useWal(true);
    execSimple("BEGIN IMMEDIATE");
    mode_ = TxMode::Batch;
    batchSize_ = rowsPerCommit > 0 ? rowsPerCommit : 5000;
    batchPending_ = 0;
}

void Connection::endBatch()
{
    if (mode_ != TxMode::Batch)
        return;
    mode_ = TxMode::Auto;
    if (db_ && !sqlite3_get_autocommit(db_))
        execSimple("COMMIT");
    useWal(false);
}

void Connection::useWal(bool on)
{
    if (!db_)
        return;
    char* msg = nullptr;
    if (on) {
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=16384", nullptr, nullptr, &msg);
    } else {
        // Fails harmlessly while another connection reads the file; the last one to close writes the
        // log back, and the next open returns the file to the rollback journal.
        sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr,
                     &msg);
    }
    sqlite3_free(msg);
}

void Connection::noteWrite(long long rows)
{
    if (mode_ != TxMode::Batch)
        return;
    batchPending_ += rows;
    if (batchPending_ >= batchSize_) {
        batchPending_ = 0;
        if (!sqlite3_get_autocommit(handle()))
            execSimple("COMMIT");
        execSimple("BEGIN IMMEDIATE");
    }
}

void Connection::writeFailed()
{
    if (mode_ != TxMode::Batch || !db_)
        return;
    batchPending_ = 0;
    try {
        if (!sqlite3_get_autocommit(db_))
            execSimple("COMMIT");
        execSimple("BEGIN IMMEDIATE");
    } catch (const DaoError&) {
        // The original failure is the one to report.
    }
}

void Connection::close()
{
    if (!db_)
        return;
    try {
        if (mode_ == TxMode::Batch)
            endBatch();
        else if (mode_ == TxMode::Transaction)
            rollback();
    } catch (...) {
        mode_ = TxMode::Auto;
    }
    mode_ = TxMode::Auto;
    for (auto& [k, s] : cache_)
        sqlite3_finalize(s);
    cache_.clear();
    for (auto& [s, owned] : inUse_)
        if (owned)
            sqlite3_finalize(s);
    inUse_.clear();
    tables_.clear();
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

// ---------------------------------------------------------------------------------------------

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
