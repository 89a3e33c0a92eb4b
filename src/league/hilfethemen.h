#pragma once
// The help topics of the league program; each has its page in the help.
#include "shared/help.h"

namespace orvo::liga {

inline const QString kHilfeProgramm = HelpId("10");              // the program; "Inhalt und Index"
inline const QString kHilfeInhalt = HelpId("Falkett_Inhalt");    // the contents of the program's help
inline const QString kHilfeBedienung = HelpId("Hilfe_Bedienung"); // using the help
inline const QString kHilfeHeimmannschaft = HelpId("20");        // home-team editor and its checks
inline const QString kHilfeOptionen = HelpId("Optionen_10");     // settings: start page, folders, club
inline const QString kHilfeSchussbild = HelpId("Optionen_20");
inline const QString kHilfeDiagramm = HelpId("Optionen_30");
inline const QString kHilfeRinglesegeraet = HelpId("Optionen_40");
inline const QString kHilfeEmail = HelpId("Email_00010");

} // namespace orvo::liga
