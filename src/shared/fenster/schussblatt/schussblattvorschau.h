#pragma once
// The shot sheet on screen: fills the sheet from the shots and shows it in
// the report preview, modal, at 80 %. From there the user prints or exports
// it as any report.
//
//   TFormQR3x20 blatt;
//   blatt.QRLabelName = "17  Maier, Anna";
//   blatt.Zielscheibentyp = Sch_LGES;
//   blatt.FarbeSchuss = ...; blatt.FarbeSpiegel = ...;   // the program's colours
//   PrintShotPictures(blatt, schuesse, 6, vorschauUmgebung, this);
#include "shared/schussblatt/formqr3x20.h"

class QWidget;

namespace orvo {

struct TVorschauUmgebung;

inline constexpr int kSchussblattVorschauZoom = 80;

// Returns when the preview is closed; false when the sheet could not be
// laid out (the user was told through the environment's dialogs).
bool PrintShotPictures(TFormQR3x20 &blatt, const TSchussArray &schuesse, int zeilen, TVorschauUmgebung &umgebung,
                       QWidget *parent = nullptr);
// The same for a sheet the caller has filled already (the league program
// fills it by its own rules).
bool SchussblattVorschau(const TFormQR3x20 &blatt, TVorschauUmgebung &umgebung, QWidget *parent = nullptr);

} // namespace orvo
