#pragma once
// How rendered documents reach the printers: the list of printers, the
// default printer and the print job itself. The printing code works on this
// interface; SystemPrinters() (fenster/reportdrucker.h) is the real one
// (CUPS through Qt's printer), tests hand in their own.
#include "platform/report/reportdocument.h"

#include <QString>
#include <QStringList>

namespace orvo::report {

class TPrinterAccess {
public:
    virtual ~TPrinterAccess() = default;
    // The names of the installed printers.
    virtual QStringList PrinterNames() const = 0;
    // The default printer; empty when there is none.
    virtual QString DefaultPrinter() const = 0;
    // Prints on the printer named in the options (it must be installed).
    virtual bool Print(const TRenderedDocument &document, const TPrintOptions &options, QString *error) = 0;

    // The installed name of a printer, compared without regard to case;
    // empty when it is not installed.
    QString InstalledName(const QString &name) const;
};

} // namespace orvo::report
