// The tool class of Sorvik and Lundrik: switches, paths, backup and
// restore with their questions.
#include "core/database/competitiondb.h"
#include "maintenance/datenbanktool.h"
#include "maintenance/laufreste.h"
#include "members/mitgliederdb.h"
#include "pflegefixture.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/sql.h"
#include "platform/registrystore.h"
#include "shared/erststart.h"
#include "support/vollerdatentraeger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

using namespace orvo;

namespace {

// One fresh folder per test, holding a registry file and setup.ini, plus a TDatenbankTool that is
// wired to them and to the scripted messages.
struct Werkzeug {
    explicit Werkzeug(TToolArt art, const QString &name)
        : ordner(testing_support::FreshFolder(name)),
          registry(ordner + "/registry.ini"),
          tool(art, registry, ordner + "/setup.ini", meldungen)
    {
    }
    // Fields are built in declaration order and not in initializer order. ordner must come before
    // registry and tool, and meldungen before tool, which is handed a reference to it.
    QString ordner;
    testing_support::ScriptedMessages meldungen;
    TRegistryStore registry;
    TDatenbankTool tool;
};

// A file of `bytes` random bytes inside a database (nothing to compress).
QString GrosseDatenbank(const QString &ordner, int bytes)
{
    // Ten narrow rows keep the tables small, so the random blob makes up nearly all of the file.
    const QString pfad = pflege::Datenbank(ordner, "sport.mdb", 10, 10);
    testing_support::TDirekt d(pfad);
    QByteArray zufall(bytes, '\0');
    // Each step copies four random bytes; the last step copies only what is left, so bytes = 10
    // gives copies of 4, 4 and 2.
    for (int i = 0; i < bytes; i += 4) {
        const quint32 z = QRandomGenerator::global()->generate();
        std::memcpy(zufall.data() + i, &z, std::min(4, bytes - i));
    }
    // Random bytes hardly compress, so the archive stays about as large as the file itself.
    db::Ausfuehren(d.db(), "CREATE TABLE Bild (Id INTEGER PRIMARY KEY, Daten BLOB)");
    db::Ausfuehren(d.db(), "INSERT INTO Bild (Daten) VALUES (:d)", {{":d", zufall}});
    return pfad;
}

} // namespace

// Only the first argument counts and the match is case-sensitive: "/B" and "/x" give no page, "/r
// /b" gives the restore page, and a file name in first place hides a later "/b".
TEST(ToolSchalter, FirstArgumentExactly)
{
    struct Fall {
        QStringList argumente;
        std::optional<TToolSeite> seite;
    };
    const Fall faelle[] = {
        {{}, std::nullopt},
        {{"/b"}, TToolSeite::Datensicherung},
        {{"/r"}, TToolSeite::Wiederherstellen},
        {{"/n"}, TToolSeite::Komprimieren},
        {{"/B"}, std::nullopt},
        {{"/x"}, std::nullopt},
        {{"/r", "/b"}, TToolSeite::Wiederherstellen},
        {{"datei", "/b"}, std::nullopt},
    };
    // The joined argument list is streamed so that a failing case can be told apart.
    for (const Fall &f : faelle)
        EXPECT_EQ(ToolSchalter(f.argumente), f.seite) << f.argumente.join(' ').toStdString();
}

TEST(ToolPfade, SorvikReadsSetupIniThroughThePathRuleLundrikTheRegistry)
{
    Werkzeug s(TToolArt::Sorvik, "pfade_sorvik");
    // Nothing stored: Kestrion's default database and the archive in the suite folder.
    EXPECT_EQ(s.tool.Datenbankpfad(), DefaultCompetitionDatabasePath());
    EXPECT_EQ(s.tool.Archivname(), SuiteFile("backup.bak"));
    // The default archive path is not a floppy name; the drive-letter name written to setup.ini
    // below is one.
    EXPECT_FALSE(DiskettenName(s.tool.Archivname()));
    TIniFile ini(s.ordner + "/setup.ini");
    // setup.ini is written after the tool was built, yet the test expects Datenbankpfad and
    // Archivname to follow it, so both read the file at each call.
    ini.WriteString("FILENAMES", "DATENPFAD", s.ordner + "/daten/");
    ini.WriteString("FILENAMES", "BACKUPFILE", "A:\\BACKUP.BAK");
    // DATENPFAD holds a folder, and the database name sport.mdb is appended to it.
    EXPECT_EQ(s.tool.Datenbankpfad(), s.ordner + "/daten/sport.mdb");
    EXPECT_TRUE(DiskettenName(s.tool.Archivname()));
    s.tool.ArchivnameMerken("/tmp/x.bak");
    EXPECT_EQ(ini.ReadString("FILENAMES", "BACKUPFILE", ""), "/tmp/x.bak");
    // The start names what does not open; no member path is no member source.
    EXPECT_EQ(s.tool.PfadePruefen(), QStringList{"Eingestellte Schieß-Datenbank nicht gefunden"});
    // Once MITGLPFAD names a missing file, its message joins the list after the competition
    // database's message.
    ini.WriteString("FILENAMES", "MITGLPFAD", s.ordner + "/fehlt.mdb");
    EXPECT_EQ(s.tool.PfadePruefen(),
              (QStringList{"Eingestellte Schieß-Datenbank nicht gefunden", "Mitgliederdatenbank nicht gefunden"}));

    // The Lundrik kind starts from the member default path, and storing an archive name must not
    // create setup.ini.
    Werkzeug l(TToolArt::Lundrik, "pfade_lundrik");
    EXPECT_EQ(l.tool.Datenbankpfad(), DefaultMemberDatabasePath());
    l.tool.ArchivnameMerken("/tmp/y.bak");
    EXPECT_FALSE(QFileInfo::exists(l.ordner + "/setup.ini")) << "Lundrik stores no archive name";
}

TEST(ToolPfade, ConnectionTestsOpenOnlyDatabasesOfTheirKind)
{
    const QString ordner = testing_support::FreshFolder("verbindung");
    QString fehler;
    // Both kinds are created in one folder, so each connection test differs only in the kind that
    // is asked for.
    ASSERT_TRUE(CreateCompetitionDatabase(ordner + "/sport.mdb", &fehler)) << fehler.toStdString();
    ASSERT_TRUE(CreateMemberDatabase(ordner + "/mg.mdb", &fehler)) << fehler.toStdString();
    EXPECT_TRUE(TestConnection(ordner + "/sport.mdb", TDatenbankArt::Wettkampf));
    EXPECT_FALSE(TestConnection(ordner + "/mg.mdb", TDatenbankArt::Wettkampf));
    EXPECT_TRUE(TestConnection(ordner + "/mg.mdb", TDatenbankArt::Mitglieder));
    // The competition database may hold the federation's imported members.
    EXPECT_TRUE(TestConnection(ordner + "/sport.mdb", TDatenbankArt::Mitglieder));
    // An Access file opens, but only as a member file with a member table.
    const QString access = testing_support::TestDataPath("mdb/DateTestDatabase.mdb");
    EXPECT_FALSE(TestConnection(access, TDatenbankArt::Mitglieder));
    EXPECT_FALSE(TestConnection(access, TDatenbankArt::Wettkampf));
    EXPECT_FALSE(TestConnection(ordner + "/fehlt.mdb", TDatenbankArt::Wettkampf));
    EXPECT_FALSE(QFileInfo::exists(ordner + "/fehlt.mdb")) << "nothing is created";
    // A folder path is refused as well.
    EXPECT_FALSE(TestConnection(ordner, TDatenbankArt::Wettkampf));
}

TEST(ToolPfade, SorvikTakesOverPathsThatOpenOrThatTheUserWants)
{
    Werkzeug s(TToolArt::Sorvik, "uebernehmen");
    QString fehler;
    ASSERT_TRUE(CreateCompetitionDatabase(s.ordner + "/sport.mdb", &fehler));
    // Answers are taken in order: Ok closes the notice for the database that opened, and No
    // answers the question about the missing member file.
    s.meldungen.Answer(MsgResult::Ok);
    s.meldungen.Answer(MsgResult::No);   // the missing member file is not taken
    s.tool.PfadeUebernehmen(s.ordner + "/sport.mdb", s.ordner + "/fehlt.mdb");
    EXPECT_EQ(s.meldungen.texts, (QStringList{"Eingestellte Schieß-Datenbank übernommen!",
                                              "Eingestellte Mitgliederdatenbank nicht gefunden! Trotzdem übernehmen?"}));
    TIniFile ini(s.ordner + "/setup.ini");
    EXPECT_EQ(QDir::fromNativeSeparators(ini.ReadString("FILENAMES", "DATENPFAD", "")), s.ordner + "/sport.mdb");
    // With No the key is not written at all, not even as an empty value.
    EXPECT_FALSE(ini.ValueExists("FILENAMES", "MITGLPFAD"));
    // Reset clears the recorded texts; the second run answers Yes and stores the missing path
    // anyway.
    s.meldungen.Reset();
    s.meldungen.Answer(MsgResult::Ok);
    s.meldungen.Answer(MsgResult::Yes);
    s.tool.PfadeUebernehmen(s.ordner + "/sport.mdb", s.ordner + "/fehlt.mdb");
    EXPECT_EQ(QDir::fromNativeSeparators(ini.ReadString("FILENAMES", "MITGLPFAD", "")), s.ordner + "/fehlt.mdb");
}

TEST(ToolPfade, LundrikStoresAMemberDatabaseWithOrWithoutProductKey)
{
    Werkzeug l(TToolArt::Lundrik, "lundrik_pfad");
    QString fehler;
    ASSERT_TRUE(CreateMemberDatabase(l.ordner + "/mg.mdb", &fehler));
    // The product key must be absent at first, so that the default member path applies.
    ASSERT_FALSE(l.registry.KeyExists(kProductKey));
    // Without a product key the default path counts, and "Übernehmen" makes the key.
    EXPECT_EQ(l.tool.Datenbankpfad(), DefaultMemberDatabasePath());
    EXPECT_TRUE(l.tool.MitgliederpfadUebernehmen(l.ordner + "/mg.mdb"));
    EXPECT_EQ(l.tool.Datenbankpfad(), l.ordner + "/mg.mdb");
    // A file that is no member database is not stored.
    ASSERT_TRUE(CreateCompetitionDatabase(l.ordner + "/sport.mdb", &fehler));
    // The competition file is refused with exactly one message, and the stored path stays the
    // member file taken before.
    EXPECT_FALSE(l.tool.MitgliederpfadUebernehmen(l.ordner + "/sport.mdb"));
    EXPECT_EQ(l.meldungen.texts.size(), 1);
    EXPECT_EQ(l.tool.Datenbankpfad(), l.ordner + "/mg.mdb");
}

TEST(Datensicherung, BackupThenRestoreGivesAnEqualDatabase)
{
    Werkzeug s(TToolArt::Sorvik, "sicherung");
    // 1500 rows with the first 200 deleted, so the restored copy must reproduce the gaps and the
    // AUTOINCREMENT counter that Inhalt compares.
    const QString pfad = pflege::Datenbank(s.ordner + "/daten", "sport.mdb", 1500, 100, 200);
    const QStringList vorher = pflege::Inhalt(pfad);
    std::vector<int> prozente;
    const QString archiv = s.ordner + "/backup.bak";
    // The callback gets the file name and a percentage, and returning true lets the run go on; the
    // last value reported must be 100.
    EXPECT_EQ(s.tool.Sichern(pfad, archiv, false,
                             [&](const QString &datei, int prozent) {
                                 EXPECT_EQ(datei, pfad);
                                 prozente.push_back(prozent);
                                 return true;
                             }),
              TLaufErgebnis::Komplett);
    EXPECT_TRUE(s.meldungen.texts.isEmpty()) << s.meldungen.texts.join('\n').toStdString();
    ASSERT_FALSE(prozente.empty());
    EXPECT_EQ(prozente.back(), 100);
    // The archive holds the database under its own name.
    TBackupFile liste(s.meldungen);
    QList<TBackupEntry> eintraege;
    ASSERT_TRUE(liste.List(archiv, eintraege));
    ASSERT_EQ(eintraege.size(), 1);
    EXPECT_TRUE(eintraege.front().name.endsWith("/sport.mdb")) << eintraege.front().name.toStdString();

    // Into another folder: nothing asked, the database comes back equal.
    QString datenbank;
    // The fourth argument receives the path of the restored database, here inside the new folder.
    EXPECT_EQ(s.tool.Wiederherstellen(archiv, s.ordner + "/zurueck", {}, &datenbank), TLaufErgebnis::Komplett);
    EXPECT_EQ(datenbank, s.ordner + "/zurueck/sport.mdb");
    EXPECT_EQ(pflege::Inhalt(datenbank), vorher);
    EXPECT_TRUE(s.meldungen.texts.isEmpty()) << s.meldungen.texts.join('\n').toStdString();
}

TEST(Datensicherung, RefusalsAndCancel)
{
    Werkzeug s(TToolArt::Sorvik, "sicherung_nein");
    const QString pfad = pflege::Datenbank(s.ordner, "sport.mdb", 400, 100);
    // Not a ".mdb" file, a missing file.
    EXPECT_EQ(s.tool.Sichern(s.ordner + "/sport.db", s.ordner + "/a.bak", false, {}), TLaufErgebnis::Fehler);
    EXPECT_EQ(s.tool.Sichern(s.ordner + "/fehlt.mdb", s.ordner + "/a.bak", false, {}), TLaufErgebnis::Fehler);
    EXPECT_EQ(s.meldungen.texts,
              (QStringList{"Es ist keine Access - MDB Datei als Datenbank eingestellt",
                           "Eingestellte Access - MDB Datei " + QDir::toNativeSeparators(s.ordner + "/fehlt.mdb") +
                               " existiert nicht"}));
    // Cancelled by the user: never "komplett", and no 100 % on the way out.
    std::vector<int> prozente;
    // Returning false from the progress callback cancels the run; no value that was reported may
    // reach 100.
    EXPECT_EQ(s.tool.Sichern(pfad, s.ordner + "/b.bak", false,
                             [&](const QString &, int prozent) {
                                 prozente.push_back(prozent);
                                 return false;
                             }),
              TLaufErgebnis::Abgebrochen);
    ASSERT_FALSE(prozente.empty());
    EXPECT_LT(*std::max_element(prozente.begin(), prozente.end()), 100);
    // The disks are not ready.
    s.meldungen.Reset();
    // The volume mode first asks for disks; Cancel at that point ends with Abgebrochen and leaves
    // no archive file.
    s.meldungen.Answer(MsgResult::Cancel);
    EXPECT_EQ(s.tool.Sichern(pfad, s.ordner + "/c.bak", true, {}), TLaufErgebnis::Abgebrochen);
    EXPECT_EQ(s.meldungen.texts, QStringList{"Bitte halten Sie mehrere formatierte 1.44MB-Disketten bereit"});
    EXPECT_FALSE(QFileInfo::exists(s.ordner + "/c.bak"));
    // A damaged database is not backed up.
    s.meldungen.Reset();
    // Page 8 is overwritten, and the backup refuses the damaged file with a single message that
    // mentions "beschädigt".
    pflege::SeiteZerstoeren(pfad, 8);
    EXPECT_EQ(s.tool.Sichern(pfad, s.ordner + "/d.bak", false, {}), TLaufErgebnis::Fehler);
    ASSERT_EQ(s.meldungen.texts.size(), 1);
    EXPECT_TRUE(s.meldungen.texts.front().contains("beschädigt")) << s.meldungen.texts.front().toStdString();
    // Lundrik refuses a missing database (no empty archive).
    Werkzeug l(TToolArt::Lundrik, "sicherung_lundrik");
    EXPECT_EQ(l.tool.Sichern(l.ordner + "/fehlt.mdb", l.ordner + "/e.bak", false, {}), TLaufErgebnis::Fehler);
    EXPECT_FALSE(QFileInfo::exists(l.ordner + "/e.bak"));
}

TEST(Datensicherung, VolumeModeWritesDisksOfAtMost1440000Bytes)
{
    Werkzeug s(TToolArt::Sorvik, "disketten");
    // 3,500,000 random bytes cannot fit on one volume; at 1,440,000 bytes per volume they need at
    // least three, which is what the checks below expect.
    const QString pfad = GrosseDatenbank(s.ordner + "/daten", 3'500'000);
    const QStringList vorher = pflege::Inhalt(pfad);
    const QString archiv = s.ordner + "/disk/BACKUP.BAK";
    QDir().mkpath(s.ordner + "/disk");
    // Six Ok answers cover the first prompt and the prompts before each further volume.
    for (int i = 0; i < 6; ++i)
        s.meldungen.Answer(MsgResult::Ok);
    ASSERT_EQ(s.tool.Sichern(pfad, archiv, true, {}), TLaufErgebnis::Komplett) << s.meldungen.texts.join('\n').toStdString();
    EXPECT_EQ(s.meldungen.texts.front(), "Bitte halten Sie mehrere formatierte 1.44MB-Disketten bereit");
    EXPECT_GE(s.meldungen.texts.size(), 3) << "a question before each further disk";
    // Every file in the disk folder counts as a volume, so the folder holds only what the backup
    // wrote.
    const QStringList volumes = QDir(s.ordner + "/disk").entryList(QDir::Files);
    EXPECT_GE(volumes.size(), 3) << volumes.join(' ').toStdString();
    for (const QString &v : volumes)
        EXPECT_LE(QFileInfo(s.ordner + "/disk/" + v).size(), kDiskettenGroesse) << v.toStdString();
    s.meldungen.Reset();
    for (int i = 0; i < 6; ++i)
        s.meldungen.Answer(MsgResult::Ok);
    QString datenbank;
    // The restore asks again as it reads each volume, hence a fresh set of Ok answers.
    EXPECT_EQ(s.tool.Wiederherstellen(archiv, s.ordner + "/zurueck", {}, &datenbank), TLaufErgebnis::Komplett);
    EXPECT_EQ(pflege::Inhalt(datenbank), vorher);
}

TEST(Wiederherstellung, ExistingFilesAreReplacedOnlyWhenTheUserAgrees)
{
    // Sorvik asks for a database file; another file is restored unasked.
    // Lundrik asks for every existing file.
    struct Fall {
        TToolArt art;
        const char *datei;
        bool vorhanden;
        std::optional<MsgResult> antwort;   // nullopt: no question
        bool ersetzt;
        bool datenbankGemeldet;
    };
    // Each row gets its own fresh Werkzeug. A question text is expected only when an answer is
    // scripted, so a question asked without a scripted answer fails the text comparison.
    const Fall faelle[] = {
        {TToolArt::Sorvik, "sport.mdb", false, std::nullopt, true, true},
        {TToolArt::Sorvik, "sport.mdb", true, MsgResult::Yes, true, true},
        {TToolArt::Sorvik, "sport.mdb", true, MsgResult::No, false, false},
        {TToolArt::Sorvik, "notiz.txt", true, std::nullopt, true, false},
        {TToolArt::Lundrik, "notiz.txt", true, MsgResult::No, false, false},
        {TToolArt::Lundrik, "sport.mdb", true, MsgResult::No, false, false},
        {TToolArt::Lundrik, "Mitgliederverwaltung.mdb", true, MsgResult::Yes, true, true},
    };
    int n = 0;
    for (const Fall &f : faelle) {
        Werkzeug w(f.art, QStringLiteral("entscheidung%1").arg(n++));
        const QString quelle = w.ordner + "/quelle/" + f.datei;
        QDir().mkpath(w.ordner + "/quelle");
        // Database names get real SQLite files so the restore can tell a database; other files
        // hold "neu", which differs from the "alt" placed at the target.
        if (QString(f.datei).endsWith(".mdb"))
            pflege::Datenbank(w.ordner + "/quelle", f.datei, 20, 10);
        else {
            QFile t(quelle);
            ASSERT_TRUE(t.open(QIODevice::WriteOnly));
            t.write("neu");
        }
        TBackupFile sicherung(w.meldungen);
        ASSERT_TRUE(sicherung.Backup({quelle}, w.ordner + "/a.bak"));
        const QString ziel = w.ordner + "/ziel/" + f.datei;
        QDir().mkpath(w.ordner + "/ziel");
        if (f.vorhanden) {
            QFile alt(ziel);
            ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
            alt.write("alt");
        }
        if (f.antwort)
            w.meldungen.Answer(*f.antwort);
        QString datenbank;
        EXPECT_EQ(w.tool.Wiederherstellen(w.ordner + "/a.bak", w.ordner + "/ziel", {}, &datenbank), TLaufErgebnis::Komplett);
        const QStringList erwartet = f.antwort ? QStringList{"File " + QDir::toNativeSeparators(ziel) + " überschreiben ?"}
                                               : QStringList{};
        EXPECT_EQ(w.meldungen.texts, erwartet) << f.datei;
        // Byte equality with the source tells whether the target was replaced, because "alt" never
        // equals the archived content.
        EXPECT_EQ(pflege::Lesen(ziel) == pflege::Lesen(quelle), f.ersetzt) << f.datei;
        // The restored path is reported only when a database file was actually written.
        EXPECT_EQ(datenbank, f.datenbankGemeldet ? ziel : QString()) << f.datei;
    }
}

TEST(Wiederherstellung, ADatabaseAProgramHasOpenIsNotReplaced)
{
    Werkzeug s(TToolArt::Sorvik, "wiederherstellen_offen");
    const QString quelle = pflege::Datenbank(s.ordner + "/quelle", "sport.mdb", 30, 10);
    TBackupFile sicherung(s.meldungen);
    ASSERT_TRUE(sicherung.Backup({quelle}, s.ordner + "/a.bak"));
    const QString ziel = pflege::Datenbank(s.ordner + "/ziel", "sport.mdb", 5, 5);
    const QByteArray vorher = pflege::Lesen(ziel);
    QString fehler;
    // A connection kept open on the target makes the restore fail after the Yes to the overwrite
    // question; the second message names the other program, and the target's bytes stay unchanged.
    QSqlDatabase db = VerbindungOeffnen(ziel, "wiederherstellen_offen", &fehler);
    ASSERT_TRUE(db.isOpen());
    s.meldungen.Answer(MsgResult::Yes);
    QString datenbank;
    EXPECT_EQ(s.tool.Wiederherstellen(s.ordner + "/a.bak", s.ordner + "/ziel", {}, &datenbank), TLaufErgebnis::Fehler);
    EXPECT_TRUE(datenbank.isEmpty());
    ASSERT_EQ(s.meldungen.texts.size(), 2);
    EXPECT_TRUE(s.meldungen.texts.back().contains("in einem anderen Programm geöffnet")) << s.meldungen.texts.back().toStdString();
    EXPECT_EQ(pflege::Lesen(ziel), vorher);
    // The handle is released before the connection is removed; Qt warns when a connection that is
    // still in use is removed.
    db = QSqlDatabase();
    VerbindungEntfernen("wiederherstellen_offen");
}

TEST(Wiederherstellung, SorvikAsksToSwitchToARestoredDatabaseOfAnotherPath)
{
    Werkzeug s(TToolArt::Sorvik, "umschalten");
    const QString bisher = s.ordner + "/daten/sport.mdb";
    // An empty restored path, or the path already in use, returns the current path without a
    // question.
    EXPECT_EQ(s.tool.DatenpfadNachWiederherstellung(bisher, QString()), bisher);
    EXPECT_EQ(s.tool.DatenpfadNachWiederherstellung(bisher, bisher), bisher);
    EXPECT_TRUE(s.meldungen.texts.isEmpty());
    s.meldungen.Answer(MsgResult::No);
    // A different path asks; No keeps the old path, and Yes returns the restored one.
    EXPECT_EQ(s.tool.DatenpfadNachWiederherstellung(bisher, s.ordner + "/alt/sport.mdb"), bisher);
    s.meldungen.Answer(MsgResult::Yes);
    EXPECT_EQ(s.tool.DatenpfadNachWiederherstellung(bisher, s.ordner + "/alt/sport.mdb"), s.ordner + "/alt/sport.mdb");
    EXPECT_EQ(s.meldungen.texts.front(),
              "Soll der Datenpfad auf " + QDir::toNativeSeparators(s.ordner + "/alt/sport.mdb") + " geändert werden?");
}

// A work folder is named in the run's record before it is made: when the
// record cannot take that line (a full disk), no folder is made that a
// clean-up at another tool's start would take for a dead run's.
TEST(Laufreste, AFolderTheRecordCannotNameIsNotMade)
{
    // Starting the run writes exactly one lauf-*.sperre record into the work folder.
    const QString arbeit = testing_support::FreshFolder("lauf_voll");
    TLauf lauf(arbeit);
    ASSERT_TRUE(lauf.Bereit());
    const QStringList records = QDir(arbeit).entryList({"lauf-*.sperre"}, QDir::Files);
    ASSERT_EQ(records.size(), 1);
    {
        // The limit is the record's current size, so while this scope lasts the record cannot take
        // another line and Arbeitsordner returns an empty path.
        testing_support::TDateiGrenze grenze(QFileInfo(arbeit + "/" + records.front()).size());
        EXPECT_TRUE(lauf.Arbeitsordner("sicherung").isEmpty());
    }
    // The refusal left no sicherung-* folder behind.
    EXPECT_TRUE(QDir(arbeit).entryList({"sicherung-*"}, QDir::Dirs).isEmpty());
    // With room again the run makes its folder.
    EXPECT_FALSE(lauf.Arbeitsordner("sicherung").isEmpty());
}
