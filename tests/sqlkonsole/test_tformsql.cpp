// The SQL console in the real main window: the node "SQL-Eingabe" opens it,
// its actions are clicked as the user would.
#include "core/database/dmwk.h"
#include "core/fenster/extras/extrasbereich.h"
#include "core/fenster/mainmenu/fhaupt.h"
#include "core/fenster/sqlkonsole/tformsql.h"
#include "core/mainmenu/menuknoten.h"

#include "../database/dbfixture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

using namespace orvo;
using testing_support::FreshFolder;

namespace {

class SqlFenster : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        pfad = dbtest::NeueDatenbank(QStringLiteral("sqlfenster_") + QString::fromLatin1(info->name()));
        k.DMWK = std::make_unique<TDMWK>(dialoge);
        ASSERT_TRUE(k.DMWK->DatenbankOeffnen(pfad, true)) << k.DMWK->LetzterFehler().toStdString();
        db::Ausfuehren(k.Verbindung(), "INSERT INTO Verein (Vereinsnr, Name) VALUES ('101001', 'SG Musterdorf')");
        db::Ausfuehren(k.Verbindung(), "INSERT INTO Verein (Vereinsnr, Name) VALUES ('101002', 'SV Tal')");
        k.Haupt = std::make_unique<TFHaupt>(k.Menue, dialoge);
        bereich.Registrieren(k);
        k.Haupt->RebuildTree();
        k.Haupt->show();
    }
    void TearDown() override
    {
        k.Haupt.reset();
        k.DMWK.reset();
    }
    // Clicks the node and runs `bedienen` on the console it opens; false when
    // none opened.
    bool Konsole(const std::function<void(TFormSQL &)> &bedienen)
    {
        bool gesehen = false;
        QTimer::singleShot(0, [&] {
            auto *f = qobject_cast<TFormSQL *>(QApplication::activeModalWidget());
            gesehen = f != nullptr;
            if (!f) {
                if (QWidget *w = QApplication::activeModalWidget())
                    w->close();
                return;
            }
            bedienen(*f);
            f->AktionSchliessen->trigger();
        });
        k.Haupt->ClickNode(knoten::SqlEingabe);
        return gesehen;
    }

    testing_support::ScriptedMessages dialoge;
    TKestrionKontext k{dialoge};
    TExtrasBereich bereich;
    QString pfad;
};

} // namespace

TEST_F(SqlFenster, KnotenOeffnetDieKonsoleDieEineAbfrageZeigt)
{
    const QTreeWidgetItem *knoten = k.Haupt->Item(knoten::SqlEingabe);
    ASSERT_TRUE(knoten && !knoten->isHidden());
    int zeilen = -1;
    QString titel, kopf;
    bool maximiert = false, exportAn = false;
    ASSERT_TRUE(Konsole([&](TFormSQL &f) {
        titel = f.windowTitle();
        maximiert = f.windowState() & Qt::WindowMaximized;
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        f.Memo1->setFocus();
        QTest::keyClicks(f.Memo1, QStringLiteral("select Vereinsnr, Name from Verein order by Vereinsnr"));
        QTest::keyClick(f.Memo1, Qt::Key_F9);
        zeilen = f.DBGrid1->model()->rowCount();
        kopf = f.DBGrid1->model()->headerData(1, Qt::Horizontal).toString();
        exportAn = f.ButtonExport->isEnabled();
        f.AktionHilfe->trigger();
    }));
    EXPECT_EQ(titel, QStringLiteral("SQL Kommandos ausführen"));
    EXPECT_TRUE(maximiert);
    EXPECT_EQ(zeilen, 2);
    EXPECT_EQ(kopf, QStringLiteral("Name"));
    EXPECT_TRUE(exportAn);
    EXPECT_EQ(dialoge.helpTopics, QStringList{QStringLiteral("Extras_SQL")});
}

// Dates stored as ISO text show as people read them; other text stays as it is.
TEST_F(SqlFenster, DatenStehenDeutschImGitter)
{
    QStringList gezeigt;
    ASSERT_TRUE(Konsole([&](TFormSQL &f) {
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        f.Memo1->setFocus();
        QTest::keyClicks(f.Memo1, QStringLiteral("select '1970-05-01T00:00:00', '2024-12-10T10:30:00', '2024-12-10', "
                                                 "'2024-12-10 08:05', '2024-12-10 Notiz', '2024-13-40', 5"));
        QTest::keyClick(f.Memo1, Qt::Key_F9);
        const QAbstractItemModel *m = f.DBGrid1->model();
        for (int c = 0; c < m->columnCount(); ++c)
            gezeigt << m->data(m->index(0, c), Qt::DisplayRole).toString();
    }));
    EXPECT_EQ(gezeigt, (QStringList{"01.05.1970", "10.12.2024 10:30:00", "10.12.2024", "10.12.2024 08:05:00",
                                    "2024-12-10 Notiz", "2024-13-40", "5"}));
}

TEST_F(SqlFenster, AenderungLaesstDasGitterLeerUndExportSchreibtDieDatei)
{
    const QString datei = FreshFolder(QStringLiteral("sqlfensterexport")) + QStringLiteral("/vereine.txt");
    int zeilenNachUpdate = -1;
    QString fortschritt;
    ASSERT_TRUE(Konsole([&](TFormSQL &f) {
        f.Memo1->setPlainText(QStringLiteral("update Verein set Name = 'SV Berg' where Vereinsnr = '101002'"));
        f.AktionAusfuehren->trigger();
        zeilenNachUpdate = f.DBGrid1->model()->rowCount();
        f.Memo1->setPlainText(QStringLiteral("select Vereinsnr, Name from Verein order by Vereinsnr"));
        f.AktionAusfuehren->trigger();
        dialoge.AnswerFile(datei);
        QTest::mouseClick(f.ButtonExport, Qt::LeftButton);
        fortschritt = f.LabelFortschritt->text();
    }));
    EXPECT_EQ(zeilenNachUpdate, 0);
    EXPECT_EQ(fortschritt, QStringLiteral("2 von 2"));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\"101001\"\t\"SG Musterdorf\"\r\n\"101002\"\t\"SV Berg\"\r\n"));
    ASSERT_EQ(dialoge.fileRequests.size(), 1u);
    EXPECT_EQ(dialoge.fileRequests[0].defaultSuffix, QStringLiteral("txt"));
}

TEST_F(SqlFenster, SichernFragtVorDemUeberschreibenUndLadenMerktDenOrdner)
{
    const QString ordner = FreshFolder(QStringLiteral("sqlfensterdateien"));
    const QString datei = ordner + QStringLiteral("/abfrage.sql");
    QString nachLaden, ordnerDanach;
    ASSERT_TRUE(Konsole([&](TFormSQL &f) {
        f.Memo1->setPlainText(QStringLiteral("select * from Verein -- Vereine für Müller"));
        dialoge.AnswerFile(datei);
        f.AktionSichern->trigger();
        // A second save over the file asks; No keeps the file as it was.
        f.Memo1->setPlainText(QStringLiteral("delete from Verein"));
        dialoge.AnswerFile(datei);
        dialoge.Answer(MsgResult::No);
        f.AktionSichern->trigger();
        f.Memo1->clear();
        dialoge.AnswerFile(datei);
        f.AktionLaden->trigger();
        nachLaden = f.Memo1->toPlainText();
        ordnerDanach = f.Ordner();
    }));
    EXPECT_EQ(nachLaden, QStringLiteral("select * from Verein -- Vereine für Müller"));
    EXPECT_EQ(ordnerDanach, ordner);
    EXPECT_EQ(dialoge.texts, QStringList{QStringLiteral("File ") + datei + QStringLiteral(" existiert bereits! Überschreiben ?")});
    ASSERT_EQ(dialoge.fileRequests.size(), 3u);
    EXPECT_EQ(dialoge.fileRequests[0].filter, QStringLiteral("SQL-Textfiles (*.sql);;Alle Files (*)"));
    EXPECT_EQ(dialoge.fileRequests[2].folder, ordner);
}

TEST_F(SqlFenster, FehlerBehaeltDasMemo)
{
    QString memo;
    ASSERT_TRUE(Konsole([&](TFormSQL &f) {
        f.Memo1->setPlainText(QStringLiteral("select * from GibtEsNicht"));
        f.AktionAusfuehren->trigger();
        memo = f.Memo1->toPlainText();
    }));
    EXPECT_EQ(memo, QStringLiteral("select * from GibtEsNicht"));
    ASSERT_EQ(dialoge.texts.size(), 1);
    EXPECT_TRUE(dialoge.texts[0].contains(QStringLiteral("no such table"))) << dialoge.texts[0].toStdString();
}

TEST_F(SqlFenster, SchussbildexportAusDemMenue)
{
    k.Setupdat.Exportverzeichnis = FreshFolder(QStringLiteral("sqlfensterschussbild"));
    QString memo;
    ASSERT_TRUE(Konsole([&](TFormSQL &f) {
        f.MenueSchussbildexport->trigger();
        memo = f.Memo1->toPlainText();
    }));
    EXPECT_EQ(memo, QStringLiteral("select * from it_erg"));
    EXPECT_TRUE(QFile::exists(k.Setupdat.Exportverzeichnis + QStringLiteral("/ergabfrage/Starter.txt")));
    EXPECT_TRUE(QFile::exists(k.Setupdat.Exportverzeichnis + QStringLiteral("/ergabfrage/Erg.txt")));
    // The message says where the files are.
    EXPECT_EQ(dialoge.texts, QStringList{QStringLiteral("Speichern erfolgreich abgeschlossen\nDie Dateien Starter.txt und "
                                                        "Erg.txt liegen im Ordner \"%1/ergabfrage\".")
                                             .arg(k.Setupdat.Exportverzeichnis)});
}
