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
};

} // namespace q47::report
