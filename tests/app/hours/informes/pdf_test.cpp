// Each of the seven reports and the employee list as a PDF from one processed month: the texts a
// payroll clerk looks for are on the pages (checked through pdftotext), and every first page is
// rendered to a picture beside the build for a look.
#include "app/hours/informes/ArmarINF.h"
#include "app/hours/informes/Catalogo.h"
#include "app/hours/informes/PrepararInforme.h"
#include "app/hours/informes/layouts/Q47R0325.h"
#include "app/hours/informes/layouts/Q47R0425.h"
#include "app/hours/informes/xPrint.h"
#include "platform/report/layoutengine.h"
#include "platform/report/reportexport.h"
#include "tests/app/hours/informes/base_informes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

using namespace q47;
using namespace q47::hours::informes;
using prueba::S;

namespace {

QString correr(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class PdfInformes : public ::testing::Test, public prueba::BaseInformes {
protected:
    void SetUp() override
    {
        Enero();
        QImage logo(160, 80, QImage::Format_RGB32);
        logo.fill(QColor(0xFF, 0xFF, 0xFF));
        for (int y = 10; y < 70; ++y)
            for (int x = 10; x < 150; ++x)
                if ((x / 20 + y / 20) % 2 == 0)
                    logo.setPixel(x, y, qRgb(0x1E, 0x6F, 0xC8));
        logo.save(Datos().logo, "BMP");
    }

    // The PDF of a prepared report: its text as pdftotext lays it out, and its pages rendered.
    QString Pdf(report::Report& r, const QString& nombre, int& paginas)
    {
        const QString pdf = dir.filePath(nombre + S(".pdf"));
        report::writePdf(r, pdf);
        paginas = r.layout().pageCount();
        const QString info = correr(S("pdfinfo"), {pdf});
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(paginas)))) << info.toStdString();
        const QString salida = QStringLiteral(Q47_BIN_DIR "/../informes");
        QDir().mkpath(salida);
        QFile::remove(salida + u'/' + nombre + S(".pdf"));
        QFile::copy(pdf, salida + u'/' + nombre + S(".pdf"));
        correr(S("pdftoppm"), {S("-png"), S("-r"), S("80"), S("-f"), S("1"), S("-l"), S("2"), pdf, salida + u'/' + nombre});
        return correr(S("pdftotext"), {S("-layout"), pdf, S("-")});
    }

    QString Entrada(int numero, int& paginas)
    {
        auto informe = Preparar(numero, Datos());
        return Pdf(*informe, QStringLiteral("%1-%2").arg(numero).arg(S(Catalogo()[std::size_t(numero - 1)].layout)), paginas);
    }
};

// Each page of a PDF's text (pdftotext puts a form feed after each) in which a legajo "E000" shows
// under the heading of another sector than its own, or before any heading of the page: a sector that
// goes on to a page must start it with its heading.
QStringList SinEncabezado(const QString& texto, const std::function<QString(int)>& sectorDe)
{
    static const QRegularExpression legajo(QStringLiteral("\\bE(\\d{3})\\b"));
    static const QRegularExpression encabezado(QStringLiteral("Sector:\\s+(\\S.*\\S)\\s*$"));
    QStringList faltas;
    const QStringList paginas = texto.split(u'\f');
    for (int p = 0; p < paginas.size(); ++p) {
        QString sector;
        for (const QString& linea : paginas[p].split(u'\n')) {
            if (const auto m = encabezado.match(linea); m.hasMatch())
                sector = m.captured(1);
            if (const auto m = legajo.match(linea); m.hasMatch() && sector != sectorDe(m.captured(1).toInt()))
                faltas << QStringLiteral("página %1: E%2 bajo '%3'").arg(p + 1).arg(m.captured(1), sector);
        }
    }
    return faltas;
}

// What every page carries: the company (its quote unchanged), the title, the period, the month and
// the page numbers.
void Comunes(const QString& texto, int paginas, const char* titulo)
{
    EXPECT_EQ(texto.count(S("Pérez y O'Donnell S.A.")), 2 * paginas);  // the header and the foot of each page
    EXPECT_GE(texto.count(S(titulo)), paginas) << titulo;
    EXPECT_TRUE(texto.contains(S("Av. Siempre Viva 742")));
    EXPECT_TRUE(texto.contains(S("Cuit: 30-12345678-9")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Página 1 de %1").arg(paginas)));
    EXPECT_TRUE(texto.contains(QStringLiteral("Página %1 de %1").arg(paginas)));
}

} // namespace

TEST_F(PdfInformes, TimeCards)
{
    int paginas = 0;
    const QString normal = Entrada(1, paginas);
    EXPECT_EQ(paginas, 5);
    Comunes(normal, paginas, "Tarjeta de Horas");
    EXPECT_TRUE(normal.contains(S("Período: 01/01/2024 - 31/01/2024")));
    EXPECT_TRUE(normal.contains(S("Mes: ENERO")));
    EXPECT_TRUE(normal.contains(S("GÓMEZ, ANA MARÍA")));
    EXPECT_TRUE(normal.contains(S("07:58 12:01-12:59 19:32")));  // the day that ran late
    EXPECT_TRUE(normal.contains(S("Firma del empleado")));
    EXPECT_TRUE(normal.contains(S("Totales del período")));
    EXPECT_FALSE(normal.contains(QChar(0x2026)));  // no heading or text cut
    EXPECT_TRUE(normal.contains(S("160:00")));  // 001's normal hours
    EXPECT_EQ(normal.count(S("Firma del empleado")), 5);

    const QString detalle = Entrada(2, paginas);
    EXPECT_EQ(paginas, 10);  // landscape: two pages a card, the employee's box on both
    Comunes(detalle, paginas, "Tarjeta de Horas Detallada");
    EXPECT_EQ(detalle.count(S("Feriado: Año Nuevo")), 5);
    EXPECT_TRUE(detalle.contains(S("Registraciones impares")));
    // The long note is printed whole, on as many lines as it needs.
    for (const char* palabra : {"Certificado", "constancia", "tarde"})
        EXPECT_TRUE(detalle.contains(S(palabra))) << palabra;
    EXPECT_FALSE(detalle.contains(QChar(0x2026)));

    const QString estadistico = Entrada(4, paginas);
    EXPECT_EQ(paginas, 5);
    Comunes(estadistico, paginas, "Tarjeta Estadística");
    EXPECT_TRUE(estadistico.contains(S("Horas incompletas")));
    EXPECT_TRUE(estadistico.contains(S("04:02 00:45 04:03")));  // the intervals of a normal day
}

TEST_F(PdfInformes, TotalsBySectorAndByEmployee)
{
    int paginas = 0;
    const QString empleado = Entrada(3, paginas);
    Comunes(empleado, paginas, "Totales Por Empleado");
    EXPECT_FALSE(empleado.contains(S("Sector:")));
    EXPECT_TRUE(empleado.contains(S("Total general")));
    EXPECT_TRUE(empleado.contains(S("SIN FICHADAS, JUAN")));
    EXPECT_TRUE(empleado.contains(S("Empleados: 5")));

    const QString sector = Entrada(5, paginas);
    Comunes(sector, paginas, "Totales Por Sector");
    for (const char* s : {"Sector: ADMINISTRACIÓN", "Sector: LOGÍSTICA D'ARCO", "Sector: VENTAS", "Subtotal VENTAS"})
        EXPECT_TRUE(sector.contains(S(s))) << s;
    // The grand total of normal hours is the sum of INF's.
    dao::Database inf = dao::Database::open(tarinf.toStdString());
    dao::Recordset rs = inf.openRecordset("SELECT SUM(XHN), SUM(XCCH) FROM INF", dao::RecordsetType::Snapshot);
    const QString normales = TextoINF(rs.get(0).asInt());
    const qsizetype total = sector.indexOf(S("Total general"));
    ASSERT_GE(total, 0);
    EXPECT_TRUE(sector.mid(total, 200).contains(normales)) << normales.toStdString() << sector.mid(total, 200).toStdString();
}

TEST_F(PdfInformes, PunchesAndAbsentees)
{
    int paginas = 0;
    const QString registraciones = Entrada(6, paginas);
    Comunes(registraciones, paginas, "Registraciones");
    EXPECT_TRUE(registraciones.contains(S("Fecha: 02/01/2024")));
    EXPECT_TRUE(registraciones.contains(S("(tarjeta sin asignar)")));
    EXPECT_TRUE(registraciones.contains(S("Total de registraciones:")));
    EXPECT_FALSE(registraciones.contains(S("01/02/2024")));

    const QString ausentes = Entrada(7, paginas);
    Comunes(ausentes, paginas, "Listado de Ausentes");
    EXPECT_TRUE(ausentes.contains(S("15/01/2024")));
    EXPECT_TRUE(ausentes.contains(S("SIN FICHADAS, JUAN")));
    EXPECT_TRUE(ausentes.contains(S("Total de ausencias:")));
}

// Texts that another tool stored with control characters (a day's note, a holiday's name, an
// employee's name) print and export with "?" in their place: each stays on the line of its row.
TEST_F(PdfInformes, ControlCharactersOfStoredTextsPrintAsQuestionMarks)
{
    db.execute("UPDATE DIARIO SET DIA_OBS=? WHERE DIA_LEG='001' AND DIA_FEC=20240115", {"Certificado\r\nmédico"});
    db.execute("UPDATE FER SET FERDES=?", {"Año\tNuevo\r\n2024"});
    db.execute("UPDATE EMP SET EMPNOM=? WHERE EMPLEG='003'", {"PÉREZ,\nCARLA"});
    int paginas = 0;
    const QString detalle = Entrada(2, paginas);
    EXPECT_EQ(detalle.count(S("Feriado: Año?Nuevo??2024")), 5);
    EXPECT_TRUE(detalle.contains(S("Certificado??médico")));
    EXPECT_TRUE(detalle.contains(S("PÉREZ,?CARLA")));
    EXPECT_FALSE(detalle.contains(QRegularExpression(QStringLiteral("^\\s*(Nuevo|médico|CARLA)"), QRegularExpression::MultilineOption)));

    auto ausentes = Preparar(7, Datos());
    const QString texto = Pdf(*ausentes, S("Q47R0725-controles"), paginas);
    EXPECT_TRUE(texto.contains(S("Certificado??médico")));
    const QString csv = dir.filePath(S("ausentes.csv"));
    report::exportReport(*ausentes, report::ExportFormat::Csv, csv);
    QFile archivo(csv);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = archivo.readAll();
    EXPECT_TRUE(bytes.contains("Certificado??m\xE9" "dico"));
    EXPECT_EQ(bytes.count("\r\n"), qsizetype(ausentes->layout().rows().rows.size()) + 1);   // headings and one line a row
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    EXPECT_FALSE(bytes.contains('\t'));
}

TEST_F(PdfInformes, EmployeeList)
{
    for (bool porSector : {true, false}) {
        Q47R0425 listado(Datos());
        UbicarTablas(listado, vordat);
        PrepararListado(listado, porSector, QString(), Datos().Empresa, Datos().CUIT);
        int paginas = 0;
        const QString texto = Pdf(listado, porSector ? S("Q47R0425-sectores") : S("Q47R0425-legajos"), paginas);
        EXPECT_EQ(paginas, porSector ? 3 : 1);
        EXPECT_EQ(texto.count(S("Listado de Empleados")), paginas);
        EXPECT_TRUE(texto.contains(QStringLiteral("Página 1 de %1").arg(paginas)));
        EXPECT_TRUE(texto.contains(S("Total de empleados: 5")));
        EXPECT_TRUE(texto.contains(S("00042")));
        EXPECT_TRUE(texto.contains(S("RODRÍGUEZ DE LA")));
        EXPECT_EQ(texto.contains(S("Sector: VENTAS")), porSector);
    }
}

// A sector longer than a page: each page it goes on to starts with its heading, in both reports
// grouped by sector; the figures, the rows of a spreadsheet and the group tree are those of one
// heading per sector.
TEST_F(PdfInformes, SectorHeadingsOnEveryPageTheSectorGoesOnTo)
{
    // "Total x Sector" over 150 employees in 5 sectors.
    {
        dao::Database inf = dao::Database::open(tarinf.toStdString());
        dao::Transaction tx(inf);
        for (int i = 1; i <= 150; ++i)
            inf.execute("INSERT INTO INF (SEC,LEG,NOM,TAR,CUIT,HR,XHR,HN,XHN,HE,XHE,HOE2,XHOE2,HOFE,XHOFE,CCH,XCCH) "
                        "VALUES (?,?,?,'1','','008:00',480,'008:00',480,'000:00',0,'000:00',0,'000:00',0,'000:00',0)",
                        {QStringLiteral("SECTOR %1").arg((i - 1) / 30 + 1).toStdString(), QStringLiteral("E%1").arg(i, 3, 10, QChar(u'0')).toStdString(),
                         QStringLiteral("EMPLEADO NÚMERO %1").arg(i).toStdString()});
        tx.commit();
    }
    Q47R0325 totales(Datos());
    UbicarTablas(totales, tarinf);
    PonerFormulas(totales, TextosFormulas(Catalogo()[4], Datos().Empresa, Datos().CUIT, QDate(2024, 1, 1), QDate(2024, 1, 31)));
    int paginas = 0;
    const QString sector = Pdf(totales, S("Q47R0325-150"), paginas);
    EXPECT_GE(paginas, 3);
    const QStringList faltas = SinEncabezado(sector, [](int i) { return QStringLiteral("SECTOR %1").arg((i - 1) / 30 + 1); });
    EXPECT_TRUE(faltas.isEmpty()) << faltas.size() << ": " << faltas.mid(0, 4).join(S("; ")).toStdString();
    EXPECT_EQ(sector.count(S("Subtotal SECTOR")), 5);
    EXPECT_EQ(sector.count(QRegularExpression(QStringLiteral("Subtotal SECTOR 3\\s+240:00\\s+240:00"))), 1);
    EXPECT_TRUE(sector.contains(S("Empleados: 150")));
    EXPECT_EQ(totales.layout().rows().rows.size(), 150u);
    EXPECT_EQ(totales.layout().groups().size(), 5u);

    // The employee list by sector, 100 employees in one sector and 50 in another.
    {
        dao::Transaction tx(db);
        for (int i = 1; i <= 150; ++i)
            Empleado(QStringLiteral("E%1").arg(i, 3, 10, QChar(u'0')).toLatin1().constData(), 2000 + i,
                     QStringLiteral("EMPLEADO NÚMERO %1").arg(i), i <= 100 ? S("DEPÓSITO") : S("PLANTA"), 480, 1, 0, S(""));
        tx.commit();
    }
    Q47R0425 listado(Datos());
    UbicarTablas(listado, vordat);
    PrepararListado(listado, true, QString(), Datos().Empresa, Datos().CUIT);
    const QString lista = Pdf(listado, S("Q47R0425-150"), paginas);
    const QStringList faltasLista = SinEncabezado(lista, [](int i) { return i <= 100 ? S("DEPÓSITO") : S("PLANTA"); });
    EXPECT_TRUE(faltasLista.isEmpty()) << faltasLista.size() << ": " << faltasLista.mid(0, 4).join(S("; ")).toStdString();
    EXPECT_TRUE(lista.contains(S("Empleados del sector: 100")));
    EXPECT_TRUE(lista.contains(S("Empleados del sector: 50")));
    EXPECT_TRUE(lista.contains(S("Total de empleados: 155")));
    EXPECT_EQ(listado.layout().rows().rows.size(), 155u);
}
