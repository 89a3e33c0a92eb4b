// The print-definition and prize pages of the discipline editor, through the
// window: a new result list from the editor through the wizard to
// "Beenden" and the save, the template choice, the prize grid.
#include "core/fenster/disciplines/tfdiszidetdef.h"
#include "core/fenster/reports/tfreportvorlagen.h"
#include "core/reports/designstore.h"
#include "platform/report/reportxml.h"
#include "shared/fenster/report/tfreportdesigner.h"
#include "shared/fenster/report/tqrexpertbaseformal.h"
#include "fensterwarten.h"
#include "support/wettkfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

using namespace orvo;

namespace {

class DisziplinDruckFenster : public WettkFixture {
protected:
    void SetUp() override
    {
        WettkFixture::SetUp();
        if (HasFatalFailure())
            return;
        const int lg = Einfuegen(QStringLiteral("INSERT INTO Wettk (Bezeichnung, Scheibentyp, ZehnerSerien, SchussProZwSumme, "
                                                "SchussProScheibe, Max_GSerien, Teilermessung) "
                                                "VALUES ('LG Auflage', 'LG 10er Band', 3, 10, 1, 10000, 'Ring zr')"));
        id = Einfuegen(QStringLiteral("INSERT INTO Wettb_def (Titel, Sortierung, mannschaft) VALUES ('LG Senioren', 'm.ringe', 0)"));
        Einfuegen(QStringLiteral("INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In) VALUES (:id, 'DP_ID', :lg)"),
                  {{":id", id}, {":lg", lg}});
        TDesignerUmgebung u;
        u.datenbank = [this] { return db(); };
        u.vorbereiten = [this](report::TReportEngine &e) { e.SetDatabase(db()); };
        designer = std::make_unique<TReportDesignerFormAl>(testing_support::TestRoot() + QStringLiteral("/QRDESIGN.INI"),
                                                           std::move(u), *meldungen);
        vorlagen = std::make_unique<TFReportvorlagen>([this] { return db(); }, *meldungen);
        fenster = std::make_unique<TFDisziDetDef>([this] { return db(); }, *meldungen);
        fenster->SetDruckwerkzeuge([this]() -> TReportDesignerFormAl & { return *designer; },
                                   [this]() -> TFReportvorlagen & { return *vorlagen; });
        ASSERT_TRUE(fenster->Laden(id));
        fenster->show();
    }
    void TearDown() override
    {
        fenster.reset();
        vorlagen.reset();
        designer.reset();
        WettkFixture::TearDown();
    }

    QTreeWidgetItem *Eintrag(const QString &text) const
    {
        for (int i = 0; i < fenster->CheckListe->topLevelItemCount(); ++i)
            if (fenster->CheckListe->topLevelItem(i)->text(0) == text)
                return fenster->CheckListe->topLevelItem(i);
        return nullptr;
    }
    void Klicken(const QString &text)
    {
        QTreeWidgetItem *item = Eintrag(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        emit fenster->CheckListe->itemClicked(item, 0);
    }
    void Tippen(int zeile, int spalte, const QString &text)
    {
        fenster->PreisGrid->setCurrentCell(zeile, spalte);
        fenster->PreisGrid->item(zeile, spalte)->setText(text);
    }

    int id = 0;
    std::unique_ptr<TReportDesignerFormAl> designer;
    std::unique_ptr<TFReportvorlagen> vorlagen;
    std::unique_ptr<TFDisziDetDef> fenster;
};

} // namespace

// A new result list: the editor's "Neu" opens the designer with the wizard
// and the discipline's context; "Beenden", the designer's save question and
// the discipline's save put the design into the definition row.
TEST_F(DisziplinDruckFenster, NewResultListThroughTheWizardIsSavedWithTheDiscipline)
{
    QTreeWidgetItem *liste = Eintrag(QStringLiteral("Ergebnislisten"));
    ASSERT_NE(liste, nullptr);
    EXPECT_FALSE(liste->isHidden());
    EXPECT_FALSE(Eintrag(QStringLiteral("Preisgeld"))->isHidden());
    Klicken(QStringLiteral("Ergebnislisten"));
    EXPECT_EQ(fenster->Seiten->currentIndex(), 7);
    EXPECT_EQ(fenster->DruckTyp(), QStringLiteral("L"));
    EXPECT_EQ(fenster->DruckUeberschrift->text(), QStringLiteral("Ergebnislisten"));
    EXPECT_EQ(fenster->DruckNeuKnopf->toolTip(), QStringLiteral("neue Ergebnisliste"));
    EXPECT_EQ(fenster->DruckNeuKnopf->statusTip(), QStringLiteral("neue Ergebnisliste hinzufügen"));
    EXPECT_EQ(fenster->DruckGrid->rowCount(), 0);
    EXPECT_EQ(fenster->DruckGrid->horizontalHeaderItem(2)->text(), QStringLiteral("Bis Erg."));

    TWizardKontext kontext;
    Sobald<TQRExpertBaseFormAL>([&](TQRExpertBaseFormAL &w) {
        kontext = designer->Designer().Wizard;
        EXPECT_FALSE(w.DeckAnzahl->isEnabled()) << "m.ringe takes the series count";
        EXPECT_EQ(w.DeckAnzahl->value(), 3);
        QTest::mouseClick(w.Weiter, Qt::LeftButton);
        QTest::mouseClick(w.Weiter, Qt::LeftButton);
        QTest::mouseClick(w.Weiter, Qt::LeftButton);
        QTest::mouseClick(w.Beenden, Qt::LeftButton);
        QTimer::singleShot(0, [this] {
            meldungen->Answer(MsgResult::Yes);   // "Report ... speichern?"
            designer->DateiEnde->trigger();
        });
    });
    QTest::mouseClick(fenster->DruckNeuKnopf, Qt::LeftButton);

    EXPECT_EQ(kontext.WizardListType, QStringLiteral("L"));
    EXPECT_EQ(kontext.WizardTitle, QStringLiteral("LG Senioren"));
    EXPECT_EQ(kontext.WizardSortCode, QStringLiteral("m.ringe"));
    EXPECT_FALSE(kontext.WizardTeamList);
    EXPECT_TRUE(kontext.WizardTenths) << "the first shooting type measures tenths";
    EXPECT_EQ(kontext.WizardSeriesCount, 3);
    EXPECT_FALSE(designer->Designer().WizardMode) << "cleared after the edit";
    EXPECT_FALSE(designer->Designer().FeldGebunden());

    ASSERT_EQ(fenster->DruckGrid->rowCount(), 1);
    EXPECT_EQ(fenster->DruckGrid->item(0, 0)->text(), QStringLiteral("unbenannt"));
    EXPECT_EQ(liste->text(1), QStringLiteral("Ein Eintrag"));
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Wettb_Druck_def")), 0) << "held until the discipline is saved";

    // "Bis Rang" typed into the grid.
    fenster->DruckGrid->item(0, 1)->setText(QStringLiteral("10"));
    ASSERT_TRUE(fenster->Speichern()) << meldungen->texts.join(u'|').toStdString();
    const auto zeilen = db::Zeilen(db(), QStringLiteral("SELECT Typ, Titel, BisRang, Report FROM Wettb_Druck_def WHERE WB_id = :id"),
                                   {{":id", id}});
    ASSERT_EQ(zeilen.size(), 1u);
    EXPECT_EQ(zeilen[0].value(0).toString(), QStringLiteral("L"));
    EXPECT_EQ(zeilen[0].value(2).toInt(), 10);
    auto design = report::ReportFromXml(zeilen[0].value(3).toByteArray());
    ASSERT_TRUE(design.has_value()) << "the definition row holds the generated design";
    EXPECT_NE(design->FindBand(QStringLiteral("Detailband")), nullptr);
    const auto *ergebnis = design->FindElement(QStringLiteral("QRDBText4"));
    ASSERT_NE(ergebnis, nullptr);
    EXPECT_EQ(ergebnis->field, QStringLiteral("HauptErg")) << "the value each rank was given for";
    EXPECT_NE(design->FindElement(QStringLiteral("QRExpr2")), nullptr) << "the first series";
}

// "Speichern unter" copies the print definitions as the editor holds them:
// a list made since the discipline was opened goes with the copy (with its
// design and the values typed into the grid), none is written to the old one.
TEST_F(DisziplinDruckFenster, SaveAsTakesTheListsMadeSinceOpening)
{
    Klicken(QStringLiteral("Ergebnislisten"));
    Sobald<TQRExpertBaseFormAL>([&](TQRExpertBaseFormAL &w) {
        QTest::mouseClick(w.Beenden, Qt::LeftButton);
        QTimer::singleShot(0, [this] {
            meldungen->Answer(MsgResult::Yes);   // "Report ... speichern?"
            designer->DateiEnde->trigger();
        });
    });
    QTest::mouseClick(fenster->DruckNeuKnopf, Qt::LeftButton);
    ASSERT_EQ(fenster->DruckGrid->rowCount(), 1);
    fenster->DruckGrid->item(0, 0)->setText(QStringLiteral("Rangliste LG"));
    fenster->DruckGrid->item(0, 1)->setText(QStringLiteral("10"));

    QPushButton *unter = nullptr;
    for (QPushButton *b : fenster->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("Speichern unter"))
            unter = b;
    ASSERT_NE(unter, nullptr);
    meldungen->Reset();
    meldungen->AnswerInput(QStringLiteral("LG Senioren Kopie"));
    QTest::mouseClick(unter, Qt::LeftButton);
    EXPECT_FALSE(fenster->isVisible()) << meldungen->texts.join(u'|').toStdString();

    const auto neu = db::Wert(db(), QStringLiteral("SELECT ID FROM Wettb_def WHERE Titel = 'LG Senioren Kopie'"));
    ASSERT_TRUE(neu.has_value());
    const auto zeilen = db::Zeilen(db(), QStringLiteral("SELECT Typ, Titel, BisRang, Report FROM Wettb_Druck_def WHERE WB_id = :id"),
                                   {{":id", neu->toInt()}});
    ASSERT_EQ(zeilen.size(), 1u) << "the new list is lost";
    EXPECT_EQ(zeilen[0].value(0).toString(), QStringLiteral("L"));
    EXPECT_EQ(zeilen[0].value(1).toString(), QStringLiteral("Rangliste LG"));
    EXPECT_EQ(zeilen[0].value(2).toInt(), 10);
    EXPECT_TRUE(report::ReportFromXml(zeilen[0].value(3).toByteArray()).has_value());
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Wettb_Druck_def WHERE WB_id = :id"), {{":id", id}}), 0)
        << "the old discipline keeps what was stored";
}

// Teams on with a team size that is no number: the edit stops before the
// designer opens.
TEST_F(DisziplinDruckFenster, TeamListNeedsTheTeamSize)
{
    fenster->Sortierung[0]->click();
    fenster->Mannschaft->setChecked(true);
    fenster->TeilnehmerProMannschaft->setText(QStringLiteral("drei"));
    Klicken(QStringLiteral("M.Ergebnislisten"));
    EXPECT_EQ(fenster->DruckTyp(), QStringLiteral("M"));
    meldungen->Reset();
    QTest::mouseClick(fenster->DruckNeuKnopf, Qt::LeftButton);
    EXPECT_EQ(meldungen->texts, QStringList{QStringLiteral("Anzahl der Mannschaftsteilnehmer wurde noch nicht festgelegt")});
    EXPECT_FALSE(designer->isVisible());
    EXPECT_EQ(fenster->DruckGrid->rowCount(), 1) << "the new row stays";
    QTest::mouseClick(fenster->DruckHilfeKnopf, Qt::LeftButton);
    EXPECT_EQ(meldungen->helpTopics.back(), QStringLiteral("DDMannschaftsmodusErgebnisausdruck"));
}

// "Vorlagenauswahl": the library opens filtered by the sort mode; over an
// existing design "Speichern?" is asked, Cancel keeps the row.
TEST_F(DisziplinDruckFenster, TemplateChoiceAsksBeforeReplacingADesign)
{
    Klicken(QStringLiteral("Ergebnislisten"));
    fenster->Editor().Druckdefinitionen.Neu(QStringLiteral("L"));
    fenster->Editor().Druckdefinitionen.Zeile(0).report = "<alt/>";
    Klicken(QStringLiteral("Ergebnislisten"));
    ASSERT_EQ(fenster->DruckGrid->rowCount(), 1);

    const auto waehlen = [&](MsgResult antwort) {
        QString filter;
        Sobald<TFReportvorlagen>([&](TFReportvorlagen &v) {
            filter = v.SortTypeFilter;
            v.NurPassende->click();
            v.Ok->click();
        });
        meldungen->Reset();
        meldungen->Answer(antwort);
        QTest::mouseClick(fenster->DruckVorlageKnopf, Qt::LeftButton);
        EXPECT_EQ(filter, QStringLiteral("Meister"));
        EXPECT_EQ(meldungen->texts, QStringList{QStringLiteral("Speichern?")});
    };
    waehlen(MsgResult::Cancel);
    EXPECT_EQ(fenster->Editor().Druckdefinitionen.Zeilen()[0].report, QByteArray("<alt/>"));
    waehlen(MsgResult::Ok);
    // The delivered template's title fits the column and arrives whole.
    const TDruckdefinition &d = fenster->Editor().Druckdefinitionen.Zeilen()[0];
    EXPECT_EQ(d.titel, QStringLiteral("Meisterschaftsliste"));
    const auto id = TVorlagenTabelle(db()).IdMitTitel(QStringLiteral("Meisterschaftsliste"));
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(d.report, TVorlagenTabelle(db()).Report(*id));

    // A title given in the library that is longer than the column is cut to
    // its 20 characters.
    TVorlagenTabelle(db()).TitelSetzen(*id, QStringLiteral("Ergebnisliste Meisterschaft"));
    waehlen(MsgResult::Ok);
    EXPECT_EQ(fenster->Editor().Druckdefinitionen.Zeilen()[0].titel, QStringLiteral("Ergebnisliste Meiste"))
        << "cut to the 20 characters of the column";
}

// The prize grid: "Von" copied into an empty "Bis", amounts normalised, the
// sum of money prizes, and an overlap that refuses the save.
TEST_F(DisziplinDruckFenster, PrizeGridPostsRowsSumsAndRefusesOverlaps)
{
    Klicken(QStringLiteral("Preisgeld"));
    EXPECT_EQ(fenster->Seiten->currentIndex(), 9);
    ASSERT_EQ(fenster->PreisGrid->rowCount(), 1);
    EXPECT_EQ(fenster->PreisGrid->horizontalHeaderItem(2)->text(), QStringLiteral("Geldbetrag/Sachpreis"));

    Tippen(0, 0, QStringLiteral("1"));
    Tippen(0, 2, QStringLiteral("12,5"));
    fenster->PreisGrid->setCurrentCell(1, 0);   // the row is posted
    ASSERT_EQ(fenster->Editor().Preise.Zeilen().size(), 1u);
    EXPECT_EQ(fenster->PreisGrid->item(0, 2)->text(), QStringLiteral("12,50"));

    Tippen(1, 0, QStringLiteral("2"));
    fenster->PreisGrid->setCurrentCell(1, 1);   // leaving "Von Rang" copies it
    EXPECT_EQ(fenster->PreisGrid->item(1, 1)->text(), QStringLiteral("2"));
    Tippen(1, 1, QStringLiteral("4"));
    Tippen(1, 2, QStringLiteral("Pokal"));
    QTest::mouseClick(fenster->PreisSummeKnopf, Qt::LeftButton);
    EXPECT_EQ(fenster->PreisSummeText->text(), QStringLiteral("12,50"));
    EXPECT_EQ(fenster->Editor().Preise.Zeilen().size(), 2u);
    EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join(u'|').toStdString();

    Tippen(2, 0, QStringLiteral("4"));
    Tippen(2, 1, QStringLiteral("6"));
    Tippen(2, 2, QStringLiteral("1.000,00"));
    fenster->PreisGrid->setCurrentCell(0, 0);
    EXPECT_EQ(meldungen->texts, QStringList{TPreisliste::Ueberlappung()});
    EXPECT_EQ(fenster->Editor().Preise.Zeilen()[2].betrag, QStringLiteral("1000,00"));

    meldungen->Reset();
    EXPECT_FALSE(fenster->Speichern());
    EXPECT_EQ(meldungen->texts, QStringList{TPreisliste::Ueberlappung()});
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM preise")), 0);

    // Deleting the overlapping row ("Wirklich löschen?") lets the save through.
    fenster->PreisGrid->setCurrentCell(2, 0);
    meldungen->Reset();
    meldungen->Answer(MsgResult::Yes);
    QTest::mouseClick(fenster->PreisLoeschenKnopf, Qt::LeftButton);
    EXPECT_EQ(meldungen->texts, QStringList{TPreisliste::WirklichLoeschen()});
    ASSERT_TRUE(fenster->Speichern()) << meldungen->texts.join(u'|').toStdString();
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM preise WHERE id = :id"), {{":id", id}}), 2);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM preise WHERE betrag = 'Pokal' AND geldpreis = 0")), 1);
}

// A prize row that is refused when the user leaves the prize page through
// the check list keeps the page and the row as typed; once mended, the page
// can be left and the row is booked.
TEST_F(DisziplinDruckFenster, RefusedPrizeRowKeepsThePrizePage)
{
    struct Fall { const char *von; const char *bis; QString meldung; };
    const Fall faelle[] = {
        {"x", "1", QStringLiteral("Ungültiger Rang: bitte ganze Zahlen eingeben.")},
        {"3", "1", TPreisliste::BisKleinerVon()},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.von);
        meldungen->Reset();
        Klicken(QStringLiteral("Preisgeld"));
        ASSERT_EQ(fenster->Seiten->currentIndex(), 9);
        const int zeile = fenster->PreisGrid->rowCount() - 1;
        Tippen(zeile, 0, QString::fromUtf8(f.von));
        Tippen(zeile, 1, QString::fromUtf8(f.bis));
        Tippen(zeile, 2, QStringLiteral("50"));
        Klicken(QStringLiteral("Speichern"));
        EXPECT_EQ(meldungen->texts, QStringList{f.meldung});
        EXPECT_EQ(fenster->Seiten->currentIndex(), 9) << "still on the prize page";
        ASSERT_NE(fenster->CheckListe->currentItem(), nullptr);
        EXPECT_EQ(fenster->CheckListe->currentItem()->text(0), QStringLiteral("Preisgeld"));
        EXPECT_EQ(fenster->PreisGrid->item(zeile, 0)->text(), QString::fromUtf8(f.von)) << "the row as typed";
        EXPECT_EQ(fenster->PreisGrid->item(zeile, 2)->text(), QStringLiteral("50"));

        // Mended, the page is left and the row booked.
        meldungen->Reset();
        Tippen(zeile, 0, QString::number(zeile + 1));
        Tippen(zeile, 1, QString::number(zeile + 1));
        Klicken(QStringLiteral("Speichern"));
        EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join(u'|').toStdString();
        EXPECT_EQ(fenster->Seiten->currentIndex(), 8);
        EXPECT_EQ(fenster->Editor().Preise.Zeilen().size(), static_cast<std::size_t>(zeile + 1));
    }
    ASSERT_TRUE(fenster->Speichern()) << meldungen->texts.join(u'|').toStdString();
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM preise WHERE id = :id"), {{":id", id}}), 2);
}

// Prizes typed with the keyboard alone: each row is typed into the empty last
// row, and Down (then Home), Enter and Down, or Tab out of the last column
// moves on to a new empty row; every row typed so is saved.
TEST_F(DisziplinDruckFenster, PrizeRowsTypedWithTheKeyboardAreAllSaved)
{
    Klicken(QStringLiteral("Preisgeld"));
    QApplication::setActiveWindow(fenster.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenster.get()));
    fenster->PreisGrid->setFocus();
    fenster->PreisGrid->setCurrentCell(0, 0);
    const auto taste = [this](Qt::Key k) {
        QWidget *w = QApplication::focusWidget();
        QTest::keyClick(w ? w : fenster->PreisGrid, k);
    };
    // Key by key: the first key opens the cell's editor, which takes the rest.
    const auto tippen = [this](const QString &text) {
        for (const QChar c : text) {
            QWidget *w = QApplication::focusWidget();
            QTest::keyClicks(w ? w : fenster->PreisGrid, QString(c));
        }
    };
    struct Zeile { const char *von; const char *bis; const char *betrag; std::vector<Qt::Key> weiter; };
    const Zeile zeilen[] = {
        {"1", "1", "100", {Qt::Key_Down, Qt::Key_Home}},
        {"2", "2", "50", {Qt::Key_Return, Qt::Key_Down, Qt::Key_Home}},
        {"3", "5", "Pokal", {Qt::Key_Tab}},
    };
    for (const Zeile &z : zeilen) {
        tippen(QString::fromLatin1(z.von));
        taste(Qt::Key_Tab);
        tippen(QString::fromLatin1(z.bis));
        taste(Qt::Key_Tab);
        tippen(QString::fromLatin1(z.betrag));
        for (Qt::Key k : z.weiter)
            taste(k);
    }
    EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join(u'|').toStdString();
    ASSERT_EQ(fenster->Editor().Preise.Zeilen().size(), 3u);
    EXPECT_EQ(fenster->PreisGrid->rowCount(), 4) << "an empty row for the next prize";
    EXPECT_EQ(fenster->PreisGrid->currentRow(), 3);
    ASSERT_TRUE(fenster->Speichern()) << meldungen->texts.join(u'|').toStdString();
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM preise WHERE id = :id"), {{":id", id}}), 3);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM preise WHERE betrag = 'Pokal' AND geldpreis = 0")), 1);
}

// Money typed with its currency ("50,- €", "EUR 25") is a money prize: shown
// as an amount, counted in the sum and saved as a money prize, so that the
// payout pays it. Only a text such as "Gutschein 20 €" is a prize in kind.
TEST_F(DisziplinDruckFenster, PrizeTypedWithItsCurrencyIsAMoneyPrize)
{
    Klicken(QStringLiteral("Preisgeld"));
    const struct {
        const char *von, *bis, *getippt, *gezeigt;
    } zeilen[] = {
        {"1", "1", "50,- €", "50,00"},
        {"2", "3", "EUR 25", "25,00"},
        {"4", "4", "Gutschein 20 €", "Gutschein 20 €"},
    };
    int zeile = 0;
    for (const auto &z : zeilen) {
        Tippen(zeile, 0, QString::fromUtf8(z.von));
        Tippen(zeile, 1, QString::fromUtf8(z.bis));
        Tippen(zeile, 2, QString::fromUtf8(z.getippt));
        fenster->PreisGrid->setCurrentCell(++zeile, 0);   // the row is posted
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fenster->PreisGrid->item(i, 2)->text(), QString::fromUtf8(zeilen[i].gezeigt)) << i;
    QTest::mouseClick(fenster->PreisSummeKnopf, Qt::LeftButton);
    EXPECT_EQ(fenster->PreisSummeText->text(), QStringLiteral("100,00"));
    ASSERT_TRUE(fenster->Speichern()) << meldungen->texts.join(u'|').toStdString();
    EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join(u'|').toStdString();
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM preise WHERE id = :id AND geldpreis <> 0 "
                                    "AND betrag IN ('50,00', '25,00')"),
                     {{":id", id}}),
              2);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM preise WHERE geldpreis = 0")), 1);
}

// What is still open in a cell's editor when "Datei" → "Speichern" is chosen
// (the menu leaves the editor open) is saved as typed, not lost: a prize
// amount and the title of a result list.
TEST_F(DisziplinDruckFenster, CellStillBeingTypedIsSavedThroughTheMenu)
{
    Einfuegen(QStringLiteral("INSERT INTO Wettb_Druck_def (WB_id, Typ, Titel) VALUES (:id, 'L', 'unbenannt')"),
              {{":id", id}});
    ASSERT_TRUE(fenster->Laden(id));
    const auto eintippen = [](QTableWidget *grid, int zeile, int spalte, const QString &text) {
        grid->setCurrentCell(zeile, spalte);
        grid->editItem(grid->item(zeile, spalte));
        auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->model()->index(zeile, spalte)));
        ASSERT_NE(editor, nullptr) << "no cell editor open";
        editor->setText(text);
    };
    Klicken(QStringLiteral("Ergebnislisten"));
    ASSERT_EQ(fenster->DruckGrid->rowCount(), 1);
    eintippen(fenster->DruckGrid, 0, 0, QStringLiteral("Siegerliste"));
    Klicken(QStringLiteral("Preisgeld"));
    Tippen(0, 0, QStringLiteral("1"));
    Tippen(0, 1, QStringLiteral("1"));
    eintippen(fenster->PreisGrid, 0, 2, QStringLiteral("75"));

    QAction *speichern = nullptr;
    for (QAction *menue : fenster->findChild<QMenuBar *>()->actions())
        if (menue->text() == QStringLiteral("Datei"))
            for (QAction *a : menue->menu()->actions())
                if (a->text() == QStringLiteral("Speichern"))
                    speichern = a;
    ASSERT_NE(speichern, nullptr);
    speichern->trigger();
    EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join(u'|').toStdString();
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM preise WHERE id = :id AND rangvon = 1 AND rangbis = 1 "
                                    "AND betrag = '75,00' AND geldpreis <> 0"),
                     {{":id", id}}),
              1);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Wettb_Druck_def WHERE WB_id = :id AND Titel = 'Siegerliste'"),
                     {{":id", id}}),
              1);
}

// The text cells of both pages take no more than their columns hold, typed
// key by key: a title (20 characters), an export file name (50) and a prize
// (50). What the cell shows once typed is what the save stores; nothing is
// cut on the way.
TEST_F(DisziplinDruckFenster, TextCellsTakeNoMoreThanTheirColumnsHold)
{
    Einfuegen(QStringLiteral("INSERT INTO Wettb_Druck_def (WB_id, Typ, Titel) VALUES (:id, 'L', 'unbenannt')"),
              {{":id", id}});
    ASSERT_TRUE(fenster->Laden(id));
    QApplication::setActiveWindow(fenster.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenster.get()));
    const QString lang = QStringLiteral("Ergebnisliste Meisterschaft ").repeated(3);
    struct Fall {
        const char *seite;
        QTableWidget *TFDisziDetDef::*grid;
        int spalte;
        int breite;
    };
    const Fall faelle[] = {
        {"Ergebnislisten", &TFDisziDetDef::DruckGrid, 0, 20},
        {"Ergebnislisten", &TFDisziDetDef::DruckGrid, 3, 50},
        {"Preisgeld", &TFDisziDetDef::PreisGrid, 2, 50},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.spalte);
        Klicken(QString::fromUtf8(f.seite));
        QTableWidget *grid = fenster.get()->*f.grid;
        grid->setFocus();
        grid->setCurrentCell(0, f.spalte);
        // Key by key: the first key opens the cell's editor, which takes the rest.
        for (const QChar c : lang) {
            QWidget *w = QApplication::focusWidget();
            QTest::keyClicks(w ? w : grid, QString(c));
        }
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "no cell editor";
        EXPECT_EQ(editor->text(), lang.left(f.breite));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->item(0, f.spalte)->text(), lang.left(f.breite).trimmed());
    }
    Tippen(0, 0, QStringLiteral("1"));
    fenster->PreisGrid->setCurrentCell(1, 0);   // the prize row is posted
    ASSERT_TRUE(fenster->Speichern()) << meldungen->texts.join(u'|').toStdString();
    EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join(u'|').toStdString();
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Wettb_Druck_def WHERE WB_id = :id AND Titel = :t AND "
                                    "ExpFilename = :e"),
                     {{":id", id}, {":t", lang.left(20).trimmed()}, {":e", lang.left(50).trimmed()}}),
              1);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM preise WHERE id = :id AND betrag = :b"),
                     {{":id", id}, {":b", lang.left(50)}}),
              1);
}

// A title stored longer than its column (set with the SQL console) survives
// the discipline's "Speichern" whole: untouched, or with its cell opened and
// left; a changed title keeps to the column (a longer one is refused with a
// message and the stored title stays). The discipline's own title, stored
// longer than its column, is saved as it is, without a refusal.
TEST_F(DisziplinDruckFenster, StoredTitlesLongerThanTheirColumnsAreKeptUnlessChanged)
{
    const QString lang = QStringLiteral("Ergebnisliste Meisterschaft 2026");
    const int wbd = Einfuegen(QStringLiteral("INSERT INTO Wettb_Druck_def (WB_id, Typ, Titel) VALUES (:id, 'L', 'x')"),
                              {{":id", id}});
    QApplication::setActiveWindow(fenster.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenster.get()));
    const auto dateiSpeichern = [this] {
        for (QAction *menue : fenster->findChild<QMenuBar *>()->actions())
            if (menue->text() == QStringLiteral("Datei"))
                for (QAction *a : menue->menu()->actions())
                    if (a->text() == QStringLiteral("Speichern")) {
                        a->trigger();
                        return true;
                    }
        return false;
    };
    struct Fall {
        const char *name;
        bool oeffnen;       // the cell's editor opened
        QString getippt;    // typed over the whole text; empty: left as it was
        QString gespeichert;
        bool meldung;
    };
    const Fall faelle[] = {
        {"unberührt", false, {}, lang, false},
        {"geöffnet und verlassen", true, {}, lang, false},
        {"geändert, kurz", true, QStringLiteral("Rangliste"), QStringLiteral("Rangliste"), false},
        {"geändert, zu lang", true, QStringLiteral("Ergebnisliste Meisterschaft 2027"), lang, true},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        meldungen->Reset();
        orvo::db::Ausfuehren(db(), QStringLiteral("UPDATE Wettb_Druck_def SET Titel = :t WHERE WBD_id = :wbd"),
                             {{":t", lang}, {":wbd", wbd}});
        ASSERT_TRUE(fenster->Laden(id));
        Klicken(QStringLiteral("Ergebnislisten"));
        ASSERT_EQ(fenster->DruckGrid->rowCount(), 1);
        EXPECT_EQ(fenster->DruckGrid->item(0, 0)->text(), lang);
        if (f.oeffnen) {
            QTableWidget *grid = fenster->DruckGrid;
            grid->setFocus();
            grid->setCurrentCell(0, 0);
            grid->editItem(grid->item(0, 0));
            auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->model()->index(0, 0)));
            ASSERT_NE(editor, nullptr) << "no cell editor";
            EXPECT_EQ(editor->text(), lang) << "opening the cell cuts nothing";
            if (!f.getippt.isEmpty()) {
                editor->selectAll();
                QTest::keyClicks(editor, f.getippt);
            }
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(dateiSpeichern());
        EXPECT_EQ(meldungen->texts.size(), f.meldung ? 1 : 0) << meldungen->texts.join(u'|').toStdString();
        if (f.meldung && !meldungen->texts.isEmpty()) {
            EXPECT_TRUE(meldungen->texts.front().contains(QStringLiteral("höchstens 20 Zeichen")))
                << meldungen->texts.front().toStdString();
        }
        EXPECT_EQ(orvo::db::Wert(db(), QStringLiteral("SELECT Titel FROM Wettb_Druck_def WHERE WBD_id = :wbd"),
                                 {{":wbd", wbd}})
                      ->toString(),
                  f.gespeichert);
    }

    meldungen->Reset();
    const QString disziplin = QStringLiteral("Kreismeisterschaft Luftgewehr Auflage Senioren und Seniorinnen");
    ASSERT_GT(disziplin.size(), kDisziplinTitelLaenge);
    orvo::db::Ausfuehren(db(), QStringLiteral("UPDATE Wettb_def SET Titel = :t WHERE ID = :id"),
                         {{":t", disziplin}, {":id", id}});
    ASSERT_TRUE(fenster->Laden(id));
    ASSERT_TRUE(dateiSpeichern());
    EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join(u'|').toStdString();
    EXPECT_EQ(orvo::db::Wert(db(), QStringLiteral("SELECT Titel FROM Wettb_def WHERE ID = :id"), {{":id", id}})->toString(),
              disziplin);
}
