/*
 * Holds the paper-bin name table and InitSharedConstants, which sets the work folder and empties
 * the export proposal; the install folder and the first-start flag are not touched here.
 */
#include "shared/kirmoconsts.h"

#include "platform/paths.h"

namespace orvo {

// PaperBinIndex returns positions in this list, so the order matters.
const QStringList PapierSchachtNamen = {
    QStringLiteral("First"),       QStringLiteral("Upper"),       QStringLiteral("Lower"),
    QStringLiteral("Middle"),      QStringLiteral("Manual"),      QStringLiteral("Envelope"),
    QStringLiteral("EnvManual"),   QStringLiteral("Auto"),        QStringLiteral("Tractor"),
    QStringLiteral("SmallFormat"), QStringLiteral("LargeFormat"), QStringLiteral("LargeCapacity"),
    QStringLiteral("Cassette"),    QStringLiteral("Last"),
};

void InitSharedConstants(TKirmoConsts &k)
{
    k.ArbeitsVerzeichnis = WorkFolder(); // created when missing
    k.ExportDateiVorgabe.clear();
}

} // namespace orvo
