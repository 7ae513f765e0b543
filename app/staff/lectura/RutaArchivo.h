#pragma once
// Paths of the files a download reads and writes. They go to the file system as the bytes they are:
// a name that is not UTF-8 (a Latin-1 name copied from an older system) is a name like any other, and
// Qt's QString, which would turn it into another name, never carries one.

#include <QDate>

#include <string>
#include <string_view>

namespace q47::staff {

// A path as the operator reads it in a message or the log: as it is when it is UTF-8, otherwise each
// byte read as Windows-1252 ("fich\xF1.txt" shows as "fichñ.txt").
std::string RutaParaMostrar(std::string_view ruta);

// Last-modified date of a file, in local time (invalid when it cannot be read).
QDate FechaArchivo(const std::string& path);

// The punch file an import reads, deletes and dates its backup file by, for the name `nombre` it was
// given: the name without the blanks at both its ends, whatever else the folder holds. Deciding it
// again gives the same name.
std::string ArchivoALeer(const std::string& nombre);

// Whether `path` names nothing at all (no such file, or a link to nothing); a name that exists but
// cannot be reached (a link loop, a folder without permission) is not missing.
bool NoExiste(const std::string& path);

} // namespace q47::staff
