#pragma once
// Files of the program folder. Linux names are case-sensitive while the program names its files in
// one fixed spelling ("VORDAT.MDB", "Q47WIN.CFG"): every lookup goes through AppFile.

#include <string>

// The program folder from the current directory: blanks around removed, "/" at the end.
std::string AppPathFromCurrentDir();

// Path of the program-folder file `name`: the file of exactly that name when it exists, otherwise the
// one whose name differs only in letter case (the first in name order), otherwise AppPath + name as
// given (for files about to be created).
std::string AppFile(const std::string& name);
// The same within any folder (ending in "/" or not).
std::string FileInFolder(const std::string& folder, const std::string& name);

// Writes a whole file so that a failure at any point leaves the former content untouched: the bytes go
// to a temporary file of the same folder, are flushed to disk, and the temporary file then takes the
// name. A file marked read-only (or that this user may not write) is refused, not replaced; through a
// symbolic link the file it leads to is written. Throws std::runtime_error with a Spanish description.
void WriteFileAtomically(const std::string& path, const std::string& bytes);
