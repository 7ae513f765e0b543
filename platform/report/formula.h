#pragma once
// The formula language of reports: field references {TABLE.FIELD}, references to the report's named
// formulas {@NAME}, numbers (the digits 0 to 9, and a decimal part after a point), single-quoted
// texts (a quote inside written twice), the comparisons = <> < <= > >=, AND, OR, NOT, parentheses and
// "if ... then ... [else ...]". Anything else is refused with a message that says what and where.

#include "platform/report/value.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace q47::report {

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

// Where a field reference points once the formula is bound to a report's tables.
struct FieldSlot {
    int table = -1;
    int field = -1;
};

// Names a formula refers to, turned into slots by the report that evaluates it.
class FormulaResolver {
public:
    virtual ~FormulaResolver() = default;
    virtual FieldSlot resolveField(const QString& table, const QString& field) const = 0;
    virtual int resolveFormula(const QString& name) const = 0;
};

// The current record while a bound formula is evaluated.
class FormulaContext {
public:
    virtual ~FormulaContext() = default;
    virtual Value field(FieldSlot slot) const = 0;
    virtual Value formula(int index) const = 0;
};

// A simple test "field op number" found among the top-level AND terms of a formula: a database can
// apply it while reading, before the formula itself is evaluated for each row.
struct FieldCondition {
    QString table;
    QString field;
    CompareOp op = CompareOp::Equal;
    double number = 0;
};

class Formula {
public:
    Formula() = default;
    // Throws ReportError (ErrFormulaSyntax) for a text outside the language. An empty or blank text
    // is a valid formula without a value.
    static Formula parse(const QString& text);

    const QString& text() const { return text_; }
    bool isEmpty() const { return !root_; }

    // Field references {T.F} and formula references {@N} of the formula, as written (upper case).
    std::vector<std::pair<QString, QString>> fieldNames() const;
    std::vector<QString> formulaNames() const;

    // Turns every reference into a slot; throws ReportError (ErrUnknownName) for an unknown name.
    void bind(const FormulaResolver& resolver);

    // Value for the current record; throws ReportError (ErrFormulaValue) when the types do not fit.
    // An empty formula gives null.
    Value evaluate(const FormulaContext& context) const;

    // When the whole formula is one reference: {T.F} gives (T, F), {@N} gives ("@", N).
    std::optional<std::pair<QString, QString>> reference() const;

    // Top-level AND terms that compare a field with a number, whatever their table.
    std::vector<FieldCondition> numericConditions() const;

    struct Node;

private:
    QString text_;
    std::shared_ptr<Node> root_;
};

// The start of a formula as messages quote it: at most a line's worth, "…" where it was cut.
QString formulaExcerpt(const QString& text);

// A text as a literal of the formula language: between single quotes, each quote inside doubled.
QString formulaLiteral(const QString& text);

} // namespace q47::report
