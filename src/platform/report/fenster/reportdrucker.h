#pragma once
// Printing a rendered report on a printer of the desktop (CUPS printers by
// name, copies, page range, paper bin, duplex).
#include "platform/report/reportdocument.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportprinter.h"

#include <QBuffer>
#include <QByteArray>

#include <memory>

class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;

namespace orvo::report {

// Where a print job paints. A printer that writes into a file (a PDF
// printer, or "Print to file" of the print dialog) would write it itself and
// report no failed write, so a full disk would leave a cut file in place of
// the former one. Such a job paints into a PDF in memory with the printer's
// page layout, resolution and document name, and Abschliessen() puts the
// file on disk through the platform's writer. A job on a real printer paints
// on the printer. Set the printer up before this is made.
//
//   TDruckAusgabe ausgabe(printer);
//   QPainter p(&ausgabe.Geraet()); ... ausgabe.Geraet().newPage(); ... p.end();
//   if (!ausgabe.Abschliessen(&fehler)) ...
class TDruckAusgabe {
public:
    explicit TDruckAusgabe(QPrinter &printer);
    ~TDruckAusgabe();
    TDruckAusgabe(const TDruckAusgabe &) = delete;
    TDruckAusgabe &operator=(const TDruckAusgabe &) = delete;

    bool InDatei() const { return m_pdf != nullptr; }
    // The file the job writes (empty for a printer).
    QString Datei() const;
    QPagedPaintDevice &Geraet();
    int Aufloesung() const;
    // After the painter has ended: writes the file; false with the writer's
    // German message. Nothing to do for a printer.
    bool Abschliessen(QString *error);
    // The message when the PDF of a job into a file cannot be made.
    QString Unmoeglich() const;

private:
    QPrinter &m_printer;
    QByteArray m_bytes;
    QBuffer m_puffer;
    std::unique_ptr<QPdfWriter> m_pdf;
};

// Paints onto a printer that the caller set up (or a PDF printer, whose file
// goes through TDruckAusgabe); honours the options' page range and copies.
// False with a German message.
bool PrintTo(const TRenderedDocument &doc, QPrinter &printer, const TPrintOptions &options, QString *error);
// Chooses the printer by name, copies, page range and paper bin, then prints.
bool Print(const TRenderedDocument &doc, const TPrintOptions &options, QString *error);
// Renders the engine's report and prints it.
TRenderResult RenderToPrinter(TReportEngine &engine, const TPrintOptions &options);

// The printers of this machine (CUPS) for the printing code's interface.
std::unique_ptr<TPrinterAccess> SystemPrinters();

} // namespace orvo::report
