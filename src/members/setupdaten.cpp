/*
 * Loads and saves the member program's settings as Option/Wert_str rows of Progr_param, keyed and
 * defaulted by one static key list, and stores the database path in the registry. Loading reads
 * each key into a text map for the dialog and copies the texts into tSetupdaten. Saving validates
 * the same map, writes every key inside one transaction and only then copies the texts back. The
 * sport year is the one parsed value; a bad stored year falls back to the key list's default.
 */
#include "members/setupdaten.h"

#include "platform/sql.h"
#include "members/mitgliederdb.h"
#include "platform/registrystore.h"
#include "shared/erststart.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace orvo {

namespace {

// A key absent from the map yields an empty text, so validation treats it like a blank edit.
QString Text(const TEinstellungsTexte &texte, const QString &option)
{
    const auto it = texte.find(option);
    return it == texte.end() ? QString() : it->second;
}

// Surrounding blanks are ignored: " 2024 " gives 2024, while "24" or "2024a" give nullopt.
std::optional<int> VierstelligesJahr(const QString &text)
{
    static const QRegularExpression muster(QStringLiteral("^\\d{4}$"));
    const QString t = text.trimmed();
    if (!muster.match(t).hasMatch())
        return std::nullopt;
    return t.toInt();
}

// Copies the eight text settings; Sportjahr and Datenbankpfad are left untouched, so callers set
// those separately.
void TexteUebernehmen(const TEinstellungsTexte &texte, tSetupdaten &d)
{
    d.IBAN = Text(texte, QStringLiteral("MGIBAN"));
    d.BIC = Text(texte, QStringLiteral("MGBIC"));
    d.Bank = Text(texte, QStringLiteral("MGBank"));
    d.GlaeubigerID = Text(texte, QStringLiteral("GlaeubigerID"));
    d.EmailAbsender = Text(texte, QStringLiteral("MGEmailSender"));
    d.SmtpServer = Text(texte, QStringLiteral("MGEmailSMTP"));
    d.SmtpBenutzer = Text(texte, QStringLiteral("MGEmailUSERID"));
    d.Kontoinhaber = Text(texte, QStringLiteral("MGKontoinhaber"));
}

// Takes the default from the key list, so the year's default is defined in one place; the result
// is empty only if kMGSportjahr were absent from the list.
QString SportjahrVorgabe()
{
    for (const TProgParamSchluessel &s : MemberSettingKeys())
        if (s.Option == kMGSportjahr)
            return s.Vorgabe;
    return {};
}

} // namespace

const std::vector<TProgParamSchluessel> &MemberSettingKeys()
{
    // Built once on first call; its order is the order in which LoadMemberSettings reads and
    // SaveMemberSettings writes the keys.
    static const std::vector<TProgParamSchluessel> schluessel{
        {QStringLiteral("MGEmailSender"), QString()},
        {QStringLiteral("MGEmailSMTP"), QString()},
        {QStringLiteral("MGEmailUSERID"), QString()},
        {QStringLiteral("MGIBAN"), QStringLiteral("DE00000000000000000000")},
        {QStringLiteral("MGBIC"), QStringLiteral("00000000000")},
        {QStringLiteral("MGBank"), QStringLiteral("Musterbank")},
        {QStringLiteral("GlaeubigerID"), QStringLiteral("DE________________")},
        {kMGSportjahr, QStringLiteral("2013")},
        {QStringLiteral("MGKontoinhaber"), QStringLiteral("Schützenverein")},
    };
    return schluessel;
}

QString ReadProgParam(const QSqlDatabase &db, const QString &option, const QString &vorgabe)
{
    const auto zeilen = db::Zeilen(db,
                                   QStringLiteral("SELECT Wert_str FROM Progr_param WHERE Option = :o "
                                                  "ORDER BY Pram_id LIMIT 1"),
                                   {{QStringLiteral(":o"), option}});
    if (zeilen.empty())
        return vorgabe;
    const QVariant wert = zeilen.front().value(0);
    return wert.isNull() ? QString() : wert.toString();
}

void WriteProgParam(const QSqlDatabase &db, const QString &option, const QString &wert)
{
    // A typed null QString is bound so that the column receives NULL; "   " is stored as NULL,
    // while " x " is stored with its blanks.
    const QVariant gespeichert = wert.trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(wert);
    const auto id = db::Wert(db,
                             QStringLiteral("SELECT Pram_id FROM Progr_param WHERE Option = :o ORDER BY Pram_id LIMIT 1"),
                             {{QStringLiteral(":o"), option}});
    // Only the row with the lowest Pram_id is updated; further rows for the same key keep their
    // old values.
    if (id)
        db::Ausfuehren(db, QStringLiteral("UPDATE Progr_param SET Wert_str = :w WHERE Pram_id = :id"),
                       {{QStringLiteral(":w"), gespeichert}, {QStringLiteral(":id"), *id}});
    else
        db::Ausfuehren(db, QStringLiteral("INSERT INTO Progr_param (Option, Wert_str) VALUES (:o, :w)"),
                       {{QStringLiteral(":o"), option}, {QStringLiteral(":w"), gespeichert}});
}

TEinstellungenGeladen LoadMemberSettings(const QSqlDatabase &db, const QString &datenbankpfad)
{
    TEinstellungenGeladen e;
    e.Daten.Datenbankpfad = datenbankpfad;
    // Cleared after the first read error, so the remaining keys take their defaults and the
    // message appears only once.
    bool lesbar = db.isValid() && db.isOpen();
    for (const TProgParamSchluessel &s : MemberSettingKeys()) {
        QString wert = s.Vorgabe;
        if (lesbar) {
            try {
                wert = ReadProgParam(db, s.Option, s.Vorgabe);
            } catch (const db::TDatenbankFehler &f) {
                e.Meldungen << QStringLiteral("Die Einstellungen können nicht gelesen werden: ") + f.Text();
                lesbar = false;
            }
        }
        // Every key ends up in Texte, whether read or defaulted, so the dialog finds a text for
        // each edit.
        e.Texte[s.Option] = wert;
    }
    TexteUebernehmen(e.Texte, e.Daten);
    const QString jahr = e.Texte[kMGSportjahr];
    if (const auto j = VierstelligesJahr(jahr)) {
        e.Daten.Sportjahr = *j;
    } else {
        const QString vorgabe = SportjahrVorgabe();
        e.Meldungen << QStringLiteral("Das gespeicherte Sportjahr \"%1\" ist keine vierstellige Jahreszahl; "
                                      "es gilt %2. Bitte tragen Sie in den Grundeinstellungen das Sportjahr ein.")
                           .arg(jahr, vorgabe);
        // Texte also gets the default, so the dialog shows the year in use; for a stored "13" the
        // message names "13" and Sportjahr becomes 2013.
        e.Texte[kMGSportjahr] = vorgabe;
        e.Daten.Sportjahr = vorgabe.toInt();
    }
    return e;
}

QString PruefeEinstellungen(const TEinstellungsTexte &texte)
{
    if (!VierstelligesJahr(Text(texte, kMGSportjahr)))
        return QStringLiteral("Das Sportjahr muss eine vierstellige Jahreszahl sein (zum Beispiel 2024).");
    return {};
}

bool SaveMemberSettings(const QSqlDatabase &db, const TEinstellungsTexte &texte, tSetupdaten &daten,
                        QString *fehler)
{
    // Validation runs before the connection is checked, so a bad year is reported even without an
    // open database.
    const QString pruefung = PruefeEinstellungen(texte);
    if (!pruefung.isEmpty()) {
        if (fehler)
            *fehler = pruefung;
        return false;
    }
    if (!db.isValid() || !db.isOpen()) {
        if (fehler)
            *fehler = QStringLiteral("Die Einstellungen können nicht gespeichert werden: "
                                     "keine Mitgliederdatenbank geöffnet.");
        return false;
    }
    try {
        db::TTransaktion t(db);
        for (const TProgParamSchluessel &s : MemberSettingKeys()) {
            QString wert = Text(texte, s.Option);
            // Only the sport year is trimmed here; other texts are stored as entered, except that
            // blank ones become NULL.
            if (s.Option == kMGSportjahr)
                wert = wert.trimmed();
            WriteProgParam(db, s.Option, wert);
        }
        t.Commit();
    } catch (const db::TDatenbankFehler &f) {
        if (fehler)
            *fehler = QStringLiteral("Die Einstellungen konnten nicht gespeichert werden: ") + f.Text();
        return false;
    }
    // Reached only after Commit, so `daten` changes only when every key was written.
    TexteUebernehmen(texte, daten);
    return true;
}

TGlaeubigerKonto GetCreditorAccount(const tSetupdaten &daten)
{
    // The brace order follows TGlaeubigerKonto's member order: BIC, IBAN, GlaeubigerID,
    // Kontoinhaber, Bank.
    return {daten.BIC, daten.IBAN, daten.GlaeubigerID, daten.Kontoinhaber, daten.Bank};
}

QString SaveDatabasePath(TRegistryStore &registry, const QString &pfad)
{
    const QString datei = pfad.trimmed();
    // A non-empty text from MitgliederdateiPruefen refuses the path before the registry is
    // touched.
    const QString pruefung = MitgliederdateiPruefen(datei);
    if (!pruefung.isEmpty())
        return pruefung;
    // The path is stored absolute and then read back; a read-back that differs counts as a failed
    // save.
    const QString absolut = QFileInfo(datei).absoluteFilePath();
    // Without an installer the product key may not exist yet.
    if (!registry.OpenKey(kProductKey, true) || !registry.WriteString(kMGPfadDaten, absolut) ||
        registry.ReadString(kMGPfadDaten) != absolut) {
        registry.CloseKey();
        return QStringLiteral("Der Datenbankpfad \"%1\" konnte nicht gespeichert werden. "
                              "Das Programm arbeitet mit dem bisherigen Pfad weiter.")
            .arg(QDir::toNativeSeparators(absolut));
    }
    registry.CloseKey();
    return {};
}

} // namespace orvo
