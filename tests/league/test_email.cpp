// The e-mail of a match: the message as it is built, its sending over SMTP
// to a local server (plain, STARTTLS with a login, refusals), the window
// "EMAIL-Senden" in the running program and the password store's file.
#include "fenstertest.h"
#include "league/email/mailnachricht.h"
#include "league/email/mailpasswort.h"
#include "league/email/mailversand.h"
#include "league/fenster/fopenform.h"
#include "league/fenster/formsetup.h"
#include "league/fenster/mainform.h"
#include "league/fenster/mdichild.h"
#include "league/fenster/programm/falkettprogramm.h"
#include "league/fenster/tfemail.h"
#include "ligatest.h"
#include "mailtest.h"
#include "support/testsupport.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTcpServer>
#include <QTimer>
#include <QTimeZone>
#include <QtTest/QTest>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace orvo;
using namespace orvo::liga;
using liga_test::SmtpServer;
using liga_test::WartenBis;

namespace {

TMailDaten Beispiel()
{
    TMailDaten d;
    d.Server = "127.0.0.1";
    d.Benutzer = "sv-tell";
    d.Absender = "verein@example.org";
    d.AbsenderName = "0815 SV Tell";
    d.Empfaenger = "leiter@example.org";
    d.Kopie = "kopie@example.org";
    // The literal is split after "\xfc" because a hex escape would otherwise swallow the following
    // "d" as another hex digit.
    d.Text = "[Header]\r\nKlasse=A\r\nLiga=Gauliga S\xfc" "d\r\n.\r\n";
    return d;
}

// A fixed time with an offset of 3600 seconds, which the expected Date header renders as +0100, so
// the header text is the same on every machine.
const QDateTime kZeit(QDate(2026, 12, 14), QTime(8, 15, 0), QTimeZone(3600));

// Sends and waits for the end; returns ok and the message.
std::pair<bool, QString> Senden(TMailAuftrag a)
{
    // TMailVersand works asynchronously: Senden only starts the job and returns whether it was
    // taken, and the Fertig signal reports the outcome later. The lambda stores that outcome and
    // WartenBis waits up to 60000 ms for it; if it never comes, the fallback pair (false, "kein
    // Ende") is returned.
    TMailVersand versand;
    std::optional<std::pair<bool, QString>> ergebnis;
    QObject::connect(&versand, &TMailVersand::Fertig,
                     [&](bool ok, const QString &meldung) { ergebnis = std::make_pair(ok, meldung); });
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_TRUE(versand.Senden(std::move(a)));
    EXPECT_TRUE(WartenBis([&] { return ergebnis.has_value(); }, 60000));
    return ergebnis.value_or(std::make_pair(false, QString("kein Ende")));
}

// Builds a job for the loopback server at the given port. The copy address is added only when
// KopieAdresse is non-empty, and it gives "" for blanks, so the job has one or two recipients. The
// 5000 ms connection timeout keeps refused or stalled cases well inside Senden's 60 s wait.
TMailAuftrag Auftrag(const TMailDaten &d, int port, const QByteArray &text)
{
    TMailAuftrag a;
    a.host = "127.0.0.1";
    a.port = port;
    a.benutzer = d.Benutzer;
    a.absender = d.Absender;
    a.empfaenger << d.Empfaenger;
    if (!KopieAdresse(d).isEmpty())
        a.empfaenger << KopieAdresse(d);
    a.text = text;
    a.verbindungsTimeoutMs = 5000;
    return a;
}

} // namespace

TEST(MailNachricht, HeaderLinesInTheirOrderAndTheBodyLineByLine)
{
    const TMailDaten d = Beispiel();
    // MailText takes the data, the time and the Message-ID. The expected order is Date, From, To,
    // Cc, Subject, Message-ID, then the MIME headers, a blank line and the body exactly as given.
    const QByteArray text = MailText(d, kZeit, "<1234@example.org>");
    EXPECT_EQ(text, QByteArray("Date: Mon, 14 Dec 2026 08:15:00 +0100\r\n"
                               "From: \"0815 SV Tell\" <verein@example.org>\r\n"
                               "To: <leiter@example.org>\r\n"
                               "Cc: <kopie@example.org>\r\n"
                               "Subject: GSTBHYJREU008782\r\n"
                               "Message-ID: <1234@example.org>\r\n"
                               "MIME-Version: 1.0\r\n"
                               "Content-Transfer-Encoding: 8bit\r\n"
                               "Content-Type: text/plain; charset=iso-8859-1\r\n"
                               "\r\n"
                               "[Header]\r\nKlasse=A\r\nLiga=Gauliga S\xfc" "d\r\n.\r\n"));
    // MailKopf yields the header block without the blank line that separates it from the body, so
    // its last line is Content-Type.
    EXPECT_TRUE(MailKopf(text).endsWith("Content-Type: text/plain; charset=iso-8859-1"));

    // An empty copy address, or one of blanks: no Cc line.
    for (const QString &kopie : {QString(), QString("   ")}) {
        TMailDaten ohne = d;
        ohne.Kopie = kopie;
        // The streamed size (0 or 3) tells which of the two copy cases failed.
        EXPECT_FALSE(MailText(ohne, kZeit, "<1@x>").contains("Cc:")) << kopie.size();
        EXPECT_EQ(KopieAdresse(ohne), "");
    }
}

TEST(MailNachricht, NoControlCharacterReachesAHeaderAndNamesAreEncoded)
{
    TMailDaten d = Beispiel();
    // Both name and subject carry a line break followed by a header of their own. The expected
    // From line shows CR and LF each turned into a blank ("Tell  Bcc", with two spaces), so the
    // injected text stays inside the quoted display name.
    d.AbsenderName = "0815 SV Tell\r\nBcc: fremder@example.org";
    d.Betreff = "Ergebnis\nX-Evil: 1";
    const QByteArray text = MailText(d, kZeit, "<1@x>");
    const QByteArray kopf = MailKopf(text).toLatin1();
    EXPECT_FALSE(kopf.contains("\nBcc:"));
    EXPECT_FALSE(kopf.contains("\nX-Evil"));
    EXPECT_TRUE(kopf.contains("From: \"0815 SV Tell  Bcc: fremder@example.org\" <verein@example.org>"));
    // A name beyond ASCII as a MIME word; quotes in a plain name escaped.
    EXPECT_EQ(AbsenderKopf("0815 Schützengilde Süd", "v@example.org"),
              "=?UTF-8?B?" + QString("0815 Schützengilde Süd").toUtf8().toBase64() + "?= <v@example.org>");
    EXPECT_EQ(AbsenderKopf("SV \"Tell\"", "v@example.org"), "\"SV \\\"Tell\\\"\" <v@example.org>");
}

TEST(MailNachricht, ServerAndAddressesAreChecked)
{
    struct Fall {
        const char *server;
        const char *host;
        int port;
    };
    // Accepted forms: surrounding blanks are trimmed, the port follows a colon, an IPv6 address in
    // brackets loses its brackets, and no port means 25.
    const Fall gut[] = {{"mail.example.org", "mail.example.org", 25}, {" mail.example.org:587 ", "mail.example.org", 587},
                        {"[::1]:2525", "::1", 2525}, {"127.0.0.1", "127.0.0.1", 25}};
    for (const Fall &f : gut) {
        const auto s = ServerZerlegen(f.server);
        ASSERT_TRUE(s) << f.server;
        EXPECT_EQ(s->host, f.host);
        EXPECT_EQ(s->port, f.port);
    }
    // Rejected: empty input, port 0, a port above 65535, a non-numeric port, a user part before
    // "@", and a blank inside the host.
    for (const char *schlecht : {"", "mail.example.org:0", "mail.example.org:70000", "mail.example.org:abc",
                                 "user@mail.example.org", "mail example.org"})
        EXPECT_FALSE(ServerZerlegen(schlecht)) << schlecht;

    TMailDaten d = Beispiel();
    // MailPruefen returns "" for valid data and a German message naming the bad field otherwise.
    EXPECT_EQ(MailPruefen(d), "");
    // A CR LF with a second SMTP command inside the recipient makes the whole address invalid, and
    // the message quotes it verbatim.
    d.Empfaenger = "leiter@example.org\r\nRCPT TO:<x@y>";
    EXPECT_EQ(MailPruefen(d), "Die Empfänger-Adresse \"" + d.Empfaenger + "\" ist keine gültige E-Mail-Adresse.");
    d = Beispiel();
    d.Kopie = "kopie";
    EXPECT_TRUE(MailPruefen(d).startsWith("Die Adresse des Kopie-Empfängers"));
    d = Beispiel();
    d.Server = "";
    EXPECT_TRUE(MailPruefen(d).startsWith("Der E-Mail-Server"));
}

TEST(MailVersand, PlainDeliveryByteForByteWithCopy)
{
    // SmtpServer is a local test server whose records are read per kind ("mail", "auth") as JSON
    // objects; a mail's "data" field holds the received bytes as hex.
    SmtpServer server;
    QString fehler;
    ASSERT_TRUE(server.Starten({}, &fehler)) << fehler.toStdString();
    // Three copy cases: a real address, empty, and blanks. The last two must produce a single
    // RCPT.
    for (const QString &kopie : {QString("kopie@example.org"), QString(), QString("  ")}) {
        TMailDaten d = Beispiel();
        d.Kopie = kopie;
        const QByteArray text = MailText(d, kZeit, "<1234@example.org>");
        const auto [ok, meldung] = Senden(Auftrag(d, server.port, text));
        EXPECT_TRUE(ok) << meldung.toStdString();
        // The server's record is awaited separately from the sender's outcome before it is
        // inspected.
        ASSERT_TRUE(WartenBis([&] { return !server.Ereignisse("mail").empty(); }));
        // back() takes the newest mail, since records accumulate over the loop.
        const QJsonObject mail = server.Ereignisse("mail").back();
        EXPECT_EQ(QByteArray::fromHex(mail["data"].toString().toLatin1()), text);
        EXPECT_EQ(mail["sender"].toString(), "verein@example.org");
        const QStringList rcpt = mail["rcpt"].toVariant().toStringList();
        EXPECT_EQ(rcpt, kopie.trimmed().isEmpty() ? QStringList{"leiter@example.org"}
                                                  : QStringList({"leiter@example.org", "kopie@example.org"}));
        EXPECT_FALSE(mail["tls"].toBool());
        // No password is set in this job, so no login may happen.
        EXPECT_TRUE(server.Ereignisse("auth").empty());
    }
}

TEST(MailVersand, StartTlsWithLoginAndItsRefusals)
{
    // A fresh folder gets a self-made certificate and key; the server is started with TLS on them
    // and a single accepted login.
    const QString ordner = testing_support::FreshFolder("mail-tls");
    QString fehler;
    ASSERT_TRUE(liga_test::ZertifikatErstellen(ordner, &fehler)) << fehler.toStdString();
    SmtpServer server;
    ASSERT_TRUE(server.Starten({"--tls", ordner + "/server.crt", ordner + "/server.key", "--auth", "sv-tell",
                                "geheim"},
                               &fehler))
        << fehler.toStdString();
    const TMailDaten d = Beispiel();
    const QByteArray text = MailText(d, kZeit, "<1@example.org>");

    TMailAuftrag a = Auftrag(d, server.port, text);
    a.passwort = "geheim";
    // caDatei names the certificate to trust, which lets the TLS handshake succeed after STARTTLS.
    a.caDatei = ordner + "/server.crt";
    auto [ok, meldung] = Senden(a);
    EXPECT_TRUE(ok) << meldung.toStdString();
    ASSERT_TRUE(WartenBis([&] { return !server.Ereignisse("mail").empty(); }));
    EXPECT_TRUE(server.Ereignisse("mail").back()["tls"].toBool());
    // Exactly one login so far, it succeeded, and it happened inside TLS.
    ASSERT_EQ(server.Ereignisse("auth").size(), 1u);
    EXPECT_TRUE(server.Ereignisse("auth").back()["ok"].toBool());
    EXPECT_TRUE(server.Ereignisse("auth").back()["tls"].toBool());

    // A wrong password: refused, nothing delivered.
    a.passwort = "falsch";
    std::tie(ok, meldung) = Senden(a);
    EXPECT_FALSE(ok);
    // The refusal names host and port but never the password; the mail count stays at 1.
    EXPECT_EQ(meldung, QString("Der E-Mail-Server 127.0.0.1:%1 hat Benutzername oder Passwort abgelehnt.").arg(server.port));
    EXPECT_FALSE(meldung.contains("falsch"));
    EXPECT_EQ(server.Ereignisse("mail").size(), 1u);

    // A certificate that is not trusted: no login, no mail.
    a.passwort = "geheim";
    // Without caDatei the self-made certificate is not trusted and the handshake fails.
    a.caDatei.clear();
    std::tie(ok, meldung) = Senden(a);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(meldung.startsWith("Die verschlüsselte Verbindung zum E-Mail-Server")) << meldung.toStdString();
    // The count stays at 2 (the good and the wrong login), so no login was attempted over the
    // failed handshake.
    EXPECT_EQ(server.Ereignisse("auth").size(), 2u);
}

TEST(MailVersand, APasswordIsNeverSentWithoutStartTls)
{
    SmtpServer server;
    QString fehler;
    // This server accepts a login but offers no STARTTLS, and the job carries a password: the
    // sender must refuse before sending any credentials.
    ASSERT_TRUE(server.Starten({"--auth", "sv-tell", "geheim"}, &fehler)) << fehler.toStdString();
    const TMailDaten d = Beispiel();
    TMailAuftrag a = Auftrag(d, server.port, MailText(d, kZeit, "<1@x>"));
    a.passwort = "geheim";
    const auto [ok, meldung] = Senden(a);
    EXPECT_FALSE(ok);
    EXPECT_EQ(meldung, QString("Der E-Mail-Server 127.0.0.1:%1 bietet keine verschlüsselte Verbindung (STARTTLS) an. "
                               "Das Passwort wird nur verschlüsselt gesendet: die E-Mail wurde nicht gesendet.")
                           .arg(server.port));
    // A 200 ms pause lets any late login or mail the server might record show up before the
    // checks.
    QTest::qWait(200);
    EXPECT_TRUE(server.Ereignisse("auth").empty()) << "no login was sent";
    EXPECT_TRUE(server.Ereignisse("mail").empty());
}

TEST(MailVersand, ARefusedConnectionNamesItsCause)
{
    // A port that was free a moment ago: nothing listens there.
    QTcpServer frei;
    // Listening on an ephemeral loopback port and closing it again leaves a port that refuses
    // connections.
    ASSERT_TRUE(frei.listen(QHostAddress::LocalHost));
    const int port = frei.serverPort();
    frei.close();
    const TMailDaten d = Beispiel();
    const auto [ok, meldung] = Senden(Auftrag(d, port, MailText(d, kZeit, "<1@x>")));
    EXPECT_FALSE(ok);
    EXPECT_EQ(meldung,
              QString("Der E-Mail-Server 127.0.0.1:%1 nimmt keine Verbindung an (abgelehnt oder nicht erreichbar).").arg(port));
}

// --- the password store without a keyring -------------------------------------------------

TEST(MailPasswort, WithoutAKeyringThePasswordLivesOnlyForTheRun)
{
    const QString ordner = testing_support::FreshFolder("mail-passwort");
    const QString datei = ordner + "/Email.pwd";
    // The store gets a program name and a file path. With the keyring switched off, only the
    // per-run memory and the file remain.
    TMailPasswort speicher("Orvo-Test", datei);
    speicher.SetSchluesselbundBenutzen(false);
    // Konto joins user and server with "@" and lower-cases the server: "Mail.Example.org" becomes
    // "mail.example.org".
    const QString konto = TMailPasswort::Konto("sv-tell", "Mail.Example.org");
    EXPECT_EQ(konto, "sv-tell@mail.example.org");
    std::optional<TPasswortOrt> ort;
    QString meldung;
    // "=", "%" and a newline in the password check that stored values keep such characters. The
    // check right after the call shows the callback has already run by the time Speichern returns.
    speicher.Speichern(konto, "ge=heim%\n1", [&](bool ok, TPasswortOrt o, const QString &m) {
        EXPECT_TRUE(ok) << m.toStdString();
        ort = o;
        meldung = m;
    });
    ASSERT_EQ(ort, TPasswortOrt::Sitzung);
    EXPECT_EQ(meldung, TMailPasswort::NurSitzungMeldung());
    EXPECT_FALSE(QFileInfo::exists(datei)) << "nothing on disk";
    std::optional<QString> gelesen;
    speicher.Lesen(konto, [&](std::optional<QString> p, TPasswortOrt o) {
        gelesen = p;
        EXPECT_EQ(o, TPasswortOrt::Sitzung);
    });
    EXPECT_EQ(gelesen, QString("ge=heim%\n1"));
    // An unknown account yields nullopt with the place Keiner.
    speicher.Lesen("anderer@x", [&](std::optional<QString> p, TPasswortOrt o) {
        EXPECT_FALSE(p);
        EXPECT_EQ(o, TPasswortOrt::Keiner);
    });
    // The next start knows it no more.
    TMailPasswort naechster("Orvo-Test", datei);
    naechster.SetSchluesselbundBenutzen(false);
    naechster.Lesen(konto, [&](std::optional<QString> p, TPasswortOrt o) {
        EXPECT_FALSE(p);
        EXPECT_EQ(o, TPasswortOrt::Keiner);
    });
}

// A file an earlier version wrote: each entry is taken once and leaves the file.
TEST(MailPasswort, AnOldPasswordFileIsTakenOverAndEmptied)
{
    const QString ordner = testing_support::FreshFolder("mail-passwort-alt");
    const QString datei = ordner + "/Email.pwd";
    TMailPasswort alt("Orvo-Test", datei);
    // Two entries are written the way an earlier version did; the third argument is left null.
    ASSERT_TRUE(alt.DateiSchreiben("a@x", QString("eins"), nullptr));
    ASSERT_TRUE(alt.DateiSchreiben("b@x", QString("ge=heim%\n2"), nullptr));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(datei).constData(), &st), 0);
    // The file is readable and writable only by its owner.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(liga_test::Lesen(datei).contains("ge=heim")) << "stored encoded, one line per account";

    TMailPasswort speicher("Orvo-Test", datei);
    speicher.SetSchluesselbundBenutzen(false);
    // Like Speichern, Lesen here reports through its callback before returning; a password found
    // is reported as Sitzung.
    const auto lesen = [&](const QString &konto) {
        std::optional<QString> gelesen;
        speicher.Lesen(konto, [&](std::optional<QString> p, TPasswortOrt o) {
            gelesen = p;
            EXPECT_EQ(o, p ? TPasswortOrt::Sitzung : TPasswortOrt::Keiner);
        });
        return gelesen;
    };
    EXPECT_EQ(lesen("a@x"), QString("eins"));
    // Reading a@x moved it out of the file and into the run's memory.
    EXPECT_FALSE(speicher.DateiLesen("a@x")) << "taken out of the file";
    EXPECT_EQ(speicher.DateiLesen("b@x"), QString("ge=heim%\n2")) << "the other account stays until it is read";
    EXPECT_EQ(lesen("a@x"), QString("eins")) << "kept for the run";
    EXPECT_EQ(lesen("b@x"), QString("ge=heim%\n2"));
    // Once b@x has been read too, the file holds nothing and is removed.
    EXPECT_FALSE(QFileInfo::exists(datei)) << "the emptied file goes";
}

// --- the window in the running program ---------------------------------------------------

namespace {

// Written as RWSetup.ini so that a new match starts with this stored home team and its two
// shooters.
const QByteArray kHeimmannschaft = "[1]\r\nMann_ident=4711\r\nBezeichnung=Erste\r\nKlasse=A\r\nGruppe=2\r\n"
                                   "Liga=Kreisliga\r\nMannschaftstaerke=2\r\nOMannschafts=1\r\nSchussanzahl=20\r\n"
                                   "Schussanzahl_Serie=10\r\nKalvo=SCH=LG10;SZI=10;SGE=20;\r\nSortieren=1\r\n"
                                   "T1=Meier, Hans;12345678;Jugend\r\nT2=Huber, Eva;23456789;\r\n";

// Fixture for the mail window: a fresh folder, scripted dialog answers, the program, a local SMTP
// server and the match window that was opened.
struct MailFenster : ::testing::Test {
    QString ordner = testing_support::FreshFolder("mailfenster");
    testing_support::ScriptedMessages dialoge;
    std::unique_ptr<TFalkettProgramm> programm;
    SmtpServer server;
    TMDIChild *k = nullptr;

    // The order matters: the server starts first because its port goes into the SMTP entry of
    // setupRW.ini. The ini files must exist before the program is built, and the keyring is turned
    // off before Start. The first message is answered No, the open form is confirmed, and a new
    // match is created through FileNew1.
    void Starten(const QStringList &serverArgumente, const QByteArray &benutzer)
    {
        QString fehler;
        ASSERT_TRUE(server.Starten(serverArgumente, &fehler)) << fehler.toStdString();
        liga_test::Schreiben(ordner + "/RWSetup.ini", kHeimmannschaft);
        liga_test::Schreiben(ordner + "/setupRW.ini",
                             "[Verein]\r\nName=SV Tell\r\nVereinsnr=0815\r\n[Email]\r\nSMTP=127.0.0.1:"
                                 + QByteArray::number(server.port) + "\r\nEmpfaenger=leiter@example.org\r\n"
                                 "Sender=verein@example.org\r\nKopie=\r\nUSERID=" + benutzer + "\r\n");
        programm = std::make_unique<TFalkettProgramm>(ordner, dialoge);
        programm->MailPasswort().SetSchluesselbundBenutzen(false);
        programm->Start();
        dialoge.Answer(MsgResult::No);
        liga_test::BeiNaechstemDialog([](QWidget *w) { liga_test::Als<TFopenform>(w)->BitBtnOK->click(); });
        programm->MainForm()->FileNew1->trigger();
        // The static_cast relies on the active child being a TMDIChild; the assertion below only
        // rules out null.
        k = static_cast<TMDIChild *>(programm->MainForm()->AktivesKind());
        ASSERT_NE(k, nullptr);
    }
};

} // namespace

TEST_F(MailFenster, EmailSavesTheMatchShowsWhatGoesOutAndSendsIt)
{
    // An empty user name means no password is involved in sending.
    Starten({}, "");
    EXPECT_TRUE(programm->MainForm()->Senden->isVisible());
    const QString pfad = ordner + "/spiel.RW";
    // The save dialog is answered with this path; the match is saved there before the mail window
    // opens.
    dialoge.AnswerFile(pfad);
    QStringList memo;
    QString status;
    // The handler runs once the mail window is open, while Senden->trigger() is still blocked in
    // its modal loop.
    liga_test::BeiNaechstemDialog([&](QWidget *w) {
        auto *f = liga_test::Als<TFEMail>(w);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), "EMAIL-Senden");
        memo = f->Memo1->toPlainText().split('\n');
        f->ButtonSend->click();
        // Read right after the click, the status shows the transfer started, not that it finished.
        status = f->StatusBar1->currentMessage();
        EXPECT_TRUE(WartenBis([&] { return !f->Sendet(); }));
        EXPECT_EQ(f->StatusBar1->currentMessage(), "E-Mail gesendet.");
        EXPECT_TRUE(f->Memo1->toPlainText().contains("Subject: GSTBHYJREU008782"));
        f->reject();
    });
    programm->MainForm()->Senden->trigger();
    // The window lists the settings before anything is sent; the copy address and the user name
    // are empty here.
    EXPECT_EQ(memo, QStringList({"Einstellungen:", "", "Datei-Name:       " + pfad, "Empfänger:        leiter@example.org",
                                 "Kopie-Empfänger:  ", "Benutzername:     ", "Absender-Email:   verein@example.org",
                                 "Absender-Name:    0815 SV Tell", "Betreff:          GSTBHYJREU008782",
                                 "-----------------------------", "Zum Absenden betätigen Sie <SENDEN>"}));
    EXPECT_EQ(status, "Sending message");
    EXPECT_FALSE(k->Geaendert()) << "the match was saved first";
    ASSERT_TRUE(WartenBis([&] { return !server.Ereignisse("mail").empty(); }));
    const QByteArray daten = QByteArray::fromHex(server.Ereignisse("mail").back()["data"].toString().toLatin1());
    // The body is the saved file as it is.
    const QByteArray datei = liga_test::Lesen(pfad);
    ASSERT_FALSE(datei.isEmpty());
    // The mail body ends with the bytes of the saved file.
    EXPECT_TRUE(daten.endsWith(datei)) << daten.toStdString();
    // The only message shown was the tenths question answered in Starten.
    EXPECT_TRUE(dialoge.texts == QStringList{"Anzeige in Zehntelringe?"}) << dialoge.texts.join('\n').toStdString();
}

TEST_F(MailFenster, NoMailWhenTheSaveIsCancelled)
{
    Starten({}, "");
    // The save dialog is cancelled. The timer fires at 300 ms and records whether a mail window
    // appeared, and the 400 ms wait lets it run.
    dialoge.CancelFile();
    bool geoeffnet = false;
    QTimer::singleShot(300, [&] {
        if (auto *f = qobject_cast<TFEMail *>(QApplication::activeModalWidget())) {
            geoeffnet = true;
            f->reject();
        }
    });
    programm->MainForm()->Senden->trigger();
    QTest::qWait(400);
    EXPECT_FALSE(geoeffnet);
    EXPECT_EQ(dialoge.fileRequests.size(), 1u) << "the save was asked for";
    EXPECT_TRUE(server.Ereignisse("mail").empty());
}

TEST_F(MailFenster, ClosingTheWindowAbortsTheTransfer)
{
    // "--stall" makes the server stop answering, so the transfer hangs.
    Starten({"--stall"}, "");
    dialoge.AnswerFile(ordner + "/spiel.RW");
    QElapsedTimer zeit;
    liga_test::BeiNaechstemDialog([&](QWidget *w) {
        auto *f = liga_test::Als<TFEMail>(w);
        ASSERT_NE(f, nullptr);
        f->ButtonSend->click();
        QTest::qWait(1500);   // the data is out; the server does not answer
        EXPECT_TRUE(f->Sendet());
        // The timer starts just before the window closes; the trigger below returns only after the
        // window and its transfer are gone.
        zeit.start();
        f->reject();
    });
    programm->MainForm()->Senden->trigger();
    // The window is gone and its transfer with it, long before any time-out.
    EXPECT_LT(zeit.elapsed(), 10000);
}

TEST_F(MailFenster, ThePasswordGoesIntoTheStoreNeverIntoTheSettings)
{
    // With a user name, the password store account is "sv-tell@" followed by the SMTP entry, port
    // included.
    Starten({}, "sv-tell");
    TFormsetupAuswertung *setup = programm->FormsetupAuswertung();
    liga_test::BeiNaechstemDialog([&](QWidget *w) {
        auto *s = liga_test::Als<TFormsetupAuswertung>(w);
        ASSERT_NE(s, nullptr);
        s->SeiteZeigen(TFormsetupAuswertung::SeiteEmail);
        EXPECT_TRUE(s->EditPasswort->isVisible());
        EXPECT_EQ(s->EditPasswort->echoMode(), QLineEdit::Password);
        s->EditPasswort->setText("Str3ng-geheim");
        // Uebernehmen stores the password and empties the field.
        s->BitBtnUebernehmen->click();
        EXPECT_EQ(s->EditPasswort->text(), "") << "never shown again";
        s->reject();
    });
    programm->MainForm()->Optionen1->trigger();
    ASSERT_NE(setup, nullptr);
    // The settings file never contains the password.
    EXPECT_FALSE(liga_test::Lesen(ordner + "/setupRW.ini").contains("Str3ng-geheim"));
    // No keyring here: the user is told that it lasts for this run, and it is on no disk.
    EXPECT_TRUE(dialoge.texts.contains(TMailPasswort::NurSitzungMeldung())) << dialoge.texts.join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(ordner + "/Email.pwd"));
    std::optional<QString> gemerkt;
    programm->MailPasswort().Lesen("sv-tell@127.0.0.1:" + QString::number(server.port),
                                   [&](std::optional<QString> p, TPasswortOrt) { gemerkt = p; });
    EXPECT_EQ(gemerkt, QString("Str3ng-geheim"));
    // Opened again, the settings say so.
    liga_test::BeiNaechstemDialog([&](QWidget *w) {
        auto *s = liga_test::Als<TFormsetupAuswertung>(w);
        ASSERT_NE(s, nullptr);
        // The placeholder tells the user a password is remembered for this run.
        EXPECT_EQ(s->EditPasswort->placeholderText(), "bis Programmende gemerkt (leer lassen, um es zu behalten)");
        s->reject();
    });
    programm->MainForm()->Optionen1->trigger();

    // Sending with it to a server without STARTTLS: refused, the user is told, nothing shows the password.
    dialoge.AnswerFile(ordner + "/spiel.RW");
    QString memo, status;
    liga_test::BeiNaechstemDialog([&](QWidget *w) {
        auto *f = liga_test::Als<TFEMail>(w);
        ASSERT_NE(f, nullptr);
        f->ButtonSend->click();
        // Waits until sending has ended and the send button is enabled again.
        EXPECT_TRUE(WartenBis([&] { return !f->Sendet() && f->ButtonSend->isEnabled(); }));
        memo = f->Memo1->toPlainText();
        status = f->StatusBar1->currentMessage();
        f->reject();
    });
    programm->MainForm()->Senden->trigger();
    ASSERT_FALSE(dialoge.texts.isEmpty());
    EXPECT_TRUE(dialoge.texts.last().contains("STARTTLS")) << dialoge.texts.last().toStdString();
    // Every message, the memo and the status bar are checked for the password.
    for (const QString &t : dialoge.texts + QStringList{memo, status})
        EXPECT_FALSE(t.contains("Str3ng-geheim"));
    EXPECT_TRUE(server.Ereignisse("mail").empty());
}
