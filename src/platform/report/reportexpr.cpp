/*
 * Compiles report expression text into a tree of TNode and evaluates it against a TEvalContext,
 * and it parses and runs the small script language of report sections. Parser turns text into
 * nodes and limits both parser nesting and tree height. TExpression::Compile keeps the root, and
 * Evaluate walks it through an Evaluator that records only the first error. Aggregate nodes keep
 * running sum, count, min and max inside the tree: Accumulate adds one row per call, Evaluate
 * reads the totals and ResetAggregates clears them, so a compiled expression carries state from
 * row to row. TReportScript::Parse splits script text into titled sections of call and if
 * statements, and Run executes the section for an object and event, where only SETVAR and
 * SETFONTCOLOR act as statements.
 */
#include "platform/report/reportexpr.h"

#include "platform/delphi.h"
#include "platform/german.h"
#include "platform/report/reportmodel.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace orvo::report {

namespace detail {

// Literal holds a value, Field a dataset and field name, Ident a bare name resolved only at
// evaluation, Call a function from kFunctions, and Aggregate one of SUM, COUNT, AVG/AVERAGE, MIN
// or MAX whose result comes from accumulated state.
enum class NodeKind { Literal, Field, Ident, Unary, Binary, Call, Aggregate };
// Neg and Not are the two unary operators; all others take exactly two arguments in args.
enum class Op { Neg, Not, Add, Sub, Mul, Div, Eq, Ne, Lt, Gt, Le, Ge, And, Or };
enum class Agg { Sum, Count, Avg, Min, Max };

// One node of a compiled expression; each node owns its children through args, so destroying the
// root frees the whole tree recursively.
struct TNode {
    NodeKind kind = NodeKind::Literal;
    QVariant value;
    QString a, b;       // Field: dataset, field; Ident/Call: name (Call: upper case)
    Op op = Op::Add;
    Agg agg = Agg::Sum;
    std::vector<std::unique_ptr<TNode>> args;
    // Set by Parser::Checked from the children's heights; leaves keep 1.
    int height = 1;     // levels of the tree below and including this node
    // Aggregate state
    double sum = 0;
    qint64 count = 0;
    QVariant min, max;
};

} // namespace detail

using detail::Agg;
using detail::NodeKind;
using detail::Op;
using detail::TNode;

// ------------------------------------------------------------ conversions

bool IsNumeric(const QVariant &v)
{
    // Only integer and floating-point types count; Bool, text and dates do not, so callers test
    // Bool on its own where it should act as a number.
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// A variant with no value and a typed null are treated alike throughout.
static bool IsNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Tries the C locale first, then German grouping: "1.234,5" fails, so dots are dropped and the
// comma becomes a point, "1234.5", giving 1234.5. Text without a comma that fails, such as "12a",
// gives nullopt.
static std::optional<double> ParseNumberText(const QString &raw)
{
    const QString s = raw.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    bool ok = false;
    double d = s.toDouble(&ok);   // C locale: decimal point
    if (ok)
        return d;
    if (s.contains(QLatin1Char(','))) {
        QString g = s;
        g.remove(QLatin1Char('.'));
        g.replace(QLatin1Char(','), QLatin1Char('.'));
        d = g.toDouble(&ok);
        if (ok)
            return d;
    }
    return std::nullopt;
}

// Null and blank text count as zero and Bool as 1 or 0; text goes through ParseNumberText; other
// types, dates included, give nullopt, which callers turn into an error.
std::optional<double> ValueToNumber(const QVariant &v)
{
    if (IsNull(v))
        return 0.0;
    if (IsNumeric(v))
        return v.toDouble();
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? 1.0 : 0.0;
    if (v.metaType().id() == QMetaType::QString) {
        if (v.toString().trimmed().isEmpty())
            return 0.0;
        return ParseNumberText(v.toString());
    }
    return std::nullopt;
}

// A date becomes midnight of that day; text is tried as ISO date-time, ISO date, then German
// date-time in that order; numbers are never taken as dates.
static std::optional<QDateTime> ValueToDateTime(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (auto dt = FromIsoDateTime(s))
            return dt;
        if (auto d = FromIsoDate(s))
            return QDateTime(*d, QTime(0, 0));
        if (auto dt = ParseGermanDateTime(s))
            return dt;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Four-digit year, two-digit month and day, optionally a time after 'T' or a space, with optional
// seconds and fraction; FormatValue uses it to show unmasked ISO text in German form.
static bool LooksLikeIsoDate(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?$"));
    return re.match(s).hasMatch();
}

// Integer types go through toLongLong so they print without decimals, floating types through
// FloatToStr, dates in German form, Bool as "True" or "False", and null as empty text.
QString ValueToText(const QVariant &v)
{
    if (IsNull(v))
        return {};
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(v.toDouble());
    case QMetaType::QDate:
        return GermanDate(v.toDate());
    case QMetaType::QDateTime:
        return GermanDateTime(v.toDateTime());
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    case QMetaType::QColor:
        return ColorToName(v.value<QColor>());
    default:
        if (IsNumeric(v))
            return QString::number(v.toLongLong());
        return v.toString();
    }
}

// m is 1-based; the short name is the first three letters, so month 3 gives "März" or "Mär".
static QString MonthName(int m, bool longName)
{
    static const char *names[] = {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli",
                                  "August", "September", "Oktober", "November", "Dezember"};
    const QString full = QString::fromUtf8(names[(m - 1) % 12]);
    return longName ? full : full.left(3);
}

// d follows Qt's dayOfWeek, 1 being Monday; short names are two letters, so 1 gives "Mo".
static QString DayName(int d, bool longName)
{
    static const char *names[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
    const QString full = QString::fromUtf8(names[(d - 1) % 7]);
    return longName ? full : full.left(2);
}

// Mask letters are read in runs, ignoring case: d gives day, padded day, short or long weekday for
// 1, 2, 3 or 4+ letters; m gives month the same way with names; y gives two or full digits; h, n,
// s give hour, minute, second, padded from two letters. Quoted parts are copied without the
// quotes, other characters as they are.
QString FormatDateTimeMask(const QString &mask, const QDateTime &value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    const int n = static_cast<int>(mask.size());
    // Lets "hh:mm" read mm as minutes: set after an h run, kept across ':' and ' ', cleared by any
    // other character or field.
    bool lastWasHour = false;
    // Length of the run of letter c (compared lower case) starting at i.
    auto run = [&](int i, QChar c) {
        int j = i;
        while (j < n && mask.at(j).toLower() == c)
            ++j;
        return j - i;
    };
    for (int i = 0; i < n;) {
        const QChar c = mask.at(i);
        const QChar lc = c.toLower();
        // Text up to the matching quote is copied; an unclosed quote takes the rest of the mask.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = mask.indexOf(c, i + 1);
            const int stop = end < 0 ? n : end;
            out += mask.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (lc == QLatin1Char('d')) {
            const int k = run(i, lc);
            if (k >= 4) out += DayName(d.dayOfWeek(), true);
            else if (k == 3) out += DayName(d.dayOfWeek(), false);
            else if (k == 2) out += QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
            else out += QString::number(d.day());
            i += k;
            lastWasHour = false;
        } else if (lc == QLatin1Char('m')) {
            const int k = run(i, lc);
            // For "hh:mm" at 14:05 the h run sets the flag, ':' keeps it and "mm" gives "05", so
            // "14:05"; three or more m after an hour still give a month name.
            if (lastWasHour && k <= 2) {
                out += k == 2 ? QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0')) : QString::number(t.minute());
            } else if (k >= 4) {
                out += MonthName(d.month(), true);
            } else if (k == 3) {
                out += MonthName(d.month(), false);
            } else if (k == 2) {
                out += QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
            } else {
                out += QString::number(d.month());
            }
            i += k;
            lastWasHour = false;
        } else if (lc == QLatin1Char('y')) {
            const int k = run(i, lc);
            // One or two y give the year modulo 100 padded to two digits; three or more give the
            // full year.
            out += k <= 2 ? QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0')) : QString::number(d.year());
            i += k;
            lastWasHour = false;
        } else if (lc == QLatin1Char('h') || lc == QLatin1Char('n') || lc == QLatin1Char('s')) {
            const int k = run(i, lc);
            const int v = lc == QLatin1Char('h') ? t.hour() : lc == QLatin1Char('n') ? t.minute() : t.second();
            out += k >= 2 ? QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')) : QString::number(v);
            i += k;
            lastWasHour = lc == QLatin1Char('h');
        } else {
            out += c;
            ++i;
            // Separators between hour and minutes keep the flag so "h:m" and "h m" still read
            // minutes.
            if (c != QLatin1Char(':') && c != QLatin1Char(' '))
                lastWasHour = false;
        }
    }
    return out;
}

// A mask with '0' or '#' is formatted as a number; any other non-empty mask as a date.
static bool IsNumberMask(const QString &mask)
{
    return mask.contains(QLatin1Char('0')) || mask.contains(QLatin1Char('#'));
}

// Without a mask, ISO-looking text is shown as a German date (date only when the time is
// midnight), other text unchanged and other types via ValueToText. Number masks format numbers,
// bools and numeric text with German separators; date masks format anything ValueToDateTime
// accepts; everything else falls back to plain text.
QString FormatValue(const QVariant &v, const QString &mask)
{
    if (IsNull(v))
        return {};
    if (mask.isEmpty()) {
        if (v.metaType().id() == QMetaType::QString) {
            const QString s = v.toString();
            if (LooksLikeIsoDate(s)) {
                if (auto dt = ValueToDateTime(v))
                    return dt->time() == QTime(0, 0) ? GermanDate(dt->date()) : GermanDateTime(*dt);
            }
            return s;
        }
        return ValueToText(v);
    }
    if (IsNumberMask(mask)) {
        std::optional<double> num;
        if (IsNumeric(v) || v.metaType().id() == QMetaType::Bool)
            num = ValueToNumber(v);
        else if (v.metaType().id() == QMetaType::QString)
            num = ParseNumberText(v.toString());
        if (num)
            return FormatFloat(mask, *num, kGermanSeparators, DecimalRounding::AsWritten);
        return ValueToText(v);
    }
    if (auto dt = ValueToDateTime(v))
        return FormatDateTimeMask(mask, *dt);
    return ValueToText(v);
}

// ------------------------------------------------------------ lexer/parser

namespace {

// Op covers punctuation and the comparison operators; keywords such as and, or, not arrive as
// Ident.
enum class Tok { End, Number, String, Ident, Op };

struct Token {
    Tok type = Tok::End;
    QString text;
    double number = 0;
    // Offset of the token's first character in the text, 0-based; messages add 1.
    int pos = 0;
};

// Upper-case function name and the number of arguments it accepts, checked at parse time.
struct FunctionInfo {
    const char *name;
    int minArgs;
    int maxArgs;
};

// A name missing here fails at parse time, and argument counts are enforced there, so EvalCall
// indexes arguments without checking their number.
constexpr FunctionInfo kFunctions[] = {
    {"IF", 3, 3},          {"FORMATNUMERIC", 2, 2}, {"FORMATFLOAT", 2, 2}, {"STR", 1, 1},
    {"UPPER", 1, 1},       {"LOWER", 1, 1},         {"TRIM", 1, 1},        {"PRETTY", 1, 1},
    {"COPY", 3, 3},        {"LENGTH", 1, 1},        {"LEN", 1, 1},         {"INT", 1, 1},
    {"FRAC", 1, 1},        {"ROUND", 1, 2},         {"TRUNC", 1, 1},       {"ABS", 1, 1},
    {"DATE", 0, 0},        {"TIME", 0, 0},          {"NOW", 0, 0},         {"FORMATDATETIME", 2, 2},
    {"DATETOSTR", 1, 1},   {"YEAR", 1, 1},          {"MONTH", 1, 1},       {"DAY", 1, 1},
    {"ISNULL", 1, 1},      {"GETVAR", 1, 1},        {"SETVAR", 2, 2},      {"SETFONTCOLOR", 2, 2},
    {"SUM", 1, 1},         {"COUNT", 0, 1},         {"AVG", 1, 1},         {"AVERAGE", 1, 1},
    {"MIN", 1, 1},         {"MAX", 1, 1},
};

// Recursive descent with one token of lookahead in cur; precedence from loose to tight is or, and,
// not, one comparison, + and -, * and /, unary sign, primary. The first error is kept in err, and
// after a failure the methods return nullptr up the chain.
class Parser {
public:
    // Reads the first token so cur is ready before ParseAll.
    explicit Parser(const QString &text) : s(text) { Next(); }

    std::unique_ptr<TNode> ParseAll(QString *error)
    {
        auto node = Or();
        // A complete expression followed by more tokens, such as "1 2", is an error at the first
        // extra token.
        if (node && cur.type != Tok::End)
            Fail(QStringLiteral("Unerwartetes Zeichen '%1' an Position %2").arg(cur.text).arg(cur.pos + 1));
        if (!err.isEmpty()) {
            if (error)
                *error = err;
            return nullptr;
        }
        return node;
    }

private:
    // Keeps the first message only, since later ones usually follow from it.
    void Fail(const QString &message)
    {
        if (err.isEmpty())
            err = message;
    }

    // Skips blanks and reads one token starting at i into cur; at the end of the text cur is End
    // with pos equal to the text length.
    void Next()
    {
        const int n = static_cast<int>(s.size());
        while (i < n && s.at(i).isSpace())
            ++i;
        cur = Token();
        cur.pos = i;
        if (i >= n)
            return;
        const QChar c = s.at(i);
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s.at(i + 1).isDigit())) {
            int j = i;
            while (j < n && (s.at(j).isDigit() || s.at(j) == QLatin1Char('.')))
                ++j;
            cur.type = Tok::Number;
            cur.text = s.mid(i, j - i);
            bool ok = false;
            cur.number = cur.text.toDouble(&ok);
            if (!ok)
                Fail(QStringLiteral("Ungültige Zahl '%1'").arg(cur.text));
            i = j;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString text;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s.at(j) == c) {
                    if (j + 1 < n && s.at(j + 1) == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                text += s.at(j++);
            }
            if (!closed)
                Fail(QStringLiteral("Text ohne schließendes Anführungszeichen an Position %1").arg(i + 1));
            cur.type = Tok::String;
            cur.text = text;
            i = j;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('_')))
                ++j;
            cur.type = Tok::Ident;
            cur.text = s.mid(i, j - i);
            i = j;
        } else {
            cur.type = Tok::Op;
            // Two-character operators are tried first, and "!=" is normalised to "<>" so Compare
            // sees one spelling.
            const QString two = s.mid(i, 2);
            if (two == QLatin1String("<>") || two == QLatin1String("<=") || two == QLatin1String(">=")
                || two == QLatin1String("!=")) {
                cur.text = two == QLatin1String("!=") ? QStringLiteral("<>") : two;
                i += 2;
            } else {
                cur.text = QString(c);
                ++i;
                // An unknown character is still returned as an Op token, but the error is recorded
                // and ParseAll will fail.
                if (!QStringLiteral("+-*/=<>(),.").contains(c))
                    Fail(QStringLiteral("Unerwartetes Zeichen '%1' an Position %2").arg(c).arg(cur.pos + 1));
            }
        }
    }

    bool IsOp(const char *op) const { return cur.type == Tok::Op && cur.text == QLatin1String(op); }
    bool IsWord(const char *w) const
    {
        return cur.type == Tok::Ident && cur.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }

    // Builds a two-child node; Checked returns nullptr for it when the tree becomes too tall.
    std::unique_ptr<TNode> Binary(Op op, std::unique_ptr<TNode> l, std::unique_ptr<TNode> r)
    {
        auto n = std::make_unique<TNode>();
        n->kind = NodeKind::Binary;
        n->op = op;
        n->args.push_back(std::move(l));
        n->args.push_back(std::move(r));
        return Checked(std::move(n));
    }

    // Nesting deeper than this is refused (designs come from files).
    static constexpr int kMaxDepth = 200;
    // Evaluating and freeing a tree recurse once per level: long chains such
    // as 1+1+...+1 are refused beyond this height.
    static constexpr int kMaxHeight = 1000;

    // Height is one more than the tallest child: in 1+1+1 the inner Add has height 2 and the outer
    // 3. Left-leaning chains grow the height with each operator without deepening parser
    // recursion, which is why height is limited apart from depth.
    std::unique_ptr<TNode> Checked(std::unique_ptr<TNode> n)
    {
        for (const auto &a : n->args)
            n->height = std::max(n->height, a->height + 1);
        if (n->height > kMaxHeight) {
            Fail(QStringLiteral("Ausdruck ist zu tief verschachtelt"));
            return nullptr;
        }
        return n;
    }

    // Each nested expression (the whole text, a parenthesis, a function argument) counts one level
    // of depth.
    std::unique_ptr<TNode> Or()
    {
        if (++depth > kMaxDepth) {
            Fail(QStringLiteral("Ausdruck ist zu tief verschachtelt"));
            --depth;
            return nullptr;
        }
        auto l = OrInner();
        --depth;
        return l;
    }

    std::unique_ptr<TNode> OrInner()
    {
        auto l = And();
        // Left-associative: a or b or c becomes (a or b) or c.
        while (l && IsWord("or")) {
            Next();
            auto r = And();
            if (!r)
                return nullptr;
            l = Binary(Op::Or, std::move(l), std::move(r));
        }
        return l;
    }

    std::unique_ptr<TNode> And()
    {
        auto l = NotExpr();
        while (l && IsWord("and")) {
            Next();
            auto r = NotExpr();
            if (!r)
                return nullptr;
            l = Binary(Op::And, std::move(l), std::move(r));
        }
        return l;
    }

    // not binds looser than comparisons, so "not a = b" is not (a = b); each further not counts
    // one level of depth.
    std::unique_ptr<TNode> NotExpr()
    {
        if (IsWord("not")) {
            Next();
            if (++depth > kMaxDepth) {
                Fail(QStringLiteral("Ausdruck ist zu tief verschachtelt"));
                return nullptr;
            }
            auto a = NotExpr();
            --depth;
            if (!a)
                return nullptr;
            auto n = std::make_unique<TNode>();
            n->kind = NodeKind::Unary;
            n->op = Op::Not;
            n->args.push_back(std::move(a));
            return Checked(std::move(n));
        }
        return Compare();
    }

    // At most one comparison: in "a < b < c" the second '<' is left over and ParseAll reports it.
    std::unique_ptr<TNode> Compare()
    {
        auto l = Additive();
        if (!l)
            return nullptr;
        // The order here does not matter, because the lexer already delivers "<=" and ">=" as
        // single tokens.
        struct { const char *text; Op op; } ops[] = {{"=", Op::Eq}, {"<>", Op::Ne}, {"<", Op::Lt},
                                                   {">", Op::Gt}, {"<=", Op::Le}, {">=", Op::Ge}};
        for (const auto &o : ops) {
            if (IsOp(o.text)) {
                Next();
                auto r = Additive();
                if (!r)
                    return nullptr;
                return Binary(o.op, std::move(l), std::move(r));
            }
        }
        return l;
    }

    std::unique_ptr<TNode> Additive()
    {
        auto l = Multiplicative();
        while (l && (IsOp("+") || IsOp("-"))) {
            const Op op = IsOp("+") ? Op::Add : Op::Sub;
            Next();
            auto r = Multiplicative();
            if (!r)
                return nullptr;
            l = Binary(op, std::move(l), std::move(r));
        }
        return l;
    }

    std::unique_ptr<TNode> Multiplicative()
    {
        auto l = Unary();
        while (l && (IsOp("*") || IsOp("/"))) {
            const Op op = IsOp("*") ? Op::Mul : Op::Div;
            Next();
            auto r = Unary();
            if (!r)
                return nullptr;
            l = Binary(op, std::move(l), std::move(r));
        }
        return l;
    }

    // Unary plus adds no node; each minus adds a Neg node, so "--1" becomes Neg(Neg(1)).
    std::unique_ptr<TNode> Unary()
    {
        if (IsOp("-") || IsOp("+")) {
            const bool neg = IsOp("-");
            Next();
            if (++depth > kMaxDepth) {
                Fail(QStringLiteral("Ausdruck ist zu tief verschachtelt"));
                return nullptr;
            }
            auto a = Unary();
            --depth;
            if (!a || !neg)
                return a;
            auto n = std::make_unique<TNode>();
            n->kind = NodeKind::Unary;
            n->op = Op::Neg;
            n->args.push_back(std::move(a));
            return Checked(std::move(n));
        }
        return Primary();
    }

    // The node is built first and filled according to the token kind; numbers and text become
    // literals.
    std::unique_ptr<TNode> Primary()
    {
        auto n = std::make_unique<TNode>();
        if (cur.type == Tok::Number) {
            n->kind = NodeKind::Literal;
            n->value = cur.number;
            Next();
            return n;
        }
        if (cur.type == Tok::String) {
            n->kind = NodeKind::Literal;
            n->value = cur.text;
            Next();
            return n;
        }
        // A parenthesis adds no node of its own; the inner tree is returned directly.
        if (IsOp("(")) {
            Next();
            auto inner = Or();
            if (!inner)
                return nullptr;
            if (!IsOp(")")) {
                Fail(QStringLiteral("')' erwartet an Position %1").arg(cur.pos + 1));
                return nullptr;
            }
            Next();
            return inner;
        }
        if (cur.type == Tok::Ident) {
            const QString name = cur.text;
            Next();
            // A name followed by '(' is a call; the name is looked up in kFunctions ignoring case
            // and stored upper case in a.
            if (IsOp("(")) {
                Next();
                const QString upper = name.toUpper();
                const FunctionInfo *info = nullptr;
                for (const auto &f : kFunctions)
                    if (upper == QLatin1String(f.name))
                        info = &f;
                if (!info) {
                    Fail(QStringLiteral("Unbekannte Funktion '%1'").arg(name));
                    return nullptr;
                }
                // An immediate ')' means no arguments, as in NOW().
                if (!IsOp(")")) {
                    for (;;) {
                        auto arg = Or();
                        if (!arg)
                            return nullptr;
                        n->args.push_back(std::move(arg));
                        if (IsOp(",")) {
                            Next();
                            continue;
                        }
                        break;
                    }
                }
                if (!IsOp(")")) {
                    Fail(QStringLiteral("')' erwartet an Position %1").arg(cur.pos + 1));
                    return nullptr;
                }
                Next();
                const int argc = static_cast<int>(n->args.size());
                if (argc < info->minArgs || argc > info->maxArgs) {
                    Fail(QStringLiteral("Falsche Anzahl von Argumenten für %1").arg(name));
                    return nullptr;
                }
                n->kind = NodeKind::Call;
                n->a = upper;
                // Aggregate names turn the call into an Aggregate node with the same arguments, so
                // evaluation reads accumulated state instead of calling a function.
                struct { const char *name; Agg agg; } aggs[] = {{"SUM", Agg::Sum}, {"COUNT", Agg::Count},
                    {"AVG", Agg::Avg}, {"AVERAGE", Agg::Avg}, {"MIN", Agg::Min}, {"MAX", Agg::Max}};
                for (const auto &ag : aggs) {
                    if (upper == QLatin1String(ag.name)) {
                        n->kind = NodeKind::Aggregate;
                        n->agg = ag.agg;
                    }
                }
                return Checked(std::move(n));
            }
            // dataset.field: both names are kept as written; the context resolves them at
            // evaluation.
            if (IsOp(".")) {
                Next();
                if (cur.type != Tok::Ident) {
                    Fail(QStringLiteral("Feldname erwartet nach '%1.'").arg(name));
                    return nullptr;
                }
                n->kind = NodeKind::Field;
                n->a = name;
                n->b = cur.text;
                Next();
                return n;
            }
            // true and false become Bool literals in any case, so they can never name a variable.
            if (name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                || name.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
                n->kind = NodeKind::Literal;
                n->value = name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                return n;
            }
            // Any other bare name is resolved at evaluation, first by the context, then as a
            // colour name.
            n->kind = NodeKind::Ident;
            n->a = name;
            return n;
        }
        if (cur.type == Tok::End)
            Fail(QStringLiteral("Unerwartetes Ende des Ausdrucks"));
        else
            Fail(QStringLiteral("Unerwartetes Zeichen '%1' an Position %2").arg(cur.text).arg(cur.pos + 1));
        return nullptr;
    }

    // s is the text, i the offset of the next unread character, depth the current nesting of Or,
    // NotExpr and Unary.
    QString s;
    int i = 0;
    int depth = 0;
    Token cur;
    QString err;
};

// ------------------------------------------------------------ evaluation

struct Evaluator {
    // Walks one compiled tree against ctx for fields, variables and the clock; one Evaluator
    // serves one evaluation.
    TEvalContext &ctx;
    // Receives the first error message; may be null when the caller only wants the value.
    QString *error;
    // Once set, Eval returns an empty value for every further node, so the first failure ends the
    // evaluation.
    bool failed = false;

    // Returns an empty variant so callers can write return Fail(...).
    QVariant Fail(const QString &message)
    {
        if (!failed && error)
            *error = message;
        failed = true;
        return {};
    }

    // Null counts as zero; a value that is not a number records an error and gives nullopt.
    std::optional<double> Num(const QVariant &v)
    {
        auto d = ValueToNumber(v);
        if (!d)
            Fail(QStringLiteral("'%1' ist keine Zahl").arg(ValueToText(v)));
        return d;
    }

    // Null, blank and "false" are false, "true" is true, numbers and numeric text are true when
    // not zero, so "0,0" is false; any other text, such as "ja", is an error.
    std::optional<bool> Bool(const QVariant &v)
    {
        if (v.metaType().id() == QMetaType::Bool)
            return v.toBool();
        if (IsNull(v))
            return false;
        if (IsNumeric(v))
            return v.toDouble() != 0;
        const QString s = ValueToText(v).trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.isEmpty() || s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        if (auto d = ParseNumberText(s))
            return *d != 0;
        Fail(QStringLiteral("'%1' ist kein Wahrheitswert").arg(s));
        return std::nullopt;
    }

    // -1, 0, 1
    int CompareValues(const QVariant &a, const QVariant &b)
    {
        // Two non-text values compare as numbers when both convert; text against a non-null
        // non-text value compares numerically when the text is a number, so "10" against 9 gives
        // 1; everything else compares as text ignoring case, so "abc" against 9 compares "abc"
        // with "9".
        const bool aText = a.metaType().id() == QMetaType::QString;
        const bool bText = b.metaType().id() == QMetaType::QString;
        if (!aText && !bText) {
            const auto da = ValueToNumber(a), db = ValueToNumber(b);
            if (da && db)
                return *da < *db ? -1 : (*da > *db ? 1 : 0);
        }
        // Text against null skips the numeric path and compares as text, so null equals "" but is
        // less than "0".
        if (aText != bText && !(aText && IsNull(b)) && !(bText && IsNull(a))) {
            // Text against a number: numerically when the text is a number.
            const auto da = ValueToNumber(a), db = ValueToNumber(b);
            if (da && db)
                return *da < *db ? -1 : (*da > *db ? 1 : 0);
        }
        const int c = QString::compare(ValueToText(a), ValueToText(b), Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }

    // Results of each node kind: a failed child makes the whole result empty via the failed flag.
    QVariant Eval(const TNode &n)
    {
        if (failed)
            return {};
        switch (n.kind) {
        case NodeKind::Literal:
            return n.value;
        // When the context gives no value, its message becomes the evaluation error.
        case NodeKind::Field: {
            QString msg;
            auto v = ctx.FieldValue(n.a, n.b, &msg);
            if (!v)
                return Fail(msg);
            return *v;
        }
        // A context variable wins over a colour of the same name; a name that is neither is an
        // error.
        case NodeKind::Ident: {
            if (auto v = ctx.Variable(n.a))
                return *v;
            const QColor c = ColorFromName(n.a);
            if (c.isValid())
                return QVariant::fromValue(c);
            return Fail(QStringLiteral("Unbekannter Bezeichner '%1'").arg(n.a));
        }
        case NodeKind::Unary: {
            const QVariant v = Eval(*n.args[0]);
            if (failed)
                return {};
            if (n.op == Op::Neg) {
                auto d = Num(v);
                return d ? QVariant(-*d) : QVariant();
            }
            auto b = Bool(v);
            return b ? QVariant(!*b) : QVariant();
        }
        case NodeKind::Binary:
            return EvalBinary(n);
        case NodeKind::Call:
            return EvalCall(n);
        // Sum and Count are returned as doubles; Avg of no rows is 0; Min and Max stay null until
        // a non-null row arrives.
        case NodeKind::Aggregate:
            switch (n.agg) {
            case Agg::Sum: return n.sum;
            case Agg::Count: return static_cast<double>(n.count);
            case Agg::Avg: return n.count ? n.sum / static_cast<double>(n.count) : 0.0;
            case Agg::Min: return n.min;
            case Agg::Max: return n.max;
            }
        }
        return {};
    }

    QVariant EvalBinary(const TNode &n)
    {
        // And and Or stop after the left side when it decides the result, so errors on the right
        // side then go unseen.
        if (n.op == Op::And || n.op == Op::Or) {
            auto l = Bool(Eval(*n.args[0]));
            if (failed || !l)
                return {};
            if (n.op == Op::And && !*l)
                return false;
            if (n.op == Op::Or && *l)
                return true;
            auto r = Bool(Eval(*n.args[1]));
            if (failed || !r)
                return {};
            return *r;
        }
        // All other operators evaluate both sides before checking for failure.
        const QVariant a = Eval(*n.args[0]);
        const QVariant b = Eval(*n.args[1]);
        if (failed)
            return {};
        switch (n.op) {
        // If either side is text the values are joined as text: "Nr. " + 5 gives "Nr. 5" and "1" +
        // 2 gives "12", while 1 + 2 gives 3.
        case Op::Add: {
            const bool aText = a.metaType().id() == QMetaType::QString;
            const bool bText = b.metaType().id() == QMetaType::QString;
            if (aText || bText)
                return ValueToText(a) + ValueToText(b);
            auto da = Num(a), db = Num(b);
            return da && db ? QVariant(*da + *db) : QVariant();
        }
        case Op::Sub:
        case Op::Mul:
        case Op::Div: {
            auto da = Num(a), db = Num(b);
            if (!da || !db)
                return {};
            if (n.op == Op::Sub)
                return *da - *db;
            if (n.op == Op::Mul)
                return *da * *db;
            // Division by zero is an error instead of an infinite result.
            if (*db == 0)
                return Fail(QStringLiteral("Division durch Null"));
            return *da / *db;
        }
        // Comparisons yield Bool values.
        case Op::Eq: return CompareValues(a, b) == 0;
        case Op::Ne: return CompareValues(a, b) != 0;
        case Op::Lt: return CompareValues(a, b) < 0;
        case Op::Gt: return CompareValues(a, b) > 0;
        case Op::Le: return CompareValues(a, b) <= 0;
        case Op::Ge: return CompareValues(a, b) >= 0;
        default: return {};
        }
    }

    // A number that has a whole-number value of 64 bits; an error otherwise.
    std::optional<double> WholeRange(std::optional<double> d)
    {
        // An empty input passes through without a new message; the negated test also rejects NaN,
        // because every comparison with NaN is false.
        if (!d)
            return d;
        if (!(std::fabs(*d) < 9.2e18)) {
            Fail(QStringLiteral("Die Zahl %1 liegt außerhalb des Bereichs").arg(*d));
            return std::nullopt;
        }
        return d;
    }

    // Converts through ValueToDateTime, recording an error when the value is no date.
    std::optional<QDateTime> Date(const QVariant &v)
    {
        auto dt = ValueToDateTime(v);
        if (!dt)
            Fail(QStringLiteral("'%1' ist kein Datum").arg(ValueToText(v)));
        return dt;
    }

    QVariant EvalCall(const TNode &n)
    {
        const QString &f = n.a;
        // IF evaluates only the chosen branch, so an error in the other branch is never raised.
        if (f == QLatin1String("IF")) {
            auto c = Bool(Eval(*n.args[0]));
            if (failed || !c)
                return {};
            return Eval(*n.args[*c ? 1 : 2]);
        }
        // All other functions evaluate every argument first; any failure stops them.
        std::vector<QVariant> v;
        for (const auto &arg : n.args)
            v.push_back(Eval(*arg));
        if (failed)
            return {};
        // The first argument is the mask, the second the number, formatted with German separators.
        if (f == QLatin1String("FORMATNUMERIC") || f == QLatin1String("FORMATFLOAT")) {
            auto d = Num(v[1]);
            return d ? QVariant(FormatFloat(ValueToText(v[0]), *d, kGermanSeparators, DecimalRounding::AsWritten)) : QVariant();
        }
        if (f == QLatin1String("STR"))
            return ValueToText(v[0]);
        if (f == QLatin1String("UPPER"))
            return ValueToText(v[0]).toUpper();
        if (f == QLatin1String("LOWER"))
            return ValueToText(v[0]).toLower();
        if (f == QLatin1String("TRIM"))
            return ValueToText(v[0]).trimmed();
        // Lowers the text and raises its first character: "hANS" gives "Hans".
        if (f == QLatin1String("PRETTY")) {
            const QString s = ValueToText(v[0]).toLower();
            return s.isEmpty() ? s : s.left(1).toUpper() + s.mid(1);
        }
        // COPY(text, start, count) with a 1-based start: COPY('Report', 2, 3) gives "epo"; a start
        // below 1 acts as 1 and a count past the end is cut by mid.
        if (f == QLatin1String("COPY")) {
            auto start = Num(v[1]), count = Num(v[2]);
            if (!start || !count)
                return {};
            const QString s = ValueToText(v[0]);
            // Clamped before the conversion: a double beyond the integer range
            // (or NaN) has no integer value.
            auto clampIndex = [](double d) { return std::isnan(d) ? 0.0 : std::clamp(d, -1e9, 1e9); };
            // Start 0 gives max(0, -1), that is the first character.
            const qsizetype from = std::max<qsizetype>(0, static_cast<qsizetype>(clampIndex(*start)) - 1);
            const qsizetype len = std::max<qsizetype>(0, static_cast<qsizetype>(clampIndex(*count)));
            return s.mid(from, len);
        }
        // Counts UTF-16 code units of the value's text form.
        if (f == QLatin1String("LENGTH") || f == QLatin1String("LEN"))
            return static_cast<double>(ValueToText(v[0]).size());
        // Range is checked before DelphiTrunc so the whole-number conversion has a value to work
        // with.
        if (f == QLatin1String("INT") || f == QLatin1String("TRUNC")) {
            auto d = WholeRange(Num(v[0]));
            return d ? QVariant(static_cast<double>(DelphiTrunc(*d))) : QVariant();
        }
        // Keeps the sign: -2.75 gives -0.75.
        if (f == QLatin1String("FRAC")) {
            auto d = Num(v[0]);
            return d ? QVariant(*d - std::trunc(*d)) : QVariant();
        }
        // With places the value is scaled by 10 to that power, rounded by DelphiRound and scaled
        // back: ROUND(2.345, 2) rounds 234.5 and divides by 100. Places are cut to an integer, and
        // negative places round to tens and above.
        if (f == QLatin1String("ROUND")) {
            auto d = Num(v[0]);
            if (!d)
                return {};
            if (v.size() == 1) {
                d = WholeRange(d);
                return d ? QVariant(static_cast<double>(DelphiRound(*d))) : QVariant();
            }
            auto places = Num(v[1]);
            if (!places)
                return {};
            // More than 15 places either way is an error; the negated test also catches NaN.
            if (!(std::fabs(*places) <= 15))
                return Fail(QStringLiteral("Round: %1 Stellen sind nicht möglich").arg(ValueToText(v[1])));
            const double scale = std::pow(10.0, static_cast<int>(*places));
            const auto scaled = WholeRange(*d * scale);
            return scaled ? QVariant(static_cast<double>(DelphiRound(*scaled)) / scale) : QVariant();
        }
        if (f == QLatin1String("ABS")) {
            auto d = Num(v[0]);
            return d ? QVariant(std::fabs(*d)) : QVariant();
        }
        // DATE, TIME and NOW all read the context clock: a QDate, text "hh:mm:ss", and a
        // QDateTime.
        if (f == QLatin1String("DATE"))
            return ctx.Now().date();
        if (f == QLatin1String("TIME"))
            return ctx.Now().time().toString(QStringLiteral("hh:mm:ss"));
        if (f == QLatin1String("NOW"))
            return ctx.Now();
        // The first argument is the mask, the second the date.
        if (f == QLatin1String("FORMATDATETIME")) {
            auto dt = Date(v[1]);
            return dt ? QVariant(FormatDateTimeMask(ValueToText(v[0]), *dt)) : QVariant();
        }
        if (f == QLatin1String("DATETOSTR")) {
            auto dt = Date(v[0]);
            return dt ? QVariant(GermanDate(dt->date())) : QVariant();
        }
        if (f == QLatin1String("YEAR") || f == QLatin1String("MONTH") || f == QLatin1String("DAY")) {
            auto dt = Date(v[0]);
            if (!dt)
                return {};
            const QDate d = dt->date();
            return static_cast<double>(f == QLatin1String("YEAR") ? d.year() : f == QLatin1String("MONTH") ? d.month() : d.day());
        }
        // True only for null or no value; empty text is not null.
        if (f == QLatin1String("ISNULL"))
            return IsNull(v[0]);
        // The variable name is the first argument's text.
        if (f == QLatin1String("GETVAR"))
            return ctx.GetVar(ValueToText(v[0]));
        // These parse as functions but act only as script statements, run by ScriptRunner.
        if (f == QLatin1String("SETVAR") || f == QLatin1String("SETFONTCOLOR"))
            return Fail(QStringLiteral("%1 ist nur als Anweisung eines Skripts erlaubt").arg(f));
        return Fail(QStringLiteral("Unbekannte Funktion '%1'").arg(f));
    }
};

// Stops at an aggregate node, so its argument is evaluated per row by Accumulate rather than
// searched further.
void CollectAggregates(TNode &n, std::vector<TNode *> &out)
{
    if (n.kind == NodeKind::Aggregate) {
        out.push_back(&n);
        return;
    }
    for (auto &a : n.args)
        CollectAggregates(*a, out);
}

// Dataset names are lower-cased and each appears once.
void CollectFields(const TNode &n, QStringList &out)
{
    if (n.kind == NodeKind::Field && !out.contains(n.a.toLower()))
        out.append(n.a.toLower());
    for (const auto &a : n.args)
        CollectFields(*a, out);
}

} // namespace

TExpression::TExpression() = default;
TExpression::~TExpression() = default;
TExpression::TExpression(TExpression &&) noexcept = default;
TExpression &TExpression::operator=(TExpression &&) noexcept = default;

// On a parse error *error gets the first message and nullopt is returned; on success the text and
// tree are kept and aggregate state starts empty.
std::optional<TExpression> TExpression::Compile(const QString &text, QString *error)
{
    Parser p(text);
    auto root = p.ParseAll(error);
    if (!root)
        return std::nullopt;
    TExpression e;
    e.m_text = text;
    e.m_root = std::move(root);
    return e;
}

// A default-constructed expression gives an empty value; a failed evaluation gives an empty value
// with the first message in *error.
QVariant TExpression::Evaluate(TEvalContext &ctx, QString *error) const
{
    if (!m_root)
        return {};
    Evaluator ev{ctx, error};
    QVariant v = ev.Eval(*m_root);
    return ev.failed ? QVariant() : v;
}

// True when the tree has at least one SUM, COUNT, AVG, MIN or MAX node.
bool TExpression::HasAggregates() const
{
    if (!m_root)
        return false;
    std::vector<TNode *> aggs;
    CollectAggregates(*m_root, aggs);
    return !aggs.empty();
}

// Called once per row: each aggregate evaluates its argument in ctx and adds it. COUNT() counts
// calls, COUNT(x) non-null values, MIN and MAX skip nulls; SUM and AVG count null as zero, so rows
// 2, null, 4 give sum 6, count 3 and AVG 2. The first failure returns false, with earlier
// aggregates of this row already updated.
bool TExpression::Accumulate(TEvalContext &ctx, QString *error)
{
    if (!m_root)
        return true;
    std::vector<TNode *> aggs;
    CollectAggregates(*m_root, aggs);
    for (TNode *n : aggs) {
        // A fresh Evaluator per aggregate, so an earlier aggregate's state does not affect the
        // next.
        Evaluator ev{ctx, error};
        if (n->args.empty()) {
            ++n->count;
            continue;
        }
        const QVariant v = ev.Eval(*n->args[0]);
        if (ev.failed)
            return false;
        if (n->agg == Agg::Count) {
            if (!IsNull(v))
                ++n->count;
            continue;
        }
        if (n->agg == Agg::Min || n->agg == Agg::Max) {
            if (IsNull(v))
                continue;
            if (IsNull(n->min) || ev.CompareValues(v, n->min) < 0)
                n->min = v;
            if (IsNull(n->max) || ev.CompareValues(v, n->max) > 0)
                n->max = v;
            continue;
        }
        auto d = ev.Num(v);
        if (!d)
            return false;
        n->sum += *d;
        ++n->count;
    }
    return true;
}

// Returns every aggregate to the state before any row: sum and count zero, min and max null.
void TExpression::ResetAggregates()
{
    if (!m_root)
        return;
    std::vector<TNode *> aggs;
    CollectAggregates(*m_root, aggs);
    for (TNode *n : aggs) {
        n->sum = 0;
        n->count = 0;
        n->min = QVariant();
        n->max = QVariant();
    }
}

// Lower-cased dataset names used inside aggregate arguments: SUM(Pos.Betrag) gives "pos".
QStringList TExpression::AggregateDatasets() const
{
    QStringList out;
    if (!m_root)
        return out;
    std::vector<TNode *> aggs;
    CollectAggregates(*m_root, aggs);
    for (TNode *n : aggs)
        for (const auto &a : n->args)
            CollectFields(*a, out);
    return out;
}

// ------------------------------------------------------------ scripts

struct TReportScript::Statement {
    // line is the 1-based line in the script text, used in run-time messages.
    enum Kind { Call, If } kind = Call;
    int line = 0;
    TExpression expr;      // the call, or the condition
    // An If owns its branches; Call statements leave both empty.
    std::vector<Statement> thenPart, elsePart;
};

// title is written as between the brackets, without surrounding blanks; lookup uses its lower-case
// form.
struct TReportScript::Section {
    QString title;         // "Detailband.BeforePrint"
    std::vector<Statement> body;
};

// Reads the script line by line: blank and // lines are skipped, "[Title]" starts a section, else
// and endif switch or close the open if, "if cond [then]" opens one, and any other line is a call
// statement. Errors are collected in *errors and parsing goes on.
TReportScript TReportScript::Parse(const QString &text, QStringList *errors)
{
    TReportScript script;
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = normalized.split(QLatin1Char('\n'));
    // A whole line in brackets; the lazy capture and \s* drop blanks inside the brackets.
    static const QRegularExpression header(QStringLiteral("^\\[\\s*([^\\]]+?)\\s*\\]$"));
    // "if" as a whole word, then the condition, with an optional trailing "then": "if X > 1 then"
    // gives the condition "X > 1".
    static const QRegularExpression ifLine(QStringLiteral("^if\\b(.*?)(\\bthen)?$"), QRegularExpression::CaseInsensitiveOption);

    // Sections are shared with script.m_sections, so the one being filled stays put while more are
    // added.
    std::shared_ptr<Section> section;
    // Stack of open statement lists: the body, then each open if's branch.
    struct Open {
        // Points into the list that received the if; nothing is pushed to that list while the if
        // is open, so the pointer stays valid.
        Statement *ifStmt;
        bool inElse;
    };
    std::vector<Open> open;
    // The list new statements go to: the section body, or the current branch of the innermost open
    // if.
    auto target = [&]() -> std::vector<Statement> & {
        if (open.empty())
            return section->body;
        Open &o = open.back();
        return o.inElse ? o.ifStmt->elsePart : o.ifStmt->thenPart;
    };
    // Messages carry the section title and the 1-based line number.
    auto report = [&](int line, const QString &msg) {
        if (errors)
            errors->append(QStringLiteral("Skript [%1], Zeile %2: %3")
                               .arg(section ? section->title : QString()).arg(line).arg(msg));
    };
    // An if still open at a new header or at the end is reported with the last line number and
    // closed; its statements are kept.
    auto closeSection = [&]() {
        if (section && !open.empty())
            report(lines.size(), QStringLiteral("endif fehlt"));
        open.clear();
    };

    for (int ln = 0; ln < lines.size(); ++ln) {
        const QString line = lines.at(ln).trimmed();
        const int lineNo = ln + 1;
        if (line.isEmpty() || line.startsWith(QLatin1String("//")))
            continue;
        const auto h = header.match(line);
        if (h.hasMatch()) {
            closeSection();
            section = std::make_shared<Section>();
            section->title = h.captured(1);
            // A repeated title points the index at the later section; both stay in m_sections.
            script.m_index.insert(section->title.toLower(), static_cast<int>(script.m_sections.size()));
            script.m_sections.push_back(section);
            continue;
        }
        // Statements before the first header are reported and skipped.
        if (!section) {
            if (errors)
                errors->append(QStringLiteral("Skript, Zeile %1: Anweisung außerhalb eines Abschnitts").arg(lineNo));
            continue;
        }
        // A second else for the same if, or an else with no open if, is reported.
        if (line.compare(QLatin1String("else"), Qt::CaseInsensitive) == 0) {
            if (open.empty() || open.back().inElse)
                report(lineNo, QStringLiteral("else ohne if"));
            else
                open.back().inElse = true;
            continue;
        }
        if (line.compare(QLatin1String("endif"), Qt::CaseInsensitive) == 0
            || line.compare(QLatin1String("endif;"), Qt::CaseInsensitive) == 0) {
            if (open.empty())
                report(lineNo, QStringLiteral("endif ohne if"));
            else
                open.pop_back();
            continue;
        }
        const auto m = ifLine.match(line);
        if (m.hasMatch()) {
            QString msg;
            auto cond = TExpression::Compile(m.captured(1).trimmed(), &msg);
            Statement st;
            st.kind = Statement::If;
            st.line = lineNo;
            // A condition that fails to compile still opens the if with an empty expression, so
            // its else and endif match; Run then skips it with both branches.
            if (!cond) {
                report(lineNo, msg);
                // keep the structure so that else/endif still match
            } else {
                st.expr = std::move(*cond);
            }
            // At most 50 ifs may be open at once.
            if (open.size() >= 50) {
                report(lineNo, QStringLiteral("if ist zu tief verschachtelt"));
                continue;
            }
            auto &list = target();
            list.push_back(std::move(st));
            open.push_back({&list.back(), false});
            continue;
        }
        // A trailing ';' is dropped; whether the call is a valid statement is checked only when it
        // runs.
        QString stmtText = line;
        if (stmtText.endsWith(QLatin1Char(';')))
            stmtText.chop(1);
        QString msg;
        auto call = TExpression::Compile(stmtText, &msg);
        if (!call) {
            report(lineNo, msg);
            continue;
        }
        Statement st;
        st.kind = Statement::Call;
        st.line = lineNo;
        st.expr = std::move(*call);
        target().push_back(std::move(st));
    }
    closeSection();
    return script;
}

// The key is "object.event" ignoring case, as Parse indexes it.
bool TReportScript::HasSection(const QString &objectName, const QString &event) const
{
    return m_index.contains((objectName + QLatin1Char('.') + event).toLower());
}

namespace {

// Runs statement lists of one section against ctx; messages name the section title and line.
struct ScriptRunner {
    TEvalContext &ctx;
    QStringList *errors;
    const QString &title;

    void Report(int line, const QString &msg)
    {
        if (errors)
            errors->append(QStringLiteral("Skript [%1], Zeile %2: %3").arg(title).arg(line).arg(msg));
    }

    void Run(const std::vector<TReportScript::Statement> &list);
};

} // namespace

// The compiled tree of a statement; null when the statement did not compile.
static const TNode *RootOf(const TExpression &e)
{
    return e.Root();
}

// A section that does not exist does nothing; a repeated title runs the last one parsed.
void TReportScript::Run(const QString &objectName, const QString &event, TEvalContext &ctx, QStringList *errors) const
{
    const int idx = m_index.value((objectName + QLatin1Char('.') + event).toLower(), -1);
    if (idx < 0)
        return;
    const Section &s = *m_sections[static_cast<size_t>(idx)];
    ScriptRunner runner{ctx, errors, s.title};
    runner.Run(s.body);
}

namespace {

// Runs statements in order; a failing statement is reported and the next one still runs.
void ScriptRunner::Run(const std::vector<TReportScript::Statement> &list)
{
    for (const auto &st : list) {
        const TNode *root = RootOf(st.expr);
        if (!root)
            continue;   // a statement that did not compile (reported at parse time)
        QString msg;
        // A condition that fails or is no truth value is reported and both branches are skipped.
        if (st.kind == TReportScript::Statement::If) {
            Evaluator ev{ctx, &msg};
            auto b = ev.Bool(ev.Eval(*root));
            if (ev.failed || !b) {
                Report(st.line, msg);
                continue;
            }
            // Recurses once per nested if, at most 50 deep as Parse allows.
            Run(*b ? st.thenPart : st.elsePart);
            continue;
        }
        // Only SETVAR and SETFONTCOLOR calls act as statements; any other expression, even a valid
        // one, is reported. kFunctions gives both exactly two arguments, so args[0] and args[1]
        // exist.
        if (root->kind != NodeKind::Call || (root->a != QLatin1String("SETVAR") && root->a != QLatin1String("SETFONTCOLOR"))) {
            Report(st.line, QStringLiteral("Unbekannte Anweisung"));
            continue;
        }
        Evaluator ev{ctx, &msg};
        const QVariant first = ev.Eval(*root->args[0]);
        const QVariant second = ev.Eval(*root->args[1]);
        if (ev.failed) {
            Report(st.line, msg);
            continue;
        }
        if (root->a == QLatin1String("SETVAR")) {
            // SETVAR(name, value) stores the value under the first argument's text.
            ctx.SetVar(ValueToText(first), second);
            continue;
        }
        // The colour may be a QColor (a bare colour name), a number stored blue-green-red so that
        // 255 gives red 255, green 0, blue 0, or text naming a colour.
        QColor color;
        if (second.metaType().id() == QMetaType::QColor) {
            color = second.value<QColor>();
        } else if (IsNumeric(second)) {
            const qlonglong bgr = second.toLongLong();   // a colour number stored blue-green-red
            color = QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
        } else {
            color = ColorFromName(ValueToText(second));
        }
        if (!color.isValid()) {
            Report(st.line, QStringLiteral("Unbekannte Farbe '%1'").arg(ValueToText(second)));
            continue;
        }
        // The context reports false when no element has that name.
        if (!ctx.SetFontColor(ValueToText(first), color))
            Report(st.line, QStringLiteral("Element '%1' nicht gefunden").arg(ValueToText(first)));
    }
}

} // namespace

} // namespace orvo::report
