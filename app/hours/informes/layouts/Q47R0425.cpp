/*
 * Lays out the employee list over table EMP, grouped by the formula GROUP (the employee's sector)
 * and sorted by legajo inside each group. Legajo, name, sector and tax number print straight from
 * fields. Card, quota and the two yes/no flags are texts that Detalle_Format fills from hidden
 * fields holding the raw values. The group header and footer handlers read prContinuo, which
 * chooses between a page per sector with headings and counts and one continuous list. The
 * initialize handler clears the per-sector and overall counts on each pass.
 */
#include "app/hours/informes/layouts/Q47R0425.h"

namespace q47::hours::informes {

using report::Group;
using report::Section;

Q47R0425::Q47R0425(const DatosEmpresa& datos)
    : InformeQ47(QStringLiteral("Empleados"), QStringLiteral("Listado de Empleados"), datos)
{
    addTable(QStringLiteral("EMP"));
    addFormula(QStringLiteral("GROUP"), QStringLiteral("{EMP.EMPSEC}"));

    const qreal w = ancho();
    std::vector<Columna> columnas = {{QStringLiteral("Legajo"), QStringLiteral("Legajo"), 44},
                                     {QStringLiteral("Nombre"), QStringLiteral("Apellido y nombre"), 0},
                                     {QStringLiteral("Sector"), QStringLiteral("Sector"), 84},
                                     {QStringLiteral("Tarjeta"), QStringLiteral("Tarjeta"), 46, Qt::AlignRight},
                                     {QStringLiteral("Cupo"), QStringLiteral("Horas lun. a vie."), 46, Qt::AlignHCenter},
                                     {QStringLiteral("Extras"), QStringLiteral("Paga extras"), 34, Qt::AlignHCenter},
                                     {QStringLiteral("Nocturno"), QStringLiteral("Turno noche"), 34, Qt::AlignHCenter},
                                     {QStringLiteral("Cuil"), QStringLiteral("CUIL"), 66}};
    // Column Nombre has width 0, so it takes what the other columns leave.
    columnasDeLista(columnas, 1);

    Group& g = addGroup(QStringLiteral("{@GROUP}"));
    addSort(QStringLiteral("{EMP.EMPLEG}"));
    Section& section1 = g.header();
    section1.setHeight(20);
    section1.setRepeatOnNewPage(true);   // a sector longer than a page: its heading on each of them
    section1.addText(QStringLiteral("LblSector"), {0, 5, 42, 13}, QStringLiteral("Sector:"), estiloGrupo());
    section1.addField(QStringLiteral("FldSectorGrupo"), {44, 5, w - 44, 13}, QStringLiteral("{EMP.EMPSEC}"), estiloGrupo())
        .setColumn(QStringLiteral("Sector del grupo"));
    section1.onFormat([this](Section& s) { Section1_Format(s); });

    Section& fila = detail();
    fila.setHeight(13);
    campo(columnas, 0, QStringLiteral("{EMP.EMPLEG}"));
    campo(columnas, 1, QStringLiteral("{EMP.EMPNOM}"), true);
    campo(columnas, 2, QStringLiteral("{EMP.EMPSEC}"));
    // Columns 3 to 6 (card, quota, overtime, night) are texts set by the handler. They still
    // export under their column heading and are aligned as their column and to the top.
    for (std::size_t c = 3; c <= 6; ++c) {
        report::TextObject& t = texto(fila, columnas, c, 2, 10);
        t.setColumn(columnas[c].titulo);
        t.style().align = columnas[c].alineacion | Qt::AlignTop;
    }
    campo(columnas, 7, QStringLiteral("{EMP.EMPCUI}"));
    // Hidden fields carrying the raw card, quota, overtime and night values that Detalle_Format
    // reads.
    for (const char* n : {"EMPTRJ", "EMPHOR", "EMPEXT", "EMPPAR"})
        fila.addField(QStringLiteral("Dato") + QString::fromLatin1(n), {0, 0, 0, 0}, QStringLiteral("{EMP.%1}").arg(QString::fromLatin1(n)))
            .setVisible(false);
    fila.onFormat([this](Section& s) { Detalle_Format(s); });

    // How many: per sector (not in the continuous list) and in all.
    Section& pie = g.footer();
    pie.setHeight(18);
    pie.addLine(QStringLiteral("Raya"), QLineF(0, 2, w, 2), 0.5);
    pie.addText(QStringLiteral("TxtCantidad"), {0, 4, 300, 12}, QString(), estiloDetalle());
    // The counter is reset even when the footer is suppressed, so in the continuous list each
    // sector still starts counting from zero.
    pie.onFormat([this](Section& s) {
        s.setSuppress(prContinuo);
        s.text(QStringLiteral("TxtCantidad")).setText(QStringLiteral("Empleados del sector: %1").arg(enSector_));
        enSector_ = 0;
    });
    lineaFinal();
    reportFooter().onFormat([this](Section& s) { s.text(QStringLiteral("TxtTotal")).setText(QStringLiteral("Total de empleados: %1").arg(total_)); });
    onInitialize([this] { enSector_ = total_ = 0; });
}

void Q47R0425::Section1_Format(Section& s)
{
    // The continuous list has no sector headings; by sector, each sector starts a page.
    s.setSuppress(prContinuo);
    s.setNewPageBefore(!prContinuo);
}

// With ModoTouch 1 the card prints as the low 32 bits in upper-case hexadecimal (1234 gives
// "4D2"); otherwise it prints in decimal padded to five digits (42 gives "00042"). The quota
// minutes print as HH:MM (2400 gives "40:00"). Overtime and night print S when nonzero and N when
// zero.
void Q47R0425::Detalle_Format(Section& s)
{
    auto numero = [&](const char* n) { return s.field(QStringLiteral("Dato") + QString::fromLatin1(n)).value().number(); };
    const auto tarjeta = qint64(numero("EMPTRJ"));
    s.text(QStringLiteral("TxtTarjeta")).setText(datos().ModoTouch == 1 ? QString::number(quint32(tarjeta), 16).toUpper()
                                                                       : QStringLiteral("%1").arg(tarjeta, 5, 10, QChar(u'0')));
    const auto cupo = qint64(numero("EMPHOR"));
    s.text(QStringLiteral("TxtCupo")).setText(QStringLiteral("%1:%2").arg(cupo / 60, 2, 10, QChar(u'0')).arg(cupo % 60, 2, 10, QChar(u'0')));
    s.text(QStringLiteral("TxtExtras")).setText(numero("EMPEXT") != 0 ? QStringLiteral("S") : QStringLiteral("N"));
    s.text(QStringLiteral("TxtNocturno")).setText(numero("EMPPAR") != 0 ? QStringLiteral("S") : QStringLiteral("N"));
    ++enSector_;
    ++total_;
}

} // namespace q47::hours::informes
