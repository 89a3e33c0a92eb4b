// The reading window's logic: closing and cancelling during a run, the
// check step, continued runs, the block run of TQ 600 and RIKA machines,
// the hand edits on the target, the totals and the grid.
#include "ringlesenfixture.h"

#include "kalvo/blocktestdaten.h"
#include "kalvo/fallname.h"
#include "platform/german.h"
#include "shared/rmansteuerung/blockprotokolle.h"

#include <map>
#include <vector>

using namespace orvo;
using namespace ringlesetest;

namespace {

using namespace lesetest;

// The machine's two messages that put a run into the evaluation phase: after STA the window shows
// kTextAuswertungLaeuft and the status "STA Empf; Warte auf Ergb." (see the button test further
// down).
const QString kWsc10 = Meldung(QStringLiteral("WSC=10")) + Meldung(QStringLiteral("STA"));

// --- closing and cancelling ---------------------------------------------------

TEST(RinglesenSchliessen, WaehrendDesLaufsEndetDerLaufOhneSpeichern)
{
    LeseFixture t;
    // After the one shot, the script waits for the window to poll with ENQ, answers STX and then
    // requires a framed "ABR". The fake only reaches Done if closing the window really sends that
    // stop before the port goes.
    t.SkriptLaden(kKalvoAnmeldung + kWsc10 + Schuss(1, "10.4", "125.0", "12.5")
                  + "expect <ENQ>\nsend <STX>\nexpect frame(\"ABR\")\nsend <ACK>\n");
    t.Oeffnen(Einstellung(10, 10, 1));
    t.lauf->BitBtnRinglesenClick();
    // A non-zero Flags value is how these tests tell that a slot has been filled by a read shot;
    // an empty slot compares equal to TSchuss{}.
    ASSERT_TRUE(t.Bis([&] { return t.scheibe.GetSchuss(1).Flags != 0; }));
    ASSERT_TRUE(t.port->offen);

    // Closing while the run waits must end it at once, in the same call, not after the machine has
    // answered.
    t.lauf->FormClose();
    EXPECT_FALSE(t.lauf->Laeuft()) << "no wait is left";
    EXPECT_FALSE(t.lauf->HatSpeichern()) << "the save procedure is dropped";
    EXPECT_EQ(t.lauf->Hauptknopf(), THauptknopf::Ringlesen);
    // The machine is told to stop, then the port closes.
    ASSERT_TRUE(t.Bis([&] { return t.fake->Done() || t.fake->Failed(); }, 10000));
    EXPECT_FALSE(t.fake->Failed()) << t.fake->Error().toStdString();
    // The port closes only after the stop exchange, so this waits for it instead of checking right
    // away.
    ASSERT_TRUE(t.Bis([&] { return !t.port->offen; }, 2000));
    // A grace period, so that a save or a "Speichern ?" coming late from the ended run would still
    // be counted before the checks.
    t.Warten(500);
    EXPECT_EQ(t.gespeichert, 0);
    EXPECT_TRUE(t.nachrichten.texts.isEmpty()) << "no question after closing";
    EXPECT_FALSE(t.treiber->Beschaeftigt());
}

// Closing during the log-on: the script only takes the first ENQ and then stays silent, so the run
// is still in its start phase when the window closes 100 ms after the click.
TEST(RinglesenSchliessen, WaehrendDesStartsBeendetDenStart)
{
    LeseFixture t;
    t.SkriptLaden(QStringLiteral("protocol kalvo\ntimeout 60000\nexpect <ENQ>\nwait 10000\n"));
    t.Oeffnen(Einstellung(10, 10, 1));
    t.lauf->BitBtnRinglesenClick();
    t.Warten(100);
    t.lauf->FormClose();
    EXPECT_FALSE(t.lauf->Laeuft());
    EXPECT_FALSE(t.treiber->Beschaeftigt());
    EXPECT_FALSE(t.port->offen);
    // Waits well past the point where the start would have gone on, to show that nothing from the
    // dropped start saves or asks afterwards.
    t.Warten(6000);
    EXPECT_EQ(t.gespeichert, 0);
    EXPECT_TRUE(t.nachrichten.texts.isEmpty());
}

// The check step after the last shot ends when the window closes (and
// waits no longer); a second run checks anew.
TEST(RinglesenPruefung, SchliessenBeendetDenPruefschritt)
{
    LeseFixture t;
    // The extra 'K' argument gives the shot a marking that sends the run into the check step. WSE
    // follows, and "wait 500" keeps the machine alive while the window sits in PruefungOK.
    t.SkriptLaden(kKalvoAnmeldung + kWsc10 + Schuss(1, "8.1", "700.0", "233.0", 'K')
                  + Meldung(QStringLiteral("WSE")) + "wait 500\n");
    t.Oeffnen(Einstellung(1, 10, 1));
    t.lauf->BitBtnRinglesenClick();
    // In the check step the main button reads PruefungOK and the run still counts as running,
    // although the machine has sent everything.
    ASSERT_TRUE(t.Bis([&] { return t.lauf->Hauptknopf() == THauptknopf::PruefungOK; }));
    EXPECT_TRUE(t.lauf->Laeuft());
    t.lauf->FormClose();
    EXPECT_FALSE(t.lauf->Laeuft());
    t.Warten(1000);
    // The check had not been confirmed, so closing must drop the save. The wait of one second
    // gives a late save the chance to show.
    EXPECT_EQ(t.gespeichert, 0);
}

TEST(RinglesenPruefung, JederPruefschrittWartetAufSeineBestaetigung)
{
    LeseFixture t;
    // One run as the machine sends it: WSC=10/STA, a shot that needs checking, then WSE. It is
    // played twice, with a command exchange between the two runs.
    const QString lauf = kWsc10 + Schuss(1, "8.1", "700.0", "233.0", 'K') + Meldung(QStringLiteral("WSE"));
    // The second run sends only the settings string.
    t.SkriptLaden(kKalvoAnmeldung + lauf + "wait 1000\n" + Kommando() + lauf + "wait 500\n");
    t.Oeffnen(Einstellung(1, 10, 1));
    // Each pass checks that the check step of that run waits for its own click; a confirmation
    // left over from run 1 must not carry into run 2.
    for (int lauf = 1; lauf <= 2; ++lauf) {
        SCOPED_TRACE(lauf);
        t.lauf->BitBtnRinglesenClick();
        ASSERT_TRUE(t.Bis([&] { return t.lauf->Hauptknopf() == THauptknopf::PruefungOK; }));
        EXPECT_FALSE(t.lauf->PruefungFertig());
        t.Warten(300);
        // Before the click the save count is still the one from the run before: 0 in run 1 and 1
        // in run 2.
        EXPECT_EQ(t.gespeichert, lauf - 1) << "the check waits";
        // Confirming the check finishes it, ends the run and saves, all within this one click.
        t.lauf->HauptknopfKlick();
        EXPECT_TRUE(t.lauf->PruefungFertig());
        EXPECT_FALSE(t.lauf->Laeuft());
        EXPECT_EQ(t.gespeichert, lauf);
        // After confirming, the shot keeps its machine flags except for the kSchussPruefen bit,
        // which the confirmation clears.
        EXPECT_EQ(t.scheibe.GetSchuss(1).Flags, kFlagsKalvoK & ~kSchussPruefen);
    }
}

// "Wiederholen" in the check step: the machine evaluates the target again
// and the run takes its new shot.
TEST(RinglesenPruefung, WiederholenImPruefschrittLiestNeu)
{
    LeseFixture t;
    // After WSE the script waits for a framed "WID" and acknowledges it. It then runs a new
    // evaluation that sends a different shot 1: ring 9.5 instead of 8.1, with no check marking.
    t.SkriptLaden(kKalvoAnmeldung + kWsc10 + Schuss(1, "8.1", "700.0", "233.0", 'K') + Meldung(QStringLiteral("WSE"))
                  + "expect <ENQ>\nsend <STX>\nexpect frame(\"WID\")\nsend <ACK>\n" + kWsc10
                  + Schuss(1, "9.5", "400.0", "90.0"));
    t.Oeffnen(Einstellung(1, 10, 1));
    t.lauf->BitBtnRinglesenClick();
    ASSERT_TRUE(t.Bis([&] { return t.lauf->Hauptknopf() == THauptknopf::PruefungOK; }));
    ASSERT_TRUE(t.lauf->WiederholenAktiv());
    // "Wiederholen" empties the checked slot at once, turns the main button back to Abbrechen and
    // disables itself until the new result arrives.
    t.lauf->BitBtnWiederholenClick();
    EXPECT_EQ(t.scheibe.GetSchuss(1), TSchuss{}) << "the checked shot is read again";
    EXPECT_EQ(t.lauf->Hauptknopf(), THauptknopf::Abbrechen);
    EXPECT_FALSE(t.lauf->WiederholenAktiv());
    ASSERT_TRUE(t.Bis([&] { return !t.lauf->Laeuft(); }));
    // The repeated evaluation fills the same slot with the new values, and the run then saves
    // once, for the new shot only.
    EXPECT_EQ(t.scheibe.GetSchuss(1), S(400.0f, 90.0f, 9.5f, kFlagsErkannt));
    EXPECT_EQ(t.gespeichert, 1);
}

TEST(RinglesenKnopf, NachSTAKommtDerKnopfNachFuenfSekundenWieder)
{
    LeseFixture t;
    // The script stops after STA for 20 s, so only the timing of the main button is seen here.
    t.SkriptLaden(kKalvoAnmeldung + kWsc10 + "wait 20000\n");
    t.Oeffnen(Einstellung(10, 10, 1));
    t.lauf->BitBtnRinglesenClick();
    // Before STA the user may still cancel and change the shot count. Both controls are enabled
    // while the hint asks for the target.
    ASSERT_TRUE(t.Bis([&] { return t.lauf->Hinweis() == QStringLiteral("Bitte 10 Schuß Scheibe einlegen"); }));
    EXPECT_TRUE(t.lauf->HauptknopfAktiv());
    EXPECT_TRUE(t.lauf->SchussanzahlAktiv());
    ASSERT_TRUE(t.Bis([&] { return t.lauf->Hinweis() == kTextAuswertungLaeuft; }));
    EXPECT_EQ(t.lauf->Protokollstatus(), QStringLiteral("STA Empf; Warte auf Ergb."));
    // Once STA arrives, both the button and the count field are disabled while the machine
    // evaluates.
    EXPECT_FALSE(t.lauf->HauptknopfAktiv());
    EXPECT_FALSE(t.lauf->SchussanzahlAktiv());
    // Counted from when the hint changed: still disabled after 4.8 s, enabled again by 5.1 s. This
    // brackets the delay the test's name gives.
    t.Warten(4800);
    EXPECT_FALSE(t.lauf->HauptknopfAktiv());
    t.Warten(300);
    EXPECT_TRUE(t.lauf->HauptknopfAktiv()) << "the user can always cancel";
    // Ends the waiting run, so the fixture is not torn down in the middle of it.
    t.lauf->FormClose();
}

TEST(RinglesenStart, PortNichtZuOeffnen)
{
    LeseFixture t;
    // Makes the fake port refuse to open, so the run fails before a byte is exchanged.
    t.port->oeffnenScheitert = true;
    t.SkriptLaden(QStringLiteral("wait 100\n"));
    t.Oeffnen(Einstellung(10, 10, 1));
    t.lauf->BitBtnRinglesenClick();
    // The run must give up on its own within 5 s and return to its idle state, with the button
    // enabled again.
    ASSERT_TRUE(t.Bis([&] { return !t.lauf->Laeuft(); }, 5000));
    EXPECT_EQ(t.lauf->Hauptknopf(), THauptknopf::Ringlesen);
    EXPECT_TRUE(t.lauf->HauptknopfAktiv());
    ASSERT_EQ(t.nachrichten.texts.size(), 1);
    // The only message names the failure and lists the ports that can be opened; the window itself
    // stays open, as the last check shows.
    EXPECT_TRUE(t.nachrichten.texts[0].contains(QStringLiteral("Verfügbare Schnittstellen:")));
    EXPECT_EQ(t.gespeichert, 0);
    EXPECT_FALSE(t.geschlossen.has_value());
}

// --- continued runs (league program) ---------------------------------------------

TEST(RinglesenFortsetzung, BeginntAmErstenPlatzOhneSchuss)
{
    // One starting target for a continued run and the series the run must choose for it.
    struct Fall {
        const char *name;
        std::vector<int> belegt;   // slots holding a shot (ring 0 in the slots of `fehlschuesse`)
        std::vector<int> fehlschuesse;
        int serie;
    };
    // Worked cases: an empty target starts at series 1, and ten full slots move on to series 2. A
    // miss at slot 11 still fills series 2, so the run goes to series 3. A single miss at slot 1
    // is enough to use up series 1.
    const std::vector<Fall> faelle = {
        {"leere Scheibe", {}, {}, 1},
        {"eine volle Serie", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}, 2},
        {"Fehlschuss als erster Schuss der zweiten Serie", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {11}, 3},
        {"Fehlschuss als erster Schuss", {1}, {1}, 2},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        LeseFixture t;
        t.SkriptLaden(kKalvoAnmeldung + kWsc10 + Schuss(1, "10.4", "125.0", "12.5") + Schuss(2, "9.8", "280.0", "97.0")
                      + Meldung(QStringLiteral("WSE")));
        t.Oeffnen(Einstellung(30, 10, 1));
        for (int n : fall.belegt) {
            const bool fehl = std::find(fall.fehlschuesse.begin(), fall.fehlschuesse.end(), n) != fall.fehlschuesse.end();
            // A miss is stored as a recognised shot with ring 0 and a large teiler. The cases show
            // it still counts as an occupied slot.
            t.scheibe.SetSchuss(n, fehl ? S(5000.0f, 45.0f, 0.0f, kFlagsErkannt) : S(100.0f, 10.0f, 10.0f, kFlagsErkannt));
        }
        const TSchussArray vorher = t.scheibe.Schuesse();
        // Both flags must be set before the click, since the series is chosen there.
        t.lauf->Fortsetzen = true;
        t.lauf->FortsetzungZaehltWeiter = true;
        t.lauf->BitBtnRinglesenClick();
        // The series is chosen within the click itself, before any byte from the machine arrives.
        EXPECT_EQ(t.lauf->Fortsetzungsserie, fall.serie);
        ASSERT_TRUE(t.Bis([&] { return !t.lauf->Laeuft(); }));
        // The first slot of the chosen series. For example, series 3 with 10 shots per series
        // gives slot 21.
        const int erster = (fall.serie - 1) * 10 + 1;
        // Every one of the 120 slots is checked: the two read shots land at erster and erster+1,
        // and every other slot, even those after them, must be the same as before.
        for (int n = 1; n <= 120; ++n) {
            if (n == erster)
                EXPECT_EQ(t.scheibe.GetSchuss(n), S(125.0f, 12.5f, 10.4f, 1)) << n;
            else if (n == erster + 1)
                EXPECT_EQ(t.scheibe.GetSchuss(n), S(280.0f, 97.0f, 9.8f, 1)) << n;
            else
                EXPECT_EQ(t.scheibe.GetSchuss(n), vorher[n]) << "slot " << n << " is kept";
        }
        EXPECT_EQ(t.gespeichert, 1);
    }
}

// --- block run (TQ 600, RIKA) -----------------------------------------------------

const QString kFuenfSaetze = QStringLiteral(
    "frame(record(10.3 25.0 0 500) record(9.8 120.5 500 0) record(10.0 50.0 0 -50) record(8.4 600.0 -600 0) "
    "record(10.9 2.0 0 2))");

TEST(RinglesenBlock, TQ600LaufFertigSpeichertUndEndetModalMitOK)
{
    LeseFixture t(gtTQRika);
    // Two polls, each answered with the same five-record block and then acknowledged. After the
    // second block the script expects the end byte, since ten shots at five per block fill the
    // run.
    t.SkriptLaden(QStringLiteral("protocol tq600\ntimeout 60000\nexpect <0xB2>\nexpect <ENQ>\nsend %1\nexpect <ACK>\n"
                                 "expect <ENQ>\nsend %1\nexpect <ACK>\nexpect <0xD0>\n")
                      .arg(kFuenfSaetze));
    t.Oeffnen(Einstellung(10, 5, 1, Sch_LP));
    // The device set in the fixture switches the window into its block mode as soon as it opens.
    EXPECT_TRUE(t.lauf->TQModus());
    t.lauf->BitBtnRinglesenClick();
    // In block mode the hint names the machine, and the main button becomes Abbrechen right away.
    EXPECT_EQ(t.lauf->Hinweis(), QStringLiteral("Warte auf Ergebnisse von TQ"));
    EXPECT_EQ(t.lauf->Hauptknopf(), THauptknopf::Abbrechen);
    ASSERT_TRUE(t.Bis([&] { return !t.lauf->Laeuft() && t.fake->Done(); }));
    EXPECT_EQ(t.gespeichert, 1);
    // A run that fills all its slots saves once and reports OK to its modal caller, but does not
    // close the window.
    EXPECT_EQ(t.modalOK, 1);
    EXPECT_FALSE(t.geschlossen.has_value());
    EXPECT_EQ(t.lauf->Hauptknopf(), THauptknopf::Ringlesen);
    // Slot 6 is the first record of the second block: ring 10.3, teiler 25.0. The zero angle is
    // what the record position (0, 500) yields here.
    EXPECT_EQ(t.scheibe.GetSchuss(6), S(25.0f, 0.0f, 10.3f, 1));
    // Each block sums to 10.3 + 9.8 + 10.0 + 8.4 + 10.9 = 49.4, so two blocks give 98.8. The
    // grid's sum row of the second column shows that second block's 49.4.
    EXPECT_EQ(t.lauf->Summe(), QStringLiteral("98,8"));
    EXPECT_EQ(t.lauf->Gitter().Text(1, 0), QStringLiteral("49,4"));
    // The bytes sent follow the script's expects exactly: no extra poll after the run is full.
    EXPECT_EQ(t.programm->SentBytes(), B2 + ENQ + ACK + ENQ + ACK + D0);
    // Closing the window stops the machine.
    t.lauf->FormClose();
    // Closing adds exactly one more constant, B0, and closes the port; a finished block run leaves
    // the machine to be stopped when the window closes.
    EXPECT_EQ(t.programm->SentBytes(), B2 + ENQ + ACK + ENQ + ACK + D0 + B0);
    EXPECT_FALSE(t.port->offen);
}

TEST(RinglesenBlock, AbbruchFragtUndSchliesst)
{
    // The same cut-off run, once for each answer to "Speichern ?", with a fresh fixture each time.
    for (const MsgResult antwort : {MsgResult::Ok, MsgResult::Cancel}) {
        LeseFixture t(gtKR40);
        // The second ENQ is never answered, so the run stays waiting after the first block until
        // the user cancels.
        t.SkriptLaden(QStringLiteral("protocol tq600\ntimeout 60000\nexpect <0xB2>\nexpect <ENQ>\nsend %1\nexpect <ACK>\n"
                                     "expect <ENQ>\nexpect <0xD0>\n")
                          .arg(kFuenfSaetze));
        t.nachrichten.Answer(antwort);
        // Ring evaluation 0 (whole rings) makes the run cut the machine's tenths: 10.3 in slot 1
        // becomes 10.0.
        t.Oeffnen(Einstellung(10, 5, 0, Sch_LP));
        t.lauf->BitBtnRinglesenClick();
        EXPECT_EQ(t.lauf->Hinweis(), QStringLiteral("Warte auf Ergebnisse von KR40"));
        ASSERT_TRUE(t.Bis([&] { return t.scheibe.GetSchuss(5).Flags != 0; }));
        EXPECT_EQ(t.scheibe.GetSchuss(1).Ring, 10.0f) << "whole rings are cut";
        // Cancelling a block run asks "Speichern ?", closes the window with Abbrechen and never
        // reports modal OK, whatever the answer.
        t.lauf->HauptknopfKlick();
        ASSERT_TRUE(t.Bis([&] { return t.geschlossen.has_value(); }, 2000));
        EXPECT_EQ(*t.geschlossen, TFensterErgebnis::Abbrechen);
        EXPECT_EQ(t.nachrichten.texts, QStringList{"Speichern ?"});
        EXPECT_EQ(t.gespeichert, antwort == MsgResult::Ok ? 1 : 0);
        EXPECT_EQ(t.modalOK, 0);
        ASSERT_TRUE(t.Bis([&] { return t.fake->Done(); }, 2000));
        // The cancelled run still ends the machine's run with D0, which the fake needs in order to
        // reach Done.
        EXPECT_TRUE(t.programm->SentBytes().endsWith(D0));
    }
}

TEST(RinglesenBlock, SchliessenWaehrendDesLaufs)
{
    LeseFixture t(gtTQRika);
    // The machine answers the first poll with nothing for 3 s, so closing at 600 ms hits a run
    // waiting on its block.
    t.SkriptLaden(QStringLiteral("protocol tq600\ntimeout 60000\nexpect <0xB2>\nexpect <ENQ>\nwait 3000\n"));
    t.Oeffnen(Einstellung(10, 5, 1, Sch_LP));
    t.lauf->BitBtnRinglesenClick();
    t.Warten(600);
    t.lauf->FormClose();
    EXPECT_FALSE(t.lauf->Laeuft());
    t.Warten(200);
    // Closing sends the end of the run and then the stop, in that order, and drops the run's
    // result: no question, no save, no close result.
    EXPECT_TRUE(t.programm->SentBytes().endsWith(D0 + B0)) << "end of the run, then the machine stops";
    EXPECT_TRUE(t.nachrichten.texts.isEmpty());
    EXPECT_FALSE(t.geschlossen.has_value()) << "the run's end after closing is dropped";
    EXPECT_EQ(t.gespeichert, 0);
    EXPECT_FALSE(t.treiber->TQGestartet());
}

TEST(RinglesenBlock, RikaLauf)
{
    LeseFixture t(gtRika);
    // RIKA's exchange: the window sends D3 and reads "RIKA", then sends ESC "Z2" CR and SYN. One
    // frame of two records follows, then FF, and D0 ends the run.
    t.SkriptLaden(QStringLiteral("protocol rika\ntimeout 60000\nexpect <0xD3>\nsend \"RIKA\"\nexpect <ESC> \"Z2\" <CR>\n"
                                 "expect <SYN>\nsend frame(record(10.4 123.4 0 500) record(9.8 280.0 280 0))\n"
                                 "expect <FF>\nexpect <0xD0>\n"));
    t.Oeffnen(Einstellung(2, 10, 1, Sch_LP));
    t.lauf->BitBtnRinglesenClick();
    EXPECT_EQ(t.lauf->Hinweis(), QStringLiteral("Warte auf Ergebnisse von RIKA"));
    ASSERT_TRUE(t.Bis([&] { return !t.lauf->Laeuft() && t.fake->Done(); }));
    EXPECT_EQ(t.scheibe.GetSchuss(1), S(123.4f, 0.0f, 10.4f, 1));
    // The record positions (0, 500) and (280, 0) come out as angles 0 and 90; only the teiler,
    // angle and ring of each record reach the slot.
    EXPECT_EQ(t.scheibe.GetSchuss(2), S(280.0f, 90.0f, 9.8f, 1));
    EXPECT_EQ(t.gespeichert, 1);
}

// The line fails (the USB adapter is pulled): the run ends with a message
// that says so, the shots read before stay and no shot is read after.
TEST(RinglesenBlock, LeitungWegBeendetDenLaufMitMeldung)
{
    // One way of losing the line and the state the machine is in when it goes.
    struct Fall {
        const char *name;
        int geraet;
        QString skript;
        bool nachErstemBlock;   // the line fails after the first block, else before the start
        bool schonGestartet = false;   // a TQ 600 machine started by an earlier run: the first poll finds the line gone
    };
    const std::vector<Fall> faelle = {
        {"TQ 600 zwischen zwei Bloecken", gtTQRika,
         QStringLiteral("protocol tq600\ntimeout 60000\nexpect <0xB2>\nexpect <ENQ>\nsend %1\nexpect <ACK>\nwait 60000\n")
             .arg(kFuenfSaetze),
         true},
        {"RIKA zwischen zwei Bloecken", gtRika,
         QStringLiteral("protocol rika\ntimeout 60000\nexpect <0xD3>\nsend \"RIKA\"\nexpect <ESC> \"Z2\" <CR>\n"
                        "expect <SYN>\nsend frame(record(10.4 123.4 0 500) record(9.8 280.0 280 0))\n"
                        "expect <FF>\nwait 60000\n"),
         true},
        {"TQ 600 vor dem Start", gtTQRika, QStringLiteral("protocol tq600\ntimeout 60000\nwait 60000\n"), false},
        {"RIKA vor dem Start", gtRika, QStringLiteral("protocol rika\ntimeout 60000\nwait 60000\n"), false},
        {"TQ 600 nach einem frueheren Lauf vor dem ersten Block", gtTQRika,
         QStringLiteral("protocol tq600\ntimeout 60000\nwait 60000\n"), false, true},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        LeseFixture t(f.geraet);
        t.SkriptLaden(f.skript);
        t.nachrichten.Answer(MsgResult::Ok);
        t.Oeffnen(Einstellung(10, 5, 1, Sch_LP));
        // Set after opening, so the fake driver starts this run believing the machine is already
        // started.
        t.treiber->SetTQGestartet(f.schonGestartet);
        // For the before-start cases the line is gone before the click, so the very first exchange
        // fails.
        if (!f.nachErstemBlock)
            t.programm->Close();
        t.lauf->BitBtnRinglesenClick();
        if (f.nachErstemBlock) {
            // Slot 2 is filled by the first block of both devices, so this waits until that block
            // is in before the line is cut.
            ASSERT_TRUE(t.Bis([&] { return t.scheibe.GetSchuss(2).Flags != 0; }));
            t.programm->Close();
        }
        // The run must notice the dead line by itself within 5 s; nothing here clicks or closes.
        ASSERT_TRUE(t.Bis([&] { return !t.lauf->Laeuft(); }, 5000));
        t.Warten(100);
        ASSERT_FALSE(t.nachrichten.texts.isEmpty());
        // The line message always comes first. Any "Speichern ?" comes only after it.
        EXPECT_EQ(t.nachrichten.texts.front(), t.treiber->VerbindungUnterbrochenMeldung());
        EXPECT_FALSE(t.port->offen) << "the next start opens the port anew";
        // Losing the line also clears the driver's started state, so the next run starts the
        // machine from scratch.
        EXPECT_FALSE(t.treiber->TQGestartet()) << "and starts the machine again";
        EXPECT_EQ(t.lauf->Hauptknopf(), THauptknopf::Ringlesen);
        EXPECT_EQ(t.modalOK, 0) << "a run cut off is no finished run";
        if (f.nachErstemBlock) {
            // The shots read stay and may be saved, as after a cancel.
            EXPECT_EQ(t.nachrichten.texts.value(1), kTextSpeichernFrage);
            EXPECT_EQ(t.gespeichert, 1);
            // The first record of the first block: 10.4 on RIKA and 10.3 on TQ 600.
            EXPECT_EQ(t.scheibe.GetSchuss(1).Ring, f.geraet == gtRika ? 10.4f : 10.3f);
            // The first slot after the first block stays empty: slot 3 after RIKA's two records,
            // slot 6 after TQ 600's five.
            EXPECT_EQ(t.scheibe.GetSchuss(f.geraet == gtRika ? 3 : 6).Flags, 0);
        } else {
            // Without any shot read there is nothing to save, so no question follows the message.
            EXPECT_EQ(t.nachrichten.texts.size(), 1);
            EXPECT_EQ(t.gespeichert, 0);
        }
    }
}

// A block with a ring no hole can score (above 11,0, the exact centre) or a negative teiler
// is garbled: none of its shots is taken, the run ends with a message and
// the blocks read before may be saved.
TEST(RinglesenBlock, UnmoeglicherWertImBlockBeendetDenLauf)
{
    // A run with a block holding one impossible value, and how many slots the good block before it
    // fills.
    struct Fall {
        const char *name;
        int geraet;
        QString skript;
        int gutePlaetze;   // slots filled by the good block before
    };
    // In the TQ cases the second block begins with a valid 10.3 before the bad ring. In the RIKA
    // case the bad ring is in the first and only block, so no slot may fill.
    const std::vector<Fall> faelle = {
        {"TQ 600 Ring 11,1", gtTQRika,
         QStringLiteral("protocol tq600\ntimeout 60000\nexpect <0xB2>\nexpect <ENQ>\nsend %1\nexpect <ACK>\n"
                        "expect <ENQ>\nsend frame(record(10.3 25.0 0 500) record(11.1 20.0 0 20))\nexpect <ACK>\n"
                        "expect <0xD0>\n")
             .arg(kFuenfSaetze),
         5},
        {"TQ 600 Ring 99,9", gtTQRika,
         QStringLiteral("protocol tq600\ntimeout 60000\nexpect <0xB2>\nexpect <ENQ>\nsend %1\nexpect <ACK>\n"
                        "expect <ENQ>\nsend frame(record(10.3 25.0 0 500) record(99.9 20.0 0 20))\nexpect <ACK>\n"
                        "expect <0xD0>\n")
             .arg(kFuenfSaetze),
         5},
        {"RIKA Ring 12,5 im ersten Block", gtRika,
         QStringLiteral("protocol rika\ntimeout 60000\nexpect <0xD3>\nsend \"RIKA\"\nexpect <ESC> \"Z2\" <CR>\n"
                        "expect <SYN>\nsend frame(record(10.4 123.4 0 500) record(12.5 280.0 280 0))\n"
                        "expect <FF>\nexpect <0xD0>\n"),
         0},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        LeseFixture t(f.geraet);
        t.SkriptLaden(f.skript);
        t.nachrichten.Answer(MsgResult::Ok);
        t.Oeffnen(Einstellung(20, 5, 1, Sch_LP));
        t.lauf->BitBtnRinglesenClick();
        // A generous timeout, because the run must first read the good block and poll again before
        // the bad one arrives.
        ASSERT_TRUE(t.Bis([&] { return t.geschlossen.has_value(); }, 20000));
        EXPECT_EQ(*t.geschlossen, TFensterErgebnis::Abbrechen);
        ASSERT_EQ(t.nachrichten.texts.size(), 2);
        EXPECT_EQ(t.nachrichten.texts[0], QString::fromUtf8(kMeldungUnmoeglicherWert));
        EXPECT_EQ(t.nachrichten.texts[1], kTextSpeichernFrage);
        EXPECT_EQ(t.modalOK, 0);
        // The valid records of the bad block are dropped too. With five good slots, slots 6 and 7
        // stay empty; for RIKA, slots 1 and 2 do.
        for (int n = 1; n <= f.gutePlaetze + 2; ++n)
            EXPECT_EQ(t.scheibe.GetSchuss(n).Flags != 0, n <= f.gutePlaetze) << "slot " << n;
        // The run still ends the machine's run properly, so the fake script reaches its final
        // expect.
        ASSERT_TRUE(t.Bis([&] { return t.fake->Done(); }, 2000));
    }
}

TEST(RinglesenBlock, WiederholenNurBeiKalvo)
{
    LeseFixture t(gtTQRika);
    t.Oeffnen(Einstellung(10, 5, 1, Sch_LP));
    // Without a Kalvo machine, "Wiederholen" only shows kTextNurKalvo and sends nothing to the
    // line.
    t.lauf->BitBtnWiederholenClick();
    EXPECT_EQ(t.nachrichten.texts, QStringList{kTextNurKalvo});
    EXPECT_TRUE(t.programm->SentBytes().isEmpty());
}

// --- hand edits -------------------------------------------------------------------

class HandFixture : public LeseFixture {
public:
    // The target gets a fixed pixel size before the window opens, so the pixel coordinates used in
    // these tests convert to the same teilers as the fixture's own XYPixToTeiler calls.
    explicit HandFixture(int ringauswertung = 1, int gesamtschuss = 10)
    {
        scheibe.SetGroesse(QSize(200, 200));
        Oeffnen(Einstellung(gesamtschuss, 10, ringauswertung, Sch_LGES));
    }
};

TEST(RinglesenHand, NeuerSchussInGanzringlaufBekommtGanzenRing)
{
    // A shot placed by hand takes its ring in the mode the setting asks for: whole rings for 0,
    // tenths for 1.
    for (const int ringauswertung : {0, 1}) {
        SCOPED_TRACE(ringauswertung);
        HandFixture t(ringauswertung);
        // A shot placed on the target by hand goes into the first free slot, slot 1 here.
        t.lauf->NeuerSchussAbgelegt(112, 100);
        const TSchuss s = t.scheibe.GetSchuss(1);
        // Hand shots are marked as edited on the target, not as recognised; the ring comes from
        // the teiler at that pixel.
        EXPECT_EQ(s.Flags, kFlagsAufScheibeBearbeitet);
        EXPECT_EQ(s.Teiler, t.scheibe.XYPixToTeiler(112, 100));
        if (ringauswertung == 0)
            EXPECT_EQ(s.Ring, float(t.scheibe.GetGanzeringe(false, s.Teiler)));
        else
            EXPECT_EQ(s.Ring, t.scheibe.GetZehntelringe(false, s.Teiler));
        EXPECT_NE(s.Ring, 0.0f);
        // The shot offset, the grid and the target's shown range all move on to include the new
        // shot.
        EXPECT_EQ(t.lauf->Schussversatz(), 1);
        EXPECT_EQ(t.lauf->Gitter().Eintrag(1), s.Ring);
        EXPECT_EQ(t.scheibe.von_Schussnr(), 1);
        EXPECT_GE(t.scheibe.Bis_Schussnr(), 1);
    }
}

TEST(RinglesenHand, DerLetzteSchussVonHandEndetModalMitOK)
{
    // A three-shot run: modal OK must be reported exactly when the last slot is filled by hand,
    // not before.
    HandFixture t(1, 3);
    t.lauf->NeuerSchussAbgelegt(110, 100);
    t.lauf->NeuerSchussAbgelegt(100, 110);
    EXPECT_EQ(t.modalOK, 0);
    t.lauf->NeuerSchussAbgelegt(90, 100);
    EXPECT_EQ(t.modalOK, 1);
    EXPECT_EQ(t.scheibe.Bis_Schussnr(), 3);
}

TEST(RinglesenHand, VerschiebenKlickenUndLoeschen)
{
    HandFixture t(0);
    t.scheibe.SetSchuss(2, S(125.0f, 12.5f, 10.0f, kFlagsErkannt));
    // The window is activated before the shot's pixel position is asked from the target.
    t.lauf->FormActivate();
    int x = 0, y = 0;
    // Gives the pixel where shot 2 is drawn, so the following releases can land exactly on it or
    // 20 pixels beside it.
    ASSERT_TRUE(t.scheibe.Schusspostion(2, x, y));

    // A click without moving keeps the machine's values.
    t.lauf->SchussLosgelassen(2, x, y);
    EXPECT_EQ(t.scheibe.GetSchuss(2), S(125.0f, 12.5f, 10.0f, kFlagsErkannt));

    // Moved: teiler and angle from the pixel, whole ring, marked as edited.
    t.lauf->SchussLosgelassen(2, x + 20, y);
    const TSchuss s = t.scheibe.GetSchuss(2);
    EXPECT_EQ(s.Flags, kFlagsAufScheibeBearbeitet);
    EXPECT_EQ(s.Teiler, t.scheibe.XYPixToTeiler(x + 20, y));
    EXPECT_EQ(s.Ring, float(t.scheibe.GetGanzeringe(false, s.Teiler)));
    // The moved shot also becomes the window's last shot and updates its grid cell.
    EXPECT_EQ(t.lauf->LetzterSchuss(), s);
    EXPECT_EQ(t.lauf->Gitter().Eintrag(2), s.Ring);

    // Dropped on the bin: gone, its cell shows 0.
    t.lauf->SchussLoeschen(2);
    EXPECT_EQ(t.scheibe.GetSchuss(2), TSchuss{});
    // With whole rings, a deleted shot's cell shows "0" on the lime background, like an unread
    // cell.
    EXPECT_EQ(t.lauf->Gitter().Text(0, 2), QStringLiteral("0"));
    EXPECT_TRUE(t.lauf->Gitter().NullZelle(0, 2));
}

TEST(RinglesenHand, Teilerkorrektur)
{
    // One correction dialog: whether Ctrl was held (ring instead of teiler), what the user typed,
    // and the result expected.
    struct Fall {
        const char *name;
        bool strg;
        std::optional<QString> eingabe;   // none: cancelled
        float teiler;                     // expected teiler (0: unchanged)
        QString meldung = {};
    };
    // Worked cases: "0" as a teiler is raised to 0.1. As a ring, "11,5" is cut to 10.9 before it
    // is turned into a teiler. "zehn" is rejected with a message and leaves the shot unchanged.
    const std::vector<Fall> faelle = {
        {"Teiler eingegeben", false, QStringLiteral("150,5"), 150.5f},
        {"Teiler unter 0,1", false, QStringLiteral("0"), 0.1f},
        {"Ring eingegeben", true, QStringLiteral("9,5"), 0.0f},
        {"Ring über 10,9", true, QStringLiteral("11,5"), 0.0f},
        {"abgebrochen", false, std::nullopt, 0.0f},
        {"keine Zahl", false, QStringLiteral("zehn"), 0.0f, QStringLiteral("\"zehn\" ist keine gültige Zahl.")},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        HandFixture t(1);
        const TSchuss vorher = S(300.0f, 45.0f, 9.8f, kFlagsErkannt);
        t.scheibe.SetSchuss(1, vorher);
        if (fall.eingabe)
            t.nachrichten.AnswerInput(*fall.eingabe);
        else
            t.nachrichten.CancelInput();
        // The prompt is a title and a label joined by '|'; Ctrl only changes the label from teiler
        // to ring.
        t.lauf->Teilerkorrektur(1, fall.strg);
        EXPECT_EQ(t.nachrichten.prompts,
                  QStringList{kTextTeilerkorrektur + u'|' + (fall.strg ? kTextRingEingeben : kTextTeilerEingeben)});
        const TSchuss s = t.scheibe.GetSchuss(1);
        // When the input is cancelled or is not a number, the shot stays exactly as it was, and
        // only invalid input shows a message.
        if (!fall.meldung.isEmpty() || !fall.eingabe) {
            EXPECT_EQ(s, vorher);
            EXPECT_EQ(t.nachrichten.texts, fall.meldung.isEmpty() ? QStringList{} : QStringList{fall.meldung});
            continue;
        }
        float teiler = fall.teiler;
        if (fall.strg)
            teiler = t.scheibe.GetTeiler(std::min(ParseGermanNumber(*fall.eingabe).value(), 10.9));
        EXPECT_EQ(s.Teiler, teiler);
        // The angle is kept, and the ring is worked out from the new teiler in tenths whatever was
        // typed.
        EXPECT_EQ(s.Winkel, 45.0f);
        EXPECT_EQ(s.Ring, t.scheibe.GetZehntelringe(false, teiler));
        EXPECT_EQ(s.Flags, kFlagsAufScheibeBearbeitet);
    }
}

// --- totals, best teilers, points ----------------------------------------------------

struct SummenFall {
    // One totals case: the run's setting, the shots for slots from 1 on, the points mode and
    // factor, and the expected sum and teiler line.
    const char *name;
    TRMEinstellung einstellung;
    std::vector<TSchuss> schuesse;   // slots 1, 2, ...
    bool punkte;
    double faktor;
    QString summe;
    QString teilerzeile;
};

TRMEinstellung Markiert(TRMEinstellung e)
{
    // Only this flag changes; it locks the teiler display, as the case using it shows.
    e.TeilerMarkieren = true;
    return e;
}

// Builds the totals cases. Shots with flags 0 count in the sum but are not taken as best teilers.
std::vector<SummenFall> SummenFaelle()
{
    // Two series of tenth rings whose whole rings are 93 and 95.
    std::vector<TSchuss> zwanzig;
    for (int i = 0; i < 7; ++i)
        zwanzig.push_back(S(100.0f + i, 0.0f, 9.5f, 1));   // 9 each
    for (int i = 0; i < 3; ++i)
        zwanzig.push_back(S(50.0f + i, 0.0f, 10.2f, 1));   // 10 each: 63 + 30 = 93
    for (int i = 0; i < 5; ++i)
        zwanzig.push_back(S(300.0f + i, 0.0f, 9.9f, 1));   // 9 each
    for (int i = 0; i < 5; ++i)
        zwanzig.push_back(S(20.0f + i, 0.0f, 10.0f, 1));   // 10 each: 45 + 50 = 95
    // A whole run of 120 tenths: four integer digits and the tenth
    // (10,0 + 119 x 10,9).
    std::vector<TSchuss> hundertzwanzig(120, S(0.0f, 0.0f, 10.9f, 0));
    // Flags 0 keeps these shots out of the teiler line. The first shot is 10.0, so the total is
    // 10.0 + 119 × 10.9 = 10.0 + 1297.1 = 1307.1, which needs four digits before the comma.
    hundertzwanzig[0].Ring = 10.0f;
    // With 120 shots the line holds only the running whole-ring totals of the series: each series
    // of ten 10.x rings gives 100, so 100, 200 … 1200, and the total 1200 comes after the colon.
    QString zwoelfSerien = QStringLiteral("   G.Ringe:");
    for (int s = 1; s <= 12; ++s)
        zwoelfSerien += QStringLiteral(" %1").arg(s * 100);

    // The tenths case of two series sums to 66.5 + 30.6 + 49.5 + 50.0 = 196.6. Its G.Ringe show
    // running totals (93, then 93 + 95 = 188), and the four lowest teilers come first.
    return {
        {"Zehntelringe: vierstellige Summe bleibt auf das Zehntel genau", Einstellung(120, 10, 1), hundertzwanzig, false,
         1.0, QStringLiteral("1307,1"), zwoelfSerien + QStringLiteral(": 1200")},
        {"Ganze Ringe: Zehntel des Geräts zählen ganz", Einstellung(2, 10, 0),
         {S(100.0f, 0.0f, 9.6f, 1), S(50.0f, 0.0f, 10.4f, 1)}, false, 1.0, QStringLiteral("19"),
         QStringLiteral(" 50,0 100,0")},
        {"Zehntelringe: G.Ringe 93 und 188", Einstellung(20, 10, 1), zwanzig, false, 1.0, QStringLiteral("196,6"),
         QStringLiteral(" 20,0 21,0 22,0 23,0   G.Ringe: 93 188: 188")},
        {"Teiler nur markiert: gesperrt, keine Punkte", Markiert(Einstellung(2, 10, 0)),
         {S(100.0f, 0.0f, 9.0f, 1), S(50.0f, 0.0f, 10.0f, 1)}, true, 3.0, QStringLiteral("19"),
         kTextTeileranzeigeGesperrt},
        {"Punkte aus Summe und bestem Teiler", Einstellung(2, 10, 0),
         {S(100.0f, 0.0f, 9.0f, 1), S(50.0f, 0.0f, 10.0f, 1)}, true, 2.0, QStringLiteral("19"),
         QStringLiteral(" 50,0 100,0     106,0 Punkte")},
        {"Punktefaktor unter 1 gilt als 1", Einstellung(1, 10, 0), {S(50.0f, 0.0f, 10.0f, 1)}, true, 0.5,
         QStringLiteral("10"), QStringLiteral(" 50,0     140,0 Punkte")},
        {"Schuss ohne Teiler ist kein bester Teiler und gibt keine Punkte", Einstellung(2, 10, 0),
         {S(0.0f, 0.0f, 9.0f, kFlagsHandeingabe), S(0.0f, 0.0f, 10.0f, kFlagsHandeingabe)}, true, 1.0,
         QStringLiteral("19"), QString()},
        {"Leere Plätze und nicht erkannte Schüsse zählen nicht als Teiler", Einstellung(3, 10, 0),
         {S(80.0f, 0.0f, 9.0f, 0), S(70.0f, 0.0f, 10.0f, 1)}, false, 1.0, QStringLiteral("19"),
         QStringLiteral(" 70,0")},
    };
}

TEST(RinglesenSummen, Tabelle)
{
    for (const SummenFall &fall : SummenFaelle()) {
        SCOPED_TRACE(fall.name);
        LeseFixture t;
        // Points mode and factor are set before opening, and the session is cleared afterwards, so
        // only the case's shots count.
        t.lauf->Punktemodus = fall.punkte;
        t.lauf->Punktefaktor = fall.faktor;
        t.Oeffnen(fall.einstellung);
        t.lauf->SitzungZuruecksetzen();
        for (size_t i = 0; i < fall.schuesse.size(); ++i) {
            // Each shot is put both into the target, which the teiler line reads, and into the
            // grid through Ringwerteintragen, which the sum reads.
            t.scheibe.SetSchuss(int(i) + 1, fall.schuesse[i]);
            t.lauf->Ringwerteintragen(int(i) + 1, fall.schuesse[i].Ring);
        }
        EXPECT_EQ(t.lauf->Summe(), fall.summe);
        EXPECT_EQ(t.lauf->Teilerzeile(), fall.teilerzeile);
    }
}

TEST(RinglesenSummen, SerienSummenUndZuruecksetzen)
{
    LeseFixture t;
    t.Oeffnen(Einstellung(20, 10, 1));
    // Opening in tenths mode enters 0,0 for every slot. The total therefore reads "0,0", while
    // after a reset it reads "0".
    EXPECT_EQ(t.lauf->Summe(), QStringLiteral("0,0")) << "activation enters every slot";
    EXPECT_EQ(t.lauf->Gitter().Text(0, 1), QStringLiteral("0,0"));
    EXPECT_FALSE(t.lauf->Gitter().NullZelle(0, 1)) << "\"0,0\" is no lime cell";
    // Shot 3 lies in series 1 and shot 12 in series 2. Their values show in the sum row of columns
    // 0 and 1, and the total is 10.3 + 9.1 = 19.4.
    t.lauf->Ringwerteintragen(3, 10.3f);
    t.lauf->Ringwerteintragen(12, 9.1f);
    EXPECT_EQ(t.lauf->Gitter().Text(0, 0), QStringLiteral("10,3"));
    EXPECT_EQ(t.lauf->Gitter().Text(1, 0), QStringLiteral("9,1"));
    EXPECT_EQ(t.lauf->Summe(), QStringLiteral("19,4"));
    // Clearing the session empties every cell and the teiler line and sets the shot offset back to
    // 0.
    t.lauf->SitzungZuruecksetzen();
    EXPECT_EQ(t.lauf->Summe(), QStringLiteral("0"));
    EXPECT_EQ(t.lauf->Teilerzeile(), QString());
    EXPECT_EQ(t.lauf->Gitter().Text(0, 3), QString());
    EXPECT_EQ(t.lauf->Gitter().Text(0, 0), QString());
    EXPECT_EQ(t.lauf->Schussversatz(), 0);

    // Whole rings: an unread cell shows "0" on lime.
    LeseFixture g;
    // Opened in whole-ring mode, an unread cell shows "0" on lime, unlike the "0,0" of tenths
    // mode.
    g.Oeffnen(Einstellung(10, 10, 0));
    EXPECT_EQ(g.lauf->Gitter().Text(0, 5), QStringLiteral("0"));
    EXPECT_TRUE(g.lauf->Gitter().NullZelle(0, 5));
    EXPECT_EQ(g.lauf->Summe(), QStringLiteral("0"));
}

// --- grid ---------------------------------------------------------------------------

TEST(RinglesenGitter, Aufteilung)
{
    // One layout: shot count, subtotal, tenths or not, the expected rows, columns, sum row and
    // column width, sample shot-to-cell pairs and shots that get no cell.
    struct Fall {
        int gesamt, zwischensumme;
        bool zehntel;
        int zeilen, spalten;
        bool summenzeile;
        int breite;
        std::vector<std::pair<int, QPoint>> zellen;   // shot -> (column, row)
        std::vector<int> ausserhalb;                  // shots without a cell
    };
    // With a subtotal, row 0 is the sum row and the shots start in row 1. Columns hold whole
    // series only: 25 shots with a subtotal of 10 give two columns, and 21–25 get no cell. Tenths
    // widen the columns from 25 to 42.
    const std::vector<Fall> faelle = {
        {40, 10, true, 11, 4, true, 42, {{1, {0, 1}}, {10, {0, 10}}, {11, {1, 1}}, {40, {3, 10}}}, {41, 120}},
        {20, 5, false, 6, 4, true, 25, {{6, {1, 1}}, {20, {3, 5}}}, {21}},
        {25, 10, false, 11, 2, true, 25, {{20, {1, 10}}}, {21, 25}},
        {5, 10, false, 11, 1, true, 25, {{5, {0, 5}}}, {11}},
        // Without a subtotal: one column up to 15 shots, else columns of 10.
        {12, 0, false, 12, 1, false, 25, {{1, {0, 0}}, {12, {0, 11}}}, {13}},
        {40, 0, true, 10, 4, false, 42, {{1, {0, 0}}, {10, {0, 9}}, {11, {1, 0}}, {40, {3, 9}}}, {41}},
        {120, 0, true, 10, 12, false, 42, {{120, {11, 9}}}, {}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(testing::Message() << f.gesamt << "/" << f.zwischensumme);
        TRinglesegitter g;
        g.Einrichten(f.gesamt, f.zwischensumme, f.zehntel);
        EXPECT_EQ(g.Zeilen(), f.zeilen);
        EXPECT_EQ(g.Spalten(), f.spalten);
        EXPECT_EQ(g.Summenzeile(), f.summenzeile);
        EXPECT_EQ(g.Spaltenbreite(), f.breite);
        // Each cell is checked both ways: shot to cell and cell back to shot, and the range of a
        // shot cell is that shot alone.
        for (const auto &[n, zelle] : f.zellen) {
            ASSERT_TRUE(g.Zelle(n).has_value()) << n;
            EXPECT_EQ(*g.Zelle(n), zelle) << n;
            EXPECT_EQ(g.SchussAnZelle(zelle.x(), zelle.y()), n);
            EXPECT_EQ(g.BereichAnZelle(zelle.x(), zelle.y()), std::make_pair(n, n));
        }
        for (int n : f.ausserhalb)
            EXPECT_FALSE(g.Zelle(n).has_value()) << n;
        if (f.summenzeile) {
            // A sum cell belongs to no shot. Its range is the whole first series, 1 up to the
            // subtotal.
            EXPECT_EQ(g.SchussAnZelle(0, 0), 0) << "a sum cell";
            EXPECT_EQ(g.BereichAnZelle(0, 0), std::make_pair(1, f.zwischensumme));
        }
    }
}

TEST(RinglesenGitter, KeineZwischensummeImLauf)
{
    // "Keine": 40 shots run down four columns of 10; the run's display and
    // the best teilers work as with a subtotal of 10.
    LeseFixture t;
    t.Oeffnen(Einstellung(40, 0, 1));
    EXPECT_EQ(t.lauf->Gitter().Spalten(), 4);
    // Without a sum row, shot 11 is the top cell of the second column.
    t.lauf->Ringwerteintragen(11, 9.5f);
    EXPECT_EQ(t.lauf->Gitter().Text(1, 0), QStringLiteral("9,5"));
    // Clicking the cell of shot 11 limits the target's display to that shot.
    t.lauf->ZelleGeklickt(1, 0);
    EXPECT_EQ(t.scheibe.von_Schussnr(), 11);
    EXPECT_EQ(t.scheibe.Bis_Schussnr(), 11);
    EXPECT_EQ(t.lauf->Summe(), QStringLiteral("9,5"));
}

TEST(RinglesenGitter, KlicksZeigenSchussSerieOderAlle)
{
    LeseFixture t;
    t.Oeffnen(Einstellung(30, 10, 1));
    // With 30 shots in series of 10, cell (2, 4) is shot 20 + 4 = 24. The sum cell of column 1
    // shows series 2, that is shots 11 to 20, and the label shows all 30.
    t.lauf->ZelleGeklickt(2, 4);
    EXPECT_EQ(std::make_pair(t.scheibe.von_Schussnr(), t.scheibe.Bis_Schussnr()), std::make_pair(24, 24));
    t.lauf->ZelleGeklickt(1, 0);
    EXPECT_EQ(std::make_pair(t.scheibe.von_Schussnr(), t.scheibe.Bis_Schussnr()), std::make_pair(11, 20));
    t.lauf->Label1Klick();
    EXPECT_EQ(std::make_pair(t.scheibe.von_Schussnr(), t.scheibe.Bis_Schussnr()), std::make_pair(1, 30));
    // Zoom set by the window: 6 on enlarging, and 11 on the way back.
    t.lauf->Vergroessern(true);
    EXPECT_EQ(t.scheibe.Zoom(), 6);
    t.lauf->Vergroessern(false);
    EXPECT_EQ(t.scheibe.Zoom(), 11) << "the target cuts 12 to its ring count + 1";
}

TEST(RinglesenEinstellung, UebernahmeUndSchussanzahl)
{
    LeseFixture t(gtKR30U);
    TRMEinstellung e = Einstellung(40, 10, 1, Sch_GK10);
    e.Kaliber = 4;   // "Kal.30"
    e.SchussProScheibe = 5;
    // The setting passes its target type and calibre to the target, and its shots per target to
    // the count field.
    t.Oeffnen(e);
    EXPECT_EQ(t.scheibe.Scheibentype(), Sch_GK10);
    EXPECT_DOUBLE_EQ(t.scheibe.KaliberMm(), Kaliberdurchmesser(4));
    EXPECT_EQ(t.lauf->Schussanzahl(), 5);
    EXPECT_TRUE(t.lauf->SchussanzahlAktiv());
    // The highest count allowed depends on the device and the target type together.
    EXPECT_EQ(t.lauf->SchussanzahlMaximum(), MaxSchussProScheibe(gtKR30U, Sch_GK10));
    EXPECT_EQ(t.lauf->Statuszeile0(), Scheibenname(Sch_GK10));
    e.Scheibe = Sch_LG5;
    t.lauf->Geraeteeinstellung = e;
    // Taking a band target disables the count field.
    t.lauf->EinstellungUebernehmen();
    EXPECT_FALSE(t.lauf->SchussanzahlAktiv()) << "band targets have a fixed count";
    // A count outside 1..15 reads as 1, while 15 itself is kept.
    t.lauf->EditSchussanzahlChange(0);
    EXPECT_EQ(t.lauf->SchussanzahlLesen(), 1) << "outside 1..15";
    t.lauf->EditSchussanzahlChange(16);
    EXPECT_EQ(t.lauf->SchussanzahlLesen(), 1);
    t.lauf->EditSchussanzahlChange(15);
    EXPECT_EQ(t.lauf->SchussanzahlLesen(), 15);
    // Changing settings and counts while no run is going sends no byte to the machine.
    EXPECT_TRUE(t.programm->SentBytes().isEmpty()) << "no run: nothing is sent";
}

} // namespace
