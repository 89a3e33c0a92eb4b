#pragma once
// Signatures of the files the updater fetches. Every file on the update
// server has a detached Ed25519 signature "<name>.sig" (64 bytes) made with
// the maker's secret key; the updater checks it against the public key before
// the file replaces anything or is started.
//
// The signed message is the file name and the content, so that a signed file
// cannot be served under the name of another one:
//   "Orvo-Update" NUL <file name> NUL <content>
// signed in libsodium's multi-part form (crypto_sign_init / _update /
// _final_create, Ed25519 over the SHA-512 of the message), which reads large
// files piece by piece.
#include <QByteArray>
#include <QString>

#include <optional>

namespace orvo {

// The public key the updater trusts unless the setting names another one
// (base64 of 32 bytes).
extern const char *const kUpdateSchluesselVorgabe;

struct TSchluesselpaar {
    QByteArray oeffentlich;  // 32 bytes
    QByteArray geheim;       // 64 bytes
};

// A new key pair (for the signing tool and for tests).
TSchluesselpaar NeuesSchluesselpaar();

// The 32 bytes of a public key written as base64; nullopt for anything else.
std::optional<QByteArray> OeffentlicherSchluessel(const QString &base64);

// The signature of a file's content under its name; empty when the file
// cannot be read or the secret key is no key.
QByteArray DateiSignieren(const QByteArray &geheimerSchluessel, const QString &name, const QString &pfad);
QByteArray DatenSignieren(const QByteArray &geheimerSchluessel, const QString &name, const QByteArray &daten);

// True only when `signatur` is a valid signature of the content under the
// name for the public key.
bool DateiPruefen(const QByteArray &oeffentlicherSchluessel, const QString &name, const QString &pfad,
                  const QByteArray &signatur);
bool DatenPruefen(const QByteArray &oeffentlicherSchluessel, const QString &name, const QByteArray &daten,
                  const QByteArray &signatur);

} // namespace orvo
