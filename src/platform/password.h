#pragma once
// Passwords that the programs check are kept only as salted hashes
// (Argon2id). A stored value that is not such a hash is an old clear-text
// password: it still verifies, and the caller replaces it by its hash.
#include <QString>

namespace orvo {

// Tests may lower the cost of new hashes (the stored form is the same).
void SetLowPasswordHashCost(bool low);

// A new hash of the password; empty when the library could not make one.
QString HashPassword(const QString &password);

// True when the stored value is a hash made by HashPassword.
bool IsPasswordHash(const QString &stored);

// Checks a password against a stored value (hash or old clear text).
bool VerifyPassword(const QString &stored, const QString &password);

} // namespace orvo
