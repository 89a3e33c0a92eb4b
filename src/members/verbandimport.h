#pragma once
// The import of the federation's member file (an Access file with the table
// "tblMitglieder"): the members replaced by the federation's, each column
// from the fourth on copied into the member column of the same name, the
// member number from "Mitglied", the sex from 1 (male) and 2 (female), the
// class determined for the sport year. The file is read and every row mapped
// before anything changes; the members are replaced in one transaction.
#include "platform/dialogs.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace orvo {

inline const QString kVerbandTabelle = QStringLiteral("tblMitglieder");
inline const QString kVerbandDateiVorgabe = QStringLiteral("KVRBVD.MDB");

// The federation's member table as read: its columns and rows.
struct TVerbandTabelle {
    QStringList Spalten;
    std::vector<std::vector<QVariant>> Zeilen;
};

// Reads "tblMitglieder" of an Access file (read only). nullopt with a German
// `fehler` when the file is no Access file or has no such table.
std::optional<TVerbandTabelle> VerbandDateiLesen(const QString &pfad, QString *fehler);

// One member to store: column of "Mitglieder" -> value.
using TMitgliedWerte = std::map<QString, QVariant>;

struct TVerbandAbbildung {
    std::vector<TMitgliedWerte> Mitglieder;
    QStringList Hinweise;   // members without a known sex, values that were left out
};

// Maps the federation's rows onto the member table of `db` (its columns and
// classes). nullopt with a German `fehler` naming the row when a row has no
// member number or a number is given twice.
std::optional<TVerbandAbbildung> VerbandAbbilden(const TVerbandTabelle &tabelle, const QSqlDatabase &db, int sportjahr,
                                                 QString *fehler);

class TVerbandImport {
public:
    TVerbandImport(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge);

    // "Start": asks both questions, maps every row, replaces the members in
    // one transaction and says how many were imported. The number imported,
    // -1 when cancelled, refused or failed (the members stay as they were).
    int ImportFederationMembers(const TVerbandTabelle &tabelle, int sportjahr, QStringList *hinweise = nullptr);

private:
    std::function<QSqlDatabase()> m_verbindung;
    IUserDialogs &m_dialoge;
};

} // namespace orvo
