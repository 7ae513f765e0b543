/*
 * Measures texts and fits them to boxes in page points. A single 72-dpi image serves as the
 * measuring device, and fonts are measured once each and kept in a small cache; both feed
 * wrappedHeight and fitText. A text without line breaks that fits one line is answered from the
 * metrics alone. Any other text goes through breakLines, which lays it out with word wrap and
 * records each line's text, its start offset and the total height. fitText uses those offsets to
 * gather the text beyond the last line that fits and cut it with "…".
 */
#include "platform/report/textfit.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

#include <cmath>
#include <vector>

namespace q47::report {

namespace {

// A device of 72 dots per inch: one point of the page is one dot.
const QPaintDevice* pointDevice()
{
    static const QImage device = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(2835);  // 72 dpi
        i.setDotsPerMeterY(2835);
        return i;
    }();
    return &device;
}

// The few fonts of a report, measured once each.
const QFontMetricsF& metrics(const QFont& font)
{
    static std::vector<std::pair<QFont, QFontMetricsF>> cache;
    for (const auto& [f, m] : cache)
        if (f == font)
            return m;
    // Once more than 64 fonts are held, the oldest entry is dropped before the new one is added.
    if (cache.size() > 64)
        cache.erase(cache.begin());
    cache.emplace_back(font, QFontMetricsF(plainFont(font), pointDevice()));
    return cache.back().second;
}

struct Lines {
    QStringList texts;
    QList<int> starts;
    qreal height = 0;
};

Lines breakLines(const QString& text, const QFont& font, qreal width)
{
    Lines out;
    // Lines break between words only; a word wider than the box is cut with "…" on its line.
    QTextLayout layout(text, plainFont(font), pointDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QFontMetricsF& fm = metrics(font);
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The line width never goes below 1, so a zero or negative box width still gets a layout.
        line.setLineWidth(std::max<qreal>(width, 1));
        // Trimming removes the blank a line keeps at its word break.
        QString t = text.mid(line.textStart(), line.textLength()).trimmed();
        // A line wider than the box holds a single word too long to break, so that word is cut
        // with "…".
        if (line.naturalTextWidth() > width)
            t = fm.elidedText(t, Qt::ElideRight, width);
        out.texts << t;
        out.starts << line.textStart();
        out.height += line.height();
    }
    layout.endLayout();
    return out;
}

bool fitsOnOneLine(const QString& text, const QFontMetricsF& fm, qreal width)
{
    // Short texts (numbers, times, codes) fit without being measured.
    if (text.size() * fm.maxWidth() <= width)
        return true;
    return fm.horizontalAdvance(text) <= width;
}

} // namespace

QFont plainFont(const QFont& font)
{
    QFont f = font;
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::PreferNoShaping));
    return f;
}

qreal wrappedHeight(const QString& text, const QFont& font, qreal width)
{
    if (text.isEmpty())
        return 0;
    const QFontMetricsF& fm = metrics(font);
    // A "\n" always adds a line, so such text must be laid out even when it is short.
    if (!text.contains(u'\n') && fitsOnOneLine(text, fm, width))
        return fm.height();
    return breakLines(text, font, width).height;
}

QString fitText(const QString& text, const QFont& font, QSizeF box, bool wrap)
{
    if (text.isEmpty())
        return text;
    const QFontMetricsF& fm = metrics(font);
    const qreal width = std::max<qreal>(box.width(), 1);
    if (!wrap) {
        QString line = text;
        // Without wrapping, line ends become blanks so that the whole text stays on one line.
        line.replace(u'\n', u' ');
        if (fitsOnOneLine(line, fm, width))
            return line;
        return fm.elidedText(line, Qt::ElideRight, width);
    }
    if (!text.contains(u'\n') && fitsOnOneLine(text, fm, width))
        return text;
    const Lines lines = breakLines(text, font, width);
    // The box holds this many lines, with half a point of tolerance and at least one. For example,
    // a height of 23.6 with 12-point lines gives floor(24.1 / 12) = 2.
    const int room = std::max(1, int(std::floor((box.height() + 0.5) / fm.height())));
    if (lines.texts.size() <= room)
        return lines.texts.join(u'\n');
    QStringList kept = lines.texts.mid(0, room - 1);
    QString rest = text.mid(lines.starts[room - 1]).simplified();
    kept << fm.elidedText(rest, Qt::ElideRight, width);
    return kept.join(u'\n');
}

} // namespace q47::report
