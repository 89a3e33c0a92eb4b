/*
 * Fills the shot sheet and lays it out: six rows of ten shots, each with its sum. The free
 * functions derive one common zoom and the row sums from the 120-shot array. The constructor gives
 * every row a default target type and black holes. Vorbereiten overwrites type, colours, shots,
 * zoom, sums and which rows print, and Bericht turns that state into a report design. Rendern
 * hands that design to the report engine, so Vorbereiten must run first or the sheet shows only
 * the constructor's defaults.
 */
#include "shared/schussblatt/formqr3x20.h"

#include "platform/delphi.h"
#include "platform/report/reportengine.h"

#include <algorithm>

namespace orvo {

int SchussblattZoom(const TSchussArray &schuesse, int ringanzahl)
{
    // 11 stands for "no recognised shot" and yields zoom 1; a lowest ring of 7.6 rounds to 8 and
    // yields 12 - 8 = 4.
    int tiefster = 11;
    for (int n = 1; n <= kLetzterSchuss; ++n) {
        const TSchuss &s = schuesse[n];
        if (s.Flags & kSchussErkannt)
            tiefster = std::min(tiefster, static_cast<int>(DelphiRound(static_cast<double>(s.Ring))));
    }
    // The upper bound is at least 1, so a ring count of 0 still gives clamp a valid range; a
    // lowest ring of 0 yields 12, which is cut to the ring count, e.g. 10.
    return std::clamp(12 - tiefster, 1, std::max(1, ringanzahl));
}

int SchussblattZeilensumme(const TSchussArray &schuesse, int zeile)
{
    // Rows outside 1..6 sum to 0 rather than reading shots past the sheet.
    if (zeile < 1 || zeile > kSchussblattZeilen)
        return 0;
    int summe = 0;
    // Row k adds shots 10(k-1)+1 .. 10k, so row 2 adds shots 11 to 20.
    for (int i = 1; i <= 10; ++i)
        summe += GanzerRing(schuesse[10 * (zeile - 1) + i].Ring);
    return summe;
}

TFormQR3x20::TFormQR3x20()
{
    // Placeholders until Vorbereiten sets the caller's target type and colours.
    for (TQRschussbild10 &b : QRschussbild) {
        b.SetScheibentype(Sch_LGES);
        b.Colorschuss = Qt::black;
    }
}

void TFormQR3x20::Vorbereiten(const TSchussArray &schuesse, int zeilen)
{
    QRLabel10 = kTextAusgewertetMit;
    for (TQRschussbild10 &b : QRschussbild) {
        b.SetScheibentype(Zielscheibentyp);
        b.Colorschuss = FarbeSchuss;
        b.Colorspiegel = FarbeSpiegel;
        // Clears the shots of an earlier fill, so a form that is reused shows only this run.
        b.SchuesseLoeschen();
    }
    // All rows share one zoom, taken with the ring count of row 1; every row has just been given
    // the same target type.
    const int zoom = SchussblattZoom(schuesse, QRschussbild[0].Ringanzahl());
    for (int k = 1; k <= kSchussblattZeilen; ++k) {
        TQRschussbild10 &b = QRschussbild[static_cast<size_t>(k - 1)];
        // zeilen 0 hides every row, and 6 or more prints them all.
        ZeileGedruckt[static_cast<size_t>(k - 1)] = k <= zeilen;
        b.SetZoom(zoom);
        for (int i = 1; i <= 10; ++i)
            b.SetSchuss(i, schuesse[10 * (k - 1) + i]);
        Summen[static_cast<size_t>(k - 1)] = QString::number(SchussblattZeilensumme(schuesse, k));
    }
}

namespace {

// Design pixels (1/96 inch) of the sheet.
constexpr double kBreite = 718;        // 190 mm of content
constexpr double kNamenHoehe = 40;
constexpr double kMannschaftHoehe = 26;   // the team line, when there is one
constexpr double kZeilenHoehe = 130;
constexpr double kBildBreite = 640;    // a slot is 640 / 6.2 = 103 pixels wide
constexpr double kBildHoehe = 100;

report::TFontSpec Schrift(double groesse, bool fett, bool kursiv = false)
{
    report::TFontSpec f;
    f.family = QStringLiteral("Arial");
    f.size = groesse;
    f.bold = fett;
    f.italic = kursiv;
    return f;
}

report::TReportElement Textfeld(const QString &name, const QString &text, double left, double top, double width,
                                double height, const report::TFontSpec &font, report::TAlign align)
{
    report::TReportElement e;
    e.kind = report::TElementKind::Label;
    e.name = name;
    e.text = text;
    e.left = left;
    e.top = top;
    e.width = width;
    e.height = height;
    e.font = font;
    e.fontSet = true;
    e.alignment = align;
    return e;
}

} // namespace

report::TReport TFormQR3x20::Bericht() const
{
    report::TReport r;
    r.name = QStringLiteral("QuickRep1");
    r.title = QRLabelName.isEmpty() ? QStringLiteral("Schußbild") : QStringLiteral("Schußbild %1").arg(QRLabelName);
    r.page = report::TPageSetup();   // A4 portrait, margins 10 mm
    r.printIfEmpty = true;
    r.lastPageFooter = true;

    report::TReportBand titel;
    titel.type = report::TBandType::Title;
    titel.name = QStringLiteral("TitleBand1");
    // The team line adds 26 pixels: with it the band is 66 + 6 × 130 = 846 high, without it 40 +
    // 780 = 820.
    const double kopf = kNamenHoehe + (QRLabelMannschaft.isEmpty() ? 0 : kMannschaftHoehe);
    titel.height = kopf + kSchussblattZeilen * kZeilenHoehe;
    titel.elements.push_back(Textfeld(QStringLiteral("QRLabelName"), QRLabelName, 0, 0, kBreite, 30, Schrift(14, true),
                                      report::TAlign::Left));
    if (!QRLabelMannschaft.isEmpty())
        titel.elements.push_back(Textfeld(QStringLiteral("QRLabelMannschaft"), QRLabelMannschaft, 0, 32, kBreite, 22,
                                          Schrift(11, false), report::TAlign::Left));
    for (int k = 1; k <= kSchussblattZeilen; ++k) {
        const size_t i = static_cast<size_t>(k - 1);
        const double oben = kopf + (k - 1) * kZeilenHoehe;
        report::TReportElement bild;
        bild.kind = report::TElementKind::Addon;
        bild.addonType = Schussbild10Klasse();
        bild.name = QStringLiteral("QRschussbild10%1").arg(k);
        bild.left = 0;
        bild.top = oben;
        bild.width = kBildBreite;
        bild.height = kBildHoehe;
        // A hidden row keeps its slot, because neither the band height nor any row's top depends
        // on visibility.
        bild.visible = ZeileGedruckt[i];
        QRschussbild[i].In(bild);
        titel.elements.push_back(std::move(bild));
        // The sum sits right of the picture at x 650 and is 718 - 640 - 10 = 68 wide. Its 30-pixel
        // height is centred on the 100-pixel picture (top + 35), and rows 1..6 name it QRLabel3 ..
        // QRLabel8.
        report::TReportElement summe = Textfeld(QStringLiteral("QRLabel%1").arg(k + 2), Summen[i], kBildBreite + 10,
                                                oben + (kBildHoehe - 30) / 2, kBreite - kBildBreite - 10, 30,
                                                Schrift(16, true), report::TAlign::Right);
        summe.visible = ZeileGedruckt[i];
        titel.elements.push_back(std::move(summe));
    }
    r.bands.push_back(std::move(titel));

    report::TReportBand fuss;
    fuss.type = report::TBandType::PageFooter;
    fuss.name = QStringLiteral("PageFooterBand1");
    fuss.height = 24;
    fuss.elements.push_back(Textfeld(QStringLiteral("QRLabel10"), QRLabel10, 0, 4, kBreite, 18, Schrift(8, false, true),
                                     report::TAlign::Center));
    r.bands.push_back(std::move(fuss));
    return r;
}

std::optional<report::TRenderedDocument> TFormQR3x20::Rendern(QString *fehler) const
{
    // The rows are drawn by their report element.
    if (!report::FindReportAddon(Schussbild10Klasse()))
        RegisterSchussbild10Addon();
    report::TReportEngine engine;
    engine.SetReport(Bericht());
    engine.SetPrintIfEmpty(true);
    const report::TRenderResult r = engine.Render();
    if (!r.ok) {
        // The engine's message is handed back only when the caller passed a place for it.
        if (fehler)
            *fehler = r.error;
        return std::nullopt;
    }
    return engine.TakeDocument();
}

} // namespace orvo
