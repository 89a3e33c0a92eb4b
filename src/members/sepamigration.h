#pragma once
// The one-time conversion of an older member database for SEPA direct
// debits: the BIC column of the bank codes, the bank codes with their BICs
// from the bank-code file delivered beside the programs, the marker row
// "SEPA", IBAN and BIC of every member paying by direct debit, then a
// restart of the program.
#include "platform/dialogs.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace orvo {

inline const QString kSepaMarker = QStringLiteral("SEPA");
inline const QString kSepaMarkerWert = QStringLiteral("2013a");
inline const QString kSepaBlzDatei = QStringLiteral("BLZ_20130603.txt");

struct TSepaMigrationSchritte {
    // Imports the bank-code file (replacing every bank code); false with a
    // German text when it failed.
    std::function<bool(const QString &datei, QString *fehler)> BlzImportieren;
    // Completes IBAN and BIC of the members.
    std::function<void()> IbanErgaenzen;
    // Starts the program anew and ends this run.
    std::function<bool()> Neustart;
};

enum class TSepaMigrationErgebnis {
    NichtNoetig,   // the database has the marker row
    Neustart,      // converted; the restart is requested and this run does nothing more
    Fehler         // stopped with a message; nothing marked, the next start tries again
};

// True when the database has the marker row.
bool SepaUmgestellt(const QSqlDatabase &db);

// The conversion, when the marker row is missing. The bank-code file is
// looked for in `ordner` (the suite folder).
TSepaMigrationErgebnis SepaMigration(const QSqlDatabase &db, const QString &ordner, IUserDialogs &dialoge,
                                     const TSepaMigrationSchritte &schritte);

} // namespace orvo
