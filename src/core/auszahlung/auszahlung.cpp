/*
 * Turns the payout query's rows into a SEPA credit-transfer document. PreisZeilen copies the rows
 * with normalised bank data. AuszahlungPlanen checks amounts and the own account, groups
 * neighbouring rows of one start number into transfers, and collects dialog lines for the rows
 * UngueltigGrund rejects. AuszahlungSchreiben writes the header and transfers.
 * TAuszahlung::SepaExport chains these with the bank-data callback, the file choice and the
 * footer, and stops at every refusal or cancel.
 */
#include "core/auszahlung/auszahlung.h"

#include "core/database/abfrage.h"
#include "platform/german.h"
#include "platform/sanduhr.h"
#include "shared/bank/iban.h"

namespace orvo {

namespace {

QString Name(const TPreisZeile &z)
{
    // Surname, one blank, first name. With both empty the result is a single blank, which
    // UngueltigGrund trims to nothing.
    return z.Nachname + u' ' + z.Vorname;
}

} // namespace

std::vector<TPreisZeile> PreisZeilen(const TAbfrage &qryAusz)
{
    std::vector<TPreisZeile> zeilen;
    zeilen.reserve(size_t(qryAusz.Anzahl()));
    for (const QSqlRecord &r : qryAusz.Zeilen()) {
        TPreisZeile z;
        z.Titel = r.value(QStringLiteral("titel")).toString();
        z.Rang = r.value(QStringLiteral("rang")).toLongLong();
        z.Startnr = r.value(QStringLiteral("startnr")).toLongLong();
        // As the bank reads them: an IBAN written in groups or in small
        // letters, a BIC in small letters is still the payee's account.
        z.BIC = r.value(QStringLiteral("BIC")).toString().trimmed().toUpper();
        z.IBAN = IbanKompakt(r.value(QStringLiteral("IBAN")).toString());
        z.Nachname = r.value(QStringLiteral("nachname")).toString();
        z.Vorname = r.value(QStringLiteral("vorname")).toString();
        // Kept as text; only AuszahlungPlanen parses it to cents, so it can name each unreadable
        // amount.
        z.Betrag = r.value(QStringLiteral("betrag")).toString();
        zeilen.push_back(std::move(z));
    }
    return zeilen;
}

QString UngueltigGrund(const TPreisZeile &zeile)
{
    // The same tests as the writer's, so the dialog lists exactly the rows
    // the file leaves out.
    const QString iban = zeile.IBAN.trimmed();
    const QString bic = zeile.BIC.trimmed();
    const bool ibanOk = CheckIban(iban);
    // An empty BIC is accepted, so a payee with an IBAN alone is still paid.
    const bool bicOk = bic.isEmpty() || CheckBic(bic);
    if (!ibanOk || !bicOk) {
        // Length picks the wording. An IBAN whose size differs from its country's length, or a BIC
        // of 9 characters, reports wrong length; a value of the right length that fails its check
        // reports "ungültig".
        const bool laengeFalsch = iban.size() != IbanLaenge(iban.left(2).toUpper())
                                  || !(bic.isEmpty() || bic.size() == 8 || bic.size() == 11);
        return laengeFalsch ? QStringLiteral(" IBAN oder BIC hat die falsche Länge")
                            : QStringLiteral(" IBAN oder BIC ist ungültig");
    }
    // The bank's schema takes no payee without a name: a name of which the
    // cleaning leaves nothing (another script, only signs) is as good as none.
    const QString name = Name(zeile).trimmed();
    if (name.isEmpty())
        return QStringLiteral(" Name fehlt");
    if (SepaCleanText(name).trimmed().isEmpty())
        return QStringLiteral(" Name ohne lateinische Buchstaben: in der Anmeldung in lateinischer Schrift eintragen");
    return QString();
}

TEigenesKonto EigenesKonto(const TSetupdat &setupdat)
{
    return {IbanKompakt(setupdat.KontoIban), setupdat.KontoBic.trimmed().toUpper(), setupdat.KontoInhaber};
}

TPlanErgebnis AuszahlungPlanen(const std::vector<TPreisZeile> &zeilen, const TEigenesKonto &konto)
{
    TPlanErgebnis erg;
    if (zeilen.empty()) {
        erg.Meldung = QStringLiteral("Keine Auszahlungspreise vorhanden");
        erg.Information = true;
        return erg;
    }

    // Every amount must be a money amount before anything is shown.
    std::vector<qint64> cent(zeilen.size(), 0);
    QStringList betragFehler;
    for (size_t i = 0; i < zeilen.size(); ++i) {
        const std::optional<int64_t> c = ParseGermanCents(zeilen[i].Betrag);
        // Zero and negative amounts are refused like unreadable ones, so "0,00" is named in the
        // message. cent[i] stays paired with zeilen[i] for the summing below.
        if (c && *c > 0)
            cent[i] = *c;
        else
            betragFehler << QStringLiteral("Disziplin \"%1\", Rang %2: Betrag \"%3\"")
                                .arg(zeilen[i].Titel).arg(zeilen[i].Rang).arg(zeilen[i].Betrag);
    }
    if (!betragFehler.isEmpty()) {
        // Identical lines, e.g. one discipline and rank repeated with the same amount text, appear
        // only once.
        betragFehler.removeDuplicates();
        erg.Meldung = QStringLiteral("Diese Preise haben keinen gültigen Geldbetrag (z. B. 12,50 oder 1.250,00):\n")
                      + betragFehler.join(u'\n')
                      + QStringLiteral("\nBitte die Preise der Disziplinen berichtigen. Es wurde keine Datei geschrieben.");
        return erg;
    }

    QStringList kontoFehler;
    if (!CheckIban(konto.Iban.trimmed()))
        kontoFehler << QStringLiteral("Die eigene IBAN \"%1\" ist nicht gültig.").arg(konto.Iban.trimmed());
    // Unlike a payee's BIC, the own BIC has no exception for being empty.
    if (!CheckBic(konto.Bic.trimmed()))
        kontoFehler << QStringLiteral("Die eigene BIC \"%1\" ist nicht gültig.").arg(konto.Bic.trimmed());
    if (SepaCleanText(konto.Inhaber).trimmed().isEmpty())
        kontoFehler << QStringLiteral("Der Kontoinhaber fehlt.");
    if (!kontoFehler.isEmpty()) {
        erg.Meldung = QStringLiteral("Die Preisgelder können nicht ausgezahlt werden:\n") + kontoFehler.join(u'\n')
                      + QStringLiteral("\nBitte die eigene Bankverbindung im Setup auf der Seite \"Bankverbindung\" "
                                       "eintragen.");
        return erg;
    }

    TAuszahlungsPlan plan;
    QStringList &text = plan.DialogZeilen;
    text << QStringLiteral("Folgende Beträge können nicht ausgeführt werden!");
    const QString trennlinie(57, u'-');
    // Starts empty, so the first valid row always opens a transfer, even with start number 0.
    std::optional<qint64> aktuell;
    for (size_t i = 0; i < zeilen.size(); ++i) {
        const TPreisZeile &z = zeilen[i];
        const QString grund = UngueltigGrund(z);
        if (!grund.isEmpty()) {
            text << grund << QStringLiteral("IBAN: ") + z.IBAN + QStringLiteral("  BIC: ") + z.BIC << Name(z)
                 << QStringLiteral("Rang %1 %2  %3€").arg(z.Rang).arg(z.Titel, z.Betrag) << trennlinie;
            ++plan.Ungueltige;
            continue;
        }
        // Only neighbouring rows merge, so the query's order matters. For example, starters 5, 5,
        // 7, 5 give three transfers, with 5 paid twice.
        if (aktuell != z.Startnr) {
            aktuell = z.Startnr;
            plan.Ueberweisungen.push_back({});
            plan.Ueberweisungen.back().Startnr = z.Startnr;
        }
        TAuszahlungsPlan::TUeberweisung &u = plan.Ueberweisungen.back();
        // Overwritten by each row of the group, so the group's last row supplies the bank data and
        // name.
        u.BIC = z.BIC;
        u.IBAN = z.IBAN;
        u.Name = Name(z);
        u.BetragCent += cent[i];
        // For example, rank 2 in "Luftgewehr" adds " 2.Luftgewehr"; a second prize appends its own
        // part in row order.
        u.Verwendungszweck += QStringLiteral(" %1.%2").arg(z.Rang).arg(z.Titel.left(21));
        // Only written amounts are summed, so the header's control sum matches the transfers in
        // the file.
        plan.KontrollsummeCent += cent[i];
    }
    // With no rejected row, the warning heading is replaced by a single confirmation line.
    if (plan.Ungueltige == 0)
        text = QStringList{QStringLiteral("Alle IBAN und BIC haben die korrekte Länge")};
    else
        text << QStringLiteral("Achtung!! Diese Beträge werden nicht in die Datei geschrieben");
    text << QString();
    erg.Plan = std::move(plan);
    return erg;
}

void AuszahlungSchreiben(const TAuszahlungsPlan &plan, const TEigenesKonto &konto, const QDate &ausfuehrung,
                         TSepaUeberweisungen &doc, const QDate &heute)
{
    // Count and control sum come from the plan and are written before any transfer.
    SepaWriteTransferHeader(doc, konto.Iban, konto.Bic, ausfuehrung, int(plan.Ueberweisungen.size()),
                            plan.KontrollsummeCent, konto.Inhaber);
    TSepaTransfer transfer;
    SepaClearTransfer(transfer, heute);
    for (const TAuszahlungsPlan::TUeberweisung &u : plan.Ueberweisungen) {
        // One transfer record is reused; each call sets its fields for the next payee before it is
        // written.
        SepaSetTransfer(transfer, u.BIC, u.IBAN, heute, u.Verwendungszweck, u.Name, u.BetragCent, heute);
        SepaWriteTransfer(doc, transfer);
    }
}

QString KeineGueltigeAuszahlungMeldung()
{
    return QStringLiteral("Keiner der Preise kann überwiesen werden: keinem Empfänger ist eine gültige IBAN "
                          "und BIC zugeordnet. Es wurde keine SEPA-Datei geschrieben.");
}

TAuszahlung::TAuszahlung(TAbfrage &qryAusz, const TSetupdat &setupdat, IUserDialogs &dialoge)
    : m_qryAusz(qryAusz), m_setupdat(setupdat), m_dialoge(dialoge)
{
}

bool TAuszahlung::SepaExport(TSepaUeberweisungen &doc)
{
    const TEigenesKonto konto = EigenesKonto(m_setupdat);
    std::optional<TPlanErgebnis> erg;
    {
        TSanduhr sanduhr;
        try {
            // Closing and opening again makes the plan read the current prizes rather than an
            // earlier result.
            m_qryAusz.Schliessen();
            m_qryAusz.Oeffnen();
        } catch (const db::TDatenbankFehler &e) {
            // A database error becomes a result without a plan and is shown below like any other
            // refusal.
            erg = TPlanErgebnis{std::nullopt, e.Text(), false};
        }
        if (!erg)
            erg = AuszahlungPlanen(PreisZeilen(m_qryAusz), konto);
    }
    if (!erg->Plan) {
        m_dialoge.MessageDlg(erg->Meldung, erg->Information ? MsgType::Information : MsgType::Error, mbOK);
        return false;
    }
    // Without the callback set, or when the user cancels, the export ends here with no message.
    const std::optional<QDate> ausfuehrung =
        BankdatenPruefen ? BankdatenPruefen(erg->Plan->DialogZeilen) : std::nullopt;
    if (!ausfuehrung)
        return false;
    // Checked after the dialog, so the user first sees which rows are left out even when none can
    // be paid.
    if (erg->Plan->Ueberweisungen.empty()) {
        m_dialoge.MessageDlg(KeineGueltigeAuszahlungMeldung(), MsgType::Information, mbOK);
        return false;
    }
    {
        TSanduhr sanduhr;
        AuszahlungSchreiben(*erg->Plan, konto, *ausfuehrung, doc, Heute());
    }
    FileRequest wahl;
    wahl.filter = QStringLiteral("SEPA  XML-DATEI (*.XML *.xml)");
    wahl.defaultSuffix = QStringLiteral("XML");
    const std::optional<QString> datei = m_dialoge.SaveFileName(wahl);
    // An empty or cancelled file choice returns false without writing the footer.
    if (!datei || datei->isEmpty())
        return false;
    // The export's result is whether the footer and file were written to the chosen path.
    return SepaWriteTransferFooter(doc, *datei);
}

} // namespace orvo
