// Class determination: age in the sport year, sex, first fitting class.
#include "shared/classes/klassenbestimmung.h"

#include "core/database/competitiondb.h"
#include "platform/sql.h"
#include "quellen.h"

#include <gtest/gtest.h>

using namespace orvo;

namespace {

// Rows give Kennzahl, long name, short name, sex letter and the age range from and to. Both ends
// count, as the cases below expect: 0 to 14 takes age 14, and 15 to 59 takes 15. Rows 25 and 30
// overlap for ages 60 to 99.
std::vector<TKlassenZeile> Tabelle()
{
    // Deliberately not in Kennzahl order: the walk sorts.
    return {
        {20, "Allgemein", "A", "b", 15, 59},
        {10, "Schüler männlich", "SM", "m", 0, 14},
        {11, "Schüler weiblich", "SW", "W", 0, 14},
        {30, "Senioren doppelt", "S2", "b", 60, 99},
        {25, "Senioren", "S", "b", 60, 99},
    };
}

// One case holds its description, the birth date, the sex string passed in, the expected Kennzahl
// (99 when no class fits) and the expected short name.
struct TFall {
    const char *was;
    int geburtsjahr;
    int monat, tag;
    const char *sex;
    int erwartet;
    const char *kurz;   // nullptr: names left as they were ("alt")
};

} // namespace

TEST(DetermineClass, EdgeCases)
{
    // Age is the sport year minus the birth year, so the day does not count. Born 1 January or 31
    // December 2012 both give 14, class 10; born 2011 gives 15, class 20.
    const int sportjahr = 2026;
    const TFall faelle[] = {
        {"boy of 12", 2014, 6, 1, "m", 10, "SM"},
        {"girl of 12, upper-case letter", 2014, 6, 1, "W", 11, "SW"},
        {"15, male: both-sex class", 2011, 1, 1, "M", 20, "A"},
        {"15, female: both-sex class", 2011, 12, 31, "w", 20, "A"},
        {"14 for the whole year, born 1 January", 2012, 1, 1, "m", 10, "SM"},
        {"14 for the whole year, born 31 December", 2012, 12, 31, "m", 10, "SM"},
        {"no class covers the age (born after the sport year)", 2027, 1, 1, "m", 99, ""},
        {"sex not given: 99 although a both-sex class fits, names kept", 1990, 1, 1, "", 99, nullptr},
        {"unknown sex letter", 1990, 1, 1, "x", 99, nullptr},
        {"two classes fit: lower Kennzahl wins", 1950, 5, 5, "m", 25, "S"},
    };
    for (const TFall &f : faelle) {
        SCOPED_TRACE(f.was);
        // Both names start as "alt" so the check can tell whether DetermineClass wrote them or
        // left them.
        QString lang = QStringLiteral("alt"), kurz = QStringLiteral("alt");
        // Starts at -2 so a written value shows. -1 is expected only where no class fits and the
        // names were cleared; 0 or more otherwise, even for an unknown sex.
        int treffer = -2;
        const int k = DetermineClass(Tabelle(), sportjahr, QString::fromLatin1(f.sex), lang, kurz, QStringLiteral("N"),
                                     QDate(f.geburtsjahr, f.monat, f.tag), &treffer);
        EXPECT_EQ(k, f.erwartet);
        if (f.kurz)
            EXPECT_EQ(kurz, QString::fromUtf8(f.kurz));
        else
            EXPECT_EQ(kurz, QStringLiteral("alt"));
        if (f.erwartet == 99 && f.kurz)
            EXPECT_EQ(treffer, -1);
        else
            EXPECT_GE(treffer, 0);
    }
}

TEST(DetermineClass, InvalidBirthDateFitsNoClass)
{
    QString lang, kurz = QStringLiteral("x");
    // An invalid QDate() gives 99 and empties the short name, as a birth after the sport year
    // does.
    EXPECT_EQ(DetermineClass(Tabelle(), 2026, "m", lang, kurz, "N", QDate()), 99);
    EXPECT_TRUE(kurz.isEmpty());
}

TEST(DetermineClass, ReadsTheCompetitionClassTable)
{
    const QString pfad = testing_support::FreshFolder("klassen") + QStringLiteral("/sport.mdb");
    QString fehler;
    ASSERT_TRUE(CreateCompetitionDatabase(pfad, &fehler)) << fehler.toStdString();
    mgtest::TDirekt d(pfad);
    // Empties the table so that only the two rows inserted next are read.
    db::Ausfuehren(d.db(), "DELETE FROM Klasse");
    db::Ausfuehren(d.db(), "INSERT INTO Klasse (Kennzahl, Kurzb, Bezeichnung, Geschlecht, \"Alter von\", \"Alter bis\") "
                           "VALUES (20, 'A', 'Allgemein', 'b', 15, 99), (10, 'SM', 'Schüler', 'm', 0, 14)");
    const auto klassen = KlassenLesen(d.db(), QStringLiteral("Klasse"), &fehler);
    ASSERT_EQ(klassen.size(), 2u) << fehler.toStdString();
    // Row 10 comes first although it was inserted second, so the rows come back in Kennzahl order.
    EXPECT_EQ(klassen[0].Kennzahl, 10);
    EXPECT_EQ(klassen[0].AlterBis, 14);
    QString lang, kurz;
    // 2026 - 2016 = 10 and the sex is male, so row 10 fits and its long name is taken.
    EXPECT_EQ(DetermineClass(klassen, 2026, "m", lang, kurz, "N", QDate(2016, 3, 3)), 10);
    EXPECT_EQ(lang, QStringLiteral("Schüler"));
}
