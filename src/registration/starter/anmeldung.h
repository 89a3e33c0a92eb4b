#pragma once
// The rules of starter registration without a window: checking the inputs
// in their fixed order, the weapon change, the number of a starter without
// federation pass ("F", two digits of the club number, five running
// digits), the duplicate question and the save with the next free start
// number.
//
// Numbers are taken inside the write transaction of the new row (BEGIN
// IMMEDIATE: one desk writes at a time, another waits for the lock), so two
// registration desks on one database never get the same start number or
// pass-less number; a key conflict with a writer outside this rule is
// retried with the next number.
#include "platform/dialogs.h"
#include "core/settings/setupdat.h"
#include "registration/starter/mitgliederzugriff.h"
#include "shared/bank/blz.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace orvo {

// The inputs of the registration form.
struct TStarterDaten {
    int Startnr = 0;          // 0: new starter ("NEU")
    bool Passlos = false;     // no federation pass: the number is made at the save
    QString Passnr;
    QString Waffe;
    QString Nachname;
    QString Vorname;
    QString LKZ;
    QString Plz;
    QString Ort;
    QString Strasse;
    QDate Geburtsdatum;       // invalid: none entered
    bool GeburtsdatumZiffern = false; // the input holds a digit
    QString Geschlecht;       // "M", "W" or empty
    QString Klasse;
    QString Vereinsnr;
    QString TeilnahmeVerein = QStringLiteral("N"); // "J", "N" or blank
    QString VerMsVnr;
    bool OffenVerein = false; // club championship in the open class "S"
    QString KlVerein;
    QString TeilnahmeGau = QStringLiteral("N");
    QString GauMsVnr;
    bool OffenGau = false;
    QString KlGau;
    QString Schema;
    QString Blz;
    QString Kontonr;
    QString Iban;
    QString Bic;
};

// The settings that registration follows (taken from the settings record
// and the layout of the member source).
struct TAnmeldeRegeln {
    int StartnummernModus = 0;          // 1: one start number per weapon
    bool GeburtsdatumPflicht = true;
    bool VereinsMeisterschaft = false;
    bool GauMeisterschaft = false;
    bool SchemaEingabe = false;
    bool ErgebnisheftVorgabe = false;   // Erg_Heft of a new starter
    bool MitgliedsnummerModus = false;  // member numbers instead of pass numbers
    QString PassnummerBezeichnung = QStringLiteral("Passnummer");   // the word in messages
    static TAnmeldeRegeln AusEinstellungen(const TSetupdat &setupdat, const TMitgliederQuelle &quelle);
};

// The input a refusal points at.
enum class TFeld { Keins, Nachname, Geburtsdatum, Geschlecht, Vereinsnr, TeilnahmeVerein, TeilnahmeGau, GauMsVnr, Schema, Waffe };

struct TPruefFehler {
    QString Text;
    TFeld Feld = TFeld::Keins;
    bool operator==(const TPruefFehler &) const = default;
};

// What the pass-number dialog decides when it is closed.
struct TPassnrEntscheidung {
    bool Schliessen = false;
    QString EnteredNumber;
    QString StartNumber; // "NEU" or the start number of a registered starter
};

// A pass-less shooter who registered before (candidate of the look-up).
struct TKandidat {
    QString Passnr;
    int Startnr = 0;
    QString Nachname;
    QString Vorname;
    QString Geschlecht;
    QDate Geburtsdatum;
    QString Vereinsnr;
};

// "BLZ+Kto -> IBAN + BIC": the BIC of the bank code and the IBAN by the
// bank's IBAN rule, or the reason it cannot be computed.
struct TBankdatenBerechnung {
    QString Fehler;              // German text when refused (nothing computed)
    QString Bic;                 // empty when the bank code is not in the table
    TIbanVorschlag Vorschlag;    // marked for checking when the bank has a rule of its own
};

class TAnmeldung {
public:
    TAnmeldung(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge);

    void SetRegeln(const TAnmeldeRegeln &regeln) { m_regeln = regeln; }
    const TAnmeldeRegeln &Regeln() const { return m_regeln; }

    // The candidate picker of a pass-less registration: returns the picked
    // candidate's pass number, nullopt for "nicht vorhanden". Without one
    // a new number is always made.
    std::function<std::optional<QString>(const std::vector<TKandidat> &)> KandidatWaehlen;

    // Checks the inputs in order; the first refusal (text and input), or
    // nullopt when the inputs may be saved.
    std::optional<TPruefFehler> Pruefen(const TStarterDaten &d) const;

    // The whole save: checks (messages through the dialogs), weapon change,
    // pass-less number, duplicate question, write. On success `d.Startnr`
    // and `d.Passnr` hold what was stored and the result is true. `feld`
    // receives the input a refusal points at.
    bool Speichern(TStarterDaten &d, TFeld *feld = nullptr);

    // The stored starter; nullopt when the number is not registered.
    std::optional<TStarterDaten> Laden(int startnr) const;
    bool StarterVorhanden(int startnr) const;

    // The start number a new starter gets now: the highest stored one plus 1
    // (1 for an empty table); lower free numbers are not reused.
    int NaechsteStartnummer() const;

    // The next pass-less number of the prefix "F" + the first two characters
    // of the club number, over the clubs of every number. Stored numbers of
    // that prefix whose rest is not a number are passed over.
    QString NaechstePasslosNummer(const QString &vereinsnr) const;

    // Earlier pass-less starters with this birth date (1 January 1900 when
    // none is given) whose surname begins with the same two letters.
    std::vector<TKandidat> Kandidaten(const QString &nachname, const QDate &geburtsdatum) const;

    // A starter other than `eigeneStartnr` with this pass number (and, in
    // mode 1, this weapon).
    bool PassnummerVergeben(const QString &passnr, const QString &waffe, int eigeneStartnr) const;

    // The how-manieth registration of this pass number a new row is.
    int NaechsteMehrfachnummer(const QString &passnr) const;

    // True when the starter has results.
    bool HatErgebnisse(int startnr) const;

    // Active weapons (Abkuerzung, Bezeichnung) in table order.
    std::vector<std::pair<QString, QString>> AktiveWaffen() const;
    // Every weapon's Abkuerzung (the list of the form in mode 1).
    QStringList AlleWaffen() const;
    // Short names of the classes in Kennzahl order.
    QStringList Klassen() const;

    // The sentence of an unknown pass number: the word of the member source
    // ("Passnummer", "Mitgliedsnummer") and the number.
    static QString NichtGefunden(const QString &bezeichnung, const QString &nummer);

    // The checks run when the pass-number dialog is closed: empty input,
    // pass-less, pass (member) number, start number. Messages through the
    // dialogs; `zugriff` may be null (no member found). `ausStarterliste`:
    // the number was taken from the starter list ("Teilnehmerverw. (F5)"),
    // so it is a start number in every mode.
    TPassnrEntscheidung PassnrPruefen(const QString &eingabe, bool passlos, TMitgliederZugriff *zugriff,
                                      bool ausStarterliste = false) const;

    // The bank data of a bank code and an account number. An account number
    // holding anything but digits (and blanks) is refused, never cut to its
    // digits.
    TBankdatenBerechnung IbanBerechnen(const QString &blz, const QString &konto) const;

    // The Gau championship is open only to clubs of the federation: a club
    // number beginning with 0 or 9 (or none) cannot take part.
    static bool GauVereinZulaessig(const QString &vereinsnr);
    static QString WaffeMitErgebnissen()
    {
        return QStringLiteral("Waffe geändert, jedoch Ergebnisse vorhanden!  Nicht möglich!");
    }
    static QString GauVereinFehler() { return QStringLiteral("Für Gaumeisterschaft nur KVRB-Verein möglich!"); }

private:
    IUserDialogs &m_dialoge;
    bool Schreiben(TStarterDaten &d, bool passlosNeu);

    std::function<QSqlDatabase()> m_verbindung;
    TAnmeldeRegeln m_regeln;
};

} // namespace orvo
