// The designer's rules without its window: history and settings file, zoom,
// where a save goes, the unsaved-change questions, placing, snapping,
// locks, clipboard and undo.
#include "platform/dateischreiber.h"
#include "platform/inifile.h"
#include "platform/jetsql.h"
#include "platform/report/reportxml.h"
#include "shared/report/barcode.h"
#include "shared/report/reportdesigner.h"
#include "shared/report/reportelemente.h"
#include "support/testsupport.h"
#include "support/vollerdatentraeger.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cerrno>
#include <iostream>

using namespace orvo;
using testing_support::ScriptedMessages;

namespace {

// Each test gets its own temporary folder, and the settings file lives in it. ScriptedMessages
// records every message text and file request and hands out the queued answers.
class DesignerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterReportElements();
        ASSERT_TRUE(dir.isValid());
    }
    QString Pfad(const QString &name) const { return dir.filePath(name); }
    QString Ini() const { return Pfad(QStringLiteral("QRDESIGN.INI")); }

    // A design file with a title.
    QString Datei(const QString &name, const QString &titel)
    {
        report::TReport r;
        r.title = titel;
        QFile f(Pfad(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(report::ReportToXml(r));
        return f.fileName();
    }

    // A field of a caller: what it holds and how often it was written.
    struct Feld {
        QByteArray inhalt;
        int geschrieben = 0;
        // Both lambdas capture `this`, so the Feld must live at least as long as any designer
        // bound to it. The writer ignores the error text pointer, always reports success and
        // counts each write.
        TDesignFeld Bindung()
        {
            return {[this] { return inhalt; }, [this](const QByteArray &b, QString *) {
                        inhalt = b;
                        ++geschrieben;
                        return true;
                    }};
        }
    };

    QTemporaryDir dir;
    ScriptedMessages dialoge;
};

QByteArray Design(const QString &titel)
{
    report::TReport r;
    r.title = titel;
    return report::ReportToXml(r);
}

// A design of `labels` labels in one band (about 200 bytes each).
QByteArray GrossesDesign(const QString &titel, int labels)
{
    report::TReport r;
    r.title = titel;
    // Four labels fit in a row (x = 0, 150, 300, 450), and the rows are 18 apart. 200 labels fill
    // 50 rows, up to 900, inside the band height of 1000.
    r.bands.emplace_back().height = 1000;
    for (int i = 0; i < labels; ++i)
        r.AddElement(r.bands.back(), report::TElementKind::Label, (i % 4) * 150, (i / 4) * 18).text =
            QStringLiteral("Schützin %1, SV Edelweiß Obertal").arg(i);
    return report::ReportToXml(r);
}

QByteArray Lesen(const QString &pfad)
{
    // A missing or unreadable file gives an empty array. Comparisons against the expected contents
    // then fail instead of crashing.
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(DesignerTest, HistoryKeepsTwentyWritesFiveAndReadsThemBack)
{
    {
        QFile f(Ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[General]\nReportFileExtension=.REPORTDATEI1\nUndoEnabled=0\n[History]\nHistory1=\nHistory2=" + QByteArray(150, 'x')
                + "\nHistory3=b.QR2\n");
    }
    // History1 is empty and is dropped. History2 has 150 characters and is cut to 100. The
    // 13-character extension ".REPORTDATEI1" is cut to 10, giving ".REPORTDAT".
    TReportDesigner d(Ini(), dialoge);
    // Empty entries skipped, entries cut to 100 characters, the extension to 10.
    EXPECT_EQ(d.HistoryList(), (QStringList{QString(100, QLatin1Char('x')), QStringLiteral("b.QR2")}));
    EXPECT_EQ(d.ReportFileExtension, QStringLiteral(".REPORTDAT"));
    EXPECT_FALSE(d.UndoEnabled);

    for (int i = 1; i <= 21; ++i)
        ASSERT_TRUE(d.DateiLaden(Datei(QStringLiteral("r%1.QR2").arg(i), QStringLiteral("R%1").arg(i))));
    // Loading 21 files keeps the 20 newest, newest first: r21 is at the front, r2 at the end, and
    // r1 has dropped out.
    ASSERT_EQ(d.HistoryList().size(), 20);
    EXPECT_EQ(d.HistoryList().first(), Pfad(QStringLiteral("r21.QR2")));
    EXPECT_EQ(d.HistoryList().last(), Pfad(QStringLiteral("r2.QR2")));
    // Loading a file again moves it to the front without a second entry.
    ASSERT_TRUE(d.DateiLaden(Pfad(QStringLiteral("r5.QR2"))));
    EXPECT_EQ(d.HistoryList().first(), Pfad(QStringLiteral("r5.QR2")));
    EXPECT_EQ(d.HistoryList().count(Pfad(QStringLiteral("r5.QR2"))), 1);
    EXPECT_EQ(d.Caption(), QStringLiteral("Report - ") + Pfad(QStringLiteral("r5.QR2")));

    d.Geschlossen();
    const TIniFile ini(Ini());
    EXPECT_EQ(ini.ReadString(QStringLiteral("History"), QStringLiteral("History1"), {}), Pfad(QStringLiteral("r5.QR2")));
    // On closing only five entries are written: r5 (moved to the front), then r21, r20, r19 and
    // r18, so History5 is r18 and History6 does not exist.
    EXPECT_EQ(ini.ReadString(QStringLiteral("History"), QStringLiteral("History5"), {}), Pfad(QStringLiteral("r18.QR2")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("History"), QStringLiteral("History6")));
    TReportDesigner wieder(Ini(), dialoge);
    EXPECT_EQ(wieder.HistoryList().size(), 5);

    // A history the disk refuses is told on closing, and the file stays whole.
    QFile gespeichert(Ini());
    ASSERT_TRUE(gespeichert.open(QIODevice::ReadOnly));
    const QByteArray vorGrenze = gespeichert.readAll();
    gespeichert.close();
    ASSERT_TRUE(d.DateiLaden(Pfad(QStringLiteral("r7.QR2"))));
    dialoge.Reset();
    {
        // TDateiGrenze sets a 64-byte file-size limit only for this block, so only this
        // Geschlossen meets it. The settings are longer than that, and the earlier bytes must
        // remain on disk.
        testing_support::TDateiGrenze grenze(64);
        d.Geschlossen();
    }
    ASSERT_EQ(dialoge.texts.size(), 1);
    EXPECT_TRUE(dialoge.texts[0].startsWith("Die Liste der zuletzt benutzten Reportdateien kann nicht gespeichert"))
        << dialoge.texts[0].toStdString();
    EXPECT_TRUE(dialoge.texts[0].contains("größer, als an diesem Speicherort erlaubt")) << dialoge.texts[0].toStdString();
    ASSERT_TRUE(gespeichert.open(QIODevice::ReadOnly));
    EXPECT_EQ(gespeichert.readAll(), vorGrenze);
    gespeichert.close();
    dialoge.Reset();

    // A file that is missing or no design leaves the report as it was.
    const QByteArray vorher = report::ReportToXml(d.Report());
    // Both failed loads must leave the design that was loaded before unchanged. Each failure
    // produces one message, and the first message names the missing path.
    EXPECT_FALSE(d.DateiLaden(Pfad(QStringLiteral("fehlt.QR2"))));
    QFile kaputt(Pfad(QStringLiteral("kaputt.QR2")));
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    kaputt.write("kein Report");
    kaputt.close();
    EXPECT_FALSE(d.DateiLaden(kaputt.fileName()));
    EXPECT_EQ(report::ReportToXml(d.Report()), vorher);
    ASSERT_EQ(dialoge.texts.size(), 2);
    EXPECT_EQ(dialoge.texts[0], QStringLiteral("Reportdatei %1 nicht gefunden!").arg(Pfad(QStringLiteral("fehlt.QR2"))));
}

TEST_F(DesignerTest, Zoom)
{
    struct Fall {
        int start;
        bool groesser;
        int erwartet;
    };
    // Each case reaches its start value from 100: by enlarging until it is at least that value,
    // then by shrinking until it is at most that value, stopping as soon as a step changes
    // nothing. The table shows enlarging from 100 to 200, then capped at 300, and halving from 100
    // to 50, 25 and 12, staying at 12.
    const Fall faelle[] = {{100, true, 200}, {200, true, 300}, {300, true, 300}, {100, false, 50},
                           {50, false, 25},  {25, false, 12},  {20, false, 20},  {12, false, 12}};
    for (const Fall &f : faelle) {
        TReportDesigner d(Ini(), dialoge);
        while (d.Zoom() < f.start)
            d.Vergroessern();
        while (d.Zoom() > f.start) {
            const int z = d.Zoom();
            d.Verkleinern();
            if (d.Zoom() == z)
                break;
        }
        // 20 and 12 are reached from 100 only by halving: 50, 25, 12; 20 from 160 is no step.
        if (d.Zoom() != f.start)
            continue;
        f.groesser ? d.Vergroessern() : d.Verkleinern();
        EXPECT_EQ(d.Zoom(), f.erwartet) << f.start;
    }
    // 20 % stays (10 % would not stay above 10 %).
    TReportDesigner d(Ini(), dialoge);
    d.Verkleinern();   // 50
    d.Verkleinern();   // 25
    d.Verkleinern();   // 12
    EXPECT_EQ(d.Zoom(), 12);
    d.Verkleinern();
    EXPECT_EQ(d.Zoom(), 12);
    // Normalgroesse returns to 100 from any zoom, here from the lowest step.
    d.Normalgroesse();
    EXPECT_EQ(d.Zoom(), 100);
}

TEST_F(DesignerTest, ABindingLastsOneCaller)
{
    Feld a, b;
    a.inhalt = Design(QStringLiteral("A"));
    TReportDesigner d(Ini(), dialoge);
    // Binding reads the field right away. A freshly bound design counts as unchanged.
    d.FeldBinden(a.Bindung());
    EXPECT_EQ(d.Report().title, QStringLiteral("A"));
    EXPECT_FALSE(d.Geaendert());

    // A NULL field: an empty report, not the previous one.
    d.FeldBinden(b.Bindung());
    EXPECT_EQ(d.Report().title, QString());
    EXPECT_FALSE(d.Geaendert());

    // Saving writes the field of the caller that bound it, nothing else.
    d.Report().title = QStringLiteral("B");
    EXPECT_TRUE(d.Geaendert());
    ASSERT_TRUE(d.Speichern());
    EXPECT_EQ(b.geschrieben, 1);
    EXPECT_EQ(a.geschrieben, 0);
    EXPECT_EQ(report::ReportFromXml(b.inhalt)->title, QStringLiteral("B"));
    EXPECT_EQ(report::ReportFromXml(a.inhalt)->title, QStringLiteral("A"));
    EXPECT_FALSE(d.Geaendert());
    EXPECT_TRUE(dialoge.fileRequests.empty());

    // "Laden von QR2-File" while a field is bound: the report stays bound
    // to the field; nothing is written before "Speichern".
    dialoge.AnswerFile(Datei(QStringLiteral("x.QR2"), QStringLiteral("X")));
    ASSERT_TRUE(d.LadenVonDatei());
    EXPECT_EQ(d.Report().title, QStringLiteral("X"));
    EXPECT_EQ(b.geschrieben, 1);
    EXPECT_TRUE(d.FeldGebunden());
    ASSERT_TRUE(d.Speichern());
    EXPECT_EQ(report::ReportFromXml(b.inhalt)->title, QStringLiteral("X"));

    // Report copy and paste go through bytes (the window's clipboard).
    const auto kopie = d.ReportKopieren();
    ASSERT_TRUE(kopie);
    d.FeldBinden(a.Bindung());
    ASSERT_TRUE(d.ReportEinfuegen(*kopie));
    EXPECT_EQ(report::ReportFromXml(a.inhalt)->title, QStringLiteral("X"));
    EXPECT_EQ(d.Report().title, QStringLiteral("X"));
    EXPECT_FALSE(d.ReportEinfuegen("kein Report"));
    EXPECT_EQ(report::ReportFromXml(a.inhalt)->title, QStringLiteral("X"));

    // Without a field nothing is copied.
    d.FeldLoesen();
    EXPECT_FALSE(d.ReportKopieren());
}

TEST_F(DesignerTest, WhereASaveGoes)
{
    TReportDesigner d(Ini(), dialoge);
    d.Report().title = QStringLiteral("Neu");
    // No field, no file: the save dialog; cancelled, nothing is saved.
    dialoge.CancelFile();
    EXPECT_FALSE(d.Speichern());
    EXPECT_TRUE(d.Geaendert());
    // A name without extension gets the report extension; it becomes the file name.
    dialoge.AnswerFile(Pfad(QStringLiteral("neu")));
    ASSERT_TRUE(d.Speichern());
    EXPECT_EQ(d.ReportFileName(), Pfad(QStringLiteral("neu.QR2")));
    EXPECT_TRUE(QFile::exists(Pfad(QStringLiteral("neu.QR2"))));
    // Now "Speichern" writes that file without asking.
    d.Report().title = QStringLiteral("Zwei");
    // The number of file requests is remembered so the test can prove the second Speichern asked
    // no question.
    const size_t fragen = dialoge.fileRequests.size();
    ASSERT_TRUE(d.Speichern());
    EXPECT_EQ(dialoge.fileRequests.size(), fragen);
    TReportDesigner zweiter(Ini(), dialoge);
    ASSERT_TRUE(zweiter.DateiLaden(Pfad(QStringLiteral("neu.QR2"))));
    EXPECT_EQ(zweiter.Report().title, QStringLiteral("Zwei"));
    // "Speichern unter" always asks and takes the new name.
    dialoge.AnswerFile(Pfad(QStringLiteral("anders.QR2")));
    ASSERT_TRUE(d.SpeichernUnter());
    EXPECT_EQ(d.ReportFileName(), Pfad(QStringLiteral("anders.QR2")));
}

// "Speichern" into a file the disk cannot take (over the file-size limit or
// on a full file system) says so and leaves the former design and its
// backup as they were; the report stays unsaved. The backup ".BAK" is made
// first: when it cannot be made, the design is not saved at all.
TEST_F(DesignerTest, ASaveThatDoesNotFitKeepsTheFormerDesignAndItsBackup)
{
    // The former design is about 38 KB, which is more than the 8 KB limit. A backup copy of it
    // therefore cannot be written.
    const QByteArray gross = GrossesDesign(QStringLiteral("Gross"), 200);   // about 38 KB
    const QByteArray klein = Design(QStringLiteral("Klein"));
    const QByteArray alteSicherung = Design(QStringLiteral("Sicherung von gestern"));
    ASSERT_GT(gross.size(), 30 * 1024);
    // In the first case the backup is what fails. In the cases with 200 new labels, the small
    // former file is backed up, but the new design exceeds 8 KB. In the full-folder cases the file
    // system itself refuses.
    const struct Fall {
        const char *name;
        bool vollerOrdner;       // false: a file-size limit of 8 KB
        bool sicherung;          // SaveBackupFiles
        QByteArray frueher;      // the design file before
        int neueLabels;          // labels added before "Speichern"
        bool sicherungScheitert; // the .BAK cannot be made
    } faelle[] = {
        {"Sicherung über der Grenze", false, true, gross, 1, true},
        {"Report über der Grenze", false, true, klein, 200, false},
        {"Report über der Grenze, ohne Sicherung", false, false, klein, 200, false},
        {"Sicherung auf vollem Datenträger", true, true, klein, 1, true},
        {"Report auf vollem Datenträger, ohne Sicherung", true, false, klein, 1, false},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<testing_support::TVollerOrdner> voll;
        QString ordner;
        if (f.vollerOrdner) {
            voll = std::make_unique<testing_support::TVollerOrdner>(std::vector<std::pair<QString, QByteArray>>{
                {QStringLiteral("liste.QR2"), f.frueher}, {QStringLiteral("liste.BAK"), alteSicherung}});
            // A full folder cannot be prepared everywhere, so those cases are reported as skipped
            // on stdout instead of failing.
            if (!voll->Bereit()) {
                std::cout << "[ INFO     ] " << f.name << " ausgelassen: " << voll->Grund().toStdString() << std::endl;
                continue;
            }
            ordner = voll->Pfad();
        } else {
            // Each limit case gets its own subfolder, named after the case, holding the former
            // design and a backup from before.
            QDir(dir.path()).mkpath(QString::fromUtf8(f.name));
            ordner = Pfad(QString::fromUtf8(f.name));
            for (const auto &[name, inhalt] : {std::pair{QStringLiteral("liste.QR2"), f.frueher},
                                               std::pair{QStringLiteral("liste.BAK"), alteSicherung}}) {
                QFile d(ordner + u'/' + name);
                ASSERT_TRUE(d.open(QIODevice::WriteOnly));
                d.write(inhalt);
            }
        }
        const QString datei = ordner + QStringLiteral("/liste.QR2");
        const QString bak = ordner + QStringLiteral("/liste.BAK");
        dialoge.Reset();
        TReportDesigner d(Ini(), dialoge);
        d.SaveBackupFiles = f.sicherung;
        ASSERT_TRUE(d.DateiLaden(datei));
        // The small designs have no band, so one of height 1000 is added before labels are placed,
        // at tops 0, 4, 8 and so on.
        if (d.Report().bands.empty())
            d.Report().bands.emplace_back().height = 1000;
        for (int i = 0; i < f.neueLabels; ++i)
            d.Report().AddElement(d.Report().bands.back(), report::TElementKind::Label, 0, i * 4).text =
                QStringLiteral("Neues Feld %1 mit etwas Text").arg(i);
        bool gespeichert = true;
        {
            // The size limit is active only around Speichern, so loading, checking and later
            // reading are not affected by it.
            std::unique_ptr<testing_support::TDateiGrenze> grenze;
            if (!f.vollerOrdner)
                grenze = std::make_unique<testing_support::TDateiGrenze>(8 * 1024);
            gespeichert = d.Speichern();
        }
        EXPECT_FALSE(gespeichert);
        EXPECT_TRUE(d.Geaendert()) << "the report is still unsaved";
        EXPECT_EQ(Lesen(datei), f.frueher) << "the former design is intact";
        // The expected cause is ENOSPC for a full file system and EFBIG for the file-size limit.
        // Both the message text and the check of the former file depend on it.
        const int ursache = f.vollerOrdner ? ENOSPC : EFBIG;
        if (f.sicherungScheitert) {
            EXPECT_EQ(Lesen(bak), alteSicherung) << "the former backup is intact";
            EXPECT_EQ(dialoge.texts, QStringList{QStringLiteral("Der Report wurde nicht gespeichert: Die Sicherungskopie \"%1\" "
                                                                "kann nicht angelegt werden. %2 Die Datei \"%3\" bleibt unverändert.")
                                                     .arg(bak, SchreibFehlerAus(bak, ursache).Grund(), datei)});
        } else {
            // When the design itself fails, the backup already holds the former design if backups
            // are on. If they are off, the old backup stays as it was.
            EXPECT_EQ(Lesen(bak), f.sicherung ? f.frueher : alteSicherung);
            EXPECT_EQ(dialoge.texts, QStringList{SchreibFehlerAus(datei, ursache).Text()});
        }
        // After a failed save no file whose name contains ".neu-" may remain in the folder.
        EXPECT_EQ(QDir(ordner).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".neu-")), QStringList());
    }
    // With room: the former file becomes the backup and the design is saved.
    dialoge.Reset();
    // Success path: the same 38 KB former file with no limit must become platz.BAK, and the file
    // must then hold exactly the XML of the current report.
    const QString datei = Pfad(QStringLiteral("platz.QR2"));
    {
        QFile alt(datei);
        ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
        alt.write(gross);
    }
    TReportDesigner d(Ini(), dialoge);
    d.SaveBackupFiles = true;
    ASSERT_TRUE(d.DateiLaden(datei));
    d.Report().title = QStringLiteral("Neu");
    ASSERT_TRUE(d.Speichern());
    EXPECT_FALSE(d.Geaendert());
    EXPECT_EQ(Lesen(Pfad(QStringLiteral("platz.BAK"))), gross);
    EXPECT_EQ(Lesen(datei), report::ReportToXml(d.Report()));
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('|').toStdString();
}

TEST_F(DesignerTest, UnsavedChangeQuestions)
{
    // Operation, answer, whether it goes on, the question asked.
    struct Fall {
        const char *name;
        std::function<bool(TReportDesigner &)> op;
        orvo::MsgResult antwort;
        bool weiter;
        QString frage;
    };
    // Each row gives the operation, the queued answer, whether the operation must go on, and the
    // single question it must ask. The field is never written in any row, even when the answer
    // lets the operation go on.
    const std::vector<Fall> faelle = {
        {"Neu, OK", [](TReportDesigner &d) { return d.Neu(); }, MsgResult::Ok, true, kMeldungReportNichtGespeichert},
        {"Neu, Abbrechen", [](TReportDesigner &d) { return d.Neu(); }, MsgResult::Cancel, false, kMeldungReportNichtGespeichert},
        {"Laden, Abbrechen", [](TReportDesigner &d) { return d.Laden(); }, MsgResult::Cancel, false, kMeldungReportNichtGespeichert},
        {"Schließen, Nein", [](TReportDesigner &d) { return d.SchliessenErlaubt(); }, MsgResult::No, true,
         QStringLiteral("Report  speichern?")},
        {"Schließen, Abbrechen", [](TReportDesigner &d) { return d.SchliessenErlaubt(); }, MsgResult::Cancel, false,
         QStringLiteral("Report  speichern?")},
    };
    for (const Fall &f : faelle) {
        dialoge.Reset();
        Feld feld;
        feld.inhalt = Design(QStringLiteral("Alt"));
        TReportDesigner d(Ini(), dialoge);
        d.FeldBinden(feld.Bindung());
        d.Report().title = QStringLiteral("Geändert");
        dialoge.Answer(f.antwort);
        EXPECT_EQ(f.op(d), f.weiter) << f.name;
        ASSERT_EQ(dialoge.texts.size(), 1u) << f.name;
        EXPECT_EQ(dialoge.texts.first(), f.frage) << f.name;
        EXPECT_EQ(feld.geschrieben, 0) << f.name;
        if (!f.weiter) {
            EXPECT_EQ(d.Report().title, QStringLiteral("Geändert")) << f.name;
        }
    }

    // Closing with Yes while a field is bound stores the design into it.
    dialoge.Reset();
    Feld feld;
    TReportDesigner d(Ini(), dialoge);
    d.FeldBinden(feld.Bindung());
    d.Report().title = QStringLiteral("Ja");
    // Yes on closing saves through the bound field, so no file dialog is involved.
    dialoge.Answer(MsgResult::Yes);
    EXPECT_TRUE(d.SchliessenErlaubt());
    EXPECT_EQ(report::ReportFromXml(feld.inhalt)->title, QStringLiteral("Ja"));

    // Without changes nobody is asked.
    dialoge.Reset();
    EXPECT_TRUE(d.SchliessenErlaubt());
    EXPECT_TRUE(d.Neu());
    EXPECT_TRUE(dialoge.texts.isEmpty());

    // Closing with Yes on a new file whose save dialog is cancelled keeps the window open.
    TReportDesigner datei(Ini(), dialoge);
    datei.Report().title = QStringLiteral("Neu");
    dialoge.Answer(MsgResult::Yes);
    dialoge.CancelFile();
    EXPECT_FALSE(datei.SchliessenErlaubt());
}

TEST_F(DesignerTest, WizardHooks)
{
    TReportDesigner d(Ini(), dialoge);
    int laeufe = 0;
    TWizardKontext gesehen;
    // The hook counts its runs, keeps a copy of the context it was given and applies the wizard
    // title. It returns true, so the wizard counts as having run.
    d.WizardStarten = [&](TReportDesigner &des, const TWizardKontext &k) {
        ++laeufe;
        gesehen = k;
        des.Report().title = k.WizardTitle;
        return true;
    };
    // Not in wizard mode: an empty report.
    EXPECT_TRUE(d.Neu());
    EXPECT_EQ(laeufe, 0);
    d.WizardMode = true;
    d.Wizard.WizardTitle = QStringLiteral("Luftgewehr");
    d.Wizard.WizardSeriesCount = 4;
    d.StartWizardOnActivate = true;
    // Activation runs the wizard only while StartWizardOnActivate is set. It clears the flag, so
    // the next activation does nothing.
    d.Aktiviert();
    EXPECT_EQ(laeufe, 1);
    EXPECT_EQ(gesehen.WizardSeriesCount, 4);
    EXPECT_EQ(d.Report().title, QStringLiteral("Luftgewehr"));
    EXPECT_FALSE(d.StartWizardOnActivate);
    d.Aktiviert();   // only once
    EXPECT_EQ(laeufe, 1);
    dialoge.Answer(MsgResult::Ok);
    // Called with an argument and an Ok answer queued, activation runs the wizard a second time.
    d.Aktiviert(99);
    EXPECT_EQ(laeufe, 2);
    d.Geschlossen();
    EXPECT_FALSE(d.WizardMode);
}

TEST_F(DesignerTest, PlacingSnappingLocksClipboardUndo)
{
    TReportDesigner d(Ini(), dialoge);
    // Band kind 15 adds a child band whose parent is the first band. Kind 16 adds nothing.
    ASSERT_TRUE(d.BandEinfuegen(2));
    ASSERT_TRUE(d.BandEinfuegen(15));
    EXPECT_EQ(d.Report().bands.back().type, report::TBandType::Child);
    EXPECT_EQ(d.Report().bands.back().parent, d.Report().bands.front().name);
    EXPECT_FALSE(d.BandEinfuegen(16));

    // Kinds 102 and unknown kinds place nothing.
    for (const int kind : {0, 1, 2, 13, 17, 102, 105})
        EXPECT_EQ(d.Platzieren(kind, 0, {10, 10}), nullptr) << kind;
    EXPECT_EQ(d.Platzieren(4, 7, {10, 10}), nullptr);   // no such band

    // Every palette kind, snapped to the 4 x 4 grid.
    for (const int kind : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 103, 104}) {
        const report::TReportElement *e = d.Platzieren(kind, 0, {13, 6.5});
        ASSERT_NE(e, nullptr) << kind;
        EXPECT_EQ(e->left, 12) << kind;
        EXPECT_EQ(e->top, 8) << kind;
    }
    const QString barcode = d.Report().bands.front().elements[10].name;
    EXPECT_EQ(barcode, QStringLiteral("QRDesignMyBarcode1"));
    EXPECT_EQ(d.Report().bands.front().elements[10].width, 100);

    // Selecting by position finds the topmost; the second band lies below the first.
    EXPECT_EQ(d.ElementAn({15, 15}), QStringLiteral("QRDBDesignSchussbild1"));
    EXPECT_EQ(d.BandAn(d.Report().bands.front().height + 1), 1);

    // Keys move by one, the mouse on the grid; a locked element stays.
    d.Auswahl = QStringList{barcode, QStringLiteral("QRLabel1")};
    SetSperre(*d.Element(QStringLiteral("QRLabel1")), TSperre::BlockMove, true);
    // Key moves are not snapped: 12 + 1 = 13. QRLabel1 is locked against moving and stays at 12,
    // while the rest of the selection still moves.
    EXPECT_TRUE(d.Verschieben(1, 0, false));
    EXPECT_EQ(d.Element(barcode)->left, 13);
    EXPECT_EQ(d.Element(QStringLiteral("QRLabel1"))->left, 12);
    // Mouse moves snap the result: 13 + 5 = 18 and 18 / 4 = 4.5, which rounds to 5, giving 20. The
    // top is 8 + 5 = 13, which snaps to 12.
    EXPECT_TRUE(d.Verschieben(5, 5, true));   // 18, 13: the nearest grid points
    EXPECT_EQ(d.Element(barcode)->left, 20);
    EXPECT_EQ(d.Element(barcode)->top, 12);

    // Undo goes back step by step.
    EXPECT_TRUE(d.Rueckgaengig());
    EXPECT_EQ(d.Element(barcode)->left, 13);
    EXPECT_TRUE(d.Rueckgaengig());
    EXPECT_EQ(d.Element(barcode)->left, 12);

    // Copy and paste: new names, one grid step further.
    d.Auswahl = QStringList{barcode};
    const QByteArray kopie = d.Kopieren();
    // The paste goes into band 1. The copy gets the next free number and is placed 4 further right
    // (12 + 4 = 16). It becomes the whole selection.
    ASSERT_TRUE(d.Einfuegen(kopie, 1));
    EXPECT_EQ(d.Auswahl, QStringList{QStringLiteral("QRDesignMyBarcode2")});
    EXPECT_EQ(d.Element(QStringLiteral("QRDesignMyBarcode2"))->left, 16);
    EXPECT_EQ(d.BandVon(QStringLiteral("QRDesignMyBarcode2")), 1);

    // Delete honours BlockDelete and names what stays.
    SetSperre(*d.Element(barcode), TSperre::BlockDelete, true);
    d.Auswahl = QStringList{barcode, QStringLiteral("QRDesignMyBarcode2")};
    // Delete still succeeds for the unlocked copy. The locked original remains, and one message
    // names it.
    EXPECT_TRUE(d.Loeschen());
    EXPECT_FALSE(d.Element(QStringLiteral("QRDesignMyBarcode2")));
    EXPECT_TRUE(d.Element(barcode));
    EXPECT_EQ(dialoge.texts.last(), QStringLiteral("Diese Elemente sind gegen Löschen gesperrt: QRDesignMyBarcode1"));
    EXPECT_TRUE(d.Rueckgaengig());
    EXPECT_TRUE(d.Element(QStringLiteral("QRDesignMyBarcode2")));

    // Order and alignment.
    d.Auswahl = QStringList{QStringLiteral("QRLabel1")};
    // NachVorne moves the label to the end of the band's element list. A second call finds it
    // already last and returns false.
    EXPECT_TRUE(d.NachVorne());
    EXPECT_EQ(d.Report().bands.front().elements.back().name, QStringLiteral("QRLabel1"));
    EXPECT_FALSE(d.NachVorne());
    d.Auswahl = QStringList{QStringLiteral("QRShape1"), QStringLiteral("QRDBText1")};
    d.Element(QStringLiteral("QRShape1"))->left = 40;
    // With Links, QRDBText1 takes the 40 of QRShape1, the first element in the selection.
    EXPECT_TRUE(d.Ausrichten(TReportDesigner::TAusrichtung::Links));
    EXPECT_EQ(d.Element(QStringLiteral("QRDBText1"))->left, 40);

    // Without undo nothing is recorded.
    TReportDesigner ohne(Ini(), dialoge);
    // With undo turned off, even a successful band insert leaves nothing to undo.
    ohne.UndoEnabled = false;
    ohne.BandEinfuegen(2);
    EXPECT_FALSE(ohne.KannRueckgaengig());
    EXPECT_FALSE(ohne.Rueckgaengig());
}

TEST_F(DesignerTest, BothElementsSurviveADesignerRoundTrip)
{
    // Placed, set, saved into a field, loaded into a second designer: the same bytes.
    Feld feld;
    TReportDesigner d(Ini(), dialoge);
    d.FeldBinden(feld.Bindung());
    d.BandEinfuegen(2);
    report::TReportElement *bc = d.Platzieren(103, 0, {0, 0});
    ASSERT_TRUE(bc);
    TBarcodeEigenschaften e = TBarcodeEigenschaften::Aus(*bc);
    e.Typ = TBarcodeType::Code128B;
    e.Text = QStringLiteral("S");
    e.In(*bc);
    ASSERT_TRUE(d.Platzieren(104, 0, {120, 0}));
    ASSERT_TRUE(d.Speichern());
    TReportDesigner zwei(Ini(), dialoge);
    zwei.FeldBinden(feld.Bindung());
    // The second designer reads the field the first one wrote. Writing its report again must give
    // the same bytes, including the addon element properties.
    EXPECT_EQ(report::ReportToXml(zwei.Report()), feld.inhalt);
    EXPECT_EQ(TBarcodeEigenschaften::Aus(*zwei.Element(QStringLiteral("QRDesignMyBarcode1"))).Typ, TBarcodeType::Code128B);
    EXPECT_TRUE(zwei.Element(QStringLiteral("QRDBDesignSchussbild1")));
}

TEST_F(DesignerTest, AChartIsPlacedOnTheGridAndSurvivesTheField)
{
    Feld feld;
    TReportDesigner d(Ini(), dialoge);
    d.FeldBinden(feld.Bindung());
    d.BandEinfuegen(2);
    report::TReportElement *c = d.Platzieren(16, 0, {21, 10});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->kind, report::TElementKind::Chart);
    EXPECT_EQ(c->name, QStringLiteral("QRChart1"));
    // 21 / 4 = 5.25 becomes 5, giving 20. 10 / 4 = 2.5 rounds up to 3, giving 12.
    EXPECT_EQ(c->left, 20);
    EXPECT_EQ(c->top, 12);
    EXPECT_EQ(d.Auswahl, QStringList{QStringLiteral("QRChart1")});
    c->dataset = QStringLiteral("Query1");
    c->field = QStringLiteral("Ringe");
    c->chartKind = report::TChartKind::Line;
    c->chartTitle = QStringLiteral("Serien");
    EXPECT_EQ(d.ElementAn({100, 20}), QStringLiteral("QRChart1"));
    // Undoing the placement removes the chart together with the dataset, field and kind set on it.
    // The second placement carries only the title.
    EXPECT_TRUE(d.Rueckgaengig());
    EXPECT_FALSE(d.Element(QStringLiteral("QRChart1")));
    ASSERT_TRUE(d.Platzieren(16, 0, {21, 10}));
    d.Element(QStringLiteral("QRChart1"))->chartTitle = QStringLiteral("Serien");
    ASSERT_TRUE(d.Speichern());
    TReportDesigner zwei(Ini(), dialoge);
    zwei.FeldBinden(feld.Bindung());
    const report::TReportElement *wieder = zwei.Element(QStringLiteral("QRChart1"));
    ASSERT_TRUE(wieder);
    EXPECT_EQ(wieder->kind, report::TElementKind::Chart);
    EXPECT_EQ(wieder->chartTitle, QStringLiteral("Serien"));
    EXPECT_FALSE(zwei.Geaendert());
}

TEST_F(DesignerTest, FieldListsOfTheDesignsQueries)
{
    // Each test uses its own connection name, because addDatabase with a name already in use
    // replaces that connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("designer_felder"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    ASSERT_TRUE(db.open());
    QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Starter (Startnr INTEGER, Nachname TEXT)"));
    TReportDesigner d(Ini(), dialoge);
    report::TReportQueryDef q;
    q.name = QStringLiteral("Q1");
    q.sql = QStringLiteral("SELECT Startnr, Nachname AS Name FROM Starter WHERE Startnr = :STARTNR;");
    d.Report().queries.push_back(q);
    q.name = QStringLiteral("Kaputt");
    q.sql = QStringLiteral("SELECT x FROM fehlt");
    d.Report().queries.push_back(q);
    // The query name is matched regardless of case ("q1" finds "Q1"). The column list uses the
    // alias Name, and the named parameter :STARTNR does not stop the columns from being listed.
    EXPECT_EQ(d.Abfragespalten(db, QStringLiteral("q1")), (QStringList{QStringLiteral("Startnr"), QStringLiteral("Name")}));
    // A query whose SQL fails and a name with no query both give an empty list instead of an
    // error.
    EXPECT_TRUE(d.Abfragespalten(db, QStringLiteral("Kaputt")).isEmpty());
    EXPECT_TRUE(d.Abfragespalten(db, QStringLiteral("Fehlt")).isEmpty());
    db.close();
}

// A design from an older file: its query in Access's dialect lists its fields
// as the engine runs it.
TEST_F(DesignerTest, FieldListOfAQueryInAccessSql)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("designer_access"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    ASSERT_TRUE(db.open());
    // JetFunktionenAnmelden must run on this connection before the query. The columns are read as
    // the engine's SQL runs on SQLite.
    ASSERT_TRUE(db::JetFunktionenAnmelden(db));
    QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Starter (Startnr INTEGER, Nachname TEXT, Geburtsdatum TEXT)"));
    TReportDesigner d(Ini(), dialoge);
    report::TReportQueryDef q;
    q.name = QStringLiteral("Alt");
    q.sql = QStringLiteral("SELECT Left(Nachname, 1) AS Initiale, Year(Geburtsdatum) AS Jahr FROM Starter "
                           "WHERE Geburtsdatum < #1/1/1980#");
    d.Report().queries.push_back(q);
    EXPECT_EQ(d.Abfragespalten(db, QStringLiteral("Alt")), (QStringList{QStringLiteral("Initiale"), QStringLiteral("Jahr")}));
    db.close();
}
