// Scanned sheet codes: start number, codes of shooting types, and the check
// of the combination.
#include "dbfixture.h"

using namespace orvo;
using namespace dbtest;

namespace {

class SheetCodeTest : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // Starters below name this club's number, so the club row is added before them.
        db::Ausfuehren(db(), "INSERT INTO Verein (Vereinsnr, Name) VALUES ('101001', 'SG Tal')");
        db::Ausfuehren(db(), "INSERT INTO Starter (Startnr, Nachname, Vereinsnr) VALUES (123, 'Maier', '101001'), "
                             "(7, 'Huber', '101001')");
        // serien and schuss are QVariant so that one row can store NULL in both columns, which
        // plain ints could not.
        struct Art {
            int id;
            const char *kz;
            const char *typ;
            QVariant serien;
            QVariant schuss;
        };
        // Rows 1 to 3 are 10-shot series giving 40, 20 and 30 shots. Row 4 uses 5-shot series, row
        // 5 has a Scheibentyp the codes check rejects, rows 6 and 7 have zero series or zero
        // shots, and row 9 leaves both NULL.
        const Art arten[] = {
            {1, "AB", "LG Einzelscheibe", 4, 10},  {2, "CD", "LG Einzelscheibe", 2, 10},
            {3, "EF", "LG Einzelscheibe", 3, 10},  {4, "GH", "LG 5er Band", 4, 5},
            {5, "IJ", "Unbekannt", 4, 10},         {6, "KL", "LG Einzelscheibe", 0, 10},
            {7, "MN", "LG Einzelscheibe", 2, 0},   {8, "OP", "KK 50m", 2, 10},
            {9, "QR", "Luftpistole", QVariant(), QVariant()},
        };
        // Each Bezeichnung is "Art " plus the code, such as "Art AB", which the display test
        // expects back.
        for (const Art &a : arten)
            db::Ausfuehren(db(),
                           "INSERT INTO Wettk (DP_ID, Bezeichnung, ScheibenKZ, Scheibentyp, ZehnerSerien, "
                           "SchussProZwSumme) VALUES (:id, :b, :kz, :typ, :s, :z)",
                           {{":id", a.id}, {":b", QStringLiteral("Art %1").arg(QString::fromLatin1(a.kz))},
                            {":kz", QString::fromLatin1(a.kz)}, {":typ", QString::fromLatin1(a.typ)},
                            {":s", a.serien}, {":z", a.schuss}});
    }

    // Reads the combination up to the first 0 slot. For example, slots {1, 8, 0, …} give {1, 8}.
    std::vector<int> Liste() const
    {
        std::vector<int> r;
        for (int id : dmwk->Kombination) {
            if (id == 0)
                break;
            r.push_back(id);
        }
        return r;
    }

    void Setze(std::vector<int> ids)
    {
        // All slots are cleared first, so ids left by an earlier case never lengthen the list that
        // Liste reads.
        dmwk->Kombination.fill(0);
        std::copy(ids.begin(), ids.end(), dmwk->Kombination.begin());
    }
};

} // namespace

TEST_F(SheetCodeTest, ScansGiveStartNumberAndCodes)
{
    struct Fall {
        QString scan;
        bool gefunden;
        int startnr;
        QString name;
        bool codesOk;             // only read when found
        std::vector<int> kombination;
        int scheibentyp;          // -1: unchanged
        QString meldung;
    };
    // The message text is compared exactly, including its missing blank.
    const QString kMax = QStringLiteral("Fehler: Maximal 20Kombinationen erlaubt");
    // The start number may stand before or after the codes, and letter case, blanks and scanner
    // control characters are ignored. An odd leftover letter ("123A") counts as success with no
    // codes and typ unchanged, while an unknown code fails. Twenty codes are the most accepted.
    // Without digits startnr stays at -5, an unknown number such as 999 is still written, and an
    // overflowing number is written as 0.
    const Fall faelle[] = {
        {"123AB", true, 123, "Maier", true, {1}, 2, {}},
        {"AB123", true, 123, "Maier", true, {1}, 2, {}},
        {"  123ab ", true, 123, "Maier", true, {1}, 2, {}},
        // scanner prefixes and suffixes (GS, tab, CR LF) are no part of the code
        {QStringLiteral("\x1d\t123AB\r\n"), true, 123, "Maier", true, {1}, 2, {}},
        {QStringLiteral("\x1d" "AB123"), true, 123, "Maier", true, {1}, 2, {}},
        // a sharp s is no pair of letters S
        {QStringLiteral("123AB\u00df"), true, 123, "Maier", true, {1}, 2, {}},
        {"7ABCD", true, 7, "Huber", true, {1, 2}, 2, {}},
        {"123ABOP", true, 123, "Maier", true, {1, 8}, 7, {}},
        {"123GHQR", true, 123, "Maier", true, {4, 9}, 3, {}},
        {"123A", true, 123, "Maier", true, {}, -1, {}},
        {"123", true, 123, "Maier", true, {}, -1, {}},
        {"123ZZ", true, 123, "Maier", false, {99}, -1, {}},
        {"123ABZZ", true, 123, "Maier", false, {99}, -1, {}},
        {"123ABIJ", true, 123, "Maier", false, {99}, -1, QStringLiteral("Ungültiger Scheibentyp")},
        {"123" + QStringLiteral("AB").repeated(20), true, 123, "Maier", true, std::vector<int>(20, 1), 2, {}},
        {"123" + QStringLiteral("AB").repeated(21), true, 123, "Maier", false, {99}, -1, kMax},
        {"ABCD", false, -5, {}, false, {}, -1, {}},
        {"", false, -5, {}, false, {}, -1, {}},
        {"999AB", false, 999, {}, false, {}, -1, {}},
        {"99999999999999AB", false, 0, {}, false, {}, -1, {}},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.scan.toStdString());
        // Clearing the messages lets each case check only the messages it caused itself.
        meldungen->texts.clear();
        QString text = fall.scan;
        QString name;
        // The -5 marks an untouched output, as the cases without any digits expect.
        int startnr = -5;
        ASSERT_EQ(dmwk->StartnummerSuchen(text, name, startnr), fall.gefunden);
        EXPECT_EQ(startnr, fall.startnr);
        if (!fall.gefunden) {
            // A failed search only trims the text and shows nothing.
            EXPECT_EQ(text, fall.scan.trimmed());
            EXPECT_TRUE(meldungen->texts.isEmpty());
            continue;
        }
        EXPECT_EQ(name, fall.name);
        // On success the start number has been cut out of the text, leaving only the codes.
        EXPECT_FALSE(text.contains(QString::number(fall.startnr)));

        // Marking the combination with 99 makes a failed read that leaves it alone show up as
        // {99}, while a success overwrites it.
        Setze({99});
        // A failed code read is expected to leave the text upper-cased but otherwise as it was.
        const QString vorCodes = text.toUpper();
        // The 200 marks typ as untouched. Cases with scheibentyp -1 expect it unchanged.
        quint8 typ = 200;
        EXPECT_EQ(dmwk->KennbuchstabenAuswerten(text, typ), fall.codesOk);
        EXPECT_EQ(Liste(), fall.kombination);
        // The target type is only meaningful when the codes were read.
        if (fall.codesOk) {
            EXPECT_EQ(typ, fall.scheibentyp < 0 ? 200 : fall.scheibentyp);
        }
        if (!fall.codesOk) {
            EXPECT_EQ(text, vorCodes);
        }
        EXPECT_EQ(meldungen->texts, fall.meldung.isEmpty() ? QStringList() : QStringList{fall.meldung});
        // Even with twenty codes the slot after them stays 0, so Liste always finds an end.
        EXPECT_EQ(dmwk->Kombination[20], 0);
    }
}

TEST_F(SheetCodeTest, CombinationCheck)
{
    // Both texts are compared exactly as the check shows them.
    const QString kSerien = QStringLiteral("Ungültiger Serientypkombination (z.B 5er und 10er Serien)");
    const QString kAnzahl = QStringLiteral("Ungültiger Schussanzahlkombination");
    struct Fall {
        const char *name;
        std::vector<int> ids;
        bool ok;
        int proSerie;
        int gesamt;
        QString meldung;
    };
    // Types 1 and 2 give 4×10 = 40 and 2×10 = 20 shots, so they pass in either order, and the 40
    // is expected in gesamt. Types 1 and 3 give 40 and 30, which fails on the shot count. Types 1
    // and 4 mix 10- and 5-shot series. An empty combination passes without writing either output.
    // An unknown id fails without any message.
    const Fall faelle[] = {
        {"40 and 20 shots", {1, 2}, true, 10, 40, {}},
        {"20 then 40 shots", {2, 1}, true, 10, 40, {}},
        {"40 and 30 shots", {1, 3}, false, 10, 40, kAnzahl},
        {"10er and 5er series", {1, 4}, false, 10, 40, kSerien},
        {"no series", {6}, false, 10, -1, kAnzahl},
        {"no shots per series", {7}, false, 0, -1, kAnzahl},
        {"series and shots empty", {9}, false, 0, -1, kAnzahl},
        {"empty combination", {}, true, -1, -1, {}},
        {"unknown shooting type", {1, 999}, false, 10, 10, {}},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        meldungen->texts.clear();
        Setze(fall.ids);
        // The -1 values show which outputs KombinationPruefen wrote. For example, zero series
        // leave gesamt at -1.
        int proSerie = -1;
        int gesamt = -1;
        EXPECT_EQ(dmwk->KombinationPruefen(proSerie, gesamt), fall.ok);
        EXPECT_EQ(proSerie, fall.proSerie);
        EXPECT_EQ(gesamt, fall.gesamt);
        EXPECT_EQ(meldungen->texts, fall.meldung.isEmpty() ? QStringList() : QStringList{fall.meldung});
    }
}

TEST_F(SheetCodeTest, CombinationShowsNamesOfKnownTypes)
{
    // Names come back in combination order, and the unknown id 999 is skipped.
    Setze({1, 999, 2});
    EXPECT_EQ(dmwk->KombinationAnzeigen(), (QStringList{"Art AB", "Art CD"}));
    Setze({});
    EXPECT_TRUE(dmwk->KombinationAnzeigen().isEmpty());
}

// A starter inserted after the fixture's open is found by the next search, while the first search
// for 55 fails.
TEST_F(SheetCodeTest, StarterRegisteredAfterOpenIsFound)
{
    QString text = QStringLiteral("55AB");
    QString name;
    int nr = 0;
    EXPECT_FALSE(dmwk->StartnummerSuchen(text, name, nr));
    db::Ausfuehren(db(), "INSERT INTO Starter (Startnr, Nachname, Vereinsnr) VALUES (55, 'Neu', '101001')");
    EXPECT_TRUE(dmwk->StartnummerSuchen(text, name, nr));
    EXPECT_EQ(name, QStringLiteral("Neu"));
    // After a successful search only the codes remain in the text.
    EXPECT_EQ(text, QStringLiteral("AB"));
}
