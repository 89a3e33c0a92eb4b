// The result capture area in the real main window: "Ringlesen ohne
// speichern" opens the device settings and then the reading window without
// a save procedure; "Ringlesegerät" opens the capture window, modeless.
#include "core/database/competitiondb.h"
#include "core/fenster/mainmenu/fhaupt.h"
#include "core/fenster/programm/kernbereich.h"
#include "core/fenster/startup/aboutbox.h"
#include "core/mainmenu/menuknoten.h"
#include "platform/paths.h"
#include "registration/fenster/anmeldebereich.h"
#include "results/fenster/erfassung/tfringles.h"
#include "results/fenster/ergebnisbereich.h"
#include "shared/fenster/device/formkalvoeinstellung.h"
#include "shared/fenster/ringlesen/tformringlesen.h"
#include "shared/rmansteuerung/rmansteuerung.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace orvo;

namespace {

// Fixture that builds the program from its core, registration and result areas rather than the
// whole application, so each test starts with a freshly created competition database and a shown
// main window; `erfassung` is a non-owning pointer into the result area for the driver checks.
class Ringlesenknoten : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Removes the setup file and the database first, so no settings or rows from an earlier
        // run carry into this one.
        QFile::remove(SetupIniPath());
        QFile::remove(DefaultCompetitionDatabasePath());
        QString fehler;
        ASSERT_TRUE(CreateCompetitionDatabase(DefaultCompetitionDatabasePath(), &fehler)) << fehler.toStdString();
        kontext = std::make_unique<TKestrionKontext>(meldungen);
        // The core area takes `splash`, which is declared before `kontext` and `bereiche` and so
        // outlives both.
        bereiche.push_back(std::make_unique<TKernBereich>(splash));
        bereiche.push_back(std::make_unique<TAnmeldeBereich>());
        auto ergebnis = std::make_unique<TErgebnisBereich>();
        // `erfassung` is taken before the area moves into `bereiche`; it stays valid until
        // `bereiche.clear()` in TearDown.
        erfassung = ergebnis.get();
        bereiche.push_back(std::move(ergebnis));
        // Every area registers before RunStartupSequence reads `kontext->Start.Schritte()`, so the
        // steps that run are those present after all three registered.
        for (const auto &b : bereiche)
            b->Registrieren(*kontext);
        RunStartupSequence(kontext->Start.Schritte(), [](const QString &) {});
        // The tests dereference `Haupt` unchecked, so the startup sequence must have created it.
        ASSERT_TRUE(kontext->Haupt);
        kontext->Haupt->show();
    }
    void TearDown() override
    {
        // Areas are destroyed before the context they registered with; the database file goes
        // last.
        bereiche.clear();
        kontext.reset();
        QFile::remove(DefaultCompetitionDatabasePath());
    }

    testing_support::ScriptedMessages meldungen;
    TAboutBox splash;
    std::unique_ptr<TKestrionKontext> kontext;
    std::vector<std::unique_ptr<TBereich>> bereiche;
    TErgebnisBereich *erfassung = nullptr;
};

TEST_F(Ringlesenknoten, DerTreiberEntstehtBeimStartDieFensterBeimOeffnen)
{
    // The driver has a creator in the startup list, while the two windows below must have none.
    EXPECT_TRUE(kontext->Start.HatErzeuger(QStringLiteral("TFRMAnsteuerung")));
    ASSERT_NE(erfassung->RMAnsteuerung(), nullptr);
    // The driver takes its device type from the evaluated setup data.
    EXPECT_EQ(erfassung->RMAnsteuerung()->Geraetetyp(), kontext->Setupdatausw.Geraetetyp);
    for (const char *klasse : {"TFormRinglesen", "TFRingles"})
        EXPECT_FALSE(kontext->Start.HatErzeuger(QString::fromLatin1(klasse))) << klasse << " is created when first opened";
    EXPECT_TRUE(kontext->Menue.IsShown(knoten::RinglesenOhneSpeichern));
    EXPECT_TRUE(kontext->Menue.IsShown(knoten::Ringlesegeraet));
    EXPECT_EQ(kontext->Haupt->findChild<TFormRinglesen *>(), nullptr);
}

TEST_F(Ringlesenknoten, RinglesenOhneSpeichernOeffnetNachDerEinstellungDasLesefenster)
{
    TFHaupt &haupt = *kontext->Haupt;
    // Cancelled settings: nothing opens.
    bool gesehen = false;
    // A zero-delay timer fires inside the modal loop that ClickNode starts, so the lambda sees the
    // settings dialog as the active modal widget; ClickNode returns only after it is closed.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TFormKalvoeinstellung *>(QApplication::activeModalWidget());
        gesehen = dialog != nullptr;
        if (dialog)
            dialog->reject();
    });
    haupt.ClickNode(knoten::RinglesenOhneSpeichern);
    EXPECT_TRUE(gesehen);
    TFormRinglesen *fenster = haupt.findChild<TFormRinglesen *>();
    // After a cancel the reading window may not exist at all, or may exist but be hidden.
    EXPECT_TRUE(fenster == nullptr || !fenster->isVisible());

    // OK: the reading window opens with the settings of the dialog and no save procedure.
    gesehen = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TFormKalvoeinstellung *>(QApplication::activeModalWidget());
        gesehen = dialog != nullptr;
        if (!dialog)
            return;
        // Types 20 as the series and calls RMUpdate before accepting; the checks below expect 20
        // as Gesamtschuss in both the device settings and the grid.
        dialog->ComboBox2->setEditText(QStringLiteral("20"));
        dialog->RMUpdate();
        dialog->accept();
    });
    haupt.ClickNode(knoten::RinglesenOhneSpeichern);
    EXPECT_TRUE(gesehen);
    fenster = haupt.findChild<TFormRinglesen *>();
    ASSERT_NE(fenster, nullptr);
    EXPECT_TRUE(fenster->isVisible());
    EXPECT_FALSE(fenster->isModal());
    // No save procedure is attached in this mode.
    EXPECT_FALSE(fenster->Logik().HatSpeichern());
    EXPECT_EQ(fenster->Logik().Geraeteeinstellung.Gesamtschuss, 20);
    EXPECT_EQ(fenster->Logik().Gitter().Gesamtschuss(), 20);
    EXPECT_EQ(fenster->Panel4->text(), QStringLiteral("Ringlesen ohne speichern"));
    EXPECT_EQ(fenster->BitBtnUniv->text(), QStringLiteral("Ringlesen"));
    // Closing only hides the window; the same object is counted at the end of the test.
    fenster->close();
    EXPECT_FALSE(fenster->isVisible());

    // The next time the dialog shows the window's settings again.
    QString serie;
    // A third open reads the series shown and cancels; it must still be 20, taken from the closed
    // window.
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<TFormKalvoeinstellung *>(QApplication::activeModalWidget())) {
            serie = dialog->ComboBox2->currentText();
            dialog->reject();
        }
    });
    haupt.ClickNode(knoten::RinglesenOhneSpeichern);
    EXPECT_EQ(serie, QStringLiteral("20"));
    EXPECT_EQ(haupt.findChildren<TFormRinglesen *>().size(), 1) << "the program keeps one reading window";
}

TEST_F(Ringlesenknoten, RinglesegeraetOeffnetDieErfassungNichtModal)
{
    TFHaupt &haupt = *kontext->Haupt;
    EXPECT_EQ(haupt.findChild<TFRingles *>(), nullptr);
    haupt.ClickNode(knoten::Ringlesegeraet);
    auto *fenster = haupt.findChild<TFRingles *>();
    ASSERT_NE(fenster, nullptr);
    EXPECT_TRUE(fenster->isVisible());
    EXPECT_FALSE(fenster->isModal());
    EXPECT_EQ(fenster->windowTitle(), QStringLiteral("Ergebniserfassung / Ringlesegerät"));
    // The read button stays disabled until a shooting type is chosen.
    EXPECT_FALSE(fenster->BitBtnRinglesen->isEnabled()) << "no shooting type chosen yet";
    fenster->close();
    // Opening again after close shows the existing window: still one TFRingles, and the old
    // pointer is visible again.
    haupt.ClickNode(knoten::Ringlesegeraet);
    EXPECT_EQ(haupt.findChildren<TFRingles *>().size(), 1);
    EXPECT_TRUE(fenster->isVisible());
    // It reads through the program's one reading window.
    EXPECT_EQ(haupt.findChildren<TFormRinglesen *>().size(), 1);
}

} // namespace
