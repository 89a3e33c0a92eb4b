/*
 * Builds the configuration string of a settings record and derives the series layout of a run from
 * it. KommandoBauen appends the items in a fixed order (target, rings, centre and calibre for
 * types 8 to 10, teiler and limit, shot counts, flags, imprint), then cuts the result to 255
 * characters. Imprint and shot total are cleaned again here, so a record that never passed the
 * dialog still yields bounded items.
 */
#include "shared/device/rmeinstellung.h"

#include "shared/targets/scheibenmasse.h"

#include <algorithm>

namespace orvo {

void EinstellungVorbelegen(TRMEinstellung &einstellung)
{
    einstellung = TRMEinstellung{};
}

QString AufdruckBereinigen(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        // Drops item separators and control characters. For example, "A;B=C" becomes "ABC".
        if (c == QLatin1Char(';') || c == QLatin1Char('=') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            continue;
        out += c;
        // Stops once six characters are kept, so long text is scanned only that far.
        if (out.size() == kMaxAufdruck)
            break;
    }
    return out;
}

QString ScheibenKommando(int scheibe)
{
    static const char *const kommandos[] = {"SCH=LG10;", "SCH=LG5;",  "SCH=LGES;", "SCH=LP;",   "SCH=ZS;",
                                            "SCH=LS1;",  "SCH=LS2;",  "SCH=KK50;", "SCH=GK10;", "SCH=GK5;",
                                            "SCH=SCHFE;", "SCH=LPSF;", "SCH=US1;",  "SCH=US2;"};
    // A type with bit 7 set is the type without it; unknown types read as type 0.
    scheibe &= 0x7f;
    // After the mask the type is 0..127, so 14..127 fall to type 0. A negative type masks into
    // that range too; for example, -1 becomes 127 and then 0, while 0x88 becomes 8, "SCH=GK10;".
    if (scheibe < 0 || scheibe >= int(std::size(kommandos)))
        scheibe = 0;
    return QString::fromLatin1(kommandos[scheibe]);
}

int GesamtschussBegrenzt(int gesamtschuss)
{
    return std::clamp(gesamtschuss, 1, kMaxSchussSlots);
}

QString EinstellkommandoKuerzen(const QString &text)
{
    return text.left(kMaxEinstellkommando);
}

QString KaliberKommando(int kaliber, TKommandoForm form)
{
    if (kaliber < 0 || kaliber >= kAnzahlKaliber)
        kaliber = 0;
    // The league form takes three characters of the name from its fifth on; the standard form
    // takes the calibre's own identifier.
    const QString kennung = form == TKommandoForm::Liga ? Kalibername(kaliber).mid(4, 3) : KaliberKennung(kaliber);
    return QLatin1String("KAL=") + kennung + QLatin1Char(';');
}

QString KommandoBauen(const TRMEinstellung &e, TKommandoForm form)
{
    QString s = ScheibenKommando(e.Scheibe);
    if (e.Ringauswertung == 1)
        s += QLatin1String("RIA=ZR;");
    else if (e.Ringauswertung == 2)
        s += QLatin1String("RIA=KR;");
    // The mask lets a type with bit 7 set still get its centre and calibre items.
    const int scheibe = e.Scheibe & 0x7f;
    if (scheibe >= Sch_GK10 && scheibe <= Sch_SchFe) {
        if (e.Mittelpunkt)
            s += QLatin1String("RIB=MI;");
        s += KaliberKommando(e.Kaliber, form);
    }
    // Any other value, 0 included, writes neither the teiler item nor the limit.
    if (e.Teilerauswertung == 1 || e.Teilerauswertung == 2) {
        s += QLatin1String(e.Teilerauswertung == 1 ? "TEA=ZT;" : "TEA=HT;");
        s += QStringLiteral("TEG=%1;").arg(e.Teilergrenze);
    }
    // The floors keep the shots per target at 1 or more and the subtotal at 0 or more, whatever
    // the record holds.
    s += QStringLiteral("SSC=%1;").arg(std::max(e.SchussProScheibe, 1));
    s += QStringLiteral("SZI=%1;").arg(std::max(e.Zwischensumme, 0));
    s += QStringLiteral("SGE=%1;").arg(GesamtschussBegrenzt(e.Gesamtschuss));
    if (e.KeinAufdruck)
        s += QLatin1String("KSD;");
    if (e.TeilerMarkieren)
        s += QLatin1String("TEM;");
    const QString aufdruck = AufdruckBereinigen(e.Aufdruck);
    if (!aufdruck.isEmpty())
        s += QLatin1String("DRT=") + aufdruck + QLatin1Char(';');
    return EinstellkommandoKuerzen(s);
}

int SerienLaenge(const TRMEinstellung &e)
{
    const int gesamt = GesamtschussBegrenzt(e.Gesamtschuss);
    // A subtotal of 0 or less means one series over the whole run. A subtotal above the run's
    // total is returned unchanged.
    return e.Zwischensumme > 0 ? e.Zwischensumme : gesamt;
}

int SerienAnzahl(const TRMEinstellung &e)
{
    const int gesamt = GesamtschussBegrenzt(e.Gesamtschuss);
    const int laenge = SerienLaenge(e);
    // Rounds up, so a short last series counts. With 40 shots and a subtotal of 15: (40 + 14) / 15
    // = 3 series, the last one 10 shots long.
    return std::max(1, (gesamt + laenge - 1) / laenge);
}

} // namespace orvo
