// The discipline editor's rules: options per sort mode, checks, one-transaction save.
#include "core/disciplines/disziplin.h"
#include "core/shootingtypes/editorkatalog.h"
#include "dfixture.h"

#include <functional>

using namespace orvo;

namespace {

class Disziplin : public DisziplinFixture {
protected:
    // Every test starts with two shooting types, lg and lp, whose ids later appear as DP_ID option
    // rows.
    void SetUp() override
    {
        DisziplinFixture::SetUp();
        lg = NeueSchiessart("LG Auflage");
        lp = NeueSchiessart("LP", "Luftpistole");
    }
    // Inserts a bare discipline row with only a title and returns its id.
    int NeueDisziplin(const QString &titel = "Meisterschaft")
    {
        return Einfuegen("INSERT INTO Wettb_def (Titel) VALUES (:t)", {{":t", titel}});
    }
    // Option rows as "Option|Wert_In|Wert_ST|Wert_float", sorted.
    QStringList Opt(int id) const
    {
        QStringList out;
        // A null Wert_In or Wert_float becomes an empty field, so a missing number stays distinct
        // from 0. Wert_ST is printed as stored.
        for (const QSqlRecord &r : orvo::db::Zeilen(db(),
                                                    "SELECT Option, Wert_In, Wert_ST, Wert_float FROM Wettb_Opt_def "
                                                    "WHERE ERGLIST_ID = :id",
                                                    {{":id", id}}))
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(r.value(0).toString(), r.value(1).isNull() ? QString() : r.value(1).toString(),
                            r.value(2).toString(), r.value(3).isNull() ? QString() : r.value(3).toString());
        // Sorting makes the comparison independent of the order in which rows were written.
        out.sort();
        return out;
    }
    // Every column of the discipline row as "name=value". Tests check single columns with
    // contains. The row must exist, because front() is read without a check.
    QStringList Zeile(int id) const
    {
        QStringList out;
        const auto z = orvo::db::Zeilen(db(), "SELECT * FROM Wettb_def WHERE ID = :id", {{":id", id}});
        for (int i = 0; i < z.front().count(); ++i)
            out << z.front().fieldName(i) + u'=' + z.front().value(i).toString();
        return out;
    }
    int lg = 0, lp = 0;
};

// One sort mode: the values set for it, the option rows expected apart from DP_ID, and the
// expected Sortierung, SummeR, SummeB and mannschaft columns.
struct TModusFall {
    int modus;
    std::function<void(TDisziplinWerte &)> setzen;
    QStringList optionen;   // besides DP_ID
    const char *sortierung;
    int summeR, summeB;
    bool mannschaft;
};

TEST_F(Disziplin, SaveRoundTripPerSortMode)
{
    const std::vector<TModusFall> faelle = {
        {0, [](auto &w) { w.ringsumme = true; w.ringsummeAnzahl = "3"; w.nurBeste = true; w.auflage = true;
                          w.mannschaft = true; w.teilnehmerProMannschaft = "3"; w.mannschaftenProVerein = "2"; },
         {"LGA|||", "MANNMODE|3|WETTK|2", "NURBESTE|1||"}, "ringe", 3, 0, true},
        {1, [](auto &w) { w.finale = true; w.finalisten = "8"; w.mannschaft = true; w.mannschaftsmeldung = false;
                          // Without Mannschaftsmeldung the team mode is stored as VEREIN. Teams
                          // per club was never set, so it is 0.
                          w.teilnehmerProMannschaft = "4"; },
         {"FINALE|8||", "MANNMODE|4|VEREIN|0"}, "m.ringe", 0, 0, true},
        {2, [](auto &w) { w.durchschnitt = true; w.durchschnittAnzahl = "4"; },
         {"Durchschnitt|4||"}, "d.ringe", 0, 0, false},
        {3, [](auto &w) { w.teilersumme = true; w.teilersummeAnzahl = "2"; w.lpBlattl = true; w.lpBlattlTeiler = "2,5"; },
         {"LPBLATTL|||2.5"}, "blattl", 0, 2, false},
        {4, [](auto &w) { w.ringsumme = true; w.ringsummeAnzahl = "2"; w.teilersumme = true; w.teilersummeAnzahl = "2"; },
         {}, "punkt", 2, 2, false},
        {5, [](auto &w) { w.teilergrenze = "100"; }, {"ADLERBL|100||"}, "ring/blattl", 0, 0, false},
        {6, [](auto &w) { w.teilergrenze = " 50 "; w.auflage = true; }, {"ADLERBL|50||", "LGA|||"}, "blattl/ring", 0, 0, false},
        {7, [](auto &w) { w.bezugsTeiler = "500"; }, {"GEBTEIL|500||"}, "geburts", 0, 0, false},
        {8, [](auto &w) { w.sonderprogramm = " vereinswertung "; }, {"Sonder||vereinswertung|"}, "sonder", 0, 0, false},
    };
    // Each mode gets its own discipline, so the checks of one mode cannot see another mode's rows.
    for (const TModusFall &fall : faelle) {
        SCOPED_TRACE(fall.modus);
        const int id = NeueDisziplin(QString("Modus %1").arg(fall.modus));
        TDisziplinEditor ed(db(), *meldungen);
        ASSERT_TRUE(ed.Laden(id));
        ed.Werte.sortModus = fall.modus;
        // The mode is applied before the values are set, so AngebotAnwenden cannot clear the
        // values under test.
        ed.AngebotAnwenden();
        fall.setzen(ed.Werte);
        // 4242 has no shooting type row; only lg and lp become DP_ID rows.
        ed.SchiessartenSetzen({lg, lp, 4242});
        ed.Werte.alleKlassen = false;
        // Ticking a single class with alleKlassen off produces the KLA option row and AlleKl=0.
        ed.Werte.klassen.at(1).angehakt = true;
        ed.Werte.mindestanzahl = TDreiZustand::An;
        ed.Werte.mindestanzahlWert = "2";
        ASSERT_TRUE(ed.Speichern()) << meldungen->texts.join(" / ").toStdString();

        // The table also shows that "2,5" is read with a decimal comma as 2.5, that surrounding
        // blanks are trimmed from the limit and the program name, and that mode 4 keeps both sums
        // in columns and writes no option rows.
        QStringList erwartet = fall.optionen;
        erwartet << QString("DP_ID|%1||").arg(lg) << QString("DP_ID|%1||").arg(lp) << "KLA|11|DK|" << "MINANZ|2||";
        erwartet.sort();
        EXPECT_EQ(Opt(id), erwartet);
        const QStringList zeile = Zeile(id);
        EXPECT_TRUE(zeile.contains(QString("Sortierung=") + fall.sortierung));
        EXPECT_TRUE(zeile.contains(QString("SummeR=%1").arg(fall.summeR)));
        EXPECT_TRUE(zeile.contains(QString("SummeB=%1").arg(fall.summeB)));
        // The team flag is stored as -1 for on and 0 for off.
        EXPECT_TRUE(zeile.contains(QString("mannschaft=%1").arg(fall.mannschaft ? -1 : 0)));
        EXPECT_TRUE(zeile.contains("zeitstempel=1900-01-01T00:00:00"));
        EXPECT_TRUE(zeile.contains("AlleKl=0"));

        // Loaded again: the same values, nothing counts as changed, saving again changes nothing.
        TDisziplinEditor wieder(db(), *meldungen);
        ASSERT_TRUE(wieder.Laden(id));
        EXPECT_TRUE(wieder.Werte == ed.Werte);
        EXPECT_FALSE(wieder.Geaendert());
        ASSERT_TRUE(wieder.Speichern());
        EXPECT_EQ(Opt(id), erwartet);
    }
}

TEST_F(Disziplin, SwitchingTheSortModeClearsWhatItDoesNotOffer)
{
    const int id = NeueDisziplin();
    TDisziplinEditor ed(db(), *meldungen);
    ASSERT_TRUE(ed.Laden(id));
    ed.Werte.ringsumme = true;
    ed.Werte.ringsummeAnzahl = "3";
    ed.Werte.sortModus = 3;   // "Blattl"
    ed.AngebotAnwenden();
    // Mode 3 does not offer the ring sum, so AngebotAnwenden turns it off and the save writes
    // SummeR=0.
    EXPECT_FALSE(ed.Werte.ringsumme);
    ASSERT_TRUE(ed.Speichern());
    EXPECT_TRUE(Zeile(id).contains("SummeR=0"));
    // Angeboten answers per option and mode: Auflage is offered in mode 6 but not in mode 7.
    EXPECT_TRUE(Angeboten(TDisziOption::Auflage, 6));
    EXPECT_FALSE(Angeboten(TDisziOption::Auflage, 7));
}

TEST_F(Disziplin, NoClassTickedIsSavedAsAllClassesAndUntouchedMinimumHasNoRow)
{
    const int id = NeueDisziplin();
    TDisziplinEditor ed(db(), *meldungen);
    ASSERT_TRUE(ed.Laden(id));
    ed.Werte.alleKlassen = false;
    ASSERT_TRUE(ed.Speichern());
    // Class selection switched on with no class ticked is saved as all classes, AlleKl=-1.
    EXPECT_TRUE(Zeile(id).contains("AlleKl=-1"));
    // No shooting types and an untouched minimum give no option rows at all.
    EXPECT_TRUE(Opt(id).isEmpty());
    ed.Werte.mindestanzahl = TDreiZustand::Aus;
    ASSERT_TRUE(ed.Speichern());
    // Switching the minimum explicitly off writes MINANZ with -1.
    EXPECT_EQ(Opt(id), QStringList{"MINANZ|-1||"});
}

TEST_F(Disziplin, TeamsOffRemovesOnlyTheTeamPrintDefinitions)
{
    const int id = NeueDisziplin();
    for (const char *typ : {"L", "U", "D", "M", "N", "K"})
        Einfuegen("INSERT INTO Wettb_Druck_def (WB_id, Titel, Typ) VALUES (:id, 'x', :t)", {{":id", id}, {":t", typ}});
    TDisziplinEditor ed(db(), *meldungen);
    ASSERT_TRUE(ed.Laden(id));
    // A fresh discipline has teams off, so saving deletes the team print types M, N and K. The
    // sorted remainder is D, L and U.
    ASSERT_TRUE(ed.Speichern());
    EXPECT_EQ(orvo::db::Wert(db(), "SELECT group_concat(Typ, '') FROM (SELECT Typ FROM Wettb_Druck_def ORDER BY Typ)")
                  ->toString(),
              "DLU");
}

// One rejected input: the sort mode it needs, the bad value, and a fragment the single message
// must contain.
struct TUngueltig {
    const char *name;
    int modus;
    std::function<void(TDisziplinWerte &)> setzen;
    const char *meldung;
};

TEST_F(Disziplin, InvalidInputIsRefusedAndLosesNothing)
{
    const int id = NeueDisziplin();
    {
        TDisziplinEditor ed(db(), *meldungen);
        ASSERT_TRUE(ed.Laden(id));
        ed.Werte.sortModus = 5;
        ed.Werte.teilergrenze = "100";
        ed.SchiessartenSetzen({lg});
        ed.Werte.mindestanzahl = TDreiZustand::An;
        ed.Werte.mindestanzahlWert = "1";
        ASSERT_TRUE(ed.Speichern());
    }
    // Snapshot of the stored state; every refused save must leave it unchanged.
    const QStringList optVorher = Opt(id);
    const QStringList zeileVorher = Zeile(id);
    const std::vector<TUngueltig> faelle = {
        {"Titel leer", 5, [](auto &w) { w.titel = " "; }, "Titel"},
        {"Titel zu lang", 5, [](auto &w) { w.titel = QString(51, u't'); }, "höchstens 50"},
        {"Teilerbegrenzung", 5, [](auto &w) { w.teilergrenze = "zehn"; }, "Ungültiger Wert in Teilerbegrenzung!"},
        {"Bezugs-Teiler", 7, [](auto &w) { w.bezugsTeiler = "1,5"; }, "Ungültiger Wert in Geburtstagsortierung!"},
        {"Ringsumme", 5, [](auto &w) { w.ringsumme = true; w.ringsummeAnzahl = "0"; }, "Ringsumme"},
        {"Teilersumme", 5, [](auto &w) { w.teilersumme = true; w.teilersummeAnzahl = "x"; }, "Teilersumme"},
        {"Finalisten", 1, [](auto &w) { w.finale = true; w.finalisten = ""; }, "Finale"},
        {"Durchschnitt", 2, [](auto &w) { w.durchschnitt = true; w.durchschnittAnzahl = "-1"; }, "Durchschnitt"},
        {"Durchschnitt aus einer Serie", 2, [](auto &w) { w.durchschnitt = true; w.durchschnittAnzahl = "1"; }, "mindestens 2"},
        {"LP-Teiler", 5, [](auto &w) { w.lpBlattl = true; w.lpBlattlTeiler = "0"; }, "LP-Blattl"},
        {"Mindestanzahl", 5, [](auto &w) { w.mindestanzahl = TDreiZustand::An; w.mindestanzahlWert = "zwei"; }, "Mindestanzahl"},
        {"Mannschaftsgröße", 0, [](auto &w) { w.mannschaft = true; w.teilnehmerProMannschaft = "drei"; }, "Teilnehmer pro Mannschaft"},
        {"Mannschaften pro Verein", 0, [](auto &w) { w.mannschaft = true; w.teilnehmerProMannschaft = "3"; w.mannschaftenProVerein = "viele"; }, "Mannschaften pro Verein"},
        {"Sonder mit Ordner", 8, [](auto &w) { w.sonderprogramm = "../bin/rm"; }, "Sortierprogramm"},
        {"Sonder absolut", 8, [](auto &w) { w.sonderprogramm = "/usr/bin/xterm"; }, "Sortierprogramm"},
        {"Sonder Windows-Pfad", 8, [](auto &w) { w.sonderprogramm = "C:\\prog\\sort"; }, "Sortierprogramm"},
        {"Sonder Shell", 8, [](auto &w) { w.sonderprogramm = "sort;rm -rf ~"; }, "Sortierprogramm"},
        {"Sonder Punkte", 8, [](auto &w) { w.sonderprogramm = ".."; }, "Sortierprogramm"},
        {"Sonder leer", 8, [](auto &w) { w.sonderprogramm = ""; }, "Sortierprogramm"},
    };
    for (const TUngueltig &fall : faelle) {
        SCOPED_TRACE(fall.name);
        TDisziplinEditor ed(db(), *meldungen);
        ASSERT_TRUE(ed.Laden(id));
        // Each case uses a fresh editor on the same discipline.
        ed.Werte.sortModus = fall.modus;
        ed.AngebotAnwenden();
        ed.Werte.schiessarten.clear();   // a save that got through would drop them
        fall.setzen(ed.Werte);
        meldungen->texts.clear();
        // Every case must fail with exactly one message. The program-name cases refuse folders,
        // absolute and drive paths, shell characters, ".." and an empty name.
        EXPECT_FALSE(ed.Speichern());
        ASSERT_EQ(meldungen->texts.size(), 1);
        EXPECT_TRUE(meldungen->texts.front().contains(QString::fromUtf8(fall.meldung)))
            << meldungen->texts.front().toStdString();
        EXPECT_EQ(Opt(id), optVorher);
        EXPECT_EQ(Zeile(id), zeileVorher);
    }
}

TEST_F(Disziplin, DatabaseErrorRollsBackTheWholeSave)
{
    const int id = NeueDisziplin();
    TDisziplinEditor ed(db(), *meldungen);
    ASSERT_TRUE(ed.Laden(id));
    ed.SchiessartenSetzen({lg, lp});
    ASSERT_TRUE(ed.Speichern());
    const QStringList vorher = Opt(id);
    // A temporary trigger aborts any insert of a MINANZ row, so the save fails after the title has
    // already been sent.
    orvo::db::Ausfuehren(db(), "CREATE TEMP TRIGGER kein_minanz BEFORE INSERT ON Wettb_Opt_def "
                               "WHEN NEW.Option = 'MINANZ' BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
    ed.Werte.titel = "Neu";
    ed.Werte.mindestanzahl = TDreiZustand::Aus;
    EXPECT_FALSE(ed.Speichern());
    // Neither the options nor the old title changed, so the row update and the option writes are
    // rolled back together.
    EXPECT_EQ(Opt(id), vorher);
    EXPECT_TRUE(Zeile(id).contains("Titel=Meisterschaft"));
}

TEST_F(Disziplin, SaveAsMakesANewDisciplineWithCopiedPrintDefinitions)
{
    const int id = NeueDisziplin();
    Einfuegen("INSERT INTO Wettb_Druck_def (WB_id, Titel, Typ) VALUES (:id, 'Liste', 'L')", {{":id", id}});
    Einfuegen("INSERT INTO preise (id, rangvon, rangbis, betrag) VALUES (:id, 1, 3, '10')", {{":id", id}});
    TDisziplinEditor ed(db(), *meldungen);
    ASSERT_TRUE(ed.Laden(id));
    ed.SchiessartenSetzen({lg});
    // Saving a titled discipline under a new name creates a new discipline and moves the editor
    // onto it.
    ASSERT_TRUE(ed.SpeichernUnter("Kopie"));
    EXPECT_TRUE(ed.NeueDisziplin());
    EXPECT_NE(ed.Id(), id);
    // Print definitions are copied to the new discipline; prices are not.
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Wettb_Druck_def WHERE WB_id = :id", {{":id", ed.Id()}}), 1);
    EXPECT_EQ(Anzahl("SELECT count(*) FROM preise WHERE id = :id", {{":id", ed.Id()}}), 0);
    EXPECT_EQ(Opt(ed.Id()), QStringList{QString("DP_ID|%1||").arg(lg)});
    // The options are written only to the copy; the original keeps no options and its old title.
    EXPECT_TRUE(Opt(id).isEmpty());
    EXPECT_TRUE(Zeile(id).contains("Titel=Meisterschaft"));

    // "unbenannt": the name becomes the title of the same discipline.
    const int unbenannt = NeueDisziplin("unbenannt");
    TDisziplinEditor ed2(db(), *meldungen);
    ASSERT_TRUE(ed2.Laden(unbenannt));
    ASSERT_TRUE(ed2.SpeichernUnter("Pokal"));
    // A discipline titled "unbenannt" is renamed in place instead of copied.
    EXPECT_EQ(ed2.Id(), unbenannt);
    EXPECT_TRUE(Zeile(unbenannt).contains("Titel=Pokal"));
}

TEST_F(Disziplin, Summaries)
{
    const int id = NeueDisziplin();
    TDisziplinEditor ed(db(), *meldungen);
    ASSERT_TRUE(ed.Laden(id));
    // Zusammenfassung yields entries with text and markiert. This test reads index 12 (shooting
    // types), 11 (sort mode), 14 (classes), 15 (minimum) and 23 (teams).
    auto z = [&ed](int i) { return ed.Zusammenfassung().at(static_cast<std::size_t>(i)); };
    EXPECT_EQ(z(12).text, "Keine Schießart festgelegt");
    ed.SchiessartenSetzen({lg});
    EXPECT_EQ(z(12).text, "LG Auflage");
    orvo::db::Ausfuehren(db(), "UPDATE Wettk SET ZehnerSerien = 2 WHERE DP_ID = :id", {{":id", lp}});
    ed.SchiessartenSetzen({lg, lp});
    // After lp's ZehnerSerien is changed to 2, the pair lg and lp still leaves the shooting type
    // entry unmarked.
    EXPECT_FALSE(z(12).markiert);
    ed.Werte.sortModus = 5;
    ed.Werte.teilergrenze = "100";
    // The text is built from mode 5 and the limit "100".
    EXPECT_EQ(z(11).text, "Ring / Blattl bis 100T");
    ed.Werte.alleKlassen = false;
    for (auto &k : ed.Werte.klassen)
        k.angehakt = true;
    // With every class ticked, the entry shows the class count.
    EXPECT_EQ(z(14).text, QString("%1 ausgewählt").arg(ed.Werte.klassen.size()));
    ed.Werte.mindestanzahl = TDreiZustand::An;
    ed.Werte.mindestanzahlWert = "1";
    EXPECT_EQ(z(15).text, "1 Eine Serie");
    ed.Werte.sortModus = 0;
    ed.Werte.mannschaft = true;
    ed.Werte.teilnehmerProMannschaft = "3";
    ed.Werte.mannschaftsmeldung = false;
    // A team without Mannschaftsmeldung is summarised as club participants, and TeamsMarkiert
    // reports the team settings as marked.
    EXPECT_EQ(z(23).text, "3 Vereinsteilnehmer");
    EXPECT_TRUE(TeamsMarkiert(ed.Werte));
}

TEST(Sonderprogramm, OnlyBareNamesInTheirFolder)
{
    // Plain names made of letters, digits, '_' and '.' are accepted.
    EXPECT_TRUE(SonderprogrammNameGueltig("vereinswertung"));
    EXPECT_TRUE(SonderprogrammNameGueltig("sort_2.v1"));
    // Refused: empty names, dot-leading names, path separators, a drive colon, a leading dash,
    // blanks and shell characters.
    for (const char *name : {"", "..", "../x", "a/b", "a\\b", "C:x", ".versteckt", "-rf", "a b", "a;b", "a|b", "$(x)", "a`b`"})
        EXPECT_FALSE(SonderprogrammNameGueltig(QString::fromUtf8(name))) << name;
    // SonderprogrammPfad appends a valid name to SonderprogrammOrdner and returns an empty string
    // for an invalid one.
    EXPECT_EQ(SonderprogrammPfad("wertung"), SonderprogrammOrdner() + "/wertung");
    EXPECT_TRUE(SonderprogrammPfad("../wertung").isEmpty());
}

} // namespace
