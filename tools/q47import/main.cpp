// q47import FOLDER FILE
//
// Imports the punch file FILE into the program folder FOLDER (its configuration "Q47WIN.CFG", main
// database "VORDAT.MDB" and log) exactly as the window "Lectura de Registros" does with "Archivo"
// checked and FILE chosen (its name's bytes as given, whatever their encoding): the duplicate filter as
// the configuration says (on unless ELDUP is 0), the import backup file beside FILE, the
// day's error file in FOLDER, and FILE deleted when the import succeeds.
//
// Prints the counters and the window's messages; exits 0 when the window reports success, 1 with its
// message on standard error when it reports a failure or refuses the file, 2 when the command line is
// wrong. Refuses to run while the program (or another tool) works in FOLDER.
#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "app/core/CCfgFile.h"
#include "app/core/CLogger.h"
#include "app/core/DbSchema.h"
#include "app/core/Globals.h"
#include "app/core/ProgramLock.h"
#include "app/staff/lectura/Lectura.h"
#include "app/staff/lectura/RutaArchivo.h"
#include "platform/ui/scripted_ui.h"
#include "sharedobj/IniFile.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "uso: q47import CARPETA ARCHIVO\n");
        return 2;
    }
    return q47::core::SalidaDeComando([&] {
        std::error_code ec;
        const fs::path carpeta = fs::absolute(argv[1], ec);
        const fs::path archivo = fs::absolute(argv[2], ec);
        if (!fs::is_directory(carpeta, ec))
            throw q47::core::AppError("Error: no existe la carpeta " + q47::staff::RutaParaMostrar(carpeta.string()));
        q47::core::ProgramLock bloqueo(carpeta.string());
        if (!bloqueo.Tomar())
            throw q47::core::AppError(bloqueo.Mensaje());
        // A name that exists but is no file (a folder, a FIFO, a link loop) is the import's to refuse,
        // with its cause. The file is the one the import takes the name for (blanks at its ends).
        if (q47::staff::NoExiste(q47::staff::ArchivoALeer(archivo.string())))
            throw q47::core::AppError("Error: no existe el archivo " + q47::staff::RutaParaMostrar(archivo.string()));

        TalvoCommon::IniFile ini;
        // The program's state, closed and emptied however this ends (before the folder is let go).
        q47::core::EstadoPrograma estado;
        estado.Carpeta(carpeta.string());
        CCfgFile& cfg = estado.LeerConfiguracion(ini, AppFile("Q47WIN.CFG"));
        estado.AbrirBase(AppFile(q47db::kMainDb));
        CLogger& log = estado.AbrirLog(TextoDeRuta(AppPath + "log"));

        // The window's messages are gathered and printed at the end.
        q47::ui::ScriptedUi ui;
        q47::ui::ScopedUi usar(ui);

        q47::staff::Descarga d;
        d.db = &gDb;
        d.cfg = &cfg;
        d.log = [&log](const QString& linea) { log.log(linea); };
        d.appPath = AppPath;
        q47::staff::Lectura lectura(std::move(d), nullptr);
        lectura.Cargar();
        lectura.form.ChkArchivo = true;
        const q47::staff::ResultadoLectura r = lectura.ConfLeer_Click(archivo.string());

        const auto& c = lectura.form.LblC;
        std::printf("Total %05d  Leídas %05d  Erroneas %05d  Grabadas %05d\n", c[0], c[1], c[2], c[3]);
        const bool hecha = r == q47::staff::ResultadoLectura::Hecha;
        for (const q47::ui::Message& m : ui.messages())
            std::fprintf(hecha ? stdout : stderr, "%s\n", m.text.c_str());
        if (r == q47::staff::ResultadoLectura::Inactiva)
            throw q47::core::AppError("Error: no se pudo abrir el archivo " + q47::staff::RutaParaMostrar(archivo.string()));
        return hecha ? 0 : 1;
    });
}
