// "Boulettenerstellung": opened from the main menu, the missing weapon and
// class rows added when it is shown (once), design numbers checked before
// anything is written, designs edited and made through the designer.
#include "core/bouletten/boulettentabelle.h"
#include "core/fenster/bouletten/tformboul.h"
#include "core/mainmenu/menuknoten.h"
#include "core/reports/designstore.h"
#include "platform/report/reportengine.h"
#include "shared/fenster/report/tfreportdesigner.h"
#include "support/testsupport.h"

#include "hauptmenuefixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItem>

using namespace orvo;

namespace {

// Fixture that builds the start-ticket table on the test database and then the window on it. The
// designer exists only after MitDesigner. The window keeps a reference to the table, and the
// designer getter captures this, so TearDown drops the window first, then the designer, then the
// table, all before the database fixture closes.
class Bouletten : public dbtest::DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        tabelle = std::make_unique<TBoulettenTabelle>(db(), dialoge);
        // The window receives the database as a callback that calls db() on each use, not as a
        // connection taken once here.
        fenster = std::make_unique<TFormBoul>(*tabelle, [this] { return db(); }, dialoge);
    }
    void TearDown() override
    {
        fenster.reset();
        designer.reset();
        tabelle.reset();
        DbFixture::TearDown();
    }
    // Showing the window is what adds the missing weapon and class rows, so tests prepare their
    // data before calling this and check the row counts after it.
    void Zeigen()
    {
        fenster->show();
        fenster->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fenster.get()));
    }
    // The designer's INI lies in a fresh folder, so each run starts without stored designer
    // settings. Before each use, vorbereiten points the report engine at the test database.
    // SetDesigner takes a getter that returns the designer; the main-menu test shows "Neue
    // Boulette" hidden when no designer is set.
    void MitDesigner()
    {
        TDesignerUmgebung u;
        u.vorbereiten = [this](report::TReportEngine &engine) { engine.SetDatabase(db()); };
        u.datenbank = [this] { return db(); };
        designer = std::make_unique<TReportDesignerFormAl>(
            testing_support::FreshFolder(QStringLiteral("bouletten-designer")) + QStringLiteral("/QRDESIGN.INI"), std::move(u),
            dialoge);
        fenster->SetDesigner([this]() -> TReportDesignerFormAl & { return *designer; });
    }
    // Goes through ModellSpalte because the model's column order belongs to the table and need not
    // match the Spalte values.
    QString Zelle(int zeile, TBoulettenTabelle::Spalte s) const
    {
        return tabelle->Modell().index(zeile, tabelle->ModellSpalte(s)).data().toString();
    }
    // Finds the first grid row with this weapon and class by a linear scan. Returns -1 when there
    // is none.
    int ZeileVon(const QString &waffe, const QString &klasse) const
    {
        for (int z = 0; z < tabelle->Modell().rowCount(); ++z)
            if (Zelle(z, TBoulettenTabelle::Waffe) == waffe && Zelle(z, TBoulettenTabelle::Klasse) == klasse)
                return z;
        return -1;
    }

    testing_support::ScriptedMessages dialoge;
    std::unique_ptr<TBoulettenTabelle> tabelle;
    std::unique_ptr<TReportDesignerFormAl> designer;
    std::unique_ptr<TFormBoul> fenster;
};

} // namespace

// The dialog closes through BtnSchliessen before KnotenKlicken returns, so everything the test
// checks is copied out inside the lambda while the window is still open.
TEST_F(HauptmenueFixture, BollettenKnotenOeffnetDieBoulettenerstellung)
{
    ASSERT_TRUE(k.Haupt->Item(knoten::Bolletten));
    EXPECT_EQ(k.Haupt->Item(knoten::Bolletten)->parent(), k.Haupt->Item(knoten::Vorbereitung));
    EXPECT_EQ(k.Haupt->Item(knoten::Bolletten)->text(0), QStringLiteral("Bolletten"));
    QString titel;
    QStringList spalten;
    int zeilen = 0, designs = 0;
    bool neuSichtbar = true;
    ASSERT_TRUE(KnotenKlicken<TFormBoul>(knoten::Bolletten, [&](TFormBoul *f) {
        titel = f->windowTitle();
        spalten = Spalten(f->DBGrid1);
        zeilen = f->DBGrid1->model()->rowCount();
        designs = f->DBGrid2->model()->rowCount();
        neuSichtbar = f->BtnNeueBoulette->isVisible();
        QTest::mouseClick(f->BtnSchliessen, Qt::LeftButton);
    })) << "keine Boulettenerstellung offen";
    EXPECT_EQ(titel, QStringLiteral("Boulettenerstellung"));
    EXPECT_EQ(spalten, (QStringList{"Waffe", "Klasse", "Report Nr.", "Preis", "Klassenbezeichnung"}));
    const long long klassen = db::Wert(k.Verbindung(), QStringLiteral("SELECT count(*) FROM Klasse"))->toLongLong();
    // Twelve delivered weapons, each paired with every class. With 5 classes the grid holds 60
    // rows.
    EXPECT_EQ(zeilen, 12 * klassen) << "every delivered weapon with every class";
    EXPECT_GT(designs, 0) << "the delivered designs";
    EXPECT_FALSE(neuSichtbar) << "without a designer there is nothing to design with";
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('|').toStdString();
}

// Adds a weapon and marks one existing row. The first showing must add exactly one row per class
// for the new weapon. A second showing, and a direct call, must add nothing and must not touch the
// marked row.
TEST_F(Bouletten, FehlendeZeilenKommenEinmalDazuUndVorhandeneBleiben)
{
    // A new weapon and a ticket design chosen for an existing row.
    db::Ausfuehren(db(), QStringLiteral("INSERT INTO DISZIP (ABKUERZUNG, Bezeichnung, Aktiv) VALUES ('FB', 'Freie Büchse', -1)"));
    // The first class by Kennzahl serves both as the marked row's class and as the new weapon's
    // class.
    const QString klasse = db::Wert(db(), QStringLiteral("SELECT Kurzb FROM Klasse ORDER BY Kennzahl LIMIT 1"))->toString();
    const QString name = db::Wert(db(), QStringLiteral("SELECT Bezeichnung FROM Klasse ORDER BY Kennzahl LIMIT 1"))->toString();
    // Design 1 and price 7.5 on an existing LG row. These values would be lost if filling the rows
    // rewrote rows that already exist.
    db::Ausfuehren(db(), QStringLiteral("UPDATE bouletten SET Qrd_id1 = 1, Preis = 7.5 WHERE waffe = 'LG' AND klasse = :k"),
                   {{QStringLiteral(":k"), klasse}});
    const long long klassen = Anzahl(QStringLiteral("Klasse"));
    const long long vorher = Anzahl(QStringLiteral("bouletten"));

    Zeigen();
    EXPECT_EQ(Anzahl(QStringLiteral("bouletten")), vorher + klassen);
    const int neu = ZeileVon(QStringLiteral("FB"), klasse);
    ASSERT_GE(neu, 0) << "the new weapon's row is in the grid";
    // A newly added row starts with design 0 and price 0, and takes its class name from Klasse.
    EXPECT_EQ(Zelle(neu, TBoulettenTabelle::Design), QStringLiteral("0"));
    EXPECT_EQ(Zelle(neu, TBoulettenTabelle::Preis).toDouble(), 0.0);
    EXPECT_EQ(Zelle(neu, TBoulettenTabelle::Klassenname), name);

    // Shown again and filled again by hand: nothing more.
    fenster->hide();
    Zeigen();
    // Ergaenzen returns the number of rows it added, so 0 shows the table is already complete.
    EXPECT_EQ(tabelle->Ergaenzen(), 0);
    EXPECT_EQ(Anzahl(QStringLiteral("bouletten")), vorher + klassen);
    const int lg = ZeileVon(QStringLiteral("LG"), klasse);
    ASSERT_GE(lg, 0);
    EXPECT_EQ(Zelle(lg, TBoulettenTabelle::Design), QStringLiteral("1"));
    EXPECT_EQ(Zelle(lg, TBoulettenTabelle::Preis).toDouble(), 7.5);
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('|').toStdString();
}

// Each case sets a valid price in row 1 and a bad value in row 0. Taking over must raise exactly
// one message, write neither change and keep the edits pending. Abbrechen then discards them so
// the next case starts clean.
TEST_F(Bouletten, FalscheReportnummernWerdenAbgelehntOhneEtwasZuSchreiben)
{
    struct Fall {
        TBoulettenTabelle::Spalte spalte;
        QVariant wert;
        QString meldung;
    };
    Zeigen();
    // Snapshot of every stored row as waffe/klasse/design/price, sorted and comma-joined, so any
    // write at all shows up as a difference.
    const auto gespeichert = [this] {
        QStringList out;
        for (const QSqlRecord &r : db::Zeilen(db(), QStringLiteral("SELECT waffe, klasse, Qrd_id1, Preis FROM bouletten ORDER BY 1, 2")))
            out << QStringLiteral("%1/%2/%3/%4").arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                                                      r.value(3).toString());
        return out.join(u',');
    };
    const QString vorher = gespeichert();
    for (const Fall &f : {Fall{TBoulettenTabelle::Design, 9999, "Zeile 1: Den Report Nr. 9999 gibt es nicht."},
                          Fall{TBoulettenTabelle::Design, "zwei", "Zeile 1: \"zwei\" ist keine Reportnummer."},
                          Fall{TBoulettenTabelle::Design, -3, "Zeile 1: \"-3\" ist keine Reportnummer."},
                          Fall{TBoulettenTabelle::Preis, -1.5, "Zeile 1: Der Preis darf nicht negativ sein."}}) {
        dialoge.Reset();
        // A good change beside the bad one: it is not written either.
        tabelle->Modell().setData(tabelle->Modell().index(1, tabelle->ModellSpalte(TBoulettenTabelle::Preis)), 3.0);
        tabelle->Modell().setData(tabelle->Modell().index(0, tabelle->ModellSpalte(f.spalte)), f.wert);
        QTest::mouseClick(fenster->NavUebernehmen, Qt::LeftButton);
        ASSERT_EQ(dialoge.texts.size(), 1) << f.meldung.toStdString();
        EXPECT_TRUE(dialoge.texts.front().contains(f.meldung)) << dialoge.texts.front().toStdString();
        EXPECT_EQ(gespeichert(), vorher);
        EXPECT_TRUE(tabelle->Geaendert()) << "the changes stay to be mended";
        QTest::mouseClick(fenster->NavAbbrechen, Qt::LeftButton);
        EXPECT_FALSE(tabelle->Geaendert());
    }
    // An existing design is taken.
    dialoge.Reset();
    // The highest stored qrd_id is an existing design, so row 0 must accept it without a message.
    const int id = db::Wert(db(), QStringLiteral("SELECT max(qrd_id) FROM qrdesigns"))->toInt();
    const QString waffe = Zelle(0, TBoulettenTabelle::Waffe), klasse = Zelle(0, TBoulettenTabelle::Klasse);
    tabelle->Modell().setData(tabelle->Modell().index(0, tabelle->ModellSpalte(TBoulettenTabelle::Design)), id);
    QTest::mouseClick(fenster->NavUebernehmen, Qt::LeftButton);
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('|').toStdString();
    EXPECT_EQ(db::Wert(db(), QStringLiteral("SELECT Qrd_id1 FROM bouletten WHERE waffe = :w AND klasse = :k"),
                       {{QStringLiteral(":w"), waffe}, {QStringLiteral(":k"), klasse}})
                  ->toInt(),
              id);
}

TEST_F(Bouletten, NeueBouletteUndAuslassungGehenDurchDenDesigner)
{
    MitDesigner();
    Zeigen();
    ASSERT_TRUE(fenster->BtnNeueBoulette->isVisible());
    const int designs = fenster->DBGrid2->model()->rowCount();

    // "Neue Boulette": an empty design, saved when the designer closes.
    bool leer = false;
    // mouseClick on BtnNeueBoulette does not return until the modal designer closes. A zero-delay
    // timer runs this lambda inside the designer's own event loop, where it can inspect and drive
    // the designer.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TReportDesignerFormAl *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        leer = d->Designer().Report().bands.empty();
        d->PaletteKnopf(2)->trigger();
        d->Designer().Report().title = QStringLiteral("Startkarte Kinder");
        // The Yes answer is queued before DateiEnde, so the save question raised on closing is
        // answered Yes and the design is written.
        dialoge.Answer(MsgResult::Yes);
        d->DateiEnde->trigger();
    });
    QTest::mouseClick(fenster->BtnNeueBoulette, Qt::LeftButton);
    EXPECT_TRUE(leer);
    // The saved design is appended as the last row of the design grid and becomes the current row.
    ASSERT_EQ(fenster->DBGrid2->model()->rowCount(), designs + 1);
    const auto id = TDesignTabelle(db()).IdMitTitel(QStringLiteral("Startkarte Kinder"));
    ASSERT_TRUE(id);
    const int zeile = fenster->DBGrid2->model()->rowCount() - 1;
    EXPECT_EQ(fenster->DBGrid2->model()->index(zeile, 0).data().toInt(), *id);
    EXPECT_EQ(fenster->DBGrid2->currentIndex().row(), zeile) << "the new design is selected";

    // Its "…": the designer shows that design; a change is saved into its row.
    QString geladen;
    // Same pattern for the row's "…" button: it must load the design just made and save the
    // changed title back into the same id.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TReportDesignerFormAl *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        geladen = d->Designer().Report().title;
        d->Designer().Report().title = QStringLiteral("Startkarte Jugend");
        dialoge.Answer(MsgResult::Yes);
        d->DateiEnde->trigger();
    });
    QToolButton *auslassung = fenster->Auslassung(zeile);
    ASSERT_TRUE(auslassung);
    QTest::mouseClick(auslassung, Qt::LeftButton);
    EXPECT_EQ(geladen, QStringLiteral("Startkarte Kinder"));
    const auto d = TDesignTabelle(db()).Design(*id);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->bez, QStringLiteral("Startkarte Jugend"));
    EXPECT_EQ(fenster->DBGrid2->model()->index(zeile, 1).data().toString(), QStringLiteral("Startkarte Jugend"));
    // Editing an existing design adds no row.
    EXPECT_EQ(fenster->DBGrid2->model()->rowCount(), designs + 1);
}

// The class name of a start ticket, typed into its cell, stops at the 30
// characters of its column and is taken over as the cell shows it.
TEST_F(Bouletten, EineLangeKlassenbezeichnungEndetAnDerSpaltenbreite)
{
    // A 44-character class name is typed into a column that holds 30 characters.
    Zeigen();
    const QString waffe = Zelle(0, TBoulettenTabelle::Waffe), klasse = Zelle(0, TBoulettenTabelle::Klasse);
    const QString lang = QStringLiteral("Schuetzenklasse Herren und Damen mit Auflage");
    fenster->DBGrid1->setFocus();
    fenster->DBGrid1->setCurrentIndex(tabelle->Modell().index(0, tabelle->ModellSpalte(TBoulettenTabelle::Klassenname)));
    // The first key opens the cell's editor, which takes the rest.
    QTest::keyClicks(fenster->DBGrid1, lang.left(1));
    QWidget *editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != fenster->DBGrid1) << "no cell editor";
    QTest::keyClicks(editor, lang.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    // Lets the committed editor value reach the model before the cell is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(Zelle(0, TBoulettenTabelle::Klassenname), lang.left(30));
    QTest::mouseClick(fenster->NavUebernehmen, Qt::LeftButton);
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('|').toStdString();
    // The stored value must equal the truncated 30 characters the cell shows. value_or turns a
    // missing row into an empty QVariant, so the comparison fails instead of dereferencing
    // nothing.
    EXPECT_EQ(db::Wert(db(), QStringLiteral("SELECT userklbez FROM bouletten WHERE waffe = :w AND klasse = :k"),
                       {{QStringLiteral(":w"), waffe}, {QStringLiteral(":k"), klasse}})
                  .value_or(QVariant()),
              QVariant(lang.left(30)));
}
