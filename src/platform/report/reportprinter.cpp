#include "platform/report/reportprinter.h"

#include <QPrinterInfo>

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

namespace {

class TSystemPrinters final : public TPrinterAccess {
public:
    QStringList PrinterNames() const override { return QPrinterInfo::availablePrinterNames(); }
    QString DefaultPrinter() const override { return QPrinterInfo::defaultPrinterName(); }
    bool Print(const TRenderedDocument &document, const TPrintOptions &options, QString *error) override
    {
        return document.Print(options, error);
    }
};

} // namespace

std::unique_ptr<TPrinterAccess> SystemPrinters()
{
    return std::make_unique<TSystemPrinters>();
}

} // namespace orvo::report
