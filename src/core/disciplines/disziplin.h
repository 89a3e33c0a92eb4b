#pragma once
// A discipline (row of Wettb_def) with the option rows of Wettb_Opt_def
// that its editor owns: loading, the options each sort mode offers,
// checking, saving and the summaries of the editor's check list. No widgets;
// the window TFDisziDetDef binds to it.
//
// Option rows written (Option: Wert_In, Wert_ST, Wert_float):
//   DP_ID        shooting type            one per type of the discipline
//   KLA          class Kennzahl, Kurzb    one per class, only without "Alle Klassen"
//   NURBESTE     1                        only the best total series per type
//   FINALE       finalists
//   Durchschnitt most total series averaged
//   LPBLATTL     divisor of air-pistol teilers (Wert_float)
//   LGA          -                        rest-shooting factors apply
//   ADLERBL      teiler limit             sort modes 5, 6
//   GEBTEIL      reference teiler         sort mode 7
//   Sonder       program name (Wert_ST)   sort mode 8
//   MINANZ       minimum, -1 = off
//   MANNMODE     team size, "WETTK"/"VEREIN", teams per club (Wert_float)
// The evaluation reads these names without regard to case.
#include "platform/dialogs.h"
#include "core/disciplines/druckdefinitionen.h"
#include "core/shootingtypes/schiessart.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvo {

struct TDisziSchiessart {
    int dpId = 0;
    QString bezeichnung;
    int zehnerSerien = 0;
    bool operator==(const TDisziSchiessart &) const = default;
};

// The options that depend on the sort mode.
enum class TDisziOption {
    Ringsumme,      // "Ringsumme " with its count, and "Nur beste Serie jeder Schießart"
    Teilersumme,    // "Teilersumme aus" with its count
    Durchschnitt,   // "Durchschnitt aus max."
    Mannschaft,     // "Mannschafts-Sortierung"
    Finale,         // "Finale "
    LpBlattl,       // "LP-Blattl teilen "
    Auflage,        // "Auflage-Ausgleichsfaktor berücksichtigen"
    Teilergrenze,   // teiler limit of the alternating rankings
    BezugsTeiler,   // "Bezugs-Teiler"
    Sonderprogramm, // special-sort program and "Einstellungen"
};

// True when the sort mode (0 .. 8) offers the option.
bool Angeboten(TDisziOption option, int sortModus);

// Captions of the sort modes 0 .. 8.
QString SortmodusBeschriftung(int sortModus);

struct TDisziplinWerte {
    QString titel;
    int sortModus = 0;
    bool mannschaft = false;
    bool ringsumme = false;
    QString ringsummeAnzahl;
    bool nurBeste = false;
    bool teilersumme = false;
    QString teilersummeAnzahl;
    bool durchschnitt = false;
    QString durchschnittAnzahl = QStringLiteral("4");
    bool finale = false;
    QString finalisten = QStringLiteral("8");
    bool lpBlattl = false;
    QString lpBlattlTeiler;
    bool auflage = false;
    QString teilergrenze;        // ADLERBL
    QString bezugsTeiler;        // GEBTEIL
    QString sonderprogramm;      // Sonder
    std::vector<TDisziSchiessart> schiessarten;
    bool alleKlassen = true;
    std::vector<TKlassenWahl> klassen;
    TDreiZustand mindestanzahl = TDreiZustand::Grau;
    QString mindestanzahlWert;
    bool mannschaftsmeldung = true;   // "WETTK"; false: "VEREIN"
    QString teilnehmerProMannschaft;
    QString mannschaftenProVerein;

    bool operator==(const TDisziplinWerte &) const = default;
};

// True when teams are ranked with a team size of at least 2 (the team items
// of the check list are then active).
bool TeamsMarkiert(const TDisziplinWerte &v);

// The folder of the special-sort programs, and the checks of a name.
QString SonderprogrammOrdner();
// A bare file name of letters, digits, "_", "-" and "." (no folder, no
// "..", nothing a shell would read).
bool SonderprogrammNameGueltig(const QString &name);
// The program file in its folder; empty when the name is not valid.
QString SonderprogrammPfad(const QString &name);

// Marks a discipline as one with new results, as every save of it does:
// its zeitstempel becomes 1 January 1900, so the sorting form offers it
// ticked (once it has results) until it is evaluated again. Runs inside the
// caller's transaction.
void NeueErgebnisseMarkieren(const QSqlDatabase &db, int disziplinId);

inline constexpr int kDisziplinTitelLaenge = 50;

class TDisziplinEditor {
public:
    TDisziplinEditor(QSqlDatabase db, IUserDialogs &dialoge);

    // Loads a discipline; false (message with Err 1401) when it is missing.
    bool Laden(int id);
    int Id() const { return m_id; }

    TDisziplinWerte Werte;
    // The print definitions and prizes, held until the discipline is saved
    // (a save under a new name drops them; loading reads them anew).
    TDruckdefinitionen Druckdefinitionen;
    TPreisliste Preise;

    // Switches off and clears what the current sort mode does not offer.
    void AngebotAnwenden();

    bool Geaendert() const
    {
        return Werte != m_gespeichert || Druckdefinitionen.Geaendert() || Preise.Geaendert();
    }
    // Set when the discipline was saved under a new name: the list reloads.
    bool NeueDisziplin() const { return m_neu; }

    // The first reason why the values cannot be saved; nullopt when they can.
    std::optional<QString> Pruefen() const;
    // Checks everything, then writes the row, all its option rows, its print
    // definitions and prizes in one transaction (teams off also removes the
    // team print definitions). Overlapping prize ranges are refused.
    bool Speichern();
    // Saves into a new discipline named `name` with copies of the print
    // definitions; with the title "unbenannt" the name becomes the title of
    // this discipline instead.
    bool SpeichernUnter(const QString &name);

    // Rebuilds the shooting types from DP_IDs (ids without a row dropped).
    void SchiessartenSetzen(const QList<int> &ids);
    QList<int> SchiessartIds() const;

    // Summaries of the check list items, indexed by catalogue entry (10 .. 29).
    std::vector<TZusammenfassung> Zusammenfassung() const;

    static QString NichtGefunden() { return QStringLiteral("Datensatz wurde nicht gefunden. (Err: 1401)"); }

private:
    IUserDialogs &m_dialoge;
    bool speichernIn(int id, std::optional<int> kopierteDruckdefinitionenVon);

    QSqlDatabase m_db;
    int m_id = 0;
    bool m_neu = false;
    TDisziplinWerte m_gespeichert;
};

// The rules of the discipline list.
struct TDisziplinEintrag {
    int id = 0;
    QString titel;
    bool gesperrt = false;   // selekt = 1: the sorting is locked
};

class TDisziplinListe {
public:
    TDisziplinListe(QSqlDatabase db, IUserDialogs &dialoge);
    // Every discipline; an empty table shows KeineDisziplinen().
    std::vector<TDisziplinEintrag> Liste() const;
    // "Neue Disziplin festlegen": asks the title; the new id or nullopt.
    std::optional<int> NeueDisziplin();
    // "Löschen": asks, then deletes (options, print definitions, prizes,
    // rankings and teams go with it).
    bool Loeschen(std::optional<int> id);
    // "Sortierung sperren": writes selekt 1 (locked) or 0 for each pair.
    bool SperrenSchreiben(const std::vector<std::pair<int, bool>> &zustand);

    static QString KeineDisziplinen() { return QStringLiteral("Es wurden noch keine Disziplinen definiert"); }
    static QString KeineAuswahl() { return QStringLiteral("Fehler Es wurde kein Auswahl getroffen!!"); }

private:
    IUserDialogs &m_dialoge;
    QSqlDatabase m_db;
};

} // namespace orvo
