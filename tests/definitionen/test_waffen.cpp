// The weapons grid: opened from the main menu, weapons added, switched off,
// deleted and checked before anything is written, the question when closing.
#include "core/fenster/waffen/tformwaffen.h"
#include "core/mainmenu/menuknoten.h"
#include "core/waffen/waffentabelle.h"

#include "hauptmenuefixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

using namespace orvo;

namespace {

// Opens the weapons table on the test database and shows the grid window on it; waiting until the
// window is active matters because the helpers type into QApplication::focusWidget, which only
// points into an active window.
class Waffen : public dbtest::DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        tabelle = std::make_unique<TWaffenTabelle>(db(), dialoge);
        // The window is only built on a table that opened; an ASSERT in SetUp ends the test here.
        ASSERT_TRUE(tabelle->Oeffnen());
        fenster = std::make_unique<TFormWaffen>(*tabelle, dialoge);
        fenster->show();
        fenster->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fenster.get()));
    }
    void TearDown() override
    {
        // The window holds a reference to the table, so it is destroyed first.
        fenster.reset();
        tabelle.reset();
        DbFixture::TearDown();
    }
    // "Neu", then the abbreviation typed into its cell and left with Tab.
    void NeueWaffeTippen(const QString &abk)
    {
        // After "Neu" the new row's abbreviation cell editor must hold the focus; if the grid
        // itself still has it, no editor was opened and the keys would go to the grid.
        QTest::mouseClick(fenster->NavEinfuegen, Qt::LeftButton);
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != fenster->DBGrid1) << "no cell editor";
        QTest::keyClicks(editor, abk);
        // Tab commits the editor's text to the model and moves on to the next cell.
        QTest::keyClick(editor, Qt::Key_Tab);
    }
    // Stored weapons in rowid order, i.e. in the order they were inserted, each abbreviation
    // followed by " (aus)" when Aktiv reads as no; e.g. "LG (aus)" or "FB".
    QStringList Gespeichert() const
    {
        QStringList out;
        for (const QSqlRecord &r : db::Zeilen(db(), "SELECT ABKUERZUNG, Aktiv FROM DISZIP ORDER BY rowid"))
            out << r.value(0).toString() + (db::JaNein(r.value(1)) ? "" : " (aus)");
        return out;
    }

    testing_support::ScriptedMessages dialoge;
    std::unique_ptr<TWaffenTabelle> tabelle;
    std::unique_ptr<TFormWaffen> fenster;
};

} // namespace

TEST_F(HauptmenueFixture, WaffenKnotenOeffnetDasGitterMitSeinenSpalten)
{
    // The Waffen node must exist in the main menu and hang under the Vorbereitung node.
    ASSERT_TRUE(k.Haupt->Item(knoten::Waffen));
    EXPECT_EQ(k.Haupt->Item(knoten::Waffen)->parent(), k.Haupt->Item(knoten::Vorbereitung));
    QString titel;
    QStringList spalten;
    int zeilen = 0;
    bool offenNachSchliessen = true;
    // Title, columns and row count are copied out inside the lambda, because the window is closed
    // before KnotenKlicken returns.
    ASSERT_TRUE(KnotenKlicken<TFormWaffen>(knoten::Waffen, [&](TFormWaffen *f) {
        titel = f->windowTitle();
        spalten = Spalten(f->DBGrid1);
        zeilen = f->DBGrid1->model()->rowCount();
        QTest::mouseClick(f->BitBtnSchliessen, Qt::LeftButton);
        offenNachSchliessen = f->isVisible();
    })) << "kein Waffengitter offen";
    EXPECT_EQ(titel, QStringLiteral("mögliche Klassen"));
    EXPECT_EQ(spalten, (QStringList{"Abkürzung", "Bezeichnung", "Aktiv"}));
    // 12 rows: the weapons the test database starts with.
    EXPECT_EQ(zeilen, 12) << "the weapons the database comes with";
    EXPECT_FALSE(offenNachSchliessen);
    EXPECT_TRUE(dialoge.texts.isEmpty()) << "nothing changed, nothing asked";
}

TEST_F(Waffen, NeueWaffeUndAusgeschalteteWerdenUebernommen)
{
    NeueWaffeTippen(QStringLiteral("FB"));
    // "Aktiv" of the first weapon switched off by its check box.
    const QModelIndex aktiv = tabelle->Modell().index(0, tabelle->ModellSpalte(TWaffenTabelle::Aktiv));
    EXPECT_EQ(aktiv.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(aktiv.data(Qt::DisplayRole).isNull()) << "the box, not -1";
    // The check state is changed on the model directly rather than by clicking the box.
    ASSERT_TRUE(tabelle->Modell().setData(aktiv, Qt::Unchecked, Qt::CheckStateRole));
    QTest::mouseClick(fenster->NavUebernehmen, Qt::LeftButton);
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('|').toStdString();
    const QStringList gespeichert = Gespeichert();
    // 12 weapons from the start plus the new one.
    ASSERT_EQ(gespeichert.size(), 13);
    EXPECT_EQ(gespeichert.front(), "LG (aus)");
    EXPECT_EQ(gespeichert.back(), "FB") << "a new weapon is active";
    // After a successful Übernehmen nothing is left pending.
    EXPECT_FALSE(tabelle->Geaendert());
}

TEST_F(Waffen, FalscheZeilenWerdenAbgelehntOhneEtwasZuSchreiben)
{
    struct Fall {
        QString abkuerzung;
        QString meldung;
    };
    // Snapshot of the stored weapons; every refused save must leave exactly this.
    const QString vorher = Gespeichert().join(',');
    // The new row is "Zeile 13" (12 existing rows, counted from 1). Cases: empty, blanks only,
    // "lg" which differs from the existing "LG" only in case and so counts as a duplicate, and
    // nine characters against the limit of 8; the value is set on the model, so no editor cuts it.
    for (const Fall &f : {Fall{"", "Zeile 13: Die Abkürzung der Waffe fehlt."},
                          Fall{"   ", "Zeile 13: Die Abkürzung der Waffe fehlt."},
                          Fall{"lg", "Die Abkürzung \"lg\" ist mehrfach vergeben."},
                          Fall{"LANGWAFFE", "Zeile 13: Die Abkürzung \"LANGWAFFE\" ist länger als 8 Zeichen."}}) {
        dialoge.Reset();
        // A good change beside the bad row: it is not written either.
        tabelle->Modell().setData(tabelle->Modell().index(1, tabelle->ModellSpalte(TWaffenTabelle::Bezeichnung)),
                                  QStringLiteral("Luftgewehr aufgelegt"));
        // Neu appends a row and returns its index in the model.
        const int zeile = tabelle->Neu();
        tabelle->Modell().setData(tabelle->Modell().index(zeile, tabelle->ModellSpalte(TWaffenTabelle::Abkuerzung)),
                                  f.abkuerzung);
        QTest::mouseClick(fenster->NavUebernehmen, Qt::LeftButton);
        ASSERT_EQ(dialoge.texts.size(), 1) << f.abkuerzung.toStdString();
        EXPECT_TRUE(dialoge.texts.front().contains(f.meldung)) << dialoge.texts.front().toStdString();
        EXPECT_EQ(Gespeichert().join(','), vorher);
        EXPECT_EQ(db::Wert(db(), "SELECT count(*) FROM DISZIP WHERE Bezeichnung = 'Luftgewehr aufgelegt'")->toInt(), 0);
        // After a refusal the edits stay pending; Abbrechen then throws them away so the next
        // round starts from the stored state.
        EXPECT_TRUE(tabelle->Geaendert()) << "the typed rows stay to be mended";
        QTest::mouseClick(fenster->NavAbbrechen, Qt::LeftButton);
        EXPECT_FALSE(tabelle->Geaendert());
    }
}

TEST_F(Waffen, LoeschenNenntDieAngemeldetenStarterUndFragt)
{
    // One starter has "LP" and the other "lp"; the question below counts both, so the match
    // ignores case.
    db::Ausfuehren(db(), "INSERT INTO Starter (Startnr, Nachname, Waffe) VALUES (1, 'Maier', 'LP'), (2, 'Huber', 'lp')");
    // Row 2 holds LP.
    fenster->DBGrid1->setCurrentIndex(tabelle->Modell().index(2, tabelle->ModellSpalte(TWaffenTabelle::Abkuerzung)));
    // Cancel must leave nothing marked and nothing pending.
    dialoge.Answer(MsgResult::Cancel);
    QTest::mouseClick(fenster->NavLoeschen, Qt::LeftButton);
    EXPECT_EQ(dialoge.texts,
              QStringList{"Waffe \"LP\" löschen?\n2 Starter sind mit dieser Waffe angemeldet."});
    EXPECT_FALSE(tabelle->Geaendert());

    dialoge.Reset();
    // Ok only marks row 2 in the model; the database keeps LP until Übernehmen.
    dialoge.Answer(MsgResult::Ok);
    QTest::mouseClick(fenster->NavLoeschen, Qt::LeftButton);
    ASSERT_TRUE(tabelle->Geaendert());
    EXPECT_TRUE(tabelle->Modell().ZumLoeschen(2));
    QTest::mouseClick(fenster->NavUebernehmen, Qt::LeftButton);
    // The one text is the delete question from just above; Übernehmen adds no message.
    EXPECT_EQ(dialoge.texts.size(), 1) << dialoge.texts.join('|').toStdString();
    // 12 minus LP.
    EXPECT_EQ(Gespeichert().size(), 11);
    EXPECT_FALSE(Gespeichert().contains("LP"));
}

TEST_F(Waffen, SchliessenMitAenderungFragtAuchUeberDenRahmen)
{
    // No drops the new row; the frame asks as "Schließen" does.
    NeueWaffeTippen(QStringLiteral("FB"));
    dialoge.Answer(MsgResult::No);
    // close() goes through the window's close handling, as the frame's close button does, so the
    // same save question comes up.
    fenster->close();
    EXPECT_EQ(dialoge.texts, QStringList{"Änderungen speichern ?"});
    EXPECT_FALSE(fenster->isVisible());
    // The answer No discarded the new row: still the original 12.
    EXPECT_EQ(Gespeichert().size(), 12);

    // Yes with a bad row: the message, the window stays, nothing is lost.
    fenster->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenster.get()));
    dialoge.Reset();
    // "LG" duplicates an existing weapon, so answering Yes tries to save and the save is refused.
    NeueWaffeTippen(QStringLiteral("LG"));
    dialoge.Answer(MsgResult::Yes);
    QTest::mouseClick(fenster->BitBtnSchliessen, Qt::LeftButton);
    // Two texts: the save question, then the duplicate message; the window stays open and the edit
    // stays pending.
    ASSERT_EQ(dialoge.texts.size(), 2);
    EXPECT_TRUE(dialoge.texts[1].contains("mehrfach vergeben"));
    EXPECT_TRUE(fenster->isVisible());
    EXPECT_TRUE(tabelle->Geaendert());
}

// A weapon whose abbreviation is changed in the grid keeps what names it by
// it: its starters, the shooting types of that weapon and its start-ticket
// rows. Two weapons may trade their abbreviations in one go.
TEST_F(Waffen, EineUmbenannteWaffeBehaeltIhreStarterUndSchiessarten)
{
    QAbstractItemModel *m = fenster->DBGrid1->model();
    const int abk = tabelle->ModellSpalte(TWaffenTabelle::Abkuerzung);
    ASSERT_EQ(m->data(m->index(0, abk)).toString(), QStringLiteral("LG"));
    ASSERT_EQ(m->data(m->index(2, abk)).toString(), QStringLiteral("LP"));
    ASSERT_EQ(m->data(m->index(4, abk)).toString(), QStringLiteral("KK"));
    // Starter 2 uses lowercase "lp", and starter 4 uses SP, which is not renamed.
    db::Ausfuehren(db(), "INSERT INTO Starter (Startnr, Nachname, Waffe) VALUES (1, 'Eins', 'LG'), (2, 'Zwei', 'lp'), "
                         "(3, 'Drei', 'KK'), (4, 'Vier', 'SP')");
    db::Ausfuehren(db(), "INSERT INTO Wettk (Bezeichnung, Waffe) VALUES ('LG 30', 'LG'), ('KK 3x20', 'KK')");
    // Start-ticket prices of the weapons, and a row under "LGW" that no
    // weapon has had: the renamed weapon's own row takes its place.
    db::Ausfuehren(db(), "UPDATE bouletten SET Preis = CASE waffe WHEN 'LG' THEN 5 WHEN 'LP' THEN 6 WHEN 'KK' THEN 7 "
                         "ELSE Preis END WHERE klasse = 'SK'");
    // A stale LGW row priced 99: after renaming LG to LGW the only LGW row left carries LG's price
    // 5.
    db::Ausfuehren(db(), "INSERT INTO bouletten (waffe, klasse, Preis) VALUES ('LGW', 'SK', 99)");

    // LG becomes LGW, while LP and KK swap names in the same save.
    for (const auto &[zeile, text] : {std::pair{0, "LGW"}, std::pair{2, "KK"}, std::pair{4, "LP"}})
        ASSERT_TRUE(ZelleUeberschreiben(fenster->DBGrid1, m->index(zeile, abk), QString::fromLatin1(text)))
            << "no cell editor";
    QTest::mouseClick(fenster->NavUebernehmen, Qt::LeftButton);
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('|').toStdString();

    const auto spalte = [this](const char *sql) {
        QStringList werte;
        for (const QSqlRecord &r : db::Zeilen(db(), QString::fromLatin1(sql)))
            werte << r.value(0).toString();
        return werte;
    };
    // Starter 2 stored "lp" and now holds KK, so renaming matches regardless of case; starter 4
    // with SP is untouched.
    EXPECT_EQ(spalte("SELECT Waffe FROM Starter ORDER BY Startnr"), QStringList({"LGW", "KK", "LP", "SP"}));
    // Sorted by Bezeichnung: 'KK 3x20' moves from KK to LP, 'LG 30' from LG to LGW.
    EXPECT_EQ(spalte("SELECT Waffe FROM Wettk ORDER BY Bezeichnung"), QStringList({"LP", "LGW"}));
    // Prices follow the weapons: KK now has LP's 6, LP has KK's 7, LGW has LG's 5 and the 99 row
    // is gone.
    EXPECT_EQ(spalte("SELECT waffe || '=' || Preis FROM bouletten WHERE klasse = 'SK' AND waffe IN ('LG', 'LGW', 'LP', 'KK') "
                     "ORDER BY waffe"),
              QStringList({"KK=6.0", "LGW=5.0", "LP=7.0"}));
    EXPECT_EQ(db::Wert(db(), "SELECT count(*) FROM bouletten WHERE waffe = 'LG' OR waffe LIKE char(1) || '%'")->toInt(), 0);
    EXPECT_FALSE(tabelle->Geaendert());
}

// A text cell takes no more than its column holds: an abbreviation typed
// longer than 8 characters and a name longer than 40 stop there, and the
// weapon is taken over as the cells show it.
TEST_F(Waffen, LangeEingabenEndenAnDerSpaltenbreite)
{
    // Ten characters are typed, but the editor takes only 8; Tab then moves to the name's cell.
    NeueWaffeTippen(QStringLiteral("LUFTGEWEHR"));
    QWidget *name = QApplication::focusWidget();
    ASSERT_TRUE(name && name != fenster->DBGrid1) << "Tab opens the name's cell";
    const QString lang = QStringLiteral("Luftgewehr Auflage Senioren und Seniorinnen ab 50");
    QTest::keyClicks(name, lang);
    QTest::keyClick(name, Qt::Key_Return);
    // Return commits the name; processing events lets the commit reach the model before it is
    // read.
    QCoreApplication::processEvents();
    // The new weapon is the last row of the model.
    const int zeile = tabelle->Modell().rowCount() - 1;
    EXPECT_EQ(tabelle->Modell().index(zeile, tabelle->ModellSpalte(TWaffenTabelle::Abkuerzung)).data().toString(),
              "LUFTGEWE");
    EXPECT_EQ(tabelle->Modell().index(zeile, tabelle->ModellSpalte(TWaffenTabelle::Bezeichnung)).data().toString(),
              lang.left(40));
    QTest::mouseClick(fenster->NavUebernehmen, Qt::LeftButton);
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('|').toStdString();
    // value_or turns a missing row into an invalid QVariant, so the comparison fails instead of
    // reading an empty result.
    EXPECT_EQ(db::Wert(db(), "SELECT Bezeichnung FROM DISZIP WHERE ABKUERZUNG = 'LUFTGEWE'").value_or(QVariant()),
              QVariant(lang.left(40)));
}
