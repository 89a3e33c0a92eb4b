/*
 * Implements the window-free rules of the member main window: a bounded newest-first history of
 * visited members, the sort toggle of the member list, the visibility of the payment controls,
 * conversions between stored amounts and integer cents, and the SQL text of the filtered member
 * lists. The free functions share no state. Each of the two classes holds only its own fields.
 */
#include "members/mgregeln.h"

#include "platform/delphi.h"
#include "platform/german.h"
#include "platform/sortiertext.h"

namespace orvo {

void TMitgliederHistorie::Hinzufuegen(const QString &name, const QString &vorname, int mgNr)
{
    // Newest entries go to the front. The cap of kMaxEintraege (10) is kept by dropping the oldest
    // entries from the back.
    m_eintraege.push_front({name + QStringLiteral(", ") + vorname, mgNr});
    while (m_eintraege.size() > static_cast<size_t>(kMaxEintraege))
        m_eintraege.pop_back();
}

std::optional<int> TMitgliederHistorie::Zurueck(int aktuell)
{
    // Every leading entry for the member shown is skipped, not only the first one. Example: the
    // history [5, 5, 3] with aktuell 5 returns 3 and leaves the history empty.
    while (!m_eintraege.empty() && m_eintraege.front().Tag == aktuell)
        m_eintraege.pop_front();
    if (m_eintraege.empty())
        return std::nullopt;
    const int ziel = m_eintraege.front().Tag;
    m_eintraege.pop_front();
    return ziel;
}

bool TMitgliederHistorie::ZurueckMoeglich(int aktuell) const
{
    for (const Eintrag &e : m_eintraege)
        if (e.Tag != aktuell)
            return true;
    return false;
}

void TSortZustand::Klick(const QString &feld)
{
    // The field is compared case-insensitively, so "mname" after "MName" toggles the direction.
    // The stored field then takes the new spelling.
    if (feld.compare(m_feld, Qt::CaseInsensitive) == 0)
        m_absteigend = !m_absteigend;
    m_feld = feld;
}

std::optional<TZahlungsAnzeige> UpdatePaymentControls(const QString &zusammenMitMgNr, const QString &zahlweiseText)
{
    const QString text = zusammenMitMgNr.trimmed();
    int nummer = 0;
    if (!text.isEmpty()) {
        const auto n = ParseInteger(text);
        if (!n)
            return std::nullopt;
        nummer = *n;
    }
    // A member who pays together with another one has no payment mode of
    // its own, unless it is set to direct debit: the billing run checks the
    // bank data of every such member, so they are shown to be corrected.
    const bool bankeinzug = zahlweiseText.startsWith(QLatin1Char('B'));
    TZahlungsAnzeige a;
    // Example: the text "12" with a mode not beginning with 'B' hides both controls. An empty text
    // shows the mode. Any mode beginning with 'B' shows both controls, whatever the text.
    a.Zahlweise = nummer == 0 || bankeinzug;
    a.Bankdaten = bankeinzug;
    return a;
}

int64_t CentAusWert(const QVariant &wert)
{
    if (wert.isNull() || !wert.isValid())
        return 0;
    // The product is rounded rather than truncated, so a product lying just below a whole number
    // of cents does not lose a cent. For example, 12.5 gives 1250.
    return DelphiRound(wert.toDouble() * 100.0);
}

QVariant WertAusCent(int64_t cent)
{
    return QVariant(static_cast<double>(cent) / 100.0);
}

QString BetragText(int64_t cent)
{
    return FormatFloat(QStringLiteral("##0.00 €"), static_cast<double>(cent) / 100.0);
}

std::optional<int64_t> BetragAusText(const QString &text)
{
    QString t = text.trimmed();
    // The euro sign is optional. Blanks on both sides of it are trimmed before ParseGermanCents
    // reads the number.
    if (t.endsWith(QStringLiteral("€")))
        t.chop(1);
    return ParseGermanCents(t.trimmed());
}

QString FilterAbfrage(TFilterArt art)
{
    // Both lists are ordered by surname and first name as SortiertextOrdnung orders them, then by
    // member number, so members with equal names keep a fixed order.
    const QString ordnung =
        QStringLiteral(" ORDER BY ") +
        SortiertextOrdnung({QStringLiteral("Mitglieder.MName"), QStringLiteral("Mitglieder.Vorname")}) +
        QStringLiteral(", Mitglieder.Mg_nr");
    if (art == TFilterArt::Aktivitaet)
        return QStringLiteral("SELECT Mitglieder.MName, Mitglieder.Vorname, Mitglieder.Mg_nr FROM Mitglieder "
                              "INNER JOIN Aktivitaeten ON Mitglieder.MG_nr = Aktivitaeten.MG_nr "
                              "WHERE Aktivitaeten.fu_id = :id") + ordnung;
    return QStringLiteral("SELECT Mitglieder.MName, Mitglieder.Vorname, Mitglieder.Mg_nr FROM Mitglieder "
                          "INNER JOIN Ehrungen ON Mitglieder.MG_nr = Ehrungen.MG_nr "
                          "WHERE Ehrungen.eh_id = :id") + ordnung;
}

QString FilterTitel(const QString &name)
{
    return QStringLiteral("Filter:  ") + name;
}

} // namespace orvo
