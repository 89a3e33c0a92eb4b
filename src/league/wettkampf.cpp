#include "league/wettkampf.h"

#include "platform/delphi.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvo::liga {

QString AnzeigeWert(double wert, const QString &anzeigeformat)
{
    const int stellen = anzeigeformat == kZehntelFormat ? 1 : 0;
    QString text = FormatFixedC(wert, 3, stellen);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

int TWettkampf::Plaetze() const
{
    return std::clamp(Mannschaftstaerke + OMannschafts, 0, kMaxTeilnehmer);
}

namespace {

// Series are tenths of rings: a sum of them is a tenth too. Kept to the
// tenth, the same series give the same total in any order, and a total of
// x.5 shows as the next whole ring.
double AufZehntel(double summe)
{
    return std::round(summe * 10) / 10;
}

} // namespace

double SchuetzenSumme(const TYTeilnehmer &t)
{
    double summe = 0;
    for (double s : t.Serie)
        summe += s;
    return AufZehntel(summe);
}

double MannschaftsSumme(const TyMannschaft &m, int mannschaftstaerke)
{
    double summe = 0;
    for (int platz = 1; platz <= std::min(mannschaftstaerke, kMaxTeilnehmer); ++platz)
        summe += SchuetzenSumme(m.Platz(platz));
    return AufZehntel(summe);
}

void SerienBerechnen(TYTeilnehmer &t, int schussanzahl, int schussanzahlSerie)
{
    if (schussanzahlSerie <= 0)
        return;
    double summe = 0;
    for (int n = 1; n <= std::min(schussanzahl, kLetzterSchuss); ++n) {
        summe += t.Schuesse[n].Ring;
        if (n % schussanzahlSerie == 0) {
            const int serie = n / schussanzahlSerie;
            // Rings are tenths: the sum of single-precision rings is kept to the tenth.
            if (serie <= kMaxSerien)
                t.Serie[size_t(serie - 1)] = double(DelphiRound(summe * 10)) / 10;
            summe = 0;
        }
    }
}

namespace {

double PositiveSumme(const TYTeilnehmer &t)
{
    double summe = 0;
    for (double s : t.Serie)
        if (s > 0)
            summe += s;
    return AufZehntel(summe);
}

} // namespace

void SortTeamByTotal(TyMannschaft &m, int mannschaftstaerke)
{
    for (int durchgang = 0; durchgang < kMaxTeilnehmer; ++durchgang)
        for (int platz = 2; platz <= kMaxTeilnehmer; ++platz)
            if (PositiveSumme(m.Platz(platz - 1)) < PositiveSumme(m.Platz(platz)))
                std::swap(m.Platz(platz - 1), m.Platz(platz));
    for (int platz = 1; platz <= kMaxTeilnehmer; ++platz)
        m.Platz(platz).NurEinzel = platz > mannschaftstaerke;
}

QString SchuetzenZelle(const TYTeilnehmer &t, const QString &anzeigeformat)
{
    QString zelle = t.Name + QLatin1Char('\r');
    for (double s : t.Serie)
        if (s > 0)
            zelle += QStringLiteral("  ") + AnzeigeWert(s, anzeigeformat);
    return zelle;
}

} // namespace orvo::liga
