#pragma once
// The bank-code table "blz" of the central bank's bank-code file: import,
// search and look-ups. Every routine works on the connection it is given.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace orvo {

// One record of the bank-code file, as the table keeps it.
struct TBlzSatz {
    qint64 Blz = 0;
    int EB = 0;          // 1: the bank's main record; 2: a branch
    QString PLZ;         // 5 characters
    QString Ort;         // the file's place, cut to the column's 17 characters
    QString Name;        // short name, 27 characters
    QString BIC;         // 11 characters (an 8-character BIC has three trailing blanks)
    QString PZM;         // account check-digit method
    QString IbanRegel;   // the bank's IBAN rule, "000000" for the standard rule
};

// Reads one line of the bank-code file (ISO-8859-1 text, fixed columns:
// 1-8 bank code, 9 main-record flag, 68-72 postal code, 73-107 place,
// 108-134 short name, 140-150 BIC, 151-152 check-digit method, 169-174
// IBAN rule). Values keep their trailing blanks; a short line gives empty or
// shortened values. nullopt when the line does not begin with an eight-digit
// bank code and the flag 1 or 2.
std::optional<TBlzSatz> ParseBlzZeile(const QString &zeile);

struct TBlzImportErgebnis {
    bool Ok = false;
    bool Abgebrochen = false;
    int Zeilen = 0;        // rows imported
    QString Fehler;        // German message when not Ok
    QList<int> Uebersprungen;   // numbers of the lines that hold no record (skipped)
    bool OhneIbanRegeln = false; // no imported record carries the IBAN-rule field
    // The closing note of a successful import: the rows imported, the
    // skipped lines and whether the file holds IBAN rules.
    QString Meldung() const;
};

// Progress of an import: the number of rows stored so far (called every
// tenth row); returning false cancels the import.
using TBlzFortschritt = std::function<bool(int zeilen)>;

// Imports a bank-code file into the table "blz". The file is read completely
// first; only then are the old rows replaced, in one transaction together with
// the IBAN rules. A line that does not begin with a bank code is skipped (and
// named in the result); a short line (the files of earlier years end before
// the IBAN-rule field) gives empty values for the fields it lacks. A file that
// cannot be read or holds no record at all, a database error or a cancel leave
// the table as it was. With a postal-code filter only records whose postal
// code begins with it are imported. A record without BIC takes the BIC of the
// imported record before it when both have the same bank code.
// Where a record without BIC takes the BIC of its bank from: the imported
// record just before it (when it has the same bank code), or the last
// imported record that had a BIC (when that one has the same bank code).
enum class TBicUebertrag { VorigeZeile, LetzteZeileMitBic };

struct TBlzImportOptionen {
    TBicUebertrag Uebertrag = TBicUebertrag::VorigeZeile;
    // The characters of the file's 35-character place that are kept.
    int OrtBreite = 17;
};

TBlzImportErgebnis ImportBlzFile(QSqlDatabase db, const QString &dateiname,
                                 const QString &plzFilter = QString(),
                                 const TBlzFortschritt &fortschritt = {},
                                 const TBlzImportOptionen &optionen = {});

// Empties the table "blz" (and the IBAN rules) in one transaction; false and
// a message on a database error.
bool BlzAlleLoeschen(QSqlDatabase db, QString *fehler = nullptr);

// The stored width of a place of a bank code (the file holds 35 characters).
inline constexpr int kBlzOrtBreite = 17;

// The search of the bank-code window as SQL with bound values. The first
// non-empty of postal code, place, bank code gives the condition (postal code
// and place: begins with; bank code: equals); all empty list the whole table.
// The place is compared with the letter case folded, umlauts too
// ("überlingen" finds "Überlingen"), and cut to the stored width.
struct TBlzAbfrage {
    QString Sql;
    QVariantList Werte;
};
TBlzAbfrage BlzSuchAbfrage(const QString &plz, const QString &ort, const QString &blz);

// The columns every bank-code query of the window selects.
QString BlzSpalten();
// The order of the whole list: by place, in German alphabetical order.
QString BlzListenOrdnung();

// True when the bank-code table holds a BIC at all (bank codes were read in).
bool BankleitzahlenGeladen(QSqlDatabase db);

// The BIC of a bank code (the main record first, then any record with a BIC),
// without trailing blanks; empty when the bank code is not in the table.
QString BicSuchen(QSqlDatabase db, const QString &blz);

// The IBAN rule the bank-code file gave a bank code: "000000" for the
// standard rule, empty when unknown.
QString IbanRegel(QSqlDatabase db, const QString &blz);

// An IBAN computed for a bank code and an account number.
struct TIbanVorschlag {
    QString IBAN;
    bool PruefungNoetig = false;   // the bank has a rule of its own or is unknown
    QString Hinweis;               // German text for the user when a check is needed
};

// MakeIban of bank code and account number, marked as needing a check when
// the bank-code file gives the bank an IBAN rule other than 000000, when the
// bank code is not in the table or when its rule is not known (rows imported
// before the rules were kept). Raises EIbanFehler as MakeIban does.
TIbanVorschlag MakeIbanMitRegel(QSqlDatabase db, const QString &blz, const QString &konto);

// The IBAN to store after a computation: a computed IBAN that needs a check
// never replaces an IBAN a person entered (nullopt: keep the entered one).
std::optional<QString> IbanZumSpeichern(const QString &eingegeben, const TIbanVorschlag &vorschlag);

} // namespace orvo
