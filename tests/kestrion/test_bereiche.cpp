// The areas of the competition program: their start-up rows, their menu
// handlers, and the windows the nodes open in the real main window.
#include "core/database/competitiondb.h"
#include "core/database/dmwk.h"
#include "core/fenster/auszahlung/auszahlungsbereich.h"
#include "core/fenster/extras/extrasbereich.h"
#include "core/fenster/disciplines/tfdiszidef.h"
#include "core/fenster/mainmenu/fhaupt.h"
#include "core/fenster/programm/kernbereich.h"
#include "core/fenster/settings/formsetupauswertung.h"
#include "core/fenster/startup/aboutbox.h"
#include "core/mainmenu/menuknoten.h"
#include "core/mainmenu/menutable.h"
#include "platform/paths.h"
#include "registration/fenster/anmeldebereich.h"
#include "registration/fenster/clubs/formverein.h"
#include "results/fenster/ergebnisbereich.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace orvo;

namespace {

// The program as apps/kestrion builds it, on a delivered database at its
// default place.
class Bereiche : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(SetupIniPath());
        QFile::remove(DefaultCompetitionDatabasePath());
        QString fehler;
        ASSERT_TRUE(CreateCompetitionDatabase(DefaultCompetitionDatabasePath(), &fehler)) << fehler.toStdString();
        kontext = std::make_unique<TKestrionKontext>(meldungen);
        bereiche.push_back(std::make_unique<TKernBereich>(splash));
        bereiche.push_back(std::make_unique<TAnmeldeBereich>());
        bereiche.push_back(std::make_unique<TAuszahlungsBereich>());
        bereiche.push_back(std::make_unique<TExtrasBereich>());
        bereiche.push_back(std::make_unique<TErgebnisBereich>());
        for (const auto &b : bereiche)
            b->Registrieren(*kontext);
    }
    void TearDown() override
    {
        bereiche.clear();
        kontext.reset();
        QFile::remove(DefaultCompetitionDatabasePath());
    }
    QStringList Starten()
    {
        QStringList texte;
        RunStartupSequence(kontext->Start.Schritte(), [&texte](const QString &t) { texte << t; });
        return texte;
    }
    // Runs `bedienen` on the next modal window and closes it.
    template <typename Fenster>
    void AmDialog(std::function<void(Fenster *)> bedienen, bool *gesehen)
    {
        QTimer::singleShot(0, [bedienen, gesehen] {
            auto *fenster = qobject_cast<Fenster *>(QApplication::activeModalWidget());
            *gesehen = fenster != nullptr;
            if (fenster) {
                bedienen(fenster);
                fenster->reject();
            } else if (QWidget *w = QApplication::activeModalWidget()) {
                w->close();
            }
        });
    }

    testing_support::ScriptedMessages meldungen;
    TAboutBox splash;
    std::unique_ptr<TKestrionKontext> kontext;
    std::vector<std::unique_ptr<TBereich>> bereiche;
};

} // namespace

TEST_F(Bereiche, StartUpRunsEveryRowInOrderAndOpensTheDatabase)
{
    const auto &schritte = kontext->Start.Schritte();
    ASSERT_EQ(schritte.size(), 47u);
    EXPECT_EQ(schritte.front().className, "TDMWK");
    EXPECT_EQ(schritte.back().className, "TFDatkorr2");
    // Only rows whose creation the start needs have a creator.
    for (const char *klasse : {"TDMWK", "TFHaupt", "TDam1", "TFormsetupAuswertung", "TDMReport", "TDamPass",
                               "TFormPass", "TFHilfe", "TFRMAnsteuerung"})
        EXPECT_TRUE(kontext->Start.HatErzeuger(klasse)) << klasse;
    for (const char *klasse : {"TFormVerein", "TFormStarteredt", "TFDisziDef", "TFSchiessartDef"})
        EXPECT_FALSE(kontext->Start.HatErzeuger(klasse)) << klasse << " is created when first opened";
    EXPECT_THROW(kontext->Start.Erzeuger("TFGibtEsNicht", [] {}), std::logic_error);
    EXPECT_THROW(kontext->Start.Erzeuger("TDMWK", [] {}), std::logic_error);

    const QStringList texte = Starten();
    EXPECT_EQ(texte.size(), 47 - 4) << "four rows show no text";
    EXPECT_EQ(texte.front(), "dmwk");
    ASSERT_TRUE(kontext->DMWK && kontext->DMWK->Verbunden()) << meldungen.texts.join('|').toStdString();
    EXPECT_EQ(kontext->DMWK->DatenQuelle(), DefaultCompetitionDatabasePath());
    ASSERT_TRUE(kontext->Haupt);
    EXPECT_EQ(kontext->Setupdat.AktuellesSportjahr, QDate::currentDate().year()) << "the settings were loaded";
}

TEST_F(Bereiche, EveryLeafWithAHandlerIsShownAndOthersStayHidden)
{
    Starten();
    for (const QString &knoten : {knoten::Veranstaltungstitel, knoten::SetupRinglesegeraete, knoten::Neuanmeldung,
                                  knoten::Vereine, knoten::Passdatenbank, knoten::Disziplinen,
                                  knoten::SchiessartenFestlegung, knoten::SchiessartenSperren,
                                  knoten::RinglesenOhneSpeichern, knoten::Passworte, knoten::Checklisten,
                                  knoten::Sortieren})
        EXPECT_TRUE(kontext->Menue.HasHandler(knoten)) << knoten.toStdString();
    for (const TMenuNode &n : MenuTable()) {
        if (!kontext->Menue.IsGroup(n.component) && n.component != knoten::Wurzel) {
            EXPECT_EQ(kontext->Menue.IsShown(n.component), kontext->Menue.HasHandler(n.component))
                << n.component.toStdString();
        }
    }
}

TEST_F(Bereiche, NodesOpenTheirWindowsWhenFirstClicked)
{
    Starten();
    TFHaupt &haupt = *kontext->Haupt;
    haupt.show();

    // "Vereine": the club selection, created on the first click.
    EXPECT_EQ(haupt.findChild<TFormVerein *>(), nullptr);
    haupt.ClickNode(knoten::Vereine);
    auto *vereine = haupt.findChild<TFormVerein *>();
    ASSERT_NE(vereine, nullptr);
    EXPECT_TRUE(vereine->isVisible());
    vereine->close();
    haupt.ClickNode(knoten::Vereine);
    EXPECT_EQ(haupt.findChildren<TFormVerein *>().size(), 1) << "the program keeps one window";

    // "Disziplinen": the discipline list, modal (its handler as the area set it).
    bool gesehen = false;
    AmDialog<TFDisziDef>([](TFDisziDef *f) { EXPECT_EQ(f->windowTitle(), "Disziplin-Liste Definition"); }, &gesehen);
    EXPECT_TRUE(kontext->Menue.Run(knoten::Disziplinen));
    EXPECT_TRUE(gesehen);

    // "Veranstaltungstitel": the settings on the tab "Meisterschaft".
    gesehen = false;
    AmDialog<TFormsetupAuswertung>(
        [](TFormsetupAuswertung *f) { EXPECT_EQ(f->Tabs()->currentIndex(), TFormsetupAuswertung::TabMeisterschaft); },
        &gesehen);
    haupt.ClickNode(knoten::Veranstaltungstitel);
    EXPECT_TRUE(gesehen);

    // "Passdatenbank" without a member database says so.
    meldungen.Reset();
    haupt.ClickNode(knoten::Passdatenbank);
    EXPECT_EQ(meldungen.texts, QStringList{"Keine Passverwaltung angebunden"});
}
