#pragma once
// "Schußbild" and "Statistik" of the league program's reading window.
//
// The shot sheet is the shared one (TFormQR3x20, six rows of ten shots),
// filled by the league's rules: a row prints when the first shot of its ten
// is there (a miss included), its sum is the rings of its shots with one
// decimal, the team stands under the shooter, the colours and the diagram's
// colours come from the program's settings.
//
//   TLigaSchussblatt liga(einstellungen);
//   liga.Name = namenszeile; liga.Mannschaft = team; liga.Scheibentyp = typ;
//   TFormQR3x20 blatt;
//   liga.Fuellen(blatt, schuesse);           // then the preview shows it
#include "league/setupdaten.h"
#include "shared/diagramm/diagramm.h"
#include "shared/schussblatt/formqr3x20.h"

#include <QDate>
#include <QString>

namespace orvo::liga {

// The rings the pictures show at least (the sheet's design); a run with a
// lower shot shows as many rings as that shot needs.
inline constexpr int kLigaSchussblattZoom = 4;
inline const QString kLigaProgrammname = QStringLiteral("Pelvane-Rundenwettkampfprogramm");

class TLigaSchussblatt {
public:
    explicit TLigaSchussblatt(const tSetupdaten &einstellungen) : m_einstellungen(einstellungen) {}

    QString Name;                 // the reading window's name line
    QString Mannschaft;           // the shooter's team
    int Scheibentyp = Sch_LGES;   // the type of the reading window's target
    QDate Datum = QDate::currentDate();   // the print date in the footer

    // Group k (1..6) holds shots 10(k-1)+1 .. 10k. It prints when its first
    // slot holds a recognised shot, a miss (ring 0) as well; a group whose
    // first slot is empty stays off the sheet.
    static bool GruppeGedruckt(const TSchussArray &schuesse, int gruppe);
    // The rings of the recognised shots of group k, exact to the tenth.
    static double Gruppensumme(const TSchussArray &schuesse, int gruppe);
    // A sum as the sheet prints it ("%3.1f", decimal comma): "95,3".
    static QString SummenText(double summe);
    // The rings every picture shows: those of the lowest recognised shot,
    // at least kLigaSchussblattZoom, at most the target's ring count.
    static int Zoom(const TSchussArray &schuesse, int ringanzahl);

    // "Pelvane-Rundenwettkampfprogramm, gedruckt am 14.12.2026".
    QString Fusszeile() const;

    // Fills the sheet: name and team lines, type and the settings' colours
    // ("Farbe_Schuss", "Farbe_Spiegel") of every picture, the shots, which
    // groups print, their sums and the footer.
    void Fuellen(TFormQR3x20 &blatt, const TSchussArray &schuesse) const;

private:
    const tSetupdaten &m_einstellungen;
};

// The diagram's colours and value-mark switch from the settings ([Diagramm]).
TDiagrammFarben LigaDiagrammFarben(const tSetupdaten &einstellungen);

} // namespace orvo::liga
