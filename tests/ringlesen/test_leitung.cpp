// The reading window when the machine's line goes away in the middle of a
// run (the cable or the USB adapter pulled: the line hangs up). The run ends
// at once, the user reads one message after the other (the dialogs stay
// open a while here, so that a second one opened on top of the first would
// show), and the shots read are kept only when the user says so.
#include "ringlesenfixture.h"

#include "support/testsupport.h"

#include <vector>

using namespace orvo;
using namespace ringlesetest;

namespace {

using TModal = lesetest::TModaleMeldungen<testing_support::ScriptedMessages>;

const QString kWsc10 = Meldung(QStringLiteral("WSC=10")) + Meldung(QStringLiteral("STA"));

// A shot the shooter had before the reading (league program: a continued run).
const TSchuss kVorher = S(100.0f, 10.0f, 10.0f, kFlagsErkannt);

struct KalvoLeitungsFall {
    const char *name;
    bool speichern;              // a save procedure (result capture)
    bool modal;                  // a caller takes the target's shots (league match): continued run, 10 shots kept
    int schuesseVorDemAuflegen;  // shots the machine sent before the line went
    std::optional<MsgResult> antwort;   // to "Speichern ?"
    bool frage;                  // "Speichern ?" is asked
    int gespeichert;             // calls of the save procedure
    bool neueBleiben;            // the shots read stay in the target
};

void PrintTo(const KalvoLeitungsFall &f, std::ostream *os) { *os << f.name; }

class KalvoLeitung : public ::testing::TestWithParam<KalvoLeitungsFall> {};

TEST_P(KalvoLeitung, EndetDenLaufMitEinerMeldungNachDerAnderen)
{
    const KalvoLeitungsFall &f = GetParam();
    TModal dialoge;
    LeseFixture t(gtKR30U, &dialoge);
    QString skript = kKalvoAnmeldung + kWsc10;
    const char *ringe[] = {"10.4", "9.8", "10.7"};
    for (int n = 1; n <= f.schuesseVorDemAuflegen; ++n)
        skript += Schuss(n, ringe[n - 1], "125.0", "12.5");
    t.SkriptLaden(skript + QStringLiteral("wait 60000\n"));
    if (f.antwort) {
        dialoge.Answer(MsgResult::Ok);   // the message about the line
        dialoge.Answer(*f.antwort);
    }
    TSchussArray vorher;
    if (f.modal) {
        t.lauf->Modal = true;
        t.lauf->Fortsetzen = true;
        t.lauf->FortsetzungZaehltWeiter = true;
        for (int n = 1; n <= 10; ++n)
            t.scheibe.SetSchuss(n, kVorher);
        vorher = t.scheibe.Schuesse();
    }
    t.Oeffnen(Einstellung(30, 10, 1), f.speichern);
    t.lauf->BitBtnRinglesenClick();
    // The machine has evaluated (STA) and sent its shots; the run waits for more.
    const int erster = f.modal ? 11 : 1;
    ASSERT_TRUE(t.Bis([&] {
        return t.lauf->Hinweis() == kTextAuswertungLaeuft && t.fake->Running()
               && (f.schuesseVorDemAuflegen == 0
                   || t.scheibe.GetSchuss(erster + f.schuesseVorDemAuflegen - 1).Flags != 0);
    }));
    t.Warten(200);
    ASSERT_TRUE(t.lauf->Laeuft());
    t.port->protokoll.clear();

    // The line hangs up.
    t.programm->Auflegen();
    ASSERT_TRUE(t.Bis([&] { return t.geschlossen.has_value(); }, 2000));
    EXPECT_EQ(*t.geschlossen, TFensterErgebnis::Abbrechen);
    EXPECT_FALSE(t.lauf->Laeuft());
    EXPECT_EQ(t.lauf->Hauptknopf(), THauptknopf::Ringlesen);
    EXPECT_EQ(t.lauf->Hinweis(), kTextKlickenSieAufRinglesen);

    QStringList erwartet{t.treiber->VerbindungUnterbrochenMeldung()};
    if (f.frage)
        erwartet << kTextSpeichernFrage;
    EXPECT_EQ(dialoge.texts, erwartet);
    EXPECT_TRUE(dialoge.uebereinander.isEmpty()) << dialoge.uebereinander.join('\n').toStdString();
    EXPECT_TRUE(erwartet.first().contains(QStringLiteral("von der Schnittstelle COM3 kommt nichts mehr an")))
        << erwartet.first().toStdString();
    EXPECT_TRUE(erwartet.first().contains(QStringLiteral("Bitte prüfen Sie das Kabel")));

    // The port is closed and stays so: nothing is sent to the line that went
    // (no "ABR"), and the next start logs the machine on from the beginning.
    EXPECT_EQ(t.port->protokoll, QStringList{QStringLiteral("zu")});
    EXPECT_FALSE(t.treiber->Gestartet());
    EXPECT_FALSE(t.treiber->Beschaeftigt());

    EXPECT_EQ(t.gespeichert, f.gespeichert);
    if (f.gespeichert > 0) {
        EXPECT_EQ(t.gespeicherteSchuesse[f.schuesseVorDemAuflegen].Flags, kFlagsErkannt);
    }
    for (int n = erster; n < erster + f.schuesseVorDemAuflegen; ++n)
        EXPECT_EQ(t.scheibe.GetSchuss(n).Flags != 0, f.neueBleiben) << "slot " << n;
    if (f.modal && !f.neueBleiben) {
        EXPECT_EQ(t.scheibe.Schuesse(), vorher) << "the shooter keeps what he had before the reading";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, KalvoLeitung,
    ::testing::Values(
        KalvoLeitungsFall{"ErfassungGespeichert", true, false, 2, MsgResult::Ok, true, 1, true},
        KalvoLeitungsFall{"ErfassungNichtGespeichert", true, false, 2, MsgResult::Cancel, true, 0, true},
        KalvoLeitungsFall{"ErfassungVorDemErstenSchuss", true, false, 0, std::nullopt, false, 0, true},
        KalvoLeitungsFall{"OhneSpeichern", false, false, 2, std::nullopt, false, 0, true},
        KalvoLeitungsFall{"LigaUebernommen", false, true, 3, MsgResult::Ok, true, 0, true},
        KalvoLeitungsFall{"LigaVerworfen", false, true, 3, MsgResult::Cancel, true, 0, false}),
    [](const ::testing::TestParamInfo<KalvoLeitungsFall> &info) { return std::string(info.param.name); });

// The user clicks "Abbrechen" on a line that went unnoticed (the cancel's
// "ABR" finds the write failing): the message about the line, then the
// question, one after the other.
TEST(KalvoLeitung, AbbrechenAufToterLeitung)
{
    TModal dialoge;
    LeseFixture t(gtKR30U, &dialoge);
    t.SkriptLaden(kKalvoAnmeldung + kWsc10 + Schuss(1, "10.4", "125.0", "12.5") + QStringLiteral("wait 60000\n"));
    dialoge.Answer(MsgResult::Ok);
    t.Oeffnen(Einstellung(30, 10, 1));
    t.lauf->BitBtnRinglesenClick();
    ASSERT_TRUE(t.Bis([&] { return t.lauf->Schussnummer() == 1 && t.scheibe.GetSchuss(1).Flags != 0; }));
    // The button comes back a few seconds after "STA".
    t.Warten(5100);
    ASSERT_TRUE(t.lauf->HauptknopfAktiv());
    t.programm->Close();   // writes fail from now on; no hang-up is reported
    t.lauf->HauptknopfKlick();
    ASSERT_TRUE(t.Bis([&] { return t.geschlossen.has_value(); }, 2000));
    EXPECT_EQ(dialoge.texts, (QStringList{t.treiber->VerbindungUnterbrochenMeldung(), kTextSpeichernFrage}));
    EXPECT_TRUE(dialoge.uebereinander.isEmpty()) << dialoge.uebereinander.join('\n').toStdString();
    EXPECT_EQ(t.gespeichert, 1);
    EXPECT_FALSE(t.lauf->Laeuft());
}

// A line that goes while no run waits for it: the port closes without a
// word, and the next start opens it anew.
TEST(KalvoLeitung, OhneLaufWirdNurGeschlossen)
{
    TModal dialoge;
    LeseFixture t(gtKR30U, &dialoge);
    t.SkriptLaden(kKalvoAnmeldung + kWsc10 + Schuss(1, "10.4", "125.0", "12.5") + Meldung(QStringLiteral("WSE"))
                  + QStringLiteral("wait 60000\n"));
    t.Oeffnen(Einstellung(1, 10, 1));
    t.lauf->BitBtnRinglesenClick();
    ASSERT_TRUE(t.Bis([&] { return t.gespeichert == 1 && !t.lauf->Laeuft(); }));
    ASSERT_TRUE(t.port->offen);
    t.programm->Auflegen();
    t.Warten(200);
    EXPECT_FALSE(t.port->offen);
    EXPECT_FALSE(t.treiber->Gestartet());
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('\n').toStdString();
    EXPECT_FALSE(t.geschlossen.has_value());
}

// TQ 600 and RIKA block runs: the line goes after the first block, between
// two polls or in the middle of the second block.
struct BlockLeitungsFall {
    const char *name;
    int geraet;
    QString skript;
    bool modal;
    MsgResult antwort;
};

void PrintTo(const BlockLeitungsFall &f, std::ostream *os) { *os << f.name; }

class BlockLeitung : public ::testing::TestWithParam<BlockLeitungsFall> {};

const QString kTqBlock = QStringLiteral(
    "frame(record(10.3 25.0 0 500) record(9.8 120.5 500 0) record(10.0 50.0 0 -50) record(8.4 600.0 -600 0) "
    "record(10.9 2.0 0 2))");
const QString kRikaBlock = QStringLiteral("frame(record(10.4 123.4 0 500) record(9.8 280.0 280 0))");

TEST_P(BlockLeitung, EndetDenLaufMitEinerMeldungNachDerAnderen)
{
    const BlockLeitungsFall &f = GetParam();
    TModal dialoge;
    LeseFixture t(f.geraet, &dialoge);
    t.SkriptLaden(f.skript);
    dialoge.Answer(MsgResult::Ok);   // the message about the line
    dialoge.Answer(f.antwort);
    TSchussArray vorher;
    if (f.modal) {
        t.lauf->Modal = true;
        t.lauf->Fortsetzen = true;
        for (int n = 1; n <= 10; ++n)
            t.scheibe.SetSchuss(n, kVorher);
        vorher = t.scheibe.Schuesse();
    }
    t.Oeffnen(Einstellung(20, 10, 1, Sch_LP), !f.modal);
    t.lauf->BitBtnRinglesenClick();
    const int erster = f.modal ? 11 : 1;
    ASSERT_TRUE(t.Bis([&] { return t.scheibe.GetSchuss(erster + 1).Flags != 0 && t.fake->Running(); }));
    // The machine is in the middle of what its script does next.
    t.Warten(700);
    ASSERT_TRUE(t.lauf->Laeuft());
    t.programm->Auflegen();
    ASSERT_TRUE(t.Bis([&] { return t.geschlossen.has_value(); }, 2000));
    EXPECT_EQ(dialoge.texts, (QStringList{t.treiber->VerbindungUnterbrochenMeldung(), kTextSpeichernFrage}));
    EXPECT_TRUE(dialoge.uebereinander.isEmpty()) << dialoge.uebereinander.join('\n').toStdString();
    EXPECT_FALSE(t.lauf->Laeuft());
    EXPECT_FALSE(t.port->offen);
    EXPECT_FALSE(t.treiber->TQGestartet());
    EXPECT_EQ(t.modalOK, 0);
    if (f.modal) {
        if (f.antwort == MsgResult::Ok) {
            EXPECT_NE(t.scheibe.GetSchuss(erster).Flags, 0);
        } else {
            EXPECT_EQ(t.scheibe.Schuesse(), vorher) << "the shooter keeps what he had before the reading";
        }
    } else {
        EXPECT_EQ(t.gespeichert, f.antwort == MsgResult::Ok ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, BlockLeitung,
    ::testing::Values(
        BlockLeitungsFall{"TQ600ZwischenZweiBloecken", gtTQRika,
                          QStringLiteral("protocol tq600\ntimeout 60000\nexpect <0xB2>\nexpect <ENQ>\nsend %1\n"
                                         "expect <ACK>\nwait 60000\n")
                              .arg(kTqBlock),
                          false, MsgResult::Ok},
        BlockLeitungsFall{"KR40ImZweitenBlock", gtKR40,
                          QStringLiteral("protocol tq600\ntimeout 60000\nexpect <0xB2>\nexpect <ENQ>\nsend %1\n"
                                         "expect <ACK>\nexpect <ENQ>\nsend <STX> \"   0 0 0 0 0 0 0 0\"\nwait 60000\n")
                              .arg(kTqBlock),
                          false, MsgResult::Cancel},
        BlockLeitungsFall{"RikaZwischenZweiBloecken", gtRika,
                          QStringLiteral("protocol rika\ntimeout 60000\nexpect <0xD3>\nsend \"RIKA\"\n"
                                         "expect <ESC> \"Z2\" <CR>\nexpect <SYN>\nsend %1\nexpect <FF>\nwait 60000\n")
                              .arg(kRikaBlock),
                          false, MsgResult::Ok},
        BlockLeitungsFall{"LigaTQ600Verworfen", gtTQRika,
                          QStringLiteral("protocol tq600\ntimeout 60000\nexpect <0xB2>\nexpect <ENQ>\nsend %1\n"
                                         "expect <ACK>\nwait 60000\n")
                              .arg(kTqBlock),
                          true, MsgResult::Cancel},
        BlockLeitungsFall{"LigaRikaUebernommen", gtRika,
                          QStringLiteral("protocol rika\ntimeout 60000\nexpect <0xD3>\nsend \"RIKA\"\n"
                                         "expect <ESC> \"Z2\" <CR>\nexpect <SYN>\nsend %1\nexpect <FF>\nwait 60000\n")
                              .arg(kRikaBlock),
                          true, MsgResult::Ok}),
    [](const ::testing::TestParamInfo<BlockLeitungsFall> &info) { return std::string(info.param.name); });

} // namespace
