/*
 * Gives one prepared SQLite statement on the connection behind a Qt database, skipping the
 * driver's per-value conversions. The constructor prepares it and the destructor finalizes it;
 * between them the caller binds values, calls Schritt until it returns false, reads columns of the
 * current row, and calls Zuruecksetzen before a run with new values. Each failing SQLite call
 * throws with the extended code, the message and the SQL.
 */
#include "results/auswertung/sqliteroh.h"

#include "platform/sql.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace orvo {

sqlite3 *SqliteVerbindung(const QSqlDatabase &db)
{
    // The Qt SQLite driver hands out its connection as a QVariant of type "sqlite3*"; another
    // driver, or none, gives nullptr.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(handle.constData());
    return nullptr;
}

TRohAnweisung::TRohAnweisung(const QSqlDatabase &db, const QString &sql) : m_db(SqliteVerbindung(db)), m_sql(sql)
{
    Vorbereiten();
}

TRohAnweisung::TRohAnweisung(sqlite3 *db, const QString &sql) : m_db(db), m_sql(sql)
{
    Vorbereiten();
}

void TRohAnweisung::Vorbereiten()
{
    if (!m_db)
        throw db::TDatenbankFehler(QStringLiteral("Datenbankfehler: keine offene SQLite-Verbindung\nAnweisung: %1")
                                       .arg(m_sql.simplified()));
    const QByteArray text = m_sql.toUtf8();
    // The byte length is passed so SQLite reads exactly the UTF-8 text; a failed prepare leaves
    // m_stmt null.
    const int rc = sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        Fehler(rc);
}

TRohAnweisung::~TRohAnweisung()
{
    sqlite3_finalize(m_stmt);
}

void TRohAnweisung::Fehler(int code) const
{
    // The connection's message and extended code describe the failure more closely; the bare code
    // serves only without a connection.
    const QString text = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code));
    const char *datei = m_db ? sqlite3_db_filename(m_db, "main") : nullptr;
    throw db::Fehler(datei ? QString::fromUtf8(datei) : QString(), m_db ? sqlite3_extended_errcode(m_db) : code, text,
                     m_sql);
}

void TRohAnweisung::Binden(const QString &name, const QVariant &wert)
{
    // "id" and ":id" bind the same parameter; index 0 means the SQL has no such parameter.
    const QByteArray n = (name.startsWith(u':') ? name : u':' + name).toUtf8();
    const int position = sqlite3_bind_parameter_index(m_stmt, n.constData());
    if (position == 0)
        throw db::TDatenbankFehler(QStringLiteral("Datenbankfehler: Parameter %1 fehlt\nAnweisung: %2")
                                       .arg(name, m_sql.simplified()));
    Binden(position, wert);
}

void TRohAnweisung::Binden(int position, const QVariant &wert)
{
    // Null and invalid values bind NULL; bool and the integer types bind as 64-bit integers (true
    // as 1), double and float as reals, every other type as its text.
    if (wert.isNull() || !wert.isValid())
        return BindenLeer(position);
    switch (wert.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return BindenGanz(position, wert.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return BindenZahl(position, wert.toDouble());
    default:
        return BindenText(position, wert.toString());
    }
}

void TRohAnweisung::BindenText(int position, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is freed when this method returns.
    if (const int rc = sqlite3_bind_text(m_stmt, position, utf8.constData(), static_cast<int>(utf8.size()),
                                         SQLITE_TRANSIENT);
        rc != SQLITE_OK)
        Fehler(rc);
}

void TRohAnweisung::BindenGanz(int position, int64_t wert)
{
    if (const int rc = sqlite3_bind_int64(m_stmt, position, wert); rc != SQLITE_OK)
        Fehler(rc);
}

void TRohAnweisung::BindenZahl(int position, double wert)
{
    if (const int rc = sqlite3_bind_double(m_stmt, position, wert); rc != SQLITE_OK)
        Fehler(rc);
}

void TRohAnweisung::BindenLeer(int position)
{
    if (const int rc = sqlite3_bind_null(m_stmt, position); rc != SQLITE_OK)
        Fehler(rc);
}

bool TRohAnweisung::Schritt()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any other code, such as a constraint failure, throws; Fehler never returns.
    Fehler(rc);
}

void TRohAnweisung::Zuruecksetzen()
{
    // Clearing the bindings sets every parameter back to NULL, so a value not bound again does not
    // carry over into the next run.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

bool TRohAnweisung::Leer(int spalte) const
{
    return sqlite3_column_type(m_stmt, spalte) == SQLITE_NULL;
}

bool TRohAnweisung::IstGanz(int spalte) const
{
    return sqlite3_column_type(m_stmt, spalte) == SQLITE_INTEGER;
}

int64_t TRohAnweisung::Ganz(int spalte) const
{
    return sqlite3_column_int64(m_stmt, spalte);
}

double TRohAnweisung::Zahl(int spalte) const
{
    return sqlite3_column_double(m_stmt, spalte);
}

QString TRohAnweisung::Text(int spalte) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, spalte));
    // A NULL column gives a null QString; sqlite3_column_bytes, called after sqlite3_column_text,
    // gives the UTF-8 length.
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, spalte)) : QString();
}

void TRohAnweisung::Block(int spalte, void *ziel, std::size_t groesse) const
{
    const void *daten = sqlite3_column_blob(m_stmt, spalte);
    const std::size_t laenge = daten ? static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, spalte)) : 0;
    // A 6-byte block into 8 bytes copies 6 and zeroes 2; a 10-byte block copies the first 8; a
    // NULL column zeroes all 8.
    const std::size_t n = std::min(laenge, groesse);
    if (n > 0)
        std::memcpy(ziel, daten, n);
    if (n < groesse)
        std::memset(static_cast<char *>(ziel) + n, 0, groesse - n);
}

} // namespace orvo
