#pragma once
// The grid of the reading window without its widget: one column per series,
// one row per shot of the series and, with a subtotal, row 0 for the series
// sums. It keeps the ring entered for every shot (the text of its cell) and
// the sum texts; which cell a shot has and what a click on a cell shows.
//
// Without a subtotal ("Keine") the grid has no sum row: the shots run down
// one column, or down columns of 10 when the run has more than 15 shots.
#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace orvo {

inline constexpr int kSpaltenbreiteZehntel = 42;   // pixels of a column in tenth-ring runs
inline constexpr int kSpaltenbreiteGanz = 25;      // ... in other runs
// Cells whose text (trimmed) is "0" are drawn on this colour (lime).
inline constexpr unsigned kFarbeNullZelle = 65280;

class TRinglesegitter {
public:
    // Lays the grid out for a run of `gesamtschuss` shots in series of
    // `zwischensumme` (0 = none); the entered rings stay.
    void Einrichten(int gesamtschuss, int zwischensumme, bool zehntel);

    int Zeilen() const { return m_zeilen; }
    int Spalten() const { return m_spalten; }
    // Row 0 holds the series sums (a subtotal is set).
    bool Summenzeile() const { return m_summenzeile; }
    int Spaltenbreite() const { return m_zehntel ? kSpaltenbreiteZehntel : kSpaltenbreiteGanz; }
    bool Zehntel() const { return m_zehntel; }
    int Gesamtschuss() const { return m_gesamtschuss; }
    // Shots per series as the grid lays them out: the subtotal, or without
    // one 10 in runs above 15 shots and the whole run otherwise. Never 0.
    int Serienlaenge() const { return m_serie; }

    // The cell of shot n (column, row); none when it lies outside the grid.
    std::optional<QPoint> Zelle(int n) const;
    // The shot of a shot cell, 0 for a sum cell or a cell outside the grid.
    int SchussAnZelle(int spalte, int zeile) const;
    // The shots a click on a cell shows: the shot alone, or the whole series
    // for a sum cell. None outside the grid.
    std::optional<std::pair<int, int>> BereichAnZelle(int spalte, int zeile) const;

    // The text of a cell as the grid shows it.
    QString Text(int spalte, int zeile) const;
    // Cells whose text is "0" are drawn on lime.
    bool NullZelle(int spalte, int zeile) const { return Text(spalte, zeile).trimmed() == QLatin1String("0"); }

    // Enters the ring of shot n (1..120): one decimal in tenth-ring runs, else
    // its whole ring (cut, never rounded).
    void Eintragen(int n, float ring);
    // The ring entered for shot n, none for an empty cell.
    std::optional<float> Eintrag(int n) const;
    // The value of shot n's cell as it shows, in tenths of a ring (a whole
    // ring x 10 in runs without tenths); none for an empty cell. The sums
    // add these integers, so that a total is exact however many shots.
    std::optional<int> Zehntelwert(int n) const;
    // A sum in tenths as the grid and the total show it: one decimal in
    // tenth-ring runs ("98,8"), else whole rings ("94").
    QString SummenText(int64_t zehntel) const;
    // Empties the cells of shots 1..bis and every sum cell.
    void Leeren(int bis);
    // Sum text of series s (0-based column).
    void SetSumme(int spalte, const QString &text);

    // A ring as its cell shows it.
    QString RingText(float ring) const;

private:
    int m_gesamtschuss = 40;
    int m_serie = 10;
    int m_zeilen = 11;
    int m_spalten = 4;
    bool m_summenzeile = true;
    bool m_zehntel = false;
    std::array<std::optional<float>, 121> m_ringe{};
    std::array<QString, 121> m_summen{};
};

} // namespace orvo
