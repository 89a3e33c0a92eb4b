#pragma once
// "Mannschaftsmeldung": the teams entered for a team discipline and their
// members, edited as a tree and saved to Mannschaft and Mann_Teiln.
//
// The tree holds the teams of the current discipline (level 0: the team's
// name) and their members (level 1: "Startnr <n>, <first name> <last name>",
// or "fehlender Startereintrag" when no starter has that number). Edits stay
// in the tree until Speichern: the save compares the tree with the stored
// rows (MeldungsDiff) and writes the difference in one transaction; an
// error leaves the stored teams as they were and the tree as edited.
// A team may have any number of members; a starter is stored once per team.
#include "platform/dialogs.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace orvo {

inline constexpr int kMannschaftsnameLaenge = 60;   // Mannschaft.name

struct TMeldungMitglied {
    int startnr = 0;
    QString text;
};

struct TMeldungTeam {
    int mannId = -1;        // -1: not stored yet
    QString vereinsnr;
    QString name;
    std::vector<TMeldungMitglied> mitglieder;
};

// A stored team of the discipline with its members.
struct TGespeicherteMannschaft {
    int mannId = 0;
    QString name;
    std::vector<int> mitglieder;
};

// What a save writes: the tree against the stored rows.
struct TMeldungsDiff {
    std::vector<int> teamsLoeschen;                    // Mann_id (members go with them)
    std::vector<std::pair<int, int>> mitgliederLoeschen;   // Mann_id, Startnr
    std::vector<std::pair<int, QString>> umbenennen;   // Mann_id, new name
    std::vector<std::size_t> teamsNeu;                 // positions in the tree
    std::vector<std::pair<int, int>> mitgliederNeu;    // Mann_id, Startnr (stored teams)
    bool operator==(const TMeldungsDiff &) const = default;
};
TMeldungsDiff MeldungsDiff(const std::vector<TGespeicherteMannschaft> &gespeichert,
                           const std::vector<TMeldungTeam> &baum);

struct TMeldungsDisziplin {
    int id = 0;
    QString titel;
};

class TMannschaftsmeldung {
public:
    // `vereinsname`: the name of a club number shown in a new team's name.
    TMannschaftsmeldung(std::function<QSqlDatabase()> verbindung, std::function<QString(const QString &)> vereinsname,
                        IUserDialogs &dialoge);

    // Reads the team disciplines; the first becomes current and its teams
    // are loaded. False (and the message shown) when there is none.
    bool Oeffnen();
    const std::vector<TMeldungsDisziplin> &Disziplinen() const { return m_disziplinen; }
    std::optional<TMeldungsDisziplin> Disziplin() const;
    // Makes a discipline current and loads its teams (the changes are gone).
    void DisziplinWaehlen(int id);

    // Loads the tree from the stored rows.
    void Laden();
    const std::vector<TMeldungTeam> &Teams() const { return m_teams; }
    bool Geaendert() const { return m_geaendert; }

    // A club dropped on the tree: its next team ("<club name> <n>, VNR:
    // <number>"), after the question when the discipline allows fewer teams
    // per club. The position of the new team, or nullopt.
    std::optional<std::size_t> VereinEinfuegen(const QString &vereinsnr);
    // A starter dropped on a team; asks first when he is a member of a team
    // already. False when nothing was added.
    bool StarterEinfuegen(std::size_t team, int startnr);
    void Umbenennen(std::size_t team, const QString &name);
    // Delete a team with its members or (mitglied) one member, after the
    // question. False when declined.
    bool Loeschen(std::size_t team, std::optional<std::size_t> mitglied = std::nullopt);

    // "Speichern": the diff in one transaction, then the tree is reloaded.
    // False (with the message) on a database error.
    bool Speichern();
    // "Verwerfen": after the question when changed; reloads. False when
    // declined.
    bool Verwerfen();
    // Before the discipline is changed or the form closed: when changed,
    // asks "Änderungen speichern?" (Yes saves, No drops, Abort stays).
    // False when the user stays (Abort, or the save failed).
    bool AenderungenKlaeren();

    // The starter list beside the form gave a starter another number: his
    // member nodes follow him, as his stored member rows did.
    void StartnrGeaendert(int alt, int neu);
    // The starter list deleted or replaced starters: a member node whose
    // starter is gone, or whose number now names someone else, leaves the
    // tree, as his stored member row left with his starter. A member that
    // had no starter when he was put into the tree stays.
    void StarterAbgleichen();

    // The club list beside the form deleted clubs: a team node whose club
    // is gone leaves the tree (a stored one went with its club), and so do
    // the members whose starters went with it.
    void VereineAbgleichen();

    // The text of a member node of a start number.
    QString MitgliedText(int startnr) const;
    // Teams per club allowed by the discipline ("MANNmode"); 0 = no limit.
    int MannschaftenProVerein() const;

private:
    QSqlDatabase db() const { return m_verbindung(); }
    std::vector<TGespeicherteMannschaft> gespeichert() const;

    std::function<QSqlDatabase()> m_verbindung;
    std::function<QString(const QString &)> m_vereinsname;
    IUserDialogs &m_dialoge;
    std::vector<TMeldungsDisziplin> m_disziplinen;
    std::optional<TMeldungsDisziplin> m_disziplin;
    std::vector<TMeldungTeam> m_teams;
    bool m_geaendert = false;
};

namespace meldungstexte {
QString KeineWettbewerbe();   // "Keine Mannschaftswettbewerbe definiert!"
QString Verwerfen();          // "ACHTUNG! Alle Änderungen gehen verloren! Fortsetzen?"
QString Speichern();          // "Änderungen speichern?"
QString FehlenderStarter();   // "fehlender Startereintrag"
QString Doppelt(int startnr, const QString &team);
QString ZuVieleTeams(int n, const QString &verein, int erlaubt);
QString WirklichLoeschen(const QString &text);
} // namespace meldungstexte

} // namespace orvo
