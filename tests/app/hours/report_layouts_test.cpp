// How the program's report layouts and their callers use the report engine: a small layout of each
// kind (only what shows that the engine carries what the layout relies on), over database files of
// the program's own schema, prepared the way the report chooser and the employee list prepare them.

#include "app/core/DbSchema.h"
#include "app/core/Helpers.h"
#include "app/hours/frmReport.h"
#include "platform/dao/dao.h"
#include "platform/report/layoutengine.h"
#include "platform/report/report.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportviewer.h"

#include <gtest/gtest.h>

#include <array>

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace q47::report;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// ---- The files: the main database and the work database with a few rows ----

void fillMain(const std::string& path)
{
    q47db::CreateDatabaseFile(path, q47db::MainDbTables());
    auto db = q47::dao::Database::open(path);
    const char* emp = "INSERT INTO EMP (EMPTRJ,EMPNOM,EMPSEC,EMPLEG,EMPHOR,EMPEXT,EMPPAR,EMPXTA,EMPCUI) VALUES (?,?,?,?,?,?,?,?,?)";
    db.execute(emp, {255, "BETO", "O'BRIEN", "002", 450, 0, 1, "255", "20-2-2"});
    db.execute(emp, {42, "ANA", "VENTAS", "001", 480, 1, 0, "42", "20-1-1"});
    db.execute(emp, {7, "CARLA", "VENTAS", "003", 0, 0, 0, "7", "20-3-3"});
    const char* day = "INSERT INTO AUREG (LINK,XFEC,TOHN,XTOHN,AUS) VALUES (?,?,?,?,?)";
    db.execute(day, {"001", 20240130, "08:00", 480, 0});
    db.execute(day, {"001", 20240131, "00:00", 0, 1});
    db.execute(day, {"001", 20240201, "08:00", 480, 0});
    db.execute(day, {"002", 20240131, "00:00", 0, 1});
    db.execute(day, {"002", 20240129, "07:30", 450, 0});
    db.execute("INSERT INTO DIARIO (DIA_LEG,DIA_FEC,DIA_OBS) VALUES (?,?,?)", {"001", 20240130, "Llegó tarde"});
    db.execute("INSERT INTO FER (FERFEC,FERDES,FERCOD) VALUES (?,?,?)", {"2024-01-01", "Año nuevo", "20240101"});
    const char* punch = "INSERT INTO REG (REGTAR,REGHOR,REGFEC,REGREL,REGLEC,REGDWN,REGLEG,REGMNL) VALUES (?,?,?,?,?,?,?,?)";
    db.execute(punch, {42, 480, 20240130, "01", "00", 1, "001", 2});
    db.execute(punch, {42, 1020, 20240130, "01", "00", 1, "001", 2});
    db.execute(punch, {255, 485, 20240131, "01", "00", 1, "002", 2});
    db.execute(punch, {99, 500, 20240131, "01", "00", 1, "XX", 2});
    db.execute(punch, {42, 480, 20240201, "01", "00", 1, "001", 2});
    db.close();
}

void fillWork(const std::string& path)
{
    q47db::CreateDatabaseFile(path, q47db::WorkDbTables());
    auto db = q47::dao::Database::open(path);
    const char* inf = "INSERT INTO INF (SEC,LEG,NOM,TAR,CUIT,HR,XHR,HN,XHN,HE,XHE,HOE2,XHOE2,HOFE,XHOFE,CCH,XCCH) "
                      "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    db.execute(inf, {"O'BRIEN", "002", "BETO", "255", "", "007:30", 450, "007:30", 450, "000:00", 0, "000:00", 0, "000:00", 0, "-001:15", -75});
    db.execute(inf, {"VENTAS", "001", "ANA", "42", "", "008:00", 480, "008:00", 480, "001:00", 60, "000:00", 0, "000:00", 0, "-001:15", -75});
    db.execute(inf, {"VENTAS", "003", "CARLA", "7", "", "000:00", 0, "000:00", 0, "000:00", 0, "000:00", 0, "000:00", 0, "000:00", 0});
    db.close();
}

// ---- What the layouts share: the configuration they read and the common page header ----

struct Settings {
    QString empresa = S("Pérez y O'Donnell S.A.");
    QString direccion = S("Av. Siempre Viva 742");
    QString telefono = S("4444-5555");
    QString cuit = S("30-12345678-9");
    int imprimirDatosEmpresa = 1;
    int modoTouch = 0;
    QString logoFile;    // "LOGO.BMP" of the current folder
    QImage builtInLogo;  // the resources window's logo
};

class Layout : public Report {
public:
    Layout(const QString& title, const Settings& cfg) : Report(title), cfg_(cfg)
    {
        // Company name, address, phone, tax number and the logo, on every page.
        Section& h = pageHeader();
        h.setHeight(60);
        h.addText(S("TxtEmpresa"), {0, 0, 300, 14}, {});
        h.addText(S("TxtDireccion"), {0, 14, 300, 12}, {});
        h.addText(S("TxtTelefono"), {0, 26, 300, 12}, {});
        h.addText(S("TxtCuit"), {0, 38, 300, 12}, {});
        h.addField(S("FldTitulo"), {300, 0, 170, 14}, S("{@TITULO}"));
        h.addPicture(S("ImgLogo"), {440, 0, 90, 50});
        addFormula(S("EMPRESA"), S("''"));
        addFormula(S("EMPCUIT"), S("''"));
        addFormula(S("TITULO"), S("'Tarjeta'"));
        addFormula(S("PERIODO"), S("''"));
        addFormula(S("MES"), S("''"));
        h.onFormat([this](Section& s) {
            s.text(S("TxtEmpresa")).setText(cfg_.empresa);
            const bool data = cfg_.imprimirDatosEmpresa != 0;
            s.text(S("TxtDireccion")).setText(data ? cfg_.direccion : QString());
            s.text(S("TxtTelefono")).setText(data ? cfg_.telefono : QString());
            s.text(S("TxtCuit")).setText(data ? cfg_.cuit : QString());
            if (QFileInfo::exists(cfg_.logoFile))
                s.picture(S("ImgLogo")).setPicture(cfg_.logoFile);  // unreadable: the stored picture stays
            else
                s.picture(S("ImgLogo")).setPicture(cfg_.builtInLogo);
        });
    }

protected:
    Settings cfg_;
};

// Q47R0125, Q47R0225, Q47R0525: processed days with the employee and the day's note, one group per
// employee. "Detalle" also carries the holidays, not linked.
class TimeCard : public Layout {
public:
    TimeCard(const Settings& cfg, bool withHolidays, bool withNotes) : Layout(S("Q47R0125"), cfg)
    {
        addTable(S("AUREG"));
        addTable(S("EMP"));
        addLink(S("AUREG"), {S("LINK")}, S("EMP"), {S("EMPLEG")});
        if (withNotes) {
            addTable(S("DIARIO"));
            addLink(S("AUREG"), {S("LINK"), S("XFEC")}, S("DIARIO"), {S("DIA_LEG"), S("DIA_FEC")}, Link::Kind::KeepUnmatched);
        }
        if (withHolidays)
            addTable(S("FER"));
        pageHeader().addField(S("FldEmpresa"), {0, 50, 200, 10}, S("{@EMPRESA}"));
        pageHeader().addField(S("FldCuit"), {200, 50, 150, 10}, S("{@EMPCUIT}"));
        pageHeader().addField(S("FldPeriodo"), {350, 50, 120, 10}, S("{@PERIODO}"));
        pageHeader().addField(S("FldMes"), {470, 50, 100, 10}, S("{@MES}"));
        Group& employee = addGroup(S("{AUREG.LINK}"));
        addSort(S("{AUREG.XFEC}"));
        employee.header().setHeight(16);
        employee.header().setNewPageBefore(true);
        employee.header().addField(S("FldNombre"), {0, 0, 200, 16}, S("{EMP.EMPNOM}"));
        detail().setHeight(14);
        detail().addField(S("FldDia"), {0, 0, 60, 14}, S("{AUREG.XFEC}"));
        detail().addField(S("FldHoras"), {70, 0, 50, 14}, S("{AUREG.TOHN}"));
        if (withNotes)
            detail().addField(S("FldNota"), {130, 0, 200, 14}, S("{DIARIO.DIA_OBS}"));
    }
};

// Q47R0325: totals by the grouping key SECTOR, with subtotals per group and totals at the end.
class Totals : public Layout {
public:
    explicit Totals(const Settings& cfg) : Layout(S("Q47R0325"), cfg)
    {
        addTable(S("INF"));
        addFormula(S("SECTOR"), S("{INF.SEC}"));
        Group& g = addGroup(S("{@SECTOR}"));
        g.header().setHeight(14);
        g.header().addField(S("FldSector"), {0, 0, 200, 14}, S("{INF.SEC}"));
        const QStringList columns{S("HR"), S("HN"), S("HE"), S("HOE2"), S("HOFE"), S("CCH")};
        detail().setHeight(14);
        detail().addField(S("FldLeg"), {0, 0, 40, 14}, S("{INF.LEG}"));
        for (int c = 0; c < 6; ++c) {
            detail().addField(S("Fld") + columns[c], {60.0 + 70 * c, 0, 60, 14}, S("{INF.%1}").arg(columns[c]));
            g.footer().addText(S("Sub") + columns[c], {60.0 + 70 * c, 0, 60, 14}, {});
            reportFooter().addText(S("Tot") + columns[c], {60.0 + 70 * c, 0, 60, 14}, {});
        }
        g.footer().setHeight(14);
        reportFooter().setHeight(14);
        onInitialize([this] { sub_.fill(0); tot_.fill(0); });
        detail().onFormat([this, columns](Section& s) {
            for (int c = 0; c < 6; ++c)
                sub_[c] += HoraAMinutos(s.field(S("Fld") + columns[c]).value().text().toStdString());
        });
        g.footer().onFormat([this, columns](Section& s) {
            for (int c = 0; c < 6; ++c)
                tot_[c] += sub_[c];
            print(s, S("Sub"), columns, sub_);
            sub_.fill(0);
        });
        reportFooter().onFormat([this, columns](Section& s) { print(s, S("Tot"), columns, tot_); });
    }

private:
    static void print(Section& s, const QString& prefix, const QStringList& columns, const std::array<int, 6>& v)
    {
        for (int c = 0; c < 5; ++c)
            s.text(prefix + columns[c]).setText(QString::fromStdString(MinutosAHora(v[c], "000")));
        const QString bank = v[5] >= 0 ? u'+' + QString::fromStdString(MinutosAHora(v[5], "000"))
                                       : u'-' + QString::fromStdString(MinutosAHora(-v[5], "000"));
        s.text(prefix + columns[5]).setText(bank);
    }
    std::array<int, 6> sub_{}, tot_{};
};

// Q47R0425: the employee list grouped by the formula GROUP; the group header Section1 disappears in
// the continuous list.
class EmployeeList : public Layout {
public:
    explicit EmployeeList(const Settings& cfg) : Layout(S("Q47R0425"), cfg)
    {
        addTable(S("EMP"));
        addFormula(S("GROUP"), S("{EMP.EMPSEC}"));
        Group& g = addGroup(S("{@GROUP}"));
        Section& section1 = g.header();
        section1.setHeight(16);
        section1.addField(S("FldSector"), {0, 0, 200, 16}, S("{EMP.EMPSEC}"));
        section1.onFormat([this](Section& s) {
            s.setSuppress(prContinuo);
            s.setNewPageBefore(!prContinuo);
        });
        detail().setHeight(14);
        detail().addField(S("FldLeg"), {0, 0, 50, 14}, S("{EMP.EMPLEG}"));
        detail().addField(S("FldNom"), {50, 0, 120, 14}, S("{EMP.EMPNOM}"));
        detail().addField(S("FldTrj"), {0, 0, 0, 0}, S("{EMP.EMPTRJ}"));
        detail().addField(S("FldHor"), {0, 0, 0, 0}, S("{EMP.EMPHOR}"));
        detail().addField(S("FldExt"), {0, 0, 0, 0}, S("{EMP.EMPEXT}"));
        detail().addField(S("FldPar"), {0, 0, 0, 0}, S("{EMP.EMPPAR}"));
        for (auto* o : {&detail().field(S("FldTrj")), &detail().field(S("FldHor")), &detail().field(S("FldExt")), &detail().field(S("FldPar"))})
            o->setVisible(false);
        detail().addText(S("TxtTarjeta"), {180, 0, 60, 14}, {});
        detail().addText(S("TxtCupo"), {250, 0, 40, 14}, {});
        detail().addText(S("TxtExt"), {300, 0, 20, 14}, {});
        detail().addText(S("TxtPar"), {330, 0, 20, 14}, {});
        detail().onFormat([this](Section& s) {
            const auto card = qint64(s.field(S("FldTrj")).value().number());
            s.text(S("TxtTarjeta")).setText(cfg_.modoTouch == 1 ? QString::number(card, 16).toUpper()
                                                                : QStringLiteral("%1").arg(card, 5, 10, QChar(u'0')));
            const int quota = int(s.field(S("FldHor")).value().number());
            s.text(S("TxtCupo")).setText(QStringLiteral("%1:%2").arg(quota / 60, 2, 10, QChar(u'0')).arg(quota % 60, 2, 10, QChar(u'0')));
            s.text(S("TxtExt")).setText(s.field(S("FldExt")).value().number() != 0 ? S("S") : S("N"));
            s.text(S("TxtPar")).setText(s.field(S("FldPar")).value().number() != 0 ? S("S") : S("N"));
        });
    }
    bool prContinuo = false;
};

// Q47R0625 and Q47R0725: rows shaded alternately through the whole report.
void shadeRows(Section& detail, bool& flag)
{
    detail.onFormat([&flag](Section& s) {
        s.setBackground(flag ? QRgb(0xF0F0F0) : QRgb(0xFFFFFF));
        flag = !flag;
    });
}

// Q47R0625: punches grouped by day; the day header shows the date in the short date format.
class Punches : public Layout {
public:
    explicit Punches(const Settings& cfg) : Layout(S("Q47R0625"), cfg)
    {
        addTable(S("REG"));
        addTable(S("EMP"));
        addLink(S("REG"), {S("REGLEG")}, S("EMP"), {S("EMPLEG")});
        Group& day = addGroup(S("{REG.REGFEC}"));
        addSort(S("{REG.REGLEG}"));
        Section& section1 = day.header();
        section1.setHeight(16);
        section1.addField(S("FldFec"), {0, 0, 0, 0}, S("{REG.REGFEC}")).setVisible(false);
        section1.addText(S("TxtFecha"), {0, 0, 100, 16}, {});
        section1.onFormat([this](Section& s) {
            fechaTexto = s.field(S("FldFec")).value().toDisplay().trimmed();
            fecha = QDate(fechaTexto.mid(0, 4).toInt(), fechaTexto.mid(4, 2).toInt(), fechaTexto.mid(6, 2).toInt());
            s.text(S("TxtFecha")).setText(QLocale().toString(fecha, QLocale::ShortFormat));
        });
        detail().setHeight(14);
        detail().addField(S("FldNom"), {0, 0, 100, 14}, S("{EMP.EMPNOM}"));
        detail().addField(S("FldHor"), {100, 0, 60, 14}, S("{REG.REGHOR}"));
        onInitialize([this] { shaded = false; });  // a second pass starts white again
        shadeRows(detail(), shaded);
    }
    bool shaded = false;
    QString fechaTexto;
    QDate fecha;
};

// Q47R0725: employees' absences with the day's note; the first row grey.
class Absentees : public Layout {
public:
    explicit Absentees(const Settings& cfg) : Layout(S("Q47R0725"), cfg)
    {
        addTable(S("EMP"));
        addTable(S("AUREG"));
        addTable(S("DIARIO"));
        addLink(S("EMP"), {S("EMPLEG")}, S("AUREG"), {S("LINK")});
        addLink(S("AUREG"), {S("LINK"), S("XFEC")}, S("DIARIO"), {S("DIA_LEG"), S("DIA_FEC")}, Link::Kind::KeepUnmatched);
        addGroup(S("{EMP.EMPLEG}"));
        addSort(S("{AUREG.XFEC}"));
        detail().setHeight(14);
        detail().addField(S("FldNom"), {0, 0, 100, 14}, S("{EMP.EMPNOM}"));
        detail().addField(S("FldDia"), {100, 0, 60, 14}, S("{AUREG.XFEC}"));
        detail().addField(S("FldNota"), {160, 0, 100, 14}, S("{DIARIO.DIA_OBS}"));
        onInitialize([this] { shaded = true; });
        shadeRows(detail(), shaded);
    }
    bool shaded = false;
};

// ---- The callers' steps ----

void locate(Report& r, const QString& file)
{
    for (int t = 0; t < r.tableCount(); ++t)
        r.table(t).setLocation(file, QString(), QString());
}

void setFormulas(Report& r, const QHash<QString, QString>& texts)
{
    for (int i = 0; i < r.formulaCount(); ++i) {
        const auto it = texts.constFind(r.formula(i).name().toUpper());
        if (it != texts.constEnd())
            r.formula(i).setText(*it);
    }
}

// What the report chooser gives every layout; D and H as eight digits.
QHash<QString, QString> chooserFormulas(const Settings& cfg)
{
    return {{S("EMPRESA"), formulaLiteral(cfg.empresa)},
            {S("EMPCUIT"), formulaLiteral(S(" Cuit: ") + cfg.cuit)},
            {S("PERIODO"), formulaLiteral(S("01/01/2024 - 31/01/2024"))},
            {S("MES"), formulaLiteral(S("ENERO"))}};
}

QString processedDays(const QString& d, const QString& h) { return S("{AUREG.XFEC}>=") + d + S(" AND {AUREG.XFEC}<=") + h; }

QStringList texts(LayoutEngine& layout)
{
    layout.layoutAll();
    QStringList out;
    for (int p = 0; p < layout.pageCount(); ++p)
        for (const DrawItem& item : layout.page(p).items)
            if (const auto* t = std::get_if<DrawText>(&item))
                out << t->text;
    return out;
}

QStringList column(LayoutEngine& layout, int c)
{
    layout.layoutAll();
    QStringList out;
    for (const auto& row : layout.rows().rows)
        out << row[std::size_t(c)].text;
    return out;
}

class ReportLayouts : public ::testing::Test {
protected:
    void SetUp() override
    {
        vordat = dir.filePath(S("VORDAT.MDB"));
        tarinf = dir.filePath(S("TARINF.MDB"));
        fillMain(vordat.toStdString());
        fillWork(tarinf.toStdString());
        cfg.logoFile = dir.filePath(S("LOGO.BMP"));
        cfg.builtInLogo = QImage(8, 8, QImage::Format_RGB32);
        cfg.builtInLogo.fill(Qt::blue);
    }
    QTemporaryDir dir;
    QString vordat, tarinf;
    Settings cfg;
};

} // namespace

// Entries 1, 2 and 4: the period's processed days, a day without a note still listed, the company
// literals as typed, the day after the period left out; the holidays table does not multiply rows.
TEST_F(ReportLayouts, TimeCardsOfAPeriod)
{
    struct Case { bool holidays, notes; };
    for (const Case c : {Case{false, true}, Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.holidays * 2 + c.notes);
        TimeCard card(cfg, c.holidays, c.notes);
        locate(card, vordat);
        card.setSelectionFormula(processedDays(S("20240101"), S("20240131")));
        setFormulas(card, chooserFormulas(cfg));
        LayoutEngine& layout = card.layout();
        EXPECT_EQ(column(layout, 1), (QStringList{S("20240130"), S("20240131"), S("20240129"), S("20240131")}));
        const QStringList t = texts(layout);
        EXPECT_EQ(layout.pageCount(), 2);  // one employee per page
        EXPECT_EQ(t.count(cfg.empresa), 4);  // header text and {@EMPRESA} on both pages
        EXPECT_TRUE(t.contains(S(" Cuit: 30-12345678-9")));
        EXPECT_TRUE(t.contains(S("ENERO")));
        EXPECT_TRUE(t.contains(S("Tarjeta")));  // TITULO as stored
        EXPECT_EQ(t.contains(S("Llegó tarde")), c.notes);
        EXPECT_FALSE(t.contains(S("20240201")));
    }
    // A start after the end: nothing selected, the page still printed.
    TimeCard card(cfg, false, true);
    locate(card, vordat);
    card.setSelectionFormula(processedDays(S("20240201"), S("20240101")));
    EXPECT_EQ(card.layout().recordCount(), 0);
    EXPECT_TRUE(texts(card.layout()).contains(cfg.empresa));
}

// The common page header: data lines only with the setting on; LOGO.BMP when it is there and can be
// read, otherwise the built-in logo.
TEST_F(ReportLayouts, CommonPageHeader)
{
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    struct Case { int printData; bool logo; QRgb colour; };
    for (const Case c : {Case{1, true, qRgb(255, 0, 0)}, Case{0, false, qRgb(0, 0, 255)}}) {
        QFile::remove(cfg.logoFile);
        if (c.logo)
            ASSERT_TRUE(red.save(cfg.logoFile, "BMP"));
        cfg.imprimirDatosEmpresa = c.printData;
        TimeCard card(cfg, false, true);
        locate(card, vordat);
        const QStringList t = texts(card.layout());
        EXPECT_TRUE(t.contains(cfg.empresa));
        EXPECT_EQ(t.contains(cfg.direccion), c.printData != 0);
        EXPECT_EQ(t.contains(cfg.cuit), c.printData != 0);
        for (int p = 0; p < card.layout().pageCount(); ++p) {
            int images = 0;
            for (const DrawItem& item : card.layout().page(p).items)
                if (const auto* i = std::get_if<DrawImage>(&item)) {
                    ++images;
                    EXPECT_EQ(i->image.pixel(0, 0), c.colour);
                }
            EXPECT_EQ(images, 1) << p;
        }
    }
}

// Entries 3 and 5 over the work table: by section, two groups with their subtotals; by employee,
// one group whose subtotals are the totals; two hour banks of -001:15 give -002:30.
TEST_F(ReportLayouts, TotalsBySectorAndByEmployee)
{
    struct Case { const char* titulo; const char* sector; QStringList groups; int minus115, minus230; };
    const Case cases[] = {
        // rows -001:15 twice; subtotals -001:15 (O'BRIEN) and -001:15 (VENTAS, with a 000:00); total -002:30
        {"'Totales Por Sector'", "{INF.SEC}", {S("O'BRIEN"), S("VENTAS")}, 4, 1},
        // one group: subtotal and total both -002:30
        {"'Totales Por Empleado'", "if {INF.NOM}<>'' then ''", {S("")}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sector);
        Totals totals(cfg);
        locate(totals, tarinf);
        auto formulas = chooserFormulas(cfg);
        formulas.insert(S("TITULO"), S(c.titulo));
        formulas.insert(S("SECTOR"), S(c.sector));
        setFormulas(totals, formulas);
        LayoutEngine& layout = totals.layout();
        const QStringList t = texts(layout);
        QStringList groups;
        for (const GroupEntry& g : layout.groups())
            groups << g.text;
        EXPECT_EQ(groups, c.groups);
        EXPECT_EQ(t.count(S("-001:15")), c.minus115);
        EXPECT_EQ(t.count(S("-002:30")), c.minus230);
        EXPECT_EQ(t.count(S("+000:00")), 0);
        EXPECT_TRUE(t.contains(S(c.titulo).mid(1).chopped(1)));
        EXPECT_TRUE(t.contains(S("015:30")));  // total worked time
    }
}

// The employee list as the list window prepares it: by sector with one sector typed (a quote in its
// name), or continuous by legajo without section headers; shown in the viewer window.
TEST_F(ReportLayouts, EmployeeListBySectorOrByLegajo)
{
    {
        auto list = std::make_unique<EmployeeList>(cfg);
        locate(*list, vordat);
        setFormulas(*list, {{S("EMPRESA"), formulaLiteral(cfg.empresa)}, {S("GROUP"), S("{EMP.EMPSEC}")}});
        list->setSelectionFormula(S("{EMP.EMPSEC}=") + formulaLiteral(S("o'brien ").trimmed().toUpper()));
        LayoutEngine& layout = list->layout();
        EXPECT_EQ(column(layout, 1), QStringList{S("002")});
        const QStringList t = texts(layout);
        EXPECT_TRUE(t.contains(S("O'BRIEN")));
        EXPECT_TRUE(t.contains(S("00255")));
        EXPECT_TRUE(t.contains(S("07:30")));
    }
    cfg.modoTouch = 1;
    auto list = std::make_unique<EmployeeList>(cfg);
    EmployeeList* q47r0425 = list.get();
    q47::hours::frmReport viewer;
    viewer.setReport(std::move(list));
    locate(*q47r0425, vordat);
    q47r0425->prContinuo = true;
    setFormulas(*q47r0425, {{S("GROUP"), S("{EMP.EMPLEG}")}});
    viewer.setWindowTitle(S("Empleados"));
    viewer.ShowReport();
    EXPECT_EQ(viewer.windowTitle(), S("Empleados"));
    EXPECT_EQ(viewer.findChild<QLineEdit*>(S("TxtPage"))->text(), S("1"));
    LayoutEngine& layout = q47r0425->layout();
    EXPECT_EQ(column(layout, 1), (QStringList{S("001"), S("002"), S("003")}));
    const QStringList t = texts(layout);
    EXPECT_EQ(layout.pageCount(), 1);
    EXPECT_FALSE(t.contains(S("VENTAS")));  // no section headers
    EXPECT_EQ(column(layout, 3), (QStringList{S("2A"), S("FF"), S("7")}));  // touch mode: hexadecimal
    EXPECT_EQ(column(layout, 4), (QStringList{S("08:00"), S("07:30"), S("00:00")}));
    EXPECT_EQ(column(layout, 5), (QStringList{S("S"), S("N"), S("N")}));
}

// Entry 6: punches of the period grouped by day, the day's date in the short date format, rows
// shaded white, grey, white across days; a punch of no employee is not listed.
TEST_F(ReportLayouts, PunchesByDay)
{
    Punches punches(cfg);
    locate(punches, vordat);
    punches.setSelectionFormula(S("{REG.REGFEC}>=20240101 AND {REG.REGFEC}<=20240131"));
    setFormulas(punches, chooserFormulas(cfg));
    punches.findFormula(S("TITULO"))->setText(S("'Registraciones'"));
    LayoutEngine& layout = punches.layout();
    const QStringList t = texts(layout);
    EXPECT_TRUE(t.contains(QLocale().toString(QDate(2024, 1, 31), QLocale::ShortFormat)));
    EXPECT_TRUE(t.contains(QLocale().toString(QDate(2024, 1, 30), QLocale::ShortFormat)));
    EXPECT_EQ(punches.fechaTexto, S("20240131"));
    EXPECT_EQ(column(layout, 1), (QStringList{S("480"), S("1020"), S("485")}));
    QStringList fills;
    for (const DrawItem& item : layout.page(0).items)
        if (const auto* f = std::get_if<DrawFill>(&item))
            fills << f->color.name();
    EXPECT_EQ(fills, (QStringList{S("#ffffff"), S("#f0f0f0"), S("#ffffff")}));
}

// Entry 7: the period's absences, employee first; the first row grey; the same figures when laid out
// a second time (printing after the preview).
TEST_F(ReportLayouts, AbsenteesFirstRowGrey)
{
    Absentees absentees(cfg);
    locate(absentees, vordat);
    absentees.setSelectionFormula(processedDays(S("20240101"), S("20240131")) + S(" AND {AUREG.AUS}>0"));
    setFormulas(absentees, chooserFormulas(cfg));
    for (int pass = 0; pass < 2; ++pass) {
        absentees.invalidate();
        LayoutEngine& layout = absentees.layout();
        EXPECT_EQ(column(layout, 0), (QStringList{S("ANA"), S("BETO")}));
        QStringList fills;
        for (const DrawItem& item : layout.page(0).items)
            if (const auto* f = std::get_if<DrawFill>(&item))
                fills << f->color.name();
        EXPECT_EQ(fills, (QStringList{S("#f0f0f0"), S("#ffffff")})) << pass;
    }
}

// The report chooser's steps around the viewer: group tree off before the report is given, the
// caption, the first page and the page box.
TEST_F(ReportLayouts, ChooserShowsTheReportInTheViewer)
{
    QImage logo(60, 30, QImage::Format_RGB32);
    logo.fill(QColor(0x33, 0x66, 0x99));
    ASSERT_TRUE(logo.save(cfg.logoFile, "BMP"));
    q47::hours::frmReport viewer;
    viewer.viewer()->setGroupTreeVisible(false);
    auto card = std::make_unique<TimeCard>(cfg, false, true);
    TimeCard* report = card.get();
    viewer.setReport(std::move(card));
    locate(*report, vordat);
    viewer.setWindowTitle(S("Tarjeta"));
    report->setSelectionFormula(processedDays(S("20240101"), S("20240131")));
    setFormulas(*report, chooserFormulas(cfg));
    viewer.ShowReport();
    viewer.show();
    viewer.resize(900, 500);
    QApplication::processEvents();
    viewer.grab().save(QStringLiteral(Q47_BIN_DIR "/../report_layouts.png"));  // for a look
    EXPECT_FALSE(viewer.viewer()->groupTreeVisible());
    EXPECT_FALSE(viewer.findChild<QTreeWidget*>(S("GroupTree"))->isVisible());
    EXPECT_EQ(viewer.windowTitle(), S("Tarjeta"));
    EXPECT_EQ(viewer.viewer()->currentPage(), 1);
    viewer.Tb_Click(4);
    EXPECT_EQ(viewer.findChild<QLineEdit*>(S("TxtPage"))->text(), S("2"));

    // A file that cannot be read: the chooser lays out the first page before it shows the viewer,
    // and has the description for its own message.
    TimeCard missing(cfg, false, true);
    locate(missing, dir.filePath(S("NOESTA.MDB")));
    try {
        missing.layout().layoutUntil(0);
        ADD_FAILURE() << "no error";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.text().contains(S("NOESTA.MDB"))) << e.text().toStdString();
    }
}
