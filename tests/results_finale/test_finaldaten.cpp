// The rows of a final: the choice of the discipline, the finalists from the
// ranking, the row encoding and totals, the resume point and the shoot-off
// check.
#include "ffixture.h"

#include "platform/sql.h"
#include "shared/targets/scheibenmasse.h"

#include <functional>
#include <vector>

using namespace orvo;

namespace {

// --- choice of the discipline and the final's target ----------------------------------

TEST_F(FinalFixture, ChoiceListsOnlyDisciplinesWithAFinal)
{
    // The optional third argument names the discipline's target; "Auflage" below is created
    // without one.
    const int mit = DisziplinAnlegen(QStringLiteral("Luftgewehr Damen"), 8, QStringLiteral("LG Einzelscheibe"));
    DisziplinAnlegen(QStringLiteral("Luftgewehr Herren"), -1);   // no final
    DisziplinAnlegen(QStringLiteral("Luftpistole"), 0);          // finalist count 0: no final
    const int band = DisziplinAnlegen(QStringLiteral("Auflage"), 3);

    // The list holds only disciplines with a finalist count above zero, sorted by title: "Auflage"
    // comes before "Luftgewehr Damen" whatever order they were created in. The disciplines with -1
    // and 0 finalists are left out.
    TFinalAuswahl auswahl([this] { return db(); }, *meldungen);
    const auto liste = auswahl.Disziplinen();
    ASSERT_EQ(liste.size(), 2u);
    EXPECT_EQ(liste[0].Titel, "Auflage");
    EXPECT_EQ(liste[0].Id, band);
    EXPECT_EQ(liste[0].Finalistenzahl, 3);
    EXPECT_EQ(liste[1].Titel, "Luftgewehr Damen");
    EXPECT_EQ(liste[1].Id, mit);
    EXPECT_EQ(liste[1].Finalistenzahl, 8);

    // Waehlen takes the final's target from the chosen discipline. "Auflage" was created without a
    // target name and still yields "LG 10er Band". No message is shown for either choice.
    EXPECT_EQ(auswahl.Waehlen(liste[0]).Scheibentypname, "LG 10er Band");
    EXPECT_EQ(auswahl.Waehlen(liste[1]).Scheibentypname, "LG Einzelscheibe");
    EXPECT_TRUE(meldungen->texts.isEmpty());
}

// FinalScheibentyp maps a target name to the type used in the final. Unknown names, a differently
// cased name and the empty name give no type.
TEST(FinalScheibe, TargetTypeOfTheFinal)
{
    struct Fall {
        QString name;
        std::optional<int> typ;
    };
    const std::vector<Fall> faelle = {
        {"LG 10er Band", Sch_LGES},   // band targets: the single air-rifle target
        {"LG 5er Band", Sch_LGES},
        {"LG Einzelscheibe", Sch_LGES},
        {Scheibenname(Sch_LP), Sch_LP},
        {Scheibenname(Sch_KK50), Sch_KK50},
        {"lg einzelscheibe", std::nullopt},   // matched exactly
        {"", std::nullopt},
        {"Wurfscheibe", std::nullopt},
    };
    // SCOPED_TRACE tags each failure with the target name of the case that failed.
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name.toStdString());
        EXPECT_EQ(FinalScheibentyp(f.name), f.typ);
    }
    // For the single air-rifle target, the device setting asks for one shot in all, one shot per
    // target, a subtotal and ring scoring.
    const TRMEinstellung e = FinalGeraeteeinstellung(Sch_LGES);
    EXPECT_EQ(e.Gesamtschuss, 1);
    EXPECT_EQ(e.SchussProScheibe, 1);
    EXPECT_EQ(e.Zwischensumme, 1);
    EXPECT_EQ(e.Ringauswertung, 1);
    EXPECT_EQ(e.Scheibe, Sch_LGES);
}

// --- "Finalteilnehmer ermitteln" ---------------------------------------------------------

struct ErmittelnFall {
    const char *name;
    int finalisten;
    // Each tuple is one ranking row. E30 is either empty or the final part already contained in
    // HauptErg.
    std::vector<std::tuple<int, int, double, QVariant>> raenge;   // startnr, rang, HauptErg, E30
    bool alteZeilen;                                              // rows of an earlier determination
    // These answers are queued before the run, one for each question the run asks.
    std::vector<MsgResult> antworten;
    bool ergebnis;
    QStringList zeilen;    // the discipline's rows afterwards
    QStringList texte;     // messages and questions
};

// Each row reads "startnr/stand vk=qualification fin=final summe=total". The stand is the
// finalist's rank, and only the first `finalisten` ranks are taken. In the first case ranks 1 to 3
// are start numbers 2, 4 and 1; number 3, at rank 4, is left out.
TEST_F(FinalFixture, DeterminingFinalistsTable)
{
    const QString frage = kFrageFinalteilnehmerLoeschen;
    const QStringList alt = {"9/1 vk=300 fin=20 summe=320"};
    const std::vector<ErmittelnFall> faelle = {
        {"Die besten drei in Rangfolge, Stand = Platz",
         3,
         {{4, 2, 391.5, {}}, {2, 1, 395.2, {}}, {3, 4, 380.0, {}}, {1, 3, 388.0, {}}},
         false,
         {},
         true,
         {"2/1 vk=395.2 fin=0 summe=395.2", "4/2 vk=391.5 fin=0 summe=391.5", "1/3 vk=388 fin=0 summe=388"},
         {}},
        {"Weniger Gerankte als Finalisten", 8, {{1, 1, 390.0, {}}, {2, 2, 385.0, {}}}, false, {}, true,
         {"1/1 vk=390 fin=0 summe=390", "2/2 vk=385 fin=0 summe=385"}, {}},
        {"Alte Finalisten: nach OK ersetzt", 2, {{1, 1, 390.0, {}}, {2, 2, 385.0, {}}}, true, {MsgResult::Ok}, true,
         {"1/1 vk=390 fin=0 summe=390", "2/2 vk=385 fin=0 summe=385"}, {frage}},
        {"Alte Finalisten: Abbrechen behält sie", 2, {{1, 1, 390.0, {}}, {2, 2, 385.0, {}}}, true,
         {MsgResult::Cancel}, false, alt, {frage}},
        {"Ohne Rangliste bleibt alles, wie es war", 2, {}, true, {}, false, alt,
         {kMeldungKeineRangliste.arg("Luftgewehr Finale")}},
        // A ranking written after an earlier final holds qualification + final.
        {"Rangliste nach einem Finale: Vorkampf ohne Finale", 2, {{1, 1, 492.3, 102.3}, {2, 2, 385.0, {}}}, false, {},
         true, {"1/1 vk=390 fin=0 summe=390", "2/2 vk=385 fin=0 summe=385"}, {}},
    };
    // Each case gets its own discipline, D1, D2 and so on. Starters and rows stay in the database
    // from one case to the next.
    int n = 0;
    for (const ErmittelnFall &f : faelle) {
        SCOPED_TRACE(f.name);
        meldungen->Reset();
        const int wb = DisziplinAnlegen(QStringLiteral("D%1").arg(++n), f.finalisten);
        for (const auto &[nr, rang, haupt, e30] : f.raenge) {
            // A start number can recur across cases, so a starter is only created if it is
            // missing.
            if (!Anzahl(QStringLiteral("SELECT count(*) FROM Starter WHERE Startnr = :nr"), {{":nr", nr}}))
                StarterAnlegen(nr, QStringLiteral("Schütze %1").arg(nr));
            Rang(wb, nr, rang, haupt, e30);
        }
        // The old finalist, start number 9, has qualification 300, final 20 and total 320. This
        // matches `alt`, the expected result whenever it is kept.
        if (f.alteZeilen) {
            if (!Anzahl(QStringLiteral("SELECT count(*) FROM Starter WHERE Startnr = 9")))
                StarterAnlegen(9, QStringLiteral("Alt"));
            const int id = FinalZeile(wb, 9, 1, 300.0);
            db::Ausfuehren(db(), QStringLiteral("UPDATE Scheibenfin SET FinErg = 20, Summe = 320 WHERE Sch_id = :id"),
                           {{":id", id}});
        }
        // Existing rows trigger the delete question. Ok replaces them. Cancel returns false and
        // leaves them. Without a ranking no question is asked, only the "no ranking" message is
        // shown.
        for (MsgResult a : f.antworten)
            meldungen->Answer(a);
        // In the last case, the ranking holds 492.3 with E30 102.3, so the qualification becomes
        // 492.3 - 102.3 = 390. Rows without E30 keep their HauptErg, as 385 does.
        TFinale finale([this] { return db(); }, *meldungen, Finale(wb, f.finalisten));
        EXPECT_EQ(finale.FinalteilnehmerErmitteln(), f.ergebnis);
        EXPECT_EQ(Finalisten(wb), f.zeilen);
        EXPECT_EQ(meldungen->texts, f.texte);
    }
}

TEST_F(FinalFixture, DeterminingFinalistsIsOneTransaction)
{
    // Start number 2 is ranked but never created as a starter. The trigger refuses its row
    // regardless.
    const int wb = DisziplinAnlegen(QStringLiteral("Luftgewehr"), 3);
    StarterAnlegen(1, QStringLiteral("Alt"));
    FinalZeile(wb, 1, 1, 300.0, {10.1});
    Rang(wb, 1, 1, 390.0);
    Rang(wb, 2, 2, 380.0);
    // The second insert fails: the old finalist must still be there.
    db::Ausfuehren(db(), QStringLiteral("CREATE TRIGGER kaputt BEFORE INSERT ON Scheibenfin WHEN NEW.Startnr = 2 "
                                        "BEGIN SELECT RAISE(ABORT, 'Platte voll'); END"));
    meldungen->Answer(MsgResult::Ok);
    TFinale finale([this] { return db(); }, *meldungen, Finale(wb, 3));
    EXPECT_FALSE(finale.FinalteilnehmerErmitteln());
    EXPECT_EQ(Finalisten(wb), QStringList{"1/1 vk=300 fin=0 summe=300"});
    // The first text is the delete question. The second is the error, and it must carry the
    // database's own abort text.
    ASSERT_EQ(meldungen->texts.size(), 2);
    EXPECT_TRUE(meldungen->texts[1].contains("Platte voll")) << meldungen->texts[1].toStdString();
}

// --- row encoding and totals -------------------------------------------------------------

TEST_F(FinalFixture, PassStoresEverySlotUpToTheShotJustRead)
{
    const int wb = DisziplinAnlegen(QStringLiteral("Luftgewehr"), 3);
    StarterAnlegen(1, QStringLiteral("Berg"));
    const int id = FinalZeile(wb, 1, 1, 390.5);
    TFinale finale([this] { return db(); }, *meldungen, Finale(wb, 3));

    // Slot 5 is filled, but k = 4 limits storage to slots 1 to 4. Slot 2 is left empty and must be
    // written as NULL.
    TSchussArray s;
    s[1] = TSchuss{125.0f, 12.5f, 10.4f, kFlagsErkannt | 2};           // a machine shot (bit 1: read in this pass)
    // slot 2 empty: the lane was skipped in pass 2
    s[3] = TSchuss{700.0f, 233.0f, 8.1f, kFlagsKalvoK | 2};             // "K": stored without bits 1 and 2
    s[4] = TSchuss{2250.0f, 45.0f, 0.0f, kFlagsErkannt | 2};            // a miss
    s[5] = TSchuss{100.0f, 90.0f, 10.5f, kFlagsErkannt};                // beyond k: not stored
    ASSERT_TRUE(finale.SchuesseSpeichern(id, s, 4));

    const QSqlRecord r = Zeile(id);
    // Teiler values are stored times 100, so 125.0 becomes 12500. Angles are stored in units of
    // 360/32768 degrees: 12.5° * 32768 / 360 = 1137.8, rounded to 1138, and 45° gives exactly
    // 4096. Flags lose bit 1, so kFlagsErkannt | 2 is stored as 1. FinErg = 10.4 + 8.1 + 0.0 =
    // 18.5, and Summe = 390.5 + 18.5 = 409.0.
    SpaltenPruefen(r, {
        {"T1", 12500}, {"W1", 1138}, {"F1", 1}, {"R1", 10.4},
        {"T2", QVariant()}, {"W2", QVariant()}, {"F2", QVariant()}, {"R2", QVariant()},
        {"T3", 70000}, {"W3", 21208}, {"F3", 17}, {"R3", 8.1},
        {"T4", 225000}, {"W4", 4096}, {"F4", 1}, {"R4", 0.0},
        {"T5", QVariant()}, {"R5", QVariant()},
        {"FinErg", 18.5}, {"Summe", 409.0}, {"Vorkampf", 390.5},
    });
    // Saving also stamps the row with a change date.
    EXPECT_FALSE(r.value("AE_datum").isNull());

    // Read back, the row gives the target its shots again.
    const auto zeilen = finale.Zeilen(TFinalOrdnung::NachStand);
    ASSERT_EQ(zeilen.size(), 1u);
    EXPECT_EQ(zeilen[0].Name(), "Berg, Eva");
    EXPECT_EQ(zeilen[0].KurzName, "SV Berg");
    // On reading back, the angle is converted from the stored units, so it comes back as 1138 *
    // 360 / 32768 rather than the exact 12.5.
    EXPECT_EQ(zeilen[0].Schuss(1), (TSchuss{125.0f, 1138.0f * 360.0f / 32768.0f, 10.4f, 1}));
    EXPECT_EQ(zeilen[0].Schuss(2), TSchuss{});
    EXPECT_TRUE(zeilen[0].SchussVorhanden(4)) << "a miss is a shot";
    // ErgText lists ten slots, each with a decimal comma and two spaces after it; empty slots read
    // "...".
    EXPECT_EQ(ErgText(zeilen[0]), "10,4  ...  8,1  ...  ...  ...  ...  ...  ...  ...  ");
}

// `aendern` edits the page the way a user would. `meldung` need only be contained in the joined
// messages. `spalten` lists just the columns checked afterwards.
struct EingabeFall {
    const char *name;
    std::function<void(TFinalEingabe &)> aendern;
    bool ok;
    QString meldung;                 // part of the message
    TSpalten spalten;                // columns afterwards
};

TEST_F(FinalFixture, ManualPageSaveTable)
{
    const int wb = DisziplinAnlegen(QStringLiteral("Luftgewehr"), 3);
    StarterAnlegen(1, QStringLiteral("Berg"));
    StarterAnlegen(2, QStringLiteral("Tal"));
    const std::vector<EingabeFall> faelle = {
        {"Unverändert: Maschinenschüsse bleiben", [](TFinalEingabe &) {}, true, {},
         {{"F1", 1}, {"T1", 5000}, {"R1", 10.2}, {"FinErg", 19.9}, {"Summe", 409.9}}},
        {"Stechrang und geänderter Ring", [](TFinalEingabe &e) {
             e.Stechrang = "2";
             e.R[1] = "10,0";
         }, true, {},
         {{"Stechrang", 2}, {"R2", 10.0}, {"F2", kFlagsHandeingabe}, {"T2", kGespeichertOhneTeiler}, {"F1", 1},
          {"FinErg", 20.2}, {"Summe", 410.2}}},
        {"Neuer Ring im dritten Schuss, Fehlschuss im vierten", [](TFinalEingabe &e) {
             e.R[2] = "9,3";
             e.R[3] = "0";
         }, true, {},
         {{"R3", 9.3}, {"F3", kFlagsHandeingabe}, {"R4", 0.0}, {"F4", kFlagsHandeingabe}, {"FinErg", 29.2}}},
        {"Geleerter Ring: kein Schuss mehr", [](TFinalEingabe &e) { e.R[1].clear(); }, true, {},
         {{"R2", QVariant()}, {"F2", QVariant()}, {"T2", QVariant()}, {"FinErg", 10.2}, {"Summe", 400.2}}},
        {"Vorkampf geändert", [](TFinalEingabe &e) { e.Vorkampf = "391,25"; }, true, {},
         {{"Vorkampf", 391.25}, {"Summe", 411.15}}},
        {"Ring über 10,9", [](TFinalEingabe &e) { e.R[0] = "11"; }, false, "kein gültiger Ring für den 1. Finalschuss",
         {{"R1", 10.2}}},
        {"Ring mit Buchstaben", [](TFinalEingabe &e) { e.R[4] = "zehn"; }, false, "\"zehn\"", {{"R1", 10.2}}},
        {"Unbekannte Startnummer", [](TFinalEingabe &e) { e.Startnr = "77"; }, false, "Startnummer 77",
         {{"Startnr", 1}}},
        {"Stand 0", [](TFinalEingabe &e) { e.Standnr = "0"; }, false, "Standnummer", {{"Standnr", 1}}},
        {"Stechrang mit Komma", [](TFinalEingabe &e) { e.Stechrang = "1,5"; }, false, "Stechrang",
         {{"Stechrang", QVariant()}}},
        {"Vorkampf leer", [](TFinalEingabe &e) { e.Vorkampf.clear(); }, false, "Vorkampfergebnis",
         {{"Vorkampf", 390.0}}},
    };
    // Each case starts from an empty Scheibenfin and a fresh row for start number 1. That row has
    // qualification 390 and rings 10.2 and 9.7, so FinErg is 19.9 and Summe 409.9.
    for (const EingabeFall &f : faelle) {
        SCOPED_TRACE(f.name);
        meldungen->Reset();
        db::Ausfuehren(db(), QStringLiteral("DELETE FROM Scheibenfin"));
        // Unchanged rings keep their machine flag 1. A ring that differs from the stored one
        // becomes a hand entry with kGespeichertOhneTeiler in T.
        const int id = FinalZeile(wb, 1, 1, 390.0, {10.2, 9.7});
        TFinale finale([this] { return db(); }, *meldungen, Finale(wb, 3));
        TFinalEingabe e;
        e.SchId = id;
        e.Startnr = "1";
        e.Vorkampf = "390";
        e.Standnr = "1";
        e.R[0] = "10,2";
        e.R[1] = "9,7";
        // Worked totals. 10.2 + 10.0 = 20.2, giving a sum of 410.2. 10.2 + 9.7 + 9.3 + 0 = 29.2. A
        // cleared second ring leaves 10.2, so the sum is 400.2. 391.25 + 19.9 = 411.15.
        f.aendern(e);
        // A refused save shows a message and leaves the columns as they were. Rings above 10.9 or
        // with letters are refused, as are an unknown start number, stand 0, a shoot-off rank with
        // a comma and an empty qualification.
        EXPECT_EQ(finale.ZeileSpeichern(e), f.ok);
        if (f.meldung.isEmpty()) {
            EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join("|").toStdString();
        } else {
            EXPECT_TRUE(meldungen->texts.join("|").contains(f.meldung)) << meldungen->texts.join("|").toStdString();
        }
        SpaltenPruefen(Zeile(id), f.spalten);
    }
}

TEST_F(FinalFixture, ManualPageAddsAndDeletesRows)
{
    const int wb = DisziplinAnlegen(QStringLiteral("Luftgewehr"), 3);
    StarterAnlegen(2, QStringLiteral("Tal"));
    TFinale finale([this] { return db(); }, *meldungen, Finale(wb, 3));
    TFinalEingabe e;
    e.Startnr = "2";
    e.Vorkampf = "385,5";
    e.Standnr = "4";
    e.R[0] = "9,9";
    // With an empty SchId the save inserts a new row and returns its id through the pointer.
    int id = 0;
    ASSERT_TRUE(finale.ZeileSpeichern(e, &id));
    // 385.5 + 9.9 = 395.4. A ring typed on a new row is always a hand entry.
    EXPECT_EQ(Finalisten(wb), QStringList{"2/4 vk=385.5 fin=9.9 summe=395.4"});
    EXPECT_EQ(Zeile(id).value("F1").toInt(), kFlagsHandeingabe);
    ASSERT_TRUE(finale.ZeileLoeschen(id));
    EXPECT_TRUE(Finalisten(wb).isEmpty());
}

// Every change of a final's rows marks its discipline as one with new
// results (zeitstempel 1 January 1900), in the same transaction; a change
// refused or cancelled leaves the stamp of the last evaluation. Another
// discipline keeps its stamp.
TEST_F(FinalFixture, EveryChangeOfAFinalMarksItsDiscipline)
{
    // `markiert` is both what the change must return and whether the stamp must switch to the
    // marker.
    struct Fall {
        const char *name;
        std::vector<MsgResult> antworten;
        std::function<bool(TFinale &, int schId)> aendern;
        bool markiert;
    };
    const auto eingabe = [](int schId, const QString &ring) {
        TFinalEingabe e;
        e.SchId = schId;
        e.Startnr = "1";
        e.Vorkampf = "390";
        e.Standnr = "1";
        e.R[0] = ring;
        return e;
    };
    const std::vector<Fall> faelle = {
        {"Finalteilnehmer ermitteln", {MsgResult::Ok}, [](TFinale &f, int) { return f.FinalteilnehmerErmitteln(); }, true},
        {"Ermitteln abgebrochen", {MsgResult::Cancel}, [](TFinale &f, int) { return f.FinalteilnehmerErmitteln(); }, false},
        {"Ring auf \"Manuell\" eingetippt", {}, [&](TFinale &f, int id) { return f.ZeileSpeichern(eingabe(id, "10,3")); },
         true},
        {"Ungültiger Ring", {}, [&](TFinale &f, int id) { return f.ZeileSpeichern(eingabe(id, "12")); }, false},
        {"Neuer Finalteilnehmer", {}, [&](TFinale &f, int) {
             TFinalEingabe e = eingabe(0, "9,8");
             e.Startnr = "2";
             e.Standnr = "2";
             return f.ZeileSpeichern(e);
         }, true},
        {"Zeile gelöscht", {}, [](TFinale &f, int id) { return f.ZeileLoeschen(id); }, true},
        {"Schuss von der Maschine", {}, [](TFinale &f, int id) {
             TSchussArray s;
             s[1] = TSchuss{125.0f, 12.5f, 10.4f, kFlagsErkannt};
             return f.SchuesseSpeichern(id, s, 1);
         }, true},
    };
    StarterAnlegen(1, QStringLiteral("Berg"));
    StarterAnlegen(2, QStringLiteral("Tal"));
    // "andere" is created once and never touched by any case. It must keep the stamp set below.
    const int andere = DisziplinAnlegen(QStringLiteral("Luftpistole"), 3);
    const QString ausgewertet = QStringLiteral("2030-01-01T10:00:00");
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        meldungen->Reset();
        const int wb = DisziplinAnlegen(QStringLiteral("Luftgewehr"), 3);
        Rang(wb, 1, 1, 390.0);
        Rang(wb, 2, 2, 385.0);
        const int id = FinalZeile(wb, 1, 1, 390.0, {10.2});
        // The stamp is reset for every discipline before each case. This way only the change under
        // test can move it to the marker.
        db::Ausfuehren(db(), QStringLiteral("UPDATE Wettb_def SET zeitstempel = :z"), {{":z", ausgewertet}});
        for (MsgResult a : f.antworten)
            meldungen->Answer(a);
        TFinale finale([this] { return db(); }, *meldungen, Finale(wb, 3));
        EXPECT_EQ(f.aendern(finale, id), f.markiert) << meldungen->texts.join("|").toStdString();
        const auto stempel = [this](int disziplin) {
            return db::Wert(db(), QStringLiteral("SELECT zeitstempel FROM Wettb_def WHERE ID = :id"), {{":id", disziplin}})
                ->toString();
        };
        EXPECT_EQ(stempel(wb), f.markiert ? QStringLiteral("1900-01-01T00:00:00") : ausgewertet);
        EXPECT_EQ(stempel(andere), ausgewertet);
    }
}

// Results are compared exactly with ==. They match only because the functions round: FinErg to
// tenths and Summe to hundredths.
TEST(FinalSummen, TotalsInTenthsAndHundredths)
{
    std::array<std::optional<double>, kFinalschuesse> r{};
    r[0] = 10.1;
    r[1] = 10.2;
    r[2] = 10.3;   // 10.1 + 10.2 + 10.3 in doubles is 30.600000000000001
    EXPECT_EQ(FinErgBerechnen(r), 30.6);
    EXPECT_EQ(SummeBerechnen(390.0, 30.6), 420.6);
    EXPECT_EQ(SummeBerechnen(0.1, 0.2), 0.3);   // 0.1 + 0.2 in doubles is 0.30000000000000004
}

// --- the resume point ------------------------------------------------------------------------

TEST_F(FinalFixture, ResumePointTable)
{
    // `finalschuss` is the next final shot to shoot, counted from 1. `komplett` is whether the
    // final is reported as finished.
    struct Fall {
        const char *name;
        std::function<void(int wb)> zeilen;
        int finalschuss;
        bool komplett;
    };
    // Case results, read from the rows. Misses count as shots. The row that is furthest ahead
    // decides, so a stand passed over in one pass does not hold back the next shot. A ring entered
    // by hand without flags counts, so R6 alone gives 7. A slot with 0 in R, F and T together is
    // not a shot. The resume point stays at 10 after ten shots.
    const std::vector<Fall> faelle = {
        {"Keine Zeilen", [](int) {}, 1, false},
        {"Noch kein Schuss", [this](int wb) { FinalZeile(wb, 1, 1, 390.0); }, 1, false},
        {"Vier Durchgänge", [this](int wb) {
             FinalZeile(wb, 1, 1, 390.0, {10.1, 9.9, 10.5, 10.0});
             FinalZeile(wb, 2, 2, 389.0, {10.3, 10.0, 9.8, 10.7});
         }, 5, false},
        {"Fehlschuss in der ersten Zeile", [this](int wb) {
             FinalZeile(wb, 1, 1, 390.0, {10.1, 0.0, 0.0});
             FinalZeile(wb, 2, 2, 389.0, {10.3, 10.0, 9.8});
         }, 4, false},
        {"Stand 1 im letzten Durchgang übergangen", [this](int wb) {
             FinalZeile(wb, 1, 1, 390.0, {10.1, 9.9});
             FinalZeile(wb, 2, 2, 389.0, {10.3, 10.0, 9.8});
         }, 4, false},
        {"Stand in einem früheren Durchgang übergangen", [this](int wb) {
             const int id = FinalZeile(wb, 1, 1, 390.0, {10.1, 9.9, 10.4});
             db::Ausfuehren(db(), QStringLiteral("UPDATE Scheibenfin SET R2 = NULL, F2 = NULL WHERE Sch_id = :id"),
                            {{":id", id}});
         }, 4, false},
        {"Ring von Hand ohne Flags", [this](int wb) {
             const int id = FinalZeile(wb, 1, 1, 390.0);
             db::Ausfuehren(db(), QStringLiteral("UPDATE Scheibenfin SET R6 = 9.5 WHERE Sch_id = :id"), {{":id", id}});
         }, 7, false},
        {"Leere Spalten mit 0 zählen nicht", [this](int wb) {
             const int id = FinalZeile(wb, 1, 1, 390.0, {10.0});
             db::Ausfuehren(db(), QStringLiteral("UPDATE Scheibenfin SET R2 = 0, F2 = 0, T2 = 0 WHERE Sch_id = :id"),
                            {{":id", id}});
         }, 2, false},
        {"Zehn Schuss: bleibt bei 10", [this](int wb) {
             FinalZeile(wb, 1, 1, 390.0, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10});
             FinalZeile(wb, 2, 2, 389.0, {10, 10, 10, 10, 10, 10, 10, 10, 10});
         }, 10, true},
    };
    int n = 0;
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const int wb = DisziplinAnlegen(QStringLiteral("D%1").arg(++n), 3);
        // The starters persist across cases, so they are created only for the first one.
        if (n == 1) {
            StarterAnlegen(1, QStringLiteral("Berg"));
            StarterAnlegen(2, QStringLiteral("Tal"));
        }
        f.zeilen(wb);
        TFinale finale([this] { return db(); }, *meldungen, Finale(wb, 3));
        const auto zeilen = finale.Zeilen(TFinalOrdnung::NachStand);
        EXPECT_EQ(FinalFortsetzung(zeilen), f.finalschuss);
        EXPECT_EQ(FinaleKomplett(zeilen), f.komplett);
    }
}

// --- the shoot-off check -------------------------------------------------------------------

TEST(FinalStechen, ShootOffTable)
{
    // `summen` are the final sums, highest first. `paare` lists the index i of each neighbouring
    // pair i, i+1 that is tied.
    struct Fall {
        const char *name;
        std::vector<double> summen;
        std::vector<int> paare;
    };
    // Sums less than a tenth apart count as tied: 102.35 against 102.3 is a pair, 102.4 against
    // 102.3 is not. 100.3 - 100.2, a little under 0.1 in doubles, must still not count. Three
    // equal sums after a leader give the pairs 1 and 2.
    const std::vector<Fall> faelle = {
        {"102,3 gegen 102,35", {102.35, 102.3}, {0}},
        {"102,3 gegen 102,5", {102.5, 102.3}, {}},
        {"102,3 gegen 102,4", {102.4, 102.3}, {}},
        {"100,3 gegen 100,2 (Gleitkomma: 0,0999...)", {100.3, 100.2}, {}},
        {"Gleiche Summen", {498.7, 498.7}, {0}},
        {"Drei gleich, dann einer davor", {500.0, 498.7, 498.7, 498.7}, {1, 2}},
        {"Ein Finalist", {498.7}, {}},
        {"Keiner", {}, {}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(StechenPaare(f.summen), f.paare);
    }
}

} // namespace
