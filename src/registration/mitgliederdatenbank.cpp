#include "registration/mitgliederdatenbank.h"

#include "core/database/sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace orvo {

bool CreateMemberDatabase(const QString &path, QString *error)
{
    const QFileInfo ziel(path);
    auto melden = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (ziel.exists())
        return melden(QStringLiteral("Die Datei \"%1\" gibt es schon; sie wird nicht überschrieben.")
                          .arg(QDir::toNativeSeparators(path)));
    if (!QDir().mkpath(ziel.absolutePath()))
        return melden(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.")
                          .arg(QDir::toNativeSeparators(ziel.absolutePath())));
    QFile vorlage(QStringLiteral(":/sql/mitglieder.sql"));
    if (!vorlage.open(QIODevice::ReadOnly))
        return melden(QStringLiteral("Die Vorlage der Mitgliederdatenbank fehlt im Programm."));
    const QString skript = QString::fromUtf8(vorlage.readAll());

    // Built under a temporary name and renamed when complete.
    const QString temp = ziel.absoluteFilePath() + QStringLiteral(".neu-") +
                         QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QString name = QStringLiteral("orvo_create_mg_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    QString text;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(temp);
        if (!db.open()) {
            text = db.lastError().text();
        } else {
            try {
                QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
                db::TTransaktion t(db);
                db::SkriptAusfuehren(db, skript);
                t.Commit();
                ok = true;
            } catch (const db::TDatenbankFehler &f) {
                text = f.Text();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (ok && !QFile::rename(temp, ziel.absoluteFilePath())) {
        ok = false;
        text = QStringLiteral("Die Datei kann nicht angelegt werden.");
    }
    if (!ok) {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
        return melden(QStringLiteral("Die Mitgliederdatenbank \"%1\" konnte nicht angelegt werden: %2")
                          .arg(QDir::toNativeSeparators(path), text));
    }
    return true;
}

} // namespace orvo
