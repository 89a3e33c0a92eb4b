/*
 * Checks Progr_param for the SEPA marker row and, when it is absent, converts the database in a
 * fixed order: BIC column, bank-code import through the injected step, marker row, then the IBAN
 * step and the restart. The marker is the last database write, so any earlier stop leaves it
 * absent and the next start runs the conversion again.
 */
#include "members/sepamigration.h"

#include "platform/sql.h"

#include <QDir>
#include <QFileInfo>

namespace orvo {

bool SepaUmgestellt(const QSqlDatabase &db)
{
    // Only the presence of a row counts; its Wert_str is not compared.
    return db::Wert(db, QStringLiteral("SELECT 1 FROM Progr_param WHERE Option = :o LIMIT 1"),
                    {{QStringLiteral(":o"), kSepaMarker}})
        .has_value();
}

TSepaMigrationErgebnis SepaMigration(const QSqlDatabase &db, const QString &ordner, IUserDialogs &dialoge,
                                     const TSepaMigrationSchritte &schritte)
{
    try {
        if (SepaUmgestellt(db))
            return TSepaMigrationErgebnis::NichtNoetig;
        dialoge.MessageDlg(QStringLiteral("Zum Anwenden von Sepa müssen Änderungen an der Datenbank durchgeführt und "
                                          "die Bankinformationen aktuallisiert werden.\n"
                                          "Die IBAN und BIC wird eingetragen.\n"
                                          "Dies benötigt einige Minuten."),
                           MsgType::Information, mbOK);
        // The column is added before the file is checked, so on a retry it may already exist; this
        // check keeps ALTER TABLE from running twice.
        if (!db::SpalteVorhanden(db, QStringLiteral("blz"), QStringLiteral("BIC")))
            db::Ausfuehren(db, QStringLiteral("ALTER TABLE blz ADD COLUMN BIC TEXT(11) COLLATE NOCASE"));
        const QString datei = QDir(ordner).filePath(kSepaBlzDatei);
        if (!QFileInfo(datei).isFile()) {
            dialoge.MessageDlg(QStringLiteral("Die Bankleitzahlendatei \"%1\" fehlt im Ordner \"%2\". Ohne sie kann "
                                              "die Datenbank nicht auf SEPA umgestellt werden; die Umstellung wird "
                                              "beim nächsten Start wiederholt.")
                                   .arg(kSepaBlzDatei, QDir::toNativeSeparators(ordner)),
                               MsgType::Error, mbOK);
            return TSepaMigrationErgebnis::Fehler;
        }
        QString fehler;
        // A missing import step is treated like a failed import, and `fehler` stays empty in the
        // message.
        if (!schritte.BlzImportieren || !schritte.BlzImportieren(datei, &fehler)) {
            dialoge.MessageDlg(QStringLiteral("Die Bankleitzahlen aus \"%1\" konnten nicht eingelesen werden; die "
                                              "Umstellung auf SEPA wird beim nächsten Start wiederholt.\n%2")
                                   .arg(QDir::toNativeSeparators(datei), fehler),
                               MsgType::Error, mbOK);
            return TSepaMigrationErgebnis::Fehler;
        }
        db::Ausfuehren(db, QStringLiteral("INSERT INTO Progr_param (Option, Wert_str) VALUES (:o, :w)"),
                       {{QStringLiteral(":o"), kSepaMarker}, {QStringLiteral(":w"), kSepaMarkerWert}});
    } catch (const db::TDatenbankFehler &f) {
        dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
        return TSepaMigrationErgebnis::Fehler;
    }
    // These steps run outside the try block, and only after the marker row has been written.
    if (schritte.IbanErgaenzen)
        schritte.IbanErgaenzen();
    if (schritte.Neustart)
        schritte.Neustart();
    return TSepaMigrationErgebnis::Neustart;
}

} // namespace orvo
