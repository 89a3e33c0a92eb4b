#pragma once
// The fixed creation order of the competition program's windows and data
// modules. Each row names the class, what is created and the splash texts
// shown after it. A row whose window does not exist yet has no creator and is
// skipped; its splash texts still advance the progress.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace orvo {

class TAboutBox;

struct TStartupStep {
    QString className;
    QStringList splashTexts;          // shown after the creation, in order
    std::function<void()> create;     // empty: not part of this build yet
};

// Runs the rows in order; `progress` gets each splash text.
void RunStartupSequence(const std::vector<TStartupStep> &steps,
                        const std::function<void(const QString &)> &progress);

} // namespace orvo
