#pragma once
// The CUPS test printers for tests that print for real: scripts/
// cups-testdrucker.sh sets them up (and starts the scheduler when none
// runs); each job lands as a PDF below /var/spool/orvo-testdruck/<printer>/.
//
//   ASSERT_TRUE(cupstest::Einrichten());      // fails with the script's message
//   ... print on cupstest::kDrucker2 ...
//   const auto job = cupstest::Auftrag(cupstest::kDrucker2, "eindeutiger Text", seit);
//   ASSERT_TRUE(job) << "kein Auftrag";
//   EXPECT_TRUE(job->text.contains("Maier"));
//
// Jobs of tests that run side by side are told apart by a text that only
// the test prints.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QThread>

#include <optional>

namespace cupstest {

inline const QString kDrucker1 = QStringLiteral("OrvoTest");    // the system default printer
inline const QString kDrucker2 = QStringLiteral("OrvoTest2");
inline const QString kSpool = QStringLiteral("/var/spool/orvo-testdruck");

// Sets the test printers up once per test program; the result and the
// script's message are kept for every later call.
inline ::testing::AssertionResult Einrichten()
{
    static const std::pair<bool, QString> ergebnis = [] {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), {QStringLiteral(SUITE_SOURCE_DIR "/scripts/cups-testdrucker.sh")});
        const bool fertig = p.waitForFinished(180000);
        const QString ausgabe = QString::fromLocal8Bit(p.readAll());
        if (!fertig)
            return std::make_pair(false, QStringLiteral("scripts/cups-testdrucker.sh hängt: ") + ausgabe);
        return std::make_pair(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, ausgabe);
    }();
    if (ergebnis.first)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "Die CUPS-Testdrucker lassen sich nicht einrichten: "
                                         << ergebnis.second.toStdString();
}

inline QString PdfText(const QString &pdf, int erste = 0, int letzte = 0)
{
    QProcess p;
    QStringList args;
    if (erste > 0)
        args << QStringLiteral("-f") << QString::number(erste);
    if (letzte > 0)
        args << QStringLiteral("-l") << QString::number(letzte);
    args << QStringLiteral("-layout") << pdf << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int PdfSeiten(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(30000))
        return -1;
    for (const QString &zeile : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (zeile.startsWith(QLatin1String("Pages:")))
            return zeile.mid(6).trimmed().toInt();
    return -1;
}

// What a scanner reads from the first page of a PDF (pdftoppm at 300 dpi into
// <bild>.png, then zbarimg): the codes, one per line, or a text that says
// which program failed.
inline QString Scannen(const QString &pdf, const QString &bild)
{
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                                QStringLiteral("-singlefile"), pdf, bild});
    if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitCode() != 0)
        return QStringLiteral("pdftoppm (Debian-Paket poppler-utils) scheitert: ") +
               QString::fromUtf8(pdftoppm.readAllStandardError());
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("--nodbus"), bild + QStringLiteral(".png")});
    if (!zbar.waitForFinished(60000))
        return QStringLiteral("zbarimg (Debian-Paket zbar-tools) antwortet nicht");
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

struct TAuftrag {
    QString pdf;
    QString info;     // the lines of <job>.info (title=, user=, copies=, options=)
    QString text;     // pdftotext of the whole job
};

// The job of a printer, written since `seit`, whose text contains
// `merkmal` (other than the file `ausser`); waits up to `wartezeitMs` for
// CUPS to hand it over.
inline std::optional<TAuftrag> Auftrag(const QString &drucker, const QString &merkmal, const QDateTime &seit,
                                       const QString &ausser = QString(), int wartezeitMs = 30000)
{
    const QDir ordner(kSpool + u'/' + drucker);
    const QDateTime ende = QDateTime::currentDateTime().addMSecs(wartezeitMs);
    QSet<QString> geprueft;
    while (QDateTime::currentDateTime() < ende) {
        for (const QFileInfo &fi : ordner.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time)) {
            if (fi.lastModified() < seit.addSecs(-1) || geprueft.contains(fi.fileName()) || fi.absoluteFilePath() == ausser)
                continue;
            geprueft.insert(fi.fileName());
            const QString text = PdfText(fi.absoluteFilePath());
            if (!text.contains(merkmal))
                continue;
            TAuftrag a;
            a.pdf = fi.absoluteFilePath();
            a.text = text;
            QFile info(fi.absolutePath() + u'/' + fi.completeBaseName() + QStringLiteral(".info"));
            if (info.open(QIODevice::ReadOnly))
                a.info = QString::fromUtf8(info.readAll());
            return a;
        }
        QThread::msleep(100);
    }
    return std::nullopt;
}

// Every job of a printer written since `seit` whose text contains
// `merkmal`, oldest first; waits up to `wartezeitMs` until `anzahl` of them
// have arrived (a job that was never sent does not arrive: the wait ends
// with fewer).
inline std::vector<TAuftrag> Auftraege(const QString &drucker, const QString &merkmal, const QDateTime &seit, int anzahl,
                                       int wartezeitMs = 30000)
{
    std::vector<TAuftrag> gefunden;
    QStringList ausser;
    const QDateTime ende = QDateTime::currentDateTime().addMSecs(wartezeitMs);
    while (static_cast<int>(gefunden.size()) < anzahl && QDateTime::currentDateTime() < ende) {
        const QDir ordner(kSpool + u'/' + drucker);
        bool neu = false;
        for (const QFileInfo &fi : ordner.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed)) {
            if (fi.lastModified() < seit.addSecs(-1) || ausser.contains(fi.absoluteFilePath()))
                continue;
            // A job whose .info is not there yet is still being written.
            QFile info(fi.absolutePath() + u'/' + fi.completeBaseName() + QStringLiteral(".info"));
            if (!info.open(QIODevice::ReadOnly))
                continue;
            ausser << fi.absoluteFilePath();
            neu = true;
            TAuftrag a;
            a.pdf = fi.absoluteFilePath();
            a.info = QString::fromUtf8(info.readAll());
            a.text = PdfText(a.pdf);
            if (a.text.contains(merkmal))
                gefunden.push_back(std::move(a));
        }
        if (!neu)
            QThread::msleep(100);
    }
    return gefunden;
}

} // namespace cupstest
