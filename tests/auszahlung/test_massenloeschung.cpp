/*
 * Tests the bulk deletions of TMassenloeschung on a fixture database in which every table holds
 * two linked chains of rows, one per starter. The fixture records each dialog request, and the
 * Texte helpers filter those requests by type and buttons. Bestand snapshots the row count of each
 * listed table, so a test can compare the whole database before and after a call. The checks cover
 * which tables each deletion empties, that declining either confirmation question or a statement
 * failing part way changes nothing, and that UnnoetigeErgebnisseEntfernen removes only rows that
 * nothing links to.
 */
#include "core/massenloeschung/massenloeschung.h"

#include "afixture.h"

#include <map>

using namespace orvo;
using namespace auszahlung_test;

namespace {

// Bestand counts only these tables, so a deletion that touches a table left out here goes
// unnoticed by every comparison below.
const QStringList kTabellen = {"Verein", "Starter", "Starter_option", "Wettk", "WK_option", "Ergebnis",
                               "Zuordnung", "Scheiben", "ScheibenAusg", "Wettb_def", "Wettb_Opt_def",
                               "Wettb_Druck_def", "preise", "Raenge", "Mannschaft", "Mann_Teiln",
                               "Scheibenfin"};

class Massenloeschung : public AuszahlungFixture {
protected:
    // Fills the database with two copies of a linked chain. For i = 1 the ids are Wettk 11,
    // Ergebnis 101, Scheiben 201 and Mannschaft 401, and the Zuordnung, ScheibenAusg and
    // Wettb_Opt_def rows point at those ids. The cascade tests can therefore tell a dependent row
    // from one that should stay.
    void SetUp() override
    {
        // The base SetUp runs before any insert because every row below goes through its db().
        AuszahlungFixture::SetUp();
        // Two of everything.
        for (int i = 1; i <= 2; ++i) {
            Starter(i, QStringLiteral("Schütze %1").arg(i), QStringLiteral("X"), QString(), QString());
            db::Ausfuehren(db(), "INSERT INTO Starter_option (St_nr, Opition) VALUES (:s, 'X')", {{":s", i}});
            db::Ausfuehren(db(), "INSERT INTO Wettk (DP_ID, Bezeichnung) VALUES (:id, 'Art')", {{":id", 10 + i}});
            db::Ausfuehren(db(), "INSERT INTO WK_option (DP_id, Option) VALUES (:id, 'KLA')", {{":id", 10 + i}});
            db::Ausfuehren(db(), "INSERT INTO Ergebnis (Erg_id, Startnr, DP_Id) VALUES (:e, :s, :d)",
                           {{":e", 100 + i}, {":s", i}, {":d", 10 + i}});
            db::Ausfuehren(db(), "INSERT INTO Scheiben (Sch_id, Summe) VALUES (:id, 90)", {{":id", 200 + i}});
            db::Ausfuehren(db(), "INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (:e, 1, :s)",
                           {{":e", 100 + i}, {":s", 200 + i}});
            db::Ausfuehren(db(), "INSERT INTO ScheibenAusg (Startnr, DP_ID, Anzahl) VALUES (:s, :d, 1)",
                           {{":s", i}, {":d", 10 + i}});
            // The returned id d ties the definition rows, prices, ranks, final series and teams of
            // this pass to one Disziplin.
            const int d = Disziplin(QStringLiteral("Disziplin %1").arg(i));
            // This row links the Disziplin d to the Wettk row 10 + i through the DP_ID option, so
            // deleting the definitions can reach the Wettk rows.
            db::Ausfuehren(db(), "INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In) VALUES (:id, 'DP_ID', :d)",
                           {{":id", d}, {":d", 10 + i}});
            db::Ausfuehren(db(), "INSERT INTO Wettb_Druck_def (WB_id, Titel) VALUES (:id, 'Liste')", {{":id", d}});
            Preis(d, 1, 3, QStringLiteral("10,00"));
            Rang(d, i, 1);
            db::Ausfuehren(db(), "INSERT INTO Scheibenfin (wb_id, Startnr, Vorkampf, FinErg, Summe) "
                                 "VALUES (:id, :s, 390, 100.5, 490.5)",
                           {{":id", d}, {":s", i}});
            db::Ausfuehren(db(), "INSERT INTO Mannschaft (Mann_id, Wettb_id, Vereinsnr, name) VALUES (:m, :id, '101001', 'M')",
                           {{":m", 400 + i}, {":id", d}});
            db::Ausfuehren(db(), "INSERT INTO Mann_Teiln (Mann_id, Startnr) VALUES (:m, :s)", {{":m", 400 + i}, {":s", i}});
        }
        // The lambda hands the current db() to the deletion object at each call. The tests read
        // dialoge.requests and queue answers on dialoge after the calls run.
        loeschung = std::make_unique<TMassenloeschung>([this] { return db(); }, dialoge);
    }

    // The texts shown with the given type and buttons, in order.
    QStringList Texte(MsgType typ, MsgButtons knoepfe = mbOK) const
    {
        // Keeps the request order, so a test can check both the order of the questions and how
        // many times each was asked.
        QStringList t;
        for (const MessageRequest &r : dialoge.requests)
            if (r.type == typ && r.buttons == knoepfe)
                t << r.text;
        return t;
    }
    // Confirmation questions are the warnings with Yes and No buttons. Informations and errors are
    // counted only with the default OK button.
    QStringList Fragen() const { return Texte(MsgType::Warning, mbYes | mbNo); }
    QStringList Informationen() const { return Texte(MsgType::Information); }
    QStringList Fehler() const { return Texte(MsgType::Error); }

    // A std::map gives a snapshot that one == can compare table by table, as ZweiFragenBeideMitJa
    // does.
    std::map<QString, long long> Bestand() const
    {
        std::map<QString, long long> b;
        for (const QString &t : kTabellen)
            b[t] = Anzahl(t);
        return b;
    }

    std::unique_ptr<TMassenloeschung> loeschung;
};

// What each deletion leaves: every table named here keeps that many rows,
// every other table of the list keeps what it had.
struct TKaskadeFall {
    const char *name;
    // Pointer to the deletion method under test. It is called through loeschung in the test body.
    bool (TMassenloeschung::*loeschen)();
    // Expected counts for the tables that change. Tables left out must keep their counts from
    // before the call.
    std::map<QString, long long> danach;
    // The one information text the deletion must show when it succeeds.
    const char *meldung;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const TKaskadeFall &f, std::ostream *os) { *os << f.name; }

class MassenloeschungKaskade : public Massenloeschung, public ::testing::WithParamInterface<TKaskadeFall> {};

TEST_P(MassenloeschungKaskade, LoeschtGenauDieAbhaengigenZeilen)
{
    const TKaskadeFall &f = GetParam();
    auto vorher = Bestand();
    // On failure the error texts are printed to show why the deletion refused.
    ASSERT_TRUE((loeschung.get()->*f.loeschen)()) << Fehler().join(u'\n').toStdString();
    for (const QString &t : kTabellen) {
        const auto it = f.danach.find(t);
        EXPECT_EQ(Anzahl(t), it == f.danach.end() ? vorher[t] : it->second) << t.toStdString();
    }
    // No answers are queued in this test, yet the deletion must succeed. Questions without a
    // queued answer therefore count as accepted in this fixture, and both questions must be asked.
    EXPECT_EQ(Fragen().size(), 2);
    EXPECT_EQ(Informationen(), QStringList{QString::fromUtf8(f.meldung)});
    EXPECT_TRUE(Fehler().isEmpty());
}

// Names each generated test after the case's name field. Deleting all results keeps the
// definitions, options, prints, prices, teams and ScheibenAusg rows. Deleting all definitions also
// removes those, but keeps Verein, Starter and Starter_option.
INSTANTIATE_TEST_SUITE_P(
    Tabelle, MassenloeschungKaskade,
    ::testing::Values(
        TKaskadeFall{"AlleWettbewerbsdef", &TMassenloeschung::AlleWettbewerbsdefLoeschen,
                     {{"Wettk", 0}, {"WK_option", 0}, {"Ergebnis", 0}, {"Zuordnung", 0}, {"Scheiben", 0},
                      {"ScheibenAusg", 0}, {"Wettb_def", 0}, {"Wettb_Opt_def", 0}, {"Wettb_Druck_def", 0},
                      {"preise", 0}, {"Raenge", 0}, {"Mannschaft", 0}, {"Mann_Teiln", 0}, {"Scheibenfin", 0}},
                     "Alle Wettkampfdefinitionen und Ergebnisse gelöscht!"},
        TKaskadeFall{"AlleErgebnisse", &TMassenloeschung::AlleErgebnisseLoeschen,
                     {{"Ergebnis", 0}, {"Zuordnung", 0}, {"Scheiben", 0}, {"Raenge", 0}, {"Scheibenfin", 0}},
                     "Alle Ergebnisse gelöscht!"}),
    [](const ::testing::TestParamInfo<TKaskadeFall> &i) { return std::string(i.param.name); });

TEST_F(Massenloeschung, ZweiFragenBeideMitJa)
{
    const auto vorher = Bestand();
    // A No to the first question ends the call after a single question. That is why the first text
    // appears twice in the list below.
    dialoge.Answer(MsgResult::No);
    EXPECT_FALSE(loeschung->AlleWettbewerbsdefLoeschen());
    // Yes to the first question and No to the second question also stops the deletion, so both
    // questions are needed before anything is deleted.
    dialoge.Answer(MsgResult::Yes);
    dialoge.Answer(MsgResult::No);
    EXPECT_FALSE(loeschung->AlleWettbewerbsdefLoeschen());
    EXPECT_EQ(Bestand(), vorher);
    EXPECT_EQ(Fragen(), (QStringList{
                          QStringLiteral("Achtung!, Sie sind im Begriff, alle Wettkampfdefinitionen, "
                                         "Sortierungsdefinitionen und Ergebisse der Veranstaltung zu löschen!"
                                         "Wirklich löschen?"),
                          QStringLiteral("Achtung!, Sie sind im Begriff, alle Wettkampfdefinitionen, "
                                         "Sortierungsdefinitionen und Ergebisse der Veranstaltung zu löschen!"
                                         "Wirklich löschen?"),
                          QStringLiteral("Wirklich alle Wettkampfdefinitionen löschen?")}));

    // Clears the recorded requests so that only the questions of AlleErgebnisseLoeschen are
    // counted below.
    dialoge.requests.clear();
    dialoge.Answer(MsgResult::Yes);
    dialoge.Answer(MsgResult::No);
    EXPECT_FALSE(loeschung->AlleErgebnisseLoeschen());
    EXPECT_EQ(Bestand(), vorher);
    EXPECT_EQ(Fragen(), (QStringList{QStringLiteral("Achtung!, Sie sind im Begriff, alle Ergebisse der Veranstaltung "
                                                  "zu löschen!Wirklich löschen?"),
                                   QStringLiteral("Wirklich alle Ergebnisse löschen?")}));
    // No information text appears, because no declined deletion reports success.
    EXPECT_TRUE(Informationen().isEmpty());
}

// A statement that fails after the first one ran leaves everything as it was.
TEST_F(Massenloeschung, FehlerMittendrinAendertNichts)
{
    // Both deletions empty Scheiben, so this trigger makes each of them fail after some statements
    // have already run. Unchanged counts afterwards show the earlier statements were undone.
    db::Ausfuehren(db(), "CREATE TRIGGER ScheibenBleiben BEFORE DELETE ON Scheiben "
                         "BEGIN SELECT RAISE(ABORT, 'Scheiben sind gesperrt'); END");
    const auto vorher = Bestand();
    EXPECT_FALSE(loeschung->AlleWettbewerbsdefLoeschen());
    EXPECT_EQ(Bestand(), vorher);
    EXPECT_FALSE(loeschung->AlleErgebnisseLoeschen());
    EXPECT_EQ(Bestand(), vorher);
    const QStringList fehler = Fehler();
    // Each failed call shows exactly one error. The first carries the database's message and ends
    // with the note that nothing was deleted.
    ASSERT_EQ(fehler.size(), 2);
    EXPECT_TRUE(fehler[0].contains(QStringLiteral("Scheiben sind gesperrt"))) << fehler[0].toStdString();
    EXPECT_TRUE(fehler[0].endsWith(QStringLiteral("Es wurde nichts gelöscht.")));
    EXPECT_TRUE(Informationen().isEmpty());
}

TEST_F(Massenloeschung, UnnoetigeErgebnisseBehaeltVerknuepfteZeilen)
{
    // A series row no result refers to, and a result without series rows.
    db::Ausfuehren(db(), "INSERT INTO Scheiben (Sch_id, Summe) VALUES (299, 50)");
    // Result 199 has no Zuordnung row, so it is unneeded. Series row 299 is unneeded because no
    // Zuordnung row points at it.
    db::Ausfuehren(db(), "INSERT INTO Ergebnis (Erg_id, Startnr, DP_Id) VALUES (199, 1, 11)");
    // A link without a series row keeps its result.
    db::Ausfuehren(db(), "INSERT INTO Ergebnis (Erg_id, Startnr, DP_Id) VALUES (198, 2, 12)");
    db::Ausfuehren(db(), "INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (198, 1, NULL)");

    // Expected afterwards: Scheiben keeps 201 and 202. Ergebnis keeps 101, 102 and 198, since a
    // link with a NULL series still counts. Zuordnung keeps all three of its rows. The cleanup
    // asks nothing and reports nothing.
    ASSERT_TRUE(loeschung->UnnoetigeErgebnisseEntfernen());
    EXPECT_FALSE(db::Wert(db(), "SELECT 1 FROM Scheiben WHERE Sch_id = 299").has_value());
    EXPECT_FALSE(db::Wert(db(), "SELECT 1 FROM Ergebnis WHERE Erg_id = 199").has_value());
    EXPECT_TRUE(db::Wert(db(), "SELECT 1 FROM Ergebnis WHERE Erg_id = 198").has_value());
    EXPECT_EQ(Anzahl("Scheiben"), 2);
    EXPECT_EQ(Anzahl("Ergebnis"), 3);
    EXPECT_EQ(Anzahl("Zuordnung"), 3);
    EXPECT_TRUE(dialoge.requests.empty());

    // After all results are deleted, every series row is one nobody needs.
    db::Ausfuehren(db(), "INSERT INTO Scheiben (Sch_id, Summe) VALUES (298, 50)");
    // In this schema, deleting the results also removes their Zuordnung rows. That leaves Scheiben
    // 201, 202 and 298 with no link, so all three must go.
    db::Ausfuehren(db(), "DELETE FROM Ergebnis");
    EXPECT_EQ(Anzahl("Zuordnung"), 0);
    ASSERT_TRUE(loeschung->UnnoetigeErgebnisseEntfernen());
    EXPECT_EQ(Anzahl("Scheiben"), 0);
}

} // namespace
