// What the two test drivers do before their work, as the program's commands do it: take the folder's
// lock, fill the program's state for the folder and read its configuration. The work runs inside
// SalidaDeComando, so an error becomes its message on standard error and exit code 1.
#pragma once

#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "app/core/CCfgFile.h"
#include "app/core/Globals.h"
#include "app/core/ProgramLock.h"
#include "sharedobj/IniFile.h"

#include <filesystem>
#include <string>

template <typename Trabajo> int EnCarpeta(const char* argumento, Trabajo trabajo)
{
    std::error_code ec;
    const std::string carpeta = std::filesystem::absolute(argumento, ec).string();
    return q47::core::SalidaDeComando([&] {
        q47::core::ProgramLock lock(carpeta);
        if (!lock.Tomar())
            throw q47::core::AppError(lock.Mensaje());
        TalvoCommon::IniFile ini;
        q47::core::EstadoPrograma estado;
        estado.Carpeta(carpeta);
        CCfgFile& cfg = estado.LeerConfiguracion(ini, AppFile("Q47WIN.CFG"));
        return trabajo(estado, cfg);
    });
}
