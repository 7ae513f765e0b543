#pragma once
// Where a report's rows come from: one table of one database file at a time.

#include "platform/report/formula.h"
#include "platform/report/value.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace q47::report {

struct TableData {
    QStringList fields;                        // as the table names them
    std::vector<std::vector<Value>> rows;      // in the order the table stores them
};

class TableReader;
// The database layer's reader, used by every report that is not given another.
std::shared_ptr<TableReader> defaultTableReader();

class TableReader {
public:
    virtual ~TableReader() = default;
    // Every row of `table` in the database file `location` for which all `conditions` hold (each
    // compares a field of that table with a number). Throws ReportError (ErrData) with the reason
    // when the file or the table cannot be read.
    virtual TableData read(const QString& location, const QString& table,
                           const std::vector<FieldCondition>& conditions) = 0;

    // Readers that can sort: the same rows ordered by `orderFields` (as the database orders them:
    // nulls first, numbers before texts, texts of key fields without regard to case), ties in stored
    // order, from row `offset` on, at most `limit`
    // rows (all when negative). A report then reads its first page's rows without reading all.
    virtual bool canReadOrdered() const { return false; }
    virtual TableData readOrdered(const QString& location, const QString& table,
                                  const std::vector<FieldCondition>& conditions, const QStringList& orderFields,
                                  int offset, int limit);
    // The rows (under `conditions`) whose `field` equals one of `values`, in stored order; with an
    // empty `field`, only the table's field names. Lets a report read only the rows its first page
    // links to. This default reads the table and keeps the matching rows.
    virtual TableData readMatching(const QString& location, const QString& table,
                                   const std::vector<FieldCondition>& conditions, const QString& field,
                                   const std::vector<Value>& values);
};

} // namespace q47::report
