// Update runs against the local HTTPS server: a full update, every kind of
// failure (nothing installed changes, nothing temporary stays), the
// self-update, a program that runs during its update and a killed updater.
#include "updatefixture.h"
#include "support/vollerdatentraeger.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>

using namespace orvo;
using namespace updatetest;

namespace {

// Mode expected for a program that was not installed before (mitglieder below).
const QFile::Permissions k755 = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                                QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup |
                                QFile::ReadOther | QFile::ExeOther;
// A mode other than the default, to show that a replaced file keeps the mode of the file it
// replaces.
const QFile::Permissions k750 = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                                QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup;

QStringList Temporaere(const QString &ordner)
{
    // Leftovers of a run carry names starting with ".novaport-"; QDir::Hidden is needed because
    // they start with a dot, or they would never be listed.
    return QDir(ordner).entryList({".novaport-*"}, QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

TEST_F(UpdateFixture, FullUpdateReplacesOutdatedProgramsAndKeepsTheirModes)
{
    // sorvik and novaport, the updater itself, are at their listed versions and must not be
    // fetched; kestrion is older, falkett is newer than listed, mitglieder is absent. Only a
    // version differing from the list counts as outdated.
    Installieren("sorvik", "1.0.0.1");
    Installieren("novaport", kEigeneVersion);
    Installieren("kestrion", "1.0.0.1");
    Installieren("falkett", "1.2.0.0", k750);
    const QByteArray kestrion = Programm("1.1.0.0");
    const QByteArray falkett = Programm("1.1.0.0");  // lower than installed: outdated too
    const QByteArray mitglieder = Programm("1.0.2.0");  // not installed yet
    Veroeffentlichen("kestrion", kestrion);
    Veroeffentlichen("falkett", falkett);
    Veroeffentlichen("mitglieder", mitglieder);
    // Sizes in KB; the three files to fetch add up to 100 + 200 + 300 = 600, the figure in the
    // first question.
    ListeVeroeffentlichen(Liste({{"sorvik", "1.0.0.1", "10"},
                                 {"novaport", kEigeneVersion, "20"},
                                 {"kestrion", "1.1.0.0", "100"},
                                 {"falkett", "1.1.0.0", "200"},
                                 {"mitglieder", "1.0.2.0", "300"}}));
    const auto vorher = Stand(ordner);

    // The dialog texts are printed on failure to show where the run stopped.
    ASSERT_EQ(Lauf(), TUpdateAusgang::Erfolg) << dialoge.texts.join(" | ").toStdString();
    EXPECT_EQ(dialoge.texts, (QStringList{"Es stehen aktuelle Versionen bereit (600kB)\nDownload starten?",
                                          "Achtung! Unterbrechen Sie den Download nicht",
                                          "Download ist erfolgreich beendet"}));
    const auto nachher = Stand(ordner);
    // Each replaced or new file has the published bytes; falkett keeps its 750 mode, and the new
    // mitglieder gets 755.
    EXPECT_EQ(nachher.value("kestrion"), (TDateiStand{kestrion, k755}));
    EXPECT_EQ(nachher.value("falkett"), (TDateiStand{falkett, k750}));
    EXPECT_EQ(nachher.value("mitglieder"), (TDateiStand{mitglieder, k755}));
    EXPECT_EQ(nachher.value("sorvik"), vorher.value("sorvik"));
    EXPECT_EQ(nachher.value("novaport"), vorher.value("novaport"));
    // Exactly the five programs: no temporary file or second name is left.
    EXPECT_EQ(nachher.keys(), (QStringList{"falkett", "kestrion", "mitglieder", "novaport", "sorvik"}));

    // The grid shows the new versions; the status bar what happened.
    ASSERT_EQ(zeilen.size(), 6u);
    // Rows 3 to 5 show the installed versions after the run; row 5's size "200" is falkett's list
    // entry.
    EXPECT_EQ(zeilen[3].installiert, "1.0.2.0");
    EXPECT_EQ(zeilen[4].installiert, "1.1.0.0");
    EXPECT_EQ(zeilen[5].installiert, "1.1.0.0");
    EXPECT_EQ(zeilen[5].neueste, "1.1.0.0");
    EXPECT_EQ(zeilen[5].kb, "200");
    EXPECT_TRUE(status.contains("Connected"));
    EXPECT_TRUE(status.contains("Disconnected"));
    // The status lines are printed on failure, since the packet count depends on how the body
    // arrived.
    EXPECT_TRUE(status.contains("1 Daten-Pakete empfangen")) << status.join(" | ").toStdString();
    // Only the files of the run were asked for.
    EXPECT_FALSE(server.anfragen.contains("sorvik"));
    // Each fetched program is checked against its own signature file.
    EXPECT_TRUE(server.anfragen.contains("kestrion.sig"));

    // Now everything is current: no question.
    dialoge.Reset();
    // A second run against the same list finds nothing to do and asks nothing.
    EXPECT_EQ(Lauf(), TUpdateAusgang::Aktuell);
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join(" | ").toStdString();
    EXPECT_EQ(status.last(), "Alle Programme sind auf dem neuesten Stand.");
}

TEST_F(UpdateFixture, AnyFailureReplacesNothingAndLeavesNoTemporaryFile)
{
    // One failure: was names it in the trace, stoerung changes the server or the folder after
    // everything is published, meldungTeil must appear in the last dialog, and vertraut false runs
    // without trusted certificates.
    struct Fall {
        const char *was;
        std::function<void(UpdateFixture &)> stoerung;
        QString meldungTeil;
        bool vertraut = true;
    };
    // The same bytes for the cut-off and stalled answers as for the published file, so only the
    // transfer differs.
    const QByteArray kestrion = Programm("1.1.0.0");
    const std::vector<Fall> faelle = {
        {"404", [](UpdateFixture &f) { f.server.Entfernen("kestrion"); }, "\"kestrion\" ist fehlgeschlagen: der Server antwortet mit 404"},
        {"body cut off",
         [&](UpdateFixture &f) { f.server.Setzen("kestrion", {200, kestrion, TAntwort::Art::Abgeschnitten}); },
         "\"kestrion\" ist fehlgeschlagen"},
        {"stalled server",
         [&](UpdateFixture &f) { f.server.Setzen("kestrion", {200, kestrion, TAntwort::Art::Stockt}); },
         "\"kestrion\" ist fehlgeschlagen: Zeitüberschreitung"},
        {"a changed byte",
         [&](UpdateFixture &f) {
             // The lowest bit of one byte a third of the way in is flipped: same size, different
             // content, so only the signature check can catch it.
             QByteArray b = kestrion;
             b[b.size() / 3] = char(b[b.size() / 3] ^ 1);
             f.server.Setzen("kestrion", b);
         },
         "Die Datei \"kestrion\" ist nicht gültig signiert"},
        {"signature missing", [](UpdateFixture &f) { f.server.Entfernen("kestrion.sig"); },
         "\"kestrion\" ist fehlgeschlagen: die Signatur \"kestrion.sig\" fehlt"},
        {"signed with another key",
         [&](UpdateFixture &f) {
             // A correct signature format made with a fresh key pair instead of the fixture's, so
             // it must be refused.
             f.server.Setzen("kestrion.sig", DatenSignieren(NeuesSchluesselpaar().geheim, "kestrion", kestrion));
         },
         "Die Datei \"kestrion\" ist nicht gültig signiert"},
        {"another signed file under this name",
         [&](UpdateFixture &f) {
             // Right key and valid signature, but made for the name "falkett": the signature must
             // bind the file name as well as the bytes.
             const QByteArray falkett = Programm("1.1.0.0");
             f.server.Setzen("kestrion", falkett);
             f.server.Setzen("kestrion.sig", DatenSignieren(f.paar.geheim, "falkett", falkett));
         },
         "Die Datei \"kestrion\" ist nicht gültig signiert"},
        {"signed file of another version", [](UpdateFixture &f) { f.Veroeffentlichen("kestrion", Programm("1.0.9.0")); },
         "Die Datei \"kestrion\" trägt die Version \"1.0.9.0\", angekündigt ist \"1.1.0.0\""},
        {"the second of two files fails", [](UpdateFixture &f) { f.server.Entfernen("falkett"); },
         "\"falkett\" ist fehlgeschlagen: der Server antwortet mit 404"},
        {"a file that cannot be replaced (a folder of its name)",
         [](UpdateFixture &f) {
             // A non-empty folder in place of falkett cannot be replaced by a file, so the
             // replacement step fails after both downloads succeeded.
             QFile::remove(f.ordner + "/falkett");
             QDir().mkpath(f.ordner + "/falkett/inhalt");
         },
         "\"falkett\" konnte nicht ersetzt werden"},
        {"certificate not trusted", [](UpdateFixture &) {}, "das Zertifikat des Servers ist nicht gültig", false},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.was);
        // Each case gets its own folder, so leftovers of one case cannot mask or cause another's.
        ordner = testing_support::FreshFolder(QString("fehler_") + f.was);
        dialoge.Reset();
        Installieren("novaport", kEigeneVersion);
        Installieren("kestrion", "1.0.0.1");
        Installieren("falkett", "1.0.0.1", k750);
        Veroeffentlichen("kestrion", kestrion);
        Veroeffentlichen("falkett", Programm("1.1.0.0"));
        ListeVeroeffentlichen(Liste({{"novaport", kEigeneVersion, "1"}, {"kestrion", "1.1.0.0", "100"},
                                     {"falkett", "1.1.0.0", "100"}}));
        // Applied after publishing, so the fault overrides the published answers.
        f.stoerung(*this);
        // Taken after the fault, because one fault changes the folder itself.
        const auto vorher = Stand(ordner);

        TUpdateUmgebung umgebung = Umgebung();
        // With no trusted certificate the TLS connection to the local server must be refused.
        if (!f.vertraut)
            umgebung.vertrauteZertifikate.clear();
        TInternetUpdate update(Einstellungen(), umgebung, dialoge);
        // Each case builds its own updater with the environment chosen above.
        EXPECT_EQ(Lauf(update), TUpdateAusgang::Fehler);
        EXPECT_EQ(Stand(ordner), vorher);
        // Temporary files are printed on failure to name what was left behind.
        EXPECT_TRUE(Temporaere(ordner).isEmpty()) << Temporaere(ordner).join(" ").toStdString();
        ASSERT_FALSE(dialoge.texts.isEmpty());
        EXPECT_TRUE(dialoge.texts.last().contains(f.meldungTeil)) << dialoge.texts.last().toStdString();
        EXPECT_FALSE(dialoge.texts.contains("Download ist erfolgreich beendet"));
        // A failed transfer is named in the status bar.
        if (f.meldungTeil.contains("fehlgeschlagen") || f.meldungTeil.contains("Zertifikat")) {
            EXPECT_TRUE(status.last().startsWith("Fehler beim Laden von \"")) << status.join(" | ").toStdString();
        }
        // The grid still shows the installed versions.
        EXPECT_EQ(update.Zeilen()[4].installiert, "1.0.0.1");
        // Server answers persist between cases; kestrion gets its published bytes back before the
        // next case.
        server.Setzen("kestrion", kestrion);
    }
}

// A download the disk refuses (over a file-size limit, a full disk) fails
// at the piece that could not be written: nothing is replaced, nothing
// temporary stays, and the message names the file, the cause and what to do.
TEST_F(UpdateFixture, ADownloadTheDiskRefusesReplacesNothingAndSaysWhy)
{
    // Published once and used by both halves of the test.
    const QByteArray kestrion = Programm("1.1.0.0");
    const QByteArray novaport = Programm(kEigeneVersion);
    const QByteArray alt = Programm("1.0.0.1");
    Veroeffentlichen("kestrion", kestrion);
    ListeVeroeffentlichen(Liste({{"novaport", kEigeneVersion, "1"}, {"kestrion", "1.1.0.0", "100"}}));

    // Over the limit of this process: the first piece beyond it fails.
    Installieren("novaport", kEigeneVersion);
    Installieren("kestrion", "1.0.0.1");
    const auto vorher = Stand(ordner);
    // Built before the limit takes effect; the limit only covers the run itself.
    TInternetUpdate begrenzt(Einstellungen(), Umgebung(), dialoge);
    TUpdateAusgang ausgang;
    {
        // A file-size limit of 4096 bytes for this process during the run; leaving the block lifts
        // it before the folder is read and compared.
        testing_support::TDateiGrenze grenze(4096);
        ausgang = Lauf(begrenzt);
    }
    EXPECT_EQ(ausgang, TUpdateAusgang::Fehler);
    EXPECT_EQ(Stand(ordner), vorher);
    EXPECT_TRUE(Temporaere(ordner).isEmpty()) << Temporaere(ordner).join(" ").toStdString();
    ASSERT_FALSE(dialoge.texts.isEmpty());
    // The message names the file, the folder, the cause and what to do, and that nothing was
    // replaced.
    EXPECT_EQ(dialoge.texts.last(),
              "Der Download von \"kestrion\" ist fehlgeschlagen: die Datei ist größer, als im Programmordner \"" +
                  QDir::toNativeSeparators(ordner) +
                  "\" erlaubt ist (Grenze der Dateigröße); heben Sie die Grenze auf und starten Sie das Update "
                  "erneut. Es wurde keine Datei ersetzt.");

    // A full disk.
    testing_support::TVollerOrdner voll({{"novaport", novaport}, {"kestrion", alt}});
    // A full disk is not available everywhere; Grund gives the reason for the skip.
    if (!voll.Bereit())
        GTEST_SKIP() << voll.Grund().toStdString();
    // The remaining checks run on the full folder, whose updater and old kestrion were written
    // before it filled.
    ordner = voll.Pfad();
    const auto vollVorher = Stand(ordner);
    dialoge.Reset();
    EXPECT_EQ(Lauf(), TUpdateAusgang::Fehler);
    EXPECT_EQ(Stand(ordner), vollVorher);
    EXPECT_TRUE(Temporaere(ordner).isEmpty()) << Temporaere(ordner).join(" ").toStdString();
    ASSERT_FALSE(dialoge.texts.isEmpty());
    // A full disk gets its own cause and remedy, distinct from the size limit above.
    EXPECT_EQ(dialoge.texts.last(), "Der Download von \"kestrion\" ist fehlgeschlagen: der Datenträger des "
                                    "Programmordners \"" + QDir::toNativeSeparators(ordner) +
                                        "\" ist voll; schaffen Sie dort Platz und starten Sie das Update erneut. Es "
                                        "wurde keine Datei ersetzt.");
}

// The new files go into place one after the other; when one cannot, the
// old ones are put back. An old file that cannot be put back is not lost:
// it keeps its second name, and the message says which program is already
// new and what to do, never that no file was replaced.
TEST_F(UpdateFixture, AnOldFileThatCannotBePutBackIsNamed)
{
    Installieren("novaport", kEigeneVersion);
    Installieren("kestrion", "1.0.0.1");
    Installieren("falkett", "1.0.0.1");
    // The old bytes are kept, to find them later under the second name.
    const QByteArray altKestrion = Stand(ordner).value("kestrion").inhalt;
    const QByteArray kestrion = Programm("1.1.0.0");
    Veroeffentlichen("kestrion", kestrion);
    Veroeffentlichen("falkett", Programm("1.1.0.0"));
    ListeVeroeffentlichen(Liste({{"novaport", kEigeneVersion, "1"}, {"kestrion", "1.1.0.0", "100"},
                                 {"falkett", "1.1.0.0", "100"}}));
    struct Fall {
        const char *was;
        // When true, the rename that restores the old kestrion fails as well.
        bool zurueckScheitert;   // putting kestrion back fails too
    };
    for (const Fall f : {Fall{"put back", false}, Fall{"cannot be put back", true}}) {
        SCOPED_TRACE(f.was);
        // Each case starts from the same three installed files in a fresh folder.
        ordner = testing_support::FreshFolder(QString("zurueck_") + f.was);
        Installieren("novaport", kEigeneVersion);
        Installieren("kestrion", "1.0.0.1");
        Installieren("falkett", "1.0.0.1");
        const auto vorher = Stand(ordner);
        dialoge.Reset();
        TUpdateUmgebung umgebung = Umgebung();
        // Renaming is replaced: every rename onto "falkett" fails with EIO, so the second file
        // never gets into place; in the second case so does renaming a "-alt-" file back onto
        // kestrion, so the old kestrion cannot be restored. Every other rename is a plain
        // rename(2).
        umgebung.umbenennen = [&](const QString &von, const QString &nach) {
            const QString name = QFileInfo(nach).fileName();
            // The "-alt-" source is the old file's second name, ".novaport-alt-kestrion" in the
            // message below.
            if (name == "falkett" || (f.zurueckScheitert && name == "kestrion" && von.contains("-alt-"))) {
                // errno is set because the messages include strerror(EIO).
                errno = EIO;
                return false;
            }
            return ::rename(QFile::encodeName(von).constData(), QFile::encodeName(nach).constData()) == 0;
        };
        TInternetUpdate update(Einstellungen(), umgebung, dialoge);
        EXPECT_EQ(Lauf(update), TUpdateAusgang::Fehler);
        ASSERT_FALSE(dialoge.texts.isEmpty());
        const QString meldung = dialoge.texts.last();
        const auto nachher = Stand(ordner);
        // In both cases falkett is unchanged.
        EXPECT_EQ(nachher.value("falkett"), vorher.value("falkett"));
        if (!f.zurueckScheitert) {
            // Full rollback: kestrion is back, so the message may say that no file was replaced.
            EXPECT_EQ(meldung, "\"falkett\" konnte nicht ersetzt werden (" + QString::fromLocal8Bit(strerror(EIO)) +
                                   "). Es wurde keine Datei ersetzt.");
            EXPECT_EQ(nachher, vorher);
            EXPECT_TRUE(Temporaere(ordner).isEmpty()) << Temporaere(ordner).join(" ").toStdString();
            // The remaining checks apply only to the failed rollback.
            continue;
        }
        // kestrion is already new, so saying that no file was replaced would be false.
        EXPECT_FALSE(meldung.contains("Es wurde keine Datei ersetzt")) << meldung.toStdString();
        EXPECT_TRUE(meldung.startsWith("\"falkett\" konnte nicht ersetzt werden (")) << meldung.toStdString();
        EXPECT_TRUE(meldung.contains("\"kestrion\" ist bereits durch die neue Version ersetzt; die bisherige Version "
                                     "konnte nicht zurückgeholt werden (" +
                                     QString::fromLocal8Bit(strerror(EIO)) +
                                     ") und liegt als \".novaport-alt-kestrion\" im Programmordner."))
            << meldung.toStdString();
        EXPECT_TRUE(meldung.contains("Beheben Sie die Ursache und starten Sie das Update erneut"));
        // The new kestrion stays in place and the old one stays under its second name.
        EXPECT_EQ(nachher.value("kestrion").inhalt, kestrion);
        EXPECT_EQ(nachher.value(".novaport-alt-kestrion").inhalt, altKestrion) << "the old version is not lost";
        // Only the second name remains; the download's temporary files are gone.
        EXPECT_EQ(Temporaere(ordner), QStringList{".novaport-alt-kestrion"});
    }
}

TEST_F(UpdateFixture, AListThatCannotBeUsedIsReportedAndNothingIsFetched)
{
    // One unusable list: was names it, liste sets up the server's list and signature, and meldung
    // is the one expected dialog.
    struct Fall {
        const char *was;
        std::function<void(UpdateFixture &)> liste;
        QString meldung;
    };
    const std::vector<Fall> faelle = {
        {"missing", [](UpdateFixture &) {},
         "Die Versionsliste \"update.php\" konnte nicht geladen werden: der Server antwortet mit 404."},
        {"garbage without signature", [](UpdateFixture &f) { f.server.Setzen("update.php", "<html>Wartung</html>"); },
         "Die Signatur \"update.php.sig\" der Versionsliste konnte nicht geladen werden: der Server antwortet mit 404. "
         "Es wird nichts geladen."},
        {"badly signed",
         [](UpdateFixture &f) {
             const QByteArray liste = Liste({{"novaport", "9.0.0.0", "1"}, {"kestrion", "9.0.0.0", "1"}});
             f.server.Setzen("update.php", liste);
             f.server.Setzen("update.php.sig", DatenSignieren(NeuesSchluesselpaar().geheim, "update.php", liste));
         },
         "Die Versionsliste \"update.php\" ist nicht gültig signiert. Es wird nichts geladen."},
        {"signed garbage", [](UpdateFixture &f) { f.ListeVeroeffentlichen("<html>Wartung</html>"); },
         "Die Versionsliste \"update.php\" nennt keine Version von Novaport; sie ist nicht zu gebrauchen."},
        {"KBytes missing",
         [](UpdateFixture &f) { f.ListeVeroeffentlichen(Liste({{"novaport", kEigeneVersion, "1"}, {"kestrion", "1.1.0.0", {}}})); },
         "Die Versionsliste nennt für \"kestrion\" keine gültige Größe (KBytes: \"\"). Es wird nichts geladen."},
        {"KBytes no number",
         [](UpdateFixture &f) { f.ListeVeroeffentlichen(Liste({{"novaport", kEigeneVersion, "1"}, {"kestrion", "1.1.0.0", "1,5"}})); },
         "Die Versionsliste nennt für \"kestrion\" keine gültige Größe (KBytes: \"1,5\"). Es wird nichts geladen."},
    };
    // Each case starts with no list and no signature on the server and an empty request log.
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.was);
        ordner = testing_support::FreshFolder(QString("liste_") + f.was);
        dialoge.Reset();
        server.Entfernen("update.php");
        server.Entfernen("update.php.sig");
        // Cleared so the check below sees only this run's requests.
        server.anfragen.clear();
        Installieren("novaport", kEigeneVersion);
        Installieren("kestrion", "1.0.0.1");
        Veroeffentlichen("kestrion", Programm("1.1.0.0"));
        f.liste(*this);
        const auto vorher = Stand(ordner);
        EXPECT_EQ(Lauf(), TUpdateAusgang::Fehler);
        // Exactly one dialog: no question, no self-update.
        EXPECT_EQ(dialoge.texts, QStringList{f.meldung});  // no question, no self-update
        // startsWith covers both "update.php" and "update.php.sig": no program was requested.
        for (const QString &a : server.anfragen)
            EXPECT_TRUE(a.startsWith("update.php")) << a.toStdString();
        EXPECT_EQ(Stand(ordner), vorher);
    }
}

TEST_F(UpdateFixture, SelfUpdateReplacesTheUpdaterAndStartsTheNewOne)
{
    // The list announces a newer novaport, so the updater must replace itself before anything
    // else; its 750 mode must survive.
    Installieren("novaport", kEigeneVersion, k750);
    Installieren("kestrion", "1.0.0.1");
    const QByteArray neu = Programm("2.0.0.0");
    Veroeffentlichen("novaport", neu);
    Veroeffentlichen("kestrion", Programm("2.0.0.0"));
    ListeVeroeffentlichen(Liste({{"novaport", "2.0.0.0", "900"}, {"kestrion", "2.0.0.0", "100"}}));

    // Declined: nothing fetched.
    dialoge.Answer(MsgResult::Cancel);
    const auto vorher = Stand(ordner);
    // Declining the self-update fetches only the list and its signature.
    EXPECT_EQ(Lauf(), TUpdateAusgang::Abgebrochen);
    EXPECT_EQ(server.anfragen, (QStringList{"update.php", "update.php.sig"}));
    EXPECT_EQ(Stand(ordner), vorher);

    // A bad signature of the new updater: nothing replaced, nothing started.
    dialoge.Reset();
    // Signed with a foreign key, so the new updater must be refused and nothing started.
    server.Setzen("novaport.sig", DatenSignieren(NeuesSchluesselpaar().geheim, "novaport", neu));
    EXPECT_EQ(Lauf(), TUpdateAusgang::Fehler);
    EXPECT_EQ(Stand(ordner), vorher);
    EXPECT_TRUE(gestartet.isEmpty());

    // Accepted: the new updater stands in place of the running one and is
    // started; the other programs wait for the new updater.
    dialoge.Reset();
    // Cleared so the request log shows only the accepted run.
    server.anfragen.clear();
    // Republishing restores a valid signature after the foreign one above.
    Veroeffentlichen("novaport", neu);
    TUpdateUmgebung umgebung = Umgebung();
    // Records each start and starts for real, detached, so the new updater runs on its own and
    // writes the gestartet.txt waited for below.
    umgebung.starten = [this](const QString &programm) {
        gestartet << programm;
        return QProcess::startDetached(programm, {});
    };
    TInternetUpdate update(Einstellungen(), umgebung, dialoge);
    EXPECT_EQ(Lauf(update), TUpdateAusgang::SelbstUpdate);
    EXPECT_EQ(dialoge.texts, QStringList{"Zur Durchführung des Internetupdate muß diese Programm einmalig neu vom "
                                         "Internet geladen werden. (ca. 2min)"});
    // Only the updater and its signature are fetched; kestrion waits for the new updater.
    EXPECT_EQ(server.anfragen, (QStringList{"update.php", "update.php.sig", "novaport", "novaport.sig"}));
    // The program started is the updater's own file, now holding the new version.
    EXPECT_EQ(gestartet, QStringList{umgebung.eigeneDatei});
    const auto nachher = Stand(ordner);
    EXPECT_EQ(nachher.value("novaport"), (TDateiStand{neu, k750}));
    EXPECT_EQ(nachher.value("kestrion"), vorher.value("kestrion"));
    EXPECT_TRUE(Temporaere(ordner).isEmpty());
    // Up to 10 s for the detached program to write its marker file.
    EXPECT_TRUE(QTest::qWaitFor([this] { return QFile::exists(ordner + "/gestartet.txt"); }, 10000))
        << "the new updater did not run";
}

TEST_F(UpdateFixture, ARunningProgramKeepsRunningWhileItsFileIsReplaced)
{
    Installieren("novaport", kEigeneVersion);
    Installieren("kestrion", "1.0.0.1");
    QProcess laeuft;
    // With "--warten" the program runs until its standard input ends, which closeWriteChannel
    // below brings about.
    laeuft.start(ordner + "/kestrion", {"--warten"});
    ASSERT_TRUE(laeuft.waitForStarted(10000));
    const QByteArray neu = Programm("1.1.0.0");
    Veroeffentlichen("kestrion", neu);
    ListeVeroeffentlichen(Liste({{"novaport", kEigeneVersion, "1"}, {"kestrion", "1.1.0.0", "100"}}));

    EXPECT_EQ(Lauf(), TUpdateAusgang::Erfolg) << dialoge.texts.join(" | ").toStdString();
    EXPECT_EQ(Stand(ordner).value("kestrion").inhalt, neu);
    // Still running after its file was replaced: the update neither stopped nor broke the running
    // process.
    EXPECT_EQ(laeuft.state(), QProcess::Running);
    laeuft.closeWriteChannel();
    ASSERT_TRUE(laeuft.waitForFinished(10000));
    // It ends normally with 0 once its input is closed.
    EXPECT_EQ(laeuft.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(laeuft.exitCode(), 0);
}

TEST_F(UpdateFixture, AnUnwritableFolderIsReportedBeforeAnythingIsFetched)
{
    TUpdateUmgebung umgebung = Umgebung();
    umgebung.ordner = "/proc";  // not even root creates files there
    umgebung.eigeneDatei = "/proc/novaport";
    ListeVeroeffentlichen(Liste({{"novaport", kEigeneVersion, "1"}, {"kestrion", "1.1.0.0", "100"}}));
    TInternetUpdate update(Einstellungen(), umgebung, dialoge);
    EXPECT_EQ(Lauf(update), TUpdateAusgang::Fehler);
    // The folder is checked before the list is requested: no request at all.
    EXPECT_TRUE(server.anfragen.isEmpty());
    ASSERT_EQ(dialoge.texts.size(), 1);
    EXPECT_TRUE(dialoge.texts[0].startsWith("In den Programmordner \"/proc\" kann nicht geschrieben werden"))
        << dialoge.texts[0].toStdString();
}

TEST_F(UpdateFixture, ACancelledDownloadReplacesNothing)
{
    Installieren("novaport", kEigeneVersion);
    Installieren("kestrion", "1.0.0.1");
    Veroeffentlichen("kestrion", Programm("1.1.0.0"));
    // The stalled answer overrides the published body, so the download is still running when it is
    // cancelled.
    server.Setzen("kestrion", {200, Programm("1.1.0.0"), TAntwort::Art::Stockt});
    ListeVeroeffentlichen(Liste({{"novaport", kEigeneVersion, "1"}, {"kestrion", "1.1.0.0", "100"}}));
    const auto vorher = Stand(ordner);
    TUpdateUmgebung umgebung = Umgebung();
    // 30 s keeps the stall from ending in a timeout; the run must end by the cancel.
    umgebung.zeitlimitMs = 30000;
    TInternetUpdate update(Einstellungen(), umgebung, dialoge);
    // At the first packet status while kestrion is being fetched, the cancel is queued with a zero
    // timer, so Abbrechen runs after the Status emission has returned rather than inside it.
    QObject::connect(&update, &TInternetUpdate::Status, &update, [this, &update](const QString &s) {
        if (s.endsWith("Daten-Pakete empfangen") && server.anfragen.last() == "kestrion")
            QTimer::singleShot(0, &update, [&update] { update.Abbrechen(); });
    });
    EXPECT_EQ(Lauf(update), TUpdateAusgang::Abgebrochen);
    EXPECT_EQ(dialoge.texts.last(), "Der Download wurde abgebrochen. Es wurde keine Datei ersetzt.");
    EXPECT_EQ(Stand(ordner), vorher);
    // After the cancel the updater is no longer running.
    EXPECT_FALSE(update.Laeuft());
}

TEST_F(UpdateFixture, AKilledUpdaterLeavesTheInstalledFilesAndTheNextRunClearsUp)
{
    Installieren("novaport", kEigeneVersion);
    Installieren("kestrion", "1.0.0.1");
    const QByteArray neu = Programm("1.1.0.0");
    Veroeffentlichen("kestrion", neu);
    // Stalled, so the body arrives slowly and the updater can be killed mid-download.
    server.Setzen("kestrion", {200, neu, TAntwort::Art::Stockt});
    ListeVeroeffentlichen(Liste({{"novaport", kEigeneVersion, "1"}, {"kestrion", "1.1.0.0", "100"}}));
    const auto vorher = Stand(ordner);

    // The separate updater process must trust the test server's certificate, so it is handed over
    // as a PEM file.
    const QString zertifikat = testing_support::FreshFolder("kill") + "/server.pem";
    QFile z(zertifikat);
    ASSERT_TRUE(z.open(QIODevice::WriteOnly));
    z.write(server.Zertifikat().toPem());
    z.close();
    QProcess updater;
    // Arguments: program folder, server host, certificate file, and the public key in Base64.
    updater.start(UPDATER_LAUF_EXE, {ordner, server.Host(), zertifikat, QString::fromLatin1(paar.oeffentlich.toBase64())});
    ASSERT_TRUE(updater.waitForStarted(10000));
    // Killed while the body of "kestrion" arrives (its temporary file open
    // in the program folder).
    const QString fds = QString("/proc/%1/fd").arg(updater.processId());
    const bool mitten = QTest::qWaitFor(
        [&] {
            // gesendetTeil is non-zero once the server has sent part of a body.
            if (server.gesendetTeil == 0 || !server.anfragen.contains("kestrion"))
                return false;
            for (const QFileInfo &fd : QDir(fds).entryInfoList(QDir::Files | QDir::System))
                if (fd.symLinkTarget().startsWith(ordner + "/"))
                    return true;
            return false;
        },
        20000);
    QTest::qWait(300);  // the first half of the body arrives
    // kill() sends SIGKILL, so no cleanup of the updater runs.
    updater.kill();
    updater.waitForFinished(10000);
    // Asserted only after the kill, so a failed wait never leaves the process running.
    ASSERT_TRUE(mitten) << updater.readAllStandardError().toStdString() << server.anfragen.join(" ").toStdString();
    auto danach = Stand(ordner);
    // Temporary files may remain after a kill; only the installed files must match the snapshot.
    for (const QString &t : Temporaere(ordner))
        danach.remove(t);
    EXPECT_EQ(danach, vorher);

    // A run killed later leaves named temporary files and the old file's
    // second name.
    for (const char *rest : {".novaport-kestrion-AbC123", ".novaport-alt-kestrion"}) {
        QFile f(ordner + "/" + rest);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("halb");
    }

    // The next run removes what is left and updates.
    Veroeffentlichen("kestrion", neu);
    EXPECT_EQ(Lauf(), TUpdateAusgang::Erfolg) << dialoge.texts.join(" | ").toStdString();
    // The planted leftovers are gone too.
    EXPECT_TRUE(Temporaere(ordner).isEmpty()) << Temporaere(ordner).join(" ").toStdString();
    EXPECT_EQ(Stand(ordner).value("kestrion").inhalt, neu);
}

TEST_F(UpdateFixture, TheSigningToolPublishesAFolderTheUpdaterAccepts)
{
    const QString werk = testing_support::FreshFolder("signieren");
    const QString geheim = werk + "/update-geheim.key";
    QProcess schluessel;
    // "schluessel" writes a new secret key and prints the public key on standard output.
    schluessel.start(SIGN_UPDATE_EXE, {"schluessel", geheim});
    ASSERT_TRUE(schluessel.waitForFinished(30000));
    ASSERT_EQ(schluessel.exitCode(), 0) << schluessel.readAllStandardError().toStdString();
    const QString oeffentlich = QString::fromLatin1(schluessel.readAllStandardOutput()).trimmed();
    ASSERT_TRUE(OeffentlicherSchluessel(oeffentlich)) << oeffentlich.toStdString();
    // The secret key is readable and writable by its owner alone.
    EXPECT_EQ(QFile::permissions(geheim), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // A second call never overwrites a key.
    QProcess nochmal;
    nochmal.start(SIGN_UPDATE_EXE, {"schluessel", geheim});
    ASSERT_TRUE(nochmal.waitForFinished(30000));
    // The existing key file makes the second call fail.
    EXPECT_NE(nochmal.exitCode(), 0);

    const QString ausgabe = werk + "/update";
    QDir().mkpath(ausgabe);
    const QByteArray kestrion = Programm("1.3.0.0");
    // The updater must be among the files; the next test shows the tool refuses a folder without
    // it.
    for (const auto &[name, inhalt] : {std::pair{QString("kestrion"), kestrion},
                                       std::pair{QString("novaport"), Programm(kEigeneVersion)}}) {
        QFile f(ausgabe + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }
    QProcess signieren;
    signieren.start(SIGN_UPDATE_EXE, {"signieren", geheim, ausgabe});
    ASSERT_TRUE(signieren.waitForFinished(30000));
    ASSERT_EQ(signieren.exitCode(), 0) << signieren.readAllStandardError().toStdString();

    // Everything the tool left in the folder is served as it is: programs, signatures and the
    // list.
    for (const QString &name : QDir(ausgabe).entryList(QDir::Files)) {
        QFile f(ausgabe + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        server.Setzen(name, f.readAll());
    }
    QFile liste(ausgabe + "/update.php");
    ASSERT_TRUE(liste.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(liste.readAll());
    // KBytes is rounded up: (size + 1023) / 1024, so 4097 bytes give 5.
    EXPECT_TRUE(text.contains(QString("[kestrion]\r\nAktVersion=1.3.0.0\r\nKBytes=%1\r\n")
                                  .arg((kestrion.size() + 1023) / 1024)))
        << text.toStdString();

    Installieren("novaport", kEigeneVersion);
    Installieren("kestrion", "1.0.0.1");
    TUpdateEinstellungen e = Einstellungen();
    // The printed public key replaces the fixture's, so success proves the tool's key and
    // signatures fit together.
    e.schluessel = oeffentlich;
    TInternetUpdate update(e, Umgebung(), dialoge);
    EXPECT_EQ(Lauf(update), TUpdateAusgang::Erfolg) << dialoge.texts.join(" | ").toStdString();
    EXPECT_EQ(Stand(ordner).value("kestrion").inhalt, kestrion);
}

// A folder without the updater would give a list that every updater refuses
// ("nennt keine Version von Novaport"): the tool signs nothing and says so.
TEST_F(UpdateFixture, TheSigningToolRefusesAFolderWithoutTheUpdater)
{
    const QString werk = testing_support::FreshFolder("signieren-ohne");
    const QString geheim = werk + "/update-geheim.key";
    QProcess schluessel;
    schluessel.start(SIGN_UPDATE_EXE, {"schluessel", geheim});
    ASSERT_TRUE(schluessel.waitForFinished(30000));
    ASSERT_EQ(schluessel.exitCode(), 0);

    const QString ausgabe = werk + "/update";
    QDir().mkpath(ausgabe);
    QFile f(ausgabe + "/kestrion");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Programm("1.3.0.0"));
    f.close();
    QProcess signieren;
    signieren.start(SIGN_UPDATE_EXE, {"signieren", geheim, ausgabe});
    ASSERT_TRUE(signieren.waitForFinished(30000));
    EXPECT_NE(signieren.exitCode(), 0);
    // The error names the missing updater.
    EXPECT_TRUE(QString::fromUtf8(signieren.readAllStandardError()).contains("fehlt \"novaport\""));
    // Only the program remains: no signature and no update.php were written.
    EXPECT_EQ(QDir(ausgabe).entryList(QDir::Files), QStringList{"kestrion"}) << "nothing is signed or listed";
}
