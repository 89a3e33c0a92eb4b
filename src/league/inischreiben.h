#pragma once
// Writes several keys of a profile file as one step: the keys go into a copy
// of the file, which replaces it only when every key was written. A failed
// save leaves the file as it was.
#include "platform/inifile.h"

#include <functional>

namespace orvo::liga {

bool IniGemeinsamSchreiben(const QString &fileName, const std::function<bool(TIniFile &)> &schreiben);

// A value as one line of the file: a line break would split the file.
QString IniZeile(const QString &wert);

} // namespace orvo::liga
