#pragma once
// The queries and changes of the starter list: the list's filter (weapon
// entry, start number, pass number, place, club number, names, registration
// period) as one statement with bound values, its sort orders, the weapon
// entries, and the changes the list makes: deleting one starter, deleting
// the starters shown, changing a start number.
//
// Typed values never become SQL text: a trailing "*" of a pass number,
// place, club number or name turns into "%" and the value is then compared
// with LIKE, otherwise with "=" (the columns compare without regard to
// case). A start number that is no whole number finds nobody.
#include "core/settings/setupdat.h"
#include "platform/dialogs.h"
#include "registration/starter/mitgliederzugriff.h"
#include "platform/sql.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace orvo {

// The entries of the weapon list. Start-number mode 1: "AKTIVE WAFFEN(" with
// the abbreviation and a blank of every active weapon and ")", then one entry
// per weapon, then "ALLE WAFFEN". Mode 0: "ALLE WAFFEN" only.
QStringList WaffenfilterEintraege(const QSqlDatabase &db, int startnummernModus);
QString AlleWaffen();   // "ALLE WAFFEN"

// What the filter inputs hold, as typed. Dates "TT.MM.JJJJ", times "hh.mm";
// the places of an input mask not typed yet ("_" or blanks) are ignored.
struct TStarterFilter {
    QString waffe = AlleWaffen();
    QString startnr;
    QString passnr;
    QString ort;
    QString vereinsnr;
    QString nachname;
    QString vorname;
    QString vonDatum, vonZeit;   // from (time default 00.00)
    QString bisDatum, bisZeit;   // before (time default 23.59)
};

// The sort list: "STARTNR", "PASSNR", "NACHNAME", "VEREINSNR",
// "VEREINSNAME", "KLASSE", "CHRONOLOGISCH".
enum class TStarterSortierung { Startnr, Passnr, Nachname, Vereinsnr, Vereinsname, Klasse, Chronologisch };
const QStringList &StarterSortierungNamen();
std::optional<TStarterSortierung> StarterSortierungAusName(const QString &name);
// The grid column whose title shows the order ("Startnr", "Passnr",
// "Nachname", "Vereinsnr", "VName", "KLasse"; none for CHRONOLOGISCH).
QString StarterSortierungSpalte(TStarterSortierung s);

struct TStarterAbfrage {
    QString sql;
    db::TParameter parameter;
};

// The list: every column of Starter and the club's name as VName, only
// starters whose club exists and whose start number is above 0.
// CHRONOLOGISCH is the order of registration (Zeit_neu, then start number).
TStarterAbfrage StarterAbfrage(const TStarterFilter &filter, TStarterSortierung sortierung);
// The start numbers the same filter shows.
std::vector<int> GefilterteStartnummern(const QSqlDatabase &db, const TStarterFilter &filter);

// The lines of the memo "FILTERMEMO" of a printed starter list: the weapon
// entry, the inputs given and the registration period as shown (a period
// input with nothing typed prints nothing).
QStringList FilterMemoZeilen(const TStarterFilter &filter);

// The day statistics "Tagesstatistik für": a weapon entry of the list's
// weapon list and a period (dates "TT.MM.JJJJ", times "hh.mm"; times default
// to 00.00 and 23.59, a date that is no date sets no bound).
struct TTagesstatistik {
    QString waffe = AlleWaffen();
    QString vonDatum, vonZeit, bisDatum, bisZeit;
};
// The statement of a dataset of a day-statistics design by its name
// ("QRYSTARTER": starters and prices per weapon and class, columns awaffe,
// Bezeichnung, userklbez, anz, sumpreis; "QUERY1": result booklets wanted,
// column ergheft; "QRYDOPPELST": shooters registered twice for FS or ZS,
// column doppelcnt);
// nullopt for any other dataset (it stays as designed).
std::optional<TStarterAbfrage> TagesstatistikAbfrage(const QString &datensatz, const TTagesstatistik &t);
// The lines of "FILTERMEMO" of the day statistics: the weapon entry and the
// period as shown, without the inputs where nothing was typed.
QStringList TagesstatistikMemoZeilen(const TTagesstatistik &t);

// The designs of group "Anmeldung" the list's menu "Auswertungen" offers,
// in id order.
struct TListenDesign {
    int id = 0;
    QString bez, typ, beschreibung;
};
std::vector<TListenDesign> AnmeldungsAuswertungen(const QSqlDatabase &db);

// The registration period as the filter reads it; nullopt for a date that
// is not a date.
std::optional<QDateTime> FilterZeitpunkt(const QString &datum, const QString &zeit, QTime vorgabe);

// The grid's columns, in their order.
const QStringList &StarterSpalten();

// Which grid columns the list shows: the weapon only with one start number
// per weapon, postcode and place not while dragging, the club-championship
// columns (Kl_Geb_Verein, VerMsVnr) only with the club championship, the
// Gau-championship columns (Kl_Geb_Gau, GauMsVnr) only with the Gau
// championship, the result-booklet column only in festival mode, the bank
// columns not when the settings hide bank data.
std::vector<bool> SichtbareStarterSpalten(const TSetupdat &setupdat, bool ziehen);

// The rows of the list for the grid; the sorted column's title is bold and
// italic. Dates are shown as "TT.MM.JJJJ", Yes/No as "Ja"/"Nein".
class TStarterModell : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void Setzen(std::vector<std::vector<QVariant>> zeilen);
    void SetSortierung(std::optional<TStarterSortierung> s);
    // "Mgl.-Nr." over the pass-number column in member-number mode.
    void SetMitgliedsnummerModus(bool an);

    int Startnr(int zeile) const;
    QVariant Wert(int zeile, const QString &spalte) const;
    // The first row whose column holds this value (-1: none).
    int Suchen(const QString &spalte, const QVariant &wert) const;

private:
    std::vector<std::vector<QVariant>> m_zeilen;
    std::optional<TStarterSortierung> m_sortierung = TStarterSortierung::Startnr;
    bool m_mitgliedsnummer = false;
};

// What a take-over of the member database stored.
struct TMitgliederUebernahme {
    int gespeichert = 0;
    QStringList nichtGespeichert;   // "<number> <surname>, <first name>"
};

// A computed IBAN that must be checked by hand.
struct TIbanPruefung {
    int startnr = 0;
    QString iban;
    QString hinweis;
};

class TStarterListe {
public:
    TStarterListe(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge);

    // The list as the window shows it: the filter and order, the rows.
    TStarterFilter Filter;
    TStarterSortierung Sortierung = TStarterSortierung::Startnr;
    TStarterModell &Modell() { return m_modell; }
    const TStarterModell &Modell() const { return m_modell; }
    // Reads the rows of the filter and order. A database error is shown and
    // leaves the list empty; false then.
    bool Oeffnen();
    // The statement and values of the list as shown (a printed starter
    // list runs it).
    TStarterAbfrage Abfrage() const { return StarterAbfrage(Filter, Sortierung); }
    // The start numbers the list shows, in its order.
    std::vector<int> Startnummern() const;
    // "<n> Starter".
    QString AnzahlText() const;
    // The row to position on for a start number: by start number when
    // sorted by start number, by the starter's club number when sorted by
    // club number, otherwise by start number (-1: not in the list).
    int Position(int startnr) const;

    // "IBAN-Ergänzen": asks, then computes IBAN and BIC for every starter
    // without IBAN (empty or missing) whose bank code is in the bank-code
    // table, in one transaction. The computed IBANs that need a check are
    // listed in a message and returned; nullopt when declined or on error.
    std::optional<std::vector<TIbanPruefung>> IbanErgaenzen();
    static QString FrageIban();

    // "Mitgliederdatenbank übernehmen": every member of the member database
    // becomes a starter (start number = member number, the own club, the
    // class of birth date and sex), replacing all starters. Without an own
    // club number (or one missing from the clubs) nothing is deleted; with
    // starters it asks twice; it asks whether bank data come along. The
    // delete and every insert run in one transaction; a member that cannot
    // be stored under his number takes the next free one (at most 50 tries)
    // and is named when he still cannot be stored. nullopt when nothing was
    // changed.
    std::optional<TMitgliederUebernahme> MitgliederUebernehmen(TMitgliederZugriff &zugriff, const TSetupdat &setupdat,
                                                               const TKlassenBestimmung &klasse);
    static QString KeineEigeneVereinsnr();
    static QString EigenerVereinFehlt(const QString &vereinsnr);
    static QString FrageMitglieder1();
    static QString FrageMitglieder2();
    static QString FrageBank();

    // "Löschen": asks (with results as a warning) and deletes the starter
    // with his results and team memberships. True when deleted.
    bool Loeschen(int startnr);

    // "Alle löschen": asks twice, then deletes exactly these starters (the
    // ones the list shows) by their numbers in one transaction. The number
    // deleted; nullopt when declined.
    std::optional<int> AlleLoeschen(const std::vector<int> &startnummern);

    // "Startnr. ändern": asks the new number (caption: the surname). A
    // whole number above 0 not in use is taken; results, team memberships,
    // options, targets issued and sold, final sheets and rankings follow
    // the starter.
    // The new number; nullopt when cancelled or refused (with a message).
    std::optional<int> StartnrAendern(int alt);

    static QString FrageLoeschen(int startnr);            // "Schütze Nr. <n> (keine Ergebnisse) wirklich löschen?"
    static QString FrageLoeschenMitErgebnissen(int startnr);
    static QString FrageAlleLoeschen1();
    static QString FrageAlleLoeschen2();
    static QString StartnrUngueltig(const QString &eingabe);
    static QString StartnrVergeben(int startnr);

private:
    std::function<QSqlDatabase()> m_verbindung;
    IUserDialogs &m_dialoge;
    TStarterModell m_modell;
};

} // namespace orvo
