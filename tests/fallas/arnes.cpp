#include "tests/fallas/arnes.h"

#include "app/core/ProgramLock.h"
#include "app/staff/lectura/ArchivoTexto.h"
#include "app/staff/lectura/BajarRegistros.h"
#include "tests/main/archivo.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <regex>
#include <sstream>

#include <unistd.h>

namespace fallas {

namespace {

using q47::testing::LeerArchivo;

struct Salida {
    bool normal = false;
    int codigo = -1;
    std::string err;
};

struct Falla {
    int n = 0;
    Modo modo = Modo::Una;
};

const char* NombreModo(Modo m)
{
    switch (m) {
    case Modo::Desde: return "desde";
    case Modo::Muerte: return "muerte";
    case Modo::Una: break;
    }
    return "una";
}

Salida Ejecutar(const QStringList& orden, const fs::path& raiz, const fs::path& registro,
                const std::optional<Falla>& falla, bool conBloqueo = false)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!registro.empty()) {
        if (!conBloqueo)
            env.insert("FALLA_IO_EXCLUIR", "Q47WIN.LCK");
        // A build with the address sanitizer wants its runtime first; the library is loaded before it.
        const QString asan = env.value("ASAN_OPTIONS");
        env.insert("ASAN_OPTIONS", (asan.isEmpty() ? QString() : asan + ":") + "verify_asan_link_order=0");
        env.insert("LD_PRELOAD", FALLA_IO_LIB);
        env.insert("FALLA_IO_RAIZ", QString::fromStdString(raiz.string()));
        env.insert("FALLA_IO_REGISTRO", QString::fromStdString(registro.string()));
        if (falla) {
            env.insert("FALLA_IO_N", QString::number(falla->n));
            env.insert("FALLA_IO_MODO", NombreModo(falla->modo));
        }
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(orden.front(), orden.mid(1));
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {false, -1, "no terminó en 60 s"};
    }
    return {p.exitStatus() == QProcess::NormalExit, p.exitCode(), p.readAllStandardError().toStdString()};
}

bool EsBase(const std::string& bytes) { return bytes.compare(0, 16, std::string("SQLite format 3\0", 16)) == 0; }

bool EsDiario(const std::string& nombre)
{
    for (const char* fin : {"-journal", "-wal", "-shm"})
        if (nombre.size() > std::strlen(fin) && nombre.compare(nombre.size() - std::strlen(fin), std::string::npos, fin) == 0)
            return true;
    return false;
}

bool EsLog(const std::string& relativo) { return relativo.rfind("log/", 0) == 0; }

// Folders for the copies: a memory file system where there is one (a flush to disk costs nothing there,
// and each call still fails when its turn comes), else the temporary folder.
fs::path Temporal()
{
    if (const char* t = std::getenv("FALLAS_TMP"))
        return t;
    return ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
}

// A database's content: its check, then its schema and its rows (sorted, so a rebuilt file with
// the same rows reads the same). Read from a copy with its journals, which the open applies or rolls
// back as the program's next open would.
std::string Contenido(const fs::path& archivo)
{
    const fs::path copia = Temporal() / ("fallas-base-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(copia, ec);
    fs::create_directories(copia);
    for (const char* resto : {"", "-journal", "-wal"})
        if (fs::exists(archivo.string() + resto))
            fs::copy_file(archivo.string() + resto, copia / ("b" + std::string(resto)));
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2((copia / "b").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        out = std::string("ILEGIBLE: ") + sqlite3_errmsg(db);
    } else {
        const auto consulta = [&](const std::string& sql) {
            std::vector<std::string> filas;
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
                return std::vector<std::string>{std::string("ERROR: ") + sqlite3_errmsg(db)};
            int r;
            while ((r = sqlite3_step(st)) == SQLITE_ROW) {
                std::string f;
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    const unsigned char* t = sqlite3_column_text(st, i);
                    f += (i ? "|" : "") + (t ? std::string(reinterpret_cast<const char*>(t)) : std::string("<nulo>"));
                }
                filas.push_back(f);
            }
            if (r != SQLITE_DONE)
                filas.push_back(std::string("ERROR: ") + sqlite3_errmsg(db));
            sqlite3_finalize(st);
            return filas;
        };
        for (const std::string& f : consulta("PRAGMA integrity_check"))
            out += "check " + f + "\n";
        for (const std::string& t : consulta("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")) {
            std::vector<std::string> filas = consulta("SELECT * FROM \"" + t + "\"");
            std::sort(filas.begin(), filas.end());
            out += "tabla " + t + "\n";
            for (const std::string& f : filas)
                out += "  " + f + "\n";
        }
        for (const std::string& f : consulta("SELECT type, name, sql FROM sqlite_master ORDER BY name"))
            out += "esquema " + f + "\n";
    }
    sqlite3_close(db);
    fs::remove_all(copia, ec);
    return out;
}

// The log's lines with their time stamps taken off; a problem when a line is not whole. With `restos`
// (a disk that went away in the middle of a line: nothing could end or take back that line) a cut
// last line, and a fragment that a later run ended, are let pass; a line glued to another never is.
std::vector<std::string> LineasDeLog(const std::string& bytes, std::string& problema, bool restos)
{
    static const std::regex linea(R"(\d{8}-\d{6}>[^\r\n]*)");
    static const std::regex pegada(R"(.+\d{8}-\d{6}>.*)");
    std::vector<std::string> lineas;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t fin = bytes.find("\r\n", at);
        if (fin == std::string::npos) {
            if (!restos)
                problema = "el registro diario termina en una línea cortada: «" + bytes.substr(at) + "»";
            break;
        }
        const std::string l = bytes.substr(at, fin - at);
        if (std::regex_match(l, pegada))
            problema = "el registro diario tiene una línea pegada a otra: «" + l + "»";
        else if (std::regex_match(l, linea))
            lineas.push_back(l.substr(16));
        else if (!restos)
            problema = "el registro diario tiene una línea mal formada: «" + l + "»";
        at = fin + 2;
    }
    return lineas;
}

std::optional<std::string> En(const Estado& e, const std::string& k)
{
    const auto it = e.find(k);
    return it == e.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::string Recorte(const std::string& s, std::size_t n = 160)
{
    std::string r = s.size() > n ? s.substr(0, n) + "…" : s;
    std::replace(r.begin(), r.end(), '\n', ' ');
    std::replace(r.begin(), r.end(), '\r', ' ');
    return r;
}

// Problems of the log files in a state.
void RevisarLogs(const Estado& e, std::vector<std::string>& problemas, bool restos)
{
    for (const auto& [k, v] : e)
        if (EsLog(k)) {
            std::string p;
            LineasDeLog(v, p, restos);
            if (!p.empty())
                problemas.push_back(k + ": " + p);
        }
}

// After a failed run: every file as before or as after an untouched run.
std::vector<std::string> Mezclas(const Estado& antes, const Estado& nuevo, const Estado& despues, bool restos)
{
    std::vector<std::string> problemas;
    RevisarLogs(despues, problemas, restos);
    std::set<std::string> claves;
    for (const Estado* e : {&antes, &nuevo, &despues})
        for (const auto& [k, v] : *e)
            claves.insert(k);
    for (const std::string& k : claves) {
        if (EsLog(k))
            continue;
        const auto a = En(antes, k), n = En(nuevo, k), d = En(despues, k);
        if (d == a || d == n)
            continue;
        if (!a && !n)
            continue;   // a file of the attempt; the next run must take it away (checked there)
        problemas.push_back(k + (d ? " no es ni el anterior ni el nuevo: «" + Recorte(*d) + "»"
                                   : " falta (antes " + std::string(a ? "existía" : "no existía") + ", después de una corrida sin fallas existe)"));
    }
    return problemas;
}

// After a successful run: the folder as an untouched run leaves it. The log never makes a run fail, so
// a run whose log writes failed may lack lines there; with `todoElLog` it must hold every line of the
// untouched run.
std::vector<std::string> Diferencias(const Estado& nuevo, const Estado& final, bool todoElLog, bool restos)
{
    std::vector<std::string> problemas;
    RevisarLogs(final, problemas, restos);
    std::set<std::string> claves;
    for (const Estado* e : {&nuevo, &final})
        for (const auto& [k, v] : *e)
            claves.insert(k);
    for (const std::string& k : claves) {
        const auto n = En(nuevo, k), f = En(final, k);
        if (EsLog(k)) {
            if (!todoElLog)
                continue;
            std::string p;
            const auto esperadas = LineasDeLog(n.value_or(""), p, restos);
            const auto halladas = LineasDeLog(f.value_or(""), p, restos);
            for (const std::string& l : esperadas)
                if (std::find(halladas.begin(), halladas.end(), l) == halladas.end()) {
                    problemas.push_back(k + ": falta la línea «" + l + "»");
                    break;
                }
            continue;
        }
        if (n == f)
            continue;
        if (!n)
            problemas.push_back(k + " sobra: «" + Recorte(*f) + "»");
        else if (!f)
            problemas.push_back(k + " falta");
        else
            problemas.push_back(k + " difiere: «" + Recorte(*f) + "» en lugar de «" + Recorte(*n) + "»");
    }
    return problemas;
}

// Untranslated texts of the system or the database engine in a message.
bool TextoCrudo(const std::string& m)
{
    for (const char* crudo : {"disk I/O error", "No space left", "Input/output error", "database disk image",
                              "unable to open", "database or disk is full", "SQL logic error", "error code"})
        if (m.find(crudo) != std::string::npos)
            return true;
    return false;
}

// The call that failed, as the library noted it: "kind path" with the path relative to the folder.
std::string LlamadaFallida(const fs::path& registro, const fs::path& raiz)
{
    std::istringstream in(LeerArchivo(registro));
    for (std::string l; std::getline(in, l);) {
        if (l.find("\tFALLA") == std::string::npos)
            continue;
        std::istringstream c(l);
        std::string n, tipo, ruta;
        std::getline(c, n, '\t');
        std::getline(c, tipo, '\t');
        std::getline(c, ruta, '\t');
        const std::string base = raiz.string() + "/";
        if (ruta.rfind(base, 0) == 0)
            ruta = ruta.substr(base.size());
        return tipo + " " + ruta;
    }
    return "ninguna (la corrida no llegó a esa llamada)";
}

int ContarLineas(const fs::path& p)
{
    const std::string s = LeerArchivo(p);
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

// A copy of a folder, with the files' dates (the import names its backup by its file's date).
void Copiar(const fs::path& de, const fs::path& a)
{
    fs::create_directories(a);
    fs::copy(de, a, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    for (fs::recursive_directory_iterator it(de), fin; it != fin; ++it)
        if (it->is_regular_file())
            fs::last_write_time(a / fs::relative(it->path(), de), it->last_write_time());
}

// The time before the operator tries again: a lock file that the failed run could neither write nor
// remove names no owner, and the program takes such a lock over once it is a few seconds old. Its date
// is put back by that much (and one second more) instead of waiting.
void DejarPasarElTiempo(const fs::path& carpeta)
{
    const fs::path bloqueo = carpeta / "Q47WIN.LCK";
    std::error_code ec;
    if (fs::exists(bloqueo, ec))
        fs::last_write_time(bloqueo,
                            fs::file_time_type::clock::now() - q47::core::ProgramLock::kSinDuenoVencido - std::chrono::seconds(1));
}

struct Corrida {
    const Escenario& e;
    Modo modo;
    fs::path base;
    Estado antes, nuevo;
};

// One N: the faulty run, the check of what it left, the run again. The findings, empty when sound.
std::vector<std::string> ProbarN(const Corrida& c, int n, Resumen& r, bool conservar)
{
    const fs::path carpeta = c.base / ("n" + std::to_string(n));
    const fs::path registro = c.base / ("n" + std::to_string(n) + ".llamadas");
    Copiar(c.base / "original", carpeta);
    const Salida s = Ejecutar(c.e.orden(carpeta), carpeta, registro, Falla{n, c.modo}, c.e.conBloqueo);
    std::vector<std::string> problemas;
    const bool restos = c.modo == Modo::Desde;
    const Estado despues = LeerEstado(carpeta);
    const std::string mensaje = Recorte(s.err, 300);
    // A command killed once all its work was on the disk (closing its files) has ended.
    const bool terminada = !s.normal && c.modo == Modo::Muerte && Diferencias(c.nuevo, despues, false, restos).empty();
    if ((s.normal && s.codigo == 0) || terminada) {
        for (const std::string& p : Diferencias(c.nuevo, despues, false, restos))
            problemas.push_back("informó éxito, pero " + p);
        if (problemas.empty())
            ++r.completas;
    } else if ((s.normal && c.e.codigosDeFalla.count(s.codigo)) || (!s.normal && c.modo == Modo::Muerte)) {
        // A process killed says nothing; one that failed says why, in Spanish.
        if (s.normal && s.err.find_first_not_of(" \r\n\t") == std::string::npos)
            problemas.push_back("falló sin mensaje");
        else if (s.normal && TextoCrudo(s.err))
            problemas.push_back("mensaje sin traducir: «" + mensaje + "»");
        for (const std::string& p : Mezclas(c.antes, c.nuevo, despues, restos))
            problemas.push_back("tras la falla, " + p);
        DejarPasarElTiempo(carpeta);
        const Salida otra = Ejecutar(c.e.orden(carpeta), carpeta, {}, std::nullopt);
        if (!otra.normal || otra.codigo != 0)
            problemas.push_back("la corrida siguiente falló (" + std::to_string(otra.codigo) + "): «" + Recorte(otra.err, 300) + "»");
        else
            for (const std::string& p : Diferencias(c.nuevo, LeerEstado(carpeta), true, restos))
                problemas.push_back("tras la corrida siguiente, " + p);
        if (problemas.empty())
            ++r.fallidas;
    } else {
        problemas.push_back((s.normal ? "terminó con el código " + std::to_string(s.codigo) : std::string("terminó anormalmente")) +
                            ": «" + mensaje + "»");
    }
    if (!problemas.empty()) {
        std::string h = "N=" + std::to_string(n) + " (" + LlamadaFallida(registro, carpeta) + "), salida " +
                        std::to_string(s.codigo) + " «" + mensaje + "»:";
        for (const std::string& p : problemas)
            h += "\n      - " + p;
        if (conservar)
            h += "\n      carpeta: " + carpeta.string();
        r.hallazgos.push_back(h);
    }
    if (!conservar) {
        std::error_code ec;
        fs::remove_all(carpeta, ec);
        fs::remove(registro, ec);
    }
    return problemas;
}

} // namespace

int Correr(const QStringList& orden)
{
    const Salida s = Ejecutar(orden, {}, {}, std::nullopt);
    return s.normal ? s.codigo : -1;
}

Estado LeerEstado(const fs::path& carpeta)
{
    // A download's note of appends: the next download cuts the files it names back to their sizes before
    // anything else unless the note is confirmed, and removes it; so the files are read as that leaves
    // them, the way a database is read with its journal, and the note is no part of the state.
    std::map<fs::path, std::size_t> recortes;
    if (const auto nota = q47::staff::NotaLectura::Leer((carpeta / q47::staff::kNotaLectura).string()); nota && !nota->Confirmada())
        for (const q47::staff::TamanoAnterior& a : nota->archivos)
            recortes[fs::path(a.path).lexically_normal()] = static_cast<std::size_t>(a.tamano);
    Estado e;
    for (fs::recursive_directory_iterator it(carpeta), fin; it != fin; ++it) {
        if (!it->is_regular_file())
            continue;
        // The lock of a run that could not remove it names a process that is gone: the next run takes
        // it over (that it succeeds is checked), so it is no part of the state.
        const std::string nombre = it->path().filename().string();
        if (nombre == "Q47WIN.LCK" || nombre == q47::staff::kNotaLectura)
            continue;
        // A journal still holding pages: the database's content takes it in (below), and its being
        // there is part of the state, since after a finished run the main file alone must hold all.
        if (EsDiario(nombre)) {
            if (nombre.size() > 4 && nombre.compare(nombre.size() - 4, 4, "-shm") != 0 && it->file_size() > 0)
                e[fs::relative(it->path(), carpeta).string()] = "pendiente";
            continue;
        }
        const std::string relativo = fs::relative(it->path(), carpeta).string();
        std::string bytes = LeerArchivo(it->path());
        if (const auto r = recortes.find(it->path().lexically_normal()); r != recortes.end() && bytes.size() > r->second)
            bytes.resize(r->second);
        e[relativo] = EsBase(bytes) ? Contenido(it->path()) : bytes;
    }
    return e;
}

Resumen Recorrer(const Escenario& e, Modo modo)
{
    Resumen r;
    const char* conservarTexto = std::getenv("FALLAS_CONSERVAR");
    const bool conservar = conservarTexto && *conservarTexto && std::string(conservarTexto) != "0";
    std::string plantilla = (Temporal() / ("fallas-" + e.nombre + "-" + NombreModo(modo) + "-XXXXXX")).string();
    if (!::mkdtemp(plantilla.data())) {
        r.hallazgos.push_back("no se pudo crear la carpeta temporal");
        return r;
    }
    Corrida c{e, modo, plantilla, {}, {}};
    e.preparar(c.base / "original");
    c.antes = LeerEstado(c.base / "original");

    // The untouched run: it must succeed; its calls are the ones numbered.
    Copiar(c.base / "original", c.base / "ref");
    const Salida s = Ejecutar(e.orden(c.base / "ref"), c.base / "ref", c.base / "ref.llamadas", std::nullopt, e.conBloqueo);
    if (!s.normal || s.codigo != 0) {
        r.hallazgos.push_back("la corrida sin fallas no terminó bien (" + std::to_string(s.codigo) + "): " + s.err);
        return r;
    }
    c.nuevo = LeerEstado(c.base / "ref");
    r.llamadas = ContarLineas(c.base / "ref.llamadas");

    const char* solo = std::getenv("FALLAS_N");
    for (int n = solo ? std::atoi(solo) : 1; n <= (solo ? std::atoi(solo) : r.llamadas); ++n) {
        ++r.probadas;
        ProbarN(c, n, r, conservar);
    }
    if (conservar) {
        r.hallazgos.push_back("(carpetas conservadas en " + c.base.string() + ")");
    } else {
        std::error_code ec;
        fs::remove_all(c.base, ec);
    }
    return r;
}

std::string Informe(const Escenario& e, Modo modo, const Resumen& r)
{
    std::string s = "escenario " + e.nombre + ", modo " + NombreModo(modo) + ": " + std::to_string(r.llamadas) +
                    " llamadas; probadas " + std::to_string(r.probadas) + ", completas " + std::to_string(r.completas) +
                    ", fallidas sin daño " + std::to_string(r.fallidas) + ", con hallazgos " +
                    std::to_string(r.probadas - r.completas - r.fallidas) + "\n";
    for (const std::string& h : r.hallazgos)
        s += "  " + h + "\n";
    return s;
}

} // namespace fallas
