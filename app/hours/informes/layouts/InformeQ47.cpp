/*
 * Lays out the report base shared by the program's reports. The page is A4, portrait or landscape,
 * with margins of 12 mm left and right and 10 mm top and bottom. The page header shows the logo,
 * the company texts and the title, period and month; the page footer shows the company, CUIT,
 * print date and page numbers. The formula fields EMPRESA, EMPCUIT, TITULO, PERIODO and MES are
 * defined here for callers to fill. Hidden fields hold those values, and onFormat handlers copy
 * them, with prefixes, into visible texts. Helpers place column titles, detail fields and texts at
 * positions from posiciones, and convert stored values to display text.
 */
#include "app/hours/informes/layouts/InformeQ47.h"

#include "app/core/AppFiles.h"
#include "app/core/CCfgFile.h"
#include "app/core/Frc.h"
#include "app/hours/proceso/CalculoDia.h"
#include "app/core/Helpers.h"
#include "platform/profile/atomicfile.h"
#include "platform/ui/regional.h"

#include <QDate>
#include <QImage>
#include <QPageSize>

namespace q47::hours::informes {

using report::FieldObject;
using report::Section;
using report::TextObject;
using report::TextStyle;
using report::Value;

namespace {

// Points per millimetre: 72 / 25.4 ≈ 2.835, so a 12 mm margin is about 34 points.
constexpr qreal kMilimetro = 72.0 / 25.4;
// The gap between neighbouring columns, in points.
constexpr qreal kSeparacion = 5;
const QString kFuente = QStringLiteral("DejaVu Sans");

// Every style built here uses the shared font family and is centred vertically.
TextStyle estilo(qreal puntos, bool negrita, Qt::Alignment alineacion)
{
    TextStyle s;
    s.font = QFont(kFuente);
    s.font.setPointSizeF(puntos);
    s.font.setBold(negrita);
    s.align = alineacion | Qt::AlignVCenter;
    return s;
}

} // namespace

DatosEmpresa DatosEmpresa::De(const CCfgFile& cfg, const std::string& carpeta)
{
    DatosEmpresa d;
    d.Empresa = cfg.Empresa;
    d.Direccion = cfg.Direccion;
    d.Telefono = cfg.Telefono;
    d.CUIT = cfg.CUIT;
    d.ImprimirDatosEmpresa = cfg.ImprimirDatosEmpresa;
    d.ModoTouch = cfg.ModoTouch;
    d.LongTarjeta = cfg.LongTarjeta;
    d.LongTouch = cfg.LongTouch;
    // The logo file's path is stored as text and read only when the report starts a pass;
    // logoIncorporado is the fallback picture.
    d.logo = TextoDeRuta(FileInFolder(carpeta, "LOGO.BMP"));
    d.logoIncorporado = core::Frc::get().ImgLogo();
    return d;
}

InformeQ47::InformeQ47(const QString& texto, const QString& titulo, const DatosEmpresa& datos, bool apaisado)
    : Report(texto), datos_(datos)
{
    // A4 is about 595 × 842 points; transposing it gives the landscape page.
    QSizeF papel = QPageSize(QPageSize::A4).size(QPageSize::Point);
    if (apaisado)
        papel.transpose();
    setPage(papel, QMarginsF(12 * kMilimetro, 10 * kMilimetro, 12 * kMilimetro, 10 * kMilimetro));

    // The fields the callers fill, as stored until they do.
    addFormula(QStringLiteral("EMPRESA"), QStringLiteral("''"));
    addFormula(QStringLiteral("EMPCUIT"), QStringLiteral("''"));
    // The title is stored as a formula literal, so FldTitulo shows it without any caller filling
    // it.
    addFormula(QStringLiteral("TITULO"), report::formulaLiteral(titulo));
    addFormula(QStringLiteral("PERIODO"), QStringLiteral("''"));
    addFormula(QStringLiteral("MES"), QStringLiteral("''"));

    // Portrait A4 gives w ≈ 595.3 − 2 × 34.0 ≈ 527.2 points.
    const qreal w = ancho();
    Section& h = pageHeader();
    h.setHeight(kAltoEncabezado);
    h.addPicture(QStringLiteral("ImgLogo"), {0, 0, 86, 48}, datos_.logoIncorporado);
    // The rightmost 250 points are kept for the title column. The company texts span from x 94 to
    // w − 250, which is about 183 points on portrait A4.
    h.addText(QStringLiteral("TxtEmpresa"), {94, 0, w - 94 - 250, 17}, QString(), estilo(12.5, true, Qt::AlignLeft));
    h.addText(QStringLiteral("TxtDireccion"), {94, 18, w - 94 - 250, 10}, QString(), estilo(7.5, false, Qt::AlignLeft));
    h.addText(QStringLiteral("LblTelefono"), {94, 28, 26, 10}, QStringLiteral("Tel.:"), estilo(7.5, false, Qt::AlignLeft));
    h.addText(QStringLiteral("TxtTelefono"), {120, 28, w - 120 - 250, 10}, QString(), estilo(7.5, false, Qt::AlignLeft));
    h.addText(QStringLiteral("LblCuit"), {94, 38, 26, 10}, QStringLiteral("CUIT:"), estilo(7.5, false, Qt::AlignLeft));
    h.addText(QStringLiteral("TxtCuit"), {120, 38, w - 120 - 250, 10}, QString(), estilo(7.5, false, Qt::AlignLeft));
    h.addField(QStringLiteral("FldTitulo"), {w - 250, 0, 250, 18}, QStringLiteral("{@TITULO}"), estilo(13, true, Qt::AlignRight));
    // PERIODO and MES are read from hidden fields. The format handler adds "Período: " or "Mes: "
    // only when the value is not empty, so an empty value prints nothing.
    h.addField(QStringLiteral("FldPeriodo"), {w - 250, 20, 250, 12}, QStringLiteral("{@PERIODO}")).setVisible(false);
    h.addField(QStringLiteral("FldMes"), {w - 250, 32, 250, 12}, QStringLiteral("{@MES}")).setVisible(false);
    h.addText(QStringLiteral("TxtPeriodo"), {w - 250, 20, 250, 12}, QString(), estilo(9, false, Qt::AlignRight));
    h.addText(QStringLiteral("TxtMes"), {w - 250, 33, 250, 12}, QString(), estilo(9, true, Qt::AlignRight));
    // The rule sits 5 points above the bottom of the header.
    h.addLine(QStringLiteral("Raya"), QLineF(0, kAltoEncabezado - 5, w, kAltoEncabezado - 5), 0.8);

    // The picture of "LOGO.BMP" when the file is there and reads as a picture, taken once a pass; the
    // built-in logo when there is no file; the stored picture when it cannot be read.
    onInitialize([this] {
        logo_ = datos_.logoIncorporado;
        std::error_code error;
        const std::optional<std::string> bytes = profile::readFile(RutaDeTexto(datos_.logo), error);
        // A missing file keeps the built-in logo. A file that exists but cannot be read, or whose
        // bytes are not a picture, falls back to the picture the layout holds.
        if (bytes || error != std::errc::no_such_file_or_directory) {
            const QImage leido = bytes ? QImage::fromData(QByteArray::fromStdString(*bytes)) : QImage();
            if (!leido.isNull())
                logo_ = leido;
            else
                logo_ = pageHeader().picture(QStringLiteral("ImgLogo")).picture();
        }
    });
    h.onFormat([this](Section& s) {
        s.text(QStringLiteral("TxtEmpresa")).setText(datos_.Empresa);
        // Any nonzero value of ImprimirDatosEmpresa prints the address, phone and CUIT.
        const bool conDatos = datos_.ImprimirDatosEmpresa != 0;
        s.text(QStringLiteral("TxtDireccion")).setText(conDatos ? datos_.Direccion : QString());
        s.text(QStringLiteral("TxtTelefono")).setText(conDatos ? datos_.Telefono : QString());
        s.text(QStringLiteral("TxtCuit")).setText(conDatos ? datos_.CUIT : QString());
        // The "Tel.:" and "CUIT:" labels hide when their value would print empty.
        s.text(QStringLiteral("LblTelefono")).setVisible(conDatos && !datos_.Telefono.isEmpty());
        s.text(QStringLiteral("LblCuit")).setVisible(conDatos && !datos_.CUIT.isEmpty());
        s.picture(QStringLiteral("ImgLogo")).setPicture(logo_);
        const QString periodo = s.field(QStringLiteral("FldPeriodo")).value().toDisplay();
        const QString mes = s.field(QStringLiteral("FldMes")).value().toDisplay();
        s.text(QStringLiteral("TxtPeriodo")).setText(periodo.isEmpty() ? QString() : QStringLiteral("Período: ") + periodo);
        s.text(QStringLiteral("TxtMes")).setText(mes.isEmpty() ? QString() : QStringLiteral("Mes: ") + mes);
    });

    Section& pie = pageFooter();
    pie.setHeight(18);
    pie.addLine(QStringLiteral("Raya"), QLineF(0, 4, w, 4), 0.5, QColor(0x80, 0x80, 0x80));
    // These hidden fields only carry the EMPRESA and EMPCUIT values to the footer's format
    // handler, so their 10-point size is never seen.
    pie.addField(QStringLiteral("FldEmpresa"), {0, 6, 10, 10}, QStringLiteral("{@EMPRESA}")).setVisible(false);
    pie.addField(QStringLiteral("FldCuit"), {0, 6, 10, 10}, QStringLiteral("{@EMPCUIT}")).setVisible(false);
    pie.addText(QStringLiteral("TxtPie"), {0, 6, w * 0.5, 11}, QString(), estilo(7, false, Qt::AlignLeft));
    pie.addText(QStringLiteral("TxtImpreso"), {w * 0.5, 6, w * 0.25, 11}, QString(), estilo(7, false, Qt::AlignLeft));
    pie.addPageNumber(QStringLiteral("Pagina"), {w * 0.75, 6, w * 0.25, 11}, QStringLiteral("Página %1 de %2"),
                      estilo(7, false, Qt::AlignRight));
    pie.onFormat([](Section& s) {
        // The two values are joined exactly as the formulas give them, with nothing added between.
        s.text(QStringLiteral("TxtPie")).setText(s.field(QStringLiteral("FldEmpresa")).value().toDisplay()
                                                 + s.field(QStringLiteral("FldCuit")).value().toDisplay());
        // The date is taken each time the footer is formatted and written in the regional date
        // format.
        s.text(QStringLiteral("TxtImpreso")).setText(QStringLiteral("Impreso el ") + ui::Regional::current().formatDate(QDate::currentDate()));
    });
}

qreal InformeQ47::ancho() const
{
    return pageSize().width() - margins().left() - margins().right();
}

TextStyle InformeQ47::estiloDetalle(Qt::Alignment alineacion)
{
    return estilo(8, false, alineacion);
}

TextStyle InformeQ47::estiloTitulo(Qt::Alignment alineacion)
{
    // Titles are small, bold, bottom-aligned and wrapped, so a two-line title still sits on the
    // rule below it.
    TextStyle s = estilo(6.5, true, alineacion);
    s.align = alineacion | Qt::AlignBottom;
    s.wrap = true;
    return s;
}

TextStyle InformeQ47::estiloGrupo()
{
    return estilo(9, true, Qt::AlignLeft);
}

// Column resto takes whatever width the others and the gaps leave. For example, with w = 527.2,
// three columns, others of 60 and 80, and 2 gaps of 5, resto gets 527.2 − 140 − 10 = 377.2. The
// header then grows by the title row's 24 points; resto must be a valid index.
void InformeQ47::columnasDeLista(std::vector<Columna>& columnas, std::size_t resto)
{
    qreal otras = 0;
    for (std::size_t c = 0; c < columnas.size(); ++c)
        if (c != resto)
            otras += columnas[c].ancho;
    columnas[resto].ancho = ancho() - otras - kSeparacion * qreal(columnas.size() - 1);
    Section& h = pageHeader();
    h.setHeight(kAltoEncabezado + titulos(h, kAltoEncabezado, columnas));
}

TextObject& InformeQ47::lineaFinal()
{
    Section& final = reportFooter();
    final.setHeight(22);
    final.addLine(QStringLiteral("Raya"), QLineF(0, 3, ancho(), 3), 1.0);
    // The footer's text spans the full width, under a 1-point rule.
    return final.addText(QStringLiteral("TxtTotal"), {0, 6, ancho(), 13}, QString(), estiloGrupo());
}

std::vector<qreal> InformeQ47::posiciones(const std::vector<Columna>& columnas)
{
    // Each column starts after the previous one and its gap: widths 60, 80 and 100 give x = 0, 65
    // and 150.
    std::vector<qreal> x;
    qreal at = 0;
    for (const Columna& c : columnas) {
        x.push_back(at);
        at += c.ancho + kSeparacion;
    }
    return x;
}

qreal InformeQ47::titulos(Section& s, qreal y, const std::vector<Columna>& columnas)
{
    constexpr qreal kAlto = 20;
    const auto x = posiciones(columnas);
    for (std::size_t c = 0; c < columnas.size(); ++c)
        s.addText(QStringLiteral("Tit") + columnas[c].nombre, {x[c], y, columnas[c].ancho, kAlto}, columnas[c].titulo,
                  estiloTitulo(columnas[c].alineacion));
    // The rule under the titles runs from 0 to the end of the last column, so columns must not be
    // empty. Its position is y + 21.5.
    const qreal fin = x.back() + columnas.back().ancho;
    s.addLine(QStringLiteral("RayaTitulos"), QLineF(0, y + kAlto + 1.5, fin, y + kAlto + 1.5), 0.6);
    // The 24 points returned are the 20-point title row plus room for the rule.
    return kAlto + 4;
}

FieldObject& InformeQ47::campo(const std::vector<Columna>& columnas, std::size_t c, const QString& formula, bool crece)
{
    const auto x = posiciones(columnas);
    TextStyle estilo = estiloDetalle(columnas[c].alineacion);
    // With crece set the field can grow to wrap long text; otherwise it stays one 10-point line.
    estilo.canGrow = crece;
    estilo.align = columnas[c].alineacion | Qt::AlignTop;
    // Each field sits at y 2 of the detail section, at its column's x and width.
    FieldObject& f = detail().addField(QStringLiteral("Fld") + columnas[c].nombre, {x[c], 2, columnas[c].ancho, 10}, formula, estilo);
    f.setColumn(columnas[c].titulo);
    return f;
}

TextObject& InformeQ47::texto(Section& s, const std::vector<Columna>& columnas, std::size_t c, qreal y, qreal alto, bool negrita)
{
    const auto x = posiciones(columnas);
    TextStyle e = negrita ? estilo(8, true, columnas[c].alineacion) : estiloDetalle(columnas[c].alineacion);
    e.align = columnas[c].alineacion | Qt::AlignTop;  // level with the fields' first lines
    return s.addText(QStringLiteral("Txt") + columnas[c].nombre, {x[c], y, columnas[c].ancho, alto}, QString(), e);
}

QString TextoFecha(const Value& dia)
{
    const QString t = dia.toDisplay().trimmed();
    // Only an 8-character text is read as year, month and day; any other length is returned
    // trimmed.
    if (t.size() != 8)
        return t;
    const QDate d(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
    // An 8-character text whose month or day is out of range makes an invalid QDate, and the
    // trimmed text comes back unchanged.
    return d.isValid() ? ui::Regional::current().formatDate(d) : t;
}

QString TextoDuracion(const Value& texto)
{
    const QString t = texto.toDisplay();
    // A lone ":" (a duration with empty hours and minutes) becomes empty text; anything else is
    // only trimmed.
    return t.trimmed() == u":" ? QString() : t.trimmed();
}

QString TextoRecortado(const Value& texto)
{
    return texto.toDisplay().trimmed();
}

QString TextoMinutos(std::int64_t minutos)
{
    // A negative value is shown as its absolute value with a minus sign, so −125 gives "-02:05".
    if (minutos < 0)
        return u'-' + TextoMinutos(-minutos);
    // Hours and minutes are padded to at least two digits: 125 gives "02:05" and 6000 gives
    // "100:00".
    return QStringLiteral("%1:%2").arg(minutos / 60, 2, 10, QChar(u'0')).arg(minutos % 60, 2, 10, QChar(u'0'));
}

QString TextoBanco(std::int64_t minutos)
{
    // Zero and positive balances get a plus sign: 0 gives "+00:00" and 90 gives "+01:30".
    return minutos >= 0 ? u'+' + TextoMinutos(minutos) : TextoMinutos(minutos);
}

QString TextoTarjeta(const Value& tarjeta, const DatosEmpresa& datos)
{
    // A value that is not a number is shown as stored, without the card formatting.
    if (!tarjeta.isNumber())
        return tarjeta.toDisplay();
    ConfigProceso cfg;
    cfg.ModoTouch = datos.ModoTouch;
    cfg.LongTarjeta = datos.LongTarjeta;
    cfg.LongTouch = datos.LongTouch;
    // The number is narrowed to 32 bits and formatted with the company's card mode and lengths.
    return QString::fromStdString(hours::TextoTarjeta(std::int32_t(tarjeta.number()), cfg));
}

} // namespace q47::hours::informes
