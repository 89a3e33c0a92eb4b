// Compaction and repair of a database file, the lock of the programs that
// have a database open, and the consistent copy of a backup.
#include "core/database/competitiondb.h"
#include "maintenance/verdichten.h"
#include "pflegefixture.h"
#include "platform/datenbanksperre.h"
#include "platform/sql.h"
#include "support/vollerdatentraeger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace orvo;
using testing_support::TDateiGrenze;

// Compaction must shrink the file to below half its size, report both sizes, keep the rows and the
// schema as pflege::Inhalt lists them, and leave no temporary file. VerdichtungsDatei derives that
// file's name by swapping the suffix, so sport.mdb in ordner gives ordner + "/sport.$$$".
TEST(Verdichten, ADatabaseWithDeletedRowsShrinksAndKeepsRowsAndSchema)
{
    const QString ordner = testing_support::FreshFolder("verdichten");
    const QString pfad = pflege::Datenbank(ordner, "sport.mdb", 3000, 300, 2000);
    const QStringList vorher = pflege::Inhalt(pfad);
    const qint64 groesse = QFileInfo(pfad).size();
    QString fehler;
    TVerdichtung bericht;
    ASSERT_TRUE(CompactAccessDatabase(pfad, &fehler, &bericht)) << fehler.toStdString();
    EXPECT_FALSE(bericht.Repariert);
    EXPECT_EQ(bericht.GroesseVorher, groesse);
    EXPECT_LT(QFileInfo(pfad).size(), groesse / 2);
    EXPECT_EQ(bericht.GroesseNachher, QFileInfo(pfad).size());
    EXPECT_EQ(pflege::Inhalt(pfad), vorher);
    EXPECT_FALSE(QFileInfo::exists(ordner + "/sport.$$$"));
    EXPECT_EQ(VerdichtungsDatei(pfad), ordner + "/sport.$$$");
    // A second run of a compact file changes nothing of the content.
    ASSERT_TRUE(CompactAccessDatabase(pfad, &fehler));
    EXPECT_EQ(pflege::Inhalt(pfad), vorher);
}

TEST(Verdichten, AFailedCopyLeavesTheOriginalAsItWasAndNoTemporaryFile)
{
    const QString ordner = testing_support::FreshFolder("verdichten_voll");
    const QString pfad = pflege::Datenbank(ordner, "sport.mdb", 3000, 300, 100);
    // An old temporary file of an earlier run goes first.
    QFile alt(ordner + "/sport.$$$");
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    alt.write("alt");
    alt.close();
    const QByteArray vorher = pflege::Lesen(pfad);
    QString fehler;
    {
        // The limit object lives only for this call, so the reads and checks that follow are not
        // subject to it.
        TDateiGrenze voll(64 * 1024);
        EXPECT_FALSE(CompactAccessDatabase(pfad, &fehler));
    }
    // On failure the error names the database file, the original keeps every byte, and no
    // temporary file remains, not even the old one.
    EXPECT_TRUE(fehler.contains("sport.mdb")) << fehler.toStdString();
    EXPECT_EQ(pflege::Lesen(pfad), vorher);
    EXPECT_FALSE(QFileInfo::exists(ordner + "/sport.$$$"));
}

TEST(Verdichten, ADamagedPageIsRepairedWithEveryReadableRowAndTheOriginalKept)
{
    const QString ordner = testing_support::FreshFolder("verdichten_defekt");
    const QString pfad = pflege::Datenbank(ordner, "sport.mdb", 2000, 200);
    pflege::SeiteZerstoeren(pfad, 60);
    const QByteArray beschaedigt = pflege::Lesen(pfad);
    QString fehler;
    TVerdichtung bericht;
    // A damaged file still counts as a success: the report sets Repariert instead of returning
    // false.
    ASSERT_TRUE(CompactAccessDatabase(pfad, &fehler, &bericht)) << fehler.toStdString();
    EXPECT_TRUE(bericht.Repariert);
    // The damaged original is kept as it was.
    EXPECT_EQ(bericht.Beschaedigt, pfad + ".beschaedigt");
    EXPECT_EQ(pflege::Lesen(bericht.Beschaedigt), beschaedigt);
    EXPECT_FALSE(QFileInfo::exists(ordner + "/sport.$$$"));
    // The repaired file is sound and holds all other rows, the schema and
    // the version.
    testing_support::TDirekt d(pfad);
    EXPECT_EQ(db::Wert(d.db(), "PRAGMA integrity_check")->toString(), "ok");
    EXPECT_EQ(db::Wert(d.db(), "PRAGMA user_version")->toInt(), 7);
    EXPECT_EQ(db::Wert(d.db(), "SELECT count(*) FROM Verein")->toInt(), 10);
    // Between 1951 and 1999 starters must survive. That is fewer than 2000, because rows on the
    // destroyed page are lost, but the loss is bounded.
    const int starter = db::Wert(d.db(), "SELECT count(*) FROM Starter")->toInt();
    EXPECT_LT(starter, 2000);
    EXPECT_GT(starter, 1950);
    // The highest start number 2000 shows that the rows stored after the damaged page were still
    // copied.
    EXPECT_EQ(db::Wert(d.db(), "SELECT max(Startnr) FROM Starter")->toInt(), 2000) << "rows behind the damage are kept";
    EXPECT_TRUE(db::IndexVorhanden(d.db(), "StarterName"));
    // StarterListe passes either as a table or as any sqlite_master entry of that name, so a view
    // kept under that name also counts.
    EXPECT_TRUE(db::TabelleVorhanden(d.db(), "StarterListe") ||
                db::Wert(d.db(), "SELECT count(*) FROM sqlite_master WHERE name = 'StarterListe'")->toInt() == 1);
    // The autoincrement counter of Verein stays at 10, so new clubs continue after the ten that
    // were copied.
    EXPECT_EQ(db::Wert(d.db(), "SELECT seq FROM sqlite_sequence WHERE name = 'Verein'")->toInt(), 10);
    // The loss is reported.
    EXPECT_EQ(bericht.ZeilenUebernommen, starter + 10);
    ASSERT_FALSE(bericht.Verluste.isEmpty());
    EXPECT_TRUE(bericht.Verluste.join('\n').contains("Starter")) << bericht.Verluste.join('\n').toStdString();
    const QString text = ReparaturBericht(bericht);
    EXPECT_TRUE(text.contains("beschädigt")) << text.toStdString();
    EXPECT_TRUE(text.contains("sport.mdb.beschaedigt")) << text.toStdString();
}

// Three inputs are refused: a file that carries a Jet header text, plain text, and a path with no
// file. Each error names the reason and the file, and nothing on disk changes. For the missing
// file, the expected content is the empty QByteArray.
TEST(Verdichten, RefusedFilesStayUntouched)
{
    const QString ordner = testing_support::FreshFolder("verdichten_nein");
    struct Fall {
        const char *name;
        QByteArray inhalt;
        const char *meldung;
    };
    QByteArray jet(64, '\0');
    // 64 zero bytes with the 15 characters "Standard Jet DB" written from offset 4 on.
    jet.replace(4, 15, "Standard Jet DB");
    const Fall faelle[] = {{"access.mdb", jet, "Access-Datenbank"},
                           {"text.mdb", "keine Datenbank, nur Text, der lang genug ist", "keine Datenbank"},
                           {"fehlt.mdb", QByteArray(), "nicht gefunden"}};
    for (const Fall &f : faelle) {
        const QString pfad = ordner + '/' + f.name;
        // An empty inhalt stands for the missing file, so no file is created for it.
        if (!f.inhalt.isEmpty()) {
            QFile datei(pfad);
            ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
            datei.write(f.inhalt);
        }
        QString fehler;
        EXPECT_FALSE(CompactAccessDatabase(pfad, &fehler)) << f.name;
        EXPECT_TRUE(fehler.contains(f.meldung)) << fehler.toStdString();
        EXPECT_TRUE(fehler.contains(f.name)) << fehler.toStdString();
        EXPECT_EQ(pflege::Lesen(pfad), f.inhalt) << f.name;
    }
}

TEST(Datenbanksperre, AnOpenConnectionKeepsTheToolsOut)
{
    const QString ordner = testing_support::FreshFolder("sperre");
    const QString pfad = pflege::Datenbank(ordner, "sport.mdb", 100, 50, 50);
    const QByteArray vorher = pflege::Lesen(pfad);
    {
        // The programs open their databases through this one routine.
        QString fehler;
        // Opening through VerbindungOeffnen marks the database as in use. A second connection of
        // the same process still opens.
        QSqlDatabase db = VerbindungOeffnen(pfad, "sperre_programm", &fehler);
        ASSERT_TRUE(db.isOpen()) << fehler.toStdString();
        EXPECT_TRUE(DatenbankInBenutzung(pfad));
        // A second connection of a program is no obstacle.
        QSqlDatabase zweite = VerbindungOeffnen(pfad, "sperre_zweite", &fehler);
        EXPECT_TRUE(zweite.isOpen()) << fehler.toStdString();
        // The handle is cleared before VerbindungEntfernen, so no copy of the connection is still
        // held when it is removed.
        zweite = QSqlDatabase();
        VerbindungEntfernen("sperre_zweite");
        // With the first connection still open, compaction is refused with the in-use message and
        // the file keeps its bytes.
        EXPECT_FALSE(CompactAccessDatabase(pfad, &fehler));
        EXPECT_TRUE(fehler.contains("in einem anderen Programm geöffnet")) << fehler.toStdString();
        EXPECT_EQ(pflege::Lesen(pfad), vorher);
        db = QSqlDatabase();
        VerbindungEntfernen("sperre_programm");
    }
    // Once both connections are removed, the mark is gone.
    EXPECT_FALSE(DatenbankInBenutzung(pfad));
    // While a tool works on the file, no program opens it.
    {
        QString fehler;
        // An exclusive tool lock makes VerbindungOeffnen return an invalid connection, with an
        // error that names the database tool.
        auto sperre = TDatenbankSperre::Nehmen(pfad, TDatenbankSperre::Art::Exklusiv, &fehler);
        ASSERT_TRUE(sperre) << fehler.toStdString();
        QSqlDatabase db = VerbindungOeffnen(pfad, "sperre_waehrend", &fehler);
        EXPECT_FALSE(db.isValid());
        EXPECT_TRUE(fehler.contains("Datenbankwerkzeug")) << fehler.toStdString();
    }
    // The lock ended with its scope, so compaction now goes ahead.
    QString fehler;
    EXPECT_TRUE(CompactAccessDatabase(pfad, &fehler)) << fehler.toStdString();
}

TEST(Datenbankkopie, AConsistentCheckedCopyOrARefusal)
{
    const QString ordner = testing_support::FreshFolder("kopie");
    const QString pfad = pflege::Datenbank(ordner, "sport.mdb", 500, 100);
    QString fehler;
    // The target folder must exist before DatenbankKopieren is called.
    ASSERT_TRUE(QDir().mkpath(ordner + "/kopie"));
    ASSERT_TRUE(DatenbankKopieren(pfad, ordner + "/kopie/sport.mdb", &fehler)) << fehler.toStdString();
    EXPECT_EQ(pflege::Inhalt(ordner + "/kopie/sport.mdb"), pflege::Inhalt(pfad));
    // A damaged file is not copied.
    pflege::SeiteZerstoeren(pfad, 10);
    // A damaged source is refused with a message that names the damage, and no target file is left
    // behind.
    EXPECT_FALSE(DatenbankKopieren(pfad, ordner + "/kopie/defekt.mdb", &fehler));
    EXPECT_TRUE(fehler.contains("beschädigt")) << fehler.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ordner + "/kopie/defekt.mdb"));
}
