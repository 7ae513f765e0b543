/*
 * Lays out the totals list over table INF: one detail row per employee, grouped by formula SECTOR,
 * with each group's subtotals and a grand total under the time columns. The detail handler reads
 * the six printed times of each row back as minutes into subtotales. The group footer adds them to
 * totales, prints them and clears them, and the report footer prints totales and the employee
 * count. The footers therefore rely on the detail handler having run for every row before them,
 * and Report_Initialize clears all sums at the start of each pass.
 */
#include "app/hours/informes/layouts/Q47R0325.h"

#include "app/core/Helpers.h"

namespace q47::hours::informes {

using report::Group;
using report::Section;
using report::TextStyle;

namespace {

// The time columns of INF, in print order.
const char* const kTiempos[6] = {"HR", "HN", "HE", "HOE2", "HOFE", "CCH"};

// Turns minutes into hours and minutes through MinutosAHora with the hour pattern "000"; for the
// bank, imprimir passes the absolute value and adds the sign itself.
QString Horas(std::int32_t minutos)
{
    return QString::fromStdString(MinutosAHora(minutos, "000"));
}

} // namespace

Q47R0325::Q47R0325(const DatosEmpresa& datos) : InformeQ47(QStringLiteral("Totales"), QStringLiteral("Totales"), datos)
{
    addTable(QStringLiteral("INF"));
    addFormula(QStringLiteral("SECTOR"), QStringLiteral("{INF.SEC}"));

    const qreal w = ancho();
    columnas_ = {{QStringLiteral("LEG"), QStringLiteral("Legajo"), 50},
                 {QStringLiteral("NOM"), QStringLiteral("Apellido y nombre"), 0},
                 {QStringLiteral("HR"), QStringLiteral("Hs. trabajadas"), 47, Qt::AlignRight},
                 {QStringLiteral("HN"), QStringLiteral("Hs. normales"), 47, Qt::AlignRight},
                 {QStringLiteral("HE"), QStringLiteral("Hs. extras A"), 47, Qt::AlignRight},
                 {QStringLiteral("HOE2"), QStringLiteral("Hs. extras B"), 47, Qt::AlignRight},
                 {QStringLiteral("HOFE"), QStringLiteral("Hs. feriado"), 47, Qt::AlignRight},
                 {QStringLiteral("CCH"), QStringLiteral("Banco de horas"), 52, Qt::AlignRight}};
    // Column NOM has width 0, so it takes the width the other columns leave.
    columnasDeLista(columnas_, 1);

    // One group per value of SECTOR; a group without a name (the list by employee) has no heading.
    // A sector that goes on to another page starts it with its heading again.
    Group& g = addGroup(QStringLiteral("{@SECTOR}"));
    Section& cabecera = g.header();
    cabecera.setHeight(18);
    cabecera.setKeepWithNext(true);
    cabecera.setRepeatOnNewPage(true);
    cabecera.addText(QStringLiteral("LblSector"), {0, 4, 40, 13}, QStringLiteral("Sector:"), estiloGrupo());
    cabecera.addField(QStringLiteral("FldSector"), {42, 4, w - 42, 13}, QStringLiteral("{@SECTOR}"), estiloGrupo()).setColumn(QStringLiteral("Sector"));
    // Hides the group heading when the sector is blank, as in the list by employee.
    cabecera.onFormat([](Section& s) { s.setSuppress(s.field(QStringLiteral("FldSector")).value().toDisplay().isEmpty()); });

    Section& fila = detail();
    fila.setHeight(13);
    // Each column prints {INF.<name>}; Section5_Format reads the time fields back as "Fld" plus
    // the column name, so kTiempos must match these names. Only the name column grows.
    for (std::size_t c = 0; c < columnas_.size(); ++c)
        campo(columnas_, c, QStringLiteral("{INF.%1}").arg(columnas_[c].nombre), c == 1);

    Section& pie = g.footer();
    pie.setHeight(22);
    Section& final = reportFooter();
    final.setHeight(30);
    // The group footer and the report footer get the same rule, label and one bold text per time
    // column (columns 2 to 7); only the report footer's rule is thicker.
    for (Section* s : {&pie, &final}) {
        const bool total = s == &final;
        s->addLine(QStringLiteral("Raya"), QLineF(0, 2, w, 2), total ? 1.2 : 0.5);
        s->addText(QStringLiteral("TxtRotulo"), {0, 5, columnas_[0].ancho + 5 + columnas_[1].ancho, 13},
                   total ? QStringLiteral("Total general") : QStringLiteral("Subtotal"), estiloGrupo());
        for (std::size_t c = 2; c < columnas_.size(); ++c)
            texto(*s, columnas_, c, 5, 13, true);
    }
    // A hidden copy of SECTOR, so that Section2_Format can name the sector in its label.
    pie.addField(QStringLiteral("FldSector"), {0, 0, 0, 0}, QStringLiteral("{@SECTOR}")).setVisible(false);
    final.addText(QStringLiteral("TxtEmpleados"), {0, 18, 250, 11}, QString(), estiloDetalle());

    onInitialize([this] { Report_Initialize(); });
    fila.onFormat([this](Section& s) { Section5_Format(s); });
    pie.onFormat([this](Section& s) { Section2_Format(s); });
    final.onFormat([this](Section& s) { Section6_Format(s); });
}

void Q47R0325::Report_Initialize()
{
    subtotales.fill(0);
    totales.fill(0);
    empleados_ = 0;
}

// Parses the displayed text of each of the six time columns with HoraAMinutos and adds it to the
// open group's sums, then counts the row as one employee.
void Q47R0325::Section5_Format(Section& s)
{
    for (int c = 0; c < 6; ++c) {
        const QString t = s.field(QStringLiteral("Fld") + QString::fromLatin1(kTiempos[c])).value().toDisplay();
        subtotales[std::size_t(c)] += HoraAMinutos(t.toStdString());
    }
    ++empleados_;
}

// Adds the group into totales before clearing subtotales. A sector "Taller" gets the label
// "Subtotal Taller"; a blank sector gets just "Subtotal".
void Q47R0325::Section2_Format(Section& s)
{
    for (std::size_t c = 0; c < 6; ++c)
        totales[c] += subtotales[c];
    const QString sector = s.field(QStringLiteral("FldSector")).value().toDisplay();
    s.text(QStringLiteral("TxtRotulo")).setText(sector.isEmpty() ? QStringLiteral("Subtotal") : QStringLiteral("Subtotal ") + sector);
    imprimir(s, subtotales);
    subtotales.fill(0);
}

void Q47R0325::Section6_Format(Section& s)
{
    imprimir(s, totales);
    s.text(QStringLiteral("TxtEmpleados")).setText(QStringLiteral("Empleados: %1").arg(empleados_));
}

// Fills the five hour texts and the bank. A bank of -90 prints '-' followed by Horas(90); a bank
// of 90 prints '+' followed by Horas(90).
void Q47R0325::imprimir(Section& s, const std::array<std::int32_t, 6>& v)
{
    for (std::size_t c = 0; c < 5; ++c)
        s.text(QStringLiteral("Txt") + QString::fromLatin1(kTiempos[c])).setText(Horas(v[c]));
    s.text(QStringLiteral("TxtCCH")).setText(v[5] >= 0 ? u'+' + Horas(v[5]) : u'-' + Horas(-v[5]));
}

} // namespace q47::hours::informes
