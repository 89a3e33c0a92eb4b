#pragma once
// The billing run: checks the bank data of the members who pay by direct
// debit, writes one SEPA direct-debit file with one debit per member whose
// open fee entries sum to more than 0, books exactly those entries as paid on
// the collection date, and shows the lists of the run (designs found by
// title). Amounts are integer cents.
//
// The file and the booking stand or fall together: the entries are booked in
// one transaction that is committed only once the file's bytes are on disk
// beside the target, and the file is put in place after the commit. A file
// that cannot be written books nothing; a failed commit drops the new file
// (a former file of that name stays). Nothing is written before the checks
// and the creditor's account have passed. Every refusal and failure is shown
// and written to the log.
//
// A run ended from outside (killed, a crash, a power cut) leaves the two in
// agreement too: before the file is begun the run notes its target in the
// member database (table LastschriftdateiOffen), the transaction that books
// adds the name and checksum of the new file, and the note goes once the file
// is in place. AbrechnungslaufNachholen, called at the program's start and at
// the start of every run, finishes what such a note names: the file of a run
// that booked is put in place, the new file of a run that did not is removed
// (a former file stays), and the user is told.
#include "members/setupdaten.h"
#include "platform/dialogs.h"
#include "shared/bank/sepalastschrift.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace orvo {

// The titles of the designs the run shows.
inline const QString kDesignAbrechnungsliste = QStringLiteral("Abrechnungsliste");
inline const QString kDesignBankverbindungscheck = QStringLiteral("Bankverbindungscheck");
inline const QString kDesignBankleitzahlencheck = QStringLiteral("Bankleitzahlencheck");
inline const QString kDesignRechnungen = QStringLiteral("Alle Rechnung ohne Bankeinzug");

// What the window hands to a run.
struct TAbrechnungsAuftrag {
    QString Faelligkeit;          // "Fälligkeitsdatum:" as typed (TT.MM.JJJJ)
    QString Dateiname;            // the file for the bank
    bool ListeDrucken = true;     // "Vorher Liste mit alle Beträgen drucken"
    bool BicPruefen = true;       // "BIC-Nummer überprüfen"
    bool AlsBezahltBuchen = true; // "Lastschriften als bezahlt buchen"
};

enum class TLaufErgebnis {
    Beendet,       // the run went through (with or without debits)
    Fehler,        // refused or failed: nothing written, nothing booked
    Abgebrochen,   // the user stopped it: nothing written, nothing booked
};

// One open fee entry.
struct TOffenerBeitrag {
    int BeId = 0;
    qint64 Cent = 0;
    QString Bezeichnung;
    QString Notiz;
};

// The debit of a member from its open entries in the order given: the sum,
// the remittance text (first description, then for every further entry its
// amount, description and note) and the end-to-end basis.
TSepaDebit DebitAusBeitraegen(int mgNr, const QString &name, const QString &vorname,
                              const std::vector<TOffenerBeitrag> &eintraege);

// An amount in the general number format: "42,5", "10", "-3,05".
QString AllgemeinerBetrag(qint64 cent);

// The collection date from its text; nullopt when it is no valid date.
std::optional<QDate> FaelligkeitLesen(const QString &text);
QString FaelligkeitFehler(const QString &text);

// What the BIC check says when no bank codes are loaded (and where to load them).
QString KeineBankleitzahlenMeldung();

// The creditor's account checked: a German text naming each setting that is
// missing or not valid, empty when all is well.
QString GlaeubigerPruefen(const TGlaeubigerKonto &konto);

// The points of a run between which it can be ended from outside.
enum class TLaufSchritt {
    VorDerDatei,       // the run is noted, its file not yet begun
    DateiBereit,       // the file's bytes on disk beside the target, nothing booked
    Gebucht,           // the bookings committed, the file not yet in place
    DateiEingesetzt,   // the file in place, the note not yet removed
};

// What AbrechnungslaufNachholen found and did.
struct TNachholung {
    // German for the user, one paragraph per run: what was finished, what
    // is still open and what to do. Empty when no run was left unfinished.
    QString Text;
    // Something could not be finished (a folder missing or write-protected,
    // the database not writable): a later start tries again.
    bool Offen = false;
    // Something is open or lost that the user must see to (shown as a warning).
    bool Warnung = false;
    // The files of booked runs that are still not in place: a new run does
    // not replace them.
    QStringList OffeneZiele;
};

// Finishes the runs that were ended from outside (see above): a file whose
// bookings were committed goes in place (or its note is removed when the file
// there is already that one), the new file of a run that never booked is
// removed. A note whose file cannot be put in place (folder gone or
// write-protected, disk full) stays, so that a later start finishes it; with a
// database that cannot be written (or that another program holds locked) the
// files are put in place and every note stays. Nothing is reported done that
// is not.
TNachholung AbrechnungslaufNachholen(const QSqlDatabase &db);
// The same at the program's start: the text, if any, shown through `dialoge`.
void AbrechnungslaufNachholen(const QSqlDatabase &db, IUserDialogs &dialoge);

class TAbrechnungslauf {
public:
    TAbrechnungslauf(std::function<QSqlDatabase()> verbindung, const tSetupdaten &setupdaten, IUserDialogs &dialoge);

    // Shows the preview of the design with this id (set by the program).
    std::function<void(int qrdId)> Vorschau;
    // Shows the preview of the list of all amounts and returns once the user
    // has closed it: nothing is written or booked while it is on screen.
    // Not set: `Vorschau`.
    std::function<void(int qrdId)> VorschauAbwarten;
    // Called whenever the log changed during a run.
    std::function<void(const QStringList &protokoll)> ProtokollGeaendert;
    // Clock and ids of the file (tests fix them).
    std::function<QDateTime()> Jetzt;
    std::function<QString()> NeueId;
    // Called at each point of TLaufSchritt (tests end the run there).
    std::function<void(TLaufSchritt)> Schritt;

    // "Start Abrechnungslauf".
    TLaufErgebnis RunBilling(const TAbrechnungsAuftrag &auftrag);

    const QStringList &Protokoll() const { return m_protokoll; }

    static QString Strichlinie() { return QString(40, u'-'); }

private:
    bool DesignZeigen(const QString &titel, bool abwarten = false);
    void Log(const QString &zeile);
    // A line that names something missing (a design): it stays in the log
    // when the log is cleared later in the run.
    void Hinweis(const QString &zeile);
    void LogLeeren();
    void Fehler(const QString &text);
    TLaufErgebnis Rechnungen(const QSqlDatabase &db);

    std::function<QSqlDatabase()> m_verbindung;
    const tSetupdaten &m_setupdaten;
    IUserDialogs &m_dialoge;
    QStringList m_protokoll;
    QStringList m_hinweise;
};

} // namespace orvo
