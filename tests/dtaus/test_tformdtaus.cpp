/*
 * GoogleTest checks of the DTAUS export window TFormDtaus: its controls and help topic, showing
 * and refusing files, switching between the contents list and the cover sheet, choosing a file by
 * dialog or by typed name, printing to a CUPS test printer or into a PDF file, and check-sum
 * warnings. Each test gets a fresh window from the fixture, built on a ScriptedMessages object
 * that records messages, help topics and file requests and gives scripted answers to file choices.
 * The fixture pins the window's today to 2 March 2024. It replaces the print dialog through
 * DruckerWaehlen, so each test decides the printer, the range and whether printing goes ahead.
 */
#include "shared/fenster/dtaus/tformdtaus.h"

#include "shared/help.h"

#include "dtausbauer.h"
#include "reports/cupstest.h"
#include "support/testsupport.h"
#include "support/vollerdatentraeger.h"
#include "platform/dateischreiber.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QUuid>
#include <QProcess>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>

using namespace orvo;
using testing_support::FreshFolder;
using testing_support::ScriptedMessages;
using testing_support::TestDataPath;

namespace {

// Builds the path of a file in the test data's dtaus folder. A missing file is only a non-fatal
// failure, so the test goes on and also fails where the file is used, with this note beside it.
QString Testdatei(const char *name)
{
    const QString pfad = TestDataPath(QStringLiteral("dtaus/") + QString::fromLatin1(name));
    EXPECT_TRUE(QFile::exists(pfad)) << "Testdatei fehlt: " << pfad.toStdString();
    return pfad;
}

// A file the window accepts: read through the window it counts one transaction (count text
// 0000001) and gives a contents list of 20 lines.
const char *const kErweiterung = "dtaus0_valid_header_checksum_and_transaction_ext";

class TFormDtausTest : public ::testing::Test {
protected:
    // Fixes the window's today, the same date BegleitzettelUndInhaltsliste passes to
    // Begleitzettel, so the cover sheet does not depend on the day the tests run.
    void SetUp() override { fenster.Heute = [] { return QDate(2024, 3, 2); }; }

    // A DTAUS file whose sender only this run has, so that its print job is
    // found among those of tests running beside it.
    QString EigeneDatei()
    {
        // Twelve upper-case hex digits of a new UUID. They go into the sender's and the C record's
        // names, and cupstest::Auftrag is given them to pick this run's job.
        merkmal = QUuid::createUuid().toString(QUuid::Id128).left(12).toUpper().toLatin1();
        dtaus_test::TA a;
        a.name = "LAUF " + merkmal;
        dtaus_test::TC c;
        c.name = "E " + merkmal;
        // Two extra remittance parts of type 02, so the selection print can include the first and
        // show that the second is left out.
        c.teile = {{"02", "ZWEITE ZEILE"}, {"02", "DRITTE ZEILE"}};
        const QString pfad = FreshFolder(QStringLiteral("dtausdruck")) + QStringLiteral("/druck.dta");
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // An A record, one C record and an E record counting 1 transaction with 12345; the print
        // tests expect the amount as 123,45-EUR.
        f.write(dtaus_test::ASatz(a) + dtaus_test::CSatz(c) + dtaus_test::ESatz(1, 12345));
        return pfad;
    }

    // Prints by the window's printer path on the CUPS test printer; the
    // selection when asked for. The job as CUPS received it.
    std::optional<cupstest::TAuftrag> DruckeAufTestdrucker(bool nurAuswahl)
    {
        // The moment before printing, handed to cupstest::Auftrag together with the printer and
        // the marker.
        const QDateTime seit = QDateTime::currentDateTime();
        // Takes the place of the print dialog: it records whether a selection range was offered
        // and the document name the window set, sends the job to cupstest::kDrucker2, limits it to
        // the selection when asked, and returns true so that printing goes ahead.
        fenster.DruckerWaehlen = [&](QPrinter &drucker, bool auswahl) {
            angebotenAuswahl = auswahl;
            dokumentName = drucker.docName();
            drucker.setPrinterName(cupstest::kDrucker2);
            if (nurAuswahl)
                drucker.setPrintRange(QPrinter::Selection);
            return true;
        };
        fenster.DruckenAktion->trigger();
        return cupstest::Auftrag(cupstest::kDrucker2, QString::fromLatin1(merkmal), seit);
    }

    // The marker of the latest EigeneDatei file; empty until that is called.
    QByteArray merkmal;
    ScriptedMessages meldungen;
    // Declared after meldungen, which it is built with; members are constructed in declaration
    // order, so that order must stay.
    TFormDtaus fenster{meldungen};
    // The auswahl argument the window passed to the dialog on the last print.
    bool angebotenAuswahl = false;
    QString dokumentName;
};

} // namespace

TEST_F(TFormDtausTest, Bedienelemente)
{
    EXPECT_EQ(fenster.windowTitle(), QStringLiteral("DTAUS-Export"));
    EXPECT_EQ(fenster.InhaltslisteAktion->text(), QStringLiteral("Inhaltsliste"));
    EXPECT_EQ(fenster.InhaltslisteAktion->toolTip(), QStringLiteral("Inhaltsliste der DTA-Datei"));
    EXPECT_EQ(fenster.BegleitzettelAktion->text(), QStringLiteral("Begleitzettel"));
    EXPECT_EQ(fenster.BegleitzettelAktion->toolTip(), QStringLiteral("Begleitzettel erstellen"));
    EXPECT_EQ(fenster.DruckenAktion->text(), QStringLiteral("Drucken"));
    EXPECT_EQ(fenster.DruckenAktion->toolTip(), QStringLiteral("Druckt die angezeigte Liste"));
    EXPECT_EQ(fenster.HilfeAktion->text(), QStringLiteral("Hilfe"));
    EXPECT_TRUE(fenster.RichEdit1->isReadOnly());
    EXPECT_EQ(fenster.RichEdit1->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(HelpTopicExists(QStringLiteral("Mitgliederverwaltung_allgemein")));
    // The help action must ask for the general topic, which is checked to exist in the help first.
    fenster.HilfeAktion->trigger();
    EXPECT_EQ(meldungen.helpTopics, QStringList{QStringLiteral("Mitgliederverwaltung_allgemein")});
}

TEST_F(TFormDtausTest, AnzeigenZeigtMaximiertUndModal)
{
    bool gezeigt = false;
    // DtausAnzeigen runs the window modally and returns only when it closes, so its state is seen
    // from inside: the zero timer fires once the dialog runs, notes whether it is visible, modal
    // and maximised, and accepts it so the call returns.
    QTimer::singleShot(0, &fenster, [&] {
        gezeigt = fenster.isVisible() && fenster.isModal() && (fenster.windowState() & Qt::WindowMaximized);
        fenster.accept();
    });
    EXPECT_TRUE(fenster.DtausAnzeigen(Testdatei(kErweiterung)));
    EXPECT_TRUE(gezeigt);
    EXPECT_EQ(fenster.FilenameEdit1->text(), Testdatei(kErweiterung));
    // The shown list is exactly the file's own lines.
    EXPECT_EQ(fenster.Liste(), fenster.Datei().Zeilen());
    EXPECT_TRUE(meldungen.texts.isEmpty());
}

TEST_F(TFormDtausTest, AbgelehnteDateiWirdGemeldetUndNichtGezeigt)
{
    const QString pfad = Testdatei("dtaus0_legal_transaction_standalone");
    // The file is refused at record 1: DtausAnzeigen returns false, the window is never shown, and
    // exactly one error message names the path.
    EXPECT_FALSE(fenster.DtausAnzeigen(pfad));
    EXPECT_FALSE(fenster.isVisible());
    ASSERT_EQ(meldungen.requests.size(), 1u);
    EXPECT_EQ(meldungen.requests[0].type, MsgType::Error);
    EXPECT_EQ(meldungen.texts[0], QStringLiteral("Datei %1: Satz Nr. 1 nicht gefunden!").arg(pfad));
}

TEST_F(TFormDtausTest, BegleitzettelUndInhaltsliste)
{
    fenster.show();
    fenster.FilenameEdit1->setText(Testdatei(kErweiterung));
    fenster.InhaltslisteAktion->trigger();
    const QStringList liste = fenster.Liste();
    EXPECT_EQ(liste.size(), 20);
    fenster.BegleitzettelAktion->trigger();
    // The cover sheet equals what Begleitzettel builds for the pinned date.
    EXPECT_EQ(fenster.Liste(), fenster.Datei().Begleitzettel(QDate(2024, 3, 2)));
    EXPECT_EQ(fenster.Liste()[5],
              QStringLiteral("AUSFÜHRUNGSDATUM......................................................:  15.01.2003"));
    fenster.InhaltslisteAktion->trigger();
    // Switching back rebuilds the contents list line for line.
    EXPECT_EQ(fenster.Liste(), liste);
}

TEST_F(TFormDtausTest, DateiWaehlenUndDateinamenAendernLiestNeu)
{
    fenster.show();
    // The scripted dialog answers the browse with this file, which counts 0000000 transactions.
    meldungen.AnswerFile(Testdatei("dtaus0_valid_header_and_checksum"));
    QTest::mouseClick(fenster.Durchsuchen, Qt::LeftButton);
    ASSERT_EQ(meldungen.fileRequests.size(), 1u);
    // The filter takes three spellings of the extension and offers all files as well.
    EXPECT_EQ(meldungen.fileRequests[0].filter, QStringLiteral("DTA-Dateien (*.Dta *.dta *.DTA);;Alle Dateien (*)"));
    EXPECT_EQ(fenster.FilenameEdit1->text(), Testdatei("dtaus0_valid_header_and_checksum"));
    EXPECT_EQ(fenster.Datei().AnzahlText(), QStringLiteral("0000000"));

    fenster.FilenameEdit1->setFocus();
    fenster.FilenameEdit1->selectAll();
    QTest::keyClicks(fenster.FilenameEdit1, Testdatei(kErweiterung));
    // Return in the name field reads the typed file at once: its count text and its 20 lines
    // replace the former ones.
    QTest::keyClick(fenster.FilenameEdit1, Qt::Key_Return);
    EXPECT_EQ(fenster.Datei().AnzahlText(), QStringLiteral("0000001"));
    EXPECT_EQ(fenster.Liste().size(), 20);

    // A cancelled choice keeps the file and its list.
    meldungen.CancelFile();
    QTest::mouseClick(fenster.Durchsuchen, Qt::LeftButton);
    EXPECT_EQ(fenster.FilenameEdit1->text(), Testdatei(kErweiterung));
    EXPECT_EQ(fenster.Liste().size(), 20);
}

// Each print reads a file of its own, so that its job is told apart.
TEST_F(TFormDtausTest, DruckenAufCupsMitUndOhneAuswahl)
{
    // Sets up the CUPS test printers; without them the test stops here, before anything is
    // printed.
    ASSERT_TRUE(cupstest::Einrichten());
    fenster.show();
    ASSERT_TRUE(fenster.DtausLesen(EigeneDatei()));
    auto alles = DruckeAufTestdrucker(false);
    ASSERT_TRUE(alles) << "kein Druckauftrag mit " << merkmal.toStdString();
    EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join(u'\n').toStdString();
    // With no selection in the editor, the dialog is not offered a selection range.
    EXPECT_FALSE(angebotenAuswahl);
    // The CUPS job's title is the document name the window gave the printer.
    EXPECT_TRUE(alles->info.contains(QStringLiteral("title=") + dokumentName)) << alles->info.toStdString();
    // Auftraggber is spelled as the printed list has it.
    EXPECT_TRUE(alles->text.contains(QStringLiteral("Auftraggber: LAUF ") + QString::fromLatin1(merkmal)))
        << alles->text.toStdString();
    EXPECT_TRUE(alles->text.contains(QStringLiteral("123,45-EUR"))) << alles->text.toStdString();
    EXPECT_TRUE(alles->text.contains(QStringLiteral("DRITTE ZEILE"))) << alles->text.toStdString();
    EXPECT_TRUE(alles->text.contains(QStringLiteral("1 Überweisungen"))) << alles->text.toStdString();

    // The transaction and its first remittance part selected: only these
    // two lines are printed.
    ASSERT_TRUE(fenster.DtausLesen(EigeneDatei()));
    // Anchors at the start of block 3; KeepAnchor then extends the selection to the end of block 4
    // instead of moving it, two lines in all.
    QTextCursor c(fenster.RichEdit1->document()->findBlockByNumber(3));
    c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    fenster.RichEdit1->setTextCursor(c);
    auto auswahl = DruckeAufTestdrucker(true);
    ASSERT_TRUE(auswahl) << "kein Druckauftrag der Auswahl";
    // With text selected, the window offers the selection range to the dialog.
    EXPECT_TRUE(angebotenAuswahl);
    EXPECT_TRUE(auswahl->text.contains(QStringLiteral("123,45-EUR"))) << auswahl->text.toStdString();
    EXPECT_TRUE(auswahl->text.contains(QStringLiteral("ZWEITE ZEILE"))) << auswahl->text.toStdString();
    EXPECT_FALSE(auswahl->text.contains(QStringLiteral("Auftraggber"))) << auswahl->text.toStdString();
    EXPECT_FALSE(auswahl->text.contains(QStringLiteral("DRITTE ZEILE"))) << auswahl->text.toStdString();

    // The cover sheet prints the same way.
    ASSERT_TRUE(fenster.DtausLesen(EigeneDatei()));
    // The print takes whatever list is shown, here the cover sheet.
    fenster.BegleitzettelAktion->trigger();
    auto zettel = DruckeAufTestdrucker(false);
    ASSERT_TRUE(zettel) << "kein Druckauftrag des Begleitzettels";
    EXPECT_TRUE(zettel->text.contains(QStringLiteral("BEGLEITLISTE FÜR BELEGLOSEN DATENAUSTAUSCH"))) << zettel->text.toStdString();
    EXPECT_TRUE(zettel->text.contains(QStringLiteral("Unterschrift:"))) << zettel->text.toStdString();
}

TEST_F(TFormDtausTest, DruckenAbgebrochenDrucktNichts)
{
    ASSERT_TRUE(fenster.DtausLesen(Testdatei(kErweiterung)));
    const QString pdf = FreshFolder(QStringLiteral("dtausabbruch")) + QStringLiteral("/liste.pdf");
    // The dialog stub sets a PDF target but returns false, as a cancelled dialog does; no file may
    // appear at that path.
    fenster.DruckerWaehlen = [&](QPrinter &drucker, bool) {
        drucker.setOutputFormat(QPrinter::PdfFormat);
        drucker.setOutputFileName(pdf);
        return false;
    };
    fenster.DruckenAktion->trigger();
    EXPECT_FALSE(QFile::exists(pdf));
}

// "Drucken" into a PDF file (the print dialog's "Print to file"): the list
// is written whole, or, where the disk cannot take it, the failure is told
// with the file and the cause and the former file of that name stays.
TEST_F(TFormDtausTest, PrintingIntoAFileThatDoesNotFitKeepsTheFormerFile)
{
    ASSERT_TRUE(fenster.DtausLesen(EigeneDatei()));
    // A former file of at least 38 KB, far more than the 1 KB limit below; each case expects it
    // byte for byte after the failed print.
    QByteArray frueher("%PDF-1.4\n% die frühere Liste\n");
    while (frueher.size() < 38 * 1024)
        frueher += "% eine Zeile der früheren Liste\n";
    QString pdf;
    // The path is captured by reference, so each pass's new pdf value is the one printed to.
    fenster.DruckerWaehlen = [&](QPrinter &drucker, bool) {
        drucker.setOutputFormat(QPrinter::PdfFormat);
        drucker.setOutputFileName(pdf);
        return true;
    };
    // Two ways to fail: a volume with no room left (ENOSPC) and a file size limit of 1 KB (EFBIG).
    for (const bool vollerOrdner : {false, true}) {
        SCOPED_TRACE(vollerOrdner ? "voller Datenträger" : "Dateigrenze 1 KB");
        meldungen.Reset();
        std::unique_ptr<testing_support::TVollerOrdner> voll;
        if (vollerOrdner) {
            voll = std::make_unique<testing_support::TVollerOrdner>(
                std::vector<std::pair<QString, QByteArray>>{{QStringLiteral("liste.pdf"), frueher}});
            // A full volume cannot be made on every host; the case is then noted on the output and
            // skipped, not failed.
            if (!voll->Bereit()) {
                std::cout << "[ INFO     ] voller Datenträger ausgelassen: " << voll->Grund().toStdString() << std::endl;
                continue;
            }
            pdf = voll->Pfad() + QStringLiteral("/liste.pdf");
        } else {
            pdf = FreshFolder(QStringLiteral("dtausgrenze")) + QStringLiteral("/liste.pdf");
            QFile alt(pdf);
            ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
            alt.write(frueher);
        }
        {
            // The limit object lives only for the print in this block, so the checks below read
            // and compare without it.
            std::unique_ptr<testing_support::TDateiGrenze> grenze;
            if (!vollerOrdner)
                grenze = std::make_unique<testing_support::TDateiGrenze>(1024);
            fenster.DruckenAktion->trigger();
        }
        QFile alt(pdf);
        ASSERT_TRUE(alt.open(QIODevice::ReadOnly));
        EXPECT_EQ(alt.readAll(), frueher) << "the former file is intact";
        // Exactly one message: the text SchreibFehlerAus gives for this path and the case's error
        // number.
        EXPECT_EQ(meldungen.texts, QStringList{SchreibFehlerAus(pdf, vollerOrdner ? ENOSPC : EFBIG).Text()});
    }
    // With room the list is the file's whole content.
    meldungen.Reset();
    // A fresh folder with no limit and no former file.
    pdf = FreshFolder(QStringLiteral("dtausdatei")) + QStringLiteral("/liste.pdf");
    fenster.DruckenAktion->trigger();
    EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join(u'|').toStdString();
    // The marker in the PDF's text shows the file holds this run's list.
    EXPECT_TRUE(cupstest::PdfText(pdf).contains(QString::fromLatin1(merkmal))) << cupstest::PdfText(pdf).toStdString();
}

// The E record's check sums of accounts and bank codes are those the bank
// compares with the transactions: the list read in the window warns when
// they disagree with the C records, and stays quiet when they agree.
TEST_F(TFormDtausTest, KontrollsummenDieNichtPassenGebenWarnzeilen)
{
    // The second C record's account 44 and bank code 10020030; the cases' sums take the default C
    // record as account 123456 and bank code 70150000.
    dtaus_test::TC zweite;
    zweite.konto = "0000000044";
    zweite.blz = "10020030";
    // Each case gives the E record's two sums and the warnings expected. In the konten case the E
    // sum 123456 differs from 123456 + 44 = 123500; in the blz case 70150000 differs from 70150000
    // + 10020030 = 80170030.
    const struct {
        const char *name;
        qint64 konten, blz;
        QStringList warnungen;
    } faelle[] = {
        {"passend", 123456 + 44, 70150000 + 10020030, {}},
        {"konten", 123456, 70150000 + 10020030,
         {QStringLiteral("Achtung: Die Kontrollsumme der Kontonummern des E-Satzes (00000000000123456) weicht von "
                         "der Summe der C-Sätze (123500) ab.")}},
        {"blz", 123456 + 44, 70150000,
         {QStringLiteral("Achtung: Die Kontrollsumme der Bankleitzahlen des E-Satzes (00000000070150000) weicht von "
                         "der Summe der C-Sätze (80170030) ab.")}},
    };
    fenster.show();
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.name);
        const QString pfad = FreshFolder(QStringLiteral("dtauspruef")) + QStringLiteral("/pruef.dta");
        QFile datei(pfad);
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        // Two C records and an E record counting 2 with the case's sums of accounts and bank
        // codes.
        datei.write(dtaus_test::ASatz() + dtaus_test::CSatz(dtaus_test::TC{}) + dtaus_test::CSatz(zweite)
                    + dtaus_test::ESatz(2, 24690, true, f.konten, f.blz));
        datei.close();
        fenster.FilenameEdit1->setText(pfad);
        fenster.InhaltslisteAktion->trigger();
        // A sum that disagrees gives no message; it shows only as lines of the list.
        EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join(u'|').toStdString();
        QStringList warnungen;
        // Warnings are the list lines beginning with Achtung; the passing case must have none.
        for (const QString &z : fenster.Liste())
            if (z.startsWith(QStringLiteral("Achtung")))
                warnungen << z;
        EXPECT_EQ(warnungen, f.warnungen);
    }
}
