// q47proc FOLDER DESDE HASTA
//
// Processes the period DESDE..HASTA (dates as YYYY-MM-DD) of the program folder FOLDER: its
// configuration "Q47WIN.CFG" and its main database "VORDAT.MDB" (names found whatever their letter
// case). Prints the status texts as the processing window shows them; exits 0 when the run is done,
// 1 with the error text when it fails (the period's previous time cards are kept; also while the
// program or another driver runs on the folder) or the period ends before it starts (nothing is
// touched), 3 with the error text when the period was processed and stored but the compaction failed,
// 2 when the command line is wrong.
#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "app/core/CCfgFile.h"
#include "app/core/DbSchema.h"
#include "app/core/Globals.h"
#include "app/core/ProgramLock.h"
#include "app/hours/Periodo.h"
#include "app/hours/proceso/Procesar.h"
#include "sharedobj/IniFile.h"

#include <QDate>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

class SinkConsola : public q47::hours::ProcesoSink {
public:
    void Mensaje(const std::string& texto) override
    {
        if (texto != ultimo_)
            std::printf("%s\n", texto.c_str());
        ultimo_ = texto;
        std::fflush(stdout);
    }
    void Progreso(double) override {}

private:
    std::string ultimo_;
};

QDate Fecha(const char* texto)
{
    return QDate::fromString(QString::fromLocal8Bit(texto), QStringLiteral("yyyy-MM-dd"));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "uso: q47proc CARPETA DESDE HASTA   (fechas AAAA-MM-DD)\n");
        return 2;
    }
    const QDate desde = Fecha(argv[2]);
    const QDate hasta = Fecha(argv[3]);
    if (!desde.isValid() || !hasta.isValid()) {
        std::fprintf(stderr, "Error: fecha inválida (se espera AAAA-MM-DD)\n");
        return 2;
    }
    if (argv[1][0] == '\0') {
        std::fprintf(stderr, "Error: falta la carpeta del programa\n");
        return 2;
    }
    std::filesystem::path carpeta(argv[1]);
    std::error_code ec;
    carpeta = std::filesystem::absolute(carpeta, ec);

    return q47::core::SalidaDeComando([&] {
        // A period that ends before it starts: refused before the folder is touched (the processing
        // window runs it as an empty period).
        q47::hours::ComprobarPeriodo(desde, hasta);
        // Never beside a running program (or another driver) on the same folder.
        q47::core::ProgramLock lock(carpeta.string());
        if (!lock.Tomar())
            throw q47::core::AppError(lock.Mensaje());

        TalvoCommon::IniFile ini;
        // The program's state, closed and emptied however this ends (before the folder is let go).
        q47::core::EstadoPrograma estado;
        estado.Carpeta(carpeta.string());
        const CCfgFile& cfg = estado.LeerConfiguracion(ini, AppFile("Q47WIN.CFG"));
        q47::dao::Database& db = estado.AbrirBase(AppFile(q47db::kMainDb));

        // The engine's status: its text goes to standard error, its code becomes the exit status.
        SinkConsola sink;
        std::string error;
        const std::int16_t r = q47::hours::Procesar(db, q47::hours::LeerConfigProceso(cfg), desde, hasta, sink, error);
        estado.Cerrar();
        if (r != 0) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return r == q47::hours::kCompactacionFallida ? 3 : 1;
        }
        return 0;
    });
}
