/*
 * Checks that Regional always gives a Spanish locale, whatever the operator's locale is. English
 * and German fall to Argentina, while Spanish ones keep their own territory. Every case uses
 * dd/MM/yyyy and Spanish month names. It also checks that current can be pinned with setCurrent.
 */
#include "platform/ui/regional.h"

#include <gtest/gtest.h>

using q47::ui::Regional;

namespace {

TEST(Regional, SpanishAlwaysArgentinaByDefault)
{
    struct Case {
        QLocale operatorLocale;
        QLocale::Territory territory;
        const char* shortDate;
        char dateSep;
        char decimal;
        const char* formatted; // 5 March 2024
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), QLocale::Argentina, "dd/MM/yyyy", '/', ',', "05/03/2024"},
        {QLocale(QLocale::German, QLocale::Germany), QLocale::Argentina, "dd/MM/yyyy", '/', ',', "05/03/2024"},
        {QLocale(QLocale::Spanish, QLocale::Argentina), QLocale::Argentina, "dd/MM/yyyy", '/', ',', "05/03/2024"},
        {QLocale(QLocale::Spanish, QLocale::Spain), QLocale::Spain, "dd/MM/yyyy", '/', ',', "05/03/2024"},
        {QLocale(QLocale::Spanish, QLocale::Mexico), QLocale::Mexico, "dd/MM/yyyy", '/', '.', "05/03/2024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operatorLocale.name().toStdString());
        Regional r(c.operatorLocale);
        EXPECT_EQ(r.locale().language(), QLocale::Spanish);
        EXPECT_EQ(r.locale().territory(), c.territory);
        EXPECT_EQ(r.shortDateFormat(), c.shortDate);
        EXPECT_EQ(r.dateSeparator(), QChar(c.dateSep));
        // Mexico is the only case with a point for decimals; the others use a comma.
        EXPECT_EQ(r.decimalSeparator(), QChar(c.decimal));
        EXPECT_EQ(r.formatDate(QDate(2024, 3, 5)), c.formatted);
        EXPECT_EQ(r.parseDate(c.formatted), QDate(2024, 3, 5));
        EXPECT_EQ(r.monthName(1), "enero");
        EXPECT_EQ(r.monthName(3), "marzo");
        EXPECT_EQ(r.monthName(12), "diciembre");
    }
    // Even when built from the C locale, a text naming 31 February parses to an invalid date.
    EXPECT_FALSE(Regional(QLocale::c()).parseDate("31/02/2024").isValid());
}

TEST(Regional, CurrentCanBePinned)
{
    Regional::setCurrent(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(Regional::current().shortDateFormat(), "dd/MM/yyyy");
    // An English operator locale pinned here still gives Argentina, as in the first test.
    EXPECT_EQ(Regional::current().locale().territory(), QLocale::Argentina);
}

} // namespace
