#pragma once
// Pieces that several windows build the same way: a command button, and list columns that keep their
// share of the list's width.

#include <QString>

#include <vector>

class QPushButton;
class QTreeWidget;
class QWidget;

namespace q47::core {

// A button named `nombre` (the control's name, by which tests find it) that Enter presses only when it
// is the window's default; with its tooltip when `ayuda` is given.
QPushButton* Boton(const char* nombre, const QString& texto, QWidget* padre, const QString& ayuda = {});

// Column c of `lista` as wide as `fracciones[c]` of `ancho` (whole pixels, rounded down).
void AplicarAnchos(QTreeWidget* lista, const std::vector<double>& fracciones, int ancho);

// From now on the columns of `lista` keep their fractions of the list's visible width whenever it
// changes (the window is resized, a scroll bar comes or goes), the last one too: it is not stretched
// to the list's edge. A list already shown gets them at once; one not shown yet when it is.
void ColumnasProporcionales(QTreeWidget* lista, std::vector<double> fracciones);

} // namespace q47::core
