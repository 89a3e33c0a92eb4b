/*
 * TSchusseingabe builds the selection table from Wettk rows, checks that the chosen types can be
 * entered together, and sizes the TSchussGitter for them. StartnummerPruefen looks up the starter
 * and keeps the found number in m_startnr. Speichern needs both a found number and a shown grid.
 * It turns the grid rows and the table's series marks into a TManuelleEingabe for
 * TErgebnisSpeicher. m_gitterSichtbar records whether the last selection was accepted.
 */
#include "results/erfassung/schusseingabe.h"

#include "platform/german.h"
#include "platform/sql.h"

#include <algorithm>

namespace orvo {

TSchusseingabe::TSchusseingabe(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge)
    : m_verbindung(std::move(verbindung)), m_dialoge(dialoge)
{
}

// Resets every value derived from the selection, then shows each refusal as it is found. The grid
// is resized only when none occurred.
bool TSchusseingabe::AuswahlEinrichten(const QList<int> &auswahl)
{
    m_auswahl = auswahl;
    m_tabelle.clear();
    m_schussProSerie = 0;
    m_kleinsteSerienzahl = 0;
    m_serienanzahl = 0;
    m_zehntelmodus = false;
    m_gitterSichtbar = false;

    bool abgelehnt = false;
    auto ablehnen = [&](const QString &text) {
        m_dialoge.ShowMessage(text);
        abgelehnt = true;
    };

    bool ganzeRinge = false;
    bool ohneZahlen = false;
    for (const int dpId : std::as_const(m_auswahl)) {
        const auto zeilen = db::Zeilen(m_verbindung(),
                                       QStringLiteral("SELECT Bezeichnung, ZehnerSerien, SchussProZwSumme, Teilermessung "
                                                      "FROM Wettk WHERE DP_ID = :dp"),
                                       {{QStringLiteral(":dp"), dpId}});
        // An id without a Wettk row is skipped without a message, so the table can be shorter than
        // the selection.
        if (zeilen.empty())
            continue;
        const QSqlRecord &w = zeilen.front();
        const QString bezeichnung = w.value(0).toString();
        const int z = w.value(1).toInt();
        const int schuss = w.value(2).toInt();
        const QString teilermessung = w.value(3).toString().toUpper();

        TAuswahlTabellenZeile zeile;
        zeile.DpId = dpId;
        zeile.Bezeichnung = bezeichnung;
        // Shots of a complete result: ZehnerSerien × SchussProZwSumme, for example 4 × 10 gives
        // "40".
        zeile.Schuss = QString::number(z * schuss);
        m_tabelle.push_back(zeile);

        if (z < 1 || schuss < 1) {
            ablehnen(QStringLiteral("Fehler: Bei \"%1\" sind keine Serien oder keine Schüsse pro Serie eingestellt.")
                         .arg(bezeichnung));
            ohneZahlen = true;
        }
        // The first row sets the shots per series. Each later row with a different value adds one
        // refusal.
        if (m_tabelle.size() == 1)
            m_schussProSerie = schuss;
        else if (schuss != m_schussProSerie)
            ablehnen(QStringLiteral("Kombination nicht möglich: Die Einstellung \"Schuss pro Zwischensumme\" ist "
                                    "unterschiedlich\""));
        // Types with 2 and 4 series give a smallest count of 2 and a largest of 4. Since 4 % 2 is
        // 0 they combine, while 3 and 2 do not.
        m_kleinsteSerienzahl = m_tabelle.size() == 1 ? z : std::min(m_kleinsteSerienzahl, z);
        m_serienanzahl = std::max(m_serienanzahl, z);

        // "ZR" is tested before "RING", so a text containing both counts as tenths only.
        if (teilermessung.contains(QStringLiteral("ZR")))
            m_zehntelmodus = true;
        else if (teilermessung.contains(QStringLiteral("RING")))
            ganzeRinge = true;
    }

    if (m_tabelle.empty()) {
        m_dialoge.ShowMessage(KeineAuswahl());
        return false;
    }
    // Skipped when any type lacks numbers, which also keeps the modulo from dividing by a smallest
    // count of 0.
    if (!ohneZahlen) {
        if (m_serienanzahl % m_kleinsteSerienzahl != 0)
            ablehnen(QStringLiteral("Fehler: Die Schusszahlen lassen sich nicht kombinieren! "));
        if (m_serienanzahl > kMaxSerien)
            ablehnen(QStringLiteral("Mehr als 12 Einzel-Serien können nicht angewählt werden!"));
        if (m_schussProSerie > kMaxSchussProSerie)
            ablehnen(QStringLiteral("Fehler: Mehr als 15 Schuss pro Serie können nicht erfasst werden!"));
    }
    // Every row, even in a refused selection, marks the first m_serienanzahl cells with "X" and
    // blanks the rest.
    for (auto &zeile : m_tabelle)
        for (int c = 1; c <= kMaxSerien; ++c)
            zeile.Zellen[static_cast<std::size_t>(c - 1)] = c <= m_serienanzahl ? QStringLiteral("X") : QStringLiteral(" ");
    if (m_zehntelmodus && ganzeRinge)
        ablehnen(QStringLiteral("Fehler: Ganze und Zehntelringe können nicht kombiniert werden! "));

    if (abgelehnt)
        return false;   // the grid keeps what was typed until a selection fits
    // Einrichten keeps existing cells, so shots typed for an earlier selection survive.
    m_gitter.Einrichten(m_serienanzahl, m_schussProSerie, m_zehntelmodus);
    m_gitterSichtbar = true;
    return true;
}

void TSchusseingabe::SerieUmschalten(int zeile, int spalte)
{
    // Only shot columns 1..kMaxSerien of existing rows toggle.
    if (zeile < 0 || zeile >= static_cast<int>(m_tabelle.size()) || spalte < 1 || spalte > kMaxSerien)
        return;
    QString &zelle = m_tabelle[static_cast<std::size_t>(zeile)].Zellen[static_cast<std::size_t>(spalte - 1)];
    zelle = IstSerienMarke(zelle) ? QStringLiteral(" ") : QStringLiteral("X");
}

TSchusseingabe::TStart TSchusseingabe::StartnummerPruefen(const QString &text)
{
    // The cursor returns to row 1, shot 1 before the look-up, whatever its outcome.
    m_gitter.SetCursor(1, 1);
    const auto nummer = ParseInteger(text.trimmed());
    std::vector<QSqlRecord> zeilen;
    // A number of 0 or less is treated as not found without a query.
    if (nummer && *nummer > 0)
        zeilen = db::Zeilen(m_verbindung(), QStringLiteral("SELECT Nachname, Vorname FROM Starter WHERE Startnr = :nr"),
                            {{QStringLiteral(":nr"), *nummer}});
    if (zeilen.empty()) {
        m_startnr.reset();
        m_startername = QStringLiteral("-----");   // no name of an earlier starter stays shown
        m_dialoge.ShowMessage(TErgebnisSpeicher::StartnummerFehlt());
        return TStart::NichtGefunden;
    }
    m_startnr = *nummer;
    m_startername = zeilen.front().value(0).toString() + QStringLiteral(", ") + zeilen.front().value(1).toString();
    // Only a found starter empties the grid.
    m_gitter.Leeren();
    return TStart::Gefunden;
}

TSpeicherBericht TSchusseingabe::Speichern(TErgebnisSpeicher &speicher)
{
    // Each refusal is shown as an error and returned as a report that carries only Fehlertext.
    auto ablehnen = [&](const QString &text) {
        m_dialoge.MessageDlg(text, MsgType::Error, mbOK);
        TSpeicherBericht b;
        b.Fehlertext = text;
        return b;
    };
    if (!m_startnr)
        return ablehnen(TErgebnisSpeicher::StartnummerFehlt());
    if (!m_gitterSichtbar)
        return ablehnen(m_tabelle.empty() ? KeineAuswahl()
                                          : QStringLiteral("Fehler: Die gewählten Schießarten lassen sich nicht "
                                                           "gemeinsam erfassen."));
    // Blank cells become "0" before the grid is read, so every saved cell holds a value.
    m_gitter.LeereZellenNullen();
    TManuelleEingabe eingabe;
    eingabe.Startnr = *m_startnr;
    eingabe.Serien = m_gitter.Eingabe();
    for (const auto &zeile : m_tabelle) {
        TAuswahlZeile a;
        a.DpId = zeile.DpId;
        for (std::size_t c = 0; c < a.Serien.size(); ++c)
            a.Serien[c] = IstSerienMarke(zeile.Zellen[c]);
        eingabe.Auswahl.push_back(a);
    }
    return speicher.ErgebnisseSpeichernManuell(eingabe);
}

} // namespace orvo
