// The barcode element: sequences of the symbologies, the property rules,
// and barcodes drawn at every module width, also turned, read back by a
// scanner program (zbarimg).
#include "platform/report/reportaddon.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportfit.h"
#include "platform/report/reportxml.h"
#include "shared/report/barcode.h"
#include "shared/report/reportelemente.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace orvo;

namespace {

// Encodes through BarcodeKodieren and turns only the `folge` part into text through FolgeText, so
// problems from the encoder do not show here. The check digit is off unless a case passes true.
QString Folge(TBarcodeType typ, const QString &daten, bool checksum = false)
{
    return FolgeText(BarcodeKodieren(typ, daten, checksum).folge);
}

// Module widths (bar, space, bar, ...) as a sequence text: "112232" -> "1a2b3b".
QString Module(const char *m)
{
    // Digits at even positions are bars and give their own digit ('0' + d). Digits at odd
    // positions are spaces and give a letter ('a' - 1 + d, so 1 is 'a' and 2 is 'b'). In "112232"
    // the 2 at index 3 becomes 'b'. The loop ends at the terminating NUL, so the input must be
    // NUL-terminated.
    QString s;
    for (int i = 0; m[i]; ++i)
        s += QChar((i % 2 == 0 ? '0' : 'a' - 1) + (m[i] - '0'));
    return s;
}

} // namespace

// Each case is a whole sequence text: digits are bar widths and letters are space widths, in the
// form Module produces. A mismatch therefore points at the exact module that differs.
TEST(BarcodeFolgen, PublishedPatterns)
{
    struct Fall {
        const char *name;
        TBarcodeType typ;
        QString daten;
        bool checksum;
        QString erwartet;
    };
    // Code 39 characters in these expectations are joined by a single "a", a one-unit gap between
    // characters.
    const QString stern = QStringLiteral("1b1a2a2a1");   // Code 39 "*"
    const std::vector<Fall> faelle = {
        // I: bars narrow, wide, narrow, wide, narrow; the third space wide.
        {"Code39 I", TBarcodeType::Code39, "I", false, stern + "a" + "1a2a1b2a1" + "a" + stern},
        {"Code39 skips what it cannot take", TBarcodeType::Code39, "i", false, stern + "a" + stern},
        {"Industrial 1", TBarcodeType::Code_2_5_industrial, "1", false, "2a2a1a" "2a1a1a1a2a" "2a1a2a"},
        {"Matrix 1", TBarcodeType::Code_2_5_matrix, "1", false, "3a1a1a" "2a1a2a" "3a1a1"},
        {"POSTNET 1", TBarcodeType::CodePostNet, "1", false, "1b" "kbkbkb1b1b" "1"},
        {"MSI 1234 check digit 4", TBarcodeType::CodeMSI, "1234", false,
         "2a" "1b1b1b2a" "1b1b2a1b" "1b1b2a2a" "1b2a1b1b" "1b2a1b1b" "1b1"},
        {"Code128A comma is value 12", TBarcodeType::Code128A, ",", false,
         Module("211412") + Module("112232") + Module("112232") + Module("2331112")},
        {"Code128B tab becomes the space symbol", TBarcodeType::Code128B, "\t", false,
         Module("211214") + Module("212222") + Module("222122") + Module("2331112")},
        {"Code93 TEST93 checks + and 6", TBarcodeType::Code93, "TEST93", false,
         Module("111141") + Module("211221") + Module("221211")
             + Module("211122") + Module("211221") + Module("141111") + Module("111411") + Module("113121")
             + Module("121311") + Module("111141") + "1"},
    };
    // The case name goes into the failure message, so one failing symbology does not hide which
    // row it came from.
    for (const Fall &f : faelle)
        EXPECT_EQ(Folge(f.typ, f.daten, f.checksum), f.erwartet) << f.name;
}

// These cases compare two encodings with each other instead of spelling out the bars. A change to
// a base pattern then moves both sides together, and only the rule under test can make a case
// fail.
TEST(BarcodeFolgen, EdgeCasesAsRelations)
{
    struct Fall {
        const char *name;
        QString links, rechts;
    };
    const std::vector<Fall> faelle = {
        {"Code39 A1 with check is A1B", Folge(TBarcodeType::Code39, "A1", true), Folge(TBarcodeType::Code39, "A1B")},
        {"Interleaved odd count gets a leading 0", Folge(TBarcodeType::Code_2_5_interleaved, "12345"),
         Folge(TBarcodeType::Code_2_5_interleaved, "012345")},
        {"Code128C odd count gets a leading 0", Folge(TBarcodeType::Code128C, "123"), Folge(TBarcodeType::Code128C, "0123")},
        {"Code93 Extended ab is the two pairs", Folge(TBarcodeType::Code93Extended, "ab"), Folge(TBarcodeType::Code93, "}A}B")},
        {"Code39 Extended - and . are /M and /N", Folge(TBarcodeType::Code39Extended, "a-."),
         Folge(TBarcodeType::Code39, "+A/M/N")},
        {"Codabar", Folge(TBarcodeType::CodeCodabar, "1"), "1a2b1b1" "a" "1a1a2b1" "a" "1b1b1a2"},
    };
    // The Code39 check case works as follows: A has value 10 and 1 has value 1, so the sum is 11,
    // 11 mod 43 is 11, and 11 is B. The Code 128 cases in the test above follow the same idea with
    // mod 103. For ",", start A (103) plus 1 × 12 gives 115, and 115 mod 103 is 12, so the check
    // symbol repeats the data symbol. For tab, start B (104) plus 0 gives 1.
    for (const Fall &f : faelle)
        EXPECT_EQ(f.links, f.rechts) << f.name;

    // Called directly, the extended mapping keeps the space as it is. It turns each lowercase
    // letter into a "+" pair and the control character \x01 into "$A".
    EXPECT_EQ(Code39Erweitert(QStringLiteral("ab \x01")), QStringLiteral("+A+B $A"));
    EXPECT_EQ(Code93Erweitert(QStringLiteral("ab")), QStringLiteral("}A}B"));
}

// The encoder collects every character it cannot take into one problem entry and quotes them
// together: "ab" and "a\t" come back as one run each, not as two separate messages.
TEST(BarcodeFolgen, WhatASymbologyCannotTakeIsNamed)
{
    struct Fall {
        TBarcodeType typ;
        QString daten;
        QString fehlt;
    };
    const std::vector<Fall> faelle = {
        {TBarcodeType::Code39, "ab", "ab"},
        {TBarcodeType::Code_2_5_interleaved, "12x", "x"},
        {TBarcodeType::Code128A, "a\t", "a\t"},
        {TBarcodeType::Code128C, "1-2", "-"},
        {TBarcodeType::Code93, "a", "a"},
        {TBarcodeType::Code39Extended, QStringLiteral("aü"), QStringLiteral("ü")},
        {TBarcodeType::CodeCodabar, "1E", "E"},
        {TBarcodeType::CodePostNet, "1 2", " "},
    };
    for (const Fall &f : faelle) {
        const TBarcodeKodierung k = BarcodeKodieren(f.typ, f.daten, false);
        // ASSERT stops this test at the first wrong count, so first() is never called on an empty
        // list.
        ASSERT_EQ(k.probleme.size(), 1) << BarcodeTypName(f.typ).toStdString();
        EXPECT_TRUE(k.probleme.first().contains(QStringLiteral("\"%1\"").arg(f.fehlt))) << k.probleme.first().toStdString();
    }
    // Valid data with a space and a check digit requested must produce no problem at all. This
    // guards against the check digit or the space being reported as a fault.
    EXPECT_TRUE(BarcodeKodieren(TBarcodeType::Code39, QStringLiteral("AB 12"), true).probleme.isEmpty());
}

TEST(BarcodeEigenschaften, RatioClampsModulRangeAndWidths)
{
    struct Fall {
        TBarcodeType typ;
        double ratio, erwartet;
    };
    const std::vector<Fall> faelle = {
        {TBarcodeType::Code_2_5_interleaved, 1.5, 2.0}, {TBarcodeType::Code128A, 1.5, 1.5},
        {TBarcodeType::Code_2_5_matrix, 2.0, 2.25},     {TBarcodeType::Code39, 3.5, 3.0},
        {TBarcodeType::CodeCodabar, 2.5, 2.5},          {TBarcodeType::CodeMSI, 1.2, 1.2},
    };
    for (const Fall &f : faelle) {
        TBarcodeEigenschaften e;
        e.Typ = f.typ;
        e.Ratio = f.ratio;
        MakeModules(e);
        EXPECT_DOUBLE_EQ(e.Ratio, f.erwartet) << BarcodeTypName(f.typ).toStdString();
    }

    TBarcodeEigenschaften e;
    // SetModul rejects 0 and 50 and keeps the last accepted value, 3. Only a later 49 replaces it.
    e.SetModul(3);
    e.SetModul(0);
    e.SetModul(50);
    EXPECT_EQ(e.Modul, 3);
    e.SetModul(49);
    e.Ratio = 3;
    // With Modul 49 and Ratio 3 the widths are 49, 49 × 3 = 147, 220 and 49 × 6 = 294. The value
    // 220 is halfway between 147 and 294 (220.5), cut down to an integer.
    TModulBreiten m = MakeModules(e);
    EXPECT_EQ(m.w[0], 49);
    EXPECT_EQ(m.w[1], 147);
    EXPECT_EQ(m.w[2], 220);
    EXPECT_EQ(m.w[3], 294);   // wider than a byte: drawn as it is

    // Code 128 and 93 draw modules 1 to 4 whatever the ratio; the stored ratio stays.
    e.Typ = TBarcodeType::Code93;
    e.Modul = 2;
    e.Ratio = 2.7;
    m = MakeModules(e);
    // For Code93 with Modul 2 the four widths are 2 × 1 to 2 × 4. The 2.7 ratio plays no part in
    // them.
    EXPECT_EQ((std::vector<int>{m.w[0], m.w[1], m.w[2], m.w[3]}), (std::vector<int>{2, 4, 6, 8}));
    EXPECT_DOUBLE_EQ(e.Ratio, 2.7);

    // Stored properties: defaults are left out; bad values keep the defaults.
    report::TReportElement el;
    TBarcodeEigenschaften a;
    a.Typ = TBarcodeType::Code128B;
    a.Text = QStringLiteral("S");
    a.ShowLabel = true;
    a.Modul = 2;
    a.In(el);
    EXPECT_EQ(el.properties.value(QStringLiteral("Typ")), QStringLiteral("bcCode128B"));
    EXPECT_FALSE(el.properties.contains(QStringLiteral("Ratio")));
    const TBarcodeEigenschaften b = TBarcodeEigenschaften::Aus(el);
    EXPECT_EQ(b.Typ, TBarcodeType::Code128B);
    EXPECT_EQ(b.Text, QStringLiteral("S"));
    EXPECT_TRUE(b.ShowLabel);
    EXPECT_EQ(b.Modul, 2);
    el.properties.insert(QStringLiteral("Modul"), QStringLiteral("50"));
    el.properties.insert(QStringLiteral("Typ"), QStringLiteral("bcQR"));
    const TBarcodeEigenschaften c = TBarcodeEigenschaften::Aus(el);
    // Both bad values fall back to the type's defaults, not to what was stored before: Modul 6
    // instead of 2, and interleaved instead of Code128B.
    EXPECT_EQ(c.Modul, 6);
    EXPECT_EQ(c.Typ, TBarcodeType::Code_2_5_interleaved);

    // With the default UseBarlabel no label is produced. With 4 the label is Text + field +
    // NachText: "S" + "17" + "AB".
    EXPECT_EQ(BarcodeLabel(a, QStringLiteral("17")), QString());
    a.UseBarlabel = 4;
    a.NachText = QStringLiteral("AB");
    EXPECT_EQ(BarcodeLabel(a, QStringLiteral("17")), QStringLiteral("S17AB"));
}

// ---------------------------------------------------------------- read back by a scanner

namespace {

// If zbarimg is not on the PATH, the test is marked failed instead of skipped, and the empty
// result also fails every comparison. The image is saved under `datei` in the format its suffix
// names. The scanner's raw output is trimmed of its trailing newline. The wait is capped at 30
// seconds.
QString Zbar(const QImage &bild, const QString &datei)
{
    const QString programm = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (programm.isEmpty()) {
        ADD_FAILURE() << "zbarimg missing (Debian package zbar-tools)";
        return {};
    }
    bild.save(datei);
    QProcess p;
    p.start(programm, {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("--nodbus"), datei});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The barcode as a page draws it: painter units are design pixels (1/96
// inch) and the device has `skala` pixels for each, as a printer has.
QImage Bild(const TBarcodeEigenschaften &e, const QString &feld, double skala = 3)
{
    // Measure first, then draw with a quiet zone around it.
    QImage mass(10, 10, QImage::Format_RGB32);
    // BarcodeZeichnen returns half the drawn width. A first draw onto a 10 × 10 scratch image
    // gives the full width before the real image is sized.
    double breite = 0;
    {
        QPainter p(&mass);
        breite = BarcodeZeichnen(p, {0, 0}, 10, e, feld).halbeBreite * 2;
    }
    // The margin of 30 design pixels on each side gives the scanner a quiet zone. The 40 is the
    // bar height passed to the drawing.
    const int rand = 30;
    const int hoehe = 40;
    const bool gedreht = e.Angle != 0;
    // When turned, the width and height of the image swap, so the long side of the symbol runs
    // down the image.
    const QSizeF groesse(gedreht ? hoehe + 2 * rand : breite + 2 * rand, gedreht ? breite + 2 * rand : hoehe + 2 * rand);
    QImage bild((groesse * skala).toSize(), QImage::Format_RGB32);
    bild.fill(Qt::white);
    QPainter p(&bild);
    p.scale(skala, skala);
    // Turned by 90 degrees the bars rise from the top left corner.
    BarcodeZeichnen(p, gedreht ? QPointF(rand, rand + breite) : QPointF(rand, rand), hoehe, e, feld, skala);
    return bild;
}

} // namespace

// There are 9 cases × 6 module widths × 2 angles, so 108 images are scanned. Setting
// BARCODE_BILDER_BEHALTEN keeps them in the temporary folder for inspection. The file name is
// built from type, module and angle, so no image overwrites another.
TEST(BarcodeLesen, EveryReadableSymbologyAtEveryModulAndTurned)
{
    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("BARCODE_BILDER_BEHALTEN"));
    struct Fall {
        TBarcodeType typ;
        QString text, feld, nach;
        QString gelesen;
    };
    // The expected reading is Text + field + NachText as the scanner reports it. Interleaved "1" +
    // "2345" is odd, so it is read as "012345". Code39Extended "s12" is read as "+S12" because the
    // scanner does not apply the extended pairs. Codabar shows its start and stop characters A and
    // B.
    const std::vector<Fall> faelle = {
        {TBarcodeType::Code_2_5_interleaved, "1", "2345", "", "012345"},
        {TBarcodeType::Code39, "S", "123", "-AB", "S123-AB"},
        {TBarcodeType::Code39Extended, "s", "12", "", "+S12"},
        {TBarcodeType::Code93, "START 12", "3", "/B", "START 123/B"},
        {TBarcodeType::Code93, "ABCDEFGHIJKLMNOPQRSTUVWX", "Y", "", "ABCDEFGHIJKLMNOPQRSTUVWXY"},
        {TBarcodeType::Code128A, "ST", "17", ",A", "ST17,A"},
        {TBarcodeType::Code128B, "Nr ", "17", "ab", "Nr 17ab"},
        {TBarcodeType::Code128C, "1", "234", "5", "012345"},
        {TBarcodeType::CodeCodabar, "12", "34", "-5", "A1234-5B"},
    };
    for (const Fall &f : faelle) {
        for (int modul = 1; modul <= 6; ++modul) {
            for (const double winkel : {0.0, 90.0}) {
                TBarcodeEigenschaften e;
                e.Typ = f.typ;
                e.Text = f.text;
                e.NachText = f.nach;
                e.Modul = modul;
                e.Angle = winkel;
                const QString datei = dir.filePath(QStringLiteral("%1_%2_%3.png").arg(int(f.typ)).arg(modul).arg(winkel));
                EXPECT_EQ(Zbar(Bild(e, f.feld), datei), f.gelesen)
                    << BarcodeTypName(f.typ).toStdString() << " Modul " << modul << " Winkel " << winkel;
            }
        }
    }
}

TEST(BarcodeLesen, ElementInADesignPrintsTheFieldAndNamesBadCharacters)
{
    RegisterReportElements();
    report::TReport rep;
    rep.title = QStringLiteral("Barcodes");
    report::TReportBand band;
    band.type = report::TBandType::Detail;
    band.name = QStringLiteral("Detail");
    band.height = 120;
    rep.bands.push_back(band);
    // Element kind 103 at (10, 10) creates the barcode addon with a width of 100. The width is set
    // to 400 after In, so the bars of the long Code39 text fit.
    report::TReportElement *el = report::AddAddonElement(rep, rep.bands.back(), 103, 10, 10);
    ASSERT_NE(el, nullptr);
    EXPECT_EQ(el->addonType, QStringLiteral("TQRDesignMyBarcode"));
    EXPECT_EQ(el->width, 100);
    TBarcodeEigenschaften e;
    e.Typ = TBarcodeType::Code39;
    // The lowercase "nr" cannot be taken by Code39. Rendering must still succeed and report
    // exactly one message that names the element and quotes "nr".
    e.Text = QStringLiteral("nr");
    e.NachText = QStringLiteral("X");
    e.Modul = 1;
    e.ShowText = true;
    e.In(*el);
    el->width = 400;

    // Saved and loaded again: the same bytes.
    const QByteArray bytes = report::ReportToXml(rep);
    const auto wieder = report::ReportFromXml(bytes);
    ASSERT_TRUE(wieder);
    // Writing the loaded design again must give the same bytes. This proves the barcode properties
    // survive XML without being reordered or lost.
    EXPECT_EQ(report::ReportToXml(*wieder), bytes);
    EXPECT_EQ(TBarcodeEigenschaften::Aus(wieder->bands.front().elements.front()).Text, QStringLiteral("nr"));

    report::TReportEngine engine;
    ASSERT_TRUE(engine.LoadFromField(bytes)) << engine.LastError().toStdString();
    const report::TRenderResult r = engine.Render();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_TRUE(r.messages.first().startsWith(QStringLiteral("Element QRDesignMyBarcode1: ")));
    EXPECT_TRUE(r.messages.first().contains(QStringLiteral("\"nr\""))) << r.messages.first().toStdString();
}

// The element is left without data. Only its type and Modul are changed, starting from what
// AddAddonElement put there, so what the designer invents as sample content is what gets scanned.
TEST(BarcodeLesen, InTheDesignerTheElementShowsBarsWithoutData)
{
    // Without data the designer draws the element's name, or digits where
    // the symbology takes digits only; a scanner reads them.
    RegisterReportElements();
    for (const TBarcodeType typ : {TBarcodeType::Code_2_5_interleaved, TBarcodeType::Code128B}) {
        report::TReport rep;
        report::TReportBand band;
        band.height = 120;
        rep.bands.push_back(band);
        report::TReportElement *el = report::AddAddonElement(rep, rep.bands.back(), 103, 30, 10);
        ASSERT_NE(el, nullptr);
        TBarcodeEigenschaften e = TBarcodeEigenschaften::Aus(*el);
        e.Typ = typ;
        e.Modul = 2;
        e.In(*el);
        el->width = 600;
        // The image (1000 × 140) is larger than the element (600 wide from x = 30), so the margin
        // around it serves as the quiet zone.
        QImage bild(1000, 140, QImage::Format_RGB32);
        bild.fill(Qt::white);
        {
            QPainter p(&bild);
            report::PaintItems(p, {report::DesignItem(rep, *el)}, true);
        }
        QTemporaryDir dir;
        EXPECT_EQ(Zbar(bild, dir.filePath(QStringLiteral("entwurf.png"))),
                  typ == TBarcodeType::Code128B ? QStringLiteral("QRDesignMyBarcode1") : QStringLiteral("0123456789"))
            << BarcodeTypName(typ).toStdString();
    }
}

// The captions of a barcode are held to its element like every report text:
// a label longer than the element is printed smaller, then cut at a word
// with "…", and stays within the element's width; the text export has
// what is shown, nothing of the cut rest.
TEST(BarcodeLesen, ACaptionLongerThanTheElementIsFittedIntoIt)
{
    // The caption is 11 point, and far longer than the 180 pixels of the element. This forces
    // first the smaller font and then the cut at a word.
    RegisterReportElements();
    report::TReport rep;
    report::TReportBand band;
    band.type = report::TBandType::Title;
    band.name = QStringLiteral("Etikett");
    band.height = 120;
    rep.bands.push_back(band);
    report::TReportElement *el = report::AddAddonElement(rep, rep.bands.back(), 103, 40, 10);
    ASSERT_NE(el, nullptr);
    TBarcodeEigenschaften e;
    e.Typ = TBarcodeType::Code39;
    e.Text = QStringLiteral("12345");
    e.Modul = 1;
    e.ShowLabel = true;
    e.UseBarlabel = 0;
    e.BarLabel = QStringLiteral("Schönberger-Weißenhügelmaier, Maximilian-Johannes");
    e.FontSize = 11;
    e.In(*el);
    el->width = 180;
    el->height = 50;

    report::TReportEngine engine;
    engine.SetReport(rep);
    const report::TRenderResult r = engine.Render();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // BarcodeTexte returns the captions as they will be shown for this width. Exactly one line is
    // expected: the cut label ending in kAuslassung.
    const QStringList gezeigt = BarcodeTexte(TBarcodeEigenschaften::Aus(*el), QString(), el->width);
    ASSERT_EQ(gezeigt.size(), 1);
    EXPECT_TRUE(gezeigt.first().endsWith(report::kAuslassung)) << gezeigt.first().toStdString();
    // chopped(1) removes the single ellipsis character. What remains must be a prefix of the
    // original label, so the cut only removes text and never changes it.
    EXPECT_TRUE(e.BarLabel.startsWith(gezeigt.first().chopped(1)));
    const QString text = engine.Document().TextLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(gezeigt.first())) << text.toStdString();
    // "Johannes" lies past the cut, so finding it in the text export would mean the hidden rest
    // was exported.
    EXPECT_FALSE(text.contains(QStringLiteral("Johannes"))) << text.toStdString();

    // On the page the caption lies within the element's width.
    const QImage seite = engine.Document().PageImage(0, 96);
    // The element's position on the page is its left and top plus 10 mm on each axis, converted at
    // 96 pixels per inch, which matches the PageImage resolution.
    const double links = report::MmToPx(10) + el->left;
    int min = seite.width(), max = -1;
    // The scan starts one pixel below the element's bottom edge and covers 20 rows, where the
    // caption is drawn. Dark pixels (gray below 128) there give its horizontal extent.
    const int oben = qRound(report::MmToPx(10) + el->top + el->height + 1);
    for (int y = oben; y < oben + 20 && y < seite.height(); ++y)
        for (int x = 0; x < seite.width(); ++x)
            if (qGray(seite.pixel(x, y)) < 128) {
                min = std::min(min, x);
                max = std::max(max, x);
            }
    ASSERT_GE(max, 0) << "the caption is drawn below the bars";
    // One pixel of slack on each side allows for antialiasing at the element's edges.
    EXPECT_GE(min, links - 1);
    EXPECT_LE(max, links + el->width + 1);
}
