// The processing engine on a real database file made from the template.
#include "app/core/AppError.h"
#include "app/hours/CompactarBase.h"
#include "app/hours/proceso/Procesar.h"
#include "platform/dao/dao_error.h"
#include "platform/dao/recordset.h"
#include "app/core/DbSchema.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

using namespace q47;
using namespace q47::hours;
namespace fs = std::filesystem;

namespace {

// The compaction's outcome as the engines report it: 0, or 1 with the text of its error.
int Compactar(dao::Database& db, const std::string& temporal, std::string& error)
{
    // A failure of any kind that derives from std::exception comes back as 1 with its description
    // in error; on success error is not cleared, so a string reused from an earlier call keeps its
    // old text.
    try {
        CompactarBase(db, temporal);
        return 0;
    } catch (const std::exception& e) {
        error = core::DescripcionError(e);
        return 1;
    }
}

// Records every callback the engine makes, so tests can check the first and last message, the
// progress values and how many beeps there were.
struct SinkPrueba : ProcesoSink {
    std::vector<std::string> mensajes;
    std::vector<double> progreso;
    int beeps = 0;
    int eventos = 0;
    void Mensaje(const std::string& t) override { mensajes.push_back(t); }
    void Progreso(double p) override { progreso.push_back(p); }
    void Beep() override { ++beeps; }
    void Eventos() override { ++eventos; }
};

class ProcesarTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder with a fresh VORDAT.MDB, so rows written by one test
    // never reach another.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        carpeta_ = fs::path(dir_.path().toStdString());
        // Uses the built template file when the build folder has one; otherwise the main template
        // is written from the schema code. Either way the schema is the same.
        const fs::path plantilla = fs::path(Q47_BIN_DIR) / "Q47BDA.Q47";
        if (fs::exists(plantilla))
            fs::copy_file(plantilla, carpeta_ / "VORDAT.MDB");
        else
            q47db::WriteMainTemplate((carpeta_ / "VORDAT.MDB").string());
        // The engine's temporary copies, PROCESO.TMP and its journal files, are looked for in this
        // same folder by the tests below.
        db_ = dao::Database::open((carpeta_ / "VORDAT.MDB").string());
    }

    // Every employee made here has a daily quota of 480 minutes (EMPHOR) and two overtime bands of
    // '02:00', which is 120 minutes each. The card number is trj, and cal and par default to 1 and
    // 0.
    void Empleado(const std::string& leg, int trj, int cal = 1, int par = 0)
    {
        db_.execute("INSERT INTO EMP (EMPTRJ, EMPNOM, EMPSEC, EMPLEG, EMPHOR, EMPFIC, EMPEXT, EMPPAR, EMPCAL,"
                    " EMPSAHNO, EMPSAEX1, EMPSAEX2, EMPDOHNO, EMPDOEX1, EMPDOEX2, EMPHOEX1, EMPHOEX2)"
                    " VALUES (?, 'NOMBRE', 'SECCION', ?, 480, 2, 1, ?, ?, '00:00', '00:00', '00:00', '00:00',"
                    " '00:00', '00:00', '02:00', '02:00')",
                    {trj, leg, par, cal});
    }

    void Fichada(const std::string& leg, int fecha, const char* hora, int tarjeta = 0)
    {
        // Takes two digits of hour and everything after the colon as minutes, so "17:07" becomes
        // 17*60+7 = 1027. The hour must have two digits.
        const int minutos = std::stoi(std::string(hora).substr(0, 2)) * 60 + std::stoi(std::string(hora).substr(3));
        db_.execute("INSERT INTO REG (REGTAR, REGHOR, REGFEC, REGREL, REGLEC, REGDWN, REGLEG, REGMNL)"
                    " VALUES (?, ?, ?, '01', '20', 1, ?, 2)",
                    {tarjeta, minutos, fecha, leg});
    }

    void FilaVieja(const std::string& leg, int fecha, const char* tohn)
    {
        // Writes a processed-day row directly, as an earlier run or a hand correction would leave
        // it. TOHN is text, so the tests can later find this exact row by that value.
        db_.execute("INSERT INTO AUREG (LINK, XFEC, TOHN, XTOHN) VALUES (?, ?, ?, 1)", {leg, fecha, tohn});
    }

    long long Contar(const std::string& sql, const std::vector<dao::Value>& p = {})
    {
        // Returns the first column of the first row. It serves both for COUNT(*) and for reading a
        // single stored value such as XTOHN.
        dao::Recordset rs = db_.openRecordset(sql, dao::RecordsetType::Snapshot, p);
        return rs.get(0).asInt();
    }

    std::int16_t Correr(QDate desde, QDate hasta, std::string& error)
    {
        // Passes the fixture's cfg_ and sink_, so a change a test makes to cfg_ applies to every
        // later call.
        return Procesar(db_, cfg_, desde, hasta, sink_, error);
    }

    QTemporaryDir dir_;
    fs::path carpeta_;
    dao::Database db_;
    ConfigProceso cfg_;
    SinkPrueba sink_;
};

// Monday 4 through Sunday 10 March 2024 is seven days inclusive, so a full run writes 7 rows per
// employee.
const QDate kLunes(2024, 3, 4);
const QDate kDomingo(2024, 3, 10);

TEST_F(ProcesarTest, UnaFilaPorEmpleadoYDiaConSusTextos)
{
    // Inserted out of legajo order. The engine writes rows for every employee in EMP, and "300",
    // with cal 0, still gets its seven days.
    Empleado("200", 7);
    Empleado("100", 42);
    Empleado("300", 9, /*cal*/ 0);
    Fichada("100", 20240304, "08:00");
    Fichada("100", 20240304, "17:07");
    Fichada("100", 20240304, "12:00");
    Fichada("100", 20240304, "13:00");
    // Punches under legajo "XX" stand for punches that match no employee.
    Fichada("XX", 20240304, "09:00");
    Fichada("XX", 20240304, "18:00");
    Empleado("XX", 3);   // even an employee keyed "XX" never gets the unassigned punches

    std::string error;
    ASSERT_EQ(Correr(kLunes, kDomingo, error), 0) << error;
    // Four employees times seven days gives 28 rows. The count of 7 for "XX" together with the
    // all-empty ES shows that the XX punches were not attached to the XX employee's days.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG"), 28);
    for (const char* leg : {"100", "200", "300", "XX"})
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG WHERE LINK=?", {leg}), 7) << leg;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG WHERE LINK='XX' AND ES=''"), 7);

    dao::Recordset rs = db_.openRecordset("SELECT * FROM AUREG WHERE LINK='100' AND XFEC=20240304",
                                          dao::RecordsetType::Snapshot);
    ASSERT_FALSE(rs.eof());
    // Card 42 is padded to five digits under the default configuration.
    EXPECT_EQ(rs.get("TAR").asText(), "00042");
    EXPECT_EQ(rs.get("FEC").asText().substr(0, 10), "2024-03-04");
    EXPECT_EQ(rs.get("DIA").asText(), "LUN ");
    EXPECT_EQ(rs.get("ORDEN").asInt(), 4);
    EXPECT_EQ(rs.get("Error").asText(), std::string(30, ' '));
    // The punches were inserted out of order, yet they come out sorted. The inner pair of punches
    // is joined with a dash.
    EXPECT_EQ(rs.get("ES").asText(), "08:00 12:00-13:00 17:07");
    // 08:00 to 12:00 gives 04:00, the 12:00 to 13:00 gap gives 01:00, and 13:00 to 17:07 gives
    // 04:07.
    EXPECT_EQ(rs.get("DIF").asText(), "04:00 01:00 04:07");
    EXPECT_EQ(rs.get("TOHN").asText(), "08:00");
    EXPECT_EQ(rs.get("XTOHN").asInt(), 480);
    // The worked total is 04:00 + 04:07 = 08:07. Only the 480 quota counts as normal time, and no
    // overtime or bank text is written.
    EXPECT_EQ(rs.get("HORE").asText(), "08:07");
    EXPECT_EQ(rs.get("TOHE").asText(), "  :  ");
    EXPECT_EQ(rs.get("CCH").asText(), "  :  ");
    EXPECT_TRUE(rs.get("XMNL").isNull());
    rs.close();

    // Employees in card order, one beep each plus the one of the start, progress to 100.
    EXPECT_EQ(sink_.beeps, 5);
    EXPECT_EQ(sink_.mensajes.front(), "Procesando");
    EXPECT_EQ(sink_.mensajes.back(), "Proceso Finalizado");
    ASSERT_FALSE(sink_.progreso.empty());
    EXPECT_EQ(sink_.progreso.front(), 0.0);
    EXPECT_EQ(sink_.progreso.back(), 100.0);
    // After a successful run the compaction copy is gone and the original database is open again.
    EXPECT_FALSE(fs::exists(carpeta_ / "PROCESO.TMP"));
    EXPECT_TRUE(db_.isOpen());
}

TEST_F(ProcesarTest, OtrosPeriodosYNotasQuedanIntactos)
{
    Empleado("100", 42);
    FilaVieja("100", 20240303, "01:00");
    FilaVieja("100", 20240311, "02:00");
    FilaVieja("100", 20240305, "03:00");
    FilaVieja("BAJA", 20240305, "04:00");   // legajo no longer in EMP
    db_.execute("INSERT INTO DIARIO (DIA_LEG, DIA_FEC, DIA_OBS) VALUES ('100', 20240305, 'nota')");

    std::string error;
    ASSERT_EQ(Correr(kLunes, kDomingo, error), 0) << error;
    // Rows dated before and after the period keep their values.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG WHERE XFEC=20240303 AND TOHN='01:00'"), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG WHERE XFEC=20240311 AND TOHN='02:00'"), 1);
    // Within the period, the old row of "100" is replaced by the new one and the row of "BAJA" is
    // deleted, which leaves exactly one row.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG WHERE XFEC=20240305"), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG WHERE LINK='BAJA'"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM DIARIO WHERE DIA_OBS='nota'"), 1);
}

TEST_F(ProcesarTest, UnaFallaAMitadConservaElPeriodoAnterior)
{
    for (int i = 0; i < 20; ++i)
        Empleado("E" + std::to_string(i), 100 + i);
    FilaVieja("E3", 20240305, "09:99");   // a correction made in the hours editor
    // The trigger fires on the 100th insert of the period, partway through the 140 rows of 20
    // employees times 7 days.
    db_.execute("CREATE TRIGGER falla BEFORE INSERT ON AUREG"
                " WHEN (SELECT COUNT(*) FROM AUREG WHERE XFEC>=20240304 AND XFEC<=20240310)>=99"
                " BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");

    std::string error;
    const std::int16_t r = Correr(kLunes, kDomingo, error);
    EXPECT_NE(r, 0);
    EXPECT_NE(error.find("disco lleno"), std::string::npos) << error;
    ASSERT_TRUE(db_.isOpen());
    // Only the single older row remains, so the deletion of the period and the partial inserts
    // were undone together, and the hand correction of E3 survives.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG"), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG WHERE LINK='E3' AND TOHN='09:99'"), 1);

    // The database stays usable: without the fault the next run writes the period.
    db_.execute("DROP TRIGGER falla");
    // Starts the second run with an empty sink.
    sink_ = SinkPrueba{};
    ASSERT_EQ(Correr(kLunes, kDomingo, error), 0) << error;
    // The hand-corrected row of E3 is now replaced by the computed one, since the count is exactly
    // 20 times 7.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG"), 140);
}

TEST_F(ProcesarTest, UnaTarjetaQueNoCabeEnTARRechazaLaCorridaYConservaElPeriodo)
{
    // With CARDDIGIT 20 a one-digit card pads to 15 characters and fits; a two-digit card would
    // need 16, more than AUREG.TAR holds.
    Empleado("100", 7);
    Empleado("200", 42);
    FilaVieja("200", 20240305, "09:99");
    cfg_.LongTarjeta = 20;
    std::string error;
    // The overlong card text rejects the whole run with kProcesoFallido instead of storing a
    // cut-down text, and the previous period stays as it was.
    EXPECT_EQ(Correr(kLunes, kDomingo, error), kProcesoFallido);
    EXPECT_EQ(error, "Error: el texto de tarjeta 0000000000000042 del legajo 200 tiene 16 caracteres, más de los 15"
                     " que se guardan: revise los dígitos de tarjeta (CARDDIGIT) de la configuración");
    ASSERT_TRUE(db_.isOpen());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG"), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG WHERE LINK='200' AND TOHN='09:99'"), 1);

    cfg_.LongTarjeta = 15;
    ASSERT_EQ(Correr(kLunes, kDomingo, error), 0) << error;
    // With 15 digits each card text fills TAR exactly, and both employees get all seven days.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG WHERE TAR='000000000000042'"), 7);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG WHERE TAR='000000000000007'"), 7);
}

TEST_F(ProcesarTest, UnTemporalViejoNoImpideLaCompactacion)
{
    Empleado("100", 42);
    {
        // A stale file left under the copy's name must be overwritten or removed and must not make
        // the run fail.
        std::ofstream viejo(carpeta_ / "PROCESO.TMP");
        viejo << "resto de una corrida fallida";
    }
    std::string error;
    ASSERT_EQ(Correr(kLunes, kLunes, error), 0) << error;
    EXPECT_FALSE(fs::exists(carpeta_ / "PROCESO.TMP"));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG"), 1);
}

TEST_F(ProcesarTest, UnaCompactacionFallidaDejaLaBaseAbierta)
{
    Empleado("100", 42);
    // A non-empty folder under the copy's name means the copy cannot be created there.
    fs::create_directories(carpeta_ / "DEPURA.TMP" / "ocupado");
    std::string error;
    // The test calls the compaction directly, apart from any processing. The database must stay
    // open and usable, and the original file must stay in place.
    EXPECT_NE(Compactar(db_, "DEPURA.TMP", error), 0);
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(db_.isOpen());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM EMP"), 1);
    EXPECT_TRUE(fs::exists(carpeta_ / "VORDAT.MDB"));
}

TEST_F(ProcesarTest, LaCompactacionReemplazaElArchivoYReabre)
{
    Empleado("100", 42);
    std::string error;
    ASSERT_EQ(Compactar(db_, "DEPURA.TMP", error), 0) << error;
    EXPECT_TRUE(db_.isOpen());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM EMP"), 1);
    // On success the temporary copy does not remain beside the database.
    EXPECT_FALSE(fs::exists(carpeta_ / "DEPURA.TMP"));
}

TEST_F(ProcesarTest, PeriodoInvertidoNoBorraNiEscribePeroCompacta)
{
    Empleado("100", 42);
    FilaVieja("100", 20240304, "01:00");
    std::string error;
    // A start after the end is not an error. The result is 0, nothing is deleted or written, and
    // the old 01:00 row remains.
    ASSERT_EQ(Correr(kDomingo, kLunes, error), 0) << error;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG"), 1);
    EXPECT_EQ(sink_.mensajes.back(), "Proceso Finalizado");
}

TEST_F(ProcesarTest, CompactacionFallidaTrasProcesarTieneSuPropioResultado)
{
    Empleado("100", 42);
    Fichada("100", 20240304, "08:00");
    Fichada("100", 20240304, "17:00");
    FilaVieja("100", 20240304, "01:00");
    // A folder holds the name of the compaction copy.
    fs::create_directories(carpeta_ / "PROCESO.TMP" / "ocupado");
    std::string error;
    // This failure has its own result, separate from kProcesoFallido and kProcesoRechazado,
    // because the processed rows are already stored.
    EXPECT_EQ(Correr(kLunes, kLunes, error), kCompactacionFallida);
    // The message says that processing was done and names the blocked copy path, not the database
    // file.
    EXPECT_NE(error.find("se procesó"), std::string::npos) << error;
    EXPECT_NE(error.find((carpeta_ / "PROCESO.TMP").string()), std::string::npos) << error;
    EXPECT_EQ(error.find("VORDAT.MDB"), std::string::npos) << error;
    // The new time card is stored and the database is open.
    ASSERT_TRUE(db_.isOpen());
    // The day's 540 worked minutes, 08:00 to 17:00, give the 480 quota as normal time, and this
    // value is read back after the failed compaction.
    EXPECT_EQ(Contar("SELECT XTOHN FROM AUREG WHERE LINK='100' AND XFEC=20240304"), 480);
}

TEST_F(ProcesarTest, UnDiarioViejoJuntoALaCopiaSeQuita)
{
    Empleado("100", 42);
    // Leftover journal and wal files beside the copy name are removed too, so that they cannot be
    // applied to a new copy.
    for (const char* resto : {"PROCESO.TMP-journal", "PROCESO.TMP-wal"}) {
        std::ofstream viejo(carpeta_ / resto);
        viejo << "diario de una compactación fallida";
    }
    std::string error;
    ASSERT_EQ(Correr(kLunes, kLunes, error), 0) << error;
    EXPECT_FALSE(fs::exists(carpeta_ / "PROCESO.TMP-journal"));
    EXPECT_FALSE(fs::exists(carpeta_ / "PROCESO.TMP-wal"));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG"), 1);
}

TEST_F(ProcesarTest, ValoresFueraDeRangoNoDesbordan)
{
    // A quota of hours far below zero, one beyond any day, and punches outside the day.
    // (-35791395 hours are -2147483700 minutes, below the 32-bit range.)
    db_.execute("INSERT INTO EMP (EMPTRJ, EMPLEG, EMPHOR, EMPFIC, EMPEXT, EMPPAR, EMPCAL, EMPHOEX1, EMPHOEX2)"
                " VALUES (1, 'NEG', -35791395, 2, 1, 0, 1, '02:00', '02:00')");
    db_.execute("INSERT INTO EMP (EMPTRJ, EMPLEG, EMPHOR, EMPFIC, EMPEXT, EMPPAR, EMPCAL, EMPHOEX1, EMPHOEX2)"
                " VALUES (2, 'HUGE', 2147483647, 2, 1, 0, 1, '02:00', '02:00')");
    for (const char* leg : {"NEG", "HUGE"}) {
        Fichada(leg, 20240304, "08:00");
        Fichada(leg, 20240304, "17:00");
    }
    // Minutes outside 0..1439 are left out like punches of a day that does not exist.
    db_.execute("INSERT INTO REG (REGTAR, REGHOR, REGFEC, REGLEG) VALUES (1, -2147483000, 20240304, 'NEG')");
    // Both out-of-range minutes, one negative and one huge, are dropped, which is why ES below
    // shows only the two real punches.
    db_.execute("INSERT INTO REG (REGTAR, REGHOR, REGFEC, REGLEG) VALUES (1, 2000000000, 20240304, 'NEG')");
    std::string error;
    ASSERT_EQ(Correr(kLunes, kLunes, error), 0) << error;
    dao::Recordset neg = db_.openRecordset("SELECT * FROM AUREG WHERE LINK='NEG'", dao::RecordsetType::Snapshot);
    ASSERT_FALSE(neg.eof());
    EXPECT_EQ(neg.get("ES").asText(), "08:00 17:00");
    EXPECT_EQ(neg.get("XTOHN").asInt(), 0);       // no quota: nothing is normal time
    EXPECT_EQ(neg.get("XHORE").asInt(), 540);
    EXPECT_EQ(neg.get("XTOHE").asInt(), 120);     // bands A and B of 120 come first
    EXPECT_EQ(neg.get("xHOEX2").asInt(), 120);
    // Of 540 worked minutes, the bands take 120 and 120 and the rest, 540 - 240 = 300, goes to the
    // bank.
    EXPECT_EQ(neg.get("XCCH").asInt(), 300);
    EXPECT_EQ(neg.get("Error").asText(), std::string(30, ' '));
    dao::Recordset huge = db_.openRecordset("SELECT * FROM AUREG WHERE LINK='HUGE'", dao::RecordsetType::Snapshot);
    ASSERT_FALSE(huge.eof());
    EXPECT_EQ(huge.get("XTOHN").asInt(), 540);    // all below the quota is normal time
    // The HUGE row carries an error text, while the NEG row's Error stays blank.
    EXPECT_EQ(huge.get("Error").asText().substr(0, 5), " HORA");

    // A rounding unit beyond the hour is refused before anything is touched.
    cfg_.Redondeo = 2147483647;
    // Unlike the period check, this case passes through without setting a message first; error
    // still holds text from the previous run, and the test only checks that ROUND appears in it.
    EXPECT_EQ(Correr(kLunes, kLunes, error), kProcesoRechazado);
    EXPECT_NE(error.find("ROUND"), std::string::npos) << error;
}

TEST_F(ProcesarTest, PeriodoOUnidadesInvalidasSeRechazanSinTocarNada)
{
    Empleado("100", 42);
    FilaVieja("100", 20240304, "01:00");
    struct Caso {
        QDate desde, hasta;
        int ul, round;
        const char* mensaje;
    } casos[] = {
        {QDate(2024, 1, 1), QDate(2024, 2, 1), 30, 15, "El período de procesamiento no puede ser mayor a 1 mes"},
        {kLunes, kDomingo, 0, 15, "Error: la unidad de liquidación (UL) debe estar entre 1 y 32767 minutos"},
        {kLunes, kDomingo, 30, 0, "Error: la unidad de redondeo (ROUND) debe estar entre 1 y 60 minutos"},
        {kLunes, kDomingo, 30, 61, "Error: la unidad de redondeo (ROUND) debe estar entre 1 y 60 minutos"},
    };
    // cfg_ carries over between cases, so each case sets both UL and Redondeo. 1 January to 1
    // February is one day more than a month.
    for (const Caso& c : casos) {
        cfg_.UL = c.ul;
        cfg_.Redondeo = c.round;
        std::string error;
        EXPECT_EQ(Correr(c.desde, c.hasta, error), kProcesoRechazado);
        EXPECT_EQ(error, c.mensaje);
        // Every rejection leaves the older row untouched.
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG WHERE TOHN='01:00'"), 1);
    }
}

TEST_F(ProcesarTest, CamposNulosDelEmpleadoLeenCeroYSinCuota)
{
    // Leaving out EMPHOR, the bands and the other fields makes them NULL. They are read as 0,
    // which means no quota and no bands.
    db_.execute("INSERT INTO EMP (EMPTRJ, EMPLEG, EMPCAL) VALUES (5, 'NULO', 1)");
    Fichada("NULO", 20240304, "08:00");
    Fichada("NULO", 20240304, "12:00");
    std::string error;
    ASSERT_EQ(Correr(kLunes, kLunes, error), 0) << error;
    dao::Recordset rs = db_.openRecordset("SELECT * FROM AUREG WHERE LINK='NULO'", dao::RecordsetType::Snapshot);
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.get("AUS").asInt(), 0);
    EXPECT_EQ(rs.get("Error").asText(), std::string(30, ' '));
    // 08:00 to 12:00 is 240 minutes, and with no quota all of it goes to the bank.
    EXPECT_EQ(rs.get("XHORE").asInt(), 240);
    EXPECT_EQ(rs.get("XCCH").asInt(), 240);   // no quota: all to the hour bank
    EXPECT_EQ(rs.get("TAR").asText(), "00005");
}

TEST_F(ProcesarTest, FeriadosDelCalendarioYTurnoNoche)
{
    // par 1 marks the night shift, so the 05:30 punch of the 5th closes the 22:00 punch of the 4th
    // on the 4th's row.
    Empleado("100", 42, 1, /*par*/ 1);
    // The holiday is matched by the FERCOD text of the day; the time of day in FERFEC does not
    // matter.
    db_.execute("INSERT INTO FER (FERFEC, FERDES, FERCOD) VALUES ('2024-03-05 10:30:00', 'FERIADO', '20240305')");
    Fichada("100", 20240304, "22:00");
    Fichada("100", 20240305, "05:30");
    Fichada("100", 20240306, "05:00");   // day after the period: not read
    std::string error;
    ASSERT_EQ(Correr(kLunes, QDate(2024, 3, 5), error), 0) << error;
    dao::Recordset rs = db_.openRecordset("SELECT XFEC, ES, FERIADO, AUS FROM AUREG ORDER BY XFEC",
                                          dao::RecordsetType::Snapshot);
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.get("ES").asText(), "22:00 05:30");
    EXPECT_EQ(rs.get("FERIADO").asInt(), 0);
    rs.moveNext();
    ASSERT_FALSE(rs.eof());
    // The 5th has no punches of its own, because its 05:30 punch went to the previous day. It is
    // marked as a holiday and not as an absence.
    EXPECT_EQ(rs.get("ES").asText(), "");
    EXPECT_EQ(rs.get("FERIADO").asInt(), 1);
    EXPECT_EQ(rs.get("AUS").asInt(), 0);
}

} // namespace

namespace {

TEST_F(ProcesarTest, UnaCompactacionQueFallaTrasCerrarReabreLaBaseOriginal)
{
    Empleado("100", 42);
    std::string error;
    // The copy cannot be written (its folder does not exist): the original is opened again.
    EXPECT_NE(Compactar(db_, "no-existe/PROCESO.TMP", error), 0);
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(db_.isOpen());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM EMP"), 1);
    // After the failed copy the same original file is reopened, not the copy path.
    EXPECT_EQ(db_.path(), (carpeta_ / "VORDAT.MDB").string());
}

} // namespace

TEST_F(ProcesarTest, UnBancoDeCienHorasOMasSeGuardaConElTextoQueCabeEnCCH)
{
    // A tolerance far beyond the unit settles half an hour as 6720 minutes: 480 normal, 120 and 120
    // of overtime and 6000 to the bank, whose text would need seven characters.
    Empleado("100", 42);
    Fichada("100", 20240304, "08:00");
    Fichada("100", 20240304, "08:30");
    cfg_.UL = 1;
    // Settling 30 minutes with a tolerance of 6690 on a one-minute unit gives 30 + 6690 = 6720.
    cfg_.Tul = 6690;
    std::string error;
    ASSERT_EQ(Correr(kLunes, kLunes, error), 0) << error;
    dao::Recordset rs = db_.openRecordset("SELECT CCH, XCCH FROM AUREG WHERE LINK='100'", dao::RecordsetType::Snapshot);
    ASSERT_FALSE(rs.eof());
    // The text of 100 hours or more is capped at what CCH can hold, while XCCH keeps the full 6720
    // - 480 - 120 - 120 = 6000.
    EXPECT_EQ(rs.get("CCH").asText(), "+99:99");
    EXPECT_EQ(rs.get("XCCH").asInt(), 6000);
}
