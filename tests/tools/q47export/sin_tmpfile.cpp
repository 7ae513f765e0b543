// Loaded with LD_PRELOAD into a driver under test, it stands for a file system without unnamed
// temporary files (vfat, older network file systems): an open with O_TMPFILE fails with EOPNOTSUPP,
// as the kernel answers there. Every other open goes through untouched.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

using Open = int (*)(const char*, int, ...);

// The C library's open, unless the call asks for an unnamed file.
int Abrir(const char* ruta, int flags, va_list ap)
{
    const bool tmpfile = (flags & O_TMPFILE) == O_TMPFILE;
    const mode_t modo = (flags & O_CREAT) || tmpfile ? mode_t(va_arg(ap, int)) : 0;
    if (tmpfile) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const auto real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open"));
    return real(ruta, flags, modo);
}

} // namespace

extern "C" int open(const char* ruta, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const int r = Abrir(ruta, flags, ap);
    va_end(ap);
    return r;
}

// The large-file name of the same call (one function in the C library of 64-bit systems).
extern "C" int open64(const char* ruta, int flags, ...) __attribute__((alias("open")));
