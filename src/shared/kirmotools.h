#pragma once
// Utility routines of the competition program: SQL text, dates, printers and
// "setup.ini" (the combo-box and printer-list routines are in
// shared/fenster/kirmotoolsfenster.h).
#include "platform/dateischreiber.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace orvo {

struct TKirmoConsts;

// Sets the proposed file name of the next preview export.
void SetExportFileName(TKirmoConsts &k, const QString &text);

// The number, 0 when the text is no (32-bit) integer.
int StrToIntOrZero(const QString &text);

// Decimal text left-padded with "0" to 6 characters; longer numbers unchanged.
QString FormatClubNumber(int number);

// Index of the first line that contains the text, case-insensitively; -1 if none.
int FindSqlLine(const QString &text, const QStringList &lines);

// "dd.mm.yyyy" (or "dd.mm.yy") plus optional time -> "#mm/dd/yyyy time#".
// A pure text helper: positions are taken as they are. Never used to build SQL
// from outside input (values are bound parameters).
QString DateToAccessLiteral(const QString &date, const QString &time = QString());

// Index 0..13 of a paper-bin name in PapierSchachtNamen; 0 ("First", the
// printer's default bin) for a name not in the table.
uint8_t PaperBinIndex(const QString &name);

// Index of the printer with that name in a printer list; 255 when absent.
// (The desktop's printer list: shared/fenster/kirmotoolsfenster.h.)
uint8_t PrinterIndexByName(const QString &name, const QStringList &printers);

// The date-and-time conversion accepts the text (date, time, or both).
bool IsValidDateTime(const QString &text);
// The first "." is read as ":", then as IsValidDateTime ("18.30" is a time).
bool IsValidTime(const QString &text);

// "setup.ini" in the suite folder. A failed write returns the writer's
// result (false, its Text() says why in German).
TSchreibErgebnis WriteSetupIni(const QString &section, const QString &key, const QString &value);
QString ReadSetupIni(const QString &section, const QString &key, const QString &def);

// The text before the last "."; unchanged without "." or when the only "." is
// the first character.
QString StripExtension(const QString &fileName);

// Replaces the line with "ORDER BY" of a query's SQL by "ORDER BY " + columns
// (an empty line when columns is empty), closing the query and opening it
// again. The column list must be one the program builds itself; it is never
// taken from outside input. A query without such a line is left as it is.
// Query needs: QStringList &SqlLines(), void Close(), void Open().
template <typename Query>
void ReplaceOrderBy(Query &query, const QString &columns)
{
    const int line = FindSqlLine(QStringLiteral("ORDER BY"), query.SqlLines());
    if (line < 0)
        return;
    query.Close();
    struct Reopen {
        Query &q;
        ~Reopen() { q.Open(); }
    } reopen{query};
    query.SqlLines()[line] = columns.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + columns;
}

} // namespace orvo
