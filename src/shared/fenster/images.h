#pragma once
// The picture lists of the windows: icons looked up by name. A name is a file
// ":/icons/<name>.png" when the program ships one; otherwise a standard icon
// of the desktop style stands in.
#include <QIcon>
#include <QString>

namespace orvo {

class TFImages {
public:
    static QIcon Icon(const QString &name);
};

} // namespace orvo
