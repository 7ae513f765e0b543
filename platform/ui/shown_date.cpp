#include "platform/ui/shown_date.h"

#include "platform/ui/regional.h"

#include <optional>

namespace q47::ui {

namespace {

// A part of a display format: a number field ('d', 'M' or 'y') or a separator.
struct Part {
    QChar field;   // null for a separator
    QChar separator;
};

// The parts of a format made of day, month and year fields and separators only; nothing for any
// other format (names of days or months, two-digit years, times, quoted text).
std::optional<std::vector<Part>> partsOf(const QString& format)
{
    std::vector<Part> parts;
    bool day = false, month = false, year = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format[i];
        if (!c.isLetter() && c != '\'') {
            parts.push_back({QChar(), c});
            ++i;
            continue;
        }
        int n = 1;
        while (i + n < format.size() && format[i + n] == c)
            ++n;
        const bool numero = ((c == 'd' || c == 'M') && n <= 2) || (c == 'y' && n == 4);
        bool& visto = c == 'd' ? day : c == 'M' ? month : year;
        if (!numero || visto)
            return std::nullopt;
        visto = true;
        parts.push_back({c, QChar()});
        i += n;
    }
    if (!month || !year)
        return std::nullopt;
    return parts;
}

int widthOf(QChar field) { return field == 'y' ? 4 : 2; }

bool isAsciiDigit(QChar c) { return c >= '0' && c <= '9'; }

// The fields of `text` laid out by `parts`, or nothing when the text does not follow them.
std::optional<std::vector<ShownField>> fieldsOf(const QString& text, const std::vector<Part>& parts)
{
    std::vector<ShownField> fields;
    int pos = 0;
    for (const Part& p : parts) {
        if (p.field.isNull()) {
            if (pos >= text.size() || text[pos] != p.separator)
                return std::nullopt;
            ++pos;
            continue;
        }
        const int width = widthOf(p.field);
        int n = 0;
        while (n < width && pos + n < text.size() && isAsciiDigit(text[pos + n]))
            ++n;
        if (n == 0)
            return std::nullopt;
        fields.push_back({pos, n, width});
        pos += n;
    }
    if (pos != text.size())
        return std::nullopt;
    return fields;
}

// "DD/MM/AAAA": the format as the operator is told to write it.
QString pattern(const QString& format)
{
    QString out = format;
    out.replace('d', 'D');
    out.replace('y', 'A');
    return out;
}

} // namespace

std::vector<ShownField> shownFields(const QString& text, const QString& format)
{
    const auto parts = partsOf(format);
    if (!parts)
        return {};
    return fieldsOf(text, *parts).value_or(std::vector<ShownField>{});
}

ShownDate readShownDate(const QString& text, const QString& format, const QDate& minimum, const QDate& maximum)
{
    const auto parts = partsOf(format);
    const bool conDia = !parts || format.contains('d');
    const QString sujeto = conDia ? QStringLiteral("La fecha") : QStringLiteral("El mes");
    const QLocale& local = Regional::current().locale();

    int dia = 1, mes = 0, anio = 0;
    bool completo = false;
    if (parts) {
        if (const auto fields = fieldsOf(text, *parts)) {
            completo = true;
            std::size_t f = 0;
            for (const Part& p : *parts) {
                if (p.field.isNull())
                    continue;
                const ShownField& campo = (*fields)[f++];
                // A day or month of one digit is that number; a year needs its four.
                completo = completo && (p.field != 'y' || campo.length == 4);
                const int valor = text.mid(campo.start, campo.length).toInt();
                (p.field == 'd' ? dia : p.field == 'M' ? mes : anio) = valor;
            }
        }
    } else if (const QDate d = local.toDate(text, format); d.isValid()) {
        completo = true;
        dia = d.day();
        mes = d.month();
        anio = d.year();
    }
    if (!completo)
        return {{}, sujeto + " \"" + text + "\" está " + (conDia ? "incompleta" : "incompleto") + ": se escribe " +
                        pattern(format)};

    const QDate fecha(anio, mes, dia);
    if (!fecha.isValid())
        return {{}, sujeto + ' ' + text + " no existe"};
    // Without a day the month counts as a whole: it is within the range when any of its days is.
    const QDate ultimo = conDia ? fecha : fecha.addDays(fecha.daysInMonth() - 1);
    if ((maximum.isValid() && fecha > maximum) || (minimum.isValid() && ultimo < minimum))
        return {{}, sujeto + ' ' + text + " está fuera del rango admitido (del " + local.toString(minimum, format) +
                        " al " + local.toString(maximum, format) + ")"};
    return {minimum.isValid() && fecha < minimum ? minimum : fecha, {}};
}

} // namespace q47::ui
