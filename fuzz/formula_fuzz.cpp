// libFuzzer target over the formula language of reports. The input is a formula text after a first
// byte whose bit 0 says how to read it: as UTF-8, or as UTF-16 code units so that any QString can
// occur, lone surrogates included. A text either is refused with a syntax error or gives a formula
// whose references bind and whose value for a record of plain values is worked out or refused with a
// value error; nothing else may escape. The input read as a text, written as a literal, evaluates back
// to that text, alone and compared with a field that holds it; its first bytes read as a whole number,
// written in digits, evaluate back to that number, and written with a digit of another script are a
// syntax error.
#include "fuzz/apoyo.h"

#include "platform/report/formula.h"
#include "platform/report/reporterror.h"

#include <QHashFunctions>

#include <cstddef>
#include <cstdint>
#include <iterator>

using namespace q47::report;

namespace {

// A record whose every field and named formula exists; the value a name gives depends on the name,
// so that formulas meet numbers, texts, booleans and nulls. Slot 0 of table 1 holds `texto`.
class Registro : public FormulaResolver, public FormulaContext {
public:
    explicit Registro(QString texto) : texto_(std::move(texto)) {}

    FieldSlot resolveField(const QString& table, const QString& field) const override
    {
        if (table == u"T" && field == u"TEXTO")
            return {1, 0};
        return {0, int(qHash(table + u'.' + field) % 1000)};
    }
    int resolveFormula(const QString& name) const override { return int(qHash(name) % 1000); }
    Value field(FieldSlot slot) const override { return slot.table == 1 ? Value(texto_) : valor(slot.field); }
    Value formula(int index) const override { return valor(index + 7); }

private:
    static Value valor(int n)
    {
        switch (n % 4) {
        case 0: return {};
        case 1: return Value(n / 4);
        case 2: return Value(QString::number(n));
        default: return Value::boolean(n % 8 == 3);
        }
    }
    QString texto_;
};

QString Texto(const std::uint8_t* data, std::size_t size, bool utf16)
{
    if (!utf16)
        return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString s;
    s.reserve(qsizetype(size / 2));
    for (std::size_t i = 0; i + 1 < size; i += 2)
        s += QChar(char16_t(data[i] | data[i + 1] << 8));
    return s;
}

// Parses, binds and evaluates an arbitrary text.
void Cualquiera(const QString& texto, const Registro& registro)
{
    Formula f;
    try {
        f = Formula::parse(texto);
    } catch (const ReportError& e) {
        check(e.code() == ErrFormulaSyntax && !e.text().isEmpty());
        return;
    }
    check(f.text() == texto);
    check(f.isEmpty() == texto.trimmed().isEmpty());
    for (const auto& [table, field] : f.fieldNames())
        check(!table.isEmpty() && !field.isEmpty());
    for (const QString& name : f.formulaNames())
        check(!name.isEmpty());
    (void)f.numericConditions();
    (void)f.reference();
    check(formulaExcerpt(texto).size() <= 61);
    try {
        f.evaluate(registro);   // not bound: references are refused
    } catch (const ReportError& e) {
        check(e.code() == ErrFormulaValue);
    }
    f.bind(registro);
    try {
        const Value v = f.evaluate(registro);
        (void)v.toDisplay();
    } catch (const ReportError& e) {
        check(e.code() == ErrFormulaValue);
    }
}

// The text as a literal gives the text back.
void Literal(const QString& texto, const Registro& registro)
{
    const QString literal = formulaLiteral(texto);
    check(Formula::parse(literal).evaluate(registro) == Value(texto));
    Formula comparacion = Formula::parse(QStringLiteral("{T.TEXTO} = ") + literal);
    comparacion.bind(registro);
    check(comparacion.evaluate(registro) == Value::boolean(true));
}

// Zeros of scripts whose digits QChar::isDigit knows besides 0 to 9 (Arabic-Indic, extended
// Arabic-Indic, Devanagari, Bengali, Thai, fullwidth).
constexpr char16_t kOtrosCeros[] = {0x0660, 0x06F0, 0x0966, 0x09E6, 0x0E50, 0xFF10};

// A whole number written in digits, as dates go into selection formulas, gives the number back. The
// same number with one of its digits (chosen by the input) written in another script is a syntax
// error: numbers are written with 0 to 9 only.
void Numero(const std::uint8_t* data, std::size_t size, const Registro& registro)
{
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < size && i < 8; ++i)
        n = n << 8 | data[i];
    n >>= 11;   // 53 bits: every such number is a double
    const QString digitos = QString::number(n);
    check(Formula::parse(digitos).evaluate(registro) == Value(double(n)));

    const std::uint8_t eleccion = size > 8 ? data[8] : 0;
    const char16_t cero = kOtrosCeros[eleccion % std::size(kOtrosCeros)];
    QString otra = digitos;
    const qsizetype i = eleccion / std::size(kOtrosCeros) % otra.size();
    otra[i] = QChar(char16_t(cero + (otra[i].unicode() - u'0')));
    check(otra[i].isDigit());
    try {
        (void)Formula::parse(otra);
        check(!"a number with a digit of another script was read");
    } catch (const ReportError& e) {
        check(e.code() == ErrFormulaSyntax);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QString texto = Texto(data + 1, size - 1, data[0] & 1);
    const Registro registro(texto);
    Cualquiera(texto, registro);
    Literal(texto, registro);
    Numero(data + 1, size - 1, registro);
    return 0;
}
