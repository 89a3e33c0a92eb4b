/*
 * Builds and checks the plain-text mail that carries a saved match file. The server text is split
 * into host and port, the addresses are matched against a simple pattern, header values lose their
 * control characters, and MailText puts header lines and a CR LF body into the bytes sent.
 * MailText does not check the data itself; MailPruefen does. MailKopf and MailUebersicht give the
 * text the window shows.
 */
#include "league/email/mailnachricht.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUuid>

namespace orvo::liga {

namespace {

const QByteArray kCrLf = "\r\n";

// A plain address: something@something, no blanks, no angle brackets, no
// control characters.
bool AdresseGueltig(const QString &adresse)
{
    // Exactly one "@" with at least one character on each side, and none of blanks, angle or round
    // or square brackets, comma, semicolon, colon or double quote. "a@b" matches; "a@b@c" and
    // "Name <a@b>" do not.
    static const QRegularExpression muster(QStringLiteral("^[^\\s<>()\\[\\],;:\"@]+@[^\\s<>()\\[\\],;:\"@]+$"));
    return muster.match(adresse).hasMatch();
}

bool NurDruckbaresAscii(const QString &text)
{
    // Only characters 0x20 to 0x7E; an empty text counts as printable.
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

} // namespace

std::optional<TSmtpServer> ServerZerlegen(const QString &text)
{
    QString t = text.trimmed();
    TSmtpServer s;
    QString portText;
    // A bracketed host: "[::1]:25" gives host "::1" and port text "25"; "[::1]" keeps the default
    // port; "[::1]x" and a missing "]" are refused.
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype ende = t.indexOf(QLatin1Char(']'));
        if (ende < 0)
            return std::nullopt;
        s.host = t.mid(1, ende - 1);
        const QString rest = t.mid(ende + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')))
                return std::nullopt;
            portText = rest.mid(1);
        }
    } else if (t.count(QLatin1Char(':')) == 1) {
        s.host = t.section(QLatin1Char(':'), 0, 0);
        portText = t.section(QLatin1Char(':'), 1);
    } else {
        s.host = t;
    }
    s.host = s.host.trimmed();
    // The host is refused when it is empty or holds a blank, a slash, a backslash or "@".
    if (s.host.isEmpty() || s.host.contains(QRegularExpression(QStringLiteral("[\\s/\\\\@]"))))
        return std::nullopt;
    // A null port text means no port was given, and the default port stays.
    if (!portText.isNull()) {
        bool ok = false;
        const int port = portText.trimmed().toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return std::nullopt;
        s.port = port;
    }
    return s;
}

QString KopieAdresse(const TMailDaten &daten)
{
    return daten.Kopie.trimmed();
}

QString MailPruefen(const TMailDaten &daten)
{
    // The checks run in this order, and only the first failure is reported.
    if (!ServerZerlegen(daten.Server))
        return QStringLiteral("Der E-Mail-Server \"%1\" ist kein gültiger Servername (Name oder Adresse, "
                              "wahlweise mit \":Port\").")
            .arg(daten.Server);
    if (!AdresseGueltig(daten.Absender.trimmed()))
        return QStringLiteral("Die Absender-Adresse \"%1\" ist keine gültige E-Mail-Adresse.").arg(daten.Absender);
    if (!AdresseGueltig(daten.Empfaenger.trimmed()))
        return QStringLiteral("Die Empfänger-Adresse \"%1\" ist keine gültige E-Mail-Adresse.").arg(daten.Empfaenger);
    const QString kopie = KopieAdresse(daten);
    // The copy address is optional; it is checked only when it is not empty after trimming.
    if (!kopie.isEmpty() && !AdresseGueltig(kopie))
        return QStringLiteral("Die Adresse des Kopie-Empfängers \"%1\" ist keine gültige E-Mail-Adresse.").arg(kopie);
    return QString();
}

QString KopfWert(const QString &wert)
{
    QString t = wert;
    // Every character below 0x20 and DEL becomes a blank, so "A\r\nBcc: x" stays on one line as "A
    // Bcc: x".
    for (QChar &c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    return t.trimmed();
}

QByteArray AbsenderKopf(const QString &name, const QString &adresse)
{
    const QString n = KopfWert(name);
    const QByteArray a = "<" + KopfWert(adresse).toLatin1() + ">";
    if (n.isEmpty())
        return a;
    // A printable-ASCII name is quoted, with backslash and double quote escaped: A "B" becomes "A
    // \"B\"". Any other name is sent as a UTF-8 base64 encoded word.
    if (NurDruckbaresAscii(n)) {
        QString zitiert = n;
        zitiert.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return "\"" + zitiert.toLatin1() + "\" " + a;
    }
    return "=?UTF-8?B?" + n.toUtf8().toBase64() + "?= " + a;
}

QByteArray MailDatum(const QDateTime &zeitpunkt)
{
    // The C locale keeps the day and month names in English whatever the system locale is.
    const QLocale c = QLocale::c();
    // Offset in minutes: +3600 s gives 60 and "+0100"; -9000 s gives -150 and "-0230".
    const int versatz = zeitpunkt.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(versatz < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(std::abs(versatz) / 60, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(versatz) % 60, 2, 10, QLatin1Char('0'));
    return (c.toString(zeitpunkt, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

QString NeueMessageId(const QString &absender)
{
    // The domain is the part after the first "@". A sender without one, or a domain with non-ASCII
    // characters, gets "localhost".
    QString domain = KopfWert(absender).section(QLatin1Char('@'), 1);
    if (domain.isEmpty() || !NurDruckbaresAscii(domain))
        domain = QStringLiteral("localhost");
    return QLatin1Char('<') + QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('@') + domain
        + QLatin1Char('>');
}

QByteArray MailText(const TMailDaten &daten, const QDateTime &zeitpunkt, const QString &messageId)
{
    QByteArray m;
    m += "Date: " + MailDatum(zeitpunkt) + kCrLf;
    m += "From: " + AbsenderKopf(daten.AbsenderName, daten.Absender) + kCrLf;
    m += "To: <" + KopfWert(daten.Empfaenger).toLatin1() + ">" + kCrLf;
    const QString kopie = KopfWert(KopieAdresse(daten));
    if (!kopie.isEmpty())
        m += "Cc: <" + kopie.toLatin1() + ">" + kCrLf;
    // The subject is not encoded; toLatin1 replaces characters outside Latin-1 with "?".
    m += "Subject: " + KopfWert(daten.Betreff).toLatin1() + kCrLf;
    m += "Message-ID: " + KopfWert(messageId).toLatin1() + kCrLf;
    m += "MIME-Version: 1.0" + kCrLf;
    m += "Content-Transfer-Encoding: 8bit" + kCrLf;
    // The body is declared 8-bit ISO-8859-1: the file's bytes go out unchanged except for the line
    // ends.
    m += "Content-Type: text/plain; charset=iso-8859-1" + kCrLf;
    m += kCrLf;
    // The body line by line with CR LF ends (the file's bytes unchanged).
    QByteArray text = daten.Text;
    // CR LF is turned into LF before a lone CR is. In the other order CR LF would become two line
    // ends. A missing final line end is added; an empty body stays empty.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += '\n';
    text.replace("\n", kCrLf);
    m += text;
    return m;
}

QString MailKopf(const QByteArray &mailText)
{
    // The header ends at the first empty line; without one, the whole text is returned.
    const qsizetype ende = mailText.indexOf("\r\n\r\n");
    return QString::fromLatin1(ende < 0 ? mailText : mailText.left(ende));
}

QStringList MailUebersicht(const TMailDaten &daten, const QString &dateiname)
{
    // Shows the values as entered, without trimming or removing control characters.
    return {
        QStringLiteral("Einstellungen:"),
        QString(),
        QStringLiteral("Datei-Name:       ") + dateiname,
        QStringLiteral("Empfänger:        ") + daten.Empfaenger,
        QStringLiteral("Kopie-Empfänger:  ") + daten.Kopie,
        QStringLiteral("Benutzername:     ") + daten.Benutzer,
        QStringLiteral("Absender-Email:   ") + daten.Absender,
        QStringLiteral("Absender-Name:    ") + daten.AbsenderName,
        QStringLiteral("Betreff:          ") + daten.Betreff,
        QStringLiteral("-----------------------------"),
        QStringLiteral("Zum Absenden betätigen Sie <SENDEN>"),
    };
}

} // namespace orvo::liga
