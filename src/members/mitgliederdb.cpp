/*
 * Creates a member database from the script built into the program's resources, finds its path
 * from the registry or the suite default, checks that a file is a member database, and upgrades an
 * open one. The check opens the file through its own short-lived read-only connection and only
 * reads the table list. The upgrade first decides, outside any transaction, which steps of
 * `kSchritte` and whether the delivered designs are behind. Only when a column is missing does it
 * take the write transaction that adds the columns, renews the designs and sets the user version
 * in one commit.
 */
#include "members/mitgliederdb.h"

#include "members/mgdesigns.h"

#include "core/database/competitiondb.h"
#include "core/reports/defaultdesigns.h"
#include "platform/sql.h"
#include "platform/paths.h"
#include "platform/registrystore.h"
#include "platform/sqlitedatei.h"
#include "shared/erststart.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace orvo {

namespace {

// One upgrade step: `name` is what is reported in `schritte`, and `tabelle` with `spalte` name the
// column whose absence makes `sql` run.
struct TSchritt {
    const char *name;
    const char *tabelle;
    const char *spalte;
    const char *sql;
};

// The upgrade list, in order: each column is added only when missing.
const TSchritt kSchritte[] = {
    {"Mitglieder.BIC", "Mitglieder", "BIC", "ALTER TABLE Mitglieder ADD COLUMN BIC TEXT(11) COLLATE NOCASE"},
    {"Mitglieder.IBAN", "Mitglieder", "IBAN", "ALTER TABLE Mitglieder ADD COLUMN IBAN TEXT(34) COLLATE NOCASE"},
    {"Mitglieder.KIStrasse", "Mitglieder", "KIStrasse",
     "ALTER TABLE Mitglieder ADD COLUMN KIStrasse TEXT(22) COLLATE NOCASE"},
    {"Mitglieder.KIOrt", "Mitglieder", "KIOrt", "ALTER TABLE Mitglieder ADD COLUMN KIOrt TEXT(22) COLLATE NOCASE"},
    {"blz.BIC", "blz", "BIC", "ALTER TABLE blz ADD COLUMN BIC TEXT(11) COLLATE NOCASE"},
};

// The step that stores the mended version over a delivered design that an
// earlier version of the program stored (a design the user changed stays).
constexpr auto kDesignSchritt = "qrdesigns.Standarddesigns";

// True only while the column is missing, so a second upgrade run finds nothing to do.
bool Noetig(const QSqlDatabase &db, const TSchritt &s)
{
    return !db::SpalteVorhanden(db, QString::fromLatin1(s.tabelle), QString::fromLatin1(s.spalte));
}

// The path with the platform's separators, as it is shown in messages.
QString DateiText(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// `danach` fills in the delivered designs once the script has built the tables, and `userVersion`
// marks the new file as already up to date.
bool CreateMemberDatabase(const QString &path, QString *error)
{
    QFile vorlage(QStringLiteral(":/sql/mitglieder.sql"));
    if (!vorlage.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Die Vorlage der Mitgliederdatenbank fehlt im Programm.");
        return false;
    }
    TSqliteAufbau aufbau;
    aufbau.skript = QString::fromUtf8(vorlage.readAll());
    aufbau.danach = [](const QSqlDatabase &db) { MitgliederDesignsEinspielen(db); };
    aufbau.userVersion = kMitgliederSchemaVersion;
    aufbau.bezeichnung = QStringLiteral("Die Mitgliederdatenbank");
    return SqliteDateiAufbauen(path, aufbau, error);
}

QString DefaultMemberDatabasePath()
{
    return SuiteFile(QStringLiteral("daten/Mitgliederverwaltung.mdb"));
}

// The key is closed before either return, and a value of only blanks is trimmed to empty and falls
// back to the default.
QString GetMemberDatabasePath(TRegistryStore &registry)
{
    if (registry.OpenKey(kProductKey, false)) {
        const QString gespeichert = registry.ReadString(kMGPfadDaten).trimmed();
        registry.CloseKey();
        if (!gespeichert.isEmpty())
            return NativeStoredPath(gespeichert);
    }
    return DefaultMemberDatabasePath();
}

QString GetMemberDatabasePath()
{
    TRegistryStore registry;
    return GetMemberDatabasePath(registry);
}

// Built once on the first call; the check below reports every name of it that the file lacks.
const QStringList &MitgliederTabellen()
{
    static const QStringList tabellen{
        QStringLiteral("Mitglieder"),     QStringLiteral("Beitraege"),    QStringLiteral("Beitragsstufen"),
        QStringLiteral("klasse"),         QStringLiteral("Aktivitaeten"), QStringLiteral("Aktivitaetenaw"),
        QStringLiteral("Ehrungen"),       QStringLiteral("EhrungenAW"),   QStringLiteral("Waffenbesitzkarten"),
        QStringLiteral("Waffen"),         QStringLiteral("blz"),          QStringLiteral("Progr_param"),
        QStringLiteral("qrdesigns")};
    return tabellen;
}

QString MitgliederdateiPruefen(const QString &path)
{
    const QString name = DateiText(path);
    const TDateiArt art = DateiArtPruefen(path);
    if (art != TDateiArt::SQLite)
        return DateiArtMeldung(art, path, QStringLiteral("Mitgliederdatenbank"));
    // The check reads through a read-only connection, which cannot read a
    // file with an unfinished change: the program that opens it to write
    // takes the change back first.
    QString unterbrochen;
    if (!db::UnterbrocheneAenderungZuruecknehmen(path, &unterbrochen))
        return unterbrochen;

    // A fresh UUID in the connection name keeps two checks from sharing one named Qt connection.
    const QString verbindung = QStringLiteral("orvo_mg_pruefen_") + QUuid::createUuid().toString(QUuid::Id128);
    QString fehlt;
    QString fehler;
    {
        // The handle lives only in this block, so that no copy of it is left when `removeDatabase`
        // drops the connection below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), verbindung);
        db.setDatabaseName(path);
        // Read-only, and it waits up to 2000 ms for a lock held by another program before failing.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"));
        if (!db.open()) {
            fehler = db.lastError().text();
        } else {
            try {
                QStringList fehlende;
                for (const QString &tabelle : MitgliederTabellen())
                    if (!db::TabelleVorhanden(db, tabelle))
                        fehlende << tabelle;
                fehlt = fehlende.join(QStringLiteral(", "));
            } catch (const db::TDatenbankFehler &f) {
                fehler = f.Text();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(verbindung);
    // A failure to open or read the file is reported before missing tables, because the list of
    // missing tables is then incomplete.
    if (!fehler.isEmpty())
        return QStringLiteral("Die Datei \"%1\" kann nicht als Mitgliederdatenbank geöffnet werden: %2")
            .arg(name, fehler);
    if (!fehlt.isEmpty())
        return QStringLiteral("Die Datei \"%1\" ist keine Mitgliederdatenbank (es fehlen die Tabellen %2).")
            .arg(name, fehlt);
    return {};
}

bool MitgliederSchemaAktualisieren(const QSqlDatabase &db, QString *error, QStringList *schritte)
{
    bool etwasZuTun = false;
    bool designs = false;
    int version = 0;
    try {
        // With `||`, `Noetig` is no longer called once one step is found necessary; one is enough
        // to choose the write path.
        for (const TSchritt &s : kSchritte)
            etwasZuTun = etwasZuTun || Noetig(db, s);
        designs = LieferDesignsVeraltet(db, TDesignAblage::Mitglieder);
        // A file with no readable user version counts as version 0.
        version = db::Wert(db, QStringLiteral("PRAGMA user_version")).value_or(0).toInt();
    } catch (const db::TDatenbankFehler &f) {
        if (error)
            *error = f.Text();
        return false;
    }
    if (!etwasZuTun) {
        // Only the version mark or delivered designs are behind: both are
        // brought up to date when the file can be written; a read-only file
        // that has every column opens as it is (the designs keep printing as
        // before and are mended on a later open).
        if (version < kMitgliederSchemaVersion)
            QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = %1").arg(kMitgliederSchemaVersion));
        if (designs) {
            try {
                LieferDesignsErneuern(db, TDesignAblage::Mitglieder);
                if (schritte)
                    *schritte << QString::fromLatin1(kDesignSchritt);
            } catch (const db::TDatenbankFehler &) {
            }
        }
        return true;
    }
    QStringList getan;
    try {
        // The write lock at once: two programs opening one old file take turns.
        db::TTransaktion t(db, db::TTransaktion::Schreiben);
        // Each column is checked again under the write lock, since another program that held the
        // lock first may have added it meanwhile.
        for (const TSchritt &s : kSchritte) {
            if (!Noetig(db, s))
                continue;
            db::Ausfuehren(db, QString::fromLatin1(s.sql));
            getan << QString::fromLatin1(s.name);
        }
        if (designs) {
            LieferDesignsErneuern(db, TDesignAblage::Mitglieder);
            getan << QString::fromLatin1(kDesignSchritt);
        }
        QSqlQuery q(db);
        // The version mark is written in the same transaction, so it is stored only together with
        // the columns and designs.
        if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(kMitgliederSchemaVersion)))
            throw db::Fehler(db, q.lastError(), q.lastQuery());
        t.Commit();
    } catch (const db::TDatenbankFehler &f) {
        if (error)
            *error = QStringLiteral("Die Mitgliederdatenbank kann nicht auf den aktuellen Stand gebracht werden "
                                    "(schreibgeschützt oder von einem anderen Programm gesperrt?).\n%1")
                         .arg(f.Text());
        return false;
    }
    // The names are handed out only after the commit, so a run that failed reports no steps.
    if (schritte)
        *schritte << getan;
    return true;
}

} // namespace orvo
