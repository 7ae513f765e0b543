#pragma once
// A text file of the download opened for appending (created when missing): lines in Windows-1252, each
// ended by CR LF. Failures throw q47::core::AppError with a Spanish description naming the file. The
// file is never reached through a symbolic link: a link in its place is refused, so no line lands in
// the file it leads to.
//
// The file never keeps part of a line: lines reach it whole (each write call carries whole lines, and
// a write that fails half-way is taken back), and a last line left without its end by an earlier crash
// (a process killed in the middle of a write, a power cut) is removed when the file is opened, so new
// lines never run into it.
//
// NotaLectura makes a download's appends to its files one step that is undone as a whole: see below.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace q47::staff {

class ArchivoTexto {
public:
    ArchivoTexto() = default;
    ~ArchivoTexto();
    ArchivoTexto(const ArchivoTexto&) = delete;
    ArchivoTexto& operator=(const ArchivoTexto&) = delete;

    // Opens `path` (bytes as the file system has them). Returns the unfinished last line it removed
    // (Windows-1252 bytes; empty when the file ended with a whole line).
    std::string Abrir(const std::string& path);
    // `linea` is UTF-8; it reaches the file by Cerrar at the latest. It stays one line: a CR, LF or
    // Ctrl-Z (1A) in it is written as '?', as is a character without a Windows-1252 byte.
    void Escribir(const std::string& linea);
    // Writes out what is pending, flushes it to the disk and closes; throws when any write failed.
    void Cerrar();
    // Closes without writing what is pending (a failure already being reported).
    void Soltar();
    bool abierto() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    // Size of the file up to the last whole line it holds (what Abrir found, and what was written since).
    off_t Tamano() const { return enteras_; }

private:
    void Volcar();
    [[noreturn]] void Fallo(const char* accion, int error);
    std::string QuitarLineaIncompleta();

    int fd_ = -1;
    std::string path_;
    std::string pendiente_;   // whole lines not written yet
    off_t enteras_ = 0;       // size of the file up to its last whole line
};

// A file and the size it had before a download appended to it.
struct TamanoAnterior {
    std::string path;
    off_t tamano = 0;
};

// The note of a download's appends that are not confirmed yet, a small file of the program folder.
// Written (and flushed, with its folder) once the punches are committed and before the first line is
// appended, it names each file the download appends to and its size before; it is removed once every
// file took its lines and was flushed. While it is there the appends are not confirmed: undoing them is
// cutting each file back to its size, done at once when an append fails, and by the next download's
// start when the process could not (killed, or the disk failing the undo as well). So a backup or error
// file holds either every line of a committed download or none, never some of them.
//
// An import's note names the imported file too, which is deleted once the appends are flushed and
// before the note goes: a note whose imported file is gone belongs to an import that ended (killed
// between the two steps), and its lines stay. So an import either kept its file and added no line, or
// wrote its lines and deleted its file.
//
// The note is text: one line per file, its size in decimal, a blank and its path (the bytes the file
// system has, with '%', CR and LF written as "%25", "%0D" and "%0A"), for an import the line
// "IMPORTADO" (the file is deleted at the end) or "LEIDO" (it is kept: an import cut short) followed by
// a blank and the imported file's path, then the line "FIN". A note without its last line was cut
// while being written, before any line was appended. The note, like the files it names, is neither
// written nor cut through a symbolic link.
//
// A note left behind is applied only to the files a download writes: the clock backup and error files
// of the note's own folder (the program folder) and the import backup file beside the file its import
// read, each only when it is a regular file. Any other entry is left alone and the day's log says so.
// Failures throw q47::core::AppError with a Spanish description naming the file.
class NotaLectura {
public:
    struct Contenido {
        std::vector<TamanoAnterior> archivos;
        std::string importado;   // empty for a download from a recorder
        bool borraImportado = true;   // the import deletes its file at its end ("IMPORTADO")
        // The appends are kept: an import whose file was to be deleted and is gone.
        bool Confirmada() const;
    };

    explicit NotaLectura(std::string path) : path_(std::move(path)) {}

    // Writes the note naming `archivos` and their sizes (and the imported file, if any, and whether the
    // import deletes it at its end), flushed with its folder. A note that could not be written whole is
    // removed where possible (one left behind names sizes nothing went past).
    void Escribir(std::vector<TamanoAnterior> archivos, const std::string& importado = {}, bool borraImportado = true);
    // The appends are confirmed: the note is removed. Throws when it cannot be removed (the appends are
    // then not confirmed). Returns a description when only the flush of the folder failed afterwards
    // (the removal may not be on the disk yet), for the caller's log.
    std::optional<std::string> Quitar();
    // Cuts every file back to its size, flushes it, then removes the note. Throws when a file cannot be
    // cut back (the note then stays, for the next download's start) or the note cannot be removed.
    // Returns, as Quitar, a description when only the flush of the folder failed (harmless here: a note
    // that the disk brings back names the sizes the files have).
    std::optional<std::string> Deshacer();

    // What the note at `path` says; nothing when there is none or it is not whole.
    static std::optional<Contenido> Leer(const std::string& path);
    // Applies a note an earlier download left at `path`: unless it is confirmed, each file it names that
    // a download writes and that is longer than its size is cut back and flushed; then the note is
    // removed (one that is not whole names nothing to cut). Returns a line for the day's log saying what
    // was done and what was left alone; nothing when there was no note.
    static std::optional<std::string> AplicarPendiente(const std::string& path);

private:
    std::string path_;
    std::vector<TamanoAnterior> archivos_;
};

} // namespace q47::staff
