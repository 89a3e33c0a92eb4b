/*
 * Reads the sorting form's discipline list and the bottom panel's values from the database, and
 * derives the other texts, the date filter's checks and the countdown from the values passed in.
 * LaufAuswahl changes the caller's entries in place, so the checkmark it adds shows in the list.
 */
#include "results/auswertung/sortierliste.h"

#include "platform/sql.h"
#include "platform/german.h"

#include <QRegularExpression>
#include <QSqlRecord>

#include <set>

namespace orvo {

// Zero and one have their own wording; any other count, negative ones included, goes into the
// plural text.
QString NeueErgebnisseText(int anzahl)
{
    if (anzahl == 0)
        return QStringLiteral("Keine neuen Ergebnisse vorhanden");
    if (anzahl == 1)
        return QStringLiteral("Neue Ergebnisse in einer Disziplin");
    return QStringLiteral("Neue Ergebnisse in %1 Disziplinen").arg(anzahl);
}

QString SucheLaeuftText()
{
    return QStringLiteral("Suche nach Ergebnissen läuft");
}

TSortierListe SortierListeLaden(const QSqlDatabase &db)
{
    TSortierListe liste;
    // Both queries use this filter: a discipline is offered only when selekt is 0 or NULL.
    const QString offen = QStringLiteral("(d.selekt = 0 OR d.selekt IS NULL)");
    // Ids already placed: the second query yields the first part's disciplines again, and a
    // repeated id from the join keeps only its first row.
    std::set<int> drin;
    for (const QSqlRecord &r :
         db::Zeilen(db, QStringLiteral("SELECT d.ID, d.Titel, d.mannschaft FROM Wettb_def d "
                                       "JOIN abf_sort_datum n ON n.id = d.ID WHERE ")
                            + offen + QStringLiteral(" ORDER BY d.Titel, d.ID"))) {
        const int id = r.value(0).toInt();
        if (!drin.insert(id).second)
            continue;
        liste.eintraege.push_back({id, r.value(1).toString(), db::JaNein(r.value(2)), true});
    }
    // Set before the unchecked rows are added, so it counts only disciplines with new results:
    // three of them give "Neue Ergebnisse in 3 Disziplinen" whatever follows.
    liste.status = NeueErgebnisseText(static_cast<int>(liste.eintraege.size()));
    for (const QSqlRecord &r : db::Zeilen(db, QStringLiteral("SELECT d.ID, d.Titel, d.mannschaft FROM Wettb_def d WHERE ")
                                                  + offen + QStringLiteral(" ORDER BY d.Titel, d.ID"))) {
        const int id = r.value(0).toInt();
        if (!drin.insert(id).second)
            continue;
        liste.eintraege.push_back({id, r.value(1).toString(), db::JaNein(r.value(2)), false});
    }
    return liste;
}

TLaufAuswahl LaufAuswahl(std::vector<TSortierEintrag> &eintraege, std::optional<std::size_t> ausgewaehlt)
{
    TLaufAuswahl a;
    if (eintraege.empty()) {
        a.meldung = QStringLiteral("Es wurde keine Auswahl getroffen");
        return a;
    }
    const bool keiner = std::none_of(eintraege.begin(), eintraege.end(), [](const auto &e) { return e.markiert; });
    // An index past the end, or no selection, checks nothing: ids stay empty and meldung stays
    // unset.
    if (keiner && ausgewaehlt && *ausgewaehlt < eintraege.size())
        eintraege[*ausgewaehlt].markiert = true;
    for (const TSortierEintrag &e : eintraege)
        if (e.markiert)
            a.ids.push_back(e.id);
    return a;
}

QString ZeitstempelText(const QVariant &wert)
{
    if (wert.isNull() || !wert.isValid())
        return QString();
    // Any text that reads as the number 0, such as "0" or "0.0", means not yet evaluated and shows
    // as empty.
    bool zahl = false;
    const double d = wert.toString().trimmed().toDouble(&zahl);
    if (zahl && d == 0.0)
        return QString();
    const auto zeit = FromIsoDateTime(wert.toString().trimmed());
    // A value that is not an ISO date and time is shown as stored.
    if (!zeit)
        return wert.toString();
    if (zeit->time() == QTime(0, 0))
        return GermanDate(zeit->date());
    return GermanDateTime(*zeit);
}

std::optional<TDisziplinAnzeige> DisziplinAnzeige(const QSqlDatabase &db, int id)
{
    const auto zeilen = db::Zeilen(
        db, QStringLiteral("SELECT Titel, Sortierung, zeitstempel, mannschaft, AlleKl FROM Wettb_def WHERE ID = :id"),
        {{QStringLiteral(":id"), id}});
    if (zeilen.empty())
        return std::nullopt;
    const QSqlRecord &r = zeilen.front();
    return TDisziplinAnzeige{r.value(0).toString(), r.value(1).toString(), ZeitstempelText(r.value(2)),
                             db::JaNein(r.value(3)), db::JaNein(r.value(4))};
}

QStringList DatumFilterEintraege()
{
    return {QStringLiteral("Alle"), QStringLiteral("Nur heute"), QStringLiteral("Nur die letzten 6Tage"),
            QStringLiteral("Datumsauswahl")};
}

QString DatumsauswahlText(const QDate &von, const QDate &bis)
{
    return QStringLiteral("Von ") + GermanDate(von) + QStringLiteral(" bis ") + GermanDate(bis);
}

std::optional<QDate> FilterDatumLesen(const QString &text)
{
    // Day and month take one or two digits and the year four. The pattern alone accepts day 31 in
    // a 30-day month; isValid below rejects it.
    static const QRegularExpression muster(QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})\\s*$"));
    const auto m = muster.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString FilterDatumVorgabe(const QDate &datum)
{
    // The comparison is strict: the cutoff date itself and an invalid date give an empty box.
    return datum.isValid() && datum > QDate(1990, 1, 1) ? GermanDate(datum) : QString();
}

std::optional<QString> DatumsbereichPruefen(const QString &von, const QString &bis)
{
    // The von date is checked first, so with both invalid only von is named; equal dates pass.
    const auto v = FilterDatumLesen(von);
    if (!v)
        return QStringLiteral("\"%1\" ist kein gültiges Datum (TT.MM.JJJJ).").arg(von.trimmed());
    const auto b = FilterDatumLesen(bis);
    if (!b)
        return QStringLiteral("\"%1\" ist kein gültiges Datum (TT.MM.JJJJ).").arg(bis.trimmed());
    if (*v > *b)
        return QStringLiteral("Das Datum \"von\" liegt nach dem Datum \"bis\".");
    return std::nullopt;
}

void TAutoSortierung::Einschalten()
{
    // Tick brings this to 0 after ten calls and reports the run on the eleventh.
    m_rest = 10;
}

bool TAutoSortierung::Tick()
{
    if (m_rest <= 0) {
        m_rest = 600;
        return true;
    }
    --m_rest;
    return false;
}

QString TAutoSortierung::Beschriftung() const
{
    // Minutes and seconds without padding: 125 seconds give "2:5".
    return QStringLiteral("Zeit bis zu nächsten Sortieren: %1:%2").arg(m_rest / 60).arg(m_rest % 60);
}

} // namespace orvo
