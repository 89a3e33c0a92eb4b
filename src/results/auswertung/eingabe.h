#pragma once
// The input of an evaluation: every stored series row of the discipline's
// shooting types, with the result it belongs to, ordered by start number,
// shooting type, result and position, and handed over starter by starter.
#include "results/auswertung/einstellungen.h"
#include "results/auswertung/rangliste.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct sqlite3;

namespace orvo {

inline constexpr int kSchussSpalten = 15;
inline constexpr int32_t kKeinTeiler = 5000000;   // teiler x 100 of "no teiler"

// One series row (Scheiben) at its position of a result (Zuordnung, Ergebnis).
// Empty columns read as 0: 0 rings, no teiler.
struct TSerie {
    int dpId = 0;
    int ergId = 0;
    int pos = 0;
    int schId = 0;
    double summe = 0.0;
    std::array<int32_t, kSchussSpalten> teiler{};   // T1..T15, 0 = empty slot
    std::array<int32_t, kSchussSpalten> ringe{};    // R1..R15 (only when asked for)
    int innZ = 0;                                   // (only when asked for)
    std::optional<int> mannId;
    QString waffe;    // Wettk.Waffe (only with rest-shooting factors or pistol divisor)
    QString klasse;   // Starter.KLasse (only with rest-shooting factors)
};

struct TStarterSerien {
    int startnr = 0;
    std::vector<TSerie> serien;
};

// What an evaluator reads beyond position and sum.
struct TEingabeSpalten {
    bool teiler = false;
    bool ringe = false;   // R1..R15 and innZ
};

struct TEingabeFilter {
    TDatumFilter datum;
    QDate heute;
};

// Read-only connections to the competition file for reading the input in
// parts at once, and the threads that read with them. Kept between
// evaluations by their owner (the evaluation run, a benchmark) so that
// their page caches stay and no run waits for new threads; SQLite drops
// what a commit of another connection made stale. Each connection is used
// by one thread at a time.
class TLeseVerbindungen {
public:
    explicit TLeseVerbindungen(int anzahl = 0);   // 0: one per core, at most 8
    ~TLeseVerbindungen();
    TLeseVerbindungen(const TLeseVerbindungen &) = delete;
    TLeseVerbindungen &operator=(const TLeseVerbindungen &) = delete;

    int Anzahl() const { return m_anzahl; }
    // In how many parts the last input read with these connections was read
    // (1: in one piece on the caller's connection).
    int LetzteTeile() const { return m_letzteTeile; }
    void Gelesen(int teile) { m_letzteTeile = teile; }
    // The connections to `datei`, opened (again) when needed; empty when
    // the file cannot be opened so.
    const std::vector<sqlite3 *> &Zu(const QByteArray &datei);
    // Runs `arbeit` on one of the reading threads (started with the first
    // work, at most Anzahl() of them, ended with this object); the future
    // is ready when it is done. `arbeit` must not throw.
    std::future<void> Starten(std::function<void()> arbeit);

private:
    void Schliessen();
    void Faden();

    std::mutex m_sperre;
    std::condition_variable m_wecker;
    std::deque<std::packaged_task<void()>> m_auftraege;
    std::vector<std::thread> m_faeden;
    bool m_ende = false;

    int m_anzahl = 1;
    int m_letzteTeile = 0;
    QByteArray m_datei;
    unsigned long long m_geraet = 0;   // device and inode of the opened file
    unsigned long long m_knoten = 0;
    std::vector<sqlite3 *> m_verbindungen;
};

// SQLite counts the memory it uses under one lock of the whole process, on
// every allocation and release: the reading threads would wait for each
// other there. Nothing of the suite reads that count. A program that
// evaluates turns it off at its start, before its first connection (later
// the call has no effect).
void SqliteSpeicherzaehlungAus();

// How the input is read. With connections, in parts at once: each part is a
// range of start numbers read on a connection of its own by a thread of its
// own, while the calling thread does `nebenbei` and then hands over the
// starters in order. The file stays locked for reading from before the
// first range to after the last, so every part sees the same state. The
// input is read in one piece on the caller's connection without
// connections, inside a transaction (its changes are not yet in the file),
// on a database without a file, with fewer starters than `abStarter`, and
// a part that cannot be read so is read on the caller's connection.
struct TLeseAufteilung {
    TLeseVerbindungen *verbindungen = nullptr;
    int abStarter = 1000;
    // Work of the caller on its own connection while the parts are read
    // (the old ranking deleted inside the caller's transaction); called
    // once, and only when the input is read in parts. Its pages stay in
    // memory until the readers are done: writing them to the file would
    // need the readers gone.
    std::function<void()> nebenbei;
    // Told once, before the first starter is handed over: at most how many
    // starters the input holds (for reserving room).
    std::function<void(std::size_t)> starterAnzahl;
};

// The input query with its bound values, ordered by start number. With
// `startnrIndex` it walks the results by their start-number index, so that
// SQLite need not sort every series row.
struct TEingabeAbfrage {
    QString sql;
    std::vector<std::pair<QString, QVariant>> parameter;
};
// `bereich`: only start numbers from :startVon (without: from the first,
// empty ones included) up to before :startBis (without: to the last).
// `teilerGepackt`: the teilers as one block (only on the reader
// connections, which know the function that makes it).
struct TStartnrBereich {
    bool von = false;
    bool bis = false;
};
TEingabeAbfrage EingabeAbfrage(const TAuswertungsEinstellungen &e, const TEingabeFilter &filter, TEingabeSpalten spalten,
                               bool startnrIndex = false, std::optional<TStartnrBereich> bereich = std::nullopt,
                               bool teilerGepackt = false);

// Runs the input query and calls `jeStarter` once per start number, in
// start-number order, with that starter's rows ordered by shooting type,
// result, position (and series row). Throws db::TDatenbankFehler.
void EingabeLesen(const QSqlDatabase &db, const TAuswertungsEinstellungen &e, const TEingabeFilter &filter,
                  TEingabeSpalten spalten, const std::function<void(const TStarterSerien &)> &jeStarter,
                  const TLeseAufteilung &aufteilung = {});

// As EingabeLesen, with the work on each starter done by the reading
// threads: `werkMachen` makes one work function per part (each called by
// one thread only; it must not touch the caller's connection), and
// `jeErgebnis` gets each starter's outcome on the calling thread, in
// start-number order.
using TStarterWerk = std::function<std::optional<TRangZeile>(const TStarterSerien &)>;
void EingabeAuswerten(const QSqlDatabase &db, const TAuswertungsEinstellungen &e, const TEingabeFilter &filter,
                      TEingabeSpalten spalten, const std::function<TStarterWerk()> &werkMachen,
                      const std::function<void(std::optional<TRangZeile> &)> &jeErgebnis,
                      const TLeseAufteilung &aufteilung = {});

} // namespace orvo
