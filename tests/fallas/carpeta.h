#pragma once
// The small program folder every scenario starts from: four employees with two weeks of punches (the
// first week already processed), older punches, time cards and notes for the purge, a configuration
// and clock list, the report work database with a row, a day's log and error file, a punch file to
// import with its earlier backup, and an earlier payroll file to replace.

#include <filesystem>
#include <string>

namespace fallas {

// Builds the folder (which must not exist yet).
void PrepararCarpeta(const std::filesystem::path& carpeta);

// Where things lie in the folder.
inline const char* const kArchivoFichadas = "entrada/fichadas.txt";
inline const char* const kArchivoSueldos = "salida/SUELDOS.TXT";

} // namespace fallas
