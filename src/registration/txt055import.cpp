/*
 * Imports a fixed-column member list into tblMitglieder of the open competition database, then
 * registers that database as the member source. Txt055Lesen decodes the file and turns each
 * non-blank line into a TTxt055Zeile, stopping at the first bad line with an empty list and a
 * message. Txt055Schreiben replaces all members inside one transaction. Txt055Importieren opens
 * the file, asks for confirmation, runs both steps and then writes the path to the settings file,
 * setupdat and the optional TDamPass.
 */
#include "registration/txt055import.h"

#include "platform/sql.h"
#include "core/settings/setupdat.h"
#include "platform/german.h"
#include "platform/inifile.h"
#include "platform/legacytext.h"
#include "platform/paths.h"
#include "registration/dampass.h"
#include "registration/mitgliedersuche.h"
#include "platform/sanduhr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>

namespace orvo {

namespace {

// Characters `von` to `bis` (first = 1) of a line.
QString Feld(const QString &zeile, int von, int bis)
{
    // Feld(z, 2, 7) is mid(1, 6), characters 2 to 7; on a short line the result is shorter or
    // empty.
    return zeile.mid(von - 1, bis - von + 1);
}

QString Dekodieren(const QByteArray &inhalt)
{
    // UTF-8 is tried first; any invalid sequence makes the whole content be decoded as
    // Windows-1252 instead.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(inhalt);
    if (!utf8.hasError())
        return text;
    return FromWindows1252(inhalt);
}


} // namespace

TTxt055Ergebnis Txt055Lesen(const QByteArray &inhalt, const QDate &heute)
{
    TTxt055Ergebnis e;
    const QStringList zeilen = Dekodieren(inhalt).split(u'\n');
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        QString z = zeilen[i];
        if (z.endsWith(u'\r'))
            z.chop(1);
        // Line numbers count from 1, as in an editor, and stay aligned because blank lines are
        // skipped, not removed.
        const int nummer = static_cast<int>(i) + 1;
        // Blank lines and a line holding only the Ctrl-Z mark are skipped wherever they are.
        if (z.trimmed().isEmpty() || z.trimmed() == QStringLiteral("\x1a"))
            continue;
        // Clears the rows already read, so a caller never gets a partial list together with an
        // error.
        auto fehler = [&](const QString &was) {
            e.Zeilen.clear();
            e.FehlerZeile = nummer;
            e.Fehler = QStringLiteral("Zeile %1 der Importdatei: %2\nEs wurde nichts importiert.").arg(nummer).arg(was);
            return e;
        };
        // 155 characters is the minimum; a line of 158 characters yields a pass number from
        // columns 155 to 158 only.
        if (z.size() < 155)
            return fehler(QStringLiteral("Die Zeile ist zu kurz (%1 Zeichen, die Passnummer steht in 155-162).")
                              .arg(z.size()));
        TTxt055Zeile r;
        bool ok = false;
        const QString verein = Feld(z, 2, 7);
        r.VereinsNr = verein.toInt(&ok);
        // The six columns must parse as a number and trim to exactly six characters.
        if (!ok || verein.trimmed().size() != 6)
            return fehler(QStringLiteral("Ungültige Vereinsnummer \"%1\".").arg(verein));
        // The Gau is the first three columns of the club number: "123456" gives VereinsNr 123456
        // and Gau 123.
        r.Gau = Feld(z, 2, 4).toInt();
        r.MName = Feld(z, 20, 39).trimmed();
        r.VorName = Feld(z, 41, 60).trimmed();
        const QString datum = Feld(z, 62, 67);
        static const QRegularExpression sechsZiffern(QStringLiteral("^\\d{6}$"));
        // A date that is not six digits leaves Geburtsdatum at its default, and one like "990230"
        // builds an invalid QDate; both are refused by the check below.
        if (sechsZiffern.match(datum).hasMatch()) {
            const QDate d(JahrAusZweiStellen(datum.left(2).toInt(), heute), datum.mid(2, 2).toInt(),
                          datum.mid(4, 2).toInt());
            r.Geburtsdatum = d;
        }
        if (!r.Geburtsdatum.isValid())
            return fehler(QStringLiteral("Ungültiges Geburtsdatum \"%1\" (JJMMTT).").arg(datum));
        // M or W in either case; anything else leaves Geschlecht unset, which Txt055Schreiben
        // stores as NULL.
        const QString sex = Feld(z, 69, 69).trimmed().toUpper();
        if (sex == QLatin1String("M"))
            r.Geschlecht = 1;
        else if (sex == QLatin1String("W"))
            r.Geschlecht = 0;
        const QString pass = Feld(z, 155, 162).trimmed();
        r.Passnummer = pass.toLongLong(&ok);
        if (!ok || r.Passnummer <= 0)
            return fehler(QStringLiteral("Ungültige Passnummer \"%1\".").arg(pass));
        // The last five digits of the pass number: 12345678 gives 45678.
        r.Kennung = static_cast<int>(r.Passnummer % 100000);
        e.Zeilen.push_back(std::move(r));
    }
    return e;
}

bool Txt055Schreiben(const QSqlDatabase &db, const std::vector<TTxt055Zeile> &zeilen, QString *fehler)
{
    // Every database failure arrives as TDatenbankFehler and is turned into a message; fehler may
    // be null.
    try {
        db::TTransaktion t(db);
        db::Ausfuehren(db, QStringLiteral("DELETE FROM tblMitglieder"));
        QSqlQuery q(db);
        // Prepared once and bound per row; the first row that fails to insert ends the loop before
        // Commit.
        if (!q.prepare(QStringLiteral("INSERT INTO tblMitglieder (Passnummer, VereinsNr, Gau, MName, VorName, "
                                      "Geburtsdatum, Geschlecht, MITGLIED_GAU) "
                                      "VALUES (:pass, :verein, :gau, :name, :vorname, :geb, :sex, :kennung)")))
            throw db::Fehler(db, q.lastError(), q.lastQuery());
        for (const TTxt055Zeile &z : zeilen) {
            q.bindValue(QStringLiteral(":pass"), z.Passnummer);
            q.bindValue(QStringLiteral(":verein"), z.VereinsNr);
            q.bindValue(QStringLiteral(":gau"), z.Gau);
            q.bindValue(QStringLiteral(":name"), z.MName);
            q.bindValue(QStringLiteral(":vorname"), z.VorName);
            q.bindValue(QStringLiteral(":geb"), IsoDate(z.Geburtsdatum));
            q.bindValue(QStringLiteral(":sex"), z.Geschlecht ? QVariant(*z.Geschlecht) : QVariant());
            q.bindValue(QStringLiteral(":kennung"), z.Kennung);
            if (!q.exec())
                throw db::Fehler(db, q.lastError(), q.lastQuery());
        }
        t.Commit();
        return true;
    } catch (const db::TDatenbankFehler &f) {
        if (fehler)
            *fehler = QStringLiteral("Die Mitglieder konnten nicht gespeichert werden; die bisherigen bleiben "
                                     "erhalten.\n%1")
                          .arg(f.Text());
        return false;
    }
}

bool Txt055Importieren(const QString &datei, const QSqlDatabase &wettkampf, TDamPass *dampass, TSetupdat &setupdat,
                       IUserDialogs &dialoge, const QDate &heute)
{
    // An empty path returns without a message.
    if (datei.isEmpty())
        return false;
    QFile f(datei);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) {
        dialoge.MessageDlg(QStringLiteral("Fehler: ") + QDir::toNativeSeparators(datei) +
                       QStringLiteral(" kann nicht geöffnet werden."),
                   MsgType::Error, mbOK);
        return false;
    }
    if (dialoge.MessageDlg(QStringLiteral("Achtung! Bestehende Daten werden überschrieben. Weiter?"), MsgType::Confirmation,
                   mbOK | mbCancel) != MsgResult::Ok)
        return false;
    if (!wettkampf.isOpen()) {
        dialoge.MessageDlg(QStringLiteral("Es ist keine Wettkampfdatenbank geöffnet."), MsgType::Error, mbOK);
        return false;
    }
    TSanduhr cursor;
    const TTxt055Ergebnis e = Txt055Lesen(f.readAll(), heute);
    f.close();
    // The file is parsed completely before the database is touched, so a bad line changes nothing.
    if (!e.Fehler.isEmpty()) {
        dialoge.MessageDlg(e.Fehler, MsgType::Error, mbOK);
        return false;
    }
    if (e.Zeilen.empty()) {
        // An empty file would only wipe the members out.
        dialoge.MessageDlg(QStringLiteral("Die Datei %1 enthält keine Mitglieder; es wurde nichts importiert.")
                       .arg(QDir::toNativeSeparators(datei)),
                   MsgType::Error, mbOK);
        return false;
    }
    QString fehler;
    if (!Txt055Schreiben(wettkampf, e.Zeilen, &fehler)) {
        dialoge.MessageDlg(fehler, MsgType::Error, mbOK);
        return false;
    }
    // Only now the competition database becomes the member source.
    TIniFile ini(SettingsFileName());
    QString datenpfad = ini.ReadString(QStringLiteral("FILENAMES"), QStringLiteral("DATENPFAD"), QString());
    // The members went into the database that is open; should that not be
    // the configured one (a fallback at start), name the open file.
    const QFileInfo offen(wettkampf.databaseName());
    // Both paths are compared as absolute paths; when they differ, the open database's file is
    // written instead.
    if (QFileInfo(NativeStoredPath(datenpfad)).absoluteFilePath() != offen.absoluteFilePath())
        datenpfad = offen.absoluteFilePath();
    // A failed write still returns true, because the members are already stored; setupdat and the
    // member pass are then left as they were.
    if (!ini.WriteString(QStringLiteral("FILENAMES"), QStringLiteral("MITGLPFAD"), datenpfad)) {
        dialoge.MessageDlg(QStringLiteral("%1 Mitglieder wurden importiert, aber \"setup.ini\" konnte nicht geändert "
                                  "werden; die Wettkampfdatenbank ist noch nicht als Mitgliederdatenbank "
                                  "eingetragen.\n%2")
                       .arg(e.Zeilen.size())
                       .arg(ini.LetzterFehler().Text(TSpeicherort::Fest)),
                   MsgType::Warning, mbOK);
        return true;
    }
    setupdat.Mitgliederdatei = datenpfad;
    // dampass may be null; then only setupdat and the settings file change.
    if (dampass)
        dampass->Oeffnen(datenpfad, true);
    dialoge.MessageDlg(QStringLiteral("%1 Mitglieder wurden importiert.").arg(e.Zeilen.size()), MsgType::Information, mbOK);
    return true;
}

} // namespace orvo
