#pragma once
// Printing a rendered report on a printer of the desktop (CUPS printers by
// name, copies, page range, paper bin, duplex).
#include "platform/report/reportdocument.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportprinter.h"

#include <memory>

class QPrinter;

namespace orvo::report {

// Paints onto a printer that the caller set up (or a PDF printer); honours
// the options' page range and copies. False with a German message.
bool PrintTo(const TRenderedDocument &doc, QPrinter &printer, const TPrintOptions &options, QString *error);
// Chooses the printer by name, copies, page range and paper bin, then prints.
bool Print(const TRenderedDocument &doc, const TPrintOptions &options, QString *error);
// Renders the engine's report and prints it.
TRenderResult RenderToPrinter(TReportEngine &engine, const TPrintOptions &options);

// The printers of this machine (CUPS) for the printing code's interface.
std::unique_ptr<TPrinterAccess> SystemPrinters();

} // namespace orvo::report
