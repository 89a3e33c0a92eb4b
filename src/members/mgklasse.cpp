/*
 * Reads the class table "klasse" and passes it, with the sport year, sex and birth date, to
 * DetermineClass; only the short class name is returned and the long one is dropped.
 */
#include "members/mgklasse.h"

#include "shared/classes/klassenbestimmung.h"

namespace orvo {

QString MitgliedsKlasse(const QSqlDatabase &db, int sportjahr, const QString &geschlecht, const QDate &geburtsdatum,
                        QString *fehler)
{
    const std::vector<TKlassenZeile> klassen = KlassenLesen(db, QStringLiteral("klasse"), fehler);
    QString lang;
    QString kurz;
    DetermineClass(klassen, sportjahr, geschlecht, lang, kurz, QStringLiteral("N"), geburtsdatum);
    return kurz;
}

} // namespace orvo
