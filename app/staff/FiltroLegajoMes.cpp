/*
 * Creates the legajo-and-month filter row. Every widget is created as a child of `ventana`, which
 * therefore owns it. The returned layout has no parent, so the caller must insert it into the
 * window's own layout.
 */
#include "app/staff/FiltroLegajoMes.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace q47::staff {

FiltroLegajoMes CrearFiltroLegajoMes(QWidget* ventana, const QString& ayudaLegajo, const QString& ayudaMes,
                                     const QString& textoLeer)
{
    FiltroLegajoMes f{};
    f.LblFlt[0] = new QLabel(QStringLiteral("Legajo"), ventana);
    f.LblFlt[1] = new QLabel(QStringLiteral("Mes"), ventana);
    f.LblFlt[0]->setObjectName("LblFlt0");
    f.LblFlt[1]->setObjectName("LblFlt1");
    f.CmbLeg = new QComboBox(ventana);
    f.CmbLeg->setObjectName("CmbLeg");
    f.CmbLeg->setToolTip(ayudaLegajo);
    // A fixed-pitch font keeps the names aligned in one column after the 10-character padded
    // legajo.
    f.CmbLeg->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    f.CmbLeg->setMinimumContentsLength(40);
    f.FltMes = new ui::DateBox(ventana);
    f.FltMes->setObjectName("FltMes");
    f.FltMes->setToolTip(ayudaMes);
    f.FltMes->setDisplayFormat(QStringLiteral("MM/yyyy"));
    f.FltMes->setCalendarPopup(true);
    f.CmdLeer = new QPushButton(textoLeer, ventana);
    f.CmdLeer->setObjectName("CmdLeer");
    // With autoDefault off, giving the button focus does not make it the default button that Enter
    // presses.
    f.CmdLeer->setAutoDefault(false);

    f.fila = new QHBoxLayout;
    f.fila->addWidget(f.LblFlt[0]);
    // Stretch 1 gives the employee box all spare width in the row.
    f.fila->addWidget(f.CmbLeg, 1);
    f.fila->addSpacing(12);
    f.fila->addWidget(f.LblFlt[1]);
    f.fila->addWidget(f.FltMes);
    f.fila->addWidget(f.CmdLeer);
    return f;
}

} // namespace q47::staff
