/*
 * Holds query results in memory and runs a design's SQL on SQLite. TReportDataset stores column
 * names with a lower-case index, the rows as value vectors, and one current-row cursor that
 * Value() reads. TReportQuery rewrites its SQL whenever the text is set: Jet-style syntax is
 * converted, each :name becomes '?', and the lower-case name of each placeholder is recorded.
 * Values set later are bound in that order when Open() runs. Open() refuses text that does not
 * begin with SELECT, WITH or VALUES and, after preparing, any statement SQLite does not report as
 * read-only; otherwise it fills the dataset from the executed query.
 */
#include "platform/report/reportdata.h"

#include "platform/jetsql.h"
#include "platform/report/reportmodel.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

namespace orvo::report {

TReportDataset::TReportDataset(QString name) : m_name(std::move(name)) {}

void TReportDataset::SetColumns(const QStringList &columns)
{
    m_columns = columns;
    m_index.clear();
    // With duplicate names, the first column keeps the index entry; for example, ["ID","id"] maps
    // "id" to 0.
    for (int i = 0; i < columns.size(); ++i) {
        const QString key = columns.at(i).toLower();
        if (!m_index.contains(key))
            m_index.insert(key, i);
    }
}

// Each row is padded with null values or cut to the current column count.
void TReportDataset::AddRow(QVector<QVariant> row)
{
    row.resize(m_columns.size());
    m_rows.push_back(std::move(row));
}

void TReportDataset::ClearRows()
{
    m_rows.clear();
    // The cursor goes back to the first row.
    m_current = 0;
}

int TReportDataset::ColumnIndex(const QString &name) const
{
    // An unknown name gives -1, which the range check in ValueAt() turns into a null value.
    return m_index.value(name.toLower(), -1);
}

QVariant TReportDataset::Value(int column) const
{
    return ValueAt(m_current, column);
}

QVariant TReportDataset::ValueAt(int row, int column) const
{
    // Both indices are checked, so a negative row or column, or one past the end, yields null
    // instead of an access out of range.
    if (row < 0 || row >= RowCount() || column < 0 || column >= m_columns.size())
        return {};
    // Rows added before the columns were widened are shorter.
    const auto &values = m_rows[static_cast<size_t>(row)];
    return column < values.size() ? values[column] : QVariant();
}

void TReportDataset::FillFrom(QSqlQuery &query)
{
    // SetColumns() rebuilds the index and ClearRows() resets the cursor before the rows are read.
    // Each row already has exactly n values, so it is pushed directly without going through
    // AddRow().
    const QSqlRecord rec = query.record();
    QStringList cols;
    for (int i = 0; i < rec.count(); ++i)
        cols << rec.fieldName(i);
    SetColumns(cols);
    ClearRows();
    const int n = static_cast<int>(cols.size());
    while (query.next()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = query.value(i);
        m_rows.push_back(std::move(row));
    }
    m_current = 0;
}

QString PositionalSql(const QString &sql, QStringList *occurrences)
{
    QString out;
    out.reserve(sql.size());
    const int n = static_cast<int>(sql.size());
    int i = 0;
    // Copies the opening character and everything up to the matching close. A doubled quote such
    // as '' stays inside the literal, but a bracketed name ends at its first ']'. An unterminated
    // literal copies the rest of the text.
    auto copyUntil = [&](QChar close) {
        out.append(sql.at(i++));
        while (i < n) {
            const QChar c = sql.at(i++);
            out.append(c);
            if (c == close) {
                if (close != QLatin1Char(']') && i < n && sql.at(i) == close) {
                    out.append(sql.at(i++));   // doubled quote inside
                    continue;
                }
                return;
            }
        }
    };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            copyUntil(c);
        } else if (c == QLatin1Char('[')) {
            copyUntil(QLatin1Char(']'));
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                out.append(sql.at(i++));
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            // An unterminated block comment copies the rest of the text.
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            const int stop = end < 0 ? n : end + 2;
            out.append(sql.mid(i, stop - i));
            i = stop;
        } else if (c == QLatin1Char(':') && i + 1 < n
                   && (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
                ++j;
            if (occurrences)
                occurrences->append(sql.mid(i + 1, j - i - 1));
            out.append(QLatin1Char('?'));
            i = j;
        } else {
            out.append(c);
            ++i;
        }
    }
    return out;
}

TReportQuery::TReportQuery(const TReportQueryDef &def)
    : m_name(def.name), m_master(def.master)
{
    setSql(def.sql);
    for (const TReportParam &p : def.params)
        m_types.insert(p.name.toLower(), p.dataType.toLower());
}

// The occurrence list keeps each place, while the name list keeps each name once. For example,
// ":a, :B, :A" gives occurrences ["a","b","a"] and names ["a","B"], keeping the first spelling.
// Values set earlier are not cleared here.
void TReportQuery::setSql(const QString &sql)
{
    m_sql = sql;
    m_occurrences.clear();
    m_paramNames.clear();
    QStringList occ;
    // Designs from older files keep Access's date literals and Left/Right.
    m_positionalSql = PositionalSql(db::JetSqlUmschreiben(m_sql), &occ);
    for (const QString &name : occ) {
        m_occurrences.append(name.toLower());
        bool known = false;
        for (const QString &p : m_paramNames)
            known = known || p.compare(name, Qt::CaseInsensitive) == 0;
        if (!known)
            m_paramNames.append(name);
    }
}

// The values are cleared first. SetParam() then drops any name the new text does not contain, and
// a leading colon on a name is stripped.
void TReportQuery::ReplaceSql(const QString &sql, const std::vector<std::pair<QString, QVariant>> &values)
{
    setSql(sql);
    m_values.clear();
    for (const auto &[name, value] : values)
        SetParam(name.startsWith(QLatin1Char(':')) ? name.mid(1) : name, value);
}

bool TReportQuery::HasParam(const QString &name) const
{
    return m_occurrences.contains(name.toLower());
}

bool TReportQuery::SetParam(const QString &name, const QVariant &value)
{
    // Only names that occur in the SQL are accepted, so a value for an unknown name is never
    // stored or bound.
    if (!HasParam(name))
        return false;
    m_values.insert(name.toLower(), value);
    return true;
}

QVariant TReportQuery::Param(const QString &name) const
{
    // A name with no value gives a null QVariant, which Open() binds as NULL.
    return m_values.value(name.toLower());
}

namespace {
// Null or invalid values stay null. Integer and float types convert when the value allows it and
// pass unchanged otherwise; for example, "42" becomes 42, while "abc" stays "abc". Any other type,
// including the default "text", passes as it is. The type names arrive in lower case from the
// constructor.
QVariant Typed(const QVariant &v, const QString &type)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (type == QLatin1String("integer")) {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        return ok ? QVariant(n) : v;
    }
    if (type == QLatin1String("float")) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? QVariant(d) : v;
    }
    return v;
}

// A design only reads: its queries come with design files from anywhere, so
// a statement that would change the database (or the connection) is never
// run. The text must begin as a query, and the prepared statement must
// be one that reads.
QString Schreibend(const QString &name)
{
    return QStringLiteral("Abfrage %1 würde die Datenbank ändern und wird nicht ausgeführt.").arg(name);
}

bool BeginsAsQuery(const QString &sql)
{
    static const QRegularExpression start(QStringLiteral("^(?:\\s|--[^\\n]*(?:\\n|$)|/\\*.*?\\*/)*(select|with|values)\\b"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    return start.match(sql).hasMatch();
}

bool ReadsOnly(const QSqlQuery &q)
{
    // Only a SQLite statement handle can pass. With no handle or another driver's handle, the
    // answer is false and the query is refused.
    const QSqlResult *result = q.result();
    const QVariant handle = result ? result->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0) {
        sqlite3_stmt *stmt = *static_cast<sqlite3_stmt *const *>(handle.constData());
        return stmt && sqlite3_stmt_readonly(stmt) != 0;
    }
    return false;
}
} // namespace

bool TReportQuery::Open(const QSqlDatabase &db, TReportDataset &out, QString *error) const
{
    // Some statements act while they are compiled (flag pragmas): the text
    // must begin as a query before it is even prepared.
    if (!BeginsAsQuery(m_positionalSql)) {
        if (error)
            *error = Schreibend(m_name);
        return false;
    }
    QSqlQuery q(db);
    // Forward-only is enough because FillFrom() reads each row once.
    q.setForwardOnly(true);
    if (!q.prepare(m_positionalSql)) {
        if (error)
            *error = QStringLiteral("Abfrage %1 ist fehlerhaft: %2\n%3")
                         .arg(m_name, q.lastError().text(), db::SqliteSprachHinweis());
        return false;
    }
    // The check runs after prepare but before any binding or exec, so a statement that would write
    // is never run.
    if (!ReadsOnly(q)) {
        if (error)
            *error = Schreibend(m_name);
        return false;
    }
    // There is one bind per '?', so a name that occurs several times is bound at each place with
    // the same value; a name without a declared type binds as text.
    for (const QString &name : m_occurrences)
        q.addBindValue(Typed(m_values.value(name), m_types.value(name, QStringLiteral("text"))));
    if (!q.exec()) {
        if (error)
            *error = QStringLiteral("Abfrage %1 konnte nicht geöffnet werden: %2\n%3")
                         .arg(m_name, q.lastError().text(), db::SqliteSprachHinweis());
        return false;
    }
    // The dataset is renamed to the query's name, whatever name it had before.
    out.SetName(m_name);
    out.FillFrom(q);
    return true;
}

} // namespace orvo::report
