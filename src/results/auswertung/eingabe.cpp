#include "results/auswertung/eingabe.h"

#include "platform/jetsql.h"
#include "platform/sql.h"
#include "results/auswertung/sqliteroh.h"
#include "platform/german.h"

#include <QStringList>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <system_error>
#include <thread>
#include <tuple>

namespace orvo {

TEingabeAbfrage EingabeAbfrage(const TAuswertungsEinstellungen &e, const TEingabeFilter &filter,
                               TEingabeSpalten spalten, bool startnrIndex, std::optional<TStartnrBereich> bereich,
                               bool teilerGepackt)
{
    TEingabeAbfrage a;
    const bool wettk = e.lpBlattlAktiv || e.auflageAktiv;
    const bool klassen = !e.klassenFilter.isEmpty();
    const bool starter = klassen || e.auflageAktiv;

    QStringList felder{QStringLiteral("e.Startnr"), QStringLiteral("e.DP_Id"), QStringLiteral("z.Erg_id"),
                       QStringLiteral("z.Pos"), QStringLiteral("s.Summe"), QStringLiteral("e.Mann_id"),
                       QStringLiteral("s.Sch_id")};
    if (spalten.teiler && teilerGepackt) {
        QStringList t;
        for (int i = 1; i <= kSchussSpalten; ++i)
            t << QStringLiteral("s.T%1").arg(i);
        felder << QStringLiteral("orvo_teiler(") + t.join(u',') + u')';
    } else if (spalten.teiler) {
        for (int i = 1; i <= kSchussSpalten; ++i)
            felder << QStringLiteral("s.T%1").arg(i);
    }
    if (spalten.ringe) {
        for (int i = 1; i <= kSchussSpalten; ++i)
            felder << QStringLiteral("s.R%1").arg(i);
        felder << QStringLiteral("s.innZ");
    }
    if (wettk)
        felder << QStringLiteral("w.Waffe");
    if (e.auflageAktiv)
        felder << QStringLiteral("st.KLasse");

    QString sql = QStringLiteral("SELECT ") + felder.join(QStringLiteral(", ")) + QStringLiteral(" FROM Ergebnis e")
                  + (startnrIndex ? QStringLiteral(" INDEXED BY Ergebnis_Startnr") : QString())
                  + QStringLiteral(" JOIN Zuordnung z ON z.Erg_id = e.Erg_id JOIN Scheiben s ON s.Sch_id = z.Scheiben_id");
    if (wettk)
        sql += QStringLiteral(" JOIN Wettk w ON w.DP_ID = e.DP_Id");
    if (starter)
        sql += QStringLiteral(" JOIN Starter st ON st.Startnr = e.Startnr");

    QStringList typen;
    for (std::size_t i = 0; i < e.schiessarten.size(); ++i) {
        const QString name = QStringLiteral(":dp%1").arg(i);
        typen << name;
        a.parameter.emplace_back(name, e.schiessarten[i]);
    }
    sql += QStringLiteral(" WHERE e.DP_Id IN (") + typen.join(u',') + u')';

    if (const auto grenzen = DatumGrenzen(filter.datum, filter.heute)) {
        sql += QStringLiteral(" AND julianday(s.AE_datum) >= julianday(:ab)");
        a.parameter.emplace_back(QStringLiteral(":ab"), IsoDateTime(grenzen->ab));
        if (grenzen->bis) {
            sql += QStringLiteral(" AND julianday(s.AE_datum) <= julianday(:bis)");
            a.parameter.emplace_back(QStringLiteral(":bis"), IsoDateTime(*grenzen->bis));
        }
    }
    if (klassen) {
        QStringList namen;
        for (int i = 0; i < e.klassenFilter.size(); ++i) {
            const QString name = QStringLiteral(":kl%1").arg(i);
            namen << name;
            a.parameter.emplace_back(name, e.klassenFilter[i]);
        }
        sql += QStringLiteral(" AND st.KLasse IN (") + namen.join(u',') + u')';
    }
    if (bereich) {
        // The first range also holds the results without a start number,
        // which the order puts first.
        if (bereich->von)
            sql += QStringLiteral(" AND e.Startnr >= :startVon");
        if (bereich->bis)
            sql += bereich->von ? QStringLiteral(" AND e.Startnr < :startBis")
                                : QStringLiteral(" AND (e.Startnr < :startBis OR e.Startnr IS NULL)");
    }
    sql += QStringLiteral(" ORDER BY e.Startnr");
    a.sql = sql;
    return a;
}

namespace {

// At most how many starters the input holds (for reserving room); the
// results without a start number are one, read as start number 0.
int EingabeStarterHoechstens(const QSqlDatabase &db, const TAuswertungsEinstellungen &e)
{
    QStringList namen;
    db::TParameter parameter;
    for (std::size_t i = 0; i < e.schiessarten.size(); ++i) {
        namen << QStringLiteral(":dp%1").arg(i);
        parameter.emplace_back(namen.back(), e.schiessarten[i]);
    }
    if (namen.isEmpty())
        return 0;
    return db::Wert(db,
                    QStringLiteral("SELECT count(DISTINCT coalesce(Startnr, 0)) FROM Ergebnis WHERE DP_Id IN (") + namen.join(u',')
                        + u')',
                    parameter)
        .value_or(0)
        .toInt();
}

// Where the columns of a row of the input query stand.
struct TSpaltenLage {
    TEingabeSpalten spalten;
    bool teilerGepackt = false;   // the teilers in one block (reader connections)
    bool wettk = false;
    bool auflage = false;
    int teiler = 7;
    int ringe = 7;
    int innZ = 7;
    int waffe = 7;
    int klasse = 7;
};

TSpaltenLage SpaltenLage(const TAuswertungsEinstellungen &e, TEingabeSpalten spalten, bool teilerGepackt = false)
{
    TSpaltenLage l;
    l.spalten = spalten;
    l.teilerGepackt = teilerGepackt && spalten.teiler;
    l.wettk = e.lpBlattlAktiv || e.auflageAktiv;
    l.auflage = e.auflageAktiv;
    l.ringe = l.teiler + (spalten.teiler ? (l.teilerGepackt ? 1 : kSchussSpalten) : 0);
    l.innZ = l.ringe + kSchussSpalten;
    l.waffe = l.ringe + (spalten.ringe ? kSchussSpalten + 1 : 0);
    l.klasse = l.waffe + (l.wettk ? 1 : 0);
    return l;
}

void SerienOrdnen(TStarterSerien &starter)
{
    std::sort(starter.serien.begin(), starter.serien.end(), [](const TSerie &a, const TSerie &b) {
        return std::tie(a.dpId, a.ergId, a.pos, a.schId) < std::tie(b.dpId, b.ergId, b.pos, b.schId);
    });
}

// Steps through the rows of `q` and hands over each starter with his rows in
// order (the receiver may take them).
void StarterLesen(TRohAnweisung &q, const TSpaltenLage &l, const std::function<void(TStarterSerien &)> &jeStarter)
{
    TStarterSerien starter;
    bool offen = false;
    const auto abgeben = [&] {
        SerienOrdnen(starter);
        jeStarter(starter);
        starter.serien.clear();
    };
    while (q.Schritt()) {
        const int startnr = static_cast<int>(q.Ganz(0));
        if (offen && startnr != starter.startnr)
            abgeben();
        starter.startnr = startnr;
        offen = true;
        TSerie &s = starter.serien.emplace_back();
        s.dpId = static_cast<int>(q.Ganz(1));
        s.ergId = static_cast<int>(q.Ganz(2));
        s.pos = static_cast<int>(q.Ganz(3));
        s.summe = q.Zahl(4);
        if (!q.Leer(5))
            s.mannId = static_cast<int>(q.Ganz(5));
        s.schId = static_cast<int>(q.Ganz(6));
        if (l.teilerGepackt)
            q.Block(l.teiler, s.teiler.data(), sizeof s.teiler);
        else if (l.spalten.teiler)
            for (int i = 0; i < kSchussSpalten; ++i)
                s.teiler[static_cast<std::size_t>(i)] = static_cast<int32_t>(q.Ganz(l.teiler + i));
        if (l.spalten.ringe) {
            for (int i = 0; i < kSchussSpalten; ++i)
                s.ringe[static_cast<std::size_t>(i)] = static_cast<int32_t>(q.Ganz(l.ringe + i));
            s.innZ = static_cast<int>(q.Ganz(l.innZ));
        }
        if (l.wettk)
            s.waffe = q.Text(l.waffe);
        if (l.auflage)
            s.klasse = q.Text(l.klasse);
    }
    if (offen)
        abgeben();
}

// orvo_teiler(T1, ..., T15) on the reader connections: the fifteen teilers of
// a series row as one block of 32-bit numbers (empty ones 0), so that a
// thread takes them in one call instead of fifteen.
void TeilerBlock(sqlite3_context *kontext, int anzahl, sqlite3_value **werte)
{
    std::array<int32_t, kSchussSpalten> block{};
    for (int i = 0; i < anzahl && i < kSchussSpalten; ++i)
        block[static_cast<std::size_t>(i)] = static_cast<int32_t>(sqlite3_value_int64(werte[i]));
    sqlite3_result_blob(kontext, block.data(), static_cast<int>(sizeof block), SQLITE_TRANSIENT);
}

void Binden(TRohAnweisung &q, const TEingabeAbfrage &a, std::optional<int64_t> von, std::optional<int64_t> bis)
{
    for (const auto &[name, wert] : a.parameter)
        q.Binden(name, wert);
    if (von)
        q.Binden(QStringLiteral(":startVon"), QVariant::fromValue<qlonglong>(*von));
    if (bis)
        q.Binden(QStringLiteral(":startBis"), QVariant::fromValue<qlonglong>(*bis));
}

// The first start number of every range but the first (`grenzen`, empty when
// the input is to be read in one piece), and how many starters there are at
// most (the start numbers above 0, and one for the results without one).
// Every border is above 0, so that the results without a start number (read
// as 0) stay in the first range with those of start number 0.
struct TGrenzen {
    std::vector<int64_t> grenzen;
    std::size_t starter = 0;
};

TGrenzen Grenzen(const QSqlDatabase &db, const TAuswertungsEinstellungen &e, int teile, int abStarter)
{
    if (e.schiessarten.empty())
        return {};
    QStringList namen;
    for (std::size_t i = 0; i < e.schiessarten.size(); ++i)
        namen << QStringLiteral("?");
    // Sorted here: cheaper than SQLite's DISTINCT and ORDER BY.
    TRohAnweisung q(db, QStringLiteral("SELECT Startnr FROM Ergebnis WHERE DP_Id IN (") + namen.join(u',') + u')');
    for (std::size_t i = 0; i < e.schiessarten.size(); ++i)
        q.BindenGanz(static_cast<int>(i) + 1, e.schiessarten[i]);
    std::vector<int64_t> nummern;
    while (q.Schritt())
        if (q.IstGanz(0) && q.Ganz(0) > 0)
            nummern.push_back(q.Ganz(0));
    std::sort(nummern.begin(), nummern.end());
    nummern.erase(std::unique(nummern.begin(), nummern.end()), nummern.end());
    TGrenzen g;
    g.starter = nummern.size() + 1;
    if (static_cast<int>(nummern.size()) < std::max(abStarter, teile))
        return g;
    for (int k = 1; k < teile; ++k)
        g.grenzen.push_back(nummern[nummern.size() * static_cast<std::size_t>(k) / static_cast<std::size_t>(teile)]);
    return g;
}

// The caller's work beside the reading threads. Its changed pages must not
// be written to the file before the end of its transaction: that would
// need the readers' locks gone, and it would wait for them.
void NebenbeiAusfuehren(sqlite3 *verbindung, const std::function<void()> &nebenbei)
{
    sqlite3_exec(verbindung, "PRAGMA cache_spill = OFF", nullptr, nullptr, nullptr);
    struct TWieder {
        sqlite3 *v;
        ~TWieder() { sqlite3_exec(v, "PRAGMA cache_spill = ON", nullptr, nullptr, nullptr); }
    } wieder{verbindung};
    nebenbei();
}

// Reads the input and hands over what `werk` makes of each starter, in
// start-number order; in parts at once where the caller allows it.
template <class R>
void Verteilt(const QSqlDatabase &db, const TAuswertungsEinstellungen &e, const TEingabeFilter &filter,
              TEingabeSpalten spalten, const std::function<std::function<R(TStarterSerien &)>()> &werkMachen,
              const std::function<void(R &)> &abgeben, const TLeseAufteilung &aufteilung)
{
    const bool startnrIndex = db::IndexVorhanden(db, QStringLiteral("Ergebnis_Startnr"));
    const TSpaltenLage lage = SpaltenLage(e, spalten);
    const TSpaltenLage lageGepackt = SpaltenLage(e, spalten, true);
    const auto lesen = [](TRohAnweisung &q, const TSpaltenLage &lage, const std::function<R(TStarterSerien &)> &werk,
                          const std::function<void(R &)> &weiter) {
        StarterLesen(q, lage, [&](TStarterSerien &s) {
            R r = werk(s);
            weiter(r);
        });
    };
    const auto ganz = [&](std::optional<std::size_t> starter) {
        if (aufteilung.starterAnzahl)
            aufteilung.starterAnzahl(starter ? *starter
                                             : static_cast<std::size_t>(EingabeStarterHoechstens(db, e)));
        const TEingabeAbfrage a = EingabeAbfrage(e, filter, spalten, startnrIndex);
        TRohAnweisung q(db, a.sql);
        Binden(q, a, std::nullopt, std::nullopt);
        lesen(q, lage, werkMachen(), abgeben);
    };

    sqlite3 *verbindung = SqliteVerbindung(db);
    const char *datei = verbindung ? sqlite3_db_filename(verbindung, "main") : nullptr;
    if (aufteilung.verbindungen)
        aufteilung.verbindungen->Gelesen(1);
    // Changes of the caller's open transaction are not in the file yet: the
    // reader connections would not see them. A transaction that has only
    // read (the evaluation run's, before it writes the ranking) is fine.
    if (!aufteilung.verbindungen || aufteilung.verbindungen->Anzahl() < 2 || !datei || !*datei
        || sqlite3_txn_state(verbindung, "main") == SQLITE_TXN_WRITE)
        return ganz(std::nullopt);

    // From here to the end the file is held for reading: no other program
    // can commit in between, so every range sees the same state.
    db::TTransaktion halten(db);
    const TGrenzen g = Grenzen(db, e, aufteilung.verbindungen->Anzahl(), aufteilung.abStarter);
    const std::vector<int64_t> &grenzen = g.grenzen;
    const std::vector<sqlite3 *> &leser = grenzen.empty() ? std::vector<sqlite3 *>() : aufteilung.verbindungen->Zu(datei);
    if (grenzen.empty() || leser.size() < grenzen.size() + 1) {
        ganz(g.starter);
        halten.Commit();
        return;
    }

    struct TTeil {
        std::optional<int64_t> von;
        std::optional<int64_t> bis;
        TEingabeAbfrage abfrage;
        std::vector<R> ergebnisse;
        bool gelesen = false;
    };
    std::vector<TTeil> teile(grenzen.size() + 1);
    for (std::size_t k = 0; k < teile.size(); ++k) {
        TTeil &t = teile[k];
        if (k > 0)
            t.von = grenzen[k - 1];
        if (k < grenzen.size())
            t.bis = grenzen[k];
        t.abfrage = EingabeAbfrage(e, filter, spalten, startnrIndex,
                                   TStartnrBereich{t.von.has_value(), t.bis.has_value()}, true);
    }
    // A part's work on a reader connection; any failure leaves `gelesen`
    // false and the part is read again on the caller's connection.
    const auto teilLesen = [&lesen, &lageGepackt](sqlite3 *verbindung, TTeil &t, std::function<R(TStarterSerien &)> werk,
                                                  const std::function<void(R &)> &weiter) {
        try {
            TRohAnweisung q(verbindung, t.abfrage.sql);
            Binden(q, t.abfrage, t.von, t.bis);
            lesen(q, lageGepackt, werk, weiter);
            t.gelesen = true;
        } catch (...) {
            // Nothing may leave a reading thread; the caller reads the
            // part again and reports what goes wrong there.
            t.gelesen = false;
        }
    };
    std::vector<std::function<R(TStarterSerien &)>> werke;
    for (std::size_t k = 0; k < teile.size(); ++k)
        werke.push_back(werkMachen());
    // The parts refer to this frame: whatever happens, it is left only
    // when every part is done.
    std::vector<std::future<void>> fertig;
    struct TWarten {
        std::vector<std::future<void>> &fertig;
        ~TWarten()
        {
            for (std::future<void> &f : fertig)
                if (f.valid())
                    f.wait();
        }
    } warten{fertig};
    if (aufteilung.starterAnzahl)
        aufteilung.starterAnzahl(g.starter);
    aufteilung.verbindungen->Gelesen(static_cast<int>(teile.size()));
    for (std::size_t k = 0; k < teile.size(); ++k)
        fertig.push_back(aufteilung.verbindungen->Starten([&, k] {
            TTeil &t = teile[k];
            teilLesen(leser[k], t, werke[k], [&t](R &r) { t.ergebnisse.push_back(std::move(r)); });
            if (!t.gelesen)
                t.ergebnisse.clear();
        }));
    if (aufteilung.nebenbei)
        NebenbeiAusfuehren(verbindung, aufteilung.nebenbei);

    // A part again on the caller's connection, with the teilers in columns.
    const auto nochmal = [&](TTeil &t) {
        const TEingabeAbfrage a = EingabeAbfrage(e, filter, spalten, startnrIndex,
                                                 TStartnrBereich{t.von.has_value(), t.bis.has_value()});
        TRohAnweisung q(db, a.sql);
        Binden(q, a, t.von, t.bis);
        lesen(q, lage, werkMachen(), abgeben);
    };
    for (std::size_t k = 0; k < teile.size(); ++k) {
        fertig[k].wait();
        TTeil &t = teile[k];
        if (!t.gelesen) {
            nochmal(t);
            continue;
        }
        for (R &r : t.ergebnisse)
            abgeben(r);
        t.ergebnisse = {};
    }
    halten.Commit();
}

} // namespace

void SqliteSpeicherzaehlungAus()
{
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

TLeseVerbindungen::TLeseVerbindungen(int anzahl)
    : m_anzahl(anzahl > 0 ? anzahl : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, 8U)))
{
}

TLeseVerbindungen::~TLeseVerbindungen()
{
    {
        std::lock_guard<std::mutex> sperre(m_sperre);
        m_ende = true;
    }
    m_wecker.notify_all();
    for (std::thread &f : m_faeden)
        f.join();
    Schliessen();
}

std::future<void> TLeseVerbindungen::Starten(std::function<void()> arbeit)
{
    std::packaged_task<void()> auftrag(std::move(arbeit));
    std::future<void> fertig = auftrag.get_future();
    {
        std::lock_guard<std::mutex> sperre(m_sperre);
        // A thread that cannot be started leaves the work to the ones that
        // run; without any, the work is done here.
        while (static_cast<int>(m_faeden.size()) < m_anzahl) {
            try {
                m_faeden.emplace_back([this] { Faden(); });
            } catch (const std::system_error &) {
                break;
            }
        }
        if (!m_faeden.empty())
            m_auftraege.push_back(std::move(auftrag));
    }
    if (auftrag.valid())
        auftrag();
    else
        m_wecker.notify_one();
    return fertig;
}

void TLeseVerbindungen::Faden()
{
    for (;;) {
        std::packaged_task<void()> auftrag;
        {
            std::unique_lock<std::mutex> sperre(m_sperre);
            m_wecker.wait(sperre, [this] { return m_ende || !m_auftraege.empty(); });
            if (m_auftraege.empty())
                return;
            auftrag = std::move(m_auftraege.front());
            m_auftraege.pop_front();
        }
        auftrag();
    }
}

void TLeseVerbindungen::Schliessen()
{
    for (sqlite3 *v : m_verbindungen)
        sqlite3_close(v);
    m_verbindungen.clear();
    m_datei.clear();
}

const std::vector<sqlite3 *> &TLeseVerbindungen::Zu(const QByteArray &datei)
{
    // The same path may now name another file (a backup put back in its
    // place): the connections would still read the old one.
    struct stat info {};
    if (::stat(datei.constData(), &info) != 0) {
        Schliessen();
        return m_verbindungen;
    }
    if (datei == m_datei && info.st_dev == m_geraet && info.st_ino == m_knoten
        && static_cast<int>(m_verbindungen.size()) == m_anzahl)
        return m_verbindungen;
    Schliessen();
    for (int i = 0; i < m_anzahl; ++i) {
        sqlite3 *v = nullptr;
        if (sqlite3_open_v2(datei.constData(), &v, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            sqlite3_close(v);
            Schliessen();
            return m_verbindungen;
        }
        // The caller holds the file for reading: a wait here is only for a
        // writer about to commit, and then the caller reads the range.
        sqlite3_busy_timeout(v, 200);
        sqlite3_create_function_v2(v, "orvo_teiler", kSchussSpalten,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr, TeilerBlock,
                                   nullptr, nullptr, nullptr);
        db::JetFunktionenAnmelden(v);
        m_verbindungen.push_back(v);
    }
    m_datei = datei;
    m_geraet = info.st_dev;
    m_knoten = info.st_ino;
    return m_verbindungen;
}

void EingabeLesen(const QSqlDatabase &db, const TAuswertungsEinstellungen &e, const TEingabeFilter &filter,
                  TEingabeSpalten spalten, const std::function<void(const TStarterSerien &)> &jeStarter,
                  const TLeseAufteilung &aufteilung)
{
    const std::function<std::function<TStarterSerien(TStarterSerien &)>()> werk = [] {
        return [](TStarterSerien &s) { return std::move(s); };
    };
    const std::function<void(TStarterSerien &)> abgeben = [&](TStarterSerien &s) { jeStarter(s); };
    Verteilt<TStarterSerien>(db, e, filter, spalten, werk, abgeben, aufteilung);
}

void EingabeAuswerten(const QSqlDatabase &db, const TAuswertungsEinstellungen &e, const TEingabeFilter &filter,
                      TEingabeSpalten spalten, const std::function<TStarterWerk()> &werkMachen,
                      const std::function<void(std::optional<TRangZeile> &)> &jeErgebnis,
                      const TLeseAufteilung &aufteilung)
{
    const std::function<std::function<std::optional<TRangZeile>(TStarterSerien &)>()> werk = [&] {
        return [w = werkMachen()](TStarterSerien &s) { return w(s); };
    };
    Verteilt<std::optional<TRangZeile>>(db, e, filter, spalten, werk, jeErgebnis, aufteilung);
}

} // namespace orvo
