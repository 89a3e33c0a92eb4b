// The team entry without a window: the diff of tree and stored rows, the
// numbering of a club's teams with the limit question, the duplicate
// question, and the save in one transaction.
#include "regfixture.h"

#include "registration/mannschaften/mannschaftsmeldung.h"

#include <QSqlRecord>

using namespace orvo;
using regtest::RegFixture;

namespace {

// Builds a tree team whose members carry only a start number and an empty text, which is all that
// the diff cases supply. mannId -1 marks a team that is not yet stored.
TMeldungTeam T(int mannId, const QString &name, std::initializer_list<int> mitglieder)
{
    TMeldungTeam t;
    t.mannId = mannId;
    t.name = name;
    for (int s : mitglieder)
        t.mitglieder.push_back({s, QString()});
    return t;
}

} // namespace

TEST(MeldungsDiff, TreeAgainstStoredRows)
{
    const std::vector<TGespeicherteMannschaft> gespeichert{
        {1, QStringLiteral("A 1"), {10, 11, 12}},
        {2, QStringLiteral("B 1"), {20, 21}},
        {3, QStringLiteral("C 1"), {30}},
    };
    struct Fall {
        const char *name;
        std::vector<TMeldungTeam> baum;
        TMeldungsDiff diff;
    };
    // A TMeldungsDiff is listed as {deleted Mann_ids, removed (Mann_id, Startnr), renamed
    // (Mann_id, name), tree indices of new teams, added (Mann_id, Startnr)}. The members of a new
    // team appear in none of the member lists, and a start number given twice in one team is added
    // once.
    const std::vector<Fall> faelle{
        {"unchanged", {T(1, "A 1", {10, 11, 12}), T(2, "B 1", {20, 21}), T(3, "C 1", {30})}, {}},
        {"new team with members",
         {T(1, "A 1", {10, 11, 12}), T(2, "B 1", {20, 21}), T(3, "C 1", {30}), T(-1, "D 1", {40, 41})},
         {{}, {}, {}, {3}, {}}},
        {"renamed", {T(1, "A eins", {10, 11, 12}), T(2, "B 1", {20, 21}), T(3, "C 1", {30})},
         {{}, {}, {{1, "A eins"}}, {}, {}}},
        {"deleted team with its members", {T(1, "A 1", {10, 11, 12}), T(3, "C 1", {30})}, {{2}, {}, {}, {}, {}}},
        {"member removed and members added, one twice",
         {T(1, "A 1", {10, 12, 13, 13}), T(2, "B 1", {20, 21, 10}), T(3, "C 1", {30})},
         {{}, {{1, 11}}, {}, {}, {{1, 13}, {2, 10}}}},
        // A member whose starter row is gone is still in the tree
        // ("fehlender Startereintrag") and stays.
        {"missing starter kept", {T(1, "A 1", {10, 11, 12}), T(2, "B 1", {20, 21}), T(3, "C 1", {30})}, {}},
        {"everything at once", {T(-1, "E 1", {50}), T(3, "C neu", {31})},
         {{1, 2}, {{3, 30}}, {{3, "C neu"}}, {0}, {{3, 31}}}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        // Worked case "everything at once": teams 1 and 2 are absent, so they are deleted. C 1
        // loses 30, gains 31 and is renamed "C neu". E 1 with mannId -1 at tree index 0 is new,
        // and its member 50 appears nowhere else.
        EXPECT_EQ(MeldungsDiff(gespeichert, f.baum), f.diff);
    }
}

// Each test gets a team discipline, starters 1 to 3 with starter 1 named Eva, and a
// TMannschaftsmeldung. That object reads the database through the lambda, turns a club number into
// "Verein " + number, and asks its questions through meldungen, whose queued answers the tests
// set.
class Meldung : public RegFixture {
protected:
    void SetUp() override
    {
        RegFixture::SetUp();
        disziplin = Disziplin(QStringLiteral("LG Mannschaft"));
        Starter(1, QStringLiteral("1"));
        Starter(2, QStringLiteral("2"));
        Starter(3, QStringLiteral("3"));
        db::Ausfuehren(db(), QStringLiteral("UPDATE Starter SET Vorname = 'Eva' WHERE Startnr = 1"));
        logik = std::make_unique<TMannschaftsmeldung>(
            [this] { return db(); }, [](const QString &nr) { return QStringLiteral("Verein ") + nr; }, *meldungen);
    }
    // Inserts a discipline sorted by 'ringe' and returns its new id; the team flag is stored
    // through db::JaNeinWert.
    int Disziplin(const QString &titel, bool mannschaft = true)
    {
        return db::Ausfuehren(db(), QStringLiteral("INSERT INTO Wettb_def (Titel, Sortierung, mannschaft) VALUES (:t, 'ringe', :m)"),
                              {{":t", titel}, {":m", db::JaNeinWert(mannschaft)}})
            .lastInsertId()
            .toInt();
    }
    // One line per stored team in Mann_id order, as "name|Vereinsnr|Wettb_id [start numbers
    // ascending]", for example "Musterdorf I|123001|5 [1 2 3 …]" when the discipline has id 5.
    QStringList Gespeichert() const
    {
        QStringList out;
        for (const QSqlRecord &r : db::Zeilen(db(), QStringLiteral("SELECT Mann_id, name, Vereinsnr, Wettb_id FROM Mannschaft "
                                                                   "ORDER BY Mann_id"))) {
            QStringList m;
            for (const QSqlRecord &s : db::Zeilen(db(), QStringLiteral("SELECT Startnr FROM Mann_Teiln WHERE Mann_id = :m "
                                                                       "ORDER BY Startnr"),
                                                  {{":m", r.value(0)}}))
                m << s.value(0).toString();
            out << QStringLiteral("%1|%2|%3 [%4]")
                       .arg(r.value(1).toString(), r.value(2).toString(), r.value(3).toString(), m.join(u' '));
        }
        return out;
    }
    // The tree in its own order, as "team name: member texts joined by '; '".
    QStringList Baum() const
    {
        QStringList out;
        for (const TMeldungTeam &t : logik->Teams()) {
            QStringList m;
            for (const TMeldungMitglied &x : t.mitglieder)
                m << x.text;
            out << t.name + QStringLiteral(": ") + m.join(QStringLiteral("; "));
        }
        return out;
    }

    int disziplin = 0;
    std::unique_ptr<TMannschaftsmeldung> logik;
};

TEST_F(Meldung, ClubsAreNumberedAndTheLimitAsks)
{
    // This option row gives the discipline the limit of 2 teams per club that the question text
    // quotes.
    db::Ausfuehren(db(), QStringLiteral("INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In, Wert_ST, Wert_float) "
                                        "VALUES (:d, 'MANNmode', 3, 'WETTK', 2)"),
                   {{":d", disziplin}});
    ASSERT_TRUE(logik->Oeffnen());
    EXPECT_EQ(logik->Disziplin()->titel, QStringLiteral("LG Mannschaft"));
    // VereinEinfuegen returns the tree index of the new team. The first two teams of 123001 and
    // the first of 124002 ask nothing.
    EXPECT_EQ(logik->VereinEinfuegen(QStringLiteral("123001")), std::optional<std::size_t>(0));
    EXPECT_EQ(logik->VereinEinfuegen(QStringLiteral("123001")), std::optional<std::size_t>(1));
    EXPECT_EQ(logik->VereinEinfuegen(QStringLiteral("124002")), std::optional<std::size_t>(2));
    EXPECT_TRUE(meldungen->texts.isEmpty());
    // The third team of a club asks: No adds nothing, Yes adds it.
    meldungen->Answer(MsgResult::No);
    // With No the third team of 123001 is not added and the result is empty. With Yes it is
    // appended at index 3, and both questions are recorded.
    EXPECT_FALSE(logik->VereinEinfuegen(QStringLiteral("123001")));
    meldungen->Answer(MsgResult::Yes);
    EXPECT_EQ(logik->VereinEinfuegen(QStringLiteral("123001")), std::optional<std::size_t>(3));
    EXPECT_EQ(meldungen->texts.value(0),
              QStringLiteral("Dies ist die 3. Mannschaft von Verein Verein 123001 Im Wettbewerb sollen aber nur 2 "
                             "Mannschaften pro Verein starten. Trotzdem einfügen?"));
    EXPECT_EQ(meldungen->texts.size(), 2);
    // Numbers count per club, not per tree position: 123001 gets 1, 2 and 3, and 124002 gets 1.
    EXPECT_EQ(Baum(), (QStringList{"Verein 123001 1, VNR: 123001: ", "Verein 123001 2, VNR: 123001: ",
                                   "Verein 124002 1, VNR: 124002: ", "Verein 123001 3, VNR: 123001: "}));
    EXPECT_TRUE(logik->Geaendert());
}

TEST_F(Meldung, StarterInTwoTeamsAsksAndIsNeverTwiceInOne)
{
    ASSERT_TRUE(logik->Oeffnen());
    logik->VereinEinfuegen(QStringLiteral("123001"));
    logik->VereinEinfuegen(QStringLiteral("124002"));
    // StarterEinfuegen takes a tree index and a start number. The same starter twice in one team
    // is refused without a question, and the same starter in another team asks.
    EXPECT_TRUE(logik->StarterEinfuegen(0, 1));
    EXPECT_FALSE(logik->StarterEinfuegen(0, 1)) << "once per team, without a question";
    EXPECT_TRUE(meldungen->texts.isEmpty());
    meldungen->Answer(MsgResult::No);
    EXPECT_FALSE(logik->StarterEinfuegen(1, 1));
    EXPECT_EQ(meldungen->texts,
              QStringList{"Startnr 1 ist gehört schon zu Mannschaft Verein 123001 1, VNR: 123001\nTrotzdem einfügen?"});
    meldungen->Answer(MsgResult::Yes);
    EXPECT_TRUE(logik->StarterEinfuegen(1, 1));
    // A start number without a starter row.
    EXPECT_TRUE(logik->StarterEinfuegen(1, 99));
    EXPECT_EQ(Baum(), (QStringList{"Verein 123001 1, VNR: 123001: Startnr 1, Eva Alt",
                                   "Verein 124002 1, VNR: 124002: Startnr 1, Eva Alt; fehlender Startereintrag"}));
}

TEST_F(Meldung, SaveRenameDeleteAndReload)
{
    // With two team disciplines and one single discipline, Disziplinen lists only the two team
    // ones. Oeffnen chose KK Mannschaft, so DisziplinWaehlen switches back to the one from SetUp,
    // and nothing is stored under andere.
    const int andere = Disziplin(QStringLiteral("KK Mannschaft"));
    Disziplin(QStringLiteral("Einzel"), false);
    ASSERT_TRUE(logik->Oeffnen());
    ASSERT_EQ(logik->Disziplinen().size(), 2u);
    EXPECT_EQ(logik->Disziplin()->titel, QStringLiteral("KK Mannschaft"));
    logik->DisziplinWaehlen(disziplin);

    logik->VereinEinfuegen(QStringLiteral("123001"));
    logik->VereinEinfuegen(QStringLiteral("124002"));
    // No limit of members: 150 members are stored.
    for (int s = 4; s <= 150; ++s)
        Starter(s, QString::number(s));
    for (int s = 1; s <= 150; ++s)
        logik->StarterEinfuegen(0, s);
    logik->StarterEinfuegen(1, 2);   // asked, first answer Yes
    ASSERT_TRUE(logik->Speichern());
    EXPECT_FALSE(logik->Geaendert());
    // All 150 members of the first team are stored; there is no upper bound.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Mann_Teiln t JOIN Mannschaft m ON m.Mann_id = t.Mann_id "
                                    "WHERE m.name = 'Verein 123001 1, VNR: 123001'")),
              150);
    EXPECT_EQ(Baum().value(1), QStringLiteral("Verein 124002 1, VNR: 124002: Startnr 2, Alt"));
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Mannschaft WHERE Wettb_id = :d"), {{":d", andere}}), 0);

    // Rename the first, delete the second (its members go with it), remove
    // one member: only that changes.
    logik->Umbenennen(0, QStringLiteral("Musterdorf I"));
    meldungen->Answer(MsgResult::Yes);
    // Index 149 is start number 150, because members 1 to 150 were added in order. Its question is
    // the second text; the first was the question about starter 2.
    ASSERT_TRUE(logik->Loeschen(0, std::size_t{149}));
    meldungen->Answer(MsgResult::Yes);
    // Deleting team 1 also drops its member 2. After saving, one team with 149 member rows is
    // left.
    ASSERT_TRUE(logik->Loeschen(1));
    ASSERT_TRUE(logik->Speichern());
    const QStringList gespeichert = Gespeichert();
    ASSERT_EQ(gespeichert.size(), 1);
    EXPECT_TRUE(gespeichert.front().startsWith(QStringLiteral("Musterdorf I|123001|%1 [1 2 3 ").arg(disziplin)));
    EXPECT_FALSE(gespeichert.front().contains(QStringLiteral(" 150]")));
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Mann_Teiln")), 149);
    EXPECT_EQ(meldungen->texts.value(1), QStringLiteral("Startnr 150, Alt wirklich löschen?"));
}

// The trigger makes every member insert abort, so the save fails after the rename and the new team
// were already written. The stored rows equal the earlier ones, which shows the whole save is
// undone, and one message reports the failure.
TEST_F(Meldung, ASaveThatFailsChangesNothing)
{
    ASSERT_TRUE(logik->Oeffnen());
    logik->VereinEinfuegen(QStringLiteral("123001"));
    logik->StarterEinfuegen(0, 1);
    ASSERT_TRUE(logik->Speichern());
    const QStringList vorher = Gespeichert();

    logik->Umbenennen(0, QStringLiteral("Neu"));
    logik->VereinEinfuegen(QStringLiteral("124002"));
    logik->StarterEinfuegen(1, 2);
    // A member row that cannot be written fails the save after the rename
    // and the new team were written.
    db::Ausfuehren(db(), QStringLiteral("CREATE TRIGGER kaputt BEFORE INSERT ON Mann_Teiln "
                                        "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    EXPECT_FALSE(logik->Speichern());
    EXPECT_EQ(meldungen->texts.size(), 1);
    EXPECT_EQ(Gespeichert(), vorher);
    // The tree and the changed flag survive the failed save, so dropping the trigger and saving
    // again stores both teams.
    EXPECT_TRUE(logik->Geaendert());
    EXPECT_EQ(Baum().size(), 2) << "the tree keeps the edits";
    EXPECT_EQ(logik->Teams().front().name, QStringLiteral("Neu"));

    db::Ausfuehren(db(), QStringLiteral("DROP TRIGGER kaputt"));
    ASSERT_TRUE(logik->Speichern());
    EXPECT_EQ(Gespeichert().size(), 2);
}

TEST_F(Meldung, DiscardAndTheQuestionBeforeLeaving)
{
    ASSERT_TRUE(logik->Oeffnen());
    // Without changes, AenderungenKlaeren returns true and asks nothing.
    EXPECT_TRUE(logik->AenderungenKlaeren());
    EXPECT_TRUE(meldungen->texts.isEmpty()) << "nothing changed: no question";
    logik->VereinEinfuegen(QStringLiteral("123001"));

    // Verwerfen asks first: Abort keeps the tree, Ok reloads it empty.
    meldungen->Answer(MsgResult::Abort);
    EXPECT_FALSE(logik->Verwerfen());
    EXPECT_EQ(Baum().size(), 1);
    meldungen->Answer(MsgResult::Ok);
    EXPECT_TRUE(logik->Verwerfen());
    EXPECT_TRUE(Baum().isEmpty());
    EXPECT_EQ(meldungen->texts.value(0), QStringLiteral("ACHTUNG! Alle Änderungen gehen verloren! Fortsetzen?"));

    struct Fall {
        MsgResult antwort;
        bool weiter;
        int gespeichert;
    };
    // Each round reloads and adds one unsaved team, then answers "Änderungen speichern?": Abort
    // stops leaving and saves nothing, No leaves without saving, and Yes saves, giving the single
    // stored team.
    for (const Fall &f : {Fall{MsgResult::Abort, false, 0}, Fall{MsgResult::No, true, 0}, Fall{MsgResult::Yes, true, 1}}) {
        logik->Laden();
        logik->VereinEinfuegen(QStringLiteral("124002"));
        meldungen->Reset();
        meldungen->Answer(f.antwort);
        EXPECT_EQ(logik->AenderungenKlaeren(), f.weiter);
        EXPECT_EQ(meldungen->texts, QStringList{"Änderungen speichern?"});
        EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Mannschaft")), f.gespeichert);
    }
}

TEST_F(Meldung, WithoutTeamDisciplines)
{
    // With no team discipline, Oeffnen fails with its message, and later inserts add nothing.
    db::Ausfuehren(db(), QStringLiteral("UPDATE Wettb_def SET mannschaft = 0"));
    EXPECT_FALSE(logik->Oeffnen());
    EXPECT_EQ(meldungen->texts, QStringList{"Keine Mannschaftswettbewerbe definiert!"});
    EXPECT_FALSE(logik->VereinEinfuegen(QStringLiteral("123001")));
}
