/*
 * Exposes the IBAN and BIC checks to SQL by registering C callbacks on the raw SQLite handle
 * behind a Qt connection. Each callback converts its argument to a QString and calls the same
 * function the program itself uses.
 */
#include "members/sqlfunktionen.h"

#include "platform/sql.h"
#include "shared/bank/iban.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace orvo {

namespace {

QString Argument(sqlite3_value *wert)
{
    // A NULL argument has no text and becomes an empty QString; the byte count is passed, so no
    // terminator is needed.
    const auto *text = sqlite3_value_text(wert);
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text), sqlite3_value_bytes(wert)) : QString();
}

void SqlCheckIban(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_int(ctx, IbanGueltig(Argument(argv[0])) ? 1 : 0);
}

void SqlCheckBic(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_int(ctx, BicGueltig(Argument(argv[0])) ? 1 : 0);
}

void SqlBicNorm(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // NULL passes through as NULL rather than being normalised to an empty text.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray text = BicNorm(Argument(argv[0])).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since `text` is destroyed when the function
    // returns.
    sqlite3_result_text(ctx, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

} // namespace

bool IbanGueltig(const QString &iban)
{
    return CheckIban(IbanKompakt(iban));
}

bool BicGueltig(const QString &bic)
{
    return CheckBic(bic.trimmed().toUpper());
}

QString BicNorm(const QString &bic)
{
    const QString b = bic.trimmed().toUpper();
    // Only an 8-character result is padded: " cobadeff" becomes "COBADEFFXXX"; other lengths come
    // back only trimmed and upper-cased.
    return b.size() == 8 ? b + QStringLiteral("XXX") : b;
}

void BankfunktionenAnmelden(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    sqlite3 *roh = nullptr;
    // The Qt SQLite driver hands out its handle as a QVariant whose type name is "sqlite3*"; any
    // other driver leaves roh null.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        roh = *static_cast<sqlite3 *const *>(handle.constData());
    if (!roh)
        throw db::TDatenbankFehler(QStringLiteral("Datenbankfehler: keine offene SQLite-Verbindung"));
    const int art = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(roh, "CheckIban", 1, art, nullptr, &SqlCheckIban, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(roh, "CheckBic", 1, art, nullptr, &SqlCheckBic, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(roh, "BicNorm", 1, art, nullptr, &SqlBicNorm, nullptr, nullptr, nullptr);
}

} // namespace orvo
