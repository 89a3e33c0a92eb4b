#include "league/mannschaft.h"

#include <array>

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

    // Whose results each row gets: 0 for none, else the former place.
    auto gleich = [](const QString &a, const QString &b) {
        return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
    };
    std::array<int, kMaxTeilnehmer> herkunft{};
    std::array<bool, kMaxTeilnehmer + 1> vergeben{};
    // Row r takes the results of place p when p's shooter is the row's.
    const auto nehmen = [&](int r, int p, bool mitPass) {
        const TGastZeile &z = zeilen[size_t(r - 1)];
        const TYTeilnehmer &t = gast.Platz(p);
        if (vergeben[size_t(p)] || !gleich(t.Name, z.Name) || (mitPass && !gleich(t.Passnr, z.Passnr)))
            return false;
        herkunft[size_t(r - 1)] = p;
        vergeben[size_t(p)] = true;
        return true;
    };
    // First the rows that name a shooter of the team, with the same pass
    // number before one without; the row's own place first, so that
    // namesakes keep theirs.
    for (bool mitPass : {true, false})
        for (int r = 1; r <= kMaxTeilnehmer; ++r) {
            if (herkunft[size_t(r - 1)] || zeilen[size_t(r - 1)].Name.trimmed().isEmpty() || nehmen(r, r, mitPass))
                continue;
            for (int p = 1; p <= kMaxTeilnehmer; ++p)
                if (nehmen(r, p, mitPass))
                    break;
        }
    // The other rows: the place they showed, when its shooter is in no row.
    for (int r = 1; r <= kMaxTeilnehmer; ++r)
        if (!herkunft[size_t(r - 1)] && !zeilen[size_t(r - 1)].Name.trimmed().isEmpty() && !vergeben[size_t(r)]) {
            bool woanders = false;
            for (const TGastZeile &z : zeilen)
                woanders = woanders || (!z.Name.trimmed().isEmpty() && gleich(z.Name, gast.Platz(r).Name));
            if (!woanders) {
                herkunft[size_t(r - 1)] = r;
                vergeben[size_t(r)] = true;
            }
        }

    int platz = 1;
    auto platzieren = [&](bool ohneMannschaft) {
        for (int r = 1; r <= kMaxTeilnehmer; ++r) {
            const TGastZeile &z = zeilen[size_t(r - 1)];
            if ((z.KeinManns == kKreuz) != ohneMannschaft || z.Name.trimmed().isEmpty())
                continue;
            TYTeilnehmer t;
            if (const int p = herkunft[size_t(r - 1)]; p > 0)
                t = gast.Platz(p);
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
