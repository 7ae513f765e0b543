/*
 * Lays out the punch list over table REG, linked to EMP by legajo so that punches of cards nobody
 * holds are kept, grouped by date and sorted by legajo and time. Reader, origin and time of day
 * print through formatters defined here, and the card through TextoTarjeta. The group header turns
 * the stored YYYYMMDD date into a formatted date and a weekday name, and the detail handler shades
 * the rows and fills in the name. Each handler step runs through sinErrores, so a step that fails
 * leaves its target as it was and the later steps still run.
 */
#include "app/hours/informes/layouts/Q47R0625.h"

#include "app/core/AppError.h"
#include "app/core/OrigenFichada.h"
#include "platform/ui/regional.h"

namespace q47::hours::informes {

using report::Group;
using report::Link;
using report::Section;
using report::Value;

namespace {

// A statement of these handlers that fails is skipped, written to the day's log; the handler goes on
// with the next.
void sinErrores(const std::function<void()>& f)
{
    core::AnotarErrores("Error en el informe \"Registraciones\"", f);
}

// Reader codes 20 and 21 become Entrada and Salida; any other value prints trimmed, as stored.
QString TextoLector(const Value& v)
{
    const QString t = v.toDisplay().trimmed();
    if (t == u"20")
        return QStringLiteral("Entrada");
    if (t == u"21")
        return QStringLiteral("Salida");
    return t;
}

// The three known origins print by name; any other number prints as stored.
QString TextoOrigen(const Value& v)
{
    using core::OrigenFichada;
    switch (static_cast<OrigenFichada>(int(v.number()))) {
    case OrigenFichada::Archivo: return QStringLiteral("Archivo");
    case OrigenFichada::Reloj: return QStringLiteral("Reloj");
    case OrigenFichada::Manual: return QStringLiteral("Manual");
    }
    return v.toDisplay();
}

// Minutes since midnight print as HH:MM (485 gives "08:05"); a value that is not a number prints
// as stored.
QString TextoHoraDelDia(const Value& v)
{
    if (!v.isNumber())
        return v.toDisplay();
    const auto m = qint64(v.number());
    return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QChar(u'0')).arg(m % 60, 2, 10, QChar(u'0'));
}

} // namespace

Q47R0625::Q47R0625(const DatosEmpresa& datos)
    : InformeQ47(QStringLiteral("Registraciones"), QStringLiteral("Registraciones"), datos)
{
    addTable(QStringLiteral("REG"));
    addTable(QStringLiteral("EMP"));
    // A punch of a card no employee holds ("XX") is listed too.
    addLink(QStringLiteral("REG"), {QStringLiteral("REGLEG")}, QStringLiteral("EMP"), {QStringLiteral("EMPLEG")}, Link::Kind::KeepUnmatched);

    std::vector<Columna> columnas = {{QStringLiteral("Legajo"), QStringLiteral("Legajo"), 50},
                                     {QStringLiteral("Nombre"), QStringLiteral("Apellido y nombre"), 0},
                                     {QStringLiteral("Tarjeta"), QStringLiteral("Tarjeta"), 60, Qt::AlignRight},
                                     {QStringLiteral("Hora"), QStringLiteral("Hora"), 40, Qt::AlignHCenter},
                                     {QStringLiteral("Reloj"), QStringLiteral("Reloj"), 36, Qt::AlignHCenter},
                                     {QStringLiteral("Lector"), QStringLiteral("Lector"), 50},
                                     {QStringLiteral("Origen"), QStringLiteral("Origen"), 50}};
    columnasDeLista(columnas, 1);

    // One group per day; inside each day the rows are ordered by legajo and then by time.
    Group& dia = addGroup(QStringLiteral("{REG.REGFEC}"));
    addSort(QStringLiteral("{REG.REGLEG}"));
    addSort(QStringLiteral("{REG.REGHOR}"));
    Section& section1 = dia.header();
    section1.setHeight(20);
    section1.setKeepWithNext(true);
    // The hidden raw date that Section1_Format parses for TxtFecha and TxtDiaSemana.
    section1.addField(QStringLiteral("FldFecha"), {0, 0, 0, 0}, QStringLiteral("{REG.REGFEC}")).setVisible(false);
    section1.addText(QStringLiteral("LblFecha"), {0, 5, 38, 13}, QStringLiteral("Fecha:"), estiloGrupo());
    section1.addText(QStringLiteral("TxtFecha"), {40, 5, 80, 13}, QString(), estiloGrupo()).setColumn(QStringLiteral("Fecha"));
    section1.addText(QStringLiteral("TxtDiaSemana"), {122, 5, 120, 13}, QString(), estiloDetalle());
    section1.onFormat([this](Section& s) { Section1_Format(s); });

    Section& fila = detail();
    fila.setHeight(13);
    campo(columnas, 0, QStringLiteral("{REG.REGLEG}"));
    // The name is a text set by the handler, so that a punch with no employee can show a
    // placeholder instead of a blank.
    report::TextObject& nombre = texto(fila, columnas, 1, 2, 10);
    nombre.setColumn(columnas[1].titulo);
    campo(columnas, 2, QStringLiteral("{REG.REGTAR}")).setFormatter([this](const Value& v) { return TextoTarjeta(v, this->datos()); });
    campo(columnas, 3, QStringLiteral("{REG.REGHOR}")).setFormatter(TextoHoraDelDia);
    campo(columnas, 4, QStringLiteral("{REG.REGREL}"));
    campo(columnas, 5, QStringLiteral("{REG.REGLEC}")).setFormatter(TextoLector);
    campo(columnas, 6, QStringLiteral("{REG.REGMNL}")).setFormatter(TextoOrigen);
    fila.addField(QStringLiteral("DatoNombre"), {0, 0, 0, 0}, QStringLiteral("{EMP.EMPNOM}")).setVisible(false);
    fila.onFormat([this](Section& s) { Detalle_Format(s); });

    Section& pie = dia.footer();
    pie.setHeight(16);
    pie.addText(QStringLiteral("TxtCantidad"), {0, 2, 300, 12}, QString(), estiloDetalle());
    // Prints the day's count and then resets it, so each day footer shows only that day's punches.
    pie.onFormat([this](Section& s) {
        s.text(QStringLiteral("TxtCantidad")).setText(QStringLiteral("Registraciones del día: %1").arg(enDia_));
        enDia_ = 0;
    });
    lineaFinal();
    reportFooter().onFormat([this](Section& s) {
        s.text(QStringLiteral("TxtTotal")).setText(QStringLiteral("Total de registraciones: %1").arg(total_));
    });

    // Every pass starts alike: the first row white.
    onInitialize([this] {
        sombreado = false;
        enDia_ = total_ = 0;
    });
}

// Each step reads the member set by the step before. If one step throws, the later ones work on
// the value that member kept from the previous group. The stored YYYYMMDD is cut into 4, 2 and 2
// digits for year, month and day.
void Q47R0625::Section1_Format(Section& s)
{
    sinErrores([&] { fechaTexto = s.field(QStringLiteral("FldFecha")).value().toDisplay().trimmed(); });
    sinErrores([&] { fecha = QDate(fechaTexto.mid(0, 4).toInt(), fechaTexto.mid(4, 2).toInt(), fechaTexto.mid(6, 2).toInt()); });
    sinErrores([&] { s.text(QStringLiteral("TxtFecha")).setText(ui::Regional::current().formatDate(fecha)); });
    sinErrores([&] { s.text(QStringLiteral("TxtDiaSemana")).setText(ui::Regional::current().locale().dayName(fecha.dayOfWeek())); });
}

// The shading flag flips outside sinErrores, so rows keep alternating even when setting a
// background fails. The flag is not reset per day, so the alternation runs on across day groups.
void Q47R0625::Detalle_Format(Section& s)
{
    sinErrores([&] { s.setBackground(sombreado ? QRgb(0xF0F0F0) : QRgb(0xFFFFFF)); });
    sombreado = !sombreado;
    sinErrores([&] {
        const QString nombre = s.field(QStringLiteral("DatoNombre")).value().toDisplay();
        s.text(QStringLiteral("TxtNombre")).setText(nombre.isEmpty() ? QStringLiteral("(tarjeta sin asignar)") : nombre);
    });
    ++enDia_;
    ++total_;
}

} // namespace q47::hours::informes
