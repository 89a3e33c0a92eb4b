#pragma once
// The shot grid of the manual result entry as a plain model: keys in;
// cell texts, row sums, ring counts, the running total and the cursor out.
//
// Rows 1..Serien are the series, column 0 holds a row's sum, columns
// 1..Schuesse the shots. A cell holds the ring as typed: a whole number
// ("10", "7") or, in tenth mode, whole part, comma and tenth ("10,6").
//
// Keys: "+" is a 10, a digit is that ring. In tenth mode a cell takes two
// keys (the whole ring, then the tenth; "+" as second key adds nothing) and
// a complete cell (two keys typed, or more than two characters) starts again
// with the next key, so "++" then "9" "5" on the same cell gives "9,5". After a complete
// cell the cursor moves on: to the next shot, from the last shot of a row to
// the first of the next row (one beep with sound), and stays on the last
// cell of the grid (two beeps). "t" asks for the teiler of the current cell.
#include "results/erfassung/ergebnisspeicher.h"

#include <QChar>
#include <QString>

#include <optional>
#include <vector>

namespace orvo {

class TSchussGitter {
public:
    static constexpr int kRingZeilen = 10;   // ring counts "10er" .. "1er"

    // Sets the shape. Cells inside the new shape keep their text and
    // teiler; the cursor goes to row 1, shot 1.
    void Einrichten(int serien, int schuesse, bool zehntelmodus);
    // Empties every cell, teiler, sum and count; the cursor goes to row 1, shot 1.
    void Leeren();

    int Serien() const { return m_serien; }
    int Schuesse() const { return m_schuesse; }
    bool Zehntelmodus() const { return m_zehntel; }

    // Text of a cell: column 0 is the row's sum (empty until a key completed
    // a cell of the row), columns 1..Schuesse the shots.
    QString Zelle(int zeile, int spalte) const;
    std::optional<int32_t> Teiler(int zeile, int spalte) const;

    int Zeile() const { return m_zeile; }
    int Spalte() const { return m_spalte; }
    // Moves the cursor to a shot cell (clamped into the grid).
    void SetCursor(int zeile, int spalte);

    // The ring-count grid: label ("10er" for row 0 .. "1er" for row 9) and count.
    static QString RingZeilenName(int ringZeile);
    QString Anzahl(int ringZeile) const;
    // The running total: the sum of all row sums followed by a blank.
    QString Gesamt() const { return m_gesamt; }

    struct TWirkung {
        bool TeilerFragen = false;   // "t": ask for the teiler of the current cell
        int Pieptoene = 0;           // beeps (only with sound)
    };
    // One typed character.
    TWirkung Taste(QChar taste, bool sound);

    // The teiler typed for the current cell ("123,4" -> 12340). A text that
    // is no number, not above 0 or too large for a teiler is refused: the
    // message is returned and the cell keeps its teiler.
    std::optional<QString> TeilerSetzen(const QString &eingabe);
    // What the teiler prompt shows first: the current cell's teiler, if any.
    QString TeilerVorgabe() const;
    // The teiler of a cell as shown under the mouse ("123,40 T"), empty
    // for a cell without teiler or outside the shots.
    QString TeilerAnzeige(int zeile, int spalte) const;

    // The cells as the save takes them (empty cells as they are).
    std::vector<std::vector<TManuelleZelle>> Eingabe() const;
    // Writes "0" into every empty shot cell (done before a save); the sums
    // of the rows follow.
    void LeereZellenNullen();

private:
    struct TZelle {
        QString Text;
        std::optional<int32_t> Teiler;
        bool Voll = false;   // tenth mode: both keys typed
    };
    bool gueltig(int zeile, int spalte) const;
    TZelle &zelle(int zeile, int spalte);
    const TZelle &zelle(int zeile, int spalte) const;
    double wert(const QString &text) const;
    void zeileSummieren(int zeile);
    void zaehlen();
    int weiter(bool sound);

    int m_serien = 0;
    int m_schuesse = 0;
    bool m_zehntel = false;
    std::vector<std::vector<TZelle>> m_zellen;   // [row - 1][column], column 0 = sum
    std::vector<int> m_anzahl = std::vector<int>(kRingZeilen, 0);
    QString m_gesamt = QStringLiteral("0");
    int m_zeile = 1;
    int m_spalte = 1;
};

} // namespace orvo
