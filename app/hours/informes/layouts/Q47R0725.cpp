/*
 * Lays out the absence list: employees from EMP joined to their absence days in AUREG by legajo,
 * and each day joined to its DIARIO entry by legajo and date. Rows are grouped per employee and
 * sorted by date. The detail handler shades the rows and counts absences, the employee group
 * footer counts employees, and the report footer prints both counts.
 */
#include "app/hours/informes/layouts/Q47R0725.h"

namespace q47::hours::informes {

using report::Group;
using report::Link;
using report::Section;

Q47R0725::Q47R0725(const DatosEmpresa& datos)
    : InformeQ47(QStringLiteral("Ausentes"), QStringLiteral("Listado de Ausentes"), datos)
{
    addTable(QStringLiteral("EMP"));
    addTable(QStringLiteral("AUREG"));
    addTable(QStringLiteral("DIARIO"));
    addLink(QStringLiteral("EMP"), {QStringLiteral("EMPLEG")}, QStringLiteral("AUREG"), {QStringLiteral("LINK")});
    // An absence with no DIARIO entry for that legajo and day is kept, and its note prints blank.
    addLink(QStringLiteral("AUREG"), {QStringLiteral("LINK"), QStringLiteral("XFEC")}, QStringLiteral("DIARIO"),
            {QStringLiteral("DIA_LEG"), QStringLiteral("DIA_FEC")}, Link::Kind::KeepUnmatched);

    std::vector<Columna> columnas = {{QStringLiteral("Legajo"), QStringLiteral("Legajo"), 50},
                                     {QStringLiteral("Nombre"), QStringLiteral("Apellido y nombre"), 0},
                                     {QStringLiteral("Sector"), QStringLiteral("Sector"), 90},
                                     {QStringLiteral("Fecha"), QStringLiteral("Fecha"), 48},
                                     {QStringLiteral("Dia"), QStringLiteral("Día"), 24},
                                     {QStringLiteral("Observaciones"), QStringLiteral("Observaciones"), 150}};
    columnasDeLista(columnas, 1);

    // Each employee's absences together (the group tree lists the legajos).
    Group& empleado = addGroup(QStringLiteral("{EMP.EMPLEG}"));
    addSort(QStringLiteral("{AUREG.XFEC}"));
    empleado.footer().onFormat([this](Section&) { ++empleados_; });

    Section& fila = detail();
    fila.setHeight(13);
    campo(columnas, 0, QStringLiteral("{EMP.EMPLEG}"));
    campo(columnas, 1, QStringLiteral("{EMP.EMPNOM}"), true);
    campo(columnas, 2, QStringLiteral("{EMP.EMPSEC}"));
    campo(columnas, 3, QStringLiteral("{AUREG.XFEC}")).setFormatter(TextoFecha);
    campo(columnas, 4, QStringLiteral("{AUREG.DIA}")).setFormatter(TextoRecortado);
    campo(columnas, 5, QStringLiteral("{DIARIO.DIA_OBS}"), true);
    fila.onFormat([this](Section& s) { Detalle_Format(s); });

    lineaFinal();
    reportFooter().onFormat([this](Section& s) {
        s.text(QStringLiteral("TxtTotal")).setText(QStringLiteral("Total de ausencias: %1    Empleados con ausencias: %2").arg(ausencias_).arg(empleados_));
    });

    onInitialize([this] { Report_Initialize(); });
}

// sombreado starts true, so the first row of each pass is grey.
void Q47R0725::Report_Initialize()
{
    sombreado = true;
    ausencias_ = empleados_ = 0;
}

// Alternates grey and white on every row across the whole list and counts each row as one absence.
void Q47R0725::Detalle_Format(Section& s)
{
    s.setBackground(sombreado ? QRgb(0xF0F0F0) : QRgb(0xFFFFFF));
    sombreado = !sombreado;
    ++ausencias_;
}

} // namespace q47::hours::informes
