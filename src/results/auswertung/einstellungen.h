#pragma once
// What the evaluation of one discipline needs before it reads a result: the
// evaluation code, the discipline's options, the event's rest-shooting
// factors, the ring mode of its shooting types, the class filter and the
// shooting types whose results count.
//
// Option rows of the discipline (Wettb_Opt_def, names compared without
// regard to case) and what they become:
//   LPBLATTL      divisor of air-pistol teilers        codes 0, 3, 4, 5, 7
//   LGA           rest-shooting factors apply          codes 0, 1, 3, 4, 5, 6
//   NURBESTE      best total series per type only      codes 1, 3, 4
//   AdlerBl       teiler limit                         codes 3, 4
//   MINANZ        minimum number of total series       all codes
//   Durchschnitt  most total series averaged           code 6
//   GEBTEIL       reference teiler                     code 7
//   KLA           classes taking part (without "Alle Klassen")
//   DP_ID         the shooting types
// Event rows (Veranstaltung): LGAKL/LPAKL (one per class), LGAFA/LPAFA
// (the factors).
#include "results/auswertung/dezimal.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

namespace orvo {

// Evaluation codes; the sort codes of Wettb_def.Sortierung in upper case.
enum class TAuswertungsCode {
    Blattl = 0,       // "BLATTL"
    Ringe = 1,        // "RINGE"
    MRinge = 2,       // "M.RINGE"
    RingBlattl = 3,   // "RING/BLATTL"
    BlattlRing = 4,   // "BLATTL/RING"
    Punkt = 5,        // "PUNKT"
    DRinge = 6,       // "D.RINGE"
    Geburts = 7,      // "GEBURTS"
};

// The errors that end a whole evaluation run (1301, 1302).
class TAuswertungsFehler : public std::runtime_error {
public:
    explicit TAuswertungsFehler(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &Text() const { return m_text; }

private:
    QString m_text;
};

// Ring mode of the discipline's shooting types.
enum class TRingModus { Unbestimmt = 0, Ganze = 1, Zehntel = 2 };

// Date filter of the sorting form.
struct TDatumFilter {
    enum class TArt { Alle = 0, NurHeute = 1, Letzte6Tage = 2, Datumsauswahl = 3 };
    TArt art = TArt::Alle;
    QDate von;   // Datumsauswahl only
    QDate bis;
};

// The capture dates a filter lets through: from `ab` (inclusive) up to `bis`
// (inclusive) at midnight; nullopt for "Alle". Dates are whole days.
struct TDatumGrenzen {
    QDateTime ab;
    std::optional<QDateTime> bis;
};
std::optional<TDatumGrenzen> DatumGrenzen(const TDatumFilter &filter, const QDate &heute);

struct TAuswertungsEinstellungen {
    int disziplinId = 0;
    TAuswertungsCode code = TAuswertungsCode::Blattl;
    int summeR = 0;   // total series summed (ring rankings); 0 = best only
    int summeB = 0;   // teilers summed; 0 = best only

    bool lpBlattlAktiv = false;
    TDezimal lpBlattlTeiler{0, 1};
    bool auflageAktiv = false;
    QStringList lgKlassen;
    TDezimal lgFaktor{1, 1};
    QStringList lpKlassen;
    TDezimal lpFaktor{1, 1};
    bool nurBesteSerie = false;
    TRingModus ringModus = TRingModus::Unbestimmt;
    int teilerGrenze = 0;            // 0 = no limit
    int mindestSerien = -1;
    int durchschnittAnzahl = 99999;
    int geburtsBezug = 0;            // reference teiler of the birthday ranking

    // Classes taking part; empty = every class.
    QStringList klassenFilter;
    // The discipline's unlocked shooting types and their series per result.
    std::vector<int> schiessarten;
    int serienlaenge = 0;
};

// Loads and checks the settings of a discipline for an evaluation code.
// Throws TAuswertungsFehler with error 1301 (whole and tenth rings mixed,
// codes 1 to 6) or 1302 (average of fewer than two series, code 6; no valid
// reference teiler, code 7), and db::TDatenbankFehler. A discipline that
// cannot be evaluated as it is set up (no or only locked shooting types,
// types with different series counts, a series count or pistol divisor of
// 0) is not an error of the run: `meldung` then says why, in the words
// shown to the user.
struct TAuswertungsVorbereitung {
    TAuswertungsEinstellungen einstellungen;
    std::optional<QString> meldung;
};
TAuswertungsVorbereitung AuswertungVorbereiten(const QSqlDatabase &db, int disziplinId, TAuswertungsCode code);

// Messages of the checks.
namespace auswertungstexte {
QString RingartGemischtZR();      // "... (Err: 1301)" after tenth rings
QString RingartGemischtRing();    // "... (Err: 1301)" after whole rings
QString DurchschnittZuKlein();    // 1302
QString GeburtstagUngueltig();    // 1302
QString SerienUnterschiedlich();
QString KeineSchiessart();
QString SerienlaengeNull();
QString LpTeilerNull();
QString DisziplinFehlt();
} // namespace auswertungstexte

} // namespace orvo
