#pragma once
// TDMWK: the one connection of the competition program to its competition
// database, its shared datasets, and the sheet-code services that turn a
// scanned barcode into a start number and a combination of shooting types.
//
// Getting a connection and running a bound statement in a transaction:
//
//   TDMWK dmwk(dialoge);                         // created first at start-up
//   TDam1 dam1(dmwk);                            // further data modules
//   if (!dmwk.DatenbankOeffnen(pfad, true)) ...  // opens, upgrades, reloads
//   QSqlDatabase db = dmwk.Verbindung();
//   db::TTransaktion t(db);
//   db::Ausfuehren(db, "UPDATE Starter SET Ort = :ort WHERE Startnr = :nr",
//                  {{":ort", ort}, {":nr", nr}});
//   t.Commit();
//
// Windows that show data from the database connect to DatenNeuLaden(),
// which is emitted after every successful open once the datasets of the
// data modules are loaded again (the main menu rebuilds its nodes there).
#include "platform/dialogs.h"
#include "core/database/abfrage.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <functional>

namespace orvo {

class TDam1;
class TDMReport;
class TVorabVerbindung;

class TDMWK : public QObject {
    Q_OBJECT
public:
    // Messages of the open and of the sheet-code services go to `dialoge`.
    explicit TDMWK(IUserDialogs &dialoge, QObject *parent = nullptr);
    ~TDMWK() override;

    // The dialogs the data modules tell and ask through.
    IUserDialogs &Dialoge() const { return m_dialoge; }

    // The connection (invalid while no database is open).
    QSqlDatabase Verbindung() const;
    bool Verbunden() const;
    // Path of the open database file (empty when none is open).
    const QString &DatenQuelle() const { return m_pfad; }
    // The German text of the last failure of DatenbankOeffnen.
    const QString &LetzterFehler() const { return m_letzterFehler; }
    // The upgrade steps that the last open carried out (empty when the file
    // was up to date).
    const QStringList &LetzteAktualisierung() const { return m_aktualisierung; }

    // How long a statement waits for a lock of another program (ms).
    static constexpr int kSperrWartezeit = 5000;
    void SetSperrWartezeit(int ms) { m_sperrWartezeit = ms; }

    // Opens the competition database at `pfad`: an open connection is closed
    // first (with a warning), the file is checked (an Access file or any
    // other file is refused and not touched), the schema is brought up to
    // date and every dataset is loaded again. False when any of this fails;
    // the message is shown when `fehlerMelden` is set and kept in
    // LetzterFehler() in any case. With `vorab`, a connection it opened to
    // the same file beside the start is taken over: only the datasets are
    // loaded then. A file that opens but cannot be written (read-only file
    // or folder) is told once when `fehlerMelden` is set
    // (db::SchreibschutzHinweis).
    bool DatenbankOeffnen(const QString &pfad, bool fehlerMelden, TVorabVerbindung *vorab = nullptr);
    void DatenbankSchliessen();

    // Closes and opens ADOTStarter, ADOTableWKGr, ADOQueryWK.
    void TabellenNeuOeffnen();

    // Values of a new Wettk row (the table carries the same defaults).
    static QVariantMap WettkVorgaben();

    // Sheet-code services, called in this order by the barcode entry.
    // `text` is trimmed; the digit run found is the start number (removed
    // from the text when the starter exists).
    bool StartnummerSuchen(QString &text, QString &nachname, int &startnummer);
    // Reads pairs of letters A-Z from the front of `text` (upper-cased in
    // place) as sheet codes into Kombination; `scheibentyp` gets the target
    // type (0..13) of the last code read.
    bool KennbuchstabenAuswerten(QString &text, quint8 &scheibentyp);
    // The names (Bezeichnung) of the shooting types of Kombination, in order.
    QStringList KombinationAnzeigen() const;
    // Checks that the shooting types of Kombination fit on one sheet run.
    bool KombinationPruefen(int &schussProZwSumme, int &gesamtSchuss);

    static constexpr int kMaxKombinationen = 20;
    // Shooting types (Wettk.DP_ID) of the codes scanned last; the first 0
    // ends the list; the 21st entry is always 0.
    std::array<int, kMaxKombinationen + 1> Kombination{};

    // Datasets.
    TAbfrage ADOTStarter;  // table Starter
    TAbfrage ADOTableWKGr; // table Wettk in Bezeichnung order
    TAbfrage ADOQueryWK;   // select * from wettk order by bezeichnung
    TAbfrage ADWettk;      // select * from Wettk
    TAbfrage ADScheiben;   // select * from Scheiben
    TAbfrage ADErg;        // select * from Ergebnis
    TAbfrage ADZuO;        // select * from Zuordnung
    TAbfrage ADTemp;       // free dataset for other windows

    // Data modules that take part in the reload (set by their constructors).
    TDam1 *Dam1 = nullptr;
    TDMReport *DMReport = nullptr;

signals:
    // After a successful open, once the datasets are loaded again.
    void DatenNeuLaden();

private:
    // Loads every dataset of the open database; `scheitern` ends a failed open.
    bool DatenLaden(const std::function<bool(const QString &)> &scheitern);
    // The notice of a database that cannot be written.
    void SchreibschutzMelden(bool melden);

    IUserDialogs &m_dialoge;
    QString m_verbindungsName;
    QString m_pfad;
    QString m_letzterFehler;
    QStringList m_aktualisierung;
    int m_sperrWartezeit = kSperrWartezeit;
};

} // namespace orvo
