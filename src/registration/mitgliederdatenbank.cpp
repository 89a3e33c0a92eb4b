/*
 * Builds the empty member database by reading an SQL script from the Qt resources and passing it
 * to SqliteDateiAufbauen.
 */
#include "registration/mitgliederdatenbank.h"

#include "platform/sqlitedatei.h"

#include <QFile>

namespace orvo {

bool CreateMemberDatabase(const QString &path, QString *error)
{
    QFile vorlage(QStringLiteral(":/sql/mitglieder.sql"));
    // Fails with a German message when the resource cannot be opened.
    if (!vorlage.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Die Vorlage der Mitgliederdatenbank fehlt im Programm.");
        return false;
    }
    TSqliteAufbau aufbau;
    aufbau.skript = QString::fromUtf8(vorlage.readAll());
    aufbau.bezeichnung = QStringLiteral("Die Mitgliederdatenbank");
    return SqliteDateiAufbauen(path, aufbau, error);
}

} // namespace orvo
