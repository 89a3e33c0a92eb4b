/*
 * Puts Qt's own dialog texts into German and makes a German locale the default for showing and
 * typing numbers, whatever the system language is.
 */
#include "platform/fenster/qtdeutsch.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace orvo {

bool QtTexteDeutsch(QCoreApplication &app)
{
    // Parented to the app, which owns it once loaded; deleted by hand when loading fails.
    auto *uebersetzung = new QTranslator(&app);
    if (!uebersetzung->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete uebersetzung;
        return false;
    }
    return app.installTranslator(uebersetzung);
}

void ZahlenDeutsch()
{
    QLocale deutsch(QLocale::German, QLocale::Germany);
    deutsch.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    QLocale::setDefault(deutsch);
}

} // namespace orvo
