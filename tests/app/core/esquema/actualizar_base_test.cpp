// The schema level test and the upgrade of main databases of earlier layouts, on real files.
#include "app/core/AppError.h"
#include "app/core/DbSchema.h"
#include "app/core/Password.h"
#include "app/core/esquema/ActualizarBase.h"
#include "app/core/esquema/NivelEsquema.h"
#include "platform/dao/dao.h"
#include "tests/app/core/esquema/bases_antiguas.h"
#include "tests/main/archivo.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;
using q47::core::AppError;
using q47::dao::Database;
using q47::dao::RecordsetType;
using q47::dao::Value;
namespace esquema = q47::core::esquema;

namespace {

using q47::testing::LeerArchivo;

// The rows of a query as texts ("null" for null), for comparing tables.
std::vector<std::vector<std::string>> Filas(Database& db, const std::string& sql)
{
    // Every row becomes a list of texts in the query's field order; a null field is written "null"
    // so it never compares equal to an empty text.
    std::vector<std::vector<std::string>> filas;
    auto rs = db.openRecordset(sql, RecordsetType::Snapshot);
    for (; !rs.eof(); rs.moveNext()) {
        std::vector<std::string> f;
        for (int i = 0; i < rs.fieldCount(); ++i)
            f.push_back(rs.get(i).isNull() ? "null" : rs.get(i).asText());
        filas.push_back(f);
    }
    return filas;
}

// Each test works in its own temporary folder; carpeta_ ends with a slash so Ruta can join names
// by plain concatenation.
class ActualizarBaseTest : public ::testing::Test {
protected:
    void SetUp() override { carpeta_ = dir_.path().toStdString() + "/"; }

    std::string Ruta(const char* nombre) const { return carpeta_ + nombre; }

    // Writes a main database of an earlier layout level through bases_antiguas::Crear and opens
    // it; tests that call it more than once remove the file first.
    Database Antigua(int nivel, int dbv = 3)
    {
        bases_antiguas::Crear(Ruta(q47db::kMainDb), nivel, dbv);
        return Database::open(Ruta(q47db::kMainDb));
    }

    // Runs the upgrade with a calendar that holds `feriados` (days YYYYMMDD); the lines it logs go to log_.
    void Actualizar(Database& db, int nivel, std::set<int> feriados = {})
    {
        // The upgrade gets the folder for its files, the template to build the new database from,
        // a holiday test and a sink for the lines it logs.
        esquema::OpcionesActualizacion op;
        op.carpeta = carpeta_;
        op.plantilla = std::string(Q47_BIN_DIR) + "/" + q47db::kMainTemplate;
        // The date is turned into a YYYYMMDD number to look it up in the set, e.g. 2024-03-05
        // gives 2024*10000 + 3*100 + 5 = 20240305.
        op.esFeriado = [feriados](const QDate& d) { return feriados.count(d.year() * 10000 + d.month() * 100 + d.day()) > 0; };
        // Captured so tests can check which rows the upgrade reported, as the one about card 12
        // below.
        op.log = [this](const std::string& s) { log_.push_back(s); };
        esquema::ActualizarBase(db, nivel, op);
    }

    // Reopens the main database by path, which after an upgrade is the new file, not the handle
    // the upgrade was given.
    Database Nueva() { return Database::open(Ruta(q47db::kMainDb)); }

    QTemporaryDir dir_;
    std::string carpeta_;
    std::vector<std::string> log_;
};

// --- Level test ------------------------------------------------------------------------------------

TEST_F(ActualizarBaseTest, ElNivelSeReconocePorLosCamposConNombre)
{
    struct Caso {
        int nivel, dbv, esperado;
    };
    // Each case is fixture level, DBV value and expected level: the expected level follows the
    // fixture's fields, so level 5 with DBV 3 or 0 still reads 5, and level 0 with DBV 4 reads 0.
    for (const Caso c : {Caso{0, 4, 0}, Caso{5, 3, 5}, Caso{5, 0, 5}, Caso{3, 3, 3}, Caso{3, 7, 3}, Caso{1, 0, 1}, Caso{2, 0, 2}}) {
        // Removed so each round builds its file from nothing.
        fs::remove(Ruta(q47db::kMainDb));
        Database db = Antigua(c.nivel, c.dbv);
        EXPECT_EQ(esquema::NivelEsquema(db), c.esperado) << "fixture " << c.nivel << " DBV " << c.dbv;
        // Closed before the next round removes the file.
        db.close();
    }
}

TEST_F(ActualizarBaseTest, UnaBaseHechaConLaPlantillaEsActual)
{
    // The template's own layout is the current one, level 0.
    fs::copy_file(std::string(Q47_BIN_DIR) + "/" + q47db::kMainTemplate, Ruta(q47db::kMainDb));
    Database db = Nueva();
    EXPECT_EQ(esquema::NivelEsquema(db), 0);
}

TEST_F(ActualizarBaseTest, UnDbvNuloEsUnaVersionAnterior)
{
    Database db = Antigua(5);
    // A null DBV on a level 5 layout still reads as level 5.
    db.execute("UPDATE SYSTEM SET DBV=NULL");
    EXPECT_EQ(esquema::NivelEsquema(db), 5);
}

TEST_F(ActualizarBaseTest, LoQueNoSePuedeClasificarSeRechazaConUnMensajeClaro)
{
    struct Caso {
        const char* que;
        std::function<void(Database&)> preparar;
        std::function<std::vector<q47db::TableDef>()> tablas;
        const char* texto;
    };
    // Each case builds a database from a table list, adds or changes rows, and expects
    // NivelEsquema to throw an AppError whose text contains the given words.
    const std::vector<Caso> casos = {
        {"una base de una versión posterior", [](Database& db) { db.execute("UPDATE SYSTEM SET DBV=5"); },
         [] { return bases_antiguas::Tablas(0); }, "versión posterior"},
        {"SYSTEM sin filas", [](Database& db) { db.execute("DELETE FROM SYSTEM"); }, [] { return bases_antiguas::Tablas(0); },
         "SYSTEM"},
        {"AUREG sin FERIADO con un EMP de 13 campos", [](Database&) {},
         [] {
             // Level 3 tables with EMP swapped for the 13-field EMP of level 2: a mix of layouts
             // that NivelEsquema must refuse.
             auto t = bases_antiguas::Tablas(3);
             for (auto& x : t)
                 if (x.name == "EMP")
                     x = bases_antiguas::EmpNivel2();
             return t;
         },
         "no reconoce"},
        {"AUREG de campos desconocidos", [](Database&) {},
         [] {
             auto t = bases_antiguas::Tablas(0);
             // The first table entry becomes an AUREG with only LINK and XFEC, fields of no known
             // layout.
             t[0] = {"AUREG", {bases_antiguas::Tx("LINK", 10), bases_antiguas::Lg("XFEC")}, {}};
             return t;
         },
         "no reconoce"},
    };
    for (const auto& c : casos) {
        fs::remove(Ruta(q47db::kMainDb));
        q47db::CreateDatabaseFile(Ruta(q47db::kMainDb), c.tablas());
        Database db = Nueva();
        // A SYSTEM row with DBV 4 is added when the table exists, so the error comes only from
        // what preparar changes or from the table layout.
        if (db.hasTable("SYSTEM"))
            db.execute("INSERT INTO SYSTEM (DBV) VALUES (4)");
        c.preparar(db);
        // Any level returned here counts as a failure; only an AppError passes.
        try {
            esquema::NivelEsquema(db);
            ADD_FAILURE() << c.que << ": no error";
        } catch (const AppError& e) {
            EXPECT_NE(std::string(e.what()).find(c.texto), std::string::npos) << c.que << ": " << e.what();
        }
        db.close();
    }
}

// --- Conversions -----------------------------------------------------------------------------------

TEST_F(ActualizarBaseTest, Nivel1ConstruyeFichadasAusenciaYHorasNuevas)
{
    // The parameters fill E1 to S3, TOHN, LINK, FEC, XTOHN and XFEC in that order; the other
    // fields are the same in every row.
    Database db = Antigua(1);
    const char* ins = "INSERT INTO AUREG (E1,S1,E2,S2,E3,S3,TOHN,LINK,OVER,DIA,Error,FEC,TOHE,TAR,XTOHN,XTOHE,ORDEN,XFEC,XMNL) "
                      "VALUES (?,?,?,?,?,?,?,?,1,'LUN ','CANT',?,'01:00','00042',?,60,4,?,2)";
    // Two full pairs give ES " 08:00-12:00 13:00-17:00"; LINK " 100 " is trimmed to "100", and
    // XHORE takes XTOHN, 480.
    db.execute(ins, {"08:00", "12:00", "13:00", "17:00", "", nullptr, "08:00", " 100 ", "2024-03-04", 480, 20240304});
    // No punches and an empty time "  :  " give AUS 1 and an empty ES; TOHN stays "  :  " and
    // XHORE is 0.
    db.execute(ins, {"", "", nullptr, "", "", "", "  :  ", "100", "2024-03-05", 0, 20240305});
    // A null LINK becomes an empty text; with no punches but TOHN "04:00", AUS stays 0 and XHORE
    // takes 240.
    db.execute(ins, {"", "", "", "", "", "", "04:00", nullptr, "2024-03-06", 240, 20240306});
    // One pair and four nulls give ES " 08:00-12:00"; TOHN "0" and LINK "7" are kept as they are.
    db.execute(ins, {"08:00", "12:00", nullptr, nullptr, nullptr, nullptr, "0", "7", "2024-03-07", 0, 20240307});
    Actualizar(db, 1);

    Database n = Nueva();
    EXPECT_EQ(esquema::NivelEsquema(n), 0);
    const std::vector<std::vector<std::string>> esperado = {
        {"100", " 08:00-12:00 13:00-17:00", "0", "", "+  :  ", "0", "480", "  :  ", "  :  ", "  :  ", "0", "0", "0", "08:00", "1",
         "LUN ", "CANT", "2024-03-04", "01:00", "00042", "480", "60", "4", "20240304", "2"},
        {"100", "", "1", "", "+  :  ", "0", "0", "  :  ", "  :  ", "  :  ", "0", "0", "0", "  :  ", "1", "LUN ", "CANT", "2024-03-05",
         "01:00", "00042", "0", "60", "4", "20240305", "2"},
        {"", "", "0", "", "+  :  ", "0", "240", "  :  ", "  :  ", "  :  ", "0", "0", "0", "04:00", "1", "LUN ", "CANT", "2024-03-06",
         "01:00", "00042", "240", "60", "4", "20240306", "2"},
        {"7", " 08:00-12:00", "0", "", "+  :  ", "0", "0", "  :  ", "  :  ", "  :  ", "0", "0", "0", "0", "1", "LUN ", "CANT",
         "2024-03-07", "01:00", "00042", "0", "60", "4", "20240307", "2"},
    };
    // Ordered by rowid so the expected rows follow the insert order.
    EXPECT_EQ(Filas(n, "SELECT LINK,ES,AUS,DIF,CCH,XCCH,XHORE,HORE,HOEX2,HOFE,xHOFE,xHOEX2,FERIADO,TOHN,OVER,DIA,Error,FEC,TOHE,"
                       "TAR,XTOHN,XTOHE,ORDEN,XFEC,XMNL FROM AUREG ORDER BY rowid"),
              esperado);
}

TEST_F(ActualizarBaseTest, Nivel2ConstruyeLosIntervalosYCopiaElBancoDeHoras)
{
    // In level 2, dif1 to dif5 become one DIF text, skipping the empty and the null ones: " 04:00
    // 01:00 04:30".
    Database db = Antigua(2);
    db.execute("INSERT INTO AUREG (E1,S1,E2,S2,E3,S3,TOHN,LINK,FEC,XTOHN,XFEC,dif1,dif2,dif3,dif4,dif5,CCH,XCCH,XHORE,HORE) "
               "VALUES ('08:00','12:00','13:00','17:30','','','08:30','5','2024-03-04',510,20240304,"
               "'04:00','01:00','',NULL,'04:30','+00:30',30,510,'08:30')");
    // EMPHOR 8 is expected as 480 in the new EMP; EMPCUC is copied and the new fields get an empty
    // text or "  :  ".
    db.execute("INSERT INTO EMP (EMPTRJ,EMPNOM,EMPSEC,EMPLEG,EMPHOR,EMPCUC) VALUES (5,'ANA','ADM','5',8,77)");
    Actualizar(db, 2);

    Database n = Nueva();
    EXPECT_EQ(Filas(n, "SELECT ES,DIF,AUS,CCH,XCCH,XHORE,HORE,HOEX2,HOFE,xHOFE,xHOEX2,FERIADO FROM AUREG"),
              (std::vector<std::vector<std::string>>{
                  {" 08:00-12:00 13:00-17:30", " 04:00 01:00 04:30", "0", "+00:30", "30", "510", "08:30", "  :  ", "  :  ", "0", "0", "0"}}));
    EXPECT_EQ(Filas(n, "SELECT EMPLEG,EMPHOR,EMPCUC,EMPCUI,EMPSAHNO,EMPSAEX1,EMPSAEX2,EMPDOHNO,EMPDOEX1,EMPDOEX2,EMPHOEX2,EMPHOEX1 FROM EMP"),
              (std::vector<std::vector<std::string>>{
                  {"5", "480", "77", "", "  :  ", "  :  ", "  :  ", "  :  ", "  :  ", "  :  ", "  :  ", "  :  "}}));
}

TEST_F(ActualizarBaseTest, EmpleadosFichadasYUsuariosDeCualquierNivel)
{
    // Five employees: " 11 " must be trimmed, the null legajo of card 12 dropped, and EMPHOR 8
    // read as 480 while 40, 0 and 480 stay as they are.
    Database db = Antigua(1);
    const char* emp = "INSERT INTO EMP (EMPTRJ,EMPNOM,EMPSEC,EMPLEG,EMPHOR,EMPFIC,EMPEXT,EMPPAR,EMPCAL,EMPDAT1,EMPDAT2,EMPXTA) "
                      "VALUES (?,?,'PLANTA',?,?,2,1,0,1,3,4,?)";
    db.execute(emp, {11, "ANA", " 11 ", 8, "00011"});
    db.execute(emp, {12, "SIN LEGAJO", nullptr, 8, "00012"});
    db.execute(emp, {13, "LUIS", "13", 40, "00013"});
    db.execute(emp, {14, "EVA", "14", 0, "00014"});
    db.execute(emp, {15, "JUAN", "15", 480, "00015"});
    const char* reg = "INSERT INTO REG (REGTAR,REGHOR,REGFEC,REGREL,REGLEC,REGDWN,REGLEG,REGMNL) VALUES (?,480,20240304,'01','20',1,?,2)";
    db.execute(reg, {11, " 11 "});
    // A punch with a null legajo is kept, with REGLEG "XX".
    db.execute(reg, {99, nullptr});
    // A plain-text password, to check that the upgrade stores it as a hash.
    db.execute("INSERT INTO USU (USUNOM,USUPSW,USUADM) VALUES ('ANA','CLAVE',1)");
    Actualizar(db, 1);

    Database n = Nueva();
    EXPECT_EQ(Filas(n, "SELECT EMPTRJ,EMPNOM,EMPSEC,EMPLEG,EMPHOR,EMPFIC,EMPEXT,EMPPAR,EMPCAL,EMPDAT1,EMPDAT2,EMPXTA,EMPCUC,EMPCUI,"
                       "EMPSAHNO,EMPHOEX1 FROM EMP ORDER BY rowid"),
              (std::vector<std::vector<std::string>>{
                  {"11", "ANA", "PLANTA", "11", "480", "2", "1", "0", "1", "3", "4", "00011", "0", "", "  :  ", "  :  "},
                  {"13", "LUIS", "PLANTA", "13", "40", "2", "1", "0", "1", "3", "4", "00013", "0", "", "  :  ", "  :  "},
                  {"14", "EVA", "PLANTA", "14", "0", "2", "1", "0", "1", "3", "4", "00014", "0", "", "  :  ", "  :  "},
                  {"15", "JUAN", "PLANTA", "15", "480", "2", "1", "0", "1", "3", "4", "00015", "0", "", "  :  ", "  :  "}}));
    // The only logged line is about the employee dropped for having no legajo, card 12.
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("tarjeta 12"), std::string::npos) << log_[0];
    EXPECT_EQ(Filas(n, "SELECT REGTAR,REGHOR,REGFEC,REGREL,REGLEC,REGDWN,REGLEG,REGMNL FROM REG ORDER BY rowid"),
              (std::vector<std::vector<std::string>>{{"11", "480", "20240304", "01", "20", "1", "11", "2"},
                                                     {"99", "480", "20240304", "01", "20", "1", "XX", "2"}}));
    EXPECT_EQ(Filas(n, "SELECT USUNOM,USUADM FROM USU"), (std::vector<std::vector<std::string>>{{"ANA", "1"}}));
    // The plain password is stored in hash form.
    const std::string clave = Filas(n, "SELECT USUPSW FROM USU")[0][0];
    EXPECT_TRUE(IsPasswordHash(clave)) << clave;
    EXPECT_TRUE(CheckPassword("CLAVE", clave));
    // Old layouts without a calendar or notes get the template's.
    EXPECT_EQ(Filas(n, "SELECT COUNT(*) FROM FER"), (std::vector<std::vector<std::string>>{{"0"}}));
    EXPECT_EQ(Filas(n, "SELECT DBV FROM SYSTEM"), (std::vector<std::vector<std::string>>{{"4"}}));
}

TEST_F(ActualizarBaseTest, Niveles3y5CopianTodoYRecalculanFeriadoConservandoCalendarioYNotas)
{
    // Levels 3 and 5 share the checks; both files of the previous round are removed, including the
    // old copy the upgrade leaves behind.
    for (int nivel : {3, 5}) {
        fs::remove(Ruta(q47db::kMainDb));
        fs::remove(Ruta(q47db::kUpgradeOld));
        Database db = Antigua(nivel);
        const char* ins = "INSERT INTO AUREG (TOHN,LINK,OVER,DIA,Error,TOHE,TAR,FEC,XTOHN,XTOHE,ORDEN,XFEC,XMNL,CCH,XCCH,XHORE,HORE,"
                          "HOEX2,HOFE,xHOEX2,xHOFE,ES,DIF,AUS) VALUES ('08:00',' 9 ',0,'LUN ','',"
                          "'00:00','9',?,480,0,4,?,0,'+00:10',10,490,'08:10','01:00','02:00',60,120,' 08:00-16:10','08:10',0)";
        // The same row with FEC as a date, as a date and time, and null: all three must come
        // through with their data.
        db.execute(ins, {"2024-03-04", 20240304});
        db.execute(ins, {"2024-03-05 00:00:00", 20240305});
        db.execute(ins, {nullptr, 20240306});
        // Only level 5 has FERIADO; its 1 on 20240304 is not kept, since FERIADO is worked out
        // again from the calendar: 20240304 gives 0, 20240305 gives 1, 20240306 gives 0.
        if (nivel == 5)
            db.execute("UPDATE AUREG SET FERIADO=1 WHERE XFEC=20240304");
        db.execute("INSERT INTO EMP (EMPTRJ,EMPNOM,EMPLEG,EMPHOR,EMPCUC,EMPCUI,EMPSAHNO,EMPHOEX1) "
                   "VALUES (9,'ANA','9',480,5,'20-12345678-9','04:00','01:00')");
        // Calendar and notes rows must reach the new database unchanged.
        db.execute("INSERT INTO FER (FERFEC,FERDES,FERCOD) VALUES ('2024-03-05','CARNAVAL','20240305')");
        db.execute("INSERT INTO DIARIO (DIA_LEG,DIA_FEC,DIA_OBS) VALUES ('9',20240304,'LLEGO TARDE')");
        Actualizar(db, nivel, {20240305});

        Database n = Nueva();
        EXPECT_EQ(esquema::NivelEsquema(n), 0);
        EXPECT_EQ(Filas(n, "SELECT LINK,FERIADO,ES,DIF,CCH,XCCH,HOEX2,HOFE,xHOEX2,xHOFE,XHORE,HORE FROM AUREG ORDER BY rowid"),
                  (std::vector<std::vector<std::string>>{
                      {"9", "0", " 08:00-16:10", "08:10", "+00:10", "10", "01:00", "02:00", "60", "120", "490", "08:10"},
                      {"9", "1", " 08:00-16:10", "08:10", "+00:10", "10", "01:00", "02:00", "60", "120", "490", "08:10"},
                      {"9", "0", " 08:00-16:10", "08:10", "+00:10", "10", "01:00", "02:00", "60", "120", "490", "08:10"}}))
            << "level " << nivel;
        EXPECT_EQ(Filas(n, "SELECT EMPLEG,EMPCUC,EMPCUI,EMPSAHNO,EMPHOEX1 FROM EMP"),
                  (std::vector<std::vector<std::string>>{{"9", "5", "20-12345678-9", "04:00", "01:00"}}));
        EXPECT_EQ(Filas(n, "SELECT FERFEC,FERDES,FERCOD FROM FER"),
                  (std::vector<std::vector<std::string>>{{"2024-03-05", "CARNAVAL", "20240305"}}));
        EXPECT_EQ(Filas(n, "SELECT DIA_LEG,DIA_FEC,DIA_OBS FROM DIARIO"),
                  (std::vector<std::vector<std::string>>{{"9", "20240304", "LLEGO TARDE"}}));
        n.close();
    }
}

// --- Files -----------------------------------------------------------------------------------------

TEST_F(ActualizarBaseTest, LaBaseAnteriorQuedaComoOld01YLosRestosDeOtraActualizacionSeReemplazan)
{
    Database db = Antigua(5);
    db.execute("INSERT INTO REG (REGTAR,REGHOR,REGFEC,REGLEG) VALUES (1,2,20240101,'A')");
    db.execute("INSERT INTO FER (FERFEC,FERDES,FERCOD) VALUES ('2024-03-05','CARNAVAL','20240305')");
    // A snapshot of every row of seven tables plus each sqlite_master entry, so both the data and
    // the layout of the kept copy can be compared.
    const auto Todo = [](Database& d) {
        std::vector<std::vector<std::string>> t;
        for (const char* tabla : {"AUREG", "EMP", "REG", "DIARIO", "FER", "USU", "SYSTEM"})
            for (auto& f : Filas(d, std::string("SELECT * FROM ") + tabla))
                t.push_back(f);
        for (auto& f : Filas(d, "SELECT type, name, sql FROM sqlite_master ORDER BY name"))
            t.push_back(f);
        return t;
    };
    const auto antes = Todo(db);
    db.close();
    // Junk in place of the temporary file, its journal and the old copy, as if an earlier upgrade
    // had stopped; the upgrade must replace them.
    for (const char* resto : {"", "-journal"})
        std::ofstream(Ruta(q47db::kUpgradeTemp) + resto) << "resto";
    { std::ofstream(Ruta(q47db::kUpgradeOld)) << "resto"; }
    // Reopened because the handle was closed so the snapshot matched the file on disk.
    db = Nueva();
    Actualizar(db, 5);

    // The upgrade closes the handle it was given; the new database is reached by reopening the
    // path.
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(fs::exists(Ruta(q47db::kUpgradeTemp)));
    EXPECT_FALSE(fs::exists(Ruta(q47db::kUpgradeTemp) + "-journal"));
    // The old database is kept whole, in its old layout, as a compacted copy.
    Database vieja = Database::open(Ruta(q47db::kUpgradeOld));
    // The copy kept under kUpgradeOld holds the same rows and schema as the database before the
    // upgrade.
    EXPECT_EQ(Todo(vieja), antes);
    EXPECT_EQ(esquema::NivelEsquema(vieja), 5);
    vieja.close();
    Database n = Nueva();
    EXPECT_EQ(esquema::NivelEsquema(n), 0);
    EXPECT_EQ(Filas(n, "SELECT REGLEG FROM REG"), (std::vector<std::vector<std::string>>{{"A"}}));
}

TEST_F(ActualizarBaseTest, UnaFallaDejaLaBaseIntactaYLaProximaVezSeRepite)
{
    struct Caso {
        const char* que;
        std::function<void(Database&)> preparar;
        std::function<void(Database&)> arreglar;
        const char* texto;
    };
    // Two failures on level 1: a missing S3 field, reported by name, and an 11-character legajo;
    // the empty text of the second matches any message.
    const std::vector<Caso> casos = {
        {"un campo que el formato anterior no tiene",
         [](Database& db) { db.execute("ALTER TABLE AUREG DROP COLUMN S3"); },
         [](Database& db) { db.execute("ALTER TABLE AUREG ADD COLUMN S3 VARCHAR(5)"); }, "S3"},
        {"un legajo que no cabe",
         [](Database& db) {
             db.execute("INSERT INTO AUREG (LINK,FEC,XFEC) VALUES ('1','2024-01-01',20240101)");
             // The second LINK is too long for the new field, so the copy fails after the first
             // row went in.
             db.execute("INSERT INTO AUREG (LINK,FEC,XFEC) VALUES ('12345678901','2024-01-01',20240101)");
         },
         [](Database& db) { db.execute("UPDATE AUREG SET LINK='1234'"); }, ""},
    };
    for (const auto& c : casos) {
        fs::remove(Ruta(q47db::kMainDb));
        Database db = Antigua(1);
        db.execute("INSERT INTO REG (REGTAR,REGHOR,REGFEC,REGLEG) VALUES (1,2,20240101,'A')");
        c.preparar(db);
        db.close();
        // The file's bytes before the failed upgrade, compared after it to prove nothing was
        // written to it.
        const std::string antes = LeerArchivo(Ruta(q47db::kMainDb));
        db = Nueva();
        try {
            Actualizar(db, 1);
            ADD_FAILURE() << c.que << ": no error";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.texto), std::string::npos) << c.que << ": " << e.what();
        }
        db.close();
        EXPECT_EQ(LeerArchivo(Ruta(q47db::kMainDb)), antes) << c.que;
        // Nothing half-copied is visible in the new file.
        {
            // The temporary file is still there after a failure, and its AUREG has no rows.
            Database auxi = Database::open(Ruta(q47db::kUpgradeTemp));
            EXPECT_EQ(Filas(auxi, "SELECT COUNT(*) FROM AUREG"), (std::vector<std::vector<std::string>>{{"0"}})) << c.que;
        }
        // The next start finds the same level and repeats the whole upgrade.
        db = Nueva();
        // After the failure the level is still 1, so the next start repeats the whole upgrade.
        EXPECT_EQ(esquema::NivelEsquema(db), 1);
        c.arreglar(db);
        // With the cause repaired the same upgrade succeeds, and the REG row added before the
        // failure is in the new database.
        Actualizar(db, 1);
        Database n = Nueva();
        EXPECT_EQ(Filas(n, "SELECT REGLEG FROM REG"), (std::vector<std::vector<std::string>>{{"A"}})) << c.que;
        n.close();
    }
}

TEST_F(ActualizarBaseTest, TextosDeFichadasEIntervalos)
{
    // TextoES prefixes each non-empty entry with a space and each non-empty exit with a dash,
    // skipping empty ones: "08:00","12:00" give " 08:00-12:00".
    const std::string pares[6] = {"08:00", "12:00", "", "", "", ""};
    EXPECT_EQ(esquema::TextoES(pares), " 08:00-12:00");
    const std::string impar[6] = {"", "12:00", "13:00", "", "", "18:00"};
    // Traced: an empty E1 gives nothing and S1 gives "-12:00", E2 gives " 13:00", S2 and E3 give
    // nothing and S3 gives "-18:00".
    EXPECT_EQ(esquema::TextoES(impar), "-12:00 13:00-18:00");
    // TextoDIF prefixes each non-empty value with a space and skips the empty ones.
    const std::string difs[5] = {"", "04:00", "", "01:00", ""};
    EXPECT_EQ(esquema::TextoDIF(difs), " 04:00 01:00");
}

} // namespace
