// Delivered designs that a later version mended, in databases of an earlier
// version: the open of each program's database stores the current design over
// one that is still byte for byte as it was delivered, and leaves a changed
// one alone.
#include "core/database/competitiondb.h"
#include "core/database/dmwk.h"
#include "core/reports/defaultdesigns.h"
#include "core/reports/designstore.h"
#include "members/dm.h"
#include "members/mitgliederdb.h"
#include "platform/report/reportxml.h"
#include "platform/sql.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>

#include <iostream>
#include <thread>

namespace {

constexpr auto kSchritt = "qrdesigns.Standarddesigns";

QByteArray Lesen(const QString &pfad)
{
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << pfad.toStdString();
    return f.readAll();
}

QByteArray Bisher(const char *datei)
{
    return Lesen(QStringLiteral(REPORTS_TEST_DATA "/") + QString::fromLatin1(datei));
}

enum class TProgramm { Kestrion, Mitglieder };

// Opens the database the way the program does; the names of the upgrade
// steps that changed something.
QStringList Oeffnen(TProgramm programm, const QString &pfad)
{
    if (programm == TProgramm::Kestrion) {
        testing_support::ScriptedMessages dialoge;
        orvo::TDMWK dmwk(dialoge);
        EXPECT_TRUE(dmwk.DatenbankOeffnen(pfad, true)) << dmwk.LetzterFehler().toStdString();
        EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join(u'|').toStdString();
        return dmwk.LetzteAktualisierung();
    }
    orvo::TDM dm;
    EXPECT_TRUE(dm.Oeffnen(pfad)) << dm.Fehler().toStdString();
    return dm.Schritte();
}

QString NeueDatenbank(TProgramm programm, const QString &name)
{
    const QString ordner = testing_support::FreshFolder(QStringLiteral("lieferdesigns_") + name);
    QString fehler;
    if (programm == TProgramm::Kestrion) {
        const QString pfad = ordner + QStringLiteral("/sport.mdb");
        EXPECT_TRUE(orvo::CreateCompetitionDatabase(pfad, &fehler)) << fehler.toStdString();
        return pfad;
    }
    const QString pfad = ordner + QStringLiteral("/Mitgliederverwaltung.mdb");
    EXPECT_TRUE(orvo::CreateMemberDatabase(pfad, &fehler)) << fehler.toStdString();
    return pfad;
}

// A place where a delivered design lies, and the row of the test there.
struct TOrt {
    const char *name;
    TProgramm programm;
    const char *tabelle, *schluessel, *spalte;
    const char *bisher;       // a former delivered version (test data)
    const char *aktuell;      // the file delivered now
    // Makes the row (if the new database has none) and sets what the user
    // set in the row's other columns; the row's key.
    qlonglong (*zeile)(const QSqlDatabase &db);
    // A column the user set that the upgrade keeps, and its value.
    const char *wertSpalte, *wert;
};

qlonglong Schluessel(const QSqlDatabase &db, const QString &sql)
{
    const auto id = orvo::db::Wert(db, sql);
    EXPECT_TRUE(id && !id->isNull()) << sql.toStdString();
    return id ? id->toLongLong() : 0;
}

const TOrt kOrte[] = {
    // The template library: the title was edited in the library.
    {"template library", TProgramm::Kestrion, "Reportvorlagen", "id", "report", "Ringe_bisher.QR2",
     ":/reports/vorlagen/Ringe.QR2",
     [](const QSqlDatabase &db) {
         const qlonglong id = Schluessel(db, QStringLiteral("SELECT id FROM Reportvorlagen WHERE Type = 'Ringe'"));
         orvo::db::Ausfuehren(db, QStringLiteral("UPDATE Reportvorlagen SET Titel = 'Unsere Rangliste' WHERE id = :id"),
                              {{QStringLiteral(":id"), id}});
         return id;
     },
     "Titel", "Unsere Rangliste"},
    // A discipline's print definition that took the template over.
    {"print definition", TProgramm::Kestrion, "Wettb_Druck_def", "WBD_id", "Report", "Ringe_bisher.QR2",
     ":/reports/vorlagen/Ringe.QR2",
     [](const QSqlDatabase &db) {
         orvo::db::Ausfuehren(db, QStringLiteral("INSERT INTO Wettb_def (ID, Titel, Sortierung) VALUES (1, 'Luftgewehr', 'ringe')"));
         return orvo::db::Ausfuehren(db, QStringLiteral("INSERT INTO Wettb_Druck_def (WB_id, Typ, Titel, BisRang) "
                                                        "VALUES (1, 'L', 'Rangliste LG', 10)"))
             .lastInsertId()
             .toLongLong();
     },
     "Titel", "Rangliste LG"},
    // The member database's mandate.
    {"member design", TProgramm::Mitglieder, "qrdesigns", "qrd_id", "qrd", "SepaMandat_bisher.QR2",
     ":/mgreports/SepaMandat.QR2",
     [](const QSqlDatabase &db) {
         return Schluessel(db, QStringLiteral("SELECT qrd_id FROM qrdesigns WHERE Bez = 'Sepa-Lastschriftmandat'"));
     },
     "Bez", "Sepa-Lastschriftmandat"},
};

} // namespace

// Per place: the former version is replaced on the next open, a version the
// user changed and the current one stay; a second open changes nothing; the
// row keeps its key and what the user set in its other columns.
TEST(Lieferdesigns, TheOpenReplacesAFormerDeliveredVersionAndKeepsAChangedOne)
{
    for (const TOrt &ort : kOrte) {
        SCOPED_TRACE(ort.name);
        const QByteArray bisher = Bisher(ort.bisher);
        const QByteArray aktuell = Lesen(QString::fromLatin1(ort.aktuell));
        ASSERT_FALSE(bisher.isEmpty());
        ASSERT_NE(bisher, aktuell);
        // One position more to the right: the user moved an element.
        QByteArray geaendert = bisher;
        const qsizetype stelle = geaendert.indexOf("left=\"");
        ASSERT_GE(stelle, 0);
        geaendert.insert(stelle + 6, '1');

        struct TFall {
            const char *name;
            QByteArray gespeichert, danach;
        };
        const TFall faelle[] = {
            {"as delivered before", bisher, aktuell},
            {"changed by the user", geaendert, geaendert},
            {"as delivered now", aktuell, aktuell},
        };
        const QString pfad = NeueDatenbank(ort.programm, QString::fromLatin1(ort.name).replace(u' ', u'_'));
        const QString sqlBytes = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id").arg(ort.spalte, ort.tabelle, ort.schluessel);
        const QString sqlWert = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id").arg(ort.wertSpalte, ort.tabelle, ort.schluessel);
        qlonglong id = 0;
        {
            testing_support::TDirekt d(pfad, true);
            id = ort.zeile(d.db());
        }
        for (const TFall &f : faelle) {
            SCOPED_TRACE(f.name);
            {
                testing_support::TDirekt d(pfad, true);
                orvo::db::Ausfuehren(d.db(), QStringLiteral("UPDATE %1 SET %2 = :b WHERE %3 = :id").arg(ort.tabelle, ort.spalte, ort.schluessel),
                                     {{QStringLiteral(":b"), f.gespeichert}, {QStringLiteral(":id"), id}});
            }
            const QStringList erste = Oeffnen(ort.programm, pfad);
            EXPECT_EQ(erste.contains(QLatin1String(kSchritt)), f.danach != f.gespeichert) << erste.join(u',').toStdString();
            const QStringList zweite = Oeffnen(ort.programm, pfad);
            EXPECT_FALSE(zweite.contains(QLatin1String(kSchritt))) << "the second open changes nothing";

            testing_support::TDirekt d(pfad, true);
            EXPECT_TRUE(orvo::db::Wert(d.db(), sqlBytes, {{QStringLiteral(":id"), id}}).value_or(QVariant()).toByteArray() == f.danach);
            EXPECT_EQ(orvo::db::Wert(d.db(), sqlWert, {{QStringLiteral(":id"), id}}).value_or(QVariant()).toString(),
                      QString::fromUtf8(ort.wert));
        }
    }
}

// A template whose title changed with it: the library's title follows the
// mended design while it is the former version's title; a title the user gave
// the template in the library stays.
TEST(Lieferdesigns, ALibraryTitleAsDeliveredFollowsTheMendedTemplate)
{
    const QByteArray bisher = Bisher("Meister_bisher.QR2");
    const QByteArray aktuell = Lesen(QStringLiteral(":/reports/vorlagen/Meister.QR2"));
    const auto alt = orvo::DesignKennung(bisher);
    const auto neu = orvo::DesignKennung(aktuell);
    ASSERT_TRUE(alt && neu);
    ASSERT_NE(alt->titel, neu->titel);
    const std::pair<QString, QString> faelle[] = {
        {alt->titel, neu->titel},
        {QStringLiteral("Unsere Meisterliste"), QStringLiteral("Unsere Meisterliste")},
    };
    for (const auto &[titel, danach] : faelle) {
        SCOPED_TRACE(titel.toStdString());
        const QString pfad = NeueDatenbank(TProgramm::Kestrion, QStringLiteral("vorlagentitel"));
        {
            testing_support::TDirekt d(pfad, true);
            orvo::db::Ausfuehren(d.db(), QStringLiteral("UPDATE Reportvorlagen SET report = :b, Titel = :t WHERE Type = 'Meister'"),
                                 {{QStringLiteral(":b"), bisher}, {QStringLiteral(":t"), titel}});
        }
        EXPECT_TRUE(Oeffnen(TProgramm::Kestrion, pfad).contains(QLatin1String(kSchritt)));
        testing_support::TDirekt d(pfad, true);
        const auto zeilen = orvo::db::Zeilen(d.db(), QStringLiteral("SELECT Titel, report FROM Reportvorlagen WHERE Type = 'Meister'"));
        ASSERT_EQ(zeilen.size(), 1u);
        EXPECT_EQ(zeilen.front().value(0).toString(), danach);
        EXPECT_TRUE(zeilen.front().value(1).toByteArray() == aktuell);
    }
}

// A member database that only lacks a mended design opens while another
// program holds the write lock: the design stays as it was (it prints as
// before) and the next open mends it.
TEST(Lieferdesigns, AMemberDatabaseThatCannotBeWrittenOpensWithItsFormerDesign)
{
    const QString pfad = NeueDatenbank(TProgramm::Mitglieder, QStringLiteral("gesperrt"));
    const QByteArray bisher = Bisher("SepaMandat_bisher.QR2");
    const QString sql = QStringLiteral("SELECT qrd FROM qrdesigns WHERE Bez = 'Sepa-Lastschriftmandat'");
    testing_support::TDirekt fremd(pfad, true);
    orvo::db::Ausfuehren(fremd.db(), QStringLiteral("UPDATE qrdesigns SET qrd = :b WHERE Bez = 'Sepa-Lastschriftmandat'"),
                         {{QStringLiteral(":b"), bisher}});
    orvo::db::Ausfuehren(fremd.db(), QStringLiteral("BEGIN IMMEDIATE"));
    {
        orvo::TDM dm;
        dm.SetzeSperrWartezeit(200);
        ASSERT_TRUE(dm.Oeffnen(pfad)) << dm.Fehler().toStdString();
        EXPECT_TRUE(dm.Verbunden());
        EXPECT_FALSE(dm.Schritte().contains(QLatin1String(kSchritt)));
    }
    orvo::db::Ausfuehren(fremd.db(), QStringLiteral("ROLLBACK"));
    EXPECT_TRUE(orvo::db::Wert(fremd.db(), sql)->toByteArray() == bisher);

    EXPECT_TRUE(Oeffnen(TProgramm::Mitglieder, pfad).contains(QLatin1String(kSchritt)));
    EXPECT_TRUE(orvo::db::Wert(fremd.db(), sql)->toByteArray() == Lesen(QStringLiteral(":mgreports/SepaMandat.QR2")));
}

// A competition database that only lacks a mended template opens the way
// the program opens it also when it cannot be written at that moment: the
// template stays as it was (it prints as before) and the next open that can
// write mends it.
TEST(Lieferdesigns, ACompetitionDatabaseThatCannotBeWrittenOpensWithItsFormerDesign)
{
    enum class TArt { Schreibsperre, DateiUnveraenderlich, OrdnerUnveraenderlich };
    const std::pair<const char *, TArt> faelle[] = {
        {"another program holds the write lock", TArt::Schreibsperre},
        {"read-only file", TArt::DateiUnveraenderlich},
        {"read-only folder", TArt::OrdnerUnveraenderlich},
    };
    const QByteArray bisher = Bisher("Ringe_bisher.QR2");
    const QByteArray aktuell = Lesen(QStringLiteral(":/reports/vorlagen/Ringe.QR2"));
    const QString sql = QStringLiteral("SELECT report FROM Reportvorlagen WHERE Type = 'Ringe'");
    for (const auto &[name, art] : faelle) {
        SCOPED_TRACE(name);
        const QString pfad = NeueDatenbank(TProgramm::Kestrion, QStringLiteral("nicht_schreibbar"));
        {
            testing_support::TDirekt d(pfad, true);
            orvo::db::Ausfuehren(d.db(), QStringLiteral("UPDATE Reportvorlagen SET report = :b WHERE Type = 'Ringe'"),
                                 {{QStringLiteral(":b"), bisher}});
        }
        {
            auto fremd = std::make_unique<testing_support::TDirekt>(pfad, true);
            std::unique_ptr<testing_support::TUnveraenderlich> schutz;
            if (art == TArt::Schreibsperre)
                orvo::db::Ausfuehren(fremd->db(), QStringLiteral("BEGIN IMMEDIATE"));
            else
                schutz = std::make_unique<testing_support::TUnveraenderlich>(
                    art == TArt::DateiUnveraenderlich ? pfad : QFileInfo(pfad).absolutePath());
            if (schutz && !schutz->Gesetzt()) {
                // The read-only connection below covers what the engine does
                // with such a file.
                std::cerr << "chattr +i is not allowed here: case \"" << name << "\" not run\n";
                continue;
            }
            testing_support::ScriptedMessages dialoge;
            orvo::TDMWK dmwk(dialoge);
            ASSERT_TRUE(dmwk.DatenbankOeffnen(pfad, true)) << dmwk.LetzterFehler().toStdString();
            // A file that cannot be written is told once; a lock of another
            // program is nothing to tell.
            EXPECT_EQ(dialoge.texts, art == TArt::Schreibsperre ? QStringList()
                                                               : QStringList{orvo::db::SchreibschutzHinweis(pfad)});
            EXPECT_FALSE(dmwk.LetzteAktualisierung().contains(QLatin1String(kSchritt)));
            EXPECT_TRUE(orvo::db::Wert(dmwk.Verbindung(), sql)->toByteArray() == bisher);
            dmwk.DatenbankSchliessen();
            if (art == TArt::Schreibsperre)
                orvo::db::Ausfuehren(fremd->db(), QStringLiteral("ROLLBACK"));
        }
        EXPECT_TRUE(Oeffnen(TProgramm::Kestrion, pfad).contains(QLatin1String(kSchritt)));
        testing_support::TDirekt d(pfad, true);
        EXPECT_TRUE(orvo::db::Wert(d.db(), sql)->toByteArray() == aktuell);
    }
}

// A file that the engine opens read-only (the way it opens a file it may not
// write) is brought as far as it can be: nothing is written, nothing fails.
TEST(Lieferdesigns, AReadOnlyConnectionLeavesTheFormerDesignAndReportsNoFailure)
{
    const QString pfad = NeueDatenbank(TProgramm::Kestrion, QStringLiteral("nur_lesen"));
    const QByteArray bisher = Bisher("Ringe_bisher.QR2");
    {
        testing_support::TDirekt d(pfad, true);
        orvo::db::Ausfuehren(d.db(), QStringLiteral("UPDATE Reportvorlagen SET report = :b WHERE Type = 'Ringe'"),
                             {{QStringLiteral(":b"), bisher}});
    }
    {
        QSqlDatabase nurLesen = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("nur_lesen"));
        nurLesen.setDatabaseName(pfad);
        nurLesen.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        ASSERT_TRUE(nurLesen.open());
        QString fehler;
        QStringList schritte;
        EXPECT_TRUE(orvo::SchemaAktualisieren(nurLesen, &fehler, &schritte)) << fehler.toStdString();
        EXPECT_TRUE(schritte.isEmpty()) << schritte.join(u',').toStdString();
        EXPECT_TRUE(orvo::db::Wert(nurLesen, QStringLiteral("SELECT report FROM Reportvorlagen WHERE Type = 'Ringe'"))
                        ->toByteArray() == bisher);
        nurLesen.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("nur_lesen"));
}

// Two programs that open one file of an earlier version at the same moment
// both open it; the designs are mended once.
TEST(Lieferdesigns, TwoProgramsOpeningOneOldFileTogetherBothOpen)
{
    const QString pfad = NeueDatenbank(TProgramm::Kestrion, QStringLiteral("zugleich"));
    {
        testing_support::TDirekt d(pfad, true);
        orvo::db::Ausfuehren(d.db(), QStringLiteral("UPDATE Reportvorlagen SET report = :b WHERE Type = 'Ringe'"),
                             {{QStringLiteral(":b"), Bisher("Ringe_bisher.QR2")}});
        orvo::db::Ausfuehren(d.db(), QStringLiteral("ALTER TABLE Wettb_def DROP COLUMN selekt"));
    }
    QString fehler[2];
    QStringList schritte[2];
    std::thread faeden[2];
    for (int i = 0; i < 2; ++i)
        faeden[i] = std::thread([&, i] {
            const QString name = QStringLiteral("zugleich_%1").arg(i);
            {
                const QSqlDatabase db = orvo::VerbindungOeffnen(pfad, name, &fehler[i]);
                if (db.isOpen() && !orvo::SchemaAktualisieren(db, &fehler[i], &schritte[i]) && fehler[i].isEmpty())
                    fehler[i] = QStringLiteral("?");
            }
            orvo::VerbindungEntfernen(name);
        });
    for (std::thread &f : faeden)
        f.join();
    EXPECT_TRUE(fehler[0].isEmpty()) << fehler[0].toStdString();
    EXPECT_TRUE(fehler[1].isEmpty()) << fehler[1].toStdString();
    EXPECT_EQ(schritte[0].count(QStringLiteral("Wettb_def.selekt")) + schritte[1].count(QStringLiteral("Wettb_def.selekt")), 1);
    testing_support::TDirekt d(pfad, true);
    EXPECT_TRUE(orvo::db::SpalteVorhanden(d.db(), QStringLiteral("Wettb_def"), QStringLiteral("selekt")));
    EXPECT_TRUE(orvo::db::Wert(d.db(), QStringLiteral("SELECT report FROM Reportvorlagen WHERE Type = 'Ringe'"))
                    ->toByteArray() == Lesen(QStringLiteral(":/reports/vorlagen/Ringe.QR2")));
}

// The table of former versions: each entry names a delivered file, is no
// copy of its current bytes (else the upgrade would store it again on every
// open), and no two entries are alike; every delivered design reads as a
// design with a title.
TEST(Lieferdesigns, FormerVersionsDifferFromTheDeliveredFilesAndEachFileReads)
{
    const auto fassungen = orvo::FruehereDesignFassungen();
    ASSERT_FALSE(fassungen.empty());
    QSet<QByteArray> summen;
    for (const auto &f : fassungen) {
        SCOPED_TRACE(f.datei.toStdString());
        QFile datei(QStringLiteral(":/reports/") + f.datei);
        ASSERT_TRUE(datei.open(QIODevice::ReadOnly)) << "no delivered file of that name";
        const QByteArray bytes = datei.readAll();
        EXPECT_FALSE(bytes.size() == f.laenge &&
                     QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() == f.sha256)
            << "an entry equals the current file";
        EXPECT_EQ(f.sha256.size(), 64);
        EXPECT_FALSE(summen.contains(f.sha256)) << "entry twice";
        summen.insert(f.sha256);
    }
    int dateien = 0;
    QDirIterator it(QStringLiteral(":/reports"), {QStringLiteral("*.QR2")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        SCOPED_TRACE(pfad.toStdString());
        const auto report = orvo::report::ReportFromXml(Lesen(pfad));
        ASSERT_TRUE(report.has_value());
        EXPECT_FALSE(report->title.isEmpty());
        ++dateien;
    }
    EXPECT_GT(dateien, 0);
}
