// The purge on a program folder made from the templates, without widgets.
#include "app/hours/depura/clsDepura.h"
#include "tests/app/hours/carpeta_programa.h"

using namespace q47;
using namespace q47::hours;
namespace fs = std::filesystem;

namespace {

class ClsDepuraTest : public pruebas::CarpetaPrograma {
protected:
    ClsDepuraTest()
    {
        cfg.Desde = QDate(2024, 1, 1);
        dao::Transaction tx(db);
        Empleado("A", 1);
        Empleado("B", 2);
        // For each legajo (the unassigned ones too): a row the day before, on and after the chosen day.
        for (const std::string leg : {"A", "B", "XX"})
            for (int dia : {20240229, 20240301, 20240302}) {
                Fichada(leg, 1, dia, 480);
                if (leg != "XX") {
                    db.execute("INSERT INTO AUREG (LINK, XFEC) VALUES (?, ?)", {leg, dia});
                    db.execute("INSERT INTO DIARIO (DIA_LEG, DIA_FEC, DIA_OBS) VALUES (?, ?, 'N')", {leg, dia});
                }
            }
        tx.commit();
        // The work database holds rows of an earlier report.
        fs::copy_file(Ruta(q47db::kWorkTemplate), Ruta(q47db::kWorkDb));
        auto inf = dao::Database::open(Ruta(q47db::kWorkDb));
        inf.execute("INSERT INTO INF (LEG) VALUES ('VIEJO')");
        inf.close();
    }

    FormDepura Form(bool registros, bool tarjetas, const char* legajo = "")
    {
        return {registros, tarjetas, QString::fromUtf8(legajo), QDate(2024, 3, 1)};
    }
    // The operator answers Yes to the next n questions.
    void Si(int n)
    {
        for (int i = 0; i < n; ++i)
            operador.queueAnswer(ui::Answer::Yes);
    }
    // Whether the purge deleted (the window then closes); resultado keeps how it ended.
    bool Depurar(FormDepura& form)
    {
        resultado = depura.Depurar(form, [this](const QString& t) { mensajes << t; });
        return resultado != ResultadoDepuracion::NoHecha;
    }
    long long Filas(const char* tabla, const char* campoLeg, const std::string& leg)
    {
        return Contar(std::string("SELECT COUNT(*) FROM ") + tabla + " WHERE " + campoLeg + "=?", {leg});
    }
    long long FilasInf()
    {
        auto inf = dao::Database::open(Ruta(q47db::kWorkDb));
        dao::Recordset rs = inf.openRecordset("SELECT COUNT(*) FROM INF", dao::RecordsetType::Snapshot);
        return rs.get(0).asInt();
    }

    clsDepura depura{db, cfg, carpeta.string() + "/"};
    QStringList mensajes;
    ResultadoDepuracion resultado = ResultadoDepuracion::NoHecha;
};

struct CasoMatriz {
    bool registros, tarjetas;
    const char* legajo;
    const char* falla;   // the table whose delete fails, in the failure cases
};

std::string Nombre(const ::testing::TestParamInfo<CasoMatriz>& i)
{
    std::string n = std::string(i.param.registros ? "Registros" : "") + (i.param.tarjetas ? "Tarjeta" : "");
    for (char ch : std::string(i.param.legajo))
        if (ch != ' ')
            n += ch;
    return n + (i.param.falla ? std::string("_falla") + i.param.falla : std::string());
}

class MatrizDepura : public ClsDepuraTest, public ::testing::WithParamInterface<CasoMatriz> {};

// Punches / days / both, for every employee or one legajo. The day chosen stays; the day before goes.
TEST_P(MatrizDepura, Depura)
{
    const CasoMatriz& c = GetParam();
    FormDepura form = Form(c.registros, c.tarjetas, c.legajo);
    Si(int(c.registros) + int(c.tarjetas));
    ASSERT_TRUE(Depurar(form));
    const bool uno = *c.legajo != '\0';
    EXPECT_EQ(form.TxtLegajo, uno ? "A" : "");

    // Questions: punches first, with the date and the legajo.
    std::vector<std::string> esperadas;
    if (c.registros)
        esperadas.push_back(std::string("Confirma eliminar los Registros anteriores a 01/03/2024") +
                            (uno ? " del Legajo A" : ""));
    if (c.tarjetas)
        esperadas.push_back(std::string("Confirma eliminar las tarjetas anteriores a 01/03/2024") +
                            (uno ? " del legajo A" : ""));
    ASSERT_EQ(operador.messages().size(), esperadas.size());
    for (std::size_t i = 0; i < esperadas.size(); ++i) {
        EXPECT_EQ(operador.messages()[i].text, esperadas[i]);
        EXPECT_EQ(operador.messages()[i].title, "Depuración");
        EXPECT_EQ(operador.messages()[i].icon, ui::Icon::Exclamation);
        EXPECT_EQ(operador.messages()[i].buttons, ui::Buttons::YesNo);
        EXPECT_EQ(operador.messages()[i].defaultAnswer, ui::Answer::Yes);
    }

    const long long reg = c.registros ? 2 : 3;
    EXPECT_EQ(Filas("REG", "REGLEG", "A"), reg);
    EXPECT_EQ(Filas("REG", "REGLEG", "B"), uno ? 3 : reg);
    EXPECT_EQ(Filas("REG", "REGLEG", "XX"), uno ? 3 : reg);
    const long long dias = c.tarjetas ? 2 : 3;
    EXPECT_EQ(Filas("AUREG", "LINK", "A"), dias);
    EXPECT_EQ(Filas("AUREG", "LINK", "B"), uno ? 3 : dias);
    EXPECT_EQ(Filas("DIARIO", "DIA_LEG", "A"), dias);
    EXPECT_EQ(Filas("DIARIO", "DIA_LEG", "B"), uno ? 3 : dias);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGFEC=20240301"), 3);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM EMP"), 2);

    EXPECT_EQ(mensajes, (QStringList{"Procesando", "Proceso Finalizado"}));
    EXPECT_EQ(cfg.Desde, QDate(2024, 3, 1));
    EXPECT_EQ(FilasInf(), 0);
    EXPECT_FALSE(fs::exists(Ruta(q47db::kPurgeTemp)));
    EXPECT_TRUE(db.isOpen());
}

INSTANTIATE_TEST_SUITE_P(Depuracion, MatrizDepura,
                         ::testing::Values(CasoMatriz{true, false, "", nullptr}, CasoMatriz{false, true, "", nullptr},
                                           CasoMatriz{true, true, "", nullptr}, CasoMatriz{true, false, "a", nullptr},
                                           CasoMatriz{false, true, "a", nullptr}, CasoMatriz{true, true, " a ", nullptr}),
                         Nombre);

class FalloDepura : public ClsDepuraTest, public ::testing::WithParamInterface<CasoMatriz> {};

// The deletes are one unit: a failure in the second (or the only) one leaves every row, shows its
// text, and the working period keeps its start. Nothing is compacted, the work database stays.
TEST_P(FalloDepura, NadaSeBorra)
{
    const CasoMatriz& c = GetParam();
    db.execute(std::string("CREATE TRIGGER falla BEFORE DELETE ON ") + c.falla +
               " BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    const auto antes = fs::last_write_time(Ruta(q47db::kWorkDb));
    FormDepura form = Form(c.registros, c.tarjetas, c.legajo);
    Si(int(c.registros) + int(c.tarjetas));
    EXPECT_FALSE(Depurar(form));
    ASSERT_FALSE(operador.messages().empty());
    EXPECT_NE(operador.messages().back().text.find("disco lleno"), std::string::npos);
    EXPECT_EQ(operador.messages().back().icon, ui::Icon::Critical);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 9);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG"), 6);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM DIARIO"), 6);
    EXPECT_EQ(cfg.Desde, QDate(2024, 1, 1));
    EXPECT_EQ(mensajes, (QStringList{"Procesando", ""}));
    EXPECT_EQ(FilasInf(), 1);
    EXPECT_EQ(fs::last_write_time(Ruta(q47db::kWorkDb)), antes);
    EXPECT_FALSE(db.inTransaction());
}

INSTANTIATE_TEST_SUITE_P(Depuracion, FalloDepura,
                         ::testing::Values(CasoMatriz{true, true, "", "AUREG"}, CasoMatriz{false, true, "", "DIARIO"},
                                           CasoMatriz{true, false, "", "REG"}, CasoMatriz{true, true, "A", "AUREG"},
                                           CasoMatriz{false, true, "A", "DIARIO"}, CasoMatriz{true, false, "A", "REG"}),
                         Nombre);

TEST_F(ClsDepuraTest, NingunaEleccion)
{
    FormDepura form = Form(false, false);
    EXPECT_FALSE(Depurar(form));
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "Debe especificar la depuración de Registros y/o Tarjetas");
    EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(operador.messages()[0].title, "Q47Win");
    EXPECT_EQ(operador.beeps(), 1);

    // No to the only kind chosen: the same message, and its check box cleared.
    operador.clear();
    operador.queueAnswer(ui::Answer::No);
    form = Form(false, true);
    EXPECT_FALSE(Depurar(form));
    EXPECT_FALSE(form.CHKTARJETAS);
    ASSERT_EQ(operador.messages().size(), 2u);
    EXPECT_EQ(operador.messages()[1].text, "Debe especificar la depuración de Registros y/o Tarjetas");

    // No to one of two: the other goes on.
    operador.clear();
    operador.queueAnswer(ui::Answer::No);
    operador.queueAnswer(ui::Answer::Yes);
    form = Form(true, true);
    EXPECT_TRUE(Depurar(form));
    EXPECT_FALSE(form.CHKREGISTROS);
    EXPECT_TRUE(form.CHKTARJETAS);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 9);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG"), 4);
}

// "Yes" is the default of both questions: Enter alone on each purges both kinds.
TEST_F(ClsDepuraTest, EnterSoloDepura)
{
    FormDepura form = Form(true, true);
    ASSERT_TRUE(Depurar(form));   // nothing queued: every question takes its default button
    EXPECT_EQ(resultado, ResultadoDepuracion::Hecha);
    ASSERT_EQ(operador.messages().size(), 2u);
    EXPECT_EQ(operador.messages()[0].defaultAnswer, ui::Answer::Yes);
    EXPECT_EQ(operador.messages()[1].defaultAnswer, ui::Answer::Yes);
    EXPECT_TRUE(form.CHKREGISTROS);
    EXPECT_TRUE(form.CHKTARJETAS);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 6);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGFEC<20240301"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG"), 4);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM DIARIO"), 4);
    EXPECT_EQ(mensajes, (QStringList{"Procesando", "Proceso Finalizado"}));
    EXPECT_EQ(cfg.Desde, QDate(2024, 3, 1));
}

TEST_F(ClsDepuraTest, LegajoIncorrecto)
{
    for (const char* leg : {"ZZ", "xx"}) {
        operador.clear();
        FormDepura form = Form(true, true, leg);
        Si(2);
        EXPECT_FALSE(Depurar(form));
        ASSERT_EQ(operador.messages().size(), 3u);
        EXPECT_EQ(operador.messages()[2].text, "Error: Legajo Incorrecto");
        EXPECT_EQ(operador.messages()[2].title, "Error");
        EXPECT_EQ(operador.messages()[2].icon, ui::Icon::Critical);
        EXPECT_EQ(form.TxtLegajo, QString::fromUtf8(leg).toUpper());
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 9);
    EXPECT_TRUE(mensajes.isEmpty());
    EXPECT_EQ(cfg.Desde, QDate(2024, 1, 1));
}

TEST_F(ClsDepuraTest, LegajoConComilla)
{
    const std::string leg = "O'NEIL";
    Empleado(leg, 9);
    Fichada(leg, 9, 20240101, 480);
    Fichada(leg, 9, 20240401, 480);
    db.execute("INSERT INTO AUREG (LINK, XFEC) VALUES (?, 20240101)", {leg});
    db.execute("INSERT INTO DIARIO (DIA_LEG, DIA_FEC) VALUES (?, 20240101)", {leg});
    FormDepura form = Form(true, true, "o'neil");
    Si(2);
    ASSERT_TRUE(Depurar(form));
    EXPECT_EQ(Filas("REG", "REGLEG", leg), 1);
    EXPECT_EQ(Filas("AUREG", "LINK", leg), 0);
    EXPECT_EQ(Filas("DIARIO", "DIA_LEG", leg), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 10);
}

// Nothing matched: the database is still compacted and the work database made anew.
TEST_F(ClsDepuraTest, SinFilasQueBorrarIgualCompacta)
{
    fs::remove(Ruta(q47db::kWorkTemplate));   // and without its template
    std::ofstream(carpeta / q47db::kPurgeTemp) << "resto de una compactacion fallida";
    FormDepura form{true, true, "", QDate(2000, 1, 1)};
    Si(2);
    ASSERT_TRUE(Depurar(form));
    EXPECT_EQ(resultado, ResultadoDepuracion::Hecha);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 9);
    EXPECT_EQ(FilasInf(), 0);
    EXPECT_FALSE(fs::exists(Ruta(q47db::kPurgeTemp)));
    EXPECT_TRUE(operador.messages().size() == 2u);
    EXPECT_EQ(cfg.Desde, QDate(2000, 1, 1));
}

// A purge killed in its compaction leaves its copy and the copy's journals; the next purge clears them
// first and compacts into a fresh copy, to which no old journal is applied.
TEST_F(ClsDepuraTest, LosRestosDeUnaCompactacionCortadaSeQuitanAntes)
{
    const std::string copia = Ruta(q47db::kPurgeTemp);
    fs::copy_file(Ruta(q47db::kMainDb), copia);
    {
        auto vieja = dao::Database::open(copia);
        vieja.execute("DELETE FROM EMP");
        vieja.close();
    }
    for (const char* resto : {"-journal", "-wal", "-shm"})
        std::ofstream(copia + resto, std::ios::binary) << std::string(512, '\x5a');
    FormDepura form = Form(true, false);
    Si(1);
    ASSERT_TRUE(Depurar(form));
    EXPECT_EQ(operador.messages().size(), 1u);
    for (const char* resto : {"", "-journal", "-wal", "-shm"})
        EXPECT_FALSE(fs::exists(copia + resto)) << resto;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM EMP"), 2);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 6);
}

// A compaction that fails after the deletes were kept is reported as that, and the purge as
// incomplete, never as done.
TEST_F(ClsDepuraTest, CompactacionFallidaDespuesDeBorrar)
{
    fs::create_directories(carpeta / q47db::kPurgeTemp / "ocupado");
    FormDepura form = Form(true, false);
    Si(1);
    ASSERT_TRUE(Depurar(form));
    EXPECT_EQ(resultado, ResultadoDepuracion::Incompleta);
    ASSERT_EQ(operador.messages().size(), 2u);
    EXPECT_EQ(operador.messages()[1].text.rfind("Los datos se depuraron, pero no se pudo compactar", 0), 0u)
        << operador.messages()[1].text;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 6);
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(cfg.Desde, QDate(2024, 3, 1));
    EXPECT_EQ(mensajes.back(), "Proceso Finalizado");
}

// The work database that cannot be made anew: shown, and the purge incomplete.
TEST_F(ClsDepuraTest, BaseDeTrabajoFallidaDespuesDeBorrar)
{
    fs::remove(Ruta(q47db::kWorkDb));
    fs::create_directories(carpeta / q47db::kWorkDb / "ocupado");
    FormDepura form = Form(true, false);
    Si(1);
    ASSERT_TRUE(Depurar(form));
    EXPECT_EQ(resultado, ResultadoDepuracion::Incompleta);
    ASSERT_EQ(operador.messages().size(), 2u);
    EXPECT_NE(operador.messages()[1].text.find(q47db::kWorkDb), std::string::npos) << operador.messages()[1].text;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 6);
}

TEST_F(ClsDepuraTest, ListaDeLegajos)
{
    EXPECT_EQ(depura.Legajos(), (QStringList{"A", "B"}));
}

} // namespace
