// The import windows, reached from "Extras" / "Daten Import" of the real main
// window.
#include "dossatz.h"
#include "members/dm.h"
#include "members/fenster/fmg.h"
#include "members/fenster/tfimport.h"
#include "members/fenster/tfimportkvrb.h"
#include "mgfixture.h"
#include "mgprogramm.h"
#include "platform/sql.h"
#include "support/vollerdatentraeger.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <optional>
#include <utility>

using namespace orvo;
using mgtest::MenueKlicken;

TEST(Importe, DosImportFromTheMenuReplacesTheMembersShown)
{
    const QString ordner = testing_support::FreshFolder("dosfenster");
    auto schreiben = [&](const QString &name, const QByteArray &inhalt) {
        QFile f(ordner + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    };
    schreiben("mgbeconf.txt", "A 100.00 Aktive\r\n");
    schreiben("mgKLconf.txt", "SK   Schuetzen            21   45\r\n");
    schreiben("Mgdaten.dat", QByteArray(509, '\0') + mgtest::DosMitgliedSatz(3, "Bauer, Eva") +
                                 mgtest::DosMitgliedSatz(5, "Huber, Max"));
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen([](const QSqlDatabase &db) { mgtest::Mitglied(db, 1, "Alt", "Anna"); }));
    ASSERT_EQ(p.k.DM->ADMg().Anzahl(), 1);
    QString titel;
    EXPECT_TRUE(MenueKlicken(*p.k.FMG, "MenueExtras/MenueDatenImport", mgmenue::ImportDos, &titel, [&](QWidget *w) {
        auto *f = qobject_cast<TFimport *>(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Ordner->text(), TFimport::VorgabeOrdner());
        EXPECT_TRUE(f->Umrechnen->isChecked());
        f->Hilfe->trigger();
        f->Ordner->setText(ordner);
        QTest::mouseClick(f->Start, Qt::LeftButton);
        EXPECT_TRUE(f->Bemerkungen->toPlainText().endsWith("** Import erfolgreich beendet  **"))
            << f->Bemerkungen->toPlainText().toStdString();
        EXPECT_TRUE(f->Start->isEnabled());
    }));
    EXPECT_EQ(titel, "Daten-Import");
    EXPECT_EQ(p.meldungen.helpTopics, QStringList{"Mitgliederverwaltung_allgemein.htm#Extras"});
    TMitglieder &mg = p.k.DM->ADMg();
    ASSERT_EQ(mg.Anzahl(), 2);
    EXPECT_EQ(mg.Text("MName"), "Bauer");
    EXPECT_EQ(p.k.DM->ADBeitragsst().rowCount(), 1);
    EXPECT_EQ(p.k.DM->ADKlassen().rowCount(), 1);
}

// The import of a large DOS member file that the disk refuses half way
// (here a file-size limit, as a full disk): "Es wurde nichts geändert" is
// true at once, while the program runs on: the members as before, the file
// back to its size and no journal of the import beside it, so that a
// program ending now leaves nothing for the next start to take back.
TEST(Importe, DosImportThatTheDiskRefusesLeavesTheDatabaseAsItWasAtOnce)
{
    const QString ordner = testing_support::FreshFolder("dosvoll");
    auto schreiben = [&](const QString &name, const QByteArray &inhalt) {
        QFile f(ordner + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    };
    schreiben("mgbeconf.txt", "A 100.00 Aktive\r\n");
    schreiben("mgKLconf.txt", "SK   Schuetzen            21   45\r\n");
    QByteArray saetze(509, '\0');
    for (int nr = 1; nr <= 4000; ++nr)
        saetze += mgtest::DosMitgliedSatz(nr, QStringLiteral("Huber%1, Max").arg(nr));
    schreiben("Mgdaten.dat", saetze);
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen([](const QSqlDatabase &db) { mgtest::Mitglied(db, 1, "Alt", "Anna"); }));
    const QString pfad = p.k.DM->Pfad();
    const qint64 vorher = QFileInfo(pfad).size();
    // A small page cache: the engine writes the rows into the file while
    // they come, as it does with the tens of thousands of a club's file.
    db::Ausfuehren(p.k.DM->Verbindung(), "PRAGMA cache_size = 5");
    // What lies on the disk while the user reads the message.
    std::optional<std::pair<qint64, bool>> beiMeldung;
    p.meldungen.beimZeigen = [&](const MessageRequest &m) {
        if (m.text.contains("Es wurde nichts geändert."))
            beiMeldung = std::pair{QFileInfo(pfad).size(), QFile::exists(pfad + "-journal")};
    };
    EXPECT_TRUE(MenueKlicken(*p.k.FMG, "MenueExtras/MenueDatenImport", mgmenue::ImportDos, nullptr, [&](QWidget *w) {
        auto *f = qobject_cast<TFimport *>(w);
        ASSERT_TRUE(f);
        f->Ordner->setText(ordner);
        {
            const testing_support::TDateiGrenze grenze(vorher + 65536);
            QTest::mouseClick(f->Start, Qt::LeftButton);
        }
        ASSERT_FALSE(p.meldungen.texts.isEmpty());
        EXPECT_TRUE(p.meldungen.texts.back().endsWith("Es wurde nichts geändert.")) << p.meldungen.texts.back().toStdString();
        ASSERT_TRUE(beiMeldung.has_value());
        EXPECT_EQ(beiMeldung->first, vorher);
        EXPECT_FALSE(beiMeldung->second) << "a journal beside the file while the message is open";
        EXPECT_EQ(QFileInfo(pfad).size(), vorher);
        EXPECT_FALSE(QFile::exists(pfad + "-journal"));
    }));
    p.meldungen.beimZeigen = nullptr;
    EXPECT_EQ(QFileInfo(pfad).size(), vorher);
    EXPECT_FALSE(QFile::exists(pfad + "-journal"));
    TMitglieder &mg = p.k.DM->ADMg();
    ASSERT_EQ(mg.Anzahl(), 1);
    EXPECT_EQ(mg.Text("MName"), "Alt");
    // The program goes on writing in it.
    ASSERT_TRUE(mg.SetzeFeld("MName", "Neu"));
    EXPECT_TRUE(mg.Speichern()) << mg.LetzterFehler().toStdString();
    testing_support::TDirekt d(pfad);
    EXPECT_EQ(db::Wert(d.db(), "SELECT group_concat(MName) FROM Mitglieder")->toString(), "Neu");
}

TEST(Importe, FederationImportOpensANewWindowAndRefusesAFileWithoutMembers)
{
    const QString datei = testing_support::TestDataPath("mdb/DateTestDatabase.mdb");
    ASSERT_TRUE(QFile::exists(datei)) << "Testdatei fehlt: " << datei.toStdString();
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen([](const QSqlDatabase &db) { mgtest::Mitglied(db, 1, "Alt", "Anna"); }));
    p.meldungen.AnswerFile(datei);
    QString titel;
    EXPECT_TRUE(MenueKlicken(*p.k.FMG, "MenueExtras/MenueDatenImport", mgmenue::ImportKvrb, &titel, [&](QWidget *w) {
        auto *f = qobject_cast<TFImportKVRB *>(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Sportjahr->text(), "Klassenberechnung wird für Sportjahr 2013 durchgeführt");
        EXPECT_EQ(f->Datei->text(), "KVRBVD.MDB");
        EXPECT_FALSE(f->Start->isEnabled());
        QTest::mouseClick(f->DateiWaehlen, Qt::LeftButton);
        EXPECT_FALSE(f->Start->isEnabled());
    }));
    EXPECT_EQ(titel, "Daten Import von KVRB-Win");
    ASSERT_EQ(p.meldungen.fileRequests.size(), 1u);
    EXPECT_TRUE(p.meldungen.fileRequests.front().filter.contains("[Kk][Vv][Rr][Bb][Vv][Dd].[Mm][Dd][Bb]"));
    ASSERT_FALSE(p.meldungen.texts.isEmpty());
    EXPECT_TRUE(p.meldungen.texts.back().contains("keine Tabelle \"tblMitglieder\""));
    EXPECT_EQ(p.k.DM->ADMg().Anzahl(), 1);
    // Each use has a window of its own.
    QObject *erstes = nullptr;
    EXPECT_TRUE(MenueKlicken(*p.k.FMG, "MenueExtras/MenueDatenImport", mgmenue::ImportKvrb, nullptr,
                             [&](QWidget *w) { erstes = w; }));
    EXPECT_TRUE(p.k.FMG->findChildren<TFImportKVRB *>().isEmpty()) << "freed after use";
}
