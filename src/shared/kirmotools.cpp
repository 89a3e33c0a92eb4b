/*
 * Small stateless helpers: number and date text, a line search in SQL text, paper-bin and printer
 * lookup, and reads and writes of "setup.ini" through TIniFile, each call opening the file anew.
 */
#include "shared/kirmotools.h"

#include "platform/german.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "shared/kirmoconsts.h"


namespace orvo {

void SetExportFileName(TKirmoConsts &k, const QString &text)
{
    k.ExportDateiVorgabe = text;
}

int StrToIntOrZero(const QString &text)
{
    // Any text ParseInteger rejects gives 0, the same as "0".
    return ParseInteger(text).value_or(0);
}

QString FormatClubNumber(int number)
{
    // 123 gives "000123"; -5 gives "0000-5", since the zeros go before the sign.
    return QString::number(number).rightJustified(6, QLatin1Char('0'));
}

int FindSqlLine(const QString &text, const QStringList &lines)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(text, Qt::CaseInsensitive))
            return i;
    return -1;
}

QString DateToAccessLiteral(const QString &date, const QString &time)
{
    // Positions are fixed: "03.11.2024" gives "#11/03/2024#", and "03.11.24" (8 characters) takes
    // the year "24".
    const QString year = date.size() < 9 ? date.mid(6, 2) : date.mid(6, 4);
    QString out = QLatin1Char('#') + date.mid(3, 2) + QLatin1Char('/') + date.mid(0, 2) +
                  QLatin1Char('/') + year;
    if (!time.isEmpty())
        out += QLatin1Char(' ') + time;
    return out + QLatin1Char('#');
}

uint8_t PaperBinIndex(const QString &name)
{
    for (int i = 0; i < PapierSchachtNamen.size(); ++i)
        if (PapierSchachtNamen.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<uint8_t>(i);
    // An unknown name and "First" both give 0.
    return 0;
}

uint8_t PrinterIndexByName(const QString &name, const QStringList &printers)
{
    // Only the first 255 entries are searched, so a match fits uint8_t and 255 stays the not-found
    // value.
    for (int i = 0; i < printers.size() && i < 255; ++i)
        if (printers.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<uint8_t>(i);
    return 255;
}

bool IsValidDateTime(const QString &text)
{
    return ParseGermanDateTime(text).has_value();
}

bool IsValidTime(const QString &text)
{
    QString t = text;
    // Only the first dot is replaced: "18.30" becomes "18:30".
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        t[dot] = QLatin1Char(':');
    return IsValidDateTime(t);
}

TSchreibErgebnis WriteSetupIni(const QString &section, const QString &key, const QString &value)
{
    TIniFile ini(SetupIniPath());
    if (ini.WriteString(section, key, value))
        return {};
    return ini.LetzterFehler();
}

QString ReadSetupIni(const QString &section, const QString &key, const QString &def)
{
    return TIniFile(SetupIniPath()).ReadString(section, key, def);
}

QString StripExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // The dot is searched in the whole string, so ExportZiel passes only the file part; ".ini"
    // stays whole.
    if (dot <= 0)
        return fileName;
    return fileName.left(dot);
}

} // namespace orvo
