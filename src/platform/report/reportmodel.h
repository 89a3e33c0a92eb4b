#pragma once
// The model of a report design: a page, a list of bands and the elements on
// them, the design's own queries and its event script.
//
// Geometry: page size and margins are millimetres; band heights and element
// positions are design pixels (1/96 inch, the unit of the designer's
// screen at zoom 100), relative to the band's top left corner.
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace orvo::report {

inline constexpr double kDesignDpi = 96.0;
inline double PxToMm(double px) { return px * 25.4 / kDesignDpi; }
inline double MmToPx(double mm) { return mm * kDesignDpi / 25.4; }

// The palette numbers of the designer. Add-on kinds (above 100) are
// registered from outside the engine (reportaddon.h).
enum class TElementKind {
    Label = 3,          // "Textfeld"
    DataField = 4,      // "Datenfeld"
    Expression = 5,     // "berechnetes Feld"
    SystemField = 6,    // "Systemfeld"
    Shape = 7,          // "Form"
    Image = 8,          // "Grafik"
    DbImage = 9,        // "Grafik aus Datenbank"
    Memo = 10,          // "Memo"
    RichText = 11,      // "Richtext"
    DbRichText = 12,    // "Richtext-Datenfeld"
    Chart = 16,         // "Chart": one numeric field over the records of a dataset
    Addon = 100,        // an add-on kind; the element's addonType names it
};
// Palette numbers of the band kinds: 2 band, 13 sub-detail, 14 group, 15 child.

enum class TChartKind { Bar, Line };

enum class TBandType {
    Title,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    Detail,
    SubDetail,
    Child,
    GroupFooter,
    Summary,
    PageFooter,
};

enum class TAlign { Left, Center, Right };

enum class TSystemData { Date, Time, DateTime, PageNumber, PageCount, ReportTitle, DetailCount, DetailNo };

enum class TShapeKind { Rectangle, RoundRect, Circle, HorLine, VertLine, TopAndBottom, LeftAndRight };

enum class TPenStyle { Solid, Dash, Dot, DashDot };

struct TFontSpec {
    QString family = QStringLiteral("Arial");
    double size = 10.0;          // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = Qt::black;
    bool operator==(const TFontSpec &) const = default;
};

struct TFrameSpec {
    bool top = false, bottom = false, left = false, right = false;
    double width = 1.0;          // design pixels
    QColor color = Qt::black;
    TPenStyle style = TPenStyle::Solid;
    bool Any() const { return top || bottom || left || right; }
    bool operator==(const TFrameSpec &) const = default;
};

struct TReportElement {
    TElementKind kind = TElementKind::Label;
    QString addonType;           // for add-on kinds: the registered type name
    QString name;
    double left = 0, top = 0, width = 60, height = 20;   // design pixels
    bool visible = true;
    TFontSpec font;
    bool fontSet = false;        // false: the report's font is used
    QColor background;           // invalid = transparent
    TAlign alignment = TAlign::Left;
    bool autoSize = false;       // width grows with the text
    bool autoStretch = false;    // memos and rich text: the band grows with the text
    bool wordWrap = false;
    TFrameSpec frame;

    QString text;                // label caption, memo lines, rich text (HTML), system field prefix
    QString dataset;             // data field, db image, db rich text, chart, add-ons bound to data
    QString field;               // charts: the numeric field whose values they show
    QString expression;          // calculated field
    QString mask;                // display mask (numbers: FormatFloat; dates: dd.mm.yyyy...)
    TSystemData systemData = TSystemData::PageNumber;

    // Shapes
    TShapeKind shape = TShapeKind::Rectangle;
    double penWidth = 1.0;
    QColor penColor = Qt::black;
    TPenStyle penStyle = TPenStyle::Solid;
    QColor brushColor;           // invalid = no fill

    // Images
    QByteArray imageData;        // embedded picture (PNG, JPEG, ...)
    QString imageFile;           // or a file name relative to the image folder
    bool stretch = false;
    bool center = false;
    bool keepAspect = true;

    // Charts: the series over the records of `dataset` (the report's
    // dataset when empty), the value of each record from `field`.
    TChartKind chartKind = TChartKind::Bar;
    QString chartTitle;
    QString chartXCaption;       // bottom axis (the records)
    QString chartYCaption;       // left axis (the values)
    QColor chartColor = Qt::red;

    // Properties of add-on kinds, stored as they are.
    QMap<QString, QString> properties;

    bool operator==(const TReportElement &) const = default;
};

struct TReportBand {
    TBandType type = TBandType::Detail;
    QString name;
    double height = 40;                   // design pixels
    QString printCondition;               // expression; empty = always
    QString groupExpression;              // group header: the value that opens a new group
    QString dataset;                      // sub-detail: its dataset
    QString parent;                       // child band: the band it follows;
                                          // group footer: its group header
    bool printIfEmpty = false;            // sub-detail: print once when its dataset is empty
    bool keepTogether = false;            // group header: keep with its first detail
    bool forceNewPage = false;            // start a new page before the band
    std::vector<TReportElement> elements;

    bool operator==(const TReportBand &) const = default;
};

struct TReportParam {
    QString name;                          // as written in the SQL, without ':'
    QString dataType = QStringLiteral("text");   // text, integer, float, date
    bool operator==(const TReportParam &) const = default;
};

struct TReportQueryDef {
    QString name;                          // "Query1"
    QString sql;                           // SQLite SQL with :named parameters
    QString master;                        // dataset whose current row fills the parameters
    std::vector<TReportParam> params;
    bool operator==(const TReportQueryDef &) const = default;
};

struct TPageSetup {
    double width = 210, height = 297;      // mm, portrait measures
    bool landscape = false;
    double leftMargin = 10, rightMargin = 10, topMargin = 10, bottomMargin = 10;
    int columns = 1;
    double columnSpace = 0;                // mm
    QString paperName = QStringLiteral("A4");
    bool operator==(const TPageSetup &) const = default;

    double PageWidthMm() const { return landscape ? height : width; }
    double PageHeightMm() const { return landscape ? width : height; }
};

// The printer setup saved with a design (used when the printing code asks
// for the design's own setup).
struct TPrinterSetup {
    QString printerName;
    QString paperBin;
    int copies = 1;
    bool duplex = false;
    bool operator==(const TPrinterSetup &) const = default;
};

class TReport {
public:
    // A new report as the designer starts it: A4 portrait, margins 10 mm,
    // Arial 10 pt, first page header and last page footer on, nothing
    // printed when the data are empty.
    TReport();

    QString name = QStringLiteral("QuickReport");   // the name scripts use
    QString title;                                  // ReportTitle
    QStringList description;                        // lines name=value
    TPageSetup page;
    TPrinterSetup printer;
    TFontSpec font;
    QString dataset;                                // the dataset the detail band runs over
    bool firstPageHeader = true;
    bool lastPageFooter = true;
    bool printIfEmpty = false;
    std::vector<TReportQueryDef> queries;
    std::vector<TReportBand> bands;
    QString script;

    bool operator==(const TReport &) const = default;

    // The value of a description line ("Gruppe", "Typ", "Beschreibung"),
    // the name compared without regard to case; empty when missing.
    QString DescriptionValue(const QString &name) const;
    void SetDescriptionValue(const QString &name, const QString &value);

    TReportBand *FindBand(const QString &name);
    const TReportBand *FindBand(const QString &name) const;
    TReportElement *FindElement(const QString &name);
    const TReportQueryDef *FindQuery(const QString &name) const;

    // prefix + the first free number ("QRDBText4").
    QString NextElementName(const QString &prefix) const;
    QString NextBandName(const QString &prefix) const;

    // A new element of a standard kind with the designer's defaults and the
    // next free name, placed on the band. The reference holds until the
    // band's next element is added.
    TReportElement &AddElement(TReportBand &band, TElementKind kind, double left, double top);

    // Content area of a page in design pixels.
    double ContentWidthPx() const;
    double ContentHeightPx() const;
    double ColumnWidthPx() const;
};

// The name prefix of an element kind ("QRLabel", "QRDBText", "QRExpr", ...).
QString ElementNamePrefix(TElementKind kind);

QString BandTypeName(TBandType type);
std::optional<TBandType> BandTypeFromName(const QString &name);

// The named colours of scripts and designs ("Black", "gray", "clSilver",
// "#rrggbb"); invalid when unknown.
QColor ColorFromName(const QString &name);
QString ColorToName(const QColor &color);

} // namespace orvo::report
