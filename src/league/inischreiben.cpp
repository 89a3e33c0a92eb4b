#include "league/inischreiben.h"

#include <QFile>

#include <cstdio>

namespace orvo::liga {

bool IniGemeinsamSchreiben(const QString &fileName, const std::function<bool(TIniFile &)> &schreiben)
{
    const QString kopie = fileName + QStringLiteral(".neu");
    QFile::remove(kopie);
    if (QFile::exists(fileName) && !QFile::copy(fileName, kopie))
        return false;
    TIniFile ini(kopie);
    const bool ok = schreiben(ini) && QFile::exists(kopie);
    // rename() replaces the old file in one step.
    if (!ok || std::rename(QFile::encodeName(kopie).constData(), QFile::encodeName(fileName).constData()) != 0) {
        QFile::remove(kopie);
        return false;
    }
    return true;
}

QString IniZeile(const QString &wert)
{
    QString s = wert;
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

} // namespace orvo::liga
