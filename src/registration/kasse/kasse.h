#pragma once
// The cash desk of the target issue ("Scheibenausgabe"): a starter buys
// targets of the shooting types open to his class; each line is priced,
// the receipt is booked in the journal `Kassen` and one barcode label per
// target is printed. Several desks share the journal by desk number;
// deposits ("++") and withdrawals ("--") are booked there as well.
//
//   TKasse kasse(verbindung, setupdat, setupdatausw, dialoge);
//   kasse.Etikett = [&](int nr, const QString &kz) { ... };
//   if (!kasse.Aktivieren()) ...             // settings wrong: message shown
//   kasse.StarterOeffnen("17");               // the list of his types
//   kasse.KennzeichenEingeben("LG");
//   kasse.AnzahlEingeben("3");                // one line of the receipt
//   kasse.Abschliessen();                     // one transaction, then labels
//
// Money is held in integer cents. The journal keeps euros in `Epreis`
// (as every reader of the table expects); every booking is one transaction
// that numbers its rows after the last `ID` while it holds the write lock,
// so the journal keeps the order of booking also with several desks.
#include "core/reports/formprintit.h"
#include "core/settings/setupdat.h"
#include "platform/dialogs.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace orvo {

// A shooting type open to the starter: a row of the list.
struct TKassenAngebot {
    int dpId = 0;
    QString kz;                          // "K.Z."
    QString bezeichnung;
    std::optional<int> max;              // option "Nachkauf": targets a starter may hold
    std::optional<int64_t> preisCent;    // option "Preis": one target
    int anz = 0;                         // sold to him before
    int neu = 0;                         // in the open entry
    int64_t GPreisCent() const { return int64_t(neu) * preisCent.value_or(0); }
};

// A line of the open receipt, as it is booked.
struct TBonZeile {
    int anzahl = 0;
    QString kz;
    int64_t epreisCent = 0;
    QString bezeichnung;
};

class TKasse {
public:
    TKasse(std::function<QSqlDatabase()> verbindung, const TSetupdat &setupdat, const tSetupdatausw &setupdatausw,
           IUserDialogs &dialoge);

    // Called once per target after a receipt was booked (when
    // BarcodeDrucken is on): prints the target's label. False stops the
    // labels of that receipt (the printing told the user why).
    std::function<bool(int startnr, const QString &kz)> Etikett;
    bool BarcodeDrucken = true;

    // The parameters of the barcode design for one label: "STARTNR" and
    // "SCHEIBENKZ" (names compared in upper case), both as text.
    static TGiveParamsEvent EtikettParameter(int startnr, const QString &kz);

    // --- Refresh ---
    // On activation: the settings check (two code letters), the check for
    // codes given twice (listed in the memo), a "Klasse" row "keine" for every
    // type without one, the journal (created when missing) and the desk
    // password. False when the settings forbid the desk (message shown).
    bool Aktivieren();
    // "Daten aktualisieren" and a change of the desk number: the journal.
    bool Aktualisieren();
    bool Bereit() const { return m_bereit; }

    // --- Desk and password ---
    int Kassennr() const { return m_kassennr; }
    bool SetKassennr(int nr);   // 0..99
    bool PasswortGesetzt() const { return !m_passwort.isEmpty(); }
    // "Kassenbestand" may be used: no password, or it was typed correctly.
    bool BestandFreigegeben() const { return m_bestandFrei; }
    // "ok" of the password panel. A correct old clear-text password is
    // replaced by its hash.
    bool PasswortPruefen(const QString &eingabe);

    // --- The entry of one starter ---
    bool StarterOeffnen(const QString &startnrText);
    bool KennzeichenEingeben(const QString &kz);
    bool AnzahlEingeben(const QString &anzahlText);
    // Books the receipt and prints its labels; false when nothing was
    // booked (no line, or an error: message shown, the entry stays open).
    bool Abschliessen();
    // The button that clears the entry.
    void Leeren();

    bool EintragOffen() const { return m_startnr > 0; }
    bool AbschlussMoeglich() const { return EintragOffen() && !m_bon.empty(); }
    int Startnr() const { return m_startnr; }
    const std::vector<TKassenAngebot> &Angebote() const { return m_angebote; }
    int AktuellesAngebot() const { return m_aktuell; }   // -1: none
    const std::vector<TBonZeile> &Bon() const { return m_bon; }
    int64_t SummeCent() const { return m_summeCent; }
    QString SummeText() const;           // "Label4": "12,50 €"
    QString StarterText() const { return m_starterText; }     // "Panel1"
    QString SchiessartText() const { return m_schiessartText; } // "Panel3"
    // The lines of the memo: the instructions, the receipt, or the last
    // deposit.
    const QStringList &Memo() const { return m_memo; }
    static QStringList Anleitung();

    // --- Deposits, withdrawals, balances ---
    bool Einlage();
    bool Entnahme();
    // Balance of one desk or (nullopt) of all; nullopt on a database error.
    std::optional<int64_t> BestandCent(std::optional<int> kasse);
    // "Summe aller Kassen" / "Ausgewählte Kassennr.": shows the balance.
    bool BestandZeigen(bool alle);

    // Amounts as the desk writes them: "1.234,50" without grouping -> "1234,50".
    static QString Betrag(int64_t cent);

private:
    bool pruefen();
    // The targets a starter holds per code (upper case), all desks.
    static std::map<QString, int> verkauft(const QSqlDatabase &db, int startnr);
    // Takes what he holds now into the list; the reason when a line of the
    // open entry goes beyond the limit because of sales made meanwhile.
    std::optional<QString> nachkaufUeberschritten(const std::map<QString, int> &jetzt);
    bool journalSicherstellen(const QSqlDatabase &db);
    bool buchen(const QString &kz, int anzahl, int64_t epreisCent, const QString &text, std::optional<int> startnr);
    bool kassenbuchung(bool einlage);
    void fehler(const QString &text);

    std::function<QSqlDatabase()> m_verbindung;
    const TSetupdat &m_setupdat;
    const tSetupdatausw &m_setupdatausw;
    IUserDialogs &m_dialoge;

    bool m_bereit = false;
    int m_kassennr = 0;
    QString m_passwort;          // the stored KPW value (hash or old clear text)
    bool m_bestandFrei = true;

    int m_startnr = 0;
    QString m_starterText, m_schiessartText;
    std::vector<TKassenAngebot> m_angebote;
    int m_aktuell = -1;
    std::vector<TBonZeile> m_bon;
    int64_t m_summeCent = 0;
    QStringList m_memo;
};

} // namespace orvo
