/*
 * Tests the writing of SEPA direct-debit files. A TSepaLastschriften document is filled by
 * SepaWriteDebitHeader and then by one SepaWriteDebit per debit, and only SepaWriteDebitFooter
 * writes the file and returns a TSchreibErgebnis. Festlegen fixes the document's clock and id
 * source first, so every run writes the same bytes and can be compared with a stored golden file.
 * Each written file is checked for pure ASCII, against the banks' schema, field by field and for
 * its totals. SepaEndToEndId and CheckGlaeubigerId are also tested on their own.
 */
#include "shared/bank/sepalastschrift.h"

#include "bankhelpers.h"
#include "support/testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace orvo;
using testing_support::FreshFolder;

namespace {

// A document with a fixed clock and fixed identifiers.
void Festlegen(TSepaLastschriften &doc)
{
    // The clock is replaced so that the times written into the file, such as the mandates'
    // signature date, come from this fixed moment and not from the system time.
    doc.Jetzt = [] { return QDateTime(QDate(2026, 5, 1), QTime(14, 5, 9)); };
    // The counter lives in a shared_ptr so that the non-mutable lambda can increment it and all
    // copies of the std::function share one count. The first call gives the first id and every
    // later call gives the second.
    auto zaehler = std::make_shared<int>(0);
    doc.NeueId = [zaehler] {
        return ++*zaehler == 1 ? QStringLiteral("0123456789abcdef0123456789abcdef")
                               : QStringLiteral("FEDCBA9876543210FEDCBA9876543210");
    };
}

void ErwarteSchemaGueltig(const QString &datei)
{
    // Any schema error found in the file fails the test and is printed below the file name.
    const QStringList fehler = bank_test::SchemaFehler(bank_test::LastschriftSchema(), datei);
    EXPECT_TRUE(fehler.isEmpty()) << datei.toStdString() << "\n" << fehler.join(u'\n').toStdString();
}

QByteArray Lesen(const QString &pfad)
{
    QFile f(pfad);
    // A file that cannot be read gives an empty array, so the comparisons that follow fail instead
    // of reading anything.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Kopf(TSepaLastschriften &doc, int anzahl, qint64 summe)
{
    // Passes deliberately untidy creditor data: the IBAN and the creditor id padded with blanks,
    // the BIC in lower case and umlauts in the name. The announced count and sum come from the
    // caller.
    SepaWriteDebitHeader(doc, QStringLiteral(" de89370400440532013000 "), QStringLiteral("cobadeffxxx"),
                         QDate(2026, 5, 12), anzahl, summe, QStringLiteral(" DE98ZZZ09999999999 "),
                         QStringLiteral("Schützenverein Tell Ölbach e.V."));
}

} // namespace

// The schema is read, and a file of the format the banks no longer take
// fails it.
TEST(SepaLastschrift, SchemaOfTheBanksRefusesTheOldFormat)
{
    // Without the schema file every later schema check would fail for the wrong reason, so the
    // test stops here.
    ASSERT_TRUE(QFile::exists(bank_test::LastschriftSchema()))
        << "missing schema " << bank_test::LastschriftSchema().toStdString();
    const QStringList fehler = bank_test::SchemaFehler(
        bank_test::LastschriftSchema(), testing_support::TestDataPath(QStringLiteral("sepa/pain.008.002.02.xml")));
    ASSERT_FALSE(fehler.isEmpty());
    // The old file must fail as a schema violation, not because the schema itself could not be
    // read.
    EXPECT_FALSE(fehler.join(u'\n').contains(QStringLiteral("Schema nicht lesbar"))) << fehler.join(u'\n').toStdString();
}

// Files of one and of many members in the format the banks take: valid
// against their schema, every debit read back as written (a member without
// BIC by IBAN only), the totals in the group header and the payment block.
TEST(SepaLastschrift, FilesInTheFormatOfTheBanks)
{
    // The fields from nr to cent are what is passed to SepaWriteDebit. The fields from nm to
    // betrag are what the file must then contain.
    struct TMitglied {
        int nr;
        QString name, iban, bic, zweck;
        qint64 cent;
        QString nm, ibanGeschrieben, bicFi /* empty: "NOTPROVIDED" */, zweckGeschrieben, betrag;
    };
    // The smallest amount: 1 cent is written as 0.01.
    const TMitglied mueller{17, QStringLiteral("Müller Jörg"), QStringLiteral("DE09100100100000000002"),
                            QStringLiteral("MARKDEF1"), QStringLiteral("SV. MITGLIEDSBEITR."), 1,
                            QStringLiteral("Mueller Joerg"), QStringLiteral("DE09100100100000000002"),
                            QStringLiteral("MARKDEF1"), QStringLiteral("SV. MITGLIEDSBEITR."), QStringLiteral("0.01")};
    // The IBAN is in lower case with blanks and there is no BIC. Each of &, < and > becomes a
    // blank and the trailing one is trimmed, so "Beitrag & <Umlage>" turns into "Beitrag", four
    // blanks and "Umlage". 9999999 cents are written as 99999.99.
    const TMitglied nunez{23, QStringLiteral("Núñez José"), QStringLiteral(" de89 3704 0044 0532 0130 00 "), QString(),
                          QStringLiteral("Beitrag & <Umlage>"), 9999999, QStringLiteral("Nunez Jose"),
                          QStringLiteral("DE89370400440532013000"), QString(), QStringLiteral("Beitrag    Umlage"),
                          QStringLiteral("99999.99")};
    // Letters outside ASCII are transliterated, Æ to Ae and Ż to Z; & and < become blanks; the BIC
    // is trimmed and upper-cased.
    const TMitglied lukasz{5, QStringLiteral("Żółć & Ærø <Łukasz>"), QStringLiteral("FR1420041010050500013M02606"),
                           QStringLiteral(" bnpafrppxxx"), QStringLiteral("AUFNAHME"), 2550,
                           QStringLiteral("Zolc   Aero  Lukasz"), QStringLiteral("FR1420041010050500013M02606"),
                           QStringLiteral("BNPAFRPPXXX"), QStringLiteral("AUFNAHME"), QStringLiteral("25.50")};
    // In the last case the creditor BIC is empty, which must appear as NOTPROVIDED. The sum of
    // many members is 1 + 9999999 + 2550 = 10002550 cents, written as 100025.50.
    const struct {
        const char *titel;
        QString glaeubigerBic;
        std::vector<TMitglied> mitglieder;
        QString summe;
    } faelle[] = {
        {"one member", QStringLiteral("COBADEFFXXX"), {mueller}, QStringLiteral("0.01")},
        {"one member without BIC", QStringLiteral("COBADEFFXXX"), {nunez}, QStringLiteral("99999.99")},
        {"many members", QStringLiteral("COBADEFF"), {mueller, nunez, lukasz}, QStringLiteral("100025.50")},
        {"creditor without BIC", QString(), {lukasz}, QStringLiteral("25.50")},
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.titel);
        TSepaLastschriften doc;
        Festlegen(doc);
        // The head announces a sum of 0, so the control sum checked below must come from the
        // debits themselves.
        SepaWriteDebitHeader(doc, QStringLiteral("DE89 3704 0044 0532 0130 00"), f.glaeubigerBic, QDate(2026, 5, 12),
                             int(f.mitglieder.size()), 0, QStringLiteral("DE98ZZZ09999999999"),
                             QStringLiteral("Schützenverein Tell & Söhne"));
        // The end-to-end id is built from the remittance text plus the member number.
        for (const TMitglied &m : f.mitglieder)
            SepaWriteDebit(doc, m.zweck + QString::number(m.nr), m.zweck, m.nr, m.cent, m.iban, m.name, m.bic);
        const QString datei = FreshFolder(QStringLiteral("lastschrift_format")) + QStringLiteral("/sepa.xml");
        const TSchreibErgebnis e = SepaWriteDebitFooter(doc, datei);
        ASSERT_TRUE(e) << e.Text().toStdString();
        // Every byte must be below 128, so transliteration must have removed every umlaut and
        // foreign letter.
        for (char c : Lesen(datei))
            EXPECT_TRUE(static_cast<unsigned char>(c) < 128) << "not ASCII";

        // The helper is given the schema, the namespace of the pain.008.001.08 format, the count
        // and the sum. It returns the header values and one map per debit, keyed by element path.
        const bank_test::TSepaDatei d =
            bank_test::ErwarteSepaDatei(bank_test::LastschriftSchema(), datei,
                                        QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.008.001.08"),
                                        int(f.mitglieder.size()), f.summe);
        EXPECT_EQ(d.Kopf.value(QStringLiteral("PmtInf/PmtTpInf/LclInstrm/Cd")), QStringLiteral("CORE"));
        EXPECT_EQ(d.Kopf.value(QStringLiteral("PmtInf/PmtTpInf/SeqTp")), QStringLiteral("OOFF"));
        EXPECT_EQ(d.Kopf.value(QStringLiteral("PmtInf/ReqdColltnDt")), QStringLiteral("2026-05-12"));
        // ü becomes ue and ö becomes oe. The & becomes a blank between the two blanks already
        // there, which gives three blanks.
        EXPECT_EQ(d.Kopf.value(QStringLiteral("PmtInf/Cdtr/Nm")), QStringLiteral("Schuetzenverein Tell   Soehne"));
        EXPECT_EQ(d.Kopf.value(QStringLiteral("PmtInf/CdtrAcct/Id/IBAN")), QStringLiteral("DE89370400440532013000"));
        // An empty creditor BIC is written as the Othr/Id NOTPROVIDED instead of a BICFI element.
        if (f.glaeubigerBic.isEmpty())
            EXPECT_EQ(d.Kopf.value(QStringLiteral("PmtInf/CdtrAgt/FinInstnId/Othr/Id")), QStringLiteral("NOTPROVIDED"));
        else
            EXPECT_EQ(d.Kopf.value(QStringLiteral("PmtInf/CdtrAgt/FinInstnId/BICFI")), f.glaeubigerBic);
        EXPECT_EQ(d.Kopf.value(QStringLiteral("PmtInf/CdtrSchmeId/Id/PrvtId/Othr/Id")), QStringLiteral("DE98ZZZ09999999999"));
        ASSERT_EQ(d.Buchungen.size(), f.mitglieder.size());
        for (size_t i = 0; i < f.mitglieder.size(); ++i) {
            const TMitglied &m = f.mitglieder[i];
            const QMap<QString, QString> &b = d.Buchungen[i];
            EXPECT_EQ(b.value(QStringLiteral("Dbtr/Nm")), m.nm);
            EXPECT_EQ(b.value(QStringLiteral("DbtrAcct/Id/IBAN")), m.ibanGeschrieben);
            if (m.bicFi.isEmpty()) {
                EXPECT_EQ(b.value(QStringLiteral("DbtrAgt/FinInstnId/Othr/Id")), QStringLiteral("NOTPROVIDED"));
                // Without a debtor BIC, no BICFI element is written at all.
                EXPECT_FALSE(b.contains(QStringLiteral("DbtrAgt/FinInstnId/BICFI")));
            } else {
                EXPECT_EQ(b.value(QStringLiteral("DbtrAgt/FinInstnId/BICFI")), m.bicFi);
            }
            EXPECT_EQ(b.value(QStringLiteral("InstdAmt")), m.betrag);
            EXPECT_EQ(b.value(QStringLiteral("RmtInf/Ustrd")), m.zweckGeschrieben);
            EXPECT_EQ(b.value(QStringLiteral("DrctDbtTx/MndtRltdInf/MndtId")), QString::number(m.nr));
            // The signature date is the day of the fixed clock from Festlegen, not the collection
            // date given in the head.
            EXPECT_EQ(b.value(QStringLiteral("DrctDbtTx/MndtRltdInf/DtOfSgntr")), QStringLiteral("2026-05-01"));
            // The expected id comes from SepaEndToEndId itself, so the file must follow the rule
            // that EndToEndIdNeverExceeds35Characters pins down.
            EXPECT_EQ(b.value(QStringLiteral("PmtId/EndToEndId")), SepaEndToEndId(m.zweck + QString::number(m.nr), m.nr));
        }
    }
}

// Two members, 30.00 and 12.50: member 17 pays the fee and the admission
// (remittance text of both entries, end-to-end id of the first description
// and the member number), member 23 one fee; umlauts transliterated.
TEST(SepaLastschrift, GoldenFileOfTwoDebits)
{
    TSepaLastschriften doc;
    Festlegen(doc);
    // The head announces 2 debits and 4250 cents, which here agree with the debits written: 3000 +
    // 1250.
    Kopf(doc, 2, 4250);
    // The remittance text ends with a blank, and the id base already ends in 17. Appending the
    // member number gives the end-to-end id SV.MITGLIEDSBEITR.1717.
    SepaWriteDebit(doc, QStringLiteral("SV.MITGLIEDSBEITR.17"), QStringLiteral("SV. MITGLIEDSBEITR. 10 AUFNAHME "), 17,
                   3000, QStringLiteral("DE09100100100000000002"), QStringLiteral("Müller Jörg"),
                   QStringLiteral("PBNKDEFFXXX"));
    SepaWriteDebit(doc, QStringLiteral("SV.MITGLIEDSBEITR.23"), QStringLiteral("SV. MITGLIEDSBEITR."), 23, 1250,
                   QStringLiteral("DE02120300000000202051"), QStringLiteral("Weiß Anna-Lena"), QStringLiteral("BYLADEM1001"));
    const QString datei = FreshFolder(QStringLiteral("lastschrift_golden")) + QStringLiteral("/sepa.xml");
    const TSchreibErgebnis e = SepaWriteDebitFooter(doc, datei);
    ASSERT_TRUE(e) << e.Text().toStdString();
    // Anzahl and Summe report the debits actually written, with the sum in cents.
    EXPECT_EQ(doc.Anzahl(), 2);
    EXPECT_EQ(doc.Summe(), 4250);

    const QByteArray geschrieben = Lesen(datei);
    // A byte-for-byte comparison with the stored file. It can only hold because Festlegen fixed
    // the clock and the ids.
    EXPECT_EQ(geschrieben, Lesen(QStringLiteral(SUITE_SOURCE_DIR "/tests/bank/golden/lastschrift.xml")));
    for (char c : geschrieben)
        EXPECT_TRUE(static_cast<unsigned char>(c) < 128) << "not ASCII";
    // The count and the control sum each occur twice: once in the group header and once in the
    // payment block.
    EXPECT_EQ(geschrieben.count("<NbOfTxs>2</NbOfTxs>"), 2);
    EXPECT_EQ(geschrieben.count("<CtrlSum>42.50</CtrlSum>"), 2);
    EXPECT_TRUE(geschrieben.contains("<EndToEndId>SV.MITGLIEDSBEITR.1717</EndToEndId>"));
    ErwarteSchemaGueltig(datei);
}

// The totals in the file are those of the debits written, whatever the
// head announced; amounts are added in cents.
TEST(SepaLastschrift, ControlSumIsTheExactSumOfTheWrittenAmounts)
{
    TSepaLastschriften doc;
    Festlegen(doc);
    // The head deliberately announces 99 debits and 1 cent. Three debits of 11, 12 and 13 cents
    // are written, so the file must say 3 and 0.36.
    Kopf(doc, 99, 1);
    for (int i = 1; i <= 3; ++i)
        SepaWriteDebit(doc, QStringLiteral("BEITRAG%1").arg(i), QStringLiteral("Beitrag"), i, 10 + i,
                       QStringLiteral("DE09100100100000000002"), QStringLiteral("Name %1").arg(i),
                       QStringLiteral("PBNKDEFF"));
    const QString datei = FreshFolder(QStringLiteral("lastschrift_summe")) + QStringLiteral("/sepa.xml");
    ASSERT_TRUE(SepaWriteDebitFooter(doc, datei));
    const QByteArray text = Lesen(datei);
    EXPECT_EQ(text.count("<NbOfTxs>3</NbOfTxs>"), 2);
    EXPECT_EQ(text.count("<CtrlSum>0.36</CtrlSum>"), 2);
    ErwarteSchemaGueltig(datei);
}

// Long and awkward texts still give a valid file: names cut to 70, the
// remittance text to 140 (and left out when empty), the end-to-end id to 35
// with the member number kept whole, markup cleaned away.
TEST(SepaLastschrift, LongAndAwkwardTextsStayWithinTheSchema)
{
    TSepaLastschriften doc;
    Festlegen(doc);
    // The creditor name has 93 characters, 90 V followed by markup, and must be cut to 70 V.
    SepaWriteDebitHeader(doc, QStringLiteral("DE89370400440532013000"), QStringLiteral("COBADEFF"), QDate(2026, 5, 12),
                         2, 0, QStringLiteral("DE98ZZZ09999999999"), QString(90, u'V') + QStringLiteral("<&>"));
    // The base of 60 B plus the 6-digit member number: the base is cut to 29, so that 29 + 6 = 35.
    // The 200-character remittance text is cut to 140.
    SepaWriteDebit(doc, QString(60, u'B'), QString(200, u'z'), 123456, 100, QStringLiteral("DE09100100100000000002"),
                   QStringLiteral("Ärger <b>&amp;</b> ") + QString(80, u'n'), QStringLiteral("PBNKDEFFXXX"));
    // A remittance text made only of blanks leaves out the Ustrd element, so only one Ustrd
    // appears in the file.
    SepaWriteDebit(doc, QStringLiteral("AUFNAHME9"), QStringLiteral("   "), 9, 250,
                   QStringLiteral("FR1420041010050500013M02606"), QStringLiteral("Dupont Marie"), QStringLiteral("BNPAFRPP"));
    const QString datei = FreshFolder(QStringLiteral("lastschrift_lang")) + QStringLiteral("/sepa.xml");
    ASSERT_TRUE(SepaWriteDebitFooter(doc, datei));
    // Latin-1 decoding is enough because the file holds only ASCII.
    const QString text = QString::fromLatin1(Lesen(datei));
    EXPECT_TRUE(text.contains(QStringLiteral("<EndToEndId>") + QString(29, u'B') + QStringLiteral("123456</EndToEndId>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<Ustrd>") + QString(140, u'z') + QStringLiteral("</Ustrd>")));
    EXPECT_EQ(text.count(QStringLiteral("<Ustrd>")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("<Nm>") + QString(70, u'V') + QStringLiteral("</Nm>")));
    EXPECT_FALSE(text.contains(QStringLiteral("<b>")));
    ErwarteSchemaGueltig(datei);
}

TEST(SepaLastschrift, EndToEndIdNeverExceeds35Characters)
{
    // Each case gives an id base, a member number and the id that is expected.
    struct Fall {
        QString basis;
        int mgNr;
        QString erwartet;
    };
    // The second case fills exactly 35 characters: 27 + 4 + 4. In the third case the 40-character
    // base is cut to 30 so that the five digits stay whole. Ä becomes Ae. An empty base leaves
    // only the number. ; and & become blanks.
    const std::vector<Fall> faelle{
        {QStringLiteral("SV.MITGLIEDSBEITR.17"), 17, QStringLiteral("SV.MITGLIEDSBEITR.1717")},
        {QString(27, u'A') + QStringLiteral("9999"), 9999, QString(27, u'A') + QStringLiteral("99999999")},
        {QString(40, u'A'), 12345, QString(30, u'A') + QStringLiteral("12345")},
        {QStringLiteral("ÄRGER"), 5, QStringLiteral("AeRGER5")},
        {QString(), 42, QStringLiteral("42")},
        {QStringLiteral("Beitrag;&"), 3, QStringLiteral("Beitrag  3")},
    };
    for (const Fall &f : faelle) {
        const QString id = SepaEndToEndId(f.basis, f.mgNr);
        EXPECT_EQ(id, f.erwartet) << f.basis.toStdString();
        EXPECT_LE(id.size(), 35);
    }
}

TEST(SepaLastschrift, CreditorIdentifierCheckDigits)
{
    // Only the exact upper-case form of German length, without blanks, passes. A lower-case
    // country code, inner blanks and the empty string all fail.
    const std::vector<std::pair<QString, bool>> faelle{
        {QStringLiteral("DE98ZZZ09999999999"), true},
        {QStringLiteral("DE98ABC09999999999"), true},    // the business code does not count
        {QStringLiteral("DE97ZZZ09999999999"), false},   // check digits
        {QStringLiteral("DE98ZZZ0999999999"), false},    // German length 18
        {QStringLiteral("de98ZZZ09999999999"), false},
        {QStringLiteral("DE00ZZZ00000000000"), false},   // the settings' placeholder
        {QStringLiteral(""), false},
        {QStringLiteral("DE98 ZZZ 09999999999"), false},
    };
    for (const auto &[id, gueltig] : faelle)
        EXPECT_EQ(CheckGlaeubigerId(id), gueltig) << id.toStdString();
}

TEST(SepaLastschrift, UnwritableFileIsReported)
{
    TSepaLastschriften doc;
    Festlegen(doc);
    Kopf(doc, 0, 0);
    SepaWriteDebit(doc, QStringLiteral("X1"), QStringLiteral("X"), 1, 100, QStringLiteral("DE09100100100000000002"),
                   QStringLiteral("A B"), QStringLiteral("PBNKDEFF"));
    const TSchreibErgebnis e =
        SepaWriteDebitFooter(doc, FreshFolder(QStringLiteral("lastschrift_nicht")) + QStringLiteral("/fehlt/sepa.xml"));
    EXPECT_FALSE(e);
    EXPECT_EQ(e.Ursache, TSchreibUrsache::OrdnerFehlt);
    EXPECT_TRUE(e.Text().contains(QStringLiteral("/fehlt"))) << e.Text().toStdString();
}
