/*
 * Turns values into the form a column stores, checking type, range and size on write, and decides
 * whether a field matches a search value. coerce picks a branch by the column's FieldType.
 * Whole-number columns end in wholeInRange, which throws on write but lets a search value through
 * so it simply matches nothing. criteriaEquals stands apart from coerce and never throws.
 */
#include "platform/dao/conversion.h"

#include "platform/dao/dao_error.h"
#include "platform/text/cp1252.h"
#include "platform/text/names.h"

#include <cmath>
#include <limits>

namespace q47::dao::detail {

namespace {

// A bad search value throws CriteriaType; a bad value to store throws TypeConversion.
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

// The error quotes the caller's original value, not w. When searching, 40000 against an Integer
// field comes back as is and finds no row.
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
    // Null passes unchanged for every column type.
    if (v.isNull())
        return v;
    switch (col.type) {
    case FieldType::Any:
        return v;
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::BigInt: {
        long long lo = std::numeric_limits<long long>::min(), hi = std::numeric_limits<long long>::max();
        // Integer and Long take the 16- and 32-bit signed ranges, and BigInt the full long long
        // range.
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
            // Rounds with the current rounding mode; under the default mode 2.5 becomes 2 and 3.5
            // becomes 4.
            const double r = std::nearbyint(d);
            // Beyond about ±9.2e18 the cast to long long is not defined. For Integer and Long a
            // value just outside the range is passed instead, so 1e19 into an Integer field
            // becomes 32768 and reports overflow.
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
        // Only text is accepted, and it must parse as an ISO date and time.
        if (!v.isText())
            conversionError(col, v, forWrite);
        int y, m, d, h, mi, s;
        if (!parseIsoDate(v.asText(), y, m, d, h, mi, s))
            conversionError(col, v, forWrite);
        return Value::dateTime(y, m, d, h, mi, s);
    }
    case FieldType::Text: {
        // Non-text values are stored as their text form; the size counts UTF-8 characters and
        // applies only on write.
        Value t = v.isText() ? v : Value(v.asText());
        const auto& s = std::get<std::string>(t.raw());
        // A text of no more bytes than the field's characters fits without counting them.
        if (forWrite && s.size() > static_cast<std::size_t>(col.size) && text::utf8Length(s) > static_cast<std::size_t>(col.size))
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

// Texts compare case-insensitively only against texts. A text and a number compare after parsing,
// so "12" equals 12, and a text that does not parse equals nothing.
bool criteriaEquals(const Value& field, const Value& criterion)
{
    if (criterion.isNull())
        return field.isNull();
    if (field.isNull())
        return false;
    if (field.isText() && criterion.isText())
        return text::sameAsciiName(field.asText(), criterion.asText());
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
    // Two integers compare exactly, since doubles lose precision above 2^53.
    if (field.kind() == ValueKind::Integer && criterion.kind() == ValueKind::Integer)
        return field.asInt() == criterion.asInt();
    return a == b;
}

} // namespace q47::dao::detail
