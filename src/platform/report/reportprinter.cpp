/*
 * Finds the installed spelling of a printer name by comparing its trimmed form, without regard to
 * case, against PrinterNames().
 */
#include "platform/report/reportprinter.h"

namespace orvo::report {

QString TPrinterAccess::InstalledName(const QString &name) const
{
    if (name.trimmed().isEmpty())
        return {};
    for (const QString &p : PrinterNames())
        if (p.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return p;
    return {};
}

} // namespace orvo::report
