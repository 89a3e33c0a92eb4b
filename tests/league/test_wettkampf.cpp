// The match without its window: series, sorting and totals; the match file,
// the guest-team file and the export for the online reporting service.
#include "league/heimmannschaften.h"
#include "league/neuerwettkampf.h"
#include "league/onlinemelder.h"
#include "league/protokoll.h"
#include "league/protokolldruck.h"
#include "league/setupdaten.h"
#include "league/wettkampf.h"
#include "league/wettkampfdatei.h"
#include "ligatest.h"
#include "platform/inifile.h"
#include "support/testsupport.h"
#include "support/vollerdatentraeger.h"

#include <QDir>
#include <QLocale>

#include <cerrno>
#include <functional>
#include <optional>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace orvo;
using namespace orvo::liga;
using liga_test::Lesen;
using liga_test::Schreiben;

namespace {

// Every shot built here carries kSchussErkannt, the flag that SchussText writes as "OK" and
// SchussLesen reads back, so a written and reread shot compares equal to the one built here.
TSchuss Schuss(float ring, float teiler, float winkel)
{
    TSchuss s;
    s.Ring = ring;
    s.Teiler = teiler;
    s.Winkel = winkel;
    s.Flags = kSchussErkannt;
    return s;
}

// Only the name and the six series are set; every other field keeps its default, so totals come
// from the given series alone.
TYTeilnehmer Schuetze(const QString &name, std::array<double, kMaxSerien> serien)
{
    TYTeilnehmer t;
    t.Name = name;
    t.Serie = serien;
    return t;
}

// A small match: team size 2 with one further place, three home shooters
// (the first with two shots), two guests.
TWettkampf KleinerWettkampf()
{
    // Home totals by position with team size 2 are 95.3 + 97 + 96 + 95 = 383.3, and the guest
    // totals are 88 + 89 + 91 + 92 = 360. The protocol check looks for both as "383,3" and
    // "360,0".
    TWettkampf w;
    w.Kopf[KopfWaffe] = "LG";
    w.Kopf[KopfKlasse] = "Kreisklasse";
    w.Kopf[KopfLiga] = "Gauliga Süd";
    w.Kopf[KopfGruppe] = "B";
    w.Kopf[KopfDurchgang] = "3";
    w.Kopf[KopfDatum] = "24.10.2004";
    w.Kopf[KopfErfassung] = "Ringlesegerät";
    w.Sortieren = true;
    w.Einstellkommando = "SCH=LG10;SSC=1;SZI=10;SGE=40;";
    w.Schussanzahl = 20;
    w.Schussanzahl_Serie = 10;
    // Team size 2 plus one further place means places 1 and 2 count for the team, and place 3 and
    // beyond are single starters.
    w.Mannschaftstaerke = 2;
    w.OMannschafts = 1;
    w.Anzeigeformat = kZehntelFormat;
    w.Heim.Name = "SV Tell Erste";
    w.Heim.Mann_ident = "4711";
    w.Heim.Vnr = "0815";
    w.Heim.Platz(1) = Schuetze("Meier, Hans", {95.3, 97, 0, 0, 0, 0});
    w.Heim.Platz(1).Passnr = "12345678";
    w.Heim.Platz(1).Bemerk = "Jugend";
    w.Heim.Platz(1).Stammschuetze = true;
    w.Heim.Platz(1).Schuesse[1] = Schuss(9.8f, 123.45f, 87.2f);
    w.Heim.Platz(1).Schuesse[2] = Schuss(10.0f, 1234.6f, 271.0f);
    w.Heim.Platz(2) = Schuetze("Huber, Eva", {96, 95, 0, 0, 0, 0});
    w.Heim.Platz(2).Passnr = "23456789";
    w.Heim.Platz(3) = Schuetze("Öztürk, Ali", {90, 0, 0, 0, 0, 0});
    w.Heim.Platz(3).NurEinzel = true;
    w.Gast.Name = "SG Nord";
    w.Gast.Vnr = "111222";
    w.Gast.Platz(1) = Schuetze("Kurz, Udo", {88, 89, 0, 0, 0, 0});
    // This pass number has seven digits, one short of the eight that the reporting export warns
    // about.
    w.Gast.Platz(1).Passnr = "1234567";
    w.Gast.Platz(2) = Schuetze("Lang, Ute", {91, 92, 0, 0, 0, 0});
    w.Gast.Platz(2).Passnr = "34567890";
    // The header carries its own copy of the guest club number, set to the same value as Gast.Vnr.
    w.Kopf[KopfGastVnr] = w.Gast.Vnr;
    return w;
}

QString Golden(const QString &name)
{
    // SUITE_SOURCE_DIR comes from the build, so the expected files are read from the source tree
    // rather than from the build folder.
    return QStringLiteral(SUITE_SOURCE_DIR "/tests/league/daten/") + name;
}

} // namespace

// SerienBerechnen(t, Schussanzahl, proSerie) recomputes only whole series, at most six, from the
// shot slots, and an unset slot counts 0. For example, 38 of 40 by 10 gives 10 × 9.8 = 98 for
// series 1 to 3 and 8 × 9.8 = 78.4 for series 4.
TEST(Wettkampf, SeriesFromTheShots)
{
    struct Fall {
        const char *name;
        int schussanzahl, proSerie, schuesse;
        std::array<double, kMaxSerien> erwartet;
    };
    // Every shot a 9.8, earlier series 1 .. 6 hold 50.
    const Fall faelle[] = {
        // 38 of 40 shots: series 4 sums shots 31 to 38; series 5 and 6 keep their values.
        {"38 of 40 by 10", 40, 10, 38, {98, 98, 98, 78.4, 50, 50}},
        {"60 by 10", 60, 10, 60, {98, 98, 98, 98, 98, 98}},
        {"all slots counted, shot or not", 20, 10, 0, {0, 0, 50, 50, 50, 50}},
        // 25 shots by 10: the last five are not summed, series 3 keeps its value.
        {"not a multiple", 25, 10, 25, {98, 98, 50, 50, 50, 50}},
        // More than 6 series: series 7 is not stored.
        {"beyond six series", 40, 5, 40, {49, 49, 49, 49, 49, 49}},
        {"no series size", 40, 0, 40, {50, 50, 50, 50, 50, 50}},
    };
    for (const Fall &f : faelle) {
        TYTeilnehmer t;
        // 50 marks a series that is left alone. A recomputed series with no shots becomes 0, as in
        // the case with no shots.
        t.Serie.fill(50);
        for (int n = 1; n <= f.schuesse; ++n)
            t.Schuesse[n] = Schuss(9.8f, 100, 0);
        SerienBerechnen(t, f.schussanzahl, f.proSerie);
        EXPECT_EQ(t.Serie, f.erwartet) << f.name;
    }
}

// The totals are A 80, B 90, C 90 and D 95, with the -5 ignored, so the descending order is D, B,
// C, A. B stays before C because ties keep their order, and the empty place 5 stays last.
TEST(Wettkampf, SortKeepsEqualTotalsInOrderAndMarksThePlacesBeyondTheTeam)
{
    TyMannschaft m;
    m.Platz(1) = Schuetze("A", {80, 0, 0, 0, 0, 0});
    m.Platz(2) = Schuetze("B", {90, 0, 0, 0, 0, 0});
    m.Platz(3) = Schuetze("C", {90, 0, 0, 0, 0, 0});
    m.Platz(4) = Schuetze("D", {95, -5, 0, 0, 0, 0});   // a series below 0 does not count
    m.Platz(1).NurEinzel = true;
    m.Platz(4).NurEinzel = false;
    m.Platz(2).Schuesse[1] = Schuss(9, 1, 1);
    // With team size 2, NurEinzel follows the new position only after sorting. D was a team
    // starter and A a single starter, and each gets the flag of the place it lands on.
    SortTeamByTotal(m, 2);
    QStringList namen;
    for (int p = 1; p <= 5; ++p)
        namen << m.Platz(p).Name;
    EXPECT_EQ(namen, (QStringList{"D", "B", "C", "A", ""}));
    // Whole records move: B takes his shot with him.
    EXPECT_EQ(m.Platz(2).Schuesse[1].Ring, 9.0f);
    for (int p = 1; p <= kMaxTeilnehmer; ++p)
        EXPECT_EQ(m.Platz(p).NurEinzel, p > 2) << p;
}

// MannschaftsSumme goes by position and ignores NurEinzel. Place 2 is marked a single starter here
// yet still counts: 95.3 + 97 + 96 + 95 = 383.3. With size 3, place 3 adds 90 for 473.3.
TEST(Wettkampf, TeamTotalCountsThePlacesUpToTheTeamSizeByPosition)
{
    TWettkampf w = KleinerWettkampf();
    w.Heim.Platz(2).NurEinzel = true;
    EXPECT_DOUBLE_EQ(MannschaftsSumme(w.Heim, 2), 95.3 + 97 + 96 + 95);
    EXPECT_DOUBLE_EQ(MannschaftsSumme(w.Heim, 3), 95.3 + 97 + 96 + 95 + 90);
    // AnzeigeWert writes a comma decimal in the tenth format and rounds to a whole number in the
    // other. A whole value is right-aligned to three characters, as "  9" shows.
    EXPECT_EQ(AnzeigeWert(MannschaftsSumme(w.Heim, 2), kZehntelFormat), "383,3");
    EXPECT_EQ(AnzeigeWert(MannschaftsSumme(w.Heim, 2), kGanzFormat), "383");
    EXPECT_EQ(AnzeigeWert(9, kGanzFormat), "  9");
    // SchuetzenZelle puts the name, then a carriage return, then each series right-aligned: six
    // characters in tenths ("  95,3") and five in whole rings ("   95"). The four series of 0 do
    // not appear.
    EXPECT_EQ(SchuetzenZelle(w.Heim.Platz(1), kZehntelFormat), "Meier, Hans\r  95,3  97,0");
    EXPECT_EQ(SchuetzenZelle(w.Heim.Platz(1), kGanzFormat), "Meier, Hans\r   95   97");
}

// SchussText writes "OK;ring;teiler;winkel" with comma decimals. The ring gets one decimal, or a
// three-wide whole number when whole rings are shown and the ring has no tenths. The teiler is
// rounded to five significant digits and shown with two decimals (1234.567 becomes 1234,60). The
// angle gets one decimal, and whole degrees from 100 on.
TEST(Wettkampfdatei, ShotFieldsWrittenAndRead)
{
    struct Fall {
        const char *name;
        TSchuss schuss;
        QString format;
        const char *text;
    };
    const Fall faelle[] = {
        {"tenth rings", Schuss(9.8f, 123.45f, 87.2f), kZehntelFormat, "OK;9,8;123,45;87,2"},
        {"whole rings", Schuss(10.0f, 123.456f, 87.24f), kGanzFormat, "OK; 10;123,46;87,2"},
        // A ring with tenths keeps them in a match shown in whole rings.
        {"tenths in whole-ring display", Schuss(9.8f, 50.0f, 0.0f), kGanzFormat, "OK;9,8;50,00;0,0"},
        {"whole ring in tenth display", Schuss(9.0f, 50.0f, 0.0f), kZehntelFormat, "OK;9,0;50,00;0,0"},
        {"half a tenth", Schuss(9.25f, 1.125f, 12.25f), kZehntelFormat, "OK;9,3;1,13;12,3"},
        {"teiler with four digits", Schuss(9.0f, 1234.567f, 1.0f), kZehntelFormat, "OK;9,0;1234,60;1,0"},
        {"teiler with five digits", Schuss(9.0f, 12345.6f, 1.0f), kZehntelFormat, "OK;9,0;12346,00;1,0"},
        {"teiler of 100000", Schuss(0.0f, 100000.0f, 1.0f), kZehntelFormat, "OK;0,0;100000,00;1,0"},
        {"teiler above 100000", Schuss(0.0f, 123456.0f, 1.0f), kZehntelFormat, "OK;0,0;123460,00;1,0"},
        {"angle from 100 degrees in whole degrees", Schuss(9.0f, 1.0f, 271.34f), kZehntelFormat, "OK;9,0;1,00;271,0"},
        // An angle that rounds to 360 is 0.
        {"angle 359.96", Schuss(9.0f, 1.0f, 359.96f), kZehntelFormat, "OK;9,0;1,00;0,0"},
    };
    for (const Fall &f : faelle)
        EXPECT_EQ(SchussText(f.schuss, f.format), QString::fromUtf8(f.text)) << f.name;

    // SchussLesen trims blanks around the fields and accepts a point or a comma. Any first field
    // other than "OK", the empty line included, gives an unset shot. A field that is no number, or
    // a missing field, gives nullopt, which makes LoadCompetition fail as in LoadCases.
    struct Lesefall {
        const char *text;
        std::optional<TSchuss> erwartet;
    };
    const Lesefall lesen[] = {
        {"OK;9,8;123,45;87,2", Schuss(9.8f, 123.45f, 87.2f)},
        {"OK;  9,8 ; 123,45;87,2 ", Schuss(9.8f, 123.45f, 87.2f)},
        {"OK;9.8;123.45;87.2", Schuss(9.8f, 123.45f, 87.2f)},   // a decimal point
        {"OK; 10;100000,00;271,0", Schuss(10.0f, 100000.0f, 271.0f)},
        {"X;1;2;3", TSchuss{}},
        {"", TSchuss{}},
        {"OK;zehn;1;2", std::nullopt},
        {"OK;9,8;1", std::nullopt},
    };
    for (const Lesefall &l : lesen)
        EXPECT_EQ(SchussLesen(QString::fromUtf8(l.text)), l.erwartet) << l.text;

    // SplitField returns the text before the first ';' and leaves the rest after it, without the
    // separator. On the last field it returns all of it and empties the rest.
    QString rest = "OK;9,8";
    EXPECT_EQ(SplitField(rest), "OK");
    EXPECT_EQ(rest, "9,8");
    EXPECT_EQ(SplitField(rest), "9,8");
    EXPECT_EQ(rest, "");
}

// The same match saved under three default locales must give the golden bytes each time, so the
// file's number format must not follow QLocale's default.
TEST(Wettkampfdatei, GoldenFileUnderAnyLocaleAndLoadSaveGivesTheSameBytes)
{
    const QString ordner = testing_support::FreshFolder("liga-rw");
    const QByteArray golden = Lesen(Golden("kleiner_wettkampf.RW"));
    ASSERT_FALSE(golden.isEmpty()) << Golden("kleiner_wettkampf.RW").toStdString();
    for (const char *locale : {"C", "en_US", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        const QString pfad = ordner + "/" + locale + ".RW";
        ASSERT_EQ(SaveCompetition(pfad, KleinerWettkampf(), false), "");
        EXPECT_EQ(Lesen(pfad), golden) << locale;
    }
    // Restoring the C locale keeps later tests in the same process from formatting under de_DE.
    QLocale::setDefault(QLocale::c());

    const QString pfad = ordner + "/C.RW";
    const auto gelesen = LoadCompetition(pfad, kZehntelFormat);
    ASSERT_TRUE(gelesen.Wettkampf) << gelesen.Fehler.toStdString();
    TWettkampf erwartet = KleinerWettkampf();
    // The file keeps "NurEinzel" from the position.
    for (int p = 3; p <= kMaxTeilnehmer; ++p)
        erwartet.Heim.Platz(p).NurEinzel = erwartet.Gast.Platz(p).NurEinzel = true;
    // This shot is compared on its own first, so a shot that changes on the round trip shows
    // clearly before the whole match is compared.
    EXPECT_EQ(gelesen.Wettkampf->Heim.Platz(1).Schuesse[1], erwartet.Heim.Platz(1).Schuesse[1]);
    EXPECT_EQ(*gelesen.Wettkampf, erwartet);
    // Saving the loaded match must give the golden bytes again, which means load and save together
    // neither lose nor add anything.
    ASSERT_EQ(SaveCompetition(pfad, *gelesen.Wettkampf, false), "");
    EXPECT_EQ(Lesen(pfad), golden);
}

// Saving over an existing match file drops the keys of cleared fields, while keys and sections
// that the match does not know stay in place.
TEST(Wettkampfdatei, SaveLeavesNothingStaleAndSaveAsReplaces)
{
    const QString pfad = testing_support::FreshFolder("liga-rw") + "/w.RW";
    TWettkampf w = KleinerWettkampf();
    ASSERT_EQ(SaveCompetition(pfad, w, false), "");
    // A key of another program and a section of its own stay.
    {
        // The block ends this TIniFile before SaveCompetition opens the same file.
        TIniFile ini(pfad);
        ASSERT_TRUE(ini.WriteString("Heim", "Notiz", "bleibt"));
        ASSERT_TRUE(ini.WriteString("Extra", "a", "1"));
    }
    w.Heim.Platz(1).Bemerk.clear();
    w.Heim.Platz(1).Schuesse[2] = TSchuss{};
    ASSERT_EQ(SaveCompetition(pfad, w, false), "");
    const QByteArray text = Lesen(pfad);
    // Bemerk1 and Schuss1_2 are the remark and shot 2 of place 1. Both were cleared, so their keys
    // must be gone rather than kept with old values.
    EXPECT_FALSE(text.contains("Bemerk1=")) << text.toStdString();
    EXPECT_FALSE(text.contains("Schuss1_2=")) << text.toStdString();
    EXPECT_TRUE(text.contains("Schuss1_1=OK;9,8;123,45;87,2\r\n"));
    EXPECT_TRUE(text.contains("Notiz=bleibt\r\n"));
    EXPECT_TRUE(text.contains("[Extra]\r\na=1\r\n"));
    const auto gelesen = LoadCompetition(pfad, kZehntelFormat);
    ASSERT_TRUE(gelesen.Wettkampf);
    EXPECT_EQ(gelesen.Wettkampf->Heim.Platz(1).Bemerk, "");
    EXPECT_EQ(gelesen.Wettkampf->Heim.Platz(1).Schuesse[2], TSchuss{});

    // Save As onto another match replaces it: nothing of the other one stays.
    TWettkampf anderer;
    anderer.Heim.Name = "Andere";
    // true selects Save As, which replaces the file. The foreign section Extra vanishes, and place
    // 1 holds only what the other match has.
    ASSERT_EQ(SaveCompetition(pfad, anderer, true), "");
    const auto ersetzt = LoadCompetition(pfad, kGanzFormat);
    ASSERT_TRUE(ersetzt.Wettkampf);
    EXPECT_EQ(ersetzt.Wettkampf->Heim.Name, "Andere");
    EXPECT_EQ(ersetzt.Wettkampf->Heim.Platz(1).Name, "");
    EXPECT_FALSE(Lesen(pfad).contains("Extra"));
}

TEST(Wettkampfdatei, LoadCases)
{
    const QString ordner = testing_support::FreshFolder("liga-rw");
    // Missing keys give the defaults; "waffe" in any case.
    Schreiben(ordner + "/leer.RW", "[header]\r\nwaffe=KK\r\n");
    const auto leer = LoadCompetition(ordner + "/leer.RW", kGanzFormat);
    ASSERT_TRUE(leer.Wettkampf);
    // The expected match holds the defaults, the weapon read from the file, and "Ringlesegerät" as
    // the capture method.
    TWettkampf vorgabe;
    vorgabe.Kopf[KopfWaffe] = "KK";
    vorgabe.Kopf[KopfErfassung] = "Ringlesegerät";
    EXPECT_EQ(*leer.Wettkampf, vorgabe);

    // 6 + 4 places load whole; more than 10 are cut to 10.
    struct Plaetze { int m, o, m2, o2; };
    // Team size and further places are capped at 10 in total. 8 + 5 keeps the team size and cuts
    // the further places to 2, and 12 + 0 cuts the team size to 10. Place 10 is read whatever the
    // sizes are.
    for (const Plaetze &p : {Plaetze{6, 4, 6, 4}, Plaetze{9, 1, 9, 1}, Plaetze{8, 5, 8, 2}, Plaetze{12, 0, 10, 0}}) {
        Schreiben(ordner + "/p.RW", QStringLiteral("[Header]\r\nMannschaftstaerke=%1\r\nOMannschafts=%2\r\n"
                                                   "[Heim]\r\nName10=Zehnter\r\n")
                                        .arg(p.m)
                                        .arg(p.o)
                                        .toLatin1());
        const auto r = LoadCompetition(ordner + "/p.RW", kGanzFormat);
        ASSERT_TRUE(r.Wettkampf);
        EXPECT_EQ(r.Wettkampf->Mannschaftstaerke, p.m2) << p.m << "+" << p.o;
        EXPECT_EQ(r.Wettkampf->OMannschafts, p.o2) << p.m << "+" << p.o;
        EXPECT_EQ(r.Wettkampf->Heim.Platz(10).Name, "Zehnter");
    }

    // A series that is no number reads as 0; a point is read as well.
    Schreiben(ordner + "/serie.RW", "[Heim]\r\nSerie1_1=abc\r\nSerie1_2=95.5\r\nSerie1_3=96,5\r\n");
    const auto serie = LoadCompetition(ordner + "/serie.RW", kGanzFormat);
    ASSERT_TRUE(serie.Wettkampf);
    EXPECT_EQ(serie.Wettkampf->Heim.Platz(1).Serie, (std::array<double, kMaxSerien>{0, 95.5, 96.5, 0, 0, 0}));

    // A shot that is no number: no match, the message names section and key.
    Schreiben(ordner + "/schuss.RW", "[Heim]\r\nName1=A\r\n[Gast]\r\nSchuss2_7=OK;9,x;1;2\r\n");
    const auto schuss = LoadCompetition(ordner + "/schuss.RW", kGanzFormat);
    EXPECT_FALSE(schuss.Wettkampf);
    EXPECT_TRUE(schuss.Fehler.contains("[Gast]")) << schuss.Fehler.toStdString();
    EXPECT_TRUE(schuss.Fehler.contains("Schuss2_7")) << schuss.Fehler.toStdString();

    // A missing file says so.
    const auto fehlt = LoadCompetition(ordner + "/fehlt.RW", kGanzFormat);
    EXPECT_FALSE(fehlt.Wettkampf);
    EXPECT_EQ(fehlt.Fehler, "Die Datei \"" + ordner + "/fehlt.RW\" ist nicht vorhanden.");
}

// A folder without write permission makes the save fail. The message must name the file and the
// cause, and the old file must stay byte for byte.
TEST(Wettkampfdatei, FailedSaveKeepsTheOldFile)
{
    const QString ordner = testing_support::FreshFolder("liga-rw");
    const QString pfad = ordner + "/alt.RW";
    Schreiben(pfad, "[Header]\r\nKlasse=A\r\n");
    // With read and enter only, no file can be created or renamed in the folder.
    QFile::setPermissions(ordner, QFile::ReadOwner | QFile::ExeOwner);
    const QString fehler = SaveCompetition(pfad, KleinerWettkampf(), false);
    // Write permission comes back right after the save, before any check, so the folder stays
    // writable whatever the checks find.
    QFile::setPermissions(ordner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (::geteuid() != 0) {   // root writes anyway
        EXPECT_TRUE(fehler.startsWith("Der Wettkampf konnte nicht gespeichert werden.\nDie Datei \"" + pfad + "\""))
            << fehler.toStdString();
        EXPECT_TRUE(fehler.contains("Schreibberechtigung")) << fehler.toStdString();
        EXPECT_EQ(Lesen(pfad), QByteArray("[Header]\r\nKlasse=A\r\n"));
    }
    // A folder under /proc cannot be created, so this save must fail for any user.
    EXPECT_FALSE(SaveCompetition("/proc/orvo-nicht-schreibbar/w.RW", KleinerWettkampf(), false).isEmpty());
}

// Every file the league program saves, on a disk that refuses it (over a
// file-size limit below the file's size, a full disk): the former file byte
// for byte, and the failure returned with a German message that names the
// file and the cause.
TEST(LigaDateien, EverySaveTheDiskRefusesLeavesTheFormerFileAndSaysWhy)
{
    const TWettkampf w = KleinerWettkampf();
    TGastZeilen gast{};
    gast[0] = {"12345678", "Kurz, Udo", "X", "", "Gast"};
    tSetupdaten einstellungen;
    einstellungen.DatenPfad = "/srv/liga";
    einstellungen.Historie[0] = "/srv/liga/spiel.RW";
    THeimmannschaft team;
    team.Bezeichnung = "Erste";
    team.Starter[0] = {"Meier, Hans", "12345678", ""};
    team.Starter[1] = {"Huber, Eva", "23456789", ""};
    struct Fall {
        const char *name;
        const char *datei;
        qsizetype groesse;   // of the former file
        std::function<QString(const QString &)> speichern;   // the message; empty when saved
    };
    // This turns a TSchreibErgebnis into its message, so every case returns a QString.
    auto text = [](const TSchreibErgebnis &e) { return e.Text(); };
    const Fall faelle[] = {
        {"match file", "spiel.RW", 3000, [&](const QString &p) { return SaveCompetition(p, w, false); }},
        {"match file saved as, replacing", "spiel.RW", 3000, [&](const QString &p) { return SaveCompetition(p, w, true); }},
        {"guest-team file", "gast.GS", 200, [&](const QString &p) { return SaveGuestTeam(p, gast); }},
        {"reporting-service export", "RWKO.TXT", 150,
         [&](const QString &p) { return OnlinemelderSchreiben(p, OnlinemelderZeilen(w).Zeilen); }},
        {"settings", "setupRW.ini", 3000, [&](const QString &p) { return text(SaveLeagueSettings(p, einstellungen)); }},
        {"recent matches", "setupRW.ini", 3000, [&](const QString &p) { return text(SaveRecentFiles(p, einstellungen)); }},
        {"home team", "RWSetup.ini", 3000, [&](const QString &p) { return text(THeimmannschaften(p).Speichern("1", team)); }},
        {"home team deleted", "RWSetup.ini", 3000, [&](const QString &p) { return text(THeimmannschaften(p).Loeschen("1")); }},
    };
    // The former file has a [1] section, so deleting home team "1" has something to remove, and a
    // [Header] section. Padding lines starting with ';' then fill it to groesse bytes.
    auto frueher = [](const Fall &f) {
        QByteArray b = "[1]\r\nBezeichnung=Erste\r\n[Header]\r\nKlasse=A\r\n";
        while (b.size() < f.groesse)
            b += "; Zeile " + QByteArray::number(b.size()) + "\r\n";
        return b;
    };
    const QString ordner = testing_support::FreshFolder("liga-grenze");
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const QString pfad = ordner + "/" + f.datei;
        const QByteArray vorher = frueher(f);
        Schreiben(pfad, vorher);
        QString meldung;
        {
            // Below the size of the former file: the new one is larger.
            testing_support::TDateiGrenze grenze(f.groesse / 2);
            meldung = f.speichern(pfad);
        }
        // The failed save must leave the former bytes, not a shortened or partly written file.
        EXPECT_EQ(Lesen(pfad), vorher);
        EXPECT_TRUE(meldung.contains("Die Datei \"" + QDir::toNativeSeparators(pfad) + "\" konnte nicht gespeichert "
                                     "werden. Die Datei ist größer, als an diesem Speicherort erlaubt ist."))
            << meldung.toStdString();
        // Listing with and without hidden files must give the same count, so no hidden temporary
        // file remains after the failure.
        EXPECT_EQ(QDir(ordner).entryList(QDir::Files | QDir::Hidden).size(), qsizetype(QDir(ordner).entryList(QDir::Files).size()))
            << "no new file is left behind";
        // With room, the same save goes through.
        EXPECT_EQ(f.speichern(pfad), "");
    }

    // The full-disk folder gets the same former files. Names used by two cases have the same size
    // and so the same content.
    std::vector<std::pair<QString, QByteArray>> vorher;
    for (const Fall &f : faelle)
        vorher.emplace_back(QString::fromLatin1(f.datei), frueher(f));
    testing_support::TVollerOrdner voll(vorher);
    // When TVollerOrdner cannot make a full disk here, the rest is skipped with its reason instead
    // of failing.
    if (!voll.Bereit())
        GTEST_SKIP() << voll.Grund().toStdString();
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const QString pfad = voll.Pfad() + "/" + f.datei;
        // The content is read from the full folder itself before the save and compared with the
        // file after it.
        const QByteArray bisher = Lesen(pfad);
        const QString meldung = f.speichern(pfad);
        EXPECT_EQ(Lesen(pfad), bisher);
        EXPECT_TRUE(meldung.contains("Die Datei \"" + QDir::toNativeSeparators(pfad) +
                                     "\" konnte nicht gespeichert werden. Der Datenträger ist voll."))
            << meldung.toStdString();
    }
}

// SaveGuestTeam writes each cell on its own CRLF line, five lines per row and 50 lines in all. The
// two filled rows give ten lines, and the other forty are empty.
TEST(Gastdatei, FiftyLinesAndAShortFile)
{
    const QString ordner = testing_support::FreshFolder("liga-gs");
    TGastZeilen zeilen{};
    zeilen[0] = {"12345678", "Kurz, Udo", "X", "", "Gast"};
    zeilen[1] = {"", "Lang, Üte", "", "X", ""};
    ASSERT_EQ(SaveGuestTeam(ordner + "/g.GS", zeilen), "");
    // Ü is written as the single Latin-1 byte 0xDC, not as UTF-8.
    QByteArray erwartet = "12345678\r\nKurz, Udo\r\nX\r\n\r\nGast\r\n\r\nLang, \xDCte\r\n\r\nX\r\n\r\n";
    for (int i = 0; i < 40; ++i)
        erwartet += "\r\n";
    EXPECT_EQ(Lesen(ordner + "/g.GS"), erwartet);
    const auto gelesen = LoadGuestTeam(ordner + "/g.GS");
    EXPECT_EQ(gelesen.Fehler, "");
    EXPECT_EQ(gelesen.Zeilen, zeilen);

    // Lines missing at the end leave empty cells.
    Schreiben(ordner + "/kurz.GS", "1\r\nA\r\nX\r\n\r\nB\r\n2\r\nC");
    const auto kurz = LoadGuestTeam(ordner + "/kurz.GS");
    TGastZeilen k{};
    // The seven lines fill the five cells of row 0 and two cells of row 1.
    k[0] = {"1", "A", "X", "", "B"};
    k[1] = {"2", "C", "", "", ""};
    EXPECT_EQ(kurz.Zeilen, k);

    // A missing guest file and a path that cannot be created both give a message instead of data.
    EXPECT_FALSE(LoadGuestTeam(ordner + "/fehlt.GS").Fehler.isEmpty());
    EXPECT_FALSE(SaveGuestTeam("/proc/orvo-nicht-schreibbar/g.GS", zeilen).isEmpty());
}

// Each case gives place p the series 90 + p at home and 80 + p for the guest. The export is then
// written and compared with its golden file.
TEST(Onlinemelder, GoldenFilesOfTheFourCases)
{
    const QString ordner = testing_support::FreshFolder("liga-rwko");
    auto platz = [](TyMannschaft &m, int p, const QString &pass, double ringe) {
        m.Platz(p).Name = QStringLiteral("S%1").arg(p);
        m.Platz(p).Passnr = pass;
        m.Platz(p).Serie = {ringe, 0, 0, 0, 0, 0};
    };
    struct Fall {
        const char *datei;
        int staerke, ohne;
        QString format;
        int plaetze;
        int warnungen;
    };
    const Fall faelle[] = {
        // Team size 4, places 5 and 6 filled, 7 empty.
        {"rwko_4_2.TXT", 4, 3, kGanzFormat, 6, 0},
        // A pass number of seven digits warns for each team place holding it.
        {"rwko_sieben.TXT", 4, 0, kGanzFormat, 4, 2},
        // Tenth rings: 385,0.
        {"rwko_zehntel.TXT", 4, 0, kZehntelFormat, 4, 0},
        // Team size 8 with 10 places: reserves 9 and 10 and an empty one.
        {"rwko_8_2.TXT", 8, 2, kGanzFormat, 10, 0},
    };
    for (const Fall &f : faelle) {
        TWettkampf w;
        w.Mannschaftstaerke = f.staerke;
        w.OMannschafts = f.ohne;
        w.Anzeigeformat = f.format;
        for (int p = 1; p <= f.plaetze; ++p) {
            // p % 10 keeps the pass number at eight digits, so place 10 gets "10000000".
            const QString pass = QStringLiteral("1000000%1").arg(p % 10);
            // In the warning case, home place 2 and guest place 3 get seven-digit numbers, both
            // within team size 4. The home one warns even though, with its leading blank, it is
            // eight characters long.
            platz(w.Heim, p, f.warnungen && p == 2 ? QStringLiteral(" 1234567") : pass, 90 + p);
            platz(w.Gast, p, f.warnungen && p == 3 ? QStringLiteral("1234567") : pass, 80 + p);
        }
        if (f.format == kZehntelFormat)
            w.Heim.Platz(1).Serie = {300, 85, 0, 0, 0, 0};
        const TOnlinemeldung m = OnlinemelderZeilen(w);
        EXPECT_EQ(m.Warnungen.size(), f.warnungen) << f.datei;
        const QString pfad = ordner + "/" + f.datei;
        ASSERT_EQ(OnlinemelderSchreiben(pfad, m.Zeilen), "");
        EXPECT_EQ(Lesen(pfad), Lesen(Golden(f.datei))) << f.datei;
    }

    // In a default match the warnings cover places 1 to 4 of each team. Only home place 2 has
    // eight digits, so there are seven warnings, the empty numbers among them.
    TWettkampf w;
    w.Heim.Platz(1).Passnr = " 1234567 ";
    w.Heim.Platz(2).Passnr = "12345678";
    const TOnlinemeldung m = OnlinemelderZeilen(w);
    // The pass number goes into the warning as stored, blanks included, between two single spaces.
    QStringList warnungen{"Achtung!! Ausweisnr  1234567  ist nicht 8-stellig"};
    for (int i = 0; i < 6; ++i)   // home places 3 and 4, guest places 1 to 4
        warnungen << "Achtung!! Ausweisnr  ist nicht 8-stellig";
    EXPECT_EQ(m.Warnungen, warnungen);
    // The pass number is written as stored.
    EXPECT_EQ(m.Zeilen.at(0), " 1234567 ");
    EXPECT_EQ(m.Zeilen.size(), 42);

    // A file that cannot be written is reported; an old one stays whole.
    EXPECT_EQ(OnlinemelderSchreiben("/proc/orvo-nicht-schreibbar/RWKO.TXT", m.Zeilen),
              "Die Meldung für den Onlinemelder konnte nicht gespeichert werden.\n" +
                  SchreibFehlerAus("/proc/orvo-nicht-schreibbar/RWKO.TXT", ENOENT).Text());
}

TEST(NeuerWettkampf, FilledFromTheTeamAndTheChoosersTicks)
{
    const QString datei = testing_support::FreshFolder("liga-neu") + "/RWSetup.ini";
    // Section [3] has team size 3, two further places and no sorting. Section [4] has team size 3,
    // one further place and sorting on.
    Schreiben(datei, "[3]\r\nMann_ident=4711\r\nBezeichnung=Erste\r\nKlasse=A\r\nGruppe=2\r\nLiga=Kreisliga\r\n"
                     "waffe=LG\r\nMannschaftstaerke=3\r\nOMannschafts=2\r\nSchussanzahl=30\r\n"
                     "Schussanzahl_Serie=10\r\nKalvo=SCH=LG10;\r\nSortieren=0\r\n"
                     "[4]\r\nBezeichnung=Zweite\r\nMannschaftstaerke=3\r\nOMannschafts=1\r\nSortieren=1\r\n");
    // This builds the chooser entries: grau greyed ones, one unticked entry, then an ticked ones.
    // Each text is name;pass;remark.
    auto eintraege = [](int an, int grau) {
        QList<TWahlEintrag> e;
        // Greyed entries first in the list: ticked ones still take the first places.
        for (int i = 1; i <= grau; ++i)
            e << TWahlEintrag{QStringLiteral("Grau %1;G%1;Bemerkung lang").arg(i), i, THaken::Grau};
        e << TWahlEintrag{QStringLiteral("Aus;;"), 0, THaken::Aus};
        for (int i = 1; i <= an; ++i)
            e << TWahlEintrag{QStringLiteral("An %1;P%1;").arg(i), i, THaken::An};
        return e;
    };
    const QDate heute(2004, 10, 24);
    // In section 3 with three ticked and two greyed entries, the ticked ones fill the three team
    // places. The greyed ones go to the two further places as single starters, and the unticked
    // entry is left out.
    const auto r = NeuenWettkampfAnlegen(datei, "3", eintraege(3, 2), "5", "  SV Tell ", "0815", heute);
    const TWettkampf &w = r.Wettkampf;
    EXPECT_TRUE(r.Meldungen.isEmpty());
    // The club name is trimmed and joined to the team's Bezeichnung with one space.
    EXPECT_EQ(w.Heim.Name, "SV Tell Erste");
    EXPECT_EQ(w.Heim.Mann_ident, "4711");
    EXPECT_EQ(w.Heim.Vnr, "0815");
    // The header takes weapon, class, league and group from the section, the round "5" as passed,
    // and the date formatted from heute as day.month.year.
    EXPECT_EQ(w.Kopf, (TKopfdaten{"LG", "A", "Kreisliga", "2", "5", "24.10.2004", "", "Ringlesegerät"}));
    EXPECT_EQ(w.Einstellkommando, "SCH=LG10;");
    EXPECT_EQ(w.Schussanzahl, 30);
    EXPECT_EQ(w.Mannschaftstaerke, 3);
    EXPECT_EQ(w.OMannschafts, 2);
    EXPECT_FALSE(w.Sortieren);
    QStringList namen;
    for (int p = 1; p <= kMaxTeilnehmer; ++p)
        namen << w.Heim.Platz(p).Name + (w.Heim.Platz(p).NurEinzel ? "*" : "");
    EXPECT_EQ(namen, (QStringList{"An 1", "An 2", "An 3", "Grau 1*", "Grau 2*", "", "", "", "", ""}));
    EXPECT_EQ(w.Heim.Platz(4).Passnr, "G1");
    EXPECT_EQ(w.Heim.Platz(4).Bemerk, "Bemerkung ");   // at most 10 characters
    EXPECT_EQ(w.Gast, TyMannschaft{});

    struct Fall {
        const char *sektion;
        int an, grau, plaetze;
        QStringList meldungen;
    };
    // Section 3 does not sort, so ticked entries beyond the team size are dropped with
    // kZuVieleMannschaftsstarter, and greyed entries beyond the further places with
    // kZuVieleStarter. For example, 4 ticked + 3 greyed places 3 + 2 and gives both messages.
    const Fall faelle[] = {
        {"3", 4, 0, 3, {kZuVieleMannschaftsstarter}},
        {"3", 3, 3, 5, {kZuVieleStarter}},
        {"3", 4, 3, 5, {kZuVieleMannschaftsstarter, kZuVieleStarter}},
        // With sorting the ticked ones may take the further places too.
        {"4", 4, 0, 4, {}},
        {"4", 3, 2, 4, {kZuVieleStarter}},
        {"4", 5, 0, 4, {kZuVieleStarter}},
        // A section that is missing gives the defaults: team size 4.
        {"9", 5, 0, 4, {kZuVieleMannschaftsstarter}},
    };
    for (const Fall &f : faelle) {
        const auto n = NeuenWettkampfAnlegen(datei, f.sektion, eintraege(f.an, f.grau), "", "V", "1", heute);
        int besetzt = 0;
        // This counts the home places that have a name, over all places of the team.
        for (const TYTeilnehmer &t : n.Wettkampf.Heim.Teilnehmer)
            besetzt += t.Name.isEmpty() ? 0 : 1;
        EXPECT_EQ(besetzt, f.plaetze) << f.sektion << " " << f.an << "+" << f.grau;
        EXPECT_EQ(n.Meldungen, f.meldungen) << f.sektion << " " << f.an << "+" << f.grau;
    }
}

TEST(Protokoll, ColumnsOfATeamOfThreeWithTwoFurtherPlaces)
{
    TWettkampf w;
    w.Mannschaftstaerke = 3;
    w.OMannschafts = 2;
    w.Anzeigeformat = kZehntelFormat;
    const char *namen[] = {"A", "B", "C", "D", "E"};
    for (int p = 1; p <= 5; ++p) {
        w.Heim.Platz(p) = Schuetze(namen[p - 1], {90.0 + p, p == 2 ? 0.0 : 95.5, 0, 0, 0, 0});
        w.Heim.Platz(p).Passnr = QStringLiteral("P%1").arg(p);
    }
    w.Heim.Platz(1).Bemerk = "Jugend";
    w.Heim.Platz(5).Bemerk = "Gast";
    w.Gast.Platz(1) = Schuetze("X", {80, 0, 0, 0, 0, 0});
    w.Heim.Platz(6).Name = "nicht gezeigt";

    // ProtokollSpalten gives each team one list per column: the team places, a separator row, then
    // the further places. Place 6 lies beyond 3 + 2 and is not listed.
    const TProtokollSpalten p = ProtokollSpalten(w);
    EXPECT_EQ(p.Heim.Namen, (QStringList{"A", "B", "C", "-------------", "D", "E"}));
    EXPECT_EQ(p.Gast.Namen, (QStringList{"X", "", "", "-------------", "", ""}));
    EXPECT_EQ(p.Heim.Passnummern, (QStringList{"P1", "P2", "P3", "", "P4", "P5"}));
    EXPECT_EQ(p.Heim.Bemerkungen, (QStringList{"Jugend", "", "", "", "", "Gast"}));
    EXPECT_EQ(p.Heim.Serien[0], (QStringList{"91,0", "92,0", "93,0", "", "94,0", "95,0"}));
    // A series of 0 shows as an empty cell, as B's second series does, and the separator row is
    // empty in every column except the names.
    EXPECT_EQ(p.Heim.Serien[1], (QStringList{"95,5", "", "95,5", "", "95,5", "95,5"}));
    EXPECT_EQ(p.Heim.Serien[5], (QStringList{"", "", "", "", "", ""}));
    // The sums per shooter are A 91 + 95.5 = 186.5, B 92, C 188.5, D 189.5 and E 190.5. Guest
    // places without a shooter still show a sum of 0,0.
    EXPECT_EQ(p.Heim.Summen, (QStringList{"186,5", "92,0", "188,5", "", "189,5", "190,5"}));
    EXPECT_EQ(p.Gast.Summen, (QStringList{"80,0", "0,0", "0,0", "", "0,0", "0,0"}));

    // Without further places there is no separator.
    w.OMannschafts = 0;
    EXPECT_EQ(ProtokollSpalten(w).Heim.Namen, (QStringList{"A", "B", "C"}));
}

TEST(Protokoll, SingleShotLines)
{
    TWettkampf w;
    w.Mannschaftstaerke = 2;
    w.Schussanzahl = 6;
    w.Schussanzahl_Serie = 3;
    TyMannschaft &m = w.Heim;
    m.Platz(1).Name = "Meier, Hans";
    const float ringe[] = {9.8f, 10.0f, 8.0f, 10.4f, 9.0f, 7.5f};
    for (int n = 1; n <= 6; ++n)
        m.Platz(1).Schuesse[n] = Schuss(ringe[n - 1], 1, 1);
    // With 6 shots by 3, the series are 9.8 + 10 + 8 = 27.8 and 10.4 + 9 + 7.5 = 26.9. Each line
    // under the name holds one series' shots followed by its sum.
    SerienBerechnen(m.Platz(1), w.Schussanzahl, w.Schussanzahl_Serie);
    m.Platz(2).Name = "Huber, Eva";   // no series: her name only

    // In a font of one width the shots and the series stand in columns,
    // also 9,5 to 9,9 (which round to 10) and series of 100 and more.
    w.Anzeigeformat = kZehntelFormat;
    EXPECT_EQ(EinzelschussZeilen(m, w), (QStringList{"Meier, Hans", "      9,8 10,0  8,0     27,8",
                                                     "     10,4  9,0  7,5     26,9", "Huber, Eva"}));
    w.Anzeigeformat = kGanzFormat;
    // In whole rings each shot and sum is rounded: 9.8 and 10.4 become 10, 7.5 becomes 8, 27.8
    // becomes 28 and 26.9 becomes 27.
    EXPECT_EQ(EinzelschussZeilen(m, w), (QStringList{"Meier, Hans", "      10  10   8     28",
                                                     "      10   9   8     27", "Huber, Eva"}));
    w.Anzeigeformat = kZehntelFormat;
    w.Schussanzahl = 20;
    w.Schussanzahl_Serie = 10;
    // This gives series of 10 × 10.5 = 105.0 and 10 × 9.6 = 96.0. Both lines must still have the
    // same length, with the shorter sum padded on the left.
    for (int n = 1; n <= 20; ++n)
        m.Platz(1).Schuesse[n] = Schuss(n <= 10 ? 10.5f : 9.6f, 1, 1);
    SerienBerechnen(m.Platz(1), w.Schussanzahl, w.Schussanzahl_Serie);
    const QStringList zeilen = EinzelschussZeilen(m, w);
    ASSERT_EQ(zeilen.size(), 4);
    EXPECT_EQ(zeilen[1].size(), zeilen[2].size()) << zeilen.join('|').toStdString();
    EXPECT_TRUE(zeilen[1].endsWith(" 105,0") && zeilen[2].endsWith("  96,0")) << zeilen.join('|').toStdString();
}

TEST(Protokoll, BothProtocolsRenderOnePageEach)
{
    TWettkampf w = KleinerWettkampf();
    // A third shot gives the single-shot protocol a line with 9,8, 10,0 and 8,0.
    w.Heim.Platz(1).Schuesse[3] = Schuss(8.0f, 1, 1);
    report::TReportEngine engine;
    // A fixed time keeps the printed date and time the same on every run.
    engine.SetNow(QDateTime(QDate(2004, 10, 24), QTime(20, 0)));
    QString fehler;
    ASSERT_TRUE(ProtokollRendern(engine, kProtokollDesign, ProtokollDaten(w, "0815"), &fehler))
        << fehler.toStdString();
    ASSERT_EQ(engine.Document().pages.size(), 1u);
    const QString text = engine.Document().TextLines().join('\n');
    // 383,3 and 360,0 are the team totals, 192,3 is Meier's 95.3 + 97, and Öztürk, Ali stands
    // below the separator as the further place.
    for (const char *erwartet : {"Rundenwettkampf", "Gauliga Süd", "Kreisklasse", "24.10.2004",
                                 "Heimmannschaft: SV Tell Erste", "383,3", "0815", "Gastmannschaft: SG Nord",
                                 "360,0", "111222", "Paß-Nr:", "Meier, Hans", "12345678", "Jugend", "95,3",
                                 "192,3", "-------------", "Öztürk, Ali", "Unterschriften", "Ausgedruckt"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
    const QString pdf = testing_support::FreshFolder("liga-protokoll") + "/p.pdf";
    ASSERT_TRUE(engine.Document().WritePdf(pdf, &fehler)) << fehler.toStdString();
    EXPECT_TRUE(Lesen(pdf).startsWith("%PDF"));

    // The second render on the same engine again has one page, so it replaces the earlier document
    // instead of adding to it.
    ASSERT_TRUE(ProtokollRendern(engine, kEinzelschussDesign, EinzelschussDaten(w), &fehler)) << fehler.toStdString();
    ASSERT_EQ(engine.Document().pages.size(), 1u);
    const QString einzel = engine.Document().TextLines().join('\n');
    EXPECT_TRUE(einzel.contains("Meier, Hans")) << einzel.toStdString();
    EXPECT_TRUE(einzel.contains("Kurz, Udo")) << einzel.toStdString();
    EXPECT_TRUE(einzel.contains("9,8 10,0  8,0")) << einzel.toStdString();

    // A design missing from the Qt resources makes rendering fail with a message.
    EXPECT_FALSE(ProtokollRendern(engine, ":/ligareports/fehlt.QR2", {}, &fehler));
    EXPECT_FALSE(fehler.isEmpty());
}
