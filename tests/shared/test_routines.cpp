/*
 * Checks the shared helper routines one by one with fixed inputs and expected outputs: text
 * padding, club numbers, connection strings, the version stamp, number and date parsing, paper
 * bins and printers, combo selection, ORDER BY replacement and the setup ini. FakeQuery supplies
 * only the members ReplaceOrderBy uses. ExeVersionFromStamp changes the application version and
 * puts it back, so later tests see the original value.
 */
#include "shared/kirmoconsts.h"
#include "shared/fenster/kirmotoolsfenster.h"
#include "shared/kirmotools.h"
#include "shared/tools.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QComboBox>

#include <gtest/gtest.h>

using namespace orvo;

TEST(Routines, PadRightAndClubNumber)
{
    // PadRight fills up to the given length but never cuts: "abcdef" stays whole at length 3.
    EXPECT_EQ(PadRight("ab", '.', 5), "ab...");
    EXPECT_EQ(PadRight("abcdef", '.', 3), "abcdef");
    EXPECT_EQ(PadRight("", ' ', 2), "  ");
    // Club numbers are padded with zeros to six digits; seven digits are kept as they are.
    EXPECT_EQ(FormatClubNumber(5), "000005");
    EXPECT_EQ(FormatClubNumber(123456), "123456");
    EXPECT_EQ(FormatClubNumber(1234567), "1234567");
}

TEST(Routines, SetDataSource)
{
    struct Case { const char *in, *source, *out; };
    // The value after the data source key is replaced whatever the key's letter case, and the key
    // keeps its spelling. When that item is last, a ";" follows the new value. Without the key the
    // result is empty.
    const Case cases[] = {
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;Mode=Share Deny None", "b.mdb",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=b.mdb;Mode=Share Deny None"},
        {"Provider=X;DATA SOURCE=a.mdb", "b.mdb", "Provider=X;DATA SOURCE=b.mdb;"},
        {"Provider=X;data source=a.mdb;", "/srv/b.mdb", "Provider=X;data source=/srv/b.mdb;"},
        {"Provider=X;Mode=Read", "b.mdb", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SetDataSource(c.in, c.source), QString::fromUtf8(c.out)) << c.in;
}

TEST(Routines, ExeVersionFromStamp)
{
    const QString saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion("1.02.3.0004");
    EXPECT_EQ(GetExeVersion(), "1.2.3.4");
    QCoreApplication::setApplicationVersion("");
    EXPECT_EQ(GetExeVersion(), "");
    QCoreApplication::setApplicationVersion(saved);
}

TEST(Routines, NumbersTextsAndNames)
{
    EXPECT_EQ(StrToIntOrZero("42"), 42);
    EXPECT_EQ(StrToIntOrZero("-7"), -7);
    // Text that is not a plain integer, such as "4,2", and a number too large for int both give 0.
    EXPECT_EQ(StrToIntOrZero("4,2"), 0);
    EXPECT_EQ(StrToIntOrZero(""), 0);
    EXPECT_EQ(StrToIntOrZero("12345678901234"), 0);
    EXPECT_EQ(FindSqlLine("order by", {"SELECT *", "FROM Starter", "Order By Name"}), 2);
    EXPECT_EQ(FindSqlLine("ORDER BY", {"SELECT *"}), -1);
    struct Strip { const char *in, *out; };
    // Only the last extension is removed ("a.b.c" becomes "a.b"); ".pdf" is kept whole because
    // nothing precedes its dot.
    for (const Strip &c : {Strip{"list.pdf", "list"}, Strip{"list", "list"}, Strip{".pdf", ".pdf"}, Strip{"a.b.c", "a.b"}})
        EXPECT_EQ(StripExtension(c.in), QString::fromUtf8(c.out)) << c.in;
    TKirmoConsts k;
    SetExportFileName(k, "Rangliste");
    EXPECT_EQ(k.ExportDateiVorgabe, "Rangliste");
}

TEST(Routines, DateToAccessLiteral)
{
    // Day.month.year becomes #month/day/year#, with the time added when one is given; a two-digit
    // year stays two digits.
    EXPECT_EQ(DateToAccessLiteral("24.12.2015", "18:30"), "#12/24/2015 18:30#");
    EXPECT_EQ(DateToAccessLiteral("24.12.15"), "#12/24/15#");
}

TEST(Routines, ValidDatesAndTimes)
{
    struct Case { const char *text; bool dateTime; bool time; };
    // "18.30" is accepted only as a time, and "31.02.2015" fails because that day does not exist.
    const Case cases[] = {
        {"24.12.2015", true, false},
        {"24.12.2015 18:30", true, false}, // the first "." becomes ":"
        {"18:30", true, true},
        {"18.30", false, true},
        {"31.02.2015", false, false},
        {"25:00", false, false},
        {"", false, false},
        {"heute", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IsValidDateTime(c.text), c.dateTime) << c.text;
        EXPECT_EQ(IsValidTime(c.text), c.time) << c.text;
    }
}

TEST(Routines, PaperBinsAndPrinters)
{
    // Bin names are matched without regard to letter case; an unknown name gives 0.
    EXPECT_EQ(PaperBinIndex("First"), 0);
    EXPECT_EQ(PaperBinIndex("upper"), 1);
    EXPECT_EQ(PaperBinIndex("LAST"), 13);
    EXPECT_EQ(PaperBinIndex("Cassette"), 12);
    EXPECT_EQ(PaperBinIndex("Schacht 9"), 0) << "unknown names use the printer's default bin";
    const QStringList printers{"Buero", "Etiketten"};
    EXPECT_EQ(PrinterIndexByName("etiketten", printers), 1);
    // 255 marks a printer that was not found; the one-argument form searches the printers of this
    // machine.
    EXPECT_EQ(PrinterIndexByName("Fehlt", printers), 255);
    EXPECT_EQ(PrinterIndexByName("Fehlt-auf-diesem-Rechner"), 255);
}

TEST(Routines, SelectComboItem)
{
    QComboBox box;
    // An empty box gives -1; "lp" selects index 1 regardless of case, and a missing item resets
    // the selection to -1.
    SelectComboItem(&box, "x");
    EXPECT_EQ(box.currentIndex(), -1);
    box.addItems({"LG", "LP", "KK"});
    SelectComboItem(&box, "lp");
    EXPECT_EQ(box.currentIndex(), 1);
    SelectComboItem(&box, "GK");
    EXPECT_EQ(box.currentIndex(), -1);
}

namespace {
struct FakeQuery {
    QStringList lines;
    bool active = true;
    int opens = 0;
    QStringList &SqlLines() { return lines; }
    void Close() { active = false; }
    void Open() { active = true; ++opens; }
};
} // namespace

TEST(Routines, ReplaceOrderBy)
{
    FakeQuery q{{"SELECT * FROM Starter", "ORDER BY Name"}};
    // The ORDER BY line is rewritten and the query is left open; an empty order turns that line
    // into "".
    ReplaceOrderBy(q, "Vereinsnr, Name");
    EXPECT_EQ(q.lines, (QStringList{"SELECT * FROM Starter", "ORDER BY Vereinsnr, Name"}));
    EXPECT_TRUE(q.active);
    ReplaceOrderBy(q, "");
    EXPECT_EQ(q.lines.at(1), "");
    FakeQuery plain{{"SELECT * FROM Verein"}};
    ReplaceOrderBy(plain, "Name");
    EXPECT_EQ(plain.lines, QStringList{"SELECT * FROM Verein"});
    EXPECT_EQ(plain.opens, 0) << "a query without ORDER BY is neither closed nor reopened";
    EXPECT_TRUE(plain.active);
}

TEST(Routines, SetupIniHelpers)
{
    EXPECT_EQ(ReadSetupIni("FILENAMES", "EXPPFAD", "vorgabe"), "vorgabe");
    ASSERT_TRUE(WriteSetupIni("FILENAMES", "LASTEXPORTPATH", "/tmp/export"));
    // The value is found again with section and key in lower case, so the ini lookup ignores
    // letter case.
    EXPECT_EQ(ReadSetupIni("filenames", "lastexportpath", ""), "/tmp/export");
}
