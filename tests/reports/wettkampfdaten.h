#pragma once
// An evaluated competition with the names, clubs and results a real club
// has (designdaten.h), in a competition database with the designs and
// templates as delivered: 130 starters of ten clubs, one discipline per
// delivered result-list template (the team template of rings twice: tenths
// and whole rings), each evaluated by the program's own evaluation (and team
// evaluation), with a print definition that took the template over from the
// library, prizes, tickets and stored series.
//
// Results with tenths (102,7; 204,5), whole rings, teilers (88,05), ranks
// above 100, prizes of 1.234,50; the lists run over several pages.
#include "platform/dialogs.h"

#include <QSqlDatabase>
#include <QString>

#include <vector>

namespace wettkampfdaten {

inline constexpr int kStarter = 130;
// Starter 1 has the longest "Name, Vorname" (52 characters) and the club
// with the 60-character name, starter 2 the club with the 22-character short
// name; both have club and Gau championship numbers.
inline constexpr int kLangerName = 1;

struct TDisziplin {
    int id = 0;
    QString titel;        // Wettb_def.Titel
    QString sortwort;     // the template's sort word ("Ringe", "MRinge", ...)
    int wbdId = 0;        // its print definition with the template
    QString eintrag;      // as the result-list window names it
};

struct TWettkampf {
    QString veranstaltung;            // the event title
    std::vector<TDisziplin> disziplinen;
    // The first discipline of the template.
    const TDisziplin *Disziplin(const QString &sortwort) const;
};

// "Nachname, Vorname" of a starter.
QString StarterName(int startnr);

// Fills a new competition database (CreateCompetitionDatabase) and
// evaluates every discipline. Failures are reported with gtest's ADD_FAILURE.
TWettkampf Anlegen(const QSqlDatabase &db, orvo::IUserDialogs &dialoge);

// Values the tests look for, and the starters whose rows show them.
namespace werte {
// "Ringe": series 102,7 of starter 3; the whole total 394 of starter 7.
inline constexpr int kSerieZehntelStarter = 3;
inline constexpr double kSerieZehntel = 102.7;
inline constexpr int kGanzeSummeStarter = 7;
inline constexpr double kGanzeSumme = 394;
// "Meister": ranks 1 and 2 with 304,4 (starter 1) and 303,6 (starter 2);
// the series 97,4, 97,2, 97,1 and 97,0 of starters 5 to 8.
inline constexpr double kMeisterErster = 304.4;
inline constexpr double kMeisterZweiter = 303.6;
inline constexpr double kSerien97[] = {97.4, 97.2, 97.1, 97.0};
// "Blattl": the teiler 88,05 of starter 4, printed as 88,1.
inline constexpr int kTeilerStarter = 4;
inline constexpr double kTeiler = 88.05;
// "Ring/Blattl": the whole rings 91 of starter 9.
inline constexpr int kGanzeRingeStarter = 9;
// The team list of tenths: the team "FSG Weißenburg   1" of 608,9 with its
// members 204,5 (starter 1), 203,9 (starter 11), 200,5 (starter 21); the
// teams of 597,8, 597,0 and 595,4 follow it.
inline constexpr double kMitglieder[] = {204.5, 203.9, 200.5};
inline constexpr double kMannschaften[] = {608.9, 597.8, 597.0, 595.4};
// The team list of whole rings.
inline constexpr const char *kGanzeRingeMannschaft = "Luftgewehr Mannschaft ganze Ringe";
} // namespace werte

} // namespace wettkampfdaten
