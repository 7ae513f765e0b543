#pragma once
// User names and passwords of table USU. A password is stored as a salted argon2id hash (libsodium's
// text form, which carries its salt and parameters and starts with "$argon2id$"), or, in rows written
// before hashing, as the plain upper-cased password.

#include <string>
#include <string_view>

// The widths of the user name and password boxes (of the user window and of the login dialog).
inline constexpr int kLargoUsuario = 30;
inline constexpr int kLargoClave = 20;

// A typed text as table USU keeps it and the login compares it: blanks around removed, upper case, cut
// to `ancho` characters and blanks around removed again. The cut comes after upper-casing, which may
// lengthen a text ("ß" gives "SS"), so the user window and the login dialog, which both go through
// here, give the same text for the same typing.
std::string NormalizarTexto(std::string_view texto, int ancho);
// NormalizarTexto at the width of each box.
std::string NormalizarUsuario(std::string_view nombre);
std::string NormalizarClave(std::string_view password);

// The stored form of a password (normalized first), with a fresh salt each time.
std::string HashPassword(std::string_view password);

// True when the stored value is in hash form.
bool IsPasswordHash(std::string_view stored);

// Hash form: true when the typed password (normalized) matches. Plain form: true when the stored value
// equals the typed password exactly.
bool CheckPassword(std::string_view typed, std::string_view stored);
