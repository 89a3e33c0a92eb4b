// The wizard window "Neuer Report" on the designer's wizard hook: its pages,
// navigation, "Vorschau...", "Beenden" and "Abbrechen".
#include "core/database/datamodules.h"
#include "core/reports/ranglistendaten.h"
#include "platform/report/reportxml.h"
#include "shared/fenster/report/tfreportdesigner.h"
#include "shared/fenster/report/tqrexpertbaseformal.h"
#include "fensterwarten.h"
#include "support/wettkfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace orvo;

namespace {

// The steps are handed to Sobald for the wizard window type. Each test calls this before exec or a
// queued trigger opens the wizard, so the steps are registered first.
void AmWizard(std::function<void(TQRExpertBaseFormAL &)> schritte)
{
    Sobald<TQRExpertBaseFormAL>(std::move(schritte));
}

// Provides one discipline sorted by rings with a list print definition, one club, and starter 7
// ranked first with 299.5. It also provides a designer whose previews are collected instead of
// shown.
class WizardFensterFixture : public WettkFixture {
protected:
    void SetUp() override
    {
        WettkFixture::SetUp();
        // After a fatal failure in the base set-up, no SQL is run against a database that was not
        // prepared.
        if (HasFatalFailure())
            return;
        // The options page shows this event title as "Veranstaltung".
        db::Ausfuehren(db(), QStringLiteral("UPDATE Veranstaltung SET Wert_str = 'Gaumeisterschaft' WHERE Option = 'Titel'"));
        // The title equals the wizard title that WizardModus sets, which the options page shows as
        // "Disziplin".
        const int id = Einfuegen(QStringLiteral("INSERT INTO Wettb_def (Titel, Sortierung) VALUES ('LG Auflage Senioren', 'ringe')"));
        Einfuegen(QStringLiteral("INSERT INTO Wettb_Druck_def (WB_id, Typ, Titel, BisRang, BisErg) VALUES (:id, 'L', 'Liste', 0, 0)"),
                  {{":id", id}});
        Einfuegen(QStringLiteral("INSERT INTO Verein (Vereinsnr, Name, KurzName) VALUES ('101', 'SV Tell', 'Tell')"));
        Einfuegen(QStringLiteral("INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr) VALUES (7, 'Adler', 'Anna', '101')"));
        // This ranked row is what the preview prints as "Adler, Anna" in the default name format.
        Einfuegen(QStringLiteral("INSERT INTO Raenge (ErgListID, Startnr, Rang, E1) VALUES (:id, 7, 1, 299.5)"), {{":id", id}});
        TDesignerUmgebung u;
        u.datenbank = [this] { return db(); };
        // The print definition and rankings the designer offers while a
        // discipline's list is edited.
        u.vorbereiten = [this](report::TReportEngine &engine) {
            // The engine reads the test database and is offered the ranking datasets, such as
            // AQRaenge, that a generated list can use.
            engine.SetDatabase(db());
            TDMReport dm(*dmwk);
            for (auto &d : RanglistenDatenmengen(dm))
                engine.OfferDataset(d);
        };
        // Every preview is stored here so that tests can count and read them.
        u.vorschau = [this](std::shared_ptr<const report::TRenderedDocument> doc, const report::TPrintOptions &) {
            vorschauen.push_back(std::move(doc));
        };
        // The shared message stub `meldungen` answers the designer's questions and records its
        // texts and help topics.
        designer = std::make_unique<TReportDesignerFormAl>(testing_support::TestRoot() + QStringLiteral("/QRDESIGN.INI"),
                                                           std::move(u), *meldungen);
    }
    void TearDown() override
    {
        // The designer is destroyed before the base tear-down releases the database.
        designer.reset();
        WettkFixture::TearDown();
    }

    // Puts the designer into wizard mode for the discipline with the given sort code and list type
    // ("L" single, "M" team), tenth rings and four series. The tenths explain the default result
    // format "999,9".
    void WizardModus(const QString &sortCode, const QString &typ)
    {
        TReportDesigner &d = designer->Designer();
        d.WizardMode = true;
        d.Wizard.WizardTitle = QStringLiteral("LG Auflage Senioren");
        d.Wizard.WizardSortCode = sortCode;
        d.Wizard.WizardListType = typ;
        d.Wizard.WizardTenths = true;
        d.Wizard.WizardSeriesCount = 4;
    }

    // Shows the designer with the wizard started on activation; `schritte`
    // run on the wizard, then the designer closes (its save question is
    // answered No).
    void DesignerMitWizard(std::function<void(TQRExpertBaseFormAL &)> schritte)
    {
        // With this set, the designer opens the wizard itself once exec shows it.
        designer->Designer().StartWizardOnActivate = true;
        AmWizard([this, schritte](TQRExpertBaseFormAL &f) {
            schritte(f);
            // Queued so that it runs after the wizard has returned. The designer's changed flag
            // and report are captured first; then the save question is answered No before "Datei"
            // - "Ende" closes the designer.
            QTimer::singleShot(0, [this] {
                geaendertNachWizard = designer->Designer().Geaendert();
                nachWizard = designer->Designer().Report();
                meldungen->Answer(MsgResult::No);
                designer->DateiEnde->trigger();
            });
        });
        // Blocks until the queued close ends the designer's loop.
        designer->exec();
    }

    std::unique_ptr<TReportDesignerFormAl> designer;
    // One entry per "Vorschau..." click, filled by the preview hook.
    std::vector<std::shared_ptr<const report::TRenderedDocument>> vorschauen;
    bool geaendertNachWizard = false;
    report::TReport nachWizard;
};

} // namespace

// Page 1 (paper) is skipped in both directions, and the ends stay put: forward from 0 gives 2,
// back from 2 gives 0, back from 0 gives 0, forward from 4 gives 4.
TEST(ReportWizardWindow, NavigationPassesOverThePaperPage)
{
    const struct {
        int seite, richtung, erwartet;
    } faelle[] = {{0, 1, 2}, {2, -1, 0}, {2, 1, 3}, {3, 1, 4}, {4, 1, 4}, {0, -1, 0}, {4, -1, 3}, {3, -1, 2}};
    for (const auto &f : faelle)
        EXPECT_EQ(TQRExpertBaseFormAL::Folgeseite(f.seite, f.richtung), f.erwartet) << f.seite << " " << f.richtung;
}

// The user's path: the designer opens in wizard mode, the wizard shows its
// defaults, the pages are walked to the end (the list is generated there),
// "Vorschau..." shows it and "Beenden" keeps it as a changed design.
TEST_F(WizardFensterFixture, WalkToTheEndPreviewAndFinish)
{
    WizardModus(QStringLiteral("ringe"), QStringLiteral("L"));
    DesignerMitWizard([this](TQRExpertBaseFormAL &f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Neuer Report"));
        EXPECT_EQ(f.Seite(), TQRExpertBaseFormAL::SeiteDatenfelder);
        EXPECT_FALSE(f.Zurueck->isVisible());
        EXPECT_TRUE(f.Weiter->isVisible());
        // The defaults for rings: rank "999" with width 3, result "999,9" with width 7.
        EXPECT_EQ(f.RangFormat->currentText(), QStringLiteral("999"));
        EXPECT_EQ(f.RangBreite->value(), 3);
        EXPECT_EQ(f.NamensFormat->currentText(), QStringLiteral("Nachname, Vorname"));
        EXPECT_EQ(f.NamensBreite->value(), 35);
        EXPECT_EQ(f.ErgebnisFormat->currentText(), QStringLiteral("999,9"));
        EXPECT_EQ(f.ErgebnisBreite->value(), 7);
        EXPECT_TRUE(f.Trennlinie->isChecked());
        // The sample joins the rank, name and result formats with " | ".
        EXPECT_EQ(f.Muster->text(), QStringLiteral("999 | Nachname, Vorname | 999,9"));
        EXPECT_TRUE(f.ErgebnisPanel->isVisible());

        // A rank format sets the rank width; the sample follows.
        f.RangFormat->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
        // signal the wizard reacts to is emitted by hand.
        emit f.RangFormat->activated(2);
        // Format index 2 is "9999", which sets width 4 and changes the sample.
        EXPECT_EQ(f.RangBreite->value(), 4);
        EXPECT_EQ(f.Muster->text(), QStringLiteral("9999 | Nachname, Vorname | 999,9"));
        f.ErgebnisFormat->setCurrentIndex(0);
        emit f.ErgebnisFormat->activated(0);
        // Result format index 0 sets the result width to 5.
        EXPECT_EQ(f.ErgebnisBreite->value(), 5);

        QTest::mouseClick(f.Weiter, Qt::LeftButton);
        EXPECT_EQ(f.Seite(), TQRExpertBaseFormAL::SeiteOptionen) << "the paper page is passed over";
        EXPECT_TRUE(f.Zurueck->isVisible());
        EXPECT_EQ(f.Veranstaltung->text(), QStringLiteral("Gaumeisterschaft"));
        EXPECT_EQ(f.Disziplin->text(), QStringLiteral("LG Auflage Senioren"));
        EXPECT_TRUE(f.Startnr->isChecked());
        EXPECT_EQ(f.StartnrBreite->value(), 4);
        EXPECT_TRUE(f.Vereinsname->isChecked());
        EXPECT_EQ(f.VereinBreite->value(), 20);
        EXPECT_FALSE(f.Preisgeld->isChecked());
        EXPECT_EQ(f.PreisBreite->value(), 5);
        EXPECT_TRUE(f.Deckergebnisse->isChecked());
        EXPECT_EQ(f.DeckAnzahl->value(), 3);
        // The limit field is shown for the blattl and punkt lists below, but not for rings.
        EXPECT_FALSE(f.Grenze->isVisible()) << "no limit for rings";
        // With prize money checked the list is generated from Query1; unchecking it further down
        // brings back AQRaenge without Query1.
        f.Preisgeld->setChecked(true);

        QTest::mouseClick(f.Weiter, Qt::LeftButton);
        EXPECT_EQ(f.Seite(), TQRExpertBaseFormAL::SeiteSchriften);
        QTest::mouseClick(f.Weiter, Qt::LeftButton);
        EXPECT_EQ(f.Seite(), TQRExpertBaseFormAL::SeiteFertig);
        EXPECT_FALSE(f.Weiter->isVisible());
        EXPECT_TRUE(designer->Designer().Report().FindQuery(QStringLiteral("Query1"))) << "generated on arrival";
        EXPECT_EQ(designer->Designer().Report().dataset, QStringLiteral("Query1"));

        // Back and forth regenerates with the last choices.
        QTest::mouseClick(f.Zurueck, Qt::LeftButton);
        // Two steps back go from the last page through fonts to options.
        QTest::mouseClick(f.Zurueck, Qt::LeftButton);
        EXPECT_EQ(f.Seite(), TQRExpertBaseFormAL::SeiteOptionen);
        f.Preisgeld->setChecked(false);
        QTest::mouseClick(f.Weiter, Qt::LeftButton);
        // Returning to the last page generates the list again with prize money now off.
        QTest::mouseClick(f.Weiter, Qt::LeftButton);
        EXPECT_EQ(designer->Designer().Report().dataset, QStringLiteral("AQRaenge"));
        EXPECT_FALSE(designer->Designer().Report().FindQuery(QStringLiteral("Query1")));

        ASSERT_TRUE(f.VorschauKnopf->isVisible());
        QTest::mouseClick(f.VorschauKnopf, Qt::LeftButton);
        // On failure the recorded messages show why no preview was made.
        ASSERT_EQ(vorschauen.size(), 1u) << meldungen->texts.join(u'|').toStdString();
        EXPECT_TRUE(vorschauen[0]->TextLines().join(u'\n').contains(QStringLiteral("Adler, Anna")));
        // "Beenden" closes the wizard; the queued close from DesignerMitWizard then records the
        // result.
        QTest::mouseClick(f.Beenden, Qt::LeftButton);
    });
    EXPECT_TRUE(geaendertNachWizard) << "closing the designer asks to save the list";
    EXPECT_EQ(nachWizard.title, QString()) << "the title is cleared";
    EXPECT_EQ(nachWizard.script, QString()) << "the old script is cleared";
    EXPECT_NE(nachWizard.FindBand(QStringLiteral("Detailband")), nullptr);
    const auto *rang = nachWizard.FindElement(QStringLiteral("QRDBText1"));
    ASSERT_NE(rang, nullptr);
    // A rank width of 4 characters times 14 gives an element width of 56.
    EXPECT_EQ(rang->width, 14 * 4) << "the rank width chosen on the first page";
    // Exactly one message, the save question, is shown on closing.
    EXPECT_EQ(meldungen->texts.filter(QStringLiteral("speichern")).size(), 1) << meldungen->texts.join('|').toStdString();
}

// "Abbrechen" leaves the list generated so far on the designer, unchanged;
// a team list's script replaces the designer's.
TEST_F(WizardFensterFixture, CancelKeepsTheGeneratedTeamListUnchanged)
{
    // Sort code "blattl" with list type "M" makes a team list, grouped by Groupband.
    WizardModus(QStringLiteral("blattl"), QStringLiteral("M"));
    DesignerMitWizard([](TQRExpertBaseFormAL &f) {
        EXPECT_FALSE(f.ErgebnisPanel->isVisible()) << "no result panel for team lists";
        QTest::mouseClick(f.Weiter, Qt::LeftButton);
        EXPECT_TRUE(f.Grenze->isVisible());
        EXPECT_TRUE(f.TeilerPunkte->isVisible());
        // The limit 5000 reappears in the teiler expression as "IF(Query1.E1<5000,".
        f.Grenze->setCurrentText(QStringLiteral("5000"));
        QTest::mouseClick(f.Weiter, Qt::LeftButton);
        QTest::mouseClick(f.Weiter, Qt::LeftButton);
        // The list was already generated on arrival at the last page; cancelling keeps it as it
        // is.
        QTest::mouseClick(f.Abbrechen, Qt::LeftButton);
    });
    EXPECT_FALSE(geaendertNachWizard);
    EXPECT_NE(nachWizard.FindBand(QStringLiteral("Groupband")), nullptr);
    EXPECT_TRUE(nachWizard.script.contains(QStringLiteral("SetFontColor('QRExpr2',gray)"))) << nachWizard.script.toStdString();
    const auto *e1 = nachWizard.FindElement(QStringLiteral("QRExpr2"));
    ASSERT_NE(e1, nullptr);
    EXPECT_TRUE(e1->expression.startsWith(QStringLiteral("IF(Query1.E1<5000,"))) << e1->expression.toStdString();
    // Because the report is unchanged, closing asks nothing, so no message at all is recorded.
    EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join('|').toStdString();
}

// "Datei" - "Neu" in wizard mode opens the wizard; fonts change by a click
// (extra fields by a double click); "Hilfe" opens its topic.
TEST_F(WizardFensterFixture, NewRunsTheWizardAndFontsChangeByClick)
{
    WizardModus(QStringLiteral("punkt"), QStringLiteral("L"));
    AmWizard([this](TQRExpertBaseFormAL &f) {
        // This replaces the font dialog: every choice becomes Liberation Serif 16 and counts as
        // accepted.
        f.SchriftWaehlen = [](report::TFontSpec &s) {
            s.family = QStringLiteral("Liberation Serif");
            s.size = 16;
            return true;
        };
        // The help click is recorded as topic "90014".
        QTest::mouseClick(f.Hilfe, Qt::LeftButton);
        QTest::mouseClick(f.Weiter, Qt::LeftButton);
        EXPECT_TRUE(f.Grenze->isVisible());
        // The default limit for points lists is 50000.
        EXPECT_EQ(f.Grenze->currentText(), QStringLiteral("50000"));
        QTest::mouseClick(f.Weiter, Qt::LeftButton);
        ASSERT_EQ(f.Seite(), TQRExpertBaseFormAL::SeiteSchriften);
        QTest::mouseClick(f.HauptSchrift, Qt::LeftButton);
        QTest::mouseClick(f.ZusatzSchrift, Qt::LeftButton);
        EXPECT_EQ(f.HauptSchrift->font().family(), QStringLiteral("Liberation Serif"));
        EXPECT_NE(f.ZusatzSchrift->font().family(), QStringLiteral("Liberation Serif")) << "a single click does nothing";
        QTest::mouseDClick(f.ZusatzSchrift, Qt::LeftButton);
        EXPECT_EQ(f.ZusatzSchrift->font().family(), QStringLiteral("Liberation Serif"));
        // "Beenden" is pressed on the fonts page, before the last page is reached.
        QTest::mouseClick(f.Beenden, Qt::LeftButton);
        QTimer::singleShot(0, [this] {
            nachWizard = designer->Designer().Report();
            meldungen->Answer(MsgResult::No);
            designer->DateiEnde->trigger();
        });
    });
    // Here StartWizardOnActivate stays unset, so the wizard comes from "Datei" - "Neu", triggered
    // once exec's loop runs.
    QTimer::singleShot(0, [this] { designer->DateiNeu->trigger(); });
    designer->exec();
    EXPECT_EQ(meldungen->helpTopics, QStringList{QStringLiteral("90014")});
    const auto *rang = nachWizard.FindElement(QStringLiteral("QRDBText1"));
    ASSERT_NE(rang, nullptr) << "\"Beenden\" before the last page generates too";
    EXPECT_EQ(rang->font.family, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(rang->font.size, 16);
    // The rank field's height is the font size 16 plus 7.
    EXPECT_EQ(rang->height, 16 + 7);
}
