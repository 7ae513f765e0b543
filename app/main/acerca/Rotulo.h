#pragma once
// A fixed label of the program's picture windows (splash, About box): placed at a fixed spot over the
// picture, with its own colour and size.

#include <QColor>
#include <QLabel>
#include <QRect>
#include <QString>

namespace q47::app {

QLabel* Rotulo(QWidget* padre, const char* nombre, const QString& texto, const QRect& lugar, Qt::Alignment alineacion,
               const QColor& color, int puntos, bool negrita = false);

} // namespace q47::app
