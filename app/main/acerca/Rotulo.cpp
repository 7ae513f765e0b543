/*
 * Creates a label owned by padre at a fixed geometry, changing only the point size, weight and
 * text colour of its current font and palette.
 */
#include "app/main/acerca/Rotulo.h"

namespace q47::app {

QLabel* Rotulo(QWidget* padre, const char* nombre, const QString& texto, const QRect& lugar, Qt::Alignment alineacion,
               const QColor& color, int puntos, bool negrita)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setGeometry(lugar);
    l->setAlignment(alineacion);
    QFont f = l->font();
    f.setPointSize(puntos);
    f.setBold(negrita);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

} // namespace q47::app
