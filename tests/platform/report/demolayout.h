/*
 * Builds the demo time card as a Report subclass. AUREG is linked to EMP by legajo, and to DIARIO
 * by legajo and date, keeping days that have no note. Days are grouped by employee, one employee
 * per page, and sorted by date. Format callbacks fill the computed texts and add up minutes into
 * public fields, and onInitialize resets those fields before each run.
 */
#pragma once
// A time card written against the report engine, as the program's layouts are: processed days of
// each employee with the day's note, grouped by employee, one employee per page.

#include "platform/report/report.h"

#include <QRgb>

namespace q47::report::demo {

class TimeCard : public Report {
public:
    TimeCard() : Report(QStringLiteral("Tarjeta"))
    {
        addTable(QStringLiteral("AUREG"));
        addTable(QStringLiteral("EMP"));
        addTable(QStringLiteral("DIARIO"));
        // This link uses the default kind, unlike the DIARIO link below, which keeps unmatched
        // days.
        addLink(QStringLiteral("AUREG"), {QStringLiteral("LINK")}, QStringLiteral("EMP"), {QStringLiteral("EMPLEG")});
        addLink(QStringLiteral("AUREG"), {QStringLiteral("LINK"), QStringLiteral("XFEC")}, QStringLiteral("DIARIO"),
                {QStringLiteral("DIA_LEG"), QStringLiteral("DIA_FEC")}, Link::Kind::KeepUnmatched);
        // Both formulas are empty text, and the page header shows PERIODO.
        addFormula(QStringLiteral("EMPRESA"), QStringLiteral("''"));
        addFormula(QStringLiteral("PERIODO"), QStringLiteral("''"));

        TextStyle bold;
        bold.font.setBold(true);
        bold.font.setPointSize(12);
        Section& header = pageHeader();
        header.setHeight(50);
        header.addText(QStringLiteral("TxtEmpresa"), {0, 0, 300, 18}, QString(), bold);
        header.addField(QStringLiteral("FldPeriodo"), {0, 20, 300, 14}, QStringLiteral("{@PERIODO}"));
        header.addPageNumber(QStringLiteral("Pagina"), {400, 0, 130, 14}, QStringLiteral("Página %1 de %2"),
                             {QFont(QStringLiteral("DejaVu Sans"), 8), Qt::black, Qt::AlignRight | Qt::AlignVCenter});
        header.addLine(QStringLiteral("Raya"), QLineF(0, 46, 575, 46));
        // The company field is read each time a page header is formatted, so changing it before
        // layout changes every header.
        header.onFormat([this](Section& s) { s.text(QStringLiteral("TxtEmpresa")).setText(company); });

        Group& employee = addGroup(QStringLiteral("{AUREG.LINK}"));
        addSort(QStringLiteral("{AUREG.XFEC}"));
        employee.header().setHeight(24);
        // A new page before each employee gives one employee per page.
        employee.header().setNewPageBefore(true);
        employee.header().addField(QStringLiteral("FldLegajo"), {0, 4, 80, 16}, QStringLiteral("{AUREG.LINK}"), bold).setColumn(QStringLiteral("Legajo"));
        employee.header().addField(QStringLiteral("FldNombre"), {90, 4, 300, 16}, QStringLiteral("{EMP.EMPNOM}"), bold).setColumn(QStringLiteral("Nombre"));

        Section& day = detail();
        day.setHeight(14);
        day.addField(QStringLiteral("FldDia"), {0, 0, 60, 14}, QStringLiteral("{AUREG.XFEC}"));
        day.addField(QStringLiteral("FldHoras"), {70, 0, 50, 14}, QStringLiteral("{AUREG.TOHN}"));
        day.addText(QStringLiteral("TxtEstado"), {130, 0, 60, 14}, QString());
        day.addField(QStringLiteral("FldNota"), {200, 0, 300, 14}, QStringLiteral("{DIARIO.DIA_OBS}"));
        // The background alternates on every detail row, starting unshaded. A day whose hours read
        // "00:00" is marked absent.
        day.onFormat([this](Section& s) {
            s.setBackground(shaded ? QRgb(0xF0F0F0) : QRgb(0xFFFFFF));
            shaded = !shaded;
            s.text(QStringLiteral("TxtEstado")).setText(s.field(QStringLiteral("FldHoras")).value().text() == u"00:00"
                                                          ? QStringLiteral("Ausente") : QString());
            // FldMinutos is added after this callback is registered. That works because the
            // callback reads the field only at format time.
            subtotal += s.field(QStringLiteral("FldMinutos")).value().number();
        });
        day.addField(QStringLiteral("FldMinutos"), {510, 0, 60, 14}, QStringLiteral("{AUREG.XTOHN}"));

        Section& footer = employee.footer();
        footer.setHeight(20);
        footer.addText(QStringLiteral("TxtTotal"), {0, 2, 300, 16}, QString(), bold);
        // The footer runs after its group's details: it shows their subtotal, adds it into the
        // grand total, and clears it for the next employee.
        footer.onFormat([this](Section& s) {
            s.text(QStringLiteral("TxtTotal")).setText(QStringLiteral("Total: %1 minutos").arg(subtotal));
            total += subtotal;
            subtotal = 0;
        });
        reportFooter().setHeight(20);
        reportFooter().addText(QStringLiteral("TxtGran"), {0, 2, 300, 16}, QString(), bold);
        reportFooter().onFormat([this](Section& s) {
            s.text(QStringLiteral("TxtGran")).setText(QStringLiteral("Total general: %1 minutos").arg(total));
        });

        // Resets the running sums so a repeated layout, such as after a new selection formula,
        // does not carry over the previous totals.
        onInitialize([this] {
            subtotal = 0;
            total = 0;
            shaded = false;
        });
    }

    // Narrows the employee's name in the group header.
    void employeeNameWidth(qreal width)
    {
        FieldObject& name = addGroupNameField();
        // Keeps the field's left, top and height, and replaces only its width.
        name.setRect({name.rect().left(), name.rect().top(), width, name.rect().height()});
    }

    QString company = QStringLiteral("Pérez y O'Donnell S.A.");
    double subtotal = 0;
    double total = 0;
    bool shaded = false;

private:
    // Group 0 is the employee group, the only group this report adds.
    FieldObject& addGroupNameField() { return group(0).header().field(QStringLiteral("FldNombre")); }
};

} // namespace q47::report::demo
