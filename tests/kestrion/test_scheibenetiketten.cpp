// Targets sold at the cash desk of the real program print their labels with
// the delivered design on a CUPS test printer; a scanner reads a label and
// the capture window's scanner input takes the starter and the code from it.
#include "kestrionapp.h"

#include "core/database/competitiondb.h"
#include "core/fenster/mainmenu/fhaupt.h"
#include "core/mainmenu/menuknoten.h"
#include "platform/paths.h"
#include "platform/sql.h"
#include "registration/fenster/kasse/tfbarcode.h"
#include "reports/cupstest.h"
#include "results/fenster/erfassung/tfringles.h"
#include "shared/report/reportelemente.h"
#include "support/modalfenster.h"
#include "support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>
#include <QUuid>

#include <gtest/gtest.h>

using testing_support::OffenesFenster;

using namespace orvo;

namespace {

// A festival with a menu password, two shooting types of the same target
// with two-letter codes and prices, and a starter whose surname only this
// test prints.
class Scheibenetiketten : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The CUPS test printer must be set up before anything prints; the test stops here
        // otherwise.
        ASSERT_TRUE(cupstest::Einrichten());
        RegisterReportElements();   // as main() does
        QFile::remove(SetupIniPath());
        QFile::remove(DefaultCompetitionDatabasePath());
        QString fehler;
        ASSERT_TRUE(CreateCompetitionDatabase(DefaultCompetitionDatabasePath(), &fehler)) << fehler.toStdString();
        // A fresh surname per run, "Etikett" plus the first 10 characters of a 32-digit UUID id,
        // lets the printer query pick this run's jobs out of older ones.
        merkmal = QStringLiteral("Etikett") + QUuid::createUuid().toString(QUuid::Id128).left(10);
        {
            // The block ends `direkt`'s scope before TKestrionApp is created at the bottom of
            // SetUp.
            testing_support::TDirekt direkt(DefaultCompetitionDatabasePath());
            const QSqlDatabase db = direkt.db();
            // 'geheim' is the password typed later to unlock the menu; KIRMOFEST 'J' is expected
            // to show up as `Setupdat.Kirmofestmodus`.
            db::Ausfuehren(db, QStringLiteral("INSERT INTO Veranstaltung (Option, Wert_str) VALUES ('PW', 'geheim'), "
                                              "('KIRMOFEST', 'J')"));
            // The desk needs two code letters per shooting type.
            db::Ausfuehren(db, QStringLiteral("UPDATE Veranstaltung SET Wert_int = 2 WHERE Option = 'KB_ANZAHL'"));
            // Club 101001 is referenced by the starter row below.
            db::Ausfuehren(db, QStringLiteral("INSERT INTO Verein (Vereinsnr, Name) VALUES ('101001', 'SG Tell Obertal')"));
            db::Ausfuehren(db, QStringLiteral("INSERT INTO Starter (Startnr, Vorname, Nachname, KLasse, Vereinsnr) "
                                              "VALUES (17, 'Anna', :n, 'DK', '101001')"),
                           {{QStringLiteral(":n"), merkmal}});
            // Two shooting types on the same target type, with codes LG and LP; each row's id from
            // lastInsertId links its price option.
            for (const auto &[name, kz] : {std::pair{"LG Auflage", "LG"}, std::pair{"LP Auflage", "LP"}}) {
                const int id = db::Ausfuehren(db, QStringLiteral("INSERT INTO Wettk (Bezeichnung, ScheibenKZ, Scheibentyp, "
                                                                 "ZehnerSerien, SchussProZwSumme, SchussProScheibe, "
                                                                 "Max_GSerien, Teilermessung) "
                                                                 "VALUES (:b, :kz, 'LG 10er Band', 4, 10, 1, 10000, 'ZR')"),
                                              {{QStringLiteral(":b"), QString::fromUtf8(name)},
                                               {QStringLiteral(":kz"), QString::fromUtf8(kz)}})
                                   .lastInsertId()
                                   .toInt();
                // Both types cost 2.5.
                db::Ausfuehren(db, QStringLiteral("INSERT INTO WK_option (DP_id, Option, Wert_float) VALUES (:id, 'Preis', 2.5)"),
                               {{QStringLiteral(":id"), id}});
            }
        }
        // The program is created only after the rows exist, so its start sees them.
        programm = std::make_unique<TKestrionApp>(meldungen);
        programm->Start();
    }
    void TearDown() override
    {
        programm.reset();
        QFile::remove(DefaultCompetitionDatabasePath());
    }

    testing_support::ScriptedMessages meldungen;
    std::unique_ptr<TKestrionApp> programm;
    QString merkmal;
};

} // namespace

TEST_F(Scheibenetiketten, EveryTargetSoldPrintsALabelThatTheCaptureScannerReadsBack)
{
    // Without zbarimg on the path the test stops before touching the program.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) << "zbarimg fehlt (zbar-tools)";
    TKestrionKontext &k = programm->Kontext();
    ASSERT_TRUE(k.Setupdat.Kirmofestmodus);
    TFHaupt &haupt = *k.Haupt;
    haupt.show();
    // Expanding the tree gives the nodes the on-screen rectangles that the mouse clicks below
    // need.
    haupt.Tree()->expandAll();

    // The desk appears once the menu is unlocked.
    QAction *passwort = nullptr;
    // Looks for a plain action named "Passwort" (one with no submenu) in the menu bar; if several
    // match, the last one wins.
    for (QAction *a : haupt.menuBar()->actions())
        if (a->text() == QLatin1String("Passwort") && !a->menu())
            passwort = a;
    ASSERT_NE(passwort, nullptr);
    meldungen.Reset();
    // The scripted answer is queued before the trigger, so the password prompt receives "geheim".
    meldungen.AnswerInput(QStringLiteral("geheim"));
    passwort->trigger();
    // The desk node must exist and be visible once the menu is unlocked.
    QTreeWidgetItem *knoten = haupt.Item(knoten::Scheibenausgabe);
    ASSERT_TRUE(knoten && !knoten->isHidden());
    QTreeWidget *baum = haupt.Tree();
    // Scrolling first keeps the item's rectangle inside the viewport, so the click at its centre
    // hits it.
    baum->scrollToItem(knoten);
    QTest::mouseClick(baum->viewport(), Qt::LeftButton, {}, baum->visualItemRect(knoten).center());
    TFbarcode *kasse = OffenesFenster<TFbarcode>();
    ASSERT_NE(kasse, nullptr);
    ASSERT_TRUE(kasse->CheckBox1->isChecked()) << "\"Barcode drucken\" is ticked from the start";

    // One target of each code, finished with "+".
    QTest::keyClicks(kasse->EditStartnr, QStringLiteral("17"));
    QTest::keyClick(kasse->EditStartnr, Qt::Key_Return);
    for (const char *kz : {"LG", "LP"}) {
        QTest::keyClicks(kasse->Edit2, QString::fromLatin1(kz));
        QTest::keyClick(kasse->Edit2, Qt::Key_Return);
        QTest::keyClicks(kasse->Edit3, QStringLiteral("1"));
        QTest::keyClick(kasse->Edit3, Qt::Key_Return);
    }
    // Taken before "+" so that only jobs printed from now on count.
    const QDateTime seit = QDateTime::currentDateTime();
    QTest::keyClicks(kasse->Edit3, QStringLiteral("+"));
    EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join(" | ").toStdString();
    // Two Kassen rows for starter 17, one per target sold.
    EXPECT_EQ(db::Wert(k.Verbindung(), QStringLiteral("SELECT count(*) FROM Kassen WHERE Startnr = 17"))->toInt(), 2);

    // Two jobs on the printer, one label each: the starter, the code and its
    // barcode.
    const auto erster = cupstest::Auftrag(cupstest::kDrucker1, merkmal, seit);
    ASSERT_TRUE(erster) << "no label on " << cupstest::kDrucker1.toStdString();
    const auto zweiter = cupstest::Auftrag(cupstest::kDrucker1, merkmal, seit, erster->pdf);
    ASSERT_TRUE(zweiter) << "the second label is missing";
    QStringList gelesen;
    for (const auto &job : {*erster, *zweiter}) {
        // Each label is one A6 page showing the start number and "Auflage" from the type names.
        EXPECT_EQ(cupstest::PdfSeiten(job.pdf), 1);
        EXPECT_TRUE(job.info.contains(QStringLiteral("PageSize=A6"))) << job.info.toStdString();
        EXPECT_TRUE(job.text.contains(QStringLiteral("17"))) << job.text.toStdString();
        EXPECT_TRUE(job.text.contains(QStringLiteral("Auflage"))) << job.text.toStdString();
        // Each scan gets its own fresh folder, etikett0 and then etikett1, since the index is the
        // list size before the append.
        gelesen << cupstest::Scannen(job.pdf, testing_support::FreshFolder(QStringLiteral("etikett%1").arg(gelesen.size())) +
                                        QStringLiteral("/seite"));
    }
    // Sorted so the comparison doesn't depend on which job was found first; each code reads back
    // as start number plus code, e.g. "17LG".
    gelesen.sort();
    ASSERT_EQ(gelesen, (QStringList{QStringLiteral("17LG"), QStringLiteral("17LP")}));
    kasse->close();

    // The capture window's scanner input takes the label read.
    QTreeWidgetItem *erfassung = haupt.Item(knoten::Ringlesegeraet);
    ASSERT_NE(erfassung, nullptr);
    baum->scrollToItem(erfassung);
    QTest::mouseClick(baum->viewport(), Qt::LeftButton, {}, baum->visualItemRect(erfassung).center());
    TFRingles *ringles = OffenesFenster<TFRingles>();
    ASSERT_NE(ringles, nullptr);
    ASSERT_TRUE(ringles->Memo1->isVisible()) << "the scanner input of festival mode";
    meldungen.Reset();
    // After sorting, the last entry is "17LP", so the capture window should take starter 17 and
    // list "LP Auflage".
    QTest::keyClicks(ringles->Memo1, gelesen.last());
    QTest::keyClick(ringles->Memo1, Qt::Key_Return);
    EXPECT_EQ(ringles->MaskEditStartnr->text().trimmed(), QStringLiteral("17"));
    ASSERT_EQ(ringles->ListViewSA_ausg->topLevelItemCount(), 1) << meldungen.texts.join(" | ").toStdString();
    EXPECT_EQ(ringles->ListViewSA_ausg->topLevelItem(0)->text(0), QStringLiteral("LP Auflage"));
    // With a shooting type now chosen, the read button becomes enabled.
    EXPECT_TRUE(ringles->BitBtnRinglesen->isEnabled());
    EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join(" | ").toStdString();
    ringles->close();
}
