/*
 * Holds the work shared by every cursor kind: field lookup by name, the edit buffer, and the SQL
 * writes behind AddNew/Edit/Update/Delete, plus shapeOf, which examines a query's columns. addNew
 * or edit fill buffer_ and touched_, set marks assigned fields, and update converts them with
 * coerce and runs an INSERT or an UPDATE by rowid. The subclass then learns the result through
 * afterInsert, afterUpdate or afterDelete. Each write calls noteWrite on success or writeFailed on
 * a DaoError, so the connection's batch counting stays in step.
 */
#include "platform/dao/cursor.h"

#include "platform/dao/conversion.h"
#include "platform/dao/sql_text.h"
#include "platform/text/names.h"

#include <cctype>

namespace q47::dao::detail {

void Cursor::noCurrent()
{
    throw DaoError(DaoErrorCode::NoCurrentRecord, "No hay un registro activo.");
}

// Used first by most operations purely as the closed check, so a closed database fails with
// ObjectClosed before anything else.
Connection& Cursor::c() const
{
    if (!conn_ || !conn_->isOpen())
        throw DaoError(DaoErrorCode::ObjectClosed, "El conjunto de registros está cerrado (la base de datos se cerró).");
    return *conn_;
}

void Cursor::setNames(std::vector<std::string> n)
{
    names_ = std::move(n);
    byName_.clear();
    for (std::size_t i = 0; i < names_.size(); ++i)
        byName_.add(names_[i], static_cast<int>(i));
}

void Cursor::setBase(std::shared_ptr<const TableInfo> table, std::vector<int> columnOfField)
{
    base_ = std::move(table);
    baseCol_ = std::move(columnOfField);
}

// The buffer is left as is; get reads it only while a mode is set.
void Cursor::leaveEdit()
{
    c();
    mode_ = EditMode::None;
}

int Cursor::field(std::string_view name) const
{
    return byName_.find(name);
}

// Default for cursor kinds without indexes.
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
    // A cursor with no base table (for example one over computed or joined columns) is read-only
    // just like a snapshot.
    if (type_ == RecordsetType::Snapshot || !base_)
        throw DaoError(DaoErrorCode::ReadOnly, "No se puede actualizar: el conjunto de registros es de sólo lectura.");
}

// No current row is needed, so adding works on an empty recordset.
void Cursor::addNew()
{
    requireUpdatable();
    mode_ = EditMode::Add;
    // A field not assigned since addNew() reads as null whatever its place in the buffer still holds.
    buffer_.resize(names_.size());
    touched_.assign(names_.size(), 0);
}

void Cursor::edit()
{
    requireUpdatable();
    requireCurrent();
    // Reloads first so the buffer starts from the row as stored now, not from a cached copy.
    reloadCurrent();
    const std::span<const Value> row = current();
    buffer_.assign(row.begin(), row.end());
    touched_.assign(names_.size(), 0);
    mode_ = EditMode::Edit;
}

Value Cursor::get(int i) const
{
    if (mode_ == EditMode::Add && !touched_[static_cast<std::size_t>(i)])
        return Value();
    if (mode_ != EditMode::None)
        return buffer_[static_cast<std::size_t>(i)];
    requireCurrent();
    return current()[static_cast<std::size_t>(i)];
}

void Cursor::set(int i, Value&& v)
{
    c();
    if (mode_ == EditMode::None)
        throw DaoError(DaoErrorCode::UpdateWithoutEdit,
                       "No se puede asignar el campo '" + names_[static_cast<std::size_t>(i)] + "' sin AddNew o Edit.");
    // Fields with no base column, such as computed ones, cannot be assigned.
    if (baseCol_[static_cast<std::size_t>(i)] < 0)
        throw DaoError(DaoErrorCode::FieldNotUpdatable, "El campo '" + names_[static_cast<std::size_t>(i)] + "' no se puede actualizar.");
    buffer_[static_cast<std::size_t>(i)] = std::move(v);
    touched_[static_cast<std::size_t>(i)] = 1;
}

void Cursor::update()
{
    Connection& cn = c();
    if (mode_ == EditMode::None)
        throw DaoError(DaoErrorCode::UpdateWithoutEdit, "Update sin AddNew o Edit.");
    try {
        if (mode_ == EditMode::Add) {
            // One value per column of the table, from the last field assigned to it; the others stay null.
            source_.assign(base_->columns.size(), -1);
            for (std::size_t i = 0; i < names_.size(); ++i)
                if (touched_[i])
                    source_[static_cast<std::size_t>(baseCol_[i])] = static_cast<int>(i);
            row_.clear();
            for (std::size_t col = 0; col < source_.size(); ++col)
                row_.push_back(source_[col] < 0 ? Value()
                                                : coerce(base_->columns[col], buffer_[static_cast<std::size_t>(source_[col])], true));
            Stmt st(cn, base_->insertSql);
            for (std::size_t k = 0; k < row_.size(); ++k)
                st.bind(static_cast<int>(k) + 1, row_[k], false);
            st.step();
            // Read right after the insert so the rowid belongs to this row.
            const long long rowid = sqlite3_last_insert_rowid(cn.handle());
            // Edit mode is left before noteWrite, so a failing batch commit still ends the AddNew.
            mode_ = EditMode::None;
            cn.noteWrite(1);
            afterInsert(rowid, row_);
        } else {
            // Starts from the whole buffer so untouched fields keep their loaded values for
            // afterUpdate.
            std::vector<Value> converted = buffer_;
            std::string sql;
            std::vector<Value> binds;
            for (std::size_t i = 0; i < names_.size(); ++i) {
                if (!touched_[i])
                    continue;
                const auto col = static_cast<std::size_t>(baseCol_[i]);
                converted[i] = coerce(base_->columns[col], buffer_[i], true);
                sql += (sql.empty() ? "" : ",") + quoteIdent(base_->columns[col].name) + "=?";
                binds.push_back(converted[i]);
            }
            // With nothing assigned no SQL runs, but the write is still counted and afterUpdate
            // still called.
            if (!sql.empty()) {
                Stmt st(cn, "UPDATE " + quoteIdent(base_->name) + " SET " + sql + " WHERE rowid=?");
                binds.emplace_back(currentRowid());
                st.bindAll(binds);
                st.step();
                if (sqlite3_changes64(cn.handle()) == 0) {
                    // Another statement deleted the row since edit(): nothing was stored.
                    mode_ = EditMode::None;
                    afterDelete();
                    throw DaoError(DaoErrorCode::NoCurrentRecord, "El registro activo fue eliminado; no se guardaron los cambios.");
                }
            }
            mode_ = EditMode::None;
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
    // A pending edit is dropped even if the delete then fails.
    mode_ = EditMode::None;
    Connection& cn = c();
    try {
        Stmt st(cn, "DELETE FROM " + quoteIdent(base_->name) + " WHERE rowid=?");
        st.bind(1, Value(currentRowid()));
        st.step();
        cn.noteWrite(1);
    } catch (const DaoError&) {
        cn.writeFailed();
        throw;
    }
    // Called only after a successful delete, outside the try, so its own errors do not reach
    // writeFailed.
    afterDelete();
}

// Example: "SELECT A FROM T" gives table "T", plainRows true and sql ending in ORDER BY rowid.
QueryShape shapeOf(Connection& con, std::string sql)
{
    QueryShape q;
    {
        Stmt probe(con, sql);
        const int n = probe.columnCount();
        if (n == 0)
            throw DaoError(DaoErrorCode::InvalidOperation, "La instrucción no devuelve registros.");
        bool oneTable = true;
        for (int i = 0; i < n; ++i) {
            q.names.push_back(sqlite3_column_name(probe.get(), i));
            const char* t = sqlite3_column_table_name(probe.get(), i);
            const char* o = sqlite3_column_origin_name(probe.get(), i);
            q.origins.push_back(o ? o : "");
            // A computed column has no table or origin, so the query is not tied to one table.
            if (!t || !o) {
                oneTable = false;
            } else if (q.table.empty()) {
                q.table = t;
            } else if (!text::sameAsciiName(q.table, t)) {
                oneTable = false;
            }
        }
        if (!oneTable)
            q.table.clear();
    }
    // Keywords are searched in upper-cased text, so they match in any letter case.
    const std::string u = text::asciiUpper(codeOnly(sql));
    q.plainRows = !q.table.empty() && !hasWord(u, "GROUP") && !hasWord(u, "DISTINCT") && !hasWord(u, "UNION") &&
                  !hasWord(u, "JOIN");
    if (q.plainRows && !hasWord(u, "ORDER") && !hasWord(u, "LIMIT")) {
        // Rows of one table that ask for no order come in stored order, as a table walked without an
        // index does; the planner would otherwise follow whatever index it reads.
        std::string ordered = sql;
        // Trailing blanks and semicolons go, so "SELECT * FROM T; " becomes "SELECT * FROM T"
        // before the clause is added.
        while (!ordered.empty() && (std::isspace(static_cast<unsigned char>(ordered.back())) || ordered.back() == ';'))
            ordered.pop_back();
        ordered += "\nORDER BY rowid"; // on its own line: a trailing comment ends before it
        try {
            // Preparing alone tests whether the ordered text is valid; it is not run.
            Stmt check(con, ordered);
            sql = ordered;
        } catch (const DaoError&) {
            // Not a plain one-table SELECT after all: run it as written.
        }
    }
    q.sql = std::move(sql);
    return q;
}

} // namespace q47::dao::detail
