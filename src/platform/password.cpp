/*
 * Hashes passwords into libsodium's Argon2 string form and checks a password against such a string
 * or against an old clear-text value. Both HashPassword and the hash branch of VerifyPassword
 * first make sure the library is initialised, and HashPassword reads the cost switch that tests
 * may set.
 */
#include "platform/password.h"

#include <sodium.h>

namespace orvo {

namespace {

bool ready()
{
    // The function-local static runs sodium_init once, on the first call; a failed start is
    // remembered, so every later hash comes back empty and every check of a hash fails.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// Read only by HashPassword; a stored string carries its own cost, so checking never depends on
// it.
bool g_low = false;

} // namespace

void SetLowPasswordHashCost(bool low)
{
    g_low = low;
}

QString HashPassword(const QString &password)
{
    if (!ready())
        return {};
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          g_low ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          g_low ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    // crypto_pwhash_str writes a NUL-terminated ASCII string, which fromLatin1 reads up to the
    // terminator.
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString &stored)
{
    // Only the prefix is tested; any other stored value counts as clear text.
    return stored.startsWith(QLatin1String("$argon2"));
}

bool VerifyPassword(const QString &stored, const QString &password)
{
    if (!IsPasswordHash(stored))
        return stored == password;
    if (!ready())
        return false;
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace orvo
