#pragma once
// The shot sheet: one A4 page with the name line and six rows of ten shots
// (TQRschussbild10), each with the sum of its whole rings beside it. The
// reading window prints it for runs in series of ten; the league program
// prints its matches' shots on it.
//
// The sheet is a report built in code: Vorbereiten fills it from the shots,
// Bericht() is the design, Rendern() lays it out with the report engine, and
// the window side shows it in the preview (shared/fenster/schussblatt).
// Colours come from the caller's settings; nothing here reads a program's
// settings object or shows a message.
#include "platform/report/reportdocument.h"
#include "platform/report/reportmodel.h"
#include "shared/schussblatt/qrschussbild10.h"

#include <QColor>
#include <QString>

#include <array>
#include <optional>

namespace orvo {

inline const QString kTextAusgewertetMit = QStringLiteral("Ausgewertet mit Kalvo-Ringelesegeräte");
inline constexpr int kSchussblattZeilen = 6;

// The zoom of every picture of a sheet: 12 minus the lowest rounded ring of
// the recognised shots 1..120 (11 when there is none), cut to 1 .. ring count.
int SchussblattZoom(const TSchussArray &schuesse, int ringanzahl);
// The sum of row k (1..6): the whole rings of shots 10(k-1)+1 .. 10k, each
// counted as the integer part of its ring (9.7 counts 9).
int SchussblattZeilensumme(const TSchussArray &schuesse, int zeile);

class TFormQR3x20 {
public:
    TFormQR3x20();

    // Set by the caller before Vorbereiten.
    QString QRLabelName;                      // the name line
    QString QRLabelMannschaft;                // the team line under it (none when empty)
    int Zielscheibentyp = Sch_LGES;           // target type of all six rows
    QColor FarbeSchuss = QColor(255, 0, 0);   // fill of the holes (settings: shot colour)
    // Fill of the aiming black (settings: aiming-black colour, silver by
    // default), so that the holes stand out on it.
    QColor FarbeSpiegel = QColor(192, 192, 192);

    // Fills the six rows: type and colours, the common zoom, shots
    // 10(k-1)+1 .. 10k into row k, the sums; rows above `zeilen` are not
    // printed. The footer gets its text.
    void Vorbereiten(const TSchussArray &schuesse, int zeilen);

    // The rows as filled (index 0 = row 1).
    std::array<TQRschussbild10, kSchussblattZeilen> QRschussbild;
    std::array<QString, kSchussblattZeilen> Summen;   // texts of QRLabel3 .. QRLabel8
    std::array<bool, kSchussblattZeilen> ZeileGedruckt{};
    QString QRLabel10;                                 // footer

    // The design of the sheet as filled: A4 portrait, 10 mm margins, a
    // title band with the name line and the rows, a page footer.
    report::TReport Bericht() const;
    // Lays the sheet out; nullopt with a German message when that fails.
    std::optional<report::TRenderedDocument> Rendern(QString *fehler) const;
};

} // namespace orvo
