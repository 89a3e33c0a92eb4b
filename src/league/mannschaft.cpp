#include "league/mannschaft.h"

namespace orvo::liga {

TGastZeilen GastZeilenAusMannschaft(const TyMannschaft &gast)
{
    TGastZeilen zeilen;
    for (int r = 1; r <= kMaxTeilnehmer; ++r) {
        const TYTeilnehmer &t = gast.Platz(r);
        TGastZeile &z = zeilen[size_t(r - 1)];
        z.Name = t.Name;
        z.Passnr = t.Passnr;
        z.Bemerkung = t.Bemerk;
        z.Stammschuetze = t.Stammschuetze ? kKreuz : QString();
        z.KeinManns = t.NurEinzel ? kKreuz : QString();
    }
    return zeilen;
}

QString KreuzUmschalten(const QString &zelle)
{
    return zelle.isEmpty() || zelle == QLatin1String(" ") ? kKreuz : QString();
}

TyMannschaft GastPlatzieren(const TyMannschaft &gast, const TGastZeilen &zeilen, const QString &name,
                            const QString &vnr)
{
    TyMannschaft neu;
    neu.Name = name;
    neu.Mann_ident = gast.Mann_ident;
    neu.Vnr = vnr;
    int platz = 1;
    auto platzieren = [&](bool ohneMannschaft) {
        for (int r = 1; r <= kMaxTeilnehmer; ++r) {
            const TGastZeile &z = zeilen[size_t(r - 1)];
            if ((z.KeinManns == kKreuz) != ohneMannschaft || z.Name.trimmed().isEmpty())
                continue;
            // The results of the place the row showed go with the shooter.
            TYTeilnehmer t = gast.Platz(r);
            t.Name = z.Name;
            t.Bemerk = z.Bemerkung;
            t.Passnr = z.Passnr;
            t.Stammschuetze = z.Stammschuetze == kKreuz;
            t.NurEinzel = z.KeinManns == kKreuz;
            neu.Platz(platz++) = t;
        }
    };
    platzieren(false);
    platzieren(true);
    return neu;
}

} // namespace orvo::liga
