#pragma once
// A text file of the download opened for appending (created when missing): lines in Windows-1252, each
// ended by CR LF. Failures throw q47::core::AppError with a Spanish description naming the file.
//
// The file never keeps part of a line: lines reach it whole (each write call carries whole lines, and
// a write that fails half-way is taken back), and a last line left without its end by an earlier crash
// (a process killed in the middle of a write, a power cut) is removed when the file is opened, so new
// lines never run into it.

#include <string>
#include <sys/types.h>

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

private:
    void Volcar();
    [[noreturn]] void Fallo(const char* accion, int error);
    std::string QuitarLineaIncompleta();

    int fd_ = -1;
    std::string path_;
    std::string pendiente_;   // whole lines not written yet
    off_t enteras_ = 0;       // size of the file up to its last whole line
};

} // namespace q47::staff
