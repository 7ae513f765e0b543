// Start-up scenarios on temporary program folders, through the windows' and message boxes' seams.
#include "tests/app/main/arranque/arranque_guion.h"

#include "app/core/Frc.h"
#include "app/core/Password.h"
#include "app/core/ProgramLock.h"
#include "app/core/usuarios/Usuarios.h"
#include "clocklink/VelkorTR.h"
#include "tests/app/core/esquema/bases_antiguas.h"
#include "tests/main/archivo.h"
#include "tests/main/unprivileged.h"

using namespace pruebas;
using q47::app::FinArranque;
using q47::ui::Answer;
using q47::ui::Buttons;
using q47::ui::Icon;

namespace {

// The run's closing marker, the counterpart of the opening one below.
const std::string kFinSesion = "*** fin de sesión ***";
// Every start that gets as far as logging writes this marker first, so each expected log below
// opens with it; a log holding only this line means the run ended before any other entry.
const std::string kInicioSesion = "*** inicio de sesión ***";

// Pads `s` with blanks to `n` characters, the width the log gives a user name: "ANA" becomes "ANA"
// plus 27 blanks. `s` must be no longer than `n`, since `n - s.size()` is unsigned.
std::string Relleno(const std::string& s, std::size_t n = 30) { return s + std::string(n - s.size(), ' '); }

// Exact whole-element match, used on log lines and progress texts where only presence matters, not
// position.
bool Contiene(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// --- Single instance -------------------------------------------------------------------------------

TEST_F(ArranqueTest, UnaSegundaCopiaEnLaMismaCarpetaNoArranca)
{
    CrearBases();
    // A lock taken here in the test stands for a first copy running in the same folder; the
    // scripted start must then refuse before its splash window or its log folder appear.
    q47::core::ProgramLock primera(carpeta_);
    ASSERT_TRUE(primera.Tomar());

    EXPECT_EQ(Correr(), FinArranque::Terminar);
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_EQ(ui_.messages()[0].text, "La aplicación ya está abierta");
    EXPECT_EQ(ui_.messages()[0].icon, Icon::Exclamation);
    EXPECT_EQ(ui_.messages()[0].title, "Q47Win");
    EXPECT_FALSE(pantallas_.splash);
    EXPECT_FALSE(Existe("log"));
    EXPECT_EQ(codigo_, 1);
    // The refused start neither released nor took over the other holder's lock.
    EXPECT_EQ(primera.estado(), q47::core::ProgramLock::Estado::Tomado);
}

TEST_F(ArranqueTest, LaCarpetaQuedaTomadaMientrasElProgramaCorreYSeLiberaAlTerminar)
{
    CrearBases();
    pantallas_.Teclear(kPalabra, kPalabra);
    {
        // Built in its own block rather than through Correr, so the lock it takes lives exactly as
        // long as this object; the check at 433 runs only after its destructor.
        q47::app::Main arranque(pantallas_, {"", true});
        ASSERT_EQ(arranque.Ejecutar(), FinArranque::Principal);
        q47::core::ProgramLock otra(carpeta_);
        EXPECT_FALSE(otra.Tomar());
        EXPECT_EQ(otra.Mensaje(), "La aplicación ya está abierta");
    }
    q47::core::ProgramLock despues(carpeta_);
    EXPECT_TRUE(despues.Tomar());
}

// --- A normal start --------------------------------------------------------------------------------

TEST_F(ArranqueTest, UnaCarpetaNuevaCreaLaBaseYEntraConLaCuentaInicial)
{
    // The bootstrap account is typed here with a lower-case name and an upper-case word, and still
    // gets in.
    pantallas_.Teclear(QString(kPalabra).toLower(), kPalabra);
    // No databases exist yet, so the first message must be the create prompt, and it is the only
    // message of the run.
    EXPECT_EQ(Correr(), FinArranque::Principal);

    ASSERT_EQ(ui_.messages().size(), 1u);
    const auto& m = ui_.messages()[0];
    EXPECT_EQ(m.text, "NO SE ENCONTRO LA BASE DE DATOS. DESEA CREARLA");
    EXPECT_EQ(m.title, "ATENCION");
    EXPECT_EQ(m.icon, Icon::Exclamation);
    EXPECT_EQ(m.buttons, Buttons::YesNo);
    EXPECT_TRUE(Existe(q47db::kMainDb));
    EXPECT_TRUE(Existe(q47db::kWorkDb));
    EXPECT_TRUE(pantallas_.principal);
    EXPECT_EQ(codigo_, 0);
    // The six progress texts in order; an upgrade adds one between the fourth and fifth (see
    // 685-687), and a repair adds its own text.
    EXPECT_EQ(pantallas_.progreso, (std::vector<std::string>{"Cargando...", "Leyendo configuración...", "Cargando relojes...",
                                                             "Verificando base de datos...", "Verificando usuario...", "Ingresando..."}));
    // The two pauses of the splash window passed on the waits' clock.
    EXPECT_GE(ui_.monotonicMs(), 6000);
    // Log lines come back without their time stamps: the session marker, the creation, then the
    // login with the bootstrap name masked as 30 asterisks.
    const auto log = Log();
    EXPECT_EQ(log, (std::vector<std::string>{kInicioSesion, "Se ha creado la base de datos",
                                             "ingreso correcto " + std::string(30, '*')}));
    // The configuration and the clock list are loaded, the database is open.
    ASSERT_NE(gCfg, nullptr);
    // With no Q47WIN.CFG in the folder, these values come from the built-in defaults.
    EXPECT_EQ(gCfg->Redondeo, 15);
    EXPECT_TRUE(gDb.isOpen());
    EXPECT_EQ(gRelojes[1].Programa, 1);
    EXPECT_EQ(gRelojes[1].Puerto, "COM1");
    EXPECT_EQ(std::string(q47::text::trimmed(gRelojes[1].Velocidad)), "9600");
    // The defaults are used in memory only; start-up writes neither the clock list nor the
    // configuration file into the folder.
    EXPECT_FALSE(Existe("Q47WIN.REL"));
    EXPECT_FALSE(Existe("Q47WIN.CFG"));
}

TEST_F(ArranqueTest, LaListaDeRelojesSeLeeDeSuArchivo)
{
    CrearBases();
    // Only slot 2 is filled, so after loading, slot 1's Programa of 0 (against 1 by default at
    // 465) shows that the file replaces the default list rather than merging with it.
    TRelojes r{};
    r[2] = RelojPorDefecto();
    r[2].Programa = 2;
    r[2].Puerto = "COM3";
    GuardarRelojes(Ruta("Q47WIN.REL"), r);
    pantallas_.Teclear(kPalabra, kPalabra);
    ASSERT_EQ(Correr(), FinArranque::Principal);
    EXPECT_EQ(gRelojes[1].Programa, 0);
    EXPECT_EQ(gRelojes[2].Puerto, "COM3");
    // The clock control reads its port map and modem list from the program folder.
    EXPECT_EQ(q47::core::Frc::get().Tr().ProgramFolder(), AppPath);
}

// --- Creation, work database, repair ---------------------------------------------------------------

TEST_F(ArranqueTest, SinCrearLaBaseElProgramaTerminaConLaDescripcionDelArchivoQueFalta)
{
    // The create prompt is answered No; the second message, critical, names the main database
    // file, and no login dialog is shown.
    ui_.queueAnswer(Answer::No);
    EXPECT_EQ(Correr(), FinArranque::Terminar);
    ASSERT_EQ(ui_.messages().size(), 2u);
    EXPECT_EQ(ui_.messages()[1].icon, Icon::Critical);
    EXPECT_EQ(ui_.messages()[1].title, "Q47Win");
    EXPECT_NE(ui_.messages()[1].text.find(q47db::kMainDb), std::string::npos) << ui_.messages()[1].text;
    EXPECT_FALSE(Existe(q47db::kMainDb));
    EXPECT_EQ(pantallas_.logins, 0);
    EXPECT_FALSE(pantallas_.principal);
    // Ended at once: no closing line.
    EXPECT_EQ(Log(), (std::vector<std::string>{kInicioSesion}));
}

TEST_F(ArranqueTest, LaBaseDeTrabajoQueFaltaSeCopiaEnSilencio)
{
    CrearBases();
    // Only the work database is gone; the main one stays, so no create prompt is due.
    fs::remove(Ruta(q47db::kWorkDb));
    pantallas_.Teclear(kPalabra, kPalabra);
    EXPECT_EQ(Correr(), FinArranque::Principal);
    EXPECT_TRUE(ui_.messages().empty());
    // The restored work file comes from the template, and INF is empty.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM INF", q47db::kWorkDb), "0");
}

TEST_F(ArranqueTest, SoloLaLineaDeComandosExactaReparaLaBase)
{
    struct Caso {
        const char* linea;
        bool repara;
    };
    // Only the whole line "/r", in either case, repairs: surrounding blanks, a dash, a doubled
    // letter, two switches and an empty line all start normally.
    for (const Caso c : {Caso{"/r", true}, Caso{"/R", true}, Caso{"/r ", false}, Caso{" /r", false}, Caso{"-r", false},
                         Caso{"/rr", false}, Caso{"/r /r", false}, Caso{"", false}}) {
        SCOPED_TRACE(std::string("línea \"") + c.linea + "\"");
        // Each case starts from freshly created bases, so a repair in one case cannot affect the
        // next.
        fs::remove(Ruta(q47db::kMainDb));
        fs::remove(Ruta(q47db::kWorkDb));
        fs::remove_all(Ruta("log"));
        CrearBases();
        // A row in the work database's INF is the marker: a repair empties INF (544 expects 0)
        // while a normal start keeps it (548 expects 1).
        Sql("INSERT INTO INF (LEG) VALUES ('7')", {}, q47db::kWorkDb);
        // A punch in the main database that must come through both the repair and the normal start
        // unchanged (checked at 552).
        Sql("INSERT INTO REG (REGTAR,REGHOR,REGFEC,REGLEG) VALUES (1,480,20240304,'7')");
        ui_.clear();
        // Fresh message box and window scripts, so counts and answers do not carry over between
        // cases.
        pantallas_ = PantallasGuion();
        pantallas_.Teclear(kPalabra, kPalabra);

        EXPECT_EQ(Correr(c.linea), FinArranque::Principal);
        const auto log = Log();
        if (c.repara) {
            EXPECT_EQ(Mensajes(), (std::vector<std::string>{"ATENCION: VA A COMENZAR EL PROCESO DE REPARACION DE LAS BASES",
                                                            "FIN DEL PROCESO DE REPARACION"}));
            // The warning before the repair is critical with only OK; the closing notice is an
            // exclamation.
            EXPECT_EQ(ui_.messages()[0].icon, Icon::Critical);
            EXPECT_EQ(ui_.messages()[0].buttons, Buttons::Ok);
            EXPECT_EQ(ui_.messages()[1].icon, Icon::Exclamation);
            EXPECT_TRUE(Contiene(log, "Base de datos reparada"));
            EXPECT_TRUE(Contiene(pantallas_.progreso, "Reparando base de datos..."));
            EXPECT_EQ(Valor("SELECT COUNT(*) FROM INF", q47db::kWorkDb), "0");
        } else {
            EXPECT_TRUE(ui_.messages().empty());
            EXPECT_FALSE(Contiene(log, "Base de datos reparada"));
            EXPECT_EQ(Valor("SELECT COUNT(*) FROM INF", q47db::kWorkDb), "1");
        }
        // Whether it repaired or not, no compaction copy stays behind.
        EXPECT_FALSE(Existe(q47db::kRepairTemp));
        Descartar();
        EXPECT_EQ(Valor("SELECT REGLEG FROM REG"), "7");
    }
}

// A repair killed in its compaction or its rebuild leaves its copies and their journals behind; the
// next repair clears them before it starts and repairs as usual.
TEST_F(ArranqueTest, LosRestosDeUnaReparacionCortadaSeQuitanAntesDeReparar)
{
    CrearBases();
    Sql("INSERT INTO REG (REGTAR,REGHOR,REGFEC,REGLEG) VALUES (1,480,20240304,'7')");
    // Five leftovers: the compaction copy, its two journals, the rebuild copy and its journal.
    const std::vector<std::string> restos = {q47db::kRepairTemp, std::string(q47db::kRepairTemp) + "-journal",
                                             std::string(q47db::kRepairTemp) + "-wal", std::string(q47db::kMainDb) + ".reparacion",
                                             std::string(q47db::kMainDb) + ".reparacion-journal"};
    // Half-made copies holding other rows, and journals that must not be applied to anything.
    for (const std::string& r : {restos[0], restos[3]}) {
        fs::copy_file(Ruta(q47db::kMainDb), Ruta(r.c_str()));
        Sql("UPDATE REG SET REGLEG='VIEJO'", {}, r.c_str());
    }
    // The journals hold 512 copies of one byte, nothing a database could apply, so they must be
    // deleted, not replayed.
    for (const std::string& r : {restos[1], restos[2], restos[4]})
        std::ofstream(Ruta(r.c_str()), std::ios::binary) << std::string(512, '\x5a');
    pantallas_.Teclear(kPalabra, kPalabra);

    EXPECT_EQ(Correr("/r"), FinArranque::Principal);
    EXPECT_EQ(Mensajes(), (std::vector<std::string>{"ATENCION: VA A COMENZAR EL PROCESO DE REPARACION DE LAS BASES",
                                                    "FIN DEL PROCESO DE REPARACION"}));
    EXPECT_TRUE(Contiene(Log(), "Base de datos reparada"));
    for (const auto& r : restos)
        EXPECT_FALSE(Existe(r.c_str())) << r;
    Descartar();
    EXPECT_EQ(Valor("SELECT REGLEG FROM REG"), "7");
    // The repaired main file reports no damage when checked again.
    EXPECT_FALSE(q47::dao::repairDatabase(Ruta(q47db::kMainDb)).damaged);
}

// A folder is no leftover: it stays, and the compaction's refusal ends the program.
TEST_F(ArranqueTest, UnaCarpetaConElNombreDeLaCopiaHaceFallarLaReparacion)
{
    CrearBases();
    // A folder, with content, at the copy's name; start-up must neither remove it nor repair over
    // it.
    fs::create_directories(Ruta(q47db::kRepairTemp) + "/ocupado");
    pantallas_.Teclear(kPalabra, kPalabra);
    // The repair refuses, so the program ends after the warning, with a critical second message
    // that names the copy.
    EXPECT_EQ(Correr("/r"), FinArranque::Terminar);
    ASSERT_EQ(ui_.messages().size(), 2u);
    EXPECT_EQ(ui_.messages()[1].icon, Icon::Critical);
    EXPECT_EQ(ui_.messages()[1].title, "Q47Win");
    EXPECT_NE(ui_.messages()[1].text.find(q47db::kRepairTemp), std::string::npos) << ui_.messages()[1].text;
    EXPECT_TRUE(Existe(q47db::kMainDb));
    EXPECT_TRUE(fs::is_directory(Ruta(q47db::kRepairTemp) + "/ocupado"));
    EXPECT_EQ(pantallas_.logins, 0);
    // The log has only the opening marker: the run ended at start-up and no login was offered.
    EXPECT_EQ(Log(), (std::vector<std::string>{kInicioSesion}));
}

TEST_F(ArranqueTest, UnArchivoDelFormatoAnteriorSeRechazaConSuMensaje)
{
    // 2048 zero bytes with the text Jet at offset 4, enough for the file to be recognised as the
    // older format without being any real database.
    std::string jet(2048, '\0');
    jet.replace(4, 15, "Standard Jet DB");
    std::ofstream(Ruta(q47db::kMainDb), std::ios::binary) << jet;
    // The work database is in place, so the only problem start-up can find is the main file's
    // format.
    fs::copy_file(std::string(Q47_BIN_DIR) + "/" + q47db::kWorkTemplate, Ruta(q47db::kWorkDb));
    EXPECT_EQ(Correr(), FinArranque::Terminar);
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_EQ(ui_.messages()[0].icon, Icon::Critical);
    // One critical message, naming the format, with no create prompt: the file exists, and it is
    // not overwritten.
    EXPECT_NE(ui_.messages()[0].text.find("Jet"), std::string::npos) << ui_.messages()[0].text;
}

TEST_F(ArranqueTest, UnaFallaAntesDeLaBaseEsUnErrorDeEjecucion)
{
    CrearBases();
    // A configuration whose UL entry is not a number, so loading fails before the database is
    // touched.
    std::ofstream(Ruta("Q47WIN.CFG")) << "[COMMON]\r\nVERSION=3\r\nUL=3x\r\n";
    EXPECT_EQ(Correr(), FinArranque::Terminar);
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_EQ(ui_.messages()[0].icon, Icon::Critical);
    // rfind with position 0 only matches at the start, so this checks the message begins with the
    // run-time error prefix.
    EXPECT_EQ(ui_.messages()[0].text.rfind("Error de ejecución: ", 0), 0u) << ui_.messages()[0].text;
    EXPECT_NE(ui_.messages()[0].text.find("UL"), std::string::npos) << ui_.messages()[0].text;
    EXPECT_EQ(codigo_, 1);
    // The failure comes before the log is opened, so no log folder is created.
    EXPECT_FALSE(Existe("log"));
}

TEST_F(ArranqueTest, UnaCarpetaActualBorradaEsUnErrorDeEjecucionYNadaSeCreaEnOtraCarpeta)
{
    // Files start-up would create in the folder it took as the program folder.
    const std::vector<std::string> raiz = {"/Q47WIN.LCK", "/log", "/VORDAT.MDB", "/TARINF.MDB", "/Q47WIN.CFG"};
    // Names already present in the root folder before the run, so that only ones this run creates
    // count against it.
    std::vector<std::string> antes;
    for (const auto& r : raiz)
        if (fs::exists(r))
            antes.push_back(r);
    const std::string borrada = Ruta("borrada");
    fs::create_directory(borrada);

    // The working folder is entered and then deleted inside the lambda passed to RunInChild; what
    // the lambda returns, the end and its messages, is compared at 660.
    const std::string visto = q47::testing::RunInChild(false, [&] {
        if (::chdir(borrada.c_str()) != 0 || ::rmdir(borrada.c_str()) != 0)
            return std::string("no se pudo preparar la carpeta borrada");
        // Should a create prompt appear, its answer is No, so no database gets made; the expected
        // text has no such prompt anyway.
        ui_.queueAnswer(Answer::No);
        const auto fin = Correr();
        std::string r = fin == FinArranque::Terminar ? "terminar " + std::to_string(codigo_) : "principal";
        for (const auto& m : ui_.messages())
            r += "\n" + std::to_string(static_cast<int>(m.icon)) + "|" + m.text;
        return r;
    });
    std::vector<std::string> creados;
    for (const auto& r : raiz)
        if (fs::exists(r) && std::find(antes.begin(), antes.end(), r) == antes.end()) {
            creados.push_back(r);
            std::error_code ec;
            fs::remove_all(r, ec);   // what the fault left in the root folder goes away again
        }
    // gtest streams the message only on failure, so front() is reached only when the list is not
    // empty.
    EXPECT_TRUE(creados.empty()) << creados.front();

    // Expected: exit code 1 and a single critical message saying the program folder, being the
    // current folder, cannot be determined.
    const std::string esperado = "terminar 1\n" + std::to_string(static_cast<int>(Icon::Critical)) +
                                 "|Error de ejecución: No se puede determinar la carpeta del programa, que es la carpeta actual: "
                                 "no existe el archivo o la carpeta.";
    EXPECT_EQ(visto, esperado);
    EXPECT_FALSE(Existe("log"));
}

// --- Upgrade at start-up ---------------------------------------------------------------------------

TEST_F(ArranqueTest, UnaBaseDeOtraVersionSeActualizaAntesDelLogin)
{
    CrearBases();
    // A database marked as version 3, older than the 4 the upgrade leads to (691).
    Sql("UPDATE SYSTEM SET DBV=3");
    Sql("INSERT INTO FER (FERFEC,FERDES,FERCOD) VALUES ('2024-03-05','CARNAVAL','20240305')");
    // A day-record on the holiday's date with FERIADO 0; the upgraded row must read 1 (692).
    Sql("INSERT INTO AUREG (LINK,FEC,XFEC,FERIADO) VALUES ('7','2024-03-05',20240305,0)");
    pantallas_.Teclear(kPalabra, kPalabra);
    EXPECT_EQ(Correr(), FinArranque::Principal);

    EXPECT_EQ(Mensajes(), (std::vector<std::string>{"SE ACTUALIZARA LA BASE DE DATOS", "ACTUALIZACION FINALIZADA"}));
    EXPECT_EQ(ui_.messages()[0].icon, Icon::Critical);
    EXPECT_EQ(ui_.messages()[0].title, "Atención");
    EXPECT_EQ(ui_.messages()[1].icon, Icon::Exclamation);
    EXPECT_EQ(ui_.messages()[1].title, "Q47Win");
    const auto log = Log();
    // The upgrade's two log lines must come one right after the other.
    const auto a = std::find(log.begin(), log.end(), "Actualizando base de datos");
    ASSERT_NE(a, log.end());
    ASSERT_NE(a + 1, log.end());
    EXPECT_EQ(*(a + 1), "Base de datos actualizada");
    EXPECT_EQ(pantallas_.progreso[3], "Verificando base de datos...");
    // The upgrade's progress text sits between database verification and user verification, moving
    // the user step from index 4 (454) to index 5.
    EXPECT_EQ(pantallas_.progreso[4], "Actualizando base de datos...");
    EXPECT_EQ(pantallas_.progreso[5], "Verificando usuario...");
    // The pre-upgrade file is kept beside the upgraded one.
    EXPECT_TRUE(Existe(q47db::kUpgradeOld));
    EXPECT_TRUE(gDb.isOpen());
    Descartar();
    EXPECT_EQ(Valor("SELECT DBV FROM SYSTEM"), "4");
    EXPECT_EQ(Valor("SELECT FERIADO FROM AUREG"), "1");
    EXPECT_EQ(Valor("SELECT FERDES FROM FER"), "CARNAVAL");
}

TEST_F(ArranqueTest, UnaActualizacionFallidaTerminaYSeRepiteEnElProximoArranque)
{
    fs::copy_file(std::string(Q47_BIN_DIR) + "/" + q47db::kWorkTemplate, Ruta(q47db::kWorkDb));
    {
        // An AUREG of the oldest layout whose S3 field is missing.
        auto tablas = bases_antiguas::Tablas(1);
        auto& campos = tablas[0].fields;
        // Removes S3 from the first table's fields, the AUREG of level 1, so the upgrade finds
        // that field absent.
        campos.erase(std::find_if(campos.begin(), campos.end(), [](const auto& f) { return f.name == "S3"; }));
        q47db::CreateDatabaseFile(Ruta(q47db::kMainDb), tablas);
    }
    std::ifstream antes(Ruta(q47db::kMainDb), std::ios::binary);
    // The file's bytes before the start, to show that the failed upgrade leaves them unchanged
    // (717).
    const std::string bytes((std::istreambuf_iterator<char>(antes)), {});

    EXPECT_EQ(Correr(), FinArranque::Terminar);
    ASSERT_EQ(ui_.messages().size(), 2u);
    EXPECT_EQ(ui_.messages()[0].text, "SE ACTUALIZARA LA BASE DE DATOS");
    EXPECT_EQ(ui_.messages()[1].icon, Icon::Critical);
    // The second message is critical and names S3; no login follows.
    EXPECT_NE(ui_.messages()[1].text.find("S3"), std::string::npos) << ui_.messages()[1].text;
    EXPECT_EQ(pantallas_.logins, 0);
    Descartar();
    std::ifstream despues(Ruta(q47db::kMainDb), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(despues)), {}), bytes);

    ui_.clear();
    // Nothing was marked as done, so the next start announces the upgrade again.
    EXPECT_EQ(Correr(), FinArranque::Terminar);
    ASSERT_FALSE(ui_.messages().empty());
    EXPECT_EQ(ui_.messages()[0].text, "SE ACTUALIZARA LA BASE DE DATOS");
}

// An old database keeps its passwords in plain form. After the upgrade neither the new file nor the
// kept old one holds any of them in the clear; both hold the same hash forms, the users get in with
// their passwords, and the old file is still the whole backup it is for everything else.
TEST_F(ArranqueTest, LaActualizacionNoDejaClavesEnClaroEnNingunaDeLasDosBases)
{
    // Three old layouts; each iteration removes the previous files and logs first.
    for (int nivel : {1, 3, 5}) {
        SCOPED_TRACE("nivel " + std::to_string(nivel));
        for (const char* f : {q47db::kMainDb, q47db::kWorkDb, q47db::kUpgradeOld})
            fs::remove(Ruta(f));
        fs::remove_all(Ruta("log"));
        fs::copy_file(std::string(Q47_BIN_DIR) + "/" + q47db::kWorkTemplate, Ruta(q47db::kWorkDb));
        bases_antiguas::Crear(Ruta(q47db::kMainDb), nivel);
        // Only level 1 has the E1 and S1 columns in AUREG; 775 checks that the kept old file still
        // has E1 at that level and not at the others.
        const bool antiguo = nivel == 1;
        Sql(antiguo ? "INSERT INTO AUREG (LINK,XFEC,E1,S1) VALUES ('7',20240305,'08:00','12:00')"
                    : "INSERT INTO AUREG (LINK,XFEC) VALUES ('7',20240305)");
        // Plain passwords (two users share one), one no typed password matches (lower case), one
        // already hashed, and one never set.
        Sql("INSERT INTO USU (USUNOM,USUPSW) VALUES ('ANA','PLANA4471')");
        Sql("INSERT INTO USU (USUNOM,USUPSW) VALUES ('LUIS','PLANA4471')");
        Sql("INSERT INTO USU (USUNOM,USUPSW) VALUES ('EVA','minuscula9915')");
        Sql("INSERT INTO USU (USUNOM,USUPSW) VALUES ('RAUL',?)", {HashPassword("YAHASH")});
        Sql("INSERT INTO USU (USUNOM) VALUES ('NULO')");
        ui_.clear();
        pantallas_ = PantallasGuion();
        // Lower-case typing of a name and password stored in upper case; getting in shows typed
        // text is upper-cased before it is compared.
        pantallas_.Teclear("luis", "plana4471");
        ASSERT_EQ(Correr(), FinArranque::Principal) << (Mensajes().empty() ? "" : Mensajes().back());
        EXPECT_EQ(Mensajes(), (std::vector<std::string>{"SE ACTUALIZARA LA BASE DE DATOS", "ACTUALIZACION FINALIZADA"}));
        Descartar();

        for (const char* f : {q47db::kMainDb, q47db::kUpgradeOld}) {
            SCOPED_TRACE(f);
            std::ifstream in(Ruta(f), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            for (const char* plana : {"PLANA4471", "minuscula9915"})
                EXPECT_EQ(bytes.find(plana), std::string::npos) << plana;
            EXPECT_FALSE(q47::dao::repairDatabase(Ruta(f)).damaged);
            // NULL never satisfies NOT LIKE, so the user without a password is left out of this
            // count and checked on its own at 762.
            EXPECT_EQ(Valor("SELECT COUNT(*) FROM USU WHERE USUPSW NOT LIKE '$argon2id$%'", f), "0");
            EXPECT_EQ(Valor("SELECT COUNT(*) FROM USU WHERE USUPSW IS NULL", f), "1");
            const std::string ana = Valor("SELECT USUPSW FROM USU WHERE USUNOM='ANA'", f);
            EXPECT_TRUE(CheckPassword("PLANA4471", ana));
            // Two users who shared one plain password must end with the same stored string.
            EXPECT_EQ(Valor("SELECT USUPSW FROM USU WHERE USUNOM='LUIS'", f), ana);
            const std::string eva = Valor("SELECT USUPSW FROM USU WHERE USUNOM='EVA'", f);
            // A stored lower-case password cannot be matched by typed text, upper-cased or not.
            EXPECT_FALSE(CheckPassword("MINUSCULA9915", eva));
            EXPECT_FALSE(CheckPassword("minuscula9915", eva));
            EXPECT_TRUE(CheckPassword("YAHASH", Valor("SELECT USUPSW FROM USU WHERE USUNOM='RAUL'", f)));
        }
        // The same hashes in both files; the old file keeps its own rows and layout.
        EXPECT_EQ(Valor("SELECT group_concat(USUPSW) FROM USU", q47db::kMainDb),
                  Valor("SELECT group_concat(USUPSW) FROM USU", q47db::kUpgradeOld));
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM AUREG WHERE LINK='7'", q47db::kUpgradeOld), "1");
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM pragma_table_info('AUREG') WHERE name='E1'", q47db::kUpgradeOld),
                  antiguo ? "1" : "0");
        // No journal is left beside the kept old file.
        EXPECT_FALSE(Existe((std::string(q47db::kUpgradeOld) + "-journal").c_str()));
    }
}

// --- Login -----------------------------------------------------------------------------------------

TEST_F(ArranqueTest, CancelarElLoginTerminaSinMensajeNiLineaDeLog)
{
    CrearBases();
    pantallas_.Cancelar();
    EXPECT_EQ(Correr(), FinArranque::Terminar);
    // Cancelling is a normal end: exit code 0, unlike the three rejections (802) that end with 1.
    EXPECT_EQ(codigo_, 0);
    EXPECT_TRUE(ui_.messages().empty());
    EXPECT_EQ(pantallas_.logins, 1);
    EXPECT_FALSE(pantallas_.principal);
    EXPECT_EQ(Log(), (std::vector<std::string>{kInicioSesion}));
}

TEST_F(ArranqueTest, TresRechazosTerminanElPrograma)
{
    CrearBases();
    Sql("INSERT INTO USU (USUNOM,USUPSW) VALUES ('ANA',?)", {HashPassword("BUENA")});
    // "  pepe " is not in the table; it is logged trimmed and upper-cased as PEPE, and rejected
    // with the same message as a wrong password.
    for (const char* u : {"ana", "  pepe ", "ana"})
        pantallas_.Teclear(u, "mala");
    EXPECT_EQ(Correr(), FinArranque::Terminar);
    EXPECT_EQ(codigo_, 1);
    EXPECT_EQ(pantallas_.logins, 3);
    EXPECT_EQ(Mensajes(), (std::vector<std::string>(3, "Acceso Denegado")));
    for (const auto& m : ui_.messages())
        EXPECT_EQ(m.icon, Icon::Critical);
    EXPECT_EQ(Log(), (std::vector<std::string>{kInicioSesion, "Clave erronea para " + Relleno("ANA"),
                                               "Clave erronea para " + Relleno("PEPE"), "Clave erronea para " + Relleno("ANA")}));
    EXPECT_FALSE(pantallas_.principal);
}

// A user name pasted into the login dialog with a line break and a time stamp after it is one line
// of the day's log, its line break escaped: it cannot pass for a line of its own.
TEST_F(ArranqueTest, UnNombrePegadoConSaltosDeLineaEsUnaSolaLineaDelLog)
{
    CrearBases();
    Sql("INSERT INTO USU (USUNOM,USUPSW) VALUES ('ANA',?)", {HashPassword("BUENA")});
    // A name carrying a line break and a fake time stamp, meant to look like a log line of its
    // own.
    const QString falso = QStringLiteral("X\r\n20991231-000000>FALSO");
    pantallas_.Pegar(falso, "mala");
    // A name with a line break, an escape sequence and a tab, all of which must reach the log
    // escaped.
    pantallas_.Pegar(QStringLiteral("Y\n\x1B[2J\tZ"), "mala");
    // Queued after the two pasted logins so the run ends by cancel and the log holds only these
    // attempts.
    pantallas_.Cancelar();
    EXPECT_EQ(Correr(), FinArranque::Terminar);
    ASSERT_EQ(pantallas_.pegados.size(), 2u);
    EXPECT_EQ(pantallas_.pegados[0], falso);   // the dialog took the line break as pasted
    EXPECT_EQ(Mensajes(), (std::vector<std::string>(2, "Acceso Denegado")));
    // Each name padded to the box's 30 characters as it came, its control characters escaped.
    const auto rechazo = [](const std::string& escapado, std::size_t largo) {
        // Padding is counted from the name as typed, not escaped: the first name is 24 characters,
        // so 6 blanks follow its longer escaped form; the second is 8, giving 22 blanks.
        return "Clave erronea para " + escapado + std::string(30 - largo, ' ');
    };
    EXPECT_EQ(Log(), (std::vector<std::string>{kInicioSesion, rechazo("X\\r\\n20991231-000000>FALSO", 24),
                                               rechazo("Y\\n\\x1B[2J\\tZ", 8)}));
    // The file: whole lines only, none but the run's own, each with this run's time stamp.
    std::string bytes;
    for (const auto& e : fs::directory_iterator(Ruta("log")))
        bytes += q47::testing::LeerArchivo(e.path());
    std::istringstream lineas(bytes);
    int n = 0;
    // getline splits on LF, so each CRLF line keeps its CR as its last character; a CR anywhere
    // else, or a line opening with the fake stamp, would mean the name broke the line.
    for (std::string l; std::getline(lineas, l); ++n) {
        ASSERT_FALSE(l.empty());
        EXPECT_EQ(l.back(), '\r') << l;
        EXPECT_EQ(l.find('\r'), l.size() - 1) << l;
        EXPECT_NE(l.rfind("20991231", 0), 0u) << l;
    }
    // Three lines: the opening marker and the two rejections.
    EXPECT_EQ(n, 3);
}

TEST_F(ArranqueTest, UnRechazoYLuegoLaClaveCorrecta)
{
    CrearBases();
    Sql("INSERT INTO USU (USUNOM,USUPSW) VALUES ('OTRO',?)", {HashPassword("X")});
    // Two ANA rows with different hashes; the login with the second row's password gets in.
    Sql("INSERT INTO USU (USUNOM,USUPSW) VALUES ('ANA',?)", {HashPassword("MALA")});
    Sql("INSERT INTO USU (USUNOM,USUPSW) VALUES ('ANA',?)", {HashPassword("BUENA")});
    pantallas_.Teclear("ana", "nada");
    pantallas_.Teclear("ana", "buena");
    EXPECT_EQ(Correr(), FinArranque::Principal);
    EXPECT_EQ(Mensajes(), (std::vector<std::string>{"Acceso Denegado"}));
    // The login line carries the name upper-cased and padded, as the rejections do.
    EXPECT_EQ(Log().back(), "ingreso correcto " + Relleno("ANA"));
    EXPECT_EQ(pantallas_.progreso.back(), "Ingresando...");
}

TEST_F(ArranqueTest, LaCuentaInicialSoloEntraConLaTablaDeUsuariosVacia)
{
    struct Caso {
        bool conUsuario;
        QString usuario, clave;
        bool entra;
    };
    // The bootstrap word gets in only with USU empty; it may be typed in lower case and surrounded
    // by blanks.
    for (const Caso& c : {Caso{false, kPalabra, kPalabra, true}, Caso{false, QString(kPalabra).toLower(), " inicio9 ", true},
                          Caso{false, kPalabra, "OTRA", false}, Caso{false, "ADMIN", kPalabra, false},
                          Caso{false, "KD8TRX", "KD8TRX", false}, Caso{true, kPalabra, kPalabra, false}}) {
        SCOPED_TRACE((c.usuario + " / " + c.clave).toStdString());
        fs::remove(Ruta(q47db::kMainDb));
        fs::remove(Ruta(q47db::kWorkDb));
        fs::remove_all(Ruta("log"));
        CrearBases();
        if (c.conUsuario)
            Sql("INSERT INTO USU (USUNOM,USUPSW) VALUES ('ANA',?)", {HashPassword("X")});
        ui_.clear();
        pantallas_ = PantallasGuion();
        pantallas_.Teclear(c.usuario, c.clave);
        // Queued after the one login so that a refusal ends the run with exactly one message
        // (883).
        pantallas_.Cancelar();
        EXPECT_EQ(Correr(), c.entra ? FinArranque::Principal : FinArranque::Terminar);
        EXPECT_EQ(ui_.messages().size(), c.entra ? 0u : 1u);
        // The word itself never reaches the log.
        for (const auto& l : Log())
            EXPECT_EQ(l.find(kPalabra), std::string::npos) << l;
        Descartar();
    }
}

// A user added in the user window logs in with the same typing, also when upper-casing lengthens the
// password or the name past its box ("ß" gives "SS") or the cut leaves a blank at the end.
TEST_F(ArranqueTest, UnUsuarioDeLaVentanaDeUsuariosEntraConLoMismoTecleado)
{
    struct Caso {
        QString nombre, clave;
    };
    // ß upper-cases to SS, so the text grows: ana's password is 20 characters typed and 21
    // upper-cased, and ceci's 20 ß become 40 letters.
    const QString ss = QStringLiteral("ß");
    const Caso casos[] = {
        {"ana", "abcdefghijklmnopqrs" + ss},
        {"beto", ss + "abcdefghijklmnopqrs"},
        {"ceci", QString(20, ss[0])},
        {"dani", ss + "abcdefghijklmnopq r"},
        {ss + "abcdefghijklmnopqrstuvwxyza x", "clave"},
    };
    CrearBases();
    {
        auto db = q47::dao::Database::open(Ruta(q47db::kMainDb));
        q47::core::Usuarios usuarios(db);
        for (const Caso& c : casos) {
            // The password is given twice, as the window's two boxes take it.
            q47::core::FormUsu f{c.nombre, {c.clave, c.clave}};
            // Set before each save so that every case is saved as a new user.
            usuarios.setEditando(q47::core::EstadoEdicion::Agregando);
            ASSERT_TRUE(usuarios.SaveFields(f)) << c.nombre.toStdString();
        }
        db.close();
    }
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.nombre + " / " + c.clave).toStdString());
        ui_.clear();
        pantallas_ = PantallasGuion();
        pantallas_.Teclear(c.nombre, c.clave);
        pantallas_.Cancelar();
        // Each user added through the window logs in by typing exactly what was entered there.
        EXPECT_EQ(Correr(), FinArranque::Principal);
        EXPECT_TRUE(ui_.messages().empty());
        Descartar();
    }
}

TEST_F(ArranqueTest, ElNombreSeComparaExactoConElDeLaTabla)
{
    CrearBases();
    // A name stored in lower case; typed names are upper-cased, so "ana" never matches this row
    // and is refused.
    Sql("INSERT INTO USU (USUNOM,USUPSW) VALUES ('ana','CLAVE')");
    pantallas_.Teclear("ana", "clave");
    pantallas_.Cancelar();
    EXPECT_EQ(Correr(), FinArranque::Terminar);
    EXPECT_EQ(Mensajes(), (std::vector<std::string>{"Acceso Denegado"}));
}

TEST_F(ArranqueTest, UnaClaveGuardadaEnClaroSeConvierteAlEntrar)
{
    CrearBases();
    Sql("INSERT INTO USU (USUNOM,USUPSW) VALUES ('ANA','SECRETA')");
    // Blanks around the typed name are dropped, and the plain stored password matches the
    // upper-cased typing.
    pantallas_.Teclear(" ana ", "secreta");
    EXPECT_EQ(Correr(), FinArranque::Principal);
    Descartar();
    const std::string guardada = Valor("SELECT USUPSW FROM USU");
    // After the login the stored value is a hash that accepts SECRETA and refuses any other word.
    EXPECT_TRUE(IsPasswordHash(guardada)) << guardada;
    EXPECT_TRUE(CheckPassword("SECRETA", guardada));
    EXPECT_FALSE(CheckPassword("OTRA", guardada));
}

TEST_F(ArranqueTest, LaCuentaInicialEntregadaEsLaDelArchivoDeInstalacion)
{
    // Points the installation folder at the binary folder, whose installation file names KD8TRX as
    // the bootstrap account.
    q47::core::setCarpetaInstalacion(Q47_BIN_DIR);
    EXPECT_TRUE(q47::core::EsCuentaInicial("KD8TRX", "KD8TRX"));
}

} // namespace
