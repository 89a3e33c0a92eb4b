/*
 * Holds the home-team chooser's state apart from its window. The constructor copies the team list
 * from the home-team file and loads the first team's starters when there is one. Each later
 * MitgliederLaden rereads the INI file for one team and replaces its entries, team size, count
 * without team scoring and sort switch. HakenSetzen, OkErlaubt and Statuszeile then work on those
 * values, and the new-match flag decides whether grey ticks are kept and whether OK is restricted.
 */
#include "league/mannschaftswahl.h"

#include "platform/inifile.h"

#include <algorithm>

namespace orvo::liga {

TMannschaftswahl::TMannschaftswahl(const THeimmannschaften &dateien, bool neuerWettkampf)
    : m_dateien(dateien), m_neu(neuerWettkampf), m_mannschaften(dateien.Liste())
{
    // Without this load the entries stay empty and m_index stays -1 until a team is clicked.
    if (!m_mannschaften.isEmpty())
        MitgliederLaden(0);
}

QString TMannschaftswahl::Beschriftung(const QString &vereinsname)
{
    return QStringLiteral("Auswählen der Heimmannschaft: ") + vereinsname;
}

QString TMannschaftswahl::Fehler() const
{
    // all_of on an empty list is true, so a file without team sections gives the error as well.
    const bool keine = std::all_of(m_mannschaften.begin(), m_mannschaften.end(),
                                   [](const auto &m) { return m.Bezeichnung.trimmed().isEmpty(); });
    if (!keine)
        return {};
    return QStringLiteral("Fehler: Es wurde keine Heimmannschaft festgelegt. Wählen Sie den Punkt "
                          "\"Einstellung/Heimmannschaft\" an.");
}

QString TMannschaftswahl::Sektion() const
{
    return m_index >= 0 && m_index < m_mannschaften.size() ? m_mannschaften.at(m_index).Sektion : QString();
}

void TMannschaftswahl::MitgliederLaden(int index)
{
    // Cleared before the range check: a bad index leaves no entries but keeps the previous index
    // and counts.
    m_eintraege.clear();
    if (index < 0 || index >= m_mannschaften.size())
        return;
    m_index = index;
    const QString sektion = m_mannschaften.at(index).Sektion;
    const TIniFile ini(m_dateien.FileName());
    m_staerke = ini.ReadInteger(sektion, QStringLiteral("Mannschaftstaerke"), 0);
    m_ohne = ini.ReadInteger(sektion, QStringLiteral("OMannschafts"), 0);
    m_sortieren = ini.ReadInteger(sektion, QStringLiteral("Sortieren"), 0) == 1;
    for (int n = 1; n <= kStarterZeilen; ++n) {
        const QString text = ini.ReadString(sektion, StarterSchluessel(n), QString());
        if (!text.contains(QLatin1Char(';')))
            continue;
        // Pre-ticked by key number, not by position: with team size 4, T1 to T4 start ticked and
        // T5 unticked, and if T2 holds no entry only three start ticked.
        m_eintraege.append({text, n, n <= m_staerke ? THaken::An : THaken::Aus});
    }
}

void TMannschaftswahl::HakenSetzen(int eintrag, THaken haken)
{
    if (eintrag < 0 || eintrag >= m_eintraege.size())
        return;
    if (haken == THaken::Grau && !m_neu)
        haken = THaken::Aus;
    m_eintraege[eintrag].Haken = haken;
}

bool TMannschaftswahl::OkErlaubt() const
{
    if (!m_neu)
        return true;
    const auto an = std::count_if(m_eintraege.begin(), m_eintraege.end(),
                                  [](const TWahlEintrag &e) { return e.Haken == THaken::An; });
    const auto grau = std::count_if(m_eintraege.begin(), m_eintraege.end(),
                                    [](const TWahlEintrag &e) { return e.Haken == THaken::Grau; });
    // With sorting only the ticked count matters, and greyed entries are ignored: team size 4 with
    // 2 without team scoring allows 4 to 6 ticks.
    if (m_sortieren)
        return an >= m_staerke && an <= m_staerke + m_ohne;
    // Otherwise exactly the team size must be ticked, with at most OMannschafts greyed; for
    // example, 4 ticked and 0 to 2 greyed.
    return an == m_staerke && grau <= m_ohne;
}

QString TMannschaftswahl::Statuszeile() const
{
    if (!m_neu)
        return {};
    if (m_sortieren)
        return QStringLiteral("Mindestens %1 Mannschaftsschützen auswählen").arg(m_staerke);
    return QStringLiteral("%1 Mannschaftsschützen auswählen").arg(m_staerke);
}

} // namespace orvo::liga
