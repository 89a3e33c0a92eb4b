// The SMTP password in a keyring: a private D-Bus session bus with its own
// secret service (gnome-keyring, with a fresh login keyring in a temporary
// home) started by the test, so the user's own keyring is never touched.
// A program of its own: the session bus is chosen once per process.
#include "league/email/mailpasswort.h"
#include "ligatest.h"
#include "mailtest.h"
#include "support/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest/QTest>

#include <gtest/gtest.h>


using namespace orvo::liga;

namespace {

class PrivaterSchluesselbund {
public:
    ~PrivaterSchluesselbund()
    {
        for (QProcess *p : {&m_keyring, &m_bus}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000))
                    p->kill();
                p->waitForFinished(2000);
            }
        }
    }

    // Starts bus and secret service; false with the reason.
    bool Starten(const QString &ordner, QString *fehler)
    {
        QDir().mkpath(ordner + "/run");
        QFile::setPermissions(ordner + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", ordner);
        env.insert("XDG_RUNTIME_DIR", ordner + "/run");
        env.insert("XDG_DATA_HOME", ordner + "/data");
        env.insert("XDG_CONFIG_HOME", ordner + "/config");
        env.remove("DISPLAY");

        // A session bus that starts no service on demand: a call that came
        // before the test's own secret service owned its name would start a
        // second, locked one, and the test's own would then give way to it.
        QFile konfig(ordner + "/bus.conf");
        if (!konfig.open(QIODevice::WriteOnly)) {
            *fehler = "bus.conf: " + konfig.errorString();
            return false;
        }
        konfig.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
                     "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                     "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        konfig.close();

        m_bus.setProcessEnvironment(env);
        m_bus.start("dbus-daemon", {"--config-file=" + konfig.fileName(), "--nofork", "--print-address=1"});
        if (!m_bus.waitForStarted(5000) || !m_bus.waitForReadyRead(10000)) {
            *fehler = "dbus-daemon: " + m_bus.errorString() + QString::fromUtf8(m_bus.readAllStandardError());
            return false;
        }
        adresse = QString::fromUtf8(m_bus.readLine()).trimmed();
        if (adresse.isEmpty()) {
            *fehler = "dbus-daemon gave no address";
            return false;
        }
        env.insert("DBUS_SESSION_BUS_ADDRESS", adresse);
        m_keyring.setProcessEnvironment(env);
        m_keyring.setProcessChannelMode(QProcess::MergedChannels);
        // --unlock reads the login keyring's password from stdin (and
        // creates the keyring with it).
        m_keyring.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
        if (!m_keyring.waitForStarted(5000)) {
            *fehler = "gnome-keyring-daemon: " + m_keyring.errorString();
            return false;
        }
        m_keyring.write("testpasswort");
        m_keyring.closeWriteChannel();
        // Ready once it owns its name on the bus.
        QElapsedTimer zeit;
        zeit.start();
        while (zeit.elapsed() < 30000) {
            if (m_keyring.state() == QProcess::NotRunning) {
                *fehler = "gnome-keyring-daemon ended: " + Ausgabe();
                return false;
            }
            QProcess frage;
            frage.start("dbus-send", {"--bus=" + adresse, "--print-reply", "--dest=org.freedesktop.DBus", "/",
                                      "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"});
            frage.waitForFinished(5000);
            if (QString::fromUtf8(frage.readAllStandardOutput()).contains("boolean true"))
                return true;
            QTest::qWait(100);
        }
        *fehler = "gnome-keyring-daemon did not take its name on the bus: " + Ausgabe();
        return false;
    }
    QString Ausgabe() { return QString::fromUtf8(m_keyring.readAll()); }

    QString adresse;

private:
    QProcess m_bus;
    QProcess m_keyring;
};

} // namespace

TEST(MailSchluesselbund, ThePasswordGoesIntoAPrivateSecretService)
{
    const QString ordner = testing_support::FreshFolder("schluesselbund");
    PrivaterSchluesselbund bund;
    QString fehler;
    ASSERT_TRUE(bund.Starten(ordner, &fehler)) << fehler.toStdString();
    // This process talks to the private bus only.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bund.adresse.toUtf8());

    TMailPasswort speicher("Orvo-Test Falkett", ordner + "/Email.pwd");
    const QString konto = TMailPasswort::Konto("sv-tell", "mail.example.org");
    // The secret service may need a moment after its start: a store that
    // went to the file is tried again.
    std::optional<TPasswortOrt> ort;
    QElapsedTimer zeit;
    zeit.start();
    while (zeit.elapsed() < 60000) {
        ort.reset();
        speicher.Speichern(konto, "Str3ng-geheim", [&](bool ok, TPasswortOrt o, const QString &m) {
            EXPECT_TRUE(ok) << m.toStdString();
            ort = o;
        });
        ASSERT_TRUE(liga_test::WartenBis([&] { return ort.has_value(); }));
        if (ort == TPasswortOrt::Schluesselbund)
            break;
        QTest::qWait(300);
    }
    ASSERT_EQ(ort, TPasswortOrt::Schluesselbund) << bund.Ausgabe().toStdString();
    // No copy in the file.
    EXPECT_FALSE(speicher.DateiLesen(konto).has_value());

    // Read back by another store (as the next program start would).
    TMailPasswort wieder("Orvo-Test Falkett", ordner + "/Email.pwd");
    std::optional<QString> gelesen;
    std::optional<TPasswortOrt> woher;
    wieder.Lesen(konto, [&](std::optional<QString> p, TPasswortOrt o) {
        gelesen = p;
        woher = o;
    });
    ASSERT_TRUE(liga_test::WartenBis([&] { return woher.has_value(); }));
    EXPECT_EQ(woher, TPasswortOrt::Schluesselbund);
    EXPECT_EQ(gelesen, QString("Str3ng-geheim"));
    // Another account has none.
    woher.reset();
    wieder.Lesen("anderer@mail.example.org", [&](std::optional<QString> p, TPasswortOrt o) {
        EXPECT_FALSE(p.has_value());
        woher = o;
    });
    ASSERT_TRUE(liga_test::WartenBis([&] { return woher.has_value(); }));
    EXPECT_EQ(woher, TPasswortOrt::Keiner);
}
