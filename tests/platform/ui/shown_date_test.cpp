// A shown date text read as a day or refused with its reason, without widgets.
#include "platform/ui/regional.h"
#include "platform/ui/shown_date.h"

#include <gtest/gtest.h>

using q47::ui::readShownDate;
using q47::ui::ShownField;
using q47::ui::shownFields;

namespace {

// The range a QDateEdit has unless a window sets another.
const QDate kMinimo(1752, 9, 14);
// Together with kMinimo this is the range every read in these tests is checked against, and a
// refusal quotes both ends in the shown form, e.g. "del 14/09/1752 al 31/12/9999" for dd/MM/yyyy
// and "del 09/1752 al 12/9999" for MM/yyyy.
const QDate kMaximo(9999, 12, 31);

class ShownDateTest : public ::testing::Test {
protected:
    // The Spanish (Argentina) locale is set before each test; the month name "mar" in the
    // named-format test is read through it.
    void SetUp() override { q47::ui::Regional::setCurrent(QLocale(QLocale::Spanish, QLocale::Argentina)); }
};

TEST_F(ShownDateTest, ADayIsTakenAsShownAndNothingElseIsAdjusted)
{
    // Each row gives a text and its format, then either the day expected with an empty rechazo, or
    // an invalid QDate with the exact refusal text.
    struct Caso {
        const char* texto;
        const char* formato;
        QDate fecha;            // when taken
        const char* rechazo;    // when refused
    } casos[] = {
        {"29/02/2024", "dd/MM/yyyy", QDate(2024, 2, 29), ""},
        {"31/12/2025", "dd/MM/yyyy", QDate(2025, 12, 31), ""},
        {"14/09/1752", "dd/MM/yyyy", kMinimo, ""},
        {"5/3/2024", "d/M/yyyy", QDate(2024, 3, 5), ""},
        {"02/2024", "MM/yyyy", QDate(2024, 2, 1), ""},
        // The first month of the range counts although its first day is before the range.
        {"09/1752", "MM/yyyy", kMinimo, ""},
        {"31/04/2024", "dd/MM/yyyy", {}, "La fecha 31/04/2024 no existe"},
        {"29/02/2023", "dd/MM/yyyy", {}, "La fecha 29/02/2023 no existe"},
        {"29/02/1900", "dd/MM/yyyy", {}, "La fecha 29/02/1900 no existe"},
        {"01/01/0000", "dd/MM/yyyy", {}, "La fecha 01/01/0000 no existe"},
        {"00/05/2024", "dd/MM/yyyy", {}, "La fecha 00/05/2024 no existe"},
        {"15/13/2024", "dd/MM/yyyy", {}, "La fecha 15/13/2024 no existe"},
        {"00/2024", "MM/yyyy", {}, "El mes 00/2024 no existe"},
        {"29/02/20", "dd/MM/yyyy", {}, "La fecha \"29/02/20\" está incompleta: se escribe DD/MM/AAAA"},
        {"29//2024", "dd/MM/yyyy", {}, "La fecha \"29//2024\" está incompleta: se escribe DD/MM/AAAA"},
        {"2/03/2024", "dd/MM/yyyy", QDate(2024, 3, 2), ""},
        {"02/03/202", "dd/MM/yyyy", {}, "La fecha \"02/03/202\" está incompleta: se escribe DD/MM/AAAA"},
        {"29/02/20245", "dd/MM/yyyy", {}, "La fecha \"29/02/20245\" está incompleta: se escribe DD/MM/AAAA"},
        {"29-02-2024", "dd/MM/yyyy", {}, "La fecha \"29-02-2024\" está incompleta: se escribe DD/MM/AAAA"},
        {"", "dd/MM/yyyy", {}, "La fecha \"\" está incompleta: se escribe DD/MM/AAAA"},
        {"2/2024", "MM/yyyy", QDate(2024, 2, 1), ""},
        {"02/202", "MM/yyyy", {}, "El mes \"02/202\" está incompleto: se escribe MM/AAAA"},
        {"01/01/1700", "dd/MM/yyyy", {},
         "La fecha 01/01/1700 está fuera del rango admitido (del 14/09/1752 al 31/12/9999)"},
        {"13/09/1752", "dd/MM/yyyy", {},
         "La fecha 13/09/1752 está fuera del rango admitido (del 14/09/1752 al 31/12/9999)"},
        {"08/1752", "MM/yyyy", {}, "El mes 08/1752 está fuera del rango admitido (del 09/1752 al 12/9999)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " " + c.formato);
        // Both ends of the QDateEdit default range are passed, so a day before 14/09/1752 is
        // refused as out of range, not as nonexistent.
        const auto r = readShownDate(QString::fromUtf8(c.texto), c.formato, kMinimo, kMaximo);
        EXPECT_EQ(r.refusal, QString::fromUtf8(c.rechazo));
        // accepted() must agree with an empty refusal, so no result is both taken and refused.
        EXPECT_EQ(r.accepted(), r.refusal.isEmpty());
        // On refusal the date must stay the invalid default QDate, not a partly read day.
        EXPECT_EQ(r.date, c.fecha);
    }
}

TEST_F(ShownDateTest, DigitsOfAnotherScriptAreNoDate)
{
    // Arabic-Indic digits for 29/02/2024: the box writes and reads the digits 0 to 9 only.
    const QString texto = QString::fromUtf8("\u0662\u0669/\u0660\u0662/\u0662\u0660\u0662\u0664");
    // Any text not in ASCII digits is refused, whatever day it would name in its own script.
    EXPECT_FALSE(readShownDate(texto, "dd/MM/yyyy", kMinimo, kMaximo).accepted());
}

TEST_F(ShownDateTest, AFormatWithNamesIsReadByTheLocale)
{
    // "mar" is the short month name that the locale gives for March.
    const auto r = readShownDate("05 mar 2024", "dd MMM yyyy", kMinimo, kMaximo);
    EXPECT_TRUE(r.accepted()) << r.refusal.toStdString();
    EXPECT_EQ(r.date, QDate(2024, 3, 5));
    EXPECT_FALSE(readShownDate("05 xyz 2024", "dd MMM yyyy", kMinimo, kMaximo).accepted());
}

TEST_F(ShownDateTest, FieldsAsTypedSoFar)
{
    // Each ShownField becomes (start, length, width): where the field starts in the text, how many
    // characters were typed into it, and how many the format gives it.
    auto campos = [](const char* texto, const char* formato) {
        std::vector<std::tuple<int, int, int>> r;
        for (const ShownField& f : shownFields(texto, formato))
            r.emplace_back(f.start, f.length, f.width);
        return r;
    };
    using V = std::vector<std::tuple<int, int, int>>;
    // For "29/02/2" the year starts at 6 with one digit typed out of a width of 4.
    EXPECT_EQ(campos("29/02/2", "dd/MM/yyyy"), (V{{0, 2, 2}, {3, 2, 2}, {6, 1, 4}}));
    EXPECT_EQ(campos("3/05/2026", "dd/MM/yyyy"), (V{{0, 1, 2}, {2, 2, 2}, {5, 4, 4}}));
    EXPECT_EQ(campos("02/2024", "MM/yyyy"), (V{{0, 2, 2}, {3, 4, 4}}));
    // An empty field, or a format with a month name, yields no fields at all.
    EXPECT_EQ(campos("29//2024", "dd/MM/yyyy"), V{});
    EXPECT_EQ(campos("05 mar 2024", "dd MMM yyyy"), V{});
}

} // namespace
