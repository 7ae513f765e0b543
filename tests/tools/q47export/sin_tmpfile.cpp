// Loaded with LD_PRELOAD into a driver under test, it stands for a file system without unnamed
// temporary files (vfat, older network file systems): an open with O_TMPFILE fails with EOPNOTSUPP,
// as the kernel answers there. Every other open goes through untouched.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

using Open = int (*)(const char*, int, ...);

int Abrir(const char* simbolo, const char* ruta, int flags, mode_t modo)
{
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const auto real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, simbolo));
    return real(ruta, flags, modo);
}

mode_t Modo(int flags, va_list ap)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(ap, int)) : 0;
}

} // namespace

extern "C" int open(const char* ruta, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t modo = Modo(flags, ap);
    va_end(ap);
    return Abrir("open", ruta, flags, modo);
}

extern "C" int open64(const char* ruta, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t modo = Modo(flags, ap);
    va_end(ap);
    return Abrir("open64", ruta, flags, modo);
}
