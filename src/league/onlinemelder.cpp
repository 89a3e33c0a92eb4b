/*
 * Builds the online-report lines, the home team's block followed by the guest team's block, and
 * writes them as Windows-1252 text with CR LF after each line.
 */
#include "league/onlinemelder.h"

#include "platform/dateischreiber.h"
#include "platform/legacytext.h"


#include <algorithm>

namespace orvo::liga {

namespace {

// Each place gives two lines, pass number and total. With team size 4 a block has 8 team lines, 6
// empty lines for places 5 to 7, 6 reserve lines for places 5 to 7 and the hyphen line: 21 in all,
// and the same for any size up to 7.
void Mannschaft(const TyMannschaft &m, const TWettkampf &w, TOnlinemeldung &out)
{
    const int staerke = std::clamp(w.Mannschaftstaerke, 0, kMaxTeilnehmer);
    auto schuetze = [&](const TYTeilnehmer &t) {
        out.Zeilen << t.Passnr << AnzeigeWert(SchuetzenSumme(t), w.Anzeigeformat);
    };
    for (int i = 1; i <= staerke; ++i) {
        const TYTeilnehmer &t = m.Platz(i);
        if (t.Passnr.trimmed().size() < 8)
            out.Warnungen << QStringLiteral("Achtung!! Ausweisnr ") + t.Passnr + QStringLiteral(" ist nicht 8-stellig");
        schuetze(t);
    }
    for (int i = staerke + 1; i <= 7; ++i)
        out.Zeilen << QString() << QString();
    for (int i = staerke + 1; i <= staerke + 3; ++i) {
        // A reserve place beyond kMaxTeilnehmer, or one without a pass number, still gives two
        // empty lines, which keeps the block's length fixed.
        if (i <= kMaxTeilnehmer && !m.Platz(i).Passnr.trimmed().isEmpty())
            schuetze(m.Platz(i));
        else
            out.Zeilen << QString() << QString();
    }
    out.Zeilen << QString(20, QLatin1Char('-'));
}

} // namespace

TOnlinemeldung OnlinemelderZeilen(const TWettkampf &w)
{
    TOnlinemeldung out;
    Mannschaft(w.Heim, w, out);
    Mannschaft(w.Gast, w, out);
    return out;
}

QString OnlinemelderSchreiben(const QString &pfad, const QStringList &zeilen)
{
    QByteArray text;
    for (const QString &z : zeilen)
        text += ToWindows1252(z) + "\r\n";
    if (const TSchreibErgebnis e = DateiSchreiben(pfad, text); !e)
        return QStringLiteral("Die Meldung für den Onlinemelder konnte nicht gespeichert werden.\n") + e.Text();
    return {};
}

} // namespace orvo::liga
