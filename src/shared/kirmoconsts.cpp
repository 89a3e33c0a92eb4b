#include "shared/kirmoconsts.h"

#include "platform/paths.h"

namespace orvo {

QString ArbeitsVerzeichnis;
QString InstallVerzeichnis;
bool ErsterStart = false;
QString ExportDateiVorgabe;

QString MitgliederTabelle = QStringLiteral("tblMitglieder");
QString PassnummerBezeichnung = QStringLiteral("Passnummer");
bool MitgliedsnummerModus = false;

const QStringList PapierSchachtNamen = {
    QStringLiteral("First"),       QStringLiteral("Upper"),       QStringLiteral("Lower"),
    QStringLiteral("Middle"),      QStringLiteral("Manual"),      QStringLiteral("Envelope"),
    QStringLiteral("EnvManual"),   QStringLiteral("Auto"),        QStringLiteral("Tractor"),
    QStringLiteral("SmallFormat"), QStringLiteral("LargeFormat"), QStringLiteral("LargeCapacity"),
    QStringLiteral("Cassette"),    QStringLiteral("Last"),
};

void InitSharedConstants()
{
    ArbeitsVerzeichnis = WorkFolder(); // created when missing
    ExportDateiVorgabe.clear();
}

} // namespace orvo
