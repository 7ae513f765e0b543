#pragma once
// The program's shared state in a temporary program folder (of the name given, when one is), as
// start-up leaves it: AppPath, the
// configuration object (file "Q47WIN.CFG" of the folder), the daily log, the clock list and, on
// request, the main database made from the template, all held by the program's own owner
// (core::EstadoPrograma). Released at the end whatever the test did (a shut-down may already have
// closed it), the hidden resources too.

#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "app/core/CCfgFile.h"
#include "app/core/CLogger.h"
#include "app/core/DbSchema.h"
#include "app/core/Frc.h"
#include "app/core/Globals.h"
#include "app/core/TReloj.h"
#include "platform/ui/scripted_ui.h"
#include "tests/main/archivo.h"
#include "tests/main/carpeta_temporal.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace pruebas {

inline void Escribir(const std::string& archivo, const std::string& bytes)
{
    std::ofstream(archivo, std::ios::binary) << bytes;
}

inline TReloj Reloj(int programa, const std::string& numero, int modelo, const std::string& puerto,
                    const std::string& velocidad)
{
    TReloj r;
    r.Estado = 1;
    r.Programa = static_cast<std::int16_t>(programa);
    r.Numero = numero;
    r.Modelo = static_cast<std::int16_t>(modelo);
    r.Puerto = puerto;
    r.Velocidad = velocidad;
    r.Reservado1 = 1;
    return r;
}

class EstadoPrograma {
public:
    explicit EstadoPrograma(bool conBase = false, const std::string& nombre = {}) : ui_(scripted)
    {
        carpeta = (dir_.path() / nombre).string() + "/";
        std::filesystem::create_directories(carpeta);
        estado.Carpeta(carpeta);
        estado.LeerConfiguracion(q47::core::Frc::get().Ini(), Archivo("Q47WIN.CFG"));
        estado.AbrirLog(TextoDeRuta(Archivo("log")));
        if (conBase) {
            namespace fs = std::filesystem;
            const fs::path plantilla = fs::path(Q47_BIN_DIR) / q47db::kMainTemplate;
            if (fs::exists(plantilla))
                fs::copy_file(plantilla, Archivo(q47db::kMainDb));
            else
                q47db::WriteMainTemplate(Archivo(q47db::kMainDb));
            estado.AbrirBase(Archivo(q47db::kMainDb));
        }
    }
    ~EstadoPrograma()
    {
        estado.Cerrar();
        q47::core::Frc::Descargar();
    }
    EstadoPrograma(const EstadoPrograma&) = delete;
    EstadoPrograma& operator=(const EstadoPrograma&) = delete;

    std::string Archivo(const std::string& nombre) const { return carpeta + nombre; }
    std::string ArchivoRelojes() const { return Archivo(kRelojesFile); }

    // The day's log file as text.
    std::string Log() const
    {
        std::vector<std::filesystem::path> archivos;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(Archivo("log"), ec), fin; !ec && it != fin; it.increment(ec))
            if (it->is_regular_file())
                archivos.push_back(it->path());
        std::sort(archivos.begin(), archivos.end());
        std::string todo;
        for (const auto& f : archivos)
            todo += q47::testing::LeerArchivo(f);
        return todo;
    }

    // Messages shown so far, one text each.
    std::vector<std::string> Mensajes() const
    {
        std::vector<std::string> t;
        for (const auto& m : scripted.messages())
            t.push_back(m.text);
        return t;
    }

    q47::ui::ScriptedUi scripted;

private:
    q47::testing::CarpetaTemporal dir_;
    q47::ui::ScopedUi ui_;

public:
    q47::core::EstadoPrograma estado;
    std::string carpeta;
};

} // namespace pruebas
