/*
 * Applies the league's rules to the shared shot sheet. Group k covers slots 10(k-1)+1 to 10k; it
 * prints when its first slot holds a recognised shot, and its rings are summed exactly to the
 * tenth. Fuellen sets the labels and colours and prepares the pictures. It then gives all six
 * pictures one common zoom and sets each row's print flag and sum before the footer.
 */
#include "league/schussblatt.h"

#include "league/wettkampf.h"
#include "platform/german.h"

#include <algorithm>
#include <cmath>

namespace orvo::liga {

namespace {

int ErsterSlot(int gruppe)
{
    // Group 3 starts at slot 21.
    return 10 * (gruppe - 1) + 1;
}

bool GueltigeGruppe(int gruppe)
{
    return gruppe >= 1 && gruppe <= kSchussblattZeilen;
}

} // namespace

bool TLigaSchussblatt::GruppeGedruckt(const TSchussArray &schuesse, int gruppe)
{
    // Only the first slot decides: shots in slots 22 to 30 do not make group 3 print when slot 21
    // is empty.
    return GueltigeGruppe(gruppe) && (schuesse[ErsterSlot(gruppe)].Flags & kSchussErkannt);
}

double TLigaSchussblatt::Gruppensumme(const TSchussArray &schuesse, int gruppe)
{
    if (!GueltigeGruppe(gruppe))
        return 0;
    // Summed in tenths, so that ten single-precision rings add up to the
    // value the shooter sees.
    long zehntel = 0;
    // Each ring is rounded to tenths before adding: ten rings of 9.7 stored as float give 97
    // tenths each, 970 in all, so the sum is exactly 97.0.
    for (int n = ErsterSlot(gruppe); n < ErsterSlot(gruppe) + 10; ++n)
        if (schuesse[n].Flags & kSchussErkannt)
            zehntel += std::lround(static_cast<double>(schuesse[n].Ring) * 10.0);
    return static_cast<double>(zehntel) / 10.0;
}

QString TLigaSchussblatt::SummenText(double summe)
{
    return AnzeigeWert(summe, kZehntelFormat);
}

int TLigaSchussblatt::Zoom(const TSchussArray &schuesse, int ringanzahl)
{
    // For example, a lowest-shot zoom of 2 with 10 rings gives 4, and 7 gives 7; the max(1, ...)
    // turns a ring count of 0 into 1.
    return std::min(std::max(kLigaSchussblattZoom, SchussblattZoom(schuesse, ringanzahl)), std::max(1, ringanzahl));
}

QString TLigaSchussblatt::Fusszeile() const
{
    return QStringLiteral("%1, gedruckt am %2").arg(kLigaProgrammname, GermanDate(Datum));
}

void TLigaSchussblatt::Fuellen(TFormQR3x20 &blatt, const TSchussArray &schuesse) const
{
    blatt.QRLabelName = Name;
    blatt.QRLabelMannschaft = Mannschaft;
    blatt.Zielscheibentyp = Scheibentyp;
    blatt.FarbeSchuss = FarbeAlsQColor(m_einstellungen.FarbeSchuss);
    blatt.FarbeSpiegel = FarbeAlsQColor(m_einstellungen.FarbeSpiegel);
    blatt.Vorbereiten(schuesse, kSchussblattZeilen);
    // Taken after Vorbereiten from the first picture and applied to every picture alike.
    const int zoom = Zoom(schuesse, blatt.QRschussbild[0].Ringanzahl());
    for (int k = 1; k <= kSchussblattZeilen; ++k) {
        const size_t i = static_cast<size_t>(k - 1);
        blatt.QRschussbild[i].SetZoom(zoom);
        blatt.ZeileGedruckt[i] = GruppeGedruckt(schuesse, k);
        blatt.Summen[i] = SummenText(Gruppensumme(schuesse, k));
    }
    blatt.QRLabel10 = Fusszeile();
}

TDiagrammFarben LigaDiagrammFarben(const tSetupdaten &einstellungen)
{
    TDiagrammFarben f;
    f.FarbeBalken = FarbeAlsQColor(einstellungen.FarbeBalken);
    f.FarbeBalken10 = FarbeAlsQColor(einstellungen.FarbeBalken10);
    f.SchusswerteZeigen = einstellungen.Schusswerte;
    return f;
}

} // namespace orvo::liga
