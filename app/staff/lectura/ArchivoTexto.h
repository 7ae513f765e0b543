#pragma once
// A text file of the download opened for appending (created when missing): lines in Windows-1252, each
// ended by CR LF. Failures throw q47::core::AppError with a Spanish description naming the file.

#include <cstdio>
#include <string>

namespace q47::staff {

class ArchivoTexto {
public:
    ArchivoTexto() = default;
    ~ArchivoTexto();
    ArchivoTexto(const ArchivoTexto&) = delete;
    ArchivoTexto& operator=(const ArchivoTexto&) = delete;

    void Abrir(const std::string& path);
    // `linea` is UTF-8.
    void Escribir(const std::string& linea);
    // Writes out what is pending and closes; throws when any write failed.
    void Cerrar();
    // Closes ignoring failures (a failure already being reported).
    void Soltar();
    bool abierto() const { return f_ != nullptr; }

private:
    [[noreturn]] void Fallo(const char* accion, int error);
    std::FILE* f_ = nullptr;
    std::string path_;
};

} // namespace q47::staff
