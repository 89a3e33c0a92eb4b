/*
 * Fills in members' bank data. Small helpers check an eight-digit bank code, look up its BIC in
 * the blz table, take the bank code out of a German IBAN and compute an IBAN from bank code and
 * account number. CompleteAllIban walks the members in the order MitgliederReihenfolge gives and
 * writes each member's result back with its own UPDATE. The first member it cannot complete ends
 * the walk with a message naming that member, and later members are not touched.
 */
#include "members/bankdaten.h"

#include "members/mitglieder.h"
#include "platform/sortiertext.h"
#include "platform/sql.h"
#include "shared/bank/blz.h"
#include "shared/bank/iban.h"

#include <QSqlRecord>

namespace orvo {

namespace {

// Only ASCII digits count, so "1234567" or "1234 567" fail. Callers trim outer spaces first, but
// spaces inside the code still make it fail.
bool AchtZiffern(const QString &text)
{
    if (text.size() != 8)
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString MitgliedText(const QSqlRecord &r)
{
    return QStringLiteral("Mitglied Nr. %1: %2, %3")
        .arg(r.value(QStringLiteral("MG_Nr")).toString(), r.value(QStringLiteral("MName")).toString(),
             r.value(QStringLiteral("Vorname")).toString());
}

} // namespace

// Returns empty for a malformed code, for no matching row or for any database error, so callers
// cannot tell these cases apart. When several rows with EB = 1 match, the lowest rowid wins.
QString LookupBic(const QSqlDatabase &db, const QString &blz)
{
    const QString code = blz.trimmed();
    if (!AchtZiffern(code))
        return QString();
    try {
        const auto bic = db::Wert(db, QStringLiteral("SELECT BIC FROM blz WHERE EB = 1 AND BLZ = :blz "
                                                     "ORDER BY rowid LIMIT 1"),
                                  {{QStringLiteral(":blz"), code.toLongLong()}});
        return bic ? KontoText(bic->toString()) : QString();
    } catch (const db::TDatenbankFehler &) {
        return QString();
    }
}

// Only 22-character German IBANs are read: "DE", two check digits, the eight-digit bank code, then
// the account. For DE89370400440532013000, mid(4, 8) gives 37040044.
QString BlzAusIban(const QString &iban)
{
    const QString t = KontoText(iban);
    if (t.size() != 22 || !t.startsWith(QLatin1String("DE")))
        return QString();
    const QString blz = t.mid(4, 8);
    return AchtZiffern(blz) ? blz : QString();
}

// Checks run in this order: bank code, then account digits (an empty account passes the loop),
// then MakeIbanMitRegel. The BIC is looked up only after an IBAN was made, and an empty BIC still
// leaves Ok true.
TIbanBerechnung CompleteMemberIban(const QSqlDatabase &db, const QString &blz, const QString &kontoNr)
{
    TIbanBerechnung e;
    const QString code = blz.trimmed();
    if (!AchtZiffern(code)) {
        e.Fehler = kBlzUngueltig;
        return e;
    }
    const QString konto = kontoNr.trimmed();
    for (const QChar c : konto) {
        if (c < u'0' || c > u'9') {
            e.Fehler = QStringLiteral("Die Kontonummer \"%1\" enthält andere Zeichen als Ziffern; daraus kann keine "
                                      "IBAN berechnet werden.")
                           .arg(konto);
            return e;
        }
    }
    try {
        const TIbanVorschlag v = MakeIbanMitRegel(db, code, konto);
        e.IBAN = v.IBAN;
        e.PruefungNoetig = v.PruefungNoetig;
        e.Hinweis = v.Hinweis;
    } catch (const EIbanFehler &f) {
        e.Fehler = f.Text();
        return e;
    }
    e.BIC = LookupBic(db, code);
    e.Ok = true;
    return e;
}

// Each part is trimmed, joined with one space and trimmed again, so a missing part leaves no stray
// space. For example, vorname "" and name "Müller" give "Müller", and plz "12345" with ort " Bonn"
// gives "12345 Bonn".
TKontoinhaber KontoinhaberAusAdresse(const QString &vorname, const QString &name, const QString &strasse,
                                     const QString &plz, const QString &ort)
{
    TKontoinhaber k;
    k.Name = (vorname.trimmed() + u' ' + name.trimmed()).trimmed();
    k.Strasse = strasse.trimmed();
    k.Ort = (plz.trimmed() + u' ' + ort.trimmed()).trimmed();
    return k;
}

// Sorts by surname, then first name, as SortiertextOrdnung orders them. MG_Nr breaks ties, so
// members with the same name always come in the same order.
std::vector<int> MitgliederReihenfolge(const QSqlDatabase &db)
{
    std::vector<int> nummern;
    const QString sql = QStringLiteral("SELECT MG_Nr FROM Mitglieder ORDER BY ") +
                        SortiertextOrdnung({QStringLiteral("MName"), QStringLiteral("Vorname")}) +
                        QStringLiteral(", MG_Nr");
    for (const QSqlRecord &r : db::Zeilen(db, sql))
        nummern.push_back(r.value(0).toInt());
    return nummern;
}

TIbanLauf CompleteAllIban(const QSqlDatabase &db, const std::vector<int> &reihenfolge, IUserDialogs &dialoge)
{
    TIbanLauf lauf;
    dialoge.MessageDlg(QStringLiteral("Achtung! Die errechneten IBAN müssen kontrolliert werden"), MsgType::Warning,
                       mbOK);
    // Marks the walk as stopped at this member and shows the reason with the member's number, name
    // and stored bank code.
    auto abbrechen = [&](const QSqlRecord &r, const QString &grund) {
        lauf.Abgebrochen = true;
        lauf.AbbruchBei = r.value(QStringLiteral("MG_Nr")).toInt();
        dialoge.MessageDlg(grund + u'\n' + MitgliedText(r) + QStringLiteral(" (BLZ \"%1\")")
                                                                 .arg(r.value(QStringLiteral("BLZ")).toString()),
                           MsgType::Error, mbOK);
    };
    try {
        for (const int nr : reihenfolge) {
            const auto zeilen = db::Zeilen(db,
                                           QStringLiteral("SELECT MG_Nr, MName, Vorname, Zahlweise, ZusammenmitMgNr, "
                                                          "BLZ, KontoNr, IBAN, BIC FROM Mitglieder WHERE MG_Nr = :nr"),
                                           {{QStringLiteral(":nr"), nr}});
            // A number without a row is skipped rather than ending the walk.
            if (zeilen.empty())
                continue;
            const QSqlRecord &r = zeilen.front();
            // Members tied to another member (ZusammenmitMgNr not 0) or not paying by "B" (case
            // and outer spaces ignored) are skipped. So are members who already have both an IBAN
            // and a BIC.
            if (r.value(QStringLiteral("ZusammenmitMgNr")).toInt() != 0 ||
                r.value(QStringLiteral("Zahlweise")).toString().trimmed().compare(QLatin1String("B"),
                                                                                   Qt::CaseInsensitive) != 0)
                continue;
            const QString iban = KontoText(r.value(QStringLiteral("IBAN")).toString());
            const QString bic = KontoText(r.value(QStringLiteral("BIC")).toString());
            if (!iban.isEmpty() && !bic.isEmpty())
                continue;
            const QString blz = r.value(QStringLiteral("BLZ")).toString().trimmed();
            if (!iban.isEmpty()) {
                // The IBAN the member has stays; only the BIC is looked up.
                QString neu = LookupBic(db, blz);
                if (neu.isEmpty())
                    neu = LookupBic(db, BlzAusIban(iban));
                if (neu.isEmpty()) {
                    abbrechen(r, kBlzUngueltig);
                    return lauf;
                }
                db::Ausfuehren(db, QStringLiteral("UPDATE Mitglieder SET BIC = :bic WHERE MG_Nr = :nr"),
                               {{QStringLiteral(":bic"), neu}, {QStringLiteral(":nr"), nr}});
                ++lauf.NurBic;
                continue;
            }
            const TIbanBerechnung b =
                CompleteMemberIban(db, blz, r.value(QStringLiteral("KontoNr")).toString());
            if (!b.Ok) {
                abbrechen(r, b.Fehler);
                return lauf;
            }
            // A computed IBAN without a BIC is not written; the walk stops here instead.
            if (b.BIC.isEmpty()) {
                abbrechen(r, kBlzUngueltig);
                return lauf;
            }
            db::Ausfuehren(db, QStringLiteral("UPDATE Mitglieder SET IBAN = :iban, BIC = :bic WHERE MG_Nr = :nr"),
                           {{QStringLiteral(":iban"), b.IBAN}, {QStringLiteral(":bic"), b.BIC},
                            {QStringLiteral(":nr"), nr}});
            ++lauf.Berechnet;
            // Members whose computed IBAN needs checking are collected here for the closing
            // message.
            if (b.PruefungNoetig)
                lauf.Pruefen << MitgliedText(r) + QStringLiteral(": ") + b.IBAN;
        }
    } catch (const db::TDatenbankFehler &f) {
        lauf.Abgebrochen = true;
        dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
        return lauf;
    }
    QString text = QStringLiteral("Erfolgreich konvertiert");
    // The closing message is shown only when the walk reached its end. It becomes a warning
    // listing the IBANs to check whenever there are any.
    if (!lauf.Pruefen.isEmpty())
        text += QStringLiteral("\n\nDiese berechneten IBAN müssen geprüft werden (die Bank hat eine eigene "
                               "IBAN-Regel oder ihre Regel ist nicht bekannt):\n") +
                lauf.Pruefen.join(u'\n');
    dialoge.MessageDlg(text, lauf.Pruefen.isEmpty() ? MsgType::Information : MsgType::Warning, mbOK);
    return lauf;
}

} // namespace orvo
