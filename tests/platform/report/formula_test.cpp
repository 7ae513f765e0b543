/*
 * Tests the report formula language: parsing, binding names, evaluating on one record, the Spanish
 * errors for bad texts and wrong types, and the numeric conditions passed to a database. Record
 * plays both sides of binding. As resolver it turns TABLE.FIELD names into slot numbers when a
 * formula is bound, and as context it returns the value in a slot when the formula is evaluated. A
 * formula must be parsed, bound and evaluated in that order, and eval does all three in one call.
 */
#include "platform/report/formula.h"
#include "platform/report/reporterror.h"

#include <gtest/gtest.h>

#include <QHash>
#include <map>

using namespace q47::report;

namespace {

// One record of the tables the callers' formulas name, with named formulas of its own.
class Record : public FormulaResolver, public FormulaContext {
public:
    // Fills one fixed record, leaving EMPNOM null. It then keeps the formula {INF.SEC}, bound only
    // after every field is set so that its name resolves.
    Record()
    {
        set("AUREG", "XFEC", Value(20240115));
        set("AUREG", "AUS", Value(1));
        set("REG", "REGFEC", Value(20240131));
        set("INF", "SEC", Value(QStringLiteral("VENTAS")));
        set("INF", "NOM", Value(QStringLiteral("PÉREZ, JUAN")));
        set("EMP", "EMPSEC", Value(QStringLiteral("O'BRIEN & CÍA")));
        set("EMP", "EMPLEG", Value(QStringLiteral("A'1")));
        set("EMP", "EMPNOM", Value());
        formulas_.push_back(Formula::parse(QStringLiteral("{INF.SEC}")));
        formulas_.back().bind(*this);
    }
    // Each TABLE.FIELD key gets a slot the first time it is set. Setting it again overwrites the
    // value in that slot, so formulas already bound see the new value without being bound again.
    void set(const char* t, const char* f, Value v)
    {
        const QString key = QString::fromUtf8(t) + u'.' + QString::fromUtf8(f);
        if (!slots_.contains(key)) {
            slots_.insert(key, int(values_.size()));
            values_.push_back(v);
        } else {
            values_[std::size_t(slots_[key])] = v;
        }
    }
    // An unknown name throws ErrUnknownName while binding, before any evaluation. The first member
    // of every slot returned here is 0.
    FieldSlot resolveField(const QString& table, const QString& field) const override
    {
        const auto it = slots_.constFind(table + u'.' + field);
        if (it == slots_.constEnd())
            throw ReportError(ErrUnknownName, QStringLiteral("no existe {%1.%2}").arg(table, field));
        return {0, *it};
    }
    // Only SECTOR resolves, to index 0 of formulas_, which formula() evaluates on this same
    // record, so {@SECTOR} gives VENTAS.
    int resolveFormula(const QString& name) const override
    {
        if (name == u"SECTOR")
            return 0;
        throw ReportError(ErrUnknownName, QStringLiteral("no existe {@%1}").arg(name));
    }
    Value field(FieldSlot slot) const override { return values_[std::size_t(slot.field)]; }
    Value formula(int index) const override { return formulas_[std::size_t(index)].evaluate(*this); }

    // Parses, binds and evaluates a fresh formula, so no case depends on the one before. An error
    // from any of the three steps propagates to the caller.
    Value eval(const QString& text)
    {
        Formula f = Formula::parse(text);
        f.bind(*this);
        return f.evaluate(*this);
    }

private:
    QHash<QString, int> slots_;
    std::vector<Value> values_;
    std::vector<Formula> formulas_;
};

// Shorthands for expected values: a text built from UTF-8, and the two boolean values.
Value text(const char* s) { return Value(QString::fromUtf8(s)); }
Value yes() { return Value::boolean(true); }
Value no() { return Value::boolean(false); }

} // namespace

// Every formula text the program builds, as it builds it, with its value on one record.
TEST(Formula, TextsTheCallersBuild)
{
    struct Case { QString text; Value expected; };
    // formulaLiteral quotes a typed text and doubles any single quote inside it. In the case with
    // X' OR '1'='1, the whole input therefore stays one literal, which compares unequal to A'1.
    const QString quotedName = formulaLiteral(QStringLiteral("O'BRIEN & CÍA"));
    // When its condition is false, an if without else gives 0 for a number branch and an empty
    // text for a text branch. A blank formula gives a null Value.
    const Case cases[] = {
        // record selections by period, both ends included
        {QStringLiteral("{AUREG.XFEC}>=20240101 AND {AUREG.XFEC}<=20240131"), yes()},
        {QStringLiteral("{AUREG.XFEC}>=20240115 AND {AUREG.XFEC}<=20240115"), yes()},
        {QStringLiteral("{AUREG.XFEC}>=20240116 AND {AUREG.XFEC}<=20240131"), no()},
        {QStringLiteral("{AUREG.XFEC}>=20240201 AND {AUREG.XFEC}<=20240101"), no()},  // start after end
        {QStringLiteral("{REG.REGFEC}>=20240101 AND {REG.REGFEC}<=20240131"), yes()},
        {QStringLiteral("{AUREG.XFEC}>=20240101 AND {AUREG.XFEC}<=20240131 AND {AUREG.AUS}>0"), yes()},
        // grouping keys of the totals
        {QStringLiteral("{INF.SEC}"), text("VENTAS")},
        {QStringLiteral("if {INF.NOM}<>'' then ''"), text("")},
        // the employee list's selections, the typed text as a literal with its quote doubled
        {QStringLiteral("{EMP.EMPSEC}") + u'=' + quotedName, yes()},
        {QStringLiteral("{EMP.EMPLEG}=") + formulaLiteral(QStringLiteral("A'1")), yes()},
        {QStringLiteral("{EMP.EMPLEG}=") + formulaLiteral(QStringLiteral("A1")), no()},
        {QStringLiteral("{EMP.EMPSEC}='o''brien & cía'"), yes()},  // texts compare without regard to case
        // an attempt to escape the literal stays inside it
        {QStringLiteral("{EMP.EMPLEG}=") + formulaLiteral(QStringLiteral("X' OR '1'='1")), no()},
        {QStringLiteral("{EMP.EMPSEC}"), text("O'BRIEN & CÍA")},
        {QStringLiteral("{EMP.EMPLEG}"), text("A'1")},
        // the company and title literals
        {formulaLiteral(QStringLiteral("Pérez y O'Donnell S.A.")), text("Pérez y O'Donnell S.A.")},
        {formulaLiteral(QStringLiteral(" Cuit: 30-12345678-9")), text(" Cuit: 30-12345678-9")},
        {QStringLiteral("'Totales Por Empleado'"), text("Totales Por Empleado")},
        {QStringLiteral("'Totales Por Sector'"), text("Totales Por Sector")},
        {QStringLiteral("'Registraciones'"), text("Registraciones")},
        {QStringLiteral("'Listado de Ausentes'"), text("Listado de Ausentes")},
        {QStringLiteral("'01/01/2024 - 31/01/2024'"), text("01/01/2024 - 31/01/2024")},
        {QStringLiteral("'ENERO/MARZO'"), text("ENERO/MARZO")},
        {QStringLiteral("''''"), text("'")},
        {QStringLiteral("''"), text("")},
        // the rest of the language
        {QStringLiteral("{@SECTOR}"), text("VENTAS")},
        {QStringLiteral("NOT ({AUREG.AUS} = 1)"), no()},
        {QStringLiteral("not {AUREG.AUS} <> 1 or {AUREG.AUS} < 0"), yes()},
        {QStringLiteral("{AUREG.AUS}=0 OR {AUREG.AUS}=1 AND {AUREG.XFEC}=1"), no()},  // AND binds tighter
        {QStringLiteral("({AUREG.AUS}=0 OR {AUREG.AUS}=1) AND {AUREG.XFEC}>1"), yes()},
        {QStringLiteral("if {AUREG.AUS} >= 1 then 'Ausente' else 'Presente'"), text("Ausente")},
        {QStringLiteral("IF {AUREG.AUS} > 1 THEN 2.5 ELSE 7"), Value(7)},
        {QStringLiteral("if {AUREG.AUS} > 1 then 2.5"), Value(0)},
        {QStringLiteral("  "), Value()},
        // null fields: comparisons have no value, AND with a false side is false
        {QStringLiteral("{EMP.EMPNOM}='X'"), Value()},
        {QStringLiteral("{EMP.EMPNOM}='X' AND {AUREG.AUS}=0"), no()},
        {QStringLiteral("{EMP.EMPNOM}='X' OR {AUREG.AUS}=1"), yes()},
        {QStringLiteral("if {EMP.EMPNOM}<>'' then 'con nombre' else 'sin nombre'"), text("sin nombre")},
    };
    // One record serves every case, since evaluating a formula does not change it.
    Record record;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // On failure the formula is evaluated again, only to show the actual value as display
        // text.
        EXPECT_EQ(record.eval(c.text), c.expected) << record.eval(c.text).toDisplay().toStdString();
    }
}

TEST(Formula, TextsOutsideTheLanguageAreRefusedWithTheirPlace)
{
    struct Case { const char* text; const char* message; };
    // Each case pairs a text with part of the expected Spanish message. Only containment is
    // checked.
    const Case cases[] = {
        {"{AUREG.XFEC}>=20240101 AND", "termina antes de tiempo"},
        {"'sin cerrar", "falta la comilla final"},
        {"\"comillas dobles\"", "comillas simples"},
        {"{AUREG.XFEC", "falta '}'"},
        {"{AUREG XFEC}", "{TABLA.CAMPO}"},
        {"{}", "{TABLA.CAMPO}"},
        {"ToText({EMP.EMPLEG})", "'ToText' no pertenece"},
        {"{EMP.EMPLEG} + 'x'", "'+' no pertenece"},
        {"-5", "'-' no pertenece"},
        {"{EMP.EMPLEG} LIKE 'A*'", "'LIKE' no pertenece"},
        {"{EMP.EMPLEG} in ['A']", "'in' no pertenece"},
        {"true", "'true' no pertenece"},
        {"1 < 2 < 3", "no se pueden encadenar"},
        {"if {AUREG.AUS}=1 'x'", "se esperaba 'then'"},
        {"{AUREG.AUS}=1 then 'x'", "'then' sin 'if'"},
        {"({AUREG.AUS}=1", "falta ')'"},
        {"{AUREG.AUS}=1)", "')' sin '('"},
        {"()", "se esperaba un valor"},
        {"{AUREG.AUS}=1; DELETE FROM EMP", "';' no pertenece"},
        {"1e3", "número mal escrito: '1e3'"},
        // Only the digits 0 to 9 make a number; the whole of a badly written one is named.
        {"{AUREG.AUS} = \u0663", "número mal escrito: '\u0663' (los números se escriben con las cifras 0 a 9)"},
        {"{AUREG.AUS} = \uFF13", "número mal escrito: '\uFF13'"},
        {"{AUREG.AUS} = 1\u0663", "número mal escrito: '1\u0663'"},
        {"{AUREG.AUS} = \u06631", "número mal escrito: '\u06631'"},
        {"{AUREG.AUS} = 1.\u0663", "número mal escrito: '1.\u0663'"},
        {"{AUREG.AUS} = \u0968 AND 1=1", "número mal escrito: '\u0968'"},
        {"{AUREG.AUS} = 1.2.3", "número mal escrito: '1.2.3'"},
        {"{AUREG.AUS} = 1x", "número mal escrito: '1x'"},
        {"1.", "parte decimal"},
        {"'a' 'b'", "falta un operador"},
        {"// comentario", "'/' no pertenece"},
        {"((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1", "anida demasiados"},
    };
    const std::string enorme = "{AUREG.AUS} = " + std::string(400, '9');
    // The cases are copied into a vector so that the case built at run time can be appended.
    std::vector<Case> todos(std::begin(cases), std::end(cases));
    todos.push_back({enorme.c_str(), "número fuera de rango: '999"});
    for (const Case& c : todos) {
        SCOPED_TRACE(c.text);
        try {
            Formula::parse(QString::fromUtf8(c.text));
            ADD_FAILURE() << "accepted";
        } catch (const ReportError& e) {
            EXPECT_EQ(e.code(), ErrFormulaSyntax);
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.message))) << e.text().toStdString();
            // Every syntax error must also say where it happened.
            EXPECT_TRUE(e.text().contains(QStringLiteral("posición"))) << e.text().toStdString();
        }
    }
}

TEST(Formula, VeryLongFormulasAreRefusedNotRunOutOfStack)
{
    // 5001 comparisons joined by 5000 ANDs must be refused as too long, not parsed.
    QString chain = QStringLiteral("1=1");
    for (int i = 0; i < 5000; ++i)
        chain += QStringLiteral(" AND 1=1");
    try {
        Formula::parse(chain);
        ADD_FAILURE() << "accepted";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("demasiado larga")));
    }
    // A hundred thousand NOTs must also end in a ReportError. Only the exception type is checked
    // here, not its text.
    QString nots = QString(QStringLiteral("NOT ")).repeated(100000) + QStringLiteral("1=1");
    EXPECT_THROW(Formula::parse(nots), ReportError);
}

TEST(Formula, ValuesOfTheWrongTypeAndUnknownNamesAreErrors)
{
    Record record;
    struct Case { const char* text; int code; const char* message; };
    // Wrong types show up while evaluating, as ErrFormulaValue. Unknown table, field or formula
    // names are caught while binding, as ErrUnknownName, with the name in braces.
    const Case cases[] = {
        {"{EMP.EMPLEG}=5", ErrFormulaValue, "no se puede comparar un texto con un número"},
        {"{AUREG.AUS} AND {AUREG.AUS}=1", ErrFormulaValue, "AND necesita valores verdadero/falso"},
        {"NOT 'x'", ErrFormulaValue, "NOT necesita"},
        {"if 'x' then 1", ErrFormulaValue, "if necesita"},
        {"{AUREG.NADA}=1", ErrUnknownName, "{AUREG.NADA}"},
        {"{NADA.XFEC}=1", ErrUnknownName, "{NADA.XFEC}"},
        {"{@NADA}", ErrUnknownName, "{@NADA}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            record.eval(QString::fromUtf8(c.text));
            ADD_FAILURE() << "accepted";
        } catch (const ReportError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.message))) << e.text().toStdString();
        }
    }
}

// The simple comparisons a database can apply while reading are found only among top-level AND terms.
TEST(Formula, NumericConditionsForTheDatabase)
{
    // Of the four AND terms, the three that compare a field with a number are returned in order.
    // The text comparison on EMPLEG is not returned.
    const auto conds = Formula::parse(QStringLiteral("{AUREG.XFEC}>=20240101 AND 20240131>={AUREG.XFEC} AND {AUREG.AUS}>0 AND {EMP.EMPLEG}='A'")).numericConditions();
    ASSERT_EQ(conds.size(), 3u);
    EXPECT_EQ(conds[0].field, QStringLiteral("XFEC"));
    EXPECT_EQ(conds[0].op, CompareOp::GreaterEqual);
    EXPECT_EQ(conds[1].op, CompareOp::LessEqual);  // mirrored
    // 20240131>={AUREG.XFEC} comes back as XFEC <= 20240131, with the number kept as written.
    EXPECT_EQ(conds[1].number, 20240131);
    EXPECT_EQ(conds[2].field, QStringLiteral("AUS"));
    // An OR, or a NOT around the comparison, gives no conditions. Filtering rows by the comparison
    // alone could drop rows the whole formula selects.
    EXPECT_TRUE(Formula::parse(QStringLiteral("{AUREG.AUS}>0 OR {AUREG.XFEC}=1")).numericConditions().empty());
    EXPECT_TRUE(Formula::parse(QStringLiteral("NOT ({AUREG.AUS}>0)")).numericConditions().empty());
}
