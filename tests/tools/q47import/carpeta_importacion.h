#pragma once
// A program folder made from the template for the import driver's tests, and the driver run on it as
// its own process: arguments go as bytes (a name that is not UTF-8 stays as it is), and a run can be
// started and killed at any moment.
#include "app/core/DbSchema.h"
#include "platform/dao/dao.h"
#include "tests/app/staff/lectura/filas_reg.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace pruebas {

namespace fs = std::filesystem;

struct Salida {
    int codigo;
    std::string out, err;
};

inline std::optional<std::string> Contenido(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    if (!f)
        return std::nullopt;
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The driver started with `args`, its output going to the files `out` and `err`.
inline pid_t Lanzar(const std::vector<std::string>& args, const fs::path& out, const fs::path& err)
{
    const std::string programa = std::string(Q47_BIN_DIR) + "/q47import";
    std::vector<char*> argv{const_cast<char*>(programa.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&acciones, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int r = posix_spawn(&pid, programa.c_str(), &acciones, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    EXPECT_EQ(r, 0) << programa;
    return r == 0 ? pid : -1;
}

// Waits for the driver; its exit code, or -1 when it did not exit by itself.
inline int Esperar(pid_t pid)
{
    int estado = 0;
    while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

inline Salida Correr(const std::vector<std::string>& args)
{
    QTemporaryDir salidas;
    const fs::path out = salidas.path().toStdString() + "/out", err = salidas.path().toStdString() + "/err";
    const pid_t pid = Lanzar(args, out, err);
    if (pid < 0)
        return {-1, {}, {}};
    const int codigo = Esperar(pid);
    return {codigo, Contenido(out).value_or(""), Contenido(err).value_or("")};
}

// The imported files carry this date, so their backup file is BK040512.VLK.
inline const QDateTime kFechaArchivo(QDate(2004, 5, 12), QTime(12, 0));
inline constexpr const char* kBackup = "BK040512.VLK";

inline void FijarFecha(const fs::path& p)
{
    utimbuf t{};
    t.actime = t.modtime = static_cast<time_t>(kFechaArchivo.toSecsSinceEpoch());
    ASSERT_EQ(::utime(p.c_str(), &t), 0);
}

// Lines ended by CR LF.
inline std::string L(std::initializer_list<const char*> lineas)
{
    std::string s;
    for (const char* l : lineas)
        s += std::string(l) + "\r\n";
    return s;
}

// A program folder from the template with three employees (cards 12345, 1234567 and 6699) and a folder
// "entrada" for the files to import; in a temporary folder of its own, or in the folder `raiz`.
class Carpeta {
public:
    explicit Carpeta(const std::string& cfgExtra = {}) : Carpeta(fs::path(), cfgExtra) {}
    Carpeta(const fs::path& raiz, const std::string& cfgExtra)
    {
        raiz_ = raiz.empty() ? fs::path(dir_.path().toStdString()) : raiz;
        fs::create_directories(raiz_ / "entrada");
        fs::copy_file(fs::path(Q47_BIN_DIR) / q47db::kMainTemplate, raiz_ / q47db::kMainDb);
        std::ofstream(raiz_ / "Q47WIN.CFG", std::ios::binary) << "[COMMON]\r\nVERSION=3\r\n" << cfgExtra;
        auto db = Abrir();
        db.execute("INSERT INTO EMP (EMPTRJ, EMPLEG, EMPNOM) VALUES (12345, '100', 'UNO'), (1234567, '200', 'DOS'),"
                   " (6699, '300', 'TRES')");
        db.close();
    }

    q47::dao::Database Abrir() const { return q47::dao::Database::open((raiz_ / q47db::kMainDb).string()); }

    fs::path Escribir(const std::string& nombre, const std::string& bytes, bool enEntrada = true) const
    {
        const fs::path p = (enEntrada ? raiz_ / "entrada" : raiz_) / nombre;
        std::ofstream(p, std::ios::binary) << bytes;
        FijarFecha(p);
        return p;
    }

    std::vector<std::string> Reg() const
    {
        auto db = Abrir();
        return FilasREG(db);
    }

    Salida Importar(const fs::path& archivo) const { return Correr({raiz_.string(), archivo.string()}); }

    const fs::path& raiz() const { return raiz_; }

private:
    QTemporaryDir dir_;
    fs::path raiz_;
};

} // namespace pruebas
