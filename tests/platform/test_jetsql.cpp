// Access's SQL on SQLite: the functions every connection knows and the
// rewrite of date literals and Left/Right, with Access's results.
#include "platform/jetsql.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <gtest/gtest.h>

using namespace orvo;

namespace {

class JetSql : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(db::JetFunktionenAnmelden(db));
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE t (Name TEXT, Datum TEXT, Zahl REAL, Leer TEXT)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO t VALUES ('Müller-Lüdenscheidt', '2024-12-10T10:30:00', -2.5, NULL)")));
    }
    void TearDown() override
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    // The first value of the statement (rewritten as the console does), as
    // text: numbers as SQLite gives them, "NULL", or "Fehler: <engine text>".
    QString Wert(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.exec(db::JetSqlUmschreiben(sql)) || !q.next())
            return QStringLiteral("Fehler: ") + q.lastError().databaseText();
        const QVariant v = q.value(0);
        if (v.isNull())
            return QStringLiteral("NULL");
        if (v.typeId() == QMetaType::Double)
            return QString::number(v.toDouble(), 'g', 15) + QStringLiteral(" (Zahl)");
        return v.toString();
    }

    QString m_name = QStringLiteral("jet_") + QUuid::createUuid().toString(QUuid::Id128);
};

} // namespace

TEST_F(JetSql, FunctionsGiveAccesssResults)
{
    const std::pair<const char *, const char *> faelle[] = {
        // Mid: 1-based, the rest without a length, nothing past the end.
        {"SELECT Mid('Schützenfest', 4, 5)", "ützen"},
        {"SELECT MID('Schützenfest', 9)", "fest"},
        {"SELECT Mid('abc', 5, 2)", ""},
        {"SELECT Mid(NULL, 1, 2)", "NULL"},
        {"SELECT Mid(12345, 2, 3)", "234"},
        {"SELECT Mid('abc', 0, 1)", "Fehler: Ungültiges Argument von Mid: Start 0"},
        {"SELECT Mid('abc', 1, -1)", "Fehler: Ungültiges Argument von Mid: Länge -1"},
        // Left and Right (key words of SQLite's joins): rewritten to calls.
        {"SELECT Left('Schützenfest', 7)", "Schütze"},
        {"SELECT right('Schützenfest', 4)", "fest"},
        {"SELECT LEFT ('abc', 9)", "abc"},
        {"SELECT Left(Leer, 2) FROM t", "NULL"},
        {"SELECT Right('abc', -1)", "Fehler: Ungültiges Argument von Right: Länge -1"},
        // Len: characters; NULL stays NULL.
        {"SELECT Len('Müller')", "6"},
        // Positions and lengths count characters: an emoji is one, never cut.
        {"SELECT Len('Ziel 🎯!')", "7"},
        {"SELECT Left('🎯🎯x', 1) || '|' || Right('x🎯', 1) || '|' || Mid('a🎯b', 2, 1) || '|' || Mid('a🎯b', 3)",
         "🎯|🎯|🎯|b"},
        {"SELECT Left('🎯', 5) || Right('🎯', 5) || Mid('🎯', 1, 9)", "🎯🎯🎯"},
        {"SELECT InStr('🎯a🎯b', 'B') || '|' || InStr(3, '🎯a🎯b', '🎯') || '|' || InStr(4, '🎯a🎯b', '🎯')", "4|3|0"},
        {"SELECT Len(Leer) FROM t", "NULL"},
        {"SELECT Len(''), Len(2.5)", "0"},
        // InStr: 1-based, 0 when missing, letter case ignored unless compare 0.
        {"SELECT InStr('Schützenfest', 'FEST')", "9"},
        {"SELECT InStr('Schützenfest', 'x')", "0"},
        {"SELECT InStr(6, 'abcabc', 'b')", "0"},
        {"SELECT InStr(3, 'abcabc', 'B')", "5"},
        {"SELECT InStr(1, 'abcabc', 'B', 0)", "0"},
        {"SELECT InStr(1, 'abcabc', 'B', 1)", "2"},
        {"SELECT InStr(2, 'abc', '')", "2"},
        {"SELECT InStr('', 'a')", "0"},
        {"SELECT InStr(Leer, 'a') FROM t", "NULL"},
        {"SELECT InStr(0, 'abc', 'a')", "Fehler: Ungültiges Argument von InStr: Start 0"},
        // UCase, LCase, Trim (spaces only), IIf.
        {"SELECT UCase('Müller')", "MÜLLER"},
        {"SELECT LCase('ÄRGER')", "ärger"},
        {"SELECT UCase(Leer) FROM t", "NULL"},
        {"SELECT Trim('  a b  ') || '|'", "a b|"},
        {"SELECT Trim(char(9) || 'a ') || '|'", "\ta|"},
        {"SELECT IIf(Zahl < 0, 'negativ', 'positiv') FROM t", "negativ"},
        {"SELECT IIf(Leer = 'x', 'ja', 'nein') FROM t", "nein"},
        // Nz: the value, the replacement, or '' for NULL.
        {"SELECT Nz(Leer, 'keiner') FROM t", "keiner"},
        {"SELECT Nz(Name, 'keiner') FROM t", "Müller-Lüdenscheidt"},
        {"SELECT Nz(Leer) || '|' FROM t", "|"},
        {"SELECT Nz(Leer, 0) + 5 FROM t", "5"},
        // Val: the leading number, a point as decimal point, blanks skipped.
        {"SELECT Val('12 Ringe')", "12 (Zahl)"},
        {"SELECT Val(' 1 2.5x')", "12.5 (Zahl)"},
        {"SELECT Val('1,5')", "1 (Zahl)"},
        {"SELECT Val('-3.5e2')", "-350 (Zahl)"},
        {"SELECT Val('abc')", "0 (Zahl)"},
        {"SELECT Val('&H1F')", "31 (Zahl)"},
        {"SELECT Val(Leer) FROM t", "NULL"},
        // CStr: numbers with a decimal comma.
        {"SELECT CStr(Zahl) FROM t", "-2,5"},
        {"SELECT CStr(7)", "7"},
        {"SELECT CStr(1.0 / 3)", "0,333333333333333"},
        // CInt: halves to even; CDbl: numbers as people write them.
        {"SELECT CInt(2.5)", "2"},
        {"SELECT CInt(3.5)", "4"},
        {"SELECT CInt(-2.5)", "-2"},
        {"SELECT CInt('2,6')", "3"},
        {"SELECT CInt('Pokal')", "Fehler: Typen unverträglich: CInt('Pokal')"},
        {"SELECT CDbl('1.234,5')", "1234.5 (Zahl)"},
        {"SELECT CDbl('25,00')", "25 (Zahl)"},
        {"SELECT CDbl('12.5')", "12.5 (Zahl)"},
        {"SELECT CDbl(3)", "3 (Zahl)"},
        {"SELECT CDbl('')", "Fehler: Typen unverträglich: CDbl('')"},
        {"SELECT CDbl(Leer) FROM t", "NULL"},
        // Int: rounded down.
        {"SELECT Int(Zahl) FROM t", "-3"},
        {"SELECT Int(2.7)", "2"},
        {"SELECT Int('7,9')", "7"},
        {"SELECT Int(Leer) FROM t", "NULL"},
        // Year, Month, Day of stored dates, German dates and date numbers.
        {"SELECT Year(Datum) FROM t", "2024"},
        {"SELECT Month(Datum) FROM t", "12"},
        {"SELECT Day(Datum) FROM t", "10"},
        {"SELECT Day('2024-02-29')", "29"},
        {"SELECT Month('24.12.2015')", "12"},
        {"SELECT Year(45000)", "2023"},
        {"SELECT Year(Leer) FROM t", "NULL"},
        {"SELECT Year('kein Datum')", "Fehler: Typen unverträglich: Year('kein Datum')"},
        {"SELECT Day('2024-02-30')", "Fehler: Typen unverträglich: Day('2024-02-30')"},
    };
    for (const auto &[sql, erwartet] : faelle)
        EXPECT_EQ(Wert(QString::fromUtf8(sql)).toStdString(), std::string(erwartet)) << sql;
}

TEST_F(JetSql, NowIsTheLocalTimeAsStored)
{
    const QDateTime vorher = QDateTime::currentDateTime().addSecs(-1);
    const QString jetzt = Wert(QStringLiteral("SELECT Now()"));
    const QDateTime gelesen = QDateTime::fromString(jetzt, QStringLiteral("yyyy-MM-dd'T'hh:mm:ss"));
    ASSERT_TRUE(gelesen.isValid()) << jetzt.toStdString();
    EXPECT_GE(gelesen, vorher);
    EXPECT_LE(gelesen, QDateTime::currentDateTime().addSecs(1));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Year(Now())")), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(Wert(QStringLiteral("SELECT count(*) FROM t WHERE Datum < Now()")), QStringLiteral("1"));
}

// What reads the clock or places a two-digit year relative to today gives
// another answer tomorrow: SQLite must not keep it in an index.
TEST_F(JetSql, ClockAndTodayFunctionsAreNotDeterministic)
{
    for (const char *ausdruck : {"Now()", "Year(Datum)", "Month(Datum)", "Day(Datum)"}) {
        const QString antwort = Wert(QStringLiteral("CREATE INDEX i ON t (%1)").arg(QLatin1String(ausdruck)));
        EXPECT_TRUE(antwort.contains(QLatin1String("non-deterministic"))) << ausdruck << ": " << antwort.toStdString();
    }
    EXPECT_EQ(Wert(QStringLiteral("SELECT Month('24.12.15')")), QStringLiteral("12"));
}

// The rewrite touches date literals and calls of Left/Right outside quotes and
// comments, and nothing else.
TEST(JetSqlUmschreiben, DateLiteralsAndLeftRightOutsideQuotesAndComments)
{
    const std::pair<const char *, const char *> faelle[] = {
        {"SELECT * FROM Scheiben WHERE AE_datum >= #12/4/2024#", "SELECT * FROM Scheiben WHERE AE_datum >= '2024-12-04'"},
        {"WHERE d < #1/31/2025 18:30#", "WHERE d < '2025-01-31T18:30:00'"},
        {"WHERE d < #1/31/2025 6:30:15 PM#", "WHERE d < '2025-01-31T18:30:15'"},
        {"WHERE d = #12/24/2015 00:00:00#", "WHERE d = '2015-12-24'"},
        {"WHERE d = #12/24/15# OR d = #1/1/30#", "WHERE d = '2015-12-24' OR d = '1930-01-01'"},
        {"WHERE d = #2015-12-24#", "WHERE d = '2015-12-24'"},
        {"BETWEEN #1/1/2024# AND#12/31/2024#", "BETWEEN '2024-01-01' AND'2024-12-31'"},
        // Left alone: quoted text, quoted names, comments, no date, another line.
        {"SELECT '#12/4/2024#', \"#1/1/2000#\", [#2/2/2002#]", "SELECT '#12/4/2024#', \"#1/1/2000#\", [#2/2/2002#]"},
        {"SELECT 'it''s #1/1/2000#' -- #1/1/2000#\n, 1 /* #2/2/2002# */",
         "SELECT 'it''s #1/1/2000#' -- #1/1/2000#\n, 1 /* #2/2/2002# */"},
        {"WHERE d = #13/1/2024# OR n = #x#", "WHERE d = #13/1/2024# OR n = #x#"},
        {"WHERE d = #1/1/2024\n#", "WHERE d = #1/1/2024\n#"},
        // Access's InStr: written so, in another spelling than SQLite's, or
        // with three or four arguments; SQLite's instr(a, b) stays.
        {"SELECT InStr(Name, 'x'), INSTR(Name,'x'), Instr (3, Name, 'x', 0) FROM t",
         "SELECT JetInStr(Name, 'x'), JetInStr(Name,'x'), JetInStr (3, Name, 'x', 0) FROM t"},
        {"SELECT instr(Name, ','), instr(2, Name, ','), instr(substr(Name, 2), 'a') FROM t",
         "SELECT instr(Name, ','), JetInStr(2, Name, ','), instr(substr(Name, 2), 'a') FROM t"},
        {"SELECT instr('a,b', ','), instr(('(x'), 'y', 1), instr([a,b], \"c,d\", 'e')",
         "SELECT instr('a,b', ','), JetInStr(('(x'), 'y', 1), JetInStr([a,b], \"c,d\", 'e')"},
        {"SELECT t.InStr, 'InStr(1)', :instr, InStrx(a) FROM t", "SELECT t.InStr, 'InStr(1)', :instr, InStrx(a) FROM t"},
        // Left and Right: only calls become quoted names.
        {"SELECT Left(Name, 3), RIGHT (Name,2) FROM t", "SELECT [Left](Name, 3), [RIGHT] (Name,2) FROM t"},
        {"SELECT * FROM a LEFT JOIN b ON a.x = b.x RIGHT OUTER JOIN c USING (y)",
         "SELECT * FROM a LEFT JOIN b ON a.x = b.x RIGHT OUTER JOIN c USING (y)"},
        {"SELECT t.Left, 'Left(1)', [Left](x), Lefty(x), :left FROM t", "SELECT t.Left, 'Left(1)', [Left](x), Lefty(x), :left FROM t"},
        {"", ""},
    };
    for (const auto &[vorher, nachher] : faelle)
        EXPECT_EQ(db::JetSqlUmschreiben(QString::fromUtf8(vorher)).toStdString(), std::string(nachher)) << vorher;
}

// A date literal selects what Access selected: a day's stored times from
// its midnight on, up to the next day's midnight.
TEST_F(JetSql, DateLiteralsCompareWithStoredDates)
{
    const std::pair<const char *, const char *> faelle[] = {
        {"SELECT count(*) FROM t WHERE Datum >= #12/10/2024#", "1"},
        {"SELECT count(*) FROM t WHERE Datum < #12/11/2024#", "1"},
        {"SELECT count(*) FROM t WHERE Datum < #12/10/2024#", "0"},
        {"SELECT count(*) FROM t WHERE Datum >= #12/10/2024 10:30#", "1"},
        {"SELECT count(*) FROM t WHERE Datum > #12/10/2024 10:30:01#", "0"},
        {"SELECT Year(#7/4/1999#)", "1999"},
    };
    for (const auto &[sql, erwartet] : faelle)
        EXPECT_EQ(Wert(QString::fromUtf8(sql)).toStdString(), std::string(erwartet)) << sql;
}

TEST(JetSqlAnmelden, ANonSqliteOrClosedConnectionIsRefused)
{
    EXPECT_FALSE(db::JetFunktionenAnmelden(QSqlDatabase()));
    EXPECT_EQ(db::SqliteHandle(QSqlDatabase()), nullptr);
    db::JetFunktionenAnmelden(static_cast<sqlite3 *>(nullptr));   // nothing happens
}
