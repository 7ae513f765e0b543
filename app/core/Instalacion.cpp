/*
 * Locates the installation folder and checks texts against the installation's bootstrap word. A
 * folder set with setCarpetaInstalacion is kept in a function-local static and wins over the
 * executable's folder. That folder is read from /proc/self/exe, with Qt's application folder as
 * the fallback. Bootstrap checks read the word from the installation INI, normalize it like a
 * password, and compare fixed-size generichash digests with sodium_memcmp.
 */
#include "app/core/Instalacion.h"

#include "app/core/AppFiles.h"
#include "app/core/Password.h"
#include "platform/profile/profile.h"

#include <QCoreApplication>

#include <filesystem>

#include <sodium.h>

namespace q47::core {

namespace {

std::string& carpetaFijada()
{
    // An empty value means no folder is set; the reference lets the setter write the same object.
    static std::string carpeta;
    return carpeta;
}

// A fixed-size digest of a text, so that comparing two of them takes the same time whatever their lengths.
void resumen(std::string_view texto, unsigned char (&out)[crypto_generichash_BYTES])
{
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(texto.data()), texto.size(), nullptr, 0);
}

} // namespace

std::string CarpetaInstalacion()
{
    if (!carpetaFijada().empty())
        return carpetaFijada();
    // The program's own folder as its bytes (Qt gives it as a text, which loses bytes that are not UTF-8).
    std::error_code ec;
    const std::filesystem::path programa = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && programa.has_parent_path())
        return CarpetaConBarra(programa.parent_path().string());
    return CarpetaConBarra(RutaDeTexto(QCoreApplication::applicationDirPath()));
}

void setCarpetaInstalacion(const std::string& carpeta)
{
    // An empty argument clears the setting, so the executable's folder is used again.
    carpetaFijada() = carpeta.empty() ? std::string() : CarpetaConBarra(carpeta);
}

std::string ArchivoPlantilla(const std::string& nombre)
{
    const std::string propia = AppFile(nombre);
    std::error_code ec;
    // An error while checking counts as no copy, and the installation's copy is used.
    if (std::filesystem::exists(propia, ec))
        return propia;
    return FileInFolder(CarpetaInstalacion(), nombre);
}

namespace {

std::string palabraInicial()
{
    // A missing file or key gives "", which the callers read as no bootstrap account.
    return NormalizarClave(
        q47::profile::readString(FileInFolder(CarpetaInstalacion(), kArchivoInstalacion), "INSTALACION", "CUENTAINICIAL", ""));
}

bool igualA(const unsigned char (&palabra)[crypto_generichash_BYTES], std::string_view texto)
{
    unsigned char t[crypto_generichash_BYTES];
    resumen(NormalizarClave(texto), t);
    // sodium_memcmp takes the same time whatever byte differs.
    return sodium_memcmp(palabra, t, sizeof t) == 0;
}

} // namespace

bool EsCuentaInicial(std::string_view usuario, std::string_view clave)
{
    // Without a working libsodium there is no bootstrap login.
    if (sodium_init() < 0)
        return false;
    const std::string palabra = palabraInicial();
    unsigned char p[crypto_generichash_BYTES];
    resumen(palabra, p);
    // Both comparisons run before the result is combined, so the time does not show which one
    // failed.
    const bool igualUsuario = igualA(p, usuario);
    const bool igualClave = igualA(p, clave);
    // The empty-word test is needed because an empty typed text would match an empty word's
    // digest.
    return !palabra.empty() && igualUsuario && igualClave;
}

bool EsPalabraInicial(std::string_view texto)
{
    if (sodium_init() < 0)
        return false;
    const std::string palabra = palabraInicial();
    unsigned char p[crypto_generichash_BYTES];
    resumen(palabra, p);
    return !palabra.empty() && igualA(p, texto);
}

} // namespace q47::core
