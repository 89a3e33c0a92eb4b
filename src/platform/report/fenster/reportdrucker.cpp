/*
 * Sends a rendered report to a desktop printer, or to the file the printer is set to write.
 * Print() finds the printer by name without regard to case, sets duplex and the paper bin in the
 * engine's CUPS options, and then calls PrintTo(). PrintTo() clamps the page range, sets the page
 * layout, document name and copies, and paints each page through a TDruckAusgabe with the painter
 * scaled from design pixels to the device's resolution. For a job into a file, TDruckAusgabe keeps
 * the PDF in a memory buffer and writes it to disk only in Abschliessen(), which must come after
 * the painter has ended. RenderToPrinter() renders first, and SystemPrinters() puts these
 * functions behind the TPrinterAccess interface.
 */
#include "platform/report/fenster/reportdrucker.h"

#include "platform/dateischreiber.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace orvo::report {

namespace {
// Print() uses this key to read the job's option list from the native print engine and to write it
// back.
constexpr auto kCupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);
} // namespace

// The PDF writer is made only when the printer names an output file. It takes the printer's
// resolution, layout, title, creator and PDF version once, here, so printer settings changed
// afterwards do not reach the PDF. The buffer is opened before the writer is attached to it.
TDruckAusgabe::TDruckAusgabe(QPrinter &printer) : m_printer(printer), m_puffer(&m_bytes)
{
    if (printer.outputFileName().isEmpty())
        return;
    m_puffer.open(QIODevice::WriteOnly);
    m_pdf = std::make_unique<QPdfWriter>(&m_puffer);
    m_pdf->setResolution(printer.resolution());
    m_pdf->setPageLayout(printer.pageLayout());
    m_pdf->setTitle(printer.docName());
    m_pdf->setCreator(printer.creator());
    m_pdf->setPdfVersion(printer.pdfVersion());
}

TDruckAusgabe::~TDruckAusgabe() = default;

QString TDruckAusgabe::Datei() const
{
    return m_printer.outputFileName();
}

// PrintTo() both paints on this device and calls newPage() on it, so pages and painting always go
// to the same target.
QPagedPaintDevice &TDruckAusgabe::Geraet()
{
    if (m_pdf)
        return *m_pdf;
    return m_printer;
}

QString TDruckAusgabe::Unmoeglich() const
{
    return QStringLiteral("Das PDF für die Datei \"%1\" kann nicht erzeugt werden. Eine vorhandene Datei dieses "
                          "Namens bleibt unverändert. Drucken Sie erneut.")
        .arg(QDir::toNativeSeparators(Datei()));
}

// PrintTo() divides this by kDesignDpi to get the painter scale; for example, a 1200 dpi device
// with a 96 dpi design gives 12.5.
int TDruckAusgabe::Aufloesung() const
{
    return m_pdf ? m_pdf->resolution() : m_printer.resolution();
}

// A printer job has nothing left to do. For a file job, the order matters: resetting the writer
// writes the end of the PDF into the buffer, and only then is the buffer closed and the byte count
// checked. When no bytes came out, DateiSchreiben is never called, so the file on disk is not
// touched.
bool TDruckAusgabe::Abschliessen(QString *error)
{
    if (!m_pdf)
        return true;
    m_pdf.reset();   // finishes the PDF in the buffer
    m_puffer.close();
    if (m_bytes.isEmpty()) {
        if (error)
            *error = Unmoeglich();
        return false;
    }
    return DateiSchreiben(Datei(), m_bytes, error);
}

bool PrintTo(const TRenderedDocument &doc, QPrinter &printer, const TPrintOptions &options, QString *error)
{
    // A page bound of zero or less means that end is open. toPage is clamped to the page count,
    // but fromPage is not. For example, with 5 pages, fromPage 0 and toPage 9 print 1..5, while
    // fromPage 7 gives 7 > 5 and fails here.
    const int count = doc.PageCount();
    const int from = options.fromPage > 0 ? options.fromPage : 1;
    const int to = options.toPage > 0 ? std::min(options.toPage, count) : count;
    if (count == 0 || from > to) {
        if (error)
            *error = QStringLiteral("Es gibt keine Seite zu drucken.");
        return false;
    }
    // Full page puts the painter's origin at the corner of the paper. Together with the zero
    // margins of LayoutOf(), this means the design coordinates land where they were laid out.
    printer.setFullPage(true);
    printer.setPageLayout(LayoutOf(doc.page));
    // The options' name wins over the report's title; when both are empty, the printer keeps the
    // name it already had.
    if (!options.documentName.isEmpty())
        printer.setDocName(options.documentName);
    else if (!doc.title.isEmpty())
        printer.setDocName(doc.title);
    const int copies = std::max(1, options.copies);
    int passes = 1;
    printer.setCopyCount(copies);
    // When the driver cannot make copies itself, the count goes back to 1 and the range is painted
    // once per copy. For example, 3 copies of pages 2..4 give nine pages in the order
    // 2,3,4,2,3,4,2,3,4.
    if (copies > 1 && !printer.supportsMultipleCopies()) {
        printer.setCopyCount(1);
        passes = copies;
    }
    // This must be made after all the printer settings above, because its constructor copies them
    // into the PDF writer.
    TDruckAusgabe ausgabe(printer);
    QPainter p;
    // For a file job, the message says the existing file stays unchanged; this holds because
    // nothing is written before Abschliessen().
    if (!p.begin(&ausgabe.Geraet())) {
        if (error)
            *error = ausgabe.InDatei() ? ausgabe.Unmoeglich()
                                       : QStringLiteral("Der Drucker %1 kann nicht benutzt werden.").arg(printer.printerName());
        return false;
    }
    const double scale = ausgabe.Aufloesung() / kDesignDpi;
    bool first = true;
    for (int pass = 0; pass < passes; ++pass) {
        for (int i = from - 1; i < to; ++i) {
            // A new page comes before every page except the very first, across passes as well, so
            // the output never starts with a blank page.
            if (!first)
                ausgabe.Geraet().newPage();
            first = false;
            // Saving and restoring around the scale keeps it from compounding from one page to the
            // next.
            p.save();
            p.scale(scale, scale);
            doc.PaintPage(p, i, false);
            p.restore();
        }
    }
    if (!p.end()) {
        if (error)
            *error = QStringLiteral("Der Drucker %1 hat den Auftrag nicht angenommen.").arg(printer.printerName());
        return false;
    }
    // Only after p.end() has succeeded does a file job write its PDF; for a printer, this returns
    // true.
    return ausgabe.Abschliessen(error);
}

bool Print(const TRenderedDocument &doc, const TPrintOptions &options, QString *error)
{
    // High resolution makes the device report its real resolution, which sets the painter scale in
    // PrintTo().
    QPrinter printer(QPrinter::HighResolution);
    if (!options.printerName.isEmpty()) {
        QString found;
        // The name compares without regard to case. If several installed names match, the last one
        // in the list is taken.
        for (const QString &name : QPrinterInfo::availablePrinterNames())
            if (name.compare(options.printerName, Qt::CaseInsensitive) == 0)
                found = name;
        if (found.isEmpty()) {
            if (error)
                *error = QStringLiteral("Der Drucker %1 ist nicht vorhanden.").arg(options.printerName);
            return false;
        }
        printer.setPrinterName(found);
    }
    // Without the option, the printer's own duplex setting is left as it is.
    if (options.duplex)
        printer.setDuplex(QPrinter::DuplexLongSide);
    if (!options.paperBin.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat && printer.printEngine()) {
        // The CUPS job options are name/value pairs; the bin is the input slot.
        QStringList cups = printer.printEngine()->property(kCupsOptionsKey).toStringList();
        // The list alternates names and values, so "InputSlot" counts as a name only at an even
        // index that has a value after it. For example, ["media","A4","InputSlot","Tray1"] gives
        // at = 2 and replaces index 3. A hit at an odd index is a value, so a new pair is appended
        // instead.
        const qsizetype at = cups.indexOf(QStringLiteral("InputSlot"));
        if (at >= 0 && at % 2 == 0 && at + 1 < cups.size())
            cups[at + 1] = options.paperBin;
        else
            cups << QStringLiteral("InputSlot") << options.paperBin;
        printer.printEngine()->setProperty(kCupsOptionsKey, cups);
    }
    return PrintTo(doc, printer, options, error);
}

TRenderResult RenderToPrinter(TReportEngine &engine, const TPrintOptions &options)
{
    TRenderResult r = engine.Render();
    // A failed, cancelled or empty render is returned as it is, without the printer being touched.
    if (!r.ok || r.cancelled || r.pageCount == 0)
        return r;
    QString error;
    // A print failure only flips ok and sets the message; the rest of the render result stays as
    // it was.
    if (!Print(engine.Document(), options, &error)) {
        r.ok = false;
        r.error = error;
    }
    return r;
}

namespace {

// Each method forwards to the platform's printer list or to the free function Print().
class TSystemPrinters final : public TPrinterAccess {
public:
    QStringList PrinterNames() const override { return QPrinterInfo::availablePrinterNames(); }
    QString DefaultPrinter() const override { return QPrinterInfo::defaultPrinterName(); }
    bool Print(const TRenderedDocument &document, const TPrintOptions &options, QString *error) override
    {
        // The qualification reaches the free function; an unqualified Print here would find this
        // member and call itself.
        return report::Print(document, options, error);
    }
};

} // namespace

std::unique_ptr<TPrinterAccess> SystemPrinters()
{
    return std::make_unique<TSystemPrinters>();
}

} // namespace orvo::report
