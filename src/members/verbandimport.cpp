/*
 * Turns the federation's Access member table into rows for the local Mitglieder table and replaces
 * the members with them. VerbandDateiLesen loads the column names and all rows into memory.
 * VerbandAbbilden reads Mitglieder's columns and the class table, then converts each row into a
 * column-to-value map, collecting hints for unknown sexes and rejected values. TVerbandImport asks
 * the user, runs the mapping, and only then deletes and inserts inside one write transaction, so
 * an error before that point leaves the database unchanged.
 */
#include "members/verbandimport.h"

#include "members/felder.h"
#include "platform/sql.h"
#include "shared/accessdatei.h"
#include "shared/classes/klassenbestimmung.h"

#include <QDir>
#include <QSet>
#include <QSqlRecord>

namespace orvo {

namespace {

// One storable column of Mitglieder: its field kind comes from the declared type, and its width
// from db::TextBreite for text columns only; otherwise the width is 0.
struct TZielSpalte {
    QString Name;
    TFeldArt Art = TFeldArt::Text;
    int Breite = 0;
};

// A value of the federation's file in the form the member column takes.
QVariant Eingabe(TFeldArt art, const QVariant &wert)
{
    // Date columns accept text whose first ten characters form an ISO date, so
    // "1980-05-17T00:00:00" becomes 17 May 1980; text that does not parse passes through unchanged
    // for SpeicherWert to judge.
    if (art == TFeldArt::Datum && wert.typeId() == QMetaType::QString) {
        const QString t = wert.toString();
        const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        if (d.isValid())
            return d;
    }
    return wert;
}

// Labels a member in a hint with the map's MG_Nr, MName and Vorname; fields missing from the map
// show as empty, e.g. number 12 without names gives "Mitglied 12 (, )".
QString MitgliedText(const TMitgliedWerte &m)
{
    auto wert = [&m](const char *feld) {
        const auto it = m.find(QString::fromLatin1(feld));
        return it == m.end() ? QString() : it->second.toString();
    };
    return QStringLiteral("Mitglied %1 (%2, %3)").arg(wert("MG_Nr"), wert("MName"), wert("Vorname"));
}

} // namespace

std::optional<TVerbandTabelle> VerbandDateiLesen(const QString &pfad, QString *fehler)
{
    const QString name = QDir::toNativeSeparators(pfad);
    TAccessDatei datei(pfad);
    if (!datei.Offen()) {
        *fehler = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden oder ist keine Access-Datei.").arg(name);
        return std::nullopt;
    }
    QString tabelle;
    // Names compare without regard to case; if several match, the last one is used.
    for (const QString &t : datei.Tabellen())
        if (t.compare(kVerbandTabelle, Qt::CaseInsensitive) == 0)
            tabelle = t;
    if (tabelle.isEmpty()) {
        *fehler = QStringLiteral("Die Datei \"%1\" enthält keine Tabelle \"%2\"; sie ist keine Mitgliederdatei des "
                                 "Verbands.")
                      .arg(name, kVerbandTabelle);
        return std::nullopt;
    }
    TVerbandTabelle t;
    std::vector<TAccessSpalte> spalten;
    QString grund;
    // The row callback returns true for every row and keeps all of them; the header callback
    // collects the column names.
    const bool ok = datei.TabelleLesen(
        tabelle, spalten,
        [&t](const std::vector<QVariant> &zeile) {
            t.Zeilen.push_back(zeile);
            return true;
        },
        &grund, [&t](const std::vector<TAccessSpalte> &kopf) {
            for (const TAccessSpalte &s : kopf)
                t.Spalten << s.Name;
        });
    if (!ok) {
        *fehler = QStringLiteral("Die Tabelle \"%1\" der Datei \"%2\" kann nicht gelesen werden: %3")
                      .arg(kVerbandTabelle, name, grund);
        return std::nullopt;
    }
    // When no names arrived through the header callback, they are taken from `spalten` as filled
    // by TabelleLesen.
    if (t.Spalten.isEmpty())
        for (const TAccessSpalte &s : spalten)
            t.Spalten << s.Name;
    return t;
}

std::optional<TVerbandAbbildung> VerbandAbbilden(const TVerbandTabelle &tabelle, const QSqlDatabase &db, int sportjahr,
                                                 QString *fehler)
{
    // The member table's columns (pictures are not taken over).
    std::vector<TZielSpalte> ziele;
    try {
        for (const QSqlRecord &r : db::Zeilen(db, QStringLiteral("PRAGMA table_info(Mitglieder)"))) {
            const QString typ = r.value(QStringLiteral("type")).toString().trimmed().toUpper();
            if (typ.startsWith(QLatin1String("BLOB")))
                continue;
            TZielSpalte z;
            z.Name = r.value(QStringLiteral("name")).toString();
            z.Art = FeldArtAusTyp(typ);
            z.Breite = z.Art == TFeldArt::Text ? db::TextBreite(db, QStringLiteral("Mitglieder"), z.Name) : 0;
            ziele.push_back(z);
        }
    } catch (const db::TDatenbankFehler &f) {
        *fehler = f.Text();
        return std::nullopt;
    }
    auto spalteVon = [&tabelle](const QString &name) {
        for (int i = 0; i < tabelle.Spalten.size(); ++i)
            if (tabelle.Spalten[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    const int mitglied = spalteVon(QStringLiteral("Mitglied"));
    if (mitglied < 0) {
        *fehler = QStringLiteral("Die Tabelle \"%1\" hat keine Spalte \"Mitglied\" mit der Mitgliedsnummer.")
                      .arg(kVerbandTabelle);
        return std::nullopt;
    }
    // A missing Geschlecht column gives -1, so every member gets an unknown-sex hint.
    const int geschlecht = spalteVon(QStringLiteral("Geschlecht"));
    // Columns from the fourth on that the member table has, except those set below.
    std::vector<std::pair<int, const TZielSpalte *>> kopien;
    for (int i = 3; i < tabelle.Spalten.size(); ++i) {
        for (const TZielSpalte &z : ziele) {
            if (z.Name.compare(tabelle.Spalten[i], Qt::CaseInsensitive) != 0)
                continue;
            // These three are filled from Mitglied, Geschlecht and the class determination, so a
            // file column of the same name must not overwrite them.
            if (z.Name.compare(QLatin1String("MG_Nr"), Qt::CaseInsensitive) == 0 ||
                z.Name.compare(QLatin1String("Geschlecht"), Qt::CaseInsensitive) == 0 ||
                z.Name.compare(QLatin1String("Klasse"), Qt::CaseInsensitive) == 0)
                continue;
            // The pointer into `ziele` stays valid because `ziele` is complete and no longer
            // grows.
            kopien.emplace_back(i, &z);
        }
    }
    QString klassenFehler;
    const std::vector<TKlassenZeile> klassen = KlassenLesen(db, QStringLiteral("klasse"), &klassenFehler);
    if (!klassenFehler.isEmpty()) {
        *fehler = klassenFehler;
        return std::nullopt;
    }

    TVerbandAbbildung a;
    std::map<QString, int> ausgelassen;
    QSet<qlonglong> nummern;
    for (size_t zeile = 0; zeile < tabelle.Zeilen.size(); ++zeile) {
        const std::vector<QVariant> &werte = tabelle.Zeilen[zeile];
        // An index outside the row, including -1, gives an invalid QVariant instead of reading
        // past the end.
        auto wert = [&werte](int i) { return i >= 0 && size_t(i) < werte.size() ? werte[size_t(i)] : QVariant(); };
        bool ok = false;
        const qlonglong nr = wert(mitglied).toLongLong(&ok);
        // Text, zero or a negative number stops the whole mapping; the message counts rows from 1,
        // so the first row is "Zeile 1".
        if (!ok || nr <= 0) {
            *fehler = QStringLiteral("Zeile %1 der Tabelle \"%2\": \"%3\" ist keine Mitgliedsnummer.")
                          .arg(zeile + 1)
                          .arg(kVerbandTabelle, wert(mitglied).toString());
            return std::nullopt;
        }
        // A repeated number also aborts the mapping, so no partial member list reaches the import.
        if (nummern.contains(nr)) {
            *fehler = QStringLiteral("Zeile %1 der Tabelle \"%2\": die Mitgliedsnummer %3 steht zweimal in der Datei.")
                          .arg(zeile + 1)
                          .arg(kVerbandTabelle)
                          .arg(nr);
            return std::nullopt;
        }
        nummern.insert(nr);
        TMitgliedWerte m;
        m[QStringLiteral("MG_Nr")] = nr;
        for (const auto &[i, ziel] : kopien) {
            const QVariant v = wert(i);
            // A missing or NULL value leaves the column out of the member's map, and so out of its
            // INSERT.
            if (!v.isValid() || v.isNull())
                continue;
            QString grund;
            const auto gespeichert = SpeicherWert(ziel->Art, Eingabe(ziel->Art, v), ziel->Breite, ziel->Name, &grund);
            if (!gespeichert) {
                // A value that SpeicherWert rejects is skipped and counted per column instead of
                // failing the row; the counts become hints after the loop.
                ++ausgelassen[ziel->Name];
                continue;
            }
            m[ziel->Name] = *gespeichert;
        }
        const QString sex = wert(geschlecht).toString().trimmed();
        QString buchstabe;
        // Only "1" and "2" map to a sex; anything else, including an empty text, leaves Geschlecht
        // unset and adds a hint.
        if (sex == QLatin1String("1"))
            buchstabe = QStringLiteral("M");
        else if (sex == QLatin1String("2"))
            buchstabe = QStringLiteral("W");
        else
            a.Hinweise << MitgliedText(m) + QStringLiteral(": Geschlecht \"%1\" unbekannt, bitte eintragen").arg(sex);
        if (!buchstabe.isEmpty())
            m[QStringLiteral("Geschlecht")] = buchstabe;
        QString lang;
        QString kurz;
        const auto geboren = m.find(QStringLiteral("Geburtsdatum"));
        // The birth date comes from the mapped values, so it is known only when a file column was
        // copied into Geburtsdatum; otherwise an invalid QDate is passed. The sex is passed in
        // lower case: "m", "w" or empty.
        DetermineClass(klassen, sportjahr, buchstabe.toLower(), lang, kurz, QStringLiteral("N"),
                       geboren == m.end() ? QDate() : DatumAusWert(geboren->second));
        // Klasse is set only when the determination yielded a short name.
        if (!kurz.isEmpty())
            m[QStringLiteral("Klasse")] = kurz;
        a.Mitglieder.push_back(std::move(m));
    }
    // std::map iterates by column name, so these hints come in name order.
    for (const auto &[spalte, anzahl] : ausgelassen)
        a.Hinweise << QStringLiteral("Spalte \"%1\": %2 Wert(e) passten nicht und wurden ausgelassen").arg(spalte).arg(anzahl);
    return a;
}

TVerbandImport::TVerbandImport(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge)
    : m_verbindung(std::move(verbindung)), m_dialoge(dialoge)
{
}

int TVerbandImport::ImportFederationMembers(const TVerbandTabelle &tabelle, int sportjahr, QStringList *hinweise)
{
    // The first question must be answered with OK and the second with Yes; any other answer
    // returns -1 before the connection is fetched.
    if (m_dialoge.MessageDlg(QStringLiteral("Achtung! Bisherige Mitgliederdaten mit Pässen, Bilder und "
                                            "Waffenbesitzkarten  werden gelöscht!"),
                             MsgType::Warning, mbOK | mbCancel)
            != MsgResult::Ok ||
        m_dialoge.MessageDlg(QStringLiteral("Sind Sie sich sicher?"), MsgType::Confirmation, mbYes | mbNo) !=
            MsgResult::Yes)
        return -1;
    const QSqlDatabase db = m_verbindung();
    QString fehler;
    // Mapping happens before the transaction, so a mapping error is reported and the members stay
    // untouched.
    const auto abbildung = VerbandAbbilden(tabelle, db, sportjahr, &fehler);
    if (!abbildung) {
        m_dialoge.MessageDlg(fehler + QStringLiteral("\nEs wurde nichts geändert."), MsgType::Error, mbOK);
        return -1;
    }
    try {
        db::TTransaktion t(db, db::TTransaktion::Schreiben);
        // Fees, activities, honours, permits and pictures go with the members.
        db::Ausfuehren(db, QStringLiteral("DELETE FROM Mitglieder"));
        for (const TMitgliedWerte &m : abbildung->Mitglieder) {
            QStringList spalten;
            QStringList platz;
            db::TParameter werte;
            int i = 0;
            for (const auto &[spalte, wert] : m) {
                // Column names are double-quoted as SQL identifiers and values are bound as :p0,
                // :p1, … in map order; a member with MG_Nr and MName gives INSERT INTO Mitglieder
                // ("MG_Nr", "MName") VALUES (:p0, :p1).
                spalten << u'"' + spalte + u'"';
                const QString name = QStringLiteral(":p%1").arg(i++);
                platz << name;
                werte.push_back({name, wert});
            }
            db::Ausfuehren(db,
                           QStringLiteral("INSERT INTO Mitglieder (%1) VALUES (%2)")
                               .arg(spalten.join(QStringLiteral(", ")), platz.join(QStringLiteral(", "))),
                           werte);
        }
        t.Commit();
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text() + QStringLiteral("\nEs wurde nichts geändert."), MsgType::Error, mbOK);
        return -1;
    }
    // The hints are handed over only after a successful commit.
    if (hinweise)
        *hinweise = abbildung->Hinweise;
    const int anzahl = int(abbildung->Mitglieder.size());
    m_dialoge.MessageDlg(QString::number(anzahl) + QStringLiteral(" importiert"), MsgType::Information, mbOK);
    return anzahl;
}

} // namespace orvo
