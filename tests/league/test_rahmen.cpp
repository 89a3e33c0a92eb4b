// The league program's frame: its commands, the match windows it routes
// to, the recent files and the close rule, driven as a user would.
#include "fenstertest.h"
#include "league/fenster/aboutbox.h"
#include "league/fenster/programm/falkettprogramm.h"
#include "league/fenster/feinstellung.h"
#include "league/fenster/formsetup.h"
#include "league/fenster/mainform.h"
#include "league/fenster/wettkampffenster.h"
#include "shared/dateiversion.h"
#include "shared/fenster/hilfe.h"
#include "support/testsupport.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace orvo;
using namespace orvo::liga;
using liga_test::BeiNaechstemDialog;

namespace {

// A match window that records what the frame asks of it.
class FakeWettkampf : public TWettkampfFenster {
public:
    // The log is held by reference, so the fixture's list must outlive the window. The name
    // becomes Dateiname and tags every log line.
    FakeWettkampf(QString name, QStringList &protokoll) : m_name(std::move(name)), m_protokoll(protokoll) {}

    bool geaendert = false;
    bool sortierbar = false;
    bool abbrechen = false;                 // Cancel in its close question
    std::function<void()> beimSchliessen;   // what its close question does (a save)

    void SetGeaendert(bool g)
    {
        geaendert = g;
        // The signal makes the frame evaluate its command states again. Save follows the changed
        // flag only through this call, not through a direct write to geaendert.
        emit ZustandGeaendert();
    }
    bool Geaendert() const override { return geaendert; }
    bool SortierenErlaubt() const override { return sortierbar; }
    QString Dateiname() const override { return m_name; }
    // The log line is written before the Cancel check, so a refused close is still recorded.
    bool CanCloseChild() override
    {
        m_protokoll << "schliessen " + m_name;
        if (abbrechen)
            return false;
        if (beimSchliessen)
            beimSchliessen();
        // On success the window closes its own sub-window. The frame then drops it from its
        // children once the deferred deletion has run.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        return true;
    }
    void SaveCompetition() override { m_protokoll << "speichern " + m_name; }
    void SaveCompetitionAs() override { m_protokoll << "speichern unter " + m_name; }
    void ExportOnlineReport() override { m_protokoll << "export " + m_name; }
    void MailCompetition() override { m_protokoll << "mail " + m_name; }
    void PrintProtocol() override { m_protokoll << "drucken " + m_name; }
    void EditGuestTeam() override { m_protokoll << "gast " + m_name; }
    void EditHeader() override { m_protokoll << "kopf " + m_name; }
    void SortTeams() override { m_protokoll << "sortieren " + m_name; }

private:
    QString m_name;
    QStringList &m_protokoll;
};

// dialoge and ordner are declared before programm because members start in declaration order, and
// programm's initialiser uses both.
struct Rahmen : ::testing::Test {
    QString ordner = testing_support::FreshFolder("rahmen");
    testing_support::ScriptedMessages dialoge;
    TFalkettProgramm programm{ordner, dialoge};
    QStringList protokoll;
    // The frame reads its time from this value through Uhr, so each test sets the clock before it
    // activates or closes the frame.
    qint64 zeit = 100000;
    // Counts the windows that Neu creates, which gives the names Unbenannt1, Unbenannt2 and so on.
    int neue = 0;

    void SetUp() override
    {
        programm.Start();
        // Uhr is replaced after Start, so every later time the frame reads comes from zeit.
        form().Uhr = [this] { return zeit; };
    }
    TMainForm &form() { return *programm.MainForm(); }

    FakeWettkampf *NeuesKind(const QString &name)
    {
        auto *k = new FakeWettkampf(name, protokoll);
        // KindHinzufuegen places the window in the MDI area, which makes parentWidget a
        // QMdiSubWindow.
        form().KindHinzufuegen(k);
        return k;
    }
    void BefehleGeben(bool email = false)
    {
        TWettkampfBefehle b;
        // Email decides whether the e-mail command stays visible; CaptionMenusAndCommands checks
        // this.
        b.Email = email;
        b.Drucken = true;
        // Neu names each window by the counter and adds it as a child. Commands that need a match
        // but find none call it, as in HeaderAndGuestStartAMatchWhenNoneIsActive.
        b.Neu = [this]() -> TWettkampfFenster * {
            ++neue;
            return NeuesKind(QStringLiteral("Unbenannt%1").arg(neue));
        };
        b.Oeffnen = [this] { protokoll << "oeffnen"; };
        b.HistorieOeffnen = [this](const QString &pfad) { protokoll << "historie " + pfad; };
        form().SetWettkampfBefehle(b);
    }
    // The frame becomes the active window (or, when it is already, gets the event again).
    void Aktivieren()
    {
        form().activateWindow();
        (void)QTest::qWaitForWindowActive(&form(), 1000);
        QEvent e(QEvent::ActivationChange);
        QCoreApplication::sendEvent(&form(), &e);
    }
};

} // namespace

TEST_F(Rahmen, CaptionMenusAndCommands)
{
    // The expected caption ends in exactly two spaces.
    EXPECT_EQ(form().windowTitle(), "Pelvane - Rundenwettkampfprogramm  ");
    EXPECT_TRUE(form().isVisible());
    QStringList menues;
    // Hidden menu entries are left out of the comparison.
    for (QAction *a : form().menuBar()->actions())
        if (a->isVisible())
            menues << a->text();
    EXPECT_EQ(menues, QStringList({"&Datei", "Wettkampf", "Einstellungen", "&Fenster", "&Hilfe"}));

    const struct {
        QAction *aktion;
        const char *text;
        const char *kurz;
        bool sichtbar;
    } befehle[] = {
        {form().FileNew1, "&Neuer Rundenwettkampf", "Ctrl+N", true},
        {form().FileOpen1, "Ö&ffnen", "Ctrl+O", true},
        {form().Schlieen1, "S&chließen", "", true},
        {form().FileSave1, "&Speichern", "Ctrl+S", true},
        {form().FileSaveAs1, "Speichern &unter...", "", true},
        {form().ExportOnlinemelder1, "Export Onlinemelder", "", true},
        // The program gives every command, e-mail included.
        {form().Senden, "E-Mail senden", "", true},
        {form().Filedrucken, "Drucken", "Ctrl+P", true},
        {form().FileExit1, "&Beenden", "", true},
        {form().Gastmannschaft, "Gastmannschaft", "", true},
        {form().Kopfdaten, "Kopfdaten", "", true},
        {form().Sortieren, "Sortieren", "", true},
        {form().Heimmannschaften, "Heimmannschaften", "", true},
        {form().Optionen1, "Optionen", "", true},
        {form().WindowCascade1, "Ü&berlappend", "", true},
        {form().WindowTileHorizontal1, "Hori&zontal anordnen", "", true},
        {form().WindowTileVertical1, "&Vertikal anordnen", "", true},
        {form().WindowMinimizeAll1, "&Alle verkleinern", "", true},
        {form().ActionHileOnline, "Hilfe", "F1", true},
        {form().BedienungdesHilfesystems1, "Bedienung des Hilfesystems", "", true},
        {form().HelpAbout1, "&Info...", "", true},
    };
    for (const auto &b : befehle) {
        EXPECT_EQ(b.aktion->text(), QString::fromUtf8(b.text)) << b.aktion->objectName().toStdString();
        // An action without a shortcut gives an empty string.
        EXPECT_EQ(b.aktion->shortcut().toString(), b.kurz) << b.text;
        EXPECT_EQ(b.aktion->isVisible(), b.sichtbar) << b.text;
    }
    // The toolbar text of these actions differs from their menu text.
    EXPECT_EQ(form().FileOpen1->iconText(), "Öffnen eines RW");
    EXPECT_EQ(form().Senden->iconText(), "Email");
    EXPECT_TRUE(form().ToolBar1->actions().contains(form().Heimmannschaften));

    // Without the e-mail command: all but e-mail.
    BefehleGeben();
    // Before SetWettkampfBefehle every command was visible. A command set without e-mail hides
    // only Senden.
    for (const auto &b : befehle)
        EXPECT_EQ(b.aktion->isVisible(), b.aktion != form().Senden) << b.text;
}

TEST_F(Rahmen, EnabledRulesFollowTheMatchWindows)
{
    BefehleGeben(true);
    // With no match window, every command that acts on a match is disabled.
    EXPECT_FALSE(form().Schlieen1->isEnabled());
    EXPECT_FALSE(form().FileSave1->isEnabled());
    for (QAction *a : {form().FileSaveAs1, form().Senden, form().Filedrucken, form().Gastmannschaft,
                       form().Kopfdaten, form().Sortieren})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    for (QAction *a : {form().FileNew1, form().FileOpen1, form().ExportOnlinemelder1, form().FileExit1,
                       form().Heimmannschaften, form().Optionen1, form().WindowCascade1, form().ActionHileOnline,
                       form().HelpAbout1})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    // "Export Onlinemelder" without a match does nothing.
    form().ExportOnlinemelder1->trigger();
    EXPECT_TRUE(protokoll.isEmpty());

    // New goes through the Neu callback, which adds Unbenannt1 and makes it the active child.
    form().FileNew1->trigger();
    ASSERT_EQ(form().Kinder().size(), 1);
    // The cast holds because this fixture adds only FakeWettkampf windows.
    auto *k = static_cast<FakeWettkampf *>(form().AktivesKind());
    for (QAction *a : {form().Schlieen1, form().FileSaveAs1, form().Senden, form().Filedrucken,
                       form().Gastmannschaft, form().Kopfdaten})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_FALSE(form().FileSave1->isEnabled()) << "enabled exactly while the match is changed";
    EXPECT_FALSE(form().Sortieren->isEnabled()) << "only when the match may be sorted";
    k->SetGeaendert(true);
    EXPECT_TRUE(form().FileSave1->isEnabled());
    k->sortierbar = true;
    // Changing sortierbar emits nothing, so this SetGeaendert call is what makes the frame pick up
    // the new Sortieren state together with Save.
    k->SetGeaendert(false);
    EXPECT_FALSE(form().FileSave1->isEnabled());
    EXPECT_TRUE(form().Sortieren->isEnabled());
    form().FileSave1->trigger();
    EXPECT_TRUE(protokoll.isEmpty()) << "an unchanged match is not saved";
    // Marks the match changed so that Save in the loop below reaches the window.
    k->SetGeaendert(true);

    // Every command goes to the active match window.
    for (QAction *a : {form().FileSave1, form().FileSaveAs1, form().ExportOnlinemelder1, form().Senden,
                       form().Filedrucken, form().Gastmannschaft, form().Kopfdaten, form().Sortieren})
        a->trigger();
    // Open goes to the Oeffnen callback and not to a match window.
    form().FileOpen1->trigger();
    EXPECT_EQ(protokoll, QStringList({"speichern Unbenannt1", "speichern unter Unbenannt1", "export Unbenannt1",
                                      "mail Unbenannt1", "drucken Unbenannt1", "gast Unbenannt1", "kopf Unbenannt1",
                                      "sortieren Unbenannt1", "oeffnen"}));
    protokoll.clear();
    form().Schlieen1->trigger();
    // Runs the pending deferred deletions, so Kinder no longer counts the closed window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(protokoll, QStringList({"schliessen Unbenannt1"}));
    EXPECT_TRUE(form().Kinder().isEmpty());
    // With no child left, the match commands are disabled again.
    EXPECT_FALSE(form().Schlieen1->isEnabled());
    EXPECT_FALSE(form().Kopfdaten->isEnabled());
}

TEST_F(Rahmen, HeaderAndGuestStartAMatchWhenNoneIsActive)
{
    auto &meldungen = dialoge;
    BefehleGeben();
    NeuesKind("a.RW");
    // a.RW stays open but no child is active.
    form().MdiArea()->setActiveSubWindow(nullptr);
    ASSERT_EQ(form().AktivesKind(), nullptr);
    // With no active match, Kopfdaten creates Unbenannt1 through Neu and sends the command there
    // without a message.
    form().Kopfdaten->trigger();
    EXPECT_EQ(protokoll, QStringList({"kopf Unbenannt1"}));
    EXPECT_TRUE(meldungen.texts.isEmpty());
    form().MdiArea()->setActiveSubWindow(nullptr);
    // Gastmannschaft does the same, but first shows a message. That leaves three children: a.RW,
    // Unbenannt1 and Unbenannt2.
    form().Gastmannschaft->trigger();
    EXPECT_EQ(meldungen.texts, QStringList({"Ein neuer Wettbewerb wird angelegt"}));
    EXPECT_EQ(protokoll.last(), "gast Unbenannt2");
    EXPECT_EQ(form().Kinder().size(), 3);
}

TEST_F(Rahmen, RecentFilesKeepTheirPathWhateverItHolds)
{
    // Before any command set exists the list is empty, so the menu gets no entries.
    form().RebuildRecentMenu();
    EXPECT_TRUE(form().HistorieAktionen().isEmpty()) << "an empty list shows no entries";
    programm.Einstellungen().Historie = {"/daten/Tom & Jerry.RW", "", "/daten/b.RW", "", "/daten/c.RW"};
    // Setting the commands rebuilds the recent-files menu from the list changed above.
    BefehleGeben();
    const QList<QAction *> eintraege = form().HistorieAktionen();
    ASSERT_EQ(eintraege.size(), 3) << "positions 2 and 4 empty: the entries 1, 3 and 5";
    // "&" is doubled in the text so it is shown as typed. The trigger below shows that the action
    // keeps the single "&" in its path.
    EXPECT_EQ(eintraege[0]->text(), "/daten/Tom && Jerry.RW") << "shown as it is, no accelerator";
    EXPECT_EQ(eintraege[1]->data().toString(), "/daten/b.RW");
    EXPECT_EQ(eintraege[2]->data().toString(), "/daten/c.RW");
    // They stand after "&Beenden", behind a separator.
    const QList<QAction *> datei = form().Datei1->actions();
    const qsizetype beenden = datei.indexOf(form().FileExit1);
    // After Beenden come one separator and three entries, which gives five positions counting
    // Beenden.
    ASSERT_EQ(datei.size(), beenden + 5);
    EXPECT_TRUE(datei[beenden + 1]->isSeparator());
    EXPECT_EQ(datei[beenden + 2], eintraege[0]);
    eintraege[0]->trigger();
    EXPECT_EQ(protokoll, QStringList({"historie /daten/Tom & Jerry.RW"}));

    // A match saved under a new path comes first (the fifth drops out);
    // activating the frame builds the menu again.
    form().HistorieEintragen("/daten/neu.RW");
    ASSERT_EQ(form().HistorieAktionen().size(), 3);
    EXPECT_EQ(form().HistorieAktionen()[0]->data().toString(), "/daten/neu.RW");
    EXPECT_EQ(form().HistorieAktionen()[2]->data().toString(), "/daten/b.RW");
    // Fills the empty fifth position directly in the settings. The menu changes only when
    // Aktivieren rebuilds it, from 3 entries to 4.
    programm.Einstellungen().Historie[4] = "/daten/e.RW";
    Aktivieren();
    EXPECT_EQ(form().HistorieAktionen().size(), 4);
}

TEST_F(Rahmen, ClosingAsksOnlyShortlyAfterAnActivation)
{
    auto &meldungen = dialoge;
    // The clock reads 1000 when the frame is activated, and the frame records that value.
    zeit = 1000;
    Aktivieren();
    EXPECT_EQ(form().LetzteAktivierung(), 1000);
    // 3000 is 2000 ms after the activation, still inside the window, so the frame asks. The
    // scripted No then keeps it open.
    zeit = 3000;
    meldungen.Answer(MsgResult::No);
    EXPECT_FALSE(form().close());
    EXPECT_EQ(meldungen.texts, QStringList({"Programm beenden ?"}));
    EXPECT_EQ(meldungen.requests[0].buttons, mbYes | mbNo);
    EXPECT_TRUE(form().isVisible());

    meldungen.texts.clear();
    // 3001 is 2001 ms after the activation, so Beenden closes the frame without asking.
    zeit = 3001;
    form().FileExit1->trigger();   // "&Beenden"
    EXPECT_FALSE(form().isVisible()) << "more than 2000 ms after the activation: no question";
    EXPECT_TRUE(meldungen.texts.isEmpty());
}

TEST_F(Rahmen, ClosingClosesEveryMatchFirstAndThenWritesTheRecentList)
{
    auto &meldungen = dialoge;
    BefehleGeben();
    FakeWettkampf *erster = NeuesKind("erster.RW");
    FakeWettkampf *zweiter = NeuesKind("zweiter.RW");
    // Both windows are changed. The first one saves during its own close, and the second answers
    // Cancel.
    erster->geaendert = zweiter->geaendert = true;
    // The first is saved by its close question under a path not yet in the list.
    erster->beimSchliessen = [this] { form().HistorieEintragen("/daten/erster.RW"); };
    zweiter->abbrechen = true;
    zeit = 50000;   // long after the last activation
    EXPECT_FALSE(form().close()) << "Cancel in the second keeps the program";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The second window was added last and is active, so it is asked first. Its Cancel stops the
    // close before the first is asked.
    EXPECT_EQ(protokoll, QStringList({"schliessen zweiter.RW"})) << "the active window is asked first";

    // Once more, the second answers Cancel again after the first was closed.
    protokoll.clear();
    // Making the first window active changes the order: it is asked first, closes, and then the
    // second cancels.
    form().MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(erster->parentWidget()));
    EXPECT_FALSE(form().close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(protokoll, QStringList({"schliessen erster.RW", "schliessen zweiter.RW"}));
    EXPECT_EQ(form().Kinder().size(), 1) << "the first window is closed already";
    // Even though the first window added a path, the settings file stays unwritten because the
    // close failed.
    EXPECT_FALSE(QFile::exists(programm.EinstellungsDatei())) << "nothing written while a match stays open";

    zweiter->abbrechen = false;
    // With the second window now accepting, the close succeeds and the settings are written. The
    // History section lists the first window's path as entry 1.
    EXPECT_TRUE(form().close());
    QFile f(programm.EinstellungsDatei());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("[History]\r\n1=/daten/erster.RW\r\n"))
        << "a match saved on quitting is in the list";
    // No question is asked, since 50000 lies far past the 2000 ms after an activation.
    EXPECT_TRUE(meldungen.texts.isEmpty());
}

TEST_F(Rahmen, WindowArrangements)
{
    BefehleGeben();
    NeuesKind("a.RW");
    NeuesKind("b.RW");
    form().resize(1000, 700);
    // Lets the resize take effect so that the viewport rectangle used below has its final size.
    QCoreApplication::processEvents();
    const QRect flaeche = form().MdiArea()->viewport()->rect();
    const QList<QMdiSubWindow *> fenster = form().MdiArea()->subWindowList();
    form().WindowTileHorizontal1->trigger();
    // Horizontal tiling stacks the windows at full width, each half the height.
    EXPECT_EQ(fenster[0]->geometry(), QRect(0, 0, flaeche.width(), flaeche.height() / 2));
    EXPECT_EQ(fenster[1]->geometry().top(), flaeche.height() / 2);
    EXPECT_EQ(fenster[1]->geometry().width(), flaeche.width());
    form().WindowTileVertical1->trigger();
    // Vertical tiling puts them side by side, each half the width.
    EXPECT_EQ(fenster[0]->geometry(), QRect(0, 0, flaeche.width() / 2, flaeche.height()));
    EXPECT_EQ(fenster[1]->geometry().left(), flaeche.width() / 2);
    form().WindowCascade1->trigger();
    // Cascading puts each later window lower than the one before.
    EXPECT_LT(fenster[0]->geometry().top(), fenster[1]->geometry().top());
    EXPECT_FALSE(fenster[0]->isMaximized());
    form().WindowMinimizeAll1->trigger();
    EXPECT_TRUE(fenster[0]->isMinimized());
    EXPECT_TRUE(fenster[1]->isMinimized());
}

TEST_F(Rahmen, HelpAboutSettingsAndHomeTeamsOpenTheirWindows)
{
    form().ActionHileOnline->trigger();
    // F1 requests topic "10" and then the contents topic, in that order.
    EXPECT_EQ(dialoge.helpTopics, QStringList({"10", "Falkett_Inhalt"})) << "topic 10, then the contents";
    form().BedienungdesHilfesystems1->trigger();
    EXPECT_EQ(dialoge.helpTopics.last(), "Hilfe_Bedienung");
    // The program shows a topic in its help window.
    programm.HilfeZeigen("Falkett_Inhalt");
    ASSERT_NE(programm.Hilfe(), nullptr);
    EXPECT_TRUE(programm.Hilfe()->isVisible());
    EXPECT_EQ(programm.Hilfe()->CurrentTopic(), "Falkett_Inhalt");
    programm.Hilfe()->close();

    QString titel, version;
    // The handler gets the next dialog shown, reads its title, checks the About box and closes it
    // itself.
    BeiNaechstemDialog([&](QWidget *w) {
        titel = w->windowTitle();
        if (auto *box = liga_test::Als<TAboutBox>(w)) {
            version = box->Version->text();
            EXPECT_EQ(box->ProductName->text(), "Pelvane-Rundenwettkampfprogramm");
            box->OKButton->click();
        }
    });
    form().HelpAbout1->trigger();
    EXPECT_EQ(titel, "Info");
    // The version stamped into the running program file.
    EXPECT_EQ(version, "Version: " + GetFileVersionText(QString())) << version.toStdString();

    BeiNaechstemDialog([&](QWidget *w) {
        titel = w->windowTitle();
        // Rejecting closes the settings dialog without applying anything.
        static_cast<QDialog *>(w)->reject();
    });
    form().Optionen1->trigger();
    EXPECT_EQ(titel, "Grundeinstellungen");

    BeiNaechstemDialog([&](QWidget *w) {
        titel = w->windowTitle();
        static_cast<QDialog *>(w)->reject();
    });
    form().Heimmannschaften->trigger();
    EXPECT_EQ(titel, "Heimmannschaften festlegen");
}

TEST(FalkettProgramm, CreationOrder)
{
    testing_support::ScriptedMessages dialoge;
    TFalkettProgramm programm(testing_support::FreshFolder("reihenfolge"), dialoge);
    QStringList klassen, erzeugt;
    // Each entry names a class in creation order, and Erzeugen marks those built when the program
    // is created.
    for (const TErzeugung &e : programm.Erzeugungsreihenfolge()) {
        klassen << e.Klasse;
        if (e.Erzeugen)
            erzeugt << e.Klasse;
    }
    EXPECT_EQ(klassen, QStringList({"TMainForm", "TFormsetupAuswertung", "TAboutBox", "TFImages", "TFEinstellung",
                                    "TFormKalvoeinstellung", "TFormRinglesen", "TFormKopfdaten", "TFGast",
                                    "TFSchusseingabe", "TFDiagramm", "TQRESProtokoll", "TFRMAnsteuerung",
                                    "TFormQR3x20", "TQRProtokoll"}));
    // Seven of the fifteen listed classes are created; the others are left out.
    EXPECT_EQ(erzeugt, QStringList({"TMainForm", "TFormsetupAuswertung", "TAboutBox", "TFEinstellung",
                                    "TFormKalvoeinstellung", "TFGast", "TFRMAnsteuerung"}));
    // After Start, the guest form and the control form exist and the main form is shown.
    programm.Start();
    EXPECT_NE(programm.FGast(), nullptr);
    EXPECT_NE(programm.FRMAnsteuerung(), nullptr);
    EXPECT_TRUE(programm.MainForm()->isVisible());
}
