// The discipline evaluation frame: settings and checks, the class filter,
// locked types, the date filter, the input query, and that nothing but a
// complete new ranking ever replaces the old one.
#include "afixture.h"

#include "core/auflage/auflagesetup.h"

#include "results/auswertung/eingabe.h"

using namespace orvo;

// Adds to the shared fixture a way to plant one known ranking row for a discipline, plus the text
// that row reads back as, so a test can check that a run left the old ranking in place.
class Rahmen : public AuswertungFixture {
protected:
    // An old ranking row that must survive a failed evaluation.
    void AlteRangliste(int d)
    {
        // Writes a single Raenge row for discipline d: start number 42, rank 1, main result 99,
        // unit R. The discipline id is bound as :id and not pasted into the SQL.
        orvo::db::Ausfuehren(db,
                             QStringLiteral("INSERT INTO Raenge (ErgListID, Startnr, Rang, HauptErg, Einheit) "
                                            "VALUES (:id, 42, 1, 99, 'R')"),
                             {{":id", d}});
    }
    // Must equal what Rangliste returns for the row AlteRangliste writes. Change one of the two
    // and every comparison against the old ranking breaks.
    QStringList Alt() const { return {"1 #42 99 R [] E: "}; }
};

// The discipline gz holds a whole-ring type, a tenth-ring type and a type with neither. GEBTEIL
// and Durchschnitt get usable values, so the birthday and average checks from the error table
// cannot fire, and only the ring-type mix decides the outcome.
TEST_F(Rahmen, WholeAndTenthRingsMixedFailForCodes1To6Only)
{
    const int ganz = Schiessart(QStringLiteral("LG Ring"), 1, QStringLiteral("RingBlattl"));
    const int zehntel = Schiessart(QStringLiteral("LG ZR"), 1, QStringLiteral("ZRBlattl"));
    const int nurTeiler = Schiessart(QStringLiteral("LG Teiler"), 1, QStringLiteral("Blattl"));
    const int gz = Disziplin(QStringLiteral("Gemischt"), QStringLiteral("ringe"), {nurTeiler, ganz, zehntel});
    const int zg = Disziplin(QStringLiteral("Gemischt 2"), QStringLiteral("ringe"), {zehntel, ganz});
    Option(gz, QStringLiteral("GEBTEIL"), 100);
    Option(gz, QStringLiteral("Durchschnitt"), 4);
    // Only codes 1 to 6 must reject the mix. Codes 0 and 7 must prepare with no message and leave
    // ringModus at Unbestimmt, so for them the ring kind stays open.
    for (int c = 0; c <= 7; ++c) {
        const auto code = static_cast<TAuswertungsCode>(c);
        if (c >= 1 && c <= 6) {
            try {
                AuswertungVorbereiten(db, gz, code);
                // Reached only when AuswertungVorbereiten returned instead of throwing.
                ADD_FAILURE() << "code " << c;
            } catch (const TAuswertungsFehler &f) {
                EXPECT_EQ(f.Text(), auswertungstexte::RingartGemischtZR()) << c;
            }
        } else {
            const auto v = AuswertungVorbereiten(db, gz, code);
            EXPECT_FALSE(v.meldung) << c;
            EXPECT_EQ(v.einstellungen.ringModus, TRingModus::Unbestimmt) << c;
        }
    }
    // zg has just the tenth and whole types, in the other order, so the order of the types does
    // not matter. The literal text fixes the exact wording, including error number 1301.
    try {
        AuswertungVorbereiten(db, zg, TAuswertungsCode::Ringe);
        ADD_FAILURE();
    } catch (const TAuswertungsFehler &f) {
        EXPECT_EQ(f.Text(), QStringLiteral("Fehler: Ganze und Zehntelringe könnne nicht kombiniert werden (Err: 1301)"));
    }
    // A tenth-ring type next to a type without rings is no mix and resolves to Zehntel.
    EXPECT_EQ(AuswertungVorbereiten(db, Disziplin(QStringLiteral("Zehntel"), QStringLiteral("ringe"), {zehntel, nurTeiler}),
                                    TAuswertungsCode::Ringe)
                  .einstellungen.ringModus,
              TRingModus::Zehntel);
}

// Each code reads only the options that belong to it, and the keys match in any case ("lga",
// "ADLERBL", "gebteil"). The two trailing Disziplin arguments come back as summeR 3 and summeB 2.
TEST_F(Rahmen, OptionsAreReadPerCodeAndWithoutRegardToCase)
{
    const int lg = Schiessart(QStringLiteral("LG"));
    const int d = Disziplin(QStringLiteral("Optionen"), QStringLiteral("ringe"), {lg}, 3, 2);
    // The fifth argument holds the value, and 2.5 must arrive as the exact decimal 25/10.
    Option(d, QStringLiteral("LPBlattl"), QVariant(), QVariant(), 2.5);
    // LGA needs no value: the row alone switches compensation on for the codes that read it.
    Option(d, QStringLiteral("lga"));
    Option(d, QStringLiteral("NurBeste"), 1);
    Option(d, QStringLiteral("ADLERBL"), 250);
    Option(d, QStringLiteral("MinAnz"), 4);
    Option(d, QStringLiteral("DURCHSCHNITT"), 3);
    Option(d, QStringLiteral("gebteil"), 1705);
    // Two LG classes, one LP class and an LP factor of 0.8. There is no LGAFA row, so the LG
    // factor keeps its default of 1/1.
    Veranstaltung(QStringLiteral("LGAKL"), QStringLiteral("SK"));
    Veranstaltung(QStringLiteral("LGAKL"), QStringLiteral("DK"));
    Veranstaltung(QStringLiteral("LPAKL"), QStringLiteral("AK"));
    Veranstaltung(QStringLiteral("LPAFA"), QVariant(), 0.8);

    struct Fall {
        TAuswertungsCode code;
        bool lp, lga, nurBeste;
        int grenze, durchschnitt, bezug;
    };
    using C = TAuswertungsCode;
    // For each code, which options it takes: MRinge takes none of LPBlattl, LGA and NurBeste. Only
    // RingBlattl and BlattlRing take the ADLERBL limit 250, only DRinge takes the average count 3
    // (99999 for the others), and only Geburts takes GEBTEIL 1705, without compensation.
    const Fall faelle[] = {
        {C::Blattl, true, true, false, 0, 99999, 0},     {C::Ringe, false, true, true, 0, 99999, 0},
        {C::MRinge, false, false, false, 0, 99999, 0},   {C::RingBlattl, true, true, true, 250, 99999, 0},
        {C::BlattlRing, true, true, true, 250, 99999, 0}, {C::Punkt, true, true, false, 0, 99999, 0},
        {C::DRinge, false, true, false, 0, 3, 0},        {C::Geburts, true, false, false, 0, 99999, 1705},
    };
    for (const Fall &f : faelle) {
        const auto e = AuswertungVorbereiten(db, d, f.code).einstellungen;
        const int c = static_cast<int>(f.code);
        EXPECT_EQ(e.lpBlattlAktiv, f.lp) << c;
        if (f.lp) {
            EXPECT_EQ(e.lpBlattlTeiler, (TDezimal{25, 10})) << c;
        }
        EXPECT_EQ(e.auflageAktiv, f.lga) << c;
        if (f.lga) {
            EXPECT_EQ(e.lgKlassen, (QStringList{"SK", "DK"})) << c;
            EXPECT_EQ(e.lgFaktor, (TDezimal{1, 1})) << c;   // no LGAFA row: unchanged values
            EXPECT_EQ(e.lpKlassen, QStringList{"AK"}) << c;
            EXPECT_EQ(e.lpFaktor, (TDezimal{8, 10})) << c;
        } else {
            EXPECT_TRUE(e.lgKlassen.isEmpty()) << c;
        }
        EXPECT_EQ(e.nurBesteSerie, f.nurBeste) << c;
        EXPECT_EQ(e.teilerGrenze, f.grenze) << c;
        // MINANZ applies to every code. Series length 1 is expected for the type created with only
        // a name.
        EXPECT_EQ(e.mindestSerien, 4) << c;
        EXPECT_EQ(e.durchschnittAnzahl, f.durchschnitt) << c;
        EXPECT_EQ(e.geburtsBezug, f.bezug) << c;
        EXPECT_EQ(e.summeR, 3) << c;
        EXPECT_EQ(e.summeB, 2) << c;
        EXPECT_EQ(e.serienlaenge, 1) << c;
    }
    // Without rows: the defaults.
    const auto leer = AuswertungVorbereiten(db, Disziplin(QStringLiteral("Leer"), QStringLiteral("ringe"), {lg}),
                                            TAuswertungsCode::Ringe)
                          .einstellungen;
    // With no option rows, mindestSerien is -1, compensation is off and the class filter is empty.
    EXPECT_EQ(leer.mindestSerien, -1);
    EXPECT_FALSE(leer.auflageAktiv);
    EXPECT_TRUE(leer.klassenFilter.isEmpty());
}

// The compensation setup of the event writes the rows the evaluation reads:
// the factor as typed ("1,7") and one row per chosen class.
TEST_F(Rahmen, TheCompensationSetupFeedsTheEvaluation)
{
    const int lg = Schiessart(QStringLiteral("LG"));
    const int d = Disziplin(QStringLiteral("Auflage"), QStringLiteral("ringe"), {lg});
    Option(d, QStringLiteral("LGA"));
    testing_support::ScriptedMessages meldungen;
    TAuflageSetup setup([this] { return db; }, meldungen);
    // The first call stores the LG side, the second (flag true) the LP side. "1,7" with a decimal
    // comma must read back as exactly 17/10.
    ASSERT_TRUE(setup.Speichern(false, QStringLiteral("1,7"), {QStringLiteral("SK"), QStringLiteral("SEN")}));
    ASSERT_TRUE(setup.Speichern(true, QStringLiteral("0,9"), {QStringLiteral("AK")}));
    const auto e = AuswertungVorbereiten(db, d, TAuswertungsCode::Ringe).einstellungen;
    EXPECT_TRUE(e.auflageAktiv);
    EXPECT_EQ(e.lgKlassen, (QStringList{"SK", "SEN"}));
    EXPECT_EQ(e.lgFaktor, (TDezimal{17, 10}));
    EXPECT_EQ(e.lpKlassen, QStringList{"AK"});
    EXPECT_EQ(e.lpFaktor, (TDezimal{9, 10}));
    // Neither save may have shown a message.
    EXPECT_TRUE(meldungen.texts.isEmpty());
}

// Every case plants the old ranking first. It must be untouched afterwards, whether the run threw
// or returned a selection message.
TEST_F(Rahmen, ErrorsAndSelectionMessagesLeaveTheOldRankingWhole)
{
    // The series counts 1, 4 and 0 feed the "different series counts" and "series count 0" cases.
    // A non-empty fifth argument locks a type.
    const int ganz = Schiessart(QStringLiteral("LG Ring"), 1, QStringLiteral("Ring"));
    const int zehntel = Schiessart(QStringLiteral("LG ZR"), 1, QStringLiteral("ZR"));
    const int lang = Schiessart(QStringLiteral("LG 40"), 4, QStringLiteral("Ring"));
    const int null = Schiessart(QStringLiteral("LG kaputt"), 0, QStringLiteral("Ring"));
    const int lp = Schiessart(QStringLiteral("LP"), 1, QStringLiteral("RingBlattl"), QStringLiteral("LP"));
    const int gesperrt = Schiessart(QStringLiteral("LG gesperrt"), 1, QStringLiteral("Ring"), QStringLiteral("LG"),
                                    QStringLiteral("X"));
    // Start 1 has series in three types, so each failing case has data it could have ranked.
    Serien(1, ganz, {95});
    Serien(1, zehntel, {95.5});
    Serien(1, lp, {90});

    struct Fall {
        const char *was;
        int disziplin;
        TAuswertungsCode code;
        QString erwartet;
        bool fehler;   // an error of the run (else a selection message)
    };
    using namespace auswertungstexte;
    // A pistol divisor of 0.0 must stop the Blattl run with LpTeilerNull and not divide.
    const int teilerNull = Disziplin(QStringLiteral("LP geteilt"), QStringLiteral("blattl"), {lp});
    Option(teilerNull, QStringLiteral("LPBLATTL"), QVariant(), QVariant(), 0.0);
    // GEBTEIL 0, and a Geburts discipline with no GEBTEIL row at all, both count as an invalid
    // birthday reference.
    const int keinBezug = Disziplin(QStringLiteral("Geburtstag"), QStringLiteral("geburts"), {ganz});
    Option(keinBezug, QStringLiteral("GEBTEIL"), 0);
    // An average over a single series is rejected as too small.
    const int schnitt = Disziplin(QStringLiteral("Schnitt"), QStringLiteral("d.ringe"), {ganz});
    Option(schnitt, QStringLiteral("Durchschnitt"), 1);
    // fehler true means the run throws TAuswertungsFehler. false means it returns with ausgewertet
    // false and the message in meldung.
    const Fall faelle[] = {
        {"1301", Disziplin(QStringLiteral("Gemischt"), QStringLiteral("ringe"), {ganz, zehntel}), TAuswertungsCode::Ringe,
         RingartGemischtZR(), true},
        {"1302 average", schnitt, TAuswertungsCode::DRinge, DurchschnittZuKlein(), true},
        {"1302 birthday", keinBezug, TAuswertungsCode::Geburts, GeburtstagUngueltig(), true},
        {"1302 birthday without row", Disziplin(QStringLiteral("Geb"), QStringLiteral("geburts"), {ganz}),
         TAuswertungsCode::Geburts, GeburtstagUngueltig(), true},
        {"different series counts", Disziplin(QStringLiteral("Serien"), QStringLiteral("ringe"), {ganz, lang}),
         TAuswertungsCode::Ringe, SerienUnterschiedlich(), false},
        {"no type", Disziplin(QStringLiteral("Ohne"), QStringLiteral("ringe"), {}), TAuswertungsCode::Ringe,
         KeineSchiessart(), false},
        {"only locked types", Disziplin(QStringLiteral("Gesperrt"), QStringLiteral("ringe"), {gesperrt}),
         TAuswertungsCode::Ringe, KeineSchiessart(), false},
        {"series count 0", Disziplin(QStringLiteral("Null"), QStringLiteral("ringe"), {null}), TAuswertungsCode::Ringe,
         SerienlaengeNull(), false},
        {"pistol divisor 0", teilerNull, TAuswertungsCode::Blattl, LpTeilerNull(), false},
    };
    for (const Fall &f : faelle) {
        AlteRangliste(f.disziplin);
        try {
            const auto a = Auswerten(f.disziplin, f.code);
            EXPECT_FALSE(f.fehler) << f.was;
            EXPECT_FALSE(a.ausgewertet) << f.was;
            EXPECT_EQ(a.meldung, f.erwartet) << f.was;
        } catch (const TAuswertungsFehler &e) {
            EXPECT_TRUE(f.fehler) << f.was;
            EXPECT_EQ(e.Text(), f.erwartet) << f.was;
        }
        // Holds for both paths: the old row must survive a thrown error and a returned message
        // alike.
        EXPECT_EQ(Rangliste(f.disziplin), Alt()) << f.was;
    }
}

// The trigger aborts the insert for start number 2, so part of the new ranking may already have
// been written when the error hits.
TEST_F(Rahmen, ADatabaseErrorWhileWritingLeavesTheOldRankingWhole)
{
    const int lg = Schiessart(QStringLiteral("LG"), 1, QStringLiteral("Ring"));
    const int d = Disziplin(QStringLiteral("Ringe"), QStringLiteral("ringe"), {lg});
    Serien(1, lg, {95});
    Serien(2, lg, {96});
    AlteRangliste(d);
    orvo::db::Ausfuehren(db, QStringLiteral("CREATE TRIGGER kaputt BEFORE INSERT ON Raenge WHEN NEW.Startnr = 2 "
                                            "BEGIN SELECT RAISE(ABORT, 'Platte voll'); END"));
    // The database error must reach the caller as TDatenbankFehler and not be turned into a
    // message.
    EXPECT_THROW(Auswerten(d, TAuswertungsCode::Ringe), orvo::db::TDatenbankFehler);
    // The old row is still there, so removing it and inserting the new rows must be undone
    // together.
    EXPECT_EQ(Rangliste(d), Alt());
}

// Starts 1 to 4 score 91 to 94 in lg. Start 1's 100 sits in a locked type and must not count.
// Start 3's 99 in the open type does, which puts start 3 first with 99 and 93.
TEST_F(Rahmen, LockedTypesAndTheClassFilter)
{
    const int lg = Schiessart(QStringLiteral("LG"), 1, QStringLiteral("Ring"));
    const int gesperrt = Schiessart(QStringLiteral("LG alt"), 1, QStringLiteral("Ring"), QStringLiteral("LG"),
                                    QStringLiteral("x gesperrt"));
    const int offen = Schiessart(QStringLiteral("LG neu"), 1, QStringLiteral("Ring"), QStringLiteral("LG"), QString());
    Starter(1, QStringLiteral("SK"));
    Starter(2, QStringLiteral("jg"));
    Starter(3, QStringLiteral("DK"));
    Starter(4, QString());
    for (int nr = 1; nr <= 4; ++nr)
        Serien(nr, lg, {90.0 + nr});
    Serien(1, gesperrt, {100});
    Serien(3, offen, {99});

    const int alle = Disziplin(QStringLiteral("Alle"), QStringLiteral("ringe"), {lg, gesperrt, offen});
    Auswerten(alle, TAuswertungsCode::Ringe);
    // Start 1 ranks last with 91: its 100 from the locked type is gone.
    EXPECT_EQ(Rangliste(alle), (QStringList{"1 #3 99 R [93] E: 99 93", "2 #4 94 R [] E: 94", "3 #2 92 R [] E: 92",
                                            "4 #1 91 R [] E: 91"}));

    // The last Disziplin argument switches "Alle Klassen" off, so the KLA rows filter. "kla" with
    // JG matches the starter class "jg", so class names compare without regard to case. DK and the
    // empty class drop out.
    const int klassen =
        Disziplin(QStringLiteral("SK und JG"), QStringLiteral("ringe"), {lg, gesperrt, offen}, 0, 0, false);
    Option(klassen, QStringLiteral("KLA"), 10, QStringLiteral("SK"));
    Option(klassen, QStringLiteral("kla"), 15, QStringLiteral("JG"));
    Auswerten(klassen, TAuswertungsCode::Ringe);
    EXPECT_EQ(Rangliste(klassen), (QStringList{"1 #2 92 R [] E: 92", "2 #1 91 R [] E: 91"}));

    // "Alle Klassen" off without any class row: every class.
    const int ohne = Disziplin(QStringLiteral("Ohne Klassen"), QStringLiteral("ringe"), {lg}, 0, 0, false);
    Auswerten(ohne, TAuswertungsCode::Ringe);
    EXPECT_EQ(Rangliste(ohne).size(), 4);
}

// "Today" is 10 December. Letzte6Tage takes 4 December 00:00 up to 11 December 00:00, both ends
// included: series 1 (3 Dec, 23:59:59) and series 5 (one second after the end) fall out. NurHeute
// takes everything from today's start onward, series 5 included.
TEST_F(Rahmen, DateFilterOnTheTenthOfDecember)
{
    const int lg = Schiessart(QStringLiteral("LG"), 1, QStringLiteral("Ring"));
    const int d = Disziplin(QStringLiteral("Ringe"), QStringLiteral("ringe"), {lg});
    const QString zeiten[] = {"2024-12-03T23:59:59", "2024-12-04T00:00:00", "2024-12-10T08:00:00",
                              "2024-12-11T00:00:00", "2024-12-11T00:00:01", "2024-11-30T12:00:00"};
    int nr = 0;
    for (const QString &z : zeiten) {
        ++nr;
        Serie(nr, lg, 1, 90 + nr, {}, z);
    }
    const auto gerankt = [&](TDatumFilter filter) {
        TAuswertungsUmgebung u;
        u.datumFilter = filter;
        u.heute = QDate(2024, 12, 10);
        Auswerten(d, TAuswertungsCode::Ringe, u);
        QList<int> nummern;
        for (const QSqlRecord &r : orvo::db::Zeilen(
                 db, QStringLiteral("SELECT Startnr FROM Raenge WHERE ErgListID = :id ORDER BY Startnr"), {{":id", d}}))
            nummern << r.value(0).toInt();
        return nummern;
    };
    using A = TDatumFilter::TArt;
    EXPECT_EQ(gerankt({A::Alle, {}, {}}), (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(gerankt({A::Letzte6Tage, {}, {}}), (QList<int>{2, 3, 4}));
    EXPECT_EQ(gerankt({A::NurHeute, {}, {}}), (QList<int>{3, 4, 5}));
    // Up to the end day + 1 at 00:00 (as the date filter always did).
    EXPECT_EQ(gerankt({A::Datumsauswahl, QDate(2024, 11, 30), QDate(2024, 12, 3)}), (QList<int>{1, 2, 6}));
    // A single day also takes the following midnight, so series 4 at 11 December 00:00 counts.
    EXPECT_EQ(gerankt({A::Datumsauswahl, QDate(2024, 12, 10), QDate(2024, 12, 10)}), (QList<int>{3, 4}));
}

// Type ids, dates and class names must all travel as bound parameters. The SQL text contains no
// date and no piece of the class name, and the bound list keeps the order types, dates, classes.
TEST_F(Rahmen, TheInputQueryBindsEveryValue)
{
    TAuswertungsEinstellungen e;
    e.schiessarten = {7, 8};
    e.klassenFilter = {QStringLiteral("S\"K' OR 1=1 --"), QStringLiteral("JG")};
    e.auflageAktiv = true;
    const TEingabeAbfrage a =
        EingabeAbfrage(e, {{TDatumFilter::TArt::Datumsauswahl, QDate(2024, 1, 2), QDate(2024, 3, 4)}, QDate(2024, 5, 6)},
                       {true, true});
    EXPECT_FALSE(a.sql.contains(QLatin1String("OR 1=1")));
    EXPECT_FALSE(a.sql.contains(QLatin1String("2024")));
    QStringList namen;
    for (const auto &[name, wert] : a.parameter)
        namen << name + u'=' + wert.toString();
    // The end date of 4 March is bound as 5 March 00:00, the same end-plus-one rule as the date
    // filter.
    EXPECT_EQ(namen, (QStringList{":dp0=7", ":dp1=8", ":ab=2024-01-02T00:00:00", ":bis=2024-03-05T00:00:00",
                                  ":kl0=S\"K' OR 1=1 --", ":kl1=JG"}));

    // And a hostile class name only selects a class of that name.
    const int lg = Schiessart(QStringLiteral("LG"), 1, QStringLiteral("Ring"));
    const int d = Disziplin(QStringLiteral("Klassen"), QStringLiteral("ringe"), {lg}, 0, 0, false);
    // The class value contains quotes and parentheses. Start 1 gets no Starter row, so the run
    // succeeds yet ranks nobody, because the value is compared only as a name.
    Option(d, QStringLiteral("KLA"), 1, QStringLiteral("\") or (1=1"));
    Serien(1, lg, {95});
    EXPECT_TRUE(Auswerten(d, TAuswertungsCode::Ringe).ausgewertet);
    EXPECT_TRUE(Rangliste(d).isEmpty());
}

// 25 starters give reports at 10 and 20 in two passes, "1:" and "2:", then "Sortierung beendet".
// No report comes for the remaining 5.
TEST_F(Rahmen, ProgressEveryTenthStarter)
{
    const int lg = Schiessart(QStringLiteral("LG"), 1, QStringLiteral("Ring"));
    const int d = Disziplin(QStringLiteral("Ringe"), QStringLiteral("ringe"), {lg});
    for (int nr = 1; nr <= 25; ++nr)
        Serien(nr, lg, {80.0 + nr % 7});
    QStringList status;
    TAuswertungsUmgebung u;
    u.status = [&](const QString &s) { status << s; };
    Auswerten(d, TAuswertungsCode::Ringe, u);
    EXPECT_EQ(status, (QStringList{"1: 10", "1: 20", "2: 10", "2: 20", "Sortierung beendet"}));
}

// Both types have series length 2, and the rows are stored out of order on purpose.
TEST_F(Rahmen, SeriesRowsCountInTypeResultAndPositionOrderWhateverOrderTheyWereStoredIn)
{
    const int a = Schiessart(QStringLiteral("LG A"), 2, QStringLiteral("Ring"));
    const int b = Schiessart(QStringLiteral("LG B"), 2, QStringLiteral("Ring"));
    const int d = Disziplin(QStringLiteral("Ringe"), QStringLiteral("ringe"), {a, b});
    // Type B's result is stored first, and its position 3 before position 1.
    Serie(1, b, 3, 8);
    Serie(1, b, 1, 7);
    Serie(1, a, 2, 9);
    Serie(1, a, 1, 10);
    Auswerten(d, TAuswertungsCode::Ringe);
    // A: 10 + 9 = 19; B: block 1 = 7, block 2 = 8.
    EXPECT_EQ(Rangliste(d), QStringList{"1 #1 19 R [8 7] E: 19 8 7"});
}
