#include "core/startup/startupsequence.h"

namespace orvo {

void RunStartupSequence(const std::vector<TStartupStep> &steps,
                        const std::function<void(const QString &)> &progress)
{
    for (const TStartupStep &step : steps) {
        if (step.create)
            step.create();
        for (const QString &text : step.splashTexts)
            progress(text);
    }
}

} // namespace orvo
