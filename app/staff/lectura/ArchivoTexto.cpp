#include "app/staff/lectura/ArchivoTexto.h"

#include "app/core/AppError.h"
#include "platform/text/cp1252.h"

#include <cerrno>
#include <cstring>

namespace q47::staff {

ArchivoTexto::~ArchivoTexto()
{
    Soltar();
}

void ArchivoTexto::Fallo(const char* accion, int error)
{
    throw q47::core::AppError(std::string("Error: no se pudo ") + accion + " el archivo " + path_ + " (" +
                              std::strerror(error) + ")");
}

void ArchivoTexto::Abrir(const std::string& path)
{
    Soltar();
    path_ = path;
    f_ = std::fopen(path.c_str(), "ab");
    if (!f_)
        Fallo("abrir", errno);
}

void ArchivoTexto::Escribir(const std::string& linea)
{
    const std::string bytes = q47::text::utf8ToCp1252(linea);
    if (std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size() || std::fwrite("\r\n", 1, 2, f_) != 2)
        Fallo("escribir en", errno);
}

void ArchivoTexto::Cerrar()
{
    if (!f_)
        return;
    std::FILE* f = f_;
    f_ = nullptr;
    const bool error = std::ferror(f) != 0;
    int e = 0;
    if (std::fflush(f) != 0)
        e = errno;
    const bool flushOk = e == 0;
    const bool closeOk = std::fclose(f) == 0;
    if (!closeOk && e == 0)
        e = errno;
    if (error || !flushOk || !closeOk)
        Fallo("escribir en", e ? e : EIO);
}

void ArchivoTexto::Soltar()
{
    if (f_)
        std::fclose(f_);
    f_ = nullptr;
}

} // namespace q47::staff
