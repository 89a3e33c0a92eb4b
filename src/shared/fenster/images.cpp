#include "shared/fenster/images.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QStyle>

namespace orvo {

QIcon TFImages::Icon(const QString &name)
{
    const QString file = QStringLiteral(":/icons/") + name + QStringLiteral(".png");
    if (QFile::exists(file))
        return QIcon(file);
    static const QHash<QString, QStyle::StandardPixmap> fallback = {
        {QStringLiteral("neu"), QStyle::SP_FileIcon},
        {QStringLiteral("oeffnen"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("speichern"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("loeschen"), QStyle::SP_TrashIcon},
        {QStringLiteral("ok"), QStyle::SP_DialogOkButton},
        {QStringLiteral("abbrechen"), QStyle::SP_DialogCancelButton},
        {QStringLiteral("hilfe"), QStyle::SP_DialogHelpButton},
        {QStringLiteral("schliessen"), QStyle::SP_DialogCloseButton},
        {QStringLiteral("drucken"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("ordner"), QStyle::SP_DirIcon},
        {QStringLiteral("info"), QStyle::SP_MessageBoxInformation},
        {QStringLiteral("warnung"), QStyle::SP_MessageBoxWarning},
        {QStringLiteral("aktualisieren"), QStyle::SP_BrowserReload},
        {QStringLiteral("vor"), QStyle::SP_ArrowRight},
        {QStringLiteral("zurueck"), QStyle::SP_ArrowLeft},
        {QStringLiteral("computer"), QStyle::SP_ComputerIcon},
    };
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return {};
    return QApplication::style()->standardIcon(fallback.value(name, QStyle::SP_FileIcon));
}

} // namespace orvo
