// The capture from a ring-reading machine on a real competition database:
// combination from the stored shooting types, scanner input, the checks
// before the machine starts at both rule-violation levels, the machine
// settings handed to the reading window and the save of the reading.
#include "results/erfassung/ringles.h"
#include "results_store/speicherfixture.h"
#include "shared/targets/scheibenmasse.h"

#include <gtest/gtest.h>

using namespace orvo;

namespace {

// Each test gets a fresh database from WettkFixture with three shooting types and the starters 7
// (class SK) and 8 (class JM). It also gets a TRingles at restriction level 1 whose questions,
// errors and red errors all go into one ordered log, rueckfragen.log. Tests select types, start
// with a start number and compare that log.
class RinglesFixture : public WettkFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first so that db() has a database before the inserts below.
        WettkFixture::SetUp();
        // The third argument is the number of tens series: lg has 4, lg2 has 2 and lg3 has 3. The
        // last argument becomes the Teilermessung column.
        lg = Art(QStringLiteral("LG Auflage"), QStringLiteral("LA"), 4, QStringLiteral("ZRBlattl"));
        lg2 = Art(QStringLiteral("LG Zwei"), QStringLiteral("LZ"), 2, QStringLiteral("ZR"));
        lg3 = Art(QStringLiteral("LG Drei"), QStringLiteral("LD"), 3, QStringLiteral("ZR"));
        db::Ausfuehren(db(), QStringLiteral("INSERT INTO Starter (Startnr, Nachname, Vorname, KLasse) VALUES "
                                            "(7, 'Maier', 'Anna', 'SK'), (8, 'Huber', 'Sepp', 'JM')"));
        // At level 1 class and series-limit violations refuse the start outright. At level 0 they
        // become questions that the user may accept.
        setupdatausw.Restriktionsstufe = 1;
        // The tests change setupdat and setupdatausw after this point, and they expect TRingles to
        // see those changes.
        erfassung = std::make_unique<TRingles>([this] { return db(); }, setupdat, setupdatausw, rueckfragen);
        // Red errors share the question log behind a "Rot: " prefix, so a test can check their
        // order against the ordinary messages.
        erfassung->FehlerRotAnzeigen = [this](const QString &t) { rueckfragen.log << QStringLiteral("Rot: ") + t; };
        // The continuation runs at once, so a save finishes and reports through its callback
        // before ErgebnisseSpeichern returns. The delay argument is ignored.
        erfassung->Speicher().Spaeter = [](int, std::function<void()> weiter) { weiter(); };
        EinstellungVorbelegen(fenster);
        // Both flags are set here so a test can check that Starten keeps them in the settings it
        // returns.
        fenster.Mittelpunkt = true;
        fenster.KeinAufdruck = true;
    }
    void TearDown() override
    {
        // The capture is destroyed before the base fixture's teardown runs, while the database it
        // reaches through db() still exists.
        erfassung.reset();
        WettkFixture::TearDown();
    }
    // Inserts a shooting type with 10 shots per intermediate sum, 1 shot per target and a
    // dividing-ring limit of 250, and returns its new id. `max` is stored as Max_GSerien.
    int Art(const QString &name, const QString &kz, int zehner, const QString &messung,
            const QString &typ = QStringLiteral("LG 10er Band"), int max = 10000)
    {
        return Einfuegen(QStringLiteral("INSERT INTO Wettk (Bezeichnung, Scheibentyp, ZehnerSerien, SchussProZwSumme, "
                                        "SchussProScheibe, Max_GSerien, Teilermessung, Teilergrenze, ScheibenKZ) "
                                        "VALUES (:b, :t, :z, 10, 1, :m, :mess, 250, :kz)"),
                         {{":b", name}, {":t", typ}, {":z", zehner}, {":m", max}, {":mess", messung}, {":kz", kz}});
    }
    // Adds a WK_option row for the shooting type `dp`. Without `wert` the integer column is
    // written as NULL.
    void Option(int dp, const QString &option, const QString &str, QVariant wert = QVariant())
    {
        db::Ausfuehren(db(), QStringLiteral("INSERT INTO WK_option (DP_id, Option, Wert_str, Wert_int) VALUES (:d, :o, :s, :i)"),
                       {{":d", dp}, {":o", option}, {":s", str}, {":i", wert}});
    }
    // Positions 1..p of `startnr` in `dpId`.
    void Positionen(int startnr, int dpId, int p)
    {
        // One Ergebnis row for the starter and type, then one new Scheiben row per position. For
        // example p = 2 links two targets at Pos 1 and 2, and p = 0 leaves only the Ergebnis row.
        const int erg = Einfuegen(QStringLiteral("INSERT INTO Ergebnis (Startnr, DP_Id) VALUES (:nr, :dp)"),
                                  {{":nr", startnr}, {":dp", dpId}});
        for (int pos = 1; pos <= p; ++pos) {
            const int sch = Einfuegen(QStringLiteral("INSERT INTO Scheiben (Summe) VALUES (0)"));
            Einfuegen(QStringLiteral("INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (:e, :p, :s)"),
                      {{":e", erg}, {":p", pos}, {":s", sch}});
        }
    }

    TSetupdat setupdat;
    tSetupdatausw setupdatausw;
    TSkriptRueckfragen rueckfragen;
    std::unique_ptr<TRingles> erfassung;
    // The reading-window settings that every Starten call receives.
    TRMEinstellung fenster;
    int lg = 0, lg2 = 0, lg3 = 0;
};

TEST_F(RinglesFixture, StartErstNachGueltigerKombination)
{
    // Nothing is selected yet, so no start is possible.
    EXPECT_FALSE(erfassung->StartMoeglich());
    erfassung->AuswahlSetzen({lg, lg3});
    // Four series cannot be combined with three, and the refusal is logged once.
    EXPECT_FALSE(erfassung->StartMoeglich());
    EXPECT_EQ(rueckfragen.log, QStringList{"Fehler: Die Schusszahlen lassen sich nicht kombinieren! "});
    // Starten refuses as well while the selection cannot be combined.
    EXPECT_FALSE(erfassung->Starten(QStringLiteral("7"), fenster).has_value());
    rueckfragen.log.clear();
    erfassung->AuswahlSetzen({lg, lg2});
    // Four series combine with two, and nothing is logged.
    EXPECT_TRUE(erfassung->StartMoeglich());
    EXPECT_TRUE(rueckfragen.log.isEmpty());
    erfassung->AuswahlSetzen({});
    EXPECT_FALSE(erfassung->StartMoeglich());
    // An empty selection is reported as a plain message, not as an error.
    EXPECT_EQ(rueckfragen.log, QStringList{"Meldung: Es wurde keine Schießart ausgewält"});
}

TEST_F(RinglesFixture, EinstellungenDesRinglesensUndDieLesung)
{
    erfassung->AuswahlSetzen({lg, lg2});
    // The start number is trimmed, so " 7 " finds starter 7.
    const auto start = erfassung->Starten(QStringLiteral(" 7 "), fenster);
    ASSERT_TRUE(start.has_value()) << rueckfragen.log.join('\n').toStdString();
    EXPECT_EQ(erfassung->Startername(), QStringLiteral("7 Maier, Anna"));
    EXPECT_EQ(start->Namenszeile, QStringLiteral("7 Maier, Anna"));
    const TRMEinstellung &e = start->Einstellung;
    // lg has 4 series of 10 shots per intermediate sum, which gives 4 × 10 = 40.
    EXPECT_EQ(e.Gesamtschuss, 40);
    EXPECT_EQ(e.Zwischensumme, 10);
    EXPECT_EQ(e.SchussProScheibe, 1);
    EXPECT_EQ(e.Scheibe, Sch_LG10);
    EXPECT_EQ(e.Ringauswertung, 1);
    EXPECT_EQ(e.Teilerauswertung, 1);
    EXPECT_EQ(e.Teilergrenze, 250);
    // The printed code joins the ScheibenKZ values in selection order: "LA" then "LZ".
    EXPECT_EQ(e.Aufdruck, QStringLiteral("LALZ"));
    EXPECT_TRUE(e.Mittelpunkt) << "kept from the reading window";
    EXPECT_TRUE(e.KeinAufdruck);
    ASSERT_TRUE(erfassung->Lesung().has_value());
    EXPECT_EQ(erfassung->Lesung()->Startnr, 7);
    // The reading takes lg's 4 series, the larger count of the pair, even though lg2 has only 2.
    EXPECT_EQ(erfassung->Lesung()->Serienanzahl, 4);
    ASSERT_EQ(erfassung->Lesung()->Auswahl.size(), 2u);
    // The reading keeps the selection order, so the second entry is lg2.
    EXPECT_EQ(erfassung->Lesung()->Auswahl[1].DpId, lg2);
}

// Each case resets shots per intermediate sum to 10 and reselects both types first, because
// earlier cases toggle series or change the database.
TEST_F(RinglesFixture, AblehnungenVorDemStart)
{
    struct Fall {
        const char *name;
        QString startnummer;
        std::function<void()> vorbereiten;
        QString meldung;
    };
    const std::vector<Fall> faelle = {
        {"leere Startnummer", QString(), [] {}, "Fehler: Fehler: Startnummer nicht gefunden!"},
        {"unbekannte Startnummer", QStringLiteral("99"), [] {}, "Fehler: Fehler: Startnummer nicht gefunden!"},
        {"keine Serie angewählt", QStringLiteral("7"),
         [this] {
             for (int s = 1; s <= 4; ++s) {
                 // The first argument is the selection row and the second is the series. Toggling
                 // series 1 to 4 in both rows leaves no series selected.
                 erfassung->SerieUmschalten(0, s);
                 erfassung->SerieUmschalten(1, s);
             }
         },
         "Fehler: Fehler: Es ist keine Serie zum Lesen angewählt!"},
        {"über 15 Schuss pro Serie", QStringLiteral("7"),
         [this] {
             // The types are reselected after the update, which shows that the shot count is read
             // when the selection is set.
             db::Ausfuehren(db(), QStringLiteral("UPDATE Wettk SET SchussProZwSumme = 20"));
             erfassung->AuswahlSetzen({lg, lg2});
         },
         "Fehler: Kombination nicht möglich: Mehr als 15 Schuss pro Serie können nicht gespeichert werden!"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        db::Ausfuehren(db(), QStringLiteral("UPDATE Wettk SET SchussProZwSumme = 10"));
        erfassung->AuswahlSetzen({lg, lg2});
        f.vorbereiten();
        rueckfragen.log.clear();
        const auto start = erfassung->Starten(f.startnummer, fenster);
        EXPECT_FALSE(start.has_value());
        EXPECT_EQ(rueckfragen.log, QStringList{f.meldung});
    }
}

TEST_F(RinglesFixture, HoechstensDie120PlaetzeEinesRinglesens)
{
    // With 11 shots per series and series 5 to 10 added to row 0, the reading covers 10 × 11 = 110
    // shots, within 120. Adding series 11 gives 121, which is refused.
    db::Ausfuehren(db(), QStringLiteral("UPDATE Wettk SET SchussProZwSumme = 11"));
    erfassung->AuswahlSetzen({lg, lg2});
    for (int s = 5; s <= 10; ++s)
        erfassung->SerieUmschalten(0, s);
    ASSERT_TRUE(erfassung->Starten(QStringLiteral("7"), fenster).has_value()) << "10 series of 11";
    erfassung->SerieUmschalten(0, 11);
    rueckfragen.log.clear();
    EXPECT_FALSE(erfassung->Starten(QStringLiteral("7"), fenster).has_value());
    EXPECT_EQ(rueckfragen.log, QStringList{"Fehler: Kombination nicht möglich: 11 Serien zu 11 Schuss sind mehr als "
                                           "die 120 Schuss eines Ringlesens!"});
}

TEST_F(RinglesFixture, KlassenUndSerienlimitAufBeidenStufen)
{
    // Only class JM may shoot lg, so starter 7 of class SK breaks the class rule.
    Option(lg, QStringLiteral("Klasse"), QStringLiteral("JM"), 3);
    // Max_GSerien is 1, and the next line gives starter 7 two positions, so the series limit is
    // already reached.
    const int begrenzt = Art(QStringLiteral("LG Begrenzt"), QStringLiteral("LB"), 2, QStringLiteral("ZR"),
                             QStringLiteral("LG 10er Band"), 1);
    Positionen(7, begrenzt, 2);
    struct Fall {
        const char *name;
        int stufe;
        QList<int> auswahl;
        std::deque<bool> antworten;
        bool startet;
        QStringList log;
    };
    const QString klasse = QStringLiteral("Klasse \"SK\" ist in nicht \"LG Auflage\" erlaubt!");
    const QString limit = QStringLiteral("Bei LG Begrenzt ist die maximale Gesamtserienanzahl bereits erreicht");
    const std::vector<Fall> faelle = {
        {"Klasse, Stufe 1", 1, {lg, lg2}, {}, false, {"Fehler: " + klasse}},
        {"Klasse, Stufe 0, OK", 0, {lg, lg2}, {true}, true, {"Frage: Achtung!!\n" + klasse}},
        {"Klasse, Stufe 0, Abbrechen", 0, {lg, lg2}, {false}, false, {"Frage: Achtung!!\n" + klasse}},
        {"Serienlimit, Stufe 1", 1, {begrenzt}, {}, false, {"Fehler: " + limit}},
        {"Serienlimit, Stufe 0, OK", 0, {begrenzt}, {true}, true, {"Frage: Achtung!!\n" + limit}},
        {"beides, Stufe 0", 0, {lg, lg2, begrenzt}, {true, true}, true,
         {"Frage: Achtung!!\n" + klasse, "Frage: Achtung!!\n" + limit}},
    };
    // Each case sets the level and the queued answers. At level 0 every question consumes one
    // answer, and when both rules are broken the class question comes before the limit question.
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        setupdatausw.Restriktionsstufe = f.stufe;
        erfassung->AuswahlSetzen(f.auswahl);
        // Both checks run only in Starten. The selection itself is still valid.
        ASSERT_TRUE(erfassung->StartMoeglich());
        rueckfragen.log.clear();
        rueckfragen.antworten = f.antworten;
        EXPECT_EQ(erfassung->Starten(QStringLiteral("7"), fenster).has_value(), f.startet);
        EXPECT_EQ(rueckfragen.log, f.log);
    }
    // Starter 8 is of class JM and has no series yet.
    setupdatausw.Restriktionsstufe = 1;
    erfassung->AuswahlSetzen({lg, begrenzt});
    rueckfragen.log.clear();
    EXPECT_TRUE(erfassung->Starten(QStringLiteral("8"), fenster).has_value());
    EXPECT_TRUE(rueckfragen.log.isEmpty());
}

TEST_F(RinglesFixture, ScannerImFestmodus)
{
    // In festival mode the scanner lines decide the selection.
    setupdat.Kirmofestmodus = true;
    // "LA" must be combined with "LZ": scanned before its partner, it is
    // still accepted once both are read.
    Option(lg, QStringLiteral("ZKomb"), QStringLiteral("LG Zwei"), lg2);
    // The second argument is the current start number, which is empty here. Type codes are matched
    // without regard to case, so "la" selects lg.
    auto e = erfassung->ScannerEnter({QStringLiteral("7"), QStringLiteral("la"), QStringLiteral("LZ")}, QString());
    EXPECT_EQ(e.Startnummer, QStringLiteral("7"));
    EXPECT_EQ(erfassung->Auswahl(), (QList<int>{lg, lg2}));
    EXPECT_TRUE(erfassung->StartMoeglich());
    EXPECT_TRUE(rueckfragen.log.isEmpty()) << rueckfragen.log.join('\n').toStdString();
    ASSERT_EQ(erfassung->Tabelle().size(), 2u);
    // Festival mode: each row up to its own series.
    EXPECT_EQ(erfassung->Tabelle()[1].Zellen[1], QStringLiteral("X"));
    EXPECT_EQ(erfassung->Tabelle()[1].Zellen[2], QStringLiteral(" "));

    // The second line carries start number 8 against the current 7, so it is refused in red. Only
    // "7LA" is taken, and lg then lacks its partner.
    e = erfassung->ScannerEnter({QStringLiteral("7LA"), QStringLiteral("8LZ")}, QStringLiteral("7"));
    // The lines before the refusal count: "LA" alone lacks its partner.
    EXPECT_EQ(rueckfragen.log, (QStringList{"Rot: Fehler: Unterschiedliche Startnummer",
                                            "Fehler: \"LG Auflage\" muss mit \"LG Zwei\" kombiniert werden"}));
    EXPECT_EQ(erfassung->Auswahl(), QList<int>{lg});
    EXPECT_FALSE(erfassung->StartMoeglich());

    rueckfragen.log.clear();
    // An unknown code is a red error and leaves no startable selection.
    e = erfassung->ScannerEnter({QStringLiteral("7QQ")}, QStringLiteral("7"));
    EXPECT_EQ(rueckfragen.log, QStringList{"Rot: Kennbuchstaben \"QQ\" ist nicht definiert"});
    EXPECT_FALSE(erfassung->StartMoeglich());

    // A start number alone reads no type and says nothing yet.
    rueckfragen.log.clear();
    e = erfassung->ScannerEnter({QStringLiteral("8")}, QString());
    EXPECT_TRUE(rueckfragen.log.isEmpty());
    EXPECT_FALSE(erfassung->StartMoeglich());
}

TEST_F(RinglesFixture, SpeichertFuerDenGestartetenStarter)
{
    erfassung->AuswahlSetzen({lg, lg2});
    // Row 1 starts with series 1 to 4, and this toggle removes series 3.
    erfassung->SerieUmschalten(1, 3);   // LG Zwei counts series 1, 2, 4
    ASSERT_TRUE(erfassung->Starten(QStringLiteral("7"), fenster).has_value());
    // Meanwhile the next starter is looked at: the reading stays Anna's.
    ASSERT_TRUE(erfassung->Starten(QStringLiteral("99"), fenster) == std::nullopt);
    TSchussArray schuesse;
    // Shots are indexed from 1, and all 40 are filled.
    for (int n = 1; n <= 40; ++n)
        schuesse[n] = TSchuss{100.0f, 90.0f, 10.0f, kFlagsErkannt};
    std::optional<TSpeicherBericht> bericht;
    erfassung->ErgebnisseSpeichern(schuesse, [&](const TSpeicherBericht &b) { bericht = b; });
    ASSERT_TRUE(bericht.has_value());
    EXPECT_EQ(bericht->Status, TSpeicherStatus::Gespeichert) << bericht->Fehlertext.toStdString();
    // One Scheiben row per series read, so 4; one Ergebnis row per selected type for starter 7, so
    // 2; and three positions for lg2, matching series 1, 2 and 4.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Scheiben")), 4);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Ergebnis WHERE Startnr = 7")), 2);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Zuordnung z JOIN Ergebnis e ON e.Erg_id = z.Erg_id "
                                    "WHERE e.DP_Id = :dp"),
                     {{":dp", lg2}}),
              3);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Ergebnis WHERE Startnr = 99")), 0);
}

} // namespace
