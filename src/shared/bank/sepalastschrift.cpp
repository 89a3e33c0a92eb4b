/*
 * Writes a SEPA direct-debit document line by line into TSepaLastschriften and saves it. The
 * header clears the document, takes one reading of the clock for the creation time and the mandate
 * date, and writes the announced count and sum twice while remembering the indices of those lines.
 * Each SepaWriteDebit appends one transaction block and adds to the running totals. The footer
 * first overwrites the remembered lines with those totals and closes the tags, then writes the
 * bytes through TDateiSchreiber. The header must come first, because debits rely on the date and
 * line indices it sets.
 */
#include "shared/bank/sepalastschrift.h"

#include "shared/bank/iban.h"
#include "shared/bank/sepa.h"

#include <algorithm>

namespace orvo {

namespace {

QString Name(const QString &name)
{
    // Leading blanks are trimmed before the cut so they do not use up the 70 places; the second
    // trim removes a blank that the cut may leave at the end.
    return SepaCleanText(name).trimmed().left(kSepaNameLaenge).trimmed();
}

QString Bic(const QString &text)
{
    // Unlike the credit-transfer BIC, this one is not cut to 11 characters.
    return text.trimmed().toUpper();
}

} // namespace

// The clock and the id source default to the real ones; replacing these members makes the output
// reproducible.
TSepaLastschriften::TSepaLastschriften() : Jetzt([] { return QDateTime::currentDateTime(); }), NeueId(&SepaNeueId)
{
}

QString SepaEndToEndId(const QString &basis, int mgNr)
{
    const QString nummer = QString::number(mgNr);
    // Places left for the basis: with member number 1234 (4 characters), the cleaned basis keeps
    // its first 31 characters, so 31 + 4 = 35. A number of 35 or more characters leaves none (max
    // with 0).
    const int platz = std::max<int>(0, kSepaIdLaenge - static_cast<int>(nummer.size()));
    // The trim runs after the number is appended, so it removes only leading blanks of the cleaned
    // basis and the number stays last.
    return (SepaCleanText(basis).left(platz) + nummer).trimmed();
}

bool CheckGlaeubigerId(const QString &id)
{
    // No trimming is done, so a blank or a lower-case letter anywhere makes the identifier
    // invalid.
    if (id.size() < 8 || id.size() > kSepaIdLaenge)
        return false;
    for (int i = 0; i < 2; ++i)
        if (id[i] < u'A' || id[i] > u'Z' || id[i + 2] < u'0' || id[i + 2] > u'9')
            return false;
    for (QChar c : id.mid(4))
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    if (id.startsWith(QLatin1String("DE")) && id.size() != 18)
        return false;
    try {
        // The check digits cover the national part (from index 7, after the three-character
        // business code at 4..6), then the country letters and "00". For "DE98ZZZ09999999999" this
        // is "09999999999" + "DE" + "00", compared with "98". A failure inside the check counts as
        // invalid.
        return Modulo97PruefZiffer(id.mid(7) + id.left(2) + QStringLiteral("00")) == id.mid(2, 2);
    } catch (const EIbanFehler &) {
        return false;
    }
}

void SepaWriteDebitHeader(TSepaLastschriften &doc, const QString &glaeubigerIban, const QString &glaeubigerBic,
                          const QDate &faelligkeit, int anzahl, qint64 summeCent, const QString &glaeubigerId,
                          const QString &glaeubigerName)
{
    // The document is reused between runs, so its lines, totals and remembered indices are all
    // reset.
    doc.Zeilen.clear();
    doc.m_anzahl = 0;
    doc.m_summe = 0;
    doc.m_anzahlZeilen.clear();
    doc.m_summenZeilen.clear();
    // The clock is read once, so CreDtTm and the mandate date of every debit come from the same
    // moment.
    const QDateTime jetzt = doc.Jetzt();
    doc.m_heute = jetzt.date();

    // The name is escaped once and used both for the initiating party and for the creditor.
    const QString name = SepaXmlText(Name(glaeubigerName));
    const QString menge = QString::number(anzahl);
    const QString summe = SepaBetragText(summeCent);
    QStringList &z = doc.Zeilen;
    z << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
      << QStringLiteral("<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.008.001.08\" ")
      << QStringLiteral("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" ")
      << QStringLiteral("xsi:schemaLocation=\"urn:iso:std:iso:20022:tech:xsd:pain.008.001.08 pain.008.001.08_GBIC_4.xsd\">")
      << QStringLiteral("<CstmrDrctDbtInitn>")
      << QStringLiteral("  <GrpHdr>")
      << QStringLiteral("    <MsgId>%1</MsgId>").arg(SepaXmlText(SepaKennung(doc.NeueId())))
      << QStringLiteral("    <CreDtTm>%1</CreDtTm>").arg(SepaZeitstempel(jetzt));
    // z.size() before the append is the index the NbOfTxs line will get; the footer rewrites that
    // line.
    doc.m_anzahlZeilen << z.size();
    z << QStringLiteral("    <NbOfTxs>%1</NbOfTxs>").arg(menge);
    doc.m_summenZeilen << z.size();
    z << QStringLiteral("    <CtrlSum>%1</CtrlSum>").arg(summe)
      << QStringLiteral("    <InitgPty>")
      << QStringLiteral("      <Nm>%1</Nm>").arg(name)
      << QStringLiteral("    </InitgPty>")
      << QStringLiteral("  </GrpHdr>")
      << QStringLiteral("  <PmtInf>")
      << QStringLiteral("    <PmtInfId>%1</PmtInfId>").arg(SepaXmlText(SepaKennung(doc.NeueId())))
      << QStringLiteral("    <PmtMtd>DD</PmtMtd>");
    doc.m_anzahlZeilen << z.size();
    z << QStringLiteral("    <NbOfTxs>%1</NbOfTxs>").arg(menge);
    doc.m_summenZeilen << z.size();
    z << QStringLiteral("    <CtrlSum>%1</CtrlSum>").arg(summe)
      << QStringLiteral("    <PmtTpInf>")
      << QStringLiteral("      <SvcLvl><Cd>SEPA</Cd></SvcLvl>")
      << QStringLiteral("      <LclInstrm><Cd>CORE</Cd></LclInstrm>")
      << QStringLiteral("      <SeqTp>OOFF</SeqTp>")
      << QStringLiteral("    </PmtTpInf>")
      << QStringLiteral("    <ReqdColltnDt>%1</ReqdColltnDt>").arg(faelligkeit.toString(QStringLiteral("yyyy-MM-dd")))
      << QStringLiteral("    <Cdtr><Nm>%1</Nm></Cdtr>").arg(name)
      << QStringLiteral("    <CdtrAcct><Id><IBAN>%1</IBAN></Id></CdtrAcct>").arg(SepaXmlText(IbanKompakt(glaeubigerIban)))
      << QStringLiteral("    <CdtrAgt>%1</CdtrAgt>").arg(SepaInstitut(Bic(glaeubigerBic)))
      << QStringLiteral("    <ChrgBr>SLEV</ChrgBr>")
      << QStringLiteral("    <CdtrSchmeId><Id><PrvtId><Othr><Id>%1</Id><SchmeNm><Prtry>SEPA</Prtry></SchmeNm>"
                        "</Othr></PrvtId></Id></CdtrSchmeId>")
             .arg(SepaXmlText(glaeubigerId.trimmed()));
}

// Nothing is checked here: every call writes a block and is counted in the totals.
void SepaWriteDebit(TSepaLastschriften &doc, const QString &endToEndBasis, const QString &verwendungszweck, int mgNr,
                    qint64 betragCent, const QString &iban, const QString &name, const QString &bic)
{
    // Unlike names, leading blanks of the remittance text count toward the 140 places before the
    // trim.
    const QString zweck = SepaCleanText(verwendungszweck).left(kSepaZweckLaenge).trimmed();
    QStringList &z = doc.Zeilen;
    z << QStringLiteral("  <DrctDbtTxInf>")
      << QStringLiteral("    <PmtId><EndToEndId>%1</EndToEndId></PmtId>").arg(SepaXmlText(SepaEndToEndId(endToEndBasis, mgNr)))
      << QStringLiteral("    <InstdAmt Ccy=\"EUR\">%1</InstdAmt>").arg(SepaBetragText(betragCent))
      << QStringLiteral("    <DrctDbtTx>")
      << QStringLiteral("       <MndtRltdInf>")
      << QStringLiteral("         <MndtId>%1</MndtId>").arg(mgNr)
      << QStringLiteral("         <DtOfSgntr>%1</DtOfSgntr>").arg(doc.m_heute.toString(QStringLiteral("yyyy-MM-dd")))
      << QStringLiteral("         <AmdmntInd>false</AmdmntInd>")
      << QStringLiteral("       </MndtRltdInf>")
      << QStringLiteral("     </DrctDbtTx>")
      << QStringLiteral("    <DbtrAgt>%1</DbtrAgt>").arg(SepaInstitut(Bic(bic)))
      << QStringLiteral("    <Dbtr><Nm>%1</Nm></Dbtr>").arg(SepaXmlText(Name(name)))
      << QStringLiteral("    <DbtrAcct><Id><IBAN>%1</IBAN></Id></DbtrAcct>").arg(SepaXmlText(IbanKompakt(iban)));
    // An empty remittance text is left out (the element may not be empty).
    if (!zweck.isEmpty())
        z << QStringLiteral("    <RmtInf><Ustrd>%1</Ustrd></RmtInf>").arg(SepaXmlText(zweck));
    z << QStringLiteral("  </DrctDbtTxInf>");
    ++doc.m_anzahl;
    doc.m_summe += betragCent;
}

// The last lines; the totals are those of the debits written, whatever was
// announced.
void SepaDebitsAbschliessen(TSepaLastschriften &doc)
{
    // Announced values are replaced by the actual totals. For example, three debits of 1250 cents
    // give NbOfTxs 3 and CtrlSum "37.50". This relies on no line having been inserted before the
    // remembered indices.
    for (int i : doc.m_anzahlZeilen)
        doc.Zeilen[i] = QStringLiteral("    <NbOfTxs>%1</NbOfTxs>").arg(doc.m_anzahl);
    for (int i : doc.m_summenZeilen)
        doc.Zeilen[i] = QStringLiteral("    <CtrlSum>%1</CtrlSum>").arg(SepaBetragText(doc.m_summe));
    doc.Zeilen << QStringLiteral("  </PmtInf>") << QStringLiteral("</CstmrDrctDbtInitn>") << QStringLiteral("</Document>");
}

bool SepaWriteDebitFooter(TSepaLastschriften &doc, TDateiSchreiber &datei)
{
    // The document is closed even when the writer cannot open the file.
    SepaDebitsAbschliessen(doc);
    if (!datei.Oeffnen())
        return false;
    const QByteArray bytes = SepaDateiInhalt(doc.Zeilen);
    // A refused write is kept in the writer's result; Bereitstellen reports it.
    (void)datei.write(bytes);
    // The file is only made ready here; it is put in place later by the caller's Einsetzen.
    return datei.Bereitstellen();
}

TSchreibErgebnis SepaWriteDebitFooter(TSepaLastschriften &doc, const QString &dateiname)
{
    TDateiSchreiber datei(dateiname);
    // Einsetzen runs only after a successful write; Ergebnis() is read after both steps.
    if (SepaWriteDebitFooter(doc, datei))
        datei.Einsetzen();
    return datei.Ergebnis();
}

} // namespace orvo
