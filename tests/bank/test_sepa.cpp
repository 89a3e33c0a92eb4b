/*
 * Tests the SEPA credit-transfer writer and the helpers it relies on. Text cleaning, amount
 * formatting and transfer setup are tested first, then whole files. Every file test follows one
 * call order: SepaWriteTransferHeader, then SepaWriteTransfer once per payee, then
 * SepaWriteTransferFooter, which writes the file and reports through ScriptedMessages. Output is
 * checked byte for byte against a golden file, against the banks' schema, and by parsed contents.
 * The final parameterized suite makes the transfer and direct-debit save paths fail on a size
 * limit or a full file system and checks the report and the files left behind.
 */
#include "shared/bank/iban.h"
#include "shared/bank/sepa.h"
#include "shared/bank/sepalastschrift.h"

#include "bankhelpers.h"
#include "support/testsupport.h"
#include "support/vollerdatentraeger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace orvo;
using testing_support::FreshFolder;
using testing_support::ScriptedMessages;

namespace {

// Returns an empty string when the file cannot be opened, so a later contains or count check fails
// instead of the test crashing; the bytes are decoded as UTF-8.
QString Lesen(const QString &pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// A document with a fixed clock and fixed identifiers.
void Festlegen(TSepaUeberweisungen &doc)
{
    // Whatever the document takes from Jetzt is the same on every run, which the byte comparison
    // with the golden file depends on.
    doc.Jetzt = [] { return QDateTime(QDate(2026, 5, 1), QTime(10, 15, 0)); };
    // The counter sits behind a shared_ptr, so every copy of the stored std::function advances the
    // same count.
    auto zaehler = std::make_shared<int>(0);
    doc.NeueId = [zaehler] {
        // The first call raises the count to 1 and gets the first identifier; the second and every
        // later call get the second one.
        return ++*zaehler == 1 ? QStringLiteral("0123456789ABCDEF0123456789ABCDEF")
                               : QStringLiteral("FEDCBA9876543210FEDCBA9876543210");
    };
}

// An empty error list from the schema check means the file is valid; otherwise the file name and
// every error are printed with the failure.
void ErwarteSchemaGueltig(const QString &datei)
{
    const QStringList fehler = bank_test::SchemaFehler(bank_test::UeberweisungsSchema(), datei);
    EXPECT_TRUE(fehler.isEmpty()) << datei.toStdString() << "\n" << fehler.join(u'\n').toStdString();
}

// Builds one transfer and writes it to the document, expecting acceptance unless erwartet is
// false; the payee name labels any mismatch.
void Ueberweisung(TSepaUeberweisungen &doc, const QString &bic, const QString &iban, const QString &name,
                  const QString &zweck, qint64 cent, bool erwartet = true)
{
    TSepaTransfer t;
    // Resets every field to the empty state that CleansCutsAndKeepsTheIban checks before the
    // values are set.
    SepaClearTransfer(t);
    // SepaSetTransfer takes BIC, IBAN, a date, the purpose, the name and the cents in that order,
    // unlike this helper's own parameter order; the date is passed invalid here.
    SepaSetTransfer(t, bic, iban, QDate(), zweck, name, cent);
    EXPECT_EQ(SepaWriteTransfer(doc, t), erwartet) << name.toStdString();
}

} // namespace

// Without the schema every validation below would be meaningless; it is
// read, and a file of the format the banks no longer take fails it.
TEST(SepaSchema, SchemaOfTheBanksRefusesTheOldFormat)
{
    // Stops the test at once if the schema file is absent, since every later check would then
    // report nonsense.
    ASSERT_TRUE(QFile::exists(bank_test::UeberweisungsSchema()))
        << "missing schema " << bank_test::UeberweisungsSchema().toStdString();
    // An old-format file is checked against the current schema and must produce errors.
    const QStringList fehler = bank_test::SchemaFehler(
        bank_test::UeberweisungsSchema(), testing_support::TestDataPath(QStringLiteral("sepa/pain.001.003.03.xml")));
    ASSERT_FALSE(fehler.isEmpty());
    // Ensures the errors are real rejections. An unreadable schema would also yield a non-empty
    // list, and the test would then pass for the wrong reason.
    EXPECT_FALSE(fehler.join(u'\n').contains(QStringLiteral("Schema nicht lesbar"))) << fehler.join(u'\n').toStdString();
}

// Names keep their letters: German transliteration first, then the base
// letter of a Latin letter with a mark, the table's letters for those
// without decomposition, a blank for everything else (one per character).
TEST(SepaCleanText, NamesKeepTheirLetters)
{
    // Each row maps raw text to its cleaned form. "Иван Петров" has 11 characters and becomes 11
    // blanks; the emoji is two UTF-16 units but yields one blank, so "Anna 😀 Berg" gets three
    // spaces.
    const struct {
        QString roh, sauber;
    } faelle[] = {
        {QStringLiteral("Müller & Söhne"), QStringLiteral("Mueller   Soehne")},
        {QStringLiteral("Straße ÄÖÜ äöü"), QStringLiteral("Strasse AeOeUe aeoeue")},
        {QStringLiteral("José Núñez"), QStringLiteral("Jose Nunez")},
        {QStringLiteral("François Çelik, Ángel Ŝ"), QStringLiteral("Francois Celik, Angel S")},
        {QStringLiteral("Łukasz Żółć"), QStringLiteral("Lukasz Zolc")},
        {QStringLiteral("Søren Ærø, ØSTERGÅRD"), QStringLiteral("Soren Aero, OSTERGARD")},
        {QStringLiteral("Œuvre cœur, Æbelø"), QStringLiteral("Oeuvre coeur, Aebelo")},
        {QStringLiteral("Đorđe Đukić, Þórður"), QStringLiteral("Dorde Dukic, Thordur")},
        {QStringLiteral("GROẞ Yılmaz İnce"), QStringLiteral("GROSS Yilmaz Ince")},
        // The German rule comes first: "ü" stays "ue" also in a Turkish name.
        {QStringLiteral("Gül Güneş"), QStringLiteral("Guel Guenes")},
        // An umlaut typed as a letter and a combining mark; a mark that has
        // no composed form with its letter.
        {QStringLiteral("Mu\u0308ller x\u0301y"), QStringLiteral("Mueller xy")},
        {QStringLiteral("Nguyễn Thị Ánh"), QStringLiteral("Nguyen Thi Anh")},
        {QStringLiteral("Иван Петров"), QStringLiteral("           ")},
        {QStringLiteral("王 Wang"), QStringLiteral("  Wang")},
        {QStringLiteral("Anna 😀 Berg"), QStringLiteral("Anna   Berg")},
        {QStringLiteral("O'Neil <a href=\"x\">;é€\t"), QStringLiteral("O Neil  a href  x   e  ")},
        {QStringLiteral("(+,-./:?) 09 AZ az"), QStringLiteral("(+,-./:?) 09 AZ az")},
    };
    // Each result must equal the expected text exactly and contain only characters below 128.
    for (const auto &f : faelle) {
        const QString sauber = SepaCleanText(f.roh);
        EXPECT_EQ(sauber, f.sauber) << f.roh.toStdString() << " -> \"" << sauber.toStdString() << "\"";
        for (QChar c : sauber)
            EXPECT_LT(c.unicode(), 128) << f.roh.toStdString();
    }
}

// Cents become euros with a point and two decimals: 7 gives "0.07", 99999999999 gives
// "999999999.99", and a negative amount keeps its sign, so -305 gives "-3.05".
TEST(SepaBetragText, CentsWithPoint)
{
    EXPECT_EQ(SepaBetragText(50), QStringLiteral("0.50"));
    EXPECT_EQ(SepaBetragText(125000), QStringLiteral("1250.00"));
    EXPECT_EQ(SepaBetragText(7), QStringLiteral("0.07"));
    EXPECT_EQ(SepaBetragText(0), QStringLiteral("0.00"));
    EXPECT_EQ(SepaBetragText(99999999999), QStringLiteral("999999999.99"));
    EXPECT_EQ(SepaBetragText(-305), QStringLiteral("-3.05"));
}

TEST(SepaSetTransfer, CleansCutsAndKeepsTheIban)
{
    TSepaTransfer t;
    // The date passed to SepaClearTransfer becomes Datum; every text field is empty and Betrag is
    // zero.
    SepaClearTransfer(t, QDate(2026, 1, 2));
    EXPECT_TRUE(t.IBAN.isEmpty() && t.BIC.isEmpty() && t.Name.isEmpty() && t.Verwendungszweck.isEmpty());
    EXPECT_EQ(t.Betrag, 0);
    EXPECT_EQ(t.Datum, QDate(2026, 1, 2));

    // The name is cleaned, upper-cased and loses its leading blanks. The 200-character purpose is
    // cut to 140, and the Datum set is the last date argument, not the 2000-01-01 one.
    SepaSetTransfer(t, QStringLiteral("COBADEFFXXX"), QStringLiteral("FR1420041010050500013M02606"),
                    QDate(2000, 1, 1), QString(200, u'x'),
                    QStringLiteral("  Schützengesellschaft Grünwald von 1888 e.V."), 12345, QDate(2026, 3, 4));
    // A French IBAN has 27 characters and is kept whole.
    EXPECT_EQ(t.IBAN, QStringLiteral("FR1420041010050500013M02606"));   // never cut to 22
    EXPECT_EQ(t.Name, QStringLiteral("SCHUETZENGESELLSCHAFT GRUENWALD VON 1888 E.V."));
    EXPECT_EQ(t.Verwendungszweck, QString(140, u'x'));
    EXPECT_EQ(t.Betrag, 12345);
    EXPECT_EQ(t.Datum, QDate(2026, 3, 4));
    // The whole name up to the 70 characters of the format.
    SepaSetTransfer(t, QString(), QStringLiteral("DE89370400440532013000"), QDate(), QString(),
                    QStringLiteral("Hohenzollern-Sigmaringen-Lorenz Maximilian Friedrich Wilhelm Ferdinand von Bayern"),
                    100, QDate(2026, 3, 4));
    // The expected text is exactly 70 characters: 31 for the hyphenated part plus 11, 10, 8 and 10
    // for the following words. " von Bayern" is cut off.
    EXPECT_EQ(t.Name, QStringLiteral("HOHENZOLLERN-SIGMARINGEN-LORENZ MAXIMILIAN FRIEDRICH WILHELM FERDINAND"));
}

// With the clock and identifiers fixed, the written file must match the stored golden file byte
// for byte. The header announces 2 transfers and 17550 cents, which equals 12500 + 5050.
TEST(SepaWriter, GoldenFileOfOnePayout)
{
    ScriptedMessages messages;
    TSepaUeberweisungen doc(messages);
    Festlegen(doc);
    SepaWriteTransferHeader(doc, QStringLiteral("DE89370400440532013000"), QStringLiteral("COBADEFFXXX"),
                            QDate(2026, 5, 4), 2, 17550, QStringLiteral("Schützenverein Tell Ölbach e.V."));
    Ueberweisung(doc, QStringLiteral("PBNKDEFFXXX"), QStringLiteral("DE09100100100000000002"),
                 QStringLiteral("Müller, Jörg"), QStringLiteral("1. Preis Königsscheibe"), 12500);
    Ueberweisung(doc, QStringLiteral("MARKDEF1"), QStringLiteral("DE02120300000000202051"),
                 QStringLiteral("Anna-Lena Weiß"), QStringLiteral("Preisgeld Meistbl. 3/2026 (Rang 2)"), 5050);
    const QString datei = FreshFolder(QStringLiteral("golden")) + QStringLiteral("/auszahlung.xml");
    ASSERT_TRUE(SepaWriteTransferFooter(doc, datei));
    // Success produces exactly one message, naming the saved file.
    EXPECT_EQ(messages.texts, QStringList{datei + QStringLiteral(" wurde erfolgreich gespeichert")});

    // SUITE_SOURCE_DIR is a string literal joined to the relative path at compile time.
    QFile erwartet(QStringLiteral(SUITE_SOURCE_DIR "/tests/bank/golden/auszahlung.xml"));
    ASSERT_TRUE(erwartet.open(QIODevice::ReadOnly));
    QFile geschrieben(datei);
    ASSERT_TRUE(geschrieben.open(QIODevice::ReadOnly));
    // The byte comparison runs before the schema check, so any formatting change shows up even
    // when the result would still be valid.
    EXPECT_EQ(geschrieben.readAll(), erwartet.readAll());
    ErwarteSchemaGueltig(datei);
}

// Files of one and of many payees in the format the banks take: valid
// against their schema, every payee read back as written, the totals in the
// group header and in the payment block.
TEST(SepaWriter, FilesInTheFormatOfTheBanks)
{
    // Each entry holds the input of one payee and the forms expected in the file: cleaned name,
    // normalized IBAN and BIC, cleaned purpose and amount text.
    struct TEmpfaenger {
        QString name, iban, bic, zweck;
        qint64 cent;
        QString nm, ibanGeschrieben, bicGeschrieben /* empty: no creditor agent */, zweckGeschrieben, betrag;
    };
    const TEmpfaenger mueller{QStringLiteral("Müller, Jörg"), QStringLiteral("DE09100100100000000002"),
                              QStringLiteral("MARKDEF1"), QStringLiteral("1. Königsscheibe"), 1,
                              QStringLiteral("MUELLER, JOERG"), QStringLiteral("DE09100100100000000002"),
                              QStringLiteral("MARKDEF1"), QStringLiteral("1. Koenigsscheibe"), QStringLiteral("0.01")};
    // The lower-case IBAN written in groups is expected upper-case without blanks. In "Preis &
    // <Pokal>", the blank, "&", blank and "<" give four blanks; the trailing ">" is trimmed away.
    const TEmpfaenger nunez{QStringLiteral("José Núñez"), QStringLiteral("de89 3704 0044 0532 0130 00"), QString(),
                            QStringLiteral("Preis & <Pokal>"), 9999999, QStringLiteral("JOSE NUNEZ"),
                            QStringLiteral("DE89370400440532013000"), QString(), QStringLiteral("Preis    Pokal"),
                            QStringLiteral("99999.99")};
    // The lower-case BIC is expected upper-case. In the name, " <" gives two blanks and " & "
    // gives three, and the final ">" is trimmed.
    const TEmpfaenger lukasz{QStringLiteral("Łukasz Żółć <Ærø & Co>"), QStringLiteral("FR1420041010050500013M02606"),
                             QStringLiteral("bnpafrppxxx"), QStringLiteral("2.Luftpistole"), 12345,
                             QStringLiteral("LUKASZ ZOLC  AERO   CO"), QStringLiteral("FR1420041010050500013M02606"),
                             QStringLiteral("BNPAFRPPXXX"), QStringLiteral("2.Luftpistole"), QStringLiteral("123.45")};
    // An empty purpose stays empty in the expected values.
    const TEmpfaenger oeuvre{QStringLiteral("Œuvre, Søren"), QStringLiteral("DE02120300000000202051"),
                             QStringLiteral("BYLADEM1001"), QString(), 500, QStringLiteral("OEUVRE, SOREN"),
                             QStringLiteral("DE02120300000000202051"), QStringLiteral("BYLADEM1001"), QString(),
                             QStringLiteral("5.00")};
    // The expected sum of many payees is 1 + 9999999 + 12345 + 500 = 10012845 cents, that is
    // "100128.45".
    const struct {
        const char *titel;
        std::vector<TEmpfaenger> empfaenger;
        QString summe;
    } faelle[] = {
        {"one payee", {mueller}, QStringLiteral("0.01")},
        {"one payee without BIC", {nunez}, QStringLiteral("99999.99")},
        {"many payees", {mueller, nunez, lukasz, oeuvre}, QStringLiteral("100128.45")},
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.titel);
        ScriptedMessages messages;
        TSepaUeberweisungen doc(messages);
        Festlegen(doc);
        // The header announces a sum of 0. The control sum checked below must therefore come from
        // the written amounts, not from the header argument.
        SepaWriteTransferHeader(doc, QStringLiteral("DE89370400440532013000"), QStringLiteral("COBADEFFXXX"),
                                QDate(2026, 5, 4), int(f.empfaenger.size()), 0,
                                QStringLiteral("Schützenverein Tell Ölbach & Söhne"));
        for (const TEmpfaenger &e : f.empfaenger)
            Ueberweisung(doc, e.bic, e.iban, e.name, e.zweck, e.cent);
        const QString datei = FreshFolder(QStringLiteral("format")) + QStringLiteral("/sepa.xml");
        ASSERT_TRUE(SepaWriteTransferFooter(doc, datei)) << messages.texts.join(u'\n').toStdString();
        // The helper gets the schema, the expected namespace, the transaction count and the sum.
        // Its result gives header values by path and one map of values per booking.
        const bank_test::TSepaDatei d =
            bank_test::ErwarteSepaDatei(bank_test::UeberweisungsSchema(), datei,
                                        QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.001.09"),
                                        int(f.empfaenger.size()), f.summe);
        // The initiating party keeps its case, unlike payee names, which are upper-cased; " & "
        // still becomes three blanks.
        EXPECT_EQ(d.Kopf.value(QStringLiteral("GrpHdr/InitgPty/Nm")), QStringLiteral("Schuetzenverein Tell Oelbach   Soehne"));
        EXPECT_EQ(d.Kopf.value(QStringLiteral("PmtInf/ReqdExctnDt/Dt")), QStringLiteral("2026-05-04"));
        EXPECT_EQ(d.Kopf.value(QStringLiteral("PmtInf/DbtrAgt/FinInstnId/BICFI")), QStringLiteral("COBADEFFXXX"));
        ASSERT_EQ(d.Buchungen.size(), f.empfaenger.size());
        for (size_t i = 0; i < f.empfaenger.size(); ++i) {
            const TEmpfaenger &e = f.empfaenger[i];
            bank_test::ErwarteUeberweisung(d.Buchungen[i],
                                           {e.nm, e.ibanGeschrieben, e.bicGeschrieben, e.betrag, e.zweckGeschrieben});
            // Every transfer carries the fixed end-to-end id NOTPROVIDED.
            EXPECT_EQ(d.Buchungen[i].value(QStringLiteral("PmtId/EndToEndId")), QStringLiteral("NOTPROVIDED"));
        }
    }
}

// Ten amounts of 10 to 100 cents add up to 550. The eleventh IBAN differs only in its last digit
// and fails its check, so the file shows 10 and 5.50, not the announced 11 and 330.
TEST(SepaWriter, ControlSumIsTheExactSumOfTheWrittenAmounts)
{
    ScriptedMessages messages;
    // Festlegen is not called, so only counts and sums are checked here, never identifiers or
    // times.
    TSepaUeberweisungen doc(messages);
    // The caller announces one transaction too many and a sum in floating
    // point error; the file carries what was written.
    SepaWriteTransferHeader(doc, QStringLiteral("DE89370400440532013000"), QStringLiteral("COBADEFF"),
                            QDate(2026, 5, 4), 11, 330, QStringLiteral("Verein"));
    for (int i = 0; i < 10; ++i)
        Ueberweisung(doc, QString(), QStringLiteral("DE02120300000000202051"), QStringLiteral("Schuetze %1").arg(i),
                     QStringLiteral("Preis"), 10 + i * 10);   // 0.10, 0.20, ... 1.00
    Ueberweisung(doc, QString(), QStringLiteral("DE02120300000000202052"), QStringLiteral("Falsch"),
                 QStringLiteral("Preis"), 999, false);
    // The refused transfer changes neither the count nor the sum.
    EXPECT_EQ(doc.Anzahl(), 10);
    EXPECT_EQ(doc.Summe(), 550);
    const QString datei = FreshFolder(QStringLiteral("summe")) + QStringLiteral("/summe.xml");
    ASSERT_TRUE(SepaWriteTransferFooter(doc, datei));
    const QString text = Lesen(datei);
    // Each value appears twice, once in the group header and once in the payment block.
    EXPECT_EQ(text.count(QStringLiteral("<NbOfTxs>10</NbOfTxs>")), 2);
    EXPECT_EQ(text.count(QStringLiteral("<CtrlSum>5.50</CtrlSum>")), 2);
    EXPECT_EQ(text.count(QStringLiteral("<CdtTrfTxInf>")), 10);
    EXPECT_FALSE(text.contains(QStringLiteral("<CdtrAgt>")));   // IBAN only without BIC
    // The refused payee is named before the success message.
    ASSERT_EQ(messages.texts.size(), 2);
    // The refusal message names the payee in its cleaned, upper-case form.
    EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("FALSCH")));
    EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("IBAN ungültig")));
    EXPECT_EQ(messages.texts[1], datei + QStringLiteral(" wurde erfolgreich gespeichert"));
    ErwarteSchemaGueltig(datei);
}

// Six cases are accepted and six refused. The refusals are a zero amount, a negative amount,
// 100000000000 cents, a BIC with a markup sign, an IBAN with markup, and a name of markup signs
// only.
TEST(SepaWriter, EachRefusedTransferIsLeftOut)
{
    ScriptedMessages messages;
    TSepaUeberweisungen doc(messages);
    // The header announces 0 transfers and 0 cents; neither number limits what is accepted
    // afterwards.
    SepaWriteTransferHeader(doc, QStringLiteral("DE89370400440532013000"), QStringLiteral("COBADEFFXXX"),
                            QDate(2026, 5, 4), 0, 0, QStringLiteral("Verein"));
    struct Case { const char *bic; const char *iban; const char *name; qint64 cent; bool gut; };
    const Case cases[] = {
        {"COBADEFFXXX", "DE89370400440532013000", "Gut", 1, true},
        {"MARKDEF1   ", "DE02120300000000202051", "Acht Zeichen BIC", 100, true},
        {"", "FR1420041010050500013M02606", "Frankreich", 100, true},
        {"BNPAFRPP", "FR1420041010050500013M02606", "Frankreich mit BIC", 100, true},
        {"COBADEFFXXX", "DE89370400440532013000", "Null", 0, false},
        {"COBADEFFXXX", "DE89370400440532013000", "Negativ", -100, false},
        {"COBADEFFXXX", "DE89370400440532013000", "Zu viel", 100000000000, false},
        {"COBA<EFF", "DE89370400440532013000", "BIC mit Zeichen", 100, false},
        {"cobadeff", "DE89370400440532013000", "BIC klein", 100, true},
        {"COBADEFFXXX", "DE89370400440532013000</IBAN>", "IBAN mit Markup", 100, false},
        {"COBADEFFXXX", "de89 3704 0044 0532 0130 00", "IBAN klein in Gruppen", 100, true},
        {"COBADEFFXXX", "DE89370400440532013000", "&<>'\"", 100, false},   // nothing left of the name
    };
    for (const Case &c : cases)
        Ueberweisung(doc, QString::fromLatin1(c.bic), QString::fromLatin1(c.iban), QString::fromLatin1(c.name),
                     QStringLiteral("Preis"), c.cent, c.gut);
    // Anzahl counts only the accepted transfers, and Abgelehnt holds one entry per refused one.
    EXPECT_EQ(doc.Anzahl(), 6);
    EXPECT_EQ(doc.Abgelehnt().size(), 6);
    const QString datei = FreshFolder(QStringLiteral("abgelehnt")) + QStringLiteral("/a.xml");
    ASSERT_TRUE(SepaWriteTransferFooter(doc, datei));
    const QString text = Lesen(datei);
    // The eight-character BIC padded with blanks is written trimmed.
    EXPECT_TRUE(text.contains(QStringLiteral("<BICFI>MARKDEF1</BICFI>")));
    // The lower-case "cobadeff" is written upper-case.
    EXPECT_TRUE(text.contains(QStringLiteral("<BICFI>COBADEFF</BICFI>")));
    // The four occurrences are the own account in the header, plus "Gut", "BIC klein" and the
    // normalized "IBAN klein in Gruppen".
    EXPECT_EQ(text.count(QStringLiteral("<IBAN>DE89370400440532013000</IBAN>")), 4);   // with the own account
    EXPECT_TRUE(text.contains(QStringLiteral("<IBAN>FR1420041010050500013M02606</IBAN>")));
    ErwarteSchemaGueltig(datei);
}

// Markup signs in every text source, including the generated message id, must neither reach the
// file nor need escaping.
TEST(SepaWriter, MarkupNeverReachesTheFile)
{
    ScriptedMessages messages;
    TSepaUeberweisungen doc(messages);
    // The id "<id>&\"'x" is expected as "idx": its markup signs are dropped, not turned into
    // blanks as in names.
    doc.NeueId = [] { return QStringLiteral("<id>&\"'x"); };
    SepaWriteTransferHeader(doc, QStringLiteral("DE89370400440532013000"), QStringLiteral("COBADEFFXXX"),
                            QDate(2026, 5, 4), 1, 100, QStringLiteral("Verein <b>&amp;</b> \"Tell\" 'X'"));
    Ueberweisung(doc, QStringLiteral("COBADEFFXXX"), QStringLiteral("DE89370400440532013000"),
                 QStringLiteral("A&B <C>"), QStringLiteral("Preis ]]> <!-- & \"x\" 'y'"), 100);
    const QString datei = FreshFolder(QStringLiteral("markup")) + QStringLiteral("/m.xml");
    ASSERT_TRUE(SepaWriteTransferFooter(doc, datei));
    const QString text = Lesen(datei);
    // Neither "&" nor an apostrophe may appear anywhere, so the file contains no entity escapes at
    // all.
    EXPECT_FALSE(text.contains(u'&'));
    EXPECT_FALSE(text.contains(u'\''));
    EXPECT_TRUE(text.contains(QStringLiteral("<MsgId>idx</MsgId>")));
    // "A&B <C>" becomes "A B  C": each markup sign turns into one blank.
    EXPECT_TRUE(text.contains(QStringLiteral("<Nm>A B  C</Nm>")));
    const QString zweck = SepaCleanText(QStringLiteral("Preis ]]> <!-- & \"x\" 'y'")).trimmed();
    // Before "--" come seven blanks: one each for the space, "]", "]", ">", space, "<" and "!".
    // The hyphens are kept and the closing apostrophe is trimmed.
    EXPECT_EQ(zweck, QStringLiteral("Preis       --    x   y"));
    EXPECT_TRUE(text.contains(QStringLiteral("<Ustrd>") + zweck + QStringLiteral("</Ustrd>")));
    ErwarteSchemaGueltig(datei);
}

// A 100-character debtor name is cut to 70 and a 90-character payee name is cut to 70 upper-case
// letters. A 300-character purpose is cut to 140. A purpose that cleans to blanks only gets no
// remittance block.
TEST(SepaWriter, LongTextsAreCutAndEmptyRemittanceLeftOut)
{
    ScriptedMessages messages;
    TSepaUeberweisungen doc(messages);
    SepaWriteTransferHeader(doc, QStringLiteral("DE89370400440532013000"), QStringLiteral("COBADEFFXXX"),
                            QDate(2026, 5, 4), 2, 0, QString(100, u'k'));
    Ueberweisung(doc, QStringLiteral("COBADEFFXXX"), QStringLiteral("DE89370400440532013000"),
                 QString(90, u'n'), QString(300, u'v'), 1);
    Ueberweisung(doc, QStringLiteral("COBADEFFXXX"), QStringLiteral("DE89370400440532013000"),
                 QStringLiteral("Ohne Zweck"), QStringLiteral("  &&  "), 2);
    const QString datei = FreshFolder(QStringLiteral("lang")) + QStringLiteral("/l.xml");
    ASSERT_TRUE(SepaWriteTransferFooter(doc, datei));
    const QString text = Lesen(datei);
    EXPECT_TRUE(text.contains(QStringLiteral("<Nm>") + QString(70, u'k') + QStringLiteral("</Nm>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<Nm>") + QString(70, u'N') + QStringLiteral("</Nm>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<Ustrd>") + QString(140, u'v') + QStringLiteral("</Ustrd>")));
    // Only the first transfer has a remittance block; "  &&  " leaves nothing after cleaning.
    EXPECT_EQ(text.count(QStringLiteral("<RmtInf>")), 1);
    // One cent is written as "0.01".
    EXPECT_TRUE(text.contains(QStringLiteral("<InstdAmt Ccy=\"EUR\">0.01</InstdAmt>")));
    ErwarteSchemaGueltig(datei);
}

// The only transfer has the check digits 00 and is refused. The footer must then fail, create no
// file and report no success; its last message says there is no valid transfer.
TEST(SepaWriter, NoValidTransferMeansNoFile)
{
    ScriptedMessages messages;
    TSepaUeberweisungen doc(messages);
    SepaWriteTransferHeader(doc, QStringLiteral("DE89370400440532013000"), QStringLiteral("COBADEFFXXX"),
                            QDate(2026, 5, 4), 1, 100, QStringLiteral("Verein"));
    Ueberweisung(doc, QStringLiteral("COBADEFFXXX"), QStringLiteral("DE00370400440532013000"),
                 QStringLiteral("Falsch"), QStringLiteral("Preis"), 100, false);
    const QString datei = FreshFolder(QStringLiteral("leer")) + QStringLiteral("/leer.xml");
    EXPECT_FALSE(SepaWriteTransferFooter(doc, datei));
    EXPECT_FALSE(QFile::exists(datei));
    for (const QString &t : messages.texts)
        EXPECT_FALSE(t.contains(QStringLiteral("erfolgreich"))) << t.toStdString();
    EXPECT_TRUE(messages.texts.last().contains(QStringLiteral("keine gültige Überweisung")));
}

// Each case spoils one header value: IBAN check digits 88 instead of 89, a ten-character BIC, an
// invalid date, or a debtor name that cleans to blanks. A valid transfer afterwards still yields
// no file.
TEST(SepaWriter, InvalidOwnAccountRefusesTheDocument)
{
    struct Case { const char *iban; const char *bic; QDate datum; const char *inhaber; };
    const Case cases[] = {
        {"DE88370400440532013000", "COBADEFFXXX", QDate(2026, 5, 4), "Verein"},
        {"DE89370400440532013000", "COBADEFFXX", QDate(2026, 5, 4), "Verein"},
        {"DE89370400440532013000", "COBADEFFXXX", QDate(), "Verein"},
        {"DE89370400440532013000", "COBADEFFXXX", QDate(2026, 5, 4), " & "},
    };
    for (const Case &c : cases) {
        ScriptedMessages messages;
        TSepaUeberweisungen doc(messages);
        SepaWriteTransferHeader(doc, QString::fromLatin1(c.iban), QString::fromLatin1(c.bic), c.datum, 1, 100,
                                QString::fromLatin1(c.inhaber));
        EXPECT_FALSE(doc.KopfGueltig());
        Ueberweisung(doc, QStringLiteral("COBADEFFXXX"), QStringLiteral("DE89370400440532013000"),
                     QStringLiteral("Gut"), QStringLiteral("Preis"), 100);
        const QString datei = FreshFolder(QStringLiteral("kopf")) + QStringLiteral("/k.xml");
        EXPECT_FALSE(SepaWriteTransferFooter(doc, datei));
        EXPECT_FALSE(QFile::exists(datei));
        EXPECT_FALSE(messages.texts.join(u'\n').contains(QStringLiteral("erfolgreich")));
    }
}

// The target lies in folders that do not exist. The footer does not create them and reports
// exactly one failure message.
TEST(SepaWriter, UnwritableFileIsReportedNotSaved)
{
    ScriptedMessages messages;
    TSepaUeberweisungen doc(messages);
    SepaWriteTransferHeader(doc, QStringLiteral("DE89370400440532013000"), QStringLiteral("COBADEFFXXX"),
                            QDate(2026, 5, 4), 1, 100, QStringLiteral("Verein"));
    Ueberweisung(doc, QStringLiteral("COBADEFFXXX"), QStringLiteral("DE89370400440532013000"),
                 QStringLiteral("Gut"), QStringLiteral("Preis"), 100);
    const QString datei = FreshFolder(QStringLiteral("fehlt")) + QStringLiteral("/gibt/es/nicht/x.xml");
    EXPECT_FALSE(SepaWriteTransferFooter(doc, datei));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("konnte nicht gespeichert werden")));
}

// Writing a new header starts a fresh run, so the second file holds one transfer, not two.
TEST(SepaWriter, DocumentIsReusedBetweenPayouts)
{
    ScriptedMessages messages;
    TSepaUeberweisungen doc(messages);
    Festlegen(doc);
    for (int lauf = 0; lauf < 2; ++lauf) {
        SepaWriteTransferHeader(doc, QStringLiteral("DE89370400440532013000"), QStringLiteral("COBADEFFXXX"),
                                QDate(2026, 5, 4), 1, 100, QStringLiteral("Verein"));
        Ueberweisung(doc, QStringLiteral("COBADEFFXXX"), QStringLiteral("DE89370400440532013000"),
                     QStringLiteral("Gut"), QStringLiteral("Preis"), 100 + lauf);
        const QString datei = FreshFolder(QStringLiteral("lauf")) + QStringLiteral("/x.xml");
        ASSERT_TRUE(SepaWriteTransferFooter(doc, datei));
        EXPECT_EQ(doc.Anzahl(), 1);
        EXPECT_EQ(Lesen(datei).count(QStringLiteral("<CdtTrfTxInf>")), 1);
        ErwarteSchemaGueltig(datei);
    }
    // A closed document takes no further transfer.
    TSepaTransfer t;
    // After the last footer, a transfer is refused until a new header is written.
    SepaSetTransfer(t, QStringLiteral("COBADEFFXXX"), QStringLiteral("DE89370400440532013000"), QDate(),
                    QStringLiteral("x"), QStringLiteral("Spaet"), 100);
    EXPECT_FALSE(SepaWriteTransfer(doc, t));
}

// The save paths of both SEPA files on a disk that refuses their bytes: over
// the file-size limit of the process and on a full file system. Each returns
// the failure and tells it (the file, the cause, what to do), never success;
// the former complete file stays as it was and nothing else is left beside it.
namespace {

// The two ways a disk refuses the bytes: the process file-size limit, or a full file system.
enum class TVollerDatentraeger { Groessengrenze, VollesDateisystem };

// Gives each save path a name for trace output. It returns whether saving succeeded and the text
// shown or returned to the user.
struct TSpeicherweg {
    const char *name;
    // Writes a file of about 2 KB to the path: written, and the message
    // shown or returned.
    std::function<std::pair<bool, QString>(const QString &pfad)> speichern;
};

// Two transfers of 100 and 200 cents, the second without a BIC.
void Ueberweisungen(TSepaUeberweisungen &doc)
{
    SepaWriteTransferHeader(doc, QStringLiteral("DE89370400440532013000"), QStringLiteral("COBADEFFXXX"),
                            QDate(2026, 5, 4), 2, 300, QStringLiteral("Schützenverein Tell"));
    Ueberweisung(doc, QStringLiteral("COBADEFFXXX"), QStringLiteral("DE89370400440532013000"),
                 QStringLiteral("Müller Jörg"), QStringLiteral("1.Luftgewehr"), 100);
    Ueberweisung(doc, QString(), QStringLiteral("DE02120300000000202051"), QStringLiteral("Núñez José"),
                 QStringLiteral("2.Luftgewehr"), 200);
}

// The header sum of 4250 equals the two debits of 3000 and 1250; the second debit has no BIC.
void Lastschriften(TSepaLastschriften &doc)
{
    SepaWriteDebitHeader(doc, QStringLiteral("DE89370400440532013000"), QStringLiteral("COBADEFFXXX"),
                         QDate(2026, 5, 12), 2, 4250, QStringLiteral("DE98ZZZ09999999999"),
                         QStringLiteral("Schützenverein Tell"));
    SepaWriteDebit(doc, QStringLiteral("SV.BEITRAG17"), QStringLiteral("SV. BEITRAG"), 17, 3000,
                   QStringLiteral("DE09100100100000000002"), QStringLiteral("Müller Jörg"), QStringLiteral("PBNKDEFF"));
    SepaWriteDebit(doc, QStringLiteral("SV.BEITRAG23"), QStringLiteral("SV. BEITRAG"), 23, 1250,
                   QStringLiteral("DE02120300000000202051"), QStringLiteral("Weiß Anna"), QString());
}

// Three save paths, each yielding a success flag and a message text. The transfer path collects
// its messages; the one-step debit path converts its TSchreibErgebnis to bool and text. The
// two-step path writes into a TDateiSchreiber and calls Einsetzen only when the footer succeeded,
// since && short-circuits.
const TSpeicherweg kSpeicherwege[] = {
    {"credit transfers (payout)",
     [](const QString &pfad) {
         ScriptedMessages messages;
         TSepaUeberweisungen doc(messages);
         Ueberweisungen(doc);
         const bool ok = SepaWriteTransferFooter(doc, pfad);
         return std::make_pair(ok, messages.texts.join(u'\n'));
     }},
    {"direct debits in one step",
     [](const QString &pfad) {
         TSepaLastschriften doc;
         Lastschriften(doc);
         const TSchreibErgebnis e = SepaWriteDebitFooter(doc, pfad);
         return std::make_pair(bool(e), e.Text());
     }},
    {"direct debits in two steps (billing run)",
     [](const QString &pfad) {
         TSepaLastschriften doc;
         Lastschriften(doc);
         TDateiSchreiber datei(pfad);
         const bool ok = SepaWriteDebitFooter(doc, datei) && datei.Einsetzen();
         return std::make_pair(ok, datei.Ergebnis().Text());
     }},
};

// Runs the same test once for each kind of full disk.
class SepaSpeichern : public ::testing::TestWithParam<TVollerDatentraeger> {};

} // namespace

TEST_P(SepaSpeichern, TheFailureIsToldAndTheFormerFileStays)
{
    // The earlier complete file, including CRLF line ends and a UTF-8 umlaut, must survive each
    // failed save byte for byte.
    const QByteArray frueher = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Document>frühere Datei</Document>\r\n";
    const bool voll = GetParam() == TVollerDatentraeger::VollesDateisystem;
    // Each case is written first where nothing stops it: the file is bigger
    // than the limit, and complete.
    for (const TSpeicherweg &weg : kSpeicherwege) {
        const QString probe = FreshFolder(QStringLiteral("sepa_probe")) + QStringLiteral("/sepa.xml");
        ASSERT_TRUE(weg.speichern(probe).first) << weg.name;
        ASSERT_GT(QFileInfo(probe).size(), 1024) << weg.name;
    }
    for (const TSpeicherweg &weg : kSpeicherwege) {
        SCOPED_TRACE(weg.name);
        // The full folder is kept alive through the checks of this iteration.
        std::unique_ptr<testing_support::TVollerOrdner> ordner;
        QString pfad;
        std::pair<bool, QString> ergebnis;
        if (voll) {
            // The full folder is created with the earlier sepa.xml already in place. If it cannot
            // be prepared here, the test is skipped with the reason given.
            ordner = std::make_unique<testing_support::TVollerOrdner>(
                std::vector<std::pair<QString, QByteArray>>{{QStringLiteral("sepa.xml"), frueher}});
            if (!ordner->Bereit())
                GTEST_SKIP() << ordner->Grund().toStdString();
            pfad = ordner->Pfad() + QStringLiteral("/sepa.xml");
            ergebnis = weg.speichern(pfad);
        } else {
            // The earlier file is written before the limit is set, so that limit cannot stop its
            // own setup. The limit lasts only until the end of this block, which covers exactly
            // the save call.
            pfad = FreshFolder(QStringLiteral("sepa_grenze")) + QStringLiteral("/sepa.xml");
            QFile f(pfad);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(frueher) == frueher.size());
            f.close();
            testing_support::TDateiGrenze grenze(1024);
            ergebnis = weg.speichern(pfad);
        }
        const auto &[ok, meldung] = ergebnis;
        EXPECT_FALSE(ok);
        // The message must name the file with the platform's native separators.
        EXPECT_TRUE(meldung.contains(QDir::toNativeSeparators(pfad))) << meldung.toStdString();
        EXPECT_TRUE(meldung.contains(voll ? QStringLiteral("Der Datenträger ist voll")
                                          : QStringLiteral("größer, als an diesem Speicherort erlaubt")))
            << meldung.toStdString();
        EXPECT_FALSE(meldung.contains(QStringLiteral("erfolgreich"))) << meldung.toStdString();
        // The cause must be named specifically, never as an unknown error.
        EXPECT_FALSE(meldung.contains(QStringLiteral("Unbekannter Fehler"))) << meldung.toStdString();
        // The failed save left the earlier file complete and unchanged.
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), frueher);
        // Hidden files are listed too, so any file left over from the save would break the
        // equality. On the full file system the folder also holds "fuellung", which sorts before
        // "sepa.xml".
        QStringList erwartet{QStringLiteral("sepa.xml")};
        if (voll)
            erwartet.prepend(QStringLiteral("fuellung"));
        EXPECT_EQ(QDir(QFileInfo(pfad).absolutePath()).entryList(QDir::Files | QDir::Hidden, QDir::Name), erwartet);
    }
}

// Names each instance after its parameter, giving readable test names in the output.
INSTANTIATE_TEST_SUITE_P(Datentraeger, SepaSpeichern,
                         ::testing::Values(TVollerDatentraeger::Groessengrenze, TVollerDatentraeger::VollesDateisystem),
                         [](const ::testing::TestParamInfo<TVollerDatentraeger> &i) {
                             return std::string(i.param == TVollerDatentraeger::Groessengrenze ? "Groessengrenze"
                                                                                               : "VollesDateisystem");
                         });
