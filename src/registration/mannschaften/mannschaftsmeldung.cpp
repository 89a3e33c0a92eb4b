/*
 * Keeps the current team discipline's teams and members as a list in memory, changes it through
 * drop, rename and delete calls, and writes it back. Oeffnen reads the disciplines and, like
 * DisziplinWaehlen, ends in Laden, which rebuilds m_teams from the stored rows and clears
 * m_geaendert. VereinEinfuegen, StarterEinfuegen, Umbenennen and Loeschen set m_geaendert when
 * they change something. Speichern compares gespeichert() with m_teams through MeldungsDiff,
 * writes the result in one transaction and reloads. StartnrGeaendert and the Abgleichen methods
 * follow changes made elsewhere to starters and clubs, and AenderungenKlaeren or Verwerfen settle
 * pending edits before a switch.
 */
#include "registration/mannschaften/mannschaftsmeldung.h"

#include "platform/delphi.h"
#include "platform/sql.h"

#include <QSqlRecord>

#include <algorithm>
#include <set>

namespace orvo {

namespace meldungstexte {
QString KeineWettbewerbe()
{
    return QStringLiteral("Keine Mannschaftswettbewerbe definiert!");
}
QString Verwerfen()
{
    return QStringLiteral("ACHTUNG! Alle Änderungen gehen verloren! Fortsetzen?");
}
QString Speichern()
{
    return QStringLiteral("Änderungen speichern?");
}
QString FehlenderStarter()
{
    return QStringLiteral("fehlender Startereintrag");
}
// %1 is the start number and %2 the name of the team that already holds it.
QString Doppelt(int startnr, const QString &team)
{
    return QStringLiteral("Startnr %1 ist gehört schon zu Mannschaft %2\nTrotzdem einfügen?").arg(startnr).arg(team);
}
QString ZuVieleTeams(int n, const QString &verein, int erlaubt)
{
    return QStringLiteral("Dies ist die %1. Mannschaft von Verein %2 Im Wettbewerb sollen aber nur %3 Mannschaften "
                          "pro Verein starten. Trotzdem einfügen?")
        .arg(n)
        .arg(verein)
        .arg(erlaubt);
}
QString WirklichLoeschen(const QString &text)
{
    return text + QStringLiteral(" wirklich löschen?");
}
} // namespace meldungstexte

// Matches teams by mannId only. Example: stored team 5 has {3, 7} and the tree's team 5 has {7, 9}
// under a new name; this yields mitgliederLoeschen (5, 3), mitgliederNeu (5, 9) and umbenennen (5,
// new name). A stored team that is absent from the tree goes to teamsLoeschen.
TMeldungsDiff MeldungsDiff(const std::vector<TGespeicherteMannschaft> &gespeichert, const std::vector<TMeldungTeam> &baum)
{
    TMeldungsDiff d;
    for (const TGespeicherteMannschaft &g : gespeichert) {
        const auto knoten = std::find_if(baum.begin(), baum.end(), [&](const TMeldungTeam &t) { return t.mannId == g.mannId; });
        if (knoten == baum.end()) {
            d.teamsLoeschen.push_back(g.mannId);
            continue;
        }
        // A start number stored twice in one team produces one deletion, so the DELETE for that
        // pair runs once.
        std::set<int> geloescht;
        for (int s : g.mitglieder) {
            const bool da = std::any_of(knoten->mitglieder.begin(), knoten->mitglieder.end(),
                                        [s](const TMeldungMitglied &m) { return m.startnr == s; });
            if (!da && geloescht.insert(s).second)
                d.mitgliederLoeschen.emplace_back(g.mannId, s);
        }
    }
    for (std::size_t i = 0; i < baum.size(); ++i) {
        const TMeldungTeam &t = baum[i];
        const auto g = std::find_if(gespeichert.begin(), gespeichert.end(),
                                    [&](const TGespeicherteMannschaft &x) { return x.mannId == t.mannId; });
        // Unsaved teams (mannId -1) and tree teams whose id is no longer stored are recorded by
        // their position. Speichern then inserts them with all of their members.
        if (t.mannId < 0 || g == gespeichert.end()) {
            d.teamsNeu.push_back(i);
            continue;
        }
        if (g->name != t.name)
            d.umbenennen.emplace_back(t.mannId, t.name);
        // Likewise keeps a start number that appears twice in one tree team from giving two
        // inserts.
        std::set<int> neu;
        for (const TMeldungMitglied &m : t.mitglieder) {
            const bool da = std::find(g->mitglieder.begin(), g->mitglieder.end(), m.startnr) != g->mitglieder.end();
            if (!da && neu.insert(m.startnr).second)
                d.mitgliederNeu.emplace_back(t.mannId, m.startnr);
        }
    }
    return d;
}

TMannschaftsmeldung::TMannschaftsmeldung(std::function<QSqlDatabase()> verbindung,
                                         std::function<QString(const QString &)> vereinsname, IUserDialogs &dialoge)
    : m_verbindung(std::move(verbindung)), m_vereinsname(std::move(vereinsname)), m_dialoge(dialoge)
{
}

bool TMannschaftsmeldung::Oeffnen()
{
    // Clears the current discipline and the teams before the check, so that with no team
    // discipline nothing from an earlier one is left behind.
    m_disziplinen.clear();
    for (const QSqlRecord &r :
         db::Zeilen(db(), QStringLiteral("SELECT ID, Titel FROM Wettb_def WHERE mannschaft <> 0 ORDER BY Titel, ID")))
        m_disziplinen.push_back({r.value(0).toInt(), r.value(1).toString()});
    m_disziplin.reset();
    m_teams.clear();
    m_geaendert = false;
    if (m_disziplinen.empty()) {
        m_dialoge.MessageDlg(meldungstexte::KeineWettbewerbe(), MsgType::Information, mbOK);
        return false;
    }
    // Disciplines are ordered by title and then by ID, so the first title alphabetically becomes
    // current.
    m_disziplin = m_disziplinen.front();
    Laden();
    return true;
}

std::optional<TMeldungsDisziplin> TMannschaftsmeldung::Disziplin() const
{
    return m_disziplin;
}

void TMannschaftsmeldung::DisziplinWaehlen(int id)
{
    // An unknown id leaves the current discipline as it was. The reload still runs and drops
    // unsaved edits.
    for (const TMeldungsDisziplin &d : m_disziplinen)
        if (d.id == id)
            m_disziplin = d;
    Laden();
}

QString TMannschaftsmeldung::MitgliedText(int startnr) const
{
    const auto zeilen = db::Zeilen(db(), QStringLiteral("SELECT Vorname, Nachname FROM Starter WHERE Startnr = :nr"),
                                   {{QStringLiteral(":nr"), startnr}});
    if (zeilen.empty())
        return meldungstexte::FehlenderStarter();
    // Each part is trimmed, and then the whole is trimmed, so a missing first name leaves no
    // leading space: "Startnr 12, Meier".
    const QString name =
        (zeilen.front().value(0).toString().trimmed() + u' ' + zeilen.front().value(1).toString().trimmed()).trimmed();
    return QStringLiteral("Startnr %1, %2").arg(startnr).arg(name);
}

std::vector<TGespeicherteMannschaft> TMannschaftsmeldung::gespeichert() const
{
    std::vector<TGespeicherteMannschaft> teams;
    if (!m_disziplin)
        return teams;
    // Same filter and order as the Vereinsnr query in Laden, so row i of both queries is the same
    // team.
    for (const QSqlRecord &r :
         db::Zeilen(db(),
                    QStringLiteral("SELECT Mann_id, name FROM Mannschaft WHERE Wettb_id = :id AND Mann_id > 0 "
                                   "ORDER BY Vereinsnr, Mann_id"),
                    {{QStringLiteral(":id"), m_disziplin->id}})) {
        TGespeicherteMannschaft g;
        g.mannId = r.value(0).toInt();
        g.name = r.value(1).toString();
        // Runs one query per team to read its members in start-number order.
        for (const QSqlRecord &m : db::Zeilen(db(),
                                              QStringLiteral("SELECT Startnr FROM Mann_Teiln WHERE Mann_id = :m "
                                                             "ORDER BY Startnr, rowid"),
                                              {{QStringLiteral(":m"), g.mannId}}))
            g.mitglieder.push_back(m.value(0).toInt());
        teams.push_back(std::move(g));
    }
    return teams;
}

void TMannschaftsmeldung::Laden()
{
    m_teams.clear();
    m_geaendert = false;
    if (!m_disziplin)
        return;
    // Reads the club numbers separately because TGespeicherteMannschaft has no field for them. It
    // relies on the shared filter and order to pair each row with the team at the same position.
    const auto vereine = db::Zeilen(db(),
                                    QStringLiteral("SELECT Mann_id, Vereinsnr FROM Mannschaft WHERE Wettb_id = :id "
                                                   "AND Mann_id > 0 ORDER BY Vereinsnr, Mann_id"),
                                    {{QStringLiteral(":id"), m_disziplin->id}});
    std::size_t i = 0;
    for (const TGespeicherteMannschaft &g : gespeichert()) {
        TMeldungTeam t;
        t.mannId = g.mannId;
        t.name = g.name;
        t.vereinsnr = vereine[i++].value(1).toString();
        // Each member node queries Starter once through MitgliedText.
        for (int s : g.mitglieder)
            t.mitglieder.push_back({s, MitgliedText(s)});
        m_teams.push_back(std::move(t));
    }
}

int TMannschaftsmeldung::MannschaftenProVerein() const
{
    if (!m_disziplin)
        return 0;
    const auto wert = db::Wert(db(),
                               QStringLiteral("SELECT Wert_float FROM Wettb_Opt_def WHERE ERGLIST_ID = :id "
                                              "AND Option = :option ORDER BY rowid LIMIT 1"),
                               {{QStringLiteral(":id"), m_disziplin->id}, {QStringLiteral(":option"), QStringLiteral("MANNMODE")}});
    // The option is stored as a float and rounded with DelphiRound. A missing row gives 0, which
    // means no limit.
    return wert ? static_cast<int>(DelphiRound(wert->toDouble())) : 0;
}

std::optional<std::size_t> TMannschaftsmeldung::VereinEinfuegen(const QString &vereinsnr)
{
    if (!m_disziplin || vereinsnr.trimmed().isEmpty())
        return std::nullopt;
    // Counts this club's teams already in the tree, with letter case ignored, plus one. Example:
    // two teams of club "12" give n = 3, and a limit of 2 then raises the question.
    const int n = 1 + static_cast<int>(std::count_if(m_teams.begin(), m_teams.end(), [&](const TMeldungTeam &t) {
                          return t.vereinsnr.compare(vereinsnr, Qt::CaseInsensitive) == 0;
                      }));
    const QString name = m_vereinsname(vereinsnr);
    const int erlaubt = MannschaftenProVerein();
    if (erlaubt > 0 && n > erlaubt
        && m_dialoge.MessageDlg(meldungstexte::ZuVieleTeams(n, name, erlaubt), MsgType::Warning, mbYes | mbNo)
               != MsgResult::Yes)
        return std::nullopt;
    TMeldungTeam t;
    t.vereinsnr = vereinsnr;
    // Gives a name such as "<club name> 3, VNR: 12". The team has mannId -1 until it is saved.
    t.name = QStringLiteral("%1 %2, VNR: %3").arg(name).arg(n).arg(vereinsnr);
    m_teams.push_back(std::move(t));
    m_geaendert = true;
    return m_teams.size() - 1;
}

bool TMannschaftsmeldung::StarterEinfuegen(std::size_t team, int startnr)
{
    if (team >= m_teams.size() || startnr <= 0)
        return false;
    std::vector<TMeldungMitglied> &ziel = m_teams[team].mitglieder;
    // A starter is a member of a team once.
    if (std::any_of(ziel.begin(), ziel.end(), [startnr](const TMeldungMitglied &m) { return m.startnr == startnr; }))
        return false;
    // The target team was already ruled out above, so the first hit is another team. The question
    // is asked once, for that team only.
    for (const TMeldungTeam &t : m_teams) {
        const bool drin = std::any_of(t.mitglieder.begin(), t.mitglieder.end(),
                                      [startnr](const TMeldungMitglied &m) { return m.startnr == startnr; });
        if (drin) {
            if (m_dialoge.MessageDlg(meldungstexte::Doppelt(startnr, t.name), MsgType::Warning, mbYes | mbNo)
                != MsgResult::Yes)
                return false;
            break;
        }
    }
    ziel.push_back({startnr, MitgliedText(startnr)});
    m_geaendert = true;
    return true;
}

void TMannschaftsmeldung::StartnrGeaendert(int alt, int neu)
{
    // Zero, negative and unchanged numbers are ignored. These calls do not set m_geaendert,
    // because they follow rows that were already changed in the database.
    if (alt <= 0 || neu <= 0 || alt == neu)
        return;
    for (TMeldungTeam &t : m_teams) {
        // Checked before the loop. If the team already holds the new number, the old entry is
        // removed so the team does not get the same starter twice.
        const bool schonDa = std::any_of(t.mitglieder.begin(), t.mitglieder.end(),
                                         [neu](const TMeldungMitglied &m) { return m.startnr == neu; });
        for (auto m = t.mitglieder.begin(); m != t.mitglieder.end();) {
            if (m->startnr != alt) {
                ++m;
            } else if (schonDa) {
                m = t.mitglieder.erase(m);
            } else {
                m->startnr = neu;
                try {
                    m->text = MitgliedText(neu);
                } catch (const db::TDatenbankFehler &) {
                    m->text = QStringLiteral("Startnr %1").arg(neu);
                }
                ++m;
            }
        }
    }
}

void TMannschaftsmeldung::StarterAbgleichen()
{
    try {
        for (TMeldungTeam &t : m_teams)
            std::erase_if(t.mitglieder, [this](const TMeldungMitglied &m) {
                // Compares the stored text with the current one, so a deleted starter (now
                // "fehlender Startereintrag") or a number now held by another person drops out.
                // Nodes that were missing from the start are kept.
                return m.text != meldungstexte::FehlenderStarter() && MitgliedText(m.startnr) != m.text;
            });
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
    }
}

void TMannschaftsmeldung::VereineAbgleichen()
{
    try {
        std::erase_if(m_teams, [this](const TMeldungTeam &t) {
            // A saved team stays as long as its Mannschaft row exists. An unsaved team stays as
            // long as its club still exists in Verein.
            if (t.mannId > 0)
                return !db::Wert(db(), QStringLiteral("SELECT 1 FROM Mannschaft WHERE Mann_id = :m"),
                                 {{QStringLiteral(":m"), t.mannId}});
            return !db::Wert(db(), QStringLiteral("SELECT 1 FROM Verein WHERE Vereinsnr = :v"),
                             {{QStringLiteral(":v"), t.vereinsnr}});
        });
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
        // After a database error the starter check is skipped.
        return;
    }
    StarterAbgleichen();
}

void TMannschaftsmeldung::Umbenennen(std::size_t team, const QString &name)
{
    // A blank name or an unchanged name does nothing and leaves m_geaendert untouched.
    if (team >= m_teams.size() || name.trimmed().isEmpty() || m_teams[team].name == name)
        return;
    m_teams[team].name = name;
    m_geaendert = true;
}

bool TMannschaftsmeldung::Loeschen(std::size_t team, std::optional<std::size_t> mitglied)
{
    if (team >= m_teams.size() || (mitglied && *mitglied >= m_teams[team].mitglieder.size()))
        return false;
    // The question names the member's node text or the team's name.
    const QString text = mitglied ? m_teams[team].mitglieder[*mitglied].text : m_teams[team].name;
    if (m_dialoge.MessageDlg(meldungstexte::WirklichLoeschen(text), MsgType::Warning, mbYes | mbNo) != MsgResult::Yes)
        return false;
    if (mitglied)
        m_teams[team].mitglieder.erase(m_teams[team].mitglieder.begin() + static_cast<std::ptrdiff_t>(*mitglied));
    else
        m_teams.erase(m_teams.begin() + static_cast<std::ptrdiff_t>(team));
    m_geaendert = true;
    return true;
}

bool TMannschaftsmeldung::Speichern()
{
    if (!m_disziplin)
        return true;
    try {
        const QSqlDatabase verbindung = db();
        db::TTransaktion transaktion(verbindung);
        // The stored side is read inside the transaction, right before the writes.
        const TMeldungsDiff d = MeldungsDiff(gespeichert(), m_teams);
        // Member rows are deleted before their team row. All deletes and renames run before any
        // insert.
        for (int id : d.teamsLoeschen) {
            db::Ausfuehren(verbindung, QStringLiteral("DELETE FROM Mann_Teiln WHERE Mann_id = :m"), {{QStringLiteral(":m"), id}});
            db::Ausfuehren(verbindung, QStringLiteral("DELETE FROM Mannschaft WHERE Mann_id = :m"), {{QStringLiteral(":m"), id}});
        }
        for (const auto &[id, startnr] : d.mitgliederLoeschen)
            db::Ausfuehren(verbindung, QStringLiteral("DELETE FROM Mann_Teiln WHERE Mann_id = :m AND Startnr = :s"),
                           {{QStringLiteral(":m"), id}, {QStringLiteral(":s"), startnr}});
        for (const auto &[id, name] : d.umbenennen)
            db::Ausfuehren(verbindung, QStringLiteral("UPDATE Mannschaft SET name = :n WHERE Mann_id = :m"),
                           {{QStringLiteral(":n"), name}, {QStringLiteral(":m"), id}});
        const auto mitgliedEinfuegen = [&](int id, int startnr) {
            db::Ausfuehren(verbindung, QStringLiteral("INSERT INTO Mann_Teiln (Mann_id, Startnr) VALUES (:m, :s)"),
                           {{QStringLiteral(":m"), id}, {QStringLiteral(":s"), startnr}});
        };
        for (std::size_t i : d.teamsNeu) {
            const TMeldungTeam &t = m_teams[i];
            // The new Mann_id comes from lastInsertId and is used for that team's members.
            const int id = db::Ausfuehren(verbindung,
                                          QStringLiteral("INSERT INTO Mannschaft (name, Wettb_id, Vereinsnr) "
                                                         "VALUES (:n, :w, :v)"),
                                          {{QStringLiteral(":n"), t.name},
                                           {QStringLiteral(":w"), m_disziplin->id},
                                           {QStringLiteral(":v"), t.vereinsnr}})
                               .lastInsertId()
                               .toInt();
            std::set<int> schon;
            // The set keeps a start number listed twice in a new team from being inserted twice.
            for (const TMeldungMitglied &m : t.mitglieder)
                if (schon.insert(m.startnr).second)
                    mitgliedEinfuegen(id, m.startnr);
        }
        // mitgliederNeu covers only teams that were already stored. New teams got all their
        // members above.
        for (const auto &[id, startnr] : d.mitgliederNeu)
            mitgliedEinfuegen(id, startnr);
        transaktion.Commit();
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
        return false;
    }
    // The reload gives the new teams their database ids and clears m_geaendert.
    Laden();
    return true;
}

bool TMannschaftsmeldung::Verwerfen()
{
    // Only Abort cancels. When nothing has changed, the reload happens without a question.
    if (m_geaendert
        && m_dialoge.MessageDlg(meldungstexte::Verwerfen(), MsgType::Warning, mbOK | mbAbort) == MsgResult::Abort)
        return false;
    Laden();
    return true;
}

bool TMannschaftsmeldung::AenderungenKlaeren()
{
    if (!m_geaendert)
        return true;
    switch (m_dialoge.MessageDlg(meldungstexte::Speichern(), MsgType::Warning, mbYes | mbNo | mbAbort)) {
    case MsgResult::Yes:
        return Speichern();
    case MsgResult::No:
        // The flag is cleared but nothing is reloaded, so m_teams still holds the dropped edits
        // until the next Laden.
        m_geaendert = false;
        return true;
    // Covers Abort and any other result.
    default:
        return false;
    }
}

} // namespace orvo
