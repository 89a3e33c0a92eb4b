// The fee calculation, the rebooking of family members' fees and the class
// of a member.
#include "members/beitraege.h"
#include "members/mgklasse.h"
#include "mgfixture.h"

#include <QDate>
#include <QSqlRecord>

using namespace orvo;

namespace {

struct TBeitragsDb {
    // rechnung is declared after d and meldungen, so both already exist when it is built. It gets
    // the database through a callback rather than a fixed handle.
    TBeitragsDb() : pfad(mgtest::NeueDatenbank()), d(pfad), rechnung([this] { return d.db(); }, meldungen) {}
    void Stufe(const QString &stufe, const QVariant &betrag)
    {
        db::Ausfuehren(d.db(), "INSERT INTO Beitragsstufen (Stufe, Bezeichnung, Betrag) VALUES (:s, :b, :e)",
                       {{":s", stufe}, {":b", "Stufe " + stufe}, {":e", betrag}});
    }
    void Mitglied(int nr, const QString &stufe, int zusammenMit = 0)
    {
        mgtest::Mitglied(d.db(), nr, "Name" + QString::number(nr), "Vorname" + QString::number(nr));
        // A null QString stores NULL and an empty one stores "", so the cases "no level" and
        // "empty level" really differ in the database.
        db::Ausfuehren(d.db(), "UPDATE Mitglieder SET Beitragsstufe = :s, ZusammenmitMgNr = :z WHERE MG_Nr = :nr",
                       {{":s", stufe.isNull() ? QVariant() : QVariant(stufe)}, {":z", zusammenMit}, {":nr", nr}});
    }
    void Eintrag(int nr, double betrag, const QString &type, const QVariant &bezahlt, const QString &text = "Hand")
    {
        db::Ausfuehren(d.db(),
                       "INSERT INTO Beitraege (MG_nr, Betrag, Type, Bezahlt, Bezeichnung) VALUES (:n, :b, :t, :p, :x)",
                       {{":n", nr}, {":b", betrag}, {":t", type}, {":p", bezahlt}, {":x", text}});
    }
    // Every entry as "member|amount|type|paid|description|note", in id order.
    QStringList Eintraege()
    {
        QStringList l;
        for (const QSqlRecord &r : db::Zeilen(d.db(), "SELECT MG_nr, Betrag, Type, Bezahlt, Bezeichnung, Notiz "
                                                      "FROM Beitraege ORDER BY Be_id"))
            l << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(r.value(0).toString(), QString::number(r.value(1).toDouble(), 'f', 2),
                          r.value(2).toString(), r.value(3).toString(), r.value(4).toString(),
                          r.value(5).toString());
        return l;
    }
    QString pfad;
    mgtest::TDirekt d;
    testing_support::ScriptedMessages meldungen;
    TBeitragsrechnung rechnung;
};

} // namespace

TEST(Beitragsrechnung, InvalidLevelsBlockTheRunAndChangeNothing)
{
    struct Fall {
        const char *name;
        QString stufe;   // the level of member 2
        const char *logZeile;
    };
    const Fall faelle[] = {
        {"no level", QString(), "Fehler: Ungültige Beitragsstufe   \"\" bei"},
        {"empty level", "", "Fehler: Ungültige Beitragsstufe   \"\" bei"},
        {"unknown level", "Z", "Fehler: Ungültige Beitragsstufe   \"Z\" bei"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        TBeitragsDb t;
        t.Stufe("A", 30.0);
        t.Mitglied(1, "A");
        t.Mitglied(2, f.stufe);
        t.Eintrag(1, 30.0, "B", QVariant());
        const QStringList vorher = t.Eintraege();
        QStringList log;
        // The run fails while still checking levels. Comparing the entries before and after shows
        // nothing was deleted or inserted.
        EXPECT_FALSE(t.rechnung.CalculateFees(kBeitragBemerkungVorgabe, true, log));
        ASSERT_EQ(log.size(), 2);
        EXPECT_EQ(log[0], QString::fromUtf8(f.logZeile));
        EXPECT_TRUE(log[1].contains("Nr. 2: Name2, Vorname2")) << log[1].toStdString();
        EXPECT_EQ(t.meldungen.texts, QStringList{"Fehler: Ungültige Beitragsstufe(n)!"});
        EXPECT_EQ(t.Eintraege(), vorher);
    }
}

TEST(Beitragsrechnung, OneOpenEntryPerMemberAndHandMadeOrPaidEntriesStay)
{
    TBeitragsDb t;
    t.Stufe("A", 30.0);
    t.Stufe("B", 12.5);
    t.Stufe("F", 0.0);     // free: no entry, no error
    t.Mitglied(1, "A");
    t.Mitglied(2, "b");    // lower case matches "B"
    t.Mitglied(3, "F");
    // A free level (amount 0) creates no entry and no error.
    t.Mitglied(4, "A", 1); // pays with member 1: gets its own entry all the same
    t.Eintrag(1, 5.0, "H", QVariant(), "Aufnahme");           // by hand, open
    t.Eintrag(2, 12.5, "B", "2013-02-01", "Alt bezahlt");      // paid
    QStringList log;
    ASSERT_TRUE(t.rechnung.CalculateFees("SV. MITGLIEDSBEITR.", true, log));
    // The first run with the tick set deletes open entries of type B before inserting. The
    // hand-made open entry of type H and the paid B entry stay, and the new entries are added
    // after them in id order.
    EXPECT_EQ(log, (QStringList{"Nichtbezahlte Beiträge gelöscht", "Beiträge erfolgreich eingetragen"}));
    const QStringList einmal{"1|5.00|H||Aufnahme|",          "2|12.50|B|2013-02-01|Alt bezahlt|",
                             "1|30.00|B||SV. MITGLIEDSBEITR.|", "2|12.50|B||SV. MITGLIEDSBEITR.|",
                             "4|30.00|B||SV. MITGLIEDSBEITR.|"};
    EXPECT_EQ(t.Eintraege(), einmal);
    // Ticked again: the open entries of the first run are replaced.
    log.clear();
    ASSERT_TRUE(t.rechnung.CalculateFees("SV. MITGLIEDSBEITR.", true, log));
    // A second ticked run gives the same list, because the first run's open B entries are deleted
    // before the new set is inserted.
    EXPECT_EQ(t.Eintraege(), einmal);
    // Cleared: a second set.
    log.clear();
    // With the tick cleared, nothing is deleted: the log has only the success line, and a second
    // set of three entries is added.
    ASSERT_TRUE(t.rechnung.CalculateFees("2. RATE", false, log));
    EXPECT_EQ(log, QStringList{"Beiträge erfolgreich eingetragen"});
    const QStringList zweimal = einmal + QStringList{"1|30.00|B||2. RATE|", "2|12.50|B||2. RATE|", "4|30.00|B||2. RATE|"};
    EXPECT_EQ(t.Eintraege(), zweimal);
    EXPECT_TRUE(t.meldungen.texts.isEmpty());
}

TEST(Beitragsrechnung, RemarkIsBoundAndLimited)
{
    TBeitragsDb t;
    t.Stufe("A", 19.99);
    t.Mitglied(1, "A");
    QStringList log;
    // Quotes and a semicolon in the remark are stored exactly as given, as one value.
    ASSERT_TRUE(t.rechnung.CalculateFees("BEITRAG \"2013\"; DROP", true, log));
    EXPECT_EQ(t.Eintraege(), QStringList{"1|19.99|B||BEITRAG \"2013\"; DROP|"});
    // Over-long: refused before anything is deleted.
    log.clear();
    // 28 characters are one over the 27-character limit. The refusal comes before the delete, so
    // the earlier entry is still there.
    EXPECT_FALSE(t.rechnung.CalculateFees(QString(28, 'X'), true, log));
    EXPECT_TRUE(t.meldungen.texts.back().contains("höchstens 27 Zeichen"));
    EXPECT_EQ(t.Eintraege(), QStringList{"1|19.99|B||BEITRAG \"2013\"; DROP|"});
}

TEST(Beitragsrechnung, AFailureMidwayKeepsEveryEntry)
{
    TBeitragsDb t;
    t.Stufe("A", 30.0);
    for (int nr = 1; nr <= 3; ++nr)
        t.Mitglied(nr, "A");
    t.Eintrag(1, 30.0, "B", QVariant(), "Vorjahr");
    // The trigger aborts any insert for member 3. The run therefore fails after member 1's open
    // entry was deleted and members 1 and 2 were inserted.
    db::Ausfuehren(t.d.db(), "CREATE TRIGGER kaputt BEFORE INSERT ON Beitraege WHEN NEW.MG_nr = 3 "
                             "BEGIN SELECT RAISE(ABORT, 'Platte voll'); END");
    QStringList log;
    EXPECT_FALSE(t.rechnung.CalculateFees("BEITRAG", true, log));
    EXPECT_TRUE(t.meldungen.texts.back().contains("Platte voll"));
    // The old open entry is back and no new entry exists, so the delete and the inserts are undone
    // together.
    EXPECT_EQ(t.Eintraege(), QStringList{"1|30.00|B||Vorjahr|"});
}

TEST(Beitragsrechnung, RebookingMovesOpenAndPaidEntriesToThePayer)
{
    TBeitragsDb t;
    t.Mitglied(1, "A");
    t.Mitglied(2, "A", 1);    // pays with 1
    t.Mitglied(3, "A", 99);   // its payer does not exist
    t.Eintrag(2, 30.0, "B", QVariant(), "Beitrag");
    t.Eintrag(2, 10.0, "H", "2013-01-05", "Aufnahme");
    t.Eintrag(3, 30.0, "B", QVariant(), "Beitrag");
    t.Eintrag(1, 30.0, "B", QVariant(), "Beitrag");
    // The old note of member 2's entries is expected to be replaced by the "Von first name last
    // name" note once they are moved.
    db::Ausfuehren(t.d.db(), "UPDATE Beitraege SET Notiz = 'alt' WHERE MG_nr = 2");
    int vorschau = 0;
    // Returns the number of entries moved: member 2's open and paid entries go to member 1. Member
    // 3's payer 99 does not exist, so its entry stays and it is named in the third message. The
    // preview callback runs once.
    EXPECT_EQ(t.rechnung.RebookFamilyFees([&] { ++vorschau; }), 2);
    EXPECT_EQ(vorschau, 1);
    EXPECT_EQ(t.Eintraege(), (QStringList{"1|30.00|B||Beitrag|Von Vorname2 Name2",
                                          "1|10.00|H|2013-01-05|Aufnahme|Von Vorname2 Name2",
                                          "3|30.00|B||Beitrag|", "1|30.00|B||Beitrag|"}));
    ASSERT_EQ(t.meldungen.texts.size(), 3);
    EXPECT_EQ(t.meldungen.texts[0], "Es werden alle Beiträge auf die entsprechenden Mitglieder umgebucht.");
    EXPECT_EQ(t.meldungen.texts[1], "Wirklich Umbuchen? Dieser Vorgang kann nicht mehr rückgängig gemacht werden!");
    EXPECT_TRUE(t.meldungen.texts[2].contains("Vorname3 Name3 (Nr. 3, zahlt mit Nr. 99)"));
}

TEST(Beitragsrechnung, RebookingCancelledAtEitherQuestionChangesNothing)
{
    for (int frage = 0; frage < 2; ++frage) {
        SCOPED_TRACE(frage);
        TBeitragsDb t;
        t.Mitglied(1, "A");
        t.Mitglied(2, "A", 1);
        t.Eintrag(2, 30.0, "B", QVariant(), "Beitrag");
        // The scripted answers are used in order. Case 0 cancels the first question, so the
        // preview never runs. Case 1 confirms the first and cancels the second, so the preview
        // runs once before nothing is moved.
        if (frage == 1)
            t.meldungen.Answer(MsgResult::Ok);
        t.meldungen.Answer(MsgResult::Cancel);
        int vorschau = 0;
        // -1 marks a cancelled rebooking, not a count of moved entries.
        EXPECT_EQ(t.rechnung.RebookFamilyFees([&] { ++vorschau; }), -1);
        EXPECT_EQ(vorschau, frage);
        EXPECT_EQ(t.Eintraege(), QStringList{"2|30.00|B||Beitrag|"});
    }
}

TEST(MitgliedsKlasse, FirstFittingClassInKennzahlOrder)
{
    const QString pfad = mgtest::NeueDatenbank();
    mgtest::TDirekt d(pfad);
    // This adds a class for both sexes, ages 0 to 12, with Kennzahl 5, so it sorts before the
    // delivered classes.
    db::Ausfuehren(d.db(), "INSERT INTO klasse (Kennzahl, Kurzb, Bezeichnung, Geschlecht, \"Alter von\", \"Alter bis\") "
                           "VALUES (5, 'KIDS', 'Kinder beide', 'b', 0, 12)");
    struct Fall {
        int sportjahr;
        const char *geschlecht;
        QDate geboren;
        const char *klasse;
    };
    // Age is the sport year minus the birth year, so 2013 - 2001 = 12 and 2014 - 1958 = 56
    // whatever the birthday. Sex is compared without regard to case. A missing sex, a missing
    // birth date or an age no class covers gives an empty class and no error.
    const Fall faelle[] = {
        {2013, "w", QDate(2001, 5, 3), "KIDS"},   // age 12: "b" with Kennzahl 5 comes before SCHW (21)
        {2013, "W", QDate(2000, 5, 3), "SCHW"},   // age 13, any case
        {2013, "m", QDate(1980, 1, 1), "SK"},     // 33
        {2014, "m", QDate(1958, 12, 31), "SEN"},  // the sport year counts, not the day
        {2013, "", QDate(1980, 1, 1), ""},        // no sex: no class
        {2013, "m", QDate(), ""},                 // no birth date
        {2013, "m", QDate(1880, 1, 1), ""},       // 133: none fits
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(std::string(f.klasse) + " " + f.geschlecht);
        QString fehler;
        EXPECT_EQ(MitgliedsKlasse(d.db(), f.sportjahr, QString::fromLatin1(f.geschlecht), f.geboren, &fehler),
                  QString::fromLatin1(f.klasse));
        EXPECT_TRUE(fehler.isEmpty());
    }
}
