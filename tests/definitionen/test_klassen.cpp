// The class editor "Klassen - Definition": opened from the main menu, rows
// added, changed and deleted in the grid, the question when closing.
#include "core/fenster/klassen/tfklassen.h"
#include "core/klassen/klassentabelle.h"
#include "core/mainmenu/menuknoten.h"

#include "hauptmenuefixture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace orvo;

namespace {

class Klassen : public dbtest::DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        vorher = Anzahl(QStringLiteral("Klasse"));
        tabelle = std::make_unique<TKlassenTabelle>(db(), dialoge);
        ASSERT_TRUE(tabelle->Oeffnen());
        fenster = std::make_unique<TFKlassen>(*tabelle, dialoge);
        Zeigen();
    }
    void Zeigen()
    {
        fenster->show();
        fenster->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fenster.get()));
    }
    void TearDown() override
    {
        fenster.reset();
        tabelle.reset();
        DbFixture::TearDown();
    }
    // A new class typed into the grid as the user would: Insert, then the
    // short name in its cell.
    void NeueKlasseTippen(const QString &kurzb)
    {
        fenster->DBGrid1->setFocus();
        QTest::keyClick(fenster->DBGrid1, Qt::Key_Insert);
        QTest::keyClick(fenster->DBGrid1, Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != fenster->DBGrid1) << "no cell editor";
        QTest::keyClicks(editor, kurzb);
    }
    long long MitKurzb(const QString &kurzb) const
    {
        return db::Wert(db(), "SELECT count(*) FROM Klasse WHERE Kurzb = :k AND Kennzahl = 0", {{":k", kurzb}})
            ->toLongLong();
    }

    testing_support::ScriptedMessages dialoge;
    long long vorher = 0;
    std::unique_ptr<TKlassenTabelle> tabelle;
    std::unique_ptr<TFKlassen> fenster;
};

} // namespace

TEST_F(HauptmenueFixture, KlassenKnotenOeffnetDenEditorMitSeinenSpalten)
{
    QString titel;
    QStringList spalten;
    int zeilen = 0;
    ASSERT_TRUE(KnotenKlicken<TFKlassen>(knoten::Klassen, [&](TFKlassen *f) {
        titel = f->windowTitle();
        spalten = Spalten(f->DBGrid1);
        zeilen = f->DBGrid1->model()->rowCount();
        f->AktionHilfe->trigger();
        f->AktionSchliessen->trigger();
    })) << "kein Klasseneditor offen";
    EXPECT_EQ(titel, QStringLiteral("Klassen - Definition"));
    EXPECT_EQ(spalten, (QStringList{"Kennzahl", "Kurzb", "Bezeichnung", "Geschlecht", "Alter von", "Alter bis"}));
    EXPECT_GT(zeilen, 0);
    EXPECT_EQ(dialoge.helpTopics, QStringList{QStringLiteral("Klassendefinition")});
    EXPECT_FALSE(k.Haupt->CloseAction()->isEnabled()) << "the node is guarded";
}

// The editor opens with the cursor on the first class and no cell editor
// open: a first key that is no text (a stray Backspace, Delete or arrow)
// changes no stored class, and closing asks nothing.
TEST_F(HauptmenueFixture, KlasseneditorOeffnetOhneZelleneditor)
{
    const QSqlDatabase db = k.Verbindung();
    const auto ersteKlasse = [&db] {
        return db::Wert(db, "SELECT Kurzb FROM Klasse ORDER BY Kennzahl LIMIT 1")->toString();
    };
    const QString vorher = ersteKlasse();
    ASSERT_FALSE(vorher.isEmpty());
    for (const Qt::Key taste : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Right, Qt::Key_End}) {
        SCOPED_TRACE(QKeySequence(taste).toString().toStdString());
        dialoge.Reset();
        int zeile = -1;
        QStringList editoren;
        ASSERT_TRUE(KnotenKlicken<TFKlassen>(knoten::Klassen, [&](TFKlassen *f) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
            QCoreApplication::processEvents();
            zeile = f->DBGrid1->currentIndex().row();
            for (QWidget *w : f->DBGrid1->viewport()->findChildren<QWidget *>())
                if (w->isVisible())
                    editoren << QString::fromLatin1(w->metaObject()->className());
            QTest::keyClick(QApplication::focusWidget(), taste);
            f->AktionSchliessen->trigger();
            if (f->isVisible()) {
                dialoge.Answer(MsgResult::No);
                f->AktionSchliessen->trigger();
            }
        })) << "kein Klasseneditor offen";
        EXPECT_EQ(zeile, 0) << "the cursor on the first class";
        EXPECT_TRUE(editoren.isEmpty()) << editoren.join(' ').toStdString();
        EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('|').toStdString();
        EXPECT_EQ(ersteKlasse(), vorher);
    }
}

TEST_F(Klassen, NeueZeileHatKennzahlNullUndJaSpeichertBeimSchliessen)
{
    NeueKlasseTippen(QStringLiteral("JUN"));
    EXPECT_TRUE(tabelle->Geaendert());
    dialoge.Answer(MsgResult::Yes);
    fenster->AktionSchliessen->trigger();
    EXPECT_EQ(dialoge.texts, QStringList{QStringLiteral("Änderungen speichern ?")});
    EXPECT_EQ(MitKurzb(QStringLiteral("JUN")), 1);
    EXPECT_FALSE(fenster->isVisible());
}

TEST_F(Klassen, NeinVerwirftUndDerRahmenFragtEbenso)
{
    NeueKlasseTippen(QStringLiteral("JUN"));
    dialoge.Answer(MsgResult::No);
    fenster->close();   // by the window frame
    EXPECT_EQ(dialoge.texts, QStringList{QStringLiteral("Änderungen speichern ?")});
    EXPECT_EQ(Anzahl(QStringLiteral("Klasse")), vorher);
    EXPECT_FALSE(fenster->isVisible());

    Zeigen();
    NeueKlasseTippen(QStringLiteral("VET"));
    dialoge.Answer(MsgResult::Yes);
    fenster->close();
    EXPECT_EQ(MitKurzb(QStringLiteral("VET")), 1);
}

// A class number or short name that another class has is refused when the
// changes are taken over (the options of shooting types and disciplines name
// a class by them); nothing is written and the row stays to be mended.
TEST_F(Klassen, DoppelteKennzahlOderKurzbezeichnungWirdNichtGespeichert)
{
    const QString ersteKurzb =
        tabelle->Modell().data(tabelle->Modell().index(0, tabelle->ModellSpalte(TKlassenTabelle::Kurzb))).toString();
    const int ersteKennzahl =
        tabelle->Modell().data(tabelle->Modell().index(0, tabelle->ModellSpalte(TKlassenTabelle::Kennzahl))).toInt();
    ASSERT_NE(ersteKennzahl, 0);
    struct Fall { QString kurzb; QString meldung; };
    const Fall faelle[] = {
        {ersteKurzb.toLower(), QStringLiteral("Die Kurzbezeichnung \"%1\" ist mehrfach vergeben.").arg(ersteKurzb.toLower())},
        {QStringLiteral("VET"), QStringLiteral("Die Kennzahl 0 ist mehrfach vergeben.")},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.kurzb.toStdString());
        dialoge.Reset();
        NeueKlasseTippen(f.kurzb);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (f.kurzb == QLatin1String("VET")) {
            // A second new class, both still with the class number 0.
            NeueKlasseTippen(QStringLiteral("VETW"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        const long long zeilenVorher = Anzahl(QStringLiteral("Klasse"));
        fenster->AktionUebernehmen->trigger();
        ASSERT_EQ(dialoge.texts.size(), 1);
        EXPECT_TRUE(dialoge.texts.front().contains(f.meldung)) << dialoge.texts.front().toStdString();
        EXPECT_EQ(Anzahl(QStringLiteral("Klasse")), zeilenVorher) << "nothing written";
        EXPECT_TRUE(tabelle->Geaendert());
        fenster->AktionAbbrechen->trigger();
    }
    // One new class with its own number and short name is taken over.
    dialoge.Reset();
    NeueKlasseTippen(QStringLiteral("VET"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    fenster->AktionUebernehmen->trigger();
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join(" | ").toStdString();
    EXPECT_EQ(MitKurzb(QStringLiteral("VET")), 1);
}

// A class typed with Tab from cell to cell: Tab on its last cell stays in
// the row (no jump into the first class), and after "Übernehmen" the cursor
// is on the saved class, found again after the classes were read in their
// order, without a cell editor open.
TEST_F(Klassen, TabUndUebernehmenLassenDenCursorAufDerGetipptenKlasse)
{
    QAbstractItemModel *m = fenster->DBGrid1->model();
    const int kurzb = tabelle->ModellSpalte(TKlassenTabelle::Kurzb);
    const int alterBis = tabelle->ModellSpalte(TKlassenTabelle::AlterBis);
    const QString ersteKurzb = m->index(0, kurzb).data().toString();
    NeueKlasseTippen(QStringLiteral("JUN"));
    for (const char *wert : {"Junioren", "m", "14", "20"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(wert));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const int neu = m->rowCount() - 1;
    EXPECT_EQ(fenster->DBGrid1->currentIndex(), m->index(neu, alterBis));
    EXPECT_EQ(m->index(0, kurzb).data().toString(), ersteKurzb);
    EXPECT_EQ(m->index(neu, alterBis).data().toString(), "20");

    fenster->AktionUebernehmen->trigger();
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join(" | ").toStdString();
    EXPECT_EQ(MitKurzb(QStringLiteral("JUN")), 1);
    const QModelIndex aktuell = fenster->DBGrid1->currentIndex();
    ASSERT_TRUE(aktuell.isValid());
    EXPECT_EQ(m->index(aktuell.row(), kurzb).data().toString(), "JUN");
    EXPECT_EQ(aktuell.column(), alterBis);
    QCoreApplication::processEvents();
    for (QWidget *w : fenster->DBGrid1->viewport()->findChildren<QWidget *>())
        EXPECT_FALSE(w->isVisible()) << "a cell editor is open: " << w->metaObject()->className();
    EXPECT_EQ(db::Wert(db(), "SELECT count(*) FROM Klasse WHERE Kurzb = :k", {{":k", ersteKurzb}})->toInt(), 1);
}

TEST_F(Klassen, OhneAenderungKeineFrage)
{
    fenster->AktionSchliessen->trigger();
    EXPECT_TRUE(dialoge.texts.isEmpty());
    EXPECT_FALSE(fenster->isVisible());
}

TEST_F(Klassen, PfeilUntenAmEndeLegtAnLoeschenUndAbbrechen)
{
    fenster->DBGrid1->setFocus();
    const int zeilen = fenster->DBGrid1->model()->rowCount();
    fenster->DBGrid1->setCurrentIndex(fenster->DBGrid1->model()->index(zeilen - 1, 1));
    QTest::keyClick(fenster->DBGrid1, Qt::Key_Down);
    EXPECT_EQ(fenster->DBGrid1->model()->rowCount(), zeilen + 1);
    EXPECT_EQ(fenster->DBGrid1->currentIndex().row(), zeilen);
    fenster->AktionAbbrechen->trigger();
    EXPECT_FALSE(tabelle->Geaendert());
    EXPECT_EQ(fenster->DBGrid1->model()->rowCount(), zeilen);

    // The first class deleted and taken over.
    const QString erste =
        tabelle->Modell().data(tabelle->Modell().index(0, tabelle->ModellSpalte(TKlassenTabelle::Kurzb))).toString();
    fenster->DBGrid1->setCurrentIndex(fenster->DBGrid1->model()->index(0, 1));
    fenster->AktionLoeschen->trigger();
    fenster->AktionUebernehmen->trigger();
    EXPECT_EQ(Anzahl(QStringLiteral("Klasse")), vorher - 1);
    EXPECT_FALSE(db::Wert(db(), "SELECT 1 FROM Klasse WHERE Kurzb = :k", {{":k", erste}}).has_value());
    EXPECT_TRUE(dialoge.texts.isEmpty());
}

// Letters typed into a number column are refused when the changes are taken
// over: a German message names the row and the column, nothing is written,
// and the typed text stays in the grid to be mended.
TEST_F(Klassen, KeineZahlInEinerZahlenspalteWirdNichtGespeichert)
{
    const QString ersteKurzb =
        tabelle->Modell().data(tabelle->Modell().index(0, tabelle->ModellSpalte(TKlassenTabelle::Kurzb))).toString();
    struct Fall { const char *spalte; const char *eingabe; };
    for (const Fall &f : {Fall{"Alter von", "abc"}, Fall{"Alter bis", "4x"}, Fall{"Kennzahl", "zehn"}}) {
        SCOPED_TRACE(f.spalte);
        dialoge.Reset();
        QAbstractItemModel *m = fenster->DBGrid1->model();
        int spalte = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(f.spalte))
                spalte = c;
        ASSERT_GE(spalte, 0);
        const QString vorherWert = m->data(m->index(0, spalte)).toString();
        ASSERT_TRUE(ZelleUeberschreiben(fenster->DBGrid1, m->index(0, spalte), QString::fromUtf8(f.eingabe)))
            << "no cell editor";
        fenster->AktionUebernehmen->trigger();
        ASSERT_EQ(dialoge.texts.size(), 1);
        EXPECT_TRUE(dialoge.texts.front().contains(QStringLiteral("Zeile 1: \"%1\" in der Spalte \"%2\" ist keine ganze Zahl.")
                                                       .arg(QString::fromUtf8(f.eingabe), QString::fromUtf8(f.spalte))))
            << dialoge.texts.front().toStdString();
        EXPECT_TRUE(tabelle->Geaendert());
        EXPECT_EQ(m->data(m->index(0, spalte)).toString(), QString::fromUtf8(f.eingabe));
        // Nothing reached the database.
        const auto gespeichert = db::Wert(db(), QStringLiteral("SELECT \"%1\" FROM Klasse WHERE Kurzb = :k")
                                                     .arg(QString::fromUtf8(f.spalte)),
                                          {{":k", ersteKurzb}});
        ASSERT_TRUE(gespeichert.has_value());
        EXPECT_EQ(gespeichert->toString(), vorherWert);
        fenster->AktionAbbrechen->trigger();
    }
    // A number is taken over.
    dialoge.Reset();
    QAbstractItemModel *m = fenster->DBGrid1->model();
    int alterVon = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == QLatin1String("Alter von"))
            alterVon = c;
    ASSERT_TRUE(m->setData(m->index(0, alterVon), QStringLiteral("22")));
    fenster->AktionUebernehmen->trigger();
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join(" | ").toStdString();
    EXPECT_EQ(db::Wert(db(), "SELECT \"Alter von\" FROM Klasse WHERE Kurzb = :k", {{":k", ersteKurzb}})->toInt(), 22);
}

// A class whose short name is changed in the grid keeps everything that
// names it by that name: its starters, the class choices of disciplines,
// shooting types and rest shooting, and its start-ticket rows. Two classes
// may trade their names in one go.
TEST_F(Klassen, EineUmbenannteKlasseBehaeltIhreStarterUndOptionen)
{
    QAbstractItemModel *m = fenster->DBGrid1->model();
    const int kurzb = tabelle->ModellSpalte(TKlassenTabelle::Kurzb);
    ASSERT_EQ(m->data(m->index(0, kurzb)).toString(), QStringLiteral("SK"));
    ASSERT_EQ(m->data(m->index(1, kurzb)).toString(), QStringLiteral("DK"));
    ASSERT_EQ(m->data(m->index(2, kurzb)).toString(), QStringLiteral("AK"));

    const auto ausfuehren = [this](const QString &sql) { db::Ausfuehren(db(), sql); };
    ausfuehren("INSERT INTO Starter (Startnr, Nachname, KLasse) VALUES (1, 'Eins', 'SK'), (2, 'Zwei', 'dk'), "
               "(3, 'Drei', 'AK'), (4, 'Vier', 'SEN')");
    // The championship classes: a class name, or "S" for the open class.
    ausfuehren("UPDATE Starter SET Kl_Geb_Verein = CASE Startnr WHEN 1 THEN 'SK' WHEN 2 THEN 'S' ELSE 'DK' END, "
               "Kl_Geb_Gau = CASE Startnr WHEN 1 THEN 'S' WHEN 2 THEN 'dk' WHEN 3 THEN 'AK' ELSE 'SEN' END");
    const int disziplin = db::Ausfuehren(db(), "INSERT INTO Wettb_def (Titel, AlleKl) VALUES ('LG Auflage', 0)")
                              .lastInsertId()
                              .toInt();
    db::Ausfuehren(db(), "INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In, Wert_ST) VALUES "
                         "(:id, 'KLA', 10, 'sk'), (:id, 'KLA', 11, 'DK'), (:id, 'KLA', 14, 'SEN')",
                   {{":id", disziplin}});
    const int schiessart =
        db::Ausfuehren(db(), "INSERT INTO Wettk (Bezeichnung) VALUES ('LG 30')").lastInsertId().toInt();
    db::Ausfuehren(db(), "INSERT INTO WK_option (DP_id, Option, Wert_str, Wert_int) VALUES (:id, 'Klasse', 'SK', 10)",
                   {{":id", schiessart}});
    ausfuehren("INSERT INTO Veranstaltung (Option, Wert_str) VALUES ('LGAKL', 'SK'), ('LPAKL', 'DK'), "
               "('Notiz', 'SK')");
    // A start-ticket row under "SCH" that no class has had: the renamed
    // class's own row takes its place.
    ausfuehren("INSERT INTO bouletten (waffe, klasse, Preis) VALUES ('ZZ', 'SK', 5), ('ZZ', 'DK', 6), "
               "('ZZ', 'AK', 7), ('ZZ', 'SCH', 99)");

    for (const auto &[zeile, text] : {std::pair{0, "SCH"}, std::pair{1, "AK"}, std::pair{2, "DK"}})
        ASSERT_TRUE(ZelleUeberschreiben(fenster->DBGrid1, m->index(zeile, kurzb), QString::fromLatin1(text)))
            << "no cell editor";
    fenster->AktionUebernehmen->trigger();
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join(" | ").toStdString();

    const auto spalte = [this](const QString &sql) {
        QStringList werte;
        for (const QSqlRecord &r : db::Zeilen(db(), sql))
            werte << r.value(0).toString();
        return werte;
    };
    EXPECT_EQ(spalte("SELECT Kurzb FROM Klasse WHERE Kennzahl IN (10, 11, 12) ORDER BY Kennzahl"),
              QStringList({"SCH", "AK", "DK"}));
    EXPECT_EQ(spalte("SELECT KLasse FROM Starter ORDER BY Startnr"), QStringList({"SCH", "AK", "DK", "SEN"}));
    EXPECT_EQ(spalte("SELECT Kl_Geb_Verein FROM Starter ORDER BY Startnr"), QStringList({"SCH", "S", "AK", "AK"}));
    EXPECT_EQ(spalte("SELECT Kl_Geb_Gau FROM Starter ORDER BY Startnr"), QStringList({"S", "AK", "DK", "SEN"}));
    EXPECT_EQ(spalte("SELECT Wert_ST FROM Wettb_Opt_def WHERE Option = 'KLA' ORDER BY Wert_In"),
              QStringList({"SCH", "AK", "SEN"}));
    EXPECT_EQ(spalte("SELECT Wert_str FROM WK_option WHERE Option = 'Klasse'"), QStringList{"SCH"});
    EXPECT_EQ(spalte("SELECT Option || '=' || Wert_str FROM Veranstaltung WHERE Option IN ('LGAKL', 'LPAKL', 'Notiz') "
                     "ORDER BY Option"),
              QStringList({"LGAKL=SCH", "LPAKL=AK", "Notiz=SK"}));
    EXPECT_EQ(spalte("SELECT klasse || '=' || Preis FROM bouletten WHERE waffe = 'ZZ' ORDER BY klasse"),
              QStringList({"AK=6.0", "DK=7.0", "SCH=5.0"}));
    // The same again with the grid read anew: nothing left to carry over.
    EXPECT_FALSE(tabelle->Geaendert());
}

// "S" as a championship class is the open class: a class renamed to "S"
// does not turn its starters' championship class into the open class, and
// the open class stays open.
TEST_F(Klassen, MeisterschaftsklasseSBleibtDieOffeneKlasse)
{
    QAbstractItemModel *m = fenster->DBGrid1->model();
    const int kurzb = tabelle->ModellSpalte(TKlassenTabelle::Kurzb);
    ASSERT_EQ(m->data(m->index(0, kurzb)).toString(), QStringLiteral("SK"));
    db::Ausfuehren(db(), "INSERT INTO Starter (Startnr, Nachname, KLasse, Kl_Geb_Verein, Kl_Geb_Gau) "
                         "VALUES (1, 'Eins', 'SK', 'SK', 'S')");
    ASSERT_TRUE(ZelleUeberschreiben(fenster->DBGrid1, m->index(0, kurzb), QStringLiteral("S"))) << "no cell editor";
    fenster->AktionUebernehmen->trigger();
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join(" | ").toStdString();
    const auto zeile = db::Zeilen(db(), "SELECT KLasse, Kl_Geb_Verein, Kl_Geb_Gau FROM Starter WHERE Startnr = 1");
    ASSERT_EQ(zeile.size(), 1u);
    EXPECT_EQ(zeile[0].value(0).toString(), QStringLiteral("S"));
    EXPECT_EQ(zeile[0].value(1).toString(), QStringLiteral("SK"));
    EXPECT_EQ(zeile[0].value(2).toString(), QStringLiteral("S"));
}

// When the rows cannot be written, the names that go with them are not
// changed either.
TEST_F(Klassen, OhneGespeicherteKlasseBleibenDieStarterUnveraendert)
{
    QAbstractItemModel *m = fenster->DBGrid1->model();
    const int kurzb = tabelle->ModellSpalte(TKlassenTabelle::Kurzb);
    db::Ausfuehren(db(), "INSERT INTO Starter (Startnr, Nachname, KLasse) VALUES (1, 'Eins', 'SK')");
    ASSERT_TRUE(m->setData(m->index(0, kurzb), QStringLiteral("SCH")));
    // The second class takes the first one's number: refused before anything is written.
    ASSERT_TRUE(m->setData(m->index(1, tabelle->ModellSpalte(TKlassenTabelle::Kennzahl)), 10));
    fenster->AktionUebernehmen->trigger();
    ASSERT_EQ(dialoge.texts.size(), 1);
    EXPECT_EQ(db::Wert(db(), "SELECT KLasse FROM Starter WHERE Startnr = 1")->toString(), QStringLiteral("SK"));
    // A database that refuses the class rows: the starters keep their class.
    dialoge.Reset();
    ASSERT_TRUE(m->setData(m->index(1, tabelle->ModellSpalte(TKlassenTabelle::Kennzahl)), 11));
    db::Ausfuehren(db(), "CREATE TRIGGER keine BEFORE UPDATE ON Klasse BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
    fenster->AktionUebernehmen->trigger();
    ASSERT_EQ(dialoge.texts.size(), 1);
    EXPECT_TRUE(dialoge.texts.front().contains(QStringLiteral("Es wurde nichts gespeichert."))) << dialoge.texts.front().toStdString();
    EXPECT_EQ(db::Wert(db(), "SELECT KLasse FROM Starter WHERE Startnr = 1")->toString(), QStringLiteral("SK"));
    EXPECT_TRUE(tabelle->Geaendert());
}

// Class numbers traded between two classes in the grid: the class options
// of disciplines and shooting types keep their classes by number too (the
// discipline editor ticks its classes by number).
TEST_F(Klassen, UmnummerierteKlassenBehaltenIhreOptionen)
{
    QAbstractItemModel *m = fenster->DBGrid1->model();
    const int kennzahl = tabelle->ModellSpalte(TKlassenTabelle::Kennzahl);
    ASSERT_EQ(m->data(m->index(0, kennzahl)).toInt(), 10);
    ASSERT_EQ(m->data(m->index(1, kennzahl)).toInt(), 11);
    const int disziplin = db::Ausfuehren(db(), "INSERT INTO Wettb_def (Titel, AlleKl) VALUES ('LG Auflage', 0)")
                              .lastInsertId()
                              .toInt();
    db::Ausfuehren(db(), "INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In, Wert_ST) VALUES "
                         "(:id, 'KLA', 10, 'SK'), (:id, 'KLA', 11, 'DK'), (:id, 'KLA', 14, 'SEN')",
                   {{":id", disziplin}});
    const int schiessart =
        db::Ausfuehren(db(), "INSERT INTO Wettk (Bezeichnung) VALUES ('LG 30')").lastInsertId().toInt();
    db::Ausfuehren(db(), "INSERT INTO WK_option (DP_id, Option, Wert_str, Wert_int) VALUES (:id, 'Klasse', 'SK', 10)",
                   {{":id", schiessart}});

    for (const auto &[zeile, text] : {std::pair{0, "11"}, std::pair{1, "10"}})
        ASSERT_TRUE(ZelleUeberschreiben(fenster->DBGrid1, m->index(zeile, kennzahl), QString::fromLatin1(text)))
            << "no cell editor";
    fenster->AktionUebernehmen->trigger();
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join(" | ").toStdString();

    QStringList optionen;
    for (const QSqlRecord &r : db::Zeilen(db(), "SELECT Wert_ST || '=' || Wert_In FROM Wettb_Opt_def "
                                                "WHERE Option = 'KLA' ORDER BY Wert_ST"))
        optionen << r.value(0).toString();
    EXPECT_EQ(optionen, QStringList({"DK=10", "SEN=14", "SK=11"}));
    EXPECT_EQ(db::Wert(db(), "SELECT Wert_int FROM WK_option WHERE Option = 'Klasse'")->toInt(), 11);
    EXPECT_EQ(db::Wert(db(), "SELECT Kennzahl FROM Klasse WHERE Kurzb = 'SK'")->toInt(), 11);
}

// Text cells take no more than their columns hold: a short name typed with
// 8 characters keeps 5, a name 30, the sex 1; the class is taken over as the
// cells show it.
TEST_F(Klassen, LangeEingabenEndenAnDerSpaltenbreite)
{
    NeueKlasseTippen(QStringLiteral("JUNIOREN"));
    const QString lang = QStringLiteral("Junioren und Juniorinnen der Altersklasse A");
    for (const QString &wert : {lang, QStringLiteral("mw"), QStringLiteral("14"), QStringLiteral("20")}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), wert);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    fenster->AktionUebernehmen->trigger();
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join(" | ").toStdString();
    const auto r = db::Zeilen(db(), "SELECT Bezeichnung, Geschlecht FROM Klasse WHERE Kurzb = 'JUNIO'");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.front().value(0).toString(), lang.left(30));
    EXPECT_EQ(r.front().value(1).toString(), "m");
}
