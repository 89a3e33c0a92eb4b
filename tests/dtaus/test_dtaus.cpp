/*
 * Tests the DTAUS reader TDtausDatei against the shared test files, against records built with the
 * dtaus_test builders, and against one golden Begleitzettel file. DtausLesen reads a file from its
 * path, Lesen reads from bytes; after a successful read Fehler() is empty, and Zeilen() holds the
 * listing, in which each remittance part is indented by 97 spaces. Parameterised suites cover
 * every shared file, C records with zero to seven extension parts, and format faults, each of
 * which must be refused with a message naming the record and the field.
 */
#include "shared/dtaus/dtaus.h"

#include "dtausbauer.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace orvo;
using namespace dtaus_test;
using testing_support::TestDataPath;

namespace {

// The path of a shared test file in the dtaus folder of the test data.
QString DtausDatei(const QString &name)
{
    return TestDataPath(QStringLiteral("dtaus/") + name);
}

// Counts the listing lines that begin with 97 spaces, the indentation the listing gives remittance
// parts.
int AnzahlTeilZeilen(const QStringList &zeilen)
{
    int n = 0;
    for (const QString &z : zeilen)
        if (z.startsWith(QString(97, u' ')))
            ++n;
    return n;
}

// Joins records into one file with nothing between them; the builders already give each record
// whole 128-character blocks.
QByteArray Datei(const QList<QByteArray> &saetze)
{
    QByteArray b;
    for (const QByteArray &s : saetze)
        b += s;
    return b;
}

// Returns the file as UTF-8 text, or an empty string if it cannot be opened, which the golden test
// reports as a missing file.
QString Lesen(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Every file of the shared DTAUS test data: read with its values, or refused
// with the message that says why.
struct TDateiFall {
    const char *datei;
    bool ok;
    const char *meldung;     // part of Fehler() when refused
    // The fields from here on are checked only when ok is true.
    bool gutschrift = false;
    const char *waehrung = "";
    // The count field of the E record as text, leading zeros kept, e.g. "0000001".
    const char *anzahlText = "";
    qint64 summeCent = 0;
    // The number of C records read.
    int cSaetze = 0;
    int teilZeilen = 0;      // listed remittance continuations ("02")
};

class DtausTestdaten : public ::testing::TestWithParam<TDateiFall> {};

TEST_P(DtausTestdaten, LiestOderLehntAb)
{
    const TDateiFall &f = GetParam();
    const QString pfad = DtausDatei(QString::fromLatin1(f.datei));
    // The file must exist, so a missing file is not mistaken for a refusal.
    ASSERT_TRUE(QFile::exists(pfad)) << "Testdatei fehlt: " << pfad.toStdString();
    TDtausDatei d;
    const bool ok = d.DtausLesen(pfad);
    ASSERT_EQ(ok, f.ok) << d.Fehler().toStdString();
    if (!f.ok) {
        // Only a part of Fehler() is matched, so the message may carry record numbers or values
        // around it.
        EXPECT_TRUE(d.Fehler().contains(QString::fromUtf8(f.meldung))) << d.Fehler().toStdString();
        return;
    }
    EXPECT_TRUE(d.Fehler().isEmpty());
    EXPECT_EQ(d.Gutschrift(), f.gutschrift);
    EXPECT_EQ(d.Waehrung(), QString::fromLatin1(f.waehrung));
    EXPECT_EQ(d.AnzahlText(), QString::fromLatin1(f.anzahlText));
    EXPECT_EQ(d.SummeCent(), f.summeCent);
    EXPECT_EQ(d.AnzahlCSaetze(), f.cSaetze);
    EXPECT_EQ(AnzahlTeilZeilen(d.Zeilen()), f.teilZeilen);
    // DIN 66003: "[\]~" are the German letters.
    EXPECT_EQ(d.AbsenderName(), QStringLiteral("ABCDEFGHUJKI.UHZGTÄÖÜß+ ,$&"));
    // Every accepted shared file has the same sender BLZ, creation date and execution date.
    EXPECT_EQ(d.AbsenderBlz(), QStringLiteral("11111111"));
    EXPECT_EQ(d.Erstellungsdatum(), QDate(2003, 1, 1));
    EXPECT_EQ(d.Ausfuehrungsdatum(), QDate(2003, 1, 15));
    // No line asks for a warning: the totals agree.
    EXPECT_FALSE(d.Zeilen().join(u'\n').contains(QStringLiteral("Achtung")));
}

// Each shared file with its expected outcome. The two files with extension parts expect the same
// values, 13 listed parts each; the file named for a missing currency expects DM and a zero sum.
INSTANTIATE_TEST_SUITE_P(
    Dateien, DtausTestdaten,
    ::testing::Values(
        TDateiFall{"dtaus0_illegal_create_date_with_legal_transaction", false, "Erstellungsdatum ist kein Datum"},
        TDateiFall{"dtaus0_illegal_format_header", false, "Erstellungsdatum ist kein Datum"},
        TDateiFall{"dtaus0_legal_checksum_standalone", false, "Satz Nr. 1 nicht gefunden!"},
        TDateiFall{"dtaus0_legal_header_and_transaction_but_missing_checksum", false, "Der E-Satz (Dateiende) fehlt"},
        TDateiFall{"dtaus0_legal_transaction_standalone", false, "Satz Nr. 1 nicht gefunden!"},
        TDateiFall{"dtaus0_missing_header_legal_transaction_and_checksum", false, "Satz Nr. 1 nicht gefunden!"},
        TDateiFall{"dtaus0_valid_header_and_checksum", true, "", false, "EURO", "0000000", 0, 0, 0},
        TDateiFall{"dtaus0_valid_header_checksum_and_forbidden_transaction_ext", true, "", false, "EURO", "0000001",
                   77777777777, 1, 13},
        TDateiFall{"dtaus0_valid_header_checksum_and_transaction_ext", true, "", false, "EURO", "0000001",
                   77777777777, 1, 13},
        TDateiFall{"dtaus0_valid_header_checksum_and_transaction_missing_currency", true, "", false, "DM", "0000001",
                   0, 1, 0},
        TDateiFall{"dtaus0_valid_header_checksum_illegal_format_transaction", false, "Anzahlsätze ist keine Zahl"},
        TDateiFall{"dtaus0_valid_header_illegal_format_checksum", false,
                   "Im E-Satz (Satz Nr. 2) ist das Feld \"Anzahl der Datensätze\" keine Zahl"}),
    [](const ::testing::TestParamInfo<TDateiFall> &i) {
        // Test names drop the common prefix dtaus0_.
        return std::string(i.param.datei).substr(std::string("dtaus0_").size());
    });

TEST(Dtaus, ListeEinerDateiMitErweiterungsteilen)
{
    TDtausDatei d;
    ASSERT_TRUE(d.DtausLesen(DtausDatei("dtaus0_valid_header_checksum_and_transaction_ext"))) << d.Fehler().toStdString();
    // The listing has two sender lines and a rule, then each transaction line followed by its part
    // lines.
    const QStringList &z = d.Zeilen();
    ASSERT_GE(z.size(), 18);
    EXPECT_EQ(z[0], QStringLiteral("Auftraggber: ABCDEFGHUJKI.UHZGTÄÖÜß+ ,$&    Kontonr.: 1111111111    BLZ: 11111111"));
    EXPECT_EQ(z[1], QStringLiteral("Lastschrift(en) in der Währung EURO                             Datum: 01.01.2003"));
    // A rule of 85 dashes separates the header from the transactions.
    EXPECT_EQ(z[2], QString(85, u'-'));
    // The amount ends in a minus sign and the currency, followed by the purpose.
    EXPECT_EQ(z[3], QStringLiteral("ABCDEFGHIJKLMNOPQRSTUÄÖÜß$.   Kontonr.:   3333333333   BLZ:  22222222  Betrag:   "
                                   "777777777,77-EUR       ABCDEFGHIJKLMNOPQRSTUÄÖÜß$."));
    // Part 1 is a payee-name continuation ("01") and part 15 a sender-name
    // continuation ("03"): only the 13 remittance parts are listed.
    EXPECT_EQ(z[4], QString(97, u' ') + QStringLiteral("2BCDEFGHIJKLMNOPQRSTUÄÖÜß$."));
    // Index 16 is the thirteenth and last part line, since the parts start at index 4.
    EXPECT_EQ(z[16], QString(97, u' ') + QStringLiteral("14CDEFGHIJKLMNOPQRSTUÄÖÜß$."));
    // Two rules close the transactions before the E line.
    EXPECT_EQ(z[17], QString(85, u'-'));
    EXPECT_EQ(z[18], QString(85, u'-'));
    // Twenty lines in all: 3 header lines, 1 transaction, 13 parts, 2 rules and 1 E line.
    ASSERT_EQ(z.size(), 20);
    // The E line says "Überweisungen" also for debits.
    EXPECT_EQ(z[19], QStringLiteral("   1 Überweisungen").leftJustified(57, u' ')
                         + QStringLiteral("    Summe Beträge:   777777777,77-EURO"));
}

TEST(Dtaus, BegleitzettelAlsGoldenDatei)
{
    TDtausDatei d;
    ASSERT_TRUE(d.DtausLesen(DtausDatei("dtaus0_valid_header_checksum_and_transaction_ext"))) << d.Fehler().toStdString();
    const QString golden = QStringLiteral(SUITE_SOURCE_DIR "/tests/dtaus/golden/begleitzettel.txt");
    const QString erwartet = Lesen(golden);
    ASSERT_FALSE(erwartet.isEmpty()) << "Golden-Datei fehlt: " << golden.toStdString();
    // The lines are joined with newlines and a final newline is added, so the golden file must end
    // in exactly one. The date is fixed so the output matches the stored file.
    EXPECT_EQ(d.Begleitzettel(QDate(2024, 3, 2)).join(u'\n') + u'\n', erwartet);
}

TEST(Dtaus, AusfuehrungsdatumLeerGibtErstellungsdatum)
{
    TA a;
    // Eight blanks, the full width of the execution-date field.
    a.ausfuehrung = "        ";
    TDtausDatei d;
    // Only an A and an E record: ESatz(0, 0) means no transactions and a zero sum.
    ASSERT_TRUE(d.Lesen(Datei({ASatz(a), ESatz(0, 0)}), "x.dta")) << d.Fehler().toStdString();
    // A blank execution date falls back to the creation date, "010103" from TA, which is 1 January
    // 2003.
    EXPECT_EQ(d.Ausfuehrungsdatum(), QDate(2003, 1, 1));
    EXPECT_EQ(d.Begleitzettel(QDate(2024, 1, 1))[5],
              QStringLiteral("AUSFÜHRUNGSDATUM......................................................:  01.01.2003"));

    // The 31st of February is no date, so the same file is now refused.
    a.ausfuehrung = "31022003";
    EXPECT_FALSE(d.Lesen(Datei({ASatz(a), ESatz(0, 0)}), "x.dta"));
    EXPECT_TRUE(d.Fehler().contains(QStringLiteral("Ausführungsdatum ist kein Datum"))) << d.Fehler().toStdString();
}

// A C record is 187 characters and 29 per extension part; with more than two
// parts it takes one further block for every four.
struct TTeilFall {
    // The number of extension parts of type 02 put into the C record.
    int teile;
    // The expected start of the record: its length in four digits, then C.
    const char *kopf;
    // The expected number of 128-character blocks.
    int bloecke;
};

class DtausErweiterung : public ::testing::TestWithParam<TTeilFall> {};

TEST_P(DtausErweiterung, SatzlaengeUndBloecke)
{
    const TTeilFall &f = GetParam();
    TC c;
    for (int i = 0; i < f.teile; ++i)
        c.teile << qMakePair(QByteArray("02"), QByteArray("ZWECK ") + QByteArray::number(i + 1));
    const QByteArray satz = CSatz(c);
    EXPECT_TRUE(satz.startsWith(f.kopf));
    // The record fills whole blocks. With 3 parts the length field is 187 + 3 × 29 = 274; the
    // first two parts end the second block at 256, and the third opens a third block of 128,
    // giving 384 characters.
    EXPECT_EQ(satz.size(), f.bloecke * 128);

    TDtausDatei d;
    // ESatz(1, 12345) matches one C record with TC's default amount.
    ASSERT_TRUE(d.Lesen(Datei({ASatz(), satz, ESatz(1, 12345)}), "x.dta")) << d.Fehler().toStdString();
    // Every part of type 02 is listed as its own line.
    EXPECT_EQ(AnzahlTeilZeilen(d.Zeilen()), f.teile);
    EXPECT_EQ(d.AnzahlCSaetze(), 1);
    if (f.teile > 0) {
        // The last part is listed whole, wherever its block puts it.
        EXPECT_TRUE(d.Zeilen().contains(QString(97, u' ') + QStringLiteral("ZWECK %1").arg(f.teile).leftJustified(27, u' ')));
    }
    // The E record right after the last block is read as such.
    EXPECT_EQ(d.AnzahlText(), QStringLiteral("0000001"));
    // The built E record agrees with the C record, so no warning line appears.
    EXPECT_FALSE(d.Zeilen().join(u'\n').contains(QStringLiteral("Achtung")));
}

// Part counts around the block boundaries: up to 2 parts stay in 2 blocks, 3 to 6 take 3, and 7
// take 4.
INSTANTIATE_TEST_SUITE_P(Teile, DtausErweiterung,
                         ::testing::Values(TTeilFall{0, "0187C", 2}, TTeilFall{1, "0216C", 2},
                                           TTeilFall{2, "0245C", 2}, TTeilFall{3, "0274C", 3},
                                           TTeilFall{5, "0332C", 3}, TTeilFall{6, "0361C", 3},
                                           TTeilFall{7, "0390C", 4}));

TEST(Dtaus, BetragMitDeutschemKomma)
{
    // DtausBetrag writes cents with a comma and no digit before it when the amount is under one
    // unit: 5 gives ",05", and 0 with the pattern "#.00" gives ",00".
    EXPECT_EQ(DtausBetrag(12345), QStringLiteral("123,45"));
    EXPECT_EQ(DtausBetrag(5), QStringLiteral(",05"));
    EXPECT_EQ(DtausBetrag(0, QStringLiteral("#.00")), QStringLiteral(",00"));

    TDtausDatei d;
    // One C record with TC's defaults, 12345 cents.
    ASSERT_TRUE(d.Lesen(Datei({ASatz(), CSatz(TC{}), ESatz(1, 12345)}), "x.dta")) << d.Fehler().toStdString();
    ASSERT_GE(d.Zeilen().size(), 4);
    EXPECT_TRUE(d.Zeilen()[3].contains(QStringLiteral("  Betrag:   123,45-EUR       PREISGELD"))) << d.Zeilen()[3].toStdString();
    // The payee's "}" from TC is listed as "ü".
    EXPECT_TRUE(d.Zeilen()[3].startsWith(QStringLiteral("EMPFüNGER"))) << d.Zeilen()[3].toStdString();
    // With art 'G' from TA the header line says Gutschrift(en).
    EXPECT_EQ(d.Zeilen()[1].left(14), QStringLiteral("Gutschrift(en)"));
}

TEST(Dtaus, DmDateiNimmtDieDmFelder)
{
    TA a;
    // A and C are built without the euro mark, so the amount lands in the DM fields, and ESatz
    // gets euro false to match.
    a.euro = false;
    TC c;
    c.euro = false;
    c.cent = 990;
    TDtausDatei d;
    ASSERT_TRUE(d.Lesen(Datei({ASatz(a), CSatz(c), ESatz(1, 990, false)}), "x.dta")) << d.Fehler().toStdString();
    EXPECT_EQ(d.Waehrung(), QStringLiteral("DM"));
    EXPECT_EQ(d.SummeCent(), 990);
    EXPECT_TRUE(d.Zeilen()[3].contains(QStringLiteral("  Betrag:   9,90-DM        PREISGELD")));
    EXPECT_TRUE(d.Begleitzettel(QDate(2024, 1, 1))[7].startsWith(QStringLiteral("SUMME (DM) DER DATENSÄTZE....")));
}

TEST(Dtaus, ESatzDerNichtPasstGibtWarnzeile)
{
    TDtausDatei d;
    // Two C records of 12345 cents each, against an E record that claims 3 records and 20000
    // cents; reading still succeeds.
    ASSERT_TRUE(d.Lesen(Datei({ASatz(), CSatz(TC{}), CSatz(TC{}), ESatz(3, 20000)}), "x.dta"))
        << d.Fehler().toStdString();
    const QString liste = d.Zeilen().join(u'\n');
    // Each mismatch gets its own warning line: 3 against 2 records, and 200,00 against 2 × 123,45
    // = 246,90.
    EXPECT_TRUE(liste.contains(QStringLiteral("Achtung: Der E-Satz nennt 3 Datensätze, die Datei enthält 2 C-Sätze.")));
    EXPECT_TRUE(liste.contains(QStringLiteral("Achtung: Die Summe des E-Satzes (200,00) weicht von der Summe der C-Sätze (246,90) ab.")))
        << liste.toStdString();
}

// Faults of the format: each refused with a message that names record and
// field, never read past the end of the file.
struct TFehlerFall {
    const char *name;
    QByteArray daten;
    const char *meldung;
};

class DtausFehler : public ::testing::TestWithParam<TFehlerFall> {};

TEST_P(DtausFehler, WirdAbgelehnt)
{
    const TFehlerFall &f = GetParam();
    TDtausDatei d;
    // Every case must fail; only part of the message is compared.
    EXPECT_FALSE(d.Lesen(f.daten, QStringLiteral("x.dta")));
    EXPECT_TRUE(d.Fehler().contains(QString::fromUtf8(f.meldung))) << d.Fehler().toStdString();
}

namespace {
// Overwrites bytes of a record from a 1-based position. In a C record, position 85 lies inside the
// euro amount field that starts at 80, so "1x" turns "00000012345" into "000001x2345".
QByteArray MitFeld(QByteArray satz, int pos, const QByteArray &wert)
{
    satz.replace(pos - 1, wert.size(), wert);
    return satz;
}
// A C record with n parts of type 02, each with the text X.
TC MitTeilen(int n)
{
    TC c;
    for (int i = 0; i < n; ++i)
        c.teile << qMakePair(QByteArray("02"), QByteArray("X"));
    return c;
}
} // namespace

// Examples: in AnzahlKeineZahl the E record's count field starts at position 11, after 5 + 5
// characters, and gets "  -1   ". In FalscheSatzlaenge a record with one part is given the length
// 0187, so record 2 is not found. ErweiterungsblockFehlt keeps 3 of the 4 blocks that 7 parts
// need.
INSTANTIATE_TEST_SUITE_P(
    Faelle, DtausFehler,
    ::testing::Values(
        TFehlerFall{"Leer", QByteArray(), "Satz Nr. 1 nicht gefunden!"},
        TFehlerFall{"OhneESatz", ASatz() + CSatz(TC{}), "Der E-Satz (Dateiende) fehlt"},
        TFehlerFall{"BetragKeineZahl", ASatz() + MitFeld(CSatz(TC{}), 85, "1x") + ESatz(1, 0),
                    "Im C-Satz (Satz Nr. 2) ist das Feld \"Betrag\" keine Zahl: \"000001x2345\""},
        TFehlerFall{"SummeKeineZahl", ASatz() + MitFeld(ESatz(0, 0), 70, "??"),
                    "Im E-Satz (Satz Nr. 2) ist das Feld \"Summe der Beträge\" keine Zahl"},
        TFehlerFall{"AnzahlKeineZahl", ASatz() + MitFeld(ESatz(0, 0), 11, "  -1   "),
                    "Im E-Satz (Satz Nr. 2) ist das Feld \"Anzahl der Datensätze\" keine Zahl"},
        TFehlerFall{"CSatzOhneZweitenBlock", ASatz() + CSatz(TC{}).left(128),
                    "Der C-Satz (Satz Nr. 2) ist unvollständig"},
        TFehlerFall{"CSatzZweiterBlockKurz", ASatz() + CSatz(TC{}).left(200),
                    "Der C-Satz (Satz Nr. 2) ist unvollständig"},
        TFehlerFall{"ErweiterungsblockFehlt", ASatz() + CSatz(MitTeilen(7)).left(3 * 128),
                    "Der C-Satz (Satz Nr. 2) ist unvollständig"},
        TFehlerFall{"ASatzKurz", ASatz().left(100), "Der A-Satz (Satz Nr. 1) ist unvollständig"},
        TFehlerFall{"ESatzKurz", ASatz() + ESatz(0, 0).left(77), "Der E-Satz (Satz Nr. 2) ist unvollständig"},
        TFehlerFall{"FalscheSatzlaenge", ASatz() + MitFeld(CSatz(MitTeilen(1)), 1, "0187") + ESatz(1, 12345),
                    "Satz Nr. 2 nicht gefunden!"},
        TFehlerFall{"ErsterSatzC", CSatz(TC{}) + ESatz(1, 12345), "Satz Nr. 1 nicht gefunden!"}),
    [](const ::testing::TestParamInfo<TFehlerFall> &i) { return std::string(i.param.name); });

TEST(Dtaus, FehlerBehaeltDieZeilenDavor)
{
    TDtausDatei d;
    // The second C record has a non-digit in its amount, so reading fails at record 3.
    EXPECT_FALSE(d.Lesen(ASatz() + CSatz(TC{}) + MitFeld(CSatz(TC{}), 85, "x"), "x.dta"));
    // The sender lines and the first transaction stay listed.
    EXPECT_EQ(d.Zeilen().size(), 4);
}

TEST(Dtaus, BloeckeAndererArtWerdenUebersprungen)
{
    TDtausDatei d;
    // A 128-byte block of NUL bytes between A and E, and 40 trailing blanks after E, are both
    // skipped.
    ASSERT_TRUE(d.Lesen(ASatz() + QByteArray(128, '\0') + ESatz(0, 0) + QByteArray(40, ' '), "x.dta"))
        << d.Fehler().toStdString();
    // The E record is still found: its count field is zero.
    EXPECT_EQ(d.AnzahlText(), QStringLiteral("0000000"));
}

TEST(Dtaus, DateiDieNichtGeoeffnetWerdenKann)
{
    TDtausDatei d;
    // A path inside a new, empty folder, so the file cannot be opened.
    const QString pfad = testing_support::FreshFolder(QStringLiteral("dtaus-fehlt")) + QStringLiteral("/A.dta");
    EXPECT_FALSE(d.DtausLesen(pfad));
    // The message names the path.
    EXPECT_EQ(d.Fehler(), QStringLiteral("DtaFile %1 konnte nicht geöffnet werden").arg(pfad));
    // After a failed open the count text is "0", not the seven-digit field.
    EXPECT_EQ(d.AnzahlText(), QStringLiteral("0"));
}
