// The report wizard's generators: golden designs per sort code and list
// type, the rules of its pages, and generated lists rendered over a
// competition with rankings, prizes and teams.
#include "core/database/datamodules.h"
#include "core/reports/ranglistendaten.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportfit.h"
#include "platform/report/reportxml.h"
#include "shared/report/reportexpert.h"
#include "support/wettkfixture.h"

#include <QFile>
#include <QRegularExpression>

#include <functional>

using namespace orvo;
using report::TReport;
using report::TReportElement;

namespace {

// Builds the path of a golden design by putting the build-time data directory and a slash before
// the name. REPORTWIZARD_TEST_DATA must expand to a string literal, since it is joined to "/" by
// literal concatenation.
QString DataFile(const QString &name)
{
    return QStringLiteral(REPORTWIZARD_TEST_DATA "/") + name;
}

// Builds the wizard context every generator test starts from. The title is fixed, and SetDisziplin
// later copies it into Wahl.disziplin. Types M, N and K make a team list with team size 3; any
// other type gets size 0. For example, Kontext("ringe", "M") gives WizardTeamList true and
// WizardTeamSize 3.
TWizardKontext Kontext(const QString &sortCode, const QString &typ, bool zehntel = true, int serien = 4,
                       bool finale = false)
{
    TWizardKontext k;
    k.WizardFinal = finale;
    k.WizardTitle = QStringLiteral("Luftgewehr Auflage");
    k.WizardSortCode = sortCode;
    k.WizardListType = typ;
    // The comparison is case-sensitive, so a lower-case "m" is not taken as a team list.
    k.WizardTeamList = typ == QLatin1String("M") || typ == QLatin1String("N") || typ == QLatin1String("K");
    k.WizardTenths = zehntel;
    k.WizardSeriesCount = serien;
    k.WizardTeamSize = k.WizardTeamList ? 3 : 0;
    return k;
}

// SetDisziplin runs before the choice callback because it fills defaults such as deckAnzahl and
// ergebnisFormat. In the other order, a callback's choice like deckAnzahl = 30 would be
// overwritten. An empty callback builds the plain defaults.
TReport Erzeugen(TReportExpert &expert, const std::function<void(TReportExpert &)> &wahl = {})
{
    expert.SetDisziplin(QStringLiteral("Vereinsmeisterschaft 2026"));
    if (wahl)
        wahl(expert);
    TReport r;
    expert.BuildReport(r);
    return r;
}

// Finds the element of a band that shows a column: either its data field matches
// case-insensitively, or its expression reads ".<column>" followed directly by < or >. It returns
// null when the band is missing or no element matches.
const TReportElement *Feld(const TReport &r, const QString &band, const QString &feld)
{
    const auto *b = r.FindBand(band);
    if (!b)
        return nullptr;
    // A data field of that column, or a calculated field that prints it
    // ("IF(Q.E2<50000, ...", "IF(Q.E2>0, ...").
    const QRegularExpression ausdruck(QStringLiteral("\\.") + QRegularExpression::escape(feld) + QStringLiteral("[<>]"),
                                      QRegularExpression::CaseInsensitiveOption);
    // The first match in element order wins. Because the pattern needs < or > right after the
    // name, "E2" matches "Q.E2<50000" but not "Q.E20<..." or a plain "formatnumeric(...,Q.E2)".
    for (const TReportElement &e : b->elements)
        if (e.field.compare(feld, Qt::CaseInsensitive) == 0 || ausdruck.match(e.expression).hasMatch())
            return &e;
    return nullptr;
}

// One golden case: the file name under the data directory, the sort code and list type handed to
// Kontext, tenths, series count, optional wizard choices, and the final flag. The flag defaults to
// false, so only a case that names it builds a final.
struct TGoldenFall {
    const char *datei;
    const char *sortCode;
    const char *typ;
    bool zehntel;
    int serien;
    std::function<void(TReportExpert &)> wahl;
    bool finale = false;
};

} // namespace

// Each case is compared with its design as the designer stores it. With
// ORVO_GOLDEN_SCHREIBEN=1 the files are written anew (review them before
// committing).
TEST(ReportWizardGolden, GeneratedDesignsMatchTheirGoldenXml)
{
    // Each case varies one or a few wizard choices, so that a change in the generator shows up in
    // the design it touches.
    const std::vector<TGoldenFall> faelle = {
        {"ringe_liste.xml", "ringe", "L", true, 4, {}},
        {"ringe_liste_ohne_zehntel_mit_preis.xml", "ringe", "L", false, 4,
         [](TReportExpert &e) {
             // Sets prize money and name format 2. The sample string in
             // FormatChoicesSetWidthsAndTheSample shows that name format 2 prints "Vorname
             // Nachname".
             e.Wahl.preisgeld = true;
             e.Wahl.namensFormat = 2;
         }},
        {"blattl_grenze_5000.xml", "BLATTL", "L", true, 4, [](TReportExpert &e) { e.Wahl.grenze = QStringLiteral("5000"); }},
        {"mringe_12_deckergebnisse_preis.xml", "M.RINGE", "L", true, 12, [](TReportExpert &e) { e.Wahl.preisgeld = true; }},
        {"punkt_30_zeichen_namen.xml", "punkt", "U", true, 4,
         [](TReportExpert &e) {
             // Widens names and clubs to 30, sets four tie-break columns and turns off the
             // separator line.
             e.Wahl.namensBreite = 30;
             e.Wahl.vereinBreite = 30;
             e.Wahl.deckAnzahl = 4;
             e.Wahl.trennlinie = false;
         }},
        {"dringe_ohne_format.xml", "d.ringe", "D", false, 4, {}},
        {"ringe_mannschaft.xml", "ringe", "M", true, 4, [](TReportExpert &e) { e.Wahl.namensFormat = 1; }},
        {"blattl_mannschaft.xml", "blattl", "M", true, 4, {}},
        {"ringe_ohne_veranstaltung.xml", "geburts", "L", true, 4,
         [](TReportExpert &e) {
             // These run after SetDisziplin, so they clear the event title it filled in and drop
             // the start number, club and tie-break columns.
             e.Wahl.veranstaltung.clear();
             e.Wahl.startnr = false;
             e.Wahl.verein = false;
             e.Wahl.deckergebnisse = false;
         }},
        {"mringe_finale_ganze_ringe.xml", "m.ringe", "L", false, 2, {}, true},
    };
    // Only the value 1 switches to writing. An unset or non-numeric variable reads as 0, which
    // means compare.
    const bool schreiben = qEnvironmentVariableIntValue("ORVO_GOLDEN_SCHREIBEN") == 1;
    for (const TGoldenFall &f : faelle) {
        // Tags every failure in this pass with the golden file name, so one failing case among ten
        // can be identified.
        SCOPED_TRACE(f.datei);
        TReportExpert expert(
            Kontext(QString::fromLatin1(f.sortCode), QString::fromLatin1(f.typ), f.zehntel, f.serien, f.finale));
        const QByteArray xml = report::ReportToXml(Erzeugen(expert, f.wahl));
        QFile datei(DataFile(QString::fromLatin1(f.datei)));
        // In write mode, continue skips both the comparison and the round trip, so such a run
        // checks only that each file could be opened.
        if (schreiben) {
            // An ASSERT inside the loop ends the whole test at the first file that cannot be
            // opened, not just this case.
            ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
            datei.write(xml);
            continue;
        }
        ASSERT_TRUE(datei.open(QIODevice::ReadOnly)) << "missing golden design " << datei.fileName().toStdString();
        // Comparing as std::string makes gtest print both XML texts on a mismatch.
        EXPECT_EQ(QString::fromUtf8(xml).toStdString(), QString::fromUtf8(datei.readAll()).toStdString());
        // The design survives the round trip through its stored bytes.
        const auto wieder = report::ReportFromXml(xml);
        ASSERT_TRUE(wieder.has_value());
        // Serialising again must give the same bytes, so no attribute is lost or reordered by
        // loading.
        EXPECT_EQ(report::ReportToXml(*wieder), xml);
    }
}

// A sort code the wizard does not know falls back to index 0, the same as "ringe", and the whole
// generated XML is byte-identical to the ringe list.
TEST(ReportWizardGolden, AnUnknownSortCodeGeneratesTheRingeList)
{
    TReportExpert ringe(Kontext(QStringLiteral("ringe"), QStringLiteral("L")));
    TReportExpert fremd(Kontext(QStringLiteral("teilersumme"), QStringLiteral("L")));
    EXPECT_EQ(fremd.SortCodeIndex(), 0);
    EXPECT_EQ(report::ReportToXml(Erzeugen(fremd)), report::ReportToXml(Erzeugen(ringe)));
}

TEST(ReportWizardRules, SetDisziplinTakesCaptionCountAndFormatsFromTheSortCode)
{
    // Per sort code: the expected SortCodeIndex, result caption, default tie-break count, offered
    // result formats joined by "|", and preselected format index, where -1 means none. Mixed case
    // ("Ringe", "M.RINGE") maps like lower case. Only the ring codes drop the ",9" formats without
    // tenths. The teiler codes offer the same three formats either way.
    struct Fall {
        const char *code;
        bool zehntel;
        int serien;
        int index;
        const char *caption;
        int deck;
        const char *formate;
        int vorgewaehlt;
    } faelle[] = {
        {"ringe", true, 4, 0, "Rin.", 3, "9999,9|999,9", 1},
        {"Ringe", false, 4, 0, "Rin.", 3, "9999|999", 1},
        {"m.ringe", true, 6, 1, "Rin.", 6, "9999,9|999,9", 1},
        {"M.RINGE", true, 40, 1, "Rin.", 29, "9999,9|999,9", 1},   // E2 .. E30 at most
        {"d.ringe", true, 4, 2, "Rin.", 1, "9999,9|999,9", -1},
        {"blattl", true, 4, 3, "Teil.", 1, "9.999,9|9999,9|9999", 1},
        {"punkt", false, 4, 4, "Pun.", 1, "9.999,9|9999,9|9999", 1},
        {"ring/blattl", true, 4, 5, "R/T", 1, "9.999,9|9999,9|9999", 1},
        {"blattl/ring", true, 4, 6, "T/R", 1, "9.999,9|9999,9|9999", 1},
        {"geburts", true, 4, 7, "Teil.", 1, "9.999,9|9999,9|9999", 1},
        {"sonder", true, 4, 8, "Teil.", 1, "9.999,9|9999,9|9999", 1},
        {"", true, 4, 0, "Rin.", 3, "9999,9|999,9", 1},
    };
    // For m.ringe the default tie-break count follows the series count: 6 gives 6, and 40 is cut
    // to 29.
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.code);
        TReportExpert e(Kontext(QString::fromLatin1(f.code), QStringLiteral("L"), f.zehntel, f.serien));
        // SetDisziplin stores its argument as the event title and takes the discipline from the
        // context title set in Kontext.
        e.SetDisziplin(QStringLiteral("Schützenfest"));
        EXPECT_EQ(e.SortCodeIndex(), f.index);
        EXPECT_EQ(e.ResultCaption(), QString::fromLatin1(f.caption));
        EXPECT_EQ(e.Wahl.deckAnzahl, f.deck);
        EXPECT_EQ(e.ErgebnisFormate().join(u'|'), QString::fromLatin1(f.formate));
        EXPECT_EQ(e.Wahl.ergebnisFormat, f.vorgewaehlt);
        EXPECT_EQ(e.Wahl.veranstaltung, QStringLiteral("Schützenfest"));
        EXPECT_EQ(e.Wahl.disziplin, QStringLiteral("Luftgewehr Auflage"));
    }
}

TEST(ReportWizardRules, DisplayRulesFollowSortCodeAndListType)
{
    // Expected visibility of four wizard controls per sort code and list type. m.ringe alone
    // disables the tie-break count, and the team types M, N and K hide the result choice.
    struct Fall {
        const char *code;
        const char *typ;
        bool deckAktiv, grenze, grenzwahl, ergebnis;
    } faelle[] = {
        {"ringe", "L", true, false, false, true},   {"m.ringe", "L", false, false, false, true},
        {"blattl", "U", true, true, true, true},    {"punkt", "D", true, true, true, true},
        {"geburts", "L", true, false, true, true},  {"ring/blattl", "L", true, false, false, true},
        {"ringe", "M", true, false, false, false},  {"blattl", "N", true, true, true, false},
        {"ringe", "K", true, false, false, false},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(std::string(f.code) + " " + f.typ);
        TReportExpert e(Kontext(QString::fromLatin1(f.code), QString::fromLatin1(f.typ)));
        // An empty title is enough, because these rules depend only on the context.
        e.SetDisziplin({});
        EXPECT_EQ(e.DeckAnzahlAktiv(), f.deckAktiv);
        EXPECT_EQ(e.GrenzeSichtbar(), f.grenze);
        EXPECT_EQ(e.GrenzwahlSichtbar(), f.grenzwahl);
        EXPECT_EQ(e.ErgebnisSichtbar(), f.ergebnis);
    }
}

TEST(ReportWizardRules, FormatChoicesSetWidthsAndTheSample)
{
    // For punkt the default sample shows three rank digits and the preselected format "9999,9"
    // (index 1 of its three formats).
    TReportExpert e(Kontext(QStringLiteral("punkt"), QStringLiteral("L")));
    e.SetDisziplin({});
    EXPECT_EQ(e.Muster(), QStringLiteral("999 | Nachname, Vorname | 9999,9"));
    // Rank format index 2 sets width 4 and index 0 sets width 2. Result format index 2 ("9999")
    // sets width 4 and index 0 ("9.999,9") sets width 5.
    e.RangFormatGewaehlt(2);
    EXPECT_EQ(e.Wahl.rangBreite, 4);
    e.RangFormatGewaehlt(0);
    EXPECT_EQ(e.Wahl.rangBreite, 2);
    e.ErgebnisFormatGewaehlt(2);
    EXPECT_EQ(e.Wahl.ergebnisBreite, 4);
    e.ErgebnisFormatGewaehlt(0);
    EXPECT_EQ(e.Wahl.ergebnisBreite, 5);
    // With rank format 0 and result format 0 now chosen, the sample reads "99" and "9.999,9", and
    // name format 2 puts the first name first.
    e.Wahl.namensFormat = 2;
    EXPECT_EQ(e.Muster(), QStringLiteral("99 | Vorname Nachname | 9.999,9"));

    // Result format to number mask, as the table shows: each 9 before the decimal becomes # except
    // the last, which becomes 0. The German decimal comma becomes "." and the thousands dot
    // becomes ",". For example, "9.999,9" becomes "#,##0.0".
    const std::pair<const char *, const char *> masken[] = {
        {"9.999,9", "#,##0.0"}, {"9999,9", "###0.0"}, {"9999", "###0"}, {"999,9", "##0.0"}, {"999", "##0"}};
    for (const auto &[format, maske] : masken)
        EXPECT_EQ(ErgebnisMaske(QString::fromLatin1(format)), QString::fromLatin1(maske));
}

TEST(ReportWizardRules, AddExpressionNamesTheFirstFreeNumber)
{
    TReport r;
    // A single band at index 0 that already holds an element named QRExpr1, so the new one must
    // skip that number.
    r.bands.push_back({});
    r.bands[0].name = QStringLiteral("Detailband");
    TReportElement vorhanden;
    vorhanden.name = QStringLiteral("QRExpr1");
    r.bands[0].elements.push_back(vorhanden);
    report::TFontSpec schrift = TWizardWahl::Schrift(14, true, false);
    // The two trailing arguments are top 3 and left 40, as the tuple check shows; width 60 and
    // height 20 come from AddExpression itself. The returned reference is checked before the next
    // AddExpression call.
    const TReportElement &a = TReportExpert::AddExpression(r, 0, QStringLiteral("Query1.Name"), &schrift, 3, 40);
    EXPECT_EQ(a.name, QStringLiteral("QRExpr2"));
    EXPECT_EQ(a.kind, report::TElementKind::Expression);
    EXPECT_EQ(a.expression, QStringLiteral("Query1.Name"));
    EXPECT_EQ(a.text, QString());
    EXPECT_EQ(std::tuple(a.left, a.top, a.width, a.height), std::tuple(40.0, 3.0, 60.0, 20.0));
    EXPECT_TRUE(a.autoSize);
    EXPECT_TRUE(a.fontSet);
    EXPECT_EQ(a.font, schrift);
    // A null font leaves fontSet false, and numbering continues to QRExpr3.
    const TReportElement &b = TReportExpert::AddExpression(r, 0, QStringLiteral("1"), nullptr, 0, 0);
    EXPECT_EQ(b.name, QStringLiteral("QRExpr3"));
    EXPECT_FALSE(b.fontSet);
}

// Tie-break columns end at E30: a count above 29 (m.ringe takes the series
// count) is cut, so the list never asks for a column that does not exist.
TEST(ReportWizardMends, TieBreakColumnsStopAtE30)
{
    // 29 series already reach E30 (E2 to E30), and 30 and 45 are cut to the same last column.
    for (int serien : {29, 30, 45}) {
        SCOPED_TRACE(serien);
        TReportExpert e(Kontext(QStringLiteral("m.ringe"), QStringLiteral("L"), true, serien));
        const TReport r = Erzeugen(e);
        EXPECT_NE(Feld(r, QStringLiteral("Detailband"), QStringLiteral("E30")), nullptr);
        EXPECT_EQ(Feld(r, QStringLiteral("Detailband"), QStringLiteral("E31")), nullptr);
    }
    // Also a count typed into the wizard.
    TReportExpert e(Kontext(QStringLiteral("ringe"), QStringLiteral("L")));
    // The callback runs after SetDisziplin, so 30 is the user's count. It is cut like the series
    // count.
    const TReport r = Erzeugen(e, [](TReportExpert &x) { x.Wahl.deckAnzahl = 30; });
    EXPECT_EQ(Feld(r, QStringLiteral("Detailband"), QStringLiteral("E31")), nullptr);
    EXPECT_NE(Feld(r, QStringLiteral("Detailband"), QStringLiteral("E30")), nullptr);
}

// d.ringe preselects no result format; generating then takes the first one.
TEST(ReportWizardMends, DRingeWithoutAChosenFormatUsesTheFirst)
{
    // Run with and without tenths, because the fallback format differs between the two format
    // lists.
    for (bool zehntel : {true, false}) {
        TReportExpert e(Kontext(QStringLiteral("d.ringe"), QStringLiteral("L"), zehntel));
        const TReport r = Erzeugen(e);
        // BuildReport uses the first format without writing it back: Wahl.ergebnisFormat stays -1.
        // The mask shows "9999,9" became "###0.0" and "9999" became "###0".
        ASSERT_EQ(e.Wahl.ergebnisFormat, -1);
        const TReportElement *e1 = Feld(r, QStringLiteral("Detailband"), QStringLiteral("HauptErg"));
        ASSERT_NE(e1, nullptr);
        EXPECT_EQ(e1->mask, zehntel ? QStringLiteral("###0.0") : QStringLiteral("###0"));
    }
}

// A finalist's total holds the final's tenths: with a final and a whole-ring
// format it prints with one decimal when the row has final rings (E30), as
// chosen otherwise; a format with a decimal, a ranking without a final and
// the other sort codes keep the plain field. The series stay as chosen.
TEST(ReportWizardMends, FinalTotalsKeepTheirTenths)
{
    // Per case: the sort code, tenths, final flag, chosen result format index, and the expected
    // expression or mask of the total.
    struct Fall {
        const char *code;
        bool zehntel, finale;
        int format;
        const char *ausdruck;   // empty: the data field HauptErg with `maske`
        const char *maske;
    } faelle[] = {
        {"m.ringe", false, true, 1,
         "IF(AQRaenge.E30>0, formatnumeric('##0.0',AQRaenge.HauptErg), formatnumeric('##0',AQRaenge.HauptErg))", ""},
        {"M.RINGE", false, true, 0,
         "IF(AQRaenge.E30>0, formatnumeric('###0.0',AQRaenge.HauptErg), formatnumeric('###0',AQRaenge.HauptErg))", ""},
        {"m.ringe", true, true, 1, "", "##0.0"},
        {"m.ringe", false, false, 1, "", "##0"},
        {"ringe", false, true, 1, "", "##0"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(std::string(f.code) + (f.zehntel ? " tenths" : " whole") + (f.finale ? " final" : ""));
        TReportExpert e(Kontext(QString::fromLatin1(f.code), QStringLiteral("L"), f.zehntel, 2, f.finale));
        // The format is chosen in the callback, so it overrides the preselection made by
        // SetDisziplin.
        const TReport r = Erzeugen(e, [&f](TReportExpert &x) { x.ErgebnisFormatGewaehlt(f.format); });
        const auto *detail = r.FindBand(QStringLiteral("Detailband"));
        ASSERT_NE(detail, nullptr);
        const TReportElement *haupt = nullptr;
        // Keeps the last element that names HauptErg as field or inside an expression, so a second
        // such element would be the one checked.
        for (const TReportElement &el : detail->elements)
            if (el.field == QLatin1String("HauptErg") || el.expression.contains(QLatin1String("HauptErg")))
                haupt = &el;
        ASSERT_NE(haupt, nullptr);
        EXPECT_EQ(haupt->expression, QString::fromLatin1(f.ausdruck));
        EXPECT_EQ(haupt->mask, QString::fromLatin1(f.maske));
        EXPECT_EQ(haupt->alignment, report::TAlign::Right);
        // The first series column must not be wrapped in the E30 condition that the total gets.
        const TReportElement *serie = Feld(r, QStringLiteral("Detailband"), QStringLiteral("E2"));
        ASSERT_NE(serie, nullptr);
        EXPECT_FALSE(serie->expression.contains(QLatin1String("E30"))) << serie->expression.toStdString();
    }
}

// The team script greys the member's result under the name the result
// element really has, a data field or a calculated field.
TEST(ReportWizardMends, TeamScriptNamesTheRealResultElement)
{
    // Five sort codes with different result elements, all as team lists, since only they get the
    // greying script.
    for (const char *code : {"ringe", "blattl", "punkt", "geburts", "m.ringe"}) {
        SCOPED_TRACE(code);
        TReportExpert e(Kontext(QString::fromLatin1(code), QStringLiteral("M")));
        TReport r = Erzeugen(e);
        // Feld finds the E1 element whether it is a data field or a calculated field, so its real
        // name is what the script must use.
        const TReportElement *ergebnis = Feld(r, QStringLiteral("Detailband"), QStringLiteral("E1"));
        ASSERT_NE(ergebnis, nullptr);
        EXPECT_TRUE(e.Script().contains(QStringLiteral("SetFontColor('%1',gray)").arg(ergebnis->name)))
            << e.Script().toStdString();
        EXPECT_EQ(r.script, e.Script());
        // The same line count for every sort code shows that only the element name varies in the
        // script.
        EXPECT_EQ(e.Script().count(QStringLiteral("\r\n")), 11);
        QStringList fehler;
        // Parse collects its errors into the list, so an empty list means the stored script is
        // valid.
        report::TReportScript::Parse(r.script, &fehler);
        EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();
    }
}

// In an m.ringe list with prize money the prize column stands after the main
// result, over no other column.
TEST(ReportWizardMends, MRingePrizeColumnStandsAfterTheLastColumn)
{
    // Twelve series give twelve tie-break columns, E2 to E13, the widest m.ringe row built here.
    TReportExpert e(Kontext(QStringLiteral("M.RINGE"), QStringLiteral("L"), true, 12));
    const TReport r = Erzeugen(e, [](TReportExpert &x) { x.Wahl.preisgeld = true; });
    const auto *detail = r.FindBand(QStringLiteral("Detailband"));
    ASSERT_NE(detail, nullptr);
    const TReportElement *preis = Feld(r, QStringLiteral("Detailband"), QStringLiteral("Betrag"));
    const TReportElement *e1 = Feld(r, QStringLiteral("Detailband"), QStringLiteral("HauptErg"));
    ASSERT_TRUE(preis && e1);
    // Every tie-break column must stand left of the main result.
    for (int i = 2; i <= 13; ++i) {
        const TReportElement *deck = Feld(r, QStringLiteral("Detailband"), QStringLiteral("E%1").arg(i));
        ASSERT_NE(deck, nullptr) << i;
        EXPECT_LT(deck->left, e1->left) << "tie-break E" << i << " stands before the main result";
    }
    // Shape elements are left out; every other element must end at or before the prize column's
    // left edge.
    for (const TReportElement &el : detail->elements) {
        if (&el == preis || el.kind == report::TElementKind::Shape)
            continue;
        EXPECT_LE(el.left + el.width, preis->left) << el.name.toStdString() << " lies under the prize column";
    }
}

// Names and clubs give way alternately until the row fits the band.
TEST(ReportWizardRules, WideColumnsShrinkNamesFirstThenClubs)
{
    TReportExpert e(Kontext(QStringLiteral("ringe"), QStringLiteral("L")));
    const TReport r = Erzeugen(e, [](TReportExpert &x) {
        x.Wahl.namensBreite = 30;
        x.Wahl.vereinBreite = 30;
    });
    const TReportElement *name = nullptr;
    // The name is a calculated field built from Nachname, so it is found by expression rather than
    // by Feld. The last such element is kept.
    for (const TReportElement &el : r.FindBand(QStringLiteral("Detailband"))->elements)
        if (el.kind == report::TElementKind::Expression && el.expression.contains(QStringLiteral("Nachname")))
            name = &el;
    const TReportElement *verein = Feld(r, QStringLiteral("Detailband"), QStringLiteral("Kurzname"));
    ASSERT_TRUE(name && verein);
    // 14 pt names, 10 pt clubs, three tie-breaks on a 718 px band:
    // 42 + 45 + 14 n + 5 + 10 v + 98 + 210 <= 718 after 34 alternate steps.
    EXPECT_EQ(name->width, 14 * 13);
    EXPECT_EQ(verein->width, 10 * 13);
    const TReportElement *letzte = Feld(r, QStringLiteral("Detailband"), QStringLiteral("E4"));
    ASSERT_NE(letzte, nullptr);
    // E4 is the last of the three tie-breaks, so it must end inside the column width.
    EXPECT_LE(letzte->left + letzte->width, r.ColumnWidthPx());
}

// ---------------------------------------------------------------- rendered

namespace {

// Fixture for rendering generated lists against a database: SetUp adds an event title, two clubs
// and six starters. Each test then adds a discipline with rankings, generates a list, renders it
// and inspects the rendered texts.
class GeneratedListFixture : public WettkFixture {
protected:
    void SetUp() override
    {
        WettkFixture::SetUp();
        // If the base fixture failed fatally, there is no usable database to fill.
        if (HasFatalFailure())
            return;
        // Any title row present is removed first, so the list prints exactly "Kreismeisterschaft
        // 2026".
        db::Ausfuehren(db(), QStringLiteral("DELETE FROM Veranstaltung WHERE Option = 'Titel'"));
        Einfuegen(QStringLiteral("INSERT INTO Veranstaltung (Option, Wert_str) VALUES ('Titel', 'Kreismeisterschaft 2026')"));
        // Club 101 gets starters 1 to 4 and club 102 gets starters 5 and 6, which the team test
        // relies on.
        Einfuegen(QStringLiteral("INSERT INTO Verein (Vereinsnr, Name, KurzName) VALUES ('101', 'SV Tell', 'Tell'), "
                                 "('102', 'SG Hubertus', 'Hubertus')"));
        const struct {
            int nr;
            const char *nach, *vor, *verein;
        } starter[] = {{1, "Adler", "Anna", "101"},  {2, "Berger", "Bernd", "101"}, {3, "Conrad", "Clara", "101"},
                       {4, "Dorn", "Dieter", "101"}, {5, "Engel", "Eva", "102"},    {6, "Fuchs", "Franz", "102"}};
        for (const auto &s : starter)
            Einfuegen(QStringLiteral("INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr) VALUES (:n, :a, :b, :v)"),
                      {{":n", s.nr}, {":a", QString::fromUtf8(s.nach)}, {":b", QString::fromUtf8(s.vor)}, {":v", s.verein}});
    }

    // A discipline with one print definition and its rankings (startnr,
    // rank, main result HauptErg = E1, team).
    int Disziplin(const QString &sortierung, const std::vector<std::tuple<int, int, double, int>> &raenge, int bisRang = 0,
                  double bisErg = 0)
    {
        // Each call adds a new competition and print definition without removing earlier ones.
        // m_wbd always points at the newest, so Drucken renders the latest.
        const int id = Einfuegen(QStringLiteral("INSERT INTO Wettb_def (Titel, Sortierung) VALUES ('LG Auflage', :s)"),
                                 {{":s", sortierung}});
        m_wbd = Einfuegen(QStringLiteral("INSERT INTO Wettb_Druck_def (WB_id, Typ, Titel, BisRang, BisErg) "
                                         "VALUES (:id, 'L', 'Liste', :r, :e)"),
                          {{":id", id}, {":r", bisRang}, {":e", bisErg}});
        // HauptErg and E1 get the same value and E2 is fixed at 1. A team of 0 is stored as NULL,
        // meaning no team.
        for (const auto &[nr, rang, e1, mid] : raenge)
            Einfuegen(QStringLiteral("INSERT INTO Raenge (ErgListID, Startnr, Rang, HauptErg, E1, E2, MID) "
                                     "VALUES (:id, :n, :r, :e, :e, 1, :m)"),
                      {{":id", id}, {":n", nr}, {":r", rang}, {":e", e1}, {":m", mid ? QVariant(mid) : QVariant()}});
        return id;
    }

    // Renders a design over the rankings of the print definition stored by the last Disziplin
    // call. The result carries ok, error and messages, and the pages stay in engine for Texte and
    // Text.
    report::TRenderResult Drucken(const TReport &design)
    {
        engine.SetReport(design);
        engine.SetDatabase(db());
        TDMReport dm(*dmwk);
        for (auto &d : RanglistenDatenmengen(dm, m_wbd))
            engine.OfferDataset(d);
        return engine.Render();
    }

    // Collects every text item of all rendered pages in page and item order. Tests use indexOf on
    // it to check print order.
    QStringList Texte() const
    {
        QStringList out;
        for (const auto &seite : engine.Document().pages)
            for (const auto &it : seite.items)
                if (it.kind == report::TRenderItem::Text)
                    out << it.text;
        return out;
    }

    // Returns the first rendered text item equal to text, or null. The pointer refers into the
    // engine's current document.
    const report::TRenderItem *Text(const QString &text) const
    {
        for (const auto &seite : engine.Document().pages)
            for (const auto &it : seite.items)
                if (it.kind == report::TRenderItem::Text && it.text == text)
                    return &it;
        return nullptr;
    }

    // Like Erzeugen, but the event title comes from the database, so rendered lists carry the
    // title that SetUp stored.
    TReport Liste(const QString &code, const QString &typ, const std::function<void(TReportExpert &)> &wahl = {})
    {
        TReportExpert e(Kontext(code, typ));
        e.SetDisziplin(Veranstaltungstitel(db()));
        if (wahl)
            wahl(e);
        TReport r;
        e.BuildReport(r);
        return r;
    }

    // Stays 0 until Disziplin runs, so Drucken must follow Disziplin.
    int m_wbd = 0;
    report::TReportEngine engine;
};

} // namespace

TEST_F(GeneratedListFixture, BlattlLimit5000BlanksLargerResults)
{
    // The rows sit at 12.3, just under the limit, exactly at the limit, and far above it.
    Disziplin(QStringLiteral("blattl"), {{1, 1, 12.3, 0}, {2, 2, 4999.9, 0}, {3, 3, 5000.0, 0}, {4, 4, 7211.5, 0}});
    // With limit 5000, 12,3 and 4999,9 print, while 5000,0 and 7211,5 are blanked: the limit
    // excludes its own value.
    const auto r = Drucken(Liste(QStringLiteral("blattl"), QStringLiteral("L"),
                                 [](TReportExpert &e) { e.Wahl.grenze = QStringLiteral("5000"); }));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Any engine message, such as an unresolved field, fails the case even when rendering
    // succeeded.
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(u'\n').toStdString();
    const QStringList t = Texte();
    EXPECT_TRUE(t.contains(QStringLiteral("Kreismeisterschaft 2026")));
    EXPECT_TRUE(t.contains(QStringLiteral("Luftgewehr Auflage")));
    EXPECT_TRUE(t.contains(QStringLiteral("12,3")));
    EXPECT_TRUE(t.contains(QStringLiteral("4999,9")));
    EXPECT_FALSE(t.contains(QStringLiteral("5000,0")));
    EXPECT_FALSE(t.contains(QStringLiteral("7211,5")));
    EXPECT_TRUE(t.contains(QStringLiteral("Dorn, Dieter"))) << "the row itself prints";
}

TEST_F(GeneratedListFixture, PrintDefinitionLimitsRankAndResult)
{
    struct Fall {
        const char *code;
        int bisRang;
        double bisErg;
        // Names expected in the rendered texts, and names expected to be missing.
        QStringList gedruckt, nicht;
    } faelle[] = {
        {"ringe", 2, 0, {"Adler, Anna", "Berger, Bernd"}, {"Conrad, Clara"}},
        {"ringe", 0, 295.0, {"Adler, Anna", "Berger, Bernd"}, {"Conrad, Clara"}},   // rings: at least 295
        {"blattl", 0, 40.0, {"Adler, Anna", "Berger, Bernd"}, {"Conrad, Clara"}},   // teiler: at most 40
        {"ring/blattl", 1, 1.0, {"Adler, Anna", "Berger, Bernd", "Conrad, Clara"}, {}},   // no limits
        {"ringe", 0, 0, {"Adler, Anna", "Berger, Bernd", "Conrad, Clara"}, {}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(std::string(f.code) + " " + std::to_string(f.bisRang) + " " + std::to_string(f.bisErg));
        // Only blattl gets teiler values, where smaller is better, so its result limit keeps 12
        // and 40 and drops 55.5.
        const bool teiler = QString::fromLatin1(f.code) == QLatin1String("blattl");
        // For ringe, limit 295 keeps 299 and 295 and drops 290, and rank limit 2 keeps ranks 1 and
        // 2. ring/blattl prints all three despite limits 1 and 1.0.
        Disziplin(QString::fromLatin1(f.code),
                  {{1, 1, teiler ? 12.0 : 299.0, 0}, {2, 2, teiler ? 40.0 : 295.0, 0}, {3, 3, teiler ? 55.5 : 290.0, 0}},
                  f.bisRang, f.bisErg);
        const auto r = Drucken(Liste(QString::fromLatin1(f.code), QStringLiteral("L")));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(u'\n').toStdString();
        const QStringList t = Texte();
        for (const QString &n : f.gedruckt)
            EXPECT_TRUE(t.contains(n)) << n.toStdString();
        for (const QString &n : f.nicht)
            EXPECT_FALSE(t.contains(n)) << n.toStdString();
    }
}

// A prize in kind prints its text and adds nothing to "Summe:".
TEST_F(GeneratedListFixture, PrizeSumSkipsAPrizeInKind)
{
    // The returned id is the competition that the prize rows below are keyed to.
    const int id = Disziplin(QStringLiteral("ringe"), {{1, 1, 299.0, 0}, {2, 2, 295.0, 0}, {3, 3, 290.0, 0}, {4, 4, 280.0, 0},
                                                        {5, 5, 270.0, 0}});
    // Rank 1 gets 25,00, ranks 2 and 3 each get 12,50, and rank 4 gets "Pokal" with geldpreis 0.
    // The sum is 25 + 12,50 + 12,50 = 50,00 €.
    Einfuegen(QStringLiteral("INSERT INTO preise (id, rangvon, rangbis, geldpreis, betrag) VALUES "
                             "(:id, 1, 1, -1, '25,00'), (:id, 2, 3, -1, '12,50'), (:id, 4, 4, 0, 'Pokal')"),
              {{":id", id}});
    const auto r = Drucken(Liste(QStringLiteral("ringe"), QStringLiteral("L"), [](TReportExpert &e) { e.Wahl.preisgeld = true; }));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(u'\n').toStdString();
    const QStringList t = Texte();
    EXPECT_TRUE(t.contains(QStringLiteral("25,00 €")));
    EXPECT_EQ(t.count(QStringLiteral("12,50 €")), 2);
    EXPECT_TRUE(t.contains(QStringLiteral("Pokal")));
    EXPECT_TRUE(t.contains(QStringLiteral("Summe:")));
    EXPECT_TRUE(t.contains(QStringLiteral("50,00 €"))) << t.join(u'|').toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Engel, Eva"))) << "only ranks with a prize";
}

// Amounts not written by the prize editor (an older file, the SQL console):
// "Summe:" adds each amount as its line prints it, also a German amount
// with thousands dots.
TEST_F(GeneratedListFixture, PrizeSumAddsEachAmountAsItsLinePrintsIt)
{
    // Six ranked starters, so ranks 1 to 6 each get one prize row.
    const int id = Disziplin(QStringLiteral("ringe"), {{1, 1, 299.0, 0}, {2, 2, 295.0, 0}, {3, 3, 290.0, 0}, {4, 4, 280.0, 0},
                                                        {5, 5, 270.0, 0}, {6, 6, 260.0, 0}});
    // Amounts as stored: with thousands dots, with a point decimal and spaces, without a leading
    // digit, unparseable, with its own euro sign, and a prize in kind.
    Einfuegen(QStringLiteral("INSERT INTO preise (id, rangvon, rangbis, geldpreis, betrag) VALUES "
                             "(:id, 1, 1, -1, '1.250,00'), (:id, 2, 2, -1, ' 25.5 '), (:id, 3, 3, -1, ',50'), "
                             "(:id, 4, 4, -1, '1.2.3'), (:id, 5, 5, -1, '12,5 €'), (:id, 6, 6, 0, 'Pokal')"),
              {{":id", id}});
    const auto r = Drucken(Liste(QStringLiteral("ringe"), QStringLiteral("L"), [](TReportExpert &e) { e.Wahl.preisgeld = true; }));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QStringList t = Texte();
    // "1.250,00" prints as 1250,00 €, " 25.5 " as 25,50 € and ",50" as 0,50 €. "1.2.3" and "12,5
    // €" print unchanged.
    for (const char *zeile : {"1250,00 €", "25,50 €", "0,50 €", "1.2.3", "12,5 €", "Pokal"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(zeile))) << zeile << ": " << t.join(u'|').toStdString();
    ASSERT_TRUE(t.contains(QStringLiteral("Summe:")));
    // 1250 + 25,50 + 0,50 = 1276,00. The two amounts printed unchanged add nothing, and neither
    // does "Pokal".
    EXPECT_TRUE(t.contains(QStringLiteral("1276,00 €"))) << t.join(u'|').toStdString();
}

// Members beyond the counting members of their team print their result in
// grey; the team's total prints with the decimal of its members' results.
TEST_F(GeneratedListFixture, TeamListGreysMembersBeyondTheCountingOnes)
{
    for (const char *code : {"ringe", "blattl"}) {
        SCOPED_TRACE(code);
        // No rankings yet: the teams must exist first, so the ranking rows can carry their ids.
        const int id = Disziplin(QString::fromLatin1(code), {});
        const int tell = Einfuegen(QStringLiteral("INSERT INTO Mannschaft (Wettb_id, Vereinsnr, name, MErgebnis, MRang) "
                                                  "VALUES (:id, '101', 'Tell I', 870.0, 1)"),
                                   {{":id", id}});
        const int hub = Einfuegen(QStringLiteral("INSERT INTO Mannschaft (Wettb_id, Vereinsnr, name, MErgebnis, MRang) "
                                                 "VALUES (:id, '102', 'Hubertus I', 580.0, 2)"),
                                  {{":id", id}});
        Einfuegen(QStringLiteral("INSERT INTO Wettb_opt_def (ERGLIST_ID, Option, Wert_In) VALUES (:id, 'MANNMODE', 3)"),
                  {{":id", id}});
        // Tell has four members, with team-internal ranks 1, 2, 3 and 5; Hubertus has two. Each
        // row also links the starter to its team in Mann_Teiln.
        const std::tuple<int, int, double, int> raenge[] = {
            {1, 1, 299.1, tell}, {2, 2, 291.2, tell}, {3, 3, 280.3, tell}, {4, 5, 250.4, tell}, {5, 1, 290.5, hub}, {6, 2, 289.6, hub}};
        for (const auto &[nr, rang, e1, mid] : raenge) {
            Einfuegen(QStringLiteral("INSERT INTO Mann_Teiln (Mann_id, Startnr) VALUES (:m, :n)"), {{":m", mid}, {":n", nr}});
            Einfuegen(QStringLiteral("INSERT INTO Raenge (ErgListID, Startnr, Rang, E1, MID) VALUES (:id, :n, :r, :e, :m)"),
                      {{":id", id}, {":n", nr}, {":r", rang}, {":e", e1}, {":m", mid}});
        }
        const auto r = Drucken(Liste(QString::fromLatin1(code), QStringLiteral("M")));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(u'\n').toStdString();
        const QStringList t = Texte();
        ASSERT_TRUE(t.contains(QStringLiteral("Tell I"))) << t.join(u'|').toStdString();
        // Teams print in team rank order, and members print in rank order within a team.
        EXPECT_LT(t.indexOf(QStringLiteral("Tell I")), t.indexOf(QStringLiteral("Hubertus I")));
        EXPECT_LT(t.indexOf(QStringLiteral("Adler, Anna")), t.indexOf(QStringLiteral("Dorn, Dieter")));
        // Only 250,4, the member ranked 5 in Tell, prints grey. The other checked results,
        // including both of Hubertus's, keep their normal colour.
        for (const auto &[wert, grau] : {std::pair{"299,1", false}, std::pair{"280,3", false}, std::pair{"250,4", true},
                                        std::pair{"290,5", false}, std::pair{"289,6", false}}) {
            const report::TRenderItem *it = Text(QString::fromLatin1(wert));
            ASSERT_NE(it, nullptr) << wert;
            EXPECT_EQ(it->font.color == report::ColorFromName(QStringLiteral("gray")), grau)
                << wert;
        }
        // A team's total has the decimal of its members' results, also where it is whole.
        EXPECT_TRUE(t.contains(QStringLiteral("870,0"))) << t.join(u'|').toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("580,0"))) << t.join(u'|').toStdString();
        // Clears the competitions before the next sort code's pass, which creates its own.
        db::Ausfuehren(db(), QStringLiteral("DELETE FROM Wettb_def"));
    }
}

// What the designer shows of a new list from the wizard (its band display
// draws DesignBandItems): the title labels whole, every text within its
// room, no two texts of a row over each other.
TEST(ReportWizardRules, TheDesignerShowsANewListsTextsWholeAndApart)
{
    // Checks both a team list and a single list of the ringe sort code.
    for (const char *typ : {"M", "L"}) {
        SCOPED_TRACE(typ);
        TReportExpert expert(Kontext(QStringLiteral("ringe"), QString::fromLatin1(typ)));
        const TReport r = Erzeugen(expert);
        for (const report::TReportBand &b : r.bands) {
            // DesignBandItems must give one item per element in the same order, so items[i] and
            // elements[i] belong together.
            const std::vector<report::TRenderItem> items = report::DesignBandItems(r, b);
            ASSERT_EQ(items.size(), b.elements.size());
            std::vector<std::pair<double, double>> tinte;
            std::vector<QRectF> zeilen;
            for (size_t i = 0; i < items.size(); ++i) {
                const report::TRenderItem &it = items[i];
                const TReportElement &e = b.elements[i];
                // Only non-empty texts are measured. Shapes and empty fields cannot clip or
                // overlap text.
                if (it.kind != report::TRenderItem::Text || it.text.isEmpty())
                    continue;
                SCOPED_TRACE((b.name + u' ' + e.name + u' ' + it.text).toStdString());
                // The measured ink must fit the item's rect, with 0.05 px of tolerance.
                const double w = report::TextWidth(it.font, it.text);
                EXPECT_LE(w, it.rect.width() + 0.05);
                if (e.kind == report::TElementKind::Label && e.autoSize) {
                    EXPECT_EQ(it.text, e.text) << "a title label is shown whole";
                }
                // The ink starts where the alignment puts it. For example, a right-aligned text 40
                // wide in a rect from 100 to 200 inks from 160 to 200; centred, it would ink from
                // 130 to 170.
                const double links = it.alignment == report::TAlign::Right    ? it.rect.right() - w
                                     : it.alignment == report::TAlign::Center ? it.rect.center().x() - w / 2
                                                                              : it.rect.left();
                // Compares with every earlier text of the same band; tinte and zeilen restart for
                // each band.
                for (size_t k = 0; k < tinte.size(); ++k) {
                    // Two texts share a row when their rects overlap vertically by more than 0.5
                    // px on each side.
                    const bool zeile = zeilen[k].top() < it.rect.bottom() - 0.5 && zeilen[k].bottom() > it.rect.top() + 0.5;
                    EXPECT_FALSE(zeile && links < tinte[k].second - 0.05 && tinte[k].first < links + w - 0.05)
                        << "over another text";
                }
                // Records this text's ink span and rect, so later texts of the band are checked
                // against it.
                tinte.emplace_back(links, links + w);
                zeilen.push_back(it.rect);
            }
        }
    }
}
