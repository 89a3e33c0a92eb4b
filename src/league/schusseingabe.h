#pragma once
// The league program's entry of one shooter by hand, without its window:
// series mode (the result of each series typed) and single-shot mode (every
// shot typed as a whole ring, one key per shot, "+" for a ten). It works on
// copies that the match window hands in and takes back after OK; it stores
// nothing itself.
#include "league/mannschaft.h"
#include "shared/targets/schuss.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace orvo::liga {

enum class TEingabemodus { Serien, Einzelschuss };

inline const QString kMeldungUeber150 = QStringLiteral("Achtung! Ergebnisse über 150 Ringe bei einer  Serie");

// The highest ring a series may hold.
inline constexpr double kHoechsteSerie = 150.0;

class TSchusseingabeModell {
public:
    // --- state handed in by the match window --------------------------------
    TSchussArray Schuesse;
    std::array<double, kMaxSerien> Serie{};
    QString Name;
    int Zeilen = kMaxSerien;
    int SchussProSerie = 10;
    TEingabemodus Modus = TEingabemodus::Serien;

    // Fills the cells of both grids and the total from the state.
    void PrepareEntry();

    // --- shot grid (single-shot mode) ----------------------------------------
    // Column 0 holds the row sum, columns 1 .. SchussProSerie one shot each.
    int Spalten() const { return SchussProSerie + 1; }
    QString SchussZelle(int zeile, int spalte) const;
    // Slot of a cell: column + row x shots per series.
    int Slot(int zeile, int spalte) const { return spalte + zeile * SchussProSerie; }

    struct TTastenfolge {
        int zeile = 0;
        int spalte = 1;
        int pieptoene = 0;   // beeps when "Sound" is ticked
    };
    // A key typed on a cell: "+" (a ten) or a digit; other keys change
    // nothing (nullopt). The cell, the slots of its row, the row sum and the
    // total are updated; the result is where the cursor goes.
    std::optional<TTastenfolge> Taste(int zeile, int spalte, QChar taste);

    // --- series grid (series mode) --------------------------------------------
    QString SerienZelle(int zeile) const;
    struct TSerienPruefung {
        QStringList meldungen;       // messages to show, in order
        int fehlerZeile = -1;        // a row whose text is no number (-1: none)
        QString fehlerText;          // the message for that row: the conversion error
        QList<int> zurueckgesetzt;   // rows above 150 whose cell became "0"
    };
    // Takes the series cells over after a key (the window passes what the
    // cells read): a value above 150 is refused with its message and the
    // cell becomes "0"; an emptied cell keeps its series; a cell that is no
    // number stops the take-over at its row (rows above are taken).
    TSerienPruefung SerienZellenUebernehmen(const QStringList &zellen);

    // The total label (the sum of the rows).
    const QString &Summe() const { return m_summe; }

private:
    void ZeilensummeRechnen(int zeile);
    void SummeAusZeilen();

    // Texts of the shot grid, [zeile][spalte].
    std::array<std::array<QString, 16>, kMaxSerien> m_zellen{};
    std::array<QString, kMaxSerien> m_serienZellen{};
    QString m_summe;
};

// Reads a number typed into a series cell (German decimals; "95,0" as the
// grid shows a series).
std::optional<double> SerienwertLesen(const QString &text);

} // namespace orvo::liga
