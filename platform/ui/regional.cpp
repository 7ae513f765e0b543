/*
 * Builds the program's regional settings from a locale, forcing Spanish. One shared instance is
 * created on first use from the system locale and can be replaced with setCurrent.
 */
#include "platform/ui/regional.h"

#include <memory>

namespace q47::ui {

namespace {

std::unique_ptr<Regional>& slot()
{
    static std::unique_ptr<Regional> r;
    return r;
}

// Widens single d, M and yy of a short format to dd, MM and yyyy.
QString widened(const QString& format)
{
    QString out;
    for (int i = 0; i < format.size();) {
        const QChar c = format[i];
        int n = 1;
        while (i + n < format.size() && format[i + n] == c)
            ++n;
        // Example: "d/M/yy" reads as the runs d, /, M, / and yy and becomes "dd/MM/yyyy"; a run of
        // three or more d or M (day or month names) is copied as it stands.
        if (c == 'd' && n <= 2)
            out += "dd";
        else if (c == 'M' && n <= 2)
            out += "MM";
        else if (c == 'y')
            out += "yyyy";
        else
            out += QString(n, c);
        i += n;
    }
    return out;
}

} // namespace

Regional::Regional(const QLocale& operatorLocale)
    : locale_(operatorLocale.language() == QLocale::Spanish ? operatorLocale : QLocale(QLocale::Spanish, QLocale::Argentina))
{
    // Argentina always uses "dd/MM/yyyy", whatever the locale's own short format is.
    if (locale_.territory() == QLocale::Argentina)
        shortDate_ = "dd/MM/yyyy";
    else
        shortDate_ = widened(locale_.dateFormat(QLocale::ShortFormat));
    dateSep_ = '/';
    // The separator is the first non-letter in the format, or '/' when the format has none.
    for (QChar c : shortDate_)
        if (!c.isLetter()) {
            dateSep_ = c;
            break;
        }
}

const Regional& Regional::current()
{
    auto& r = slot();
    if (!r)
        r = std::make_unique<Regional>(QLocale::system());
    return *r;
}

void Regional::setCurrent(const QLocale& operatorLocale) { slot() = std::make_unique<Regional>(operatorLocale); }

QChar Regional::decimalSeparator() const
{
    const QString s = locale_.decimalPoint();
    // An empty decimal point string falls back to a comma.
    return s.isEmpty() ? QChar(',') : s[0];
}

QString Regional::monthName(int month) const { return locale_.monthName(month, QLocale::LongFormat).toLower(); }

} // namespace q47::ui
