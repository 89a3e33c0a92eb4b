#pragma once
// The manual result entry without its window: the selection table with its
// set-up and checks, the start-number look-up, the shot grid and the save.
// TFSchusseingabe binds its controls to this class.
#include "results/erfassung/ergebnisspeicher.h"
#include "results/erfassung/schussgitter.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace orvo {

// One row of the selection table: caption, shots of a complete result
// ("Schuß") and the twelve series cells ("X" or " ").
struct TAuswahlTabellenZeile {
    int DpId = 0;
    QString Bezeichnung;
    QString Schuss;
    std::array<QString, kMaxSerien> Zellen;
};

class TSchusseingabe {
public:
    TSchusseingabe(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge);

    // --- selection
    const QList<int> &Auswahl() const { return m_auswahl; }
    const std::vector<TAuswahlTabellenZeile> &Tabelle() const { return m_tabelle; }
    // Sets up the table and the grid for the chosen types. A selection that
    // cannot be entered together is reported and leaves the grid hidden;
    // the typed shots stay in the grid. True when the grid is shown.
    bool AuswahlEinrichten(const QList<int> &auswahl);
    // A click on series cell `spalte` (1..12) of table row `zeile` (0-based)
    // toggles it; anything else changes nothing.
    void SerieUmschalten(int zeile, int spalte);

    bool GitterSichtbar() const { return m_gitterSichtbar; }
    bool Zehntelmodus() const { return m_zehntelmodus; }
    int Serienanzahl() const { return m_serienanzahl; }
    int SchussProSerie() const { return m_schussProSerie; }
    int KleinsteSerienzahl() const { return m_kleinsteSerienzahl; }

    // --- start number
    enum class TStart { NichtGefunden, Gefunden };
    // Looks the starter up. Found: the name is shown, the grid emptied.
    // Not found: the message is shown, the name cleared ("-----") and the
    // grid keeps its content. Either
    // way the cursor goes to row 1, shot 1.
    TStart StartnummerPruefen(const QString &text);
    // The starter label: "Nachname, Vorname", "-----" at first.
    const QString &Startername() const { return m_startername; }
    // The start number that was found last; cleared by a number not found.
    std::optional<int> Startnummer() const { return m_startnr; }

    // --- grid
    TSchussGitter &Gitter() { return m_gitter; }
    const TSchussGitter &Gitter() const { return m_gitter; }

    // --- save
    // True when a save may run: a found start number and a shown grid.
    bool SpeichernMoeglich() const { return m_startnr.has_value() && m_gitterSichtbar; }
    // Saves the grid rows as series for the marked types. Empty cells are
    // set to "0" first. Refuses without a found start number or shown grid.
    TSpeicherBericht Speichern(TErgebnisSpeicher &speicher);

    static QString KeineAuswahl() { return QStringLiteral("Es wurde keine Schießart ausgewält"); }

private:
    std::function<QSqlDatabase()> m_verbindung;
    IUserDialogs &m_dialoge;
    QList<int> m_auswahl;
    std::vector<TAuswahlTabellenZeile> m_tabelle;
    bool m_gitterSichtbar = false;
    bool m_zehntelmodus = false;
    int m_serienanzahl = 0;
    int m_schussProSerie = 10;
    int m_kleinsteSerienzahl = 0;
    std::optional<int> m_startnr;
    QString m_startername = QStringLiteral("-----");
    TSchussGitter m_gitter;
};

} // namespace orvo
