#pragma once
// Editing one design of qrdesigns in the report designer: the designer is
// bound to that row for this one editing ("Speichern" writes the row; a new
// design gets its row when it is first saved) and shown modally.
#include <QSqlDatabase>

#include <functional>
#include <optional>

namespace orvo {

class TReportDesignerFormAl;

// `id` nullopt: a new, empty design. Returns the row's id after the
// designer closed (nullopt: a new design that was never saved).
std::optional<int> DesignImDesignerBearbeiten(TReportDesignerFormAl &designer, std::function<QSqlDatabase()> db,
                                              std::optional<int> id);

} // namespace orvo
