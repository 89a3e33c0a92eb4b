#pragma once
// A final on the simulated machine: the competition database with three
// finalists, the driver on an in-memory line with the machine's script on
// the other end (one manual clock, steps of 10 ms), the target the window
// draws and the final window's logic.
#include "ffixture.h"
#include "kalvo/treiberamfake.h"
#include "results/finale/finaldurchgang.h"
#include "ringlesen/ringlesenfixture.h"
#include "shared/rmansteuerung/kalvoprotokoll.h"
#include "shared/targets/zielscheibe.h"

#include <functional>
#include <memory>
#include <optional>

class DurchgangFixture : public FinalFixture {
public:
    // Three finalists on lanes 1 to 3 (start numbers 1 to 3) and the final's logic on a machine of this type.
    void Aufbauen(int geraetetyp, int staende = 3)
    {
        wb = DisziplinAnlegen(QStringLiteral("Luftgewehr Damen"), 8);
        const double vorkampf[] = {390.0, 389.5, 389.0, 388.0};
        for (int i = 1; i <= staende; ++i) {
            StarterAnlegen(i, QStringLiteral("Schütze%1").arg(i), QStringLiteral("Vorname%1").arg(i));
            ids.push_back(FinalZeile(wb, i, i, vorkampf[i - 1]));
        }
        Verbinden(geraetetyp);
    }
    // The final's logic on a machine of this type, for the discipline `wb`
    // with 8 finalists or for the discipline given.
    void Verbinden(int geraetetyp, std::optional<orvo::TFinalDisziplin> disziplin = std::nullopt)
    {
        lauf.reset();
        maschine = std::make_unique<TTreiberAmFake>(geraetetyp);
        finale = std::make_unique<orvo::TFinale>([this] { return db(); }, *meldungen,
                                                 disziplin ? *disziplin : Finale(wb, 8));
        lauf = std::make_unique<orvo::TFinalDurchgang>(*finale, *maschine->treiber, scheibe, *meldungen);
        lauf->Geraeteeinstellung = orvo::FinalGeraeteeinstellung(orvo::Sch_LGES);
        lauf->Aktivieren();
    }
    void TearDown() override
    {
        lauf.reset();
        finale.reset();
        maschine.reset();
        FinalFixture::TearDown();
    }

    void Skript(const QString &text) { maschine->SkriptLaden(QStringLiteral("timeout 60000\n") + text); }
    void Schritt()
    {
        maschine->Takt();
        lauf->Poll();
    }
    bool Bis(const std::function<bool()> &bedingung, int maxMs = 120000)
    {
        for (int ms = 0; ms < maxMs; ms += 10) {
            if (bedingung())
                return true;
            Schritt();
        }
        return bedingung();
    }
    // Runs a pass (status bar click) until it is over, with the user's
    // actions meanwhile; false when it never ended.
    bool Durchgang(const std::function<void()> &benutzer = {})
    {
        // A reopened final: the evaluation page starts the pass; then the status bar.
        if (lauf->Finalstatus() == 1)
            lauf->SeiteWechseln(orvo::TFinalSeite::Auswertung);
        else
            lauf->StatusKlick();
        if (!lauf->FinalLaeuft())
            return false;
        if (benutzer)
            benutzer();
        return Bis([this] { return !lauf->FinalLaeuft(); });
    }
    // Kalvo commands the machine received (texts of the frames), in order.
    QStringList Kommandos() const
    {
        QStringList out;
        for (const QByteArray &zeile : maschine->fake->Received().split(orvo::kCR)) {
            const int enq = zeile.lastIndexOf(orvo::kENQ);
            QByteArray text = enq >= 0 ? zeile.mid(enq + 1) : zeile;
            while (!text.isEmpty() && (text[0] == orvo::kACK || text[0] == orvo::kNAK || text[0] == orvo::kENQ))
                text.remove(0, 1);
            if (text.size() >= 2)
                out << orvo::KalvoText(text.left(text.size() - 1));
        }
        return out;
    }
    QString Einstellkommando() const { return orvo::KommandoBauen(lauf->Geraeteeinstellung); }

    int wb = 0;
    std::vector<int> ids;
    orvo::TZielscheibe scheibe;
    std::unique_ptr<TTreiberAmFake> maschine;
    std::unique_ptr<orvo::TFinale> finale;
    std::unique_ptr<orvo::TFinalDurchgang> lauf;
};

// One lane of a Kalvo pass: the target, the evaluation, the shot, the end of
// the series (the program acknowledges each message).
inline QString KalvoStand(const char *ring, const char *teiler = "100.0", const char *winkel = "30.0", char status = 'G')
{
    using namespace ringlesetest;
    return Meldung(QStringLiteral("WSC=1")) + Meldung(QStringLiteral("STA")) + Schuss(1, ring, teiler, winkel, status)
           + Meldung(QStringLiteral("WSE"));
}
