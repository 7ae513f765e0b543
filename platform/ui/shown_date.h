#pragma once
// What a date box shows, read as a date: the text as it stands on screen, laid out by the box's
// display format (day "d"/"dd", month "M"/"MM", year "yyyy", separators between), gives the day it
// names, or a refusal saying why in Spanish. Nothing is adjusted: a day the month does not have, a
// year 0000 or a text still being typed is refused, never turned into a nearby date.
//
//   ShownDate r = readShownDate("31/04/2024", "dd/MM/yyyy", minimo, maximo);
//   if (!r.accepted()) ... r.refusal == "La fecha 31/04/2024 no existe"

#include <QDate>
#include <QString>

#include <vector>

namespace q47::ui {

struct ShownDate {
    QDate date;        // the day shown (the first of the month for a format without a day)
    QString refusal;   // empty when the text names a day within the range
    bool accepted() const { return refusal.isEmpty(); }
};

ShownDate readShownDate(const QString& text, const QString& format, const QDate& minimum, const QDate& maximum);

// One number field of a shown date: where its digits stand in the text and how many digits fill it.
struct ShownField {
    int start = 0;
    int length = 0;
    int width = 0;   // 4 for the year, 2 for the day and the month
};

// The fields of `text` in the order of `format`, each with the digits typed so far; empty when the
// text does not follow the format (a field without digits, a wrong separator) or the format has
// other parts than day, month, year and separators.
std::vector<ShownField> shownFields(const QString& text, const QString& format);

} // namespace q47::ui
