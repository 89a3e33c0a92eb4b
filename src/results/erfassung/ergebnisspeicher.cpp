/*
 * Saves one starter's shots, from the ring-reading machine or typed in by hand, as one Scheiben
 * row per series, an Ergebnis row per shooting type and Zuordnung rows placing each series at a
 * position of that result. Both paths build a TPlan, check it with PlanPruefen before any write
 * and write it with PlanSchreiben in one transaction. The machine path is asynchronous: the plan
 * waits in m_lauf, is retried through Spaeter after each failed attempt, the user is asked whether
 * to go on after every kVersucheProRunde failures, and the callback is reached through beenden.
 * The manual path makes one attempt and returns its report.
 */
#include "results/erfassung/ergebnisspeicher.h"

#include "platform/delphi.h"
#include "platform/german.h"
#include "platform/sql.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtDebug>

#include <cmath>
#include <utility>

namespace orvo {

namespace {

// One shot in its stored form.
struct TGespeicherterSchuss {
    // Filled from the Speicherwert conversions of a reading, or from the typed ring and teiler,
    // and written to the columns Tn, Rn, Wn and Fn of shot n.
    int32_t T = 0;
    int32_t R = 0;
    int32_t W = 0;
    int32_t F = 0;
};

struct TSerienZeile {
    std::vector<TGespeicherterSchuss> Schuesse;
    // Rounded by SummeOhneRauschen and written as the row's Summe.
    double Summe = 0.0;
};

// The series of one shooting type: (series index from 0, offset of its
// position from the first new position p).
struct TVerknuepfung {
    int DpId = 0;
    // Also the number in the Ergebnis and Zuordnung error texts.
    int Zeile = 0;   // 0-based row of the selection table
    // Read from Wettk by PlanPruefen; the block length ErstePositionNachBlock rounds up to.
    int Z = 1;       // ZehnerSerien
    std::vector<std::pair<int, int>> Serien;
};

// Everything one attempt writes, checked before the first write.
struct TPlan {
    int Startnr = 0;
    QDateTime Zeitpunkt;
    std::vector<TSerienZeile> Serien;
    std::vector<TVerknuepfung> Verknuepfungen;
};

// The links of a selection table over `serien` series. Manual entries
// place series r at offset r - 1 and link every type; machine readings place
// the marked series one after the other and skip a type without marks.
std::vector<TVerknuepfung> Verknuepfungen(const std::vector<TAuswahlZeile> &auswahl, int serien, bool manuell)
{
    // Marks on series 0 and 2 of a type give the pairs (0,0) and (2,1) for a reading, (0,0) and
    // (2,2) by hand; each auswahl row's Serien must hold at least `serien` entries.
    std::vector<TVerknuepfung> out;
    for (std::size_t i = 0; i < auswahl.size(); ++i) {
        TVerknuepfung v;
        v.DpId = auswahl[i].DpId;
        v.Zeile = static_cast<int>(i);
        for (int s = 0; s < serien; ++s)
            if (auswahl[i].Serien[static_cast<std::size_t>(s)])
                v.Serien.emplace_back(s, manuell ? s : static_cast<int>(v.Serien.size()));
        // By hand a type without marks is still linked, with no series, so it gets its Ergebnis
        // row but no Zuordnung row.
        if (manuell || !v.Serien.empty())
            out.push_back(std::move(v));
    }
    return out;
}

enum class TSchritt { Serie, Ergebnis, Zuordnung };

// A failed write of one attempt.
struct TVersuchFehler {
    TSchritt Schritt;
    int Nummer;        // series number (from 1) or 0-based row of the table
    QString Datenbanktext;
};

// Rings are singles (or typed tenths): the sum is freed of the binary noise
// of its terms, so that ten shots of 9.53 sum to 95.3 and not 95.29999.
double SummeOhneRauschen(double summe)
{
    // Four decimals: a sum like 95.29999999999998 becomes 95.3.
    return std::round(summe * 10000.0) / 10000.0;
}

QString SchrittText(const TVersuchFehler &f)
{
    switch (f.Schritt) {
    case TSchritt::Serie:
        // Series failures are numbered from 1; the Ergebnis and Zuordnung texts carry the 0-based
        // table row.
        return QStringLiteral("Speicher fehlgeschlagen (AdSch %1)").arg(f.Nummer);
    case TSchritt::Ergebnis:
        return QStringLiteral("Speicher fehlgeschlagen (ADERG %1)").arg(f.Nummer);
    case TSchritt::Zuordnung:
        return QStringLiteral("Speicher fehlgeschlagen (ADOZuord%1)").arg(f.Nummer);
    }
    return QString();
}

// The result of the starter in a shooting type and the highest position it
// holds (0 without series). Of several results of one starter and type
// (written by older versions) the one holding the highest position wins.
std::optional<std::pair<int, int>> VorhandenesErgebnis(const QSqlDatabase &db, int startnr, int dpId)
{
    // Results holding positions come first, since the IS NULL key sorts NULL last, then the
    // highest MaxPos, then the lowest Erg_id; a result without Zuordnung rows gives MaxPos NULL,
    // read as 0.
    const auto zeilen = db::Zeilen(
        db,
        QStringLiteral("SELECT e.Erg_id, (SELECT max(z.Pos) FROM Zuordnung z WHERE z.Erg_id = e.Erg_id) AS MaxPos "
                       "FROM Ergebnis e WHERE e.DP_Id = :dp AND e.Startnr = :nr "
                       "ORDER BY (MaxPos IS NULL), MaxPos DESC, e.Erg_id LIMIT 1"),
        {{QStringLiteral(":dp"), dpId}, {QStringLiteral(":nr"), startnr}});
    if (zeilen.empty())
        return std::nullopt;
    return std::make_pair(zeilen.front().value(0).toInt(), zeilen.front().value(1).toInt());
}

QString SerienSql(int schuesse)
{
    // One Summe, one AE_datum and four columns per shot: 2 shots give T1, R1, W1, F1, T2, R2, W2,
    // F2 with the parameters :t1 to :f2. The text is built per series because typed series may
    // differ in length.
    QString spalten = QStringLiteral("Summe, AE_datum");
    QString werte = QStringLiteral(":summe, :datum");
    for (int n = 1; n <= schuesse; ++n) {
        spalten += QStringLiteral(", T%1, R%1, W%1, F%1").arg(n);
        werte += QStringLiteral(", :t%1, :r%1, :w%1, :f%1").arg(n);
    }
    return QStringLiteral("INSERT INTO Scheiben (%1) VALUES (%2)").arg(spalten, werte);
}

// One attempt: every row of the plan in one transaction. Returns the ids of
// the series rows; throws TVersuchFehler (nothing is left written).
std::vector<int> PlanSchreiben(const QSqlDatabase &db, const TPlan &plan)
{
    std::vector<int> ids;
    // schritt and nummer follow each write so that the catch below names the step that failed.
    TSchritt schritt = TSchritt::Serie;
    int nummer = 1;
    try {
        db::TTransaktion transaktion(db, db::TTransaktion::Schreiben);
        const QString datum = IsoDateTime(plan.Zeitpunkt);
        for (std::size_t s = 0; s < plan.Serien.size(); ++s) {
            nummer = static_cast<int>(s) + 1;
            const TSerienZeile &serie = plan.Serien[s];
            db::TParameter p{{QStringLiteral(":summe"), serie.Summe}, {QStringLiteral(":datum"), datum}};
            for (std::size_t n = 0; n < serie.Schuesse.size(); ++n) {
                const auto &x = serie.Schuesse[n];
                const QString i = QString::number(n + 1);
                p.emplace_back(QStringLiteral(":t") + i, x.T);
                p.emplace_back(QStringLiteral(":r") + i, x.R);
                p.emplace_back(QStringLiteral(":w") + i, x.W);
                p.emplace_back(QStringLiteral(":f") + i, x.F);
            }
            // Ids are kept in series order; the Zuordnung rows look them up by series index.
            ids.push_back(db::Ausfuehren(db, SerienSql(static_cast<int>(serie.Schuesse.size())), p)
                              .lastInsertId()
                              .toInt());
        }
        for (const TVerknuepfung &v : plan.Verknuepfungen) {
            nummer = v.Zeile;
            schritt = TSchritt::Ergebnis;
            int ergId = 0;
            int erste = 1;
            // Looked up inside the transaction, so each attempt places its series after the
            // result's current highest position.
            if (const auto vorhanden = VorhandenesErgebnis(db, plan.Startnr, v.DpId)) {
                ergId = vorhanden->first;
                // A result without positions keeps position 1; otherwise the series start at the
                // next block of Z positions.
                if (vorhanden->second > 0)
                    erste = TErgebnisSpeicher::ErstePositionNachBlock(vorhanden->second, v.Z);
            } else {
                ergId = db::Ausfuehren(db, QStringLiteral("INSERT INTO Ergebnis (Startnr, DP_Id) VALUES (:nr, :dp)"),
                                       {{QStringLiteral(":nr"), plan.Startnr}, {QStringLiteral(":dp"), v.DpId}})
                            .lastInsertId()
                            .toInt();
            }
            schritt = TSchritt::Zuordnung;
            // With first position 11, offsets 0 and 1 give positions 11 and 12.
            for (const auto &[serie, versatz] : v.Serien)
                db::Ausfuehren(db,
                               QStringLiteral("INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (:erg, :pos, :sch)"),
                               {{QStringLiteral(":erg"), ergId},
                                {QStringLiteral(":pos"), erste + versatz},
                                {QStringLiteral(":sch"), ids.at(static_cast<std::size_t>(serie))}});
        }
        transaktion.Commit();
    } catch (const db::TDatenbankFehler &e) {
        // Only database errors become attempt failures, carrying the step and number current when
        // the write failed.
        throw TVersuchFehler{schritt, nummer, e.Text()};
    }
    return ids;
}

// Checks what the plan's links need before anything is written: the
// starter exists, every shooting type exists and has a series count.
// Fills the series counts. Returns the message of a refusal.
std::optional<QString> PlanPruefen(const QSqlDatabase &db, TPlan &plan, const QString &artFehlt)
{
    // A start number of 0 or below is refused without a query.
    if (plan.Startnr <= 0
        || !db::Wert(db, QStringLiteral("SELECT 1 FROM Starter WHERE Startnr = :nr"),
                     {{QStringLiteral(":nr"), plan.Startnr}}))
        return TErgebnisSpeicher::StartnummerFehlt();
    for (TVerknuepfung &v : plan.Verknuepfungen) {
        const auto zeile = db::Zeilen(db, QStringLiteral("SELECT Bezeichnung, ZehnerSerien FROM Wettk WHERE DP_ID = :dp"),
                                      {{QStringLiteral(":dp"), v.DpId}});
        if (zeile.empty())
            return artFehlt;
        v.Z = zeile.front().value(1).toInt();
        // Refused because ErstePositionNachBlock divides by Z.
        if (v.Z < 1)
            return QStringLiteral("Speicherfehler!! Bei \"%1\" ist keine Serienanzahl (ZehnerSerien) eingestellt.")
                .arg(zeile.front().value(0).toString());
    }
    return std::nullopt;
}

} // namespace

struct TErgebnisSpeicher::TLauf {
    TPlan Plan;
    std::function<void(const TSpeicherBericht &)> Fertig;
    bool NichtErkannt = false;
    // Counts failures over the whole run; it is not reset when the user goes on, so the question
    // comes again after the next kVersucheProRunde failures.
    int Fehlversuche = 0;
};

bool IstSerienMarke(const QString &zelle)
{
    // Compared as text: any cell sorting after a single blank is a mark; an empty cell and " " are
    // not.
    return zelle > QStringLiteral(" ");
}

TErgebnisSpeicher::TErgebnisSpeicher(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge)
    : m_verbindung(std::move(verbindung)), m_dialoge(dialoge)
{
    // Shared so that each copy of the lambda keeps the timer alive; Uhr gives milliseconds since
    // construction, unaffected by changes of the wall clock.
    auto start = std::make_shared<QElapsedTimer>();
    start->start();
    Uhr = [start] { return start->elapsed(); };
    Jetzt = [] { return QDateTime::currentDateTime(); };
    Spaeter = [](int ms, std::function<void()> weiter) { QTimer::singleShot(ms, std::move(weiter)); };
}

TErgebnisSpeicher::~TErgebnisSpeicher() = default;

bool TErgebnisSpeicher::frage(const QString &text)
{
    // Only OK counts as yes; any other result is no.
    return m_dialoge.MessageDlg(text, MsgType::Confirmation, mbOK | mbCancel) == MsgResult::Ok;
}

void TErgebnisSpeicher::fehler(const QString &text)
{
    m_dialoge.MessageDlg(text, MsgType::Error, mbOK);
}

int TErgebnisSpeicher::ErstePositionNachBlock(int p, int z)
{
    // The first position of the block after the one holding p: with z 10, p 7 and p 10 give 11, p
    // 11 gives 21.
    return ((p - 1) / z + 1) * z + 1;
}

QString TErgebnisSpeicher::NichtErkanntText()
{
    return QStringLiteral("Achtung! Vom Ringlesegerät wurden  nicht alle Schüsse zweifelsfrei erkannt");
}

QString TErgebnisSpeicher::StartnummerFehlt()
{
    return QStringLiteral("Fehler: Startnummer nicht gefunden!");
}

bool TErgebnisSpeicher::Laeuft() const
{
    return m_lauf != nullptr;
}

void TErgebnisSpeicher::Abbrechen()
{
    // Without a run nothing happens; otherwise the callback gets Abgebrochen through beenden.
    if (!m_lauf)
        return;
    TSpeicherBericht b;
    b.Status = TSpeicherStatus::Abgebrochen;
    beenden(std::move(b));
}

void TErgebnisSpeicher::ErgebnisseSpeichern(const TMaschinenLesung &lesung,
                                            std::function<void(const TSpeicherBericht &)> fertig)
{
    // Reports straight to the callback, since no run exists yet; an empty text shows no dialog.
    auto melden = [&](TSpeicherStatus status, const QString &text) {
        TSpeicherBericht b;
        b.Status = status;
        b.Fehlertext = text;
        if (!text.isEmpty())
            fehler(text);
        if (fertig)
            fertig(b);
    };
    // A run still waiting for its retry makes a new save fail instead of replacing it.
    if (m_lauf) {
        melden(TSpeicherStatus::Fehler,
               QStringLiteral("Die vorige Speicherung ist noch nicht abgeschlossen. Bitte warten."));
        return;
    }

    // Double-save guard: a second save right after the first is asked for.
    const qint64 jetzt = Uhr();
    // Declining ends with Abgebrochen and no text, so no error dialog appears.
    if (m_letzterSpeicherbeginn && std::llabs(jetzt - *m_letzterSpeicherbeginn) < kDoppelSpeicherMs
        && !frage(QStringLiteral("Speichern ?"))) {
        melden(TSpeicherStatus::Abgebrochen, QString());
        return;
    }
    // Stored before the checks below, so a refused save still counts as the last start.
    m_letzterSpeicherbeginn = jetzt;

    const int serien = lesung.Serienanzahl;
    const int schuss = lesung.SchussProSerie;
    // The product is checked as well: both limits may hold while the shot count exceeds
    // kLetzterSchuss.
    if (serien < 1 || serien > kMaxSerien || schuss < 1 || schuss > kMaxSchussProSerie
        || serien * schuss > kLetzterSchuss) {
        melden(TSpeicherStatus::Fehler,
               QStringLiteral("Speicherfehler!! %1 Serien zu %2 Schuss lassen sich nicht speichern "
                              "(höchstens 12 Serien zu 15 Schuss und 120 Schüsse).")
                   .arg(serien)
                   .arg(schuss));
        return;
    }

    TPlan plan;
    bool nichtErkannt = false;
    plan.Startnr = lesung.Startnr;
    for (int s = 1; s <= serien; ++s) {
        TSerienZeile zeile;
        double summe = 0.0;
        for (int n = 1; n <= schuss; ++n) {
            // Schuesse is indexed from 1: with 10 shots per series, series 2 shot 3 is index 13.
            const TSchuss &x = lesung.Schuesse[(s - 1) * schuss + n];
            zeile.Schuesse.push_back({TeilerSpeicherwert(x.Teiler), RingSpeicherwert(x.Ring),
                                      WinkelSpeicherwert(x.Winkel), FlagsSpeicherwert(x.Flags)});
            summe += static_cast<double>(x.Ring);
            // One shot without kSchussErkannt puts the warning on the whole save.
            if (!(x.Flags & kSchussErkannt))
                nichtErkannt = true;
        }
        zeile.Summe = SummeOhneRauschen(summe);
        plan.Serien.push_back(std::move(zeile));
    }
    // Consecutive positions whatever columns are marked; a type without
    // marks gets nothing.
    plan.Verknuepfungen = Verknuepfungen(lesung.Auswahl, serien, false);

    std::optional<QString> abgelehnt;
    try {
        // A database error during the check becomes the refusal text.
        abgelehnt = PlanPruefen(m_verbindung(), plan, QStringLiteral("Speicherfehler!! (Scheibenart wurde nicht gefunden"));
    } catch (const db::TDatenbankFehler &e) {
        abgelehnt = e.Text();
    }
    if (abgelehnt) {
        melden(TSpeicherStatus::Fehler, *abgelehnt);
        return;
    }
    // From here Laeuft() is true until beenden.
    m_lauf = std::make_unique<TLauf>();
    m_lauf->Plan = std::move(plan);
    m_lauf->NichtErkannt = nichtErkannt;
    m_lauf->Fertig = std::move(fertig);
    versuchen();
}

void TErgebnisSpeicher::versuchen()
{
    TLauf &lauf = *m_lauf;
    // A new time per attempt: AE_datum is the time of the attempt that succeeds.
    lauf.Plan.Zeitpunkt = Jetzt();
    try {
        TSpeicherBericht b;
        b.Status = TSpeicherStatus::Gespeichert;
        b.SchIds = PlanSchreiben(m_verbindung(), lauf.Plan);
        b.NichtErkannt = lauf.NichtErkannt;
        // Shown before the callback runs.
        if (b.NichtErkannt)
            m_dialoge.MessageDlg(NichtErkanntText(), MsgType::Warning, mbOK);
        beenden(std::move(b));
        return;
    } catch (const TVersuchFehler &f) {
        // Every failure is logged; the user hears of it only every kVersucheProRunde-th time.
        qWarning().noquote() << SchrittText(f) << f.Datenbanktext;
        ++lauf.Fehlversuche;
        if (lauf.Fehlversuche % kVersucheProRunde == 0) {
            // FehlerRotAnzeigen, when set, shows the step text in place of the error dialog.
            if (FehlerRotAnzeigen)
                FehlerRotAnzeigen(SchrittText(f));
            else
                fehler(SchrittText(f));
            if (!frage(QStringLiteral("Ergebnisse wurden noch nicht gespeichert. Nochmals versuchen?"))) {
                TSpeicherBericht b;
                b.Status = TSpeicherStatus::Abgebrochen;
                b.Fehlertext = SchrittText(f);
                beenden(std::move(b));
                return;
            }
        }
    }
    // The run may be cancelled or replaced while it waits: the continuation
    // goes on only with the run it was scheduled for.
    TLauf *wartend = m_lauf.get();
    // Reached after a failure the user did not end: the whole plan is written again after
    // kWiederholPauseMs.
    Spaeter(kWiederholPauseMs, [this, wartend] {
        if (m_lauf && m_lauf.get() == wartend)
            versuchen();
    });
}

void TErgebnisSpeicher::beenden(TSpeicherBericht bericht)
{
    // m_lauf is cleared before the callback, so Laeuft() is false inside it, a new save may start
    // from it, and a later beenden finds nothing to report.
    std::unique_ptr<TLauf> lauf = std::move(m_lauf);
    if (lauf && lauf->Fertig)
        lauf->Fertig(bericht);
}

TSpeicherBericht TErgebnisSpeicher::ErgebnisseSpeichernManuell(const TManuelleEingabe &eingabe)
{
    TSpeicherBericht b;
    // Shows the error dialog and returns the report with status Fehler.
    auto ablehnen = [&](const QString &text) {
        b.Status = TSpeicherStatus::Fehler;
        b.Fehlertext = text;
        fehler(text);
        return b;
    };

    const int serien = static_cast<int>(eingabe.Serien.size());
    // Checked before any cell is parsed; the shot count is checked per series below.
    if (serien > kMaxSerien)
        return ablehnen(QStringLiteral("Mehr als 12 Einzel-Serien können nicht angewählt werden!"));

    // With no series no Scheiben row is written, yet each type of the selection still gets its
    // Ergebnis row.
    TPlan plan;
    plan.Startnr = eingabe.Startnr;
    for (int r = 0; r < serien; ++r) {
        const auto &zellen = eingabe.Serien[static_cast<std::size_t>(r)];
        if (zellen.size() > static_cast<std::size_t>(kMaxSchussProSerie))
            return ablehnen(QStringLiteral("Fehler: Mehr als 15 Schuss pro Serie können nicht gespeichert werden!"));
        TSerienZeile zeile;
        double summe = 0.0;
        for (std::size_t n = 0; n < zellen.size(); ++n) {
            const QString text = zellen[n].Text.trimmed();
            double ring = 0.0;   // an empty cell is a ring 0
            if (!text.isEmpty()) {
                // Values from 0 to 11 in German notation; the stored ring is tenths rounded by
                // DelphiRound, so "9,5" gives 95.
                const auto wert = ParseGermanNumber(text);
                if (!wert || *wert < 0.0 || *wert > 11.0)
                    return ablehnen(QStringLiteral("Fehler: \"%1\" in Serie %2, Schuss %3 ist kein Ringwert.")
                                        .arg(text)
                                        .arg(r + 1)
                                        .arg(n + 1));
                ring = *wert;
            }
            // A cell without teiler stores kGespeichertOhneTeiler; the winkel is 0 and the flags
            // mark hand entry.
            const int32_t teiler = zellen[n].Teiler.value_or(kGespeichertOhneTeiler);
            zeile.Schuesse.push_back(
                {teiler, static_cast<int32_t>(DelphiRound(ring * 10.0)), 0, kFlagsHandeingabe});
            summe += ring;
        }
        zeile.Summe = SummeOhneRauschen(summe);
        plan.Serien.push_back(std::move(zeile));
    }
    // Row r at p + r - 1; every type gets its result, also one without marks.
    plan.Verknuepfungen = Verknuepfungen(eingabe.Auswahl, serien, true);

    // One attempt only: a failed write is refused with the database text, with no retry or
    // question.
    try {
        const QSqlDatabase db = m_verbindung();
        if (const auto abgelehnt
            = PlanPruefen(db, plan, QStringLiteral("Speicherfehler!! Scheibenart wurde nicht gefunden. (Err: 1101)")))
            return ablehnen(*abgelehnt);
        // Taken after the checks, just before the write.
        plan.Zeitpunkt = Jetzt();
        b.SchIds = PlanSchreiben(db, plan);
    } catch (const db::TDatenbankFehler &e) {
        return ablehnen(e.Text());
    } catch (const TVersuchFehler &f) {
        return ablehnen(f.Datenbanktext);
    }
    b.Status = TSpeicherStatus::Gespeichert;
    return b;
}

} // namespace orvo
