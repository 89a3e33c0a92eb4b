/*
 * Keeps an SMTP account's password in the desktop keyring through qtkeychain, falls back to a
 * per-run memory map, and moves entries out of an older percent-encoded key=value file. Lesen and
 * Speichern start asynchronous keyring jobs whose finished handlers call the caller's callback;
 * with the keyring switched off, both answer at once. When the keyring fails or has no entry,
 * Ersatz looks in m_sitzung and then in the file. An entry found in the file is handed to
 * Speichern, and each of its paths drops the file entry with DateiSchreiben(konto, nullopt).
 */
#include "league/email/mailpasswort.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QPointer>
#include <QUrl>

#include <qt6keychain/keychain.h>

#include <cstdio>
#include <map>

#include <sys/stat.h>

namespace orvo::liga {

namespace {

using TEintraege = std::map<QString, QString>;

// Parses the file into a map from account to password; a missing or unreadable file gives an empty
// map. Lines without '=' and lines with an empty key (gleich == 0) are skipped. The value is
// trimmed and then percent-decoded, and for a repeated key the later line wins.
TEintraege DateiEintraege(const QString &datei)
{
    TEintraege e;
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return e;
    for (const QByteArray &zeile : f.readAll().split('\n')) {
        const qsizetype gleich = zeile.indexOf('=');
        if (gleich <= 0)
            continue;
        e[QUrl::fromPercentEncoding(zeile.left(gleich))] = QUrl::fromPercentEncoding(zeile.mid(gleich + 1).trimmed());
    }
    return e;
}

} // namespace

TMailPasswort::TMailPasswort(QString dienst, QString datei, QObject *parent)
    : QObject(parent), m_dienst(std::move(dienst)), m_datei(std::move(datei))
{
}

QString TMailPasswort::Konto(const QString &benutzer, const QString &server)
{
    // Example: " u1 " and " SRV " give "u1@srv"; only the server part is lower-cased.
    return benutzer.trimmed() + QLatin1Char('@') + server.trimmed().toLower();
}

std::optional<QString> TMailPasswort::DateiLesen(const QString &konto) const
{
    const TEintraege e = DateiEintraege(m_datei);
    const auto it = e.find(konto);
    if (it == e.end())
        return std::nullopt;
    return it->second;
}

// Passing nullopt removes the account's entry. Removing an account that is not there returns true
// without touching the file.
bool TMailPasswort::DateiSchreiben(const QString &konto, const std::optional<QString> &passwort, QString *fehler) const
{
    TEintraege e = DateiEintraege(m_datei);
    if (passwort)
        e[konto] = *passwort;
    else if (e.erase(konto) == 0)
        return true;
    // When no entry remains, the file itself goes, and a file that is already gone counts as
    // success.
    if (e.empty()) {
        if (QFile::remove(m_datei) || !QFileInfo::exists(m_datei))
            return true;
        if (fehler)
            *fehler = QStringLiteral("\"%1\" konnte nicht gelöscht werden.").arg(m_datei);
        return false;
    }
    QByteArray inhalt;
    // Lines are written in the map's key order, both sides percent-encoded so that '=' and
    // newlines inside them cannot break the format.
    for (const auto &[k, p] : e)
        inhalt += QUrl::toPercentEncoding(k) + '=' + QUrl::toPercentEncoding(p) + '\n';
    QDir().mkpath(QFileInfo(m_datei).absolutePath());
    // Written under a temporary name that only the user may read, then
    // renamed over the old file.
    const QString neu = m_datei + QStringLiteral(".neu");
    // A leftover temporary file is removed first so that the open below creates it, because the
    // permissions passed to open apply only to a newly created file; setPermissions covers the
    // case where the remove failed.
    QFile::remove(neu);
    QFile f(neu);
    const auto nurBenutzer = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, nurBenutzer) || !f.setPermissions(nurBenutzer)
        || f.write(inhalt) != inhalt.size() || !f.flush()) {
        if (fehler)
            *fehler = QStringLiteral("Das Passwort konnte nicht in \"%1\" gespeichert werden: %2").arg(m_datei, f.errorString());
        f.close();
        QFile::remove(neu);
        return false;
    }
    f.close();
    // On POSIX, std::rename replaces the target in one step, so a reader sees either the old file
    // or the complete new one.
    if (std::rename(QFile::encodeName(neu).constData(), QFile::encodeName(m_datei).constData()) != 0) {
        if (fehler)
            *fehler = QStringLiteral("Das Passwort konnte nicht in \"%1\" gespeichert werden.").arg(m_datei);
        QFile::remove(neu);
        return false;
    }
    return true;
}

QString TMailPasswort::NurSitzungMeldung()
{
    return QStringLiteral("Kein Schlüsselbund erreichbar: Das Passwort wird nicht gespeichert. Es gilt, bis das "
                          "Programm beendet wird, und muss nach dem nächsten Start wieder eingegeben werden.");
}

// Memory first, then the file. A file entry is passed to Speichern with a callback that ignores
// the outcome; the entry moves into the keyring or into memory, and either way it is dropped from
// the file.
std::optional<QString> TMailPasswort::Ersatz(const QString &konto)
{
    if (const auto it = m_sitzung.find(konto); it != m_sitzung.end())
        return it->second;
    const auto alt = DateiLesen(konto);
    if (alt)
        Speichern(konto, *alt, [](bool, TPasswortOrt, const QString &) {});
    return alt;
}

// Without the keyring, the callback runs before Lesen returns. Any keyring error, including an
// account that has no entry, falls back to Ersatz; a value from there is reported as Sitzung even
// when it came from the file.
void TMailPasswort::Lesen(const QString &konto, TGelesen fertig)
{
    if (!m_schluesselbund) {
        const auto p = Ersatz(konto);
        fertig(p, p ? TPasswortOrt::Sitzung : TPasswortOrt::Keiner);
        return;
    }
    auto *job = new QKeychain::ReadPasswordJob(m_dienst);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(konto);
    // The job can finish after this object is gone; the QPointer lets the handler return without
    // touching it.
    QPointer<TMailPasswort> selbst(this);
    connect(job, &QKeychain::Job::finished, this, [selbst, konto, fertig](QKeychain::Job *j) {
        if (!selbst)
            return;
        if (j->error() == QKeychain::NoError) {
            fertig(static_cast<QKeychain::ReadPasswordJob *>(j)->textData(), TPasswortOrt::Schluesselbund);
            return;
        }
        const auto p = selbst->Ersatz(konto);
        fertig(p, p ? TPasswortOrt::Sitzung : TPasswortOrt::Keiner);
    });
    job->start();
}

void TMailPasswort::Speichern(const QString &konto, const QString &passwort, TGespeichert fertig)
{
    // Reports ok = true as well, because a password held only in memory can still be used for this
    // run.
    const auto inSitzung = [this, konto, passwort, fertig] {
        m_sitzung[konto] = passwort;
        DateiSchreiben(konto, std::nullopt, nullptr);
        fertig(true, TPasswortOrt::Sitzung, NurSitzungMeldung());
    };
    if (!m_schluesselbund) {
        inSitzung();
        return;
    }
    auto *job = new QKeychain::WritePasswordJob(m_dienst);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(konto);
    job->setTextData(passwort);
    QPointer<TMailPasswort> selbst(this);
    connect(job, &QKeychain::Job::finished, this, [selbst, konto, fertig, inSitzung](QKeychain::Job *j) {
        if (!selbst)
            return;
        // A keyring that refuses the write leaves the password in memory only, with the same
        // message as without a keyring.
        if (j->error() != QKeychain::NoError) {
            inSitzung();
            return;
        }
        // In the keyring now: no copy stays in memory or in the old file.
        selbst->m_sitzung.erase(konto);
        selbst->DateiSchreiben(konto, std::nullopt, nullptr);
        fertig(true, TPasswortOrt::Schluesselbund, QString());
    });
    job->start();
}

} // namespace orvo::liga
