#pragma once
// The rest-shooting compensation of air rifle (LG) and air pistol (LP): the
// classes whose shooters shoot from a rest and the factor their series are
// compensated with, kept as event options (Veranstaltung: LGAFA/LPAFA one
// row with the factor, LGAKL/LPAKL one row per class's short name).
#include "platform/dialogs.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace orvo {

struct TAuflageKlasse {
    QString Kurzb;
    bool Gewaehlt = false;
};

struct TAuflageStand {
    std::vector<TAuflageKlasse> Klassen;   // every class, ordered by Kennzahl
    QString Faktor;                        // the stored factor as typed ("1,7"), empty when none
};

class TAuflageSetup {
public:
    TAuflageSetup(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge);

    // "LG - Auflageklassen" / "LP - Auflageklassen".
    static QString Kopf(bool luftpistole);
    // A factor as the edit gives it: one digit, a comma and one digit, above 0.
    static std::optional<double> FaktorLesen(const QString &text);

    // The classes with the ticks and the factor of the mode. No class:
    // "Es wurden noch keine Klassen definiert".
    TAuflageStand Laden(bool luftpistole);
    // Replaces the mode's rows in one transaction: the factor row, then one
    // row per class. A factor that is not valid is refused with a message
    // before anything changes. False when nothing was stored.
    bool Speichern(bool luftpistole, const QString &faktor, const QStringList &klassen);

private:
    std::function<QSqlDatabase()> m_verbindung;
    IUserDialogs &m_dialoge;
};

} // namespace orvo
