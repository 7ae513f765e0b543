/*
 * Reads a whole punch file into memory in StartDownLoad, keeps its non-blank lines with their line
 * numbers, and hands out one record text per ReceiveData call until the lines run out; EndDownload
 * drops them. The file is read with POSIX calls so that a folder, FIFO, socket or device is
 * refused with a cause instead of blocking or being read as data. The calls must come in the order
 * StartDownLoad, ReceiveData as often as wanted, EndDownload: the position and counters are reset
 * in StartDownLoad.
 */
#include "app/staff/lectura/ClsReader.h"

#include "app/staff/lectura/RutaArchivo.h"
#include "platform/text/syserror.h"
#include "platform/ui/ui.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace q47::staff {

namespace {

// What a path that is no plain file is, for the operator.
std::string NoEsArchivo(mode_t modo)
{
    if (S_ISDIR(modo))
        return "es una carpeta, no un archivo";
    if (S_ISFIFO(modo))
        return "es una FIFO (tubería con nombre), no un archivo";
    if (S_ISSOCK(modo))
        return "es un socket, no un archivo";
    return "es un dispositivo, no un archivo";
}

// The whole content of a plain file; false with the cause otherwise. Nothing waits: a FIFO is opened
// without blocking and refused.
bool LeerArchivo(const std::string& path, std::string& bytes, std::string& causa)
{
    const std::string ruta = RutaParaMostrar(path);
    // O_NONBLOCK makes opening a FIFO with no writer return at once instead of waiting; O_CLOEXEC
    // keeps the descriptor out of child processes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // What cannot even be opened may still say what it is (a socket, a device without its driver).
        const int error = errno;
        struct stat st {};
        causa = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)
                    ? ruta + " " + NoEsArchivo(st.st_mode)
                    : "No se puede abrir " + ruta + ": " + q47::text::systemErrorText(error);
        return false;
    }
    struct stat st {};
    // fstat looks at the descriptor actually opened, not at the path again, so the type checked is
    // that of the thing about to be read.
    const bool sinDatos = ::fstat(fd, &st) != 0;
    if (sinDatos || !S_ISREG(st.st_mode)) {
        causa = sinDatos ? "No se puede leer " + ruta + ": " + q47::text::systemErrorText(errno)
                         : ruta + " " + NoEsArchivo(st.st_mode);
        ::close(fd);
        return false;
    }
    bytes.clear();
    char b[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, b, sizeof b);
        // A read interrupted by a signal is retried; any other error ends the read with its cause.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            causa = "No se puede leer " + ruta + ": " + q47::text::systemErrorText(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        bytes.append(b, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

} // namespace

std::int16_t ClsReader::StartDownLoad()
{
    prFileName = ArchivoALeer(prFileName);
    prCausa.clear();
    if (NoExiste(prFileName)) {
        prCausa = "No existe el archivo " + RutaParaMostrar(prFileName);
        return 1;
    }
    q47::ui::BusyPointer ocupado;
    std::string bytes;
    if (!LeerArchivo(prFileName, bytes, prCausa))
        return 1;
    numeros_.clear();
    lineas_ = LineasDeArchivo(bytes, &numeros_);
    // A file over the limit keeps no lines, so a later ReceiveData returns false at once; for
    // example 32768 non-blank lines fail, 32767 pass.
    if (lineas_.size() > static_cast<std::size_t>(kMaxLineasArchivo)) {
        lineas_.clear();
        numeros_.clear();
        prCausa = "El archivo tiene más de " + std::to_string(kMaxLineasArchivo) + " líneas de fichadas";
        return 1;
    }
    siguiente_ = 0;
    leidas_ = 0;
    prErrorRecords = 0;
    // Counts every non-blank line, valid or not; the cast cannot overflow because the size was
    // capped just above.
    prRecords = static_cast<int>(lineas_.size());
    return 0;
}

bool ClsReader::ReceiveData()
{
    if (siguiente_ >= lineas_.size())
        return false;
    // The position moves on before parsing, so a line of fewer than five fields is skipped by the
    // next call, not retried.
    const std::size_t i = siguiente_++;
    std::string registro;
    CamposLinea campos;
    bool valida = false;
    if (!RegistroDeLinea(lineas_[i], prHexadecimal, registro, campos, valida)) {
        prCausa = "La línea " + std::to_string(numeros_[i]) + " tiene menos de cinco campos";
        return false;
    }
    // An invalid line still yields its record text and true; it is only counted here.
    if (!valida)
        ++prErrorRecords;
    ++leidas_;
    registro_ = std::move(registro);
    campos_ = std::move(campos);
    if (EvDownload)
        EvDownload(prRecords, leidas_);
    return true;
}

std::int16_t ClsReader::EndDownload()
{
    lineas_.clear();
    numeros_.clear();
    siguiente_ = 0;
    return 0;
}

} // namespace q47::staff
