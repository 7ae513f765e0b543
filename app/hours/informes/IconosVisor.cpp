/*
 * Draws the report viewer's seven toolbar pictures with QPainter in a 24-unit square. IconoVisor
 * paints each one twice, at 24 and 48 pixels, by scaling the painter, so one drawing routine
 * serves both sizes. dibujar chooses the shapes by button index and reuses hoja for sheets and
 * triangulo for arrow heads.
 */
#include "app/hours/informes/IconosVisor.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace q47::hours {

namespace {

// The outline colour that dibujar's default pen uses.
const QColor kTrazo(0x37, 0x47, 0x4F);
// The fill colour of arrows, bars and highlights.
const QColor kAcento(0x1E, 0x6F, 0xC8);
const QColor kPapel(0xFF, 0xFF, 0xFF);

// A sheet of paper with a folded corner, in a 24 x 24 square.
void hoja(QPainter& p, QRectF r)
{
    QPainterPath path;
    // The folded corner takes 30 % of the sheet's width, for example 3.9 units on the 13-wide
    // export sheet.
    const qreal doblez = r.width() * 0.3;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - doblez, r.top());
    path.lineTo(r.right(), r.top() + doblez);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setBrush(kPapel);
    p.drawPath(path);
    // These two lines draw the crease of the fold: down from the top edge, then across to the
    // right edge.
    p.drawLine(QPointF(r.right() - doblez, r.top()), QPointF(r.right() - doblez, r.top() + doblez));
    p.drawLine(QPointF(r.right() - doblez, r.top() + doblez), QPointF(r.right(), r.top() + doblez));
}

// The triangle is 7 units wide and spans y 5 to 19, centred at 12. Its point sits at x when
// izquierda is set, and at x + 7 otherwise.
void triangulo(QPainter& p, qreal x, bool izquierda)
{
    QPolygonF t;
    if (izquierda)
        t << QPointF(x + 7, 5) << QPointF(x, 12) << QPointF(x + 7, 19);
    else
        t << QPointF(x, 5) << QPointF(x + 7, 12) << QPointF(x, 19);
    p.setBrush(kAcento);
    p.drawPolygon(t);
}

void dibujar(QPainter& p, int boton)
{
    // Every outline uses this round-capped pen unless a case sets another one.
    p.setPen(QPen(kTrazo, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (boton) {
    case 0: {  // export: a sheet with an arrow leaving it
        hoja(p, QRectF(3, 2.5, 13, 18));
        p.setPen(QPen(kAcento, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(10, 14), QPointF(21, 14));
        p.drawPolyline(QPolygonF() << QPointF(17, 10) << QPointF(21, 14) << QPointF(17, 18));
        break;
    }
    case 1:  // first page
        p.setBrush(kAcento);
        p.drawRect(QRectF(5, 5, 2.5, 14));
        // The bar covers x 5 to 7.5 and the left-pointing triangle x 10 to 17.
        triangulo(p, 10, true);
        break;
    case 2:  // previous page
        // The triangle spans 8.5 to 15.5, centred on the square's middle at 12.
        triangulo(p, 8.5, true);
        break;
    case 3:  // next page
        triangulo(p, 8.5, false);
        break;
    case 4:  // last page
        // This mirrors "first page": the triangle covers x 7 to 14 and the bar x 16.5 to 19.
        triangulo(p, 7, false);
        p.setBrush(kAcento);
        p.drawRect(QRectF(16.5, 5, 2.5, 14));
        break;
    case 5: {  // print: the sheet going in, the printer, the printed sheet
        p.setBrush(kPapel);
        p.drawRect(QRectF(7, 2.5, 10, 6));
        p.setBrush(QColor(0xB0, 0xBE, 0xC5));
        p.drawRoundedRect(QRectF(2.5, 8.5, 19, 9), 2, 2);
        p.setBrush(kPapel);
        p.drawRect(QRectF(7, 14, 10, 7.5));
        p.setPen(QPen(kAcento, 1.2));
        p.drawLine(QPointF(9, 17), QPointF(15, 17));
        p.drawLine(QPointF(9, 19.3), QPointF(13.5, 19.3));
        p.setBrush(kAcento);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(18.5, 11.2), 1, 1);
        break;
    }
    case 6: {  // group tree: a root and two branches
        p.drawLine(QPointF(6, 8), QPointF(6, 18));
        p.drawLine(QPointF(6, 12.5), QPointF(11, 12.5));
        p.drawLine(QPointF(6, 18), QPointF(11, 18));
        p.setBrush(kAcento);
        p.drawRect(QRectF(3, 3.5, 6, 5));
        p.setBrush(kPapel);
        p.drawRect(QRectF(11, 10, 10, 5));
        p.drawRect(QRectF(11, 15.5, 10, 5));
        break;
    }
    default:
        break;
    }
}

} // namespace

QIcon IconoVisor(int boton)
{
    // An index outside 0..6 returns a null QIcon.
    if (boton < 0 || boton > 6)
        return {};
    QIcon icono;
    // Both sizes go into one QIcon, which picks the pixmap that fits the display density.
    for (int lado : {24, 48}) {
        QPixmap pixmap(lado, lado);
        // The transparent fill keeps the corners around the shapes see-through.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The scale factor is 1 for 24 pixels and 2 for 48, so the shapes' coordinates stay in 24
        // units.
        p.scale(lado / 24.0, lado / 24.0);
        dibujar(p, boton);
        // The painter is ended before the pixmap is added, so the drawing is finished.
        p.end();
        icono.addPixmap(pixmap);
    }
    return icono;
}

} // namespace q47::hours
