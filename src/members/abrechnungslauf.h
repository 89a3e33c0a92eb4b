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
