// Compacts, backs up and restores a competition database of about 200 MB
// (a fifth of its rows deleted) and prints the times. Run by hand:
//   build/bench/maintenance/bench_maintenance [size in MB]
#include "maintenance/datenbanktool.h"
#include "maintenance/verdichten.h"
#include "platform/registrystore.h"
#include "platform/sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

using namespace orvo;

namespace {

// Echoes each message to stderr and answers Yes, and declines every input and file choice, so the
// tools run without a user.
class TStumm : public IUserDialogs {
public:
    MsgResult Show(const MessageRequest &r) override
    {
        std::fprintf(stderr, "Meldung: %s\n", r.text.toUtf8().constData());
        return MsgResult::Yes;
    }
    bool Input(const QString &, const QString &, QString &, bool) override { return false; }
    std::optional<QString> OpenFileName(const FileRequest &) override { return std::nullopt; }
    std::optional<QStringList> OpenFileNames(const FileRequest &) override { return std::nullopt; }
    std::optional<QString> SaveFileName(const FileRequest &) override { return std::nullopt; }
    std::optional<QString> FolderName(const FileRequest &) override { return std::nullopt; }
    void ShowHelpTopic(const QString &) override {}
};

void Aufbauen(const QString &pfad, qint64 bytes)
{
    // A connection of its own, removed at the end of Aufbauen so the file is free for the
    // compaction and backup.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    db.setDatabaseName(pfad);
    db.open();
    // Journal and syncing are switched off only while building, to speed up the bulk inserts.
    db::Ausfuehren(db, "PRAGMA journal_mode = OFF");
    db::Ausfuehren(db, "PRAGMA synchronous = OFF");
    db::Ausfuehren(db, "CREATE TABLE Starter (Startnr INTEGER PRIMARY KEY, Name TEXT, Vorname TEXT, Vereinsnr INTEGER, "
                       "Geburtsdatum TEXT, Notiz TEXT)");
    db::Ausfuehren(db, "CREATE TABLE Scheiben (Id INTEGER PRIMARY KEY, Startnr INTEGER, Serie INTEGER, Schuesse BLOB)");
    // A fixed seed builds the same database on every run.
    std::mt19937 rng(20261214);
    static const char *namen[] = {"Meyer", "Schulze", "Huber", "Wagner", "Becker", "Hoffmann", "Schäfer", "Koch"};
    db::TTransaktion t(db);
    const int starter = 20000;
    for (int i = 1; i <= starter; ++i)
        db::Ausfuehren(db, "INSERT INTO Starter VALUES (:n, :name, 'Eva', :v, '1970-05-04', :notiz)",
                       {{":n", i}, {":name", QString::fromUtf8(namen[rng() % 8])}, {":v", int(rng() % 400)},
                        {":notiz", QString(int(rng() % 80), 'x')}});
    // One 600-byte buffer, refilled per row with values 0 to 119.
    QByteArray schuesse(600, '\0');
    qint64 geschrieben = 0;
    // Counts 640 bytes per row, 600 of them the blob, until the target is reached: 200 MB =
    // 209,715,200 bytes gives 327,680 rows.
    for (int id = 1; geschrieben < bytes; ++id) {
        for (char &c : schuesse)
            c = char(rng() % 120);
        db::Ausfuehren(db, "INSERT INTO Scheiben VALUES (:id, :s, :serie, :b)",
                       {{":id", id}, {":s", int(rng() % starter) + 1}, {":serie", id % 6}, {":b", schuesse}});
        geschrieben += 640;
    }
    t.Commit();
    db::Ausfuehren(db, "CREATE INDEX ScheibenStarter ON Scheiben (Startnr)");
    // Deletes every fifth row after the commit, leaving free space inside the file for the
    // compaction to reclaim.
    db::Ausfuehren(db, "DELETE FROM Scheiben WHERE Id % 5 = 0");
    db.close();
    // The handle is cleared before removeDatabase, so no copy of the connection is still alive
    // when it is removed.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Size in MB from the first argument, 200 if none is given.
    const qint64 mb = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 200;
    QTemporaryDir ordner;
    // Points both variables into the temporary folder, so the tools' paths derived from them end
    // up there.
    qputenv("ORVO_HOME", (ordner.path() + "/suite").toUtf8());
    qputenv("XDG_DATA_HOME", (ordner.path() + "/data").toUtf8());
    const QString pfad = ordner.filePath("sport.mdb");
    QElapsedTimer uhr;
    uhr.start();
    // 200 MB becomes 200 * 1024 * 1024 = 209,715,200 bytes.
    Aufbauen(pfad, mb * 1024 * 1024);
    std::printf("database built: %.1f MB in %.1f s\n", QFileInfo(pfad).size() / 1048576.0, uhr.elapsed() / 1000.0);

    QString fehler;
    uhr.restart();
    // Compaction works on the file in place; its size afterwards is printed for comparison.
    if (!CompactAccessDatabase(pfad, &fehler)) {
        std::printf("compaction failed: %s\n", fehler.toUtf8().constData());
        return 1;
    }
    std::printf("compact:  %6.2f s (now %.1f MB)\n", uhr.elapsed() / 1000.0, QFileInfo(pfad).size() / 1048576.0);

    TStumm dialoge;
    TRegistryStore registry(ordner.filePath("registry.ini"));
    TDatenbankTool tool(TToolArt::Sorvik, registry, ordner.filePath("setup.ini"), dialoge);
    uhr.restart();
    // Any result other than Komplett is reported as FAILED.
    const TLaufErgebnis sicherung = tool.Sichern(pfad, ordner.filePath("backup.bak"), false, {});
    std::printf("backup:   %6.2f s (%s, archive %.1f MB)\n", uhr.elapsed() / 1000.0,
                sicherung == TLaufErgebnis::Komplett ? "complete" : "FAILED",
                QFileInfo(ordner.filePath("backup.bak")).size() / 1048576.0);
    uhr.restart();
    // Restores into the subfolder "zurueck", leaving the compacted file in place.
    const TLaufErgebnis zurueck = tool.Wiederherstellen(ordner.filePath("backup.bak"), ordner.filePath("zurueck"), {});
    std::printf("restore:  %6.2f s (%s)\n", uhr.elapsed() / 1000.0, zurueck == TLaufErgebnis::Komplett ? "complete" : "FAILED");
    return 0;
}
