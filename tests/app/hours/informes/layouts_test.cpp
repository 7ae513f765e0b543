// The seven report layouts and the employee list over a processed month, prepared as their callers
// prepare them: what each handler prints, and the same pages when laid out a second time.
#include "app/core/CLogger.h"
#include "app/core/Frc.h"
#include "app/hours/informes/ArmarINF.h"
#include "app/hours/informes/Catalogo.h"
#include "app/hours/informes/PrepararInforme.h"
#include "app/hours/informes/layouts/Q47R0125.h"
#include "app/hours/informes/layouts/Q47R0225.h"
#include "app/hours/informes/layouts/Q47R0325.h"
#include "app/hours/informes/layouts/Q47R0425.h"
#include "app/hours/informes/layouts/Q47R0525.h"
#include "app/hours/informes/layouts/Q47R0625.h"
#include "app/hours/informes/layouts/Q47R0725.h"
#include "app/hours/informes/xPrint.h"
#include "platform/report/layoutengine.h"
#include "platform/report/reportexport.h"
#include "tests/app/hours/informes/base_informes.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace q47;
using namespace q47::hours::informes;
using namespace q47::report;
using prueba::S;

namespace {

QStringList textos(LayoutEngine& l, int pagina = -1)
{
    l.layoutAll();
    QStringList out;
    for (int p = 0; p < l.pageCount(); ++p)
        if (pagina < 0 || p == pagina)
            for (const DrawItem& item : l.page(p).items)
                if (const auto* t = std::get_if<DrawText>(&item))
                    out << t->text;
    return out;
}

QStringList rellenos(LayoutEngine& l)
{
    l.layoutAll();
    QStringList out;
    for (int p = 0; p < l.pageCount(); ++p)
        for (const DrawItem& item : l.page(p).items)
            if (const auto* f = std::get_if<DrawFill>(&item))
                out << f->color.name();
    return out;
}

// A column of the exported rows, by its heading.
QStringList columna(LayoutEngine& l, const QString& titulo)
{
    l.layoutAll();
    const qsizetype c = l.rows().columns.indexOf(titulo);
    EXPECT_GE(c, 0) << titulo.toStdString() << " in " << l.rows().columns.join(u',').toStdString();
    QStringList out;
    for (const auto& fila : l.rows().rows)
        out << (c >= 0 ? fila[std::size_t(c)].text : QString());
    return out;
}

// Every page as text, to compare two layouts of one report.
QStringList paginas(LayoutEngine& l)
{
    l.layoutAll();
    QStringList out;
    for (int p = 0; p < l.pageCount(); ++p)
        for (const DrawItem& item : l.page(p).items) {
            if (const auto* t = std::get_if<DrawText>(&item))
                out << QStringLiteral("%1 T %2,%3 %4").arg(p).arg(t->rect.x()).arg(t->rect.y()).arg(t->text);
            else if (const auto* f = std::get_if<DrawFill>(&item))
                out << QStringLiteral("%1 F %2 %3").arg(p).arg(f->rect.y()).arg(f->color.name());
        }
    return out;
}

class Layouts : public ::testing::Test, public prueba::BaseInformes {
protected:
    void SetUp() override { Enero(); }

    long long Contar(const std::string& sql)
    {
        dao::Recordset rs = db.openRecordset(sql, dao::RecordsetType::Snapshot);
        return rs.get(0).asInt();
    }
};

} // namespace

// Every layout's page header: the company on every page, its other lines only with the print-header
// setting, "LOGO.BMP" when it is there and reads as a picture, the built-in logo otherwise.
TEST_F(Layouts, CommonPageHeaderOnEveryPage)
{
    QImage rojo(40, 20, QImage::Format_RGB32);
    rojo.fill(Qt::red);
    struct Caso { int imprimir; const char* logo; QRgb color; };
    const Caso casos[] = {{1, "bmp", qRgb(255, 0, 0)}, {0, nullptr, qRgb(0x1E, 0x6F, 0xC8)}, {1, "roto", qRgb(0x1E, 0x6F, 0xC8)}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.imprimir * 10 + (c.logo ? 1 : 0));
        DatosEmpresa d = Datos();
        d.ImprimirDatosEmpresa = c.imprimir;
        QFile::remove(d.logo);
        if (c.logo && std::string(c.logo) == "bmp") {
            ASSERT_TRUE(rojo.save(d.logo, "BMP"));
        }
        if (c.logo && std::string(c.logo) == "roto") {
            QFile f(d.logo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("no es una imagen");
        }
        for (int n = 1; n <= 7; ++n) {
            SCOPED_TRACE(n);
            auto informe = Preparar(n, d);
            LayoutEngine& l = informe->layout();
            l.layoutAll();
            for (int p = 0; p < l.pageCount(); ++p) {
                const QStringList t = textos(l, p);
                EXPECT_TRUE(t.contains(d.Empresa)) << p;
                EXPECT_EQ(t.contains(d.Direccion), c.imprimir != 0);
                EXPECT_EQ(t.contains(d.CUIT), c.imprimir != 0);
                EXPECT_EQ(t.contains(d.Telefono), c.imprimir != 0);
                EXPECT_TRUE(t.contains(S("Período: 01/01/2024 - 31/01/2024")));
                EXPECT_TRUE(t.contains(S("Pérez y O'Donnell S.A. Cuit: 30-12345678-9")));  // EMPRESA, EMPCUIT
                int imagenes = 0;
                for (const DrawItem& item : l.page(p).items)
                    if (const auto* i = std::get_if<DrawImage>(&item)) {
                        ++imagenes;
                        EXPECT_EQ(i->image.pixel(0, 0), c.color);
                    }
                EXPECT_EQ(imagenes, 1);
            }
        }
    }
}

// The company data a report prints come from the configuration and the program folder it is given:
// the settings as they are, "LOGO.BMP" of that folder whatever the letter case of its name there.
TEST_F(Layouts, CompanyDataFromTheConfigurationAndFolderGiven)
{
    TalvoCommon::IniFile ini;
    CCfgFile cfg(ini);
    cfg.Empresa = S("Dada S.R.L.");
    cfg.Direccion = S("Calle Falsa 123");
    cfg.Telefono = S("555-0101");
    cfg.CUIT = S("30-76543210-1");
    cfg.ImprimirDatosEmpresa = 0;
    cfg.ModoTouch = 1;
    cfg.LongTarjeta = 7;
    cfg.LongTouch = 3;
    QImage verde(40, 20, QImage::Format_RGB32);
    verde.fill(Qt::green);
    ASSERT_TRUE(verde.save(carpeta + S("logo.bmp"), "BMP"));

    const DatosEmpresa d = DatosEmpresa::De(cfg, carpeta.toStdString());
    core::Frc::Descargar();
    EXPECT_EQ(d.Empresa, cfg.Empresa);
    EXPECT_EQ(d.Direccion, cfg.Direccion);
    EXPECT_EQ(d.Telefono, cfg.Telefono);
    EXPECT_EQ(d.CUIT, cfg.CUIT);
    EXPECT_EQ(d.ImprimirDatosEmpresa, 0);
    EXPECT_EQ(d.ModoTouch, 1);
    EXPECT_EQ(d.LongTarjeta, 7);
    EXPECT_EQ(d.LongTouch, 3);
    EXPECT_EQ(d.logo, carpeta + S("logo.bmp"));
    EXPECT_FALSE(d.logoIncorporado.isNull());

    auto informe = Preparar(1, d);
    LayoutEngine& l = informe->layout();
    const QStringList t = textos(l, 0);
    EXPECT_TRUE(t.contains(S("Dada S.R.L."))) << t.join(u'|').toStdString();
    EXPECT_FALSE(t.contains(S("Calle Falsa 123")));
    int verdes = 0;
    for (const DrawItem& item : l.page(0).items)
        if (const auto* i = std::get_if<DrawImage>(&item))
            verdes += i->image.pixel(0, 0) == qRgb(0, 255, 0) ? 1 : 0;
    EXPECT_EQ(verdes, 1);
}

// The three time cards: each employee's days of the period in date order on pages of their own, a day
// without a note still listed, each day once although the detailed card links the holidays, the
// holiday's name on its day, the employee's totals under their columns.
TEST_F(Layouts, TimeCards)
{
    const long long dias = Contar("SELECT COUNT(*) FROM AUREG WHERE XFEC>=20240101 AND XFEC<=20240131");
    ASSERT_EQ(dias, 5 * 31);
    for (int n : {1, 2, 4}) {
        SCOPED_TRACE(n);
        auto informe = Preparar(n, Datos());
        LayoutEngine& l = informe->layout();
        l.layoutAll();
        EXPECT_EQ(l.recordCount(), dias);
        EXPECT_EQ(l.groups().size(), 5u);
        const QStringList fechas = columna(l, S("Fecha"));
        EXPECT_EQ(fechas.count(S("01/01/2024")), 5);
        EXPECT_EQ(fechas.mid(0, 3), (QStringList{S("01/01/2024"), S("02/01/2024"), S("03/01/2024")}));
        EXPECT_EQ(columna(l, S("Legajo")).mid(30, 2), (QStringList{S("001"), S("002")}));
        // Each employee starts a page, and a page of a card shows its employee.
        for (const GroupEntry& g : l.groups())
            EXPECT_TRUE(textos(l, g.page).contains(g.text)) << g.text.toStdString();
        const QStringList t = textos(l);
        EXPECT_TRUE(t.contains(S("Firma del empleado")));
        EXPECT_TRUE(t.contains(S("Mes: ENERO")));
        if (n == 1) {
            EXPECT_EQ(informe->findFormula(S("TITULO"))->text(), S("'Tarjeta de Horas'"));  // as stored
            const QStringList obs = columna(l, S("Observaciones"));
            EXPECT_EQ(obs.filter(S("Certificado médico")).size(), 1);
            EXPECT_TRUE(obs.filter(S("Certificado médico")).first().startsWith(S("Ausente. ")));
            EXPECT_EQ(obs.count(S("Ausente. Dijo \"ya vuelvo\" y no volvió")), 1);
        }
        if (n == 2) {
            const QStringList novedades = columna(l, S("Novedades"));

            EXPECT_EQ(novedades.filter(S("Feriado: Año Nuevo")).size(), 5);
            EXPECT_GE(novedades.filter(S("Registraciones impares")).size(), 1);
        }
        if (n == 4) {
            EXPECT_FALSE(columna(l, S("Diferencias entre registros")).filter(S("04:")).isEmpty());
        }
    }
}

// The card's totals are the sums of the employee's days: employee 001 works 21 weekdays of 8 hours,
// misses one, stays late on another.
TEST_F(Layouts, TimeCardTotalsAreTheDaysSums)
{
    auto informe = Preparar(1, Datos());
    LayoutEngine& l = informe->layout();
    l.layoutAll();
    const QString normales = TextoMinutos(Contar("SELECT SUM(XTOHN) FROM AUREG WHERE LINK='001' AND XFEC<=20240131"));
    const QString extras = TextoMinutos(Contar("SELECT SUM(XTOHE) FROM AUREG WHERE LINK='001' AND XFEC<=20240131"));
    const QString banco = TextoBanco(Contar("SELECT SUM(XCCH) FROM AUREG WHERE LINK='001' AND XFEC<=20240131"));
    const QStringList primera = textos(l, l.groups()[1].page - 1);  // the last page of employee 001
    EXPECT_TRUE(primera.contains(normales)) << normales.toStdString();
    EXPECT_TRUE(primera.contains(extras)) << extras.toStdString();
    EXPECT_TRUE(primera.contains(banco)) << banco.toStdString();
    const long long ausencias = Contar("SELECT COUNT(*) FROM AUREG WHERE LINK='001' AND AUS>0 AND XFEC<=20240131");
    EXPECT_EQ(primera.filter(QStringLiteral("Ausencias: %1").arg(ausencias)).size(), 1) << primera.join(u'|').toStdString();
    // A second pass (printing after the preview) prints the same totals.
    const QStringList antes = paginas(l);
    informe->invalidate();
    EXPECT_EQ(paginas(informe->layout()), antes);
}

// Totals over the work table: the group footer adds the rows of its group, the report footer every
// group; an hour bank subtotal of -75 minutes reads -001:15, of 0 +000:00, of 750 +012:30; by
// employee the whole list is one group without a heading, whose subtotals equal the totals.
TEST_F(Layouts, TotalsBySectorAndByEmployee)
{
    dao::Database inf = dao::Database::open(tarinf.toStdString());
    auto fila = [&](const char* sec, const char* leg, const char* nom, const char* hr, int xhr, const char* cch, int xcch) {
        inf.execute("INSERT INTO INF (SEC,LEG,NOM,TAR,CUIT,HR,XHR,HN,XHN,HE,XHE,HOE2,XHOE2,HOFE,XHOFE,CCH,XCCH) "
                    "VALUES (?,?,?,'1','',?,?,'000:00',0,'000:00',0,'000:00',0,'000:00',0,?,?)",
                    {sec, leg, nom, hr, xhr, cch, xcch});
    };
    struct Caso { const char* sector; const char* titulo; QStringList grupos; QStringList subtotales; const char* total; };
    const Caso casos[] = {
        {"{INF.SEC}", "'Totales Por Sector'", {S("A"), S("B"), S("C")}, {S("-001:15"), S("+000:00"), S("+012:30")}, "+011:15"},
        {"if {INF.NOM}<>'' then ''", "'Totales Por Empleado'", {S("")}, {S("+011:15")}, "+011:15"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sector);
        inf.execute("DELETE FROM INF");
        fila("B", "004", "CUATRO", "001:00", 60, "-001:15", -75);
        fila("A", "001", "UNO", "010:00", 600, "-001:15", -75);
        fila("B", "005", "CINCO", "000:30", 30, "001:15", 75);
        fila("C", "006", "SEIS", "1000:00", 60000, "012:30", 750);
        fila("A", "002", "DOS", "000:00", 0, "000:00", 0);
        Q47R0325 totales(Datos());
        UbicarTablas(totales, tarinf);
        PonerFormulas(totales, {{S("SECTOR"), S(c.sector)}, {S("TITULO"), S(c.titulo)}});
        LayoutEngine& l = totales.layout();
        l.layoutAll();
        QStringList grupos;
        for (const GroupEntry& g : l.groups())
            grupos << g.text;
        EXPECT_EQ(grupos, c.grupos);
        for (int pasada = 0; pasada < 2; ++pasada) {
            SCOPED_TRACE(pasada);
            const QStringList t = textos(totales.layout());
            QStringList subtotales;
            for (int i = 0; i < t.size(); ++i)
                if (t[i].startsWith(S("Subtotal")))
                    subtotales << t[i + 6];  // the bank, last of the six columns
            EXPECT_EQ(subtotales, c.subtotales);
            const qsizetype total = t.indexOf(S("Total general"));
            ASSERT_GE(total, 0);
            EXPECT_EQ(t[total + 1], S("1011:30"));  // worked time, hours as wide as they need
            EXPECT_EQ(t[total + 6], S(c.total));
            EXPECT_EQ(t.contains(S("Sector:")), c.grupos.size() > 1);
            EXPECT_TRUE(t.contains(S(c.titulo).mid(1).chopped(1)));
            EXPECT_EQ(totales.totales[5], 675);
            totales.invalidate();
        }
    }
}

// The employee list: card, weekday quota and flags as the detail handler prints them; by sector with
// a sector typed (a quote in its name), or continuous by legajo without sector headings.
TEST_F(Layouts, EmployeeListDetailAndGroups)
{
    {
        Q47R0425 listado(Datos());
        UbicarTablas(listado, vordat);
        PrepararListado(listado, true, S("LOGÍSTICA D'ARCO"), Datos().Empresa, Datos().CUIT);
        LayoutEngine& l = listado.layout();
        EXPECT_FALSE(listado.prContinuo);
        EXPECT_EQ(columna(l, S("Legajo")), QStringList{S("002")});
        EXPECT_EQ(columna(l, S("Tarjeta")), QStringList{S("00255")});
        EXPECT_EQ(columna(l, S("Paga extras")), QStringList{S("N")});
        EXPECT_EQ(columna(l, S("Turno noche")), QStringList{S("S")});
        EXPECT_TRUE(textos(l).contains(S("LOGÍSTICA D'ARCO")));
    }
    {
        Q47R0425 listado(Datos());
        UbicarTablas(listado, vordat);
        PrepararListado(listado, true, QString(), Datos().Empresa, Datos().CUIT);
        LayoutEngine& l = listado.layout();
        l.layoutAll();
        EXPECT_EQ(l.pageCount(), 3);  // a page per sector
        EXPECT_EQ(columna(l, S("Legajo")), (QStringList{S("004"), S("005"), S("002"), S("001"), S("003")}));
        EXPECT_TRUE(textos(l, 2).contains(S("Empleados del sector: 2")));
        EXPECT_TRUE(textos(l, 2).contains(S("Total de empleados: 5")));
    }
    DatosEmpresa touch = Datos();
    touch.ModoTouch = 1;
    Q47R0425 listado(touch);
    UbicarTablas(listado, vordat);
    PrepararListado(listado, false, QString(), touch.Empresa, touch.CUIT);
    EXPECT_TRUE(listado.prContinuo);
    LayoutEngine& l = listado.layout();
    l.layoutAll();
    EXPECT_EQ(l.pageCount(), 1);
    EXPECT_EQ(columna(l, S("Legajo")), (QStringList{S("001"), S("002"), S("003"), S("004"), S("005")}));
    EXPECT_EQ(columna(l, S("Tarjeta")), (QStringList{S("2A"), S("FF"), S("7"), S("3E8"), S("5")}));
    EXPECT_EQ(columna(l, S("Horas lun. a vie.")), (QStringList{S("08:00"), S("08:00"), S("08:00"), S("06:00"), S("08:00")}));
    EXPECT_EQ(columna(l, S("Paga extras")), (QStringList{S("S"), S("N"), S("S"), S("S"), S("N")}));
    const QStringList t = textos(l);
    EXPECT_FALSE(t.contains(S("Sector:")));
    EXPECT_FALSE(t.filter(S("Empleados del sector")).size());
}

// Punches by day: the day's date in the short date format, the punches of a card no employee holds
// listed too, rows white, grey, white ... across the days, and the same when laid out again.
TEST_F(Layouts, PunchesByDay)
{
    auto informe = Preparar(6, Datos());
    auto& registraciones = static_cast<Q47R0625&>(*informe);
    LayoutEngine& l = informe->layout();
    const QStringList t = textos(l);
    EXPECT_TRUE(t.contains(S("31/01/2024")));
    EXPECT_TRUE(t.contains(S("miércoles")));
    EXPECT_FALSE(t.contains(S("01/02/2024")));
    EXPECT_EQ(registraciones.fechaTexto, S("20240131"));
    EXPECT_EQ(registraciones.fecha, QDate(2024, 1, 31));
    EXPECT_EQ(l.recordCount(), Contar("SELECT COUNT(*) FROM REG WHERE REGFEC<=20240131"));
    const QStringList legajos = columna(l, S("Legajo"));
    EXPECT_EQ(legajos.count(S("XX")), 2);
    EXPECT_EQ(columna(l, S("Apellido y nombre")).count(S("(tarjeta sin asignar)")), 2);
    EXPECT_EQ(columna(l, S("Fecha")).first(), S("02/01/2024"));  // the day of each row
    const QStringList r = rellenos(l);
    ASSERT_EQ(r.size(), l.recordCount());
    for (int i = 0; i < r.size(); ++i)
        ASSERT_EQ(r[i], i % 2 == 0 ? S("#ffffff") : S("#f0f0f0")) << i;
    const QStringList antes = paginas(l);
    informe->invalidate();
    EXPECT_EQ(paginas(informe->layout()), antes);
}

// A statement of the punch layout's handlers that fails is skipped, written to the day's log, and the
// handler goes on: here a section without the objects the handlers name.
TEST_F(Layouts, PunchHandlersLogWhatFailsAndGoOn)
{
    QTemporaryDir carpeta;
    core::EstadoPrograma estado;
    const QString archivo = estado.AbrirLog(carpeta.path() + S("/log")).fileName();
    Q47R0625 registraciones(Datos());
    Section otra(Section::Kind::GroupHeader, S("Otra"));
    registraciones.fechaTexto = S("20240131");
    registraciones.Section1_Format(otra);
    EXPECT_EQ(registraciones.fecha, QDate(2024, 1, 31)) << "the statement after the failing one ran";
    registraciones.Detalle_Format(otra);
    EXPECT_EQ(otra.background(), QColor(0xFFFFFF));
    EXPECT_TRUE(registraciones.sombreado) << "the shading went on";

    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lineas = QString::fromLatin1(f.readAll()).split(S("\r\n"), Qt::SkipEmptyParts);
    // The date field, the date text, the day name and the name: four statements failed, one line each.
    EXPECT_EQ(lineas.filter(S("Error en el informe \"Registraciones\": ")).size(), 4) << lineas.join(u'\n').toStdString();
    EXPECT_EQ(lineas.filter(S("FldFecha")).size(), 1);
}

// Absentees: the period's absences by legajo and date, the first row grey, the same when laid out
// again.
TEST_F(Layouts, AbsenteesFirstRowGrey)
{
    auto informe = Preparar(7, Datos());
    LayoutEngine& l = informe->layout();
    EXPECT_EQ(l.recordCount(), Contar("SELECT COUNT(*) FROM AUREG WHERE AUS>0 AND XFEC<=20240131"));
    const QStringList legajos = columna(l, S("Legajo"));
    QStringList ordenados = legajos;
    ordenados.sort();
    EXPECT_EQ(legajos, ordenados);
    EXPECT_TRUE(columna(l, S("Fecha")).contains(S("15/01/2024")));
    EXPECT_EQ(columna(l, S("Observaciones")).filter(S("Certificado")).size(), 1);
    const QStringList r = rellenos(l);
    ASSERT_GE(r.size(), 2);
    EXPECT_EQ(r[0], S("#f0f0f0"));
    EXPECT_EQ(r[1], S("#ffffff"));
    const QStringList antes = paginas(l);
    informe->invalidate();
    EXPECT_EQ(paginas(informe->layout()), antes);
}

// A time card exported for a spreadsheet: the headings as printed, the employee on every day's row,
// no column of what the handlers only read, nor one empty in every row (nobody worked a holiday).
TEST_F(Layouts, TimeCardRowsForASpreadsheet)
{
    auto informe = Preparar(1, Datos());
    const QString csv = dir.filePath(S("tarjeta.csv"));
    report::exportReport(*informe, report::ExportFormat::Csv, csv);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lineas = QString::fromLatin1(f.readAll()).split(S("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 1 + 5 * 31);
    // Windows-1252 reads as Latin-1 for these letters.
    EXPECT_EQ(lineas[0].toStdString(), std::string("Legajo;Sector;Apellido y nombre;CUIL;Tarjeta;Fecha;Día;Entradas y salidas;Hs. normales;Hs. extras A;"
                           "Hs. extras B;Banco de horas;Observaciones"));
    EXPECT_EQ(lineas[2].toStdString(), std::string("001;VENTAS;GÓMEZ, ANA MARÍA;27-11111111-3;00042;02/01/2024;MAR;07:57 12:02-13:00 17:03;08:00;;;;"));
    EXPECT_EQ(lineas[40].toStdString(), std::string("002;LOGÍSTICA D'ARCO;O'BRIEN, ROBERTO;20-22222222-4;00255;09/01/2024;MAR;08:55 18:05;08:00;;;+01:00;"));
}
