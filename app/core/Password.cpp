/*
 * Normalizes user names and passwords with Qt, hashes passwords with libsodium's argon2id at its
 * interactive limits, and checks typed passwords against either stored form. libsodium is
 * initialised at most once, through a static that initSodium shares with each caller.
 */
#include "app/core/Password.h"

#include "app/core/AppError.h"

#include <QString>
#include <sodium.h>

namespace {

constexpr std::string_view kHashPrefix = "$argon2id$";

void initSodium()
{
    // The static is set on the first call only; later calls reuse that result.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw q47::core::AppError("No se pudo iniciar la biblioteca criptográfica.");
}

} // namespace

std::string NormalizarTexto(std::string_view texto, int ancho)
{
    return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()))
        .trimmed()
        .toUpper()
        .left(ancho)
        .trimmed()
        .toStdString();
}

std::string NormalizarUsuario(std::string_view nombre) { return NormalizarTexto(nombre, kLargoUsuario); }

std::string NormalizarClave(std::string_view password) { return NormalizarTexto(password, kLargoClave); }

std::string HashPassword(std::string_view password)
{
    initSodium();
    const std::string p = NormalizarClave(password);
    char out[crypto_pwhash_STRBYTES];
    // Any nonzero return is reported as lack of memory.
    if (crypto_pwhash_str_alg(out, p.data(), p.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw q47::core::AppError("No hay memoria suficiente para proteger la clave.");
    return out;
}

// substr on a shorter text gives the whole text, so short values just compare unequal.
bool IsPasswordHash(std::string_view stored) { return stored.substr(0, kHashPrefix.size()) == kHashPrefix; }

bool CheckPassword(std::string_view typed, std::string_view stored)
{
    if (!IsPasswordHash(stored))
        return stored == typed;
    initSodium();
    const std::string p = NormalizarClave(typed);
    // The copy provides the NUL-terminated string that the verify call reads.
    const std::string s(stored);
    return crypto_pwhash_str_verify(s.c_str(), p.data(), p.size()) == 0;
}
