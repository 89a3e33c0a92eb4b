#pragma once
// Sends a finished message over SMTP (libcurl) on a thread of its own, so
// the window stays responsive; the result comes back as a signal on the
// thread that started it. Encryption: STARTTLS whenever the server offers
// it. A password is only ever sent over an encrypted connection: with a
// password and a server without STARTTLS nothing is sent and the user is
// told. Nothing of the password is logged or reported.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>

namespace orvo::liga {

struct TMailAuftrag {
    QString host;
    int port = 25;
    QString benutzer;      // login name; used only with a password
    QString passwort;      // empty: no login
    QString absender;      // envelope sender
    QStringList empfaenger;   // envelope recipients (To and Cc)
    QByteArray text;       // the whole message (MailText)
    QString caDatei;       // certificates to trust instead of the system's (tests)
    int verbindungsTimeoutMs = 20000;
};

class TMailVersand : public QObject {
    Q_OBJECT
public:
    explicit TMailVersand(QObject *parent = nullptr);
    // Aborts a transfer that still runs and waits for its thread.
    ~TMailVersand() override;

    // Starts sending; false while a transfer runs.
    bool Senden(TMailAuftrag auftrag);
    // Aborts a running transfer (its end is reported as aborted).
    void Abbrechen();
    bool Laeuft() const { return m_laeuft; }

    struct TZustand;

signals:
    // The transfer ended: ok, or a German message naming the cause.
    void Fertig(bool ok, const QString &meldung);

private:
    std::shared_ptr<TZustand> m_zustand;
    std::thread m_thread;
    bool m_laeuft = false;
};

// The German message of a failed transfer (libcurl's code, the server's
// last reply code, libcurl's own text); the message "no network" only when
// the machine has no network at all.
QString MailFehlertext(int curlCode, long antwortCode, const QString &curlText, const QString &host, int port);

} // namespace orvo::liga
