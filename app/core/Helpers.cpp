/*
 * Converts between minute counts and "H:MM" texts, reads the number at the start of a text, checks
 * and pads typed times, names recorder models and waits while keeping the window alive.
 * HoraAMinutos reads each part of a time with Val. isHoraValida checks both sides of the colon
 * with isNumber, and MinutosAHora pads each part with withDigits. The only state these functions
 * share is Esperar's use of the current Ui.
 */
#include "app/core/Helpers.h"

#include "app/core/AppError.h"
#include "platform/ui/ui.h"

#include <QString>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

double Val(std::string_view s)
{
    // Blanks are dropped before anything else is read, so "- 1 2" becomes "-12" and gives -12.
    std::string t;
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            t += c;
    std::size_t i = 0;
    double sign = 1;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        sign = t[i] == '-' ? -1 : 1;
        ++i;
    }
    // Each digit after the point adds digit x scale, then the scale shrinks tenfold: "2.35" gives
    // 2 + 0.3 + 0.05.
    double v = 0, scale = 0.1;
    bool point = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            if (point) {
                v += (c - '0') * scale;
                scale /= 10;
            } else {
                v = v * 10 + (c - '0');
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            // Reading stops at the first other character, a second point included: "1.2.3" gives
            // 1.2.
            break;
        }
    }
    return sign * v;
}

namespace {

// A whole text as a number: digits with an optional sign and one decimal separator, blanks around.
bool isNumber(const QString& s)
{
    const QString t = s.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    bool digits = false, sep = false;
    for (; i < t.size(); ++i) {
        // isDigit also accepts digits of other scripts; the ASCII check keeps only the 0-9 that
        // Val can read.
        if (t[i].isDigit() && t[i].unicode() < 128)
            digits = true;
        else if ((t[i] == '.' || t[i] == ',') && !sep)
            sep = true;
        else
            return false;
    }
    // A lone sign or separator ("-", ".") and an empty text are not numbers.
    return digits;
}

std::string withDigits(long long v, int minDigits)
{
    // The digits are padded without the sign, which is put back in front afterwards: (-5, 2) gives
    // "-05".
    std::string d = std::to_string(v < 0 ? -v : v);
    if (static_cast<int>(d.size()) < minDigits)
        d.insert(0, static_cast<std::size_t>(minDigits) - d.size(), '0');
    return (v < 0 ? "-" : "") + d;
}

} // namespace

std::string MinutosAHora(std::int32_t minutes, std::string_view hoursFormat)
{
    // The format only counts its '0' characters: "00" asks for 2 digits, "#0" for 1.
    int zeros = 0;
    for (char c : hoursFormat)
        zeros += c == '0';
    // C++ division truncates toward zero: 125 with "00" gives "02:05".
    return withDigits(minutes / 60, zeros) + ":" + withDigits(minutes % 60, 2);
}

std::int32_t HoraAMinutos(std::string_view text)
{
    const QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (t.size() < 5)
        return -1;
    // All but ":MM" is the hours part: "123:45" gives "123" and "45", which is 7425 minutes.
    const QString hoursPart = t.left(t.size() - 3);
    const QString minutesPart = t.right(2);
    const double h = Val(hoursPart.toStdString());
    const double m = Val(minutesPart.toStdString());
    // The sign is taken from the text, not from h, so "-0:30" gives -30 even though h is 0. With
    // fabs, "-1:30" gives -(60 + 30) = -90 and not -60 + 30. nearbyint rounds the fractions that
    // Val may read.
    const double r = std::nearbyint(hoursPart.contains('-') ? -(std::fabs(h) * 60 + m) : h * 60 + m);
    // A digit string long enough for Val to read as infinity fails this test and throws before the
    // cast.
    if (!(r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max()))
        throw q47::core::AppError("Desbordamiento: el tiempo \"" + std::string(text) +
                                  "\" no cabe en un número de minutos.");
    return static_cast<std::int32_t>(r);
}

std::int16_t ParteHoras(std::int32_t minutes)
{
    // Truncation toward zero: -90 minutes gives -1 hour here and -30 from ParteMinutos.
    const std::int32_t hours = minutes / 60;
    if (hours < std::numeric_limits<std::int16_t>::min() || hours > std::numeric_limits<std::int16_t>::max())
        throw q47::core::AppError("Desbordamiento: " + std::to_string(minutes) +
                                  " minutos son más horas de las que caben en el campo.");
    return static_cast<std::int16_t>(hours);
}
// The remainder keeps the sign of minutes and stays within -59..59, so it always fits.
std::int16_t ParteMinutos(std::int32_t minutes) { return static_cast<std::int16_t>(minutes % 60); }

bool isHoraValida(std::string_view text)
{
    const QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (t.trimmed() == ":")
        return true;
    const auto colon = t.indexOf(':');
    // Below 1 covers both a missing colon (-1) and a colon in first place (0).
    if (colon < 1)
        return false;
    // The right side is everything after the first colon, so "8:3:0" is not valid.
    return isNumber(t.left(colon)) && isNumber(t.mid(colon + 1));
}

std::string NormalizarHora(std::string_view text)
{
    const QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // A ":" at the second character or later makes it a time text; the "0" goes in front only
    // when the first ":" is the second character.
    const auto colon = t.indexOf(':');
    // A blank-padded " :  " trims to ":" and also gives the empty form.
    if (t.trimmed() == ":" || t.indexOf(':', 1) < 1)
        return "  :  ";
    QString r = t;
    if (colon == 1)
        r.prepend('0');
    // Zeros go on the right as minutes: "12:" becomes "12:00".
    while (r.size() < 5)
        r.append('0');
    return r.toStdString();
}

std::string NombreModelo(std::int16_t model)
{
    static const char* const names[] = {"Ardel", "Veltra", "Sondex", "Ardel Touch", "Markon II", "Markon I", "Omnivo", "Markon Cosecha"};
    // The table holds 8 names, so the index check keeps the access in bounds.
    return model >= 0 && model <= 7 ? names[model] : "";
}

void Esperar(double seconds)
{
    // The negated test also returns at once for NaN.
    if (!(seconds > 0))
        return;
    auto& ui = q47::ui::Ui::current();
    // The clock counts whole milliseconds: waiting until it has moved strictly past the end makes sure
    // the full time has gone by, whatever fraction of a millisecond the start fell on.
    const std::int64_t end = ui.monotonicMs() + static_cast<std::int64_t>(std::llround(seconds * 1000.0));
    for (;;) {
        // Events are pumped before the first time check, so even the shortest wait processes them
        // once; the sleep keeps the loop from spinning.
        ui.pumpEvents();
        if (ui.monotonicMs() > end)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
