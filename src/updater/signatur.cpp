/*
 * Creates and checks detached Ed25519 signatures with libsodium's multi-part API, always over one
 * message layout: a fixed context with its NUL, the UTF-8 name with a NUL, then the content.
 * Signieren and Pruefen both start a fresh state and run Nachricht, which hashes the two prefixes
 * and then hands the state to a content feeder. AusDaten feeds a byte array in one piece, and
 * AusDatei reads a file in 64 KiB pieces. The public functions only pair one feeder with one of
 * the two operations. Every path that touches libsodium goes through Bereit first.
 */
#include "updater/signatur.h"

#include <QFile>

#include <sodium.h>

#include <functional>

namespace orvo {

// The private half of this key is kept by the maker, never in the sources.
const char *const kUpdateSchluesselVorgabe = "TRiRGMsqfb8b7CqHA1P9tuk8q6dycGeXMEFiqnjAnrQ=";

namespace {

bool Bereit()
{
    // A function-local static, so sodium_init runs once, on the first call, and C++ makes that
    // first initialization thread-safe; sodium_init returns 0 on first success and 1 when already
    // initialized, so >= 0 accepts both.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// Eleven characters plus the NUL give 12 bytes; signer and verifier must hash exactly these bytes,
// or no signature will match.
const QByteArray kKontext("Orvo-Update", 12);  // with its terminating NUL

// Feeds the signed message: context, name, content (read in pieces).
bool Nachricht(crypto_sign_state &zustand, const QString &name,
               const std::function<bool(crypto_sign_state &)> &inhalt)
{
    // The appended NUL marks where the name ends and the content begins in the hashed stream.
    const QByteArray n = name.toUtf8() + QByteArray(1, '\0');
    crypto_sign_update(&zustand, reinterpret_cast<const unsigned char *>(kKontext.constData()),
                       static_cast<unsigned long long>(kKontext.size()));
    crypto_sign_update(&zustand, reinterpret_cast<const unsigned char *>(n.constData()),
                       static_cast<unsigned long long>(n.size()));
    // The feeder's result decides the outcome: false means the content could not be read
    // completely, and the caller then neither signs nor accepts.
    return inhalt(zustand);
}

std::function<bool(crypto_sign_state &)> AusDaten(const QByteArray &daten)
{
    // Captures daten by reference, so the returned function must run while daten still lives, as
    // it does inside DatenSignieren and DatenPruefen.
    return [&daten](crypto_sign_state &z) {
        crypto_sign_update(&z, reinterpret_cast<const unsigned char *>(daten.constData()),
                           static_cast<unsigned long long>(daten.size()));
        return true;
    };
}

std::function<bool(crypto_sign_state &)> AusDatei(const QString &pfad)
{
    return [pfad](crypto_sign_state &z) {
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        // One 65536-byte buffer is reused for every read; only the first n bytes of each read are
        // hashed.
        QByteArray stueck(1 << 16, Qt::Uninitialized);
        for (;;) {
            const qint64 n = f.read(stueck.data(), stueck.size());
            // A read error fails the whole operation, while n == 0 is end of file, so an empty
            // file hashes only the two prefixes.
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            crypto_sign_update(&z, reinterpret_cast<const unsigned char *>(stueck.constData()),
                               static_cast<unsigned long long>(n));
        }
    };
}

QByteArray Signieren(const QByteArray &geheim, const QString &name,
                     const std::function<bool(crypto_sign_state &)> &inhalt)
{
    // A secret key of any length other than crypto_sign_SECRETKEYBYTES (64) yields an empty array,
    // which callers treat as failure.
    if (!Bereit() || geheim.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    crypto_sign_state zustand;
    crypto_sign_init(&zustand);
    if (!Nachricht(zustand, name, inhalt))
        return {};
    QByteArray signatur(crypto_sign_BYTES, '\0');
    // The length out-pointer may be null because the signature length is fixed at
    // crypto_sign_BYTES (64).
    if (crypto_sign_final_create(&zustand, reinterpret_cast<unsigned char *>(signatur.data()), nullptr,
                                 reinterpret_cast<const unsigned char *>(geheim.constData())) != 0)
        return {};
    return signatur;
}

bool Pruefen(const QByteArray &oeffentlich, const QString &name, const QByteArray &signatur,
             const std::function<bool(crypto_sign_state &)> &inhalt)
{
    // Wrong key or signature lengths fail before any content is read.
    if (!Bereit() || oeffentlich.size() != crypto_sign_PUBLICKEYBYTES || signatur.size() != crypto_sign_BYTES)
        return false;
    crypto_sign_state zustand;
    crypto_sign_init(&zustand);
    if (!Nachricht(zustand, name, inhalt))
        return false;
    QByteArray s = signatur;  // final_verify takes a non-const pointer
    return crypto_sign_final_verify(&zustand, reinterpret_cast<unsigned char *>(s.data()),
                                    reinterpret_cast<const unsigned char *>(oeffentlich.constData())) == 0;
}

} // namespace

TSchluesselpaar NeuesSchluesselpaar()
{
    TSchluesselpaar paar;
    // If libsodium cannot start, both arrays stay empty.
    if (!Bereit())
        return paar;
    paar.oeffentlich.resize(crypto_sign_PUBLICKEYBYTES);
    paar.geheim.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(paar.oeffentlich.data()),
                        reinterpret_cast<unsigned char *>(paar.geheim.data()));
    return paar;
}

std::optional<QByteArray> OeffentlicherSchluessel(const QString &base64)
{
    // Surrounding whitespace is dropped, any character outside the base64 alphabet aborts
    // decoding, and only a result of exactly 32 bytes is accepted.
    const auto ergebnis = QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(),
                                                         QByteArray::AbortOnBase64DecodingErrors);
    if (!ergebnis || ergebnis.decoded.size() != crypto_sign_PUBLICKEYBYTES)
        return std::nullopt;
    return ergebnis.decoded;
}

QByteArray DateiSignieren(const QByteArray &geheimerSchluessel, const QString &name, const QString &pfad)
{
    return Signieren(geheimerSchluessel, name, AusDatei(pfad));
}

QByteArray DatenSignieren(const QByteArray &geheimerSchluessel, const QString &name, const QByteArray &daten)
{
    return Signieren(geheimerSchluessel, name, AusDaten(daten));
}

bool DateiPruefen(const QByteArray &oeffentlicherSchluessel, const QString &name, const QString &pfad,
                  const QByteArray &signatur)
{
    return Pruefen(oeffentlicherSchluessel, name, signatur, AusDatei(pfad));
}

bool DatenPruefen(const QByteArray &oeffentlicherSchluessel, const QString &name, const QByteArray &daten,
                  const QByteArray &signatur)
{
    return Pruefen(oeffentlicherSchluessel, name, signatur, AusDaten(daten));
}

} // namespace orvo
