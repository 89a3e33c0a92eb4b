// The rules of the capture from a ring-reading machine as plain functions:
// the combination of shooting types, the scanner lines, the class and
// series-limit checks and the series cells.
#include "results/erfassung/kombination.h"
#include "shared/targets/scheibenmasse.h"

#include "kalvo/fallname.h"

#include <gtest/gtest.h>

#include <map>

using namespace orvo;

namespace {

// Builds a shooting type whose defaults can combine with one another: four series, ten shots per
// subtotal, one shot per target, the "LG 10er Band" target, "ZRBlattl" measurement and a limit of
// 250. The imprint code is the first two letters upper-cased, so "Gk" and "Kf" give "GK" and "KF",
// which is why the machine-settings test expects the imprint "GKKF".
TSchiessartDaten Art(int id, const QString &name, int zehner = 4, int schussProZw = 10,
                     const QString &scheibentyp = QStringLiteral("LG 10er Band"), const QString &messung = QStringLiteral("ZRBlattl"))
{
    TSchiessartDaten a;
    a.DpId = id;
    a.Bezeichnung = name;
    a.ZehnerSerien = zehner;
    a.SchussProZwSumme = schussProZw;
    a.SchussProScheibe = 1;
    a.Scheibentyp = scheibentyp;
    a.Teilermessung = messung;
    a.Teilergrenze = 250;
    a.ScheibenKZ = name.left(2).toUpper();
    return a;
}

// Arguments follow the option's field order: name, text, optional value and factor. The name is
// converted from Latin-1, so tests may pass plain literals such as "Kaliber".
TWkOption Opt(const char *option, const QString &str, std::optional<int> wert = std::nullopt, double f = 0.0)
{
    return TWkOption{QString::fromLatin1(option), str, wert, f};
}

// Keys each type by its DpId. Because emplace keeps the first entry for an id, a repeated id in
// the list would be silently dropped.
std::map<int, TSchiessartDaten> Arten(std::initializer_list<TSchiessartDaten> liste)
{
    std::map<int, TSchiessartDaten> m;
    for (const TSchiessartDaten &a : liste)
        m.emplace(a.DpId, a);
    return m;
}

// Turns a table row into a mark string: a cell holding exactly "X" becomes 'X' and every other
// cell becomes '.'. A row with twelve cells and the first four marked reads "XXXX........".
QString Zellen(const TAuswahlTabellenZeile &z)
{
    QString s;
    for (const QString &c : z.Zellen)
        s += c == QLatin1String("X") ? u'X' : u'.';
    return s;
}

// One case for KombinationAufbauen. The selection, types, fixed mode and level are passed through
// unchanged. The expected error and warnings are compared exactly, so the texts here must match
// the produced messages character for character.
struct KombiFall {
    const char *name;
    QList<int> auswahl;
    std::map<int, TSchiessartDaten> arten;
    bool festmodus;
    int stufe;
    QString fehler;                 // empty: the combination can be read
    QStringList warnungen = {};
    QStringList zellen = {};        // marks of the table rows ("XXXX........")
};

std::vector<KombiFall> KombiFaelle()
{
    const QString lg = QStringLiteral("LG 10er Band");
    const QString gk = Scheibenname(Sch_GK10);
    std::vector<KombiFall> f;
    f.push_back({"Keine Auswahl", {}, {}, false, 1, QStringLiteral("Es wurde keine Schießart ausgewält")});
    // With 4 and 2 series, both rows are marked up to 4, the larger count. Combining 4 with 3 is
    // refused in normal mode, while fixed mode accepts it and marks each row only up to its own
    // series count.
    f.push_back({"4 mit 2 kombiniert", {1, 2}, Arten({Art(1, "A", 4), Art(2, "B", 2)}), false, 1, QString(), {},
                 {"XXXX........", "XXXX........"}});
    f.push_back({"4 mit 3 abgelehnt", {1, 2}, Arten({Art(1, "A", 4), Art(2, "B", 3)}), false, 1,
                 QStringLiteral("Die Schusszahlen lassen sich nicht kombinieren! ")});
    f.push_back({"4 mit 3 im Festmodus: jede Zeile bis zu ihren Serien", {1, 2}, Arten({Art(1, "A", 4), Art(2, "B", 3)}),
                 true, 1, QString(), {}, {"XXXX........", "XXX........."}});
    // Selecting the same type twice gives one row rather than two, with one series more than its
    // two: "XXX.........".
    f.push_back({"Zweimal gescannt: eine Serie mehr", {1, 1}, Arten({Art(1, "A", 2)}), false, 1, QString(), {},
                 {"XXX........."}});
    // Three scans of an 11-series type would give 11, then 12, then 13 series. The 13th exceeds
    // the twelve available columns and is refused.
    f.push_back({"Die 13. Serie", {1, 1, 1}, Arten({Art(1, "A", 11)}), false, 1,
                 QStringLiteral("Mehr als 12 Einzel-Serien können nicht angewählt werden!")});
    f.push_back({"Unterschiedliche Schuss pro Zwischensumme", {1, 2}, Arten({Art(1, "A"), Art(2, "B", 4, 5)}), false, 1,
                 QStringLiteral("Kombination nicht möglich: Die Einstellung \"Schuss pro Zwischensumme\" ist "
                                "unterschiedlich\"")});
    f.push_back({"Unterschiedliche Schuss pro Scheibe", {1, 2},
                 [] {
                     TSchiessartDaten b = Art(2, "B");
                     b.SchussProScheibe = 5;
                     return Arten({Art(1, "A"), b});
                 }(),
                 false, 1,
                 QStringLiteral("Kombination nicht möglich: Die Einstellung \"Schuss pro Scheibe\" ist unterschiedlich\"")});
    f.push_back({"Unterschiedliche Scheibentypen", {1, 2}, Arten({Art(1, "A"), Art(2, "B", 4, 10, QStringLiteral("Luftpistole"))}),
                 false, 1, QStringLiteral("Kombination unterschiedlicher Scheibentypen ist nicht erlaubt")});
    // The target name differs from a known one only in case and is still rejected, so the target
    // type name is matched with case taken into account.
    f.push_back({"Ungültiger Scheibentyp", {1}, Arten({Art(1, "A", 4, 10, QStringLiteral("lg 10er band"))}), false, 1,
                 QStringLiteral("Ungültiger Scheibentyp")});
    f.push_back({"Ganze und Zehntelringe", {1, 2}, Arten({Art(1, "A"), Art(2, "B", 4, 10, lg, QStringLiteral("RingBlattl"))}),
                 false, 1, QStringLiteral("Fehler: Ganze und Zehntelringe könnne nicht kombiniert werden")});
    // On a GK10 target the caliber options are found regardless of name case ("Kaliber" and
    // "KALIBER"), and their differing values fail the combination. On the default LG target in the
    // next case, differing calibers are not checked at all.
    f.push_back({"Großkaliber mit zwei Kalibern", {1, 2},
                 [&] {
                     TSchiessartDaten a = Art(1, "A", 4, 10, gk), b = Art(2, "B", 4, 10, gk);
                     a.Optionen = {Opt("Kaliber", QStringLiteral("Kal.30"), 0)};
                     b.Optionen = {Opt("KALIBER", QStringLiteral("Kal.22"), 1)};
                     return Arten({a, b});
                 }(),
                 false, 1, QStringLiteral("Bei den Schießarten sind unterschiedliche Kaliber angewählt")});
    f.push_back({"Kleinkaliber beachtet kein Kaliber", {1, 2},
                 [&] {
                     TSchiessartDaten a = Art(1, "A"), b = Art(2, "B");
                     a.Optionen = {Opt("Kaliber", QStringLiteral("Kal.30"), 0)};
                     b.Optionen = {Opt("Kaliber", QStringLiteral("Kal.22"), 0)};
                     return Arten({a, b});
                 }(),
                 false, 1, QString(), {}, {"XXXX........", "XXXX........"}});
    // A requires B: the option's value 2 is B's DpId. The second ZKomb entry, "keine" with -1,
    // does not change the outcome of any case below.
    const auto zkomb = [] {
        TSchiessartDaten a = Art(1, "A"), b = Art(2, "B");
        a.Optionen = {Opt("ZKomb", QStringLiteral("B"), 2), Opt("ZKomb", QStringLiteral("keine"), -1)};
        return Arten({a, b});
    };
    // Level 1 turns a broken rule into an error. Level 0 keeps the table and reports the same text
    // as a warning prefixed with "Achtung!!\n".
    f.push_back({"ZKOMB fehlt: Stufe 1 lehnt ab", {1}, zkomb(), false, 1,
                 QStringLiteral("\"A\" muss mit \"B\" kombiniert werden")});
    f.push_back({"ZKOMB fehlt: Stufe 0 warnt", {1}, zkomb(), false, 0, QString(),
                 {"Achtung!!\n\"A\" muss mit \"B\" kombiniert werden"}, {"XXXX........"}});
    f.push_back({"ZKOMB erfüllt", {1, 2}, zkomb(), false, 1, QString(), {}, {"XXXX........", "XXXX........"}});
    // VKOMB is the opposite of ZKomb: A must not be selected together with B, the type whose DpId
    // is 2.
    const auto vkomb = [] {
        TSchiessartDaten a = Art(1, "A"), b = Art(2, "B");
        a.Optionen = {Opt("VKOMB", QStringLiteral("B"), 2)};
        return Arten({a, b});
    };
    f.push_back({"VKOMB: Stufe 1 lehnt ab", {1, 2}, vkomb(), false, 1,
                 QStringLiteral("\"A\" darf nicht mit \"B\" kombiniert werden")});
    f.push_back({"VKOMB: Stufe 0 warnt", {1, 2}, vkomb(), false, 0, QString(),
                 {"Achtung!!\n\"A\" darf nicht mit \"B\" kombiniert werden"}, {"XXXX........", "XXXX........"}});
    // A type with zero series or zero shots per subtotal is rejected on its own, before any table
    // is built.
    f.push_back({"Schießart ohne Gesamtserie", {1}, Arten({Art(1, "A", 0)}), false, 1,
                 QStringLiteral("Kombination nicht möglich: Bei \"A\" ist keine Serienanzahl (\"Gesamtserie besteht "
                                "aus\") eingestellt")});
    f.push_back({"Schießart ohne Schuss pro Zwischensumme", {1}, Arten({Art(1, "A", 4, 0)}), false, 1,
                 QStringLiteral("Kombination nicht möglich: Bei \"A\" ist keine Schusszahl (\"Zwischensumme nach\") "
                                "eingestellt")});
    // Id 9 has no entry in the map. It is skipped without an error, so only one row results.
    f.push_back({"Unbekannte Schießart wird übergangen", {1, 9}, Arten({Art(1, "A")}), false, 1, QString(), {},
                 {"XXXX........"}});
    return f;
}

// The parameter is an index into KombiFaelle, which is rebuilt for every lookup. The order of the
// cases therefore has to stay stable.
class Kombination : public ::testing::TestWithParam<size_t> {};

TEST_P(Kombination, Fall)
{
    const KombiFall f = KombiFaelle()[GetParam()];
    const TKombination k = KombinationAufbauen(f.auswahl, f.arten, f.festmodus, f.stufe);
    EXPECT_EQ(k.Fehler, f.fehler);
    EXPECT_EQ(k.Warnungen, f.warnungen);
    // Only successful combinations produce a table, so the mark strings are checked only when no
    // error is expected.
    if (!f.fehler.isEmpty())
        return;
    QStringList zellen;
    for (const TAuswahlTabellenZeile &z : k.Tabelle)
        zellen << Zellen(z);
    EXPECT_EQ(zellen, f.zellen);
}

// Each instance is named by FallName from its index and the case's text, so the names in gtest
// output follow the list above.
INSTANTIATE_TEST_SUITE_P(Erfassung, Kombination, ::testing::Range(size_t(0), KombiFaelle().size()),
                         [](const ::testing::TestParamInfo<size_t> &info) {
                             return FallName(info.param, KombiFaelle()[info.param].name);
                         });

// Mixes a type with four series and a type with two on the same GK10 target. "RING" and
// "RingBlattl" still combine. The series count is the larger one (4) and the smallest count is
// kept as 2. The limit 800 comes from b. a's second caliber option and b's differing caliber value
// do not make the combination fail. Each row's shot count is its series times shots per subtotal:
// 4×10 gives "40" and 2×10 gives "20".
TEST(Kombination, WerteDerMaschineneinstellung)
{
    TSchiessartDaten a = Art(1, "Gk", 4, 10, Scheibenname(Sch_GK10), QStringLiteral("RING"));
    TSchiessartDaten b = Art(2, "Kf", 2, 10, Scheibenname(Sch_GK10), QStringLiteral("RingBlattl"));
    a.Optionen = {Opt("Kaliber", QStringLiteral("Kal 7mm"), 0), Opt("Kaliber", QStringLiteral("Kal.99"), 0)};
    b.Teilergrenze = 800;
    b.Optionen = {Opt("Kaliber", QStringLiteral("Kal 7mm"), 1), Opt("T_Mark", QStringLiteral("J")),
                  Opt("PUNKT", QString(), std::nullopt, 2.5), Opt("Klasse", QStringLiteral("keine"), -1)};
    const TKombination k = KombinationAufbauen({1, 2}, Arten({a, b}), false, 1);
    ASSERT_TRUE(k.Gueltig()) << k.Fehler.toStdString();
    EXPECT_EQ(k.Serienanzahl, 4);
    EXPECT_EQ(k.KleinsteSerienzahl, 2);
    EXPECT_EQ(k.SchussProSerie, 10);
    EXPECT_EQ(k.Scheibe, Sch_GK10);
    EXPECT_EQ(k.Ringauswertung, 0);
    EXPECT_EQ(k.Teilerauswertung, 1);
    EXPECT_EQ(k.Teilergrenze, 800);
    EXPECT_EQ(k.Aufdruck, QStringLiteral("GKKF"));
    EXPECT_EQ(k.Kaliber, 3) << "\"Kal 7mm\"";
    EXPECT_TRUE(k.TeilerMarkieren) << "the last row's type";
    EXPECT_TRUE(k.Punktemodus);
    EXPECT_DOUBLE_EQ(k.Punktefaktor, 2.5);
    ASSERT_EQ(k.Tabelle.size(), 2u);
    EXPECT_EQ(k.Tabelle[0].Schuss, QStringLiteral("40"));
    EXPECT_EQ(k.Tabelle[1].Schuss, QStringLiteral("20"));

    // Without a ring kind the machine evaluates none (2).
    EXPECT_EQ(KombinationAufbauen({1}, Arten({Art(1, "A", 4, 10, QStringLiteral("LG 10er Band"), QStringLiteral("Blattl"))}),
                                  false, 1)
                  .Ringauswertung,
              2);
}

// A type with two series starts with columns 1 and 2 marked. The column numbers used for toggling
// start at 1, so toggling 5 marks the fifth cell. Columns 0 and 13 lie outside the twelve and
// leave the row unchanged. Once every mark is cleared, the highest marked series is 0.
TEST(Kombination, SerienzellenUndHoechsteSerie)
{
    TKombination k = KombinationAufbauen({1}, Arten({Art(1, "A", 2)}), false, 1);
    ASSERT_EQ(k.Tabelle.size(), 1u);
    EXPECT_EQ(HoechsteMarkierteSerie(k.Tabelle), 2);
    SerienzelleUmschalten(k.Tabelle[0], 5);
    EXPECT_EQ(Zellen(k.Tabelle[0]), "XX..X.......");
    EXPECT_EQ(HoechsteMarkierteSerie(k.Tabelle), 5);
    SerienzelleUmschalten(k.Tabelle[0], 1);
    SerienzelleUmschalten(k.Tabelle[0], 13);   // no such column
    SerienzelleUmschalten(k.Tabelle[0], 0);
    EXPECT_EQ(Zellen(k.Tabelle[0]), ".X..X.......");
    SerienzelleUmschalten(k.Tabelle[0], 2);
    SerienzelleUmschalten(k.Tabelle[0], 5);
    EXPECT_EQ(HoechsteMarkierteSerie(k.Tabelle), 0);
}

// The option name is matched regardless of case ("klasse"), and so is the class value ("jw"
// against "JW"). A type whose class option is "keine" with -1, or that has no class option,
// accepts any class. Selecting "Jugend" twice still yields one message, not one per selection.
TEST(Kombination, Klassenpruefung)
{
    TSchiessartDaten a = Art(1, "Jugend"), b = Art(2, "Offen"), c = Art(3, "Ohne");
    a.Optionen = {Opt("Klasse", QStringLiteral("JM"), 10), Opt("klasse", QStringLiteral("JW"), 11)};
    b.Optionen = {Opt("Klasse", QStringLiteral("keine"), -1)};
    const auto arten = Arten({a, b, c});
    EXPECT_EQ(KlassenPruefen({1, 2, 3}, arten, QStringLiteral("jw")), QStringList{}) << "classes compare without case";
    EXPECT_EQ(KlassenPruefen({1, 2, 3, 1}, arten, QStringLiteral("SK")),
              QStringList{"Klasse \"SK\" ist in nicht \"Jugend\" erlaubt!"});
}

// Id 4 has no status entry and gives no message. B and C pass with their figures, so only A is
// reported.
TEST(Kombination, Serienlimit)
{
    const std::vector<TSerienStand> staende = {{1, QStringLiteral("A"), 4, 2, 8},
                                               {2, QStringLiteral("B"), 4, 2, 7},
                                               {3, QStringLiteral("C"), 4, 10000, 400}};
    EXPECT_EQ(SerienlimitPruefen({1, 2, 3, 4}, staende),
              QStringList{"Bei A ist die maximale Gesamtserienanzahl bereits erreicht"});
}

// One scanner case: the raw lines, the expected cleaned lines, the expected start number (none
// when no number is read), the selected ids and the error text.
struct ScannerFall {
    const char *name;
    QStringList zeilen;
    QString startnummer;               // the edit before
    QStringList sauber;
    std::optional<QString> neueNummer;
    QList<int> auswahl;
    QString fehler = {};
};

// Blanks are removed from each line, and leading digits are split off as the start number: " 12
// 3LG " gives the number 123 and the code LG. A different start number or an unknown code stops
// the selection at that line, yet every cleaned line is still returned. Empty lines stay as empty
// strings, and the start number stays unset even though the edit held "55".
std::vector<ScannerFall> ScannerFaelle()
{
    return {
        {"Startnummer und zwei Codes", {"123", "LG", "LP"}, "", {"123", "LG", "LP"}, "123", {1, 2}},
        {"Nummer mit Code in einer Zeile, Blanks", {" 12 3LG "}, "", {"123LG"}, "123", {1}},
        {"AS verliert das letzte Zeichen", {"123", "LGASX"}, "", {"123", "LGAS"}, "123", {3}},
        {"Leere Zeilen", {"", "  ", "LG"}, "55", {"", "", "LG"}, std::nullopt, {1}},
        {"Andere Startnummer bricht ab", {"123LG", "124LP", "LG"}, "", {"123LG", "124LP", "LG"}, "123", {1},
         "Fehler: Unterschiedliche Startnummer"},
        {"Gleiche Nummer später", {"123", "123LP"}, "", {"123", "123LP"}, "123", {2}},
        {"Unbekannter Code bricht ab", {"LG", "XY", "LP"}, "7", {"LG", "XY", "LP"}, std::nullopt, {1},
         "Kennbuchstaben \"XY\" ist nicht definiert"},
        {"Zweimal derselbe Code", {"LG", "LG"}, "7", {"LG", "LG"}, std::nullopt, {1, 1}},
    };
}

TEST(Scanner, Zeilen)
{
    // Only "LG" is matched regardless of case; "LP" and "LGAS" must match exactly. Any other code
    // has no id, which is what makes "XY" unknown.
    const auto kennung = [](const QString &code) -> std::optional<int> {
        if (code.compare(QLatin1String("LG"), Qt::CaseInsensitive) == 0)
            return 1;
        if (code == QLatin1String("LP"))
            return 2;
        if (code == QLatin1String("LGAS"))
            return 3;
        return std::nullopt;
    };
    for (const ScannerFall &f : ScannerFaelle()) {
        SCOPED_TRACE(f.name);
        const TScannerErgebnis e = ScannerAuswerten(f.zeilen, f.startnummer, kennung);
        EXPECT_EQ(e.Zeilen, f.sauber);
        EXPECT_EQ(e.Startnummer, f.neueNummer);
        EXPECT_EQ(e.Auswahl, f.auswahl);
        EXPECT_EQ(e.Fehler, f.fehler);
    }
}

} // namespace
