#pragma once
// The home-team chooser without its window: which teams it lists, which
// starters it offers with which ticks, and when OK may be pressed. In the
// new-match mode the ticked starters form the team and the greyed ones shoot
// without team scoring; otherwise it only picks a team for the editor.
#include "league/heimmannschaften.h"

#include <QList>
#include <QString>

namespace orvo::liga {

enum class THaken { Aus = 0, Grau = 1, An = 2 };

struct TWahlEintrag {
    QString Text;       // the stored entry "name;pass number;remark"
    int Nummer = 0;     // n of its key "Tn"
    THaken Haken = THaken::Aus;
};

class TMannschaftswahl {
public:
    TMannschaftswahl(const THeimmannschaften &dateien, bool neuerWettkampf);

    bool NeuerWettkampf() const { return m_neu; }

    // The window's caption for the home club.
    static QString Beschriftung(const QString &vereinsname);

    // Every team by its name, in file order.
    const QList<THeimmannschaften::TEintrag> &Mannschaften() const { return m_mannschaften; }
    // The error when no team can be chosen (no section, or every name empty);
    // empty otherwise.
    QString Fehler() const;

    // Loads the starters of a listed team (also on every click in the list).
    void MitgliederLaden(int index);
    int Gewaehlt() const { return m_index; }
    QString Sektion() const;

    int Mannschaftstaerke() const { return m_staerke; }
    int OMannschafts() const { return m_ohne; }
    bool Sortieren() const { return m_sortieren; }
    const QList<TWahlEintrag> &Eintraege() const { return m_eintraege; }

    // A changed check; the greyed state only in the new-match mode.
    void HakenSetzen(int eintrag, THaken haken);
    bool GrauErlaubt() const { return m_neu; }

    // Whether OK may be pressed with the checks as they are.
    bool OkErlaubt() const;
    // The status bar's text.
    QString Statuszeile() const;
    // Entries up to the team size are drawn green.
    bool Mannschaftsplatz(int eintrag) const { return eintrag < m_staerke; }

private:
    const THeimmannschaften &m_dateien;
    bool m_neu;
    QList<THeimmannschaften::TEintrag> m_mannschaften;
    int m_index = -1;
    int m_staerke = 0;
    int m_ohne = 0;
    bool m_sortieren = false;
    QList<TWahlEintrag> m_eintraege;
};

} // namespace orvo::liga
