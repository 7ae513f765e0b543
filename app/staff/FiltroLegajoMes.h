#pragma once
// The row at the top of the punch and hours editors: "Legajo" with the employee box (fixed-pitch
// font, entries of EntradasEmpleado.h), "Mes" with the month picker (MM/yyyy) and the button that
// shows the month.

#include "platform/ui/date_box.h"

#include <QString>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace q47::staff {

struct FiltroLegajoMes {
    QLabel* LblFlt[2];   // "Legajo", "Mes"
    QComboBox* CmbLeg;
    ui::DateBox* FltMes;
    QPushButton* CmdLeer;
    QHBoxLayout* fila;   // for the window's layout
};

FiltroLegajoMes CrearFiltroLegajoMes(QWidget* ventana, const QString& ayudaLegajo, const QString& ayudaMes,
                                     const QString& textoLeer);

} // namespace q47::staff
