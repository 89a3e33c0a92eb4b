/*
 * Groups a caller's key writes into one batch on a profile file. A callback that gives up discards
 * the batch and yields Sonstige with the path; otherwise the batch is committed once and its last
 * error is returned.
 */
#include "league/inischreiben.h"

namespace orvo::liga {

TSchreibErgebnis IniGemeinsamSchreiben(const QString &fileName, const std::function<bool(TIniFile &)> &schreiben)
{
    TIniFile ini(fileName);
    ini.BeginBatch();
    if (!schreiben(ini)) {
        ini.DiscardBatch();
        TSchreibErgebnis e;
        e.Ursache = TSchreibUrsache::Sonstige;
        e.Pfad = fileName;
        return e;
    }
    ini.CommitBatch();
    return ini.LetzterFehler();
}

QString IniZeile(const QString &wert)
{
    QString s = wert;
    // Each break becomes one blank, so "a\r\nb" gives "a  b" with two blanks.
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

} // namespace orvo::liga
