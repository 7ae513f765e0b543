/*
 * Helpers that keep paths as raw bytes. They make a path readable for display, read a file's
 * modification date with stat, trim an import name, and tell a missing name apart from one that
 * cannot be reached.
 */
#include "app/staff/lectura/RutaArchivo.h"

#include "platform/text/cp1252.h"
#include "platform/text/trim.h"

#include <QDateTime>
#include <QString>

#include <cerrno>
#include <sys/stat.h>

namespace q47::staff {

std::string RutaParaMostrar(std::string_view ruta)
{
    const QByteArray bytes(ruta.data(), static_cast<qsizetype>(ruta.size()));
    // Invalid UTF-8 comes back changed from the round trip, so equality means the bytes already
    // are UTF-8.
    if (QString::fromUtf8(bytes).toUtf8() == bytes)
        return std::string(ruta);
    return q47::text::cp1252ToUtf8(ruta);
}

QDate FechaArchivo(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return QDate();
    return QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec).date();
}

std::string ArchivoALeer(const std::string& nombre)
{
    return std::string(q47::text::trimmed(nombre));
}

bool NoExiste(const std::string& path)
{
    struct stat st {};
    if (path.empty())
        return true;
    if (::stat(path.c_str(), &st) == 0)
        return false;
    // Only ENOENT and ENOTDIR count as missing. ELOOP or EACCES give false.
    return errno == ENOENT || errno == ENOTDIR;
}

} // namespace q47::staff
