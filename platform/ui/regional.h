#pragma once
// Regional settings the program formats dates and numbers with. The program speaks Spanish: the
// operator's locale is used when it is a Spanish one, otherwise Spanish (Argentina). Short dates always
// show two-digit day and month and a four-digit year (dd/MM/yyyy in Argentina).

#include <QDate>
#include <QLocale>
#include <QString>

namespace q47::ui {

class Regional {
public:
    explicit Regional(const QLocale& operatorLocale);

    // From the system locale, unless setCurrent chose another.
    static const Regional& current();
    static void setCurrent(const QLocale& operatorLocale);

    const QLocale& locale() const { return locale_; }
    const QString& shortDateFormat() const { return shortDate_; }
    QChar dateSeparator() const { return dateSep_; }
    QChar decimalSeparator() const;
    // 1..12, in lower case as Spanish writes them ("enero").
    QString monthName(int month) const;

    QString formatDate(const QDate& d) const { return locale_.toString(d, shortDate_); }
    // Invalid QDate when the text is no date in the short format.
    QDate parseDate(const QString& text) const { return locale_.toDate(text.trimmed(), shortDate_); }

private:
    QLocale locale_;
    QString shortDate_;
    QChar dateSep_;
};

} // namespace q47::ui
