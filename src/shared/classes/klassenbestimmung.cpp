/*
 * Picks a shooter's class from a class table and reads such tables from a database. DetermineClass
 * walks the rows in ascending Kennzahl order without reordering the caller's vector. The first row
 * whose sex and age bounds fit wins. KlassenLesen fills TKlassenZeile rows by column name, matched
 * in any case, so both callers' tables can feed DetermineClass.
 */
#include "shared/classes/klassenbestimmung.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <numeric>

namespace orvo {

int DetermineClass(const std::vector<TKlassenZeile> &klassen, int sportjahr, const QString &geschlecht,
                   QString &langName, QString &kurzName, const QString &modus, const QDate &geburtsdatum,
                   int *treffer)
{
    Q_UNUSED(modus);
    if (treffer)
        *treffer = -1;
    // Both sides are trimmed and lower-cased, so "M " matches a row's "m".
    const QString sex = geschlecht.trimmed().toLower();

    // Walk in Kennzahl order without assuming the caller sorted.
    std::vector<size_t> folge(klassen.size());
    // The sort runs on indices so that treffer can report positions in the caller's vector. Being
    // stable, it keeps rows with equal Kennzahl in their given order.
    std::iota(folge.begin(), folge.end(), size_t{0});
    std::stable_sort(folge.begin(), folge.end(),
                     [&](size_t a, size_t b) { return klassen[a].Kennzahl < klassen[b].Kennzahl; });

    int gefunden = -1;
    if (geburtsdatum.isValid()) {
        // Only years count. Anyone born in the year Y-14 is 14 for sport year Y, whatever the
        // birth month.
        const int alter = sportjahr - geburtsdatum.year();
        for (size_t i : folge) {
            const TKlassenZeile &k = klassen[i];
            const QString ks = k.Geschlecht.trimmed().toLower();
            // A "b" row fits any given sex, even an empty one. That is how a row can fit while the
            // return below is still 99.
            if ((ks == sex || ks == QLatin1String("b")) && k.AlterVon <= alter && alter <= k.AlterBis) {
                gefunden = static_cast<int>(i);
                break;
            }
        }
    }
    if (gefunden < 0) {
        langName.clear();
        kurzName.clear();
        return kKeineKlasse;
    }
    // treffer is set before the sex check. A "b" row hit with an unknown sex therefore reports its
    // index while 99 is returned.
    if (treffer)
        *treffer = gefunden;
    if (sex != QLatin1String("m") && sex != QLatin1String("w"))
        return kKeineKlasse;
    const TKlassenZeile &k = klassen[static_cast<size_t>(gefunden)];
    langName = k.Bezeichnung;
    kurzName = k.KurzB;
    return k.Kennzahl;
}

std::vector<TKlassenZeile> KlassenLesen(const QSqlDatabase &db, const QString &tabelle, QString *fehler)
{
    std::vector<TKlassenZeile> out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The table name is one of the callers' fixed names, never user input.
    if (!q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY Kennzahl").arg(tabelle))) {
        if (fehler)
            *fehler = QStringLiteral("Die Klassentabelle kann nicht gelesen werden: %1").arg(q.lastError().text());
        return out;
    }
    const QSqlRecord rec = q.record();
    // Returns -1 for a missing column. The readers below then yield an empty text or 0 for that
    // field.
    auto spalte = [&](const char *name) {
        for (int i = 0; i < rec.count(); ++i)
            if (rec.fieldName(i).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    const int kz = spalte("Kennzahl"), bez = spalte("Bezeichnung"), kurz = spalte("KurzB"),
              sex = spalte("Geschlecht"), von = spalte("Alter von"), bis = spalte("Alter bis");
    auto text = [&](int i) { return i < 0 ? QString() : q.value(i).toString(); };
    auto zahl = [&](int i) { return i < 0 ? 0 : q.value(i).toInt(); };
    // NULL or non-numeric values read as 0 through toInt.
    while (q.next()) {
        TKlassenZeile z;
        z.Kennzahl = zahl(kz);
        z.Bezeichnung = text(bez);
        z.KurzB = text(kurz);
        z.Geschlecht = text(sex);
        z.AlterVon = zahl(von);
        z.AlterBis = zahl(bis);
        out.push_back(std::move(z));
    }
    return out;
}

} // namespace orvo
