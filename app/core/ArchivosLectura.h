#pragma once
// The files a punch download writes besides the database, by name: the clock backup, the import backup
// and the error files, and the note of its appends.

#include <QDate>

#include <string>
#include <string_view>

namespace q47::core {

// The note of a download's appends not confirmed yet, in the program folder.
inline constexpr const char* kNotaLectura = "LECTURA.TMP";

std::string NombreArchivoErrores(const QDate& hoy);        // "ER120504.TXT"
std::string NombreBackupReloj(const QDate& hoy);           // "BF040512.vlk"
std::string NombreBackupImportacion(const QDate& fecha);   // "BK040512.VLK"
// Bare names of those files, any date, any letter case.
bool EsArchivoErrores(std::string_view nombre);
bool EsBackupDeReloj(std::string_view nombre);
bool EsBackupImportacion(std::string_view nombre);

} // namespace q47::core
