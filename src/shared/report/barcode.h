#pragma once
// The barcode report element: thirteen symbologies drawn by our own
// encoders. The encoded data are the element's prefix ("Vortext"), the value
// of its data field and its suffix ("Nachtext"), for every symbology.
//
// A symbology first becomes a sequence of bars and spaces of four widths
// (narrow, wide, 1.5 x wide, 2 x wide); drawing turns that sequence into
// filled quadrilaterals, turned about the element's top left corner.
#include "platform/report/reportmodel.h"

#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvo {

// In the order of the property dialog.
enum class TBarcodeType {
    Code_2_5_interleaved,
    Code_2_5_industrial,
    Code_2_5_matrix,
    Code39,
    Code39Extended,
    Code128A,
    Code128B,
    Code128C,
    Code93,
    Code93Extended,
    CodeMSI,
    CodePostNet,
    CodeCodabar,
};
inline constexpr int kBarcodeTypen = 13;

// The name shown in the dialog ("Code39 Extended").
QString BarcodeTypName(TBarcodeType typ);
// The name stored in designs ("bcCode39Extended").
QString BarcodeTypKennung(TBarcodeType typ);
std::optional<TBarcodeType> BarcodeTypAusKennung(const QString &kennung);

// One bar or space; `breite` 0..3 selects narrow, wide, 1.5 x wide, 2 x wide.
struct TBarElement {
    enum Art : char { Strich, Luecke, KurzerStrich };
    Art art = Strich;
    int breite = 0;
    bool operator==(const TBarElement &) const = default;
};
using TBarFolge = std::vector<TBarElement>;

// A sequence written compactly: bars "1".."4", spaces "a".."d", short bars
// "k" (narrow) - one character per element, widths narrow to 2 x wide.
QString FolgeText(const TBarFolge &folge);

struct TBarcodeKodierung {
    TBarFolge folge;
    QStringList probleme;   // characters the symbology cannot take (German)
};

// Encodes the data; characters a symbology cannot take are left out (Code
// 128 A and B: the space symbol) and named in `probleme`. Interleaved 2 of 5
// and Code 128 C put a 0 before an odd count of digits.
TBarcodeKodierung BarcodeKodieren(TBarcodeType typ, const QString &daten, bool checksum);

// The Code 39 and Code 93 full-ASCII forms of a text (characters above 127
// are dropped).
QString Code39Erweitert(const QString &text);
QString Code93Erweitert(const QString &text);

// The element's properties as stored in a design.
struct TBarcodeEigenschaften {
    QString Text;             // "Vortext"
    int UseBarlabel = 0;      // 0 label, 1 field, 2 Text, 3 NachText, 4 all three
    QString NachText;
    QString BarLabel;
    int Modul = 6;            // width of a narrow element in design pixels
    double Ratio = 2.0;
    TBarcodeType Typ = TBarcodeType::Code_2_5_interleaved;
    bool Checksum = false;    // Code 39 check character
    double Angle = 0;         // degrees, counter-clockwise
    bool ShowText = false;
    bool ShowLabel = false;
    QString FontName = QStringLiteral("Arial");
    double FontSize = 8;

    // Only 1..49 is taken; other values leave the width as it was.
    void SetModul(int modul);
    // The ratio as the symbology draws it: 2.25..3 for Matrix 2 of 5,
    // 2..3 for the other 2 of 5 types, Code 39 and Codabar; unchanged
    // for the others.
    double KlemmeRatio() const;

    // Read from and written to an element's stored properties; unknown or
    // bad values keep their defaults.
    static TBarcodeEigenschaften Aus(const report::TReportElement &element);
    void In(report::TReportElement &element) const;
};

// The four element widths in design pixels: w0 = Modul, w1 = Modul x Ratio
// (rounded), w2 = w1 x 3 / 2, w3 = 2 x w1. Code 128 and Code 93 draw their
// module widths 1 to 4 as 1 to 4 x Modul whatever the ratio. Clamps and
// stores the ratio as the symbology draws it.
struct TModulBreiten {
    int w[4] = {0, 0, 0, 0};
};
TModulBreiten MakeModules(TBarcodeEigenschaften &e);

// The text the label shows (by UseBarlabel), empty for other values.
QString BarcodeLabel(const TBarcodeEigenschaften &e, const QString &feldText);

// Draws the barcode at `oben` (top left of the element) with `hoehe`;
// `skala` is device pixels per painter unit (widths are rounded in device
// pixels). With a `breite` (the element's width) its texts are held to that
// width (smaller, then cut with "…", as every report text). Returns half the
// drawn width and the problems of the data.
struct TBarcodeZeichnung {
    double halbeBreite = 0;
    QStringList probleme;
};
TBarcodeZeichnung BarcodeZeichnen(QPainter &painter, const QPointF &oben, double hoehe, TBarcodeEigenschaften e,
                                  const QString &feldText, double skala = 1.0, double breite = 0);
// The texts the element shows (data text, label) as they are printed in an
// element `breite` wide, for the text and RTF exports.
QStringList BarcodeTexte(const TBarcodeEigenschaften &e, const QString &feldText, double breite);

// The barcode element of the reports (kind 103), stored under its class name.
void RegisterBarcodeAddon();
inline QString BarcodeKlasse() { return QStringLiteral("TQRDesignMyBarcode"); }

} // namespace orvo
