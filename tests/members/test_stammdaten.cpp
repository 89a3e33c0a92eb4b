// The windows of fee levels, fee calculation, classes, activity and honour
// types, reached from the real main window's menu and buttons.
#include "members/dm.h"
#include "members/fenster/datengitter.h"
#include "members/fenster/fmg.h"
#include "members/fenster/tfbeitrageexcec.h"
#include "members/fenster/tftabelleneditor.h"
#include "mgfixture.h"
#include "mgprogramm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace orvo;
using mgtest::KnopfKlicken;
using mgtest::MenueKlicken;
using mgtest::OffenerEditor;
using mgtest::Taste;
using mgtest::Tippen;

namespace {

// Typen fills the fresh database that the tests share: members 1 to 4, three activity types in
// groups B, A and C, one honour type, one fee level "A" of 30 that every member carries, and
// activity rows for members 1 to 3; the counts checked below come from this data, for example
// "Jugendleiter" (id 2) is held by members 1 and 3 and "Fahnenträger" by none.
void Typen(const QSqlDatabase &db)
{
    for (int nr = 1; nr <= 4; ++nr)
        mgtest::Mitglied(db, nr, "Name" + QString::number(nr), "Vorname" + QString::number(nr));
    // The groups are inserted as B, A, C, so a grid ordered by group shows a different order than
    // the ids do.
    for (const char *sql : {"INSERT INTO Aktivitaetenaw (FU_id, Bezeichnung, Gruppe) VALUES (1, 'Kassier', 'B')",
                            "INSERT INTO Aktivitaetenaw (FU_id, Bezeichnung, Gruppe) VALUES (2, 'Jugendleiter', 'A')",
                            "INSERT INTO Aktivitaetenaw (FU_id, Bezeichnung, Gruppe) VALUES (3, 'Fahnenträger', 'C')",
                            "INSERT INTO EhrungenAW (EH_id, Bezeichnung) VALUES (1, 'Silberne Nadel')",
                            "INSERT INTO Aktivitaeten (Fu_id, MG_nr) VALUES (1, 1), (1, 2), (1, 3), (2, 1), (2, 3)",
                            "INSERT INTO Beitragsstufen (Stufe, Bezeichnung, Betrag) VALUES ('A', 'Aktive', 30)"})
        db::Ausfuehren(db, QString::fromUtf8(sql));
    db::Ausfuehren(db, "UPDATE Mitglieder SET Beitragsstufe = 'A'");
}

// Editor casts an opened window to the table editor; when the cast fails, the EXPECT names the
// window's object name, or "kein Fenster" for null, and the null that is returned lets the caller
// stop with ASSERT_TRUE.
TFTabellenEditor *Editor(QWidget *w)
{
    auto *e = qobject_cast<TFTabellenEditor *>(w);
    EXPECT_TRUE(e) << (w ? w->objectName().toStdString() : "kein Fenster");
    return e;
}

} // namespace

TEST(Stammdaten, MenuEntriesOpenTheirWindows)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(Typen));
    TFMG &fmg = *p.k.FMG;
    // Each case gives the menu and its entry, the window title that is expected and the object
    // name of the window class.
    struct Fall {
        const char *menue;
        QString eintrag;
        const char *titel;
        const char *fenster;
    };
    const Fall faelle[] = {
        {"MenueAbrechnung", mgmenue::Beitragsstufen, "Beitragsstufen", "TFBeitragsstufen"},
        {"MenueAbrechnung", mgmenue::BeitraegeAusrechnen, "Beiträge errechnen", "TFBeitrageExcec"},
        {"", mgmenue::Aktivitaeten, "Aktivitäten", "TFAktivitaetenAuswahl"},
        {"", mgmenue::Ehrungen, "Ehrungen", "TFEhrungenAuswahl"},
        {"", mgmenue::Klassen, "Klassen", "TFKlassen"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.titel);
        QString titel;
        QString name;
        int zeilen = -1;
        // The callback runs while the opened window is shown: it records the object name and, for
        // table editors only, the grid's row count; zeilen stays -1 for every other window.
        EXPECT_TRUE(MenueKlicken(fmg, QString::fromLatin1(f.menue), f.eintrag, &titel, [&](QWidget *w) {
            name = w->objectName();
            if (auto *e = qobject_cast<TFTabellenEditor *>(w))
                zeilen = e->Gitter->model()->rowCount();
        }));
        EXPECT_EQ(titel, QString::fromUtf8(f.titel));
        EXPECT_EQ(name, QString::fromLatin1(f.fenster));
        if (name == "TFKlassen") {
            // Typen adds no class rows, so the twelve counted are the ones the database already
            // brings.
            EXPECT_EQ(zeilen, 12);
        }
        if (name == "TFAktivitaetenAuswahl") {
            // These are the three activity types that Typen inserts.
            EXPECT_EQ(zeilen, 3);
        }
    }
    // Opening all five windows must not raise a single message.
    EXPECT_TRUE(p.meldungen.texts.isEmpty()) << p.meldungen.texts.join('\n').toStdString();
    // The rebooking asks first (its list and the moving: test_druck.cpp).
    p.meldungen.Answer(MsgResult::Cancel);
    EXPECT_TRUE(MenueKlicken(fmg, "MenueAbrechnung", mgmenue::Umbuchen));
    EXPECT_EQ(p.meldungen.texts, QStringList{"Es werden alle Beiträge auf die entsprechenden Mitglieder umgebucht."});
}

TEST(Stammdaten, EditorsHelpAndDeleteQuestions)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(Typen));
    // Each case gives the menu entry, the help topic that the help button has to request, and the
    // question that the delete button has to ask.
    struct Fall {
        QString eintrag;
        const char *menue;
        const char *thema;
        const char *frage;
    };
    const Fall faelle[] = {
        {mgmenue::Beitragsstufen, "MenueAbrechnung", "Mitgliederverwaltung_allgemein.htm#Abrechnung",
         "\"Aktive\" wirklich löschen?"},
        {mgmenue::Klassen, "", "Mitgliederverwaltung_allgemein.htm#Klassen", "\"Damenklasse\" wirklich löschen?"},
        {mgmenue::Aktivitaeten, "", "Mitgliederverwaltung_allgemein.htm#1",
         "Achtung! Es werden bei allen Mitgliedern der Eintrag \"Jugendleiter\" gelöscht"},
        {mgmenue::Ehrungen, "", "Mitgliederverwaltung_allgemein.htm#Ehrungen",
         "Achtung! Es werden bei allen Mitgliedern der Eintrag \"Silberne Nadel\" gelöscht"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.thema);
        // The messages and help topics of the previous case are cleared, then a Cancel is queued
        // so that the delete question is refused.
        p.meldungen.Reset();
        p.meldungen.Answer(MsgResult::Cancel);
        int vorher = -1;
        int nachher = -1;
        EXPECT_TRUE(MenueKlicken(*p.k.FMG, QString::fromLatin1(f.menue), f.eintrag, nullptr, [&](QWidget *w) {
            TFTabellenEditor *e = Editor(w);
            ASSERT_TRUE(e);
            QTest::mouseClick(e->HilfeKnopf, Qt::LeftButton);
            // The second class row ("DK"), the first row elsewhere.
            e->Gitter->setCurrentIndex(e->Gitter->model()->index(e->Art().Name == "TFKlassen" ? 1 : 0, 0));
            vorher = e->Gitter->model()->rowCount();
            // The question is answered with the queued Cancel, so the row count before and after
            // must be equal.
            QTest::mouseClick(e->LoeschenKnopf, Qt::LeftButton);
            nachher = e->Gitter->model()->rowCount();
        }));
        // Only the single help click of this case may record a topic.
        EXPECT_EQ(p.meldungen.helpTopics, QStringList{QString::fromLatin1(f.thema)});
        EXPECT_EQ(p.meldungen.texts, QStringList{QString::fromUtf8(f.frage)});
        EXPECT_EQ(nachher, vorher) << "cancelled";
    }
}

TEST(Stammdaten, DeletingAnActivityTypeKeepsTheMembersOtherActivities)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(Typen));
    EXPECT_TRUE(MenueKlicken(*p.k.FMG, "", mgmenue::Aktivitaeten, nullptr, [&](QWidget *w) {
        TFTabellenEditor *e = Editor(w);
        ASSERT_TRUE(e);
        // Ordered by group: "Jugendleiter" (A), "Kassier" (B), "Fahnenträger" (C).
        e->Gitter->setCurrentIndex(e->Gitter->model()->index(1, 0));
        QTest::mouseClick(e->LoeschenKnopf, Qt::LeftButton);
        EXPECT_EQ(e->Gitter->model()->rowCount(), 2);
    }));
    // A separate direct connection reads what was stored in the file, not what the program's
    // tables hold in memory.
    mgtest::TDirekt d(p.k.DM->Pfad());
    QStringList rest;
    for (const QSqlRecord &r : db::Zeilen(d.db(), "SELECT MG_nr, Fu_id FROM Aktivitaeten ORDER BY MG_nr, Fu_id"))
        rest << r.value(0).toString() + ":" + r.value(1).toString();
    EXPECT_EQ(rest, (QStringList{"1:2", "3:2"}));
}

TEST(Stammdaten, SearchFillsTheFilteredListOfTheMainWindow)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(Typen));
    TFMG &fmg = *p.k.FMG;
    auto *seiten = fmg.findChild<QTabWidget *>("Seiten");
    struct Fall {
        int zeile;
        const char *titel;
        int mitglieder;
    };
    // "Jugendleiter" has members 1 and 3, "Fahnenträger" none.
    const Fall faelle[] = {{0, "Filter:  Jugendleiter", 2}, {2, "Filter:  Fahnenträger", 0}};
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.titel);
        // Each case starts on the single-member page, so the switch to the filtered page can only
        // come from the search.
        fmg.ZeigeSeite(TFMG::SeiteEinzeldaten);
        EXPECT_TRUE(MenueKlicken(fmg, "", mgmenue::Aktivitaeten, nullptr, [&](QWidget *w) {
            TFTabellenEditor *e = Editor(w);
            ASSERT_TRUE(e);
            e->Gitter->setCurrentIndex(e->Gitter->model()->index(f.zeile, 0));
            QTest::mouseClick(e->SuchenKnopf, Qt::LeftButton);
            // A search with a stored type row closes the editor.
            EXPECT_FALSE(e->isVisible());
        }));
        EXPECT_EQ(seiten->currentIndex(), TFMG::SeiteGefiltert);
        EXPECT_EQ(p.k.DM->ADsuche().Titel(), QString::fromUtf8(f.titel));
        EXPECT_EQ(p.k.DM->ADsuche().rowCount(), f.mitglieder);
    }
    // Without a stored type row the search does nothing.
    fmg.ZeigeSeite(TFMG::SeiteEinzeldaten);
    EXPECT_TRUE(MenueKlicken(fmg, "", mgmenue::Ehrungen, nullptr, [&](QWidget *w) {
        TFTabellenEditor *e = Editor(w);
        ASSERT_TRUE(e);
        auto &tabelle = p.k.DM->ADEH_AW();
        // An appended row that is not yet stored becomes the current row; Suchen then returns
        // false, the editor stays open and the page does not change, and NeueZeileVerwerfen
        // removes the row again.
        e->Gitter->setCurrentIndex(tabelle.index(tabelle.ZeileAnfuegen(), 0));
        EXPECT_FALSE(e->Suchen());
        EXPECT_TRUE(e->isVisible());
        tabelle.NeueZeileVerwerfen();
    }));
    EXPECT_EQ(seiten->currentIndex(), TFMG::SeiteEinzeldaten);
}

// A type added in the window of the menu is offered at once in the
// drop-down of the member's rows.
TEST(Stammdaten, TypesAddedFromTheMenuAreOfferedAtOnceInTheMembersRows)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(Typen));
    struct Fall {
        QString menue;
        const char *name;
        bool aktivitaeten;
    };
    for (const Fall &f : {Fall{mgmenue::Aktivitaeten, "Schießwart", true}, Fall{mgmenue::Ehrungen, "Goldene Nadel", false}}) {
        SCOPED_TRACE(f.name);
        // typen is the table that the editor's grid shows; zeilen, further down, holds the shown
        // member's rows whose drop-downs offer those types.
        TDatenTabelle &typen = f.aktivitaeten ? p.k.DM->ADAK_ausw() : p.k.DM->ADEH_AW();
        EXPECT_TRUE(MenueKlicken(*p.k.FMG, "", f.menue, nullptr, [&](QWidget *w) {
            TFTabellenEditor *e = Editor(w);
            ASSERT_TRUE(e);
            // The new type is appended and named directly in the table model; the row is committed
            // when the window closes after the callback.
            const int neu = typen.ZeileAnfuegen();
            e->Gitter->setCurrentIndex(typen.index(neu, 0));
            ASSERT_TRUE(typen.Setzen(neu, "Bezeichnung", QString::fromUtf8(f.name)));
        }));
        TDatenTabelle &zeilen = f.aktivitaeten ? p.k.DM->ADAdktivitaet() : p.k.DM->ADEhrungen();
        QStringList angeboten;
        // The choices of every column are collected, so the check does not depend on which column
        // holds the drop-down.
        for (int s = 0; s < zeilen.columnCount(); ++s)
            for (const auto &[id, name] : zeilen.Auswahl(s))
                angeboten << name;
        EXPECT_TRUE(angeboten.contains(QString::fromUtf8(f.name))) << angeboten.join(", ").toStdString();
    }
}

TEST(Stammdaten, OverviewButtonReopensTheMembersRows)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(Typen));
    TFMG &fmg = *p.k.FMG;
    // Member 1 has the types 1 ("Kassier") and 2 ("Jugendleiter"), in that row order.
    ASSERT_TRUE(p.k.DM->ADMg().Suchen(1));
    fmg.ZeigeReiter(TFMG::ReiterAktivitaeten);
    TDatenTabelle &zeilen = p.k.DM->ADAdktivitaet();
    ASSERT_EQ(zeilen.rowCount(), 2);
    // Column 0 of the member's rows shows the type's name.
    const int spalte = 0;
    auto namen = [&] {
        QStringList l;
        for (int r = 0; r < zeilen.rowCount(); ++r)
            l << zeilen.data(zeilen.index(r, spalte)).toString();
        return l;
    };
    EXPECT_EQ(namen(), (QStringList{"Kassier", "Jugendleiter"}));
    EXPECT_TRUE(KnopfKlicken(fmg.Knopf(mgknopf::AktivitaetenUebersicht), [&](QWidget *w) {
        TFTabellenEditor *e = Editor(w);
        ASSERT_TRUE(e);
        auto &typen = p.k.DM->ADAK_ausw();
        // ZeileVon(1) gives the row of type 1, and its name is changed in the model while the
        // overview window is open.
        EXPECT_TRUE(typen.Setzen(typen.ZeileVon(1), "Bezeichnung", "Kassenwart"));
        QTest::mouseClick(e->ZurueckKnopf, Qt::LeftButton);
    }));
    // After the editor is closed, the member's rows show the new name without being selected
    // again.
    EXPECT_EQ(namen(), (QStringList{"Kassenwart", "Jugendleiter"}));
    fmg.ZeigeReiter(TFMG::ReiterEhrungen);
    EXPECT_TRUE(KnopfKlicken(fmg.Knopf(mgknopf::EhrungenUebersicht), [&](QWidget *w) {
        // The honours overview button opens the window titled "Ehrungen"; only the title is
        // checked here.
        EXPECT_EQ(w->windowTitle(), "Ehrungen");
    }));
}

TEST(Stammdaten, ClosingAnEditorWithARefusedRowSaysWhyAndStaysOpen)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(Typen));
    TDatenTabelle &stufen = p.k.DM->ADBeitragsst();
    EXPECT_TRUE(MenueKlicken(*p.k.FMG, "MenueAbrechnung", mgmenue::Beitragsstufen, nullptr, [&](QWidget *w) {
        TFTabellenEditor *e = Editor(w);
        ASSERT_TRUE(e);
        // A new level without its letter.
        const int neu = stufen.ZeileAnfuegen();
        e->Gitter->setCurrentIndex(stufen.index(neu, 1));
        ASSERT_TRUE(stufen.Setzen(neu, "Bezeichnung", "Jugend"));
        QTest::mouseClick(e->ZurueckKnopf, Qt::LeftButton);
        EXPECT_TRUE(e->isVisible());
        ASSERT_FALSE(p.meldungen.texts.isEmpty());
        EXPECT_TRUE(p.meldungen.texts.back().contains("Stufe")) << p.meldungen.texts.back().toStdString();
        // A letter that is taken.
        ASSERT_TRUE(stufen.Setzen(neu, "Stufe", "a"));
        const int meldungen = p.meldungen.texts.size();
        QTest::mouseClick(e->ZurueckKnopf, Qt::LeftButton);
        EXPECT_TRUE(e->isVisible());
        EXPECT_GT(p.meldungen.texts.size(), meldungen);
        // With the free letter "J", closing succeeds and the row is stored, which the query after
        // the window checks.
        ASSERT_TRUE(stufen.Setzen(neu, "Stufe", "J"));
        QTest::mouseClick(e->ZurueckKnopf, Qt::LeftButton);
        EXPECT_FALSE(e->isVisible());
    }));
    mgtest::TDirekt d(p.k.DM->Pfad());
    EXPECT_EQ(db::Wert(d.db(), "SELECT Bezeichnung FROM Beitragsstufen WHERE Stufe = 'J'").value_or(QVariant()),
              QVariant("Jugend"));
}


// Fee levels typed row after row: Down on the typed new row saves it and opens
// the next, from an open cell editor as from the grid, while an untouched new
// row stays; the member's fee-level drop-down offers the new levels as soon as
// the editor is closed.
TEST(Stammdaten, FeeLevelsTypedRowAfterRowShowInTheMembersDropDown)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(Typen));
    TDatenTabelle &stufen = p.k.DM->ADBeitragsst();
    // The main window's drop-down for the shown member's fee level is read again after the editor
    // is closed.
    auto *auswahl = p.k.FMG->findChild<QComboBox *>("Beitragsstufe");
    ASSERT_TRUE(auswahl);
    EXPECT_TRUE(MenueKlicken(*p.k.FMG, "MenueAbrechnung", mgmenue::Beitragsstufen, nullptr, [&](QWidget *w) {
        TFTabellenEditor *e = Editor(w);
        ASSERT_TRUE(e);
        TDatenGitter *g = e->Gitter;
        ASSERT_EQ(stufen.rowCount(), 1);
        g->setCurrentIndex(stufen.index(0, 0));
        // The grid starts with level "A" only; the first Insert opens a new row.
        Taste(g, Qt::Key_Insert);
        ASSERT_TRUE(stufen.HatNeueZeile());
        // Insert and Down again on the untouched new row keep it for typing.
        Taste(g, Qt::Key_Insert);
        Taste(g, Qt::Key_Down);
        // The short wait lets queued events finish before the rows are counted.
        QTest::qWait(20);
        // Still two rows: "A" plus one new row, so a second Insert or a Down on an untouched new
        // row adds nothing.
        ASSERT_EQ(stufen.rowCount(), 2);
        ASSERT_TRUE(stufen.IstNeueZeile(1));
        ASSERT_EQ(g->currentIndex().row(), 1);
        // Down while the amount's editor is still open.
        Tippen(g, "J");
        Taste(g, Qt::Key_Tab);
        Tippen(g, "Jugend");
        Taste(g, Qt::Key_Tab);
        // The amount is typed with a decimal comma and is stored as 25.5.
        Tippen(g, "25,5");
        ASSERT_TRUE(OffenerEditor(g));
        Taste(g, Qt::Key_Down);
        // Three rows now: "A", the saved "J" and a new empty one.
        EXPECT_EQ(stufen.rowCount(), 3) << "the typed row saved, the next one opened";
        EXPECT_TRUE(stufen.IstNeueZeile(2));
        EXPECT_EQ(g->currentIndex().row(), 2);
        // Down after the editor was closed with Return; the new row opens in
        // the column the cursor was in, as in every grid.
        Taste(g, Qt::Key_Home);
        ASSERT_EQ(g->currentIndex().column(), 0);
        Tippen(g, "S");
        Taste(g, Qt::Key_Tab);
        Tippen(g, "Senioren");
        // Return closes the cell editor before Down; this level gets no amount, so its stored
        // Betrag is empty.
        Taste(g, Qt::Key_Return);
        ASSERT_FALSE(OffenerEditor(g));
        Taste(g, Qt::Key_Down);
        EXPECT_EQ(stufen.rowCount(), 4);
        // Down on a row the data refuses keeps it and says why.
        Taste(g, Qt::Key_Home);
        // "J" is taken, so Down keeps this row as new at index 3 and adds a message; the row is
        // discarded afterwards, so only three levels are stored.
        Tippen(g, "J");
        Taste(g, Qt::Key_Tab);
        Tippen(g, "Doppelt");
        Taste(g, Qt::Key_Return);
        const int meldungen = p.meldungen.texts.size();
        Taste(g, Qt::Key_Down);
        EXPECT_GT(p.meldungen.texts.size(), meldungen);
        EXPECT_EQ(stufen.rowCount(), 4);
        EXPECT_TRUE(stufen.IstNeueZeile(3));
        stufen.NeueZeileVerwerfen();
    }));
    mgtest::TDirekt d(p.k.DM->Pfad());
    QStringList gespeichert;
    for (const QSqlRecord &r : db::Zeilen(d.db(), "SELECT Stufe, Bezeichnung, Betrag FROM Beitragsstufen ORDER BY Stufe"))
        gespeichert << r.value(0).toString() + "/" + r.value(1).toString() + "/" + r.value(2).toString();
    // The stored levels show the comma amount as 25.5 and the missing amount as empty text.
    EXPECT_EQ(gespeichert, QStringList({"A/Aktive/30", "J/Jugend/25.5", "S/Senioren/"}));
    QStringList angeboten;
    for (int i = 0; i < auswahl->count(); ++i)
        angeboten << auswahl->itemText(i);
    // The drop-down offers an empty entry first, then the three levels in the order of their
    // letters.
    EXPECT_EQ(angeboten, QStringList({"", "A", "J", "S"}));
}

// Rows typed one after the other with Tab, as at a desk: Tab on the last cell
// saves the row and opens the next one; the cursor never goes back into a
// stored row, so what is typed next never overwrites one.
TEST(Stammdaten, RowsTypedWithTabLandWhereTheyWereTyped)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(Typen));
    struct Fall {
        const char *menue;
        QString eintrag;
        const char *tabelle;
        const char *spalten;   // of the check, in the order of the key
        std::vector<QStringList> zeilen;
    };
    const Fall faelle[] = {
        {"MenueAbrechnung", mgmenue::Beitragsstufen, "Beitragsstufen", "Stufe, Bezeichnung, Betrag, Altervon, AlterBis",
         {{"J", "Jugend", "12,5", "0", "17"}, {"S", "Senioren", "40", "60", "99"}, {"K", "Kinder", "5", "", "11"}}},
        {"", mgmenue::Aktivitaeten, "Aktivitaetenaw", "Bezeichnung, Gruppe",
         {{"Schriftwart", "D"}, {"Kassenwart", "E"}, {"Wirt", "F"}}},
        {"", mgmenue::Ehrungen, "EhrungenAW", "Bezeichnung, \"Alter\", Mitgliedsdauer",
         {{"Goldene Nadel", "60", "25"}, {"Ehrenmitglied", "", "40"}, {"Bronzene Nadel", "16", "10"}}},
    };
    // gespeichert reads the case's columns in rowid order through its own connection and joins
    // each row with '/', for example "J/Jugend/12.5/0/17".
    auto gespeichert = [&](const Fall &f) {
        mgtest::TDirekt d(p.k.DM->Pfad());
        QStringList zeilen;
        for (const QSqlRecord &r :
             db::Zeilen(d.db(), QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(f.spalten, f.tabelle))) {
            QStringList werte;
            for (int i = 0; i < r.count(); ++i)
                werte << r.value(i).toString();
            zeilen << werte.join('/');
        }
        return zeilen;
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.tabelle);
        const QStringList vorher = gespeichert(f);
        EXPECT_TRUE(MenueKlicken(*p.k.FMG, QString::fromLatin1(f.menue), f.eintrag, nullptr, [&](QWidget *w) {
            TFTabellenEditor *e = Editor(w);
            ASSERT_TRUE(e);
            TDatenGitter *g = e->Gitter;
            QAbstractItemModel *m = g->model();
            // The text of the first cell is remembered to prove that typing never reaches a stored
            // row.
            const QString ersteZeile = m->index(0, 0).data().toString();
            // Down on the last row opens the first new row.
            g->setFocus();
            // The cursor goes to the last stored row; Down from there opens the first new row as
            // the last row of the model.
            g->setCurrentIndex(m->index(m->rowCount() - 1, 0));
            Taste(g, Qt::Key_Down);
            for (const QStringList &zeile : f.zeilen) {
                // The row being typed is always the last row of the model.
                const int neu = m->rowCount() - 1;
                ASSERT_TRUE(e->Gitter->Tabelle().IstNeueZeile(neu));
                ASSERT_EQ(g->currentIndex(), m->index(neu, 0));
                for (const QString &wert : zeile) {
                    Tippen(g, wert);
                    Taste(g, Qt::Key_Tab);
                }
                // The row typed is stored; the cursor waits in a new empty row.
                EXPECT_EQ(m->rowCount(), neu + 2);
                EXPECT_EQ(g->currentIndex(), m->index(neu + 1, 0));
                EXPECT_EQ(m->index(0, 0).data().toString(), ersteZeile) << "the first row untouched";
            }
            // Closing with an empty new row still open must succeed; the message list is printed
            // if it does not.
            QTest::mouseClick(e->ZurueckKnopf, Qt::LeftButton);
            EXPECT_FALSE(e->isVisible()) << p.meldungen.texts.join('\n').toStdString();
        }));
        // The expected rows are the old ones plus the typed ones with the commas turned into
        // points, so "12,5" becomes "12.5" and the empty age of "Kinder" gives "K/Kinder/5//11".
        QStringList erwartet = vorher;
        for (const QStringList &zeile : f.zeilen) {
            QStringList werte = zeile;
            werte.replaceInStrings(",", ".");
            erwartet << werte.join('/');
        }
        EXPECT_EQ(gespeichert(f), erwartet);
    }
    // None of the three tables may raise a message.
    EXPECT_TRUE(p.meldungen.texts.isEmpty()) << p.meldungen.texts.join('\n').toStdString();
}

// A fee level's letter or a class's short name typed over in its editor
// reaches the members who carry it, the member shown included; members of
// another level or class keep theirs, and the fee calculation still finds
// every member's level.
TEST(Stammdaten, RenamedLevelOrClassReachesItsMembers)
{
    mgtest::Programm p;
    // Besides Typen, a second level "J" is added, all members are put in class "DK", and member 4
    // is moved to level "J" and class "SK", so member 4 must keep its values.
    ASSERT_TRUE(p.FensterZeigen([](const QSqlDatabase &db) {
        Typen(db);
        db::Ausfuehren(db, "INSERT INTO Beitragsstufen (Stufe, Bezeichnung, Betrag) VALUES ('J', 'Jugend', 12)");
        db::Ausfuehren(db, "UPDATE Mitglieder SET Klasse = 'DK'");
        db::Ausfuehren(db, "UPDATE Mitglieder SET Beitragsstufe = 'J', Klasse = 'SK' WHERE MG_Nr = 4");
    }));
    TFMG &fmg = *p.k.FMG;
    ASSERT_EQ(p.k.DM->ADMg().MGNr(), 1);
    struct Fall {
        const char *menue;
        QString eintrag;
        int zeile;       // "A" of the levels, "DK" of the classes
        int spalte;
        const char *neu;
        const char *feld;
    };
    const Fall faelle[] = {
        {"MenueAbrechnung", mgmenue::Beitragsstufen, 0, 0, "K", "Beitragsstufe"},
        {"", mgmenue::Klassen, 1, 1, "DAMEN", "Klasse"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.feld);
        QString vorher;
        EXPECT_TRUE(MenueKlicken(fmg, QString::fromLatin1(f.menue), f.eintrag, nullptr, [&](QWidget *w) {
            TFTabellenEditor *e = Editor(w);
            ASSERT_TRUE(e);
            TDatenGitter *g = e->Gitter;
            // Row 0 column 0 is level "A", row 1 column 1 is class "DK"; typing over the current
            // cell replaces its text and Return commits it.
            g->setCurrentIndex(g->model()->index(f.zeile, f.spalte));
            vorher = g->model()->index(f.zeile, f.spalte).data().toString();
            Tippen(g, f.neu);
            Taste(g, Qt::Key_Return);
            EXPECT_EQ(g->model()->index(f.zeile, f.spalte).data().toString(), f.neu);
            QTest::mouseClick(e->ZurueckKnopf, Qt::LeftButton);
        }));
        // Confirms that the cell typed over really held the old value.
        EXPECT_EQ(vorher, f.spalte == 0 ? "A" : "DK");
        mgtest::TDirekt d(p.k.DM->Pfad());
        QStringList gespeichert;
        for (const QSqlRecord &r : db::Zeilen(d.db(), QStringLiteral("SELECT %1 FROM Mitglieder ORDER BY MG_Nr").arg(f.feld)))
            gespeichert << r.value(0).toString();
        const QString alt = f.spalte == 0 ? "J" : "SK";
        // Members 1 to 3 carry the new value, member 4 keeps "J" or "SK".
        EXPECT_EQ(gespeichert, (QStringList{f.neu, f.neu, f.neu, alt}));
        // Member 1 is the one shown, and its open record has to carry the new value as well.
        EXPECT_EQ(p.k.DM->ADMg().Text(QString::fromLatin1(f.feld)), f.neu) << "the member shown";
    }
    auto *stufe = fmg.findChild<QComboBox *>("Beitragsstufe");
    ASSERT_TRUE(stufe);
    // The form widgets of the main window show the renamed level and class.
    EXPECT_EQ(stufe->currentText(), "K");
    EXPECT_EQ(fmg.findChild<QLineEdit *>("Klasse")->text(), "DAMEN");
    EXPECT_TRUE(p.meldungen.texts.isEmpty()) << p.meldungen.texts.join('\n').toStdString();
    // The fee calculation afterwards finds every member's level and ends with the success line.
    EXPECT_TRUE(MenueKlicken(fmg, "MenueAbrechnung", mgmenue::BeitraegeAusrechnen, nullptr, [&](QWidget *w) {
        auto *f = qobject_cast<TFBeitrageExcec *>(w);
        ASSERT_TRUE(f);
        QTest::mouseClick(f->Start, Qt::LeftButton);
        EXPECT_TRUE(f->Protokoll->toPlainText().endsWith("Beiträge erfolgreich eingetragen"))
            << f->Protokoll->toPlainText().toStdString();
    }));
}

TEST(Stammdaten, FeeCalculationWindowRunsAndTheMembersFeesShow)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(Typen));
    // Member 2 is shown and has no fee rows before the calculation.
    ASSERT_TRUE(p.k.DM->ADMg().Suchen(2));
    EXPECT_EQ(p.k.DM->ADBetraege().rowCount(), 0);
    EXPECT_TRUE(MenueKlicken(*p.k.FMG, "MenueAbrechnung", mgmenue::BeitraegeAusrechnen, nullptr, [&](QWidget *w) {
        auto *f = qobject_cast<TFBeitrageExcec *>(w);
        ASSERT_TRUE(f);
        // The defaults are the remark "SV. MITGLIEDSBEITR." and a checked delete box; typed text
        // appears in upper case.
        EXPECT_EQ(f->Bemerkung->text(), "SV. MITGLIEDSBEITR.");
        EXPECT_TRUE(f->Loeschen->isChecked());
        f->Bemerkung->clear();
        QTest::keyClicks(f->Bemerkung, "beitrag 2013");
        EXPECT_EQ(f->Bemerkung->text(), "BEITRAG 2013");
        QTest::mouseClick(f->Start, Qt::LeftButton);
        // The log holds two lines because the delete box is checked: first the removal of unpaid
        // fees, then the entry of the new ones.
        EXPECT_EQ(f->Protokoll->toPlainText(), "Nichtbezahlte Beiträge gelöscht\nBeiträge erfolgreich eingetragen");
        EXPECT_TRUE(f->Start->isEnabled());
        // Triggering the help records the topic that is checked after the window.
        f->Hilfe->trigger();
    }));
    TDatenTabelle &b = p.k.DM->ADBetraege();
    // Member 2 has exactly one fee row, and it carries the remark that was typed.
    ASSERT_EQ(b.rowCount(), 1);
    EXPECT_EQ(b.Wert(0, "Bezeichnung").toString(), "BEITRAG 2013");
    EXPECT_EQ(p.meldungen.helpTopics, QStringList{"Mitgliederverwaltung_allgemein.htm#Abrechnung"});
}

TEST(Stammdaten, ClassButtonSetsTheClassUnsavedAndLeavesAnEqualOneAlone)
{
    mgtest::Programm p;
    // Member 1 is female, born 2001, without a class; member 2 is male, born 1980, in class "SK".
    ASSERT_TRUE(p.FensterZeigen([](const QSqlDatabase &db) {
        mgtest::Mitglied(db, 1, "Bauer", "Eva");
        mgtest::Mitglied(db, 2, "Huber", "Max");
        db::Ausfuehren(db, "UPDATE Mitglieder SET Geschlecht = 'w', Geburtsdatum = '2001-04-02' WHERE MG_Nr = 1");
        db::Ausfuehren(db, "UPDATE Mitglieder SET Geschlecht = 'm', Geburtsdatum = '1980-01-01', Klasse = 'SK' "
                           "WHERE MG_Nr = 2");
    }));
    // The class is derived for the sport year 2013, so the results below depend on this year.
    ASSERT_EQ(p.k.Setupdaten.Sportjahr, 2013);
    TFMG &fmg = *p.k.FMG;
    TMitglieder &mg = p.k.DM->ADMg();
    QToolButton *knopf = fmg.Knopf(mgknopf::KlasseErmitteln);
    ASSERT_TRUE(mg.Suchen(1));
    // For member 1 the button sets "SCHW" and leaves the record in edit state, unsaved, and the
    // line edit shows the value at once.
    ASSERT_TRUE(KnopfKlicken(knopf));
    EXPECT_EQ(mg.Text("Klasse"), "SCHW");
    EXPECT_EQ(mg.Zustand(), TSatzZustand::Bearbeiten);
    auto *klasse = fmg.findChild<QLineEdit *>("Klasse");
    ASSERT_TRUE(klasse);
    EXPECT_EQ(klasse->text(), "SCHW");
    // Abbrechen drops the edit, so the stored class of member 1 stays NULL.
    fmg.Abbrechen();
    mgtest::TDirekt d(p.k.DM->Pfad());
    EXPECT_TRUE(db::Wert(d.db(), "SELECT Klasse FROM Mitglieder WHERE MG_Nr = 1").value_or(QVariant()).isNull());
    ASSERT_TRUE(mg.Suchen(2));
    // For member 2 the button leaves the record in display state, so nothing changed, and no
    // message is raised.
    ASSERT_TRUE(KnopfKlicken(knopf));
    EXPECT_EQ(mg.Zustand(), TSatzZustand::Anzeigen);
    EXPECT_TRUE(p.meldungen.texts.isEmpty()) << p.meldungen.texts.join('\n').toStdString();
}

// Text cells take no more characters than their columns hold, typed key by
// key: a permit's number on the member's tab (30 characters) and an activity
// type's name in its window (30). What the cell showed is stored, without a
// message that it was too long.
TEST(Stammdaten, TextCellsTakeNoMoreThanTheirColumnsHold)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(Typen));
    // The text is longer than the 30 characters that both columns hold.
    const QString lang = QStringLiteral("Waffenbesitzkarte Sportschuetzen Nr. 4711/2024");
    p.k.FMG->ZeigeReiter(TFMG::ReiterWaffen);
    auto *karten = p.k.FMG->findChild<TDatenGitter *>("GitterWaffenbesitzkarten");
    ASSERT_TRUE(karten);
    // The click 5 px above the viewport's lower edge picks the cell that Tippen then types into;
    // the open editor keeps only the first 30 characters.
    QTest::mouseClick(karten->viewport(), Qt::LeftButton, {}, QPoint(20, karten->viewport()->height() - 5));
    Tippen(karten, lang);
    ASSERT_TRUE(OffenerEditor(karten));
    EXPECT_EQ(qobject_cast<QLineEdit *>(OffenerEditor(karten))->text(), lang.left(30));
    // Tab and Return leave the cell and store the card row.
    Taste(karten, Qt::Key_Tab);
    Taste(karten, Qt::Key_Return);
    EXPECT_TRUE(MenueKlicken(*p.k.FMG, "", mgmenue::Aktivitaeten, nullptr, [&](QWidget *w) {
        TFTabellenEditor *e = Editor(w);
        ASSERT_TRUE(e);
        e->Gitter->setCurrentIndex(e->Gitter->model()->index(0, 0));
        // Insert opens a new type row; its name is cut to 30 characters and the group "Z" is used
        // to find it again.
        Taste(e->Gitter, Qt::Key_Insert);
        Tippen(e->Gitter, lang);
        Taste(e->Gitter, Qt::Key_Tab);
        Tippen(e->Gitter, "Z");
        Taste(e->Gitter, Qt::Key_Tab);
    }));
    EXPECT_TRUE(p.meldungen.texts.isEmpty()) << p.meldungen.texts.join('\n').toStdString();
    mgtest::TDirekt d(p.k.DM->Pfad());
    // Exactly one card is stored, holding the cut text, and no message about the length was shown.
    EXPECT_EQ(db::Wert(d.db(), "SELECT count(*) FROM Waffenbesitzkarten WHERE Nummer = :n", {{":n", lang.left(30)}})
                  ->toInt(),
              1);
    EXPECT_EQ(db::Wert(d.db(), "SELECT Bezeichnung FROM Aktivitaetenaw WHERE Gruppe = 'Z'").value_or(QVariant()),
              QVariant(lang.left(30)));
}

// Texts stored longer than their columns (written by another program): a
// cell opened and left as it was keeps its text and says nothing; a changed
// text that is too long is refused with the message and the stored one
// stays. Fee levels and classes in their windows, the note of a member's
// honour on its tab.
TEST(Stammdaten, StoredTextsLongerThanTheirColumnsAreNeverRefusedUnchanged)
{
    // All three texts are longer than their columns; the ASSERT_GT in the loop confirms it for
    // each case.
    const QString stufe = QStringLiteral("Aktive Mitglieder mit Familienbeitrag");
    const QString klasse = QStringLiteral("Schützenklasse Damen und Herren");
    const QString notiz = QStringLiteral("Verliehen beim Gauschießen in Arnstorf zum 25. Vereinsjubiläum");
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen([&](const QSqlDatabase &db) {
        Typen(db);
        db::Ausfuehren(db, "UPDATE Beitragsstufen SET Bezeichnung = :t WHERE Stufe = 'A'", {{":t", stufe}});
        // The classes are replaced by the single row "SK", so row 0 of the class grid holds the
        // long text.
        db::Ausfuehren(db, "DELETE FROM klasse");
        db::Ausfuehren(db, "INSERT INTO klasse (Kennzahl, Kurzb, Bezeichnung, Geschlecht) VALUES (1, 'SK', :t, 'b')",
                       {{":t", klasse}});
        // The long note belongs to member 1, who is shown, so it is row 0 on the honours tab.
        db::Ausfuehren(db, "INSERT INTO Ehrungen (Mg_nr, EH_id, Notiz) VALUES (1, 1, :t)", {{":t", notiz}});
    }));
    ASSERT_EQ(p.k.DM->ADMg().MGNr(), 1);
    struct Fall {
        const char *menue;   // the window of the grid; nullptr: the member's tab "Ehrungen"
        QString eintrag;
        int spalte;
        QString text;
        int breite;
        const char *sql;
    };
    const Fall faelle[] = {
        {"MenueAbrechnung", mgmenue::Beitragsstufen, 1, stufe, 30, "SELECT Bezeichnung FROM Beitragsstufen"},
        {"", mgmenue::Klassen, 2, klasse, 30, "SELECT Bezeichnung FROM klasse"},
        {nullptr, QString(), 2, notiz, 50, "SELECT Notiz FROM Ehrungen"},
    };
    for (const Fall &f : faelle) {
        ASSERT_GT(f.text.size(), f.breite);
        // Left as it was, then changed (the last letter typed over).
        for (const bool aendern : {false, true}) {
            SCOPED_TRACE(f.text.toStdString() + (aendern ? " geändert" : " unverändert"));
            p.meldungen.Reset();
            auto bearbeiten = [&](TDatenGitter *g) {
                g->setFocus();
                g->setCurrentIndex(g->model()->index(0, f.spalte));
                // F2 opens the editor on the current cell without typing over its text.
                Taste(g, Qt::Key_F2);
                auto *editor = qobject_cast<QLineEdit *>(OffenerEditor(g));
                ASSERT_TRUE(editor);
                EXPECT_EQ(editor->text(), f.text) << "opening the cell cuts nothing";
                if (aendern) {
                    QTest::keyClick(editor, Qt::Key_End);
                    QTest::keyClick(editor, Qt::Key_Backspace);
                    QTest::keyClicks(editor, "X");
                }
                Taste(g, Qt::Key_Return);
                EXPECT_EQ(OffenerEditor(g), nullptr);
                // In both passes the cell shows the stored text: unchanged in the first, refused
                // and restored in the second.
                EXPECT_EQ(g->model()->index(0, f.spalte).data().toString(), f.text);
            };
            if (f.menue) {
                EXPECT_TRUE(MenueKlicken(*p.k.FMG, QString::fromLatin1(f.menue), f.eintrag, nullptr, [&](QWidget *w) {
                    TFTabellenEditor *e = Editor(w);
                    ASSERT_TRUE(e);
                    bearbeiten(e->Gitter);
                    QTest::mouseClick(e->ZurueckKnopf, Qt::LeftButton);
                }));
            } else {
                p.k.FMG->ZeigeReiter(TFMG::ReiterEhrungen);
                auto *g = p.k.FMG->findChild<TDatenGitter *>("GitterEhrungen");
                ASSERT_TRUE(g);
                bearbeiten(g);
                // Switching back to the persons tab starts the next pass from the same place.
                p.k.FMG->ZeigeReiter(TFMG::ReiterPersonen);
            }
            // A message is expected only for the change; it names "Notiz" for the honours tab and
            // "Bezeichnung" for the windows, with the width of the case.
            const QStringList erwartet =
                aendern ? QStringList{QStringLiteral("Der Eintrag für \"%1\" ist zu lang (höchstens %2 Zeichen).")
                                          .arg(f.spalte == 2 && !f.menue ? "Notiz" : "Bezeichnung")
                                          .arg(f.breite)}
                        : QStringList{};
            EXPECT_EQ(p.meldungen.texts, erwartet);
            mgtest::TDirekt d(p.k.DM->Pfad());
            // The database still holds the full text in both passes.
            EXPECT_EQ(db::Wert(d.db(), QString::fromLatin1(f.sql)).value_or(QVariant()).toString(), f.text);
        }
    }
}
