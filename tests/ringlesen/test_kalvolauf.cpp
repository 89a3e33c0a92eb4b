// Reading runs with a Kalvo machine through the reading window's logic:
// each case is the machine's script, what the user does meanwhile and what
// the window holds afterwards (target slots, save procedure, closing,
// prompts, what the machine received).
#include "ringlesenfixture.h"

#include "kalvo/fallname.h"

#include <map>
#include <vector>

using namespace orvo;
using namespace ringlesetest;

namespace {

// The shot a Kalvo message "SCH=n;ring;teiler;winkel;status" gives.
TSchuss Maschine(float ring, float teiler, float winkel, char status = 'G')
{
    // The arguments come in the order of the machine's message and are reordered for S(teiler,
    // winkel, ring). The flags depend on the status: 'G' maps to kFlagsErkannt, 'K' to
    // kFlagsKalvoK, and any other character to kFlagsKalvoU.
    return S(teiler, winkel, ring, status == 'G' ? kFlagsErkannt : status == 'K' ? kFlagsKalvoK : kFlagsKalvoU);
}

struct KalvoFall {
    const char *name;
    TRMEinstellung einstellung;
    QString skript;                                   // the machine after its log-on
    std::function<void(LeseFixture &)> benutzer;      // the user while the run goes on
    std::map<int, TSchuss> plaetze;                   // slots holding a shot after the run
    int gespeichert;                                  // calls of the save procedure
    std::optional<TFensterErgebnis> geschlossen;      // the window closed itself
    // The defaulted fields let a case leave them out. Empty means the case expects no command
    // after the settings string, no message and queues no answer.
    QStringList empfangen = {};                       // commands the machine received, in order
    QStringList nachrichten = {};                     // messages shown to the user
    std::vector<MsgResult> antworten = {};            // the user's answers
};

QString Zehn()
{
    // The machine sends shots 1 to 10 in order, each acknowledged by the program.
    return Schuss(1, "10.4", "125.0", "12.5") + Schuss(2, "9.8", "280.0", "97.0") + Schuss(3, "10.7", "50.0", "233.0")
           + Schuss(4, "8.9", "525.0", "301.5") + Schuss(5, "10.1", "200.0", "180.0") + Schuss(6, "9.3", "425.0", "45.0")
           + Schuss(7, "10.9", "2.5", "270.0") + Schuss(8, "9.6", "350.0", "135.0") + Schuss(9, "10.0", "250.0", "315.0")
           + Schuss(10, "9.9", "275.0", "10.0");
}

std::map<int, TSchuss> ZehnPlaetze(int abPlatz = 1)
{
    // These are the same ten values as Zehn(), expected in slots abPlatz to abPlatz + 9.
    const std::vector<TSchuss> s = {Maschine(10.4f, 125.0f, 12.5f), Maschine(9.8f, 280.0f, 97.0f),
                                    Maschine(10.7f, 50.0f, 233.0f), Maschine(8.9f, 525.0f, 301.5f),
                                    Maschine(10.1f, 200.0f, 180.0f), Maschine(9.3f, 425.0f, 45.0f),
                                    Maschine(10.9f, 2.5f, 270.0f),  Maschine(9.6f, 350.0f, 135.0f),
                                    Maschine(10.0f, 250.0f, 315.0f), Maschine(9.9f, 275.0f, 10.0f)};
    std::map<int, TSchuss> m;
    for (size_t i = 0; i < s.size(); ++i)
        m[abPlatz + int(i)] = s[i];
    return m;
}

// The machine announces 10 shots and the start of its evaluation, and each message is
// acknowledged.
const QString kWsc10 = Meldung(QStringLiteral("WSC=10")) + Meldung(QStringLiteral("STA"));

// A shot placed by hand near the centre (the pixel of the fixture's 200 x 200 target).
TSchuss HandSchuss(LeseFixture &f, int x, int y)
{
    // The expected hand shot is built by the target itself from the pixel. It uses tenths when
    // Ringauswertung is 1, and the setting's centre.
    return f.scheibe.SchussAnPixel(x, y, f.lauf->Geraeteeinstellung.Ringauswertung == 1,
                                   f.lauf->Geraeteeinstellung.Mittelpunkt);
}

std::vector<KalvoFall> Faelle()
{
    // The list is rebuilt on each call, both for the test and for its names. A case's index
    // therefore has to stay the same between calls.
    std::vector<KalvoFall> f;

    // With 10 shots in all and 10 per subtotal, the run ends itself after shot 10. It saves once,
    // and the window stays open.
    f.push_back({"Zehn Schuss: der Lauf endet mit dem letzten Schuss", Einstellung(10, 10, 1), kWsc10 + Zehn(), {},
                 ZehnPlaetze(), 1, std::nullopt});

    // Twenty shots are set, but WSE after the tenth ends the run early with one save.
    f.push_back({"WSE vor dem letzten Schuss beendet den Lauf", Einstellung(20, 10, 1),
                 kWsc10 + Zehn() + Meldung(QStringLiteral("WSE")), {}, ZehnPlaetze(), 1, std::nullopt});

    // After a new WSC/STA, a second shot 1 clears shots 2 and 3 of the first attempt. Only the new
    // shot 1 remains.
    f.push_back({"Schuss 1 noch einmal leert die Scheibe", Einstellung(10, 10, 1),
                 kWsc10 + Schuss(1, "9.0", "400.0", "10.0") + Schuss(2, "9.1", "390.0", "20.0")
                     + Schuss(3, "9.2", "380.0", "30.0") + kWsc10 + Schuss(1, "10.4", "125.0", "12.5")
                     + Meldung(QStringLiteral("WSE")),
                 {}, {{1, Maschine(10.4f, 125.0f, 12.5f)}}, 1, std::nullopt});

    // A "K" shot: the run stays open after shot 5 until WSE, then the check
    // step shows the marked shot (3) and waits for the user's OK.
    f.push_back({"K-Schuss: Prüfschritt nach WSE zeigt den markierten Schuss", Einstellung(5, 5, 1),
                 kWsc10 + Schuss(1, "10.4", "125.0", "12.5") + Schuss(2, "9.8", "280.0", "97.0")
                     + Schuss(3, "8.1", "700.0", "233.0", 'K') + Schuss(4, "8.9", "525.0", "301.5")
                     + Schuss(5, "10.1", "200.0", "180.0") + "wait 1000\n" + Meldung(QStringLiteral("WSE")),
                 [](LeseFixture &t) {
                     // The script waits 1000 ms after shot 5 before WSE. During those 500 ms the
                     // run has to stay open.
                     ASSERT_TRUE(t.Bis([&] { return t.scheibe.GetSchuss(5).Flags != 0; }));
                     t.Warten(500);
                     EXPECT_TRUE(t.lauf->Laeuft()) << "after the last shot the run waits for WSE";
                     EXPECT_EQ(t.lauf->Hauptknopf(), THauptknopf::Abbrechen);
                     ASSERT_TRUE(t.Bis([&] { return t.lauf->Hauptknopf() == THauptknopf::PruefungOK; }));
                     // In the check step the target shows only the marked shot 3, from 3 to 3,
                     // with one shot to process.
                     EXPECT_EQ(t.scheibe.von_Schussnr(), 3);
                     EXPECT_EQ(t.scheibe.Bis_Schussnr(), 3);
                     EXPECT_EQ(t.lauf->BearbeitungBis(), 3);
                     EXPECT_EQ(t.lauf->BearbeitungAnzahl(), 1);
                     EXPECT_TRUE(t.lauf->WiederholenAktiv());
                     EXPECT_FALSE(t.lauf->PruefungFertig());
                     EXPECT_EQ(t.gespeichert, 0) << "nothing is saved before the check";
                     // Confirming ends the check. The expected slot 3 then has kSchussPruefen
                     // cleared from its K flags.
                     t.lauf->HauptknopfKlick();
                     EXPECT_TRUE(t.lauf->PruefungFertig());
                     EXPECT_FALSE(t.lauf->PruefungNoetig());
                 },
                 [] {
                     std::map<int, TSchuss> m = {{1, Maschine(10.4f, 125.0f, 12.5f)},
                                                 {2, Maschine(9.8f, 280.0f, 97.0f)},
                                                 {3, S(700.0f, 233.0f, 8.1f, kFlagsKalvoK & ~kSchussPruefen)},
                                                 {4, Maschine(8.9f, 525.0f, 301.5f)},
                                                 {5, Maschine(10.1f, 200.0f, 180.0f)}};
                     return m;
                 }(),
                 1, std::nullopt});

    // A ring above 11,0 (the exact centre) or below 0 or a negative teiler is no shot the
    // machine can have seen (a garbled message): the shot is unreadable,
    // counts nothing and waits for the user's check.
    f.push_back({"Ring oder Teiler ausserhalb des Moeglichen: unlesbar und zu pruefen", Einstellung(5, 5, 1),
                 kWsc10 + Schuss(1, "10.9", "2.0", "12.5") + Schuss(2, "109", "2.0", "97.0")
                     + Schuss(3, "11.1", "1.0", "233.0") + Schuss(4, "-1", "300.0", "301.5")
                     + Schuss(5, "10.0", "-5.0", "180.0") + Meldung(QStringLiteral("WSE")),
                 [](LeseFixture &t) {
                     ASSERT_TRUE(t.Bis([&] { return t.lauf->Hauptknopf() == THauptknopf::PruefungOK; }));
                     // 20,9 is shot 1's 10,9 plus shot 5's 10,0. Shot 5 keeps its ring although
                     // its teiler is negative, while shots 2 to 4 count 0.
                     EXPECT_EQ(t.lauf->Summe(), QStringLiteral("20,9")) << "only the readable rings count";
                     // The check range covers every unreadable shot, from 2 to 5.
                     EXPECT_EQ(t.scheibe.von_Schussnr(), 2);
                     EXPECT_EQ(t.scheibe.Bis_Schussnr(), 5);
                     EXPECT_EQ(t.gespeichert, 0) << "nothing is saved before the check";
                     t.lauf->HauptknopfKlick();
                 },
                 [] {
                     const uint8_t geprueft = kFlagsKalvoU & ~kSchussPruefen;
                     const float unlesbar = 2825.0f;   // the unreadable teiler, capped at the target's edge
                     std::map<int, TSchuss> m = {{1, Maschine(10.9f, 2.0f, 12.5f)},
                                                 {2, S(unlesbar, 0.0f, 0.0f, geprueft)},
                                                 {3, S(unlesbar, 0.0f, 0.0f, geprueft)},
                                                 {4, S(unlesbar, 0.0f, 0.0f, geprueft)},
                                                 {5, S(unlesbar, 0.0f, 10.0f, geprueft)}};
                     return m;
                 }(),
                 1, std::nullopt});

    f.push_back({"Zwei Handschüsse nach Schuss 3 schieben Schuss 4 auf Platz 6", Einstellung(10, 10, 1),
                 kWsc10 + Schuss(1, "10.4", "125.0", "12.5") + Schuss(2, "9.8", "280.0", "97.0")
                     + Schuss(3, "10.7", "50.0", "233.0") + "wait 2000\n" + Schuss(4, "8.9", "525.0", "301.5")
                     + Schuss(5, "10.1", "200.0", "180.0") + Schuss(6, "9.3", "425.0", "45.0")
                     + Schuss(7, "10.9", "2.5", "270.0") + Schuss(8, "9.6", "350.0", "135.0"),
                 [](LeseFixture &t) {
                     ASSERT_TRUE(t.Bis([&] { return t.scheibe.GetSchuss(3).Flags != 0; }));
                     // Two hand shots are laid down after shot 3 and before the machine's shot 4.
                     // This sets an offset of 2 for the machine's numbering.
                     t.lauf->NeuerSchussAbgelegt(110, 95);
                     t.lauf->NeuerSchussAbgelegt(90, 104);
                     EXPECT_EQ(t.lauf->Schussversatz(), 2);
                 },
                 {}, 1, std::nullopt});

    f.push_back({"Handschüsse vor Schuss 1 werden gelöscht", Einstellung(3, 10, 1),
                 kWsc10 + "wait 2000\n" + Schuss(1, "10.4", "125.0", "12.5") + Schuss(2, "9.8", "280.0", "97.0")
                     + Schuss(3, "10.7", "50.0", "233.0"),
                 [](LeseFixture &t) {
                     // While the machine evaluates and before shot 1 arrives, a hand shot goes to
                     // slot 1 and is marked as edited. The machine's shot 1 later takes that slot,
                     // and the case expects the hand shot gone.
                     ASSERT_TRUE(t.Bis([&] { return t.lauf->Hinweis() == kTextAuswertungLaeuft; }));
                     t.lauf->NeuerSchussAbgelegt(110, 95);
                     EXPECT_EQ(t.scheibe.GetSchuss(1).Flags, kFlagsAufScheibeBearbeitet);
                 },
                 [] {
                     auto m = ZehnPlaetze();
                     // Only the slots of shots 1 to 3 stay expected.
                     m.erase(m.find(4), m.end());
                     return m;
                 }(),
                 1, std::nullopt});

    f.push_back({"Abbrechen mit Speichern", Einstellung(10, 10, 1),
                 kWsc10 + Schuss(1, "10.4", "125.0", "12.5") + Schuss(2, "9.8", "280.0", "97.0")
                     + "expect <ENQ>\nsend <STX>\nexpect frame(\"ABR\")\nsend <ACK>\n",
                 [](LeseFixture &t) {
                     // After shot 2 the main button is disabled at first. Within 6 s it comes
                     // back, and clicking it sends ABR.
                     ASSERT_TRUE(t.Bis([&] { return t.scheibe.GetSchuss(2).Flags != 0; }));
                     // While the machine evaluates, the button comes back after a few seconds.
                     EXPECT_FALSE(t.lauf->HauptknopfAktiv());
                     ASSERT_TRUE(t.Bis([&] { return t.lauf->HauptknopfAktiv(); }, 6000));
                     t.lauf->HauptknopfKlick();
                 },
                 [] {
                     auto m = ZehnPlaetze();
                     m.erase(m.find(3), m.end());
                     return m;
                 }(),
                 1, TFensterErgebnis::Abbrechen, {"ABR"}, {"Speichern ?"}, {MsgResult::Ok}});

    // The same cancel answered with Cancel keeps shot 1 on the target but never calls the save.
    f.push_back({"Abbrechen ohne Speichern", Einstellung(10, 10, 1),
                 kWsc10 + Schuss(1, "10.4", "125.0", "12.5") + "expect <ENQ>\nsend <STX>\nexpect frame(\"ABR\")\nsend <ACK>\n",
                 [](LeseFixture &t) {
                     ASSERT_TRUE(t.Bis([&] { return t.scheibe.GetSchuss(1).Flags != 0; }));
                     ASSERT_TRUE(t.Bis([&] { return t.lauf->HauptknopfAktiv(); }, 6000));
                     t.lauf->HauptknopfKlick();
                 },
                 {{1, Maschine(10.4f, 125.0f, 12.5f)}}, 0, TFensterErgebnis::Abbrechen, {"ABR"}, {"Speichern ?"},
                 {MsgResult::Cancel}});

    // The machine asks to check shots 3 and 4; the user confirms them and
    // the program sends its values back, then the machine ends the series.
    f.push_back({"Bearbeitungsschritt: Korrekturen an das Gerät", Einstellung(10, 10, 1),
                 Meldung(QStringLiteral("WSC=4")) + Meldung(QStringLiteral("STA")) + Schuss(1, "10.4", "125.0", "12.5")
                     + Schuss(2, "9.8", "280.0", "97.0") + Schuss(3, "10.7", "50.0", "233.0")
                     + Schuss(4, "8.9", "525.0", "301.5") + Meldung(QStringLiteral("WSC=-2")) + Kommando() + Kommando()
                     + Kommando() + Kommando() + Kommando() + Meldung(QStringLiteral("WSE")),
                 [](LeseFixture &t) {
                     // WSC=-2 after four shots makes the program send "EDI=4;2" and show shots 3
                     // to 4 for editing.
                     ASSERT_TRUE(t.Bis([&] { return t.lauf->Hauptknopf() == THauptknopf::EditierungOK; }));
                     EXPECT_EQ(t.scheibe.von_Schussnr(), 3);
                     EXPECT_EQ(t.scheibe.Bis_Schussnr(), 4);
                     EXPECT_TRUE(t.lauf->WiederholenAktiv());
                     EXPECT_TRUE(t.lauf->PruefungNoetig());
                     // Confirming sends one correction per shot, 1 to 4, as the four commands
                     // expected below. It then restores the full range of 1 to 120 and the cancel
                     // button.
                     t.lauf->HauptknopfKlick();
                     EXPECT_EQ(t.lauf->Hauptknopf(), THauptknopf::Abbrechen);
                     EXPECT_FALSE(t.lauf->WiederholenAktiv());
                     EXPECT_FALSE(t.lauf->PruefungNoetig());
                     EXPECT_EQ(t.scheibe.von_Schussnr(), 1);
                     EXPECT_EQ(t.scheibe.Bis_Schussnr(), 120);
                 },
                 [] {
                     auto m = ZehnPlaetze();
                     m.erase(m.find(5), m.end());
                     return m;
                 }(),
                 1, std::nullopt,
                 {"EDI=4;2", KalvoKorrekturKommando(1, 10.4f, 125.0f), KalvoKorrekturKommando(2, 9.8f, 280.0f),
                  KalvoKorrekturKommando(3, 10.7f, 50.0f), KalvoKorrekturKommando(4, 8.9f, 525.0f)}});

    // A changed shot count goes to the machine; the machine never takes it:
    // the driver's time-out cancels the run, which asks whether to save.
    f.push_back({"Zeitüberschreitung des Treibers bricht den Lauf ab", Einstellung(10, 10, 1),
                 Meldung(QStringLiteral("WSC=10")) + Schuss(1, "10.4", "125.0", "12.5") + "expect <ENQ>\nwait 8000\n",
                 [](LeseFixture &t) {
                     ASSERT_TRUE(t.Bis([&] { return t.scheibe.GetSchuss(1).Flags != 0; }));
                     // Changing the shot count to 3 sends a command. The machine sees its ENQ but
                     // stays silent for 8 s. The case expects no command in the received list.
                     t.lauf->EditSchussanzahlChange(3);
                 },
                 {{1, Maschine(10.4f, 125.0f, 12.5f)}}, 1, TFensterErgebnis::Abbrechen, {}, {"Speichern ?"}});

    // After STA the script stays silent for 35 s. The run keeps waiting and afterwards takes both
    // shots.
    f.push_back({"Stille nach STA: der Lauf wartet weiter", Einstellung(2, 10, 1),
                 kWsc10 + "wait 35000\n" + Schuss(1, "10.4", "125.0", "12.5") + Schuss(2, "9.8", "280.0", "97.0"), {},
                 {{1, Maschine(10.4f, 125.0f, 12.5f)}, {2, Maschine(9.8f, 280.0f, 97.0f)}}, 1, std::nullopt});

    // The machine sends WSC=1 but no STA, and its one shot is still placed and saved.
    f.push_back({"Schuss ohne STA geht nicht verloren", Einstellung(1, 10, 1),
                 Meldung(QStringLiteral("WSC=1")) + Schuss(1, "10.4", "125.0", "12.5"), {},
                 {{1, Maschine(10.4f, 125.0f, 12.5f)}}, 1, std::nullopt});

    return f;
}

class KalvoLauf : public ::testing::TestWithParam<size_t> {};

TEST_P(KalvoLauf, Fall)
{
    // The case is copied because Faelle() returns a new list.
    const KalvoFall fall = Faelle()[GetParam()];
    SCOPED_TRACE(fall.name);
    LeseFixture t;
    // Every case starts with the same log-on and then runs its own script.
    t.SkriptLaden(kKalvoAnmeldung + fall.skript);
    // Answers are queued before the run so that the prompts find them when they come.
    for (const MsgResult a : fall.antworten)
        t.nachrichten.Answer(a);
    t.Oeffnen(fall.einstellung);
    EXPECT_EQ(t.lauf->Hauptknopf(), THauptknopf::Ringlesen);
    t.lauf->BitBtnRinglesenClick();
    EXPECT_TRUE(t.lauf->Laeuft());
    EXPECT_FALSE(t.lauf->HauptknopfAktiv()) << "the machine is being started";
    if (fall.benutzer)
        fall.benutzer(t);
    // Waits until the run has stopped and the script has either finished or failed. On a time-out
    // the script's log is printed.
    ASSERT_TRUE(t.Bis([&] { return !t.lauf->Laeuft() && (t.fake->Done() || t.fake->Failed()); }))
        << t.fake->Protokoll().join('\n').toStdString();
    // Steps a further 200 ms, so the checks see the state after the steps that follow the run's
    // end.
    t.Warten(200);
    EXPECT_FALSE(t.fake->Failed()) << t.fake->Error().toStdString() << "\n"
                                   << t.fake->Protokoll().join('\n').toStdString();

    std::map<int, TSchuss> plaetze = fall.plaetze;
    // The hand-shot case builds its expected slots here from the final target geometry.
    if (QString::fromUtf8(fall.name).startsWith(QStringLiteral("Zwei Handschüsse"))) {
        // The hand shots in slots 4 and 5, the machine's 4..8 in 6..10.
        plaetze = ZehnPlaetze();
        // Counting down reads each source slot before it is overwritten. Slot 10 gets shot 8 and
        // slot 6 gets shot 4. This leaves slots 4 and 5 for the hand shots.
        for (int n = 10; n >= 6; --n)
            plaetze[n] = plaetze[n - 2];
        plaetze[4] = HandSchuss(t, 110, 95);
        plaetze[5] = HandSchuss(t, 90, 104);
    }
    // All 120 slots are checked, and a slot not listed must hold an empty TSchuss.
    for (int n = 1; n <= 120; ++n) {
        const auto soll = plaetze.find(n);
        if (soll == plaetze.end())
            EXPECT_EQ(t.scheibe.GetSchuss(n), TSchuss{}) << "Platz " << n;
        else
            EXPECT_EQ(t.scheibe.GetSchuss(n), soll->second) << "Platz " << n;
    }
    EXPECT_EQ(t.gespeichert, fall.gespeichert);
    // The save procedure saw the target as it is at the end.
    if (fall.gespeichert > 0) {
        EXPECT_EQ(t.gespeicherteSchuesse, t.scheibe.Schuesse());
    }
    EXPECT_EQ(t.geschlossen, fall.geschlossen);
    // Whatever the ending, the main button is back to Ringlesen and enabled.
    EXPECT_EQ(t.lauf->Hauptknopf(), THauptknopf::Ringlesen);
    EXPECT_TRUE(t.lauf->HauptknopfAktiv());
    EXPECT_EQ(t.nachrichten.texts, fall.nachrichten);

    // The commands the machine received after the settings string, in order.
    QStringList empfangen;
    const QByteArray alles = t.fake->Received();
    // The received bytes are split at CR. Of each piece only the text after its last ENQ is kept.
    for (const QByteArray &zeile : alles.split(kCR)) {
        const int stx = zeile.lastIndexOf(kENQ);
        QByteArray text = stx >= 0 ? zeile.mid(stx + 1) : zeile;
        // Leading ACK, NAK and ENQ bytes are stripped. The last byte before the CR is dropped, and
        // pieces shorter than 2 bytes carry no command.
        while (!text.isEmpty() && (text[0] == kACK || text[0] == kNAK || text[0] == kENQ))
            text.remove(0, 1);
        if (text.size() >= 2)
            empfangen << KalvoText(text.left(text.size() - 1));
    }
    // The log-on's "S" and the settings string come first.
    ASSERT_GE(empfangen.size(), 2) << empfangen.join('|').toStdString();
    EXPECT_EQ(empfangen[0], "S");
    // The second command must be exactly the settings string built from the case's setting.
    EXPECT_EQ(empfangen[1], KommandoBauen(fall.einstellung));
    EXPECT_EQ(empfangen.mid(2), fall.empfangen);
}

// The parameter is a case index, and FallName turns the index and the case name into the test
// name.
INSTANTIATE_TEST_SUITE_P(Ringlesen, KalvoLauf, ::testing::Range(size_t(0), Faelle().size()),
                         [](const ::testing::TestParamInfo<size_t> &info) {
                             return FallName(info.param, Faelle()[info.param].name);
                         });

} // namespace
