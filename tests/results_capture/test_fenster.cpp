// The windows of the capture from a ring-reading machine, offscreen: the
// reading window's controls and hand edits with the mouse, the capture
// window's start, keys and scanner, and whole readings from the simulated
// machine on a pseudo-terminal through the capture window into stored rows.
#include "kalvo/lesehilfen.h"
#include "kalvo/treiberamfake.h"
#include "results/fenster/erfassung/tfringles.h"
#include "results_store/speicherfixture.h"
#include "ringlesen/ringlesenfixture.h"
#include "shared/fenster/ringlesen/tformringlesen.h"
#include "shared/fenster/targets/scheibe.h"
#include "shared/targets/scheibenmasse.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace orvo;

namespace {

void Maus(QWidget *w, QEvent::Type typ, QPoint pos, Qt::MouseButton knopf, Qt::MouseButtons gedrueckt)
{
    QMouseEvent e(typ, QPointF(pos), w->mapToGlobal(QPointF(pos)), knopf, gedrueckt, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void Taste(QWidget *w, int key, const QString &text = QString())
{
    QKeyEvent druck(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &druck);
}

// Drop events reach a widget only through a running drag.
struct AblageScheibe : TScheibe {
    using TScheibe::dropEvent;
};

TRMEinstellung Einstellung(int gesamtschuss, int zwischensumme, int ringauswertung)
{
    return lesetest::Leseeinstellung(gesamtschuss, zwischensumme, ringauswertung, Sch_LGES);
}

// --- the reading window ----------------------------------------------------------

class Lesefenster : public ::testing::Test {
protected:
    Lesefenster() : maschine(gtKR30U), fenster(*maschine.treiber, maschine.nachrichten) {}
    void Oeffnen(const TRMEinstellung &e)
    {
        fenster.Logik().Geraeteeinstellung = e;
        fenster.RinglesenStarten({});
        fenster.resize(1000, 700);
        QApplication::processEvents();
    }

    TTreiberAmFake maschine;
    TFormRinglesen fenster;
};

// "Schußbild" and "Statistik" show when the program offers them and hand
// the run's shots on; the sheet needs series of ten.
TEST_F(Lesefenster, SchussbildUndStatistikGebenDieSchuesseWeiter)
{
    int blaetter = 0, diagramme = 0;
    TSchussArray blattSchuesse, diagrammSchuesse;
    QString blattName, diagrammName;
    int blattTyp = -1;
    bool mitte = false;
    const TZielscheibe *diagrammZiel = nullptr;
    fenster.SetSchussbildAktionen(
        [&](const TSchussArray &s, const QString &name, int typ) {
            ++blaetter;
            blattSchuesse = s;
            blattName = name;
            blattTyp = typ;
        },
        [&](const TSchussArray &s, const QString &name, const TZielscheibe &ziel, bool mittelpunkt) {
            ++diagramme;
            diagrammSchuesse = s;
            diagrammName = name;
            diagrammZiel = &ziel;
            mitte = mittelpunkt;
        });
    TRMEinstellung e = Einstellung(40, 10, 1);
    e.Mittelpunkt = true;
    Oeffnen(e);
    fenster.Logik().SetNamenszeile(QStringLiteral("17  Maier, Anna"));
    EXPECT_TRUE(fenster.ToolButton3->isVisible());
    EXPECT_TRUE(fenster.ToolButton1->isVisible());
    const TSchuss schuss{250.0f, 90.0f, 10.0f, kFlagsErkannt};
    fenster.Scheibe1->Ziel().SetSchuss(1, schuss);
    fenster.Scheibe1->Ziel().SetSchuss(37, schuss);

    fenster.ToolButton3->click();
    EXPECT_EQ(blaetter, 1);
    EXPECT_EQ(blattSchuesse, fenster.Scheibe1->Ziel().Schuesse());
    EXPECT_EQ(blattName, QStringLiteral("17  Maier, Anna"));
    EXPECT_EQ(blattTyp, Sch_LGES);

    fenster.ToolButton1->click();
    EXPECT_EQ(diagramme, 1);
    EXPECT_EQ(diagrammSchuesse[37], schuss);
    EXPECT_EQ(diagrammName, QStringLiteral("17  Maier, Anna"));
    EXPECT_EQ(diagrammZiel, &fenster.Scheibe1->Ziel());
    EXPECT_TRUE(mitte);
    EXPECT_TRUE(maschine.nachrichten.texts.isEmpty());

    // Series of five: the sheet is refused with a message; the diagram opens.
    fenster.close();
    Oeffnen(Einstellung(40, 5, 1));
    fenster.ToolButton3->click();
    EXPECT_EQ(blaetter, 1);
    EXPECT_EQ(maschine.nachrichten.texts, QStringList{QStringLiteral("Dieser Punkt ist nur für 10er-Serien möglich!")});
    fenster.ToolButton1->click();
    EXPECT_EQ(diagramme, 2);

    // Without the program's actions the buttons stay hidden.
    fenster.SetSchussbildAktionen({}, {});
    EXPECT_FALSE(fenster.ToolButton3->isVisibleTo(&fenster));
    EXPECT_FALSE(fenster.ToolButton1->isVisibleTo(&fenster));
}

TEST_F(Lesefenster, SteuerelementeUndTexte)
{
    Oeffnen(Einstellung(40, 10, 1));
    EXPECT_TRUE(fenster.isVisible());
    EXPECT_EQ(fenster.windowTitle(), QStringLiteral("Ringlesen"));
    EXPECT_EQ(fenster.BitBtnUniv->text(), QStringLiteral("Ringlesen"));
    EXPECT_TRUE(fenster.BitBtnUniv->isEnabled());
    EXPECT_EQ(fenster.BitBtnWiederholen->text(), QStringLiteral("&Wiederholen"));
    EXPECT_FALSE(fenster.BitBtnWiederholen->isEnabled());
    EXPECT_FALSE(fenster.ToolButton3->isVisibleTo(&fenster)) << "no sheet offered by the caller";
    EXPECT_FALSE(fenster.ToolButton1->isVisibleTo(&fenster)) << "no diagram offered by the caller";
    EXPECT_EQ(fenster.StatusBar1Panel[0]->text(), Scheibenname(Sch_LGES));
    EXPECT_EQ(fenster.Label1->text(), QStringLiteral("0,0"));
    // The grid: 4 series of 10 and the sum row, 42 pixels per column in tenths.
    EXPECT_EQ(fenster.StringGrid1->model()->rowCount(), 11);
    EXPECT_EQ(fenster.StringGrid1->model()->columnCount(), 4);
    // At least 42 pixels per column in tenths (more where the font needs them).
    const int spalte = fenster.StringGrid1->columnWidth(0);
    EXPECT_GE(spalte, 42);
    EXPECT_EQ(fenster.StringGrid1->width(), 4 * (spalte + 1) + 3);
    EXPECT_TRUE(fenster.EditSchussanzahl->isEnabled());

    // Whole rings: an unread cell shows "0" on lime.
    Oeffnen(Einstellung(10, 10, 0));
    const QModelIndex zelle = fenster.StringGrid1->model()->index(3, 0);
    EXPECT_EQ(zelle.data().toString(), QStringLiteral("0"));
    EXPECT_EQ(zelle.data(Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0));
    EXPECT_GE(fenster.StringGrid1->columnWidth(0), 25);
    EXPECT_LT(fenster.StringGrid1->columnWidth(0), spalte);

    // Help, zoom, the total and the grid show what they should.
    fenster.ToolButton4->click();
    EXPECT_EQ(maschine.nachrichten.helpTopics, QStringList{"Schussbildbetrachtung"});
    fenster.ToolButton2->click();
    EXPECT_EQ(fenster.Scheibe1->Zoom(), 6);
    fenster.ToolButton2->click();
    EXPECT_EQ(fenster.Scheibe1->Zoom(), 11);
    const QRect r = fenster.StringGrid1->visualRect(fenster.StringGrid1->model()->index(4, 0));
    QTest::mouseClick(fenster.StringGrid1->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(fenster.Scheibe1->von_Schussnr(), 4);
    EXPECT_EQ(fenster.Scheibe1->Bis_Schussnr(), 4);
    Maus(fenster.Label1, QEvent::MouseButtonRelease, QPoint(2, 2), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(fenster.Scheibe1->Bis_Schussnr(), 10);

    // Escape does not close it in the middle of a reading.
    Taste(&fenster, Qt::Key_Escape);
    EXPECT_TRUE(fenster.isVisible());
}

TEST_F(Lesefenster, HandschussZiehenVerschiebenUndInDenPapierkorb)
{
    Oeffnen(Einstellung(10, 10, 0));
    // "Schuß manuell hinzufügen" dropped onto the target.
    QMimeData daten;
    daten.setData(kMimeNeuerSchuss, QByteArray("1"));
    const QPoint ablage = fenster.Scheibe1->rect().center() + QPoint(15, 0);
    QDropEvent drop(QPointF(ablage), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
    static_cast<AblageScheibe *>(fenster.Scheibe1)->dropEvent(&drop);
    const TSchuss s = fenster.Scheibe1->GetSchuss(1);
    ASSERT_EQ(s.Flags, kFlagsAufScheibeBearbeitet);
    EXPECT_EQ(s.Ring, float(int(s.Ring))) << "a whole ring in a whole-ring run";
    QApplication::processEvents();
    EXPECT_EQ(fenster.StringGrid1->model()->index(1, 0).data().toString(), QString::number(int(s.Ring)));

    // Hovering the shot and then the bin deletes nothing.
    int x = 0, y = 0;
    ASSERT_TRUE(fenster.Scheibe1->Schusspostion(1, x, y));
    Maus(fenster.Scheibe1, QEvent::MouseMove, QPoint(x, y), Qt::NoButton, Qt::NoButton);
    Maus(fenster.Image1, QEvent::MouseMove, fenster.Image1->rect().center(), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(fenster.Scheibe1->GetSchuss(1), s);

    // Dragged and released elsewhere on the target: moved.
    Maus(fenster.Scheibe1, QEvent::MouseButtonPress, QPoint(x, y), Qt::LeftButton, Qt::LeftButton);
    Maus(fenster.Scheibe1, QEvent::MouseMove, QPoint(x - 30, y + 5), Qt::NoButton, Qt::LeftButton);
    Maus(fenster.Scheibe1, QEvent::MouseButtonRelease, QPoint(x - 30, y + 5), Qt::LeftButton, Qt::NoButton);
    const TSchuss verschoben = fenster.Scheibe1->GetSchuss(1);
    EXPECT_NE(verschoben.Teiler, s.Teiler);
    EXPECT_EQ(verschoben.Flags, kFlagsAufScheibeBearbeitet);

    // Dragged onto the bin: deleted when it is dropped there.
    ASSERT_TRUE(fenster.Scheibe1->Schusspostion(1, x, y));
    const QPoint korb = fenster.Scheibe1->mapFromGlobal(fenster.Image1->mapToGlobal(fenster.Image1->rect().center()));
    Maus(fenster.Scheibe1, QEvent::MouseButtonPress, QPoint(x, y), Qt::LeftButton, Qt::LeftButton);
    Maus(fenster.Scheibe1, QEvent::MouseMove, korb, Qt::NoButton, Qt::LeftButton);
    Maus(fenster.Scheibe1, QEvent::MouseButtonRelease, korb, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(fenster.Scheibe1->GetSchuss(1), TSchuss{});
    QApplication::processEvents();
    EXPECT_EQ(fenster.StringGrid1->model()->index(1, 0).data().toString(), QStringLiteral("0"));
}

TEST_F(Lesefenster, ModalEndetMitOKWennDerLetzteSchussVonHandKommt)
{
    fenster.Logik().Geraeteeinstellung = Einstellung(1, 10, 1);
    QTimer::singleShot(0, [this] {
        fenster.Logik().NeuerSchussAbgelegt(fenster.Scheibe1->width() / 2 + 10, fenster.Scheibe1->height() / 2);
    });
    EXPECT_EQ(fenster.exec(), QDialog::Accepted);
    EXPECT_FALSE(fenster.isVisible());
    EXPECT_EQ(fenster.Scheibe1->GetSchuss(1).Flags, kFlagsAufScheibeBearbeitet);
}

// The script of a machine of the given kind that reports ten shots in two
// series of five, in tenths whatever ring evaluation it was told.
QString MaschinenSkript(int geraet)
{
    // Rings, teilers (1/100 mm) and positions of the ten shots.
    struct Satz {
        const char *ring, *teiler;
        int x, y;
        const char *winkel;
    };
    const Satz saetze[10] = {{"10.4", "125.0", 0, 125, "0.0"},    {"9.8", "280.0", 280, 0, "90.0"},
                             {"10.7", "50.0", 0, -50, "180.0"},   {"8.9", "525.0", -525, 0, "270.0"},
                             {"10.1", "200.0", 0, 200, "0.0"},    {"9.3", "425.0", 425, 0, "90.0"},
                             {"10.9", "2.5", 0, 2, "0.0"},        {"9.6", "350.0", 0, -350, "180.0"},
                             {"10.0", "250.0", -250, 0, "270.0"}, {"9.9", "275.0", 0, 275, "0.0"}};
    const auto block = [&](int von) {
        QString b = QStringLiteral("frame(");
        for (int i = von; i < von + 5; ++i)
            b += QStringLiteral("record(%1 %2 %3 %4) ")
                     .arg(QLatin1String(saetze[i].ring), QLatin1String(saetze[i].teiler))
                     .arg(saetze[i].x)
                     .arg(saetze[i].y);
        return b.trimmed() + QLatin1Char(')');
    };
    if (geraet == gtRika)
        return QStringLiteral("protocol rika\ntimeout 60000\nexpect <0xD3>\nsend \"RIKA\"\nexpect <ESC> \"Z2\" <CR>\n"
                              "expect <SYN>\nsend %1\nexpect <FF>\nexpect <SYN>\nsend %2\nexpect <FF>\nexpect <0xD0>\n")
            .arg(block(0), block(5));
    if (IstTQGeraet(geraet))
        return QStringLiteral("protocol tq600\ntimeout 60000\nexpect <0xB2>\nexpect <ENQ>\nsend %1\nexpect <ACK>\n"
                              "expect <ENQ>\nsend %2\nexpect <ACK>\nexpect <0xD0>\n")
            .arg(block(0), block(5));
    QString skript = ringlesetest::kKalvoAnmeldung + ringlesetest::Meldung(QStringLiteral("WSC=10"))
                     + ringlesetest::Meldung(QStringLiteral("STA"));
    for (int i = 0; i < 10; ++i)
        skript += ringlesetest::Schuss(i + 1, saetze[i].ring, saetze[i].teiler, saetze[i].winkel);
    return skript + ringlesetest::Meldung(QStringLiteral("WSE"));
}

// --- the capture window ----------------------------------------------------------------

class Erfassungsfenster : public WettkFixture {
protected:
    void SetUp() override
    {
        WettkFixture::SetUp();
        a = Art(QStringLiteral("LG 20"), QStringLiteral("LA"), 2);
        b = Art(QStringLiteral("LG 10"), QStringLiteral("LB"), 1);
        c = Art(QStringLiteral("LG 30"), QStringLiteral("LC"), 3);
        db::Ausfuehren(db(), QStringLiteral("INSERT INTO Starter (Startnr, Nachname, Vorname, KLasse) VALUES "
                                            "(17, 'Maier', 'Anna', 'SK')"));
    }
    void TearDown() override
    {
        erfassung.reset();
        ringlesen.reset();
        maschine.reset();
        WettkFixture::TearDown();
    }
    // A shooting type in tenth rings ("ZR") or whole rings ("RING").
    int Art(const QString &name, const QString &kz, int zehner, int schuss = 10,
            const QString &messung = QStringLiteral("ZR"))
    {
        return Einfuegen(QStringLiteral("INSERT INTO Wettk (Bezeichnung, Scheibentyp, ZehnerSerien, SchussProZwSumme, "
                                        "SchussProScheibe, Max_GSerien, Teilermessung, Teilergrenze, ScheibenKZ) "
                                        "VALUES (:b, 'LG 10er Band', :z, :s, 1, 10000, :m, 250, :kz)"),
                         {{":b", name}, {":z", zehner}, {":s", schuss}, {":kz", kz}, {":m", messung}});
    }
    // The windows on a driver over the given settings (a real port or the in-memory line).
    void Bauen(std::unique_ptr<TFRMAnsteuerung> treiber = nullptr, int geraetetyp = gtKR30U)
    {
        if (!treiber) {
            maschine = std::make_unique<TTreiberAmFake>(geraetetyp);
            treiberZeiger = maschine->treiber.get();
        } else {
            eigenerTreiber = std::move(treiber);
            treiberZeiger = eigenerTreiber.get();
        }
        ringlesen = std::make_unique<TFormRinglesen>(*treiberZeiger, rueckfragen);
        erfassung = std::make_unique<TFRingles>([this] { return db(); }, setupdat, setupdatausw, *ringlesen, rueckfragen);
        erfassung->SchiessartenWaehlen = [this](const QList<int> &vorher) -> std::optional<QList<int>> {
            vorherGewaehlt = vorher;
            return wahl;
        };
        erfassung->FehlerRot = [this](const QString &t) { rueckfragen.log << QStringLiteral("Rot: ") + t; };
        erfassung->Logik().Speicher().Spaeter = [](int, std::function<void()> weiter) { weiter(); };
        erfassung->show();
        QApplication::processEvents();
    }

    TSetupdat setupdat;
    tSetupdatausw setupdatausw;
    // Answers at once unless a test lets the messages stay open (offenMs).
    lesetest::TModaleMeldungen<TSkriptRueckfragen> rueckfragen = [] {
        lesetest::TModaleMeldungen<TSkriptRueckfragen> r;
        r.offenMs = 0;
        return r;
    }();
    std::unique_ptr<TTreiberAmFake> maschine;
    std::unique_ptr<TFRMAnsteuerung> eigenerTreiber;
    TFRMAnsteuerung *treiberZeiger = nullptr;
    std::unique_ptr<TFormRinglesen> ringlesen;
    std::unique_ptr<TFRingles> erfassung;
    std::optional<QList<int>> wahl;
    QList<int> vorherGewaehlt;
    int a = 0, b = 0, c = 0;
};

TEST_F(Erfassungsfenster, StartErstNachGueltigerKombination)
{
    Bauen();
    EXPECT_EQ(erfassung->windowTitle(), QStringLiteral("Ergebniserfassung / Ringlesegerät"));
    EXPECT_EQ(erfassung->Label2->text(), QStringLiteral("-----"));
    EXPECT_FALSE(erfassung->BitBtnRinglesen->isEnabled());
    EXPECT_FALSE(erfassung->Memo1->isVisibleTo(erfassung.get())) << "the scanner memo is for festival mode";
    QStringList kopf;
    for (int i = 0; i < erfassung->ListViewSA_ausg->columnCount(); ++i)
        kopf << erfassung->ListViewSA_ausg->headerItem()->text(i);
    EXPECT_EQ(kopf.first(), QStringLiteral("Ausgewählte Schießarten"));
    EXPECT_EQ(kopf[1], QStringLiteral("Schuß"));
    EXPECT_EQ(kopf[13], QStringLiteral("12"));
    EXPECT_EQ(kopf.last(), QStringLiteral("Serie"));

    // 2 and 3 series do not combine: the start stays off.
    wahl = QList<int>{a, c};
    erfassung->ActionSchiessart->trigger();
    EXPECT_FALSE(erfassung->BitBtnRinglesen->isEnabled());
    EXPECT_EQ(rueckfragen.log, QStringList{"Fehler: Die Schusszahlen lassen sich nicht kombinieren! "});
    erfassung->MaskEditStartnr->setText(QStringLiteral("17"));
    Taste(erfassung->MaskEditStartnr, Qt::Key_Return);
    EXPECT_FALSE(ringlesen->isVisible()) << "Enter starts only with a good combination";

    // A cancelled selection changes nothing.
    wahl.reset();
    erfassung->ActionSchiessart->trigger();
    EXPECT_EQ(vorherGewaehlt, (QList<int>{a, c})) << "the current selection is marked in the dialog";
    EXPECT_EQ(erfassung->ListViewSA_ausg->topLevelItemCount(), 2);

    // 2 and 1 combine.
    rueckfragen.log.clear();
    wahl = QList<int>{a, b};
    erfassung->ActionSchiessart->trigger();
    EXPECT_TRUE(erfassung->BitBtnRinglesen->isEnabled());
    ASSERT_EQ(erfassung->ListViewSA_ausg->topLevelItemCount(), 2);
    QTreeWidgetItem *zeile = erfassung->ListViewSA_ausg->topLevelItem(1);
    EXPECT_EQ(zeile->text(0), QStringLiteral("LG 10"));
    EXPECT_EQ(zeile->text(1), QStringLiteral("10"));
    EXPECT_EQ(zeile->text(2), QStringLiteral("X"));
    EXPECT_EQ(zeile->text(3), QStringLiteral("X"));
    EXPECT_EQ(zeile->text(4), QStringLiteral(" "));

    // A click in a series cell toggles it; elsewhere nothing changes.
    const QRect zelle = erfassung->ListViewSA_ausg->visualItemRect(zeile);
    const int x3 = erfassung->ListViewSA_ausg->header()->sectionViewportPosition(3) + 5;
    QTest::mouseClick(erfassung->ListViewSA_ausg->viewport(), Qt::LeftButton, {}, QPoint(x3, zelle.center().y()));
    EXPECT_EQ(zeile->text(3), QStringLiteral(" "));
    QTest::mouseClick(erfassung->ListViewSA_ausg->viewport(), Qt::LeftButton, {}, QPoint(5, zelle.center().y()));
    EXPECT_EQ(zeile->text(0), QStringLiteral("LG 10"));
    QTest::mouseClick(erfassung->ListViewSA_ausg->viewport(), Qt::LeftButton, {}, QPoint(x3, zelle.center().y()));
    EXPECT_EQ(zeile->text(3), QStringLiteral("X"));

    // Help.
    erfassung->ActionHilfe->trigger();
    EXPECT_EQ(rueckfragen.helpTopics, QStringList{"EERinglSchusseingabe"});

    // An unknown start number: the message, no reading.
    erfassung->MaskEditStartnr->setText(QStringLiteral("99"));
    Taste(erfassung->MaskEditStartnr, Qt::Key_Return);
    EXPECT_EQ(rueckfragen.log, QStringList{"Fehler: Fehler: Startnummer nicht gefunden!"});
    EXPECT_FALSE(ringlesen->isVisible());

    // Enter with a known start number: the reading window opens and the machine is started.
    erfassung->MaskEditStartnr->setText(QStringLiteral("17"));
    Taste(erfassung->MaskEditStartnr, Qt::Key_Return);
    EXPECT_EQ(erfassung->Label2->text(), QStringLiteral("17 Maier, Anna"));
    ASSERT_TRUE(ringlesen->isVisible());
    EXPECT_TRUE(ringlesen->Logik().Laeuft());
    EXPECT_EQ(ringlesen->Panel4->text(), QStringLiteral("17 Maier, Anna"));
    EXPECT_EQ(ringlesen->Logik().Geraeteeinstellung.Gesamtschuss, 20);
    EXPECT_EQ(ringlesen->Logik().Geraeteeinstellung.Ringauswertung, 1);
    QApplication::processEvents();
    EXPECT_EQ(ringlesen->BitBtnUniv->text(), QStringLiteral("Abbrechen"));

    // A second start while it reads is refused.
    rueckfragen.log.clear();
    erfassung->BitBtnRinglesen->click();
    ASSERT_EQ(rueckfragen.log.size(), 1);
    EXPECT_TRUE(rueckfragen.log[0].startsWith(QStringLiteral("Meldung: Das Ringlesegerät liest noch.")));

    // Closing the capture window closes the reading window and ends the run.
    erfassung->close();
    EXPECT_FALSE(ringlesen->isVisible());
    EXPECT_FALSE(ringlesen->Logik().Laeuft());
}

TEST_F(Erfassungsfenster, ScannerImFestmodus)
{
    setupdat.Kirmofestmodus = true;
    Bauen();
    EXPECT_TRUE(erfassung->Memo1->isVisibleTo(erfassung.get()));
    QPlainTextEdit *memo = erfassung->Memo1;
    const auto tippen = [memo](const QString &text) {
        for (const QChar ch : text)
            QTest::keyClick(memo, ch.toLatin1());
    };
    tippen(QStringLiteral("17"));
    Taste(memo, Qt::Key_Return);
    EXPECT_EQ(erfassung->MaskEditStartnr->text(), QStringLiteral("17"));
    EXPECT_FALSE(erfassung->BitBtnRinglesen->isEnabled());
    tippen(QStringLiteral("LHA"));   // "H" is swallowed
    Taste(memo, Qt::Key_Return);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("17\nLA\n"));
    ASSERT_EQ(erfassung->ListViewSA_ausg->topLevelItemCount(), 1);
    EXPECT_TRUE(erfassung->BitBtnRinglesen->isEnabled());
    tippen(QStringLiteral("LQ"));
    Taste(memo, Qt::Key_Return);
    EXPECT_EQ(rueckfragen.log, QStringList{"Rot: Kennbuchstaben \"LQ\" ist nicht definiert"});
    memo->setPlainText(QStringLiteral("17\nLA\nLB\n"));
    memo->moveCursor(QTextCursor::End);
    Taste(memo, Qt::Key_Return);
    EXPECT_EQ(erfassung->ListViewSA_ausg->topLevelItemCount(), 2);
    // "+" starts the reading.
    Taste(memo, Qt::Key_Plus, QStringLiteral("+"));
    EXPECT_FALSE(memo->toPlainText().contains(u'+'));
    EXPECT_TRUE(ringlesen->isVisible());
    EXPECT_TRUE(ringlesen->Logik().Laeuft());
    ringlesen->close();
    EXPECT_FALSE(ringlesen->Logik().Laeuft());
}

// --- a whole reading on the in-memory line --------------------------------------------

// Ten shots in two series of five from each kind of machine, which reports
// tenths also when the shooting type counts whole rings. The reading window
// shows what the type counts: whole rings (cut, 9,8 is 9) in the cells, the
// series sums and the total in whole rings; in tenths everything with one
// decimal comma, summed to the exact tenth, and the whole rings in the status
// line. The stored series hold the same rings and sums.
struct LesungsFall {
    const char *name;
    int geraet;
    bool zehntel;
};

void PrintTo(const LesungsFall &f, std::ostream *os) { *os << f.name; }

class LesungAmFake : public Erfassungsfenster, public ::testing::WithParamInterface<LesungsFall> {};

TEST_P(LesungAmFake, RingeUndSummenWieDieSchiessartZaehlt)
{
    const LesungsFall &fall = GetParam();
    db::Ausfuehren(db(), QStringLiteral("DELETE FROM Wettk"));
    const int art = Art(QStringLiteral("LG 10"), QStringLiteral("LK"), 2, 5,
                        fall.zehntel ? QStringLiteral("ZR") : QStringLiteral("RING"));
    Bauen(nullptr, fall.geraet);
    maschine->SkriptLaden(MaschinenSkript(fall.geraet));
    wahl = QList<int>{art};
    erfassung->ActionSchiessart->trigger();
    erfassung->MaskEditStartnr->setText(QStringLiteral("17"));
    erfassung->BitBtnRinglesen->click();
    ASSERT_TRUE(ringlesen->isVisible()) << rueckfragen.log.join('\n').toStdString();
    EXPECT_EQ(ringlesen->Logik().Geraeteeinstellung.Ringauswertung, fall.zehntel ? 1 : 0);
    for (int ms = 0; ms < 120000 && (ringlesen->Logik().Laeuft() || !maschine->fake->Done()); ms += 10) {
        maschine->Takt();
        ringlesen->Logik().Poll();
    }
    ASSERT_FALSE(ringlesen->Logik().Laeuft());
    ASSERT_TRUE(maschine->fake->Done()) << maschine->fake->Error().toStdString();
    QApplication::processEvents();
    EXPECT_TRUE(rueckfragen.log.isEmpty()) << rueckfragen.log.join('\n').toStdString();

    struct Erwartet {
        QStringList serie1, serie2;   // the cells of shots 1-5 and 6-10
        QString summe1, summe2, gesamt, statuszeile;
        QStringList gespeichert;      // per stored series: "Summe | R1 .. R5"
    };
    const QString teiler = QStringLiteral(" 2,5 50,0 125,0 200,0");
    const Erwartet e = fall.zehntel
        ? Erwartet{{"10,4", "9,8", "10,7", "8,9", "10,1"}, {"9,3", "10,9", "9,6", "10,0", "9,9"}, "49,9", "49,7",
                   "99,6", teiler + QStringLiteral("   G.Ringe: 47 94: 94"),
                   {"49.9 | 104 98 107 89 101", "49.7 | 93 109 96 100 99"}}
        : Erwartet{{"10", "9", "10", "8", "10"}, {"9", "10", "9", "10", "9"}, "47", "47", "94", teiler,
                   {"47 | 100 90 100 80 100", "47 | 90 100 90 100 90"}};

    const QAbstractItemModel *gitter = ringlesen->StringGrid1->model();
    ASSERT_EQ(gitter->columnCount(), 2);
    ASSERT_EQ(gitter->rowCount(), 6);
    QStringList zellen1, zellen2;
    for (int zeile = 1; zeile <= 5; ++zeile) {
        zellen1 << gitter->index(zeile, 0).data().toString();
        zellen2 << gitter->index(zeile, 1).data().toString();
    }
    EXPECT_EQ(zellen1, e.serie1);
    EXPECT_EQ(zellen2, e.serie2);
    EXPECT_EQ(gitter->index(0, 0).data().toString(), e.summe1);
    EXPECT_EQ(gitter->index(0, 1).data().toString(), e.summe2);
    EXPECT_EQ(ringlesen->Label1->text(), e.gesamt);
    EXPECT_EQ(ringlesen->StatusBar3->text(), e.statuszeile);
    // A sum cell holds its whole text (nothing cut off with an ellipsis).
    for (int spalte = 0; spalte < 2; ++spalte) {
        const QModelIndex summe = gitter->index(0, spalte);
        const QFont schrift = summe.data(Qt::FontRole).value<QFont>();
        EXPECT_LT(QFontMetrics(schrift).horizontalAdvance(summe.data().toString()),
                  ringlesen->StringGrid1->columnWidth(spalte));
    }

    QStringList gespeichert;
    for (const QSqlRecord &zeile : db::Zeilen(db(), QStringLiteral("SELECT * FROM Scheiben ORDER BY Sch_id"))) {
        QString text = zeile.value(QStringLiteral("Summe")).toString() + QStringLiteral(" |");
        for (int n = 1; n <= 5; ++n)
            text += u' ' + zeile.value(QStringLiteral("R%1").arg(n)).toString();
        gespeichert << text;
    }
    EXPECT_EQ(gespeichert, e.gespeichert);
    ringlesen->close();
}

INSTANTIATE_TEST_SUITE_P(
    Geraete, LesungAmFake,
    ::testing::Values(LesungsFall{"KalvoGanzeRinge", gtKR30U, false}, LesungsFall{"KalvoZehntel", gtKR30U, true},
                      LesungsFall{"TQ600GanzeRinge", gtTQRika, false}, LesungsFall{"TQ600Zehntel", gtTQRika, true},
                      LesungsFall{"KR40GanzeRinge", gtKR40, false}, LesungsFall{"RIKAGanzeRinge", gtRika, false},
                      LesungsFall{"RIKAZehntel", gtRika, true}),
    [](const ::testing::TestParamInfo<LesungsFall> &info) { return std::string(info.param.name); });

// --- whole readings over a pseudo-terminal ---------------------------------------------

using lesetest::FakeMachineStarten;

struct PtyFall {
    const char *name;
    const char *beispiel;
    int geraetetyp;
    std::vector<std::pair<int, int>> arten;   // ZehnerSerien and shots per series
    int schuesse;
    double summe;
};

class LesungUeberPty : public Erfassungsfenster, public ::testing::WithParamInterface<PtyFall> {};

TEST_P(LesungUeberPty, VomGeraetInDieDatenbank)
{
    const PtyFall &fall = GetParam();
    db::Ausfuehren(db(), QStringLiteral("DELETE FROM Wettk"));
    QList<int> ids;
    int n = 0;
    for (const auto &[zehner, schuss] : fall.arten) {
        ++n;
        ids << Art(QStringLiteral("Art %1").arg(n), QStringLiteral("K%1").arg(n), zehner, schuss);
    }

    QProcess proc;
    const QString geraet = FakeMachineStarten(proc, QString::fromLatin1(fall.beispiel));
    ASSERT_FALSE(geraet.isEmpty()) << proc.readAllStandardError().toStdString();
    TRMFesteEinstellungen einstellungen({fall.geraetetyp, geraet, false});
    Bauen(std::make_unique<TFRMAnsteuerung>(einstellungen, rueckfragen));

    wahl = ids;
    erfassung->ActionSchiessart->trigger();
    ASSERT_TRUE(erfassung->BitBtnRinglesen->isEnabled()) << rueckfragen.log.join('\n').toStdString();
    erfassung->MaskEditStartnr->setText(QStringLiteral("17"));
    erfassung->BitBtnRinglesen->click();
    ASSERT_TRUE(ringlesen->isVisible());
    EXPECT_EQ(ringlesen->Logik().Geraeteeinstellung.Gesamtschuss, fall.schuesse);

    QElapsedTimer zeit;
    zeit.start();
    while (zeit.elapsed() < 90000
           && (ringlesen->Logik().Laeuft() || Anzahl(QStringLiteral("SELECT count(*) FROM Scheiben")) == 0))
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(ringlesen->Logik().Laeuft());
    // The machine's script ends with what the program sends last (the end
    // of a block run); the window is closed only then.
    // (The program keeps answering the machine meanwhile.)
    zeit.restart();
    while (proc.state() != QProcess::NotRunning && zeit.elapsed() < 15000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        proc.waitForFinished(20);
    }
    const bool beendet = proc.state() == QProcess::NotRunning;
    const QString protokoll = QString::fromUtf8(proc.readAllStandardOutput());
    ringlesen->close();
    ASSERT_TRUE(beendet) << protokoll.toStdString();
    EXPECT_EQ(proc.exitCode(), 0) << protokoll.toStdString();
    EXPECT_TRUE(rueckfragen.log.isEmpty()) << rueckfragen.log.join('\n').toStdString();

    const int serien = fall.schuesse / fall.arten.front().second;
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Scheiben")), serien);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Ergebnis WHERE Startnr = 17")), qsizetype(fall.arten.size()));
    const double summe = db::Wert(db(), QStringLiteral("SELECT sum(Summe) FROM Scheiben"))->toDouble();
    EXPECT_NEAR(summe, fall.summe, 1e-6);
    // Each type's series sit at positions 1.. of its result.
    for (const int id : ids) {
        const auto zeilen = db::Zeilen(db(),
                                       QStringLiteral("SELECT z.Pos FROM Zuordnung z JOIN Ergebnis e ON e.Erg_id = z.Erg_id "
                                                      "WHERE e.DP_Id = :dp ORDER BY z.Pos"),
                                       {{":dp", id}});
        ASSERT_FALSE(zeilen.empty());
        EXPECT_EQ(zeilen.front().value(0).toInt(), 1);
    }
    // The first shot as stored: teiler x 100, ring x 10, flags.
    const auto erster = db::Zeilen(db(), QStringLiteral("SELECT T1, R1, F1 FROM Scheiben ORDER BY Sch_id LIMIT 1"));
    ASSERT_FALSE(erster.empty());
    EXPECT_GT(erster.front().value(0).toInt(), 0);
    EXPECT_GE(erster.front().value(1).toInt(), 84);
    EXPECT_EQ(erster.front().value(2).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Beispiele, LesungUeberPty,
    ::testing::Values(PtyFall{"Kalvo", "kalvo-zwei-serien.txt", gtKR30U, {{2, 10}, {1, 10}}, 20, 199.7},
                      PtyFall{"TQ600", "tq600-zwei-bloecke.txt", gtTQRika, {{2, 5}}, 10, 97.8},
                      PtyFall{"RIKA", "rika-zwei-bloecke.txt", gtRika, {{2, 3}, {1, 3}}, 6, 59.2}),
    [](const ::testing::TestParamInfo<PtyFall> &info) { return std::string(info.param.name); });

// The machine is unplugged after a reading and plugged in again: the
// fake-machine ends and starts again on the same link. The program notices
// by itself that the line of the machine that went has hung up and closes
// its port without a word (no reading was going on); the next start opens
// the port anew and reads as the first time.
class LesungNachNeustart : public Erfassungsfenster, public ::testing::WithParamInterface<PtyFall> {
protected:
    // Starts the fake-machine program on the link with an example script (it ends with the script).
    bool MaschineStarten(QProcess &proc, const QString &link, const char *beispiel, bool beenden = true)
    {
        return lesetest::FakeMachineAmLink(proc, link, lesetest::Beispielskript(QString::fromLatin1(beispiel)), beenden)
               && QFileInfo(link).exists();
    }
    // Clicks "Ringlesen" for the starter and waits until the run is over and
    // the machine has played its script (when one plays).
    void Lesen(const QString &startnr, QProcess *proc)
    {
        erfassung->MaskEditStartnr->setText(startnr);
        erfassung->BitBtnRinglesen->click();
        QElapsedTimer zeit;
        zeit.start();
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        while (zeit.elapsed() < 90000
               && (ringlesen->Logik().Laeuft() || (proc && proc->state() != QProcess::NotRunning))) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            if (proc)
                proc->waitForFinished(20);
        }
    }
    qsizetype Scheiben(int startnr)
    {
        return Anzahl(QStringLiteral("SELECT count(DISTINCT s.Sch_id) FROM Scheiben s JOIN Zuordnung z ON z.Scheiben_id = s.Sch_id "
                                     "JOIN Ergebnis e ON e.Erg_id = z.Erg_id WHERE e.Startnr = %1")
                          .arg(startnr));
    }
};

TEST_P(LesungNachNeustart, ZweiterStartOeffnetDieSchnittstelleNeu)
{
    const PtyFall &fall = GetParam();
    db::Ausfuehren(db(), QStringLiteral("DELETE FROM Wettk"));
    db::Ausfuehren(db(), QStringLiteral("INSERT INTO Starter (Startnr, Nachname, Vorname, KLasse) VALUES "
                                        "(18, 'Huber', 'Sepp', 'SK')"));
    QList<int> ids;
    int n = 0;
    for (const auto &[zehner, schuss] : fall.arten) {
        ++n;
        ids << Art(QStringLiteral("Art %1").arg(n), QStringLiteral("K%1").arg(n), zehner, schuss);
    }
    const QString link = testing_support::FreshFolder(QStringLiteral("neustart_") + QString::fromLatin1(fall.name))
                         + QStringLiteral("/ringlesegeraet");
    QProcess erste;
    ASSERT_TRUE(MaschineStarten(erste, link, fall.beispiel)) << erste.readAllStandardError().toStdString();
    TRMFesteEinstellungen einstellungen({fall.geraetetyp, link, false});
    Bauen(std::make_unique<TFRMAnsteuerung>(einstellungen, rueckfragen));
    wahl = ids;
    erfassung->ActionSchiessart->trigger();
    ASSERT_TRUE(erfassung->BitBtnRinglesen->isEnabled()) << rueckfragen.log.join('\n').toStdString();
    const int serien = fall.schuesse / fall.arten.front().second;

    // The first reading; the machine's script ends with it, the window stays open.
    Lesen(QStringLiteral("17"), &erste);
    ASSERT_EQ(erste.state(), QProcess::NotRunning);
    EXPECT_EQ(erste.exitCode(), 0) << erste.readAllStandardOutput().toStdString();
    EXPECT_EQ(Scheiben(17), serien);
    EXPECT_TRUE(rueckfragen.log.isEmpty()) << rueckfragen.log.join('\n').toStdString();
    ASSERT_TRUE(ringlesen->isVisible());

    // The line of the machine that went has hung up: the port is closed,
    // without a message (nothing was read at the time).
    EXPECT_TRUE(lesetest::RuhigWarten([&] { return !treiberZeiger->Comm1()->Connected(); }, 5000))
        << "the port of the machine that went is closed";
    EXPECT_TRUE(rueckfragen.log.isEmpty()) << rueckfragen.log.join('\n').toStdString();
    EXPECT_FALSE(treiberZeiger->Gestartet()) << "the next start logs the machine on from the beginning";

    // Plugged in again: the same link, a new device behind it. The next
    // start opens the port anew and reads from the machine plugged in again.
    QProcess zweite;
    ASSERT_TRUE(MaschineStarten(zweite, link, fall.beispiel)) << zweite.readAllStandardError().toStdString();
    Lesen(QStringLiteral("18"), &zweite);
    const QString protokoll = QString::fromUtf8(zweite.readAllStandardOutput());
    ringlesen->close();
    ASSERT_EQ(zweite.state(), QProcess::NotRunning) << protokoll.toStdString();
    EXPECT_EQ(zweite.exitCode(), 0) << protokoll.toStdString();
    EXPECT_EQ(Scheiben(18), serien);
    EXPECT_TRUE(rueckfragen.log.isEmpty()) << rueckfragen.log.join('\n').toStdString();
}

// The machine's line goes away in the middle of a reading (the fake-machine
// is killed after the first shots: its pseudo-terminal hangs up as a pulled
// USB adapter does). The window says so within moments, one message after
// the other; the program spends next to no processor time while the user
// reads them; what was read is stored only when the user says so; and the
// next reading, after the machine is back on the same link, works.
struct LeitungWegFall {
    const char *name;
    const char *beispiel;
    int geraetetyp;
    std::vector<std::pair<int, int>> arten;   // ZehnerSerien and shots per series
    int schuesse;                             // of the whole reading
    const char *nach, *vor;                   // the script is cut at `vor` after `nach`
    int gelesen;                              // shots read before the machine goes
    bool ohneSpeichern;                       // "Ringlesen ohne speichern" (no save procedure)
    bool speichern;                           // the answer to "Speichern ?"
    int gespeicherteSerien;                   // rows of the starter after the answer (a cut reading stores its series)
    const char *speicherMeldung;              // what the save procedure says of the cut reading, or nothing
};

void PrintTo(const LeitungWegFall &f, std::ostream *os) { *os << f.name; }

class LeitungWegUeberPty : public Erfassungsfenster, public ::testing::WithParamInterface<LeitungWegFall> {
protected:
    qsizetype Scheiben(int startnr)
    {
        return Anzahl(QStringLiteral("SELECT count(DISTINCT s.Sch_id) FROM Scheiben s JOIN Zuordnung z ON z.Scheiben_id = "
                                     "s.Sch_id JOIN Ergebnis e ON e.Erg_id = z.Erg_id WHERE e.Startnr = %1")
                          .arg(startnr));
    }
    // Starts the reading of the starter (or, without saving, the reading window's own run).
    void Starten(const LeitungWegFall &f, const QString &startnr)
    {
        if (f.ohneSpeichern) {
            ringlesen->Logik().Geraeteeinstellung = Einstellung(f.schuesse, f.arten.front().second, 1);
            ringlesen->Logik().SetNamenszeile(QStringLiteral("Ringlesen ohne speichern"));
            ringlesen->RinglesenStarten({});
            ringlesen->BitBtnUniv->click();
        } else {
            erfassung->MaskEditStartnr->setText(startnr);
            erfassung->BitBtnRinglesen->click();
        }
    }
};

TEST_P(LeitungWegUeberPty, MeldungProzessorRuhigNaechsteLesungGeht)
{
    const LeitungWegFall &f = GetParam();
    db::Ausfuehren(db(), QStringLiteral("DELETE FROM Wettk"));
    db::Ausfuehren(db(), QStringLiteral("INSERT INTO Starter (Startnr, Nachname, Vorname, KLasse) VALUES "
                                        "(18, 'Huber', 'Sepp', 'SK')"));
    QList<int> ids;
    int n = 0;
    for (const auto &[zehner, schuss] : f.arten) {
        ++n;
        ids << Art(QStringLiteral("Art %1").arg(n), QStringLiteral("K%1").arg(n), zehner, schuss);
    }
    const QString ordner = testing_support::FreshFolder(QStringLiteral("leitungweg_") + QString::fromLatin1(f.name));
    const QString link = ordner + QStringLiteral("/ringlesegeraet");
    // The example's script up to the shots read before the machine goes; then it waits.
    QFile beispiel(lesetest::Beispielskript(QString::fromLatin1(f.beispiel)));
    ASSERT_TRUE(beispiel.open(QIODevice::ReadOnly));
    const QByteArray ganz = beispiel.readAll();
    const qsizetype schnitt = ganz.indexOf(f.vor, ganz.indexOf(f.nach));
    ASSERT_GT(schnitt, 0);
    const QString teil = ordner + QStringLiteral("/bis-zum-abbruch.txt");
    {
        QFile datei(teil);
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write(ganz.left(schnitt) + "wait 120000\n");
    }

    QProcess erste;
    ASSERT_TRUE(lesetest::FakeMachineAmLink(erste, link, teil, false)) << erste.readAllStandardError().toStdString();
    TRMFesteEinstellungen einstellungen({f.geraetetyp, link, false});
    Bauen(std::make_unique<TFRMAnsteuerung>(einstellungen, rueckfragen));
    wahl = ids;
    erfassung->ActionSchiessart->trigger();
    ASSERT_TRUE(erfassung->BitBtnRinglesen->isEnabled()) << rueckfragen.log.join('\n').toStdString();
    rueckfragen.offenMs = 150;   // the user reads each message for a moment
    rueckfragen.antworten = {f.speichern};

    Starten(f, QStringLiteral("17"));
    ASSERT_TRUE(ringlesen->isVisible());
    const TZielscheibe &ziel = ringlesen->Scheibe1->Ziel();
    ASSERT_TRUE(lesetest::RuhigWarten([&] { return ziel.GetSchuss(f.gelesen).Flags != 0; }, 90000))
        << QString::fromUtf8(erste.readAllStandardOutput()).toStdString();
    lesetest::Ruhen(300);
    ASSERT_TRUE(ringlesen->Logik().Laeuft());
    ASSERT_TRUE(rueckfragen.log.isEmpty()) << rueckfragen.log.join('\n').toStdString();

    // The machine goes.
    erste.kill();
    ASSERT_TRUE(erste.waitForFinished(5000));
    const double vorher = lesetest::Prozessorzeit();
    QElapsedTimer uhr;
    uhr.start();
    const int erwartet = f.ohneSpeichern ? 1 : 2;
    ASSERT_TRUE(lesetest::RuhigWarten(
        [&] { return !ringlesen->Logik().Laeuft() && rueckfragen.log.size() >= erwartet; }, 20000))
        << rueckfragen.log.join('\n').toStdString();
    // The user reads on for a while; the program waits for him.
    const double ruheVorher = lesetest::Prozessorzeit();
    QElapsedTimer ruhe;
    ruhe.start();
    lesetest::Ruhen(1500);
    const double ruheVerbraucht = lesetest::Prozessorzeit() - ruheVorher;
    const double verbraucht = lesetest::Prozessorzeit() - vorher;
    // A program that kept polling the hung-up line would take a core (as
    // much of it as the machine gives it); this one sleeps.
    EXPECT_LT(verbraucht, 0.1 * double(uhr.elapsed()))
        << verbraucht << " ms of processor time in " << uhr.elapsed() << " ms since the machine went";
    EXPECT_LT(ruheVerbraucht, 0.02 * double(ruhe.elapsed()))
        << ruheVerbraucht << " ms of processor time in " << ruhe.elapsed() << " ms of waiting";

    ASSERT_EQ(rueckfragen.log.size(), erwartet + (f.speicherMeldung ? 1 : 0)) << rueckfragen.log.join('\n').toStdString();
    EXPECT_TRUE(rueckfragen.log[0].startsWith(QStringLiteral("Fehler: Fehler: Die Verbindung zum Ringlesegerät ist "
                                                             "unterbrochen")))
        << rueckfragen.log[0].toStdString();
    EXPECT_TRUE(rueckfragen.log[0].contains(link)) << rueckfragen.log[0].toStdString();
    EXPECT_TRUE(rueckfragen.log[0].contains(QStringLiteral("Bitte prüfen Sie das Kabel")));
    if (!f.ohneSpeichern) {
        EXPECT_EQ(rueckfragen.log[1], QStringLiteral("Frage: Speichern ?"));
    }
    if (f.speicherMeldung) {
        // The save of a cut reading says so, after the question.
        EXPECT_TRUE(rueckfragen.log[2].startsWith(QString::fromUtf8(f.speicherMeldung))) << rueckfragen.log[2].toStdString();
    }
    EXPECT_TRUE(rueckfragen.uebereinander.isEmpty()) << rueckfragen.uebereinander.join('\n').toStdString();
    EXPECT_FALSE(treiberZeiger->Comm1()->Connected()) << "the port is closed";
    EXPECT_EQ(Scheiben(17), f.gespeicherteSerien);
    EXPECT_EQ(ringlesen->BitBtnUniv->text(), QStringLiteral("Ringlesen"));
    rueckfragen.log.clear();

    // The machine is back on the same link: the next reading works.
    rueckfragen.offenMs = 0;
    QProcess zweite;
    ASSERT_TRUE(lesetest::FakeMachineAmLink(zweite, link, lesetest::Beispielskript(QString::fromLatin1(f.beispiel))))
        << zweite.readAllStandardError().toStdString();
    Starten(f, QStringLiteral("18"));
    QElapsedTimer zeit;
    zeit.start();
    while (zeit.elapsed() < 90000 && (ringlesen->Logik().Laeuft() || zweite.state() != QProcess::NotRunning)) {
        lesetest::RuhigWarten([] { return false; }, 20);
        zweite.waitForFinished(5);
    }
    const QString protokoll = QString::fromUtf8(zweite.readAllStandardOutput());
    ASSERT_EQ(zweite.state(), QProcess::NotRunning) << protokoll.toStdString();
    EXPECT_EQ(zweite.exitCode(), 0) << protokoll.toStdString();
    EXPECT_TRUE(rueckfragen.log.isEmpty()) << rueckfragen.log.join('\n').toStdString();
    EXPECT_NE(ziel.GetSchuss(f.schuesse).Flags, 0) << "every shot of the reading came in";
    if (!f.ohneSpeichern) {
        EXPECT_EQ(Scheiben(18), f.schuesse / f.arten.front().second);
    }
    ringlesen->close();
}

INSTANTIATE_TEST_SUITE_P(
    Geraete, LeitungWegUeberPty,
    ::testing::Values(
        LeitungWegFall{"KalvoErfassung", "kalvo-zwei-serien.txt", gtKR30U, {{2, 10}, {1, 10}}, 20, "shot 2",
                       "shot 3", 2, false, false, 0, nullptr},
        LeitungWegFall{"KalvoOhneSpeichern", "kalvo-zwei-serien.txt", gtKR30U, {{2, 10}}, 20, "shot 2", "shot 3", 2,
                       true, false, 0, nullptr},
        LeitungWegFall{"TQ600Erfassung", "tq600-zwei-bloecke.txt", gtTQRika, {{2, 5}}, 10, "send frame(",
                       "expect <ENQ>", 5, false, true, 2,
                       "Warnung: Achtung! Vom Ringlesegerät wurden"},
        LeitungWegFall{"RIKAErfassung", "rika-zwei-bloecke.txt", gtRika, {{2, 3}, {1, 3}}, 6, "send frame(",
                       "protocol rika-soh", 3, false, false, 0, nullptr}),
    [](const ::testing::TestParamInfo<LeitungWegFall> &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Beispiele, LesungNachNeustart,
    ::testing::Values(PtyFall{"Kalvo", "kalvo-zwei-serien.txt", gtKR30U, {{2, 10}, {1, 10}}, 20, 199.7},
                      PtyFall{"TQ600", "tq600-zwei-bloecke.txt", gtTQRika, {{2, 5}}, 10, 97.8},
                      PtyFall{"RIKA", "rika-zwei-bloecke.txt", gtRika, {{2, 3}, {1, 3}}, 6, 59.2}),
    [](const ::testing::TestParamInfo<PtyFall> &info) { return std::string(info.param.name); });

} // namespace
