/*
 * Keeps a process-wide list of add-on element kinds behind one mutex, and finds them by type name
 * without regard to case or by palette number. Registering an add-on whose type name is already
 * present replaces that entry in place, so its position in the list stays the same.
 * AddAddonElement() finds the add-on by kind number, builds a new element with default geometry
 * and the report's font, lets the add-on set its properties, and appends the element to the band.
 */
#include "platform/report/reportaddon.h"

#include <QMutex>

#include <vector>

namespace orvo::report {

namespace {
QMutex g_mutex;
// The vector is a function-local static, so it is built on first use; every access below holds
// g_mutex.
std::vector<std::shared_ptr<const TReportAddon>> &Registry()
{
    static std::vector<std::shared_ptr<const TReportAddon>> addons;
    return addons;
}
} // namespace

// Columns and values pair by index, and anything past the shorter list is ignored. The first
// matching column wins, and an unknown column gives a null QVariant.
QVariant TAddonData::Value(const QString &column) const
{
    for (int i = 0; i < columns.size() && i < values.size(); ++i)
        if (columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return values.at(i);
    return {};
}

void RegisterReportAddon(std::shared_ptr<const TReportAddon> addon)
{
    QMutexLocker lock(&g_mutex);
    auto &reg = Registry();
    for (auto &existing : reg) {
        // A replacement takes over the old entry's slot, so a later search by kind number finds
        // the new add-on where the old one was.
        if (existing->TypeName().compare(addon->TypeName(), Qt::CaseInsensitive) == 0) {
            existing = std::move(addon);
            return;
        }
    }
    reg.push_back(std::move(addon));
}

const TReportAddon *FindReportAddon(const QString &typeName)
{
    QMutexLocker lock(&g_mutex);
    for (const auto &a : Registry())
        if (a->TypeName().compare(typeName, Qt::CaseInsensitive) == 0)
            return a.get();
    return nullptr;
}

const TReportAddon *FindReportAddonByKind(int kindNumber)
{
    QMutexLocker lock(&g_mutex);
    // If two add-ons share a number, the one registered first is found.
    for (const auto &a : Registry())
        if (a->KindNumber() == kindNumber)
            return a.get();
    return nullptr;
}

TReportElement *AddAddonElement(TReport &report, TReportBand &band, int kindNumber, double left, double top)
{
    const TReportAddon *addon = FindReportAddonByKind(kindNumber);
    if (!addon)
        return nullptr;
    TReportElement e;
    e.kind = TElementKind::Addon;
    e.addonType = addon->TypeName();
    e.name = report.NextElementName(addon->NamePrefix());
    e.left = left;
    e.top = top;
    e.width = 100;
    e.height = 100;
    e.font = report.font;
    // InitElement runs after the defaults are set, so it can override the size, font or name.
    addon->InitElement(e);
    band.elements.push_back(e);
    return &band.elements.back();
}

} // namespace orvo::report
