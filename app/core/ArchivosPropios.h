#pragma once
// The files the program keeps, in one list: what an export may not write over and what an import may
// not read (and then delete).
//
//   program folder   the databases and their journals, the bulk steps' copies of the main one, the
//                    templates, "Q47WIN.CFG" with its set-aside copy and the copy a save writes,
//                    "Q47WIN.REL", "Q47PORT.INI", "Q47MODEM.INI", "Q47WIN.LCK", "Q47INST.INI",
//                    "LOGO.BMP", the download's note "LECTURA.TMP", the clock backup files
//                    (BFyymmdd.vlk) and the download error files (ERddmmyy.TXT)
//   its "log" folder the daily logs (YYYYmmdd.log)
//   installation     "Q47INST.INI", the templates, the program and the command-line drivers, the
//                    libraries librexalx and libtalvocommon, and the running executable itself
//   anywhere         the import backup files (BKyymmdd.VLK)
//
// Names are matched as the program finds its files, without regard to letter case.

#include "app/core/ArchivosLectura.h"

#include <optional>
#include <string>

namespace q47::core {

// What kind of the program's files one is.
enum class ClaseArchivo {
    Estado,              // a file the program keeps its state or its installation in
    BackupReloj,         // a clock backup file of the program folder
    ErroresLectura,      // a download error file of the program folder
    BackupImportacion,   // an import backup file, wherever it is
};

struct ArchivoPropio {
    std::string que;      // "la base de datos"
    std::string nombre;   // the name it has where the program keeps it ("VORDAT.MDB")
    ClaseArchivo clase = ClaseArchivo::Estado;

    // "la base de datos del programa ("VORDAT.MDB")".
    std::string Descripcion() const;
};

// What `archivo` is to the program whose folder is `carpeta` ("" the current directory), or nothing
// when it is none of its files. The file is found by following its links; it is one of the program's
// files when it lies, or would be created, in the folder that holds them under one of their names, or
// when it is the very file one of them is (same device and inode: another path, a link, a hard link).
std::optional<ArchivoPropio> ArchivoDelPrograma(const std::string& carpeta, const std::string& archivo);

} // namespace q47::core
