#pragma once
// What the fuzz targets share: a property check that names itself when it fails, a folder of their own
// for the files a target writes, and the bytes of a file.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace q47fuzz {

[[noreturn]] inline void fallo(const char* archivo, int linea, const char* que)
{
    std::fprintf(stderr, "%s:%d: no se cumple: %s\n", archivo, linea, que);
    std::abort();
}

// A property that does not hold stops the run (libFuzzer keeps the input as a crash).
#define check(ok) ((ok) ? void() : q47fuzz::fallo(__FILE__, __LINE__, #ok))

// A new folder named `nombre` + six characters, on a memory file system when there is one (the
// targets write files on every run), else in TMPDIR or /tmp.
inline std::string CarpetaNueva(const char* nombre)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (tmp ? tmp : "/tmp");
    std::string plantilla = base + "/" + nombre + "_XXXXXX";
    check(mkdtemp(plantilla.data()) != nullptr);
    return plantilla;
}

inline std::string Contenido(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace q47fuzz
