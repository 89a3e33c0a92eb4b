// Every node of the real main window that has a handler, clicked with the
// mouse as a user clicks it: its window (or its message, or its help topic)
// appears. A node wired by an area needs its row here; a shown node with a
// handler but without a row fails the test.
#include "kestrionapp.h"

#include "core/database/competitiondb.h"
#include "core/database/dmwk.h"
#include "core/fenster/disciplines/tfdiszidetdef.h"
#include "core/fenster/shootingtypes/tfschiessartdef.h"
#include "core/fenster/mainmenu/fhaupt.h"
#include "core/fenster/startup/aboutbox.h"
#include "core/mainmenu/menuknoten.h"
#include "core/mainmenu/menutable.h"
#include "platform/paths.h"
#include "platform/sql.h"
#include "shared/help.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWindow>
#include <QMouseEvent>
#include <QSet>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <array>

using namespace orvo;

namespace {

// What a click on the node shows: the class of the window that opens (modal
// or not), or (part of) a message text, or a help topic. Questions get their
// first offered answer.
struct TKnotenZeile {
    QString knoten;
    QString fenster;
    QString meldung;
    QString hilfe;
};

const std::vector<TKnotenZeile> &KnotenTabelle()
{
    static const std::vector<TKnotenZeile> tabelle = {
        {knoten::SchiessartenFestlegung, "TFSchiessartauswahl", {}, {}},
        {knoten::SchiessartenSperren, "TFSchiessartauswahl", {}, {}},
        {knoten::Disziplinen, "TFDisziDef", {}, {}},
        {knoten::Veranstaltungstitel, "TFormsetupAuswertung", {}, {}},
        {knoten::SetupRinglesegeraete, "TFormsetupAuswertung", {}, {}},
        {knoten::SchussbildDiagramm, "TFormsetupAuswertung", {}, {}},
        {knoten::Restriktionsstufe, "TFormsetupAuswertung", {}, {}},
        {knoten::Sortiereinstellungen, "TFormsetupAuswertung", {}, {}},
        {knoten::Exportpfad, "TFormsetupAuswertung", {}, {}},
        {knoten::Anmeldungseinstellungen, "TFormsetupAuswertung", {}, {}},
        {knoten::Neuanmeldung, "TFormPassnr", {}, {}},
        {knoten::Vereine, "TFormVerein", {}, {}},
        {knoten::Passdatenbank, {}, "Keine Passverwaltung angebunden", {}},
        {knoten::RinglesenOhneSpeichern, "TFormKalvoeinstellung", {}, {}},
        {knoten::Checklisten, {}, "Programmpunkt ist noch nicht enthalten", {}},
        {knoten::SqlEingabe, "TFormSQL", {}, {}},
        {knoten::Klassen, "TFKlassen", {}, {}},
        {knoten::Reportvorlagen, "TFReportvorlagen", {}, {}},
        {knoten::EigeneListen, "TFDesigns", {}, {}},
        {knoten::Ringlesegeraet, "TFRingles", {}, {}},
        {knoten::Manuell, "TFSchusseingabe", {}, {}},
        {knoten::Teilnehmerverwaltung, "TFormTeiln", {}, {}},
        {knoten::Mannschaftsmeldung, "TFormMs", {}, {}},
        {knoten::Sortieren, "TFSortieren", {}, {}},
        {knoten::Ergebnislisten, "TFRanglisten", {}, {}},
        {knoten::Urkunden, "TFRanglisten", {}, {}},
        {knoten::SonderListen, "TFRanglisten", {}, {}},
        {knoten::Waffen, "TFormWaffen", {}, {}},
        {knoten::Bolletten, "TFormBoul", {}, {}},
        {knoten::AnmeldungsBollette, "TFDesigns", {}, {}},
        {knoten::ErgebnisKorrektur, "TFDatenkorr", {}, {}},
        {knoten::Finale, {}, "Es ist bei keiner Disziplin ein Finale festgelegt!", {}},
        {knoten::AlleWettbewerbsdefLoeschen, {}, "Sie sind im Begriff, alle Wettkampfdefinitionen", {}},
        {knoten::AlleErgebnisseLoeschen, {}, "Sie sind im Begriff, alle Ergebisse", {}},
        {knoten::SepaExport, {}, "Keine Auszahlungspreise vorhanden", {}},
        // Last: it switches the menu into the lock-edit mode.
        {knoten::Passworte, {}, {}, "Setup_Passwort"},
    };
    return tabelle;
}

QString Klasse(const QObject *o)
{
    QString name = QString::fromLatin1(o->metaObject()->className());
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

QSet<QWidget *> SichtbareFenster()
{
    QSet<QWidget *> fenster;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            fenster.insert(w);
    return fenster;
}

class Menueknoten : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(SetupIniPath());
        QFile::remove(DefaultCompetitionDatabasePath());
        QString fehler;
        ASSERT_TRUE(CreateCompetitionDatabase(DefaultCompetitionDatabasePath(), &fehler)) << fehler.toStdString();
        DatenbankVorbereiten();
        programm = std::make_unique<TKestrionApp>(meldungen);
        VorDemStart();
        programm->Start();
    }
    // Rows the database holds before the program starts.
    virtual void DatenbankVorbereiten() {}
    // What main() does to the program before its start.
    virtual void VorDemStart() {}
    void TearDown() override
    {
        programm.reset();
        QFile::remove(DefaultCompetitionDatabasePath());
    }

    // Clicks the node's item in the tree with the mouse; returns the classes
    // of the windows that appeared (each closed again).
    QStringList Klicken(TFHaupt &haupt, QTreeWidgetItem *item)
    {
        QStringList gesehen;
        const QSet<QWidget *> vorher = SichtbareFenster();
        QTimer waechter;
        waechter.setInterval(20);
        QObject::connect(&waechter, &QTimer::timeout, [&gesehen] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                gesehen << Klasse(modal);
                QTest::keyClick(modal, Qt::Key_Escape);
                // A dialog that is not the active window refuses the close on
                // the offscreen platform; hiding it ends its loop as well.
                if (modal->isVisible())
                    modal->hide();
            }
        });
        waechter.start();
        QTreeWidget *baum = haupt.Tree();
        baum->scrollToItem(item);
        QTest::mouseClick(baum->viewport(), Qt::LeftButton, {}, baum->visualItemRect(item).center());
        waechter.stop();
        for (QWidget *w : SichtbareFenster() - vorher) {
            gesehen << Klasse(w);
            w->close();
        }
        return gesehen;
    }

    testing_support::ScriptedMessages meldungen;
    std::unique_ptr<TKestrionApp> programm;
};

} // namespace

TEST_F(Menueknoten, EveryShownNodeWithAHandlerOpensItsWindowOnAClick)
{
    TKestrionKontext &k = programm->Kontext();
    ASSERT_TRUE(k.Haupt);
    TFHaupt &haupt = *k.Haupt;
    haupt.show();
    haupt.Tree()->expandAll();

    // Every shown node with a handler has its row.
    QSet<QString> mitZeile;
    for (const TKnotenZeile &z : KnotenTabelle())
        mitZeile.insert(z.knoten);
    for (const TMenuNode &n : MenuTable()) {
        if (k.Menue.HasHandler(n.component) && k.Menue.IsShown(n.component)) {
            EXPECT_TRUE(mitZeile.contains(n.component))
                << "\"" << n.text.toStdString() << "\" (" << n.component.toStdString()
                << ") has a handler: add its row to KnotenTabelle()";
        }
    }

    for (const TKnotenZeile &z : KnotenTabelle()) {
        SCOPED_TRACE(z.knoten.toStdString());
        QTreeWidgetItem *item = haupt.Item(z.knoten);
        ASSERT_NE(item, nullptr);
        ASSERT_FALSE(item->isHidden()) << "a node with a handler is shown";
        meldungen.Reset();
        const QStringList fenster = Klicken(haupt, item);
        if (!z.fenster.isEmpty()) {
            EXPECT_TRUE(fenster.contains(z.fenster)) << fenster.join(", ").toStdString() << " | "
                                                     << meldungen.texts.join(" | ").toStdString();
        }
        if (!z.meldung.isEmpty()) {
            const QString alle = meldungen.texts.join(" | ");
            EXPECT_TRUE(alle.contains(z.meldung)) << alle.toStdString();
        }
        if (!z.hilfe.isEmpty()) {
            EXPECT_TRUE(meldungen.helpTopics.contains(z.hilfe)) << meldungen.helpTopics.join(", ").toStdString();
        }
        // The click on a group with a window of its own leaves the group as it
        // was (the handler may have rebuilt the tree).
        item = haupt.Item(z.knoten);
        ASSERT_NE(item, nullptr);
        if (item->childCount() > 0) {
            EXPECT_TRUE(item->isExpanded());
        }
    }
}

// The database missing at start: its one message at start, and a node whose
// window reads the database says that there is none, instead of a database
// error of the window; a settings node still opens its window.
class MenueknotenOhneDatenbank : public Menueknoten {
protected:
    void SetUp() override
    {
        QFile::remove(SetupIniPath());
        QFile::remove(DefaultCompetitionDatabasePath());
        programm = std::make_unique<TKestrionApp>(meldungen);
        programm->Start();
    }
};

TEST_F(MenueknotenOhneDatenbank, OneMessageAtStartAndNoWindowThatCannotRead)
{
    ASSERT_EQ(meldungen.texts.size(), 1) << meldungen.texts.join(" | ").toStdString();
    EXPECT_TRUE(meldungen.texts.at(0).startsWith("Verbindung mit Adoconnection1 fehlgeschlagen"));
    TFHaupt &haupt = *programm->Kontext().Haupt;
    haupt.show();
    haupt.Tree()->expandAll();
    for (const QString &knotenId : {knoten::Vereine, knoten::Neuanmeldung, knoten::Disziplinen}) {
        SCOPED_TRACE(knotenId.toStdString());
        meldungen.Reset();
        QTreeWidgetItem *item = haupt.Item(knotenId);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(Klicken(haupt, item).isEmpty());
        EXPECT_EQ(meldungen.texts, QStringList{"Es ist keine Wettkampfdatenbank geöffnet: Dieser Programmpunkt braucht "
                                               "sie. Bitte prüfen Sie den Datenpfad (Sorvik) und starten Sie das "
                                               "Programm neu."});
    }
    meldungen.Reset();
    EXPECT_TRUE(Klicken(haupt, haupt.Item(knoten::SetupRinglesegeraete)).contains("TFormsetupAuswertung"));
    EXPECT_FALSE(meldungen.texts.join(" ").contains("Driver not loaded")) << meldungen.texts.join(" | ").toStdString();
}

// A double click on a group with a window of its own still opens and closes
// the group.
TEST_F(Menueknoten, DoubleClickOnAGroupWithAWindowTogglesTheGroup)
{
    TFHaupt &haupt = *programm->Kontext().Haupt;
    haupt.show();
    haupt.Tree()->expandAll();
    QTreeWidget *baum = haupt.Tree();
    QTreeWidgetItem *gruppe = haupt.Item(knoten::SchiessartenFestlegung);
    ASSERT_NE(gruppe, nullptr);
    ASSERT_FALSE(haupt.Item(knoten::SchiessartenSperren)->isHidden());
    const bool vorher = gruppe->isExpanded();
    QTimer schliessen;
    schliessen.setInterval(20);
    QObject::connect(&schliessen, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            QTest::keyClick(modal, Qt::Key_Escape);
    });
    schliessen.start();
    // Press, release (the click opens the window, closed again), press and
    // the double click, as the window system delivers them.
    const QPoint punkt = baum->visualItemRect(gruppe).center();
    QTest::mouseClick(baum->viewport(), Qt::LeftButton, {}, punkt);
    QTest::mousePress(baum->viewport(), Qt::LeftButton, {}, punkt);
    QMouseEvent doppel(QEvent::MouseButtonDblClick, punkt, baum->viewport()->mapToGlobal(punkt), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(baum->viewport(), &doppel);
    QTest::mouseRelease(baum->viewport(), Qt::LeftButton, {}, punkt);
    schliessen.stop();
    gruppe = haupt.Item(knoten::SchiessartenFestlegung);
    EXPECT_NE(gruppe->isExpanded(), vorher);
}

// Closing the main window ends the program (its message loop), also while
// the splash window is still open: by "Datei › Schließen", by the tool bar
// and by the window's close button.
TEST_F(Menueknoten, ClosingTheMainWindowEndsTheProgram)
{
    struct Weg {
        const char *name;
        std::function<void(TFHaupt &)> schliessen;
    };
    const Weg wege[] = {
        {"Datei > Schliessen",
         [](TFHaupt &h) {
             QMenu *datei = h.menuBar()->findChildren<QMenu *>().value(0);
             ASSERT_NE(datei, nullptr);
             ASSERT_EQ(datei->title(), "Datei");
             datei->actions().value(0)->trigger();
         }},
        {"tool bar",
         [](TFHaupt &h) {
             auto *leiste = h.findChild<QToolBar *>(QStringLiteral("ToolBar1"));
             ASSERT_NE(leiste, nullptr);
             QWidget *knopf = leiste->widgetForAction(h.CloseAction());
             ASSERT_NE(knopf, nullptr);
             QTest::mouseClick(knopf, Qt::LeftButton);
         }},
        {"close button of the window", [](TFHaupt &h) { h.windowHandle()->close(); }},
    };
    for (const Weg &weg : wege) {
        SCOPED_TRACE(weg.name);
        TearDown();
        SetUp();
        TFHaupt &haupt = *programm->Kontext().Haupt;
        haupt.show();
        programm->Splash()->show();
        bool beendet = true;
        QTimer::singleShot(0, [&] { weg.schliessen(haupt); });
        QTimer::singleShot(5000, [&beendet] {
            beendet = false;
            QCoreApplication::exit(1);
        });
        QCoreApplication::exec();
        EXPECT_TRUE(beendet) << "the message loop still runs";
    }
}

// "Scheibenausgabe" is hidden when the main window is created and shown once
// the menu is unlocked with its password ("Passwort" of the menu bar); its
// click opens the cash desk.
class MenueknotenMitPasswort : public Menueknoten {
protected:
    void DatenbankVorbereiten() override
    {
        testing_support::TDirekt direkt(DefaultCompetitionDatabasePath());
        db::Ausfuehren(direkt.db(), QStringLiteral("INSERT INTO Veranstaltung (Option, Wert_str) VALUES ('PW', 'geheim')"));
    }
};

TEST_F(MenueknotenMitPasswort, ScheibenausgabeAppearsAfterTheUnlockAndOpensTheDesk)
{
    TKestrionKontext &k = programm->Kontext();
    TFHaupt &haupt = *k.Haupt;
    haupt.show();
    haupt.Tree()->expandAll();
    ASSERT_NE(haupt.Item(knoten::Scheibenausgabe), nullptr);
    EXPECT_TRUE(haupt.Item(knoten::Scheibenausgabe)->isHidden());
    EXPECT_FALSE(k.Menue.IsShown(knoten::Scheibenausgabe));

    QAction *passwort = nullptr;
    for (QAction *a : haupt.menuBar()->actions())
        if (a->text() == QLatin1String("Passwort") && !a->menu())
            passwort = a;
    ASSERT_NE(passwort, nullptr);
    ASSERT_TRUE(passwort->isEnabled());
    meldungen.Reset();
    meldungen.AnswerInput(QStringLiteral("geheim"));
    passwort->trigger();
    EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join(" | ").toStdString();
    QTreeWidgetItem *item = haupt.Item(knoten::Scheibenausgabe);
    ASSERT_NE(item, nullptr);
    ASSERT_FALSE(item->isHidden());
    EXPECT_TRUE(Klicken(haupt, item).contains("TFbarcode"));
}

// The main menu's help ("?" > "Hilfe") says that "Scheibenausgabe" appears
// only once the menu is unlocked, and how.
TEST_F(MenueknotenMitPasswort, TheMainMenuHelpSaysHowTheCashDeskAppears)
{
    TFHaupt &haupt = *programm->Kontext().Haupt;
    QAction *hilfe = nullptr;
    for (QAction *a : haupt.menuBar()->actions())
        if (a->menu() && a->text() == QLatin1String("?"))
            for (QAction *b : a->menu()->actions())
                if (b->text() == QLatin1String("Hilfe"))
                    hilfe = b;
    ASSERT_NE(hilfe, nullptr);
    meldungen.Reset();
    hilfe->trigger();
    ASSERT_EQ(meldungen.helpTopics, QStringList{"Willkommen"});
    QFile seite(HelpPage(meldungen.helpTopics.front()));
    ASSERT_TRUE(seite.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(seite.readAll());
    for (const char *teil : {"„Scheibenausgabe“", "ausgeblendet", "„Passworte“", "„Passwort beenden“",
                             "In der Menüleiste des Hauptmenüs „Passwort“"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(teil))) << teil;
}

// The definition editors open from a modal choice (the discipline list, the
// choice of the shooting type) and are modal themselves: the user's clicks
// reach them. A click into an editor's check list shows the clicked page.
// Opened again, the editor starts on its first page with that page's item
// marked in the check list, not the item clicked last time.
class MenueknotenMitDefinitionen : public Menueknoten {
protected:
    void DatenbankVorbereiten() override
    {
        testing_support::TDirekt direkt(DefaultCompetitionDatabasePath());
        db::Ausfuehren(direkt.db(),
                       QStringLiteral("INSERT INTO Wettb_def (ID, Titel, Sortierung) VALUES (901, 'LG Auflage', 'ringe')"));
        db::Ausfuehren(direkt.db(), QStringLiteral("INSERT INTO Wettk (Bezeichnung, Scheibentyp, ZehnerSerien, "
                                                   "SchussProZwSumme, SchussProScheibe, Max_GSerien, Teilermessung) "
                                                   "VALUES ('LG Auflage', 'LG 10er Band', 4, 10, 1, 10000, 'ZR')"));
    }
};

TEST_F(MenueknotenMitDefinitionen, EditorsOpenedFromAChoiceTakeTheUsersClicks)
{
    struct Fall {
        QString knoten;
        const char *auswahl;   // the modal choice the node opens
        const char *knopf;     // its tool button that opens the editor
        const char *editor;
        // A check-list item of the editor and the page it shows, one for
        // each opening (two clicks on one spot would make a double click).
        std::array<const char *, 2> seite;
        std::array<int, 2> seitenIndex;
        const char *erstes;    // the item of the first page
    };
    const Fall faelle[] = {
        {knoten::Disziplinen, "TFDisziDef", "Bearbeiten", "TFDisziDetDef", {"Schießarten", "Mindestanzahl"}, {1, 4},
         "Sortier-Modus"},
        {knoten::SchiessartenFestlegung, "TFSchiessartauswahl", "Auswahl übernehmen", "TFSchiessartDef",
         {"Titel", "Schussanzahl"}, {7, 2}, "Ergebnistyp"},
    };
    TFHaupt &haupt = *programm->Kontext().Haupt;
    haupt.show();
    haupt.Tree()->expandAll();
    for (std::size_t runde = 0; runde < 2; ++runde)
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.editor);
        SCOPED_TRACE(runde);
        bool auswahlGesehen = false;
        bool editorGesehen = false;
        QString modalUeberEditor;
        bool editorFenster = false;
        int seite = -1;
        int ersteSeite = -1;
        QString markiert;
        // The choice: take its first row with the tool button (returns when
        // the editor has closed), then leave the choice.
        QTimer auswahl;
        auswahl.setInterval(20);
        QObject::connect(&auswahl, &QTimer::timeout, [&] {
            QWidget *a = QApplication::activeModalWidget();
            if (!a || Klasse(a) != QLatin1String(f.auswahl) || auswahlGesehen)
                return;
            auswahlGesehen = true;
            auto *liste = a->findChild<QTreeWidget *>();
            if (liste && liste->topLevelItemCount() > 0) {
                liste->setCurrentItem(liste->topLevelItem(0));
                for (QToolBar *leiste : a->findChildren<QToolBar *>())
                    for (QAction *act : leiste->actions())
                        if (act->text() == QString::fromUtf8(f.knopf) && act->isVisible())
                            act->trigger();
            }
            if (a->isVisible())
                a->hide();
        });
        // The editor: which window is modal (the one that takes the user's
        // input), where it starts, and a click into its check list.
        QTimer editor;
        editor.setInterval(20);
        QObject::connect(&editor, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (Klasse(w) != QLatin1String(f.editor) || !w->isVisible() || editorGesehen)
                    continue;
                editorGesehen = true;
                QWidget *modal = QApplication::activeModalWidget();
                modalUeberEditor = modal ? Klasse(modal) : QStringLiteral("keines");
                editorFenster = QGuiApplication::modalWindow() == w->windowHandle();
                QTreeWidget *checkliste = nullptr;
                QStackedWidget *seiten = nullptr;
                if (auto *d = qobject_cast<TFDisziDetDef *>(w)) {
                    checkliste = d->CheckListe;
                    seiten = d->Seiten;
                } else if (auto *sa = qobject_cast<TFSchiessartDef *>(w)) {
                    checkliste = sa->CheckListe;
                    seiten = sa->Seiten;
                }
                if (checkliste && checkliste->currentItem())
                    markiert = checkliste->currentItem()->text(0);
                if (seiten)
                    ersteSeite = seiten->currentIndex();
                const QList<QTreeWidgetItem *> treffer =
                    checkliste ? checkliste->findItems(QString::fromUtf8(f.seite[runde]), Qt::MatchExactly)
                               : QList<QTreeWidgetItem *>{};
                if (!treffer.isEmpty() && seiten) {
                    checkliste->scrollToItem(treffer.front());
                    // Near the item's left edge: the check list may be narrow
                    // on the small offscreen screen.
                    const QRect r = checkliste->visualItemRect(treffer.front());
                    QTest::mouseClick(checkliste->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 4, r.center().y()));
                    seite = seiten->currentIndex();
                }
                w->hide();
            }
        });
        auswahl.start();
        editor.start();
        QTreeWidget *baum = haupt.Tree();
        QTreeWidgetItem *item = haupt.Item(f.knoten);
        ASSERT_NE(item, nullptr);
        baum->scrollToItem(item);
        QTest::mouseClick(baum->viewport(), Qt::LeftButton, {}, baum->visualItemRect(item).center());
        auswahl.stop();
        editor.stop();

        ASSERT_TRUE(auswahlGesehen);
        ASSERT_TRUE(editorGesehen) << meldungen.texts.join(" | ").toStdString();
        EXPECT_EQ(modalUeberEditor, QString::fromUtf8(f.editor));
        EXPECT_TRUE(editorFenster);
        EXPECT_EQ(seite, f.seitenIndex[runde]) << "the click on \"" << f.seite[runde] << "\" shows its page";
        EXPECT_EQ(ersteSeite, 0);
        EXPECT_EQ(markiert, QString::fromUtf8(f.erstes));
    }
}

// The program as main() starts it: the database the settings name is opened
// beside the building of the windows, and the settings row takes that
// connection over (the upgrade of an older file was done there).
class StartMitVorab : public Menueknoten {
protected:
    void DatenbankVorbereiten() override
    {
        QString fehler;
        const QString name = QStringLiteral("vorab_alt");
        ASSERT_TRUE(VerbindungOeffnen(DefaultCompetitionDatabasePath(), name, &fehler).isOpen());
        db::Ausfuehren(QSqlDatabase::database(name, false), QStringLiteral("DROP TABLE Starter_option"));
        VerbindungEntfernen(name);
    }
    void VorDemStart() override { programm->SetVorab(TKestrionApp::DatenbankVorabOeffnen()); }
};

TEST_F(StartMitVorab, TheSettingsRowTakesTheConnectionOverAndTheMenuShowsTheEvent)
{
    TKestrionKontext &k = programm->Kontext();
    EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join(" | ").toStdString();
    ASSERT_TRUE(k.DMWK->Verbunden());
    EXPECT_EQ(k.DMWK->DatenQuelle(), DefaultCompetitionDatabasePath());
    EXPECT_TRUE(k.DMWK->LetzteAktualisierung().contains(QStringLiteral("Starter_option")))
        << k.DMWK->LetzteAktualisierung().join(u',').toStdString();
    EXPECT_FALSE(k.Vorab) << "spent once the settings are loaded";
    EXPECT_EQ(QSqlDatabase::connectionNames().filter(QStringLiteral("orvo_sport_")).size(), 1);
    // The tree was built once the datasets were loaded.
    TFHaupt &haupt = *k.Haupt;
    haupt.show();
    haupt.Tree()->expandAll();
    QTreeWidgetItem *item = haupt.Item(knoten::Vereine);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isHidden());
}
