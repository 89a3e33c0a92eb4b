// The member search: criteria, bound values, look-up and the member's fields.
#include "registration/dampass.h"
#include "platform/suchtext.h"
#include "registration/mitgliedersuche.h"
#include "quellen.h"

using namespace orvo;

namespace {

// A text criterion on a column: whole value or start, letter case folded.
QString Gleich(const char *spalte, const char *name)
{
    // Builds the expected WHERE part for an exact text match: the quoted column wrapped in
    // SuchFaltungSql, compared with the parameter name plus "1". For example, Gleich("NAME",
    // "name") gives the folded "NAME" = :name1.
    return SuchFaltungSql(u'"' + QString::fromLatin1(spalte) + u'"') + " = :" + name + "1";
}
QString Anfang(const char *spalte, const char *name)
{
    // Builds the expected WHERE part for a start match, as a half-open range on the folded column.
    // The values below raise the last letter of the start by one for the upper bound: "ha" to
    // "hb", "mü" to "mý", "m%_r" to "m%_s".
    const QString f = SuchFaltungSql(u'"' + QString::fromLatin1(spalte) + u'"');
    return f + " >= :" + name + "1 AND " + f + " < :" + name + "2";
}

QVariant Param(const TSuchAbfrage &a, const char *name)
{
    // Searches by name one entry after another; the names carry the leading colon, as in ":gau".
    for (const auto &[n, w] : a.Parameter)
        if (n == QLatin1String(name))
            return w;
    // A missing parameter yields "<fehlt>", so it never equals an expected value, not even an
    // empty one.
    return QVariant(QStringLiteral("<fehlt>"));
}

} // namespace

TEST(BuildMemberSearch, CriteriaGiveTheirConditions)
{
    // The descriptions come from LayoutBeschreibung alone; no source is opened for these cases.
    const TMitgliederQuelle verband = LayoutBeschreibung(TMitgliederLayout::VerbandMitglieder);
    const TMitgliederQuelle zentral = LayoutBeschreibung(TMitgliederLayout::VerbandZentral);
    const TMitgliederQuelle programm = LayoutBeschreibung(TMitgliederLayout::Mitgliederprogramm);
    // Fixed today for the two-digit years: 26 gives 2026 and 62 gives 1962.
    const QDate heute(2026, 12, 13);
    struct TFall {
        const char *was;
        const TMitgliederQuelle *q;
        TSuchkriterien k;
        QString bedingung;       // the WHERE part; null: no condition
        // Expected bound values by name, with dates as ISO text. For example, 05.11.62 bounds the
        // day from 1962-11-05 up to, but not including, 1962-11-06.
        std::vector<std::pair<const char *, QVariant>> werte;
    };
    // The first three digits of a pass number are the district and the rest is the ident, scaled
    // to five digits. So "12345" asks for ident 45 * 1000 = 45000 and "1234567" for 4567 * 10 =
    // 45670. Eight digits compare the whole number. In member-number mode the number stays text,
    // and a shorter one becomes a LIKE with a trailing '%'.
    const TFall faelle[] = {
        {"district and ident scaled to five digits", &verband, {.Passnummer = "12345"},
         "Gau = :gau AND MITGLIED_GAU = :ident", {{":gau", 123}, {":ident", 45000}}},
        {"seven digits", &zentral, {.Passnummer = "1234567"}, "Gau = :gau AND IDENTNR = :ident",
         {{":gau", 123}, {":ident", 45670}}},
        {"district only", &verband, {.Passnummer = "123"}, "Gau = :gau", {{":gau", 123}}},
        {"district not a number: nothing", &verband, {.Passnummer = "1x345"}, {}, {}},
        {"ident not a number: district only", &verband, {.Passnummer = "123ab"}, "Gau = :gau", {{":gau", 123}}},
        {"full pass number as number", &zentral, {.Passnummer = "12345001"}, "Ausweisnummer = :pass",
         {{":pass", 12345001LL}}},
        {"full pass number that is no number", &verband, {.Passnummer = "1234567X"}, {}, {}},
        {"member mode: start of the pass number", &programm, {.Passnummer = "123"}, "PASSNUMMER LIKE :pass",
         {{":pass", "123%"}}},
        {"member mode: full pass number as text", &programm, {.Passnummer = "12345001"}, "PASSNUMMER = :pass",
         {{":pass", "12345001"}}},
        {"member number", &programm, {.Mitgliedsnummer = "17"}, "MG_NR = :mgnr", {{":mgnr", 17LL}}},
        {"surname with star: its start, case folded", &verband, {.Nachname = "MÜ*"}, Anfang("MNAME", "name"),
         {{":name1", "mü"}, {":name2", "mý"}}},
        {"surname exact", &zentral, {.Nachname = "Mü"}, Gleich("NAME", "name"), {{":name1", "mü"}}},
        {"apostrophe is a value, not SQL", &verband, {.Nachname = "O'Brien"}, Gleich("MNAME", "name"),
         {{":name1", "o'brien"}}},
        {"percent and underscore are letters", &verband, {.Nachname = "M%_r*"}, Anfang("MNAME", "name"),
         {{":name1", "m%_r"}, {":name2", "m%_s"}}},
        {"a star alone gives no condition", &verband, {.Nachname = "*"}, {}, {}},
        {"place and first name", &verband, {.Vorname = "Ha*", .Ort = "Aholming"},
         Gleich("Ort", "ort") + " AND " + Anfang("Vorname", "vorname"),
         {{":ort1", "aholming"}, {":vorname1", "ha"}, {":vorname2", "hb"}}},
        {"club number", &verband, {.Passnummer = "12345001", .Vereinsnummer = "123001"},
         "PASSNUMMER = :pass AND VereinsNr = :verein", {{":pass", 12345001LL}, {":verein", 123001LL}}},
        {"club number that is no number is left out", &verband, {.Vereinsnummer = "12a", .Nachname = "A"},
         Gleich("MNAME", "name"), {{":name1", "a"}}},
        {"birth date 20th century", &verband, {.Geburtsdatum = "05.11.62"},
         "Geburtsdatum >= :gebvon AND Geburtsdatum < :gebbis", {{":gebvon", "1962-11-05"}, {":gebbis", "1962-11-06"}}},
        {"birth date after 2000", &verband, {.Geburtsdatum = "01.03.08"},
         "Geburtsdatum >= :gebvon AND Geburtsdatum < :gebbis", {{":gebvon", "2008-03-01"}, {":gebbis", "2008-03-02"}}},
        {"birth date this year", &verband, {.Geburtsdatum = "01.03.26"},
         "Geburtsdatum >= :gebvon AND Geburtsdatum < :gebbis", {{":gebvon", "2026-03-01"}, {":gebbis", "2026-03-02"}}},
        {"birth date with four digits", &verband, {.Geburtsdatum = "01.03.1927"},
         "Geburtsdatum >= :gebvon AND Geburtsdatum < :gebbis", {{":gebvon", "1927-03-01"}, {":gebbis", "1927-03-02"}}},
        {"birth date that is no date", &verband, {.Geburtsdatum = "31.02.62"}, {}, {}},
        {"nothing given", &verband, {}, {}, {}},
    };
    for (const TFall &f : faelle) {
        SCOPED_TRACE(f.was);
        // Today is passed so that the two-digit birth years follow the pivot checked in
        // TwoDigitYearPivot.
        const TSuchAbfrage a = BuildMemberSearch(*f.q, f.k, heute);
        EXPECT_TRUE(a.Fehler.isEmpty());
        // Every query selects all columns of the layout's table. It ends in the same ordering: by
        // the Sortiertext of name and first name, then by the raw columns. So the order does not
        // depend on the criteria.
        EXPECT_TRUE(a.Sql.startsWith("SELECT * FROM " + f.q->MitgliederTabelle)) << a.Sql.toStdString();
        EXPECT_TRUE(a.Sql.endsWith(" ORDER BY Sortiertext(" + f.q->NameFeld + "), Sortiertext(Vorname), " +
                                   f.q->NameFeld + ", Vorname, Geburtsdatum, Sortiertext(Stammverein), Stammverein"))
            << a.Sql.toStdString();
        // Bedingung is true exactly when a WHERE part was built. Cases that give no condition must
        // leave WHERE out of the text.
        EXPECT_EQ(a.Bedingung, !f.bedingung.isNull());
        if (!f.bedingung.isNull())
            EXPECT_TRUE(a.Sql.contains(" WHERE " + f.bedingung + " ORDER BY")) << a.Sql.toStdString();
        else
            EXPECT_FALSE(a.Sql.contains("WHERE")) << a.Sql.toStdString();
        // The sizes must match, so no extra parameter is bound.
        EXPECT_EQ(a.Parameter.size(), f.werte.size());
        for (const auto &[name, wert] : f.werte)
            EXPECT_EQ(Param(a, name).toString(), wert.toString()) << name;
        // No value ever enters the text (the folding's own letters aside).
        QString text = a.Sql;
        // These are the columns the cases fold. Replacing their folding text with "F" removes any
        // quotes of its own before the check.
        for (const char *spalte : {"Ort", "Vorname", "MNAME", "NAME"})
            text.replace(SuchFaltungSql(u'"' + QString::fromLatin1(spalte) + u'"'), QStringLiteral("F"));
        // With the folding gone, no single quote may remain, so O'Brien reaches the database only
        // as a bound value.
        EXPECT_FALSE(text.contains(u'\'')) << a.Sql.toStdString();
        // The place value must be bound as well and never appear in the text.
        EXPECT_FALSE(a.Sql.contains(QStringLiteral("Aholming")));
    }
}

TEST(BuildMemberSearch, MemberNumberMustBeANumber)
{
    const TSuchAbfrage a =
        BuildMemberSearch(LayoutBeschreibung(TMitgliederLayout::Mitgliederprogramm), {.Mitgliedsnummer = "1a"});
    // A member number that is no number is an error and builds no condition, whereas a bad club
    // number is only left out.
    EXPECT_EQ(a.Fehler, "Mitgliednummer ist keine Zahl!");
    EXPECT_FALSE(a.Bedingung);
}

TEST(BuildMemberSearch, TwoDigitYearPivot)
{
    const QDate heute(2026, 12, 13);
    // Years up to today's two digits (26) go to this century and later ones to the century before.
    // The last case shows the century follows the date given: 01 in 2101 gives 2101.
    EXPECT_EQ(JahrAusZweiStellen(0, heute), 2000);
    EXPECT_EQ(JahrAusZweiStellen(10, heute), 2010);
    EXPECT_EQ(JahrAusZweiStellen(26, heute), 2026);
    EXPECT_EQ(JahrAusZweiStellen(27, heute), 1927);
    EXPECT_EQ(JahrAusZweiStellen(99, heute), 1999);
    EXPECT_EQ(JahrAusZweiStellen(1, QDate(2101, 1, 1)), 2101);
}

// Fixture for searches on real sources, with one TDamPass reporting to scripted messages. pass is
// declared after meldungen because it takes meldungen at construction.
class Suche : public ::testing::Test {
protected:
    void Oeffnen(QString (*quelle)(const QString &))
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Names the source after the running test, so each test works on its own file.
        ASSERT_TRUE(pass.Oeffnen(quelle(QString::fromLatin1(info->name()))))
            << meldungen.texts.join('|').toStdString();
    }
    // Lists the name column of each hit in order. It reads through the layout's NameFeld, so the
    // same check fits every layout.
    QStringList Namen() const
    {
        QStringList out;
        for (const auto &r : pass.Treffer())
            out << r.value(pass.Quelle().NameFeld).toString();
        return out;
    }
    testing_support::ScriptedMessages meldungen;
    TDamPass pass{meldungen};
};

TEST_F(Suche, SearchesRunOnEveryLayout)
{
    // The same members sit in each of the three layouts, and the pass is reopened on each in turn.
    for (auto quelle : {mgtest::ZentralQuelle, mgtest::WettkampfQuelle, mgtest::MitgliederprogrammQuelle}) {
        Oeffnen(quelle);
        SCOPED_TRACE(pass.Quelle().MitgliederTabelle.toStdString());
        // A name with an apostrophe is found, not an SQL error.
        ASSERT_EQ(pass.Filtern({.Nachname = "O'Brien"}), TDamPass::TFilterAntwort::Gesucht);
        EXPECT_EQ(Namen(), QStringList({"O'Brien"}));
        // A star continues the name; without it the name must match exactly.
        pass.Filtern({.Nachname = "Mü*"});
        // Hits come in name order, Müller before Mützel.
        EXPECT_EQ(Namen(), QStringList({"Müller", "Mützel"}));
        pass.Filtern({.Nachname = "mül"});
        // Without a star, "mül" must match a whole name, and no member has that name.
        EXPECT_TRUE(Namen().isEmpty());
        pass.Filtern({.Nachname = "müller"});
        EXPECT_EQ(Namen(), QStringList({"Müller"}));
        // Umlauts in either case; "%" and "_" are letters, not wildcards.
        const std::pair<const char *, QStringList> faelle[] = {
            {"MÜLLER", {"Müller"}}, {"mÜller", {"Müller"}}, {"MÜ*", {"Müller", "Mützel"}},
            {"mül*", {"Müller"}},   {"Mü%*", {}},          {"M_ller", {}},
            {"_üller*", {}},         {"AHOLMING", {}},
        };
        // Each input must give exactly these names in this order. "AHOLMING" is a place, not a
        // surname, so it finds nothing.
        for (const auto &[eingabe, namen] : faelle) {
            pass.Filtern({.Nachname = QString::fromUtf8(eingabe)});
            EXPECT_EQ(Namen(), namen) << eingabe;
        }
        // Criteria combine with AND, with letter case folded in each.
        pass.Filtern({.Vorname = "HANS", .Ort = "aHOLMING"});
        EXPECT_EQ(Namen(), QStringList({"Müller"}));
        // Birth dates before and after 2000.
        pass.Filtern({.Geburtsdatum = "05.11.62"});
        EXPECT_EQ(Namen(), QStringList({"Müller"}));
        pass.Filtern({.Geburtsdatum = "01.03.08"});
        EXPECT_EQ(Namen(), QStringList({"Mützel"}));
        pass.Filtern({.Vorname = "Ki*", .Ort = "Dorf"});
        EXPECT_EQ(Namen(), QStringList({"Huber"}));
        // No search on any layout may produce a message.
        EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join('|').toStdString();
    }
}

TEST_F(Suche, PassNumberPartsFindDistrictAndIdent)
{
    Oeffnen(mgtest::WettkampfQuelle);
    // "12345" is district 123 with ident 45000.
    pass.Filtern({.Passnummer = "12345"});
    EXPECT_EQ(Namen(), QStringList({"Mützel"}));   // ident 45000
    pass.Filtern({.Passnummer = "123"});
    // Three digits ask for the district alone.
    EXPECT_EQ(Namen(), QStringList({"Maier", "Müller", "Mützel"}));
    // Eight digits are the whole pass number.
    pass.Filtern({.Passnummer = "45600002"});
    EXPECT_EQ(Namen(), QStringList({"Huber"}));
}

TEST_F(Suche, TooLittlePrecisionIsRefused)
{
    Oeffnen(mgtest::WettkampfQuelle);
    struct TFall {
        TSuchkriterien k;
        bool gesucht;
    };
    // A two-letter exact surname is refused, but the same with a star is accepted. First name and
    // place need two letters, one digit of a pass number is enough, and an empty date mask counts
    // as nothing given.
    const TFall faelle[] = {
        {{.Nachname = "Mü"}, false},  {{.Nachname = "Mü*"}, true}, {{.Vorname = "H"}, false},
        {{.Vorname = "Ha"}, true},    {{.Ort = "D"}, false},       {{.Ort = "Do"}, true},
        {{.Passnummer = "1"}, true},  {{.Geburtsdatum = "  .  .  "}, false},
    };
    for (const TFall &f : faelle) {
        meldungen.texts.clear();
        const auto antwort = pass.Filtern(f.k);
        // The answer is ZuWenig exactly for the refused cases, each with one message.
        EXPECT_EQ(antwort == TDamPass::TFilterAntwort::ZuWenig, !f.gesucht);
        if (!f.gesucht) {
            EXPECT_EQ(meldungen.texts, QStringList({"Zu wenig Suchgenauigkeit! Geben Sie mehr Zeichen ein!"}));
        }
    }
    // The F3 button only moves the focus: no message.
    meldungen.texts.clear();
    EXPECT_EQ(pass.Filtern({.Nachname = "M"}, false), TDamPass::TFilterAntwort::ZuWenig);
    EXPECT_TRUE(meldungen.texts.isEmpty());
    // An unreadable birth date is reported and not searched for.
    meldungen.texts.clear();
    // A bad date is reported and dropped, and the search still runs on the name.
    EXPECT_EQ(pass.Filtern({.Geburtsdatum = "31.02.62", .Nachname = "Müller"}), TDamPass::TFilterAntwort::Gesucht);
    EXPECT_EQ(meldungen.texts, QStringList({"Ungültiges Geburtsdatum!"}));
    EXPECT_EQ(Namen(), QStringList({"Müller"}));
}

TEST_F(Suche, MemberNumberModeSearchesWithoutMinimum)
{
    Oeffnen(mgtest::MitgliederprogrammQuelle);
    // In member-number mode an empty search is allowed and lists all five members.
    EXPECT_EQ(pass.Filtern({}), TDamPass::TFilterAntwort::Gesucht);
    EXPECT_EQ(pass.Treffer().size(), 5u);
    pass.Filtern({.Mitgliedsnummer = "x"});
    EXPECT_EQ(meldungen.texts, QStringList({"Mitgliednummer ist keine Zahl!"}));
    // The failed search also empties the hits.
    EXPECT_TRUE(pass.Treffer().empty());
}

TEST_F(Suche, LookupMemberWithClub)
{
    Oeffnen(mgtest::ZentralQuelle);
    // LookupMember returns the pass number it found and keeps that member for MemberText.
    EXPECT_EQ(pass.LookupMember("12345001"), "12345001");
    EXPECT_EQ(pass.MemberText("NAME"), "Müller");
    // The member belongs to another club: not found.
    EXPECT_TRUE(pass.LookupMember("12345001", "123002").isEmpty());
    // A failed look-up also clears the selection, so no earlier member stays selected.
    EXPECT_TRUE(pass.SelectedPassNumber().isEmpty());
    EXPECT_EQ(pass.LookupMember("12345001", "123001"), "12345001");
    EXPECT_TRUE(pass.LookupMember("99999999").isEmpty());
    EXPECT_TRUE(meldungen.texts.isEmpty());
}

TEST_F(Suche, FieldsOfTheFoundMember)
{
    Oeffnen(mgtest::WettkampfQuelle);
    ASSERT_EQ(pass.LookupMember("12345001"), "12345001");
    // Column names match in any letter case.
    EXPECT_EQ(pass.MemberText("name"), "Müller");
    EXPECT_EQ(pass.MemberText("Vorname"), "Hans");
    EXPECT_EQ(pass.MemberText("ORT"), "Aholming");
    EXPECT_EQ(pass.MemberText("STRASSE"), "Hauptstr. 1");
    EXPECT_EQ(pass.MemberText("PLZ"), "94527");
    // The birth date reads as dd.MM.yyyy text.
    EXPECT_EQ(pass.MemberText("GEBURTSDATUM"), "05.11.1962");
    EXPECT_EQ(pass.MemberText("BLZ"), "");
    EXPECT_EQ(pass.MemberText("Gau"), "?");
    EXPECT_EQ(pass.MemberInteger("VEREINSNR"), 123001);
    // GESCHLECHT gives 1 and 0 for the two stored sexes and -1 when none is stored; ANDERES gives
    // 0.
    EXPECT_EQ(pass.MemberInteger("GESCHLECHT"), 1);
    EXPECT_EQ(pass.MemberInteger("ANDERES"), 0);
    EXPECT_EQ(pass.MemberBirthDate(), QDate(1962, 11, 5));
    ASSERT_EQ(pass.LookupMember("12345000"), "12345000");
    EXPECT_EQ(pass.MemberInteger("GESCHLECHT"), 0);
    // No sex stored: unknown, not female.
    ASSERT_EQ(pass.LookupMember("45600002"), "45600002");
    EXPECT_EQ(pass.MemberInteger("GESCHLECHT"), -1);
}

TEST_F(Suche, MemberProgramGivesMemberNumbersAndLetters)
{
    Oeffnen(mgtest::MitgliederprogrammQuelle);
    // In member-number mode the number is the member number.
    EXPECT_EQ(pass.LookupMember("1"), "1");
    EXPECT_EQ(pass.MemberText("NAME"), "Müller");
    EXPECT_EQ(pass.MemberInteger("GESCHLECHT"), 1);
    // This layout has the bank columns, which the others hide.
    EXPECT_EQ(pass.MemberText("BLZ"), "74050000");
    EXPECT_EQ(pass.MemberText("KONTONR"), "12345");
    ASSERT_EQ(pass.LookupMember("2"), "2");
    EXPECT_EQ(pass.MemberInteger("GESCHLECHT"), 0);
    ASSERT_EQ(pass.LookupMember("5"), "5");
    EXPECT_EQ(pass.MemberInteger("GESCHLECHT"), -1);   // blank letter
    // There is no member 6 among the five.
    EXPECT_TRUE(pass.LookupMember("6").isEmpty());
    // Hits carry the member columns, not the pictures and notes.
    pass.Filtern({});
    ASSERT_FALSE(pass.Treffer().empty());
    // indexOf on the hit record is -1 for a column it does not hold.
    EXPECT_LT(pass.Treffer()[0].indexOf("bild"), 0);
    EXPECT_LT(pass.Treffer()[0].indexOf("Notizen"), 0);
    EXPECT_GE(pass.Treffer()[0].indexOf("MG_NR"), 0);
    EXPECT_GE(pass.Treffer()[0].indexOf("Strasse"), 0);
}
