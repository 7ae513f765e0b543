#pragma once
// One value of a report: a database field, a formula result or a literal.

#include <QString>
#include <variant>

namespace q47::report {

class Value {
public:
    enum class Type { Null, Number, Text, Boolean };

    Value() = default;
    Value(double n) : v_(n) {}
    Value(int n) : v_(static_cast<double>(n)) {}
    Value(qint64 n) : v_(static_cast<double>(n)) {}
    Value(const QString& s) : v_(s) {}
    Value(const char*) = delete; // say QStringLiteral or QString::fromUtf8
    static Value boolean(bool b) { Value r; r.v_ = b; return r; }

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isNumber() const { return type() == Type::Number; }
    bool isText() const { return type() == Type::Text; }
    bool isBoolean() const { return type() == Type::Boolean; }

    double number() const { return isNumber() ? std::get<double>(v_) : 0.0; }
    QString text() const { return isText() ? std::get<QString>(v_) : QString(); }
    bool boolean() const { return isBoolean() && std::get<bool>(v_); }

    // The value as a report prints it: whole numbers without decimals, others with two;
    // booleans as "Verdadero"/"Falso"; null as empty.
    QString toDisplay() const;

    bool operator==(const Value& o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, double, QString, bool> v_;
};

// Order of two values for sorting and grouping: null first, numbers by value, texts without regard
// to case (as the database orders them), booleans false first; values of different types by type.
int compareForSort(const Value& a, const Value& b);

// Name of a value's type in the messages of the formula language.
QString typeName(Value::Type t);

} // namespace q47::report
