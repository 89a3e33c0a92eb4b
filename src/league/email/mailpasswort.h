#pragma once
// The password of the SMTP login. It is kept in the user's keyring (the
// desktop's secret service, through qtkeychain). Where there is none, it is
// not stored at all: the program keeps it in memory until it ends, and the
// user types it again after the next start. It is never written into the
// settings file or any other file, never shown and never logged.
//
// Earlier versions kept it, without a keyring, in a file beside the settings
// (mode 0600). An entry found there is read once, moved into the keyring (or
// memory) and taken out of the file; the file goes when it is empty.
//
// The keyring answers over D-Bus: reading and storing report back through
// a callback (on the calling thread, from the event loop).
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace orvo::liga {

enum class TPasswortOrt { Keiner, Schluesselbund, Sitzung };

class TMailPasswort : public QObject {
    Q_OBJECT
public:
    // `dienst`: the keyring's service name; `datei`: the file of earlier
    // versions.
    TMailPasswort(QString dienst, QString datei, QObject *parent = nullptr);

    // Without the keyring (memory only): for machines known to have none.
    void SetSchluesselbundBenutzen(bool benutzen) { m_schluesselbund = benutzen; }

    // The account of a login: "user@server".
    static QString Konto(const QString &benutzer, const QString &server);

    using TGelesen = std::function<void(std::optional<QString> passwort, TPasswortOrt ort)>;
    using TGespeichert = std::function<void(bool ok, TPasswortOrt ort, const QString &meldung)>;
    // Reads the account's password (nullopt when none is stored).
    void Lesen(const QString &konto, TGelesen fertig);
    // Stores it: in the keyring, else in memory for this run (`fertig` then
    // gets NurSitzungMeldung() for the user). Either way no copy stays in
    // the file of earlier versions.
    void Speichern(const QString &konto, const QString &passwort, TGespeichert fertig);

    // What the user is told when there is no keyring.
    static QString NurSitzungMeldung();

    // The file of earlier versions, directly.
    std::optional<QString> DateiLesen(const QString &konto) const;
    bool DateiSchreiben(const QString &konto, const std::optional<QString> &passwort, QString *fehler) const;
    const QString &Datei() const { return m_datei; }

private:
    // Without an answer from the keyring: memory, then the old file.
    std::optional<QString> Ersatz(const QString &konto);

    QString m_dienst;
    QString m_datei;
    bool m_schluesselbund = true;
    std::map<QString, QString> m_sitzung;
};

} // namespace orvo::liga
