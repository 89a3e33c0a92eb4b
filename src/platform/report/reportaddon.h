#pragma once
// Add-on element kinds: element kinds above 100 (barcode, target picture)
// are registered from outside the engine. A design stores such an element
// under its type name with its properties as they are; the renderer hands
// the element and the field values of its dataset's current row to the
// add-on, which draws it.
#include "platform/report/reportmodel.h"

#include <QPainter>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>
#include <optional>

class QWidget;

namespace orvo::report {

// The data an add-on element draws from: the field values of its dataset's
// current row when the band printed, and the value of its own field.
struct TAddonData {
    QStringList columns;
    QVector<QVariant> values;
    QVariant fieldValue;          // the element's `field`, null without one
    QString fieldText;            // its display text (with the element's mask)
    bool design = false;          // drawn in the designer: there are no data
    QVariant Value(const QString &column) const;   // without regard to case
};

// How the element is being drawn.
struct TAddonPaintInfo {
    bool preview = false;         // on screen (preview, designer) or on paper/PDF
    double deviceScale = 1.0;     // device pixels per design pixel
};

class TReportAddon {
public:
    virtual ~TReportAddon() = default;
    // The type name stored in designs ("barcode").
    virtual QString TypeName() const = 0;
    // The palette number of the designer (103, 104).
    virtual int KindNumber() const = 0;
    // Prefix of the names of new elements.
    virtual QString NamePrefix() const { return TypeName(); }
    // Sets the properties of a new element.
    virtual void InitElement(TReportElement &) const {}
    // Draws the element into `rect` (design pixels of the painter). An error
    // is returned as a German message and reported with the element's name.
    virtual QString Paint(QPainter &painter, const QRectF &rect, const TReportElement &element,
                          const TAddonData &data, const TAddonPaintInfo &info) const = 0;
    // The text the element contributes to text and RTF exports (none by default).
    virtual QString ExportText(const TReportElement &, const TAddonData &) const { return {}; }
    // Opens the add-on's property dialog for the element (the designer calls
    // it on a double click); nullopt when the add-on has no dialog, so that
    // the designer's own dialog takes over; otherwise whether it changed.
    virtual std::optional<bool> EditProperties(TReportElement &, const TReport &, QWidget * /*parent*/) const
    {
        return std::nullopt;
    }
    // A message when the data do not suit the element (checked when the band
    // prints, so that the error reaches the run); empty when all is well.
    virtual QString CheckData(const TReportElement &, const TAddonData &) const { return {}; }
};

// Registers an add-on for every report of the program (once at start).
void RegisterReportAddon(std::shared_ptr<const TReportAddon> addon);
const TReportAddon *FindReportAddon(const QString &typeName);
const TReportAddon *FindReportAddonByKind(int kindNumber);

// A new element of an add-on kind on the band, at (left, top), 100 x 100,
// with the add-on's defaults and the next free name; nullptr for a kind
// that no add-on has registered (nothing is placed).
TReportElement *AddAddonElement(TReport &report, TReportBand &band, int kindNumber, double left, double top);

} // namespace orvo::report
