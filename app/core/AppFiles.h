#pragma once
// Files of the program folder. Linux names are case-sensitive while the program names its files in
// one fixed spelling ("VORDAT.MDB", "Q47WIN.CFG"): every lookup goes through AppFile.

#include <QString>

#include <string>
#include <string_view>

// The program folder from the current directory: blanks around removed, "/" at the end. A current
// directory that cannot be resolved (deleted, or not reachable) is a q47::core::AppError: the program
// never falls back to another folder.
std::string AppPathFromCurrentDir();

// Path of the program-folder file `name`: the file of exactly that name when it exists, otherwise the
// one whose name differs only in letter case (the first in name order), otherwise AppPath + name as
// given (for files about to be created).
std::string AppFile(const std::string& name);
// The same within any folder (ending in "/" or not; "" is the current directory).
std::string FileInFolder(const std::string& folder, const std::string& name);
// The folder with "/" at its end, added when it has none ("" becomes "/").
std::string CarpetaConBarra(std::string carpeta);

// Text of a path for the operator's boxes (and for whatever else keeps a path as a QString) and back,
// byte for byte, as q47::text::textoDeRuta and rutaDeTexto (platform/text/ruta.h) do: a name written in
// Latin-1 ("n\xf3mina.txt", "carpeta\xf1/") reaches the file system again as the bytes it was.
QString TextoDeRuta(const std::string& ruta);
std::string RutaDeTexto(const QString& texto);

// What a file of mode `modo` (st_mode) that is not a regular file is, for a refusal: "es una carpeta",
// "es una tubería con nombre, no un archivo común", ...
std::string ClaseDeArchivo(unsigned modo);

// Refuses (q47::core::AppError naming the path) a path that, its symbolic links followed, names
// something other than a regular file: a folder, a named pipe, a device, a socket, or a chain of links
// without end. A missing file, or a link to a missing file, passes.
void ComprobarArchivoComun(const std::string& path);

// Removes a temporary database file that a run cut short left behind (a compaction copy, a database
// being built), with its journals ("-journal", "-wal", "-shm"), so that a bulk step starts clean and no
// old journal is applied to its new copy. A folder of that name is left alone for the caller to report.
// A file that cannot be removed is a q47::core::AppError naming it.
void BorrarTemporal(const std::string& path);

// A file written so that a failure at any point leaves the former content untouched: the bytes go to a
// temporary file beside the target, are flushed to disk, and the temporary file then takes the name.
// The temporary file has no name while it is written where the file system allows it (O_TMPFILE); it
// gets one ("<target>.tmp~XXXXXX") only for the moment before it takes the target's. Each writer first
// removes the temporary files that earlier writers of the same target left when they were killed (a
// file of that name that no live writer holds), so nothing of an earlier attempt stays beside the file.
// A target that is a symbolic link is written through to the file it points to (the link stays); a
// target that is read-only (no write permission for anyone, or none for this process), a folder or
// anything else that is not a regular file (a named pipe, a device) is refused. A replaced file keeps
// its permission bits. Until Commit the target is untouched; an object destroyed without Commit (or
// whose Commit failed) leaves no temporary file. Every write, flush to disk and rename is checked,
// that of the folder included: a Commit that returns has the new content on disk under its name.
// Errors are q47::core::AppError with a Spanish description naming the file.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(std::string_view bytes);
    void Commit();

    // The file that Commit replaces (the end of a chain of links).
    const std::string& Target() const { return target_; }

private:
    void Open(unsigned mode);
    void RemoveLeftovers();
    void Flush();
    void GiveName();
    void SyncFolder();
    [[noreturn]] void Fail(const std::string& what, int error);
    void Discard();

    std::string path_;
    std::string target_;
    std::string tmp_;      // the temporary file's name while it has one
    std::string buffer_;
    int fd_ = -1;
};

// A whole file at once through AtomicFileWriter.
void WriteFileAtomically(const std::string& path, const std::string& bytes);
