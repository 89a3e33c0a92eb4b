// Readings from the machine in the league program: where a continued
// reading puts the machine's shots (Kalvo and block runs, on the simulated
// machine), and whole readings of a shooter in Falkett's match window over a
// pseudo-terminal with the fake-machine program.
#include "fenstertest.h"
#include "kalvo/lesehilfen.h"
#include "league/fenster/fopenform.h"
#include "league/fenster/formsetup.h"
#include "league/fenster/mainform.h"
#include "league/fenster/mdichild.h"
#include "league/fenster/programm/falkettprogramm.h"
#include "ligatest.h"
#include "ringlesen/ringlesenfixture.h"
#include "shared/fenster/ringlesen/tformringlesen.h"
#include "shared/fenster/targets/scheibe.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace orvo;
using namespace orvo::liga;
using namespace ringlesetest;
using liga_test::BeiNaechstemDialog;

namespace {

const QString kWsc10 = Meldung(QStringLiteral("WSC=10")) + Meldung(QStringLiteral("STA"));
const TSchuss kBehalten = S(100.0f, 10.0f, 10.0f, kFlagsErkannt);
const TSchuss kFehlschuss = S(5000.0f, 45.0f, 0.0f, kFlagsErkannt);

} // namespace

TEST(LigaFortsetzung, MachineShotsGoAfterTheLastSeriesThatHoldsAShot)
{
    struct Fall {
        const char *name;
        int zwischensumme;
        int gesamtschuss;
        std::vector<int> belegt;          // slots holding a shot
        std::vector<int> fehlschuesse;    // ... of them misses (ring 0)
        int serie;                        // Fortsetzungsserie
        int versatz;                      // added to the machine's shot numbers
    };
    const std::vector<Fall> faelle = {
        {"leer", 10, 40, {}, {}, 1, 0},
        {"Schuss 1 fehlt, Schuss 5 bleibt", 10, 40, {5}, {}, 1, 0},
        {"zwölf Schuss", 10, 40, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}, 3, 20},
        {"Fehlschuss eröffnet die zweite Serie", 10, 40, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {11}, 3, 20},
        {"Fehlschuss als erster Schuss", 10, 40, {1}, {1}, 2, 10},
        {"Fünferserien", 5, 20, {1, 2, 3, 4, 5, 6, 7}, {}, 3, 10},
        {"ohne Zwischensumme", 0, 15, {2, 3}, {}, 1, 0},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        LeseFixture t;
        t.scheibe.SetVariante(TScheibenVariante::Liga);
        t.SkriptLaden(kKalvoAnmeldung + kWsc10 + Schuss(1, "10.4", "125.0", "12.5") + Schuss(2, "9.8", "280.0", "97.0")
                      + Meldung(QStringLiteral("WSE")));
        t.Oeffnen(Einstellung(fall.gesamtschuss, fall.zwischensumme, 1), false);
        for (const int n : fall.belegt) {
            const bool fehl = std::find(fall.fehlschuesse.begin(), fall.fehlschuesse.end(), n) != fall.fehlschuesse.end();
            t.scheibe.SetSchuss(n, fehl ? kFehlschuss : kBehalten);
        }
        const TSchussArray vorher = t.scheibe.Schuesse();
        t.lauf->Fortsetzen = true;
        t.lauf->FortsetzungZaehltWeiter = true;
        t.lauf->BitBtnRinglesenClick();
        EXPECT_EQ(t.lauf->Fortsetzungsserie, fall.serie);
        EXPECT_EQ(t.lauf->Fortsetzungsversatz(), fall.versatz);
        ASSERT_TRUE(t.Bis([&] { return !t.lauf->Laeuft(); }));
        // Shot 1 of the machine never wipes what the shooter had.
        for (int n = 1; n <= 120; ++n) {
            if (n == fall.versatz + 1)
                EXPECT_EQ(t.scheibe.GetSchuss(n), S(125.0f, 12.5f, 10.4f, 1)) << n;
            else if (n == fall.versatz + 2)
                EXPECT_EQ(t.scheibe.GetSchuss(n), S(280.0f, 97.0f, 9.8f, 1)) << n;
            else
                EXPECT_EQ(t.scheibe.GetSchuss(n), vorher[n]) << "slot " << n << " is kept";
        }
        EXPECT_TRUE(t.nachrichten.texts.isEmpty()) << t.nachrichten.texts.join('\n').toStdString();
        t.lauf->FormClose();
    }
}

TEST(LigaFortsetzung, ABlockRunContinuesAfterTheKeptShots)
{
    LeseFixture t(gtTQRika);
    const QString fuenf = QStringLiteral(
        "frame(record(10.3 25.0 0 500) record(9.8 120.5 500 0) record(10.0 50.0 0 -50) record(8.4 600.0 -600 0) "
        "record(10.9 2.0 0 2))");
    t.SkriptLaden(QStringLiteral("protocol tq600\ntimeout 60000\nexpect <0xB2>\nexpect <ENQ>\nsend %1\nexpect <ACK>\n"
                                 "expect <ENQ>\nsend %1\nexpect <ACK>\nexpect <0xD0>\n")
                      .arg(fuenf));
    t.Oeffnen(Einstellung(20, 5, 1, Sch_LP), false);
    for (int n = 1; n <= 7; ++n)
        t.scheibe.SetSchuss(n, kBehalten);
    t.lauf->Fortsetzen = true;
    t.lauf->FortsetzungZaehltWeiter = true;
    t.lauf->BitBtnRinglesenClick();
    ASSERT_TRUE(t.Bis([&] { return !t.lauf->Laeuft() && t.fake->Done(); }));
    EXPECT_EQ(t.modalOK, 1) << "the run completed";
    // Series 1 and 2 hold shots: the blocks fill slots 11 to 20.
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(t.scheibe.GetSchuss(n), kBehalten) << n;
    for (int n = 8; n <= 10; ++n)
        EXPECT_EQ(t.scheibe.GetSchuss(n), TSchuss{}) << n;
    EXPECT_EQ(t.scheibe.GetSchuss(11).Ring, 10.3f);
    EXPECT_EQ(t.scheibe.GetSchuss(16).Ring, 10.3f);
    EXPECT_EQ(t.scheibe.GetSchuss(20).Ring, 10.9f);
    EXPECT_EQ(t.scheibe.GetSchuss(21), TSchuss{});
    t.lauf->FormClose();
}

// --- Falkett over a pseudo-terminal ----------------------------------------------------

namespace {

const QByteArray kHeimmannschaft = "[1]\r\nMann_ident=4711\r\nBezeichnung=Erste\r\nKlasse=A\r\nGruppe=2\r\n"
                                   "Liga=Kreisliga\r\nMannschaftstaerke=2\r\nOMannschafts=0\r\nSchussanzahl=40\r\n"
                                   "Schussanzahl_Serie=10\r\nKalvo=SCH=LGES;RIA=ZR;SSC=1;SZI=10;SGE=40;\r\n"
                                   "T1=Meier, Hans;12345678;Jugend\r\nT2=Huber, Eva;23456789;\r\n";

// The rings of the example script, slot by slot.
double ScriptRing(int slot)
{
    const double ringe[] = {10.4, 9.8, 10.7, 8.9, 10.1, 9.3, 10.9, 9.6, 10.0, 9.9};
    return ringe[(slot - 1) % 10] - (slot > 20 ? 0.1 * ((slot / 3) % 3) : 0.0);
}

// A match day over a pseudo-terminal: the fake machine plays `skript`,
// Falkett starts in a fresh folder with the home team `heim` on that port,
// `zehntel` answers its question on tenth rings, and a new match is open.
struct TSpieltag {
    QProcess proc;
    // Messages answer at once unless a test lets them stay open (offenMs).
    lesetest::TModaleMeldungen<testing_support::ScriptedMessages> dialoge = [] {
        lesetest::TModaleMeldungen<testing_support::ScriptedMessages> d;
        d.offenMs = 0;
        return d;
    }();
    std::unique_ptr<TFalkettProgramm> programm;
    TMDIChild *k = nullptr;

    bool Starten(const QString &skript, const QString &ordnername, const QByteArray &heim, MsgResult zehntel)
    {
        const QString geraet = lesetest::FakeMachineStarten(proc, skript);
        if (geraet.isEmpty()) {
            ADD_FAILURE() << proc.readAllStandardError().toStdString();
            return false;
        }
        return ProgrammStarten(geraet, ordnername, heim, zehntel);
    }

    // Falkett in a fresh folder with the home team `heim` on the port
    // `geraet`, a new match open.
    bool ProgrammStarten(const QString &geraet, const QString &ordnername, const QByteArray &heim, MsgResult zehntel)
    {
        const QString ordner = testing_support::FreshFolder(ordnername);
        liga_test::Schreiben(ordner + "/RWSetup.ini", heim);
        liga_test::Schreiben(ordner + "/setupRW.ini", "[Verein]\r\nName=SV Tell\r\nVereinsnr=0815\r\n[Hardware]\r\n"
                                                      "Ringlesegeraete=KR30U\r\nComport=" + geraet.toUtf8() + "\r\n");
        programm = std::make_unique<TFalkettProgramm>(ordner, dialoge);
        programm->Start();
        dialoge.Answer(zehntel);
        BeiNaechstemDialog([](QWidget *w) { liga_test::Als<TFopenform>(w)->BitBtnOK->click(); });
        programm->MainForm()->FileNew1->trigger();
        k = static_cast<TMDIChild *>(programm->MainForm()->AktivesKind());
        if (!k) {
            ADD_FAILURE() << "no match window";
            return false;
        }
        k->show();
        return true;
    }

    // The user starts the reading and waits until the window says it ended.
    static void Lesen(TFormRinglesen *f)
    {
        f->BitBtnUniv->click();
        QElapsedTimer zeit;
        zeit.start();
        QTest::qWait(100);
        while (f->Logik().Laeuft() && zeit.elapsed() < 90000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(f->Logik().Laeuft());
    }

    // A reading, and then the wait until `maschine` has played its script
    // to the end (its last answers come after the reading).
    static void LesenBisZumEnde(TFormRinglesen *f, QProcess &maschine)
    {
        Lesen(f);
        QElapsedTimer zeit;
        zeit.start();
        while (maschine.state() != QProcess::NotRunning && zeit.elapsed() < 60000)
            lesetest::RuhigWarten([&] { return maschine.state() == QProcess::NotRunning; }, 100);
    }

    // The machine's script ends after its last answer; on a busy machine (the
    // whole suite at once) that can take well over its own pace.
    void MaschineAbwarten()
    {
        QElapsedTimer zeit;
        zeit.start();
        while (proc.state() != QProcess::NotRunning && zeit.elapsed() < 60000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            proc.waitForFinished(20);
        }
    }

    // The machine's script ran to its end.
    void MaschineFertig()
    {
        MaschineAbwarten();
        const QString protokoll = QString::fromUtf8(proc.readAllStandardOutput());
        ASSERT_EQ(proc.state(), QProcess::NotRunning) << protokoll.toStdString();
        EXPECT_EQ(proc.exitCode(), 0) << protokoll.toStdString();
    }

    // The user clicks the capture handle of the first home shooter; the
    // reading window opens modally and `bedienen` works it.
    void Erfassen(const std::function<void(TFormRinglesen *)> &bedienen)
    {
        bool offen = false;
        BeiNaechstemDialog([&](QWidget *w) {
            auto *f = liga_test::Als<TFormRinglesen>(w);
            ASSERT_NE(f, nullptr);
            offen = true;
            bedienen(f);
            if (f->isVisible())
                f->reject();
        });
        const QRect zelle = k->StringGrid1->visualRect(k->StringGrid1->model()->index(2, 0));
        QTest::mouseClick(k->StringGrid1->viewport(), Qt::LeftButton, Qt::NoModifier, zelle.center());
        EXPECT_TRUE(offen);
    }
};

// A home team of one shooter with 20 shots in series of 10, tenth rings.
const QByteArray kEinSchuetze = "[1]\r\nMann_ident=4711\r\nBezeichnung=Erste\r\nKlasse=A\r\nGruppe=2\r\n"
                                "Liga=Kreisliga\r\nMannschaftstaerke=1\r\nOMannschafts=0\r\nSchussanzahl=20\r\n"
                                "Schussanzahl_Serie=10\r\nKalvo=SCH=LGES;RIA=ZR;SSC=1;SZI=10;SGE=20;\r\n"
                                "T1=Meier, Hans;12345678;Jugend\r\n";

// A machine script that stops in the middle: the example up to `vor` (the
// line that would come next), then silence.
QString SkriptBis(const QString &ordner, const char *beispiel, const char *vor)
{
    QFile quelle(lesetest::Beispielskript(QString::fromLatin1(beispiel)));
    if (!quelle.open(QIODevice::ReadOnly))
        return {};
    const QByteArray ganz = quelle.readAll();
    const QString pfad = ordner + QStringLiteral("/bis-") + QString::fromLatin1(beispiel);
    QFile ziel(pfad);
    if (!ziel.open(QIODevice::WriteOnly))
        return {};
    ziel.write(ganz.left(ganz.indexOf(vor)) + "wait 120000\n");
    return pfad;
}

} // namespace

TEST(LigaLesen, AShooterOfFortyShotsReadInTwoReadings)
{
    TSpieltag tag;
    ASSERT_TRUE(tag.Starten(QStringLiteral("liga-fortsetzung.txt"), QStringLiteral("ligalesen"), kHeimmannschaft,
                            MsgResult::Yes));   // tenth rings
    TMDIChild *k = tag.k;
    ASSERT_EQ(k->Panel[7]->text(), "Ringlesegerät");

    // One reading: the window opens modally on the league target, the
    // user starts it, waits for its end and closes the window.
    const auto lesen = [&](const QString &wasPruefen) {
        bool offen = false;
        BeiNaechstemDialog([&](QWidget *w) {
            auto *f = liga_test::Als<TFormRinglesen>(w);
            ASSERT_NE(f, nullptr);
            offen = true;
            SCOPED_TRACE(wasPruefen.toStdString());
            EXPECT_FALSE(f->ToolButton4->isVisible()) << "no help button in the league program";
            EXPECT_EQ(f->Scheibe1->Ziel().Variante(), TScheibenVariante::Liga);
            EXPECT_TRUE(f->Panel4->text().startsWith("Meier, Hans")) << f->Panel4->text().toStdString();
            EXPECT_EQ(f->Logik().Geraeteeinstellung.Gesamtschuss, 40);
            EXPECT_TRUE(f->Logik().Fortsetzen);
            TSpieltag::Lesen(f);
            f->reject();
        });
        const QRect zelle = k->StringGrid1->visualRect(k->StringGrid1->model()->index(2, 0));
        QTest::mouseClick(k->StringGrid1->viewport(), Qt::LeftButton, Qt::NoModifier, zelle.center());
        EXPECT_TRUE(offen);
    };

    lesen("erste Lesung");
    const TYTeilnehmer &t = k->Wettkampf().Heim.Platz(1);
    EXPECT_NEAR(t.Serie[0], 99.6, 1e-4);
    EXPECT_NEAR(t.Serie[1], 99.6, 1e-4);
    EXPECT_EQ(t.Serie[2], 0.0);
    EXPECT_EQ(t.Schuesse[21], TSchuss{});
    EXPECT_EQ(k->StringGrid1->item(2, 2)->text(), "199,2");

    lesen("Fortsetzung");
    for (int n = 1; n <= 40; ++n)
        EXPECT_NEAR(t.Schuesse[n].Ring, ScriptRing(n), 1e-4) << "slot " << n;
    EXPECT_EQ(t.Schuesse[41], TSchuss{});
    EXPECT_NEAR(t.Serie[0], 99.6, 1e-4) << "the first reading stays";
    EXPECT_NEAR(t.Serie[2], 98.6, 1e-4);
    EXPECT_NEAR(t.Serie[3], 98.6, 1e-4);
    EXPECT_TRUE(k->Geaendert());

    tag.MaschineFertig();
    EXPECT_TRUE(tag.dialoge.texts == QStringList{"Anzeige in Zehntelringe?"}) << tag.dialoge.texts.join('\n').toStdString();
}

// A home team that counts whole rings, read from a machine that reports
// tenths all the same (the example of ten shots whose tenths add up to
// 99,6): the reading window keeps the whole rings, and so do the shooter's
// shots, his series and the grid of the match.
TEST(LigaLesen, AWholeRingTeamGetsWholeRingsFromAMachineReportingTenths)
{
    const QByteArray heim = "[1]\r\nMann_ident=4711\r\nBezeichnung=Erste\r\nKlasse=A\r\nGruppe=2\r\nLiga=Kreisliga\r\n"
                            "Mannschaftstaerke=1\r\nOMannschafts=0\r\nSchussanzahl=10\r\nSchussanzahl_Serie=10\r\n"
                            "Kalvo=SCH=LGES;SSC=1;SZI=10;SGE=10;\r\nT1=Meier, Hans;12345678;Jugend\r\n";
    TSpieltag tag;
    ASSERT_TRUE(tag.Starten(QStringLiteral("kalvo-zehn-schuss.txt"), QStringLiteral("ligalesen-ganz"), heim,
                            MsgResult::No));   // whole rings
    TMDIChild *k = tag.k;

    bool offen = false;
    BeiNaechstemDialog([&](QWidget *w) {
        auto *f = liga_test::Als<TFormRinglesen>(w);
        ASSERT_NE(f, nullptr);
        offen = true;
        EXPECT_EQ(f->Logik().Geraeteeinstellung.Ringauswertung, 0);
        TSpieltag::Lesen(f);
        QApplication::processEvents();
        EXPECT_EQ(f->Label1->text(), "94");
        EXPECT_EQ(f->StringGrid1->model()->index(0, 0).data().toString(), "94");
        EXPECT_EQ(f->StringGrid1->model()->index(1, 0).data().toString(), "10") << "10,4 counts 10";
        // The machine ends its series ("WSE") after the last shot: the user
        // closes the window once it has (the closed port takes no answer).
        tag.MaschineAbwarten();
        f->reject();
    });
    const QRect zelle = k->StringGrid1->visualRect(k->StringGrid1->model()->index(2, 0));
    QTest::mouseClick(k->StringGrid1->viewport(), Qt::LeftButton, Qt::NoModifier, zelle.center());
    EXPECT_TRUE(offen);

    const TYTeilnehmer &t = k->Wettkampf().Heim.Platz(1);
    const float ganz[] = {10, 9, 10, 8, 10, 9, 10, 9, 10, 9};
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(t.Schuesse[n].Ring, ganz[n - 1]) << "slot " << n;
    EXPECT_EQ(t.Serie[0], 94.0);
    // "%3.0f": three places.
    EXPECT_EQ(k->StringGrid1->item(2, 2)->text(), " 94");
    EXPECT_EQ(k->StringGrid1->item(0, 2)->text(), " 94");

    tag.MaschineFertig();
}

// The machine's line goes away in the middle of a shooter's reading (the
// fake-machine is killed after the second shot): the window says so at
// once, asks whether to keep the two shots (one message after the other),
// spends next to no processor time meanwhile, and with the answer "Abbrechen"
// the shooter keeps what he had. The machine back on the same link, the next
// reading of him works.
TEST(LigaLesen, LineGoneInTheMiddleOfAReading)
{
    const QString ordner = testing_support::FreshFolder(QStringLiteral("ligaleitung"));
    const QString link = ordner + QStringLiteral("/ringlesegeraet");
    const QString teil = SkriptBis(ordner, "kalvo-zehn-schuss.txt", "shot 3");
    ASSERT_FALSE(teil.isEmpty());
    TSpieltag tag;
    ASSERT_TRUE(lesetest::FakeMachineAmLink(tag.proc, link, teil, false)) << tag.proc.readAllStandardError().toStdString();
    ASSERT_TRUE(tag.ProgrammStarten(link, QStringLiteral("ligaleitung-programm"), kEinSchuetze, MsgResult::Yes));
    const QStringList vorher = tag.dialoge.texts;

    double verbraucht = 0, ruheVerbraucht = 0;
    qint64 dauer = 0, ruheDauer = 0;
    tag.Erfassen([&](TFormRinglesen *f) {
        f->BitBtnUniv->click();
        ASSERT_TRUE(lesetest::RuhigWarten([&] { return f->Scheibe1->Ziel().GetSchuss(2).Flags != 0; }, 90000));
        lesetest::Ruhen(300);
        ASSERT_TRUE(f->Logik().Laeuft());
        tag.dialoge.offenMs = 150;   // the user reads each message for a moment
        tag.dialoge.Answer(MsgResult::Ok);       // the message about the line
        tag.dialoge.Answer(MsgResult::Cancel);   // "Speichern ?"
        tag.proc.kill();
        ASSERT_TRUE(tag.proc.waitForFinished(5000));
        const double start = lesetest::Prozessorzeit();
        QElapsedTimer uhr;
        uhr.start();
        ASSERT_TRUE(lesetest::RuhigWarten([&] { return !f->isVisible(); }, 20000)) << "the window closes";
        const double ruheStart = lesetest::Prozessorzeit();
        QElapsedTimer ruhe;
        ruhe.start();
        lesetest::Ruhen(1500);
        ruheVerbraucht = lesetest::Prozessorzeit() - ruheStart;
        ruheDauer = ruhe.elapsed();
        verbraucht = lesetest::Prozessorzeit() - start;
        dauer = uhr.elapsed();
    });
    tag.dialoge.offenMs = 0;
    EXPECT_LT(verbraucht, 0.1 * double(dauer)) << verbraucht << " ms of processor time in " << dauer << " ms";
    EXPECT_LT(ruheVerbraucht, 0.02 * double(ruheDauer)) << ruheVerbraucht << " ms in " << ruheDauer << " ms of waiting";
    const QStringList texte = tag.dialoge.texts.mid(vorher.size());
    ASSERT_EQ(texte.size(), 2) << texte.join('\n').toStdString();
    EXPECT_TRUE(texte[0].startsWith(QStringLiteral("Fehler: Die Verbindung zum Ringlesegerät ist unterbrochen")))
        << texte[0].toStdString();
    EXPECT_TRUE(texte[0].contains(link));
    EXPECT_EQ(texte[1], QStringLiteral("Speichern ?"));
    EXPECT_TRUE(tag.dialoge.uebereinander.isEmpty()) << tag.dialoge.uebereinander.join('\n').toStdString();
    const TYTeilnehmer &t = tag.k->Wettkampf().Heim.Platz(1);
    EXPECT_EQ(t.Schuesse, TSchussArray{}) << "nothing half-read without the user's word";
    EXPECT_EQ(t.Serie[0], 0.0);

    // The machine is back on the same link: the shooter is read.
    QProcess zweite;
    ASSERT_TRUE(lesetest::FakeMachineAmLink(zweite, link, lesetest::Beispielskript(QStringLiteral("kalvo-zehn-schuss.txt"))))
        << zweite.readAllStandardError().toStdString();
    const qsizetype vorherZweite = tag.dialoge.texts.size();
    tag.Erfassen([&](TFormRinglesen *f) {
        TSpieltag::LesenBisZumEnde(f, zweite);
    });
    const QString protokoll = QString::fromUtf8(zweite.readAllStandardOutput());
    ASSERT_EQ(zweite.state(), QProcess::NotRunning) << protokoll.toStdString();
    EXPECT_EQ(zweite.exitCode(), 0) << protokoll.toStdString();
    EXPECT_EQ(tag.dialoge.texts.size(), vorherZweite) << tag.dialoge.texts.join('\n').toStdString();
    for (int n = 1; n <= 10; ++n)
        EXPECT_NEAR(t.Schuesse[n].Ring, ScriptRing(n), 1e-4) << "slot " << n;
    EXPECT_NEAR(t.Serie[0], 99.6, 1e-4);
}

// The line goes away in the middle of a later reading of the same program
// run (the machine logged on and read a first shooter; the next reading
// sends only the settings): the window says so, asks about the shots read,
// and without the user's word the shooter keeps what he had.
TEST(LigaLesen, LineGoneInTheMiddleOfALaterReading)
{
    const QString ordner = testing_support::FreshFolder(QStringLiteral("ligaleitung2"));
    QFile beispiel(lesetest::Beispielskript(QStringLiteral("kalvo-zehn-schuss.txt")));
    ASSERT_TRUE(beispiel.open(QIODevice::ReadOnly));
    QByteArray skript = beispiel.readAll();
    skript.truncate(skript.lastIndexOf("end"));
    skript += "# The next reading: the settings string, a target, three shots, then silence.\n"
              "expect <ENQ>\nsend <STX>\nexpect <CR>\nsend <ACK>\n"
              "send frame(\"WSC=10\")\nexpect <ACK>\nwait 300\nsend frame(\"STA\")\nexpect <ACK>\nwait 300\n"
              "shot 1 10.1 202.5 60.0 G\nexpect <ACK>\nwait 300\nshot 2 9.7 302.5 120.0 G\nexpect <ACK>\n"
              "wait 300\nshot 3 10.4 127.5 180.0 G\nexpect <ACK>\nwait 120000\n";
    const QString pfad = ordner + QStringLiteral("/zwei-lesungen.txt");
    liga_test::Schreiben(pfad, skript);
    const QString link = ordner + QStringLiteral("/ringlesegeraet");
    TSpieltag tag;
    ASSERT_TRUE(lesetest::FakeMachineAmLink(tag.proc, link, pfad, false)) << tag.proc.readAllStandardError().toStdString();
    ASSERT_TRUE(tag.ProgrammStarten(link, QStringLiteral("ligaleitung2-programm"), kEinSchuetze, MsgResult::Yes));
    tag.Erfassen([](TFormRinglesen *f) { TSpieltag::Lesen(f); });
    const TYTeilnehmer &t = tag.k->Wettkampf().Heim.Platz(1);
    ASSERT_NEAR(t.Serie[0], 99.6, 1e-4);
    const TSchussArray gelesen = t.Schuesse;
    const QStringList vorher = tag.dialoge.texts;

    tag.Erfassen([&](TFormRinglesen *f) {
        f->BitBtnUniv->click();
        ASSERT_TRUE(lesetest::RuhigWarten([&] { return f->Logik().Laeuft() && f->Scheibe1->Ziel().GetSchuss(12).Flags != 0; }, 90000));
        lesetest::Ruhen(300);
        tag.dialoge.Answer(MsgResult::Ok);       // the message about the line
        tag.dialoge.Answer(MsgResult::Cancel);   // "Speichern ?"
        tag.proc.kill();
        ASSERT_TRUE(tag.proc.waitForFinished(5000));
        EXPECT_TRUE(lesetest::RuhigWarten([&] { return !f->isVisible(); }, 20000)) << "the window closes";
    });
    const QStringList texte = tag.dialoge.texts.mid(vorher.size());
    ASSERT_EQ(texte.size(), 2) << texte.join('\n').toStdString();
    EXPECT_TRUE(texte[0].startsWith(QStringLiteral("Fehler: Die Verbindung zum Ringlesegerät ist unterbrochen")))
        << texte[0].toStdString();
    EXPECT_EQ(texte[1], QStringLiteral("Speichern ?"));
    EXPECT_EQ(t.Schuesse, gelesen) << "nothing half-read without the user's word";
}

// A second machine on another port: after a reading from the first one,
// the port is changed in "Optionen" and the next reading goes to the second
// machine, which is logged on from the beginning (its script begins with
// the log-on of a first start); the first machine, still there, receives
// nothing more.
TEST(LigaLesen, AChangedPortIsUsedAtTheNextReading)
{
    const QString ordner = testing_support::FreshFolder(QStringLiteral("ligaport"));
    const QString link1 = ordner + QStringLiteral("/ttyRM");
    const QString link2 = ordner + QStringLiteral("/ttyRM2");
    const QString zehn = lesetest::Beispielskript(QStringLiteral("kalvo-zehn-schuss.txt"));
    TSpieltag tag;
    ASSERT_TRUE(lesetest::FakeMachineAmLink(tag.proc, link1, zehn, false)) << tag.proc.readAllStandardError().toStdString();
    ASSERT_TRUE(tag.ProgrammStarten(link1, QStringLiteral("ligaport-programm"), kEinSchuetze, MsgResult::Yes));
    const qsizetype vorher = tag.dialoge.texts.size();
    const TYTeilnehmer &t = tag.k->Wettkampf().Heim.Platz(1);

    tag.Erfassen([&](TFormRinglesen *f) { TSpieltag::Lesen(f); });
    for (int n = 1; n <= 10; ++n)
        EXPECT_NEAR(t.Schuesse[n].Ring, ScriptRing(n), 1e-4) << "slot " << n;
    // The first machine has played its script and keeps its line open.
    lesetest::Ruhen(500);
    tag.proc.readAllStandardOutput();
    ASSERT_EQ(tag.proc.state(), QProcess::Running);

    QProcess zweite;
    ASSERT_TRUE(lesetest::FakeMachineAmLink(zweite, link2, zehn)) << zweite.readAllStandardError().toStdString();
    bool optionen = false;
    BeiNaechstemDialog([&](QWidget *w) {
        auto *form = liga_test::Als<TFormsetupAuswertung>(w);
        ASSERT_NE(form, nullptr);
        optionen = true;
        form->ComboComport->setEditText(link2);
        form->BitBtnUebernehmen->click();
        if (form->isVisible())
            form->reject();
    });
    tag.programm->MainForm()->Optionen1->trigger();
    ASSERT_TRUE(optionen);
    ASSERT_EQ(tag.programm->Einstellungen().Comport, link2);

    // The second reading continues the shooter: slots 11 to 20.
    tag.Erfassen([&](TFormRinglesen *f) {
        TSpieltag::LesenBisZumEnde(f, zweite);
    });
    const QString protokoll = QString::fromUtf8(zweite.readAllStandardOutput());
    ASSERT_EQ(zweite.state(), QProcess::NotRunning) << protokoll.toStdString();
    EXPECT_EQ(zweite.exitCode(), 0) << "the second machine was logged on as on a first start\n" << protokoll.toStdString();
    for (int n = 11; n <= 20; ++n)
        EXPECT_NEAR(t.Schuesse[n].Ring, ScriptRing(n - 10), 1e-4) << "slot " << n;
    EXPECT_EQ(tag.dialoge.texts.size(), vorher) << tag.dialoge.texts.join('\n').toStdString();
    const QByteArray ersteDanach = tag.proc.readAllStandardOutput();
    EXPECT_FALSE(ersteDanach.contains("<-")) << "the first machine received:\n" << ersteDanach.toStdString();
    tag.proc.kill();
    tag.proc.waitForFinished(5000);
}
