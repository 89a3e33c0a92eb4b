#pragma once
// Checks of a rendered document as its reader sees it: every text whole and
// inside its element, no text over another, numbers with the decimals the
// stored value has. The tests of the delivered designs render each design
// over a competition (or member, or league) with long names and run these
// checks over every page.
//
//   const auto befunde = designpruefung::DokumentPruefen(dokument, "vorlagen/Ringe.QR2");
//   EXPECT_TRUE(befunde.empty()) << designpruefung::Meldung(befunde);
//
// Texts are measured as the engine measures them: the item's font through
// report::ReportFont at the design resolution (96 dpi).
#include "platform/report/reportdocument.h"
#include "platform/report/reportmodel.h"

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace designpruefung {

// One fault found on a page: where, which element, its text and what is wrong.
struct TBefund {
    QString datei;      // the design file (below resources/reports)
    int seite = 0;      // 1-based
    QString element;
    QString text;
    QString was;        // what is wrong (German)

    // "vorlagen/Ringe.QR2, Seite 2, Element QRExpr1 »Schönberger-…«: …"
    QString Text() const;
};

// Every finding on its own line; empty without findings.
QString Meldung(const std::vector<TBefund> &befunde);

// The size of a text in design pixels as the engine measures it: one line,
// or wrapped at `umbruchBreite`.
QSizeF TextGroesse(const orvo::report::TFontSpec &schrift, const QString &text);
QSizeF TextGroesse(const orvo::report::TFontSpec &schrift, const QString &text, double umbruchBreite);

// Where the glyphs of a text item lie on its page: its line(s) from the top
// of the element, placed by its alignment; a fixed-size element shows only
// what lies inside it.
QRectF GezeichneterBereich(const orvo::report::TRenderItem &item);

// Every text item of every page:
// - its text fits its element: one line no wider than the element, and no
//   taller than it (1 pixel of tolerance); a wrapped text's lines within the
//   element's height and no word wider than the element;
// - it is not cut: no "…" in it;
// - it lies on the paper inside the margins;
// - its glyphs lie over no other text's glyphs.
// Rich text and the add-ons (barcodes, target pictures) are left out.
std::vector<TBefund> DokumentPruefen(const orvo::report::TRenderedDocument &dokument, const QString &datei);

// The text items whose font the engine made smaller than the design's font
// of their element to fit their text (a design that gives a text its room
// has none). `report` is the design the document was rendered from.
std::vector<TBefund> Verkleinert(const orvo::report::TRenderedDocument &dokument, const orvo::report::TReport &report,
                                 const QString &datei);

// The bytes of a delivered design file (a path below resources/reports/).
QByteArray Datei(const QString &relativ);

// The checks every delivered design passes as the program printed it from
// `design` (the bytes it used): they are the delivered file's, the program
// told nothing (`hinweise` of the printing module, `meldungen` of the
// dialogs), there is a page, every text is whole and in place
// (DokumentPruefen), none is set smaller (Verkleinert), and the `erwartet`
// texts print whole. The design read back for checks of its own; nullopt
// when it does not read.
std::optional<orvo::report::TReport> GedrucktPruefen(const orvo::report::TRenderedDocument &dokument,
                                                     const QByteArray &design, const QString &datei,
                                                     const QStringList &hinweise, const QStringList &meldungen,
                                                     const QStringList &erwartet);

// The expected texts no item of the document shows whole (each must be
// part of one item's text; blanks and line breaks do not count, so a text
// wrapped onto several lines is whole).
QStringList FehlendeTexte(const orvo::report::TRenderedDocument &dokument, const QStringList &erwartet);

// The numbers right of the item that shows `zeile` in its row (on every
// page where it stands) that print `wert` with other than `stellen`
// decimals: "205" or "204" where 204,5 was stored (stellen 1), "91,0" where
// whole rings should print "91" (stellen 0). A number is read as German
// ("1.234,5"); one that is `wert` rounded to its own decimals counts. A row
// is every item whose element overlaps the anchor item vertically; only
// those that begin right of the anchor's left edge count (the results
// beside a name, not its rank or start number before it). Also a finding
// when `zeile` stands nowhere.
std::vector<TBefund> AndereNachkommastellen(const orvo::report::TRenderedDocument &dokument, const QString &datei,
                                            const QString &zeile, double wert, int stellen);

// The texts of the row of the item that shows `zeile` on its first page
// (left to right); empty when `zeile` stands nowhere.
QStringList Zeile(const orvo::report::TRenderedDocument &dokument, const QString &zeile);

// The delivered design files (relative to resources/reports) that the test
// of the member program's and the league program's designs renders
// (test_alledesigns_mg.cpp). Every other file is rendered by the test of
// the competition designs (test_alledesigns.cpp); a file that neither
// renders fails that test.
inline const QStringList kMitgliederUndLigaDesigns = {
    QStringLiteral("league/Einzelschussprotokoll.QR2"), QStringLiteral("league/Protokoll.QR2"),
    QStringLiteral("members/Abrechnungsliste.QR2"),     QStringLiteral("members/Aktivitaetenliste.QR2"),
    QStringLiteral("members/Aktivitaetsarten.QR2"),     QStringLiteral("members/Bankleitzahlencheck.QR2"),
    QStringLiteral("members/Bankverbindungscheck.QR2"), QStringLiteral("members/Beitragskonto.QR2"),
    QStringLiteral("members/Beitragsstufen.QR2"),       QStringLiteral("members/Ehrungsarten.QR2"),
    QStringLiteral("members/Ehrungsliste.QR2"),         QStringLiteral("members/Klassen.QR2"),
    QStringLiteral("members/Mitgliederliste.QR2"),      QStringLiteral("members/Rechnungen.QR2"),
    QStringLiteral("members/SepaMandat.QR2"),           QStringLiteral("members/SepaMandatOhneBE.QR2"),
    QStringLiteral("members/Umbuchungsliste.QR2"),
};

} // namespace designpruefung
