/*
 * Builds, reads back and damages SQLite files for the maintenance tests. Datenbank writes a fresh
 * file with a Verein and a Starter table, a view, an index and a user_version. Inhalt reopens a
 * file and turns its schema, user_version and every row of Verein, Starter and sqlite_sequence
 * into text lines in a fixed order, so two files compare with one equality. SeiteZerstoeren
 * overwrites one whole page in place, and Lesen returns the raw bytes for byte-exact checks.
 */
#include "pflegefixture.h"

#include "platform/sql.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>

namespace pflege {

QString Datenbank(const QString &ordner, const QString &name, int zeilen, int breite, int geloescht)
{
    QDir().mkpath(ordner);
    const QString pfad = QDir(ordner).filePath(name);
    // Removing first makes each call start from an empty file, even when a test reuses a folder
    // from an earlier run.
    QFile::remove(pfad);
    testing_support::TDirekt d(pfad);
    using orvo::db::Ausfuehren;
    Ausfuehren(d.db(), "CREATE TABLE Verein (Vereinsnr INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT COLLATE NOCASE)");
    Ausfuehren(d.db(), "CREATE TABLE Starter (Startnr INTEGER PRIMARY KEY, Name TEXT, Vereinsnr INTEGER, Notiz TEXT)");
    Ausfuehren(d.db(), "CREATE VIEW StarterListe AS SELECT Startnr, Name FROM Starter");
    // All inserts share one transaction, committed after the Starter loop, instead of one commit
    // per row.
    orvo::db::TTransaktion t(d.db());
    for (int i = 1; i <= 10; ++i)
        Ausfuehren(d.db(), "INSERT INTO Verein (Name) VALUES (:n)", {{":n", QStringLiteral("Verein %1").arg(i)}});
    // Club numbers cycle through 1..10: row i gets i % 10 + 1, so row 7 gets 8 and row 10 gets 1.
    // The note is `breite` copies of the letter 'a' + i % 26, so row 27 gets 'b'.
    for (int i = 1; i <= zeilen; ++i)
        Ausfuehren(d.db(), "INSERT INTO Starter VALUES (:nr, :name, :verein, :notiz)",
                   {{":nr", i},
                    {":name", QStringLiteral("Schütze %1").arg(i)},
                    {":verein", i % 10 + 1},
                    {":notiz", QString(breite, QChar(u'a' + i % 26))}});
    t.Commit();
    // The index after the rows: its pages lie behind the table's.
    Ausfuehren(d.db(), "CREATE INDEX StarterName ON Starter (Name)");
    // The delete runs after the index exists, so both the table and the index lose entries and the
    // file keeps space that compaction can drop.
    if (geloescht > 0)
        Ausfuehren(d.db(), "DELETE FROM Starter WHERE Startnr <= :n", {{":n", geloescht}});
    // A non-default user_version is part of what Inhalt compares, so a copy that loses the header
    // value shows up as different.
    Ausfuehren(d.db(), "PRAGMA user_version = 7");
    return pfad;
}

QStringList Inhalt(const QString &pfad)
{
    testing_support::TDirekt d(pfad);
    QStringList zeilen;
    for (const QSqlRecord &r : orvo::db::Zeilen(d.db(), "SELECT type, name, sql FROM sqlite_master ORDER BY name"))
        zeilen << r.value(0).toString() + '|' + r.value(1).toString() + '|' + r.value(2).toString();
    zeilen << "user_version " + orvo::db::Wert(d.db(), "PRAGMA user_version")->toString();
    for (const char *tabelle : {"Verein", "Starter", "sqlite_sequence"})
        for (const QSqlRecord &r : orvo::db::Zeilen(d.db(), QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(tabelle))) {
            QStringList werte;
            for (int i = 0; i < r.count(); ++i)
                werte << r.value(i).toString();
            zeilen << QString::fromLatin1(tabelle) + ':' + werte.join('|');
        }
    return zeilen;
}

void SeiteZerstoeren(const QString &pfad, int seite)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray kopf = f.read(100);
    // The SQLite header stores the page size big-endian in bytes 16 and 17; for example bytes 0x10
    // 0x00 give 4096.
    const int groesse = (static_cast<unsigned char>(kopf[16]) << 8) | static_cast<unsigned char>(kopf[17]);
    // Pages count from 1, so page 8 with 4096-byte pages starts at offset 7 × 4096 = 28672.
    ASSERT_TRUE(f.seek(qint64(seite - 1) * groesse));
    f.write(QByteArray(groesse, '\x5a'));
}

QByteArray Lesen(const QString &pfad)
{
    QFile f(pfad);
    // A file that cannot be opened yields an empty array and not a test failure.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace pflege
