// Start-up as a process of its own: the program where it cannot open a window, and start-ups killed
// at many points of a schema upgrade and started again. Real processes on real folders.
#include "app/core/DbSchema.h"
#include "app/core/Instalacion.h"
#include "app/core/Password.h"
#include "platform/dao/dao.h"
#include "tests/app/core/esquema/bases_antiguas.h"
#include "tests/main/archivo.h"
#include "tests/main/carpeta_temporal.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using q47::testing::LeerArchivo;

namespace fs = std::filesystem;
using Reloj = std::chrono::steady_clock;

const std::string kBin = Q47_BIN_DIR;

struct Salida {
    bool termino = false;   // ended by itself (not by a signal)
    int codigo = -1;        // its exit status, when it ended by itself
    int senal = 0;          // the signal that ended it
    std::string out, err;
    double segundos = 0;
};

// Runs `programa` with `args` in the folder `carpeta`, with `entorno` added to the environment; kills
// it with SIGKILL after `matarA` when given.
Salida Correr(const std::string& programa, const std::vector<std::string>& args, const fs::path& carpeta,
              const std::vector<std::pair<std::string, std::string>>& entorno = {},
              std::optional<std::chrono::microseconds> matarA = {})
{
    QTemporaryDir salidas;
    const std::string out = salidas.filePath("out").toStdString(), err = salidas.filePath("err").toStdString();
    const auto inicio = Reloj::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 || ::chdir(carpeta.c_str()) != 0)
            ::_exit(120);
        for (const auto& [k, v] : entorno)
            ::setenv(k.c_str(), v.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(programa.c_str())};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(programa.c_str(), argv.data());
        ::_exit(121);
    }
    Salida s;
    if (matarA) {
        std::this_thread::sleep_for(*matarA);
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    s.segundos = std::chrono::duration<double>(Reloj::now() - inicio).count();
    s.termino = WIFEXITED(status);
    s.codigo = s.termino ? WEXITSTATUS(status) : -1;
    s.senal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    s.out = LeerArchivo(out);
    s.err = LeerArchivo(err);
    return s;
}

std::string Describir(const Salida& s)
{
    std::ostringstream o;
    o << (s.termino ? "salida " + std::to_string(s.codigo) : "señal " + std::to_string(s.senal)) << "\n--- salida\n"
      << s.out << "--- errores\n"
      << s.err;
    return o.str();
}

// --- No window to open -----------------------------------------------------------------------------

// Without a display to connect to, or without a platform plugin that loads, Qt gives up before any
// window: that is a run-time error of start-up, said on standard error in Spanish (the display it
// tried, or the platform that is not there) and nothing else, never an abort.
TEST(ArranqueProceso, SinPantallaQueAbrirEsUnErrorDeEjecucionYNoUnAborto)
{
    struct Caso {
        const char* nombre;
        std::vector<std::pair<std::string, std::string>> entorno;
        std::string causa;
    };
    const std::vector<Caso> casos = {
        {"pantalla X inexistente", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":7917"}},
         "no se pudo abrir la pantalla \":7917\" (variable DISPLAY)"},
        {"sin pantalla X", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ""}},
         "no se pudo abrir ninguna pantalla: la variable DISPLAY, que dice cuál usar, no está definida"},
        {"plataforma desconocida", {{"QT_QPA_PLATFORM", "ninguna"}},
         "no se pudo abrir ninguna pantalla: la plataforma de ventanas \"ninguna\" (variable QT_QPA_PLATFORM) no existe o no se "
         "puede cargar"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir carpeta;
        const Salida s = Correr(kBin + "/q47win", {}, carpeta.path().toStdString(), c.entorno);
        EXPECT_TRUE(s.termino) << Describir(s);
        EXPECT_EQ(s.codigo, 1) << Describir(s);
        EXPECT_EQ(s.err, "Error de ejecución: la biblioteca de ventanas (Qt) no puede seguir: " + c.causa + "\n") << Describir(s);
        EXPECT_FALSE(fs::exists(carpeta.filePath("log").toStdString()));
    }
}

// --- A schema upgrade killed at many points --------------------------------------------------------

constexpr int kAureg = 12000, kEmp = 300, kReg = 12000;
const std::vector<std::pair<std::string, std::string>> kUsuarios = {{"ANA", "SECRETA7"}, {"PEPE", "OTRA8CLAVE"}};

// A program folder of the oldest layout (level 1) with rows in every table and plain passwords.
void CarpetaNivel1(const fs::path& carpeta)
{
    const std::string base = (carpeta / q47db::kMainDb).string();
    bases_antiguas::Crear(base, 1);
    auto db = q47::dao::Database::open(base);
    q47::dao::Transaction tx(db);
    const std::string n = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<?) ";
    db.execute(n + "INSERT INTO EMP (EMPTRJ,EMPNOM,EMPSEC,EMPLEG,EMPHOR,EMPFIC,EMPEXT,EMPPAR,EMPCAL,EMPDAT1,EMPDAT2,EMPXTA) "
                   "SELECT i,'EMPLEADO '||i,'SECCION',' '||i||' ',8,2,1,0,1,0,0,i FROM n",
               {kEmp});
    db.execute(n + "INSERT INTO AUREG (E1,S1,E2,S2,E3,S3,TOHN,LINK,OVER,DIA,Error,FEC,TOHE,TAR,XTOHN,XTOHE,ORDEN,XFEC,XMNL) "
                   "SELECT '08:00','12:00','13:00','17:00','','','08:00',(i%300)+1,0,'LUN ','','2001-03-05','  :  ',i,480,0,5,"
                   "20010305,0 FROM n",
               {kAureg});
    db.execute(n + "INSERT INTO REG (REGTAR,REGHOR,REGFEC,REGREL,REGLEC,REGDWN,REGLEG,REGMNL) "
                   "SELECT (i%300)+1,i%1440,20010305,'01','20',1,(i%300)+1,2 FROM n",
               {kReg});
    for (const auto& [u, c] : kUsuarios)
        db.execute("INSERT INTO USU (USUNOM,USUPSW,USUADM) VALUES (?,?,0)", {u, c});
    tx.commit();
    db.close();
    fs::copy_file(fs::path(kBin) / q47db::kWorkTemplate, carpeta / q47db::kWorkDb);
}

std::string Valor(const fs::path& base, const std::string& sql)
{
    auto db = q47::dao::Database::open(base.string());
    auto rs = db.openRecordset(sql, q47::dao::RecordsetType::Snapshot);
    const std::string v = rs.eof() ? "(ninguna fila)" : rs.get(0).isNull() ? "null" : rs.get(0).asText();
    rs.close();
    db.close();
    return v;
}

// The folder holds the upgraded database with every row, every password in hash form, and no plain
// password in any of its files.
void Actualizada(const fs::path& carpeta)
{
    const fs::path base = carpeta / q47db::kMainDb;
    EXPECT_EQ(Valor(base, "SELECT DBV FROM SYSTEM"), "4");
    EXPECT_EQ(Valor(base, "SELECT COUNT(*) FROM AUREG"), std::to_string(kAureg));
    EXPECT_EQ(Valor(base, "SELECT COUNT(*) FROM EMP"), std::to_string(kEmp));
    EXPECT_EQ(Valor(base, "SELECT COUNT(*) FROM REG"), std::to_string(kReg));
    EXPECT_EQ(Valor(base, "SELECT COUNT(*) FROM AUREG WHERE ES=' 08:00-12:00 13:00-17:00'"), std::to_string(kAureg));
    for (const auto& [u, c] : kUsuarios)
        EXPECT_TRUE(CheckPassword(c, Valor(base, "SELECT USUPSW FROM USU WHERE USUNOM='" + u + "'"))) << u;
    for (const auto& e : fs::recursive_directory_iterator(carpeta)) {
        if (!e.is_regular_file())
            continue;
        const std::string bytes = LeerArchivo(e.path());
        for (const auto& [u, c] : kUsuarios)
            EXPECT_EQ(bytes.find(c), std::string::npos) << e.path() << " holds the password of " << u;
    }
    EXPECT_FALSE(fs::exists(carpeta / q47db::kUpgradeTemp));
}

// A folder of the installation's templates and bootstrap word, for the processes started below.
fs::path Instalacion(const fs::path& raiz, const std::string& nombre = "instalacion")
{
    const fs::path inst = raiz / nombre;
    fs::create_directories(inst);
    for (const char* p : {q47db::kMainTemplate, q47db::kWorkTemplate})
        fs::copy_file(fs::path(kBin) / p, inst / p);
    std::ofstream(inst / q47::core::kArchivoInstalacion) << "[INSTALACION]\r\nCUENTAINICIAL=INICIO9\r\n";
    return inst;
}

// Where a killed start-up stopped, told by the files it left.
enum class Punto { Antes, AMedias, Despues };

struct Muertes {
    double segundos = 0;   // one whole start-up
    int antes = 0, aMedias = 0, despues = 0;
};

// Starts the program on a fresh copy of `modelo` and kills it at `puntos` increasing delays spread
// over the time of one whole start-up; after each kill the program is started again on that folder
// and must go through to the main window (never abort), leaving the folder as `correcta` checks.
Muertes MatarEnCadaPunto(const fs::path& modelo, const std::vector<std::string>& args, int puntos,
                         const std::function<Punto(const fs::path&)>& donde, const std::function<void(const fs::path&)>& correcta)
{
    const std::string hijo = kBin + "/arranque_hijo";
    auto Copia = [&](const char* nombre) {
        const fs::path c = modelo.parent_path() / nombre;
        fs::remove_all(c);
        fs::copy(modelo, c, fs::copy_options::recursive);
        return c;
    };
    Muertes m;
    const fs::path entera = Copia("entera");
    const Salida referencia = Correr(hijo, args, entera);
    EXPECT_TRUE(referencia.termino && referencia.codigo == 0) << Describir(referencia);
    correcta(entera);
    m.segundos = referencia.segundos;

    for (int i = 0; i < puntos; ++i) {
        const auto demora = std::chrono::microseconds(static_cast<long long>(m.segundos * 1e6 * (i + 1) / puntos));
        SCOPED_TRACE("muerte a los " + std::to_string(demora.count() / 1000) + " ms");
        const fs::path carpeta = Copia("punto");
        const Salida matada = Correr(hijo, args, carpeta, {}, demora);
        EXPECT_TRUE(matada.termino ? matada.codigo == 0 : matada.senal == SIGKILL) << Describir(matada);
        switch (donde(carpeta)) {
        case Punto::Antes: ++m.antes; break;
        case Punto::AMedias: ++m.aMedias; break;
        case Punto::Despues: ++m.despues; break;
        }
        const Salida otra = Correr(hijo, args, carpeta);
        EXPECT_TRUE(otra.termino) << Describir(otra);
        EXPECT_EQ(otra.codigo, 0) << Describir(otra);
        EXPECT_NE(otra.out.find("principal"), std::string::npos) << Describir(otra);
        correcta(carpeta);
    }
    return m;
}

// A start-up that upgrades the database is killed at increasing delays, from before the upgrade to
// after it, each time on a fresh copy of an old folder; the next start goes through (upgrading again
// where the killed one had not finished) and never aborts, and the folder ends upgraded.
TEST(ArranqueProceso, UnaActualizacionMatadaEnCualquierPuntoSeCompletaAlArrancarDeNuevo)
{
    QTemporaryDir raiz;
    const fs::path inst = Instalacion(raiz.path().toStdString());
    const fs::path modelo = fs::path(raiz.path().toStdString()) / "modelo";
    fs::create_directories(modelo);
    CarpetaNivel1(modelo);

    constexpr int kPuntos = 24;
    const auto m = MatarEnCadaPunto(
        modelo, {inst.string(), kUsuarios[0].first, kUsuarios[0].second}, kPuntos,
        [](const fs::path& c) {
            return fs::exists(c / q47db::kUpgradeTemp) ? Punto::AMedias
                   : fs::exists(c / q47db::kUpgradeOld) ? Punto::Despues
                                                         : Punto::Antes;
        },
        Actualizada);
    std::printf("Arrancada con actualización: %.2f s; %d muertes: %d antes de la actualización, %d a medias, %d después\n",
                m.segundos, kPuntos, m.antes, m.aMedias, m.despues);
    EXPECT_GT(m.aMedias, kPuntos / 4) << "few kills fell inside the upgrade";
}

// A repair ("/r") killed at increasing delays: the next repair clears what the killed one left
// (its compaction copy, its journals) and goes through; the punches are all there.
TEST(ArranqueProceso, UnaReparacionMatadaEnCualquierPuntoNoImpideLaSiguiente)
{
    QTemporaryDir raiz;
    const fs::path inst = Instalacion(raiz.path().toStdString());
    const fs::path modelo = fs::path(raiz.path().toStdString()) / "modelo";
    fs::create_directories(modelo);
    constexpr int kFichadas = 150000;
    fs::copy_file(fs::path(kBin) / q47db::kMainTemplate, modelo / q47db::kMainDb);
    fs::copy_file(fs::path(kBin) / q47db::kWorkTemplate, modelo / q47db::kWorkDb);
    {
        auto db = q47::dao::Database::open((modelo / q47db::kMainDb).string());
        db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<?) "
                   "INSERT INTO REG (REGTAR,REGHOR,REGFEC,REGREL,REGLEC,REGDWN,REGLEG,REGMNL) "
                   "SELECT i,i%1440,20240101+(i%28),'01','20',1,'L'||(i%500),2 FROM n",
                   {kFichadas});
        db.close();
    }

    constexpr int kPuntos = 16;
    const auto m = MatarEnCadaPunto(
        modelo, {inst.string(), "INICIO9", "INICIO9", "/r"}, kPuntos,
        [](const fs::path& c) {
            return fs::exists(c / q47db::kRepairTemp) ? Punto::AMedias
                   : fs::exists(c / "log")            ? Punto::Despues
                                                      : Punto::Antes;
        },
        [](const fs::path& c) {
            EXPECT_EQ(Valor(c / q47db::kMainDb, "SELECT COUNT(*) FROM REG"), std::to_string(kFichadas));
            for (const std::string resto : {"", "-journal", "-wal"})
                EXPECT_FALSE(fs::exists(c / (q47db::kRepairTemp + resto))) << resto;
            EXPECT_FALSE(fs::exists(c / (std::string(q47db::kMainDb) + ".reparacion")));
        });
    std::printf("Arrancada con reparación: %.2f s; %d muertes: %d antes del registro diario, %d en la compactación, "
                "%d en otro paso\n",
                m.segundos, kPuntos, m.antes, m.aMedias, m.despues);
    EXPECT_GT(m.aMedias, 0) << "no kill fell inside the compaction";
}

// --- A folder named in Latin-1 ---------------------------------------------------------------------

// Whether the process `pid` has the file `archivo` open (its descriptors, as the system lists them).
bool TieneAbierto(pid_t pid, const fs::path& archivo)
{
    std::error_code ec;
    for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", ec), fin; !ec && it != fin; it.increment(ec))
        if (fs::read_symlink(it->path(), ec) == archivo)
            return true;
    return false;
}

// The program started in a folder, and its installation, whose names are not UTF-8 (Latin-1 bytes):
// the first start creates the databases from the templates and lets the bootstrap account in; the
// program itself starts there, holds the folder (the commands are kept out) and reaches its database.
TEST(ArranqueProceso, ArrancaEnUnaCarpetaDeNombreLatin1)
{
    q47::testing::CarpetaTemporal raiz;
    const fs::path& base = raiz.path();
    const fs::path inst = Instalacion(base, "instalaci\xf3n");
    const fs::path carpeta = base / q47::testing::kNombreLatin1;
    fs::create_directories(carpeta);

    const Salida primera = Correr(kBin + "/arranque_hijo", {inst.string(), "INICIO9", "INICIO9"}, carpeta);
    EXPECT_TRUE(primera.termino && primera.codigo == 0) << Describir(primera);
    EXPECT_EQ(primera.out, "principal\n2|NO SE ENCONTRO LA BASE DE DATOS. DESEA CREARLA\n") << Describir(primera);
    EXPECT_EQ(Valor(carpeta / q47db::kMainDb, "SELECT DBV FROM SYSTEM"), "4");
    EXPECT_TRUE(fs::exists(carpeta / q47db::kWorkDb));
    EXPECT_FALSE(fs::exists(carpeta / "Q47WIN.LCK"));
    std::string log;
    for (const auto& e : fs::directory_iterator(carpeta / "log"))
        log += LeerArchivo(e.path());
    EXPECT_NE(log.find(">Se ha creado la base de datos\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(">ingreso correcto ******"), std::string::npos) << log;

    // The program itself, up to its login (which waits for a hand that does not come).
    const pid_t q47win = fork();
    if (q47win == 0) {
        const int nada = ::open("/dev/null", O_RDWR);
        if (nada < 0 || ::dup2(nada, 1) < 0 || ::chdir(carpeta.c_str()) != 0)
            ::_exit(120);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execl((kBin + "/q47win").c_str(), "q47win", static_cast<char*>(nullptr));
        ::_exit(121);
    }
    const auto limite = Reloj::now() + std::chrono::seconds(60);
    while (!TieneAbierto(q47win, carpeta / q47db::kMainDb) && Reloj::now() < limite && ::waitpid(q47win, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(TieneAbierto(q47win, carpeta / q47db::kMainDb)) << "q47win did not reach its database";
    const Salida proc = Correr(kBin + "/q47proc", {carpeta.string(), "2024-03-01", "2024-03-31"}, base);
    EXPECT_EQ(proc.codigo, 1) << Describir(proc);
    EXPECT_EQ(proc.err, "La aplicación ya está abierta\n") << Describir(proc);
    ::kill(q47win, SIGKILL);
    ::waitpid(q47win, nullptr, 0);

    // The lock of the program that is gone is taken over.
    const Salida despues = Correr(kBin + "/q47proc", {carpeta.string(), "2024-03-01", "2024-03-31"}, base);
    EXPECT_EQ(despues.codigo, 0) << Describir(despues);
}

} // namespace
