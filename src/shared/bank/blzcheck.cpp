/*
 * Checks a list of payee bank details row by row and collects the warnings as text lines. Every
 * IBAN goes through CheckIban; a BIC next to a German IBAN is compared with what BicSuchen finds
 * for the bank code inside the IBAN, otherwise CheckBic judges its form. Table lookups are cached
 * per bank code for one call, and a summary with both counts closes the list.
 */
#include "shared/bank/blzcheck.h"

#include "shared/bank/blz.h"
#include "shared/bank/iban.h"

#include <QHash>

namespace orvo {

namespace {

// Closes each finding and the notice that no bank codes are loaded.
const QString kTrenner = QStringLiteral("------------------");

// Guards the table lookup: the slice taken from the IBAN must be exactly eight digits.
bool AchtZiffern(const QString &text)
{
    if (text.size() != 8)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

QStringList KeineBankleitzahlen()
{
    return {QStringLiteral("Es sind keine Bankleitzahlen geladen: die BIC wurden nur auf ihre Form geprüft."),
            QStringLiteral("Bankleitzahlen einlesen: in der Anmeldung \"...\" neben \"BLZ\", dann \"Importieren\".")};
}

QString BicElfstellig(const QString &bic)
{
    const QString b = bic.trimmed();
    // Only an 8-character BIC gets the head office branch, so "AAAADEFF" and "AAAADEFFXXX" compare
    // equal; any other length comes back trimmed but otherwise unchanged.
    return b.size() == 8 ? b + QStringLiteral("XXX") : b;
}

TBlzCheckErgebnis BankverbindungenPruefen(QSqlDatabase db, const std::vector<TBankverbindung> &zeilen,
                                          const std::function<void(int)> &zeilenNr)
{
    TBlzCheckErgebnis erg;
    QHash<QString, QString> bicJeBlz;   // bank code -> the table's BIC (empty: unknown)
    // Each bank code is looked up once; an empty result is cached too, so an unknown code with
    // many prizes costs one query.
    auto tabellenBic = [&](const QString &blz) {
        auto it = bicJeBlz.constFind(blz);
        if (it == bicJeBlz.constEnd())
            it = bicJeBlz.insert(blz, BicSuchen(db, blz));
        return *it;
    };

    // Without bank codes there is nothing to compare a BIC with: it is checked
    // in its form only, and the list says so once.
    const bool blzGeladen = BankleitzahlenGeladen(db);
    if (!blzGeladen)
        erg.Zeilen << KeineBankleitzahlen() << kTrenner;

    int nr = 0;
    for (const TBankverbindung &z : zeilen) {
        const QString iban = z.IBAN.trimmed();
        const QString bic = z.BIC.trimmed();
        const QString name = z.Nachname + u' ' + z.Vorname;
        auto melden = [&](const QStringList &text) { erg.Zeilen << text << name << kTrenner; };

        if (!CheckIban(iban)) {
            melden({QStringLiteral("IBAN: ") + iban + QStringLiteral(" ist vermutlich falsch")});
            ++erg.IbanWarnungen;
        }

        const bool deutsch = iban.startsWith(QStringLiteral("DE"), Qt::CaseInsensitive);
        QStringList bicBefund;
        if (bic.isEmpty()) {
            // Paid by IBAN only: the file names no bank, nothing to check.
        } else if (deutsch && blzGeladen && (bic.size() == 8 || bic.size() == 11)) {
            // Characters 5 to 12 of a German IBAN, after "DE" and the two check digits.
            const QString blz = iban.mid(4, 8);
            const QString soll = AchtZiffern(blz) ? tabellenBic(blz) : QString();
            if (soll.isEmpty())
                bicBefund << QStringLiteral("BIC: ") + bic + QStringLiteral(" nicht bekannt");
            else if (BicElfstellig(soll) != BicElfstellig(bic))
                bicBefund << QStringLiteral("BIC: ") + bic + QStringLiteral(" ist falsch")
                          << QStringLiteral("Vermutlich muss diese ") + soll + QStringLiteral(" heisen");
        } else if ((deutsch && blzGeladen) || !CheckBic(bic)) {
            bicBefund << QStringLiteral("BIC: ") + bic + QStringLiteral(" ist falsch");
        }
        if (!bicBefund.isEmpty()) {
            melden(bicBefund);
            ++erg.BicWarnungen;
        }

        if (zeilenNr)
            zeilenNr(++nr);
    }

    erg.Zeilen << QStringLiteral("Warungen: ")
               << QStringLiteral("    bei %1 ist die BIC falsch oder nicht registriert ").arg(erg.BicWarnungen)
               << QStringLiteral("    bei %1 ist die Prüfziffer der IBAN nicht gültig ").arg(erg.IbanWarnungen);
    return erg;
}

} // namespace orvo
