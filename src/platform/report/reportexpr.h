#pragma once
// The expression language of report designs and the band event scripts.
//
// Expressions: field references Query.Field, numbers, 'strings', + - * /,
// = <> < > <= >=, and or not, IF(c, a, b), formatnumeric(mask, value) with
// the Delphi picture masks and German separators, string and date
// functions, getvar(name), and the aggregates Sum, Count, Avg, Min, Max.
// Text compares without regard to case. A null field is 0 in arithmetic and
// '' in text.
//
// Scripts: sections "[Band.BeforePrint]" (or "[Report.BeforePrint]" with the
// report's name) holding one statement per line: setvar(name, value),
// SetFontColor(element, colour), if (condition) ... else ... endif.
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace orvo::report {

// What an expression can see while it is evaluated.
class TEvalContext {
public:
    virtual ~TEvalContext() = default;
    // The value of dataset.field in the dataset's current row; nullopt with
    // a message in *error when the dataset or the field does not exist.
    virtual std::optional<QVariant> FieldValue(const QString &dataset, const QString &field, QString *error) = 0;
    // A variable answered by the caller (e.g. "ANZGOLD"); nullopt when unknown.
    virtual std::optional<QVariant> Variable(const QString &) { return std::nullopt; }
    virtual QVariant GetVar(const QString &name) const { return m_vars.value(name.toLower()); }
    virtual void SetVar(const QString &name, const QVariant &value) { m_vars.insert(name.toLower(), value); }
    // Sets the font colour of an element; false when there is no such element.
    virtual bool SetFontColor(const QString &, const QColor &) { return false; }
    virtual QDateTime Now() const { return QDateTime::currentDateTime(); }

private:
    QHash<QString, QVariant> m_vars;
};

namespace detail {
struct TNode;
}

class TExpression {
public:
    TExpression();
    ~TExpression();
    TExpression(TExpression &&) noexcept;
    TExpression &operator=(TExpression &&) noexcept;

    // Compiles an expression; nullopt with a German message in *error.
    static std::optional<TExpression> Compile(const QString &text, QString *error);

    // Evaluates; a null QVariant with a message in *error on failure.
    QVariant Evaluate(TEvalContext &ctx, QString *error) const;

    bool HasAggregates() const;
    // Adds the current row to every aggregate of the expression.
    bool Accumulate(TEvalContext &ctx, QString *error);
    void ResetAggregates();
    // The datasets named in the arguments of aggregates (lower case).
    QStringList AggregateDatasets() const;

    const QString &Text() const { return m_text; }
    const detail::TNode *Root() const { return m_root.get(); }

private:
    QString m_text;
    std::unique_ptr<detail::TNode> m_root;
};

// Conversions used by expressions and by data fields.
QString ValueToText(const QVariant &value);
std::optional<double> ValueToNumber(const QVariant &value);
bool IsNumeric(const QVariant &value);

// Formats a value for display: numbers with the mask (FormatFloat, German
// separators, rounded as the value is written: halves up, 88.05 with "##0.0"
// is "88,1"; a '#' after the point is a decimal shown only when it is not a
// trailing zero: "##0.#" prints 204 as "204" and 204.5 as "204,5"), dates with a date mask ("dd.mm.yyyy", "hh:nn"), dates stored
// as ISO text as German dates when no mask is given, text unchanged.
QString FormatValue(const QVariant &value, const QString &mask);

// Delphi's FormatDateTime tokens: d dd m mm mmm mmmm yy yyyy h hh n nn s ss,
// quoted text copied.
QString FormatDateTimeMask(const QString &mask, const QDateTime &value);

class TReportScript {
public:
    // Parses the script; errors of single statements are collected in
    // *errors (German, with section and line) and those statements skipped.
    static TReportScript Parse(const QString &text, QStringList *errors);

    bool HasSection(const QString &objectName, const QString &event) const;
    // Runs the section "[objectName.event]"; errors go to *errors.
    void Run(const QString &objectName, const QString &event, TEvalContext &ctx, QStringList *errors) const;

    struct Statement;
    struct Section;

private:
    std::vector<std::shared_ptr<Section>> m_sections;
    QHash<QString, int> m_index;   // "band.event" in lower case -> section
};

} // namespace orvo::report
