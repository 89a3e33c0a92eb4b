#pragma once
// Datasets of a report: the rows of a design's query or of a caller's
// dataset, held in memory while the report is laid out, with one current row.
//
// A design's queries are SQLite SQL with named parameters (":id"). The
// parameters are always bound, never pasted into the SQL; a parameter that
// occurs several times gets the same value at every place.
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSqlQuery;

namespace orvo::report {

struct TReportQueryDef;

class TReportDataset {
public:
    explicit TReportDataset(QString name = {});

    const QString &Name() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }

    void SetColumns(const QStringList &columns);
    const QStringList &Columns() const { return m_columns; }
    void AddRow(QVector<QVariant> row);
    void ClearRows();
    int RowCount() const { return static_cast<int>(m_rows.size()); }

    // Column index by name without regard to case; -1 when missing.
    int ColumnIndex(const QString &name) const;

    int CurrentRow() const { return m_current; }
    void SetCurrentRow(int row) { m_current = row; }
    bool HasRow() const { return m_current >= 0 && m_current < RowCount(); }

    // The value in the current row (a null QVariant without a row).
    QVariant Value(int column) const;
    QVariant Value(const QString &column) const { return Value(ColumnIndex(column)); }
    QVariant ValueAt(int row, int column) const;

    // Fills the dataset from an executed query (all rows, from the start).
    void FillFrom(QSqlQuery &query);

private:
    QString m_name;
    QStringList m_columns;
    QHash<QString, int> m_index;       // lower-case name -> column
    std::vector<QVector<QVariant>> m_rows;
    int m_current = 0;
};

// A query of a design as the caller sees it before it opens: its name, SQL
// and parameters. Parameter names compare without regard to case.
class TReportQuery {
public:
    TReportQuery() = default;
    explicit TReportQuery(const TReportQueryDef &def);

    const QString &Name() const { return m_name; }
    const QString &Sql() const { return m_sql; }
    const QString &Master() const { return m_master; }

    // The parameter names in order of first appearance in the SQL.
    const QStringList &ParamNames() const { return m_paramNames; }
    bool HasParam(const QString &name) const;
    // Sets a parameter; false when the query has none of that name.
    bool SetParam(const QString &name, const QVariant &value);
    QVariant Param(const QString &name) const;
    // Replaces the SQL before the query opens (a caller that prints its own
    // list): the parameters are those of the new text, with these values;
    // values of names the text lacks are dropped.
    void ReplaceSql(const QString &sql, const std::vector<std::pair<QString, QVariant>> &values);

    // Runs the query on the database with its parameters bound and fills
    // the dataset. False with a German message in *error on failure.
    bool Open(const QSqlDatabase &db, TReportDataset &out, QString *error) const;

private:
    void setSql(const QString &sql);

    QString m_name, m_sql, m_master;
    QString m_positionalSql;           // the SQL with '?' in place of each :name
    QStringList m_paramNames;
    QStringList m_occurrences;         // parameter name per '?', lower case
    QHash<QString, QString> m_types;   // lower-case name -> data type
    QHash<QString, QVariant> m_values; // lower-case name -> value
};

// Finds the named parameters of an SQL text (outside strings, quoted names
// and comments) and returns the text with '?' in their place.
QString PositionalSql(const QString &sql, QStringList *occurrences);

// The caller's parameter method: called with each query of a design that has
// parameters, before it opens; it sets the values it knows (compare the
// names in upper case) and may set cancel to end the print run.
using TGiveParamsEvent = std::function<void(TReportQuery &query, bool &cancel)>;

} // namespace orvo::report
