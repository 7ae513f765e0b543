#pragma once
// Which files an export may write. The payroll file goes wherever the operator names it, except over
// one of the program's own files (core::ArchivoDelPrograma: those of its folder, its daily logs, its
// installation, the download's backup and error files) and except over something that is not a
// regular file (a folder, a named pipe, a device, a socket). A symbolic link to a regular file is
// written through.

#include <string>

namespace q47::hours {

// Throws core::AppError, a Spanish sentence naming `archivo` and what it is, when the export may not
// write it. `carpeta` is the program folder ("" the current directory).
void ComprobarDestino(const std::string& carpeta, const std::string& archivo);

} // namespace q47::hours
