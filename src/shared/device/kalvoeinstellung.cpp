#include "shared/device/kalvoeinstellung.h"

#include "platform/delphi.h"
#include "shared/targets/scheibenmasse.h"

#include <algorithm>
#include <optional>

namespace orvo {

namespace {

bool MitKaliber(int scheibe)
{
    return scheibe >= Sch_GK10 && scheibe <= Sch_SchFe;
}

// A whole number as the run-time library reads it: blanks around it allowed.
std::optional<int> AlsZahl(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

void TeilergrenzeAnzeigen(TKalvoeinstellungAnzeige &a, const TRMEinstellung &e)
{
    a.TeilergrenzeAktiv = e.Teilerauswertung != 0;
    a.Teilergrenze = a.TeilergrenzeAktiv ? QString::number(e.Teilergrenze) : kTeilergrenzeAus;
}

void ZwischensummeAnzeigen(TKalvoeinstellungAnzeige &a, int zwischensumme)
{
    a.Zwischensumme = zwischensumme > 0 ? QString::number(zwischensumme) : kZwischensummeKeine;
}

} // namespace

TKalvoeinstellungAnzeige AnzeigeAusEinstellung(const TRMEinstellung &e, int geraetetyp, TKommandoForm form)
{
    TKalvoeinstellungAnzeige a;
    a.Scheibe = e.Scheibe < kDialogScheibentypen ? e.Scheibe : -1;
    a.KaliberAktiv = MitKaliber(e.Scheibe);
    a.Kaliber = a.KaliberAktiv && e.Kaliber < kAnzahlKaliber ? e.Kaliber : -1;
    a.RingberechnungAktiv = a.KaliberAktiv;
    a.Ringberechnung = e.Mittelpunkt ? 1 : 0;
    a.Ringe = std::min<int>(e.Ringauswertung, 2);
    a.Teiler = std::min<int>(e.Teilerauswertung, 2);
    TeilergrenzeAnzeigen(a, e);
    a.Serie = QString::number(e.Gesamtschuss);
    const int max = MaxSchussProScheibe(geraetetyp, e.Scheibe);
    for (int w : SchussProScheibeWerte)
        if (w <= max)
            a.ProScheibeWerte << w;
    a.ProScheibeIndex = int(a.ProScheibeWerte.indexOf(e.SchussProScheibe));
    a.ProScheibe = QString::number(e.SchussProScheibe);
    ZwischensummeAnzeigen(a, e.Zwischensumme);
    a.KeinAufdruck = e.KeinAufdruck;
    a.TeilerMarkieren = e.TeilerMarkieren;
    a.Bezeichnung = AufdruckBereinigen(e.Aufdruck);
    a.Kommando = KommandoBauen(e, form);
    return a;
}

QList<bool> ScheibenAuswahlAktiv(int geraetetyp)
{
    QList<bool> aktiv;
    for (int i = 0; i < kDialogScheibentypen; ++i)
        aktiv << (MaxSchussProScheibe(geraetetyp, i) > 0);
    return aktiv;
}

TRMUpdateErgebnis RMUpdate(const TRMEinstellung &vorher, const TKalvoeinstellungAnzeige &anzeige, int geraetetyp,
                           TKommandoForm form)
{
    TRMUpdateErgebnis r{vorher, anzeige, {}};
    TRMEinstellung &e = r.Einstellung;
    TKalvoeinstellungAnzeige &a = r.Anzeige;

    // 1. target; without a ticked button the record keeps its type
    if (a.Scheibe >= 0 && a.Scheibe < kDialogScheibentypen)
        e.Scheibe = uint8_t(a.Scheibe);
    // 2./3. calibre and ring computation only for the large-bore types
    if (MitKaliber(e.Scheibe)) {
        int k = a.KaliberAktiv && a.Kaliber >= 0 ? a.Kaliber : 0;
        if (k >= kAnzahlKaliber)
            k = 0;
        a.KaliberAktiv = true;
        a.Kaliber = k;
        a.RingberechnungAktiv = true;
        e.Kaliber = uint8_t(k);
    } else {
        a.KaliberAktiv = false;
        a.Kaliber = -1;
        a.RingberechnungAktiv = false;
        e.Kaliber = 0;
    }
    // 4. never both evaluations off
    if (a.Ringe == 2 && vorher.Ringauswertung != 2 && a.Teiler == 0)
        a.Teiler = 1;
    if (vorher.Teilerauswertung != 0 && a.Teiler == 0 && a.Ringe == 2)
        a.Ringe = 0;
    // 5.
    e.Ringauswertung = uint8_t(std::clamp(a.Ringe, 0, 2));
    e.Teilerauswertung = uint8_t(std::clamp(a.Teiler, 0, 2));
    // 6. a limit that is not a number becomes the standard limit
    // Within what the machine and the league files accept (1 .. 25000).
    e.Teilergrenze = std::clamp(AlsZahl(a.Teilergrenze).value_or(kStandardTeilergrenze), kMinTeilergrenze,
                                kMaxTeilergrenze);
    TeilergrenzeAnzeigen(a, e);
    // 7.
    e.Mittelpunkt = a.Ringberechnung == 1;
    // 8. shot counts; text that is no number stops the update here
    const std::optional<int> serie = AlsZahl(a.Serie);
    if (!serie) {
        r.Fehler = KeinIntegerwert(a.Serie);
        return r;
    }
    const std::optional<int> proScheibe = AlsZahl(a.ProScheibe);
    if (!proScheibe) {
        r.Fehler = KeinIntegerwert(a.ProScheibe);
        return r;
    }
    // A run has 120 shot slots; more (or fewer than one) cannot be read.
    e.Gesamtschuss = GesamtschussBegrenzt(*serie);
    if (e.Gesamtschuss != *serie)
        a.Serie = QString::number(e.Gesamtschuss);
    e.SchussProScheibe = std::max(*proScheibe, 1);
    // 9. shots per target within what the machine accepts for this target
    const int max = MaxSchussProScheibe(geraetetyp, e.Scheibe);
    a.ProScheibeWerte.clear();
    for (int w : SchussProScheibeWerte)
        if (w <= max)
            a.ProScheibeWerte << w;
    if (max < e.SchussProScheibe) {
        e.SchussProScheibe = 1;
        a.ProScheibeIndex = a.ProScheibeWerte.isEmpty() ? -1 : 0;
    } else {
        a.ProScheibeIndex = int(a.ProScheibeWerte.indexOf(e.SchussProScheibe));
    }
    a.ProScheibe = QString::number(e.SchussProScheibe);
    // 10. subtotal; "Keine" (or anything that is no positive number) is 0
    const std::optional<int> zwischensumme = AlsZahl(a.Zwischensumme);
    e.Zwischensumme = zwischensumme && *zwischensumme > 0 ? *zwischensumme : 0;
    if (e.Zwischensumme == 0)
        a.Zwischensumme = kZwischensummeKeine;
    // 11.
    e.KeinAufdruck = a.KeinAufdruck;
    e.TeilerMarkieren = a.TeilerMarkieren;
    // The league's imprint box does not reach the record.
    if (form == TKommandoForm::Standard) {
        e.Aufdruck = AufdruckBereinigen(a.Bezeichnung);
        a.Bezeichnung = e.Aufdruck;
    }
    // 12.
    a.Kommando = KommandoBauen(e, form);
    return r;
}

bool TKalvoeinstellungHinweis::KalvoeinstellungMoeglich(int geraetetyp, IUserDialogs &dialoge)
{
    if (geraetetyp < 3)
        return true;
    if (!m_meldungGezeigt) {
        m_meldungGezeigt = true;
        dialoge.ShowMessage(kMeldungNurKR20KR30);
    }
    return false;
}

} // namespace orvo
