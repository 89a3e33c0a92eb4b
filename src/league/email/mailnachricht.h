#pragma once
// The e-mail of a match: the result goes to the league manager as a plain
// text mail whose body is the saved match file. This part builds and checks
// the message; TMailVersand sends it.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvo::liga {

inline const QString kMailBetreff = QStringLiteral("GSTBHYJREU008782");
inline constexpr int kSmtpStandardport = 25;

struct TMailDaten {
    QString Server;         // host name or address, optionally ":port"
    QString Benutzer;       // login name at the server
    QString Absender;       // sender address
    QString AbsenderName;   // home club number + " " + home club name
    QString Empfaenger;     // one address
    QString Kopie;          // one address or empty
    QString Betreff = kMailBetreff;
    QByteArray Text;        // the body: the saved match file as it is
};

struct TSmtpServer {
    QString host;
    int port = kSmtpStandardport;
};

// "mail.example.org", "mail.example.org:587", "[::1]:25": nullopt for an
// empty host or a port that is not 1..65535.
std::optional<TSmtpServer> ServerZerlegen(const QString &text);

// A German message naming what is wrong with the data (server, sender,
// recipient, copy), empty when it can be sent.
QString MailPruefen(const TMailDaten &daten);

// The copy address as it is sent: empty when it is empty after trimming.
QString KopieAdresse(const TMailDaten &daten);

// A header value: control characters (CR, LF and the others) become blanks,
// so a value can never start another header line.
QString KopfWert(const QString &wert);

// The sender as the From line carries it: the name quoted when it is plain
// ASCII, else encoded as a MIME word (UTF-8, base64), then the address.
QByteArray AbsenderKopf(const QString &name, const QString &adresse);

// The whole message as it goes to the server: the header lines Date, From,
// To, Cc (only with a copy address), Subject, Message-ID, MIME-Version,
// Content-Transfer-Encoding and last "Content-Type: text/plain;
// charset=iso-8859-1", an empty line and the body with CR LF line ends.
QByteArray MailText(const TMailDaten &daten, const QDateTime &zeitpunkt, const QString &messageId);
// The header part of MailText (what the window shows while it sends).
QString MailKopf(const QByteArray &mailText);

// "<unique@domain of the sender>".
QString NeueMessageId(const QString &absender);

// The date as mail headers write it ("Mon, 14 Dec 2026 08:15:00 +0100").
QByteArray MailDatum(const QDateTime &zeitpunkt);

// The lines the window shows before sending.
QStringList MailUebersicht(const TMailDaten &daten, const QString &dateiname);

} // namespace orvo::liga
