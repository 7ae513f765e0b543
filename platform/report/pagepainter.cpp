/*
 * Paints one laid-out page onto a QPainter. It maps page points to the target rectangle by
 * translating and scaling, paints the page white, clips to it, then replays the draw items in
 * order. Fonts are resized so that only the painter's scaling sets their size. Page numbers are
 * filled in at paint time.
 */
#include "platform/report/pagepainter.h"

#include "platform/report/textfit.h"

#include <QPaintDevice>
#include <QPainter>

namespace q47::report {

namespace {

// Fonts are sized in points of the page; the painter's transform already scales points to the
// device, so undo the device's own point-to-pixel scaling.
QFont pageFont(const QFont& font, const QPaintDevice* device)
{
    QFont f = plainFont(font);
    // With no device, 72 dpi makes the factor 1. On a 96 dpi device a 12-point font becomes 9
    // points, and the scale then brings it back to page size.
    const int dpi = device ? device->logicalDpiY() : 72;
    // Fonts sized in pixels keep their size.
    if (font.pointSizeF() > 0)
        f.setPointSizeF(font.pointSizeF() * 72.0 / dpi);
    return f;
}

QString pageNumberText(QString pattern, int number, int count)
{
    pattern.replace(QStringLiteral("%1"), QString::number(number));
    // "%1 / %2" with number 3 and count 0 gives "3 / ...".
    pattern.replace(QStringLiteral("%2"), count > 0 ? QString::number(count) : QStringLiteral("..."));
    return pattern;
}

} // namespace

void paintPage(QPainter& painter, const Page& page, QSizeF pageSize, const QRectF& target, int number, int count)
{
    painter.save();
    painter.translate(target.topLeft());
    // A 595 by 842 page into a 1190 by 1684 target scales by 2 on each axis.
    painter.scale(target.width() / pageSize.width(), target.height() / pageSize.height());
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.fillRect(QRectF(QPointF(0, 0), pageSize), Qt::white);
    painter.setClipRect(QRectF(QPointF(0, 0), pageSize));
    const QPaintDevice* device = painter.device();

    for (const DrawItem& item : page.items) {
        if (const auto* t = std::get_if<DrawText>(&item)) {
            painter.setFont(pageFont(t->font, device));
            painter.setPen(t->color);
            painter.drawText(t->rect, t->flags, t->text);
        } else if (const auto* f = std::get_if<DrawFill>(&item)) {
            painter.fillRect(f->rect, f->color);
        } else if (const auto* l = std::get_if<DrawLine>(&item)) {
            painter.setPen(QPen(l->color, l->width));
            painter.drawLine(l->line);
        } else if (const auto* b = std::get_if<DrawBox>(&item)) {
            painter.setPen(QPen(b->color, b->width));
            painter.setBrush(b->fill.isValid() ? QBrush(b->fill) : QBrush(Qt::NoBrush));
            painter.drawRect(b->rect);
            // Resets the brush so later items are not filled.
            painter.setBrush(Qt::NoBrush);
        } else if (const auto* i = std::get_if<DrawImage>(&item)) {
            // Keep the picture's proportions, centred in its frame.
            QSizeF size = QSizeF(i->image.size()).scaled(i->rect.size(), Qt::KeepAspectRatio);
            QRectF r(QPointF(0, 0), size);
            r.moveCenter(i->rect.center());
            painter.drawImage(r, i->image);
        } else if (const auto* n = std::get_if<DrawPageNumber>(&item)) {
            painter.setFont(pageFont(n->font, device));
            painter.setPen(n->color);
            painter.drawText(n->rect, n->flags, pageNumberText(n->pattern, number, count));
        }
    }
    painter.restore();
}

} // namespace q47::report
