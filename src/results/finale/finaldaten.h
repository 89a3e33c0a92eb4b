#pragma once
// The final of a discipline without its window: the choice of the
// discipline, the machine settings of the final, the finalists taken from
// the discipline's ranking, the rows of Scheibenfin with their totals, the
// shot a final resumes at and the shoot-off check. TFFinalauswahl and
// TFFinale bind their controls to these classes; the pass over the machine
// is TFinalDurchgang.
//
// A row of Scheibenfin holds one finalist: qualification (Vorkampf), lane
// (Standnr), the ten final shots in T1..T10 (teiler x 100), W1..W10 (angle
// x 32768 / 360), F1..F10 (flags) and R1..R10 (ring, one decimal), their sum
// FinErg, the total Summe = Vorkampf + FinErg and the shoot-off rank
// (Stechrang) typed by hand. A final shot exists when its flags have bit 0
// set or a ring above 0 was typed; an empty slot holds NULL.
//
// Every change of a final's rows (finalists determined, a row typed, deleted
// or read from the machine) marks its discipline as one with new results in
// the same transaction, so "Sortieren" offers it ticked: the ranking takes
// the final only when the discipline is evaluated again.
#include "platform/dialogs.h"
#include "shared/device/rmeinstellung.h"
#include "shared/help.h"
#include "shared/targets/schuss.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace orvo {

inline constexpr int kFinalschuesse = 10;   // columns R1..R10 of a final row

inline const QString kHilfeFinalvorbereitung = HelpId("Finalvorbereitung");

inline const QString kMeldungKeinFinale = QStringLiteral("Es ist bei keiner Disziplin ein Finale festgelegt!");
inline const QString kMeldungUngueltigerScheibentyp = QStringLiteral("Ungültiger Scheibentyp");
inline const QString kFrageFinalteilnehmerLoeschen =
    QStringLiteral("Achtung!! Bisherige Finalteilnehmer werden gelöscht");
inline const QString kMeldungStechen = QStringLiteral("Achtung! Stechen ist erforderlich");
inline const QString kMeldungKeineRangliste = QStringLiteral(
    "Für die Disziplin \"%1\" gibt es noch keine Rangliste. Werten Sie die Disziplin zuerst aus (Sortieren); "
    "die bisherigen Finalteilnehmer bleiben erhalten.");

// One discipline with a final, as TFFinalauswahl lists it.
struct TFinalDisziplin {
    int Id = 0;
    QString Titel;
    int Finalistenzahl = 0;      // Wert_In of the option "FINALE"
    QString Scheibentypname;     // Wettk.Scheibentyp of the discipline's first shooting type
};

class TFinalAuswahl {
public:
    TFinalAuswahl(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge);

    // Every discipline with a final (finalist count above 0), by title.
    std::vector<TFinalDisziplin> Disziplinen() const;
    // The chosen discipline with the target type name of its first shooting
    // type (empty when it has none).
    TFinalDisziplin Waehlen(const TFinalDisziplin &disziplin) const;

private:
    std::function<QSqlDatabase()> m_verbindung;
    IUserDialogs &m_dialoge;
};

// The target type a final is shot on: the type of that display name; the
// band targets become the single air-rifle target. None for an unknown name.
std::optional<int> FinalScheibentyp(const QString &scheibentypname);
// The machine settings of a final: one shot per target, per subtotal and in
// all, tenth rings, on that target type.
TRMEinstellung FinalGeraeteeinstellung(int scheibentyp);

// A row of Scheibenfin with the starter's names.
struct TFinalZeile {
    int SchId = 0;
    int Startnr = 0;
    QString Nachname;
    QString Vorname;
    QString KurzName;            // the club's short name
    double Vorkampf = 0.0;
    int Standnr = 0;
    std::array<std::optional<int>, kFinalschuesse> T{};
    std::array<std::optional<int>, kFinalschuesse> W{};
    std::array<std::optional<int>, kFinalschuesse> F{};
    std::array<std::optional<double>, kFinalschuesse> R{};
    double FinErg = 0.0;
    double Summe = 0.0;
    std::optional<int> Stechrang;

    // "Nachname, Vorname".
    QString Name() const;
    // Final shot i (1..10) exists: flag bit 0 set, or a ring above 0 typed.
    bool SchussVorhanden(int i) const;
    // Final shot i as the target shows it (an empty slot for none).
    TSchuss Schuss(int i) const;
};

// Sum of the ten final rings, computed in tenths.
double FinErgBerechnen(const std::array<std::optional<double>, kFinalschuesse> &ringe);
// Qualification plus final result, computed in hundredths.
double SummeBerechnen(double vorkampf, double finErg);
// The ten rings as the lists show them: "...  " for a ring of 0,1 or less,
// else the ring with one decimal and two blanks.
QString ErgText(const TFinalZeile &zeile);

// The final shot a final continues with: one after the highest shot any
// finalist holds, at most 10; 1 without rows.
int FinalFortsetzung(const std::vector<TFinalZeile> &zeilen);
// Every finalist's tenth shot column is reached: the highest shot held is 10.
bool FinaleKomplett(const std::vector<TFinalZeile> &zeilen);
// Neighbouring totals (in the order given, normally by total descending)
// that differ by less than 0,1; compared in integer hundredths. One entry
// per pair: the index of the first row of the pair.
std::vector<int> StechenPaare(const std::vector<double> &summen);

// What the "Manuell" page hands in: the texts of its edits.
struct TFinalEingabe {
    int SchId = 0;               // 0: a new row
    QString Startnr;
    std::array<QString, kFinalschuesse> R{};
    QString Stechrang;
    QString Vorkampf;
    QString Standnr;
};

enum class TFinalOrdnung { NachSumme, NachStand };

// The rows of one discipline's final.
class TFinale {
public:
    TFinale(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge, TFinalDisziplin disziplin);

    const TFinalDisziplin &Disziplin() const { return m_disziplin; }

    // The rows with the starters' names: by total descending (equal totals
    // by final descending, then by shoot-off rank) or by lane.
    std::vector<TFinalZeile> Zeilen(TFinalOrdnung ordnung) const;
    bool HatFinalteilnehmer() const;

    // "Finalteilnehmer ermitteln": the discipline's finalists replaced by the
    // top ranks of its ranking (lane = position, Vorkampf and Summe = the
    // qualification result), in one transaction. With rows already there the
    // user is asked first. False when nothing changed (cancelled, no ranking,
    // database error: the user was told).
    bool FinalteilnehmerErmitteln();

    // Saves a row typed on the "Manuell" page (FinErg and Summe computed).
    // A changed ring is a hand entry (flags 129, no position), an emptied
    // ring removes the shot. A starter has one row per final. False with a
    // message for bad input; nothing is stored then. `schId` receives the
    // id of the row saved.
    bool ZeileSpeichern(const TFinalEingabe &eingabe, int *schId = nullptr);
    // Deletes a row.
    bool ZeileLoeschen(int schId);

    // Stores the final shots 1..k of a lane from the target (k = the shot
    // just read): T, W, F (without bits 1 and 2) and R of each slot, NULL for
    // an empty slot; AE_datum now; FinErg and Summe. False (told) on a
    // database error.
    bool SchuesseSpeichern(int schId, const TSchussArray &schuesse, int k);

private:
    QSqlDatabase db() const { return m_verbindung(); }

    std::function<QSqlDatabase()> m_verbindung;
    IUserDialogs &m_dialoge;
    TFinalDisziplin m_disziplin;
};

} // namespace orvo
