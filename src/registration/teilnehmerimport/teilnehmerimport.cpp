/*
 * Reads the club file and the starter file of the DOS participant program, checks both whole, and
 * only then replaces the Starter table in one write transaction, creating clubs as they are
 * needed. Importieren asks twice for confirmation, reads the club lines with
 * TeilnehmerVereineLesen and the fixed-size records with TeilnehmerSaetzeLesen, refuses bank codes
 * with non-digits and club indexes past the last line, and hands the checked data to schreiben.
 * schreiben deletes all starters, turns each club index into a club number through a cache kept
 * for the run, and inserts one starter per record. m_vereine is filled once the club file is read;
 * m_bemerkungen is cleared in schreiben and refilled only on success.
 */
#include "registration/teilnehmerimport/teilnehmerimport.h"

#include "core/massenloeschung/massenloeschung.h"
#include "platform/german.h"
#include "platform/legacytext.h"
#include "platform/sql.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlRecord>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace orvo {

namespace {

// A field of a record: offset and size (the size counts the length byte).
struct TFeld {
    // pos is the byte offset of the length byte in the record; groesse includes that byte, so at
    // most groesse - 1 text bytes follow it.
    int pos, groesse;
    const char *name;
};
// The fields lie back to back after two 32-bit integers in bytes 0..3 and 4..7: Name 8..33, club
// index 34..35, Klasse 36..40, PLZ/Ort 41..66, street 67..92, birth days 93..94, pass 95..110,
// bank code 111..119, account 120..164, so the record ends exactly at kTeilnehmerSatzLaenge 165.
constexpr TFeld kName{8, 26, "Name"};
constexpr TFeld kKlasse{36, 5, "Klasse"};
constexpr TFeld kPlzOrt{41, 26, "PLZ und Ort"};
constexpr TFeld kStrasse{67, 26, "Straße"};
constexpr TFeld kPassnr{95, 16, "Passnummer"};
constexpr TFeld kBlz{111, 9, "Bankleitzahl"};
constexpr TFeld kKonto{120, 45, "Kontonummer"};

// Little-endian: the loop starts at byte 3 and shifts it up, so bytes 01 00 00 00 give 1; the
// uint8_t cast keeps a signed char from spreading its sign bits.
uint32_t U32(const char *p)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uint8_t(p[i]);
    return v;
}

uint16_t U16(const char *p) { return uint16_t(uint8_t(p[0]) | (uint8_t(p[1]) << 8)); }

// The text of a length-prefixed field; nullopt when the length byte
// reaches beyond the field.
std::optional<QString> Text(const char *satz, const TFeld &f)
{
    // The length byte caps the text, for example kKlasse (size 5) allows up to 4 characters, so a
    // length of 5 gives nullopt; bytes after the text inside the field are ignored.
    const int laenge = uint8_t(satz[f.pos]);
    if (laenge > f.groesse - 1)
        return std::nullopt;
    return FromCp850(QByteArray(satz + f.pos + 1, laenge));
}

// The file of that name in the folder, whatever case its name is written in.
QString DateiImOrdner(const QString &ordner, const QString &name)
{
    // The first directory entry that matches regardless of case wins; with no match the path is
    // built from the name as given, so Lesen's message names the file that was asked for.
    const QDir dir(ordner);
    for (const QString &eintrag : dir.entryList(QDir::Files))
        if (eintrag.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(eintrag);
    return dir.filePath(name);
}

// fehler must point to a string; it is written only on failure.
std::optional<QByteArray> Lesen(const QString &pfad, QString *fehler)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        *fehler = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                      .arg(QDir::toNativeSeparators(pfad), f.errorString());
        return std::nullopt;
    }
    return f.readAll();
}

int Breite(const QSqlDatabase &db, const QString &spalte, int vorgabe)
{
    // Widths come from the Verein table; a width of 0 or below falls back to vorgabe.
    const int b = db::TextBreite(db, QStringLiteral("Verein"), spalte);
    return b > 0 ? b : vorgabe;
}

} // namespace

std::optional<QStringList> TeilnehmerVereineLesen(const QByteArray &inhalt, const QString &datei, QString *fehler)
{
    QByteArray text = inhalt;
    // The end-of-file mark of DOS editors ends the text.
    if (const qsizetype ende = text.indexOf('\x1a'); ende >= 0)
        text.truncate(ende);
    // Checked after the cut at the end-of-file mark, so null bytes behind that mark are accepted.
    if (text.contains('\0')) {
        *fehler = QStringLiteral("Die Datei %1 ist keine Textdatei (sie enthält Nullbytes).").arg(datei);
        return std::nullopt;
    }
    QStringList zeilen = FromCp850(text).split(u'\n');
    // Only one trailing empty line is dropped, the one a final newline produces; earlier empty
    // lines stay and keep their index.
    if (!zeilen.isEmpty() && zeilen.last().isEmpty())
        zeilen.removeLast();
    // Every trailing "\r" is removed, so "\r\r\n" line ends leave clean text too.
    for (QString &z : zeilen)
        while (z.endsWith(u'\r'))
            z.chop(1);
    // A club index is read from two bytes, so no record can address a line past 65535.
    if (zeilen.size() > 65535) {
        *fehler = QStringLiteral("Die Datei %1 hat mehr als 65535 Zeilen.").arg(datei);
        return std::nullopt;
    }
    return zeilen;
}

std::optional<std::vector<TTeilnehmerSatz>> TeilnehmerSaetzeLesen(const QByteArray &inhalt, const QString &datei,
                                                                  int *saetze, QString *fehler)
{
    // Integer division; a file of 335 bytes gives 2 whole records and a rest of 5, reported as
    // record 3 with 5 of 165 bytes. saetze is set even when the rest makes the read fail.
    const qsizetype anzahl = inhalt.size() / kTeilnehmerSatzLaenge;
    if (saetze)
        *saetze = int(anzahl);
    if (const qsizetype rest = inhalt.size() % kTeilnehmerSatzLaenge; rest != 0) {
        *fehler = QStringLiteral("Die Datei %1 ist beschädigt: Satz %2 ist unvollständig (%3 von %4 Bytes).")
                      .arg(datei)
                      .arg(anzahl + 1)
                      .arg(rest)
                      .arg(kTeilnehmerSatzLaenge);
        return std::nullopt;
    }
    std::vector<TTeilnehmerSatz> out;
    // Remembers the record of each start number so a duplicate can name both records.
    QHash<int, int> startnummern;   // start number -> record
    for (qsizetype i = 0; i < anzahl; ++i) {
        const char *s = inhalt.constData() + i * kTeilnehmerSatzLaenge;
        const int nr = int(i + 1);
        // Records whose first integer is not 0 are skipped without any check, and their start
        // numbers are not entered for the duplicate test.
        if (U32(s) != 0)
            continue;
        TTeilnehmerSatz t;
        t.satz = nr;
        // Read as signed, so a value with the top bit set becomes negative and is refused by the
        // start number check below.
        t.startnr = int32_t(U32(s + 4));
        t.vereinIndex = U16(s + 34);
        t.geburtsTage = U16(s + 93);
        // Binds each field layout to the member it fills, so one loop decodes all seven texts and
        // an error can name the field.
        struct TZiel {
            const TFeld &feld;
            QString &wert;
        };
        const TZiel ziele[] = {{kName, t.name},       {kKlasse, t.klasse}, {kPlzOrt, t.plzOrt}, {kStrasse, t.strasse},
                               {kPassnr, t.passnr},   {kBlz, t.blz},       {kKonto, t.kontonr}};
        for (const TZiel &z : ziele) {
            const auto wert = Text(s, z.feld);
            if (!wert) {
                *fehler = QStringLiteral("Die Datei %1 ist beschädigt: In Satz %2 ist das Feld \"%3\" länger als "
                                         "sein Platz (%4 von höchstens %5 Zeichen).")
                              .arg(datei)
                              .arg(nr)
                              .arg(QString::fromUtf8(z.feld.name))
                              .arg(uint8_t(s[z.feld.pos]))
                              .arg(z.feld.groesse - 1);
                // The first bad field ends the whole read; no partial list is returned.
                return std::nullopt;
            }
            z.wert = *wert;
        }
        // Checked after the texts, so a record with both a bad field and a bad start number
        // reports the field.
        if (t.startnr <= 0) {
            *fehler = QStringLiteral("Die Datei %1 ist beschädigt: Satz %2 hat die ungültige Startnummer %3.")
                          .arg(datei)
                          .arg(nr)
                          .arg(t.startnr);
            return std::nullopt;
        }
        if (const auto it = startnummern.constFind(t.startnr); it != startnummern.cend()) {
            *fehler = QStringLiteral("In der Datei %1 kommt die Startnummer %2 zweimal vor (Satz %3 und Satz %4).")
                          .arg(datei)
                          .arg(t.startnr)
                          .arg(*it)
                          .arg(nr);
            return std::nullopt;
        }
        // Inserted only after every check of the record passed.
        startnummern.insert(t.startnr, nr);
        out.push_back(std::move(t));
    }
    // May be empty when the file is empty or every record was skipped; Importieren refuses that
    // case.
    return out;
}

TNamensTeile NameTeilen(const QString &gespeichert)
{
    // Blanks around the name are the record's padding.
    QString name = gespeichert.trimmed();
    // Only the first comma becomes a blank: "Müller, Hans" becomes "Müller  Hans", split at index
    // 6 into "Müller" and "Hans".
    if (const qsizetype komma = name.indexOf(u','); komma >= 0)
        name[komma] = u' ';
    name = name.trimmed();
    if (name.isEmpty())
        return {QStringLiteral("Ohne Namen"), QStringLiteral(" ")};
    const qsizetype blank = name.indexOf(u' ');
    // A single word fills both surname and first name.
    if (blank < 0)
        return {name, name};
    TNamensTeile t{name.left(blank).trimmed(), name.mid(blank).trimmed()};
    if (t.vorname.isEmpty())
        t.vorname = QStringLiteral(" ");
    return t;
}

TOrtsTeile PlzOrtTeilen(const QString &text)
{
    // Split at the first blank of the text as given: "12345 Musterstadt" gives "12345" and
    // "Musterstadt", while text starting with a blank gives an empty postcode and the rest as
    // place.
    const qsizetype blank = text.indexOf(u' ');
    if (blank < 0)
        return {QString(), text.trimmed()};
    return {text.left(blank).trimmed(), text.mid(blank + 1).trimmed()};
}

// Day 0 is 1 January 1900; 365 is 1 January 1901, since 1900 has no 29 February.
QDate DosDatum(int tage) { return QDate(1900, 1, 1).addDays(tage); }

TTeilnehmerImport::TTeilnehmerImport(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge)
    : m_verbindung(std::move(verbindung)), m_dialoge(dialoge)
{
}

// Every message of the import is shown as an error with only an OK button.
void TTeilnehmerImport::fehler(const QString &text) { m_dialoge.MessageDlg(text, MsgType::Error, mbOK); }

bool TTeilnehmerImport::Importieren(const QString &ordner, const std::function<void(int, const QString &)> &fortschritt)
{
    // Reset first so a cancelled or refused run reports 0 imported starters.
    m_importiert = 0;
    if (m_dialoge.MessageDlg(QStringLiteral("Achtung! Evtl. bestehende Daten werden vor dem Import gelöscht!\n"
                                            "Fortführen?"),
                             MsgType::Warning, mbOK | mbCancel) != MsgResult::Ok ||
        m_dialoge.MessageDlg(QStringLiteral("Sind Sie sich sicher?"), MsgType::Warning, mbOK | mbCancel) != MsgResult::Ok) {
        fehler(Abgebrochen());
        return false;
    }

    // Both files, read and checked whole before anything changes.
    QString meldung;
    // Lesen and TeilnehmerVereineLesen write into the same meldung, so whichever step failed
    // supplies the message shown.
    const auto vereinText = Lesen(DateiImOrdner(ordner, kTeilnehmerVereinDatei), &meldung);
    const auto vereine = vereinText ? TeilnehmerVereineLesen(*vereinText, kTeilnehmerVereinDatei, &meldung) : std::nullopt;
    if (!vereine) {
        fehler(meldung);
        return false;
    }
    // Filled before the starter file is checked, so after a later refusal these lines still show
    // the club file just read.
    m_vereine.clear();
    for (const QString &z : *vereine)
        m_vereine << (z.trimmed().isEmpty() ? QStringLiteral("Kein Verein") : z);

    int saetze = 0;
    const auto daten = Lesen(DateiImOrdner(ordner, kTeilnehmerDatei), &meldung);
    const auto starter = daten ? TeilnehmerSaetzeLesen(*daten, kTeilnehmerDatei, &saetze, &meldung) : std::nullopt;
    if (!starter) {
        fehler(meldung);
        return false;
    }
    // Every record is checked before schreiben runs, so a bad bank code or club index leaves the
    // database untouched.
    for (const TTeilnehmerSatz &s : *starter) {
        // The bank code is stored as a number: anything else would be lost.
        const QString blz = s.blz.trimmed();
        // An empty bank code passes this test, because all_of is true for no characters; schreiben
        // then stores it as NULL.
        if (!std::all_of(blz.begin(), blz.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
            fehler(QStringLiteral("In Satz %1 der Datei %2 ist die Bankleitzahl \"%3\" keine Zahl; es wurde nichts "
                                  "geändert.")
                       .arg(s.satz)
                       .arg(kTeilnehmerDatei, blz));
            return false;
        }
        // Indexes count lines from 1 and 0 means no club, so an index equal to the line count is
        // the last line and only larger ones are out of range.
        if (s.vereinIndex > vereine->size()) {
            fehler(QStringLiteral("In Satz %1 der Datei %2 steht der Verein Nr. %3, die Datei %4 hat aber nur %5 Zeilen.")
                       .arg(s.satz)
                       .arg(kTeilnehmerDatei)
                       .arg(s.vereinIndex)
                       .arg(kTeilnehmerVereinDatei)
                       .arg(vereine->size()));
            return false;
        }
    }
    // Tested after the record checks; writing an empty list would only delete all starters.
    if (starter->empty()) {
        fehler(QStringLiteral("Die Datei %1 enthält keine Teilnehmer; es wurde nichts geändert.").arg(kTeilnehmerDatei));
        return false;
    }
    // schreiben shows its own message on failure.
    if (!schreiben(*vereine, *starter, fortschritt))
        return false;
    // Added after schreiben has cleared the list, so the notes appear only after a successful
    // import.
    m_bemerkungen << QStringLiteral("Achtung: Die Aufteilung des Names in Vor- und Nachname überprüfen")
                  << QStringLiteral("Achtung: Die Aufteilung des Ortes in PLZ und Ortsname überprüfen")
                  << QStringLiteral("Achtung: Als Geschlecht wurde bei allen \"M\" eingetragen!!!")
                  << QStringLiteral("Achtung: Klassen wurden nur übernommen; nicht überprüft")
                  << QStringLiteral("*********************************")
                  << QStringLiteral("** Import erfolgreich beendet  **");
    return true;
}

bool TTeilnehmerImport::schreiben(const QStringList &vereine, const std::vector<TTeilnehmerSatz> &saetze,
                                  const std::function<void(int, const QString &)> &fortschritt)
{
    const QSqlDatabase db = m_verbindung();
    m_bemerkungen.clear();
    try {
        // Widths are read before the transaction; 20, 60 and 40 apply when the column width is not
        // known.
        const int breiteSuchname = Breite(db, QStringLiteral("Suchname"), 20);
        const int breiteName = Breite(db, QStringLiteral("Name"), 60);
        const int breiteKurz = Breite(db, QStringLiteral("KurzName"), 40);
        // Deleting, club creation and all inserts happen in this transaction; a TDatenbankFehler
        // leaves before Commit and is reported below.
        db::TTransaktion t(db, db::TTransaktion::Schreiben);
        db::Ausfuehren(db, QStringLiteral("DELETE FROM Starter"));
        GeloeschteStarterNachziehen(db);
        // Each club index is looked up or created only once per run; later records with the same
        // index reuse the number.
        QHash<int, QString> vereinsnr;   // club index -> number
        auto verein = [&](int index) -> QString {
            if (const auto it = vereinsnr.constFind(index); it != vereinsnr.cend())
                return *it;
            // Starters without club (index 0 or an empty line) share the club
            // "Kein Verein", so that every starter has his club.
            QString zeile = index > 0 ? vereine.at(index - 1).trimmed() : QString();
            if (zeile.isEmpty())
                zeile = QStringLiteral("Kein Verein");
            // Found again by the text as the column holds it. A line longer
            // than the search name shares it with every line of the same
            // beginning ("Schützengesellschaft ..."): such a club is only
            // the same when its name is the whole line as well.
            const QString suchname = zeile.left(breiteSuchname);
            // With a search name width of 20, "Schützengesellschaft Nord" (25 characters) is cut
            // to "Schützengesellschaft" and gekuerzt is true, so the query also requires Name to
            // equal the line; an exact name sorts first, then the lowest Vereinsnr.
            const bool gekuerzt = zeile.size() > breiteSuchname;
            QString nr;
            if (const auto gefunden = db::Wert(
                    db,
                    QStringLiteral("SELECT Vereinsnr FROM Verein WHERE Suchname = :s AND (:gekuerzt = 0 OR Name = :name) "
                                   "ORDER BY CASE WHEN Name = :gleich THEN 0 ELSE 1 END, Vereinsnr LIMIT 1"),
                    {{QStringLiteral(":s"), suchname},
                     {QStringLiteral(":gekuerzt"), gekuerzt ? 1 : 0},
                     {QStringLiteral(":name"), zeile.left(breiteName)},
                     {QStringLiteral(":gleich"), zeile.left(breiteName)}})) {
                nr = gefunden->toString();
            } else {
                nr = QStringLiteral("KVL%1").arg(index);
                if (const auto belegt = db::Wert(db, QStringLiteral("SELECT Name FROM Verein WHERE Vereinsnr = :nr"),
                                                 {{QStringLiteral(":nr"), nr}}))
                    throw db::TDatenbankFehler(
                        QStringLiteral("Der Verein \"%1\" (Zeile %2 der Datei %3) kann nicht angelegt werden: Die "
                                       "Vereinsnummer %4 hat schon der Verein \"%5\".")
                            .arg(zeile)
                            .arg(index)
                            .arg(kTeilnehmerVereinDatei, nr, belegt->toString()));
                db::Ausfuehren(db, QStringLiteral("INSERT INTO Verein (Vereinsnr, Name, Suchname, KurzName) "
                                                  "VALUES (:nr, :name, :such, :kurz)"),
                               {{QStringLiteral(":nr"), nr},
                                {QStringLiteral(":name"), zeile.left(breiteName)},
                                {QStringLiteral(":such"), suchname},
                                {QStringLiteral(":kurz"), zeile.left(breiteKurz)}});
            }
            vereinsnr.insert(index, nr);
            return nr;
        };
        int n = 0;
        for (const TTeilnehmerSatz &s : saetze) {
            ++n;
            // Called before the insert, with the running number starting at 1 and the trimmed
            // name.
            if (fortschritt)
                fortschritt(n, s.name.trimmed());
            const TNamensTeile name = NameTeilen(s.name);
            const TOrtsTeile ort = PlzOrtTeilen(s.plzOrt);
            const QString blzText = s.blz.trimmed();
            bool zahl = false;
            // The bank code has at most 8 characters, all digits after the check in Importieren,
            // so it always fits; only an empty one fails and is stored as NULL.
            const qlonglong blz = blzText.toLongLong(&zahl);
            // M_W is always 'M', which the notes added after a successful run warn about.
            db::Ausfuehren(db,
                           QStringLiteral("INSERT INTO Starter (Startnr, Vereinsnr, Nachname, Vorname, KLasse, Strasse, "
                                          "M_W, Postleitzahl, Ort, Passnr, Geburtsdatum, Kontonr, BLZ) VALUES (:nr, "
                                          ":verein, :nach, :vor, :klasse, :strasse, 'M', :plz, :ort, :pass, :geb, "
                                          ":konto, :blz)"),
                           {{QStringLiteral(":nr"), s.startnr},
                            {QStringLiteral(":verein"), verein(s.vereinIndex)},
                            {QStringLiteral(":nach"), name.nachname},
                            {QStringLiteral(":vor"), name.vorname},
                            {QStringLiteral(":klasse"), s.klasse.trimmed()},
                            {QStringLiteral(":strasse"), s.strasse.trimmed()},
                            {QStringLiteral(":plz"), ort.plz},
                            {QStringLiteral(":ort"), ort.ort},
                            {QStringLiteral(":pass"), s.passnr.trimmed()},
                            {QStringLiteral(":geb"), IsoDate(DosDatum(s.geburtsTage))},
                            {QStringLiteral(":konto"), s.kontonr.trimmed()},
                            {QStringLiteral(":blz"), zahl ? QVariant(blz) : QVariant()}});
        }
        t.Commit();
        // Set only after Commit, so a failed run keeps the 0 set in Importieren.
        m_importiert = n;
    } catch (const db::TDatenbankFehler &e) {
        fehler(QStringLiteral("Der Import wurde nicht ausgeführt; die bisherigen Daten sind unverändert.\n") + e.Text());
        return false;
    }
    return true;
}

} // namespace orvo
