// The expression language and the event scripts of report designs.
#include "platform/report/reportdata.h"
#include "platform/report/reportexpr.h"

#include <gtest/gtest.h>

using namespace orvo::report;

namespace {

// The evaluation context offers one dataset, Query1 with a single row, one variable named ANZGOLD,
// and one element that accepts font colors. Its clock is fixed so that Now() and Date() give
// stable text.
class FixedContext : public TEvalContext {
public:
    FixedContext()
    {
        q.SetName(QStringLiteral("Query1"));
        // There are seven columns. Leer is null, Datum holds ISO date text, and Text holds numeric
        // text.
        q.SetColumns({QStringLiteral("Rang"), QStringLiteral("E1"), QStringLiteral("Nachname"), QStringLiteral("Vorname"),
                      QStringLiteral("Leer"), QStringLiteral("Datum"), QStringLiteral("Text")});
        q.AddRow({3, 1234.56, QStringLiteral("Müller"), QStringLiteral("Jörg"), QVariant(), QStringLiteral("2026-03-07"),
                  QStringLiteral("12.5")});
    }
    // The dataset name is compared without regard to case. The error pointer must not be null. The
    // messages are the ones ErrorsAreMessagesNotExceptions expects.
    std::optional<QVariant> FieldValue(const QString &dataset, const QString &field, QString *error) override
    {
        if (dataset.compare(QLatin1String("Query1"), Qt::CaseInsensitive) != 0) {
            *error = QStringLiteral("Unbekannte Datenmenge '%1'").arg(dataset);
            return std::nullopt;
        }
        const int col = q.ColumnIndex(field);
        if (col < 0) {
            *error = QStringLiteral("Unbekanntes Feld '%1.%2'").arg(dataset, field);
            return std::nullopt;
        }
        return q.Value(col);
    }
    // Only the exact name ANZGOLD is answered, as the string "0". Every other name gives nullopt;
    // for "wasistdas" the tests expect this to end as an unknown identifier error.
    std::optional<QVariant> Variable(const QString &name) override
    {
        if (name == QLatin1String("ANZGOLD"))
            return QVariant(QStringLiteral("0"));
        return std::nullopt;
    }
    // Only QRDBText4 is accepted, and each color is recorded in call order. Any other name returns
    // false, which the script test expects to be reported as an element that was not found.
    bool SetFontColor(const QString &element, const QColor &color) override
    {
        if (element != QLatin1String("QRDBText4"))
            return false;
        colors.append(color);
        return true;
    }
    QDateTime Now() const override { return QDateTime(QDate(2026, 12, 13), QTime(18, 5, 0)); }

    // The dataset is public so that tests can replace its rows between calls.
    TReportDataset q;
    QList<QColor> colors;
};

// Compiles and evaluates in a fresh context. "<compile error>" and "<error>" tell a parse failure
// from an evaluation failure. Passing the error pointer is optional.
QString Eval(const QString &text, QString *error = nullptr)
{
    FixedContext ctx;
    QString err;
    auto e = TExpression::Compile(text, &err);
    if (!e) {
        if (error)
            *error = err;
        return QStringLiteral("<compile error>");
    }
    const QVariant v = e->Evaluate(ctx, &err);
    if (error)
        *error = err;
    // Results are formatted with an empty mask: numbers get a decimal comma and booleans print as
    // True.
    return err.isEmpty() ? FormatValue(v, QString()) : QStringLiteral("<error>");
}

} // namespace

TEST(ReportExpression, ValuesAndMasks)
{
    struct Case {
        const char *expr;
        const char *result;
    };
    // Two rounding rules meet here. formatnumeric('###0', 2.5) gives "3" (halves up), while
    // Round(2.5) gives "2" (halves to even). As a worked example, '#,##0.0' on 1234.56 groups with
    // a dot, rounds to one place and gives "1.234,6".
    const Case cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"7 / 2", "3,5"},
        {"-Query1.Rang + 10", "7"},
        {"Query1.Nachname + ', ' + Query1.Vorname", "Müller, Jörg"},
        {"query1.NACHNAME", "Müller"},                                // names without regard to case
        {"formatnumeric('#,##0.0', Query1.E1)", "1.234,6"},
        {"formatnumeric('##0.00 €', 12.5)", "12,50 €"},
        {"formatnumeric('###0', 2.5)", "3"},
        {"formatnumeric('##0.0', Query1.Leer)", "0,0"},               // null is 0 in numbers
        {"IF(Query1.E1 < 5000, formatnumeric('#,##0.0', Query1.E1), ' ')", "1.234,6"},
        {"IF(Query1.E1 < 1000, formatnumeric('#,##0.0', Query1.E1), ' ')", " "},
        {"IF(Query1.Rang = 3, 'drei', 'andere')", "drei"},
        {"Query1.Rang >= 3 and not (Query1.Rang > 3)", "True"},
        {"Query1.Rang < 2 or Query1.Nachname = 'MÜLLER'", "True"},      // text compares without case
        {"Query1.Text = 12.5", "True"},                               // numeric text against a number
        {"Query1.Leer + 'x'", "x"},
        {"Upper(Query1.Vorname)", "JÖRG"},
        {"Copy(Query1.Nachname, 2, 3)", "üll"},
        {"Length(Query1.Nachname)", "6"},
        {"Trim('  a  ')", "a"},
        {"Pretty('mEIER')", "Meier"},
        {"Round(2.5)", "2"},                                          // halves to even
        {"Round(3.5)", "4"},
        {"Int(-3.7)", "-3"},
        {"FormatDateTime('dd.mm.yyyy', Query1.Datum)", "07.03.2026"},
        {"FormatDateTime('dddd, d. mmmm yy', Query1.Datum)", "Samstag, 7. März 26"},
        {"FormatDateTime('hh:mm', Now())", "18:05"},                  // minutes after hours
        {"DateToStr(Date())", "13.12.2026"},
        {"Year(Query1.Datum)", "2026"},
        {"Query1.Datum", "07.03.2026"},                               // stored ISO dates show German
        {"ANZGOLD", "0"},                                             // answered by the caller
        {"IsNull(Query1.Leer)", "True"},
        {"'It''s'", "It's"},
        {"Str(Query1.E1)", "1234,56"},
    };
    for (const Case &c : cases) {
        QString err;
        EXPECT_EQ(Eval(QString::fromUtf8(c.expr), &err).toStdString(), std::string(c.result)) << c.expr << " " << err.toStdString();
    }
}

TEST(ReportExpression, ErrorsAreMessagesNotExceptions)
{
    struct Case {
        const char *expr;
        const char *message;
    };
    const Case cases[] = {
        {"1 +", "Unerwartetes Ende des Ausdrucks"},
        {"Foo(1)", "Unbekannte Funktion 'Foo'"},
        {"IF(1, 2)", "Falsche Anzahl von Argumenten für IF"},
        {"Query1.Gibtsnicht", "Unbekanntes Feld 'Query1.Gibtsnicht'"},
        {"Query9.Rang", "Unbekannte Datenmenge 'Query9'"},
        {"1 / 0", "Division durch Null"},
        {"Query1.Nachname * 2", "'Müller' ist keine Zahl"},
        {"'offen", "Text ohne schließendes Anführungszeichen an Position 1"},
        {"(1 + 2", "')' erwartet an Position 7"},
        {"wasistdas", "Unbekannter Bezeichner 'wasistdas'"},
        {"1 # 2", "Unerwartetes Zeichen '#' an Position 3"},
    };
    // The returned marker is ignored; only the message text is compared.
    for (const Case &c : cases) {
        QString err;
        Eval(QString::fromUtf8(c.expr), &err);
        EXPECT_EQ(err.toStdString(), std::string(c.message)) << c.expr;
    }
}

TEST(ReportExpression, AggregatesCountWhatIsAccumulated)
{
    FixedContext ctx;
    QString err;
    auto sum = TExpression::Compile(QStringLiteral("Sum(Query1.E1)"), &err);
    auto cnt = TExpression::Compile(QStringLiteral("Count()"), &err);
    auto avg = TExpression::Compile(QStringLiteral("Avg(Query1.Rang)"), &err);
    auto mx = TExpression::Compile(QStringLiteral("Max(Query1.Rang) + Min(Query1.Rang)"), &err);
    ASSERT_TRUE(sum && cnt && avg && mx);
    EXPECT_TRUE(sum->HasAggregates());
    // Dataset names come back lower-cased: "Query1" becomes "query1".
    EXPECT_EQ(sum->AggregateDatasets(), QStringList{QStringLiteral("query1")});
    // Three rows are simulated by replacing the only row before each Accumulate call. The values
    // fill only the first two columns, Rang and E1.
    for (int rang : {3, 5, 10}) {
        ctx.q.ClearRows();
        ctx.q.AddRow({rang, rang * 1.5});
        for (auto *e : {&*sum, &*cnt, &*avg, &*mx})
            ASSERT_TRUE(e->Accumulate(ctx, &err)) << err.toStdString();
    }
    // E1 is 4.5 + 7.5 + 15 = 27. Count gives 3, Avg(Rang) is (3+5+10)/3 = 6, and Max + Min is 10 +
    // 3 = 13.
    EXPECT_DOUBLE_EQ(sum->Evaluate(ctx, &err).toDouble(), 27.0);
    EXPECT_DOUBLE_EQ(cnt->Evaluate(ctx, &err).toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(avg->Evaluate(ctx, &err).toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(mx->Evaluate(ctx, &err).toDouble(), 13.0);
    // Only the sum is reset, and after the reset it evaluates to 0.
    sum->ResetAggregates();
    EXPECT_DOUBLE_EQ(sum->Evaluate(ctx, &err).toDouble(), 0.0);
}

TEST(ReportExpression, FormatValueForFields)
{
    EXPECT_EQ(FormatValue(1234.5, QStringLiteral("#,##0.00")), QStringLiteral("1.234,50"));
    // Numeric text is formatted like a number: 17.25 with one decimal, halves up, gives "17,3".
    EXPECT_EQ(FormatValue(QStringLiteral("17.25"), QStringLiteral("##0.0")), QStringLiteral("17,3"));   // numeric text
    EXPECT_EQ(FormatValue(QVariant(qlonglong(42)), QString()), QStringLiteral("42"));
    EXPECT_EQ(FormatValue(2.5, QString()), QStringLiteral("2,5"));
    EXPECT_EQ(FormatValue(QStringLiteral("2026-01-02"), QStringLiteral("dd.mm.yy")), QStringLiteral("02.01.26"));
    EXPECT_EQ(FormatValue(QStringLiteral("2026-01-02 08:30:00"), QString()), QStringLiteral("02.01.2026 08:30:00"));
    // Text that is not numeric ignores a numeric mask, and null gives an empty string.
    EXPECT_EQ(FormatValue(QStringLiteral("Text"), QStringLiteral("##0")), QStringLiteral("Text"));
    EXPECT_EQ(FormatValue(QVariant(), QStringLiteral("##0")), QString());
}

TEST(ReportScript, TeamListScriptGreysMembersBeyondTheCount)
{
    // Sections are [Band.Event] headers with CRLF line ends. The indentation before endif does not
    // matter.
    const QString script = QStringLiteral(
        "[Groupband.BeforePrint]\r\n"
        "setvar('e_rang',0)\r\n"
        "[QuickReport.BeforePrint]\r\n"
        "setvar('anzahl',Query1.Rang)\r\n"
        "[Detailband.BeforePrint]\r\n"
        "setvar('e_rang',getvar('e_rang')+1)\r\n"
        "if (getvar('e_rang')>getvar('Anzahl'))\r\n"
        "    SetFontColor('QRDBText4',gray)\r\n"
        "else\r\n"
        "    SetFontColor('QRDBText4',Black)\r\n"
        "  endif\r\n");
    QStringList errors;
    const TReportScript s = TReportScript::Parse(script, &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    FixedContext ctx;   // Query1.Rang = 3 counting members
    // Band, event and variable names match without regard to case: groupband, e_rang and Anzahl
    // against E_RANG, Groupband and anzahl.
    s.Run(QStringLiteral("QuickReport"), QStringLiteral("BeforePrint"), ctx, &errors);
    s.Run(QStringLiteral("groupband"), QStringLiteral("beforeprint"), ctx, &errors);
    // Traced: anzahl is 3 and e_rang starts at 0. The four runs raise e_rang to 1, 2, 3 and 4.
    // Only the fourth run has e_rang > 3, so colors are black, black, black, then gray.
    for (int i = 0; i < 4; ++i)
        s.Run(QStringLiteral("Detailband"), QStringLiteral("BeforePrint"), ctx, &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(ctx.colors.size(), 4);
    EXPECT_EQ(ctx.colors[2], QColor(Qt::black));
    // The name gray maps to 128,128,128.
    EXPECT_EQ(ctx.colors[3], QColor(0x80, 0x80, 0x80));
    EXPECT_DOUBLE_EQ(ctx.GetVar(QStringLiteral("E_RANG")).toDouble(), 4.0);
}

TEST(ReportScript, ErrorsNameSectionAndLine)
{
    QStringList errors;
    const TReportScript s = TReportScript::Parse(QStringLiteral("[Detailband.BeforePrint]\n"
                                                                "setvar('a', 1 +)\n"
                                                                "SetFontColor('Fehlt', Red)\n"
                                                                "Upper('x')\n"
                                                                "else\n"),
                                                 &errors);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0], QStringLiteral("Skript [Detailband.BeforePrint], Zeile 2: Unerwartetes Zeichen ')' an Position 16"));
    EXPECT_EQ(errors[1], QStringLiteral("Skript [Detailband.BeforePrint], Zeile 5: else ohne if"));
    FixedContext ctx;
    errors.clear();
    s.Run(QStringLiteral("Detailband"), QStringLiteral("BeforePrint"), ctx, &errors);
    // Running continues past a failing line, so both failures are reported: an unknown element,
    // and a bare function call that is not a statement.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0], QStringLiteral("Skript [Detailband.BeforePrint], Zeile 3: Element 'Fehlt' nicht gefunden"));
    EXPECT_EQ(errors[1], QStringLiteral("Skript [Detailband.BeforePrint], Zeile 4: Unbekannte Anweisung"));
}

TEST(ReportData, ParametersAreBoundByPosition)
{
    QStringList occ;
    // Each :name outside single quotes, brackets, double quotes and -- comments becomes a ?.
    EXPECT_EQ(PositionalSql(QStringLiteral("select ':x', [a:b], \"c:d\" from t where a=:id and b = :Id -- :no\n and c=:c2"), &occ),
              QStringLiteral("select ':x', [a:b], \"c:d\" from t where a=? and b = ? -- :no\n and c=?"));
    // Names are recorded in order of appearance, keeping their case and repetitions (id and Id),
    // because binding is by position.
    EXPECT_EQ(occ, (QStringList{QStringLiteral("id"), QStringLiteral("Id"), QStringLiteral("c2")}));
}

TEST(ReportExpression, HostileInputIsRefusedNotCrashing)
{
    QString err;
    Eval(QString(1000, QLatin1Char('(')) + QStringLiteral("1") + QString(1000, QLatin1Char(')')), &err);
    // A thousand nested parentheses exceed the depth limit.
    EXPECT_EQ(err, QStringLiteral("Ausdruck ist zu tief verschachtelt"));
    Eval(QString(100000, QLatin1Char('-')) + QStringLiteral("1"), &err);
    // Unary minus signs also count toward nesting depth.
    EXPECT_EQ(err, QStringLiteral("Ausdruck ist zu tief verschachtelt"));
    // 150 levels are accepted, so the limit for parentheses lies above 150 and below 1000.
    EXPECT_EQ(Eval(QString(150, QLatin1Char('(')) + QStringLiteral("1") + QString(150, QLatin1Char(')'))), QStringLiteral("1"));
    // Random text never crashes the parser or the evaluator.
    const QString alphabet = QStringLiteral("Query1.E1Rang(),'\"+-*/<>= andornotIF123.5 Sum");
    quint32 seed = 12345;
    for (int n = 0; n < 3000; ++n) {
        QString text;
        // The length, 0 to 39, is taken from the current seed.
        const int len = static_cast<int>(seed % 40);
        for (int k = 0; k < len; ++k) {
            seed = seed * 1103515245u + 12345u;
            // The upper bits of the seed pick each character from the alphabet.
            text += alphabet.at(static_cast<int>((seed >> 16) % static_cast<quint32>(alphabet.size())));
        }
        // Only the absence of a crash is checked here.
        Eval(text, &err);
    }
    QStringList errors;
    QString deepIfs;
    for (int k = 0; k < 200; ++k)
        deepIfs += QStringLiteral("if (1)\n");
    // Two hundred nested ifs without endif must produce at least one error.
    TReportScript::Parse(QStringLiteral("[A.BeforePrint]\n") + deepIfs, &errors);
    EXPECT_FALSE(errors.isEmpty());
}

// Long flat chains build deep trees too; numbers out of range never reach an
// integer conversion or a mask unchecked.
TEST(ReportExpression, LongChainsAndHugeNumbersAreRefusedNotCrashing)
{
    QString err;
    QString chain = QStringLiteral("1");
    for (int k = 0; k < 300000; ++k)
        chain += QStringLiteral("+1");
    // A flat chain of 300000 additions still builds a deep left-leaning tree and is refused with
    // the same message as deep parentheses.
    EXPECT_EQ(Eval(chain, &err), QStringLiteral("<compile error>"));
    EXPECT_EQ(err, QStringLiteral("Ausdruck ist zu tief verschachtelt"));
    QString ands = QStringLiteral("1=1");
    for (int k = 0; k < 300000; ++k)
        ands += QStringLiteral(" and 1=1");
    EXPECT_EQ(Eval(ands, &err), QStringLiteral("<compile error>"));
    // Twenty terms stay well under the limit.
    EXPECT_EQ(Eval(QStringLiteral("1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1"), &err), QStringLiteral("20"));

    // 1E306 and infinity, written as products (the language has no exponents).
    QString big = QStringLiteral("1");
    for (int k = 0; k < 34; ++k)
        big += QStringLiteral("*1000000000");
    const QString inf = QStringLiteral("(%1*%1)").arg(big);
    const QStringList noCrash = {
        QStringLiteral("formatnumeric('#,##0.0', %1)").arg(inf),
        QStringLiteral("formatnumeric('0.00', 0-%1)").arg(inf),
        QStringLiteral("formatnumeric('#,##0', %1)").arg(big),
        QStringLiteral("formatnumeric('#,##0', %1-%1)").arg(inf),
        QStringLiteral("Copy('abc', %1, %1)").arg(big),
        QStringLiteral("Copy('abc', 0-%1, 2)").arg(big),
    };
    // Only the absence of a crash is checked for these.
    for (const QString &text : noCrash)
        Eval(text, &err);
    // Whole numbers beyond 64 bits are an error, not a wrong number.
    const QStringList outOfRange = {
        QStringLiteral("Round(%1)").arg(big),
        QStringLiteral("Round(2.5, %1)").arg(big),
        QStringLiteral("Int(%1)").arg(inf),
        QStringLiteral("Trunc(0-%1)").arg(big),
    };
    // Rounding or truncating a value outside the 64-bit integer range is an evaluation error.
    for (const QString &text : outOfRange)
        EXPECT_EQ(Eval(text, &err), QStringLiteral("<error>")) << text.toStdString();
    // With a digit count, Round keeps that many decimals: 3.14159 becomes "3,14".
    EXPECT_EQ(Eval(QStringLiteral("Round(3.14159, 2)")), QStringLiteral("3,14"));
}

// A caller's dataset whose columns were widened after rows were added
// answers the new columns with null instead of reading past the row.
TEST(ReportData, RowsShorterThanTheColumnsGiveNull)
{
    TReportDataset ds(QStringLiteral("ADS1"));
    ds.SetColumns({QStringLiteral("id")});
    ds.AddRow({7});
    // The columns are widened after the row was added, so the row has only one value.
    ds.SetColumns({QStringLiteral("id"), QStringLiteral("BisRang"), QStringLiteral("BisErg")});
    EXPECT_EQ(ds.Value(QStringLiteral("id")).toInt(), 7);
    // The missing value comes back as an invalid QVariant, that is null.
    EXPECT_FALSE(ds.Value(QStringLiteral("BisErg")).isValid());
}
