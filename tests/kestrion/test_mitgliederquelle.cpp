// The member source of the competition program on a new machine: the suite
// folder prepared as run.sh prepares it connects the member database, so
// that "Passdatenbank" and the pass-number look-up of "Neuanmeldung" work;
// a member source the user set stays. Without a member source the look-up
// says which file it could not open and where to connect one.
#include "kestrionapp.h"

#include "core/database/competitiondb.h"
#include "core/fenster/mainmenu/fhaupt.h"
#include "core/mainmenu/menuknoten.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/sql.h"
#include "registration/dampass.h"
#include "registration/fenster/formpass.h"
#include "registration/fenster/starter/anmeldedialoge.h"
#include "registration/fenster/starter/formstarteredt.h"
#include "registration/fenster/starter/formteiln.h"
#include "neuanmeldung.h"
#include "support/modalfenster.h"
#include "support/testsupport.h"
#include "support/vollerdatentraeger.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using testing_support::OffenesFenster;

using namespace orvo;

namespace {

const QString kFilenames = QStringLiteral("FILENAMES");
const QString kMitglpfad = QStringLiteral("MITGLPFAD");

QString Mitgliederdatenbank()
{
    return SuiteFile(QStringLiteral("daten/Mitgliederverwaltung.mdb"));
}

class Mitgliederquelle : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString &datei : {SetupIniPath(), DefaultCompetitionDatabasePath(), Mitgliederdatenbank()})
            QFile::remove(datei);
    }
    void TearDown() override
    {
        programm.reset();
        for (const QString &datei : {SetupIniPath(), DefaultCompetitionDatabasePath(), Mitgliederdatenbank(),
                                     SuiteFile(QStringLiteral("kestrion")), SuiteFile(QStringLiteral("mitglieder"))})
            QFile::remove(datei);
    }

    void Starten()
    {
        programm = std::make_unique<TKestrionApp>(meldungen);
        programm->Start();
        programm->Kontext().Haupt->show();
        programm->Kontext().Haupt->Tree()->expandAll();
    }

    void Klicken(const QString &knotenId)
    {
        TFHaupt &haupt = *programm->Kontext().Haupt;
        QTreeWidgetItem *item = haupt.Item(knotenId);
        ASSERT_TRUE(item && !item->isHidden());
        QTreeWidget *baum = haupt.Tree();
        baum->scrollToItem(item);
        QTest::mouseClick(baum->viewport(), Qt::LeftButton, {}, baum->visualItemRect(item).center());
    }

    void Neuanmeldung(const QString &nummer)
    {
        EXPECT_TRUE(NeuanmeldungMitNummer([this] { Klicken(knoten::Neuanmeldung); }, nummer))
            << "the pass-number dialog did not open";
    }

    testing_support::ScriptedMessages meldungen;
    std::unique_ptr<TKestrionApp> programm;
};

// The programs of this build in the suite folder, as "cmake --install" puts
// them there, and the data step of scripts/common.sh run on it.
class FrischeSuite : public Mitgliederquelle {
protected:
    void SetUp() override
    {
        Mitgliederquelle::SetUp();
        QFile leer(SetupIniPath());
        ASSERT_TRUE(leer.open(QIODevice::WriteOnly));   // as suite_prepare_folder leaves it
        leer.close();
        for (const auto &[programm, name] :
             {std::pair{QStringLiteral(KESTRION_EXE), "kestrion"}, std::pair{QStringLiteral(MITGLIEDER_EXE), "mitglieder"}}) {
            QFile::remove(SuiteFile(QString::fromLatin1(name)));
            ASSERT_TRUE(QFile::link(programm, SuiteFile(QString::fromLatin1(name))));
        }
    }

    ::testing::AssertionResult Vorbereiten()
    {
        QProcess bash;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SUITE_DIR"), SuiteFolder());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        bash.setProcessEnvironment(env);
        bash.setWorkingDirectory(QStringLiteral(SUITE_SOURCE_DIR));
        bash.setProcessChannelMode(QProcess::MergedChannels);
        bash.start(QStringLiteral("bash"),
                   {QStringLiteral("-c"), QStringLiteral("set -euo pipefail; source scripts/common.sh; suite_prepare_data")});
        if (!bash.waitForFinished(120000))
            return ::testing::AssertionFailure() << "scripts/common.sh hängt";
        if (bash.exitStatus() != QProcess::NormalExit || bash.exitCode() != 0)
            return ::testing::AssertionFailure() << QString::fromLocal8Bit(bash.readAll()).toStdString();
        return ::testing::AssertionSuccess();
    }

    static std::optional<QString> Gespeichert()
    {
        const TIniFile ini(SetupIniPath());
        if (!ini.ValueExists(kFilenames, kMitglpfad))
            return std::nullopt;
        return ini.ReadString(kFilenames, kMitglpfad, QString());
    }
};

} // namespace

TEST_F(FrischeSuite, ThePreparedFolderConnectsTheMemberDatabaseAndKeepsAUsersChoice)
{
    ASSERT_TRUE(Vorbereiten());
    ASSERT_TRUE(QFile::exists(DefaultCompetitionDatabasePath()));
    ASSERT_TRUE(QFile::exists(Mitgliederdatenbank()));
    // Beside the data, so that the folder may move.
    EXPECT_EQ(Gespeichert(), QStringLiteral("daten/Mitgliederverwaltung.mdb"));
    {
        testing_support::TDirekt mg(Mitgliederdatenbank());
        db::Ausfuehren(mg.db(), QStringLiteral("INSERT INTO Mitglieder (MG_Nr, MName, Vorname, Geburtsdatum, Geschlecht) "
                                               "VALUES (1, 'Huber', 'Anna', '1980-05-01', 'w')"));
    }

    Starten();
    EXPECT_TRUE(meldungen.texts.filter(QStringLiteral("Mitgliederdatenbank")).isEmpty())
        << meldungen.texts.join(" | ").toStdString();
    // "Passdatenbank" opens the member search.
    meldungen.Reset();
    Klicken(knoten::Passdatenbank);
    TFormPass *suche = OffenesFenster<TFormPass>();
    EXPECT_NE(suche, nullptr) << meldungen.texts.join(" | ").toStdString();
    if (suche)
        suche->close();
    // The member number of "Neuanmeldung" finds the member.
    meldungen.Reset();
    Neuanmeldung(QStringLiteral("1"));
    // (Member numbers are of the own club: the hint to set its number may come.)
    EXPECT_TRUE(meldungen.texts.filter(QStringLiteral("Mitgliederdatenbank")).isEmpty() &&
                meldungen.texts.filter(QStringLiteral("nicht gefunden")).isEmpty())
        << meldungen.texts.join(" | ").toStdString();
    TFormStarteredt *anmeldung = OffenesFenster<TFormStarteredt>();
    ASSERT_NE(anmeldung, nullptr);
    EXPECT_EQ(anmeldung->EditName->text(), QStringLiteral("Huber"));
    anmeldung->hide();
    programm.reset();

    // Prepared again: a member source the user set stays, also "none".
    for (const QString &eigene : {QStringLiteral("/srv/verband/mitglieder.mdb"), QString()}) {
        SCOPED_TRACE(eigene.toStdString());
        ASSERT_TRUE(TIniFile(SetupIniPath()).WriteString(kFilenames, kMitglpfad, eigene));
        ASSERT_TRUE(Vorbereiten());
        EXPECT_EQ(Gespeichert(), eigene);
    }
}

// The program's own step of run.sh on a disk that refuses setup.ini: the
// file stays as it was (it holds the database path, the bank account and
// the devices), the program ends with a German message and not with 0.
TEST_F(Mitgliederquelle, ASetupIniThatCannotBeWrittenStaysAndTheStepFails)
{
    QByteArray vorher = "[FILENAMES]\r\nDATENPFAD=/srv/orvo/daten/sport.mdb\r\n[BANKVERBINDUNG]\r\n"
                        "INHABER=SG Tal\r\nIBAN=DE02120300000000202051\r\n";
    for (int i = 0; vorher.size() < 5400; ++i)
        vorher += "[Geraet" + QByteArray::number(i) + "]\r\nComport=/dev/ttyUSB0\r\nRinglesegeraete=KR30U\r\n";
    {
        QFile f(SetupIniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(vorher), vorher.size());
    }
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Mitgliederdatenbank()).absolutePath()));
        QFile mg(Mitgliederdatenbank());
        ASSERT_TRUE(mg.open(QIODevice::WriteOnly));
    }
    QProcess kestrion;
    {
        testing_support::TDateiGrenze grenze(2048);   // the program inherits it
        kestrion.start(QStringLiteral(KESTRION_EXE),
                       {QStringLiteral("--default-member-database"), Mitgliederdatenbank()});
        ASSERT_TRUE(kestrion.waitForFinished(60000));
    }
    const QString fehler = QString::fromUtf8(kestrion.readAllStandardError());
    EXPECT_EQ(kestrion.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(kestrion.exitCode(), 0);
    EXPECT_TRUE(fehler.contains(QStringLiteral("konnte nicht als Mitgliederquelle eingetragen werden")) &&
                fehler.contains(QDir::toNativeSeparators(SetupIniPath())) &&
                fehler.contains(QStringLiteral("größer, als an diesem Speicherort erlaubt")))
        << fehler.toStdString();
    QFile f(SetupIniPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), vorher);
}

// In the prepared suite the pass-number dialog reads member numbers, and a
// starter picked with "Teilnehmerverw. (F5)" is reopened by its start number
// (a member of that number need not exist).
TEST_F(FrischeSuite, F5ReopensAStarterInMemberNumberMode)
{
    ASSERT_TRUE(Vorbereiten());
    {
        testing_support::TDirekt wk(DefaultCompetitionDatabasePath());
        db::Ausfuehren(wk.db(), QStringLiteral("INSERT INTO Verein (Vereinsnr, Name) VALUES ('101001', 'SG Tal')"));
        for (int nr : {2, 4, 9})
            db::Ausfuehren(wk.db(), QStringLiteral("INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr) "
                                                   "VALUES (:nr, :name, 'Eva', '101001')"),
                           {{QStringLiteral(":nr"), nr}, {QStringLiteral(":name"), QStringLiteral("Starter%1").arg(nr)}});
    }
    Starten();
    meldungen.Reset();
    bool passnr = false, liste = false;
    QString beschriftung;
    testing_support::ModalBedienen<TFormPassnr>(passnr, [&](TFormPassnr *dialog) {
        beschriftung = dialog->findChildren<QLabel *>().value(0) ? dialog->findChildren<QLabel *>().value(0)->text()
                                                                 : QString();
        testing_support::ModalBedienen<TFormTeiln>(liste, [](TFormTeiln *f) {
            const QAbstractItemModel *m = f->Grid->model();
            for (int z = 0; z < m->rowCount(); ++z)
                if (m->data(m->index(z, 0)).toString() == QLatin1String("4"))
                    f->Grid->selectRow(z);
            f->BtnOk->click();
        });
        QTest::keyClick(dialog->Edit1, Qt::Key_F5);
        // Still open after "Weiter": the pick was refused.
        if (QApplication::activeModalWidget() == dialog)
            dialog->BtnAbbrechen->click();
    });
    Klicken(knoten::Neuanmeldung);
    EXPECT_TRUE(passnr);
    EXPECT_TRUE(liste);
    EXPECT_EQ(beschriftung, QStringLiteral("Bitte Mitgliedsnummer eingeben"));
    EXPECT_TRUE(meldungen.texts.filter(QStringLiteral("nicht gefunden")).isEmpty())
        << meldungen.texts.join(" | ").toStdString();
    TFormStarteredt *anmeldung = OffenesFenster<TFormStarteredt>();
    ASSERT_NE(anmeldung, nullptr);
    EXPECT_EQ(anmeldung->EditStartnr->text(), QStringLiteral("4"));
    EXPECT_EQ(anmeldung->EditName->text(), QStringLiteral("Starter4"));
    anmeldung->SetModified(false);
    anmeldung->hide();
}

// The look-up that finds no member source: the file it could not open (or
// that none is set) and where to connect one, at the start and at the
// look-up of "Neuanmeldung".
TEST_F(Mitgliederquelle, TheLookUpNamesTheFileAndWhereToConnectOne)
{
    struct Fall {
        const char *name;
        std::optional<QString> mitglpfad;
        QString erste;   // the first line of the message
        bool beimStart;
    };
    const Fall faelle[] = {
        {"none set", std::nullopt, QStringLiteral("Es ist keine Mitgliederdatenbank eingestellt."), false},
        {"file missing", QStringLiteral("daten/fehlt.mdb"),
         QStringLiteral("Mitgliederdatenbank %1 konnte nicht geöffnet werden").arg(SuiteFile(QStringLiteral("daten/fehlt.mdb"))),
         true},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        programm.reset();
        QFile::remove(SetupIniPath());
        QFile::remove(DefaultCompetitionDatabasePath());
        QString fehler;
        ASSERT_TRUE(CreateCompetitionDatabase(DefaultCompetitionDatabasePath(), &fehler)) << fehler.toStdString();
        if (f.mitglpfad) {
            ASSERT_TRUE(TIniFile(SetupIniPath()).WriteString(kFilenames, kMitglpfad, *f.mitglpfad));
        }
        meldungen.Reset();
        Starten();
        const QString meldung = f.erste + u'\n' + TDamPass::WoVerbinden();
        EXPECT_EQ(meldungen.texts.contains(meldung), f.beimStart) << meldungen.texts.join(" | ").toStdString();

        meldungen.Reset();
        Neuanmeldung(QStringLiteral("12345678"));
        ASSERT_FALSE(meldungen.texts.isEmpty());
        EXPECT_EQ(meldungen.texts.front(), meldung);
        EXPECT_TRUE(meldung.contains(QStringLiteral("Sorvik")) && meldung.contains(QStringLiteral("\"Datenpfade\"")) &&
                    meldung.contains(QStringLiteral("\"Teilnehmerdatenbank\"")));
        for (const QString &text : meldungen.texts)
            EXPECT_FALSE(text.contains(QStringLiteral("  "))) << text.toStdString();
    }
}
