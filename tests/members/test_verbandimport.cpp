// The federation's member file: the refusal of a file that is none, and the
// mapping of its rows onto the members (through the reader's row form, since
// no Access file can be written here).
#include "members/verbandimport.h"
#include "mgfixture.h"

#include <QFile>
#include <QSqlRecord>

using namespace orvo;

// VerbandDateiLesen is expected to refuse two files. One is a real Access file without
// tblMitglieder, refused with a message naming that table. The other is a text file with the
// member file's name, refused with any non-empty message.
TEST(VerbandImport, AnAccessFileWithoutTheMemberTableIsRefused)
{
    const QString datei = testing_support::TestDataPath("mdb/DateTestDatabase.mdb");
    ASSERT_TRUE(QFile::exists(datei)) << "Testdatei fehlt: " << datei.toStdString();
    QString fehler;
    EXPECT_FALSE(VerbandDateiLesen(datei, &fehler));
    EXPECT_TRUE(fehler.contains("keine Tabelle \"tblMitglieder\"")) << fehler.toStdString();
    // No Access file at all.
    const QString text = testing_support::FreshFolder("verband") + "/KVRBVD.MDB";
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The .MDB name alone does not make the file readable.
        f.write("Mitglied;Name\n1;Bauer\n");
    }
    fehler.clear();
    EXPECT_FALSE(VerbandDateiLesen(text, &fehler));
    EXPECT_FALSE(fehler.isEmpty());
}

namespace {

// The federation's first three columns are not taken over.
TVerbandTabelle Tabelle(std::vector<std::vector<QVariant>> zeilen)
{
    TVerbandTabelle t;
    t.Spalten = {"ID", "Verein", "Mitglied", "MNAME", "vorname", "Geschlecht", "Geburtsdatum", "Strasse", "Unbekannt",
                 "PLZ", "Eintritt_KVRB"};
    t.Zeilen = std::move(zeilen);
    return t;
}

// Builds a row in the order of Spalten: ID 1, Verein 2, the number, surname, "Vorname<nr>", sex,
// birth date, street, the unmapped "x", PLZ as the integer 84424, and the entry date.
std::vector<QVariant> Zeile(qlonglong nr, const QString &name, const QVariant &sex, const QString &geboren,
                            const QString &strasse = "Hauptstr. 1")
{
    return {1, 2, nr, name, "Vorname" + QString::number(nr), sex, geboren, strasse, "x", 84424LL, "1990-05-01"};
}

} // namespace

TEST(VerbandImport, RowsMappedOntoMembers)
{
    const QString pfad = mgtest::NeueDatenbank();
    mgtest::TDirekt d(pfad);
    const TVerbandTabelle t = Tabelle({
        Zeile(11, "Bauer", 2LL, "2001-04-02T00:00:00"),      // W, 12 in 2013: SCHW
        Zeile(12, "Huber", 1LL, "1980-01-01"),               // M, 33: SK
        Zeile(13, "Maier", QVariant(), "1980-01-01"),        // unknown sex: no class
        Zeile(14, "Zöller", 0LL, "kein Datum", QString(41, 'S')),  // a value the column cannot take
    });
    QString fehler;
    // The sport year 2013 is what the expected classes are based on. Bauer, born 2001, is 12 in
    // 2013 and gets SCHW; Huber, born 1980, is 33 and gets SK.
    const auto a = VerbandAbbilden(t, d.db(), 2013, &fehler);
    ASSERT_TRUE(a) << fehler.toStdString();
    ASSERT_EQ(a->Mitglieder.size(), 4u);
    struct Erwartet {
        const char *name;
        QVariant geschlecht;
        QVariant klasse;
        QVariant geboren;
        QVariant strasse;
    };
    // Zöller is expected to come back with null sex, class, birth date and street. Sex 0 is
    // unknown, "kein Datum" is not a date, and the 41-character street is rejected.
    const Erwartet erwartet[] = {
        {"Bauer", "W", "SCHW", "2001-04-02", "Hauptstr. 1"},
        {"Huber", "M", "SK", "1980-01-01", "Hauptstr. 1"},
        {"Maier", QVariant(), QVariant(), "1980-01-01", "Hauptstr. 1"},
        {"Zöller", QVariant(), QVariant(), QVariant(), QVariant()},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(erwartet[i].name);
        const TMitgliedWerte &m = a->Mitglieder[i];
        // A field absent from the map returns a null QVariant, so "absent" and "null" both compare
        // equal to QVariant() below.
        auto wert = [&m](const char *feld) {
            const auto it = m.find(QString::fromLatin1(feld));
            return it == m.end() ? QVariant() : it->second;
        };
        EXPECT_EQ(wert("MG_Nr").toLongLong(), qlonglong(11 + i));
        EXPECT_EQ(wert("MName").toString(), QString::fromUtf8(erwartet[i].name));
        EXPECT_EQ(wert("Vorname").toString(), "Vorname" + QString::number(11 + i));
        EXPECT_EQ(wert("Geschlecht"), erwartet[i].geschlecht);
        EXPECT_EQ(wert("Klasse"), erwartet[i].klasse);
        EXPECT_EQ(wert("Geburtsdatum"), erwartet[i].geboren);
        EXPECT_EQ(wert("Strasse"), erwartet[i].strasse);
        // The PLZ, given as an integer, is expected to read back as the text "84424".
        EXPECT_EQ(wert("PLZ").toString(), "84424");
        EXPECT_EQ(wert("Eintritt_KVRB").toString(), "1990-05-01");
        EXPECT_FALSE(m.count("Unbekannt")) << "no member column";
        EXPECT_FALSE(m.count("Verein")) << "the first three columns stay out";
    }
    // Four notes are expected: the two unknown-sex notes in row order (Maier's null sex shown as
    // "", Zöller's "0"), then one note for each column with a rejected value, each counting one
    // value.
    EXPECT_EQ(a->Hinweise.size(), 4);
    EXPECT_TRUE(a->Hinweise[0].contains("Mitglied 13 (Maier, Vorname13): Geschlecht \"\" unbekannt"));
    EXPECT_TRUE(a->Hinweise[1].contains("Mitglied 14 (Zöller, Vorname14): Geschlecht \"0\" unbekannt"));
    EXPECT_TRUE(a->Hinweise.join('\n').contains("Spalte \"Geburtsdatum\": 1 Wert(e)"));
    EXPECT_TRUE(a->Hinweise.join('\n').contains("Spalte \"Strasse\": 1 Wert(e)"));
}

TEST(VerbandImport, ImportReplacesTheMembersOrChangesNothing)
{
    const QString pfad = mgtest::NeueDatenbank();
    mgtest::TDirekt d(pfad);
    mgtest::Mitglied(d.db(), 1, "Alt", "Anna");
    // Member 1 gets one fee and one permit, so a successful import must remove rows outside
    // Mitglieder too.
    db::Ausfuehren(d.db(), "INSERT INTO Beitraege (MG_nr, Betrag) VALUES (1, 5)");
    db::Ausfuehren(d.db(), "INSERT INTO Waffenbesitzkarten (WB_ID, mg_nr) VALUES (1, 1)");
    auto stand = [&] {
        QStringList l;
        for (const QSqlRecord &r : db::Zeilen(d.db(), "SELECT MG_Nr, MName, Geschlecht, Klasse FROM Mitglieder "
                                                      "ORDER BY MG_Nr"))
            l << QStringLiteral("%1|%2|%3|%4").arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                                                   r.value(3).toString());
        l << db::Wert(d.db(), "SELECT COUNT(*) FROM Beitraege")->toString()
          << db::Wert(d.db(), "SELECT COUNT(*) FROM Waffenbesitzkarten")->toString();
        return l;
    };
    const QStringList vorher = stand();
    testing_support::ScriptedMessages meldungen;
    TVerbandImport import([&] { return d.db(); }, meldungen);
    // Cancelled at either question; a number twice; a row without number.
    meldungen.Answer(MsgResult::Cancel);
    EXPECT_EQ(import.ImportFederationMembers(Tabelle({Zeile(11, "Bauer", 2LL, "2001-04-02")}), 2013), -1);
    meldungen.Answer(MsgResult::Ok);
    meldungen.Answer(MsgResult::No);
    EXPECT_EQ(import.ImportFederationMembers(Tabelle({Zeile(11, "Bauer", 2LL, "2001-04-02")}), 2013), -1);
    meldungen.Reset();
    meldungen.Answer(MsgResult::Ok);
    meldungen.Answer(MsgResult::Yes);
    // Both questions are confirmed, but number 11 appears twice. The table is refused with a
    // message naming row 2.
    EXPECT_EQ(import.ImportFederationMembers(
                  Tabelle({Zeile(11, "Bauer", 2LL, "2001-04-02"), Zeile(11, "Huber", 1LL, "1980-01-01")}), 2013),
              -1);
    EXPECT_TRUE(meldungen.texts.back().contains("Zeile 2 der Tabelle \"tblMitglieder\": die Mitgliedsnummer 11 steht "
                                                "zweimal"))
        << meldungen.texts.back().toStdString();
    meldungen.Answer(MsgResult::Ok);
    meldungen.Answer(MsgResult::Yes);
    auto ohneNummer = Zeile(0, "Ohne", 1LL, "1980-01-01");
    // Index 2 is the Mitglied column. Nulling it leaves a row without a number, and the message is
    // expected to name row 1.
    ohneNummer[2] = QVariant();
    EXPECT_EQ(import.ImportFederationMembers(Tabelle({ohneNummer}), 2013), -1);
    EXPECT_TRUE(meldungen.texts.back().contains("Zeile 1")) << meldungen.texts.back().toStdString();
    EXPECT_EQ(stand(), vorher);
    // Imported: the old members with their fees and permits are gone.
    meldungen.Reset();
    meldungen.Answer(MsgResult::Ok);
    meldungen.Answer(MsgResult::Yes);
    EXPECT_EQ(import.ImportFederationMembers(
                  Tabelle({Zeile(11, "Bauer", 2LL, "2001-04-02"), Zeile(12, "Huber", 1LL, "1980-01-01")}), 2013),
              2);
    // Old member 1 and its fee and permit rows are expected to be gone. The new members get their
    // sex and class as in RowsMappedOntoMembers.
    EXPECT_EQ(stand(), (QStringList{"11|Bauer|W|SCHW", "12|Huber|M|SK", "0", "0"}));
    // The warning text is compared exactly, including the double space before "werden".
    EXPECT_EQ(meldungen.texts[0], "Achtung! Bisherige Mitgliederdaten mit Pässen, Bilder und Waffenbesitzkarten  "
                                  "werden gelöscht!");
    EXPECT_EQ(meldungen.texts[1], "Sind Sie sich sicher?");
    EXPECT_EQ(meldungen.texts.back(), "2 importiert");
}
