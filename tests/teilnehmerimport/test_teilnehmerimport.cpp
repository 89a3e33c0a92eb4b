// The import of the old DOS participant program's files: what is written
// from a table of records, a rerun without duplicates, and every refusal
// leaving the starters and their results as they were.
#include "importdateien.h"

#include "support/wettkfixture.h"

#include <QDir>
#include <QSqlRecord>

using namespace orvo;
using namespace importtest;

namespace {

// Each test gets its own folder and a database holding club 101001 and starter 99 with one result,
// so tests can see whether an import replaced them or left them alone.
class ImportFixture : public WettkFixture {
protected:
    void SetUp() override
    {
        WettkFixture::SetUp();
        // Stops when the base fixture's SetUp failed fatally, leaving the rest of this setup
        // undone.
        if (HasFatalFailure())
            return;
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder is named after the test, so tests do not see each other's files.
        ordner = testing_support::FreshFolder(QStringLiteral("dateien_") + QString::fromLatin1(info->name()));
        // What is there before: a club the file names, a starter with a
        // result.
        Einfuegen(QStringLiteral("INSERT INTO Verein (Vereinsnr, Name, Suchname, KurzName) VALUES "
                                 "('101001', 'SV Öd 1920', 'SV Öd', 'SV Öd')"));
        Einfuegen(QStringLiteral("INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr) VALUES "
                                 "(99, 'Alt', 'Bestand', '101001')"));
        const int dp = NeueSchiessart(QStringLiteral("Luftgewehr"));
        // Starter 99's result shows whether an import removes results together with the starters.
        Einfuegen(QStringLiteral("INSERT INTO Ergebnis (Startnr, DP_Id) VALUES (99, :dp)"), {{":dp", dp}});
        import = std::make_unique<TTeilnehmerImport>([this] { return db(); }, *meldungen);
    }

    void Dateien(const QByteArray &vereine, const QByteArray &daten)
    {
        // Lower-case names; FileNamesInCapitalsAreFound writes the same files in capitals instead.
        Schreiben(ordner + QStringLiteral("/teverein.txt"), vereine);
        Schreiben(ordner + QStringLiteral("/tedaten.dat"), daten);
    }

    QStringList Starter() const
    {
        QStringList out;
        // Each starter becomes one pipe-joined line in Startnr order, so whole rows are compared
        // in a fixed order.
        for (const QSqlRecord &r : db::Zeilen(
                 db(), QStringLiteral("SELECT Startnr, Vereinsnr, Nachname, Vorname, KLasse, Strasse, M_W, Postleitzahl, "
                                      "Ort, Passnr, Geburtsdatum, Kontonr, BLZ FROM Starter ORDER BY Startnr"))) {
            QStringList f;
            for (int i = 0; i < r.count(); ++i)
                f << r.value(i).toString();
            out << f.join(u'|');
        }
        return out;
    }
    QStringList Vereine() const
    {
        QStringList out;
        for (const QSqlRecord &r : db::Zeilen(
                 db(), QStringLiteral("SELECT Vereinsnr, Name, Suchname, KurzName FROM Verein ORDER BY Vereinsnr")))
            out << QStringLiteral("%1|%2|%3|%4").arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                                                     r.value(3).toString());
        return out;
    }

    QString ordner;
    std::unique_ptr<TTeilnehmerImport> import;
};

const QByteArray kVereine =
    ToCp850(QStringLiteral("SV Öd\r\nSchützengesellschaft Tell Obertal e.V. 1888\r\n   \r\nKönigsschützen\r\n")) + "\x1a";

std::vector<TSatz> Tabelle()
{
    // One record per case. The expected rows in the first test trace each one.
    std::vector<TSatz> t(7);
    t[0].startnr = 1, t[0].name = "Müller, Jürgen", t[0].verein = 1, t[0].plzOrt = "84032 Höhenberg";
    // Empty bank fields give empty Kontonr and BLZ.
    t[1].startnr = 2, t[1].name = "Huber,Eva", t[1].verein = 2, t[1].klasse = "DK", t[1].blz = "", t[1].konto = "";
    // A one-word name fills both name parts, and club 0 becomes KVL0.
    t[2].startnr = 3, t[2].name = "Einwort", t[2].verein = 0;
    t[3].startnr = 4, t[3].name = "", t[3].verein = 3, t[3].passnr = "";
    // A place without postcode leaves Postleitzahl empty, and day 0 gives 1900-01-01.
    t[4].startnr = 5, t[4].name = "Maier Hans Peter", t[4].verein = 2, t[4].plzOrt = "Isen", t[4].geburt = 0;
    t[5].marke = 1, t[5].startnr = 1, t[5].name = "Gelöscht", t[5].verein = 9;   // skipped, not even checked
    // Surrounding spaces are trimmed, day 36524 gives 2000-01-01, and the class JU is taken as it
    // is.
    t[6].startnr = 7, t[6].name = " Schön Ärger ", t[6].verein = 4, t[6].geburt = 36524, t[6].klasse = "JU";
    return t;
}

} // namespace

TEST_F(ImportFixture, ReplacesTheStartersAndFindsOrCreatesTheirClubs)
{
    Dateien(kVereine, Saetze(Tabelle()));
    // No answers are queued and the import still goes on, so the sink's default answer accepts
    // both questions.
    meldungen->Reset();
    QStringList fortschritt;
    // The count runs over imported records, not start numbers: record 7 is reported as 6 after the
    // skipped record. Names are trimmed but not yet split, so the empty name shows as "4 ".
    ASSERT_TRUE(import->Importieren(ordner, [&](int n, const QString &name) {
        fortschritt << QStringLiteral("%1 %2").arg(n).arg(name);
    })) << meldungen->texts.join('|').toStdString();
    EXPECT_EQ(meldungen->texts, (QStringList{"Achtung! Evtl. bestehende Daten werden vor dem Import gelöscht!\nFortführen?",
                                             "Sind Sie sich sicher?"}));
    EXPECT_EQ(fortschritt, (QStringList{"1 Müller, Jürgen", "2 Huber,Eva", "3 Einwort", "4 ", "5 Maier Hans Peter",
                                        "6 Schön Ärger"}));
    // 6 of the 7 records; the marked record is not counted.
    EXPECT_EQ(import->Importiert(), 6);
    const QStringList erwartet = {
        "1|101001|Müller|Jürgen|SK|Hauptstraße 1|M|84032|Höhenberg|12345678|1979-05-27|1234567|70050000",
        "2|KVL2|Huber|Eva|DK|Hauptstraße 1|M|84424|Isen|12345678|1979-05-27||",
        "3|KVL0|Einwort|Einwort|SK|Hauptstraße 1|M|84424|Isen|12345678|1979-05-27|1234567|70050000",
        "4|KVL0|Ohne Namen| |SK|Hauptstraße 1|M|84424|Isen||1979-05-27|1234567|70050000",
        "5|KVL2|Maier|Hans Peter|SK|Hauptstraße 1|M||Isen|12345678|1900-01-01|1234567|70050000",
        "7|KVL4|Schön|Ärger|JU|Hauptstraße 1|M|84424|Isen|12345678|2000-01-01|1234567|70050000",
    };
    EXPECT_EQ(Starter(), erwartet);
    const QStringList vereine = {
        "101001|SV Öd 1920|SV Öd|SV Öd",
        "KVL0|Kein Verein|Kein Verein|Kein Verein",
        "KVL2|Schützengesellschaft Tell Obertal e.V. 1888|Schützengesellscha|Schützengesellschaft Tell Obertal e.V.",
        "KVL4|Königsschützen|Königsschützen|Königsschützen",
    };
    // The search name is cut to its column's width.
    const int breite = db::TextBreite(db(), QStringLiteral("Verein"), QStringLiteral("Suchname"));
    // Asserting the width keeps the cut below in step with the database: with 20, the search name
    // keeps 20 characters and the short name 40.
    ASSERT_EQ(breite, 20);
    QStringList mitBreite = vereine;
    // Replaces the literal row 2 above, which is therefore never compared as written.
    mitBreite[2] = QStringLiteral("KVL2|Schützengesellschaft Tell Obertal e.V. 1888|%1|%2")
                       .arg(QStringLiteral("Schützengesellschaft Tell Obertal e.V. 1888").left(20),
                            QStringLiteral("Schützengesellschaft Tell Obertal e.V. 1888").left(40));
    EXPECT_EQ(Vereine(), mitBreite);
    // Starter 99 is gone, and his only result went with him.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Ergebnis")), 0) << "the old starter's result went with him";
    // The club file's lines in order, with the blank line given as "Kein Verein".
    EXPECT_EQ(import->Vereine(), (QStringList{"SV Öd", "Schützengesellschaft Tell Obertal e.V. 1888", "Kein Verein",
                                              "Königsschützen"}));
    EXPECT_EQ(import->Bemerkungen(),
              (QStringList{"Achtung: Die Aufteilung des Names in Vor- und Nachname überprüfen",
                           "Achtung: Die Aufteilung des Ortes in PLZ und Ortsname überprüfen",
                           "Achtung: Als Geschlecht wurde bei allen \"M\" eingetragen!!!",
                           "Achtung: Klassen wurden nur übernommen; nicht überprüft", "*********************************",
                           "** Import erfolgreich beendet  **"}));

    // Again: the same starters, no club twice.
    ASSERT_TRUE(import->Importieren(ordner)) << meldungen->texts.join('|').toStdString();
    // The rerun gives identical rows: starters are replaced, and clubs are found again instead of
    // being added twice.
    EXPECT_EQ(Starter(), erwartet);
    EXPECT_EQ(Vereine(), mitBreite);
}

TEST_F(ImportFixture, FileNamesInCapitalsAreFound)
{
    Schreiben(ordner + QStringLiteral("/TEVEREIN.TXT"), kVereine);
    Schreiben(ordner + QStringLiteral("/TEDATEN.DAT"), Saetze({Tabelle()[0]}));
    ASSERT_TRUE(import->Importieren(ordner)) << meldungen->texts.join('|').toStdString();
    EXPECT_EQ(Starter().size(), 1);
}

// Every refusal names what is wrong and leaves the database as it was.
TEST_F(ImportFixture, RefusedImportsChangeNothing)
{
    // A case has its setup, a part of the last message, and the answers queued for the two
    // questions.
    struct Fall {
        const char *name;
        std::function<void()> vorbereiten;
        QString meldung;   // part of the error
        std::vector<MsgResult> antworten = {};
    };
    const auto gut = Tabelle();
    // gut is captured by value and copied on each call, so every case changes only the unchanged
    // table.
    auto mit = [&](std::function<void(std::vector<TSatz> &)> aendern) {
        return [this, gut, aendern] {
            auto t = gut;
            aendern(t);
            Dateien(kVereine, Saetze(t));
        };
    };
    // The cut case keeps six whole records plus 100 bytes of the seventh. The duplicate puts
    // number 2 in records 2 and 5. The marked record 6 is never checked, so only record 7's club 5
    // exceeds the four lines.
    const Fall faelle[] = {
        {"first question cancelled", [&] { Dateien(kVereine, Saetze(gut)); }, "Import wurde abgebrochen! ",
         {MsgResult::Cancel}},
        {"second question cancelled", [&] { Dateien(kVereine, Saetze(gut)); }, "Import wurde abgebrochen! ",
         {MsgResult::Ok, MsgResult::Cancel}},
        {"no starter file",
         [&] {
             Dateien(kVereine, {});
             // All cases share one folder, so the file written just before is removed to make it
             // missing.
             QFile::remove(ordner + QStringLiteral("/tedaten.dat"));
         },
         "tedaten.dat\" kann nicht gelesen werden"},
        {"no club file",
         [&] {
             Dateien({}, Saetze(gut));
             // Likewise, the club file from the earlier case is removed.
             QFile::remove(ordner + QStringLiteral("/teverein.txt"));
         },
         "teverein.txt\" kann nicht gelesen werden"},
        {"start number twice", mit([](auto &t) { t[4].startnr = 2; }),
         "In der Datei tedaten.dat kommt die Startnummer 2 zweimal vor (Satz 2 und Satz 5)."},
        {"start number 0", mit([](auto &t) { t[2].startnr = 0; }), "Satz 3 hat die ungültige Startnummer 0."},
        {"club without line", mit([](auto &t) { t[6].verein = 5; }),
         "In Satz 7 der Datei tedaten.dat steht der Verein Nr. 5, die Datei teverein.txt hat aber nur 4 Zeilen."},
        {"last record cut off",
         [&] { Dateien(kVereine, Saetze(gut).left(6 * kTeilnehmerSatzLaenge + 100)); },
         "Die Datei tedaten.dat ist beschädigt: Satz 7 ist unvollständig (100 von 165 Bytes)."},
        {"length byte beyond its field", mit([](auto &t) { t[3].namensLaenge = 26; }),
         "In Satz 4 ist das Feld \"Name\" länger als sein Platz (26 von höchstens 25 Zeichen)."},
        {"bank code not a number", mit([](auto &t) { t[1].blz = QStringLiteral("7005O000"); }),
         "In Satz 2 der Datei tedaten.dat ist die Bankleitzahl \"7005O000\" keine Zahl; es wurde nichts geändert."},
        {"only skipped records", [&] { Dateien(kVereine, Saetze({gut[5]})); }, "enthält keine Teilnehmer"},
        {"club number taken by another club",
         [&] {
             Einfuegen(QStringLiteral("INSERT INTO Verein (Vereinsnr, Name, Suchname) VALUES ('KVL2', 'Anderer', 'Anderer')"));
             Dateien(kVereine, Saetze(gut));
         },
         "Die Vereinsnummer KVL2 hat schon der Verein \"Anderer\"."},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        meldungen->Reset();
        // Answers are used in order: the first case cancels the first question, the second accepts
        // it and cancels the next.
        for (MsgResult a : f.antworten)
            meldungen->Answer(a);
        f.vorbereiten();
        // Read after vorbereiten, so a club a case inserts itself counts as already there.
        const QStringList vereineVorher = Vereine();
        EXPECT_FALSE(import->Importieren(ordner));
        ASSERT_FALSE(meldungen->texts.isEmpty());
        // Only the last message is checked, since the error comes after the questions.
        EXPECT_TRUE(meldungen->texts.last().contains(f.meldung)) << meldungen->texts.last().toStdString();
        // Starter 99, his result and all clubs must survive every refusal.
        EXPECT_EQ(Starter().size(), 1);
        EXPECT_TRUE(Starter().value(0).startsWith("99|101001|Alt|Bestand"));
        EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Ergebnis WHERE Startnr = 99")), 1);
        EXPECT_EQ(Vereine(), vereineVorher);
    }
}

TEST(TeilnehmerimportFelder, NamesPlacesAndDatesAreSplitAsTheOldProgramWroteThem)
{
    struct Name {
        QString gespeichert, nachname, vorname;
    };
    // The expected values show the name split at the first space or comma: "von Berg, Anna Lena"
    // keeps everything after "von", with the comma turned into a space. A single word fills both
    // parts, and an empty or blank name gives "Ohne Namen" and " ".
    const Name namen[] = {
        {"Müller Jürgen", "Müller", "Jürgen"},
        {"Müller, Jürgen", "Müller", "Jürgen"},
        {"Müller,Jürgen", "Müller", "Jürgen"},
        {"von Berg, Anna Lena", "von", "Berg  Anna Lena"},
        {"Einwort", "Einwort", "Einwort"},
        {"Huber ", "Huber", "Huber"},
        {"Huber,", "Huber", "Huber"},
        {",Huber", "Huber", "Huber"},
        {"", "Ohne Namen", " "},
        {"   ", "Ohne Namen", " "},
        {" Huber Max ", "Huber", "Max"},
    };
    for (const Name &n : namen) {
        SCOPED_TRACE(n.gespeichert.toStdString());
        const TNamensTeile t = NameTeilen(n.gespeichert);
        EXPECT_EQ(t.nachname, n.nachname);
        EXPECT_EQ(t.vorname, n.vorname);
    }
    struct Ort {
        QString gespeichert, plz, ort;
    };
    // The text before the first space is the postcode, whatever it holds. Without a space,
    // everything is the place, and trailing spaces are dropped.
    const Ort orte[] = {{"84424 Isen", "84424", "Isen"},
                        {"84032 Isen am Inn", "84032", "Isen am Inn"},
                        {"Isen", "", "Isen"},
                        {"", "", ""},
                        {"A-5020 Salzburg ", "A-5020", "Salzburg"}};
    for (const Ort &o : orte) {
        SCOPED_TRACE(o.gespeichert.toStdString());
        const TOrtsTeile t = PlzOrtTeilen(o.gespeichert);
        EXPECT_EQ(t.plz, o.plz);
        EXPECT_EQ(t.ort, o.ort);
    }
    // Days are counted from 1900-01-01: 36524 days reach 2000-01-01, and 65535, the largest 16-bit
    // value, reaches 2079-06-06.
    EXPECT_EQ(DosDatum(0), QDate(1900, 1, 1));
    EXPECT_EQ(DosDatum(36524), QDate(2000, 1, 1));
    EXPECT_EQ(DosDatum(65535), QDate(2079, 6, 6));
}
