#pragma once
// Writes several keys of a profile file as one step: the keys go into the
// lines of the file held in memory, and the file is replaced once, only when
// every key was written. A failed save leaves the file as it was and says
// why.
#include "platform/dateischreiber.h"
#include "platform/inifile.h"

#include <functional>

namespace orvo::liga {

// `schreiben` returns false to give up (nothing is written then; the result
// is Sonstige without a system text).
TSchreibErgebnis IniGemeinsamSchreiben(const QString &fileName, const std::function<bool(TIniFile &)> &schreiben);

// A value as one line of the file: a line break would split the file.
QString IniZeile(const QString &wert);

} // namespace orvo::liga
