#pragma once
// Which files an export may write. The payroll file goes wherever the operator names it, except over
// a file the program itself keeps in its folder (its databases and their journals, the templates, the
// configuration, the clock list, the port map, the modem list, the lock, the punch download's note of
// its appends, the daily logs) and except over something that is not a regular file (a folder, a named
// pipe, a device). A symbolic link to a regular file is written through.

#include <string>

namespace q47::hours {

// Throws core::AppError, a Spanish sentence naming `archivo` and what it is, when the export may not
// write it. `carpeta` is the program folder ("" the current directory). The target is found by
// following its links; it is one of the program's files when it is the same file as one of them
// (compared by device and inode, so another path or a hard link to it counts), or when it would be
// created in the program folder under one of their names, letter case aside as the program finds them.
void ComprobarDestino(const std::string& carpeta, const std::string& archivo);

} // namespace q47::hours
