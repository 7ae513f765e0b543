#pragma once
// Internal to the database layer: values turned into what a column stores, with the checks the
// former engine made on Update (type, range, size), and equality as a search criterion sees it.

#include "platform/dao/table_info.h"
#include "platform/dao/value.h"

namespace q47::dao::detail {

// Converts a value to what a column stores. forWrite also applies the size check of text fields.
// Throws DaoError (TypeConversion/NumericOverflow/FieldTooSmall, or CriteriaType when !forWrite).
Value coerce(const ColumnInfo& col, const Value& v, bool forWrite);

// Equality as a search criterion sees it: texts ignore ASCII letter case, numbers compare by value,
// a null criterion finds null fields.
bool criteriaEquals(const Value& field, const Value& criterion);

} // namespace q47::dao::detail
