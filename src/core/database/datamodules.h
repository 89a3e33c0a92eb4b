#pragma once
// The further data modules over the connection of TDMWK:
//   TDam1      - shared queries of registration, clubs, classes, weapons,
//                event options and the prize payout;
//   TDMReport  - the print definitions with their disciplines and the
//                rankings that stored ranking designs print from;
//   TDM_ReOpen - the reload of all shared datasets after an open.
#include "core/database/abfrage.h"

#include <QString>

namespace orvo {

class TDMWK;

class TDam1 {
public:
    // Registers with `dmwk` for the reload; loads the datasets when the
    // connection is open already.
    explicit TDam1(TDMWK &dmwk);
    ~TDam1();
    TDam1(const TDam1 &) = delete;
    TDam1 &operator=(const TDam1 &) = delete;

    // Closes and opens Klassen, Waffen, QryVerein, QryVeranst, then takes
    // the database path. Throws db::TDatenbankFehler.
    void AbfragenNeuOeffnen();

    // Path of the database file, taken at the last AbfragenNeuOeffnen; the
    // starter list exports into its folder.
    const QString &Datenbankpfad() const { return m_datenbankpfad; }

    // Deletes a club after the confirmation; the database deletes its
    // starters (with their results) and teams with it. False when the user
    // does not confirm with OK (nothing happens, no message). Throws
    // db::TDatenbankFehler.
    bool VereinLoeschen(const QString &vereinsnr);
    static QString VereinLoeschenFrage();

    TAbfrage qry1erg;    // results of one starter (:pstartnr > 0) or all
    TAbfrage QryVerein;  // clubs that have a number, by number
    TAbfrage Klassen;    // Klasse by Kennzahl
    TAbfrage Waffen;     // DISZIP
    TAbfrage Workqry;    // free query
    TAbfrage QryVeranst; // event options
    TAbfrage QryAusz;    // prize payout rows

private:
    TDMWK &m_dmwk;
    QString m_datenbankpfad;
};

class TDMReport {
public:
    explicit TDMReport(TDMWK &dmwk);
    ~TDMReport();
    TDMReport(const TDMReport &) = delete;
    TDMReport &operator=(const TDMReport &) = delete;

    // Closes and opens ADS1, then AQRaenge for the current ADS1 row.
    // Throws db::TDatenbankFehler.
    void RanglistenAbfragenOeffnen();

    // Moves to a row of ADS1 and opens AQRaenge for its discipline.
    void Ads1Gehe(int zeile);
    int Ads1Zeile() const { return m_ads1Zeile; }

    TAbfrage ADS1;     // every print definition with its discipline
    TAbfrage AQRaenge; // rankings of the current discipline (:Id)

private:
    TDMWK &m_dmwk;
    int m_ads1Zeile = 0;
};

// The SQL of AQRaenge: the rankings of discipline :Id with the starters'
// names and clubs, by rank.
QString RanglistenSql();

class TDM_ReOpen {
public:
    // The reload after a successful open: AbfragenNeuOeffnen of Dam1,
    // TabellenNeuOeffnen of DMWK, the signal DatenNeuLaden for the windows,
    // RanglistenAbfragenOeffnen of DMReport (each module only when it
    // exists). False with `fehler` set when a dataset fails to load.
    static bool DatenNeuLaden(TDMWK &dmwk, QString *fehler);
};

} // namespace orvo
