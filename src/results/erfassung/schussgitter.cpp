/*
 * TSchussGitter holds m_serien rows, each with column 0 for the row sum and columns 1..m_schuesse
 * for shots, plus a cursor, per-ring counts in m_anzahl and the total in m_gesamt. Taste writes a
 * key at the cursor, sums the row again, counts the rings again and moves the cursor on. In tenths
 * mode a cell takes two keys. Einrichten sizes the grid; Taste and TeilerSetzen do nothing while
 * it has no rows or shots.
 */
#include "results/erfassung/schussgitter.h"

#include "platform/delphi.h"
#include "platform/german.h"

#include <algorithm>

namespace orvo {

namespace {

QString Dezimal(double wert, int stellen)
{
    // Fixed notation with `stellen` decimals.
    return FloatToStrF(wert, FloatFormat::Fixed, 15, stellen);
}

} // namespace

bool TSchussGitter::gueltig(int zeile, int spalte) const
{
    // Rows are 1-based; column 0 is the row sum, columns 1..m_schuesse are shots.
    return zeile >= 1 && zeile <= m_serien && spalte >= 0 && spalte <= m_schuesse;
}

TSchussGitter::TZelle &TSchussGitter::zelle(int zeile, int spalte)
{
    return m_zellen[static_cast<std::size_t>(zeile - 1)][static_cast<std::size_t>(spalte)];
}

const TSchussGitter::TZelle &TSchussGitter::zelle(int zeile, int spalte) const
{
    return m_zellen[static_cast<std::size_t>(zeile - 1)][static_cast<std::size_t>(spalte)];
}

void TSchussGitter::Einrichten(int serien, int schuesse, bool zehntelmodus)
{
    // Negative counts become 0, which leaves an empty grid.
    m_serien = std::max(serien, 0);
    m_schuesse = std::max(schuesse, 0);
    m_zehntel = zehntelmodus;
    // resize keeps the cells at positions that still exist, so typed shots and Teiler survive a
    // new selection.
    m_zellen.resize(static_cast<std::size_t>(m_serien));
    for (auto &zeile : m_zellen)
        zeile.resize(static_cast<std::size_t>(m_schuesse) + 1);
    // Whole rings keep whole rings: a cell typed in tenths for an earlier
    // selection counts its whole ring (10,6 is 10), as shown and as saved.
    if (!m_zehntel)
        for (auto &zeile : m_zellen)
            for (std::size_t s = 1; s < zeile.size(); ++s)
                if (!zeile[s].Text.isEmpty())
                    zeile[s].Text = QString::number(DelphiTrunc(wert(zeile[s].Text)));
    // Sums and counts follow the cells that stayed.
    for (int r = 1; r <= m_serien; ++r)
        if (!zelle(r, 0).Text.isEmpty())
            zeileSummieren(r);
    zaehlen();
    m_zeile = 1;
    m_spalte = 1;
}

void TSchussGitter::Leeren()
{
    // Cells, Teiler and Voll marks are all reset. The total is set to "0", without the space that
    // zeileSummieren appends.
    for (auto &zeile : m_zellen)
        std::fill(zeile.begin(), zeile.end(), TZelle{});
    std::fill(m_anzahl.begin(), m_anzahl.end(), 0);
    m_gesamt = QStringLiteral("0");
    m_zeile = 1;
    m_spalte = 1;
}

QString TSchussGitter::Zelle(int zeile, int spalte) const
{
    return gueltig(zeile, spalte) ? zelle(zeile, spalte).Text : QString();
}

std::optional<int32_t> TSchussGitter::Teiler(int zeile, int spalte) const
{
    // Only shot columns carry a Teiler; the sum column gives nothing.
    return gueltig(zeile, spalte) && spalte >= 1 ? zelle(zeile, spalte).Teiler : std::nullopt;
}

void TSchussGitter::SetCursor(int zeile, int spalte)
{
    // The cursor is clamped into the grid; an empty grid keeps it at 1, 1.
    m_zeile = std::clamp(zeile, 1, std::max(m_serien, 1));
    m_spalte = std::clamp(spalte, 1, std::max(m_schuesse, 1));
}

QString TSchussGitter::RingZeilenName(int ringZeile)
{
    // Row r is named for ring kRingZeilen - r, the same mapping zaehlen uses, so row 0 names the
    // top ring.
    return QString::number(kRingZeilen - ringZeile) + QStringLiteral("er");
}

QString TSchussGitter::Anzahl(int ringZeile) const
{
    // A ring row out of range or with no shots shows an empty text.
    if (ringZeile < 0 || ringZeile >= kRingZeilen || m_anzahl[static_cast<std::size_t>(ringZeile)] == 0)
        return QString();
    return QString::number(m_anzahl[static_cast<std::size_t>(ringZeile)]);
}

double TSchussGitter::wert(const QString &text) const
{
    // Text that cannot be parsed counts as 0.
    return ParseGermanNumber(text).value_or(0.0);
}

void TSchussGitter::zeileSummieren(int zeile)
{
    // In tenths mode the exact sum is shown with one decimal. Whole rings truncate each cell
    // first, so 10,6 and 9,4 give 10 + 9 = 19, not 20.
    if (m_zehntel) {
        double summe = 0.0;
        for (int s = 1; s <= m_schuesse; ++s)
            summe += wert(zelle(zeile, s).Text);
        zelle(zeile, 0).Text = Dezimal(summe, 1);
    } else {
        int64_t summe = 0;
        for (int s = 1; s <= m_schuesse; ++s)
            summe += DelphiTrunc(wert(zelle(zeile, s).Text));
        zelle(zeile, 0).Text = QString::number(summe);
    }
    double gesamt = 0.0;
    for (int r = 1; r <= m_serien; ++r)
        gesamt += wert(zelle(r, 0).Text);
    // The total adds every row's sum text again, is rounded in whole-ring mode, and ends with a
    // space.
    m_gesamt = (m_zehntel ? Dezimal(gesamt, 1) : QString::number(DelphiRound(gesamt))) + u' ';
}

void TSchussGitter::zaehlen()
{
    std::fill(m_anzahl.begin(), m_anzahl.end(), 0);
    for (int r = 1; r <= m_serien; ++r)
        for (int s = 1; s <= m_schuesse; ++s) {
            const QString &text = zelle(r, s).Text;
            if (text.isEmpty())
                continue;
            // Ring 10 (also 10,x) counts in row 0, ring 1 in row 9, ring 0 nowhere.
            const auto ringZeile = kRingZeilen - DelphiTrunc(wert(text));
            if (ringZeile >= 0 && ringZeile < kRingZeilen)
                ++m_anzahl[static_cast<std::size_t>(ringZeile)];
        }
}

// Gives the number of beeps: 0 within a row; 1 when moving to the next row with sound on; 2 on the
// last cell, where the cursor stays.
int TSchussGitter::weiter(bool sound)
{
    if (m_spalte < m_schuesse) {
        ++m_spalte;
        return 0;
    }
    if (m_zeile < m_serien) {
        ++m_zeile;
        m_spalte = 1;
        return sound ? 1 : 0;
    }
    return sound ? 2 : 0;
}

TSchussGitter::TWirkung TSchussGitter::Taste(QChar taste, bool sound)
{
    TWirkung w;
    // No grid, no effect; 't' only asks the window for a Teiler; any key other than a digit or '+'
    // is ignored.
    if (m_serien < 1 || m_schuesse < 1)
        return w;
    if (taste == u't') {
        w.TeilerFragen = true;
        return w;
    }
    const bool plus = taste == u'+';
    if (!plus && !(taste >= u'0' && taste <= u'9'))
        return w;

    TZelle &z = zelle(m_zeile, m_spalte);
    QString &text = z.Text;
    if (m_zehntel) {
        // In tenths mode the first key gives the whole ring ('+' means 10) and the second appends
        // ",digit". '9' then '4' gives "9,4"; '+' then '+' leaves "10" marked full. A full cell or
        // a longer text starts over.
        if (z.Voll || text.trimmed().size() > 2) {
            text.clear();
            z.Voll = false;
        }
        if (text.trimmed().isEmpty()) {
            text = plus ? QStringLiteral("10") : QString(taste);
            // Returns before summing and moving, so the cursor waits on this cell for the tenth.
            return w;   // the tenth is still to come
        }
        if (!plus)
            text += u',' + QString(taste);
        z.Voll = true;
    } else {
        text = plus ? QStringLiteral("10") : QString(taste);
    }
    // Sums and counts are updated before the cursor moves, so they refer to the cell just typed.
    zeileSummieren(m_zeile);
    zaehlen();
    w.Pieptoene = weiter(sound);
    return w;
}

std::optional<QString> TSchussGitter::TeilerSetzen(const QString &eingabe)
{
    if (m_serien < 1 || m_schuesse < 1)
        return std::nullopt;
    const auto wert = ParseGermanNumber(eingabe);
    // The Teiler is stored in hundredths, for example "12,34" becomes 1234. It must be above 0 and
    // below kGespeichertOhneTeiler, otherwise the error text is returned and the cell is left
    // unchanged.
    const int64_t gespeichert = wert ? DelphiRound(*wert * 100.0) : 0;
    if (!wert || gespeichert <= 0 || gespeichert >= kGespeichertOhneTeiler)
        return QStringLiteral("Fehler: \"%1\" ist kein gültiger Teiler. Bitte eine Zahl größer als 0 und kleiner "
                              "als 50000 eingeben.")
            .arg(eingabe.trimmed());
    zelle(m_zeile, m_spalte).Teiler = static_cast<int32_t>(gespeichert);
    return std::nullopt;
}

QString TSchussGitter::TeilerVorgabe() const
{
    const auto t = Teiler(m_zeile, m_spalte);
    // A stored 1234 is offered back with two decimals as 12.34 in the number format of
    // FloatToStrF.
    return t ? Dezimal(*t / 100.0, 2) : QString();
}

QString TSchussGitter::TeilerAnzeige(int zeile, int spalte) const
{
    const auto t = Teiler(zeile, spalte);
    return t ? Dezimal(*t / 100.0, 2) + QStringLiteral(" T") : QString();
}

// One inner vector per row with the shot columns only; the sum column is not included.
std::vector<std::vector<TManuelleZelle>> TSchussGitter::Eingabe() const
{
    std::vector<std::vector<TManuelleZelle>> out;
    for (int r = 1; r <= m_serien; ++r) {
        std::vector<TManuelleZelle> zeile;
        for (int s = 1; s <= m_schuesse; ++s)
            zeile.push_back({zelle(r, s).Text, zelle(r, s).Teiler});
        out.push_back(std::move(zeile));
    }
    return out;
}

void TSchussGitter::LeereZellenNullen()
{
    for (int r = 1; r <= m_serien; ++r) {
        bool genullt = false;
        for (int s = 1; s <= m_schuesse; ++s)
            if (zelle(r, s).Text.trimmed().isEmpty()) {
                zelle(r, s).Text = QStringLiteral("0");
                // Marked full so that a later key in tenths mode starts the cell anew instead of
                // adding a tenth to the 0.
                zelle(r, s).Voll = true;
                genullt = true;
            }
        // A series typed in no cell shows its 0 as well, like one typed.
        if (genullt)
            zeileSummieren(r);
    }
}

} // namespace orvo
