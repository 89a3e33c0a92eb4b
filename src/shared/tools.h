#pragma once
// Small text routines shared by the programs.
#include <QChar>
#include <QString>

namespace orvo {

// Appends the fill character until the text has the length; a longer text is
// returned unchanged.
QString PadRight(const QString &text, QChar fill, int length);

// Replaces the value after "DATA SOURCE=" in a connection string; empty when
// the string has no "DATA SOURCE=" item.
QString SetDataSource(const QString &connectionString, const QString &dataSource);

// "%d.%d.%d.%d" of the running program's version; empty when it has none.
QString GetExeVersion();

} // namespace orvo
