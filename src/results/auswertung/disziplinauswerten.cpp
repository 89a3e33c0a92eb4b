/*
 * Evaluates one discipline in four steps: it prepares the settings, picks the evaluator for the
 * code, feeds it each starter's series rows in start-number order, and then ranks the collected
 * rows. DisziplinAuswerten also replaces the stored ranking inside one transaction. An evaluator
 * that takes starters one at a time gets its own copy on each reading thread, with no connection
 * and no status callback. Any other evaluator sees every starter on the calling thread. Progress
 * is reported every tenth starter.
 */
#include "results/auswertung/disziplinauswerten.h"

#include "results/auswertung/auswertungblattl.h"
#include "results/auswertung/auswertungmeisterringe.h"
#include "results/auswertung/auswertungpunkte.h"
#include "results/auswertung/auswertungringblattl.h"
#include "results/auswertung/auswertungringe.h"
#include "results/auswertung/eingabe.h"
#include "platform/sql.h"

namespace orvo {

// Geburts reuses the Blattl evaluator, passing geburtsBezug instead of 0. RingBlattl and
// BlattlRing share one evaluator and are told apart by 0 and 1. A value outside the listed codes
// yields nullptr.
std::unique_ptr<TAuswerter> AuswerterErzeugen(TAuswertungsCode code, const TAuswertungsKontext &kontext)
{
    switch (code) {
    case TAuswertungsCode::Blattl:
        return std::make_unique<AuswertungBlattl>(kontext, 0);
    case TAuswertungsCode::Geburts:
        return std::make_unique<AuswertungBlattl>(kontext, kontext.einstellungen->geburtsBezug);
    case TAuswertungsCode::Ringe:
        return std::make_unique<AuswertungRinge>(kontext);
    case TAuswertungsCode::DRinge:
        return std::make_unique<AuswertungDurchschnitt>(kontext);
    case TAuswertungsCode::RingBlattl:
        return std::make_unique<AuswertungRingBlattl>(kontext, 0);
    case TAuswertungsCode::BlattlRing:
        return std::make_unique<AuswertungRingBlattl>(kontext, 1);
    case TAuswertungsCode::Punkt:
        return std::make_unique<AuswertungPunkte>(kontext);
    case TAuswertungsCode::MRinge:
        return std::make_unique<AuswertungMeisterRinge>(kontext);
    }
    return nullptr;
}

// True for exactly the eight codes AuswerterErzeugen builds, so the two switches must change
// together.
bool AuswerterVorhanden(TAuswertungsCode code)
{
    switch (code) {
    case TAuswertungsCode::Blattl:
    case TAuswertungsCode::Geburts:
    case TAuswertungsCode::Ringe:
    case TAuswertungsCode::DRinge:
    case TAuswertungsCode::RingBlattl:
    case TAuswertungsCode::BlattlRing:
    case TAuswertungsCode::Punkt:
    case TAuswertungsCode::MRinge:
        return true;
    default:
        return false;
    }
}

TDisziplinAuswertung DisziplinBerechnen(const QSqlDatabase &db, int disziplinId, TAuswertungsCode code,
                                        const TAuswertungsUmgebung &umgebung)
{
    TDisziplinAuswertung a;
    TAuswertungsVorbereitung v = AuswertungVorbereiten(db, disziplinId, code);
    a.einstellungen = std::move(v.einstellungen);
    // A selection message ends the call with ausgewertet false, before any evaluator is made. The
    // prepared settings are still returned.
    if (v.meldung) {
        a.meldung = *v.meldung;
        return a;
    }

    TAuswertungsKontext kontext;
    kontext.db = db;
    // This points into the result, so no evaluator built from this context may outlive this call.
    kontext.einstellungen = &a.einstellungen;
    kontext.ringGleichheitModus = umgebung.ringGleichheitModus;
    kontext.status = umgebung.status;
    std::unique_ptr<TAuswerter> auswerter = AuswerterErzeugen(code, kontext);
    if (!auswerter)
        throw TAuswertungsFehler(QStringLiteral("Fehler: Unbekannte Sortiermethode"));

    const TEingabeFilter filter{umgebung.datumFilter,
                                umgebung.heute.isValid() ? umgebung.heute : QDate::currentDate()};
    TLeseAufteilung lesen = umgebung.lesen;
    // Called once with the starter count, taken from the range borders or from a count query, to
    // reserve room for the rows.
    lesen.starterAnzahl = [&a](std::size_t starter) { a.zeilen.reserve(starter); };
    int gezaehlt = 0;
    const auto gezaehltMelden = [&] {
        ++gezaehlt;
        if (umgebung.status && gezaehlt % 10 == 0)
            umgebung.status(QStringLiteral("1: %1").arg(gezaehlt));
    };
    if (auswerter->StarterEinzeln()) {
        // Pass 1 on the reading threads, one evaluator each (without the
        // connection and the status line, which belong to this thread).
        TAuswertungsKontext ohne = kontext;
        ohne.db = QSqlDatabase();
        ohne.status = {};
        EingabeAuswerten(
            db, a.einstellungen, filter, auswerter->Spalten(),
            [&]() -> TStarterWerk {
                // Held in a shared_ptr because the returned work function is copyable. Each range
                // gets its own evaluator.
                std::shared_ptr<TAuswerter> eigener = AuswerterErzeugen(code, ohne);
                return [eigener](const TStarterSerien &starter) { return eigener->Starter(starter); };
            },
            [&](std::optional<TRangZeile> &zeile) {
                // Results reach this thread in start-number order. A starter that yields no row
                // still counts toward progress.
                if (zeile)
                    a.zeilen.push_back(std::move(*zeile));
                gezaehltMelden();
            },
            lesen);
    } else {
        EingabeLesen(
            db, a.einstellungen, filter, auswerter->Spalten(),
            [&](const TStarterSerien &starter) {
                if (auto zeile = auswerter->Starter(starter))
                    a.zeilen.push_back(std::move(*zeile));
                gezaehltMelden();
            },
            lesen);
    }
    if (umgebung.status && auswerter->StatusNachLetztem())
        umgebung.status(QStringLiteral("1: %1").arg(gezaehlt));
    // Pass 2 assigns ranks only after every starter's row has been collected.
    auswerter->Raenge(a.zeilen);
    a.ausgewertet = true;
    return a;
}

TDisziplinAuswertung DisziplinAuswerten(const QSqlDatabase &db, int disziplinId, TAuswertungsCode code,
                                        const TAuswertungsUmgebung &umgebung)
{
    db::TTransaktion transaktion(db);
    // The old ranking is read while the series rows are read on the reading
    // threads; otherwise with the new rows.
    TAuswertungsUmgebung mitAlter = umgebung;
    std::optional<TAlteRangliste> alte;
    // This runs only beside the reading threads. When the input is read in one piece it is never
    // called, and alte stays empty.
    mitAlter.lesen.nebenbei = [&] { alte = RanglisteLesen(db, disziplinId); };
    TDisziplinAuswertung a = DisziplinBerechnen(db, disziplinId, code, mitAlter);
    if (a.ausgewertet) {
        // The old ranking is read here, still before anything is written.
        if (!alte)
            alte = RanglisteLesen(db, disziplinId);
        RanglisteErsetzen(db, disziplinId, a.zeilen, std::move(*alte));
        // Reached only when the evaluation succeeded. A selection message or a thrown error skips
        // the commit.
        transaktion.Commit();
        if (umgebung.status)
            umgebung.status(QStringLiteral("Sortierung beendet"));
    }
    return a;
}

} // namespace orvo
