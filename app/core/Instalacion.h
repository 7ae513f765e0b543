#pragma once
// The installation: the folder the program runs from (the executable's folder). It holds the
// database templates, used when the program folder has no copy of its own, and the installation
// settings file "Q47INST.INI":
//
//   [INSTALACION]
//   CUENTAINICIAL=KD8TRX      the bootstrap account: user name and password that log in while the
//                             user table is empty (no key, or an empty value: no such account)

#include <string>
#include <string_view>

namespace q47::core {

inline constexpr const char* kArchivoInstalacion = "Q47INST.INI";

// The installation folder, ending in "/": the one set last, otherwise the executable's folder.
std::string CarpetaInstalacion();
// The file of the running executable ("" when the system does not say).
std::string EjecutableEnCurso();
void setCarpetaInstalacion(const std::string& carpeta);

// Path of a template ("Q47BDA.Q47", "Q47BDB.Q47"): the program folder's copy when it has one, otherwise
// the installation's.
std::string ArchivoPlantilla(const std::string& nombre);

// True when both texts (blanks around removed; the word compared in upper case, as the login dialog
// delivers what was typed) equal the bootstrap word. The comparison takes the same time whatever the
// texts hold; false when the installation sets no word.
bool EsCuentaInicial(std::string_view usuario, std::string_view clave);
// True when the text is the bootstrap word (same rules), so that it is never written to the log.
bool EsPalabraInicial(std::string_view texto);

} // namespace q47::core
