/*
 * Compacts, repairs and copies the competition's SQLite database through raw connections of its
 * own. CompactAccessDatabase takes an exclusive lock, rolls back an unfinished change and checks
 * integrity. A sound file is vacuumed into the sibling ".$$$" file, which is accepted only when
 * its integrity and every table's row count match. A damaged one is rebuilt by Neuaufbau, which
 * recreates the tables, copies readable rows with TabelleKopieren, restores the sequence counters
 * and then adds the indexes, views and triggers. The result takes the original's mode and group,
 * is synced and renamed over the original; a repaired original is first kept under a second name.
 * DatenbankKopieren makes a checked vacuum copy, and ReparaturBericht turns the TVerdichtung
 * report into a message.
 */
#include "maintenance/verdichten.h"

#include "core/database/competitiondb.h"
#include "platform/dateischreiber.h"
#include "platform/datenbanksperre.h"
#include "platform/jetsql.h"
#include "platform/sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <unistd.h>
#include <vector>

namespace orvo {

namespace {

// A raw connection of its own: the compaction works below the program's
// connections and needs the engine's own error codes.
class TRoh {
public:
    // Closing in the destructor releases the connection on every early return of the callers.
    ~TRoh() { Schliessen(); }
    bool Oeffnen(const QString &pfad, int flags, QString *grund)
    {
        // sqlite3_open_v2 can return a handle even when it fails; the reason is then read from
        // that handle before it is closed, otherwise only from the code.
        const int rc = sqlite3_open_v2(QFile::encodeName(pfad).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            if (grund)
                *grund = m_db ? Fehler() : QString::fromUtf8(sqlite3_errstr(rc));
            Schliessen();
            return false;
        }
        // A file busy with another connection is retried for up to 2000 ms before a step fails
        // with SQLITE_BUSY.
        sqlite3_busy_timeout(m_db, 2000);
        // Extended result codes give the precise sub-code of a failure instead of only the primary
        // code.
        sqlite3_extended_result_codes(m_db, 1);
        // Views the organiser made may call Access's functions.
        db::JetFunktionenAnmelden(m_db);
        return true;
    }
    void Schliessen()
    {
        // sqlite3_close_v2 defers the real close while prepared statements are still open, so
        // Schliessen may be called while a TAnweisung is still in scope.
        if (m_db)
            sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    sqlite3 *db() const { return m_db; }
    QString Fehler() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

    // Runs statements without rows; false with the engine's text.
    bool Ausfuehren(const QString &sql, QString *grund)
    {
        // sqlite3_exec runs each statement of a ";"-separated text in turn and stops at the first
        // failure; the engine allocates `text`, which is freed below.
        char *text = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &text) == SQLITE_OK)
            return true;
        if (grund)
            *grund = QString::fromUtf8(text ? text : sqlite3_errmsg(m_db));
        sqlite3_free(text);
        return false;
    }

private:
    sqlite3 *m_db = nullptr;
};

// Owns one prepared statement for one scope. Bereit tells whether preparing succeeded, and
// sqlite3_finalize in the destructor does nothing for a null statement.
class TAnweisung {
public:
    TAnweisung(sqlite3 *db, const QString &sql)
    {
        const QByteArray text = sql.toUtf8();
        // Only the first statement of the text is prepared; the byte length is passed so the
        // engine reads no further than the UTF-8 buffer.
        m_rc = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &m_stmt, nullptr);
    }
    ~TAnweisung() { sqlite3_finalize(m_stmt); }
    TAnweisung(const TAnweisung &) = delete;
    TAnweisung &operator=(const TAnweisung &) = delete;
    bool Bereit() const { return m_rc == SQLITE_OK && m_stmt; }
    sqlite3_stmt *s() const { return m_stmt; }
    int Schritt() { return sqlite3_step(m_stmt); }

private:
    sqlite3_stmt *m_stmt = nullptr;
    int m_rc = SQLITE_ERROR;
};

// Quotes an SQL identifier by doubling every inner double quote, e.g. a"b becomes "a""b".
QString Kenner(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// "ok" from the engine's own check; the findings otherwise (also when the
// check itself fails on a damaged file).
QStringList Integritaet(TRoh &roh)
{
    // The full check walks the whole file; a sound file yields exactly one row, "ok".
    TAnweisung a(roh.db(), QStringLiteral("PRAGMA integrity_check"));
    if (!a.Bereit())
        return {roh.Fehler()};
    QStringList zeilen;
    int rc;
    while ((rc = a.Schritt()) == SQLITE_ROW)
        zeilen << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(a.s(), 0)));
    // A step that stops with an error, for example on a corrupt page, adds the engine's text, so
    // such a list never counts as sound.
    if (rc != SQLITE_DONE)
        zeilen << roh.Fehler();
    return zeilen;
}

bool Heil(const QStringList &befund)
{
    // Only the single finding "ok" is sound; an empty list or any further line counts as damaged.
    return befund == QStringList{QStringLiteral("ok")};
}

// The user tables and their row counts; nullopt when they cannot be counted.
std::optional<std::map<QString, int64_t>> Zeilenzahlen(TRoh &roh)
{
    std::map<QString, int64_t> zahlen;
    QStringList tabellen;
    {
        // The ESCAPE makes the underscore literal, so only names beginning "sqlite_" (the engine's
        // own tables) are left out; without it "_" would match any character.
        TAnweisung a(roh.db(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                              "'sqlite\\_%' ESCAPE '\\'"));
        if (!a.Bereit())
            return std::nullopt;
        int rc;
        while ((rc = a.Schritt()) == SQLITE_ROW)
            tabellen << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(a.s(), 0)));
        if (rc != SQLITE_DONE)
            return std::nullopt;
    }
    for (const QString &t : tabellen) {
        // Any table that cannot be counted makes the whole result nullopt, which the compaction
        // treats like damage.
        TAnweisung a(roh.db(), QStringLiteral("SELECT count(*) FROM ") + Kenner(t));
        if (!a.Bereit() || a.Schritt() != SQLITE_ROW)
            return std::nullopt;
        // Keyed by table name, so two maps compare equal only with the same tables and the same
        // counts.
        zahlen[t] = sqlite3_column_int64(a.s(), 0);
    }
    return zahlen;
}

bool DateiSynchronisieren(const QString &pfad)
{
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // fsync forces the file's data to disk before it replaces or becomes anything.
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool Umbenennen(const QString &von, const QString &nach)
{
    // On POSIX std::rename replaces an existing target in one step.
    return std::rename(QFile::encodeName(von).constData(), QFile::encodeName(nach).constData()) == 0;
}

// A name for the damaged original beside the database that is not taken.
QString BeschaedigtName(const QString &pfad)
{
    // E.g. "sport.mdb" becomes "sport.mdb.beschaedigt", then "sport.mdb.beschaedigt-2", "-3" and
    // so on until a free name is found.
    const QString basis = pfad + QStringLiteral(".beschaedigt");
    QString name = basis;
    for (int i = 2; QFileInfo::exists(name); ++i)
        name = basis + QStringLiteral("-%1").arg(i);
    return name;
}

// Copies the rows of one table. Reads in the order of the row ids; where a
// damaged page stops the reading, it goes on behind it.
void TabelleKopieren(TRoh &quelle, TRoh &ziel, const QString &tabelle, std::optional<int64_t> erwartet,
                     TVerdichtung &bericht)
{
    // LIMIT 0 prepares the query only to learn the column count, so the placeholders of the insert
    // match the table.
    int spalten = 0;
    {
        TAnweisung kopf(quelle.db(), QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(Kenner(tabelle)));
        if (!kopf.Bereit()) {
            // A table that cannot even be read counts all of its expected rows as lost; with an
            // unknown count only the message is added.
            bericht.Verluste << QStringLiteral("Tabelle %1: nicht lesbar (%2)").arg(tabelle, quelle.Fehler());
            if (erwartet)
                bericht.ZeilenVerloren += *erwartet;
            return;
        }
        spalten = sqlite3_column_count(kopf.s());
    }
    QStringList platzhalter;
    for (int i = 1; i <= spalten; ++i)
        platzhalter << QStringLiteral("?%1").arg(i);
    // Fails when the table could not be created in the new file.
    TAnweisung einfuegen(ziel.db(), QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(Kenner(tabelle), platzhalter.join(',')));
    if (!einfuegen.Bereit()) {
        bericht.Verluste << QStringLiteral("Tabelle %1: kann nicht angelegt werden (%2)").arg(tabelle, ziel.Fehler());
        if (erwartet)
            bericht.ZeilenVerloren += *erwartet;
        return;
    }

    // Tables without row ids are read in one go.
    const bool mitRowid =
        TAnweisung(quelle.db(), QStringLiteral("SELECT rowid FROM %1 LIMIT 0").arg(Kenner(tabelle))).Bereit();
    const QString lesen = mitRowid ? QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid > ?1 ORDER BY rowid").arg(Kenner(tabelle))
                                   : QStringLiteral("SELECT NULL, * FROM %1").arg(Kenner(tabelle));
    int64_t kopiert = 0;
    // Starting below every possible rowid makes the first pass read all rows, negative ids
    // included.
    int64_t ab = std::numeric_limits<int64_t>::min();
    bool gestoert = false;
    int versuche = 0;
    for (;;) {
        // Each pass prepares a fresh query that resumes after the rowid in `ab`.
        TAnweisung a(quelle.db(), lesen);
        if (!a.Bereit()) {
            gestoert = true;
            break;
        }
        if (mitRowid)
            sqlite3_bind_int64(a.s(), 1, ab);
        int rc;
        int64_t letzte = ab;
        bool gelesen = false;
        while ((rc = a.Schritt()) == SQLITE_ROW) {
            gelesen = true;
            // The last rowid reached, so a pass that breaks off can resume right after it.
            letzte = sqlite3_column_int64(a.s(), 0);
            // The insert is reset before every row; the values come from columns i+1 of the read,
            // because column 0 holds the rowid.
            sqlite3_reset(einfuegen.s());
            for (int i = 0; i < spalten; ++i)
                sqlite3_bind_value(einfuegen.s(), i + 1, sqlite3_column_value(a.s(), i + 1));
            // A failed insert, such as one breaking a constraint, marks the table as disturbed but
            // does not stop the reading.
            if (einfuegen.Schritt() == SQLITE_DONE)
                ++kopiert;
            else
                gestoert = true;
        }
        // A read error on a table without row ids cannot be skipped past, so the copy ends there.
        if (rc == SQLITE_DONE || !mitRowid)
            break;
        // A damaged page: try behind it, in growing steps.
        gestoert = true;
        // At most 2000 retries bound the loop on a badly damaged table.
        if (++versuche > 2000)
            break;
        // Rows came before the error: the next pass starts right after the last one read.
        if (gelesen) {
            ab = letzte;
            continue;
        }
        // Nothing was read, so the start jumps ahead by 2^versuche. From the initial minimum the
        // first retry starts at 0+2=2, then 2+4=6, then 6+8=14.
        const int64_t schritt = int64_t(1) << std::min(versuche, 62);
        // Stops instead of letting the next start overflow int64.
        if (ab > std::numeric_limits<int64_t>::max() - schritt)
            break;
        ab = (ab == std::numeric_limits<int64_t>::min() ? 0 : ab) + schritt;
    }
    bericht.ZeilenUebernommen += kopiert;
    // Losses are measured against the count taken beforehand. With no count but a disturbed read,
    // the message gives the rescued number instead. More copied rows than counted are not
    // reported.
    if (erwartet && *erwartet > kopiert) {
        bericht.ZeilenVerloren += *erwartet - kopiert;
        bericht.Verluste << QStringLiteral("Tabelle %1: %2 von %3 Zeilen verloren")
                                .arg(tabelle)
                                .arg(*erwartet - kopiert)
                                .arg(*erwartet);
    } else if (gestoert && !erwartet) {
        bericht.Verluste << QStringLiteral("Tabelle %1: %2 Zeilen gerettet, weitere Zeilen waren nicht lesbar")
                                .arg(tabelle)
                                .arg(kopiert);
    }
}

// Dump and reload: every readable row of `quelle` into the fresh file
// `ziel`. False with the reason when not even the layout can be read.
bool Neuaufbau(TRoh &quelle, const QString &ziel, TVerdichtung &bericht, QString *grund)
{
    // One schema object; rows without SQL, such as automatic indexes, are left out by the query.
    struct TObjekt {
        QString typ, name, tabelle, sql;
    };
    std::vector<TObjekt> objekte;
    {
        // Ordered by rowid, the objects are replayed in their creation order.
        TAnweisung a(quelle.db(), QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                                 "WHERE sql IS NOT NULL ORDER BY rowid"));
        if (!a.Bereit()) {
            *grund = quelle.Fehler();
            return false;
        }
        int rc;
        auto text = [&](int i) { return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(a.s(), i))); };
        while ((rc = a.Schritt()) == SQLITE_ROW)
            objekte.push_back({text(0), text(1), text(2), text(3)});
        // An empty schema also fails: there is nothing to rebuild.
        if (rc != SQLITE_DONE || objekte.empty()) {
            *grund = rc != SQLITE_DONE ? quelle.Fehler() : QStringLiteral("Die Datei enthält keine Tabellen.");
            return false;
        }
    }
    // The schema's user_version is carried over; it stays 0 when it cannot be read.
    int userVersion = 0;
    {
        TAnweisung a(quelle.db(), QStringLiteral("PRAGMA user_version"));
        if (a.Bereit() && a.Schritt() == SQLITE_ROW)
            userVersion = sqlite3_column_int(a.s(), 0);
    }

    TRoh neu;
    if (!neu.Oeffnen(ziel, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, grund))
        return false;
    // A fresh file in one transaction without journal or sync speeds the bulk load; the finished
    // file is checked here and synced later.
    if (!neu.Ausfuehren(QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN"), grund))
        return false;
    // Tables are created first. The engine's own "sqlite_" tables are skipped, because the engine
    // creates them itself. A table that cannot be created aborts the rebuild.
    for (const TObjekt &o : objekte)
        if (o.typ == QLatin1String("table") && !o.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) {
            QString f;
            if (!neu.Ausfuehren(o.sql, &f)) {
                *grund = QStringLiteral("Tabelle %1: %2").arg(o.name, f);
                return false;
            }
        }
    // Rows are copied while no index or trigger exists yet, so no trigger fires and each index is
    // built once afterwards.
    for (const TObjekt &o : objekte) {
        if (o.typ != QLatin1String("table") || o.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            continue;
        std::optional<int64_t> erwartet;
        {
            // On damage the count may fail; `erwartet` then stays empty and losses cannot be
            // counted.
            TAnweisung a(quelle.db(), QStringLiteral("SELECT count(*) FROM ") + Kenner(o.name));
            if (a.Bereit() && a.Schritt() == SQLITE_ROW)
                erwartet = sqlite3_column_int64(a.s(), 0);
        }
        TabelleKopieren(quelle, neu, o.name, erwartet, bericht);
    }
    // The counters of the numbered tables, so that no number is given twice;
    // also of a table without rows, which has no counter row in the new file.
    {
        TAnweisung a(quelle.db(), QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
        if (a.Bereit()) {
            while (a.Schritt() == SQLITE_ROW) {
                // For each source counter the UPDATE only raises an existing one and the INSERT
                // adds a missing one. E.g. seq 50 of a table left without rows: the new file has
                // no row for it, so 50 is inserted.
                for (const QString &sql : {QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1"),
                                           QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 "
                                                          "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?1)")}) {
                    TAnweisung z(neu.db(), sql);
                    sqlite3_bind_value(z.s(), 1, sqlite3_column_value(a.s(), 0));
                    sqlite3_bind_value(z.s(), 2, sqlite3_column_value(a.s(), 1));
                    z.Schritt();
                }
            }
        }
    }
    // Indexes, views and triggers follow the data. A failure here is recorded as a loss, not an
    // abort, for example a unique index that the rescued rows violate.
    for (const TObjekt &o : objekte) {
        if (o.typ == QLatin1String("table"))
            continue;
        QString f;
        if (!neu.Ausfuehren(o.sql, &f))
            bericht.Verluste << QStringLiteral("%1 %2: %3").arg(o.typ == QLatin1String("index") ? QStringLiteral("Index")
                                                                 : o.typ == QLatin1String("view") ? QStringLiteral("Abfrage")
                                                                                                   : QStringLiteral("Trigger"),
                                                              o.name, f);
    }
    // user_version is set inside the same transaction, so the commit makes it part of the rebuilt
    // file.
    if (!neu.Ausfuehren(QStringLiteral("PRAGMA user_version = %1; COMMIT").arg(userVersion), grund))
        return false;
    if (!Heil(Integritaet(neu))) {
        *grund = QStringLiteral("Die neu aufgebaute Datei ist nicht in Ordnung.");
        return false;
    }
    return true;
}

} // namespace

QString VerdichtungsDatei(const QString &pfad)
{
    // Only the last suffix is replaced, e.g. "/d/sport.mdb" gives "/d/sport.$$$" and "a.b.mdb"
    // gives "a.b.$$$".
    const QFileInfo info(pfad);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".$$$"));
}

bool CompactAccessDatabase(const QString &pfad, QString *fehler, TVerdichtung *bericht)
{
    TVerdichtung eigener;
    // Without a caller's report a local one is filled; the report is reset so no earlier run's
    // values remain.
    TVerdichtung &b = bericht ? *bericht : eigener;
    b = TVerdichtung();
    const QString name = QDir::toNativeSeparators(pfad);
    const QString temp = VerdichtungsDatei(pfad);
    // Every failure removes the temporary file before setting the message.
    auto scheitern = [&](const QString &text) {
        QFile::remove(temp);
        if (fehler)
            *fehler = text;
        return false;
    };
    // Only a file recognised as SQLite is compacted; other kinds get DateiArtMeldung's text.
    const TDateiArt art = DateiArtPruefen(pfad);
    if (art != TDateiArt::SQLite)
        return scheitern(DateiArtMeldung(art, pfad, QStringLiteral("Datenbank")));

    // Nobody may work in the file meanwhile.
    QString sperrFehler;
    // The lock is held in `sperre` until the function returns.
    const auto sperre = TDatenbankSperre::Nehmen(pfad, TDatenbankSperre::Art::Exklusiv, &sperrFehler);
    if (!sperre)
        return scheitern(sperrFehler);
    // VACUUM INTO needs a target that does not already hold data, so a leftover temporary file has
    // to go first.
    QFile::remove(temp);
    if (QFileInfo::exists(temp))
        return scheitern(QStringLiteral("Die Datei \"%1\" kann nicht gelöscht werden.").arg(QDir::toNativeSeparators(temp)));
    // The size before, for the report.
    b.GroesseVorher = QFileInfo(pfad).size();

    // A change a program left unfinished: taken back first (the file is not
    // damaged); a file that cannot be written keeps it, and is not rebuilt.
    QString grund;
    if (!db::UnterbrocheneAenderungZuruecknehmen(pfad, &grund))
        return scheitern(grund);
    bool repariert = false;
    {
        TRoh quelle;
        // Read-write, so that the journal of an interrupted write is rolled
        // back first; nothing is written into the file.
        if (!quelle.Oeffnen(pfad, SQLITE_OPEN_READWRITE, &grund))
            return scheitern(QStringLiteral("Die Datenbank \"%1\" kann nicht geöffnet werden: %2").arg(name, grund));
        // Row counts are taken only from a sound file; a count that fails also sends the file to
        // the rebuild.
        const QStringList befund = Integritaet(quelle);
        std::optional<std::map<QString, int64_t>> zahlen;
        if (Heil(befund))
            zahlen = Zeilenzahlen(quelle);
        if (zahlen) {
            // VACUUM INTO writes a compacted copy without changing the source; the path is bound
            // as a parameter, so it needs no quoting.
            TAnweisung vacuum(quelle.db(), QStringLiteral("VACUUM INTO ?1"));
            const QByteArray ziel = temp.toUtf8();
            if (!vacuum.Bereit() ||
                sqlite3_bind_text(vacuum.s(), 1, ziel.constData(), static_cast<int>(ziel.size()), SQLITE_TRANSIENT) != SQLITE_OK ||
                vacuum.Schritt() != SQLITE_DONE)
                return scheitern(QStringLiteral("Die Datenbank \"%1\" kann nicht verkleinert werden: %2")
                                     .arg(name, quelle.Fehler()));
            // The source is closed before the copy is opened and checked.
            quelle.Schliessen();
            TRoh kopie;
            // The copy is accepted only with a sound check and exactly the same tables and row
            // counts as the source.
            if (!kopie.Oeffnen(temp, SQLITE_OPEN_READONLY, &grund) || !Heil(Integritaet(kopie)) ||
                Zeilenzahlen(kopie) != zahlen)
                return scheitern(QStringLiteral("Die verkleinerte Kopie der Datenbank \"%1\" ist nicht vollständig; "
                                                "die Datenbank bleibt unverändert.")
                                     .arg(name));
        } else {
            // Damaged: every row that can be read goes into a fresh file.
            repariert = true;
            // The rebuild writes into the temporary file and adds its losses and counts to the
            // report.
            if (!Neuaufbau(quelle, temp, b, &grund))
                return scheitern(QStringLiteral("Die Datenbank \"%1\" ist beschädigt und kann nicht repariert werden: %2")
                                     .arg(name, grund));
        }
    }
    // The new file gets the access rights of the one it replaces (and its
    // group, where the user may give it).
    struct stat alt {};
    // Mode and group are copied from the original; a failing chown of the group is ignored.
    bool rechte = ::stat(QFile::encodeName(pfad).constData(), &alt) == 0;
    if (rechte) {
        // Not a member of that group: the file keeps the user's group.
        [[maybe_unused]] const int gruppe =
            ::chown(QFile::encodeName(temp).constData(), static_cast<uid_t>(-1), alt.st_gid);
        // Only the permission bits (07777, including setuid, setgid and sticky), not the file
        // type.
        rechte = ::chmod(QFile::encodeName(temp).constData(), alt.st_mode & 07777) == 0;
    }
    if (!rechte)
        return scheitern(QStringLiteral("Die Zugriffsrechte der Datenbank \"%1\" können nicht übernommen werden (%2); "
                                        "die Datenbank bleibt unverändert.")
                             .arg(name, QString::fromLocal8Bit(std::strerror(errno))));
    // Synced before the rename, so after a crash the new name never points at unwritten data.
    if (!DateiSynchronisieren(temp))
        return scheitern(QStringLiteral("Die verkleinerte Datenbank kann nicht geschrieben werden (%1).")
                             .arg(QString::fromLocal8Bit(std::strerror(errno))));
    // A journal or WAL beside the file means a write is in progress, so the original is not
    // replaced.
    if (QFileInfo::exists(pfad + QStringLiteral("-journal")) || QFileInfo::exists(pfad + QStringLiteral("-wal")))
        return scheitern(QStringLiteral("Die Datenbank \"%1\" wird noch geschrieben; bitte später erneut versuchen.").arg(name));

    if (repariert) {
        // The damaged original stays: a second name for it before the new
        // file takes the database's name.
        const QString aufbewahrt = BeschaedigtName(pfad);
        // A hard link keeps the damaged original under the second name without copying; a full
        // copy is made only where linking fails.
        if (::link(QFile::encodeName(pfad).constData(), QFile::encodeName(aufbewahrt).constData()) != 0) {
            if (const TSchreibErgebnis kopie = DateiKopieren(pfad, aufbewahrt); !kopie)
                return scheitern(QStringLiteral("Die beschädigte Datenbank \"%1\" kann nicht aufbewahrt werden (%2); "
                                                "sie bleibt unverändert.")
                                     .arg(name, kopie.Systemtext));
        }
        b.Beschaedigt = aufbewahrt;
        b.Repariert = true;
    }
    // On failure the original keeps its name, so the second name made above is removed and the
    // report no longer claims a repair.
    if (!Umbenennen(temp, pfad)) {
        const QString text = QString::fromLocal8Bit(std::strerror(errno));
        if (repariert)
            QFile::remove(b.Beschaedigt);
        b.Beschaedigt.clear();
        b.Repariert = false;
        return scheitern(QStringLiteral("Die verkleinerte Datenbank kann nicht an die Stelle von \"%1\" treten (%2); "
                                        "die Datenbank bleibt unverändert.")
                             .arg(name, text));
    }
    OrdnerAufPlatte(QFileInfo(pfad).absolutePath());
    // The size after, for the report.
    b.GroesseNachher = QFileInfo(pfad).size();
    return true;
}

bool DatenbankKopieren(const QString &pfad, const QString &ziel, QString *fehler)
{
    const QString name = QDir::toNativeSeparators(pfad);
    auto scheitern = [&](const QString &text) {
        // The target is removed on every failure, also one left from an earlier attempt.
        QFile::remove(ziel);
        if (fehler)
            *fehler = text;
        return false;
    };
    const TDateiArt art = DateiArtPruefen(pfad);
    if (art != TDateiArt::SQLite)
        return scheitern(DateiArtMeldung(art, pfad, QStringLiteral("Datenbank")));
    // The copy reads read-only: a change a program left unfinished is taken
    // back first, so that the copy holds the data as they stand and a file
    // that cannot be written is not called damaged.
    QString unterbrochen;
    // Rolled back before the read-only open, which could not roll back an unfinished change
    // itself.
    if (!db::UnterbrocheneAenderungZuruecknehmen(pfad, &unterbrochen))
        return scheitern(unterbrochen);
    QFile::remove(ziel);
    QString grund;
    {
        TRoh quelle;
        if (!quelle.Oeffnen(pfad, SQLITE_OPEN_READONLY, &grund))
            return scheitern(QStringLiteral("Die Datenbank \"%1\" kann nicht geöffnet werden: %2").arg(name, grund));
        // The copy is one read of the engine: a program writing meanwhile
        // does not tear it.
        TAnweisung pruefen(quelle.db(), QStringLiteral("PRAGMA quick_check"));
        QStringList befund;
        // Starts as an error, so a check that cannot even be prepared counts as failed.
        int rc = SQLITE_ERROR;
        while (pruefen.Bereit() && (rc = pruefen.Schritt()) == SQLITE_ROW)
            befund << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(pruefen.s(), 0)));
        // The copy is refused for a file the quick check finds damaged; it gives either the
        // engine's error or the joined findings.
        if (rc != SQLITE_DONE || !Heil(befund))
            return scheitern(QStringLiteral("Die Datenbank \"%1\" ist beschädigt und kann nicht gesichert werden "
                                            "(%2). Bitte reparieren Sie sie zuerst.")
                                 .arg(name, rc != SQLITE_DONE ? quelle.Fehler() : befund.join(QStringLiteral("; "))));
        // The copy is written by VACUUM INTO from the open read connection.
        TAnweisung vacuum(quelle.db(), QStringLiteral("VACUUM INTO ?1"));
        const QByteArray z = ziel.toUtf8();
        if (!vacuum.Bereit() ||
            sqlite3_bind_text(vacuum.s(), 1, z.constData(), static_cast<int>(z.size()), SQLITE_TRANSIENT) != SQLITE_OK ||
            vacuum.Schritt() != SQLITE_DONE)
            return scheitern(QStringLiteral("Die Datenbank \"%1\" kann nicht gelesen werden: %2").arg(name, quelle.Fehler()));
    }
    TRoh kopie;
    // The finished copy gets the full integrity check, not only the quick one.
    if (!kopie.Oeffnen(ziel, SQLITE_OPEN_READONLY, &grund) || !Heil(Integritaet(kopie)))
        return scheitern(QStringLiteral("Die Datenbank \"%1\" kann nicht vollständig gelesen werden.").arg(name));
    // Closed before the sync so the copy is complete on disk.
    kopie.Schliessen();
    if (!DateiSynchronisieren(ziel))
        return scheitern(QStringLiteral("Die Kopie der Datenbank \"%1\" kann nicht geschrieben werden.").arg(name));
    return true;
}

QString ReparaturBericht(const TVerdichtung &bericht)
{
    // Empty when nothing was repaired, so a caller shows no message.
    if (!bericht.Repariert)
        return {};
    QString text = QStringLiteral("Die Datenbank war beschädigt und wurde neu aufgebaut; %1 Datensätze wurden übernommen.")
                       .arg(bericht.ZeilenUebernommen);
    if (bericht.Verluste.isEmpty())
        text += QStringLiteral("\nEs ging nichts verloren.");
    else
        text += QStringLiteral("\nNicht übernommen werden konnte:\n") + bericht.Verluste.join(QLatin1Char('\n'));
    // The text always names where the damaged original was kept.
    text += QStringLiteral("\nDie beschädigte Datei wurde als \"%1\" aufbewahrt.").arg(QDir::toNativeSeparators(bericht.Beschaedigt));
    return text;
}

} // namespace orvo
