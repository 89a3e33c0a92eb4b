// German alphabetical order: the sort text of names, the comparison of
// sorted lists and the SQL function that every connection carries.
#include "platform/sortiertext.h"
#include "platform/sql.h"
#include "support/testsupport.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>

using namespace orvo;

namespace {

// The names of a club with all that makes German order hard, in the order
// a German telephone book gives them.
const QStringList kGeordnet{
    QString(),          // empty sorts first
    "Arm",   "Ärmel",   "ärmel",  "Emil",   "émile",  "Oberle", "Öztürk", "Weber",
    "weber", "Weiss",   "Weiß",   "Zander",
};

// Gives each test its own in-memory SQLite connection; the tests call Sortiertext in SQL on it
// without registering anything here, so the function must come with a plain QSQLITE connection.
class Verbindung {
public:
    // QSqlDatabase keys connections by name, so a fresh UUID per instance keeps two Verbindung
    // objects from replacing each other's connection.
    Verbindung() : m_name(QStringLiteral("sortiertext_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        db.open();
    }
    ~Verbindung()
    {
        // The handle here is a temporary that dies at the end of the statement, so no QSqlDatabase
        // copy is alive when removeDatabase runs, as Qt requires.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Passing false fetches the named connection without reopening it if it was closed.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

} // namespace

TEST(Sortiertext, FoldsLettersToTheirBaseLetters)
{
    const struct {
        QString text;
        QString erwartet;
    } faelle[] = {
        {"Öztürk", "ozturk"},
        {"ÄRMEL", "armel"},
        {"Weiß", "weiss"},
        {"STRAẞE", "strasse"},
        {"émile", "emile"},
        {"E\u0301mile", "emile"},    // stored decomposed: the mark adds nothing
        {"Ñandú", "nandu"},
        {"Čapek", "capek"},
        {"Łukasz", "lukasz"},
        {"Søren", "soren"},
        {"Æsir", "aesir"},
        {"Œuvre", "oeuvre"},
        {"Þór", "thor"},
        {"Meyer-Lüdenscheidt 2", "meyer-ludenscheidt 2"},
        {"Ωmega", "ωmega"},
        {"", ""},
    };
    for (const auto &f : faelle) {
        // Each case goes through both the QString and the UTF-8 variant, which must give the same
        // folded text.
        EXPECT_EQ(Sortiertext(f.text), f.erwartet) << f.text.toStdString();
        EXPECT_EQ(QString::fromStdString(SortiertextUtf8(f.text)), f.erwartet) << f.text.toStdString();
    }
}

TEST(Sortiertext, ComparisonGivesGermanOrderAndATotalOrder)
{
    QStringList namen = kGeordnet;
    // Reversing first means the sort has to move nearly every name rather than confirm an order it
    // already has.
    std::reverse(namen.begin(), namen.end());
    std::sort(namen.begin(), namen.end(), SortiertextVor);
    EXPECT_EQ(namen, kGeordnet);
    // "Weiss" and "Weiß" both fold to "weiss", yet the comparison stays antisymmetric and nonzero,
    // so the stored text breaks the tie (kGeordnet puts "Weiss" first).
    EXPECT_EQ(SortiertextVergleich("Weiss", "Weiß"), -SortiertextVergleich("Weiß", "Weiss"));
    EXPECT_NE(SortiertextVergleich("Weiss", "Weiß"), 0) << "equal sort texts still have one order";
    EXPECT_EQ(SortiertextVergleich("Öztürk", "Öztürk"), 0);
}

TEST(Sortiertext, OrderByTermsKeepTheStoredTextsAsTieBreak)
{
    // Sort texts of all columns come first, and the stored columns follow only as tie-breaks.
    EXPECT_EQ(SortiertextOrdnung({"MName", "Vorname"}),
              "Sortiertext(MName), Sortiertext(Vorname), MName, Vorname");
    // The descending flag puts DESC on every term, the tie-breaks included.
    EXPECT_EQ(SortiertextOrdnung({"a.Nachname"}, true), "Sortiertext(a.Nachname) DESC, a.Nachname DESC");
}

TEST(Sortiertext, EveryConnectionOrdersAsTheComparison)
{
    Verbindung v;
    db::Ausfuehren(v.db(), "CREATE TABLE n (Name TEXT, Vorname TEXT)");
    // Stored out of order; a NULL name comes first in SQL.
    for (qsizetype i = kGeordnet.size() - 1; i >= 0; --i)
        db::Ausfuehren(v.db(), "INSERT INTO n (Name) VALUES (:n)",
                       {{":n", kGeordnet.at(i).isNull() ? QString("") : kGeordnet.at(i)}});
    // The null QString at index 0 went in as an empty string, so this SQL NULL is a separate row
    // and must sort before it.
    db::Ausfuehren(v.db(), "INSERT INTO n (Name) VALUES (NULL)");
    QStringList gelesen;
    for (const QSqlRecord &r : db::Zeilen(v.db(), "SELECT Name FROM n ORDER BY " + SortiertextOrdnung({"Name"})))
        gelesen << (r.value(0).isNull() ? QStringLiteral("<NULL>") : r.value(0).toString());
    EXPECT_EQ(gelesen, QStringList{"<NULL>"} + kGeordnet);

    // First names decide before the stored spelling of equal surnames.
    db::Ausfuehren(v.db(), "DELETE FROM n");
    db::Ausfuehren(v.db(), "INSERT INTO n VALUES ('Müller', 'Anna'), ('Muller', 'Hans'), ('Müller', 'Zoe'), "
                           "('Mueller', 'Bert')");
    QStringList paare;
    for (const QSqlRecord &r :
         db::Zeilen(v.db(), "SELECT Name, Vorname FROM n ORDER BY " + SortiertextOrdnung({"Name", "Vorname"})))
        paare << r.value(0).toString() + " " + r.value(1).toString();
    // "Mueller" folds to "mueller", which is before "muller" (e before l), so Bert comes first;
    // the other three all fold to "muller", and Vorname orders them Anna, Hans, Zoe before any
    // spelling counts.
    EXPECT_EQ(paare, QStringList({"Mueller Bert", "Müller Anna", "Muller Hans", "Müller Zoe"}));
}

TEST(Sortiertext, SqlFunctionKeepsNumbersAndNullAndSurvivesBrokenText)
{
    Verbindung v;
    EXPECT_EQ(db::Wert(v.db(), "SELECT typeof(Sortiertext(10))")->toString(), "integer");
    // Integers pass through unchanged, so 9 < 10 holds numerically; compared as text, "10" would
    // come first.
    EXPECT_EQ(db::Wert(v.db(), "SELECT Sortiertext(9) < Sortiertext(10)")->toInt(), 1);
    EXPECT_TRUE(db::Wert(v.db(), "SELECT Sortiertext(NULL)")->isNull());
    EXPECT_EQ(db::Wert(v.db(), "SELECT Sortiertext('ÖZTÜRK')")->toString(), "ozturk");
    // Bytes that are no UTF-8 stay as they are, whatever the file holds.
    EXPECT_EQ(db::Wert(v.db(), "SELECT hex(Sortiertext(CAST(X'41C3FF42E282' AS TEXT)))")->toString(), "61C3FF62E282");
}
