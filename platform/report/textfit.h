#pragma once
// Texts measured in points of the page, as the page painter lays them out (a font of n points is n
// units high on the page, whatever the device): how tall a wrapped text is, and a text cut to its box
// with "…" so that nothing is lost silently at a box's edge.

#include <QFont>
#include <QSizeF>
#include <QString>

namespace q47::report {

// The font as pages print it: letters one by one, without ligatures ("fi" stays two letters), so
// that a PDF's text reads and searches as it was typed.
QFont plainFont(const QFont& font);

// Height of `text` wrapped at word boundaries within `width`.
qreal wrappedHeight(const QString& text, const QFont& font, qreal width);

// `text` as it fits `box`: unchanged when it fits; on one line cut with "…" when it does not; when it
// may wrap, broken into the lines that fit ("\n" between them), the last one cut with "…" when text
// is left over.
QString fitText(const QString& text, const QFont& font, QSizeF box, bool wrap);

} // namespace q47::report
