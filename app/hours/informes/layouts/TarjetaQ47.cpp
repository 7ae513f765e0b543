/*
 * Builds the layout shared by the time cards and fills it while the report runs. The constructor
 * sets up, in this order, the tables and links, the columns, the per-employee group on AUREG.LINK
 * sorted by AUREG.XFEC, the employee box, the day row and the footer. Columns come second because
 * the box, the row and the footer all read columnas_ and datos_. As each day row is formatted,
 * sumar reads hidden fields, adds them to suma_ and fills the texts that have no formula. The
 * footer's handler prints suma_ under its columns and then zeroes it, so each employee's card
 * starts from zero.
 */
#include "app/hours/informes/layouts/TarjetaQ47.h"

#include <algorithm>

namespace q47::hours::informes {

using report::FieldObject;
using report::Group;
using report::Link;
using report::Section;
using report::TextStyle;
using report::Value;

namespace {

// Fixed description of one column: the name used to build its object names, the heading, the
// formula, the alignment and whether the cell may grow.
struct Definicion {
    const char* nombre;
    const char* titulo;
    const char* formula;  // "" for a text set by the handler
    Qt::Alignment alineacion;
    bool crece;
};

// Gives the definition for each Dato. The final return only runs for a value outside the listed
// cases, and it yields an empty definition.
Definicion definicion(TarjetaQ47::Dato d)
{
    using D = TarjetaQ47::Dato;
    switch (d) {
    case D::Fecha: return {"Fecha", "Fecha", "{AUREG.XFEC}", Qt::AlignLeft, false};
    case D::Dia: return {"Dia", "Día", "{AUREG.DIA}", Qt::AlignLeft, false};
    // The two columns of punch lists may grow, so a long day's entries or differences take more
    // height instead of being cut.
    case D::Registraciones: return {"Registraciones", "Entradas y salidas", "{AUREG.ES}", Qt::AlignLeft, true};
    case D::Diferencias: return {"Diferencias", "Diferencias entre registros", "{AUREG.DIF}", Qt::AlignLeft, true};
    case D::Trabajadas: return {"Trabajadas", "Hs. trabajadas", "{AUREG.HORE}", Qt::AlignHCenter, false};
    case D::Normales: return {"Normales", "Hs. normales", "{AUREG.TOHN}", Qt::AlignHCenter, false};
    case D::ExtrasA: return {"ExtrasA", "Hs. extras A", "{AUREG.TOHE}", Qt::AlignHCenter, false};
    case D::ExtrasB: return {"ExtrasB", "Hs. extras B", "{AUREG.HOEX2}", Qt::AlignHCenter, false};
    case D::Feriado: return {"Feriado", "Hs. feriado", "{AUREG.HOFE}", Qt::AlignHCenter, false};
    case D::Banco: return {"Banco", "Banco de horas", "{AUREG.CCH}", Qt::AlignHCenter, false};
    // Novedades, Anomalias and Observaciones have no formula. sumar writes their texts on every
    // row.
    case D::Novedades: return {"Novedades", "Novedades", "", Qt::AlignLeft, true};
    case D::Anomalias: return {"Anomalias", "Anomalías", "", Qt::AlignLeft, true};
    case D::Excedentes: return {"Excedentes", "Registros no usados", "{AUREG.OVER}", Qt::AlignHCenter, false};
    case D::Observaciones: return {"Observaciones", "Observaciones", "", Qt::AlignLeft, true};
    }
    return {"", "", "", Qt::AlignLeft, false};
}

// Background of the row of a Saturday, a Sunday or a holiday.
constexpr QRgb kDescanso = 0xEEF1F4;

} // namespace

// Example: error "CANT PARI" with ausente false gives "Faltan registraciones, Registraciones
// impares". With ausente true it gives "Ausente, Registraciones impares". Unknown words are kept
// as they are, and an empty error on a day with someone present gives "".
QString TextoAnomalias(const QString& error, bool ausente)
{
    QStringList out;
    if (ausente)
        out << QStringLiteral("Ausente");
    // SkipEmptyParts stops repeated spaces from producing empty words.
    for (const QString& palabra : error.split(u' ', Qt::SkipEmptyParts)) {
        // On an absent day CANT is dropped, because "Ausente" already says it. The last branch
        // also keeps CANT from ever appearing raw.
        if (palabra == u"CANT" && !ausente)
            out << QStringLiteral("Faltan registraciones");
        else if (palabra == u"PARI")
            out << QStringLiteral("Registraciones impares");
        else if (palabra == u"HORA")
            out << QStringLiteral("Horas incompletas");
        else if (palabra != u"CANT")
            out << palabra;
    }
    return out.join(QStringLiteral(", "));
}

TarjetaQ47::TarjetaQ47(const QString& nombre, const QString& titulo, const DatosEmpresa& datos, bool apaisado, bool conNotas,
                       bool conFeriados, std::vector<std::pair<Dato, qreal>> columnas)
    : InformeQ47(nombre, titulo, datos, apaisado), conNotas_(conNotas), conFeriados_(conFeriados)
{
    ArmarTablas();
    ArmarColumnas(columnas);
    // One group per legajo. Its header is the employee box and its footer holds the totals.
    Group& empleado = addGroup(QStringLiteral("{AUREG.LINK}"));
    addSort(QStringLiteral("{AUREG.XFEC}"));
    ArmarCajaEmpleado(empleado.header());
    ArmarDia(detail());
    ArmarPie(empleado.footer());
    // Zeroes the totals when the report initializes, so a second run does not carry over a
    // previous run's sums.
    onInitialize([this] { suma_ = {}; });
}

void TarjetaQ47::ArmarTablas()
{
    addTable(QStringLiteral("AUREG"));
    addTable(QStringLiteral("EMP"));
    // Adds the employee's name, sector and CUIL through EMP.EMPLEG.
    addLink(QStringLiteral("AUREG"), {QStringLiteral("LINK")}, QStringLiteral("EMP"), {QStringLiteral("EMPLEG")});
    if (conNotas_) {
        addTable(QStringLiteral("DIARIO"));
        // The note is matched on legajo and date. KeepUnmatched keeps the days that have no note.
        addLink(QStringLiteral("AUREG"), {QStringLiteral("LINK"), QStringLiteral("XFEC")}, QStringLiteral("DIARIO"),
                {QStringLiteral("DIA_LEG"), QStringLiteral("DIA_FEC")}, Link::Kind::KeepUnmatched);
    }
    if (conFeriados_) {
        // Every day once, with its holiday's name when it has one.
        addTable(QStringLiteral("FER"));
        addLink(QStringLiteral("AUREG"), {QStringLiteral("XFEC")}, QStringLiteral("FER"), {QStringLiteral("FERCOD")},
                Link::Kind::KeepUnmatched);
    }
}

void TarjetaQ47::ArmarColumnas(const std::vector<std::pair<Dato, qreal>>& columnas)
{
    // The columns: the last one takes what is left of the width.
    qreal usado = 0;
    // Each column is followed by a gap of 5. Example: widths 50, 40, 30 on ancho() 500: the first
    // is 50 (used 55), the second is 40 (used 100), and the last becomes 500 − 100 = 400, ignoring
    // its own 30. A single column takes the whole width.
    for (std::size_t c = 0; c < columnas.size(); ++c) {
        const Definicion d = definicion(columnas[c].first);
        qreal w = columnas[c].second;
        if (c + 1 == columnas.size())
            w = ancho() - usado;
        // datos_ and columnas_ grow together, so an index means the same column in both. ArmarDia
        // and imprimirTotales depend on this.
        datos_.push_back(columnas[c].first);
        columnas_.push_back({QString::fromLatin1(d.nombre), QString::fromUtf8(d.titulo), w, d.alineacion});
        usado += w + 5;
    }
}

void TarjetaQ47::ArmarCajaEmpleado(Section& caja)
{
    // The employee's box, and the headings, on every page of the card.
    caja.setNewPageBefore(true);
    caja.setRepeatOnNewPage(true);
    const qreal w = ancho();
    caja.addBox(QStringLiteral("Caja"), {0, 3, w, 32}, 0.6, QColor(0x60, 0x60, 0x60), QColor(0xF6, 0xF7, 0xF9));
    TextStyle rotulo = estiloDetalle();
    rotulo.font.setPointSizeF(7.5);
    rotulo.color = QColor(0x44, 0x44, 0x44);
    TextStyle valor = estiloGrupo();
    // Places a label of width anchoRotulo at (x, y) and the value field right after it, both 13
    // high.
    auto par = [&](const QString& nombre, const QString& texto, const QString& formula, const QString& columna, qreal x,
                   qreal y, qreal anchoRotulo, qreal anchoValor) {
        caja.addText(QStringLiteral("Lbl") + nombre, {x, y, anchoRotulo, 13}, texto, rotulo);
        caja.addField(QStringLiteral("Fld") + nombre, {x + anchoRotulo, y, anchoValor, 13}, formula, valor).setColumn(columna);
    };
    par(QStringLiteral("Legajo"), QStringLiteral("Legajo:"), QStringLiteral("{AUREG.LINK}"), QStringLiteral("Legajo"), 6, 5, 36, 70);
    // The name's value reaches to 6 short of the right edge: w − 118 − 78 − 6.
    par(QStringLiteral("Nombre"), QStringLiteral("Apellido y nombre:"), QStringLiteral("{EMP.EMPNOM}"), QStringLiteral("Apellido y nombre"),
        118, 5, 78, w - 118 - 78 - 6);
    // The card number sits 144 from the right edge: 38 + 100 for label and value, plus a margin of
    // 6.
    par(QStringLiteral("Tarjeta"), QStringLiteral("Tarjeta:"), QStringLiteral("{AUREG.TAR}"), QStringLiteral("Tarjeta"), w - 144, 20, 38, 100);
    par(QStringLiteral("Sector"), QStringLiteral("Sector:"), QStringLiteral("{EMP.EMPSEC}"), QStringLiteral("Sector"), 6, 20, 36, 160);
    par(QStringLiteral("Cuil"), QStringLiteral("CUIL:"), QStringLiteral("{EMP.EMPCUI}"), QStringLiteral("CUIL"), 212, 20, 28, 120);
    caja.field(QStringLiteral("FldTarjeta")).setFormatter(TextoRecortado);
    // Height is the 40 of the box area plus whatever titulos takes for the headings drawn from y =
    // 40.
    caja.setHeight(40 + titulos(caja, 40, columnas_));
}

void TarjetaQ47::ArmarDia(Section& dia)
{
    // One row a day.
    dia.setHeight(13);
    for (std::size_t c = 0; c < columnas_.size(); ++c) {
        const Definicion d = definicion(datos_[c]);
        // A column with a non-empty formula gets a field. The others get a top-aligned text object
        // that sumar fills.
        if (*d.formula)
            campo(columnas_, c, QString::fromLatin1(d.formula), d.crece);
        else {
            report::TextObject& t = texto(dia, columnas_, c, 2, 10);
            t.setColumn(columnas_[c].titulo);
            t.style().canGrow = d.crece;
            t.style().align = d.alineacion | Qt::AlignTop;
        }
    }
    // Each formatter is set only if its column was chosen; find guards against a missing object.
    if (dia.find(QStringLiteral("FldFecha")))
        dia.field(QStringLiteral("FldFecha")).setFormatter(TextoFecha);
    if (dia.find(QStringLiteral("FldDia")))
        dia.field(QStringLiteral("FldDia")).setFormatter(TextoRecortado);
    for (const char* n : {"FldTrabajadas", "FldNormales", "FldExtrasA", "FldExtrasB", "FldFeriado", "FldBanco"})
        if (dia.find(QString::fromLatin1(n)))
            dia.field(QString::fromLatin1(n)).setFormatter(TextoDuracion);
    if (dia.find(QStringLiteral("FldExcedentes")))
        dia.field(QStringLiteral("FldExcedentes")).setFormatter([](const Value& v) { return v.number() > 0 ? v.toDisplay() : QString(); });
    // What the handler reads, not printed.
    const std::pair<const char*, const char*> ocultos[] = {
        {"XHORE", "{AUREG.XHORE}"}, {"XTOHN", "{AUREG.XTOHN}"}, {"XTOHE", "{AUREG.XTOHE}"}, {"xHOEX2", "{AUREG.xHOEX2}"},
        {"xHOFE", "{AUREG.xHOFE}"}, {"XCCH", "{AUREG.XCCH}"}, {"AUS", "{AUREG.AUS}"}, {"FERIADO", "{AUREG.FERIADO}"},
        {"Error", "{AUREG.Error}"}, {"ES", "{AUREG.ES}"}, {"DIA", "{AUREG.DIA}"}};
    for (const auto& [nombre, formula] : ocultos)
        dia.addField(QStringLiteral("Dato") + QString::fromLatin1(nombre), {0, 0, 0, 0}, QString::fromLatin1(formula)).setVisible(false);
    if (conNotas_)
        dia.addField(QStringLiteral("DatoNota"), {0, 0, 0, 0}, QStringLiteral("{DIARIO.DIA_OBS}")).setVisible(false);
    if (conFeriados_)
        dia.addField(QStringLiteral("DatoNombreFeriado"), {0, 0, 0, 0}, QStringLiteral("{FER.FERDES}")).setVisible(false);
    // Runs on every day row, adding the day to the employee's totals before the row prints.
    dia.onFormat([this](Section& s) { sumar(s); });
}

void TarjetaQ47::ArmarPie(Section& pie)
{
    // The employee's totals and the signature.
    const qreal w = ancho();
    pie.setHeight(62);
    pie.setKeepWithNext(false);
    pie.addLine(QStringLiteral("Raya"), QLineF(0, 1, w, 1), 0.6);
    // One footer text per column. Only the columns that imprimirTotales recognizes get a value.
    for (std::size_t c = 0; c < columnas_.size(); ++c)
        texto(pie, columnas_, c, 4, 12, true);
    pie.addText(QStringLiteral("TxtResumen"), {0, 20, w - 200, 12}, QString(), estiloDetalle());
    pie.addLine(QStringLiteral("Firma"), QLineF(w - 180, 46, w, 46), 0.6);
    TextStyle firma = estiloDetalle(Qt::AlignHCenter);
    firma.font.setPointSizeF(7);
    pie.addText(QStringLiteral("TxtFirma"), {w - 180, 48, 180, 10}, QStringLiteral("Firma del empleado"), firma);
    // The footer formats after all of the employee's rows, so suma_ already holds the whole card.
    pie.onFormat([this](Section& s) { imprimirTotales(s); });
}

void TarjetaQ47::sumar(Section& s)
{
    // Numbers are truncated to int64 before summing. The totals add the hidden X fields, not the
    // printed columns.
    auto numero = [&](const char* n) { return std::int64_t(s.field(QStringLiteral("Dato") + QString::fromLatin1(n)).value().number()); };
    auto texto = [&](const char* n) { return s.field(QStringLiteral("Dato") + QString::fromLatin1(n)).value().toDisplay(); };
    const bool ausente = numero("AUS") != 0;
    suma_.trabajadas += numero("XHORE");
    suma_.normales += numero("XTOHN");
    suma_.extrasA += numero("XTOHE");
    suma_.extrasB += numero("xHOEX2");
    suma_.feriado += numero("xHOFE");
    suma_.banco += numero("XCCH");
    // A day counts as worked when its entries text is not blank.
    suma_.dias += !texto("ES").trimmed().isEmpty();
    suma_.ausencias += ausente;
    // A day without punches is an absence, not an anomaly.
    suma_.anomalias += !ausente && !TextoAnomalias(texto("Error"), false).isEmpty();

    // Days of rest and holidays stand out.
    const QString dia = texto("DIA").trimmed();
    // Example: DIA "SAB" with FERIADO 0 is shaded, and so is any day whose FERIADO is nonzero.
    if (numero("FERIADO") != 0 || dia == u"SAB" || dia == u"DOM")
        s.setBackground(kDescanso);

    const QString nota = conNotas_ ? s.field(QStringLiteral("DatoNota")).value().toDisplay().trimmed() : QString();
    const QString feriado = conFeriados_ ? s.field(QStringLiteral("DatoNombreFeriado")).value().toDisplay().trimmed() : QString();
    // Without a Novedades column the absence goes into Observaciones. Example: note "Médico" on an
    // absent day gives "Ausente. Médico"; with no note it gives "Ausente".
    if (s.find(QStringLiteral("TxtObservaciones"))) {
        QString t = nota;
        if (ausente && !s.find(QStringLiteral("TxtNovedades")))
            t = nota.isEmpty() ? QStringLiteral("Ausente") : QStringLiteral("Ausente. ") + nota;
        s.text(QStringLiteral("TxtObservaciones")).setText(t);
    }
    // Holiday name first, then the anomalies. Example: "Feriado: X, Ausente".
    if (s.find(QStringLiteral("TxtNovedades"))) {
        QStringList n;
        if (!feriado.isEmpty())
            n << QStringLiteral("Feriado: ") + feriado;
        const QString a = TextoAnomalias(texto("Error"), ausente);
        if (!a.isEmpty())
            n << a;
        s.text(QStringLiteral("TxtNovedades")).setText(n.join(QStringLiteral(", ")));
    }
    if (s.find(QStringLiteral("TxtAnomalias")))
        s.text(QStringLiteral("TxtAnomalias")).setText(TextoAnomalias(texto("Error"), ausente));
}

void TarjetaQ47::imprimirTotales(Section& s)
{
    for (std::size_t c = 0; c < columnas_.size(); ++c) {
        QString t;
        // Columns without a total get an empty text. The Registraciones column carries the row
        // label instead of a number.
        switch (datos_[c]) {
        case Dato::Trabajadas: t = TextoMinutos(suma_.trabajadas); break;
        case Dato::Normales: t = TextoMinutos(suma_.normales); break;
        case Dato::ExtrasA: t = TextoMinutos(suma_.extrasA); break;
        case Dato::ExtrasB: t = TextoMinutos(suma_.extrasB); break;
        case Dato::Feriado: t = TextoMinutos(suma_.feriado); break;
        case Dato::Banco: t = TextoBanco(suma_.banco); break;
        case Dato::Registraciones: t = QStringLiteral("Totales del período"); break;
        default: break;
        }
        s.text(QStringLiteral("Txt") + columnas_[c].nombre).setText(t);
    }
    QString resumen = QStringLiteral("Días con registraciones: %1    Ausencias: %2").arg(suma_.dias).arg(suma_.ausencias);
    // The anomaly count is added to the summary only when the card shows the Anomalias column.
    if (std::find(datos_.begin(), datos_.end(), Dato::Anomalias) != datos_.end())
        resumen += QStringLiteral("    Días con anomalías: %1").arg(suma_.anomalias);
    s.text(QStringLiteral("TxtResumen")).setText(resumen);
    // Zeroed here so the next employee's card starts from nothing.
    suma_ = {};
}

} // namespace q47::hours::informes
