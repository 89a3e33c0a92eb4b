// Passes of a final on the simulated machine: Kalvo machines on the
// in-memory line (the whole final of ten passes, and single passes with a
// shot to check, a miss, a skipped lane, an unreadable message, a resumed
// final), TQ 600 and RIKA, and one pass over a pseudo-terminal with the
// fake-machine program.
#include "dfixture.h"

#include "kalvo/lesehilfen.h"
#include "platform/sql.h"
#include "shared/rmansteuerung/blockprotokolle.h"
#include "shared/rmansteuerung/rmansteuerung.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <vector>

using namespace orvo;
using namespace ringlesetest;

namespace {

// The rings of a row R1..R10 as text ("-" for NULL).
QString Ringe(const QSqlRecord &r)
{
    // One entry per final shot, kFinalschuesse in all.
    QStringList out;
    for (int i = 1; i <= kFinalschuesse; ++i) {
        const QVariant v = r.value(QStringLiteral("R%1").arg(i));
        // QString::number drops trailing zeros, so 10.0 prints as "10".
        out << (v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble()));
    }
    return out.join(' ');
}

// --- the whole final on a Kalvo machine ------------------------------------------------------

TEST_F(DurchgangFixture, TenPassesOnAKalvoMachine)
{
    // Three lanes with preliminary results of 390, 389.5 and 389.
    Aufbauen(gtKR30U);
    // Before the first pass the final is in status 1.
    EXPECT_EQ(lauf->Finalstatus(), 1);
    EXPECT_EQ(lauf->Panel1(), "Finalteilnehmer ermitteln");
    EXPECT_EQ(lauf->Finalschuss(), 1);

    // Lane 1 shoots 10.5 each time, lane 2 10.0, lane 3 10.0 and a 10.5 at last:
    // lanes 2 and 3 end on 489.5 each.
    for (int k = 1; k <= kFinalschuesse; ++k) {
        SCOPED_TRACE(k);
        // Only the first pass includes the log-on. Later scripts only declare the protocol again,
        // and every lane's messages are preceded by a Kommando() step.
        QString s = k == 1 ? kKalvoAnmeldung : QStringLiteral("protocol kalvo\n") + Kommando();
        s += KalvoStand("10.5") + Kommando() + KalvoStand("10.0") + Kommando()
             + KalvoStand(k == kFinalschuesse ? "10.5" : "10.0");
        Skript(s);
        ASSERT_TRUE(Durchgang());
        EXPECT_TRUE(maschine->fake->Done()) << maschine->fake->Error().toStdString();
        // The settings string before the pass and before every further lane.
        EXPECT_EQ(Kommandos().count(Einstellkommando()), 3);
        EXPECT_EQ(lauf->Finalstatus(), 2);
        EXPECT_EQ(lauf->Seite(), TFinalSeite::Rangliste);
        if (k < kFinalschuesse) {
            EXPECT_EQ(lauf->Finalschuss(), k + 1);
            EXPECT_EQ(lauf->Panel1(), QStringLiteral("-> Ringlesen %1. Finalschuss").arg(k + 1));
            EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join('|').toStdString();
        }
    }
    EXPECT_EQ(lauf->Finalschuss(), kFinalschuesse);
    EXPECT_EQ(lauf->Panel1(), kTextFinaleBeendet);
    EXPECT_EQ(lauf->Panel0(), kTextDurchgangFertig);
    // The tie produces only the shoot-off message. Earlier passes left the message list empty.
    EXPECT_EQ(meldungen->texts, QStringList{kMeldungStechen});

    EXPECT_EQ(Ringe(Zeile(ids[0])), "10.5 10.5 10.5 10.5 10.5 10.5 10.5 10.5 10.5 10.5");
    EXPECT_EQ(Ringe(Zeile(ids[2])), "10 10 10 10 10 10 10 10 10 10.5");
    // 390 + 10 × 10.5 = 495; 389.5 + 10 × 10 = 489.5; 389 + 100.5 = 489.5.
    EXPECT_EQ(Finalisten(wb), (QStringList{"1/1 vk=390 fin=105 summe=495", "2/2 vk=389.5 fin=100 summe=489.5",
                                            "3/3 vk=389 fin=100.5 summe=489.5"}));
    const QSqlRecord r = Zeile(ids[1]);
    // The dividing ring "100.0" is stored as 10000, a factor of 100, which also turns 25.0 into
    // 2500 and 300.0 into 30000 below.
    EXPECT_EQ(r.value("T7").toInt(), 10000);
    EXPECT_EQ(r.value("W7").toInt(), 2731);   // 30 degrees
    EXPECT_EQ(r.value("F7").toInt(), 1);
    // Storing a shot sets AE_datum.
    EXPECT_FALSE(r.value("AE_datum").isNull());

    // The ranking page lists by total.
    ASSERT_EQ(lauf->Zeilen().size(), 3u);
    // Lane 1 has the highest total and leads the ranking.
    EXPECT_EQ(lauf->Zeilen()[0].Startnr, 1);
    EXPECT_EQ(Einstellkommando(), KommandoBauen(FinalGeraeteeinstellung(Sch_LGES)));

    // A further click asks first; "No" reads nothing.
    meldungen->Reset();
    // The queued "No" answers the question that a click after the last shot asks.
    meldungen->Answer(MsgResult::No);
    lauf->StatusKlick();
    EXPECT_FALSE(lauf->FinalLaeuft());
    EXPECT_EQ(meldungen->texts, QStringList{kFrageZehnterNochmal});
}

// --- single passes on a Kalvo machine ---------------------------------------------------------

struct KalvoFall {
    const char *name;
    int vorherSchuesse;                       // shots every row holds before the pass
    QString skript;                           // after the log-on
    // Runs after the pass has started, and may be empty.
    std::function<void(DurchgangFixture &)> benutzer;
    QStringList ringe;                        // R1..R10 of lanes 1 and 2 afterwards
    QStringList kommandos;                    // commands after the log-on's "S", without the settings strings
    QStringList texte;                        // messages to the user
    TSpalten lane1 = {};                      // further columns of lane 1
};

// The parameter is an index into KalvoFaelle().
class KalvoDurchgang : public DurchgangFixture, public ::testing::WithParamInterface<int> {};

std::vector<KalvoFall> KalvoFaelle()
{
    std::vector<KalvoFall> f;
    // Status 'K' is stored with flags 17 instead of 1, and the program sends kKommandoPruefschuss.
    // The dividing ring 300.0 becomes 30000 and the angle 90 becomes 8192.
    f.push_back({"K-Schuss wird mit Flags 17 gespeichert und bestätigt", 0,
                 KalvoStand("9.7", "300.0", "90.0", 'K') + Kommando() + Kommando() + KalvoStand("10.2"), {},
                 {"9.7 - - - - - - - - -", "10.2 - - - - - - - - -"}, {kKommandoPruefschuss}, {},
                 {{"F1", 17}, {"T1", 30000}, {"W1", 8192}}});
    // A ring of 0 is stored with angle 4096, the value for 45, although the message sent 0.0.
    // FinErg stays 0 and Summe stays the preliminary 390.
    f.push_back({"Fehlschuss: Teiler von Ring 0, Winkel 45", 0,
                 KalvoStand("0.0", "0.0", "0.0") + Kommando() + KalvoStand("10.2"), {},
                 {"0 - - - - - - - - -", "10.2 - - - - - - - - -"}, {}, {},
                 {{"F1", 1}, {"W1", 4096}, {"FinErg", 0.0}, {"Summe", 390.0}}});
    // Lane 1 only reports WSC=1. The click while "Bitte Scheibe einlegen" shows makes the driver
    // send ABR, and lane 1's row gets no shot and no AE_datum.
    f.push_back({"Stand 1 übergehen: ABR, die Zeile bleibt", 0,
                 Meldung("WSC=1") + Kommando() + Kommando() + KalvoStand("10.2"),
                 [](DurchgangFixture &t) {
                     ASSERT_TRUE(t.Bis([&] { return t.lauf->Panel2() == "Bitte Scheibe einlegen"; }));
                     EXPECT_EQ(t.lauf->Finalstatus(), 3);
                     EXPECT_EQ(t.lauf->Panel1(), " Stand 1 übergehen");
                     EXPECT_EQ(t.lauf->Panel0(), "Stand: 1Scheibeeinlegen (Schütze1)");
                     t.lauf->StatusKlick();
                 },
                 {"- - - - - - - - - -", "10.2 - - - - - - - - -"}, {"ABR"}, {},
                 {{"AE_datum", QVariant()}, {"Summe", 390.0}}});
    // The ring field "zehn" cannot be read, so lane 1 gets nothing and one message names the raw
    // text and lane 1. Lane 2 is still read.
    f.push_back({"Unlesbare Schussmeldung: der Stand bleibt leer, der Durchgang endet", 0,
                 Meldung("WSC=1") + Meldung("STA") + Meldung("SCH=1;zehn;100.0;30.0;G") + Kommando()
                     + KalvoStand("10.2"),
                 {}, {"- - - - - - - - - -", "10.2 - - - - - - - - -"}, {},
                 {kMeldungSchussUnlesbar.arg("SCH=1;zehn;100.0;30.0;G").arg(1)}, {}});
    // Four earlier shots of 10 each, then 9.9, give FinErg 40 + 9.9 = 49.9 and Summe 390 + 49.9 =
    // 439.9. F3 = 1 shows that the earlier shots were kept.
    f.push_back({"Fortsetzung: der 5. Schuss, 1 bis 4 bleiben", 4,
                 KalvoStand("9.9") + Kommando() + KalvoStand("10.1"), {},
                 {"10 10 10 10 9.9 - - - - -", "10 10 10 10 10.1 - - - - -"}, {}, {},
                 {{"FinErg", 49.9}, {"Summe", 439.9}, {"F3", 1}}});
    return f;
}

TEST_P(KalvoDurchgang, OnePass)
{
    // A copy, because the vector from KalvoFaelle() is a temporary.
    const KalvoFall fall = KalvoFaelle()[std::size_t(GetParam())];
    SCOPED_TRACE(fall.name);
    Aufbauen(gtKR30U, 2);
    // Writes the earlier shots into every row. FinErg ends at 10 × vorherSchuesse and Summe at
    // Vorkampf plus that.
    for (int id : ids)
        for (int i = 1; i <= fall.vorherSchuesse; ++i)
            db::Ausfuehren(db(), QStringLiteral("UPDATE Scheibenfin SET R%1 = 10, F%1 = 1, T%1 = 1000, W%1 = 0, "
                                                "FinErg = %2, Summe = Vorkampf + %2 WHERE Sch_id = :id")
                                     .arg(i)
                                     .arg(i * 10),
                                 {{":id", id}});
    // Reconnects so that the final's logic reads the rows just written, and its next shot follows
    // them.
    Verbinden(gtKR30U);
    EXPECT_EQ(lauf->Finalschuss(), fall.vorherSchuesse + 1);
    Skript(kKalvoAnmeldung + fall.skript);
    lauf->SetFinalschuss(lauf->Finalschuss());
    lauf->SeiteWechseln(TFinalSeite::Auswertung);   // the page starts the pass
    ASSERT_TRUE(lauf->FinalLaeuft());
    if (fall.benutzer)
        fall.benutzer(*this);
    ASSERT_TRUE(Bis([this] { return !lauf->FinalLaeuft(); }));
    EXPECT_TRUE(maschine->fake->Done()) << maschine->fake->Error().toStdString();
    EXPECT_EQ((QStringList{Ringe(Zeile(ids[0])), Ringe(Zeile(ids[1]))}), fall.ringe);
    QStringList k = Kommandos();
    // The settings strings are removed so that the cases list only the other commands.
    k.removeAll(Einstellkommando());
    k.removeFirst();   // the log-on's probe "S"
    EXPECT_EQ(k, fall.kommandos);
    EXPECT_EQ(meldungen->texts, fall.texte);
    SpaltenPruefen(Zeile(ids[0]), fall.lane1);
    // Whatever happened, the next pass may start.
    EXPECT_EQ(lauf->Finalstatus(), 2);
    // The shot advances by one even after a skipped or unreadable lane.
    EXPECT_EQ(lauf->Finalschuss(), fall.vorherSchuesse + 2);
}

// Each test name is the index, then up to 30 letters and digits of the case name. Other bytes,
// such as spaces, punctuation and the bytes of umlauts, are dropped.
INSTANTIATE_TEST_SUITE_P(Finale, KalvoDurchgang, ::testing::Range(0, int(KalvoFaelle().size())),
                         [](const ::testing::TestParamInfo<int> &info) {
                             std::string s;
                             for (const char c : std::string(KalvoFaelle()[std::size_t(info.param)].name))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     s += c;
                             return std::to_string(info.param) + "_" + s.substr(0, 30);
                         });

TEST_F(DurchgangFixture, ClosingDuringAPassStopsTheMachineAndFreesTheNextPass)
{
    Aufbauen(gtKR30U, 2);
    // After WSC=1 the script waits for the driver's ABR frame and acknowledges it.
    Skript(kKalvoAnmeldung + Meldung("WSC=1") + "expect <ENQ>\nsend <STX>\nexpect frame(\"ABR\")\nsend <ACK>\n");
    // With no ranking rows, the click in status 1 starts nothing.
    lauf->StatusKlick();   // status 1: determines nothing without a ranking
    EXPECT_FALSE(lauf->FinalLaeuft());
    lauf->SeiteWechseln(TFinalSeite::Auswertung);
    ASSERT_TRUE(Bis([this] { return lauf->Panel2() == "Bitte Scheibe einlegen"; }));
    // Closing during the pass ends it. The script then requires the ABR, and the port is closed
    // afterwards.
    lauf->Schliessen(true);
    EXPECT_FALSE(lauf->FinalLaeuft());
    EXPECT_TRUE(lauf->FinalBeenden());
    ASSERT_TRUE(Bis([this] { return maschine->fake->Done() && !maschine->port->offen; }, 20000))
        << maschine->fake->Error().toStdString();
    // The abandoned pass stored no shot.
    EXPECT_EQ(Ringe(Zeile(ids[0])), "- - - - - - - - - -");
}

// --- TQ 600 and RIKA ------------------------------------------------------------------------

struct BlockFall {
    const char *name;
    int geraetetyp;
    QString skript;
    // The test compares these bytes as a prefix of what the driver sent.
    QByteArray gesendet;        // every byte the driver sent
};

TEST_F(DurchgangFixture, OnePassOnBlockMachines)
{
    using namespace lesetest;
    const QByteArray esc = QByteArray(1, '\x1b');
    const std::vector<BlockFall> faelle = {
        {"TQ 600: ein Block je Stand", gtTQRika,
         "protocol tq600\nexpect <0xB2>\nexpect <ENQ>\nsend frame(record(10.3 25.0 0 25))\nexpect <ACK>\n"
         "expect <ENQ>\nsend frame(record(9.8 120.5 120 -11))\nexpect <ACK>\nexpect <0xD0>\n",
         B2 + ENQ + ACK + ENQ + ACK + D0},
        {"RIKA: S1 und Z3, dann ein Block je Stand", gtRika,
         "protocol rika\nexpect <0xD3>\nsend \"RIKA\"\nexpect <ESC> \"S1\" <CR>\nexpect <ESC> \"Z3\" <CR>\n"
         "expect <SYN>\nsend frame(record(10.3 25.0 0 25))\nexpect <FF>\n"
         "expect <SYN>\nsend frame(record(9.8 120.5 120 -11))\nexpect <FF>\nexpect <0xD0>\n",
         D3 + esc + "S1\r" + esc + "Z3\r" + SYN + FF + SYN + FF + D0},
    };
    for (const BlockFall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        // The final is built only for the first case, and later cases reuse its discipline and
        // rows.
        if (wb == 0)
            Aufbauen(fall.geraetetyp, 2);
        // Clears shot 1 so that each case reads the first shot again.
        db::Ausfuehren(db(), QStringLiteral("UPDATE Scheibenfin SET R1 = NULL, F1 = NULL, T1 = NULL, W1 = NULL"));
        // Reconnects the final's logic on this case's machine type.
        Verbinden(fall.geraetetyp);
        meldungen->Reset();
        Skript(fall.skript);
        EXPECT_EQ(lauf->Finalschuss(), 1);
        lauf->SeiteWechseln(TFinalSeite::Auswertung);
        ASSERT_TRUE(lauf->FinalLaeuft());
        ASSERT_TRUE(Bis([this] { return !lauf->FinalLaeuft(); }));
        ASSERT_TRUE(Bis([this] { return maschine->fake->Done(); }, 3000)) << maschine->fake->Error().toStdString();
        // Only the leading bytes are compared, so bytes sent after the script are ignored.
        EXPECT_EQ(maschine->Gesendet().left(fall.gesendet.size()), fall.gesendet);
        EXPECT_EQ(Ringe(Zeile(ids[0])), "10.3 - - - - - - - - -");
        EXPECT_EQ(Ringe(Zeile(ids[1])), "9.8 - - - - - - - - -");
        // The record's 25.0 is stored as 2500.
        EXPECT_EQ(Zeile(ids[0]).value("T1").toInt(), 2500);
        EXPECT_EQ(Zeile(ids[0]).value("F1").toInt(), 1);
        EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join('|').toStdString();
        EXPECT_EQ(lauf->Finalschuss(), 2);
        // Closes the pass so the next case can connect afresh.
        lauf->Schliessen(true);
    }
}

// Skipping a lane on a block machine skips that lane only: the next lane is read.
TEST_F(DurchgangFixture, SkippingALaneOnATQMachineReadsTheNextLane)
{
    using namespace lesetest;
    Aufbauen(gtTQRika, 2);
    // The script does not answer the first ENQ, which is lane 1, and answers the second, which is
    // lane 2.
    Skript("protocol tq600\nexpect <0xB2>\nexpect <ENQ>\nexpect <ENQ>\n"
           "send frame(record(9.8 120.5 120 -11))\nexpect <ACK>\nexpect <0xD0>\n");
    lauf->SeiteWechseln(TFinalSeite::Auswertung);
    ASSERT_TRUE(lauf->FinalLaeuft());
    // The driver has asked for lane 1, so the status bar now offers to skip that lane.
    ASSERT_TRUE(Bis([this] { return maschine->Gesendet().contains(ENQ); }));
    EXPECT_EQ(lauf->Panel1(), " Stand 1 übergehen");
    lauf->StatusKlick();
    ASSERT_TRUE(Bis([this] { return !lauf->FinalLaeuft(); }));
    EXPECT_TRUE(maschine->fake->Done()) << maschine->fake->Error().toStdString();
    EXPECT_EQ(Ringe(Zeile(ids[0])), "- - - - - - - - - -");
    EXPECT_TRUE(Zeile(ids[0]).value("AE_datum").isNull());
    EXPECT_EQ(Ringe(Zeile(ids[1])), "9.8 - - - - - - - - -");
    EXPECT_EQ(lauf->Finalstatus(), 2);
}

// --- over a pseudo-terminal ---------------------------------------------------------------------

TEST_F(DurchgangFixture, OnePassOverAPseudoTerminal)
{
    Aufbauen(gtKR30U, 2);
    // The machine's side of the pass as a script for the fake-machine program.
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const QString skript = ordner.filePath("finale.txt");
    {
        QFile datei(skript);
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write(QString(QStringLiteral("timeout 20000\n") + kKalvoAnmeldung + KalvoStand("10.4") + Kommando()
                            + KalvoStand("9.6"))
                        .toUtf8());
    }
    QProcess proc;
    // The program serves the script on a pseudo-terminal and announces the device path on stdout.
    // --exit is passed along with the script.
    proc.start(QStringLiteral(FAKE_MACHINE_EXE), {QStringLiteral("--exit"), skript});
    ASSERT_TRUE(proc.waitForStarted(5000));
    QString geraet;
    QElapsedTimer zeit;
    zeit.start();
    // Reads stdout for up to 5 seconds until the "Gerät: " line gives the device path.
    while (geraet.isEmpty() && zeit.elapsed() < 5000) {
        proc.waitForReadyRead(20);
        while (proc.canReadLine()) {
            const QString zeile = QString::fromUtf8(proc.readLine()).trimmed();
            if (zeile.startsWith(QStringLiteral("Gerät: ")))
                geraet = zeile.mid(7);
        }
    }
    ASSERT_FALSE(geraet.isEmpty()) << proc.readAllStandardError().toStdString();

    // A real driver on that device, this time without the in-memory line.
    TRMFesteEinstellungen einstellungen({gtKR30U, geraet, false});
    TFRMAnsteuerung treiber(einstellungen, *meldungen);
    TZielscheibe ziel;
    TFinalDurchgang pty(*finale, treiber, ziel, *meldungen);
    pty.Geraeteeinstellung = FinalGeraeteeinstellung(Sch_LGES);
    pty.Aktivieren();
    pty.SeiteWechseln(TFinalSeite::Auswertung);
    ASSERT_TRUE(pty.FinalLaeuft());
    zeit.restart();
    // The real event loop drives the driver here, for up to 30 seconds, instead of Schritt.
    while (pty.FinalLaeuft() && zeit.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(pty.FinalLaeuft());
    // The machine's script ends with the last message's acknowledgement; the
    // window closes only then (the program keeps answering meanwhile).
    zeit.restart();
    // Waits up to 15 seconds for the program to exit, and keeps processing events so the driver
    // goes on acknowledging.
    while (proc.state() != QProcess::NotRunning && zeit.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        proc.waitForFinished(20);
    }
    const bool beendet = proc.state() == QProcess::NotRunning;
    pty.Schliessen(true);
    const QString protokoll = QString::fromUtf8(proc.readAllStandardOutput());
    ASSERT_TRUE(beendet) << protokoll.toStdString();
    // Exit code 0 means that the program completed the whole script.
    EXPECT_EQ(proc.exitCode(), 0) << protokoll.toStdString();
    EXPECT_EQ(Ringe(Zeile(ids[0])), "10.4 - - - - - - - - -");
    EXPECT_EQ(Ringe(Zeile(ids[1])), "9.6 - - - - - - - - -");
    EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join('|').toStdString();
}

} // namespace
