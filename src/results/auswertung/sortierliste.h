#pragma once
// The rules of the sorting form without its widgets: the list of the
// disciplines it offers, the choice a run evaluates, the bottom panel's
// values, the date filter's items and the automatic run's countdown.
#include "results/auswertung/einstellungen.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvo {

struct TSortierEintrag {
    int id = 0;
    QString titel;
    bool mannschaft = false;
    bool markiert = false;
    bool operator==(const TSortierEintrag &) const = default;
};

struct TSortierListe {
    std::vector<TSortierEintrag> eintraege;
    QString status;
};

// Every offered discipline (not locked for sorting): first, checked, those
// with results newer than their last evaluation, then, unchecked, the
// others; both parts in title order.
TSortierListe SortierListeLaden(const QSqlDatabase &db);
// "Keine neuen Ergebnisse vorhanden", "Neue Ergebnisse in einer Disziplin",
// "Neue Ergebnisse in <n> Disziplinen".
QString NeueErgebnisseText(int anzahl);
QString SucheLaeuftText();   // "Suche nach Ergebnissen läuft"

// The disciplines a run evaluates, in list order: the checked ones; with
// none checked, the selected item is checked first. An empty list gives the
// message "Es wurde keine Auswahl getroffen".
struct TLaufAuswahl {
    std::vector<int> ids;
    std::optional<QString> meldung;
};
TLaufAuswahl LaufAuswahl(std::vector<TSortierEintrag> &eintraege, std::optional<std::size_t> ausgewaehlt);

// The bottom panel: the current discipline.
struct TDisziplinAnzeige {
    QString titel;
    QString sortierung;
    QString letzteSortierung;   // date and time of the last evaluation, empty when none
    bool mannschaft = false;
    bool alleKlassen = false;
};
std::optional<TDisziplinAnzeige> DisziplinAnzeige(const QSqlDatabase &db, int id);
// A stored zeitstempel as shown: "dd.MM.yyyy hh:mm:ss", the date alone at
// midnight, empty for none or 0.
QString ZeitstempelText(const QVariant &wert);

// Date filter items.
QStringList DatumFilterEintraege();   // "Alle", "Nur heute", "Nur die letzten 6Tage", "Datumsauswahl"
// "Von <von> bis <bis>" (dd.MM.yyyy).
QString DatumsauswahlText(const QDate &von, const QDate &bis);
// A date typed into the date filter dialog: "dd.mm.yyyy", a valid date with
// a four-digit year; nullopt otherwise.
std::optional<QDate> FilterDatumLesen(const QString &text);
// The text a date box starts with: the date when it is after 01.01.1990,
// else empty.
QString FilterDatumVorgabe(const QDate &datum);
// The checks of the dialog's OK: nullopt when both dates are valid and in
// order, else the message.
std::optional<QString> DatumsbereichPruefen(const QString &von, const QString &bis);

// The countdown of the automatic run ("Automatisch sortieren in").
class TAutoSortierung {
public:
    static QString Ausgeschaltet() { return QStringLiteral("Automatisch sortieren in"); }
    // Ticked: 10 seconds to the first run.
    void Einschalten();
    // One second passed. True when a run is due now; the next one is then
    // due in 600 seconds.
    bool Tick();
    int Restsekunden() const { return m_rest; }
    // "Zeit bis zu nächsten Sortieren: m:s" without leading zeros.
    QString Beschriftung() const;

private:
    int m_rest = 0;
};

} // namespace orvo
