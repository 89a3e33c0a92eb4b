#pragma once
// The password of the SMTP login. It is kept in the user's keyring (the
// desktop's secret service, through qtkeychain); where there is none, in a
// file beside the settings that only the user may read (mode 0600). It is
// never written into the settings file, never shown and never logged.
//
// The keyring answers over D-Bus: reading and storing report back through
// a callback (on the calling thread, from the event loop).
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace orvo::liga {

enum class TPasswortOrt { Keiner, Schluesselbund, Datei };

class TMailPasswort : public QObject {
    Q_OBJECT
public:
    // `dienst`: the keyring's service name; `datei`: the fallback file.
    TMailPasswort(QString dienst, QString datei, QObject *parent = nullptr);

    // Without the keyring (only the file): for machines known to have none.
    void SetSchluesselbundBenutzen(bool benutzen) { m_schluesselbund = benutzen; }

    // The account of a login: "user@server".
    static QString Konto(const QString &benutzer, const QString &server);

    using TGelesen = std::function<void(std::optional<QString> passwort, TPasswortOrt ort)>;
    using TGespeichert = std::function<void(bool ok, TPasswortOrt ort, const QString &meldung)>;
    // Reads the account's password (nullopt when none is stored).
    void Lesen(const QString &konto, TGelesen fertig);
    // Stores it: in the keyring (then removed from the file), else in the file.
    void Speichern(const QString &konto, const QString &passwort, TGespeichert fertig);

    // The fallback file, directly.
    std::optional<QString> DateiLesen(const QString &konto) const;
    bool DateiSchreiben(const QString &konto, const std::optional<QString> &passwort, QString *fehler) const;
    const QString &Datei() const { return m_datei; }

private:
    QString m_dienst;
    QString m_datei;
    bool m_schluesselbund = true;
};

} // namespace orvo::liga
