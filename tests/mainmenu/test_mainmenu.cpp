/*
 * Tests the main-menu model and its tree window against a competition database that each test
 * creates new. The fixture opens that database through TDMWK and has helpers that write
 * `Veranstaltung` rows and read back `Wert_str` for one `Option`. Each test builds a `TMenuModel`
 * that fetches its connection through a lambda, and scripts the user's answers in
 * `ScriptedMessages`. It then checks the model's state, the rows stored and the window's tree
 * items. The calls run in a fixed order: `LoadLock` comes before the lock queries, and
 * `BeginLockEdit` comes before `ToggleLockMark` and `EndLockEdit`.
 */
#include "core/database/competitiondb.h"
#include "core/database/dmwk.h"
#include "platform/sql.h"
#include "core/fenster/mainmenu/fhaupt.h"
#include "core/mainmenu/menumodel.h"
#include "core/settings/setupdat.h"
#include "platform/password.h"
#include "support/testsupport.h"

#include <QAction>
#include <QPushButton>
#include <QSqlRecord>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace orvo;
using testing_support::ScriptedMessages;

namespace {

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLowPasswordHashCost(true);
        const QString path = testing_support::FreshFolder("menu") + "/sport.mdb";
        QString error;
        // A fatal assertion inside `SetUp` makes gtest skip the test body, so no test runs without
        // an open database.
        ASSERT_TRUE(CreateCompetitionDatabase(path, &error)) << error.toStdString();
        ASSERT_TRUE(m_dmwk.DatenbankOeffnen(path, true)) << m_dmwk.LetzterFehler().toStdString();
    }
    QSqlDatabase db() const { return m_dmwk.Verbindung(); }
    // Writes one row whose `Option` is the profile, whose `Wert_str` is the node name and whose
    // `Wert_int` is the flag. The tests show that only a flag of 1 hides a node; a row with 0 is
    // stored but hides nothing.
    void lockRow(const QString &profile, const QString &node, int wertInt)
    {
        db::Ausfuehren(db(), "INSERT INTO Veranstaltung (Option, Wert_str, Wert_int) VALUES (:p, :n, :i)",
                       {{":p", profile}, {":n", node}, {":i", wertInt}});
    }
    // Ordered by rowid, so lists compare in insertion order and a test that expects a certain
    // order does not depend on how the engine returns the rows.
    QStringList rows(const QString &option)
    {
        QStringList out;
        for (const QSqlRecord &r : db::Zeilen(db(), "SELECT Wert_str FROM Veranstaltung WHERE Option = :o "
                                                    "ORDER BY rowid", {{":o", option}}))
            out << r.value(0).toString();
        return out;
    }
    // Gives every node of `MenuTable` a no-op handler. A node without a handler stays hidden (see
    // NodesWithoutWindowStayHidden), so this makes every node eligible before the lock rules
    // apply.
    TMenuModel model()
    {
        TMenuModel m([this] { return db(); }, m_meldungen);
        for (const TMenuNode &n : MenuTable())
            m.SetHandler(n.component, [] {});
        return m;
    }

    // The user of the test: a fresh script for each step.
    ScriptedMessages &Frisch()
    {
        m_meldungen.Reset();
        return m_meldungen;
    }

    // Declared before `m_dmwk` because members are built in declaration order, and `m_dmwk` is
    // built from `m_meldungen`.
    ScriptedMessages m_meldungen;
    TDMWK m_dmwk{m_meldungen};
};

} // namespace

TEST_F(MenuTest, LockRowsHideNodesOfTheProfile)
{
    lockRow("Lock", "TNSDellAllWettb", 1);
    lockRow("Lock", "TNSVereine", 0);
    // Names no menu node, so it must hide nothing and must not break loading.
    lockRow("Lock", "GibtEsNicht", 1);
    lockRow("Lock", "tnsstarterverw", 1);  // names compare exactly
    // Only the `Lock1` profile sees this row; in the first two cases it must stay visible.
    lockRow("Lock1", "TNSSetupAnm", 1);
    struct Case { bool festival; bool answerYes; const char *profile; QStringList hidden; };
    // The question is asked only for a festival. "Yes" switches to `Lock1`; "no" or no festival
    // keeps `Lock`.
    const Case cases[] = {
        {false, true, "Lock", {"TNSDellAllWettb"}},
        {true, false, "Lock", {"TNSDellAllWettb"}},
        {true, true, "Lock1", {"TNSSetupAnm"}},
    };
    for (const Case &c : cases) {
        TMenuModel m = model();
        int asked = 0;
        m.ChooseProfile(c.festival, [&] { ++asked; return c.answerYes; });
        EXPECT_EQ(asked, c.festival ? 1 : 0);
        EXPECT_EQ(m.Profile(), c.profile);
        m.LoadLock();
        for (const TMenuNode &n : MenuTable())
            EXPECT_EQ(m.IsLockHidden(n.component), c.hidden.contains(n.component)) << n.component.toStdString();
        // The fixture never writes a `PW` row, so the password menu stays off in every case.
        EXPECT_FALSE(m.PasswordMenuEnabled()) << "no PW row";
    }
}

TEST_F(MenuTest, NewPasswordMismatchStoresNothing)
{
    TMenuModel m = model();
    m.LoadLock();
    m.BeginLockEdit();
    m.ToggleLockMark("TNSVereine");
    ScriptedMessages &messages = Frisch();
    // The first answer is the new password and the second its confirmation. They differ, so the
    // edit fails with 1002 and writes no rows.
    messages.AnswerInput("geheim");
    messages.AnswerInput("anders");
    EXPECT_FALSE(m.EndLockEdit());
    EXPECT_EQ(messages.texts, QStringList{"Passwort wurde falsch bestätigt!! (Err: 1002)"});
    EXPECT_TRUE(rows("PW").isEmpty());
    EXPECT_TRUE(rows("Lock").isEmpty());
    EXPECT_TRUE(m.LockEditButtonVisible()) << "the button stays for another try";

    // Cancelling either question stores nothing either.
    ScriptedMessages &cancel = Frisch();
    cancel.AnswerInput("geheim");
    // Cancelling the confirmation ends the edit quietly, with no message and no row.
    cancel.CancelInput();
    EXPECT_FALSE(m.EndLockEdit());
    EXPECT_TRUE(cancel.texts.isEmpty());
    EXPECT_TRUE(rows("PW").isEmpty());
}

TEST_F(MenuTest, ConfirmedPasswordStoresAHashAndExactlyTheMarkedNodes)
{
    lockRow("Lock", "TNSDellAllWettb", 1);
    // A flag of 0 does not lock the node. After the edit this row must still be there, which is
    // why three `Lock` rows are expected below.
    lockRow("Lock", "TNSPassV", 0);
    TMenuModel m = model();
    m.LoadLock();
    m.BeginLockEdit();
    EXPECT_TRUE(m.IsSilver("TNSDellAllWettb")) << "locked nodes start marked";
    EXPECT_TRUE(m.ToggleLockMark("TNSDellAllWettb"));   // unmark; a leaf: the click is used up
    EXPECT_TRUE(m.ToggleLockMark("TNSVereine"));
    // Returning false means the click still opens or closes the group, yet the group is marked:
    // `TNSAnmeldung` ends up among the locked rows.
    EXPECT_FALSE(m.ToggleLockMark("TNSAnmeldung")) << "a group still opens or closes";
    ScriptedMessages &messages = Frisch();
    messages.AnswerInput("Schütz3");
    messages.AnswerInput("Schütz3");
    ASSERT_TRUE(m.EndLockEdit());
    EXPECT_TRUE(messages.texts.isEmpty());
    const QStringList pw = rows("PW");
    ASSERT_EQ(pw.size(), 1);
    EXPECT_TRUE(IsPasswordHash(pw.at(0)));
    EXPECT_FALSE(pw.at(0).contains("Schütz3"));
    QStringList locked;
    for (const QSqlRecord &r : db::Zeilen(db(), "SELECT Wert_str FROM Veranstaltung WHERE Option = 'Lock' AND Wert_int = 1"))
        locked << r.value(0).toString();
    locked.sort();
    // `TNSDellAllWettb` was unmarked, so its flagged row is gone. What is left are the two marked
    // nodes plus the unflagged `TNSPassV` row, three `Lock` rows in all.
    EXPECT_EQ(locked, (QStringList{"TNSAnmeldung", "TNSVereine"}));
    EXPECT_EQ(rows("Lock").size(), 3) << "the row with wert_int 0 is kept";
    EXPECT_FALSE(m.LockEditButtonVisible());
    EXPECT_TRUE(m.PasswordMenuEnabled());

    // Setting a new password asks for the current one first.
    m.BeginLockEdit();
    ScriptedMessages &wrong = Frisch();
    // Now that a `PW` row exists, the first input is checked against it. A wrong one stops at 1003
    // before any new password is asked for.
    wrong.AnswerInput("falsch");
    EXPECT_FALSE(m.EndLockEdit());
    EXPECT_EQ(wrong.texts, QStringList{"Passwortfehler (Err: 1003)"});
    EXPECT_EQ(rows("PW"), pw);

    // With no node marked, every lock row of the profile goes.
    m.BeginLockEdit();
    // Both marks are toggled off, so nothing is marked. The three inputs are the current password,
    // then the new one twice.
    m.ToggleLockMark("TNSAnmeldung");
    m.ToggleLockMark("TNSVereine");
    ScriptedMessages &again = Frisch();
    again.AnswerInput("Schütz3");
    again.AnswerInput("neu");
    again.AnswerInput("neu");
    ASSERT_TRUE(m.EndLockEdit());
    EXPECT_EQ(db::Wert(db(), "SELECT count(*) FROM Veranstaltung WHERE Option = 'Lock' AND Wert_int = 1")->toInt(), 0);
}

TEST_F(MenuTest, UnlockWrongCancelledAndRight)
{
    // Stored in clear text. The right unlock below turns it into a hash that still verifies as the
    // same word.
    db::Ausfuehren(db(), "INSERT INTO Veranstaltung (Option, Wert_str) VALUES ('PW', 'alt')");
    lockRow("Lock", "TNSVereine", 1);
    TMenuModel m = model();
    m.LoadLock();
    ASSERT_TRUE(m.PasswordMenuEnabled());
    ASSERT_TRUE(m.IsLockHidden("TNSVereine"));
    {
        ScriptedMessages &cancelled = Frisch();
        cancelled.CancelInput();
        // A cancelled question counts as neither a right nor a wrong password, so no message is
        // shown.
        EXPECT_FALSE(m.Unlock());
        EXPECT_TRUE(cancelled.texts.isEmpty()) << "a cancel is no wrong password";
    }
    {
        ScriptedMessages &wrong = Frisch();
        // An empty answer is a wrong password and leaves the lock in place.
        wrong.AnswerInput("");
        EXPECT_FALSE(m.Unlock());
        EXPECT_EQ(wrong.texts, QStringList{"Passwortfehler (Err: 1003)"});
        EXPECT_TRUE(m.IsLockHidden("TNSVereine"));
    }
    ScriptedMessages &right = Frisch();
    right.AnswerInput("alt");
    EXPECT_TRUE(m.Unlock());
    EXPECT_FALSE(m.IsLockHidden("TNSVereine"));
    EXPECT_FALSE(m.PasswordActive());
    // The old clear-text row became a hash; the lock rows stay.
    EXPECT_TRUE(IsPasswordHash(rows("PW").at(0)));
    EXPECT_TRUE(VerifyPassword(rows("PW").at(0), "alt"));
    EXPECT_EQ(rows("Lock"), QStringList{"TNSVereine"});
}

TEST_F(MenuTest, ReportNodesOfTheFourGroups)
{
    // Only the seven designs below remain, so each group's size can be checked exactly.
    db::Ausfuehren(db(), "DELETE FROM qrdesigns");   // without the default designs
    struct Design { const char *bez, *typ, *gruppe, *beschreibung; };
    const Design designs[] = {
        {"Startkarte", "Bolette", "Anmeldung", "Karte für den Start"},
        {"Startkarte klein", "KLEINE BOLETTE", "Anmeldung", ""},
        {"Teilnehmerliste", "Liste", "Anmeldung", ""},
        {"Auszahlliste", "Liste", "Auszahlung", "Preisgeld je Starter"},
        {"Ergebnis je Starter", "Liste", "Ergebnisabfrage", ""},
        {"Schussbild A4", "Liste", "Schussbilder", ""},
        {"Andere", "Liste", "Sonstige", ""},
    };
    for (const Design &d : designs)
        db::Ausfuehren(db(), "INSERT INTO qrdesigns (Bez, typ, Gruppe, Beschreibung) VALUES (:b, :t, :g, :d)",
                       {{":b", d.bez}, {":t", d.typ}, {":g", d.gruppe}, {":d", d.beschreibung}});
    TMenuModel m = model();
    ASSERT_TRUE(m.MenueAufbauen());
    const auto &anmeldung = m.ReportNodes("TNSReportsAnmeldung");
    ASSERT_EQ(anmeldung.size(), 3u);
    EXPECT_TRUE(anmeldung[0].mitStartnummer);
    EXPECT_TRUE(anmeldung[1].mitStartnummer) << "BOLETTE in any letter case is a ticket";
    EXPECT_FALSE(anmeldung[2].mitStartnummer);
    EXPECT_FALSE(m.ReportNodes("TNSAuszahlung")[0].mitStartnummer);
    // Here the type is `Liste`, yet the node asks for a start number: the group decides, not the
    // type.
    EXPECT_TRUE(m.ReportNodes("TNSErgabfrage")[0].mitStartnummer) << "every result query asks for a start number";
    EXPECT_TRUE(m.ReportNodes("TNSSchussbilder")[0].mitStartnummer);
    EXPECT_EQ(m.ReportNodes("TNSAuszahlung").size(), 1u);
    EXPECT_EQ(m.ReportNodes("TNSErgabfrage").size(), 1u);
    EXPECT_EQ(m.ReportNodes("TNSSchussbilder").size(), 1u);
    EXPECT_EQ(m.ReportHint(m.ReportNodes("TNSAuszahlung")[0].id), "Preisgeld je Starter");
    // An id with no design gives an empty hint rather than a failure.
    EXPECT_EQ(m.ReportHint(9999), "");
    EXPECT_EQ(m.Hint("TNSVereine"), "Angemeldete Vereine");
    EXPECT_EQ(m.Hint("TNSAnmeldung"), kHintGroup);

    // A default `QSqlDatabase` is not open, so the build fails and every query returns empty.
    TMenuModel closed([] { return QSqlDatabase(); }, m_meldungen);
    EXPECT_FALSE(closed.MenueAufbauen());
    EXPECT_TRUE(closed.ReportNodes("TNSReportsAnmeldung").empty());
    EXPECT_EQ(closed.ReportHint(1), "");
}

TEST_F(MenuTest, NodesWithoutWindowStayHidden)
{
    // Unlike the `model()` helper, only `TreeNodeShape63` gets a handler, so visibility depends on
    // handlers alone.
    TMenuModel m([this] { return db(); }, m_meldungen);
    m.SetHandler("TreeNodeShape63", [] {});
    EXPECT_TRUE(m.IsShown("TNSMain"));
    EXPECT_TRUE(m.IsShown("TreeNodeShape63"));
    EXPECT_TRUE(m.IsShown("TreeNodeShape46")) << "a group with a shown child";
    EXPECT_FALSE(m.IsShown("TNSVereine"));
    EXPECT_FALSE(m.IsShown("TreeNodeShape19")) << "no child of it exists yet";
    // Shown with no handler and no designs, so a report group is shown for its own sake.
    EXPECT_TRUE(m.IsShown("TNSAuszahlung")) << "report groups list designs";
}

// "Disziplinen" and "Eigene Listen" open their window on a click although
// nodes hang below them; a plain group does nothing on a click.
TEST_F(MenuTest, GroupsWithAWindowOfTheirOwnOpenItOnAClick)
{
    TMenuModel menue([this] { return db(); }, m_meldungen);
    TFHaupt window(menue, m_meldungen);
    int disziplinen = 0, listen = 0, vorlagen = 0;
    // Handlers are set through the window's model, the one `RebuildTree` and the click signal use.
    window.Model().SetHandler("TreeNodeShape9", [&] { ++disziplinen; });
    window.Model().SetHandler("TreeNodeShape52", [&] { ++listen; });
    window.Model().SetHandler("TreeNodeShape64", [&] { ++vorlagen; });
    window.RebuildTree();
    ASSERT_TRUE(window.Model().IsGroup("TreeNodeShape9"));
    emit window.Tree()->itemClicked(window.Item("TreeNodeShape9"), 0);
    emit window.Tree()->itemClicked(window.Item("TreeNodeShape52"), 0);
    emit window.Tree()->itemClicked(window.Item("TreeNodeShape64"), 0);
    // `TreeNodeShape5` has no handler set, so this click must leave all three counters unchanged.
    emit window.Tree()->itemClicked(window.Item("TreeNodeShape5"), 0);
    EXPECT_EQ(disziplinen, 1);
    EXPECT_EQ(listen, 1);
    EXPECT_EQ(vorlagen, 1);
}

TEST_F(MenuTest, WindowOnAFreshDatabase)
{
    TSetupdat setupdat;
    setupdat.VeranstaltungsTitel = "Schützenfest 2026";
    TMenuModel menue([this] { return db(); }, m_meldungen);
    TFHaupt window(menue, m_meldungen);
    // The window reads title, data source and engine version through these callbacks on each
    // build.
    window.EventTitle = [&setupdat] { return setupdat.VeranstaltungsTitel; };
    window.DataSource = [this] { return m_dmwk.DatenQuelle(); };
    window.EngineVersion = [] { return QString("3"); };
    window.Model().SetHandler("TNSSetupAnm", [] {});
    window.MenueAufbauen();
    window.show();
    EXPECT_EQ(window.windowTitle(), "Haupt - Menü");
    QTreeWidgetItem *root = window.Item("TNSMain");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), "Schützenfest 2026");
    EXPECT_TRUE(root->isExpanded());
    ASSERT_TRUE(window.Item("TNSAnmeldung"));
    EXPECT_TRUE(window.Item("TNSAnmeldung")->isExpanded());
    EXPECT_FALSE(window.Item("TNSAnmeldung")->isHidden());
    EXPECT_FALSE(window.Item("TNSSetupAnm")->isHidden());
    // No handler was set for `TNSVereine`, so it stays hidden even on a database with no locks.
    EXPECT_TRUE(window.Item("TNSVereine")->isHidden());
    EXPECT_TRUE(window.Item("TreeNodeShape5")->isHidden() || !window.Item("TreeNodeShape5")->isExpanded())
        << "Vorbereitung starts collapsed";
    EXPECT_TRUE(window.Item("TNSSchussbilder")->isExpanded());
    EXPECT_FALSE(window.Item("TNSAuszahlung")->isExpanded());
    // The design groups list the designs; without the printing module a
    // click says so plainly, with it the design goes to the print handler.
    db::Ausfuehren(db(), "INSERT INTO qrdesigns (Bez, typ, Gruppe) VALUES ('Auszahlliste', 'Liste', 'Auszahlung')");
    window.MenueAufbauen();
    EXPECT_FALSE(window.Item("TNSAuszahlung")->isHidden());
    QTreeWidgetItem *design = nullptr;
    for (int i = 0; i < window.Item("TNSAuszahlung")->childCount(); ++i)
        if (window.Item("TNSAuszahlung")->child(i)->text(0) == "Auszahlliste")
            design = window.Item("TNSAuszahlung")->child(i);
    ASSERT_TRUE(design);
    {
        ScriptedMessages &messages = Frisch();
        emit window.Tree()->itemClicked(design, 0);
        // With no `OnAuszNode` set, the click only reports that printing is unavailable.
        EXPECT_EQ(messages.texts, QStringList{"Das Drucken von Listen ist in dieser Version noch nicht verfügbar."});
    }
    QList<int> printed, asked;
    window.OnAuszNode = [&printed](int id) { printed << id; };
    emit window.Tree()->itemClicked(design, 0);
    EXPECT_EQ(printed.size(), 1);
    {
        // A result query asks for a start number; until that is wired it
        // says printing is not available.
        ScriptedMessages &messages = Frisch();
        QTreeWidgetItem *abfrage = window.Item("TNSErgabfrage")->child(0);
        ASSERT_TRUE(abfrage);
        emit window.Tree()->itemClicked(abfrage, 0);
        EXPECT_EQ(messages.texts.size(), 1);
        window.OnErgabfrNode = [&asked](int id) { asked << id; };
        emit window.Tree()->itemClicked(abfrage, 0);
        EXPECT_EQ(asked.size(), 1);
        // A result query goes to its own handler and never to the print handler, which stays at
        // one call.
        EXPECT_EQ(printed.size(), 1);
    }
    // A rebuild (after a settings window closed) keeps the groups as the user left them.
    window.Item("TNSAnmeldung")->setExpanded(false);
    window.RebuildTree();
    EXPECT_FALSE(window.Item("TNSAnmeldung")->isExpanded());
    window.Item("TNSAnmeldung")->setExpanded(true);
    EXPECT_TRUE(window.DataSourceText().startsWith("Data Source="));
    EXPECT_EQ(window.StatusEngine(), "SQLite-Version: 3");

    // The close guard: a guarded handler disables "S&chließen"; painting does not.
    window.repaint();
    EXPECT_TRUE(window.CloseAction()->isEnabled());
    window.ClickNode("TNSSetupAnm");
    EXPECT_FALSE(window.CloseAction()->isEnabled());

    // "Passworte" opens the lock-edit mode and shows "Passwort beenden".
    EXPECT_FALSE(window.PasswordButton()->isVisible());
    // Clicking `TreeNodeShape50` opens lock-edit mode. From then on a click marks a node silver,
    // shown as grey 192,192,192, instead of running its handler.
    window.ClickNode("TreeNodeShape50");
    EXPECT_TRUE(window.Model().LockEditMode());
    EXPECT_TRUE(window.PasswordButton()->isVisible());
    window.ClickNode("TNSSetupAnm");
    EXPECT_TRUE(window.Model().IsSilver("TNSSetupAnm"));
    EXPECT_EQ(window.Item("TNSSetupAnm")->foreground(0).color(), QColor(192, 192, 192));
}
