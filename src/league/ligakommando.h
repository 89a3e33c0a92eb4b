#pragma once
// The league program keeps a home team's machine configuration as its text
// (in "RWSetup.ini" and in every match file) and turns it back into a
// settings record before each reading.
#include "shared/device/rmeinstellung.h"

#include <QString>

namespace orvo::liga {

// The league program's configuration text of a record. Call it qualified
// (liga::KommandoBauen): argument lookup also finds the shared builder.
QString KommandoBauen(const TRMEinstellung &einstellung);

struct TKommandoZerlegung {
    TRMEinstellung Einstellung;
    // The message to show when the text has an error (the text is then
    // parsed up to that item; the other fields keep their defaults); empty
    // when the text was read whole.
    QString Meldung;
};

// Reads a configuration text. Items are found anywhere in the text in any
// order; an empty text gives the defaults without a message.
TKommandoZerlegung KommandoZerlegen(const QString &text);

} // namespace orvo::liga
