// libmdb first: its glib headers must not see Qt's keyword macros; glib
// itself before it, outside the C linkage block that libmdb opens.
#include <glib.h>
#include <mdbtools.h>

#include "shared/accessdatei.h"

#include "platform/sql.h"
#include "platform/sqlitedatei.h"
#include "platform/german.h"
#include "platform/paths.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cmath>
#include <cstring>

namespace orvo {

// A null handle means that opening the file or reading its catalog failed; every method checks it
// before use.
struct TAccessDatei::TDaten {
    MdbHandle *mdb = nullptr;
};

namespace {

// Each buffer is one byte larger and zero-filled, so bound text always ends in a terminator.
constexpr size_t kBindGroesse = MDB_BIND_SIZE;

// OLE, binary and complex columns are never bound. Their values stay null, and AccessNachSqlite
// leaves them out of the SQLite table.
bool Gelesen(int typ)
{
    return typ != MDB_OLE && typ != MDB_BINARY && typ != MDB_COMPLEX;
}

// Frees the table definition on every return from TabelleLesen, including exceptions thrown by its
// callbacks.
struct TTabellenZeiger {
    MdbTableDef *t = nullptr;
    ~TTabellenZeiger()
    {
        if (t)
            mdb_free_tabledef(t);
    }
};

} // namespace

// SQLite derives column affinity from these declared names. Text columns get NOCASE, so
// comparisons and the search indexes ignore ASCII case.
QString TAccessSpalte::SqliteTyp() const
{
    switch (Typ) {
    case MDB_BOOL:
        return QStringLiteral("YESNO");
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return QStringLiteral("INTEGER");
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return QStringLiteral("DOUBLE");
    case MDB_DATETIME:
        return QStringLiteral("DATETIME");
    default:
        return QStringLiteral("TEXT COLLATE NOCASE");
    }
}

QString JetDatumIso(double wert)
{
    // The integer part counts days from 30.12.1899 (negative before it); the
    // fraction is the time of day, also for negative values.
    const double tage = std::trunc(wert);
    const double bruch = std::fabs(wert - tage);
    const QDate datum = QDate(1899, 12, 30).addDays(static_cast<qint64>(tage));
    qint64 ms = std::llround(bruch * 86400000.0);
    // A fraction that rounds up to a full day is held at 23:59:59 and does not roll into the next
    // date.
    if (ms >= 86400000)
        ms = 86400000 - 1000;
    if (ms == 0)
        return IsoDate(datum);
    // Milliseconds are cut to whole seconds.
    const QTime zeit = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms / 1000 * 1000));
    return IsoDateTime(QDateTime(datum, zeit));
}

// Yes/no values are set to be delivered as "1"/"0" text, which the MDB_BOOL case below relies on.
// If the catalog cannot be read, the handle is closed and nulled, so Offen() reports false.
TAccessDatei::TAccessDatei(const QString &pfad) : d(std::make_unique<TDaten>())
{
    const QByteArray name = QFile::encodeName(pfad);
    d->mdb = mdb_open(name.constData(), MDB_NOFLAGS);
    if (d->mdb) {
        mdb_set_boolean_fmt_numbers(d->mdb);
        if (!mdb_read_catalog(d->mdb, MDB_TABLE)) {
            mdb_close(d->mdb);
            d->mdb = nullptr;
        }
    }
}

TAccessDatei::~TAccessDatei()
{
    if (d->mdb)
        mdb_close(d->mdb);
}

bool TAccessDatei::Offen() const
{
    return d->mdb != nullptr;
}

// Lists user tables only; system tables are skipped. An unopened file gives an empty list.
QStringList TAccessDatei::Tabellen() const
{
    QStringList out;
    if (!d->mdb)
        return out;
    for (unsigned i = 0; i < d->mdb->num_catalog; ++i) {
        auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(d->mdb->catalog, i));
        if (e->object_type == MDB_TABLE && mdb_is_user_table(e))
            out << QString::fromUtf8(e->object_name);
    }
    return out;
}

// `kopf` runs once with all columns before the first row; `zeile` runs once per row. `zeile`
// returning false stops reading, but the call still returns true. Only an unopened file or an
// unreadable table returns false. The same `werte` vector is reused for every row, so callbacks
// must copy what they keep.
bool TAccessDatei::TabelleLesen(const QString &tabelle, std::vector<TAccessSpalte> &spalten,
                                const std::function<bool(const std::vector<QVariant> &)> &zeile,
                                QString *fehler,
                                const std::function<void(const std::vector<TAccessSpalte> &)> &kopf) const
{
    spalten.clear();
    if (!d->mdb) {
        if (fehler)
            *fehler = QStringLiteral("Die Access-Datei ist nicht geöffnet.");
        return false;
    }
    QByteArray name = tabelle.toUtf8();
    TTabellenZeiger tab;
    tab.t = mdb_read_table_by_name(d->mdb, name.data(), MDB_TABLE);
    if (!tab.t || !mdb_read_columns(tab.t)) {
        if (fehler)
            *fehler = QStringLiteral("Die Tabelle %1 kann nicht gelesen werden.").arg(tabelle);
        return false;
    }
    const unsigned anzahl = tab.t->num_cols;
    std::vector<std::vector<char>> puffer(anzahl, std::vector<char>(kBindGroesse + 1, 0));
    std::vector<int> laengen(anzahl, 0);
    for (unsigned c = 0; c < anzahl; ++c) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(tab.t->columns, c));
        TAccessSpalte s;
        s.Name = QString::fromUtf8(col->name);
        s.Typ = col->col_type;
        s.Gelesen = Gelesen(col->col_type);
        spalten.push_back(s);
        // libmdb numbers columns from 1.
        if (s.Gelesen)
            mdb_bind_column(tab.t, static_cast<int>(c) + 1, puffer[c].data(), &laengen[c]);
    }
    if (kopf)
        kopf(spalten);
    mdb_rewind_table(tab.t);
    std::vector<QVariant> werte(anzahl);
    while (mdb_fetch_row(tab.t)) {
        for (unsigned c = 0; c < anzahl; ++c) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(tab.t->columns, c));
            QVariant &w = werte[c];
            // Reset for every row, so a null value never keeps the previous row's value.
            w = QVariant();
            if (!spalten[c].Gelesen)
                continue;
            const bool leer = laengen[c] <= 0;
            // Fixed-size types are read from the raw page bytes at the value's start, not from the
            // bound text.
            const int start = col->cur_value_start;
            const unsigned char *roh = reinterpret_cast<const unsigned char *>(d->mdb->pg_buf) + start;
            switch (col->col_type) {
            case MDB_BOOL:
                // Yes/no lives in the null mask: the text is "1" or "0".
                w = (laengen[c] > 0 && puffer[c][0] == '1') ? -1 : 0;
                break;
            case MDB_BYTE:
            case MDB_INT:
            case MDB_LONGINT:
                if (!leer)
                    w = QByteArray(puffer[c].data(), laengen[c]).toLongLong();
                break;
            case MDB_DATETIME:
                // Read the stored double itself: the text form of the
                // library loses dates before 1900 and after 9998.
                if (!leer && col->cur_value_len == 8)
                    w = JetDatumIso(mdb_get_double(d->mdb->pg_buf, start));
                break;
            case MDB_DOUBLE:
                // Only values of exactly 8 bytes are read; any other length leaves null.
                if (!leer && col->cur_value_len == 8)
                    w = mdb_get_double(d->mdb->pg_buf, start);
                break;
            case MDB_FLOAT:
                if (!leer && col->cur_value_len == 4) {
                    float f = 0;
                    // memcpy copies the 4 bytes without relying on their alignment in the page
                    // buffer.
                    std::memcpy(&f, roh, 4);
                    w = static_cast<double>(f);
                }
                break;
            case MDB_MONEY:
                // Currency is a 64-bit integer in ten-thousandths: 123450000 becomes 12345.0.
                if (!leer && col->cur_value_len == 8) {
                    qint64 v = 0;
                    std::memcpy(&v, roh, 8);
                    w = static_cast<double>(v) / 10000.0;
                }
                break;
            case MDB_NUMERIC:
                if (!leer) {
                    QByteArray t(puffer[c].data(), laengen[c]);
                    // The text may use a decimal comma: "12,5" becomes 12.5. Text that does not
                    // parse stays null.
                    t.replace(',', '.');
                    bool ok = false;
                    const double v = t.toDouble(&ok);
                    if (ok)
                        w = v;
                }
                break;
            default:
                if (!leer)
                    w = QString::fromUtf8(puffer[c].data(), laengen[c]);
                break;
            }
        }
        // The early stop ends the loop; the table definition is freed by the guard.
        if (!zeile(werte))
            break;
    }
    return true;
}

namespace {

// Quotes an identifier and doubles any quote inside it: a"b becomes "a""b".
QString Name(const QString &n)
{
    QString s = n;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

// Columns the member search filters and sorts by.
void SuchIndizesAnlegen(const QSqlDatabase &db, const QString &tabelle, const std::vector<TAccessSpalte> &spalten)
{
    // Compares case-insensitively and only against columns that were read.
    auto hat = [&](const char *n) {
        for (const auto &s : spalten)
            if (s.Gelesen && s.Name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // The index is named table_suffix and quoted. The column names go in unquoted, as spelled in
    // the lists, and SQLite matches them regardless of case.
    auto index = [&](const QString &suffix, const QStringList &cols) {
        db::Ausfuehren(db, QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                               .arg(Name(tabelle + u'_' + suffix), Name(tabelle), cols.join(QStringLiteral(", "))));
    };
    // The composite index grows in the fixed order Vorname, Geburtsdatum, Stammverein and stops at
    // the first missing column. NAME and Vorname without Geburtsdatum give (NAME, Vorname), even
    // when Stammverein exists.
    for (const char *name : {"NAME", "MNAME"}) {
        if (hat(name)) {
            QStringList cols{QString::fromLatin1(name)};
            for (const char *weitere : {"Vorname", "Geburtsdatum", "Stammverein"})
                if (hat(weitere))
                    cols << QString::fromLatin1(weitere);
                else
                    break;
            index(QStringLiteral("Name"), cols);
        }
    }
    for (const char *pass : {"Ausweisnummer", "PASSNUMMER", "Verein", "MG_NR", "Mitglied"})
        if (hat(pass))
            index(QString::fromLatin1(pass), {QString::fromLatin1(pass)});
    // Pairs Gau with each identity column that is present.
    if (hat("Gau"))
        for (const char *ident : {"IDENTNR", "MITGLIED_GAU"})
            if (hat(ident))
                index(QStringLiteral("Kennung"), {QStringLiteral("Gau"), QString::fromLatin1(ident)});
    for (const char *weitere : {"Vorname", "Ort", "Geburtsdatum", "VereinsNr"})
        if (hat(weitere))
            index(QString::fromLatin1(weitere), {QString::fromLatin1(weitere)});
}

} // namespace

// The whole conversion runs inside the `danach` callback of SqliteDateiAufbauen. Errors are thrown
// out of it as database exceptions, and the caller receives the text through `fehler`.
bool AccessNachSqlite(const QString &quelle, const QString &ziel, QString *fehler)
{
    TAccessDatei mdb(quelle);
    if (!mdb.Offen()) {
        if (fehler)
            *fehler = QStringLiteral("Die Datei \"%1\" ist keine lesbare Access-Datenbank.")
                          .arg(QDir::toNativeSeparators(quelle));
        return false;
    }
    const QFileInfo quellInfo(quelle);
    TSqliteAufbau aufbau;
    aufbau.ersetzen = true;
    aufbau.schnell = true;
    aufbau.meldung = [&quelle](const QString &grund) {
        return QStringLiteral("Die Access-Datei \"%1\" konnte nicht gelesen werden: %2")
            .arg(QDir::toNativeSeparators(quelle), grund);
    };
    // Records the path, size and modification time of the source; CacheAktuell compares these
    // later to decide whether the cache can be reused.
    aufbau.danach = [&](const QSqlDatabase &db) {
        db::Ausfuehren(db, QStringLiteral("CREATE TABLE Cache_Quelle (Pfad TEXT, Groesse INTEGER, "
                                          "Geaendert INTEGER)"));
        db::Ausfuehren(db, QStringLiteral("INSERT INTO Cache_Quelle VALUES (:p, :g, :z)"),
                       {{QStringLiteral(":p"), quellInfo.absoluteFilePath()},
                        {QStringLiteral(":g"), quellInfo.size()},
                        {QStringLiteral(":z"), quellInfo.lastModified().toMSecsSinceEpoch()}});
        // For each table, `kopf` creates the table and prepares the insert before any row arrives,
        // and `zeile` then fills it.
        for (const QString &tabelle : mdb.Tabellen()) {
            std::vector<TAccessSpalte> spalten;
            std::vector<size_t> gelesen;
            QSqlQuery einfuegen(db);
            QString lesefehler;
            const bool gut = mdb.TabelleLesen(
                tabelle, spalten,
                [&](const std::vector<QVariant> &werte) {
                    // Binds by position: `gelesen` maps each placeholder to its column in `werte`,
                    // skipping columns that were not read.
                    for (size_t i = 0; i < gelesen.size(); ++i)
                        einfuegen.bindValue(static_cast<int>(i), werte[gelesen[i]]);
                    if (!einfuegen.exec())
                        throw db::Fehler(db, einfuegen.lastError(), einfuegen.lastQuery());
                    return true;
                },
                &lesefehler,
                [&](const std::vector<TAccessSpalte> &kopf) {
                    QStringList definition, namen, platz;
                    for (size_t i = 0; i < kopf.size(); ++i) {
                        if (!kopf[i].Gelesen)
                            continue;
                        gelesen.push_back(i);
                        definition << Name(kopf[i].Name) + u' ' + kopf[i].SqliteTyp();
                        namen << Name(kopf[i].Name);
                        platz << QStringLiteral("?");
                    }
                    db::Ausfuehren(db, QStringLiteral("CREATE TABLE %1 (%2)")
                                           .arg(Name(tabelle), definition.join(QStringLiteral(", "))));
                    if (!einfuegen.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                               .arg(Name(tabelle), namen.join(QStringLiteral(", ")),
                                                    platz.join(QStringLiteral(", ")))))
                        throw db::Fehler(db, einfuegen.lastError(), einfuegen.lastQuery());
                });
            // A table that cannot be read aborts the whole conversion.
            if (!gut)
                throw db::TDatenbankFehler(lesefehler);
            // Indexes are created after the rows are inserted.
            SuchIndizesAnlegen(db, tabelle, spalten);
        }
    };
    return SqliteDateiAufbauen(ziel, aufbau, fehler);
}

namespace {

// True when the cache was made from the file as it is now.
bool CacheAktuell(const QString &cache, const QFileInfo &quelle)
{
    if (!QFileInfo::exists(cache))
        return false;
    // A unique connection name, so this check cannot collide with another connection.
    const QString verbindung = QStringLiteral("orvo_mdbcheck_") + QUuid::createUuid().toString(QUuid::Id128);
    bool aktuell = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), verbindung);
        db.setDatabaseName(cache);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            // Only the first row is compared, and all three values must match exactly; a missing
            // table or row counts as not current.
            if (q.exec(QStringLiteral("SELECT Pfad, Groesse, Geaendert FROM Cache_Quelle")) && q.next())
                aktuell = q.value(0).toString() == quelle.absoluteFilePath() &&
                          q.value(1).toLongLong() == quelle.size() &&
                          q.value(2).toLongLong() == quelle.lastModified().toMSecsSinceEpoch();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(verbindung);
    return aktuell;
}

} // namespace

// The cache file name is the source's base name, '-', the first 12 hex digits of the SHA-1 of its
// absolute path, and ".sqlite". Same-named files in different folders therefore do not collide. A
// stale or missing cache is rebuilt; a failure gives an empty string with the text in `fehler`.
QString AccessCache(const QString &quelle, QString *fehler, const QString &cacheOrdner)
{
    const QFileInfo info(quelle);
    const QString ordner = cacheOrdner.isEmpty() ? SuiteFile(QStringLiteral("daten/Mitgliedercache")) : cacheOrdner;
    const QByteArray schluessel =
        QCryptographicHash::hash(info.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    const QString cache =
        JoinPath(ordner, info.completeBaseName() + u'-' + QString::fromLatin1(schluessel) + QStringLiteral(".sqlite"));
    if (CacheAktuell(cache, info))
        return cache;
    if (!AccessNachSqlite(quelle, cache, fehler))
        return {};
    return cache;
}

} // namespace orvo
