#pragma once
// Paints laid-out pages on any QPainter: the viewer's widget, a printer, a PDF writer, an image.

#include "platform/report/pagemodel.h"

#include <QRectF>

class QPainter;

namespace q47::report {

// Paints `page` so that the page (sized `pageSize` in points) fills `target` (in the painter's
// coordinates). `number` is the 1-based page number and `count` the number of pages, 0 while it is
// not yet known.
void paintPage(QPainter& painter, const Page& page, QSizeF pageSize, const QRectF& target, int number, int count);

} // namespace q47::report
