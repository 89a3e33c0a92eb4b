#pragma once
// The member program's settings: rows of Progr_param (Option / Wert_str) and
// the database path in the registry. `tSetupdaten` is owned by the program
// and handed to what reads it (billing run, class determination, imports).
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace orvo {

class TRegistryStore;

struct tSetupdaten {
    QString Kontoinhaber;   // MGKontoinhaber: the creditor (account holder)
    QString IBAN;           // MGIBAN
    QString Bank;           // MGBank
    QString BIC;            // MGBIC
    QString GlaeubigerID;   // GlaeubigerID: SEPA creditor identifier
    QString Datenbankpfad;  // the database path (registry)
    QString EmailAbsender;  // MGEmailSender
    QString SmtpServer;     // MGEmailSMTP
    QString SmtpBenutzer;   // MGEmailUSERID
    int Sportjahr = 0;      // MGSportjahr
};

// One key of Progr_param with its default, in the order of saving.
struct TProgParamSchluessel {
    QString Option;
    QString Vorgabe;
};
const std::vector<TProgParamSchluessel> &MemberSettingKeys();

inline const QString kMGSportjahr = QStringLiteral("MGSportjahr");

// The value of a key (its Wert_str; NULL gives an empty text), or the default
// when there is no row. Keys compare without regard to case; of several rows
// the first counts. Throws db::TDatenbankFehler when the table cannot be read.
QString ReadProgParam(const QSqlDatabase &db, const QString &option, const QString &vorgabe);

// Updates the key's row (the first one) or appends one; a value that is
// empty after trimming is stored as NULL. Throws db::TDatenbankFehler.
void WriteProgParam(const QSqlDatabase &db, const QString &option, const QString &wert);

// The texts of the settings dialog's edits, by key.
using TEinstellungsTexte = std::map<QString, QString>;

struct TEinstellungenGeladen {
    tSetupdaten Daten;
    TEinstellungsTexte Texte;
    QStringList Meldungen;  // to show the user (an unreadable table, a bad sport year)
};

// Reads every key with its default (defaults alone when `db` is not open) and
// fills the settings object. A stored sport year that is no four-digit year
// gives a message and the default year.
TEinstellungenGeladen LoadMemberSettings(const QSqlDatabase &db, const QString &datenbankpfad);

// Checks the dialog's texts: the sport year must be four digits. Returns the
// German message, empty when all is well.
QString PruefeEinstellungen(const TEinstellungsTexte &texte);

// "Alles übernehmen": checks, copies the texts into `daten` (the sport year
// takes effect at the next start) and writes all nine keys in one
// transaction. False with a German text when refused or when the database
// refuses; then nothing is written and `daten` stays as it was.
bool SaveMemberSettings(const QSqlDatabase &db, const TEinstellungsTexte &texte, tSetupdaten &daten,
                        QString *fehler);

// The creditor's account for the direct debit.
struct TGlaeubigerKonto {
    QString BIC;
    QString IBAN;
    QString GlaeubigerID;
    QString Kontoinhaber;
    QString Bank;
};
TGlaeubigerKonto GetCreditorAccount(const tSetupdaten &daten);

// "Übernehmen" of the database page: checks that the file is a member
// database, creates the product key when missing and stores the path.
// Returns an empty text on success (the caller then restarts), otherwise the
// German message; nothing is restarted then.
QString SaveDatabasePath(TRegistryStore &registry, const QString &pfad);

} // namespace orvo
