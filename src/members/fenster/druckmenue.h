#pragma once
// The print drop-downs of the member program: a print button whose menu
// lists the report designs of one group when it opens (`ShowReportPopup`)
// and shows the preview of the design chosen (`PrintDesignById`). Pressing
// the button itself opens its menu too.
#include "members/mgdesigns.h"

#include <functional>
#include <vector>

class QMenu;
class QToolButton;

namespace orvo {

// What the print part of the program offers a drop-down.
struct TDruckquelle {
    // The designs of a group; an empty group has been told to the user.
    std::function<std::vector<TDesignEintrag>(const QString &gruppe)> Eintraege;
    // Shows the preview of the design with this id.
    std::function<void(int qrdId)> Zeigen;
    explicit operator bool() const { return Eintraege && Zeigen; }
};

// A print button (hint "Drucken") of a group; hidden until it is bound.
QToolButton *NeuerDruckknopf(const QString &name, const QString &gruppe, QWidget *parent = nullptr);
// Binds the button to the print part and shows it.
void DruckmenueBinden(QToolButton *knopf, const TDruckquelle &quelle);
// Fills the button's menu with the designs of its group: caption Bez, hint
// Beschreibung.
void ShowReportPopup(QToolButton *knopf, const TDruckquelle &quelle);

} // namespace orvo
