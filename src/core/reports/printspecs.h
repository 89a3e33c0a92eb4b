#pragma once
// The choices of "Startkarten drucken": which start documents to print for
// a starter. The object lives as long as the program, so "Bollette" and
// "Vorschau auf Bildschirm" carry over to the next use; the two card boxes
// are offered only for a starter who plays the club or Gau championship.
#include <QString>

namespace orvo {

struct TPrintspecsAuswahl {
    bool bolette = true;          // "Bollette"
    bool vereinskarte = false;    // "Vereinsmeisterschaftskarte"
    bool gaukarte = false;        // "Gaumeisterschaftskarte"
    bool vorschau = false;        // "Vorschau auf Bildschirm"
    bool vereinskarteSichtbar = false;
    bool gaukarteSichtbar = false;

    // Shows and ticks the card boxes for a starter with the club number of
    // the club championship and of the Gau championship (each trimmed;
    // blank hides and unticks its box).
    void SetupPrintChoices(const QString &verMsVnr, const QString &gauMsVnr)
    {
        vereinskarteSichtbar = vereinskarte = !verMsVnr.trimmed().isEmpty();
        gaukarteSichtbar = gaukarte = !gauMsVnr.trimmed().isEmpty();
    }
    bool BoletteChecked() const { return bolette; }
    bool ClubCardChecked() const { return vereinskarteSichtbar && vereinskarte; }
    bool GauCardChecked() const { return gaukarteSichtbar && gaukarte; }
};

} // namespace orvo
