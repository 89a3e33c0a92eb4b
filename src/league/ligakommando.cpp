/*
 * Parses a league machine configuration text into a settings record, and builds one through the
 * shared builder in its league form. Parsing starts from the defaults and reads the items in a
 * fixed order: target, ring evaluation, calibre, divisor evaluation and limit, shot counts, then
 * the switches. The first faulty item stops parsing and returns its message with the text. Later
 * checks depend on earlier fields, so the target is read before calibre, shot limits and centre
 * point.
 */
#include "league/ligakommando.h"

#include "platform/german.h"
#include "shared/targets/scheibenmasse.h"

#include <QStringList>

#include <optional>

namespace orvo::liga {

namespace {

// The error line, then a line break, then the offending text.
QString Meldung(const char *fehler, const QString &text)
{
    return QString::fromUtf8(fehler) + QLatin1Char('\n') + text;
}

// The index of the first of the items that occurs in the text.
std::optional<int> ErstesVorkommen(const QString &text, const QStringList &items)
{
    // Items are tested by index, so when several occur the lowest index wins, even if another one
    // stands earlier in the text.
    for (int i = 0; i < items.size(); ++i)
        if (text.contains(items.at(i)))
            return i;
    return std::nullopt;
}

// The value after "KEY=" up to the next ";": absent (nullopt in `gefunden`),
// or a decimal integer, or not a number.
struct TWert {
    bool gefunden = false;
    std::optional<int> zahl;
};

// Only the first occurrence of the key is used. A key with no ";" after it counts as found but not
// a number, so "SSC=3" at the end of the text gives an error.
TWert WertNach(const QString &text, const QString &schluessel)
{
    TWert w;
    const qsizetype at = text.indexOf(schluessel);
    if (at < 0)
        return w;
    w.gefunden = true;
    const qsizetype anfang = at + schluessel.size();
    const qsizetype ende = text.indexOf(QLatin1Char(';'), anfang);
    if (ende < 0)
        return w;
    w.zahl = ParseInteger(text.mid(anfang, ende - anfang));
    return w;
}

// A bare item ("KSD", "TEM") stands between two ";" (or at the start): an
// imprint text that spells it ("DRT=XKSD;") is not that item.
bool HatEinzelItem(const QString &text, const QString &wort)
{
    const QStringList items = text.split(QLatin1Char(';'));
    // The last piece follows the final ";" and is skipped, so a bare item counts only when a ";"
    // closes it: "KSD;" matches, a trailing "KSD" does not.
    for (qsizetype i = 0; i + 1 < items.size(); ++i)
        if (items.at(i).trimmed() == wort)
            return true;
    return false;
}

} // namespace

QString KommandoBauen(const TRMEinstellung &einstellung)
{
    return orvo::KommandoBauen(einstellung, TKommandoForm::Liga);
}

TKommandoZerlegung KommandoZerlegen(const QString &text)
{
    TKommandoZerlegung z;
    TRMEinstellung &e = z.Einstellung;
    // Defaults first, so every item the text lacks, or that comes after an error, keeps its
    // default.
    EinstellungVorbelegen(e);

    // Target type. Files of older versions wrote the items of the types 11 to
    // 13 without their ";"; they are still read.
    if (text.contains(QLatin1String("SCH="))) {
        QStringList items;
        for (int t = 0; t < kAnzahlScheibentypen; ++t)
            items << ScheibenKommando(t);
        // A type's index in this list becomes the target number; the older spellings map onto
        // SCH_LPSF and the two types after it, by their position in alt.
        std::optional<int> typ = ErstesVorkommen(text, items);
        if (!typ) {
            const QStringList alt = {QStringLiteral("SCH=LPSF"), QStringLiteral("SCH=US1"), QStringLiteral("SCH=US2")};
            if (const auto a = ErstesVorkommen(text, alt))
                typ = SCH_LPSF + *a;
        }
        if (!typ) {
            z.Meldung = Meldung("Kalvo-Syntaxfehler! Unbekannter Scheibentype", text);
            return z;
        }
        e.Scheibe = uint8_t(*typ);
    }

    if (text.contains(QLatin1String("RIA="))) {
        // The list index is the stored evaluation: GR 0, ZR 1, KR 2.
        const auto r = ErstesVorkommen(text, {QStringLiteral("RIA=GR;"), QStringLiteral("RIA=ZR;"), QStringLiteral("RIA=KR;")});
        if (!r) {
            z.Meldung = Meldung("Kalvo-Syntaxfehler! Unbekannte Ringauswertung!!", text);
            return z;
        }
        e.Ringauswertung = uint8_t(*r);
    }

    // The calibre of the large-bore targets, in the league's form or, from a
    // text of the competition program, in the standard form.
    if (e.Scheibe >= Sch_GK10 && e.Scheibe <= Sch_SchFe && text.contains(QLatin1String("KAL="))) {
        // All league spellings are tested before any standard spelling, so a text holding both
        // forms takes the league match.
        QStringList liga, standard;
        for (int k = 0; k < kAnzahlKaliber; ++k) {
            liga << KaliberKommando(k, TKommandoForm::Liga);
            standard << KaliberKommando(k, TKommandoForm::Standard);
        }
        std::optional<int> k = ErstesVorkommen(text, liga);
        if (!k)
            k = ErstesVorkommen(text, standard);
        if (!k) {
            z.Meldung = Meldung("Kalvo-Syntaxfehler! Unbekanntes Kaliber!!", text);
            return z;
        }
        e.Kaliber = uint8_t(*k);
    }

    if (text.contains(QLatin1String("TEA="))) {
        // KT gives 0, ZT 1 and HT 2; only ZT and HT read a limit below.
        const auto t = ErstesVorkommen(text, {QStringLiteral("TEA=KT;"), QStringLiteral("TEA=ZT;"), QStringLiteral("TEA=HT;")});
        if (!t) {
            z.Meldung = Meldung("Kalvo-Syntaxfehler!  Unbekannte Teilerauswertung!!", text);
            return z;
        }
        e.Teilerauswertung = uint8_t(*t);
    }

    // A count is taken only when it is valid; an invalid one leaves the default.
    if (e.Teilerauswertung == 1 || e.Teilerauswertung == 2) {
        // With evaluation 0 a TEG item is not looked at, even when it is malformed.
        const TWert w = WertNach(text, QStringLiteral("TEG="));
        if (w.gefunden) {
            if (!w.zahl) {
                z.Meldung = Meldung("Kalvo-Syntaxfehler!  Unbekannte Teilergrenze!!", text);
                return z;
            }
            if (*w.zahl < kMinTeilergrenze || *w.zahl > kMaxTeilergrenze) {
                z.Meldung = Meldung("Kalvo-Syntaxfehler!  Ungültige Teilergrenze!!", text);
                return z;
            }
            e.Teilergrenze = *w.zahl;
        }
    }

    if (const TWert w = WertNach(text, QStringLiteral("SSC=")); w.gefunden) {
        if (!w.zahl) {
            z.Meldung = Meldung("Kalvo-Syntaxfehler!  Unbekannte Schusszahl pro Scheibe!!", text);
            return z;
        }
        // Sch_LG10, Sch_LG5 and Sch_LS2 allow at most 2 shots per target: "SSC=3;" fails on them
        // but is taken on another target.
        const bool nurZwei = e.Scheibe == Sch_LG10 || e.Scheibe == Sch_LG5 || e.Scheibe == Sch_LS2;
        if (*w.zahl < 1 || *w.zahl > 15 || (nurZwei && *w.zahl > 2)) {
            z.Meldung = Meldung("Kalvo-Syntaxfehler!  Ungültige Schusszahl pro Scheibe!!", text);
            return z;
        }
        e.SchussProScheibe = *w.zahl;
    }

    if (const TWert w = WertNach(text, QStringLiteral("SGE=")); w.gefunden) {
        if (!w.zahl) {
            z.Meldung = Meldung("Kalvo-Syntaxfehler!  Unbekannte Schusszahl für Gesamtsumme!!", text);
            return z;
        }
        if (*w.zahl < 1 || *w.zahl > kMaxSchussSlots) {
            z.Meldung = Meldung("Kalvo-Syntaxfehler!  Ungültige Schusszahl für Gesamtsumme!!", text);
            return z;
        }
        e.Gesamtschuss = *w.zahl;
    }

    if (const TWert w = WertNach(text, QStringLiteral("SZI=")); w.gefunden) {
        if (!w.zahl) {
            z.Meldung = Meldung("Kalvo-Syntaxfehler!  Unbekannte Schusszahl für Zwischensumme!!", text);
            return z;
        }
        // Zero is allowed here, unlike the other counts.
        if (*w.zahl < 0 || *w.zahl > 15) {
            z.Meldung = Meldung("Kalvo-Syntaxfehler!  Ungültige Schusszahl für Zwischensumme!!", text);
            return z;
        }
        e.Zwischensumme = *w.zahl;
        // Compared with the total as it stands now: a total from the text is already read,
        // otherwise the default, because SGE is parsed before SZI whatever their order in the
        // text.
        if (e.Zwischensumme > e.Gesamtschuss) {
            z.Meldung = Meldung("Kalvo-Syntaxfehler!  Schusszahl für Zwischensumme > Gesamtsumme", text);
            return z;
        }
    }

    // The switches the builder writes after the counts.
    e.Mittelpunkt = e.Scheibe >= Sch_GK10 && e.Scheibe <= Sch_SchFe && text.contains(QLatin1String("RIB=MI;"));
    e.KeinAufdruck = HatEinzelItem(text, QStringLiteral("KSD"));
    e.TeilerMarkieren = HatEinzelItem(text, QStringLiteral("TEM"));
    // The imprint runs from after "DRT=" to the next ";", or to the end of the text when none
    // follows; that raw piece goes to AufdruckBereinigen.
    if (const qsizetype at = text.indexOf(QLatin1String("DRT=")); at >= 0) {
        const qsizetype anfang = at + 4;
        const qsizetype ende = text.indexOf(QLatin1Char(';'), anfang);
        e.Aufdruck = AufdruckBereinigen(text.mid(anfang, ende < 0 ? -1 : ende - anfang));
    }
    // Reaching this return means no item failed, so Meldung stays empty.
    return z;
}

} // namespace orvo::liga
