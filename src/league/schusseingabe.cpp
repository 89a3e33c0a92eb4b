/*
 * Model behind the shot-entry grid. In series mode each row holds one series text; in shot mode
 * column 0 of a row holds its sum and columns 1 to SchussProSerie hold its rings. PrepareEntry
 * clamps the sizes and fills the cells from Serie or Schuesse, and the other calls rely on it
 * having run. Taste writes a typed ring, syncs its row back into Schuesse and returns the next
 * cell, while SerienZellenUebernehmen parses series texts back into Serie; both keep the total
 * text in m_summe.
 */
#include "league/schusseingabe.h"

#include "league/wettkampf.h"
#include "platform/delphi.h"
#include "platform/german.h"

#include <algorithm>
#include <cmath>

namespace orvo::liga {

namespace {

// A sum as the total label shows it: whole numbers without decimals, tenths
// with a decimal comma.
QString SummenText(double wert)
{
    // Rounded to tenths first: 95.04 gives "95" and 95.25 gives "95,3".
    const double zehntel = std::round(wert * 10.0) / 10.0;
    if (zehntel == std::trunc(zehntel))
        return QString::number(static_cast<int64_t>(zehntel));
    return GermanNumber(zehntel, 1);
}

double ZellenWert(const QString &text)
{
    // Empty or unreadable text counts as 0.
    return SerienwertLesen(text).value_or(0.0);
}

} // namespace

std::optional<double> SerienwertLesen(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // "95,0" as the grid shows a series; a point is taken as a decimal
    // point too when it is the only separator ("95.5").
    std::optional<double> wert = ParseGermanNumber(t);
    if (!wert && t.count(QLatin1Char('.')) == 1 && !t.contains(QLatin1Char(',')))
        wert = ParseGermanNumber(QString(t).replace(QLatin1Char('.'), QLatin1Char(',')));
    // Negative, infinite and unreadable values are rejected; an accepted 95.46 comes back as 95.5.
    if (!wert || !std::isfinite(*wert) || *wert < 0.0)
        return std::nullopt;
    return std::round(*wert * 10.0) / 10.0;
}

void TSchusseingabeModell::PrepareEntry()
{
    Zeilen = std::clamp(Zeilen, 1, kMaxSerien);
    SchussProSerie = std::clamp(SchussProSerie, 1, 15);
    // Every cell is cleared, including rows and columns beyond the clamped sizes.
    for (auto &zeile : m_zellen)
        zeile.fill(QString());
    m_serienZellen.fill(QString());
    double summe = 0.0;
    if (Modus == TEingabemodus::Serien) {
        for (int r = 0; r < Zeilen; ++r) {
            if (Serie[size_t(r)] > 0.0) {
                m_serienZellen[size_t(r)] = AnzeigeWert(Serie[size_t(r)], kZehntelFormat).trimmed();
                summe += Serie[size_t(r)];
            }
        }
    } else {
        for (int r = 0; r < Zeilen; ++r) {
            int zeilensumme = 0;
            for (int c = 1; c <= SchussProSerie; ++c) {
                const int slot = Slot(r, c);
                if (!GueltigeSchussnummer(slot))
                    continue;
                const TSchuss &s = Schuesse[slot];
                if (s.Flags & kSchussErkannt) {
                    // Only recognised shots fill a cell, and only as their rounded ring: 9.7 shows
                    // as 10 and counts as 10 in the row sum.
                    const int ring = static_cast<int>(DelphiRound(s.Ring));
                    m_zellen[size_t(r)][size_t(c)] = QString::number(ring);
                    zeilensumme += ring;
                }
            }
            // A row without points leaves its sum cell empty.
            if (zeilensumme > 0)
                m_zellen[size_t(r)][0] = AnzeigeWert(zeilensumme, kZehntelFormat).trimmed();
            summe += zeilensumme;
        }
    }
    // Here the total keeps the tenth format; after an edit, SummenText drops a zero decimal and
    // adds a blank.
    m_summe = AnzeigeWert(summe, kZehntelFormat).trimmed();
}

QString TSchusseingabeModell::SchussZelle(int zeile, int spalte) const
{
    if (zeile < 0 || zeile >= Zeilen || spalte < 0 || spalte > SchussProSerie)
        return QString();
    return m_zellen[size_t(zeile)][size_t(spalte)];
}

QString TSchusseingabeModell::SerienZelle(int zeile) const
{
    if (zeile < 0 || zeile >= Zeilen)
        return QString();
    return m_serienZellen[size_t(zeile)];
}

std::optional<TSchusseingabeModell::TTastenfolge> TSchusseingabeModell::Taste(int zeile, int spalte, QChar taste)
{
    // Column 0 is the sum cell and cannot be typed into.
    if (zeile < 0 || zeile >= Zeilen || spalte < 1 || spalte > SchussProSerie)
        return std::nullopt;
    if (taste != QLatin1Char('+') && !(taste >= QLatin1Char('0') && taste <= QLatin1Char('9')))
        return std::nullopt;
    // '+' stands for 10 and a digit for itself, so every ring from 0 to 10 can be typed.
    m_zellen[size_t(zeile)][size_t(spalte)] = taste == QLatin1Char('+') ? QStringLiteral("10") : QString(taste);

    // Every filled cell of the row is compared with its slot, not only the typed one.
    for (int c = 1; c <= SchussProSerie; ++c) {
        const QString &zelle = m_zellen[size_t(zeile)][size_t(c)];
        const int slot = Slot(zeile, c);
        if (zelle.isEmpty() || !GueltigeSchussnummer(slot))
            continue;
        const int wert = zelle.toInt();
        TSchuss &s = Schuesse[slot];
        // A slot without a shot takes every typed value, a typed miss (0)
        // included; a shot keeps its own value (a machine's 9.7 for a typed
        // ten) unless the typed ring differs from its rounded ring.
        if (!(s.Flags & kSchussErkannt) || wert != DelphiRound(s.Ring)) {
            s.Ring = static_cast<float>(wert);
            s.Flags = kFlagsHandeingabe;
        }
    }
    ZeilensummeRechnen(zeile);
    // Rows never typed in keep PrepareEntry's sum text in the tenth format, which ZellenWert reads
    // back.
    SummeAusZeilen();

    // The third value tells how the cursor moved: 0 means the next column, 1 the first column of
    // the next row, and 2 the last cell of the last row, where it stays. With 6 rows of 10, a key
    // at row 5, column 10 returns {5, 10, 2}.
    TTastenfolge weiter{zeile, spalte + 1, 0};
    if (spalte >= SchussProSerie) {
        if (zeile + 1 < Zeilen) {
            weiter = TTastenfolge{zeile + 1, 1, 1};
        } else {
            weiter = TTastenfolge{zeile, spalte, 2};
        }
    }
    return weiter;
}

void TSchusseingabeModell::ZeilensummeRechnen(int zeile)
{
    int summe = 0;
    for (int c = 1; c <= SchussProSerie; ++c) {
        const QString &zelle = m_zellen[size_t(zeile)][size_t(c)];
        if (!zelle.isEmpty())
            summe += zelle.toInt();
    }
    // Written even when the sum is 0, unlike in PrepareEntry.
    m_zellen[size_t(zeile)][0] = QString::number(summe);
}

void TSchusseingabeModell::SummeAusZeilen()
{
    double summe = 0.0;
    for (int r = 0; r < Zeilen; ++r)
        summe += ZellenWert(m_zellen[size_t(r)][0]);
    m_summe = SummenText(summe) + QLatin1Char(' ');
}

TSchusseingabeModell::TSerienPruefung TSchusseingabeModell::SerienZellenUebernehmen(const QStringList &zellen)
{
    TSerienPruefung ergebnis;
    double summe = 0.0;
    for (int r = 0; r < Zeilen; ++r) {
        // Rows missing from the list count as empty and clear their series.
        const QString text = r < zellen.size() ? zellen.at(r).trimmed() : QString();
        m_serienZellen[size_t(r)] = text;
        if (text.isEmpty()) {
            // An emptied cell clears its series, as the total beside it
            // shows: what the user deleted does not come back on OK.
            Serie[size_t(r)] = 0.0;
            continue;
        }
        const std::optional<double> wert = SerienwertLesen(text);
        if (!wert) {
            // Stops at the first unreadable text: earlier rows are already stored, while later
            // rows and the total stay as they were.
            ergebnis.fehlerZeile = r;
            ergebnis.fehlerText = KeinIntegerwert(text);
            // The rows above are taken; the total keeps its text.
            return ergebnis;
        }
        double w = *wert;
        // Above kHoechsteSerie the row is reset to 0, and each such row adds one entry to both the
        // messages and zurueckgesetzt.
        if (w > kHoechsteSerie) {
            ergebnis.meldungen << kMeldungUeber150;
            m_serienZellen[size_t(r)] = QStringLiteral("0");
            ergebnis.zurueckgesetzt << r;
            w = 0.0;
        }
        Serie[size_t(r)] = w;
        summe += w;
    }
    m_summe = SummenText(summe) + QLatin1Char(' ');
    return ergebnis;
}

} // namespace orvo::liga
