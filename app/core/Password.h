#pragma once
// Stored passwords of table USU: a salted argon2id hash (libsodium's text form, which carries its
// salt and parameters and starts with "$argon2id$"), or, in rows written before hashing, the plain
// upper-cased password.

#include <string>
#include <string_view>

// The form passwords are hashed in: blanks around removed, upper case.
std::string NormalizarClave(std::string_view password);

// The stored form of a password (normalized first), with a fresh salt each time.
std::string HashPassword(std::string_view password);

// True when the stored value is in hash form.
bool IsPasswordHash(std::string_view stored);

// Hash form: true when the typed password (normalized) matches. Plain form: true when the stored value
// equals the typed password exactly.
bool CheckPassword(std::string_view typed, std::string_view stored);
