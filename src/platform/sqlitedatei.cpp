#include "platform/sqlitedatei.h"

#include "platform/sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cstdio>

namespace orvo {

namespace {

// Throws the connection's failure, so the catch in SqliteDateiAufbauen turns it into the message
// text.
void Pragma(const QSqlDatabase &db, const QString &pragma)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA ") + pragma))
        throw db::Fehler(db, query.lastError(), QStringLiteral("PRAGMA ") + pragma);
}

} // namespace

bool SqliteDateiAufbauen(const QString &zielPfad, const TSqliteAufbau &aufbau, QString *fehler)
{
    auto melden = [&](const QString &text) {
        if (fehler)
            *fehler = text;
        return false;
    };
    const QFileInfo ziel(zielPfad);
    if (ziel.exists() && !aufbau.ersetzen)
        return melden(QStringLiteral("Die Datei \"%1\" gibt es schon; sie wird nicht überschrieben.")
                          .arg(QDir::toNativeSeparators(zielPfad)));
    if (!QDir().mkpath(ziel.absolutePath()))
        return melden(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.")
                          .arg(QDir::toNativeSeparators(ziel.absolutePath())));

    // A random suffix keeps two builds of the same target from sharing a temporary file.
    const QString temp = ziel.absoluteFilePath() + QStringLiteral(".neu-") +
                         QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QString name = QStringLiteral("orvo_aufbau_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    QString text;
    {
        // The connection object lives only in this block, so none of it is left when
        // removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(temp);
        if (!db.open()) {
            text = db.lastError().text();
        } else {
            try {
                if (aufbau.schnell) {
                    // Without a journal or sync, a crash only damages the temporary file, which
                    // never replaces the target.
                    Pragma(db, QStringLiteral("journal_mode = OFF"));
                    Pragma(db, QStringLiteral("synchronous = OFF"));
                }
                // Set before the transaction begins, because SQLite ignores a change of
                // foreign_keys inside a transaction.
                Pragma(db, QStringLiteral("foreign_keys = ON"));
                // If an exception leaves this scope before Commit, the destructor rolls back.
                db::TTransaktion transaktion(db);
                if (!aufbau.skript.isEmpty())
                    db::SkriptAusfuehren(db, aufbau.skript);
                if (aufbau.danach)
                    aufbau.danach(db);
                if (aufbau.userVersion != 0)
                    Pragma(db, QStringLiteral("user_version = %1").arg(aufbau.userVersion));
                transaktion.Commit();
                ok = true;
            } catch (const db::TDatenbankFehler &f) {
                text = f.Text();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    // rename() replaces the target in one step (QFile::rename refuses).
    if (ok && std::rename(QFile::encodeName(temp).constData(),
                          QFile::encodeName(ziel.absoluteFilePath()).constData()) != 0) {
        ok = false;
        text = QStringLiteral("Die Datei kann nicht angelegt werden.");
    }
    if (!ok) {
        QFile::remove(temp);
        // With journal_mode OFF there is no journal; otherwise one may be left after a failed
        // write.
        QFile::remove(temp + QStringLiteral("-journal"));
        if (aufbau.meldung)
            return melden(aufbau.meldung(text));
        return melden(QStringLiteral("%1 \"%2\" konnte nicht angelegt werden: %3")
                          .arg(aufbau.bezeichnung, QDir::toNativeSeparators(zielPfad), text));
    }
    return true;
}

} // namespace orvo
