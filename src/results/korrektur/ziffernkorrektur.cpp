/*
 * Converts between a shot's ring value and its teiler (distance from the centre in 1/100 mm) from
 * the ring radii of a target, and keeps the edit grid of ring, teiler and position texts for the
 * shots of one series. `SchuesseVorbelegen` loads the shots and the target's geometry and must
 * come first; `Verlassen` runs when a field is left and fills the paired field, marking derived or
 * changed cells yellow; `Uebernehmen` checks every row and only then stores the texts into the
 * shots. A position key of the number pad becomes an angle with a random offset from `Zufall`.
 */
#include "results/korrektur/ziffernkorrektur.h"

#include "platform/delphi.h"
#include "platform/german.h"

#include <QRandomGenerator>

#include <algorithm>

namespace orvo {

namespace {

// Radius of ring n (11 = the inner ten) from the table that runs outwards.
double Radius(const TScheibenmasse &masse, int n)
{
    // Ring 11 (the inner ten) maps to index 0, ring 10 to 1, ring 1 to 10; indexes outside the
    // table are clamped to its ends.
    const int i = std::clamp(11 - n, 0, static_cast<int>(masse.size()) - 1);
    return static_cast<double>(masse[static_cast<std::size_t>(i)]);
}

QString KeineZahl(const QString &text)
{
    return QStringLiteral("\"%1\" ist keine gültige Zahl.").arg(text);
}

QString RingUnterNull()
{
    return QStringLiteral("Ein Ring unter 0 ist nicht erlaubt");
}

std::optional<int> PositionsTaste(const QString &text)
{
    static const QString erlaubt = QStringLiteral("12346789");
    if (text.size() == 1 && erlaubt.contains(text.front()))
        return text.front().digitValue();
    return std::nullopt;
}

} // namespace

double TeilerAusRing(double ring, const TScheibenmasse &masse, double kaliber)
{
    // The ring is taken in tenths above 1: ring 9.3 gives b 83, whole ring k 8 and tenth t 3.
    const int64_t b = DelphiRound((ring - 1.0) * 10.0);
    const int k = static_cast<int>(b / 10);
    const int t = static_cast<int>(b % 10);
    const double halb = kaliber / 2.0;
    double abstand = 0.0;
    // Up to ring 10.0 the teiler lies inside the band of ring k+1: with t 3 it sits 3.5 tenths of
    // the band in from that ring's outer edge (plus half the calibre).
    if (b <= 90) {
        const double r1 = Radius(masse, k + 1);
        const double r2 = Radius(masse, k + 2);
        abstand = halb + r1 - (r1 - r2) * (t + 0.5) / 10.0;
    } else {
        // Above 10.0 the distance shrinks linearly to the centre: ring 10.9 (t 9) uses 0.5/10 of
        // the ring 10 radius plus half calibre.
        abstand = (10.0 - (t + 0.5)) * (halb + Radius(masse, 10)) / 10.0;
    }
    // The distance in mm is turned into 1/100 mm and truncated to two decimals, e.g. 1.23456 mm
    // gives 12345.6, then 12345, then 123.45.
    return static_cast<double>(DelphiTrunc(abstand * 100.0 * 100.0)) / 100.0;
}

double RingAusTeiler(double teiler, const TScheibenmasse &masse, bool zehntel, double kaliber)
{
    const double d = teiler / 100.0;
    const double halb = kaliber / 2.0;
    double wert = 0.0;
    // Every ring whose outer edge (plus half calibre) lies beyond the distance overwrites `wert`,
    // so the innermost such ring wins; a distance outside ring 1 leaves 0.
    for (int n = 1; n <= 10; ++n) {
        const double rand = halb + Radius(masse, n);
        if (!(rand > d))
            continue;
        if (n < 10) {
            const double breite = Radius(masse, n) - Radius(masse, n + 1);
            if (breite > 0.0)   // a target with fewer rings has no ring n
                wert = n + (rand - d) / breite;
        } else {
            // Inside ring 10 the fraction is taken over the whole distance to the centre: with
            // edge 2.0 and distance 0.5 the value is 10.75.
            wert = 10.0 + (rand - d) / rand;
        }
    }
    // Truncated, not rounded: 10.75 gives 10.7 with tenths and 10 without.
    return zehntel ? static_cast<double>(DelphiTrunc(wert * 10.0)) / 10.0 : static_cast<double>(DelphiTrunc(wert));
}

std::optional<float> PositionsWinkel(int taste, int zufall)
{
    int basis = 0;
    // Keys follow the number pad clockwise from 8 at the top (0 degrees); 5 and 0 have no
    // direction.
    switch (taste) {
    case 8: basis = 0; break;
    case 9: basis = 45; break;
    case 6: basis = 90; break;
    case 3: basis = 135; break;
    case 2: basis = 180; break;
    case 1: basis = 225; break;
    case 4: basis = 270; break;
    case 7: basis = 315; break;
    default: return std::nullopt;
    }
    // The offset is wrapped into 0..359, e.g. key 8 with offset -10 gives 350.
    int winkel = (basis + zufall) % 360;
    if (winkel < 0)
        winkel += 360;
    return static_cast<float>(winkel);
}

TZiffernkorrektur::TZiffernkorrektur()
{
    // `bounded` excludes its upper bound, so the offset lies in -22..22 degrees.
    Zufall = [] { return QRandomGenerator::global()->bounded(-22, 23); };
    // A default geometry so conversions work before `SchuesseVorbelegen` sets the real target.
    GetTargetGeometry(Sch_LG10, m_masse);
}

void TZiffernkorrektur::SchuesseVorbelegen(const TSerienSchuesse &schuesse, int scheibentyp, bool zehntel)
{
    // These stored shots are the reference for every "changed" comparison until the next call.
    m_schuesse = schuesse;
    m_zehntel = zehntel;
    GetTargetGeometry(scheibentyp, m_masse);
    for (int z = 0; z < kZeilen; ++z) {
        // Ring and teiler texts start as the stored values formatted the same way the comparisons
        // format them; the position starts empty.
        m_text[static_cast<std::size_t>(z)] = {gespeicherterRing(z), gespeicherterTeiler(z), QString()};
        m_gelb[static_cast<std::size_t>(z)] = {false, false, false};
    }
}

QString TZiffernkorrektur::gespeicherterRing(int zeile) const
{
    return GermanNumber(m_schuesse[static_cast<std::size_t>(zeile)].Ring, 1);
}

QString TZiffernkorrektur::gespeicherterTeiler(int zeile) const
{
    const float t = m_schuesse[static_cast<std::size_t>(zeile)].Teiler;
    // A teiler of 0 or below shows as an empty cell.
    return t > 0.0f ? GermanNumber(t, 1) : QString();
}

QString TZiffernkorrektur::Text(int zeile, TFeld feld) const
{
    // Rows outside the grid read as empty text and writes to them are ignored.
    if (zeile < 0 || zeile >= kZeilen)
        return QString();
    return m_text[static_cast<std::size_t>(zeile)][feld];
}

void TZiffernkorrektur::SetText(int zeile, TFeld feld, const QString &text)
{
    if (zeile >= 0 && zeile < kZeilen)
        m_text[static_cast<std::size_t>(zeile)][feld] = text;
}

bool TZiffernkorrektur::Gelb(int zeile, TFeld feld) const
{
    return zeile >= 0 && zeile < kZeilen && m_gelb[static_cast<std::size_t>(zeile)][feld];
}

QString TZiffernkorrektur::Summe() const
{
    double summe = 0.0;
    for (const auto &zeile : m_text)
        summe += ParseGermanNumber(zeile[FeldRing]).value_or(0.0);
    return GermanNumber(summe, 1);
}

std::optional<QString> TZiffernkorrektur::pruefen(int zeile, TFeld feld, std::optional<double> *wert) const
{
    const QString text = Text(zeile, feld).trimmed();
    if (feld == FeldPosition)
        return PositionsTaste(text) ? std::nullopt : std::optional<QString>(PositionText());
    const auto zahl = ParseGermanNumber(text);
    if (!zahl)
        return KeineZahl(text);
    // Rings range from 0 to 10.9; a teiler must be above 0.
    if (feld == FeldRing && *zahl > 10.9)
        return MaxRingText();
    if (feld == FeldRing && *zahl < 0.0)
        return RingUnterNull();
    if (feld == FeldTeiler && !(*zahl > 0.0))
        return NullTeilerText();
    *wert = zahl;
    return std::nullopt;
}

std::optional<QString> TZiffernkorrektur::Verlassen(int zeile, TFeld feld)
{
    // An empty cell is not checked when it is left; `Uebernehmen` decides about it later.
    if (zeile < 0 || zeile >= kZeilen || Text(zeile, feld).trimmed().isEmpty())
        return std::nullopt;
    std::optional<double> wert;
    if (const auto meldung = pruefen(zeile, feld, &wert))
        return meldung;
    auto &text = m_text[static_cast<std::size_t>(zeile)];
    auto &gelb = m_gelb[static_cast<std::size_t>(zeile)];
    // Only a ring text that differs from the stored one derives a new teiler, and both cells turn
    // yellow.
    if (feld == FeldRing && text[FeldRing].trimmed() != gespeicherterRing(zeile)) {
        text[FeldTeiler] = GermanNumber(TeilerAusRing(*wert, m_masse), 1);
        gelb[FeldRing] = gelb[FeldTeiler] = true;
    } else if (feld == FeldTeiler && text[FeldTeiler].trimmed() != gespeicherterTeiler(zeile)) {
        gelb[FeldTeiler] = true;
        text[FeldRing] = GermanNumber(RingAusTeiler(*wert, m_masse, m_zehntel), 1);
        if (text[FeldRing] != gespeicherterRing(zeile))
            gelb[FeldRing] = true;
    }
    return std::nullopt;
}

std::optional<TZiffernkorrektur::TFehler> TZiffernkorrektur::Uebernehmen()
{
    // Works on a copy so that a refused row leaves `m_schuesse` untouched.
    TSerienSchuesse neu = m_schuesse;
    for (int z = 0; z < kZeilen; ++z) {
        TSchuss &s = neu[static_cast<std::size_t>(z)];
        bool geaendert = false;
        for (const TFeld feld : {FeldRing, FeldTeiler, FeldPosition}) {
            const QString text = Text(z, feld).trimmed();
            // Only the ring is checked when empty; an empty teiler or position keeps the stored
            // value.
            if (text.isEmpty() && feld != FeldRing)
                continue;
            std::optional<double> wert;
            if (const auto meldung = pruefen(z, feld, &wert))
                return TFehler{z, feld, *meldung};
            if (feld == FeldRing) {
                s.Ring = static_cast<float>(*wert);
                geaendert = geaendert || text != gespeicherterRing(z);
            } else if (feld == FeldTeiler) {
                s.Teiler = static_cast<float>(*wert);
                geaendert = geaendert || text != gespeicherterTeiler(z);
            } else {
                // `pruefen` has accepted the key, so both dereferences hold; every call draws a
                // new random offset.
                s.Winkel = *PositionsWinkel(*PositionsTaste(text), Zufall());
            }
        }
        // A ring or teiler text that differs from the stored one marks the shot as entered by
        // hand.
        if (geaendert)
            s.Flags = static_cast<uint8_t>(s.Flags | kSchussManuell | kSchussErkannt);
    }
    m_schuesse = neu;
    return std::nullopt;
}

} // namespace orvo
