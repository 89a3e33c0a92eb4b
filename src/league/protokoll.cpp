#include "league/protokoll.h"

#include "platform/delphi.h"

#include <algorithm>

namespace orvo::liga {

namespace {

void Zeile(TProtokollSeite &s, const TYTeilnehmer &t, const QString &format)
{
    s.Namen << t.Name;
    s.Passnummern << t.Passnr;
    s.Bemerkungen << t.Bemerk;
    for (int k = 0; k < kMaxSerien; ++k)
        s.Serien[size_t(k)] << (t.Serie[size_t(k)] > 0 ? AnzeigeWert(t.Serie[size_t(k)], format) : QString());
    s.Summen << AnzeigeWert(SchuetzenSumme(t), format);
}

void Trenner(TProtokollSeite &s)
{
    s.Namen << kProtokollTrenner;
    s.Passnummern << QString();
    s.Bemerkungen << QString();
    for (QStringList &serie : s.Serien)
        serie << QString();
    s.Summen << QString();
}

} // namespace

TProtokollSpalten ProtokollSpalten(const TWettkampf &w)
{
    TProtokollSpalten p;
    for (int platz = 1; platz <= w.Plaetze(); ++platz) {
        if (platz == w.Mannschaftstaerke + 1) {
            Trenner(p.Heim);
            Trenner(p.Gast);
        }
        Zeile(p.Heim, w.Heim.Platz(platz), w.Anzeigeformat);
        Zeile(p.Gast, w.Gast.Platz(platz), w.Anzeigeformat);
    }
    return p;
}

QStringList EinzelschussZeilen(const TyMannschaft &m, const TWettkampf &w)
{
    QStringList zeilen;
    const int proSerie = std::max(0, w.Schussanzahl_Serie);
    // The lines print in a font of one width: every shot takes the room of
    // a ring of 10 and every series result that of 100, so the columns stay
    // in line whatever the rings (9,5 to 9,9 round to 10 but print as three
    // characters; "%3.0f" pads a 9 by itself).
    const qsizetype schussBreite = AnzeigeWert(10.0, w.Anzeigeformat).size();
    const qsizetype serienBreite = AnzeigeWert(100.0, w.Anzeigeformat).size();
    for (int platz = 1; platz <= w.Plaetze(); ++platz) {
        const TYTeilnehmer &t = m.Platz(platz);
        zeilen << t.Name;
        for (int k = 1; k <= kMaxSerien; ++k) {
            const double serie = t.Serie[size_t(k - 1)];
            if (serie <= 0)
                continue;
            QString zeile(5, QLatin1Char(' '));
            for (int n = (k - 1) * proSerie + 1; n <= std::min(k * proSerie, kLetzterSchuss); ++n) {
                zeile += AnzeigeWert(t.Schuesse[n].Ring, w.Anzeigeformat).rightJustified(schussBreite) + QLatin1Char(' ');
            }
            zeilen << zeile + QStringLiteral("   ") + AnzeigeWert(serie, w.Anzeigeformat).rightJustified(serienBreite);
        }
    }
    return zeilen;
}

} // namespace orvo::liga
