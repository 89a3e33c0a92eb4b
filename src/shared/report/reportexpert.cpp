/*
 * Builds a ranking list or team list design from the wizard's choices. SetDisziplin applies the
 * caller's context: it fixes the sort-code index, the result caption, the offered result formats
 * and the defaults in Wahl. The query helpers tell the dialog which controls apply, and the format
 * callbacks keep Wahl's character widths in step. BuildReport replaces the report wholesale and
 * picks BuildTeamList or BuildRankingList by list type. Both add bands and elements through the
 * file-local helpers, lay out columns in font points times characters, and sort the bands by type;
 * team lists also get a script. The build reads the index and formats that SetDisziplin sets, so
 * SetDisziplin comes first.
 */
#include "shared/report/reportexpert.h"

#include "platform/delphi.h"
#include "platform/sql.h"

#include <algorithm>

namespace orvo {

using report::TAlign;
using report::TBandType;
using report::TElementKind;
using report::TFontSpec;
using report::TPenStyle;
using report::TReport;
using report::TReportBand;
using report::TReportElement;
using report::TShapeKind;

namespace {

// Dataset names written into the design. ADS1 is the print definition: every query takes its
// parameter from it, and the ranking detail band tests its BisErg and BisRang. AQRaenge is the
// ranking data used when no prize query is added.
const QString kAds1 = QStringLiteral("ADS1");
const QString kRaenge = QStringLiteral("AQRaenge");
const QString kQuery1 = QStringLiteral("Query1");
const QString kQuery2 = QStringLiteral("Query2");

// What a ranking row holds: its main result is the value its rank was given
// for (a finalist's total with the final, the rings or the teiler of an
// alternating ranking); teilers of 50000 and more are placeholders (no
// teiler, no points), ring values of 0 stand for a series not shot.
const QString kHauptErg = QStringLiteral("HauptErg");
const QString kKeinTeiler = QStringLiteral("50000");
// The alternating ranking: E1 .. E3 teilers, E4 .. E30 total series.
constexpr int kLetzteTeilerSpalte = 3;
// deckFeld maps tie column k to ring column k + 3, so column 2 reads E5 and column 3 reads E6.
constexpr int kErsteRingSpalte = 4;
constexpr int kLetzteSpalte = 30;

// The rankings with the prize of each rank. A prize in kind is text: it adds
// 0 to the sum. "zbetrag" reads an amount as its line prints it: with a
// decimal point ("25.5"), or German with a comma and thousands dots
// ("1.250,00", ",50"); anything else is no amount and adds 0.
const char *const kPreisSql =
    "SELECT Raenge.*, Starter.Vorname, Starter.Nachname, Verein.KurzName, preise.betrag,\n"
    "  CASE WHEN trim(preise.betrag) GLOB '*[^0-9.,]*' OR trim(preise.betrag) NOT GLOB '*[0-9]*'\n"
    "         OR trim(preise.betrag) GLOB '*,*,*'\n"
    "         OR (instr(preise.betrag, ',') = 0 AND trim(preise.betrag) GLOB '*.*.*') THEN 0\n"
    "       WHEN instr(preise.betrag, ',') = 0 THEN CAST(trim(preise.betrag) AS REAL)\n"
    "       ELSE CAST(replace(replace(trim(preise.betrag), '.', ''), ',', '.') AS REAL) END AS zbetrag\n"
    "FROM Verein, Starter, Raenge, preise\n"
    "WHERE Starter.Startnr = Raenge.Startnr AND Verein.Vereinsnr = Starter.Vereinsnr\n"
    "  AND Raenge.ErglistID = :wb_id\n"
    "  AND Raenge.Rang >= preise.rangvon AND Raenge.Rang <= preise.rangbis AND preise.id = Raenge.ErglistID\n"
    "ORDER BY Raenge.Rang";

// Members of each team of competition :id with their ranking rows, ordered by team rank, team name
// and member rank, so the group band meets each team's members together.
const char *const kMannschaftSql =
    "SELECT Mannschaft.*, Raenge.*, Starter.*\n"
    "FROM Mannschaft\n"
    "  INNER JOIN Mann_Teiln ON Mannschaft.Mann_id = Mann_Teiln.Mann_id\n"
    "  INNER JOIN Starter ON Starter.Startnr = Mann_Teiln.Startnr\n"
    "  INNER JOIN Raenge ON Starter.Startnr = Raenge.Startnr AND Mannschaft.Mann_id = Raenge.MID\n"
    "WHERE Mannschaft.Wettb_id = :id\n"
    "ORDER BY Mannschaft.MRang, Mannschaft.name, Raenge.Rang";

// The competition's MANNMODE option; the team-list script reads its wert_in as the number of
// members per team whose result prints black.
const char *const kMannModeSql =
    "SELECT Wettb_opt_def.*, Wettb_opt_def.Option FROM Wettb_opt_def\n"
    "WHERE Wettb_opt_def.Option = 'MANNMODE' AND Erglist_id = :id";

// A query of the design that takes its parameter from the current print
// definition.
void Abfrage(TReport &r, const QString &name, const char *sql, const QString &parameter)
{
    // Each query gets ADS1 as master and one integer parameter, named without its colon.
    report::TReportQueryDef abfrage;
    abfrage.name = name;
    abfrage.sql = QString::fromUtf8(sql);
    abfrage.master = kAds1;
    abfrage.params.push_back({parameter, QStringLiteral("integer")});
    r.queries.push_back(abfrage);
}

int Punkte(const TFontSpec &f)
{
    // Font size rounded to whole points; element heights are this plus 7, and column widths are
    // this times a character count.
    return static_cast<int>(DelphiRound(f.size));
}

// Top of an element of that font centred in a band.
double Zentriert(double bandHoehe, const TFontSpec &f)
{
    // Example: band height 22 and a 10 pt font give (22 - 10 - 7) / 2 = 2.5, truncated to top 2.
    return static_cast<double>(DelphiTrunc((bandHoehe - Punkte(f) - 7) / 2.0));
}

int BandBreite(const TReport &r)
{
    return static_cast<int>(DelphiTrunc(r.ColumnWidthPx()));
}

int BandHinzu(TReport &r, TBandType typ, const QString &name, double hoehe)
{
    // Returns the new band's index; builders use these indices only until the final sort by band
    // type reorders the bands.
    TReportBand b;
    b.type = typ;
    b.name = name;
    b.height = hoehe;
    r.bands.push_back(b);
    return static_cast<int>(r.bands.size()) - 1;
}

TReportElement &Element(TReport &r, int band, TElementKind kind, double left, double top)
{
    // The band is looked up by index on each call, so bands appended between calls leave no stale
    // band reference here.
    return r.AddElement(r.bands[static_cast<std::size_t>(band)], kind, left, top);
}

TReportElement &Datenfeld(TReport &r, int band, const QString &q, const QString &feld, const TFontSpec &schrift,
                          double left, double top, double breite)
{
    // Fixed size: autosizing off, the given width, and a height of font points + 7 (10 pt gives
    // 17). A width of 0 is for callers that set it afterwards.
    TReportElement &e = Element(r, band, TElementKind::DataField, left, top);
    e.dataset = q;
    e.field = feld;
    e.font = schrift;
    e.fontSet = true;
    e.autoSize = false;
    e.width = breite;
    e.height = Punkte(schrift) + 7;
    return e;
}

TReportElement &Beschriftung(TReport &r, int band, const QString &text, const TFontSpec &schrift, double left,
                             double top)
{
    // Size stays as AddElement leaves it; callers that need a fixed column switch autoSize off and
    // set the size themselves.
    TReportElement &e = Element(r, band, TElementKind::Label, left, top);
    e.text = text;
    e.font = schrift;
    e.fontSet = true;
    return e;
}

// A horizontal line across the band (left 3, band width - 6, height 5).
TReportElement &Linie(TReport &r, int band, double top, bool trenn)
{
    TReportElement &e = Element(r, band, TElementKind::Shape, 3, top);
    e.shape = TShapeKind::HorLine;
    e.width = BandBreite(r) - 6;
    e.height = 5;
    // Separator lines are dotted light grey; the others keep the pen AddElement gives.
    if (trenn) {
        e.penColor = QColor(192, 192, 192);
        e.penStyle = TPenStyle::Dot;
    }
    return e;
}

double BandHoehe(const TReport &r, int band)
{
    return r.bands[static_cast<std::size_t>(band)].height;
}

} // namespace

report::TFontSpec TWizardWahl::Schrift(double punkte, bool fett, bool kursiv)
{
    TFontSpec f;
    f.family = QStringLiteral("Arial");
    f.size = punkte;
    f.bold = fett;
    f.italic = kursiv;
    return f;
}

// The chosen entry's length becomes the rank width in characters: 2, 3 or 4.
QStringList RangFormate()
{
    return {QStringLiteral("99"), QStringLiteral("999"), QStringLiteral("9999")};
}

// The order matches namensAusdruck's cases 0, 1 and 2.
QStringList NamensFormate()
{
    return {QStringLiteral("Nachname, Vorname"), QStringLiteral("Nachname Vorname"), QStringLiteral("Vorname Nachname")};
}

QStringList Grenzwerte()
{
    return {QStringLiteral("100"),   QStringLiteral("250"),   QStringLiteral("500"),  QStringLiteral("1000"),
            QStringLiteral("5000"),  QStringLiteral("10000"), QStringLiteral("50000")};
}

QString Veranstaltungstitel(const QSqlDatabase &db)
{
    // The event title stored as option Titel; empty when the query gives no value.
    const auto wert = db::Wert(db, QStringLiteral("SELECT Wert_str FROM Veranstaltung WHERE Option = :o"),
                               {{QStringLiteral(":o"), QStringLiteral("Titel")}});
    return wert ? wert->toString() : QString();
}

int SortCodeIndexVon(const QString &sortCode)
{
    // The index is the code's position here: 0 ringe, 1 m.ringe, 2 d.ringe, 3 blattl, 4 punkt, 5
    // ring/blattl, 6 blattl/ring, 7 geburts, 8 sonder. The builders branch on these numbers.
    static const QStringList codes = {QStringLiteral("ringe"),       QStringLiteral("m.ringe"),
                                      QStringLiteral("d.ringe"),     QStringLiteral("blattl"),
                                      QStringLiteral("punkt"),       QStringLiteral("ring/blattl"),
                                      QStringLiteral("blattl/ring"), QStringLiteral("geburts"),
                                      QStringLiteral("sonder")};
    // Matched trimmed and in lower case, so " Blattl " gives 3; an unknown code falls back to 0,
    // rings.
    const int i = static_cast<int>(codes.indexOf(sortCode.trimmed().toLower()));
    return i < 0 ? 0 : i;
}

QString ErgebnisMaske(const QString &format)
{
    // The mask has a decimal point for exactly the three tenths formats, and finalAusdruck and the
    // team total test for that point; any other format, "999" included, gives "##0".
    if (format == QLatin1String("9.999,9"))
        return QStringLiteral("#,##0.0");
    if (format == QLatin1String("9999,9"))
        return QStringLiteral("###0.0");
    if (format == QLatin1String("9999"))
        return QStringLiteral("###0");
    if (format == QLatin1String("999,9"))
        return QStringLiteral("##0.0");
    return QStringLiteral("##0");
}

TReportExpert::TReportExpert(TWizardKontext kontext) : m_kontext(std::move(kontext)) {}

void TReportExpert::SetDisziplin(const QString &veranstaltungstitel)
{
    // The sort code decides the caption, the offered formats, the preselected format and, for some
    // codes, the tie count; d.ringe and the point and alternating codes leave deckAnzahl as it
    // was.
    Wahl.veranstaltung = veranstaltungstitel;
    Wahl.disziplin = m_kontext.WizardTitle;
    m_sortCodeIndex = SortCodeIndexVon(m_kontext.WizardSortCode);

    // Tenths competitions offer formats with one decimal; whole-ring competitions offer the same
    // widths without it.
    const QStringList ringFormate = m_kontext.WizardTenths
                                        ? QStringList{QStringLiteral("9999,9"), QStringLiteral("999,9")}
                                        : QStringList{QStringLiteral("9999"), QStringLiteral("999")};
    const QStringList punktFormate = {QStringLiteral("9.999,9"), QStringLiteral("9999,9"), QStringLiteral("9999")};
    switch (m_sortCodeIndex) {
    case 0:
        m_resultCaption = QStringLiteral("Rin.");
        Wahl.deckAnzahl = 3;
        m_ergebnisFormate = ringFormate;
        Wahl.ergebnisFormat = 1;
        break;
    case 1:
        m_resultCaption = QStringLiteral("Rin.");
        // m.ringe gets one tie column per series: a series count of 0 gives 1, and counts above
        // kMaxDeckergebnisse are capped.
        Wahl.deckAnzahl = std::clamp(m_kontext.WizardSeriesCount, 1, kMaxDeckergebnisse);
        m_ergebnisFormate = ringFormate;
        Wahl.ergebnisFormat = 1;
        break;
    case 2:
        m_resultCaption = QStringLiteral("Rin.");
        m_ergebnisFormate = ringFormate;
        // No format is preselected, so ErgebnisFormat falls back to the first entry, "9999,9" or
        // "9999".
        Wahl.ergebnisFormat = -1;
        break;
    case 4:
    case 5:
    case 6:
        m_resultCaption = m_sortCodeIndex == 4 ? QStringLiteral("Pun.")
                          : m_sortCodeIndex == 5 ? QStringLiteral("R/T")
                                                 : QStringLiteral("T/R");
        m_ergebnisFormate = punktFormate;
        Wahl.ergebnisFormat = 1;
        break;
    default:   // 3 blattl, 7 geburts, 8 sonder
        m_resultCaption = QStringLiteral("Teil.");
        Wahl.deckAnzahl = 1;
        m_ergebnisFormate = punktFormate;
        Wahl.ergebnisFormat = 1;
        break;
    }
}

bool TReportExpert::DeckAnzahlAktiv() const
{
    // In m.ringe the tie count follows the series count set above.
    return m_sortCodeIndex != 1;
}

bool TReportExpert::GrenzeSichtbar() const
{
    return m_sortCodeIndex == 3 || m_sortCodeIndex == 4;
}

bool TReportExpert::GrenzwahlSichtbar() const
{
    // The limit choice is shown also for geburts, the third code whose results ergebnisFeld blanks
    // at the limit.
    return m_sortCodeIndex == 3 || m_sortCodeIndex == 4 || m_sortCodeIndex == 7;
}

bool TReportExpert::Mannschaftsliste() const
{
    // List types K, M and N, trimmed and in any case, build the team list; every other type builds
    // a ranking list.
    const QString t = m_kontext.WizardListType.trimmed().toUpper();
    return t == QLatin1String("K") || t == QLatin1String("M") || t == QLatin1String("N");
}

bool TReportExpert::ErgebnisSichtbar() const
{
    return !Mannschaftsliste();
}

void TReportExpert::RangFormatGewaehlt(int index)
{
    // The index is stored even when out of range; only a valid index updates the width, e.g. index
    // 1 ("999") gives 3.
    Wahl.rangFormat = index;
    if (index >= 0 && index < RangFormate().size())
        Wahl.rangBreite = static_cast<int>(RangFormate().at(index).size());
}

void TReportExpert::ErgebnisFormatGewaehlt(int index)
{
    // Widths in characters: 5 for the first two entries, 4 for the third; other indices keep the
    // previous width.
    Wahl.ergebnisFormat = index;
    if (index == 0 || index == 1)
        Wahl.ergebnisBreite = 5;
    else if (index == 2)
        Wahl.ergebnisBreite = 4;
}

QString TReportExpert::Muster() const
{
    // Gives a preview such as "999 | Nachname, Vorname | 999,9"; a part whose index is out of
    // range stays empty.
    const auto text = [](const QStringList &liste, int i) { return i >= 0 && i < liste.size() ? liste.at(i) : QString(); };
    return QStringList{text(RangFormate(), Wahl.rangFormat), text(NamensFormate(), Wahl.namensFormat),
                       text(m_ergebnisFormate, Wahl.ergebnisFormat)}
        .join(QStringLiteral(" | "));
}

int TReportExpert::Deckergebnisse() const
{
    return std::clamp(Wahl.deckAnzahl, 0, kMaxDeckergebnisse);
}

QString TReportExpert::ErgebnisFormat() const
{
    // Gives "999" while no format list is set, as before SetDisziplin; an out-of-range choice,
    // such as the -1 of d.ringe, gives the first entry.
    if (m_ergebnisFormate.isEmpty())
        return QStringLiteral("999");
    if (Wahl.ergebnisFormat >= 0 && Wahl.ergebnisFormat < m_ergebnisFormate.size())
        return m_ergebnisFormate.at(Wahl.ergebnisFormat);
    return m_ergebnisFormate.first();
}

report::TReportElement &TReportExpert::AddExpression(TReport &report, int bandIndex, const QString &expression,
                                                     const TFontSpec *font, double top, double left)
{
    // Unlike the other helpers, this one takes top before left. It starts at 60 x 20 with
    // autosizing; callers that need a column switch autosizing off.
    TReportElement &e = Element(report, bandIndex, TElementKind::Expression, left, top);
    e.width = 60;
    e.height = 20;
    e.expression = expression;
    e.autoSize = true;
    if (font) {
        e.font = *font;
        e.fontSet = true;
    }
    return e;
}

void TReportExpert::seiteVorbereiten(TReport &report) const
{
    // Replaces the whole report, so the bands, queries, elements and script of an earlier build
    // are gone; only the chosen page is kept, forced to portrait with one column and no column
    // gap.
    report = TReport();
    report.page = Wahl.seite;
    report.page.landscape = false;
    report.page.columns = 1;
    report.page.columnSpace = 0;
}

QString TReportExpert::namensAusdruck(const QString &q) const
{
    // With q = AQRaenge, format 0 gives AQRaenge.Nachname+', '+AQRaenge.Vorname; any index other
    // than 1 or 2 uses that form.
    switch (Wahl.namensFormat) {
    case 1:
        return q + QStringLiteral(".Nachname+' '+") + q + QStringLiteral(".Vorname");
    case 2:
        return q + QStringLiteral(".Vorname+' '+") + q + QStringLiteral(".Nachname");
    default:
        return q + QStringLiteral(".Nachname+', '+") + q + QStringLiteral(".Vorname");
    }
}

int TReportExpert::titelBand(TReport &report) const
{
    const QString veranstaltung = Wahl.veranstaltung.trimmed();
    const QString disziplin = Wahl.disziplin.trimmed();
    const int st = Punkte(Wahl.titelSchrift);
    const double hoehe = !veranstaltung.isEmpty() && !disziplin.isEmpty() ? st * 2 + 30 : st + 20;
    const int band = BandHinzu(report, TBandType::Title, QStringLiteral("Titleband"), hoehe);
    if (!veranstaltung.isEmpty())
        Beschriftung(report, band, veranstaltung, Wahl.titelSchrift, 5, 5);
    Beschriftung(report, band, disziplin, Wahl.titelSchrift, 5, veranstaltung.isEmpty() ? 5 : st + 15);
    return band;
}

// The calculated text of a value that prints only below a limit (teilers,
// points) or only above 0 (rings), with the result's mask; blank otherwise.
QString TReportExpert::unterGrenze(const QString &wert, const QString &grenze) const
{
    // With value AQRaenge.HauptErg, limit 500 and mask ##0.0, this gives IF(AQRaenge.HauptErg<500,
    // formatnumeric('##0.0',AQRaenge.HauptErg), ' '), so a value at or above the limit prints a
    // space.
    return QStringLiteral("IF(") + wert + u'<' + grenze + QStringLiteral(", formatnumeric('")
           + ErgebnisMaske(ErgebnisFormat()) + QStringLiteral("',") + wert + QStringLiteral("), ' ')");
}

// The ring counterpart: a value of 0 or below prints a space, and anything above 0 prints with the
// result mask.
QString TReportExpert::ueberNull(const QString &wert) const
{
    return QStringLiteral("IF(") + wert + QStringLiteral(">0, formatnumeric('") + ErgebnisMaske(ErgebnisFormat())
           + QStringLiteral("',") + wert + QStringLiteral("), ' ')");
}

// A finalist's total adds the final's tenths to the qualification, also
// where the qualification is shot in whole rings: a row with final rings
// (E30) prints its total with one decimal, every other row as chosen.
QString TReportExpert::finalAusdruck(const QString &q) const
{
    const QString maske = ErgebnisMaske(ErgebnisFormat());
    // Applies only to m.ringe with a final and a mask without decimals; otherwise the result is
    // empty and BuildRankingList falls back to ergebnisFeld.
    if (m_sortCodeIndex != 1 || !m_kontext.WizardFinal || maske.contains(u'.'))
        return {};
    const QString haupt = q + u'.' + kHauptErg;
    // Mask ###0 gives IF(q.E30>0, formatnumeric('###0.0',q.HauptErg),
    // formatnumeric('###0',q.HauptErg)).
    return QStringLiteral("IF(") + q + QStringLiteral(".E30>0, formatnumeric('") + maske + QStringLiteral(".0',") + haupt
           + QStringLiteral("), formatnumeric('") + maske + QStringLiteral("',") + haupt + QStringLiteral("))");
}

report::TReportElement &TReportExpert::ergebnisElement(TReport &report, int band, const QString &q,
                                                       const QString &feld, const QString &ausdruck,
                                                       const TFontSpec &schrift, double left, double bandHoehe)
{
    // Uses an expression when one is given, else a data field masked by the result format. Either
    // way the element is right-aligned and vertically centred, with height points + 7 and width
    // points times ergebnisBreite (10 pt and 5 give 50 x 17).
    const int s = Punkte(schrift);
    const double top = Zentriert(bandHoehe, schrift);
    TReportElement *e = nullptr;
    if (!ausdruck.isEmpty()) {
        e = &AddExpression(report, band, ausdruck, &schrift, top, left);
    } else {
        e = &Datenfeld(report, band, q, feld, schrift, left, top, 0);
        e->mask = ErgebnisMaske(ErgebnisFormat());
    }
    e->alignment = TAlign::Right;
    e->autoSize = false;
    e->height = s + 7;
    e->width = s * Wahl.ergebnisBreite;
    return *e;
}

report::TReportElement &TReportExpert::ergebnisFeld(TReport &report, int band, const QString &q, const QString &feld,
                                                    const TFontSpec &schrift, double left, double bandHoehe)
{
    // Blattl, punkt and geburts values print only below the trimmed limit; the other codes print
    // the field as it is.
    const bool teiler = m_sortCodeIndex == 3 || m_sortCodeIndex == 4 || m_sortCodeIndex == 7;
    return ergebnisElement(report, band, q, feld, teiler ? unterGrenze(q + u'.' + feld, Wahl.grenze.trimmed()) : QString(),
                           schrift, left, bandHoehe);
}

report::TReportElement &TReportExpert::deckFeld(TReport &report, int band, const QString &q, int spalte,
                                                const TFontSpec &schrift, double left, double bandHoehe)
{
    const auto e = [&q](int k) { return q + QStringLiteral(".E%1").arg(k); };
    QString ausdruck;
    switch (m_sortCodeIndex) {
    case 0:
    case 1:
    case 2:
        // Rings: a series not shot (0, or no column) prints nothing.
        ausdruck = ueberNull(e(spalte));
        break;
    case 5:
    case 6: {
        // Alternating: a row ranked by teiler continues with its next teilers
        // (E2, E3), a row ranked by rings with its next series (E5 on).
        const int ring = spalte + kErsteRingSpalte - 1;
        // Spalte 2 gives teiler E2 below 50000 and rings E5 above 0; from spalte 4 on, the teiler
        // side is a blank and the rings continue with E7. The row's Einheit 'T' picks the teiler
        // side.
        const QString teiler = spalte <= kLetzteTeilerSpalte ? unterGrenze(e(spalte), kKeinTeiler) : QStringLiteral("' '");
        const QString ringe = ring <= kLetzteSpalte ? ueberNull(e(ring)) : QStringLiteral("' '");
        ausdruck = QStringLiteral("IF(") + q + QStringLiteral(".Einheit='T', ") + teiler + QStringLiteral(", ") + ringe
                   + u')';
        break;
    }
    default:
        // Blattl, punkt and geburts read E<spalte> blanked at the limit; sonder prints it plainly.
        return ergebnisFeld(report, band, q, QStringLiteral("E%1").arg(spalte), schrift, left, bandHoehe);
    }
    return ergebnisElement(report, band, q, QString(), ausdruck, schrift, left, bandHoehe);
}

void TReportExpert::BuildReport(TReport &report)
{
    // Clears the script first; ranking lists add none, so only team lists end with a script.
    m_script.clear();
    if (Mannschaftsliste())
        BuildTeamList(report);
    else
        BuildRankingList(report);
    report.script = m_script;
}

void TReportExpert::BuildRankingList(TReport &report)
{
    seiteVorbereiten(report);
    report.page.leftMargin = 10;
    // Points of the main, extra and header fonts; every width below is a character count times one
    // of these.
    const int sm = Punkte(Wahl.hauptSchrift);
    const int sx = Punkte(Wahl.zusatzSchrift);
    const int ss = Punkte(Wahl.kopfSchrift);
    const int deck = Deckergebnisse();
    const int ne = Wahl.ergebnisBreite;
    const int breite = BandBreite(report);

    // Data: the program's rankings, or a query of its own with the prizes.
    QString q = kRaenge;
    // With prizes, the list reads Query1, which adds Betrag and zbetrag to the ranking columns and
    // takes wb_id from ADS1.
    if (Wahl.preisgeld) {
        q = kQuery1;
        Abfrage(report, q, kPreisSql, QStringLiteral("wb_id"));
    }
    report.dataset = q;

    // Height is (points + 7) * 1.1, rounded: 10 pt gives 18.7, rounded to 19.
    const int detail = BandHinzu(report, TBandType::Detail, QStringLiteral("Detailband"),
                                 static_cast<double>(DelphiRound((sm + 7) * 1.1)));
    // The limits of the print definition apply to the value each rank was given for.
    const QString haupt = q + u'.' + kHauptErg;
    const QString rang = q + QStringLiteral(".Rang");
    // Assembled, the teiler form reads ((ADS1.BisErg >= q.HauptErg) or (ADS1.BisErg=0)) AND
    // ((ADS1.BisRang >= q.Rang) or (ADS1.BisRang=0)), where a limit of 0 means none. Rings test
    // BisErg <= instead; the alternating codes and sonder get no condition.
    const QString grenzen = QStringLiteral(" ") + haupt + QStringLiteral(") or (ADS1.BisErg=0)) AND ((ADS1.BisRang >= ")
                            + rang + QStringLiteral(") or (ADS1.BisRang=0))");
    if (m_sortCodeIndex == 3 || m_sortCodeIndex == 4 || m_sortCodeIndex == 7)
        report.bands[static_cast<std::size_t>(detail)].printCondition = QStringLiteral("((ADS1.BisErg >=") + grenzen;
    else if (m_sortCodeIndex <= 2)
        report.bands[static_cast<std::size_t>(detail)].printCondition = QStringLiteral("((ADS1.BisErg <=") + grenzen;
    const double hd = BandHoehe(report, detail);

    // Fitting: names and clubs give way, alternately, until the row fits.
    int nn = Wahl.namensBreite;
    int nv = Wahl.vereinBreite;
    // The row width: rank, an optional start number plus 5, the name plus 5, an optional club, the
    // main result, the tie columns and an optional prize, each a character count times its font's
    // points.
    const auto zeilenbreite = [&] {
        return sm * Wahl.rangBreite + (Wahl.startnr ? sx * Wahl.startnrBreite + 5 : 0) + sm * nn + 5
               + (Wahl.verein ? sx * nv : 0) + sm * ne + sx * ne * Wahl.deckAnzahl
               + (Wahl.preisgeld ? (sx + 1) * Wahl.preisgeldBreite : 0);
    };
    // Even steps take one character from the name, odd steps one from the club when shown, neither
    // below 1, at most 100 steps. Example: a row 25 px too wide with sm 10 and sx 8 loses 10, then
    // 8, then 10 and fits after three steps.
    for (int schritt = 0; schritt < 100 && zeilenbreite() > breite; ++schritt) {
        if (schritt % 2 == 0)
            nn = std::max(1, nn - 1);
        else if (Wahl.verein)
            nv = std::max(1, nv - 1);
    }

    // Header height is the extra font's points + 25; its solid underline sits 3 above the bottom.
    const int kopf = BandHinzu(report, TBandType::ColumnHeader, QStringLiteral("Columnheader"), sx + 25);
    const double hk = BandHoehe(report, kopf);
    Linie(report, kopf, hk - 3, false);

    // x is the left edge of the next column; the columns are laid out left to right.
    double x = 0;
    {
        TReportElement &e = Datenfeld(report, detail, q, QStringLiteral("Rang"), Wahl.hauptSchrift, x,
                                      Zentriert(hd, Wahl.hauptSchrift), sm * Wahl.rangBreite);
        e.alignment = TAlign::Right;
        TReportElement &l = Beschriftung(report, kopf, QStringLiteral("Rang"), Wahl.kopfSchrift, 0, 5);
        l.autoSize = false;
        l.width = sm * 3;
        l.height = ss + 7;
        l.alignment = TAlign::Right;
        x += sm * Wahl.rangBreite + 5;
    }
    if (Wahl.startnr) {
        TReportElement &e = Datenfeld(report, detail, q, QStringLiteral("Startnr"), Wahl.zusatzSchrift, x,
                                      Zentriert(hd, Wahl.zusatzSchrift), sx * Wahl.startnrBreite);
        e.alignment = TAlign::Right;
        x += sx * Wahl.startnrBreite;
    }
    // A further 5 px gap before the name, whether or not the start number is shown.
    x += 5;
    {
        TReportElement &e = AddExpression(report, detail, namensAusdruck(q), &Wahl.hauptSchrift,
                                          Zentriert(hd, Wahl.hauptSchrift), x);
        e.autoSize = false;
        e.width = sm * nn;
        e.height = sm + 7;
        Beschriftung(report, kopf, QStringLiteral("  Name"), Wahl.kopfSchrift, x, 5);
        x += sm * nn;
    }
    if (Wahl.verein) {
        Datenfeld(report, detail, q, QStringLiteral("Kurzname"), Wahl.zusatzSchrift, x, Zentriert(hd, Wahl.zusatzSchrift),
                  sx * nv);
        Beschriftung(report, kopf, QStringLiteral("Vereinsname"), Wahl.kopfSchrift, x, 5);
        x += sx * nv;
    }

    // The main result: the value the rank was given for; in "m.ringe" lists
    // the tie-break columns stand before it.
    const bool deckSpalten = Wahl.deckergebnisse && deck > 0;
    // In m.ringe with tie columns, the main result moves right by their total width (sx 8, ne 5
    // and deck 3 give 120 px), leaving the gap at x for them.
    const double luecke = m_sortCodeIndex == 1 && deckSpalten ? sx * ne * deck : 0;
    const double e1Links = x + luecke;
    {
        const QString mitFinale = finalAusdruck(q);
        if (mitFinale.isEmpty())
            ergebnisFeld(report, detail, q, kHauptErg, Wahl.hauptSchrift, e1Links, hd);
        else
            ergebnisElement(report, detail, q, QString(), mitFinale, Wahl.hauptSchrift, e1Links, hd);
        TReportElement &l = Beschriftung(report, kopf, m_resultCaption, Wahl.kopfSchrift, e1Links, 5);
        l.autoSize = false;
        l.width = sm * ne;
        l.height = ss + 7;
        l.alignment = TAlign::Right;
    }
    // x steps past the main result only when it sits at x; when it is shifted, the tie columns
    // fill the gap that starts at x.
    if (luecke == 0)
        x += sm * ne;
    if (deckSpalten)
        for (int i = 2; i <= deck + 1; ++i) {
            deckFeld(report, detail, q, i, Wahl.zusatzSchrift, x, hd);
            x += sx * ne;
        }
    // The prize stands after the last column (in "m.ringe" after the main result).
    if (luecke > 0)
        x = e1Links + sm * ne;
    // The prize column is as wide as one tie column and shows Betrag with the amount mask.
    if (Wahl.preisgeld) {
        TReportElement &e = Datenfeld(report, detail, q, QStringLiteral("Betrag"), Wahl.zusatzSchrift, x,
                                      Zentriert(hd, Wahl.zusatzSchrift), sx * ne);
        e.alignment = TAlign::Right;
        e.mask = QStringLiteral("##0.00 €");
    }

    titelBand(report);

    if (Wahl.preisgeld) {
        // The summary sums zbetrag, so prizes in kind and unreadable amounts count as 0; each
        // detail row also gets a solid line at its top.
        const int summe = BandHinzu(report, TBandType::Summary, QStringLiteral("Summary"), 50);
        Beschriftung(report, summe, QStringLiteral("Summe:"), Wahl.hauptSchrift, 20, 10);
        TReportElement &e = AddExpression(report, summe, QStringLiteral("Sum(") + q + QStringLiteral(".zbetrag)"),
                                          &Wahl.hauptSchrift, 10, 80);
        e.autoSize = false;
        e.width = sm * 6;
        e.height = sm + 7;
        e.mask = QStringLiteral("###0.00 €");
        Linie(report, detail, 1, false);
    }
    if (Wahl.trennlinie) {
        // Dotted separators at the bottom of each row and of the header, on the same height as the
        // header's solid underline.
        Linie(report, detail, hd - 3, true);
        Linie(report, kopf, hk - 3, true);
    }

    // Bands in the order the designer shows them.
    std::stable_sort(report.bands.begin(), report.bands.end(),
                     [](const TReportBand &a, const TReportBand &b) { return a.type < b.type; });
}

void TReportExpert::BuildTeamList(TReport &report)
{
    seiteVorbereiten(report);
    const int sm = Punkte(Wahl.hauptSchrift);
    const int sx = Punkte(Wahl.zusatzSchrift);

    // Both queries take id from ADS1: Query1 supplies the member rows and Query2 the MANNMODE row
    // the script reads.
    Abfrage(report, kQuery1, kMannschaftSql, QStringLiteral("id"));
    Abfrage(report, kQuery2, kMannModeSql, QStringLiteral("id"));
    report.dataset = kQuery1;

    // One group header per team, breaking on Query1.Name; its height is ((points + 7) * 1.1 + 8)
    // rounded, so 10 pt gives 26.7, rounded to 27.
    const int gruppe = BandHinzu(report, TBandType::GroupHeader, QStringLiteral("Groupband"),
                                 static_cast<double>(DelphiRound((sm + 7) * 1.1 + 8)));
    report.bands[static_cast<std::size_t>(gruppe)].groupExpression = QStringLiteral("Query1.Name");
    Linie(report, gruppe, 1, true);
    // Team rank at 5, team name at 50 (30 characters) and the team total at 550 (8 characters),
    // all 6 below the band top.
    Datenfeld(report, gruppe, kQuery1, QStringLiteral("MRang"), Wahl.hauptSchrift, 5, 6, sm * 3);
    Datenfeld(report, gruppe, kQuery1, QStringLiteral("Name"), Wahl.hauptSchrift, 50, 6, sm * 30);
    // The team total has the decimals of its members' results: tenth rings,
    // teilers and points with one decimal.
    TReportElement &gesamt = Datenfeld(report, gruppe, kQuery1, QStringLiteral("Mergebnis"), Wahl.hauptSchrift, 550, 6,
                                       sm * 8);
    gesamt.alignment = TAlign::Right;
    // When the result format has tenths, the total gets one decimal; otherwise the field keeps its
    // own formatting.
    if (ErgebnisMaske(ErgebnisFormat()).contains(u'.'))
        gesamt.mask = QStringLiteral("###0.0");

    // Member rows use the extra font: ((sx + 5) * 1.1) rounded, so 8 pt gives 14.3, rounded to 14.
    const int detail = BandHinzu(report, TBandType::Detail, QStringLiteral("Detailband"),
                                 static_cast<double>(DelphiRound((sx + 5) * 1.1)));
    const double hd = BandHoehe(report, detail);
    // Member name at x 200, 35 characters of the extra font; the member's E1 result follows right
    // after it.
    TReportElement &name = AddExpression(report, detail, namensAusdruck(kQuery1), &Wahl.zusatzSchrift,
                                         Zentriert(hd, Wahl.zusatzSchrift), 200);
    name.autoSize = false;
    name.width = sx * 35;
    name.height = sx + 7;
    // The script greys the result by the name it really has (a data field, or
    // a calculated field where results above the limit are blanked).
    const QString ergebnis = ergebnisFeld(report, detail, kQuery1, QStringLiteral("E1"), Wahl.zusatzSchrift,
                                          200 + sx * 35, hd)
                                 .name;

    // In the team list, the title band also gets a dotted line at its bottom when separators are
    // on.
    const int titel = titelBand(report);
    if (Wahl.trennlinie) {
        Linie(report, detail, hd - 3, true);
        Linie(report, titel, BandHoehe(report, titel) - 3, true);
    }
    // Sorted before the script is written; after this, only element and report names are read,
    // never band indices.
    std::stable_sort(report.bands.begin(), report.bands.end(),
                     [](const TReportBand &a, const TReportBand &b) { return a.type < b.type; });

    // Each team starts at e_rang 0; each member row counts up and greys its result once the count
    // passes Query2's wert_in, so with wert_in 3 the fourth and later members print grey. The
    // report section header uses the name of the fresh TReport that seiteVorbereiten made.
    const QStringList zeilen = {
        QStringLiteral("[Groupband.BeforePrint]"),
        QStringLiteral("setvar('e_rang',0)"),
        QStringLiteral("[") + report.name + QStringLiteral(".BeforePrint]"),
        QStringLiteral("setvar('anzahl',Query2.wert_in)"),
        QStringLiteral("[Detailband.BeforePrint]"),
        QStringLiteral("setvar('e_rang',getvar('e_rang')+1)"),
        QStringLiteral("if (getvar('e_rang')>getvar('Anzahl'))"),
        QStringLiteral("    SetFontColor('") + ergebnis + QStringLiteral("',gray)"),
        QStringLiteral("else"),
        QStringLiteral("    SetFontColor('") + ergebnis + QStringLiteral("',Black)"),
        QStringLiteral("  endif"),
    };
    // Lines are joined with CRLF; BuildReport then copies m_script to the report again.
    m_script.clear();
    for (const QString &z : zeilen)
        m_script += z + QStringLiteral("\r\n");
    report.script = m_script;
}

} // namespace orvo
