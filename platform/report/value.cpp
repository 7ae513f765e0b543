/*
 * Formats values for printing, orders them for sorting and names their types for messages.
 */
#include "platform/report/value.h"

#include <cmath>

namespace q47::report {

QString Value::toDisplay() const
{
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Number: {
        const double n = number();
        // Whole numbers below 1e15 in magnitude print without decimals. For example, 42.0 gives
        // "42", 2.5 gives "2.50", and 1e16 takes the two-decimal branch.
        if (std::floor(n) == n && std::fabs(n) < 1e15)
            return QString::number(static_cast<qint64>(n));
        return QString::number(n, 'f', 2);
    }
    case Type::Text:
        return text();
    case Type::Boolean:
        return boolean() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    }
    return {};
}

int compareForSort(const Value& a, const Value& b)
{
    if (a.type() != b.type())
        return static_cast<int>(a.type()) < static_cast<int>(b.type()) ? -1 : 1;
    switch (a.type()) {
    case Value::Type::Null:
        return 0;
    case Value::Type::Number:
        return a.number() < b.number() ? -1 : (a.number() > b.number() ? 1 : 0);
    case Value::Type::Text:
        return a.text().compare(b.text(), Qt::CaseInsensitive);
    case Value::Type::Boolean:
        // false − true gives −1, so false comes first.
        return int(a.boolean()) - int(b.boolean());
    }
    return 0;
}

QString typeName(Value::Type t)
{
    switch (t) {
    case Value::Type::Null: return QStringLiteral("nulo");
    case Value::Type::Number: return QStringLiteral("número");
    case Value::Type::Text: return QStringLiteral("texto");
    case Value::Type::Boolean: return QStringLiteral("verdadero/falso");
    }
    return {};
}

} // namespace q47::report
