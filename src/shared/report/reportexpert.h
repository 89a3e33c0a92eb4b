#pragma once
// The report wizard without its window: the choices of its pages, their
// defaults per sort code and list type, and the generators that build a
// discipline's ranking list or list of teams on a report.
//
//   TReportExpert expert(kontext);                 // what the caller hands over
//   expert.SetDisziplin(Veranstaltungstitel(db));  // titles, caption, defaults
//   expert.Wahl.preisgeld = true;                  // the user's choices
//   expert.BuildReport(designer.Report());         // the whole design
//   designer.Report().script = expert.Script();
//
// The generated designs print from the program's datasets: "ADS1" (the
// current print definition with its discipline: WB_id, ID, BisRang, BisErg)
// and "AQRaenge" (the rankings of that discipline with Vorname, Nachname
// and KurzName); the queries the generator writes take their parameters from
// the current row of "ADS1".
//
// A ranking list prints beside each rank the value the rank was given for
// (HauptErg: a finalist's total with the final, the rings or the teiler of an
// alternating ranking), and in its tie-break columns what that row's ranking
// goes on with (for the alternating ranking: the next teilers of a row ranked
// by teiler, the next series of a row ranked by rings). Placeholders (no
// teiler, a series not shot) print blank. A finalist's total holds the
// final's tenths: with a final, a row with final rings prints its total with
// one decimal also where the chosen format is whole rings. A team's total
// prints with the decimals of its members' results.
#include "platform/report/reportmodel.h"
#include "shared/report/reportdesigner.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace orvo {

// The highest tie-break column of a ranking is E30: at most 29 columns
// follow the main result E1.
inline constexpr int kMaxDeckergebnisse = 29;

// What the pages of the wizard hold.
struct TWizardWahl {
    // Page "Datafields"
    int rangFormat = 1;          // index into RangFormate()
    int rangBreite = 3;          // characters (1 .. 5)
    int namensFormat = 0;        // index into NamensFormate()
    int namensBreite = 35;       // characters (5 .. 50)
    int ergebnisFormat = -1;     // index into TReportExpert::ErgebnisFormate(); -1: none chosen
    int ergebnisBreite = 7;      // characters
    bool trennlinie = true;
    // Page "Special options"
    QString veranstaltung;       // "Veranstaltung:"
    QString disziplin;           // "Diziplin:"
    bool startnr = true;
    int startnrBreite = 4;       // 0 .. 8
    bool verein = true;
    int vereinBreite = 20;       // 0 .. 50
    bool preisgeld = false;
    int preisgeldBreite = 5;     // 0 .. 50
    bool deckergebnisse = true;
    int deckAnzahl = 1;          // 1 .. kMaxDeckergebnisse
    QString grenze = QStringLiteral("50000");   // "Ausblenden bei >"
    // Page "Fonts and lines"
    report::TFontSpec titelSchrift = Schrift(20, true, true);
    report::TFontSpec kopfSchrift = Schrift(12, false, false);
    report::TFontSpec hauptSchrift = Schrift(14, true, false);
    report::TFontSpec zusatzSchrift = Schrift(10, true, false);
    // Page "Paper size" (never shown): taken from the report.
    report::TPageSetup seite;

    static report::TFontSpec Schrift(double punkte, bool fett, bool kursiv);
};

QStringList RangFormate();      // "99", "999", "9999"
QStringList NamensFormate();    // "Nachname, Vorname", "Nachname Vorname", "Vorname Nachname"
QStringList Grenzwerte();       // "100" .. "50000"

// The event title: Wert_str of the Veranstaltung row "Titel" (empty
// without one).
QString Veranstaltungstitel(const QSqlDatabase &db);

// The index of a sort code: 0 "ringe", 1 "m.ringe", 2 "d.ringe", 3 "blattl",
// 4 "punkt", 5 "ring/blattl", 6 "blattl/ring", 7 "geburts", 8 "sonder";
// every other code is 0.
int SortCodeIndexVon(const QString &sortCode);

// Display mask of a result format ("9.999,9" -> "#,##0.0").
QString ErgebnisMaske(const QString &format);

class TReportExpert {
public:
    explicit TReportExpert(TWizardKontext kontext);

    const TWizardKontext &Kontext() const { return m_kontext; }
    TWizardWahl Wahl;

    // Titles, sort code, result caption, "Deckergebnisse" count and result
    // formats (with the preselected one) from the context.
    void SetDisziplin(const QString &veranstaltungstitel);
    int SortCodeIndex() const { return m_sortCodeIndex; }
    const QString &ResultCaption() const { return m_resultCaption; }
    const QStringList &ErgebnisFormate() const { return m_ergebnisFormate; }

    // Display rules of the pages.
    bool DeckAnzahlAktiv() const;          // not for "m.ringe"
    bool GrenzeSichtbar() const;           // "Ausblenden bei >" and "Teiler/Punkte"
    bool GrenzwahlSichtbar() const;        // the limit choice
    bool ErgebnisSichtbar() const;         // the result panel (not for team types)
    bool Mannschaftsliste() const;         // list types "K", "M", "N"
    void RangFormatGewaehlt(int index);    // sets the rank width
    void ErgebnisFormatGewaehlt(int index);// sets the result width
    // The sample line: the three chosen formats joined by " | ".
    QString Muster() const;

    // Generates the whole design on `report` (it is cleared first): a list of
    // teams for the list types "K", "M" and "N", a ranking list otherwise.
    // The team list's script goes to Script() and into the report.
    void BuildReport(report::TReport &report);
    void BuildRankingList(report::TReport &report);
    void BuildTeamList(report::TReport &report);
    // The generated script (empty until a list of teams was generated).
    const QString &Script() const { return m_script; }

    // A calculated field "QRExpr" + the first free number on the band:
    // width 60, height 20, caption = expression, auto size on, the font
    // copied when given.
    static report::TReportElement &AddExpression(report::TReport &report, int bandIndex, const QString &expression,
                                                 const report::TFontSpec *font, double top, double left);

    // The tie-break count the generators use (the choice, at most
    // kMaxDeckergebnisse).
    int Deckergebnisse() const;
    // The result format the generators use: the chosen one, the first when
    // none is chosen.
    QString ErgebnisFormat() const;

private:
    void seiteVorbereiten(report::TReport &report) const;
    QString namensAusdruck(const QString &q) const;
    int titelBand(report::TReport &report) const;
    QString unterGrenze(const QString &wert, const QString &grenze) const;
    QString ueberNull(const QString &wert) const;
    // The main result of an "m.ringe" list with a final whose chosen format
    // has no decimal; empty otherwise.
    QString finalAusdruck(const QString &q) const;
    report::TReportElement &ergebnisElement(report::TReport &report, int band, const QString &q, const QString &feld,
                                            const QString &ausdruck, const report::TFontSpec &schrift, double left,
                                            double bandHoehe);
    // A result column: the field, blank above the limit for teilers and points.
    report::TReportElement &ergebnisFeld(report::TReport &report, int band, const QString &q, const QString &feld,
                                         const report::TFontSpec &schrift, double left, double bandHoehe);
    // Tie-break column `spalte` (E2, E3, ...): placeholders print blank, and
    // an alternating ranking's row continues with what it was ranked by.
    report::TReportElement &deckFeld(report::TReport &report, int band, const QString &q, int spalte,
                                     const report::TFontSpec &schrift, double left, double bandHoehe);

    TWizardKontext m_kontext;
    int m_sortCodeIndex = 0;
    QString m_resultCaption = QStringLiteral("Rin.");
    QStringList m_ergebnisFormate;
    QString m_script;
};

} // namespace orvo
