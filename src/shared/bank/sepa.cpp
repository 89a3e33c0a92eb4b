/*
 * Builds a SEPA credit transfer file in the pain.001.001.09 form as a list of text lines held in
 * TSepaUeberweisungen and saves it as UTF-8. Calls must come in order: SepaWriteTransferHeader
 * resets the document, checks the own account and writes the header with announced totals; each
 * SepaWriteTransfer cleans and checks one transfer and either appends it or records why it was
 * refused; SepaWriteTransferFooter reports the refusals, replaces the announced totals by the
 * written ones, closes the document and saves it. Texts are reduced to the SEPA character set by
 * SepaCleanText before any value is XML-escaped.
 */
#include "shared/bank/sepa.h"

#include "shared/bank/iban.h"

#include <QUuid>

namespace orvo {

namespace {

const qint64 kHoechstbetragCent = 99999999999;   // 999999999.99 euro

// The characters kept as they are; every other ASCII character becomes a blank in SepaCleanText.
bool IstSepaZeichen(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
        return true;
    switch (u) {
    case u'(': case u')': case u'+': case u',': case u'-': case u'.': case u'/':
    case u':': case u'?': case u' ':
        return true;
    default:
        return false;
    }
}

bool IstAsciiBuchstabe(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

// True for combining marks of all three kinds, which an NFD decomposition puts after the base
// letter.
bool IstZeichenMarke(char32_t c)
{
    const QChar::Category k = QChar::category(c);
    return k == QChar::Mark_NonSpacing || k == QChar::Mark_SpacingCombining || k == QChar::Mark_Enclosing;
}

// Latin letters whose stroke or ligature is part of the letter, so that no
// decomposition takes it off: the letters a name is written with in the
// bank's character set.
struct TErsatz {
    char32_t zeichen;
    const char *text;
};
constexpr TErsatz kLateinErsatz[] = {
    {U'Æ', "Ae"}, {U'æ', "ae"}, {U'Œ', "Oe"}, {U'œ', "oe"}, {U'Ø', "O"}, {U'ø', "o"},
    {U'Ł', "L"},  {U'ł', "l"},  {U'Đ', "D"},  {U'đ', "d"},  {U'Ð', "D"}, {U'ð', "d"},
    {U'Þ', "Th"}, {U'þ', "th"}, {U'Ħ', "H"},  {U'ħ', "h"},  {U'Ŧ', "T"}, {U'ŧ', "t"},
    {U'Ŀ', "L"},  {U'ŀ', "l"},  {U'ı', "i"},  {U'ẞ', "SS"},
};

// Linear search in the table; empty for a character it does not list.
QString Ersatz(char32_t c)
{
    for (const TErsatz &e : kLateinErsatz)
        if (e.zeichen == c)
            return QString::fromLatin1(e.text);
    return QString();
}

// The base letter of a Latin letter with marks ("é" gives "e", "ǿ" gives
// "o"), the table's letters for those without decomposition; empty for
// everything else (other scripts, signs, emoji).
QString LateinischerGrundbuchstabe(char32_t c)
{
    if (const QString e = Ersatz(c); !e.isEmpty())
        return e;
    const QString zerlegt = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
    // A character that does not decompose stays one unit and gives empty here, since the table was
    // already asked.
    if (zerlegt.size() < 2)
        return QString();
    // Every unit after the base must be a mark, otherwise the character is not a letter with
    // accents.
    for (qsizetype i = 1; i < zerlegt.size(); ++i)
        if (!IstZeichenMarke(zerlegt[i].unicode()))
            return QString();
    const char32_t basis = zerlegt[0].unicode();
    if (IstAsciiBuchstabe(basis))
        return QString(QChar(static_cast<char16_t>(basis)));
    // A non-ASCII base only gives a letter if the table lists it.
    return Ersatz(basis);
}

void Ablehnen(QStringList &liste, const TSepaTransfer &t, const QString &grund)
{
    // E.g. a transfer with no name, no IBAN and amount 0 refused for its IBAN reads "ohne Namen
    // (ohne IBAN, 0.00 EUR): IBAN ungültig".
    liste << QStringLiteral("%1 (%2, %3 EUR): %4")
                 .arg(t.Name.trimmed().isEmpty() ? QStringLiteral("ohne Namen") : t.Name.trimmed(),
                      t.IBAN.isEmpty() ? QStringLiteral("ohne IBAN") : t.IBAN,
                      SepaBetragText(t.Betrag), grund);
}

} // namespace

QString SepaCleanText(const QString &text)
{
    // Composed first, so that an umlaut typed as "u" and a combining
    // diaeresis is transliterated like any other.
    QString s = text.normalized(QString::NormalizationForm_C);
    // German umlauts and ß get their two-letter spelling here, before the loop would reduce "ü" to
    // its base "u".
    s.replace(QStringLiteral("ß"), QStringLiteral("ss"));
    s.replace(QStringLiteral("Ä"), QStringLiteral("Ae"));
    s.replace(QStringLiteral("Ü"), QStringLiteral("Ue"));
    s.replace(QStringLiteral("Ö"), QStringLiteral("Oe"));
    s.replace(QStringLiteral("ä"), QStringLiteral("ae"));
    s.replace(QStringLiteral("ü"), QStringLiteral("ue"));
    s.replace(QStringLiteral("ö"), QStringLiteral("oe"));

    QString out;
    out.reserve(s.size());
    bool nachBuchstabe = false;   // the character written last is a letter
    for (qsizetype i = 0; i < s.size();) {
        char32_t zeichen = s[i].unicode();
        qsizetype laenge = 1;
        // A surrogate pair is joined into one code point so that a character outside the BMP is
        // judged whole.
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            zeichen = QChar::surrogateToUcs4(s[i], s[i + 1]);
            laenge = 2;
        }
        i += laenge;
        if (zeichen < 128) {
            const QChar c(static_cast<char16_t>(zeichen));
            // Disallowed ASCII such as "&" or "_" becomes a blank; nachBuchstabe follows only
            // ASCII letters, so a mark after a digit turns into a blank.
            out += IstSepaZeichen(c) ? c : QChar(u' ');
            nachBuchstabe = IstAsciiBuchstabe(zeichen);
            continue;
        }
        // A mark that has no composed form with the letter before it
        // ("x" and an acute) is dropped like every other mark of a letter.
        if (nachBuchstabe && IstZeichenMarke(zeichen))
            continue;
        const QString grund = LateinischerGrundbuchstabe(zeichen);
        // Anything without a Latin base letter (other scripts, signs, emoji) becomes one blank,
        // and a following mark is then not taken as belonging to a letter.
        out += grund.isEmpty() ? QStringLiteral(" ") : grund;
        nachBuchstabe = !grund.isEmpty();
    }
    return out;
}

QString SepaBetragText(qint64 cent)
{
    const bool negativ = cent < 0;
    // The magnitude is taken as -(cent + 1) + 1 in unsigned arithmetic, so even the smallest
    // qint64 is never negated as a signed value. 12345 gives "123.45", -5 gives "-0.05".
    const quint64 betrag = negativ ? quint64(-(cent + 1)) + 1 : quint64(cent);
    return QStringLiteral("%1%2.%3")
        .arg(negativ ? QStringLiteral("-") : QString())
        .arg(betrag / 100)
        .arg(betrag % 100, 2, 10, QChar(u'0'));
}

QString SepaKennung(const QString &roh)
{
    QString id = SepaCleanText(roh);
    id.remove(u' ');
    // A 32-digit UUID from SepaNeueId passes unchanged, as it already uses allowed characters and
    // stays under 35.
    return id.left(35);
}

QString SepaNeueId()
{
    // Id128 gives 32 hexadecimal digits without braces or hyphens.
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

// Cleaned texts contain no markup characters, but no value reaches a file
// without passing here.
QString SepaXmlText(const QString &text)
{
    // toHtmlEscaped covers &, <, > and the double quote; the apostrophe is escaped in addition.
    return text.toHtmlEscaped().replace(u'\'', QStringLiteral("&apos;"));
}

QString SepaInstitut(const QString &bic)
{
    const QString b = bic.trimmed();
    if (b.isEmpty())
        return QStringLiteral("<FinInstnId><Othr><Id>NOTPROVIDED</Id></Othr></FinInstnId>");
    return QStringLiteral("<FinInstnId><BICFI>%1</BICFI></FinInstnId>").arg(SepaXmlText(b));
}

QString SepaZeitstempel(const QDateTime &zeit)
{
    // Local time without zone offset, as written into CreDtTm.
    return zeit.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

QByteArray SepaDateiInhalt(const QStringList &zeilen)
{
    QByteArray bytes;
    for (const QString &zeile : zeilen) {
        bytes += zeile.toUtf8();
        // Every line ends in CR LF, the last one included.
        bytes += "\r\n";
    }
    return bytes;
}

TSchreibErgebnis SepaDateiSpeichern(const QStringList &zeilen, const QString &dateiname)
{
    return DateiSchreiben(dateiname, SepaDateiInhalt(zeilen));
}

TSepaUeberweisungen::TSepaUeberweisungen(IUserDialogs &dialoge)
    : Jetzt([] { return QDateTime::currentDateTime(); }), NeueId(&SepaNeueId), m_dialoge(dialoge)
{
}

void SepaClearTransfer(TSepaTransfer &transfer, const QDate &heute)
{
    transfer.BIC.clear();
    transfer.IBAN.clear();
    transfer.Name.clear();
    transfer.Verwendungszweck.clear();
    transfer.Betrag = 0;
    transfer.Datum = heute;
}

void SepaSetTransfer(TSepaTransfer &transfer, const QString &bic, const QString &iban,
                     const QDate & /*datum*/, const QString &verwendungszweck, const QString &name,
                     qint64 betragCent, const QDate &heute)
{
    // Unlike SepaWriteTransfer, which cleans these fields again, this keeps the BIC to 11
    // characters and puts the name in capitals; the name is cut before it is trimmed.
    transfer.BIC = bic.trimmed().toUpper().left(11);
    transfer.IBAN = IbanKompakt(iban);
    transfer.Betrag = betragCent;
    transfer.Name = SepaCleanText(name).left(kSepaNameLaenge).trimmed().toUpper();
    transfer.Verwendungszweck = SepaCleanText(verwendungszweck).left(140).trimmed();
    transfer.Datum = heute;
}

void SepaWriteTransferHeader(TSepaUeberweisungen &doc, const QString &eigeneIban,
                             const QString &eigeneBic, const QDate &ausfuehrung, int anzahl,
                             qint64 kontrollsummeCent, const QString &kontoinhaber)
{
    // All state of a previous run is reset, so one document object can be written more than once.
    doc.Zeilen.clear();
    doc.m_anzahl = 0;
    doc.m_summe = 0;
    doc.m_abgelehnt.clear();
    doc.m_anzahlZeilen.clear();
    doc.m_summenZeilen.clear();
    doc.m_abgeschlossen = false;

    const QString inhaber = SepaCleanText(kontoinhaber).trimmed().left(kSepaNameLaenge).trimmed();
    const QString iban = IbanKompakt(eigeneIban);
    const QString bic = eigeneBic.trimmed().toUpper();
    QStringList fehler;
    if (!CheckIban(iban))
        fehler << QStringLiteral("Die eigene IBAN \"%1\" ist nicht gültig.").arg(iban);
    if (!CheckBic(bic))
        fehler << QStringLiteral("Die eigene BIC \"%1\" ist nicht gültig.").arg(bic);
    if (!ausfuehrung.isValid())
        fehler << QStringLiteral("Das Ausführungsdatum ist nicht gültig.");
    if (inhaber.isEmpty())
        fehler << QStringLiteral("Der Kontoinhaber fehlt.");
    // An invalid header is still written; the flag makes the footer refuse to save the file.
    doc.m_kopfGueltig = fehler.isEmpty();
    if (!doc.m_kopfGueltig)
        doc.m_dialoge.MessageDlg(QStringLiteral("Die SEPA-Datei kann nicht erstellt werden:\n") + fehler.join(u'\n'),
                   MsgType::Error, mbOK);

    const QString menge = QString::number(anzahl);
    const QString summe = SepaBetragText(kontrollsummeCent);
    const QString jetzt = SepaZeitstempel(doc.Jetzt());
    QStringList &z = doc.Zeilen;
    z << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
      << QStringLiteral("<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.09\" "
                        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                        "xsi:schemaLocation=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.09 "
                        "pain.001.001.09_GBIC_4.xsd\">")
      << QStringLiteral("<CstmrCdtTrfInitn>")
      << QStringLiteral("  <GrpHdr>")
      << QStringLiteral("    <MsgId>%1</MsgId>").arg(SepaXmlText(SepaKennung(doc.NeueId())))
      << QStringLiteral("    <CreDtTm>%1</CreDtTm>").arg(jetzt);
    // z.size() before the append is the index the next line gets; each NbOfTxs and CtrlSum line of
    // the group header and of the payment block is recorded so the footer can overwrite it.
    doc.m_anzahlZeilen << z.size();
    z << QStringLiteral("    <NbOfTxs>%1</NbOfTxs>").arg(menge);
    doc.m_summenZeilen << z.size();
    z << QStringLiteral("    <CtrlSum>%1</CtrlSum>").arg(summe)
      << QStringLiteral("    <InitgPty>")
      << QStringLiteral("      <Nm>%1</Nm>").arg(SepaXmlText(inhaber))
      << QStringLiteral("    </InitgPty>")
      << QStringLiteral("  </GrpHdr>")
      << QStringLiteral("  <PmtInf>")
      << QStringLiteral("    <PmtInfId>%1</PmtInfId>").arg(SepaXmlText(SepaKennung(doc.NeueId())))
      << QStringLiteral("    <PmtMtd>TRF</PmtMtd>")
      << QStringLiteral("    <BtchBookg>true</BtchBookg>");
    doc.m_anzahlZeilen << z.size();
    z << QStringLiteral("    <NbOfTxs>%1</NbOfTxs>").arg(menge);
    doc.m_summenZeilen << z.size();
    z << QStringLiteral("    <CtrlSum>%1</CtrlSum>").arg(summe)
      << QStringLiteral("    <PmtTpInf>")
      << QStringLiteral("      <SvcLvl><Cd>SEPA</Cd></SvcLvl>")
      << QStringLiteral("    </PmtTpInf>")
      << QStringLiteral("    <ReqdExctnDt><Dt>%1</Dt></ReqdExctnDt>")
             .arg(ausfuehrung.toString(QStringLiteral("yyyy-MM-dd")))
      << QStringLiteral("    <Dbtr><Nm>%1</Nm></Dbtr>").arg(SepaXmlText(inhaber))
      << QStringLiteral("    <DbtrAcct><Id><IBAN>%1</IBAN></Id></DbtrAcct>").arg(SepaXmlText(iban))
      << QStringLiteral("    <DbtrAgt>%1</DbtrAgt>").arg(SepaInstitut(bic))
      << QStringLiteral("    <ChrgBr>SLEV</ChrgBr>");
}

// t is taken by value: the caller's transfer keeps its raw texts.
bool SepaWriteTransfer(TSepaUeberweisungen &doc, TSepaTransfer t)
{
    t.Name = SepaCleanText(t.Name).trimmed().left(kSepaNameLaenge).trimmed();
    t.Verwendungszweck = SepaCleanText(t.Verwendungszweck).left(140).trimmed();
    t.IBAN = IbanKompakt(t.IBAN);
    t.BIC = t.BIC.trimmed().toUpper();

    QString grund;
    // Reasons are tested in this order and only the first is recorded; the amount must be from 1
    // cent up to kHoechstbetragCent.
    if (doc.m_abgeschlossen)
        grund = QStringLiteral("die Datei ist bereits abgeschlossen");
    else if (!CheckIban(t.IBAN))
        grund = QStringLiteral("IBAN ungültig");
    else if (!t.BIC.isEmpty() && !CheckBic(t.BIC))
        grund = QStringLiteral("BIC ungültig");
    else if (t.Betrag < 1 || t.Betrag > kHoechstbetragCent)
        grund = QStringLiteral("Betrag ungültig");
    else if (t.Name.isEmpty())
        grund = QStringLiteral("Name fehlt");
    if (!grund.isEmpty()) {
        Ablehnen(doc.m_abgelehnt, t, grund);
        return false;
    }

    QStringList &z = doc.Zeilen;
    z << QStringLiteral("  <CdtTrfTxInf>")
      << QStringLiteral("    <PmtId>")
      << QStringLiteral("      <EndToEndId>NOTPROVIDED</EndToEndId>")
      << QStringLiteral("    </PmtId>")
      << QStringLiteral("    <Amt>")
      << QStringLiteral("      <InstdAmt Ccy=\"EUR\">%1</InstdAmt>").arg(SepaBetragText(t.Betrag))
      << QStringLiteral("    </Amt>");
    // The creditor agent is left out when no BIC was given, which the check above allows.
    if (!t.BIC.isEmpty())
        z << QStringLiteral("    <CdtrAgt>")
          << QStringLiteral("      <FinInstnId>")
          << QStringLiteral("        <BICFI>%1</BICFI>").arg(SepaXmlText(t.BIC))
          << QStringLiteral("      </FinInstnId>")
          << QStringLiteral("    </CdtrAgt>");
    z << QStringLiteral("    <Cdtr>")
      << QStringLiteral("      <Nm>%1</Nm>").arg(SepaXmlText(t.Name))
      << QStringLiteral("    </Cdtr>")
      << QStringLiteral("    <CdtrAcct>")
      << QStringLiteral("      <Id>")
      << QStringLiteral("        <IBAN>%1</IBAN>").arg(SepaXmlText(t.IBAN))
      << QStringLiteral("      </Id>")
      << QStringLiteral("    </CdtrAcct>");
    // A purpose that is empty after cleaning gives no remittance block.
    if (!t.Verwendungszweck.isEmpty())
        z << QStringLiteral("    <RmtInf>")
          << QStringLiteral("      <Ustrd>%1</Ustrd>").arg(SepaXmlText(t.Verwendungszweck))
          << QStringLiteral("    </RmtInf>");
    z << QStringLiteral("  </CdtTrfTxInf>");
    // Only accepted transfers count toward the totals the footer writes.
    ++doc.m_anzahl;
    doc.m_summe += t.Betrag;
    return true;
}

bool SepaWriteTransferFooter(TSepaUeberweisungen &doc, const QString &dateiname)
{
    // Refusals are shown first, also when the file is then not written.
    if (!doc.m_abgelehnt.isEmpty())
        doc.m_dialoge.MessageDlg(QStringLiteral("Folgende Überweisungen wurden nicht in die SEPA-Datei geschrieben:\n")
                       + doc.m_abgelehnt.join(u'\n'),
                   MsgType::Warning, mbOK);
    // After a successful footer m_abgeschlossen is set, so a second call ends here.
    if (!doc.m_kopfGueltig || doc.m_abgeschlossen) {
        doc.m_dialoge.MessageDlg(QStringLiteral("Die SEPA-Datei %1 wurde nicht geschrieben.").arg(dateiname),
                   MsgType::Error, mbOK);
        return false;
    }
    if (doc.m_anzahl == 0) {
        doc.m_dialoge.MessageDlg(QStringLiteral("Die SEPA-Datei %1 wurde nicht geschrieben: "
                                  "sie enthält keine gültige Überweisung.").arg(dateiname),
                   MsgType::Error, mbOK);
        return false;
    }

    // The totals are those of the transactions written, whatever was announced.
    for (int i : doc.m_anzahlZeilen)
        doc.Zeilen[i] = QStringLiteral("    <NbOfTxs>%1</NbOfTxs>").arg(doc.m_anzahl);
    for (int i : doc.m_summenZeilen)
        doc.Zeilen[i] = QStringLiteral("    <CtrlSum>%1</CtrlSum>").arg(SepaBetragText(doc.m_summe));
    doc.Zeilen << QStringLiteral("  </PmtInf>")
               << QStringLiteral("</CstmrCdtTrfInitn>")
               << QStringLiteral("</Document>");
    // Closed before saving, so a failed save also leaves the document closed and later transfers
    // are refused.
    doc.m_abgeschlossen = true;

    const TSchreibErgebnis ergebnis = SepaDateiSpeichern(doc.Zeilen, dateiname);
    // A failed write shows the result's own text and returns false.
    if (!ergebnis) {
        doc.m_dialoge.MessageDlg(ergebnis.Text(), MsgType::Error, mbOK);
        return false;
    }
    doc.m_dialoge.ShowMessage(dateiname + QStringLiteral(" wurde erfolgreich gespeichert"));
    return true;
}

} // namespace orvo
