#include "shared/kirmoconsts.h"

#include "platform/paths.h"

namespace orvo {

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

void InitSharedConstants(TKirmoConsts &k)
{
    k.ArbeitsVerzeichnis = WorkFolder(); // created when missing
    k.ExportDateiVorgabe.clear();
}

} // namespace orvo
