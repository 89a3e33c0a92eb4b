// The league's shot sheet and diagram colours: which groups of ten print (a
// first-shot miss included), their sums to the tenth, the zoom, the texts,
// the settings' colours and one laid-out page.
#include "league/schussblatt.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orvo;
using namespace orvo::liga;

namespace {

// The teiler (11 - ring) x 250 ties the distance to the ring: a 10 gives 250 and a 9.5 gives 375.
// The angle comes from the slot number n.
TSchuss Treffer(float ring, int n = 1)
{
    return TSchuss{(11.0f - ring) * 250.0f, static_cast<float>((n * 47) % 360), ring, kFlagsErkannt};
}

// A recognised shot with ring 0. Its flags make it a shot that counts, unlike an empty slot.
const TSchuss kFehlschuss{5000.0f, 45.0f, 0.0f, kFlagsErkannt};

// `anzahl` shots from slot `ab` on, ring values taken in turn from `ringe`.
TSchussArray Lauf(int anzahl, std::vector<float> ringe, int ab = 1)
{
    TSchussArray a;
    for (int n = ab; n < ab + anzahl; ++n)
        a[n] = Treffer(ringe[static_cast<size_t>(n - ab) % ringe.size()], n);
    return a;
}

} // namespace

TEST(LigaSchussblatt, WhichGroupsPrint)
{
    struct Fall {
        const char *name;
        TSchussArray schuesse;
        std::array<bool, 6> gedruckt;
    };
    TSchussArray fehlschussZuerst = Lauf(20, {9.0f});
    // Slot 11 opens group 2, and a miss there still lets group 2 print; slots 21 and up stay
    // empty.
    fehlschussZuerst[11] = kFehlschuss;
    TSchussArray ersterFehlt = Lauf(20, {9.0f});
    // Emptying slot 11 stops group 2 from printing even though slots 12 to 20 hold shots, because
    // the group's first slot decides.
    ersterFehlt[11] = TSchuss{};
    TSchussArray nurLetzter;
    // Slot 60 ends group 6, but its first slot, 51, is empty, so no group prints.
    nurLetzter[60] = Treffer(10.0f);
    TSchussArray ringOhneSchuss;   // a ring value in a slot that holds no shot
    // The ring value 9 together with kFlagsLeer shows that the flags decide whether a slot holds a
    // shot, not the ring value.
    ringOhneSchuss[1] = TSchuss{0.0f, 0.0f, 9.0f, kFlagsLeer};
    const std::vector<Fall> faelle = {
        {"keine Schüsse", TSchussArray{}, {false, false, false, false, false, false}},
        {"40 Schuss", Lauf(40, {10.0f, 9.5f}), {true, true, true, true, false, false}},
        {"60 Schuss", Lauf(60, {8.0f}), {true, true, true, true, true, true}},
        {"Fehlschuss eröffnet die zweite Gruppe", fehlschussZuerst, {true, true, false, false, false, false}},
        {"erster Schuss der zweiten Gruppe fehlt", ersterFehlt, {true, false, false, false, false, false}},
        {"nur Schuss 60", nurLetzter, {false, false, false, false, false, false}},
        {"Ring ohne Schuss", ringOhneSchuss, {false, false, false, false, false, false}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(TLigaSchussblatt::GruppeGedruckt(f.schuesse, k), f.gedruckt[static_cast<size_t>(k - 1)]) << k;
        // Group numbers outside 1 to 6 never print.
        EXPECT_FALSE(TLigaSchussblatt::GruppeGedruckt(f.schuesse, 0));
        EXPECT_FALSE(TLigaSchussblatt::GruppeGedruckt(f.schuesse, 7));
    }
}

TEST(LigaSchussblatt, GroupSumsToTheTenth)
{
    struct Fall {
        const char *name;
        TSchussArray schuesse;
        int gruppe;
        double summe;
        const char *text;
    };
    TSchussArray mitFehlschuss = Lauf(10, {10.4f});
    mitFehlschuss[1] = kFehlschuss;
    TSchussArray geloescht = Lauf(10, {9.0f});
    geloescht[4] = TSchuss{0.0f, 0.0f, 9.0f, kFlagsLeer};
    // The five values repeat twice: 2 x (10.9 + 9.7 + 10.1 + 8.3 + 9.9) = 97.8. The other cases
    // work the same way: 9 x 10.4 = 93.6 after the miss, and 9 x 9 = 81 with slot 4 empty.
    const std::vector<Fall> faelle = {
        {"zehn Zehntel", Lauf(10, {10.9f, 9.7f, 10.1f, 8.3f, 9.9f}), 1, 97.8, "97,8"},
        {"ganze Ringe", Lauf(20, {10.0f, 9.0f}), 2, 95.0, "95,0"},
        {"Fehlschuss zählt null", mitFehlschuss, 1, 93.6, "93,6"},
        {"leerer Platz zählt nicht", geloescht, 1, 81.0, "81,0"},
        {"eine volle Gruppe aus Zehnern", Lauf(10, {10.9f}), 1, 109.0, "109,0"},
        {"leere Gruppe", Lauf(10, {10.0f}), 3, 0.0, "0,0"},
        {"einstellig", Lauf(1, {9.5f}, 51), 6, 9.5, "9,5"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const double summe = TLigaSchussblatt::Gruppensumme(f.schuesse, f.gruppe);
        // An exact comparison with float inputs holds only because the sum is rounded to the
        // tenth.
        EXPECT_DOUBLE_EQ(summe, f.summe);
        // SummenText writes one decimal with a comma, including for 0 and for three-digit sums.
        EXPECT_EQ(TLigaSchussblatt::SummenText(summe), QString::fromUtf8(f.text));
    }
}

TEST(LigaSchussblatt, PicturesShowTheLowestShotButNoFewerRingsThanTheDesign)
{
    struct Fall {
        const char *name;
        TSchussArray schuesse;
        int ringanzahl;
        int zoom;
    };
    TSchussArray mitFehlschuss = Lauf(30, {10.0f});
    // A miss in slot 17 among tens makes the lowest shot a ring 0.
    mitFehlschuss[17] = kFehlschuss;
    // Zoom grows as the lowest ring falls: 8.2 gives 4, 7 gives 5 and 3 gives 9. With no shots it
    // is 4. The ring count caps it, so a miss gives 10 on a ten-ring design and 5 on a five-ring
    // design.
    const std::vector<Fall> faelle = {
        {"keine Schüsse", TSchussArray{}, 10, 4},
        {"nur Zehner", Lauf(40, {10.5f}), 10, 4},
        {"schlechtester eine 8", Lauf(40, {10.0f, 8.2f}), 10, 4},
        {"schlechtester eine 7", Lauf(40, {10.0f, 7.0f}), 10, 5},
        {"schlechtester eine 3", Lauf(40, {9.0f, 3.0f}), 10, 9},
        {"Fehlschuss", mitFehlschuss, 10, 10},
        {"Fehlschuss auf fünf Ringen", mitFehlschuss, 5, 5},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(TLigaSchussblatt::Zoom(f.schuesse, f.ringanzahl), f.zoom);
    }
}

TEST(LigaSchussblatt, FillsTheSharedSheet)
{
    tSetupdaten einstellungen;
    einstellungen.FarbeSchuss = 0x00FF00;     // green (red + 256 x green + 65536 x blue)
    // 0x404040 splits into 64 for each of red, green and blue.
    einstellungen.FarbeSpiegel = 0x404040;
    TLigaSchussblatt liga(einstellungen);
    liga.Name = QStringLiteral("Meier, Hans  97,0  95,0");
    liga.Mannschaft = QStringLiteral("SV Tell Erste");
    liga.Scheibentyp = Sch_LP;
    liga.Datum = QDate(2026, 12, 14);

    // Groups alternate 10 and 9.4, so each sums to 5 x 10 + 5 x 9.4 = 97.0. Group 3 loses the ten
    // of slot 21 to the miss and sums to 87.0.
    TSchussArray a = Lauf(40, {10.0f, 9.4f});
    a[21] = kFehlschuss;   // group 3 opens with a miss and prints
    TFormQR3x20 blatt;
    liga.Fuellen(blatt, a);

    EXPECT_EQ(blatt.QRLabelName, QStringLiteral("Meier, Hans  97,0  95,0"));
    EXPECT_EQ(blatt.QRLabelMannschaft, QStringLiteral("SV Tell Erste"));
    EXPECT_EQ(blatt.QRLabel10, QStringLiteral("Pelvane-Rundenwettkampfprogramm, gedruckt am 14.12.2026"));
    // Groups 5 and 6 hold no shots, so they get 0,0 but their rows do not print.
    const std::array<QString, 6> summen{"97,0", "97,0", "87,0", "97,0", "0,0", "0,0"};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i + 1);
        const TQRschussbild10 &b = blatt.QRschussbild[i];
        EXPECT_EQ(b.Scheibentype(), Sch_LP);
        EXPECT_EQ(b.Colorschuss, QColor(0, 255, 0));
        EXPECT_EQ(b.Colorspiegel, QColor(64, 64, 64));
        EXPECT_EQ(b.Zoom(), 10) << "the miss needs every ring";
        EXPECT_EQ(blatt.ZeileGedruckt[i], i < 4);
        EXPECT_EQ(blatt.Summen[i], summen[i]);
    }
    // Each picture gets its own group re-indexed from 1: slot 1 of picture 3 is slot 21 of the
    // run, and slot 10 of picture 4 is slot 40.
    EXPECT_EQ(blatt.QRschussbild[2].Schuesse()[1], kFehlschuss) << "group 3 starts with slot 21";
    EXPECT_EQ(blatt.QRschussbild[3].Schuesse()[10], a[40]);

    // The design: the team line under the name, the rows below both, the
    // rows of groups that do not print left out.
    report::TReport r = blatt.Bericht();
    const auto *name = r.FindElement(QStringLiteral("QRLabelName"));
    const auto *team = r.FindElement(QStringLiteral("QRLabelMannschaft"));
    const auto *zeile1 = r.FindElement(QStringLiteral("QRschussbild101"));
    ASSERT_TRUE(name && team && zeile1);
    EXPECT_EQ(team->text, QStringLiteral("SV Tell Erste"));
    // Each top must be at or below the bottom of the element above, so the name, team line and
    // rows never overlap.
    EXPECT_GE(team->top, name->top + name->height);
    EXPECT_GE(zeile1->top, team->top + team->height);
    for (int k = 1; k <= 6; ++k) {
        // Row k's picture and the label numbered k + 2 are hidden together when their group does
        // not print.
        EXPECT_EQ(r.FindElement(QStringLiteral("QRschussbild10%1").arg(k))->visible, k <= 4) << k;
        EXPECT_EQ(r.FindElement(QStringLiteral("QRLabel%1").arg(k + 2))->visible, k <= 4) << k;
    }

    QString fehler;
    // On failure Rendern returns null and writes the cause into fehler, which the assertion then
    // prints.
    const auto doc = blatt.Rendern(&fehler);
    ASSERT_TRUE(doc) << fehler.toStdString();
    EXPECT_EQ(doc->PageCount(), 1);
    const QString text = doc->TextLines().join(QLatin1Char('\n'));
    for (const QString &erwartet : {QStringLiteral("Meier, Hans"), QStringLiteral("SV Tell Erste"), QStringLiteral("87,0"),
                                    QStringLiteral("gedruckt am 14.12.2026")})
        EXPECT_TRUE(text.contains(erwartet)) << erwartet.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("0,0"))) << "the sums of groups 5 and 6 are not printed";
}

TEST(LigaSchussblatt, SheetWithoutTeamKeepsTheSharedLayout)
{
    tSetupdaten einstellungen;
    TLigaSchussblatt liga(einstellungen);
    liga.Name = QStringLiteral("Huber, Eva");
    TFormQR3x20 blatt;
    liga.Fuellen(blatt, Lauf(10, {9.0f}));
    TFormQR3x20 geteilt;
    geteilt.QRLabelName = QStringLiteral("Huber, Eva");
    // This sheet is set up directly through Vorbereiten. Matching first-row tops show that a
    // missing team line adds no space.
    geteilt.Vorbereiten(Lauf(10, {9.0f}), 1);
    report::TReport r = blatt.Bericht();
    report::TReport r2 = geteilt.Bericht();
    EXPECT_EQ(r.FindElement(QStringLiteral("QRLabelMannschaft")), nullptr);
    EXPECT_EQ(r.FindElement(QStringLiteral("QRschussbild101"))->top, r2.FindElement(QStringLiteral("QRschussbild101"))->top);
    // Defaults of the settings: red holes on a silver black.
    EXPECT_EQ(blatt.QRschussbild[0].Colorschuss, QColor(255, 0, 0));
    EXPECT_EQ(blatt.QRschussbild[0].Colorspiegel, QColor(192, 192, 192));
    // With no Scheibentyp set, the sheet uses Sch_LGES.
    EXPECT_EQ(blatt.QRschussbild[0].Scheibentype(), Sch_LGES);
}

TEST(LigaSchussblatt, DiagramColoursComeFromTheSettings)
{
    tSetupdaten einstellungen;
    const TDiagrammFarben vorgabe = LigaDiagrammFarben(einstellungen);
    // The default settings give red ordinary bars and (0, 128, 0) for every tenth bar.
    EXPECT_EQ(vorgabe.FarbeBalken, QColor(255, 0, 0));
    EXPECT_EQ(vorgabe.FarbeBalken10, QColor(0, 128, 0));
    EXPECT_TRUE(vorgabe.SchusswerteZeigen);

    einstellungen.FarbeBalken = 0xFF0000;    // blue
    einstellungen.FarbeBalken10 = 0x00FFFF;  // yellow
    // False here turns SchusswerteZeigen off in the derived colours.
    einstellungen.Schusswerte = false;
    const TDiagrammFarben f = LigaDiagrammFarben(einstellungen);
    EXPECT_EQ(f.FarbeBalken, QColor(0, 0, 255));
    EXPECT_EQ(f.FarbeBalken10, QColor(255, 255, 0));
    EXPECT_FALSE(f.SchusswerteZeigen);
}
