#pragma once
// Stored targets and results: a reading of a starter's shots becomes one
// Scheiben row per series, one Ergebnis row per starter and shooting type
// and Zuordnung rows that place each series at a position of a result.
//
//   TErgebnisSpeicher speicher(verbindung, dialoge);
//   speicher.ErgebnisseSpeichern(lesung, [](const TSpeicherBericht &b) { ... });   // machine
//   TSpeicherBericht b = speicher.ErgebnisseSpeichernManuell(eingabe);           // by hand
//
// Encoding of a series row (shot n = 1..15): Tn teiler x 100 (5000000 = no
// teiler), Rn ring x 10, Wn angle x 32768 / 360, Fn flags without the check
// bit, all rounded halves to even (shared/targets/schuss.h); Summe the sum
// of the rings; AE_datum the time of the save.
//
// Series blocks: ZehnerSerien (Z) series make one complete result of a
// shooting type. Every save continues a result at the first position of its
// next block: ((P - 1) div Z + 1) x Z + 1 after the highest stored position
// P, 1 for a result without series. One series may count for several
// shooting types; it is stored once and linked to each of their results.
//
// Each save is one transaction: series, results and links stand or fall
// together. Everything that can be checked before writing (start number,
// shooting types, limits, cell texts) is checked first. A machine save that
// fails is repeated whole after a second's pause (the pause runs on the
// caller's timer, the window stays responsive); after every fourth failed
// attempt the user is asked whether to go on. A cancelled or failed save
// leaves nothing written.
#include "platform/dialogs.h"
#include "shared/targets/schuss.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvo {

inline constexpr int kMaxSerien = 12;          // series columns of a reading
inline constexpr int kMaxSchussProSerie = 15;  // shot columns of a series row
inline constexpr int kDoppelSpeicherMs = 300;  // double-save guard
inline constexpr int kWiederholPauseMs = 1000; // pause before a new attempt
inline constexpr int kVersucheProRunde = 4;    // attempts before the user is asked

// A cell of the selection table counts as a mark when its text is greater
// than a blank (as text comparison).
bool IstSerienMarke(const QString &zelle);

// One row of the selection table: a shooting type and the series (columns
// 1..12, at index c - 1) that count for it.
struct TAuswahlZeile {
    int DpId = 0;
    std::array<bool, kMaxSerien> Serien{};
};

// A reading of a ring-reading machine: shot n of series s is slot
// (s - 1) x SchussProSerie + n of the shots.
struct TMaschinenLesung {
    int Startnr = 0;
    int Serienanzahl = 0;
    int SchussProSerie = 0;
    std::vector<TAuswahlZeile> Auswahl;
    TSchussArray Schuesse;
};

// One cell of the manual shot grid: the ring as typed ("10", "9", "10,6";
// empty = ring 0) and the teiler typed for it (x 100), if any.
struct TManuelleZelle {
    QString Text;
    std::optional<int32_t> Teiler;
};

// A manual entry: one grid row per series; row r (from 1) counts for a
// shooting type when its column r is marked, at position p + r - 1.
struct TManuelleEingabe {
    int Startnr = 0;
    std::vector<std::vector<TManuelleZelle>> Serien;
    std::vector<TAuswahlZeile> Auswahl;
};

enum class TSpeicherStatus { Gespeichert, Abgebrochen, Fehler };

struct TSpeicherBericht {
    TSpeicherStatus Status = TSpeicherStatus::Fehler;
    QString Fehlertext;          // the message shown (Fehler), empty otherwise
    std::vector<int> SchIds;     // ids of the stored series, in series order
    bool NichtErkannt = false;   // a machine shot lacked the "recognised" bit
};

class TErgebnisSpeicher {
public:
    // `verbindung` returns the current connection of the competition database.
    TErgebnisSpeicher(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge);
    ~TErgebnisSpeicher();
    TErgebnisSpeicher(const TErgebnisSpeicher &) = delete;
    TErgebnisSpeicher &operator=(const TErgebnisSpeicher &) = delete;

    // Seams. The clock gives monotonic milliseconds (the double-save guard);
    // `Jetzt` the time written into AE_datum; `Spaeter` runs a continuation
    // after the given milliseconds (by default on a single-shot timer of the
    // running event loop; tests run it at once or by hand).
    std::function<qint64()> Uhr;
    std::function<QDateTime()> Jetzt;
    std::function<void(int ms, std::function<void()> weiter)> Spaeter;
    // Shows a failed attempt of a machine save (the capture window's red
    // window); by default an error message.
    std::function<void(const QString &text)> FehlerRotAnzeigen;

    // Saves a machine reading. The guard asks "Speichern ?" when the previous
    // save started less than 300 ms ago. `fertig` is called exactly once with
    // the outcome, at once or, after failed attempts, later from `Spaeter`.
    // While a save waits for its next attempt a further call is refused.
    void ErgebnisseSpeichern(const TMaschinenLesung &lesung, std::function<void(const TSpeicherBericht &)> fertig);
    // True while a machine save waits for its next attempt.
    bool Laeuft() const;
    // Ends a waiting machine save as cancelled (nothing is written).
    void Abbrechen();

    // Saves a manual entry at once: no guard and no repetition.
    TSpeicherBericht ErgebnisseSpeichernManuell(const TManuelleEingabe &eingabe);

    // The first position of the next block after the highest stored
    // position `p` with `z` series per block (z >= 1).
    static int ErstePositionNachBlock(int p, int z);

    // The messages of the saves.
    static QString NichtErkanntText();
    static QString StartnummerFehlt();

private:
    struct TLauf;
    void versuchen();
    void beenden(TSpeicherBericht bericht);

    bool frage(const QString &text);
    void fehler(const QString &text);

    std::function<QSqlDatabase()> m_verbindung;
    IUserDialogs &m_dialoge;
    std::optional<qint64> m_letzterSpeicherbeginn;
    std::unique_ptr<TLauf> m_lauf;
};

} // namespace orvo
