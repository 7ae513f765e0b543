#pragma once
// Laid-out pages as lists of drawing steps in points, painted alike on screen, printer and PDF.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <variant>
#include <vector>

namespace q47::report {

struct DrawText {
    QRectF rect;
    QString text;
    QFont font;
    QColor color;
    int flags;  // Qt::Alignment | Qt::TextWordWrap
};
struct DrawFill {
    QRectF rect;
    QColor color;
};
struct DrawLine {
    QLineF line;
    qreal width;
    QColor color;
};
struct DrawBox {
    QRectF rect;
    qreal width;
    QColor color;
    QColor fill;
};
struct DrawImage {
    QRectF rect;
    QImage image;
};
// Page number text: %1 the page, %2 the number of pages (filled in when painted).
struct DrawPageNumber {
    QRectF rect;
    QString pattern;
    QFont font;
    QColor color;
    int flags;
};

using DrawItem = std::variant<DrawText, DrawFill, DrawLine, DrawBox, DrawImage, DrawPageNumber>;

struct Page {
    std::vector<DrawItem> items;
};

// One entry of the group tree, in report order: a group's level (0 outermost), its value as
// printed and the page where it starts. An entry belongs to the nearest earlier entry one level up.
struct GroupEntry {
    int level = 0;
    QString text;
    int page = 0;  // 0-based
};

} // namespace q47::report
