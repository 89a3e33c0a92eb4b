#pragma once
// Rules of the member main window that need no window: the history of
// visited members, the sort state of the member list, the visibility of the
// payment controls, amounts and the filtered lists.
#include <QString>
#include <QVariant>

#include <cstdint>
#include <deque>
#include <optional>

namespace orvo {

// The last ten members visited on "Einzeldaten", newest first. Entry 0 is
// the member shown (it is added after every move on that tab).
class TMitgliederHistorie {
public:
    struct Eintrag {
        QString Caption;  // "Name, Vorname"
        int Tag = 0;      // MG_Nr
        bool operator==(const Eintrag &) const = default;
    };
    static constexpr int kMaxEintraege = 10;

    // After a move of the member cursor while "Einzeldaten" is shown.
    void Hinzufuegen(const QString &name, const QString &vorname, int mgNr);

    // "Zurück": the member to go to, the newest entry that is not the member
    // shown now (`aktuell`); it and the entries before it leave the history,
    // since the move adds it again. nullopt when there is none.
    std::optional<int> Zurueck(int aktuell);

    const std::deque<Eintrag> &Eintraege() const { return m_eintraege; }
    bool Leer() const { return m_eintraege.empty(); }
    // "Zurück" can go somewhere: an entry other than the member shown.
    bool ZurueckMoeglich(int aktuell) const;

private:
    std::deque<Eintrag> m_eintraege;
};

// The sort state of the member list: the field of the last clicked column
// title and the direction.
class TSortZustand {
public:
    // A click on a column title: the same field again toggles the direction,
    // another field keeps it.
    void Klick(const QString &feld);
    QString Feld() const { return m_feld; }
    bool Absteigend() const { return m_absteigend; }

private:
    QString m_feld;
    bool m_absteigend = false;
};

// Visibility of the payment mode (label and choice) and of the bank panel.
struct TZahlungsAnzeige {
    bool Zahlweise = true;
    bool Bankdaten = true;
    bool operator==(const TZahlungsAnzeige &) const = default;
};

// From the text of "Zusammen mit Mitgliedsnr:" (trimmed; empty counts as 0:
// the member pays alone) and the shown payment mode: the payment mode shows
// for a member who pays alone, the bank panel whenever the mode is direct
// debit (then also the mode). nullopt when the text is no number: the
// controls stay as they are.
std::optional<TZahlungsAnzeige> UpdatePaymentControls(const QString &zusammenMitMgNr, const QString &zahlweiseText);

// Amounts: held as integer cents.
int64_t CentAusWert(const QVariant &wert);       // Round(value * 100); NULL gives 0
QVariant WertAusCent(int64_t cent);              // for storing
QString BetragText(int64_t cent);                // "##0.00 €": "12,50 €"
// A typed amount ("12,5", "12,50 €", "-3"); nullopt when it is none.
std::optional<int64_t> BetragAusText(const QString &text);

// The filtered lists: members holding one activity or honour type.
enum class TFilterArt { Aktivitaet, Ehrung };
// The statement of the list (MName, Vorname, Mg_nr), the type bound as ":id".
QString FilterAbfrage(TFilterArt art);
// The caption of the filter panel.
QString FilterTitel(const QString &name);
inline const QString kFilterNichtMoeglich = QStringLiteral("Filter kann nicht angewendet werden");

} // namespace orvo
