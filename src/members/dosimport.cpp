/*
 * Reads the old DOS program's fee-level, class and member files into memory, checks them fully,
 * and only then replaces those tables in the database. Zeilen splits the text files into numbered,
 * decoded lines for the line parsers. The fixed-size member records are cut with the byte helpers
 * Zahl, Text and Datum. DosDatenLesen chains the three file readers and stops at the first fault,
 * whose German message names the file and the line or record. TDosImport asks the user, runs that
 * reading, then deletes and inserts inside one db::TTransaktion and writes the log.
 */
#include "members/dosimport.h"

#include "members/mgregeln.h"
#include "platform/german.h"
#include "platform/legacytext.h"
#include "platform/sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace orvo {

namespace {

QString Anfuehrung(const QString &text)
{
    return u'"' + text + u'"';
}

// The lines of a DOS text file, decoded; blank lines and the end-of-file
// mark are left out, each with its line number.
std::vector<std::pair<int, QString>> Zeilen(const QByteArray &inhalt)
{
    std::vector<std::pair<int, QString>> zeilen;
    const QList<QByteArray> teile = inhalt.split('\n');
    for (qsizetype i = 0; i < teile.size(); ++i) {
        QByteArray z = teile[i];
        if (z.endsWith('\r'))
            z.chop(1);
        // The mark is removed wherever it appears, not only at the end, so a line holding only the
        // mark becomes blank and is skipped.
        z.replace('\x1a', "");
        if (z.trimmed().isEmpty())
            continue;
        zeilen.emplace_back(int(i + 1), FromCp850(z));
    }
    return zeilen;
}

// Little-endian unsigned number of `bytes` bytes at `stelle`, built from the highest byte down;
// bytes 0x34 0x12 give 0x1234 = 4660.
quint32 Zahl(const QByteArray &satz, int stelle, int bytes)
{
    quint32 wert = 0;
    for (int i = bytes - 1; i >= 0; --i)
        wert = (wert << 8) | quint8(satz[stelle + i]);
    return wert;
}

// A text field: its length byte (at most the field's size) and the characters.
QString Text(const QByteArray &satz, int stelle, int groesse)
{
    // A length byte larger than the field is capped: a byte of 200 in a 25-character field reads
    // 25 characters.
    const int laenge = std::min<int>(quint8(satz[stelle]), groesse);
    return FromCp850(satz.mid(stelle + 1, laenge));
}

QDate Datum(const QByteArray &satz, int stelle)
{
    const quint32 tage = Zahl(satz, stelle, 2);
    // The stored value counts days after 1900-01-01, so 1 is the following day; 0 stands for no
    // date and gives an invalid QDate.
    return tage == 0 ? QDate() : QDate(1900, 1, 1).addDays(tage);
}

std::optional<QByteArray> DateiLesen(const QString &pfad, QString *fehler)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        *fehler = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                      .arg(Anfuehrung(QDir::toNativeSeparators(pfad)), f.errorString());
        return std::nullopt;
    }
    return f.readAll();
}

QVariant TextWert(const QString &text)
{
    // Empty text is stored as a typed SQL NULL rather than as an empty string.
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

QVariant DatumWert(const QDate &d)
{
    return d.isValid() ? QVariant(IsoDate(d)) : QVariant(QMetaType(QMetaType::QString));
}

} // namespace

int64_t DmNachEuroCent(int64_t dmCent)
{
    // dmCent / 1.95583 = dmCent * 100000 / 195583, rounded with halves to even.
    const bool negativ = dmCent < 0;
    // Works on the absolute value so that rounding is symmetric; -1 DM cent gives -1 euro cent.
    const int64_t zaehler = (negativ ? -dmCent : dmCent) * 100000;
    int64_t q = zaehler / 195583;
    const int64_t rest = zaehler % 195583;
    // Halves go to the even quotient. For 1 DM cent: 100000 / 195583 is 0 remainder 100000, and 2
    // × 100000 exceeds 195583, so the result is 1.
    if (2 * rest > 195583 || (2 * rest == 195583 && q % 2 == 1))
        ++q;
    return negativ ? -q : q;
}

std::optional<TDosStufe> DosStufeLesen(const QString &zeile, bool dmNachEuro, QString *fehler)
{
    TDosStufe s;
    s.Stufe = zeile.left(1);
    if (s.Stufe.trimmed().isEmpty()) {
        *fehler = QStringLiteral("In Spalte 1 fehlt der Buchstabe der Beitragsstufe.");
        return std::nullopt;
    }
    // Columns 3-8; the character at index 3 (column 6) is forced to a comma so the German parser
    // reads it as the decimal sign: " 12.50" becomes " 12,50", which gives 1250 cents.
    QString betrag = zeile.mid(2, 6);
    if (betrag.size() >= 4)
        betrag[3] = u',';
    const auto cent = ParseGermanCents(betrag.trimmed());
    // Negative amounts are refused as well as unparsable ones. Every nullopt path of this function
    // sets `fehler`, and DosStufenLesen relies on that.
    if (!cent || *cent < 0) {
        *fehler = QStringLiteral("Der Betrag %1 in den Spalten 3 bis 8 ist kein gültiger Betrag.")
                      .arg(Anfuehrung(zeile.mid(2, 6)));
        return std::nullopt;
    }
    s.Cent = dmNachEuro ? DmNachEuroCent(*cent) : *cent;
    s.Bezeichnung = zeile.mid(9, 30).trimmed();
    if (s.Bezeichnung.isEmpty()) {
        *fehler = QStringLiteral("Bei einer Beitragsstufe fehlt die Bezeichnung.");
        return std::nullopt;
    }
    return s;
}

std::optional<TDosKlasse> DosKlasseLesen(const QString &zeile, QString *fehler)
{
    TDosKlasse k;
    k.Kurzb = zeile.left(4).trimmed();
    if (k.Kurzb.isEmpty()) {
        *fehler = QStringLiteral("In den Spalten 1 bis 4 fehlt die Kurzbezeichnung der Klasse.");
        return std::nullopt;
    }
    k.Bezeichnung = zeile.mid(5, 20).trimmed();
    // Parses one two-character age field; an empty field leaves the optional unset and counts as
    // success, so a class may have no age limit.
    auto alter = [&](int stelle, std::optional<int> &ziel) {
        const QString text = zeile.mid(stelle, 2).trimmed();
        if (text.isEmpty())
            return true;
        const auto zahl = ParseInteger(text);
        if (!zahl || *zahl < 0) {
            *fehler = QStringLiteral("Das Alter %1 in den Spalten %2 bis %3 ist keine Zahl.")
                          .arg(Anfuehrung(text))
                          .arg(stelle + 1)
                          .arg(stelle + 2);
            return false;
        }
        ziel = *zahl;
        return true;
    };
    // Columns 27-28 and 32-33; the second field is read only when the first one succeeded.
    if (!alter(26, k.AlterVon) || !alter(31, k.AlterBis))
        return std::nullopt;
    return k;
}

std::optional<TDosMitglied> DosMitgliedLesen(const QByteArray &satz, QString *fehler)
{
    if (satz.size() != kDosSatzLaenge) {
        *fehler = QStringLiteral("Der Satz ist nicht %1 Bytes lang.").arg(kDosSatzLaenge);
        return std::nullopt;
    }
    TDosMitglied m;
    // A record is in use only when its four-byte marker is zero. Records not in use keep only
    // number and raw name and skip all further checks.
    m.InGebrauch = Zahl(satz, 0, 4) == 0;
    m.Nr = int(Zahl(satz, 4, 2));
    m.Name = Text(satz, 6, 25);
    if (!m.InGebrauch)
        return m;
    QString name = m.Name;
    // Only the first comma becomes a blank, then the name is split at the first blank: "Bauer,
    // Eva" becomes "Bauer  Eva", giving surname "Bauer" and first name "Eva". A name without a
    // blank becomes all surname.
    const qsizetype komma = name.indexOf(u',');
    if (komma >= 0)
        name[komma] = u' ';
    const qsizetype blank = name.indexOf(u' ');
    m.MName = (blank < 0 ? name : name.left(blank)).trimmed();
    m.Vorname = blank < 0 ? QString() : name.mid(blank).trimmed();
    if (m.MName.isEmpty()) {
        *fehler = QStringLiteral("Die Aufteilung nach Vor- und Nachname konnte nicht durchgeführt werden");
        return std::nullopt;
    }
    m.Klasse = Text(satz, 32, 4).trimmed();
    m.Strasse = Text(satz, 37, 25).trimmed();
    m.Geschlecht = Text(satz, 63, 1);
    const QString ort = Text(satz, 65, 25);
    // Postcode and place share one field and are split at the first blank. A field without a blank
    // goes wholly into PLZ.
    const qsizetype trenner = ort.indexOf(u' ');
    m.PLZ = (trenner < 0 ? ort : ort.left(trenner)).trimmed();
    m.Ort = trenner < 0 ? QString() : ort.mid(trenner + 1).trimmed();
    m.Beitragsstufe = Text(satz, 91, 1);
    m.Telefon = Text(satz, 93, 12).trimmed();
    m.Passnummer = Text(satz, 106, 13).trimmed();
    m.Geburtsdatum = Datum(satz, 120);
    m.Eintritt = Datum(satz, 122);
    // The byte at offset 124 selects the payment type: 'J' gives "B", and every other byte,
    // including an empty one, gives "R".
    m.Zahlweise = satz[124] == 'J' ? QStringLiteral("B") : QStringLiteral("R");
    m.KontoNr = Text(satz, 125, 12).trimmed();
    m.BLZ = Text(satz, 138, 8).trimmed();
    m.BankBezeichnung = Text(satz, 147, 23).trimmed();
    // The account holder is built from the split name, surname first, because the record holds no
    // holder field.
    m.KIH_Name = m.MName + u' ' + m.Vorname;
    m.ZusammenmitMgNr = int(Zahl(satz, 471, 2));
    // Four 74-character note fields are joined with single blanks. The outer trim removes only the
    // blanks at the ends, so empty middle fields still leave double blanks.
    m.Notizen = (Text(satz, 171, 74) + u' ' + Text(satz, 246, 74) + u' ' + Text(satz, 321, 74) + u' ' +
                 Text(satz, 396, 74))
                    .trimmed();
    return m;
}

TDosDateien DosDateienFinden(const QString &ordner)
{
    TDosDateien d;
    const QDir dir(ordner);
    // A blank folder name or a missing folder gives all three paths empty, which the import then
    // reports as missing files.
    if (ordner.trimmed().isEmpty() || !dir.exists())
        return d;
    for (const QString &name : dir.entryList(QDir::Files)) {
        // Comparison ignores case. If several files match the same name, the last one in the
        // listing wins.
        if (name.compare(kDosStufenDatei, Qt::CaseInsensitive) == 0)
            d.Stufen = dir.filePath(name);
        else if (name.compare(kDosKlassenDatei, Qt::CaseInsensitive) == 0)
            d.Klassen = dir.filePath(name);
        else if (name.compare(kDosMitgliederDatei, Qt::CaseInsensitive) == 0)
            d.Mitglieder = dir.filePath(name);
    }
    return d;
}

std::optional<std::vector<TDosStufe>> DosStufenLesen(const QByteArray &inhalt, const QString &name, bool dmNachEuro,
                                                     QString *fehler)
{
    std::vector<TDosStufe> stufen;
    QSet<QString> gesehen;
    for (const auto &[nr, zeile] : Zeilen(inhalt)) {
        QString grund;
        auto s = DosStufeLesen(zeile, dmNachEuro, &grund);
        // Levels are compared in upper case, so "a" and "A" count as the same level and the second
        // one is refused.
        if (s && gesehen.contains(s->Stufe.toUpper()))
            grund = QStringLiteral("Die Beitragsstufe %1 steht zweimal in der Datei.").arg(Anfuehrung(s->Stufe));
        if (!grund.isEmpty()) {
            *fehler = QStringLiteral("Datei %1, Zeile %2: %3").arg(Anfuehrung(name)).arg(nr).arg(grund);
            return std::nullopt;
        }
        // `s` is set here: every failing parse fills `grund`, and a non-empty `grund` returned
        // above.
        gesehen.insert(s->Stufe.toUpper());
        stufen.push_back(std::move(*s));
    }
    return stufen;
}

std::optional<std::vector<TDosKlasse>> DosKlassenLesen(const QByteArray &inhalt, const QString &name, QString *fehler)
{
    std::vector<TDosKlasse> klassen;
    for (const auto &[nr, zeile] : Zeilen(inhalt)) {
        QString grund;
        auto k = DosKlasseLesen(zeile, &grund);
        if (!k) {
            *fehler = QStringLiteral("Datei %1, Zeile %2: %3").arg(Anfuehrung(name)).arg(nr).arg(grund);
            return std::nullopt;
        }
        klassen.push_back(std::move(*k));
    }
    return klassen;
}

std::optional<std::vector<TDosMitglied>> DosMitgliederLesen(const QByteArray &inhalt, const QString &name,
                                                            int *saetze, QString *fehler)
{
    // An empty file is refused as well, so a file always holds at least the header record when
    // reading starts.
    if (inhalt.isEmpty() || inhalt.size() % kDosSatzLaenge != 0) {
        *fehler = QStringLiteral("Die Datei %1 ist keine Mitgliederdatei des DOS-Programms: ihre Länge (%2 Bytes) "
                                 "ist kein Vielfaches von %3 Bytes.")
                      .arg(Anfuehrung(name))
                      .arg(inhalt.size())
                      .arg(kDosSatzLaenge);
        return std::nullopt;
    }
    std::vector<TDosMitglied> mitglieder;
    QSet<int> nummern;
    const int anzahl = int(inhalt.size() / kDosSatzLaenge);
    // The first record is the file's header.
    for (int k = 1; k < anzahl; ++k) {
        QString grund;
        auto m = DosMitgliedLesen(inhalt.mid(qsizetype(k) * kDosSatzLaenge, kDosSatzLaenge), &grund);
        // Duplicates are checked only among records in use; a number shared with a record not in
        // use is allowed.
        if (m && m->InGebrauch && nummern.contains(m->Nr))
            grund = QStringLiteral("Die Mitgliedsnummer %1 steht zweimal in der Datei.").arg(m->Nr);
        if (!grund.isEmpty()) {
            // The member number for the message is read straight from the bytes, so it is
            // available even when parsing the record failed. When the slice is short, the size
            // check in DosMitgliedLesen has already rejected it.
            const int nr = int(Zahl(inhalt, k * kDosSatzLaenge + 4, 2));
            *fehler = QStringLiteral("Datei %1, Satz %2 (Mitglied %3): %4").arg(Anfuehrung(name)).arg(k).arg(nr).arg(grund);
            return std::nullopt;
        }
        // `m` holds a value here for the same reason as in DosStufenLesen: DosMitgliedLesen fills
        // `fehler` on every nullopt.
        if (!m->InGebrauch)
            continue;
        nummern.insert(m->Nr);
        mitglieder.push_back(std::move(*m));
    }
    if (saetze)
        *saetze = anzahl - 1;
    return mitglieder;
}

// The files are read in the order fee levels, classes, members, and the first failure ends the
// reading. Messages name only the file, not its folder.
std::optional<TDosDaten> DosDatenLesen(const TDosDateien &dateien, bool dmNachEuro, QString *fehler)
{
    TDosDaten daten;
    const auto stufen = DateiLesen(dateien.Stufen, fehler);
    if (!stufen)
        return std::nullopt;
    auto s = DosStufenLesen(*stufen, QFileInfo(dateien.Stufen).fileName(), dmNachEuro, fehler);
    if (!s)
        return std::nullopt;
    daten.Stufen = std::move(*s);
    const auto klassen = DateiLesen(dateien.Klassen, fehler);
    if (!klassen)
        return std::nullopt;
    auto k = DosKlassenLesen(*klassen, QFileInfo(dateien.Klassen).fileName(), fehler);
    if (!k)
        return std::nullopt;
    daten.Klassen = std::move(*k);
    const auto mitglieder = DateiLesen(dateien.Mitglieder, fehler);
    if (!mitglieder)
        return std::nullopt;
    auto m = DosMitgliederLesen(*mitglieder, QFileInfo(dateien.Mitglieder).fileName(), &daten.Saetze, fehler);
    if (!m)
        return std::nullopt;
    daten.Mitglieder = std::move(*m);
    return daten;
}

TDosImport::TDosImport(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge)
    : m_verbindung(std::move(verbindung)), m_dialoge(dialoge)
{
}

bool TDosImport::ImportDosMemberData(const QString &ordner, bool dmNachEuro, QStringList &protokoll)
{
    // The warning must be confirmed with OK; any other answer cancels before any file is read.
    if (m_dialoge.MessageDlg(QStringLiteral("Achtung! Evtl. bestehende Daten werden vor dem Import gelöscht!\n\r"
                                            "Fortführen?"),
                             MsgType::Warning, mbOK | mbCancel)
        != MsgResult::Ok) {
        m_dialoge.MessageDlg(QStringLiteral("Import wurde abgebrochen! "), MsgType::Error, mbOK);
        return false;
    }
    // Puts the reason and the no-change note into the log and shows them in a dialog. It always
    // returns false so callers can return its result.
    auto fehlschlag = [&](const QString &text) {
        protokoll << QStringLiteral("Fehler: ") + text << QStringLiteral("Es wurde nichts geändert.");
        m_dialoge.MessageDlg(text + QStringLiteral("\nEs wurde nichts geändert."), MsgType::Error, mbOK);
        return false;
    };
    const TDosDateien dateien = DosDateienFinden(ordner);
    // All three files are required. The check runs before any reading, so it names the first
    // missing one in the order fee levels, classes, members.
    const std::pair<QString, QString> noetig[] = {{dateien.Stufen, kDosStufenDatei},
                                                  {dateien.Klassen, kDosKlassenDatei},
                                                  {dateien.Mitglieder, kDosMitgliederDatei}};
    for (const auto &[pfad, name] : noetig)
        if (pfad.isEmpty())
            return fehlschlag(QStringLiteral("Die Datei %1 fehlt im Ordner %2.")
                                  .arg(Anfuehrung(name), Anfuehrung(QDir::toNativeSeparators(ordner))));
    QString fehler;
    // Every file is parsed and checked before the database is touched, so a bad line or record
    // stops the import before any statement runs.
    const auto daten = DosDatenLesen(dateien, dmNachEuro, &fehler);
    if (!daten)
        return fehlschlag(fehler);

    const QSqlDatabase db = m_verbindung();
    try {
        db::TTransaktion t(db, db::TTransaktion::Schreiben);
        db::Ausfuehren(db, QStringLiteral("DELETE FROM Beitragsstufen"));
        // The DOS files hold no age limits for levels, so every level gets 0 to 99, as the log
        // states.
        for (const TDosStufe &s : daten->Stufen)
            db::Ausfuehren(db,
                           QStringLiteral("INSERT INTO Beitragsstufen (Stufe, Bezeichnung, Betrag, Altervon, AlterBis) "
                                          "VALUES (:s, :b, :e, 0, 99)"),
                           {{QStringLiteral(":s"), s.Stufe}, {QStringLiteral(":b"), s.Bezeichnung},
                            {QStringLiteral(":e"), WertAusCent(s.Cent)}});
        db::Ausfuehren(db, QStringLiteral("DELETE FROM klasse"));
        // Class key numbers run 1, 2, 3… in file order, because the class file has no number of
        // its own.
        int kennzahl = 0;
        for (const TDosKlasse &k : daten->Klassen) {
            auto alter = [](const std::optional<int> &a) { return a ? QVariant(*a) : QVariant(QMetaType(QMetaType::Int)); };
            db::Ausfuehren(db,
                           QStringLiteral("INSERT INTO klasse (Kennzahl, Kurzb, Bezeichnung, Geschlecht, \"Alter von\", "
                                          "\"Alter bis\") VALUES (:n, :k, :b, 'b', :v, :bis)"),
                           {{QStringLiteral(":n"), ++kennzahl}, {QStringLiteral(":k"), k.Kurzb},
                            {QStringLiteral(":b"), TextWert(k.Bezeichnung)}, {QStringLiteral(":v"), alter(k.AlterVon)},
                            {QStringLiteral(":bis"), alter(k.AlterBis)}});
        }
        // The members' fees, activities, honours, permits and pictures go with them.
        db::Ausfuehren(db, QStringLiteral("DELETE FROM Mitglieder"));
        for (const TDosMitglied &m : daten->Mitglieder)
            db::Ausfuehren(
                db,
                QStringLiteral("INSERT INTO Mitglieder (MG_Nr, MName, Vorname, Klasse, Strasse, Geschlecht, PLZ, Ort, "
                               "Beitragsstufe, Tel_Privat, Passnummer, Geburtsdatum, Eintritt, Zahlweise, KontoNr, "
                               "BLZ, BankBezeichnung, KIH_Name, ZusammenmitMgNr, Notizen) VALUES (:nr, :name, "
                               ":vorname, :klasse, :strasse, :geschlecht, :plz, :ort, :stufe, :tel, :pass, :geboren, "
                               ":eintritt, :zahlweise, :konto, :blz, :bank, :inhaber, :zusammen, :notizen)"),
                {{QStringLiteral(":nr"), m.Nr},
                 {QStringLiteral(":name"), TextWert(m.MName)},
                 {QStringLiteral(":vorname"), TextWert(m.Vorname)},
                 {QStringLiteral(":klasse"), TextWert(m.Klasse)},
                 {QStringLiteral(":strasse"), TextWert(m.Strasse)},
                 {QStringLiteral(":geschlecht"), TextWert(m.Geschlecht)},
                 {QStringLiteral(":plz"), TextWert(m.PLZ)},
                 {QStringLiteral(":ort"), TextWert(m.Ort)},
                 {QStringLiteral(":stufe"), TextWert(m.Beitragsstufe)},
                 {QStringLiteral(":tel"), TextWert(m.Telefon)},
                 {QStringLiteral(":pass"), TextWert(m.Passnummer)},
                 {QStringLiteral(":geboren"), DatumWert(m.Geburtsdatum)},
                 {QStringLiteral(":eintritt"), DatumWert(m.Eintritt)},
                 {QStringLiteral(":zahlweise"), m.Zahlweise},
                 {QStringLiteral(":konto"), TextWert(m.KontoNr)},
                 {QStringLiteral(":blz"), TextWert(m.BLZ)},
                 {QStringLiteral(":bank"), TextWert(m.BankBezeichnung)},
                 {QStringLiteral(":inhaber"), TextWert(m.KIH_Name)},
                 {QStringLiteral(":zusammen"), m.ZusammenmitMgNr},
                 {QStringLiteral(":notizen"), TextWert(m.Notizen)}});
        // Commit is reached only after every statement succeeded; a db::TDatenbankFehler from any
        // delete or insert skips it and is reported through fehlschlag.
        t.Commit();
    } catch (const db::TDatenbankFehler &f) {
        return fehlschlag(f.Text());
    }
    // The summary is written only after a successful commit. It lists the counts together with the
    // defaults and splits the user should check.
    const QString striche(37, u'-');
    protokoll << QString::number(daten->Stufen.size()) + QStringLiteral(" Beitragsstufen importiert")
              << QStringLiteral("Hinweis: Die Alterbegrenzung der Beitragsstufen wurde mit 0-99 Jahre vorgelegt.")
              << striche
              << QString::number(daten->Klassen.size()) + QStringLiteral("  Klassen importiert")
              << QStringLiteral("Achtung: Das Geschlecht wurde mit \"b\" für beide vorbelegt") << striche
              << QStringLiteral("%1 Mitglieder importiert (%2 Sätze gelesen)")
                     .arg(daten->Mitglieder.size())
                     .arg(daten->Saetze)
              << QStringLiteral("Achtung: Die Aufteilung des Names in Vor- und Nachname überprüfen")
              << QStringLiteral("Achtung: Die Aufteilung des Ortes in PLZ und Ortsname überprüfen")
              << QStringLiteral("Achtung: Kontoinhaber überprüfen.")
              << QStringLiteral("Hinweis: Die Telefonnr. wurden unter Telfonprivat eingetragen")
              << QStringLiteral("*********************************") << QStringLiteral("** Import erfolgreich beendet  **");
    return true;
}

} // namespace orvo
