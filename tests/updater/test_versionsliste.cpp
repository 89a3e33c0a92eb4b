// The rules of the version list, the signatures and the settings of the
// updater, without a network.
#include "support/testsupport.h"
#include "updater/internetupdate.h"
#include "updater/signatur.h"
#include "updater/versionsliste.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace orvo;

namespace {

std::vector<TUpdateZeile> Installiert()
{
    std::vector<TUpdateZeile> z;
    for (const QString &d : UpdateFileTable())
        z.push_back({d, d == "lundrik" ? QString() : QStringLiteral("1.0.0.1"), {}, {}, false});
    return z;
}

// Lists novaport at the given version and sorvik, mitglieder and falkett equal to what is
// installed, so only the extra text can make a difference. These lines use CRLF and the extras use
// LF, so both line endings are parsed.
QByteArray Liste(const QString &extra, const QString &novaport = "1.0.0.1")
{
    QString text = "[novaport]\r\nAktVersion=" + novaport + "\r\nKBytes=900\r\n";
    for (const char *d : {"sorvik", "mitglieder", "falkett"})
        text += QString("[%1]\r\nAktVersion=1.0.0.1\r\nKBytes=100\r\n").arg(d);
    return (text + extra).toLatin1();
}

} // namespace

TEST(UpdatePlan, ListAgainstInstalledVersions)
{
    using Art = TUpdatePlan::Art;
    struct Fall {
        const char *was;
        QByteArray liste;
        Art art;
        QStringList veraltet;
        qint64 kb;
        QString fehlerTeil;
    };
    // Among the rules the cases pin down: any differing version is outdated, even a lower one; a
    // program missing from the list counts as current; KBytes is required only on outdated
    // entries; names outside the table are ignored; an updater version other than the own one
    // makes a self-update whatever else is listed.
    const std::vector<Fall> faelle = {
        {"all equal", Liste("[kestrion]\nAktVersion=1.0.0.1\nKBytes=5\n"), Art::Aktuell, {}, 0, {}},
        {"one differs", Liste("[kestrion]\nAktVersion=1.1.0.0\nKBytes=2048\n"), Art::Update, {"kestrion"}, 2048, {}},
        {"published lower", Liste("[kestrion]\nAktVersion=0.9.0.0\nKBytes=7\n"), Art::Update, {"kestrion"}, 7, {}},
        {"section names differ in case", Liste("[KESTRION]\nAKTVERSION=1.1.0.0\nkbytes=3\n"), Art::Update,
         {"kestrion"}, 3, {}},
        {"entry gone", Liste(""), Art::Aktuell, {}, 0, {}},
        {"a program not installed", Liste("[lundrik]\nAktVersion=1.0.0.1\nKBytes=40\n"), Art::Update, {"lundrik"}, 40,
         {}},
        {"two outdated", Liste("[lundrik]\nAktVersion=1.0.0.1\nKBytes=40\n[kestrion]\nAktVersion=2.0.0.0\nKBytes=60\n"),
         Art::Update, {"lundrik", "kestrion"}, 100, {}},
        {"KBytes missing", Liste("[kestrion]\nAktVersion=1.1.0.0\n"), Art::Fehler, {}, 0, "\"kestrion\""},
        {"KBytes no number", Liste("[kestrion]\nAktVersion=1.1.0.0\nKBytes=zwölf\n"), Art::Fehler, {}, 0,
         "KBytes: \"zwölf\""},
        {"KBytes negative", Liste("[kestrion]\nAktVersion=1.1.0.0\nKBytes=-4\n"), Art::Fehler, {}, 0, "\"kestrion\""},
        {"KBytes missing on a current entry", Liste("[kestrion]\nAktVersion=1.0.0.1\n"), Art::Aktuell, {}, 0, {}},
        {"another updater version", Liste("[kestrion]\nAktVersion=1.1.0.0\n", "1.0.1.0"), Art::SelbstUpdate, {}, 0, {}},
        {"a lower updater version", Liste("", "0.9.0.0"), Art::SelbstUpdate, {}, 0, {}},
        {"no updater entry", "[kestrion]\nAktVersion=1.1.0.0\nKBytes=1\n", Art::Fehler, {}, 0, "Novaport"},
        {"garbage", "<html><body>Nicht gefunden</body></html>", Art::Fehler, {}, 0, "Novaport"},
        {"names outside the table are ignored",
         Liste("[../boese]\nAktVersion=9.9.9.9\nKBytes=1\n[/usr/bin/kestrion]\nAktVersion=9.9.9.9\nKBytes=1\n"),
         Art::Aktuell, {}, 0, {}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.was);
        const TUpdatePlan plan = UpdatePlanen(f.liste, Installiert(), "1.0.0.1");
        EXPECT_EQ(plan.art, f.art);
        QStringList veraltet;
        for (const TUpdateZeile &z : plan.zeilen)
            if (z.veraltet)
                veraltet << z.datei;
        // Self-update and error plans are checked only for their kind and sizes, not for flags on
        // rows.
        if (f.art != Art::SelbstUpdate && f.art != Art::Fehler) {
            EXPECT_EQ(veraltet, f.veraltet);
        }
        // gesamtKb sums KBytes over the outdated entries: 40 + 60 = 100 in "two outdated".
        EXPECT_EQ(plan.gesamtKb, f.kb);
        if (f.fehlerTeil.isEmpty()) {
            EXPECT_TRUE(plan.fehler.isEmpty()) << plan.fehler.toStdString();
        } else {
            EXPECT_TRUE(plan.fehler.contains(f.fehlerTeil)) << plan.fehler.toStdString();
        }
        // Unless the plan is an error, it carries all six rows in table order, even when the list
        // lacks entries.
        if (f.art != Art::Fehler) {
            ASSERT_EQ(plan.zeilen.size(), 6u);
            for (size_t i = 0; i < 6; ++i)
                EXPECT_EQ(plan.zeilen[i].datei, UpdateFileTable()[int(i)]);
        }
    }
    // The published columns as the grid shows them.
    const TUpdatePlan plan = UpdatePlanen(Liste("[kestrion]\nAktVersion=1.1.0.0\nKBytes=2048\n", "1.0.0.1"),
                                          Installiert(), "1.0.0.1");
    EXPECT_EQ(plan.zeilen[4].neueste, "1.1.0.0");
    EXPECT_EQ(plan.zeilen[4].kb, "2048");
    // lundrik is not in this list, so it has no published version.
    EXPECT_EQ(plan.zeilen[2].neueste, "");  // lundrik: not listed
    EXPECT_EQ(plan.updaterVersion, "1.0.0.1");
}

TEST(UpdateFileTable, SixProgramsInGridOrderAndMissingOnesWithoutVersion)
{
    // This order is the order of the grid rows.
    EXPECT_EQ(UpdateFileTable(), (QStringList{"sorvik", "novaport", "lundrik", "mitglieder", "kestrion", "falkett"}));
    const QString ordner = testing_support::FreshFolder("leer");
    QFile text(ordner + "/kestrion");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // A file that is not a program gives an empty version, the same as a missing file.
    text.write("kein Programm");
    text.close();
    for (const TUpdateZeile &z : InstallierteVersionen(ordner))
        EXPECT_EQ(z.installiert, "") << z.datei.toStdString();
}

TEST(UpdateSignatur, OnlyTheSignedContentUnderItsNameWithTheRightKey)
{
    const TSchluesselpaar paar = NeuesSchluesselpaar();
    const TSchluesselpaar fremd = NeuesSchluesselpaar();
    ASSERT_EQ(paar.oeffentlich.size(), 32);
    const QByteArray inhalt(100000, 'x');
    // The name is signed together with the content, so the same bytes under another name must
    // fail.
    const QByteArray sig = DatenSignieren(paar.geheim, "kestrion", inhalt);
    ASSERT_EQ(sig.size(), 64);
    QByteArray geaendert = inhalt;
    // One byte deep inside the 100000 is enough to break the signature.
    geaendert[77777] = 'y';

    struct Fall {
        const char *was;
        QByteArray schluessel;
        QString name;
        QByteArray daten;
        QByteArray signatur;
        bool gut;
    };
    const std::vector<Fall> faelle = {
        {"signed", paar.oeffentlich, "kestrion", inhalt, sig, true},
        {"one byte changed", paar.oeffentlich, "kestrion", geaendert, sig, false},
        {"under another name", paar.oeffentlich, "falkett", inhalt, sig, false},
        {"another key", fremd.oeffentlich, "kestrion", inhalt, sig, false},
        {"signed by another key", paar.oeffentlich, "kestrion", inhalt, DatenSignieren(fremd.geheim, "kestrion", inhalt),
         false},
        {"signature cut", paar.oeffentlich, "kestrion", inhalt, sig.left(63), false},
        {"no signature", paar.oeffentlich, "kestrion", inhalt, {}, false},
        {"no key", {}, "kestrion", inhalt, sig, false},
    };
    for (const Fall &f : faelle)
        EXPECT_EQ(DatenPruefen(f.schluessel, f.name, f.daten, f.signatur), f.gut) << f.was;

    // A file is read in pieces and gives the same signature.
    const QString pfad = testing_support::FreshFolder("signatur") + "/kestrion";
    QFile datei(pfad);
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.write(inhalt);
    datei.close();
    // Signing the file must give exactly the in-memory signature; a missing file fails the check
    // rather than passing.
    EXPECT_EQ(DateiSignieren(paar.geheim, "kestrion", pfad), sig);
    EXPECT_TRUE(DateiPruefen(paar.oeffentlich, "kestrion", pfad, sig));
    EXPECT_FALSE(DateiPruefen(paar.oeffentlich, "kestrion", pfad + "-fehlt", sig));
}

TEST(UpdateSignatur, PublicKeyFromBase64)
{
    EXPECT_TRUE(OeffentlicherSchluessel(QString::fromLatin1(kUpdateSchluesselVorgabe))) << "the built-in key";
    const QByteArray k = NeuesSchluesselpaar().oeffentlich;
    // Spaces around the text are trimmed.
    EXPECT_EQ(OeffentlicherSchluessel(" " + QString::fromLatin1(k.toBase64()) + " "), k);
    // Rejected: empty text, text that is not base64, and keys that decode to 31 or 33 bytes; only
    // the 32-byte key passes.
    for (const QString &falsch : {QString(), QString("kein base64!"), QString::fromLatin1(k.left(31).toBase64()),
                                  QString::fromLatin1((k + "x").toBase64())})
        EXPECT_FALSE(OeffentlicherSchluessel(falsch)) << falsch.toStdString();
}

TEST(UpdateEinstellungen, HostAndKeyFromSetupIniWithDefaults)
{
    const QString ordner = testing_support::FreshFolder("einstellungen");
    // A missing file gives the defaults: the host update.pelvane.de and no key.
    const TUpdateEinstellungen leer = TUpdateEinstellungen::Laden(ordner + "/fehlt.ini");
    EXPECT_EQ(leer.host, "update.pelvane.de");
    EXPECT_EQ(leer.schluessel, "");
    QFile ini(ordner + "/setup.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The host is trimmed, and the key keeps its trailing "=", so a value is split only at the
    // first "=" of the line.
    ini.write("[NOVAPORT]\r\nUpdateserver= updates.example.org:8443 \r\nSignaturschluessel=abc=\r\n");
    ini.close();
    const TUpdateEinstellungen e = TUpdateEinstellungen::Laden(ordner + "/setup.ini");
    EXPECT_EQ(e.host, "updates.example.org:8443");
    EXPECT_EQ(e.schluessel, "abc=");

    // Only a plain host (with a port) makes an address, always HTTPS.
    const std::vector<std::pair<QString, QString>> adressen = {
        {"update.pelvane.de", "https://update.pelvane.de/update/"},
        {"127.0.0.1:4433", "https://127.0.0.1:4433/update/"},
        {"http://update.pelvane.de", ""},
        {"update.pelvane.de/anders", ""},
        {"benutzer@update.pelvane.de", ""},
        {"update.pelvane.de:", ""},
        {"", ""},
        {"-x", ""},
    };
    // A scheme, a path, a user part, an empty port, an empty host or a leading dash all give no
    // address.
    for (const auto &[host, adresse] : adressen)
        EXPECT_EQ(UpdateAdresse(host), adresse) << host.toStdString();
}
