// The starter list's filter, orders and changes over a small fixture.
#include "platform/report/reportmodel.h"
#include "registration/starter/starterliste.h"
#include "registration/starter/startnrauswahl.h"
#include "support/vollerdatentraeger.h"
#include "support/wettkfixture.h"
#include "mitgliederfake.h"

#include <QFileInfo>
#include <QFont>
#include <QSqlRecord>

using namespace orvo;

namespace {

// Fixture: on top of WettkFixture it stores two clubs, three weapons and five starters, and adds
// helpers that run the filter query and attach a result, a series row, a team and a ranking to one
// starter.
class Starterliste : public WettkFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs before the fixture writes any of its rows.
        WettkFixture::SetUp();
        // Only these two clubs exist; starter 5 names club 999999, which is never inserted.
        Einfuegen("INSERT INTO Verein (Vereinsnr, Name) VALUES ('000001', 'SV Alpha'), ('000002', 'SG Beta')");
        // After this delete only the three weapons below are in DISZIP, so the weapon entries test
        // sees exactly LG, LP and ZS.
        db::Ausfuehren(db(), "DELETE FROM DISZIP");   // the delivered weapons
        // LG and LP carry Aktiv -1 and ZS carries 0; the tests expect the active-weapons entry to
        // list only LG and LP.
        Einfuegen("INSERT INTO DISZIP (ABKUERZUNG, Bezeichnung, Aktiv) VALUES ('LG', 'Luftgewehr', -1), "
                  "('LP', 'Luftpistole', -1), ('ZS', 'Zimmerstutzen', 0)");
        // 1 and 2 on the 1st of December (2 earlier), 3 and 4 on the 2nd; 5's
        // club is missing.
        Starter(1, "12345678", "LG", "Huber", "Anna", "Au", "000001", "SK", "2024-12-01T12:00:00");
        // Starter 2 is registered at 08:00, before starter 1 at 12:00, so the chronological order
        // begins 2, 1.
        Starter(2, "12300000", "LP", "Hubert", "Bernd", "Bach", "000002", "DK", "2024-12-01T08:00:00");
        // The pass number starting with a letter sorts after the digit-only ones, and the surname
        // holds an apostrophe for the quoting case of the filter.
        Starter(3, "F0100001", "ZS", "O'Brien", "Carl", "Au", "000001", "JUG", "2024-12-02T09:30:00");
        // No pass number and a weapon that is not in DISZIP. The time 23:59:30 lies after 23:59,
        // so the one-day filter without times leaves starter 4 out.
        Starter(4, QVariant(), "XX", "Maier", "Dora", "Dorf", "000002", "SK", "2024-12-02T23:59:30");
        // Starter 5 is LG and lives in Au, but because its club is missing it is never in the
        // starter lists below.
        Starter(5, "55555555", "LG", "Geist", "Egon", "Au", "999999", "SK", "2024-12-01T09:00:00");
    }
    // Stores one starter row with all fields bound as parameters; a null QVariant for the pass
    // number stores NULL.
    void Starter(int nr, const QVariant &pass, const QString &waffe, const QString &name, const QString &vorname,
                 const QString &ort, const QString &verein, const QString &klasse, const QString &zeit)
    {
        // The club of 5 does not exist: stored with the key checks off, as
        // an old database may hold it.
        db::Ausfuehren(db(), "PRAGMA foreign_keys = OFF");
        // Zeit_neu is stored as ISO text, and the date filters and the display are checked against
        // these values.
        Einfuegen("INSERT INTO Starter (Startnr, Passnr, Waffe, Nachname, Vorname, Ort, Vereinsnr, KLasse, Zeit_neu) "
                  "VALUES (:nr, :p, :w, :n, :v, :o, :vn, :k, :z)",
                  {{":nr", nr}, {":p", pass}, {":w", waffe}, {":n", name}, {":v", vorname}, {":o", ort},
                   {":vn", verein}, {":k", klasse}, {":z", zeit}});
        // Key checks are switched back on so that every later statement in the test is checked
        // again.
        db::Ausfuehren(db(), "PRAGMA foreign_keys = ON");
    }
    // Runs the SQL and parameters that StarterAbfrage builds for a filter and an order, and
    // returns the start numbers in the order the rows come back.
    std::vector<int> Liste(const TStarterFilter &f, TStarterSortierung s = TStarterSortierung::Startnr)
    {
        const TStarterAbfrage a = StarterAbfrage(f, s);
        std::vector<int> nr;
        for (const QSqlRecord &r : db::Zeilen(db(), a.sql, a.parameter))
            nr.push_back(r.value("Startnr").toInt());
        return nr;
    }
    // A result with one series row and a team membership for the starter.
    void ErgebnisUndMannschaft(int startnr)
    {
        // The name carries the start number, so two calls in one test use different names.
        const int dp = NeueSchiessart(QStringLiteral("LG %1").arg(startnr));
        // The returned id of the result row links the series row below through Zuordnung.
        const int erg = Einfuegen("INSERT INTO Ergebnis (Startnr, DP_Id) VALUES (:nr, :dp)", {{":nr", startnr}, {":dp", dp}});
        // A series row with sum 95 is linked at position 1; the delete test expects Zuordnung to
        // be empty once the starter is gone.
        const int sch = Einfuegen("INSERT INTO Scheiben (Summe) VALUES (95)");
        Einfuegen("INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (:e, 1, :s)", {{":e", erg}, {":s", sch}});
        // A team of club 000001 with this starter as its only member.
        const int mann = Einfuegen("INSERT INTO Mannschaft (Vereinsnr) VALUES ('000001')");
        Einfuegen("INSERT INTO Mann_Teiln (Mann_id, Startnr) VALUES (:m, :nr)", {{":m", mann}, {":nr", startnr}});
        // A ranking row without a list id. The renumbering test expects it to follow the new
        // number, and the refusal test expects it to stay.
        Einfuegen("INSERT INTO Raenge (ErgListID, Startnr, Rang) VALUES (NULL, :nr, 1)", {{":nr", startnr}});
    }
    // Counts the rows of a table that hold a given start number. The table name is put into the
    // text because a table cannot be bound; only names fixed in these tests are passed.
    long long Von(const QString &tabelle, int startnr)
    {
        return Anzahl(QStringLiteral("SELECT count(*) FROM %1 WHERE Startnr = :nr").arg(tabelle), {{":nr", startnr}});
    }
};

} // namespace

// Each case sets a few fields of an empty filter. The built query and GefilterteStartnummern must
// both return the same numbers in start number order.
TEST_F(Starterliste, FilterFindsWhatTheInputsSay)
{
    // One case: a label for the failure output, the fields it sets and the expected start numbers.
    struct Fall {
        const char *name;
        std::function<void(TStarterFilter &)> setzen;
        std::vector<int> erwartet;
    };
    // "XX" finds nobody even though starter 4 carries it, so only all weapons shows 4. "*" matches
    // any rest and case is ignored. A date with "_" blanks counts as not typed, so that case shows
    // everyone.
    const std::vector<Fall> faelle{
        {"all weapons: every starter whose club exists", [](TStarterFilter &) {}, {1, 2, 3, 4}},
        {"active weapons", [](TStarterFilter &f) { f.waffe = "AKTIVE WAFFEN(LG LP )"; }, {1, 2}},
        {"one weapon", [](TStarterFilter &f) { f.waffe = "LG"; }, {1}},
        {"an inactive weapon by name", [](TStarterFilter &f) { f.waffe = "ZS"; }, {3}},
        {"a weapon not in DISZIP only under all weapons", [](TStarterFilter &f) { f.waffe = "XX"; }, {}},
        {"surname exact", [](TStarterFilter &f) { f.nachname = "Huber"; }, {1}},
        {"surname without regard to case", [](TStarterFilter &f) { f.nachname = "huber"; }, {1}},
        {"surname with a star", [](TStarterFilter &f) { f.nachname = "Hub*"; }, {1, 2}},
        {"surname with an apostrophe", [](TStarterFilter &f) { f.nachname = "O'Brien"; }, {3}},
        {"first name", [](TStarterFilter &f) { f.vorname = "Bernd"; }, {2}},
        {"start number", [](TStarterFilter &f) { f.startnr = "3"; }, {3}},
        {"a start number that is no number finds nobody", [](TStarterFilter &f) { f.startnr = "3'x"; }, {}},
        {"pass number with a star", [](TStarterFilter &f) { f.passnr = "123*"; }, {1, 2}},
        {"place", [](TStarterFilter &f) { f.ort = "Au"; }, {1, 3}},
        {"club number", [](TStarterFilter &f) { f.vereinsnr = "000002"; }, {2, 4}},
        {"place and weapon together", [](TStarterFilter &f) { f.ort = "Au"; f.waffe = "LG"; }, {1}},
        {"from a day without time: from 00.00", [](TStarterFilter &f) { f.vonDatum = "02.12.2024"; }, {3, 4}},
        {"one day without times: before 23.59", [](TStarterFilter &f) { f.vonDatum = "02.12.2024"; f.bisDatum = "02.12.2024"; }, {3}},
        {"period with times", [](TStarterFilter &f) {
             // From 01.12 at 10.00 to 02.12 at 09.30 only starter 1 (12:00) is left. Starter 2 at
             // 08:00 is too early, and starter 3 at 09:30:00 falls outside an end time of 09.30.
             f.vonDatum = "01.12.2024"; f.vonZeit = "10.00"; f.bisDatum = "02.12.2024"; f.bisZeit = "09.30"; }, {1}},
        {"a period end alone", [](TStarterFilter &f) { f.bisDatum = "01.12.2024"; f.bisZeit = "__.__"; }, {1, 2}},
        {"a date not typed to the end is no period", [](TStarterFilter &f) { f.vonDatum = "02.12.____"; }, {1, 2, 3, 4}},
    };
    // Every case starts from a fresh default filter, so fields set by an earlier case never carry
    // over.
    for (const Fall &fall : faelle) {
        TStarterFilter f;
        fall.setzen(f);
        EXPECT_EQ(Liste(f), fall.erwartet) << fall.name;
        // The function must agree with the query, because the delete-all test takes the shown
        // numbers from it.
        EXPECT_EQ(GefilterteStartnummern(db(), f), fall.erwartet) << fall.name;
    }
}

// Each name in the sort list is resolved to an order and run over the whole fixture with an empty
// filter.
TEST_F(Starterliste, EveryOrderOfTheSortList)
{
    // Worked orders: PASSNR puts null 4 first, then 12300000, 12345678, F0100001. VEREINSNAME puts
    // SG Beta (2, 4) before SV Alpha (1, 3). KLASSE gives DK, JUG, SK with 1 before 4. Ties keep
    // start number order.
    const std::vector<std::pair<QString, std::vector<int>>> faelle{
        {"STARTNR", {1, 2, 3, 4}},     {"PASSNR", {4, 2, 1, 3}}, {"NACHNAME", {1, 2, 4, 3}},
        {"VEREINSNR", {1, 3, 2, 4}},   {"VEREINSNAME", {2, 4, 1, 3}}, {"KLASSE", {2, 3, 1, 4}},
        {"CHRONOLOGISCH", {2, 1, 3, 4}},
    };
    // The case count must equal the number of sort names, so no name goes untested.
    ASSERT_EQ(StarterSortierungNamen().size(), static_cast<qsizetype>(faelle.size()));
    for (const auto &[name, erwartet] : faelle) {
        const auto s = StarterSortierungAusName(name);
        ASSERT_TRUE(s) << name.toStdString();
        EXPECT_EQ(Liste({}, *s), erwartet) << name.toStdString();
    }
    // The club-name order sorts on the VName column that the list reads from the club table.
    EXPECT_EQ(StarterSortierungSpalte(TStarterSortierung::Vereinsname), "VName");
    // An unknown name gives no order instead of a default one.
    EXPECT_FALSE(StarterSortierungAusName("GEWICHT"));
}

// With a non-zero argument the entries are the active entry (each active abbreviation followed by
// a blank), every DISZIP weapon including inactive ZS, then ALLE WAFFEN; with 0 only ALLE WAFFEN
// is offered.
TEST_F(Starterliste, WeaponEntries)
{
    EXPECT_EQ(WaffenfilterEintraege(db(), 1),
              (QStringList{"AKTIVE WAFFEN(LG LP )", "LG", "LP", "ZS", "ALLE WAFFEN"}));
    EXPECT_EQ(WaffenfilterEintraege(db(), 0), QStringList{"ALLE WAFFEN"});
}

TEST_F(Starterliste, DeletingOneAsksAndTakesResultsAndTeamsAlong)
{
    // Starter 1 gets a result and a team, so its deletion is asked as a warning.
    ErgebnisUndMannschaft(1);
    // The list reaches the database through the lambda and shows its questions through the
    // fixture's message fake.
    TStarterListe liste([this] { return db(); }, *meldungen);

    // Answers are queued before the call that asks; No leaves the starter in place.
    meldungen->Answer(MsgResult::No);
    EXPECT_FALSE(liste.Loeschen(1));
    ASSERT_EQ(meldungen->requests.size(), 1u);
    // The question names the number and says that results exist.
    EXPECT_EQ(meldungen->requests[0].text, "Zum Schützen Nr. 1 sind Ergebnisse vorhanden Trotzdem löschen?");
    EXPECT_EQ(meldungen->requests[0].type, MsgType::Warning);
    EXPECT_EQ(Von("Starter", 1), 1);

    // Reset clears what the fake recorded, so the checks below see only the next call's questions.
    meldungen->Reset();
    meldungen->Answer(MsgResult::Yes);
    EXPECT_TRUE(liste.Loeschen(1));
    EXPECT_EQ(Von("Starter", 1), 0);
    EXPECT_EQ(Von("Ergebnis", 1), 0);
    EXPECT_EQ(Von("Mann_Teiln", 1), 0);
    // The whole table is counted: only starter 1 had a series row, and it goes along with the
    // result.
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Zuordnung"), 0);

    meldungen->Reset();
    meldungen->Answer(MsgResult::Yes);
    // Starter 2 has no results, so the question is an Information with other text.
    EXPECT_TRUE(liste.Loeschen(2));
    ASSERT_EQ(meldungen->requests.size(), 1u);
    EXPECT_EQ(meldungen->requests[0].text, "Schütze Nr. 2 (keine Ergebnisse) wirklich löschen?");
    EXPECT_EQ(meldungen->requests[0].type, MsgType::Information);
}

TEST_F(Starterliste, DeletingAllShownTakesExactlyTheShownStarters)
{
    // Starters 1 and 3 both get results, but only 1 matches the filter below.
    ErgebnisUndMannschaft(1);
    ErgebnisUndMannschaft(3);
    TStarterListe liste([this] { return db(); }, *meldungen);
    TStarterFilter f;
    f.nachname = "Hub*";
    // "Hub*" shows Huber and Hubert, numbers 1 and 2; the same vector is handed to AlleLoeschen.
    const std::vector<int> gezeigt = GefilterteStartnummern(db(), f);
    ASSERT_EQ(gezeigt, (std::vector<int>{1, 2}));

    // Declined at the second question: nothing.
    meldungen->Answer(MsgResult::Yes);
    // The first question is accepted and the second declined.
    meldungen->Answer(MsgResult::No);
    EXPECT_FALSE(liste.AlleLoeschen(gezeigt));
    // Both questions were asked in order before the refusal took effect.
    EXPECT_EQ(meldungen->texts, (QStringList{TStarterListe::FrageAlleLoeschen1(), TStarterListe::FrageAlleLoeschen2()}));
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Starter"), 5);

    meldungen->Reset();
    meldungen->Answer(MsgResult::Yes);
    meldungen->Answer(MsgResult::Yes);
    // The return value is the number of starters deleted: both shown ones.
    EXPECT_EQ(liste.AlleLoeschen(gezeigt), 2);
    QStringList uebrig;
    for (const QSqlRecord &r : db::Zeilen(db(), "SELECT Startnr FROM Starter ORDER BY Startnr"))
        uebrig << r.value(0).toString();
    // 3, 4 and 5 remain, including 5 whose club is missing.
    EXPECT_EQ(uebrig, (QStringList{"3", "4", "5"}));
    EXPECT_EQ(Von("Ergebnis", 3), 1) << "the results of a starter not shown stay";
    EXPECT_EQ(Von("Mann_Teiln", 3), 1);
    EXPECT_EQ(Von("Ergebnis", 1), 0);
    EXPECT_EQ(Von("Mann_Teiln", 1), 0);
}

// Covers rejected inputs, a cancelled prompt and a successful renumbering that moves the dependent
// rows along.
TEST_F(Starterliste, ChangingAStartNumber)
{
    // Starter 1 has a result, team membership and ranking that must stay with it or move with it.
    ErgebnisUndMannschaft(1);
    TStarterListe liste([this] { return db(); }, *meldungen);
    struct Fall {
        const char *eingabe;
        QString meldung;
    };
    // A used number is refused with its own message; a word, zero, a negative number and a comma
    // decimal are refused with the input repeated in the message.
    const std::vector<Fall> abgelehnt{
        {"2", TStarterListe::StartnrVergeben(2)},
        {"zwei", TStarterListe::StartnrUngueltig("zwei")},
        {"0", TStarterListe::StartnrUngueltig("0")},
        {"-7", TStarterListe::StartnrUngueltig("-7")},
        {"1,5", TStarterListe::StartnrUngueltig("1,5")},
    };
    // After each refusal starter 1 and its result are still under number 1.
    for (const Fall &fall : abgelehnt) {
        meldungen->Reset();
        meldungen->AnswerInput(fall.eingabe);
        EXPECT_FALSE(liste.StartnrAendern(1)) << fall.eingabe;
        EXPECT_EQ(meldungen->texts, QStringList{fall.meldung}) << fall.eingabe;
        EXPECT_EQ(Von("Starter", 1), 1) << fall.eingabe;
        EXPECT_EQ(Von("Ergebnis", 1), 1) << fall.eingabe;
    }
    meldungen->Reset();
    // A cancelled input shows no message and changes nothing.
    meldungen->CancelInput();
    EXPECT_FALSE(liste.StartnrAendern(1));
    EXPECT_TRUE(meldungen->texts.isEmpty());

    meldungen->Reset();
    // Blanks around the number are dropped, and the new number is returned.
    meldungen->AnswerInput(" 17 ");
    EXPECT_EQ(liste.StartnrAendern(1), 17);
    // The prompt shows the surname and the old number.
    EXPECT_EQ(meldungen->prompts, QStringList{"Huber|1->"});
    EXPECT_EQ(Von("Starter", 1), 0);
    EXPECT_EQ(Von("Starter", 17), 1);
    EXPECT_EQ(Von("Ergebnis", 17), 1) << "the results follow";
    EXPECT_EQ(Von("Mann_Teiln", 17), 1) << "the team membership follows";
    // The NULL-list ranking row also carries the new number.
    EXPECT_EQ(Von("Raenge", 17), 1) << "the ranking names the same starter";
}

TEST_F(Starterliste, StartNumberChangeKeepsTheTeamsTogetherAndRefusesAUsedNumberWithoutChange)
{
    // A used number inside the write transaction: nothing moves, also not
    // the rankings.
    ErgebnisUndMannschaft(2);
    TStarterListe liste([this] { return db(); }, *meldungen);
    // Number 1 belongs to starter 1, so renumbering starter 2 to it is refused.
    meldungen->AnswerInput("1");
    EXPECT_FALSE(liste.StartnrAendern(2));
    // Ranking and team rows of starter 2 are untouched, and starter 1 is still there.
    EXPECT_EQ(Von("Raenge", 2), 1);
    EXPECT_EQ(Von("Mann_Teiln", 2), 1);
    EXPECT_EQ(Von("Starter", 1), 1);
}

// Covers the rows read, the count text, display values, row positions, header fonts for the sort
// column and the member-number header mode.
TEST_F(Starterliste, TheListReadsTheFilterAndPositions)
{
    TStarterListe liste([this] { return db(); }, *meldungen);
    // The filter is a public field, read on the next Oeffnen.
    liste.Filter.ort = "Au";
    ASSERT_TRUE(liste.Oeffnen());
    // Starter 5 also lives in Au but is not listed, since its club is missing.
    EXPECT_EQ(liste.Startnummern(), (std::vector<int>{1, 3}));
    EXPECT_EQ(liste.AnzahlText(), "2 Starter");
    EXPECT_EQ(liste.Modell().Wert(0, "VName").toString(), "SV Alpha");
    // The ISO time from the table is displayed as day.month.year with seconds.
    EXPECT_EQ(liste.Modell().data(liste.Modell().index(0, StarterSpalten().indexOf("Zeit_neu"))).toString(),
              "01.12.2024 12:00:00");
    // Position returns the row index of a start number: 3 is in row 1 of {1, 3}.
    EXPECT_EQ(liste.Position(3), 1);
    EXPECT_EQ(liste.Position(2), -1) << "not shown";

    // Sorted by club number the list positions on the first starter of the
    // starter's club.
    liste.Filter = {};
    liste.Sortierung = TStarterSortierung::Vereinsnr;
    ASSERT_TRUE(liste.Oeffnen());
    EXPECT_EQ(liste.Startnummern(), (std::vector<int>{1, 3, 2, 4}));
    // Rows are 1, 3, 2, 4; starter 4 maps to row 2, the first row of its club 000002 (starter 2),
    // not to its own row 3.
    EXPECT_EQ(liste.Position(4), 2);
    const int spalte = static_cast<int>(StarterSpalten().indexOf("Vereinsnr"));
    // The header of the sort column is bold and italic; column 0 is not bold.
    EXPECT_TRUE(liste.Modell().headerData(spalte, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(liste.Modell().headerData(spalte, Qt::Horizontal, Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(liste.Modell().headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());

    // In member-number mode column 1 is headed "Mgl.-Nr.".
    liste.Modell().SetMitgliedsnummerModus(true);
    EXPECT_EQ(liste.Modell().headerData(1, Qt::Horizontal).toString(), "Mgl.-Nr.");
}

TEST_F(Starterliste, VisibleColumnsFollowTheSettings)
{
    // Collects the names of the columns whose flag is false, that is the hidden ones, in column
    // order.
    auto sichtbar = [](const TSetupdat &s, bool ziehen) {
        QStringList namen;
        const std::vector<bool> v = SichtbareStarterSpalten(s, ziehen);
        for (std::size_t i = 0; i < v.size(); ++i)
            if (!v[i])
                namen << StarterSpalten().at(static_cast<qsizetype>(i));
        return namen;
    };
    // A default setup hides these six columns when not dragging.
    TSetupdat s;
    EXPECT_EQ(sichtbar(s, false),
              (QStringList{"Waffe", "Erg_Heft", "Kl_Geb_Verein", "Kl_Geb_Gau", "GauMsVnr", "VerMsVnr"}));
    // With these settings and true as the second argument, weapon, result booklet, club class and
    // club championship columns show, while address and bank columns are hidden.
    s.StartnummernModus = 1;
    s.VereinsMeisterschaft = "J";
    s.Kirmofestmodus = true;
    s.BankdatenAusblenden = "J";
    EXPECT_EQ(sichtbar(s, true),
              (QStringList{"Postleitzahl", "Ort", "IBAN", "BIC", "BLZ", "Kontonr", "Kl_Geb_Gau", "GauMsVnr"}));
}

TEST_F(Starterliste, IbanCompletionTakesEmptyAndMissingIbansAndListsThoseToCheck)
{
    // Two known bank codes with BICs; 99999999 is not in the table.
    db::Ausfuehren(db(), "INSERT INTO BLZ (BLZ, eb, Name, BIC) VALUES (37040044, 1, 'Bank', 'COBADEFFXXX'), "
                         "(50010517, 1, 'Andere', 'INGDDEFFXXX')");
    // The rule table is created by the test itself.
    db::Ausfuehren(db(), "CREATE TABLE BLZ_IbanRegel (BLZ INTEGER PRIMARY KEY, Regel TEXT COLLATE NOCASE)");
    db::Ausfuehren(db(), "INSERT INTO BLZ_IbanRegel VALUES (37040044, '000000'), (50010517, '000503')");
    const auto bank = [this](int nr, const QVariant &iban, const QVariant &blz, const QString &konto) {
        db::Ausfuehren(db(), "UPDATE Starter SET IBAN = :i, BLZ = :b, Kontonr = :k WHERE Startnr = :nr",
                       {{":i", iban}, {":b", blz}, {":k", konto}, {":nr", nr}});
    };
    bank(1, QVariant(), 37040044, "532013000");          // missing IBAN
    bank(2, "", 50010517, "5555555555");                 // empty IBAN, the bank has a rule of its own
    bank(3, "DE02120300000000202051", 37040044, "1");     // has one: untouched
    bank(4, "", 99999999, "123");                        // bank code unknown: no BIC, untouched
    // Four starters cover missing, empty, present and unresolvable IBANs.
    TStarterListe liste([this] { return db(); }, *meldungen);

    // Cancel at the question returns nothing and writes nothing; starter 1 still has a NULL IBAN.
    meldungen->Answer(MsgResult::Cancel);
    EXPECT_FALSE(liste.IbanErgaenzen());
    EXPECT_EQ(meldungen->texts, QStringList{TStarterListe::FrageIban()});
    EXPECT_TRUE(db::Wert(db(), "SELECT IBAN FROM Starter WHERE Startnr = 1")->isNull());

    meldungen->Reset();
    // On Ok the result lists the starters whose new IBAN should be checked: only 2, whose bank has
    // its own rule.
    meldungen->Answer(MsgResult::Ok);
    const auto pruefen = liste.IbanErgaenzen();
    ASSERT_TRUE(pruefen);
    ASSERT_EQ(pruefen->size(), 1u);
    EXPECT_EQ(pruefen->front().startnr, 2);
    ASSERT_EQ(meldungen->texts.size(), 2);
    // The second message repeats the list with the IBAN that was written.
    EXPECT_TRUE(meldungen->texts[1].contains("Startnr 2: " + pruefen->front().iban)) << meldungen->texts[1].toStdString();
    // Reads IBAN and BIC as "IBAN|BIC"; a NULL reads as an empty string.
    const auto wert = [this](int nr) {
        const auto r = db::Zeilen(db(), "SELECT IBAN, BIC FROM Starter WHERE Startnr = :nr", {{":nr", nr}});
        return r.front().value(0).toString() + "|" + r.front().value(1).toString();
    };
    // Starter 1 gets a full IBAN and the BIC of bank code 37040044.
    EXPECT_EQ(wert(1), "DE89370400440532013000|COBADEFFXXX");
    // For starter 2 only the country prefix and the BIC are fixed by the test.
    EXPECT_TRUE(wert(2).startsWith("DE")) << wert(2).toStdString();
    EXPECT_TRUE(wert(2).endsWith("|INGDDEFFXXX"));
    // A present IBAN is left as it is and gets no BIC; starter 4's unknown bank code leaves both
    // empty.
    EXPECT_EQ(wert(3), "DE02120300000000202051|");
    EXPECT_EQ(wert(4), "|");
}

namespace {

// Builds a report query named Q with one text parameter per given name, so the parameter tests can
// check what is filled in.
report::TReportQuery Abfrage(const QString &sql, const QStringList &parameter)
{
    report::TReportQueryDef def;
    def.name = QStringLiteral("Q");
    def.sql = sql;
    for (const QString &p : parameter)
        def.params.push_back({p, QStringLiteral("text")});
    return report::TReportQuery(def);
}

} // namespace

// One TSelBoxParams object is used for two queries of one print; its choice callback must run once
// and its answer, or its abort, must reach both.
TEST_F(Starterliste, TheStartNumberOfAPrintIsAskedOnceAndGivenToEveryQuery)
{
    struct Fall {
        const char *name;
        std::optional<TStartnrWahl> antwort;   // nullopt: aborted
        bool abgebrochen;
        QVariant startnr, passnr, vereinsnr;
    };
    // One starter fills in its own numbers. The default choice for all starters gives 0, "0" and
    // an empty club. An abort sets the flag and fills in nothing.
    const std::vector<Fall> faelle{
        {"one starter", TStartnrWahl{1, "12345678", "000001"}, false, 1, "12345678", "000001"},
        {"all starters", TStartnrWahl{}, false, 0, "0", ""},
        {"aborted", std::nullopt, true, QVariant(), QVariant(), QVariant()},
    };
    for (const Fall &fall : faelle) {
        int gefragt = 0;
        // The lambda counts how often the choice is asked for.
        TSelBoxParams params([&] {
            ++gefragt;
            return fall.antwort;
        });
        // Parameter names are written in mixed case; the checks read them in upper case.
        auto erste = Abfrage("SELECT * FROM Starter WHERE Startnr = :STARTNR AND Passnr = :parpassnr", {"STARTNR", "parpassnr"});
        auto zweite = Abfrage("SELECT :Startnr, :VEREINSNR, :VerMsVnr, :VGRUPPE, :ANDERES",
                              {"Startnr", "VEREINSNR", "VerMsVnr", "VGRUPPE", "ANDERES"});
        bool abbruch = false;
        params.GiveStartnrParams(erste, abbruch);
        EXPECT_EQ(abbruch, fall.abgebrochen) << fall.name;
        // The flag is cleared so the second call must set it again by itself.
        abbruch = false;
        params.GiveStartnrParams(zweite, abbruch);
        EXPECT_EQ(abbruch, fall.abgebrochen) << fall.name;
        // The second query reuses the first answer instead of asking again.
        EXPECT_EQ(gefragt, 1) << fall.name << ": asked once per print";
        if (fall.abgebrochen)
            continue;
        EXPECT_EQ(erste.Param("STARTNR"), fall.startnr) << fall.name;
        EXPECT_EQ(erste.Param("PARPASSNR"), fall.passnr) << fall.name;
        EXPECT_EQ(zweite.Param("STARTNR"), fall.startnr) << fall.name;
        EXPECT_EQ(zweite.Param("VEREINSNR"), fall.vereinsnr) << fall.name;
        // The club championship parameter gets "XX" and VGRUPPE gets "V" whatever was chosen.
        EXPECT_EQ(zweite.Param("VERMSVNR"), "XX") << fall.name;
        EXPECT_EQ(zweite.Param("VGRUPPE"), "V") << fall.name;
        // A parameter the function does not know stays unset.
        EXPECT_FALSE(zweite.Param("ANDERES").isValid()) << fall.name << ": other parameters are left alone";
    }
}

TEST_F(Starterliste, TheChoiceDialogReadsTheStartNumber)
{
    struct Fall {
        const char *feld;
        bool alle;
        std::optional<int> startnr;
        QString passnr, vereinsnr;
    };
    // Blanks are dropped. A starter without pass number gives "0". An unknown number 77 is
    // accepted with "0" and an empty club. With all starters set the field is not read, so "abc"
    // gives 0. "abc" or an empty field without it is refused.
    const std::vector<Fall> faelle{
        {"1", false, 1, "12345678", "000001"},
        {" 4 ", false, 4, "0", "000002"},           // a starter without pass number
        {"77", false, 77, "0", ""},                 // no such starter
        {"0", false, 0, "0", ""},
        {"abc", true, 0, "0", ""},                  // "Alle Starter" does not read the field
        {"abc", false, std::nullopt, {}, {}},
        {"", false, std::nullopt, {}, {}},
    };
    for (const Fall &fall : faelle) {
        meldungen->Reset();
        // A refusal gives no value and shows StartnrKeineZahl exactly once; an accepted value
        // shows no message.
        const auto w = StartnrWahlLesen(db(), fall.feld, fall.alle, *meldungen);
        ASSERT_EQ(w.has_value(), fall.startnr.has_value()) << fall.feld;
        if (!w) {
            EXPECT_EQ(meldungen->texts, QStringList{StartnrKeineZahl()}) << fall.feld;
            continue;
        }
        EXPECT_TRUE(meldungen->texts.isEmpty()) << fall.feld;
        EXPECT_EQ(w->startnr, *fall.startnr) << fall.feld;
        EXPECT_EQ(w->passnr, fall.passnr) << fall.feld;
        EXPECT_EQ(w->vereinsnr, fall.vereinsnr) << fall.feld;
    }
}

TEST_F(Starterliste, StartDocumentsGetTheStarterAndTheGroupParameters)
{
    auto q = Abfrage("SELECT :STARTNR, :vereinsnr, :VERMSVNR, :GauMsVnr, :VGRUPPE, :GGRUPPE, :ANDERES",
                     {"STARTNR", "vereinsnr", "VERMSVNR", "GauMsVnr", "VGRUPPE", "GGRUPPE", "ANDERES"});
    bool abbruch = false;
    // StartdokumentParameter returns a callable for the given number, which is applied to the
    // query here.
    StartdokumentParameter(17)(q, abbruch);
    EXPECT_FALSE(abbruch);
    // Unlike the chosen print, the club number is "XX" here too, and GGRUPPE gets "G".
    const std::vector<std::pair<QString, QVariant>> erwartet{
        {"STARTNR", 17}, {"VEREINSNR", "XX"}, {"VERMSVNR", "XX"}, {"GAUMSVNR", "XX"},
        {"VGRUPPE", "V"}, {"GGRUPPE", "G"}, {"ANDERES", QVariant()}};
    for (const auto &[name, wert] : erwartet)
        EXPECT_EQ(q.Param(name), wert) << name.toStdString();

    // Starter 1 gives its weapon and class; number 99 does not exist and gives no data.
    const auto daten = StartdokumentDaten(db(), 1, *meldungen);
    ASSERT_TRUE(daten);
    EXPECT_EQ(daten->waffe, "LG");
    EXPECT_EQ(daten->klasse, "SK");
    EXPECT_FALSE(StartdokumentDaten(db(), 99, *meldungen));
}

namespace {

// Builds a member with a fixed first name, bank code, account and birth date; only the number,
// name and sex vary.
TMitglied Mitglied(const QString &nr, const QString &name, int geschlecht)
{
    TMitglied m;
    m.Passnr = nr;
    m.Nachname = name;
    m.Vorname = QStringLiteral("Vor");
    m.Blz = QStringLiteral("37040044");
    m.Kontonr = QStringLiteral("532013000");
    m.Geburtsdatum = QDate(1990, 5, 1);
    m.Geschlecht = geschlecht;
    return m;
}

} // namespace

TEST_F(Starterliste, MemberTakeOverStoresEveryMemberUnderTheOwnClubInOneStep)
{
    MitgliederprogrammFake quelle;
    // Number "3" comes twice, "x9" is no number, and "Kaputt" (12) is refused by the trigger
    // below.
    quelle.mitglieder = {Mitglied("7", "Alt", 1), Mitglied("3", "Berg", 0), Mitglied("3", "Doppelt", 1),
                         Mitglied("x9", "Ohne Nummer", 2), Mitglied("12", "Kaputt", 1)};
    // A member the database refuses under every number.
    db::Ausfuehren(db(), "CREATE TRIGGER kein_kaputt BEFORE INSERT ON Starter WHEN NEW.Nachname = 'Kaputt' "
                         "BEGIN SELECT RAISE(ABORT, 'nein'); END");
    // A default setup has no own club number.
    TSetupdat setup;
    TStarterListe liste([this] { return db(); }, *meldungen);
    // The class function gives HK for "M" and DK for anything else.
    const TKlassenBestimmung klasse = [](const QDate &, const QString &g) { return g == "M" ? "HK" : "DK"; };

    // No own club number: told once, nothing deleted.
    EXPECT_FALSE(liste.MitgliederUebernehmen(quelle, setup, klasse));
    EXPECT_EQ(meldungen->texts, QStringList{TStarterListe::KeineEigeneVereinsnr()});
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Starter"), 5);
    // An own club that is not in the club table: nothing deleted.
    meldungen->Reset();
    setup.EigeneVereinsnr = "000009";
    // Club 000009 is not in the club table, so the takeover stops with a message naming it.
    EXPECT_FALSE(liste.MitgliederUebernehmen(quelle, setup, klasse));
    EXPECT_EQ(meldungen->texts, QStringList{TStarterListe::EigenerVereinFehlt("000009")});
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Starter"), 5);
    // Starters present: the second question declined keeps them.
    meldungen->Reset();
    setup.EigeneVereinsnr = "000001";
    // Declining the second of the two questions leaves all five starters.
    meldungen->Answer(MsgResult::Yes);
    meldungen->Answer(MsgResult::No);
    EXPECT_FALSE(liste.MitgliederUebernehmen(quelle, setup, klasse));
    EXPECT_EQ(meldungen->texts, (QStringList{TStarterListe::FrageMitglieder1(), TStarterListe::FrageMitglieder2()}));
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Starter"), 5);

    meldungen->Reset();
    meldungen->Answer(MsgResult::Yes);
    meldungen->Answer(MsgResult::Yes);
    // Two confirmations, then a yes to take the bank data along.
    meldungen->Answer(MsgResult::Yes);   // bank data along
    const auto e = liste.MitgliederUebernehmen(quelle, setup, klasse);
    ASSERT_TRUE(e);
    // Four of the five members are stored; the refused one is reported as number, surname and
    // first name.
    EXPECT_EQ(e->gespeichert, 4);
    EXPECT_EQ(e->nichtGespeichert, QStringList{"12 Kaputt, Vor"});
    // Three questions and a final report that names the member not stored.
    ASSERT_EQ(meldungen->texts.size(), 4);
    EXPECT_TRUE(meldungen->texts[3].contains("12 Kaputt, Vor")) << "the member not stored is named";
    QStringList zeilen;
    for (const QSqlRecord &r : db::Zeilen(db(), "SELECT Startnr, Passnr, Nachname, Vereinsnr, M_W, KLasse, BLZ, lkz, "
                                                "Kl_Geb_Gau FROM Starter ORDER BY Startnr"))
        zeilen << QStringList{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                              r.value(3).toString(), r.value(4).toString(), r.value(5).toString(),
                              r.value(6).toString(), r.value(7).toString(), r.value(8).toString()}
                      .join('|');
    // The old starters are gone. "3" and "7" keep their numbers; the second "3" and "x9" get 8 and
    // 9, after the highest number 7. Sex 0 gives w/DK, 1 gives m/HK, 2 gives empty sex and class.
    // Every row gets lkz D.
    EXPECT_EQ(zeilen, (QStringList{"3|3|Berg|000001|w|DK|37040044|D| ", "7|7|Alt|000001|m|HK|37040044|D| ",
                                   "8|3|Doppelt|000001|m|HK|37040044|D| ", "9|x9|Ohne Nummer|000001|||37040044|D| "}));
}

TEST_F(Starterliste, MemberTakeOverIntoAnEmptyTableAsksOnlyForTheBankData)
{
    // Foreign keys are off only for the delete, then back on.
    db::Ausfuehren(db(), "PRAGMA foreign_keys = OFF");
    db::Ausfuehren(db(), "DELETE FROM Starter");
    db::Ausfuehren(db(), "PRAGMA foreign_keys = ON");
    MitgliederprogrammFake quelle;
    quelle.mitglieder = {Mitglied("21", "Eins", 1), Mitglied("5", "Zwei", 0)};
    TSetupdat setup;
    setup.EigeneVereinsnr = "000002";
    TStarterListe liste([this] { return db(); }, *meldungen);
    // With an empty table only the bank question is asked; No stores the members without bank
    // data.
    meldungen->Answer(MsgResult::No);
    // An empty class function is passed.
    const auto e = liste.MitgliederUebernehmen(quelle, setup, {});
    ASSERT_TRUE(e);
    EXPECT_EQ(e->gespeichert, 2);
    EXPECT_EQ(meldungen->texts, QStringList{TStarterListe::FrageBank()});
    // Both members keep their own numbers and have no bank code or account.
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Starter WHERE Startnr IN (5, 21) AND BLZ IS NULL AND Kontonr IS NULL"), 2);
}

// A takeover that the disk stops half way (a file-size limit set after the
// database was prepared; a full disk does the same): the engine rolls the
// whole transaction back, the takeover stops there and says that nothing was
// changed, and that is true: every former starter is there and no member was
// stored. With room again the takeover works.
TEST_F(Starterliste, MemberTakeOverThatTheDiskStopsChangesNothingAndSaysSo)
{
    {
        // 2000 starters, 100 to 2099, are stored in one transaction.
        db::TTransaktion t(db());
        for (int nr = 100; nr < 2100; ++nr)
            Einfuegen("INSERT INTO Starter (Startnr, Passnr, Nachname, Vorname, Vereinsnr) "
                      "VALUES (:nr, :p, :n, 'Bisher', '000001')",
                      {{":nr", nr}, {":p", QString::number(nr)}, {":n", QStringLiteral("Starter %1").arg(nr)}});
        t.Commit();
    }
    // More members than there were starters: the file must grow meanwhile.
    MitgliederprogrammFake quelle;
    // 6000 members, more than the existing rows, so the file has to grow during the takeover.
    for (int i = 0; i < 6000; ++i)
        quelle.mitglieder.push_back(Mitglied(QString::number(50000 + i), QStringLiteral("Mitglied %1").arg(i), 1));
    // Count plus every number and surname in order: equal text before and after means no row was
    // added, removed or changed.
    const QString bestand = "SELECT count(*) || '|' || group_concat(Startnr || Nachname, ',') "
                            "FROM (SELECT Startnr, Nachname FROM Starter ORDER BY Startnr)";
    const QString vorher = db::Wert(db(), bestand)->toString();
    TSetupdat setup;
    setup.EigeneVereinsnr = "000001";
    TStarterListe liste([this] { return db(); }, *meldungen);
    // Both questions accepted, bank data declined.
    meldungen->Answer(MsgResult::Yes);
    meldungen->Answer(MsgResult::Yes);
    meldungen->Answer(MsgResult::No);   // no bank data
    // A small page cache makes the engine write while the members come, as
    // a longer list does.
    db::Ausfuehren(db(), "PRAGMA cache_size = 20");
    {
        // The limit holds for this block only: the file size now plus 64 KiB. It is lifted before
        // the retry below.
        const testing_support::TDateiGrenze grenze(QFileInfo(dmwk->DatenQuelle()).size() + 64 * 1024);
        EXPECT_FALSE(liste.MitgliederUebernehmen(quelle, setup, {}));
    }
    // Three questions and one error message.
    ASSERT_EQ(meldungen->texts.size(), 4) << meldungen->texts.join('|').toStdString();
    const QString meldung = meldungen->texts.last();
    // The message names the database file and ends by saying that nothing was changed.
    EXPECT_TRUE(meldung.contains(QStringLiteral("Die Datenbank \"%1\" konnte nicht gelesen oder geschrieben werden")
                                     .arg(dmwk->DatenQuelle())))
        << meldung.toStdString();
    EXPECT_TRUE(meldung.endsWith("Es wurde nichts geändert.")) << meldung.toStdString();
    // The fingerprint matches the one taken before the takeover.
    EXPECT_EQ(db::Wert(db(), bestand)->toString(), vorher);
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Starter WHERE Vorname = 'Vor'"), 0) << "no member was stored";

    meldungen->Reset();
    meldungen->Answer(MsgResult::Yes);
    meldungen->Answer(MsgResult::Yes);
    meldungen->Answer(MsgResult::No);
    // Once the limit is lifted, the same list and members are taken over with answers queued
    // again.
    const auto e = liste.MitgliederUebernehmen(quelle, setup, {});
    ASSERT_TRUE(e) << meldungen->texts.join('|').toStdString();
    EXPECT_EQ(e->gespeichert, 6000);
    // Only the 6000 members are left; the 2005 former starters are replaced.
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Starter"), 6000);
}

TEST_F(Starterliste, TheFilterMemoNamesTheInputsGiven)
{
    struct Fall {
        const char *name;
        std::function<void(TStarterFilter &)> setzen;
        // The lines expected between the weapon line and the period lines.
        QStringList mitte;   // between the weapon line and the period lines
    };
    const std::vector<Fall> faelle{
        {"nothing given", [](TStarterFilter &) {}, {}},
        {"surname and first name", [](TStarterFilter &f) { f.nachname = "Hub*"; f.vorname = "Anna"; }, {"Name = Hub* Anna"}},
        {"first name alone", [](TStarterFilter &f) { f.vorname = "Anna"; }, {"Vorname = Anna"}},
        {"numbers and place", [](TStarterFilter &f) { f.startnr = "7"; f.passnr = "123*"; f.ort = "Au"; },
         {"Teilnehmernr = 7", "Ausweisnr = 123*", "Wohnort = Au"}},
    };
    for (const Fall &fall : faelle) {
        TStarterFilter f;
        // A date with a blank time mask prints the date alone.
        f.vonDatum = "01.12.2024";
        f.vonZeit = "__.__";
        fall.setzen(f);
        // The default weapon prints as ALLE WAFFEN, and the end line prints nothing after its
        // label.
        QStringList erwartet{"Waffen: ALLE WAFFEN"};
        erwartet << fall.mitte << "Erfassungszeitraum von 01.12.2024" << "                   bis ";
        EXPECT_EQ(FilterMemoZeilen(f), erwartet) << fall.name;
    }
}

// Both memos print the period as the inputs show it; an input with nothing
// typed prints nothing: no blanks of its mask, no separators.
TEST_F(Starterliste, ThePeriodInTheMemosLeavesOutWhatWasNotTyped)
{
    struct Fall {
        const char *name;
        QString datum, zeit;
        QString gedruckt;
    };
    const std::vector<Fall> faelle{
        {"nothing typed, as shown", "__.__.____", "__.__", ""},
        {"nothing typed, mask text", "..", ".", ""},
        {"nothing at all", "", "", ""},
        {"date without time", "01.12.2024", "__.__", "01.12.2024"},
        {"date and time", "01.12.2024", "10.30", "01.12.2024 10.30"},
        {"time without date", "__.__.____", "10.30", "10.30"},
        {"a date typed in part", "02.12.____", "__.__", "02.12.____"},
    };
    // The same inputs serve as the filter's end and as the statistics' start; both memos must
    // print them alike.
    for (const Fall &fall : faelle) {
        TStarterFilter f;
        f.bisDatum = fall.datum;
        f.bisZeit = fall.zeit;
        EXPECT_EQ(FilterMemoZeilen(f).last(), "                   bis " + fall.gedruckt) << fall.name;
        TTagesstatistik t;
        t.vonDatum = fall.datum;
        t.vonZeit = fall.zeit;
        EXPECT_EQ(TagesstatistikMemoZeilen(t).at(1), "Erfassungszeitraum von: " + fall.gedruckt) << fall.name;
    }
}

TEST_F(Starterliste, DayStatisticsPerDatasetAndWeaponEntry)
{
    // After this delete only the three tickets below exist, with their prices and class labels.
    db::Ausfuehren(db(), "DELETE FROM bouletten");   // the delivered tickets
    Einfuegen("INSERT INTO bouletten (waffe, klasse, Preis, userklbez) VALUES ('LG', 'SK', 5, 'Schützen'), "
              "('LP', 'DK', 6, 'Damen'), ('ZS', 'JUG', 3, 'Jugend')");
    // Starters 1, 2 and 3 are marked with Erg_Heft -1.
    db::Ausfuehren(db(), "UPDATE Starter SET Erg_Heft = -1 WHERE Startnr IN (1, 2, 3)");
    // Starter 6 has weapon FS, which is not in DISZIP, and the same pass number as starter 3.
    Starter(6, "F0100001", "FS", "O'Brien", "Carl", "Au", "000001", "JUG", "2024-12-02T10:00:00");
    // Runs the query for a dataset name and returns its rows joined by "|", or "-" when the name
    // has no query.
    const auto lauf = [this](const QString &datensatz, const TTagesstatistik &t) {
        const auto a = TagesstatistikAbfrage(datensatz, t);
        if (!a)
            return QStringList{"-"};
        QStringList zeilen;
        for (const QSqlRecord &r : db::Zeilen(db(), a->sql, a->parameter)) {
            QStringList werte;
            for (int i = 0; i < r.count(); ++i)
                werte << r.value(i).toString();
            zeilen << werte.join('|');
        }
        return zeilen;
    };
    struct Fall {
        const char *datensatz, *waffe, *von;
        QStringList erwartet;
    };
    // QRYSTARTER gives weapon, name, ticket label, count and price sum per weapon: LG counts two
    // at 5, so 10. Dataset names are matched without regard to case, and TITEL has no query.
    const std::vector<Fall> faelle{
        {"QRYSTARTER", "ALLE WAFFEN", "", {"LG|Luftgewehr|Schützen|2|10", "LP|Luftpistole|Damen|1|6", "ZS|Zimmerstutzen|Jugend|1|3"}},
        {"qryStarter", "AKTIVE WAFFEN(LG LP )", "", {"LG|Luftgewehr|Schützen|2|10", "LP|Luftpistole|Damen|1|6"}},
        {"QRYSTARTER", "LP", "", {"LP|Luftpistole|Damen|1|6"}},
        {"QRYSTARTER", "ALLE WAFFEN", "02.12.2024", {"ZS|Zimmerstutzen|Jugend|1|3"}},
        {"QUERY1", "ALLE WAFFEN", "", {"3"}},
        {"QUERY1", "AKTIVE WAFFEN(LG LP )", "", {"2"}},
        {"QUERY1", "ZS", "", {"1"}},
        {"QUERY1", "ALLE WAFFEN", "02.12.2024", {"1"}},
        {"QRYDOPPELST", "LG", "", {"1"}},
        {"QRYDOPPELST", "ALLE WAFFEN", "02.12.2024", {"1"}},
        {"TITEL", "ALLE WAFFEN", "", {"-"}},
    };
    // Each run sets a blank time mask, so only the date narrows the period.
    for (const Fall &fall : faelle) {
        TTagesstatistik t;
        t.waffe = fall.waffe;
        t.vonDatum = fall.von;
        t.vonZeit = "__.__";
        EXPECT_EQ(lauf(fall.datensatz, t), fall.erwartet) << fall.datensatz << " " << fall.waffe << " " << fall.von;
    }
    TTagesstatistik t;
    t.waffe = "LG";
    t.vonDatum = "01.12.2024";
    t.vonZeit = "10.00";
    // The statistics memo pads the weapon line and prints an empty end line.
    EXPECT_EQ(TagesstatistikMemoZeilen(t), (QStringList{"Waffen:                 LG",
                                                        "Erfassungszeitraum von: 01.12.2024 10.00",
                                                        "                   bis: "}));
}
