#pragma once
// The node tree of the main menu as data: component name (the lock rows
// refer to nodes by it), parent, text, whether the group starts collapsed,
// whether the node lists report designs, and whether its handler arms the
// close guard.
#include <QString>

#include <vector>

namespace orvo {

struct TMenuNode {
    QString component;
    QString parent;     // empty for the root
    QString text;
    bool collapsed = false;
    bool guarded = false;     // the handler disables "S&chließen" for 5 s
    QString reportGroup;      // design group listed below this node
};

const std::vector<TMenuNode> &MenuTable();

// The status-bar hint of a leaf by its text (case-insensitive); empty when
// the table has none.
QString MenuNodeHint(const QString &text);

inline const QString kHintGroup = QStringLiteral("Durch Doppelklick erhalten Sie Unterprogrammpunkte");

} // namespace orvo
