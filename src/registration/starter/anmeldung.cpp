/*
 * Implements the registration rules of TAnmeldung on an SQL database reached through the stored
 * connection callable, which each method calls afresh; every message and question goes through
 * IUserDialogs. Speichern drives the flow: Pruefen refuses bad input, a changed weapon is checked
 * against results and confirmed, a pass-less starter may take over an earlier candidate's number,
 * and a taken pass number is confirmed. Schreiben then writes, taking start and pass-less numbers
 * inside the write transaction and retrying a new row on a taken key or a lock. Laden reads a row
 * back into the same form data, decoding the championship markers that Schreiben stores.
 */
#include "registration/starter/anmeldung.h"

#include "platform/sql.h"
#include "core/settings/setupdat.h"
#include "platform/german.h"
#include "shared/bank/iban.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace orvo {

namespace {

// Write attempts in Schreiben for a new row; an edit is never retried.
constexpr int kVersuche = 5;

// The yes test for settings and form flags ignores blanks and case, so " j " counts as J; anything
// else, empty included, is no.
bool IstJ(const QString &text) { return text.trimmed().toUpper() == QStringLiteral("J"); }

// Reads a stored date that may also be a date-time text. Only the first ten characters are handed
// to FromIsoDate, so "2001-05-17 00:00:00" is read as "2001-05-17". Empty or unreadable text gives
// an invalid QDate, which callers treat as no date.
QDate DatumAusWert(const QVariant &wert)
{
    const QString text = wert.toString().trimmed();
    if (text.isEmpty())
        return {};
    if (const auto d = FromIsoDate(text.left(10)))
        return *d;
    return {};
}

// Binds empty text as SQL NULL (a null QString variant) and any other text as it is.
QVariant TextOderNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

} // namespace

TAnmeldeRegeln TAnmeldeRegeln::AusEinstellungen(const TSetupdat &setupdat, const TMitgliederQuelle &quelle)
{
    // Settings flags stored as text become booleans through IstJ. The member-number mode and the
    // word used for the number come from the member source layout.
    TAnmeldeRegeln r;
    r.StartnummernModus = setupdat.StartnummernModus;
    r.GeburtsdatumPflicht = IstJ(setupdat.GeburtsdatumPflicht);
    r.VereinsMeisterschaft = IstJ(setupdat.VereinsMeisterschaft);
    r.GauMeisterschaft = IstJ(setupdat.GauMeisterschaft);
    r.SchemaEingabe = IstJ(setupdat.SchemaEingabe);
    r.ErgebnisheftVorgabe = IstJ(setupdat.ErgebnisheftVorgabe);
    r.MitgliedsnummerModus = quelle.MitgliedsnummerModus;
    r.PassnummerBezeichnung = quelle.PassnummerBezeichnung;
    return r;
}

// The connection is kept as a callable and every method asks it again for its connection.
TAnmeldung::TAnmeldung(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge)
    : m_dialoge(dialoge), m_verbindung(std::move(verbindung))
{
}

TBankdatenBerechnung TAnmeldung::IbanBerechnen(const QString &blz, const QString &konto) const
{
    TBankdatenBerechnung b;
    // Digits and blanks pass and the first other character refuses: "12 34" goes on, while
    // "1234-5" stops here before any database access.
    for (const QChar c : konto) {
        if (!c.isDigit() && c != u' ') {
            b.Fehler = QStringLiteral("Die Kontonummer \"%1\" enthält andere Zeichen als Ziffern; "
                                      "die IBAN wird nicht berechnet.").arg(konto);
            return b;
        }
    }
    // One connection serves both the IBAN rule and the BIC look-up.
    const QSqlDatabase db = m_verbindung();
    try {
        b.Vorschlag = MakeIbanMitRegel(db, blz, konto);
    } catch (const EIbanFehler &f) {
        b.Fehler = f.Text();
        return b;
    }
    b.Bic = BicSuchen(db, blz).trimmed();
    return b;
}

bool TAnmeldung::GauVereinZulaessig(const QString &vereinsnr)
{
    // "4012" is admitted, "0123" and "9001" are not, and blanks alone count as no number.
    const QString nr = vereinsnr.trimmed();
    return !nr.isEmpty() && !nr.startsWith(u'0') && !nr.startsWith(u'9');
}

QString TAnmeldung::NichtGefunden(const QString &bezeichnung, const QString &nummer)
{
    return bezeichnung + QStringLiteral(" ") + nummer + QStringLiteral(" nicht gefunden");
}

TPassnrEntscheidung TAnmeldung::PassnrPruefen(const QString &eingabe, bool passlos, TMitgliederZugriff *zugriff,
                                              bool ausStarterliste) const
{
    TPassnrEntscheidung e;
    const QString text = eingabe.trimmed();
    // Input is trimmed first, so only blanks count as empty. Empty input without the pass-less
    // choice keeps Schliessen false and the dialog open.
    if (text.isEmpty() && !passlos) {
        m_dialoge.MessageDlg(QStringLiteral("Bitte Ausweisnummer eingeben oder \"ohne Ausweisnummer\" anklicken!"),
                             MsgType::Information, mbOK);
        return e;
    }
    // The pass-less choice wins over any typed text: the decision is a new starter with no entered
    // number.
    if (passlos) {
        e.Schliessen = true;
        e.StartNumber = QStringLiteral("NEU");
        return e;
    }
    const TMitgliederQuelle quelle = QuelleVon(zugriff);
    // The text goes to the member source when it was not taken from the starter list and either
    // member numbers are in use or it is at least as long as a full pass number. Shorter text is
    // treated as a start number below.
    if (!ausStarterliste && (quelle.MitgliedsnummerModus || text.size() >= quelle.PassnummerLaenge)) {
        // Without a member access there is nothing to search, and the text is reported as not
        // found.
        const auto mitglied = zugriff ? zugriff->MitgliedSuchen(text, QString()) : std::nullopt;
        if (!mitglied) {
            // A search that could not look has said why; the dialog stays
            // open for another try.
            if (!zugriff || !zugriff->SucheFehlgeschlagen())
                m_dialoge.MessageDlg(NichtGefunden(quelle.PassnummerBezeichnung, text), MsgType::Information, mbOK);
            return e;
        }
        // A found member opens a new registration for the typed number; the member's data is not
        // returned here.
        e.Schliessen = true;
        e.EnteredNumber = text;
        e.StartNumber = QStringLiteral("NEU");
        return e;
    }
    // Text that is no integer, or that names no registered starter, is refused as an unknown
    // participant number. A known one reopens that starter, so the entered and start numbers are
    // the same text.
    const auto nr = ParseInteger(text);
    if (!nr || !StarterVorhanden(*nr)) {
        m_dialoge.MessageDlg(QStringLiteral("Teilnehmernr. ") + text + QStringLiteral(" nicht gefunden!"),
                             MsgType::Error, mbOK);
        return e;
    }
    e.Schliessen = true;
    e.EnteredNumber = text;
    e.StartNumber = text;
    return e;
}

std::optional<TPruefFehler> TAnmeldung::Pruefen(const TStarterDaten &d) const
{
    // The checks run in a fixed order and the first failing one is returned, so a form with
    // several gaps reports the surname first.
    if (d.Nachname.trimmed().isEmpty())
        return TPruefFehler{QStringLiteral("Kein Name eingetragen. Speichern unmöglich!"), TFeld::Nachname};
    if (m_regeln.GeburtsdatumPflicht) {
        // GeburtsdatumZiffern means something was typed. With the date mandatory, empty input is
        // refused here, and the validity test below catches a partial date in every mode.
        if (!d.GeburtsdatumZiffern)
            return TPruefFehler{QStringLiteral("Kein Geburtsdatum eingetragen. Speichern unmöglich!"),
                                TFeld::Geburtsdatum};
        if (d.Geschlecht.trimmed().isEmpty())
            return TPruefFehler{QStringLiteral("Kein Geschlecht eingetragen. Speichern unmöglich!"), TFeld::Geschlecht};
    }
    // A date begun but not complete would otherwise be lost or stored wrong.
    if (d.GeburtsdatumZiffern && !d.Geburtsdatum.isValid())
        return TPruefFehler{QStringLiteral("Ungültiges Geburtsdatum!"), TFeld::Geburtsdatum};
    // The club number is tested for presence before the database look-up, so an empty one never
    // reaches the query.
    if (d.Vereinsnr.trimmed().isEmpty())
        return TPruefFehler{QStringLiteral("Keine Vereinsnummer eingetragen. Speichern unmöglich!"), TFeld::Vereinsnr};
    // A starter row must name a club of the club table (the database keeps
    // starters and their clubs together).
    const bool vereinDa = db::Wert(m_verbindung(), QStringLiteral("SELECT 1 FROM Verein WHERE Vereinsnr = :nr"),
                                   {{QStringLiteral(":nr"), d.Vereinsnr.trimmed()}})
                              .has_value();
    // db::Wert yields a value only when the SELECT returns a row, so its presence is the test for
    // the club row.
    if (!vereinDa)
        return TPruefFehler{QStringLiteral("Verein ") + d.Vereinsnr.trimmed() +
                                QStringLiteral(" ist nicht angelegt. Bitte den Verein erst anlegen (F3)!"),
                            TFeld::Vereinsnr};
    // Championship answers are required only when the settings ask for them. Blank means
    // unanswered, while "N" is a valid answer.
    if (m_regeln.VereinsMeisterschaft && d.TeilnahmeVerein.trimmed().isEmpty())
        return TPruefFehler{QStringLiteral("Vereinsmeisterschaft?"), TFeld::TeilnahmeVerein};
    if (m_regeln.GauMeisterschaft && d.TeilnahmeGau.trimmed().isEmpty())
        return TPruefFehler{QStringLiteral("Gaumeisterschaft? Speichern unmöglich!"), TFeld::TeilnahmeGau};
    // Whatever route saves: a club of outside the federation never enters
    // the Gau championship.
    if (IstJ(d.TeilnahmeGau) && !GauVereinZulaessig(d.GauMsVnr))
        return TPruefFehler{GauVereinFehler(), TFeld::GauMsVnr};
    // The schema is required last, and only with schema input switched on.
    if (m_regeln.SchemaEingabe && d.Schema.trimmed().isEmpty())
        return TPruefFehler{QStringLiteral("Welches Schema?"), TFeld::Schema};
    return std::nullopt;
}

int TAnmeldung::NaechsteStartnummer() const
{
    // max() over an empty table returns one row holding NULL, hence the null test. No starters
    // gives 1; stored numbers 1, 2 and 7 give 8.
    const auto max = db::Wert(m_verbindung(), QStringLiteral("SELECT max(Startnr) FROM Starter"));
    return (max && !max->isNull()) ? max->toInt() + 1 : 1;
}

QString TAnmeldung::NaechstePasslosNummer(const QString &vereinsnr) const
{
    // Only the first two characters of the trimmed club number form the prefix, so clubs 0312 and
    // 0399 share "F03".
    const QString praefix = QStringLiteral("F") + vereinsnr.trimmed().left(2);
    // Only numbers whose rest after the prefix is all digits count.
    const auto hoechste = db::Wert(
        m_verbindung(),
        QStringLiteral("SELECT max(CAST(substr(Passnr, :n + 1) AS INTEGER)) FROM Starter "
                       "WHERE substr(Passnr, 1, :n) = :p AND length(Passnr) > :n "
                       "AND substr(Passnr, :n + 1) NOT GLOB '*[^0-9]*'"),
        {{QStringLiteral(":n"), praefix.size()}, {QStringLiteral(":p"), praefix}});
    // With the prefix "F03", :n is 3 and substr from position 4 yields the running part. If
    // "F0300041" is stored, the next number is "F0300042"; if none is stored, it is "F0300001".
    const long long zahl = (hoechste && !hoechste->isNull()) ? hoechste->toLongLong() : 0;
    return praefix + QString::number(zahl + 1).rightJustified(5, u'0');
}

std::vector<TKandidat> TAnmeldung::Kandidaten(const QString &nachname, const QDate &geburtsdatum) const
{
    // Without a valid date the search matches rows dated 1 January 1900.
    const QDate datum = geburtsdatum.isValid() ? geburtsdatum : QDate(1900, 1, 1);
    // The name's beginning is compared without regard to case (also for
    // umlauts), so that "meier" typed at the desk finds "Meier" of yesterday.
    const QString anfang = nachname.trimmed().left(2);
    // An empty surname gives an empty beginning, which every stored name matches.
    std::vector<TKandidat> liste;
    // The SQL narrows the rows to pass-less "F" numbers of the date, comparing only the first ten
    // characters so a stored date-time still matches. The name test is done in C++ below.
    for (const QSqlRecord &r :
         db::Zeilen(m_verbindung(),
                    QStringLiteral("SELECT Passnr, Startnr, Nachname, Vorname, M_W, Geburtsdatum, Vereinsnr "
                                   "FROM Starter WHERE substr(Geburtsdatum, 1, 10) = :geb AND Passnr LIKE 'F%' "
                                   "ORDER BY Passnr, Startnr"),
                    {{QStringLiteral(":geb"), IsoDate(datum)}})) {
        const QString name = r.value(2).toString();
        if (name.trimmed().left(anfang.size()).compare(anfang, Qt::CaseInsensitive) != 0)
            continue;
        // Column order follows the SELECT: pass number, start number, surname, first name, gender,
        // birth date, club.
        liste.push_back({r.value(0).toString(), r.value(1).toInt(), name, r.value(3).toString(),
                         r.value(4).toString(), DatumAusWert(r.value(5)), r.value(6).toString()});
    }
    return liste;
}

bool TAnmeldung::PassnummerVergeben(const QString &passnr, const QString &waffe, int eigeneStartnr) const
{
    // Startnr <> :nr leaves the starter's own row out; a new starter passes 0.
    QString sql = QStringLiteral("SELECT 1 FROM Starter WHERE Passnr = :p AND Startnr <> :nr");
    db::TParameter p{{QStringLiteral(":p"), passnr}, {QStringLiteral(":nr"), eigeneStartnr}};
    // In mode 1 a pass number may start once per weapon, so only a row with the same weapon
    // counts; coalesce makes a NULL weapon equal to empty text.
    if (m_regeln.StartnummernModus == 1) {
        sql += QStringLiteral(" AND coalesce(Waffe, '') = :w");
        p.push_back({QStringLiteral(":w"), waffe});
    }
    return db::Wert(m_verbindung(), sql, p).has_value();
}

int TAnmeldung::NaechsteMehrfachnummer(const QString &passnr) const
{
    // An empty pass number gives 1 without a query. Otherwise the result is the number of rows
    // already holding it plus one, so two earlier registrations give 3.
    if (passnr.isEmpty())
        return 1;
    const auto n = db::Wert(m_verbindung(), QStringLiteral("SELECT count(*) FROM Starter WHERE Passnr = :p"),
                            {{QStringLiteral(":p"), passnr}});
    return (n ? n->toInt() : 0) + 1;
}

bool TAnmeldung::HatErgebnisse(int startnr) const
{
    return db::Wert(m_verbindung(), QStringLiteral("SELECT 1 FROM Ergebnis WHERE Startnr = :nr"),
                    {{QStringLiteral(":nr"), startnr}})
        .has_value();
}

bool TAnmeldung::StarterVorhanden(int startnr) const
{
    return db::Wert(m_verbindung(), QStringLiteral("SELECT 1 FROM Starter WHERE Startnr = :nr"),
                    {{QStringLiteral(":nr"), startnr}})
        .has_value();
}

std::vector<std::pair<QString, QString>> TAnmeldung::AktiveWaffen() const
{
    std::vector<std::pair<QString, QString>> liste;
    // The columns are read by name, hence SELECT *; rowid order is the stored order of the rows.
    for (const QSqlRecord &r : db::Zeilen(m_verbindung(), QStringLiteral("SELECT * FROM DISZIP ORDER BY rowid"))) {
        // Only rows whose Aktiv value db::JaNein takes as yes are listed.
        if (db::JaNein(r.value(QStringLiteral("Aktiv"))))
            liste.emplace_back(r.value(QStringLiteral("Abkuerzung")).toString(),
                               r.value(QStringLiteral("Bezeichnung")).toString());
    }
    return liste;
}

QStringList TAnmeldung::AlleWaffen() const
{
    QStringList liste;
    for (const QSqlRecord &r : db::Zeilen(m_verbindung(), QStringLiteral("SELECT Abkuerzung FROM DISZIP ORDER BY rowid")))
        liste << r.value(0).toString();
    return liste;
}

QStringList TAnmeldung::Klassen() const
{
    QStringList liste;
    for (const QSqlRecord &r : db::Zeilen(m_verbindung(), QStringLiteral("SELECT Kurzb FROM Klasse ORDER BY Kennzahl")))
        liste << r.value(0).toString();
    return liste;
}

std::optional<TStarterDaten> TAnmeldung::Laden(int startnr) const
{
    const auto zeilen = db::Zeilen(m_verbindung(), QStringLiteral("SELECT * FROM Starter WHERE Startnr = :nr"),
                                   {{QStringLiteral(":nr"), startnr}});
    if (zeilen.empty())
        return std::nullopt;
    const QSqlRecord &r = zeilen.front();
    // Reads one column of the row by name as text.
    auto s = [&r](const char *spalte) { return r.value(QString::fromLatin1(spalte)).toString(); };
    TStarterDaten d;
    d.Startnr = startnr;
    d.Passnr = s("Passnr");
    d.Waffe = s("Waffe");
    d.Nachname = s("Nachname");
    d.Vorname = s("Vorname");
    d.LKZ = s("lkz");
    d.Plz = s("Postleitzahl");
    d.Ort = s("Ort");
    d.Strasse = s("Strasse");
    d.Geburtsdatum = DatumAusWert(r.value(QStringLiteral("Geburtsdatum")));
    // A loaded date counts as typed only when it is valid, so a row without a date passes
    // Pruefen's partial-date check.
    d.GeburtsdatumZiffern = d.Geburtsdatum.isValid();
    d.Geschlecht = s("M_W").trimmed().toUpper();
    d.Klasse = s("KLasse");
    d.Vereinsnr = s("Vereinsnr");
    d.VerMsVnr = s("VerMsVnr");
    // Participation is not stored as such: a present club number means J and an absent one N,
    // mirroring how Schreiben stores the answer.
    d.TeilnahmeVerein = d.VerMsVnr.isEmpty() ? QStringLiteral("N") : QStringLiteral("J");
    d.KlVerein = s("Kl_Geb_Verein");
    // The open class is shown only when the starter takes part and the stored class is "S".
    d.OffenVerein = !d.VerMsVnr.isEmpty() && d.KlVerein == QStringLiteral("S");
    d.GauMsVnr = s("GauMsVnr");
    d.TeilnahmeGau = d.GauMsVnr.isEmpty() ? QStringLiteral("N") : QStringLiteral("J");
    d.KlGau = s("Kl_Geb_Gau");
    d.OffenGau = !d.GauMsVnr.isEmpty() && d.KlGau == QStringLiteral("S");
    // A NULL Schema or BLZ loads as empty text.
    d.Schema = r.value(QStringLiteral("Schema")).isNull() ? QString() : s("Schema");
    d.Blz = r.value(QStringLiteral("BLZ")).isNull() ? QString() : s("BLZ");
    d.Kontonr = s("Kontonr");
    d.Iban = s("IBAN");
    d.Bic = s("BIC");
    return d;
}

bool TAnmeldung::Speichern(TStarterDaten &d, TFeld *feld)
{
    // feld is reset first, so a caller sees Keins on success and on every refusal that points at
    // no input.
    if (feld)
        *feld = TFeld::Keins;
    if (const auto fehler = Pruefen(d)) {
        // Among the birth date messages only "Ungültiges Geburtsdatum!" begins with U. It is shown
        // as an error; every other refusal is shown as a warning.
        m_dialoge.MessageDlg(fehler->Text, fehler->Feld == TFeld::Geburtsdatum && fehler->Text.startsWith(u'U')
                                     ? MsgType::Error
                                     : MsgType::Warning,
                   mbOK);
        if (feld)
            *feld = fehler->Feld;
        return false;
    }
    // Start number 0 marks a new starter.
    const bool bearbeiten = d.Startnr > 0;
    // A weapon change matters only in mode 1, where the weapon is part of the registration; a
    // difference in case alone is no change.
    if (bearbeiten && m_regeln.StartnummernModus == 1) {
        const auto alt = Laden(d.Startnr);
        if (alt && alt->Waffe.compare(d.Waffe, Qt::CaseInsensitive) != 0) {
            if (HatErgebnisse(d.Startnr)) {
                m_dialoge.MessageDlg(WaffeMitErgebnissen(), MsgType::Error, mbOK);
                if (feld)
                    *feld = TFeld::Waffe;
                return false;
            }
            // Declining saves nothing and leaves feld at Keins.
            if (m_dialoge.MessageDlg(QStringLiteral("Waffe geändert! Wirklich mit neuer Waffe speichern?"), MsgType::Warning,
                           mbYes | mbNo) != MsgResult::Yes)
                return false;
        }
    }

    // A shooter without pass: one who registered before (picked from the
    // candidates) keeps his number, so that his results stay together;
    // otherwise the number is made inside the write transaction.
    bool passlosNeu = false;
    // Kept so that a cancelled duplicate question can undo a number taken from a candidate.
    const QString passnrVorher = d.Passnr;
    // Only a pass-less starter with no number yet gets the candidate look-up. If there are no
    // candidates or no picker, or the picker returns nullopt or empty text, passlosNeu makes
    // Schreiben create a number.
    if (d.Passnr.isEmpty() && d.Passlos) {
        const auto kandidaten = Kandidaten(d.Nachname, d.Geburtsdatum);
        std::optional<QString> gewaehlt;
        if (!kandidaten.empty() && KandidatWaehlen)
            gewaehlt = KandidatWaehlen(kandidaten);
        if (gewaehlt && !gewaehlt->isEmpty())
            d.Passnr = *gewaehlt;
        else
            passlosNeu = true;
    }

    // A pass-less number still to be made is empty here, so it skips the duplicate test.
    if (!d.Passnr.isEmpty() && PassnummerVergeben(d.Passnr, d.Waffe, d.Startnr)) {
        const QString text = m_regeln.StartnummernModus == 1
                                 ? QStringLiteral("Ein Schütze mit dieser ") + m_regeln.PassnummerBezeichnung +
                                       QStringLiteral(" startet bereits mit dieser Waffe. Speichern?")
                                 : QStringLiteral("Ein Schütze mit dieser ") + m_regeln.PassnummerBezeichnung +
                                       QStringLiteral(" startet bereits. Speichern?");
        // Only OK goes on; cancelling restores the pass number and saves nothing.
        if (m_dialoge.MessageDlg(text, MsgType::Warning, mbOK | mbCancel) != MsgResult::Ok) {
            d.Passnr = passnrVorher;
            return false;
        }
    }
    return Schreiben(d, passlosNeu);
}

bool TAnmeldung::Schreiben(TStarterDaten &d, bool passlosNeu)
{
    const QSqlDatabase db = m_verbindung();
    const bool bearbeiten = d.Startnr > 0;
    QString letzterFehler;
    int startnr = 0;
    // Each attempt opens a fresh transaction, and the numbers are taken inside it.
    for (int versuch = 0; versuch < kVersuche; ++versuch) {
        try {
            db::TTransaktion t(db, db::TTransaktion::Schreiben);
            // The row may have gone since it was loaded. Returning here leaves the transaction
            // uncommitted.
            if (bearbeiten && !StarterVorhanden(d.Startnr)) {
                m_dialoge.MessageDlg(QStringLiteral("Keine Startnummer im EDITIERENMODUS!"), MsgType::Error, mbOK);
                return false;
            }
            // Checked again under the write lock: the shot entry may have
            // stored results while the weapon question was open.
            if (bearbeiten && m_regeln.StartnummernModus == 1) {
                const auto alt = db::Wert(db, QStringLiteral("SELECT Waffe FROM Starter WHERE Startnr = :nr"),
                                          {{QStringLiteral(":nr"), d.Startnr}});
                if (alt && alt->toString().compare(d.Waffe, Qt::CaseInsensitive) != 0 && HatErgebnisse(d.Startnr)) {
                    m_dialoge.MessageDlg(WaffeMitErgebnissen(), MsgType::Error, mbOK);
                    return false;
                }
            }
            // A pass-less number is made anew in each attempt, so a retry after a taken key
            // queries again.
            QString passnr = d.Passnr;
            if (passlosNeu)
                passnr = NaechstePasslosNummer(d.Vereinsnr);
            // On a retry startnr + 1 forces a number above the one that just failed: if 8 failed
            // and max() still gives 8, the next try uses 9.
            startnr = bearbeiten ? d.Startnr : std::max(NaechsteStartnummer(), startnr + 1);

            // With the date not mandatory an empty gender is stored as a single blank; with it
            // mandatory, Pruefen has already refused an empty one.
            const QString mw = d.Geschlecht.trimmed().toUpper();
            const QString kl = d.Klasse;
            // An open class is stored as "S"; otherwise the championship class is used, or the
            // starter's class when none is set.
            const QString klVerein = d.OffenVerein ? QStringLiteral("S") : (d.KlVerein.isEmpty() ? kl : d.KlVerein);
            const QString klGau = d.OffenGau ? QStringLiteral("S") : (d.KlGau.isEmpty() ? kl : d.KlGau);
            // Texts are cut to the column lengths. The birth date goes as ISO text or NULL and the
            // bank code as an integer or NULL. A championship club number is empty text when the
            // starter does not take part, and NULL when he takes part without one.
            db::TParameter p{
                {QStringLiteral(":startnr"), startnr},
                {QStringLiteral(":passnr"), passnr},
                {QStringLiteral(":nachname"), d.Nachname.trimmed().left(30)},
                {QStringLiteral(":vorname"), d.Vorname.trimmed().left(20)},
                {QStringLiteral(":vereinsnr"), d.Vereinsnr.trimmed()},
                {QStringLiteral(":mw"), (mw.isEmpty() && !m_regeln.GeburtsdatumPflicht) ? QStringLiteral(" ") : mw},
                {QStringLiteral(":geb"), d.Geburtsdatum.isValid() ? QVariant(IsoDate(d.Geburtsdatum))
                                                                  : QVariant(QMetaType::fromType<QString>())},
                {QStringLiteral(":klasse"), kl},
                {QStringLiteral(":plz"), d.Plz.left(10)},
                {QStringLiteral(":ort"), d.Ort.left(35)},
                {QStringLiteral(":strasse"), d.Strasse.left(40)},
                {QStringLiteral(":lkz"), d.LKZ.left(3)},
                {QStringLiteral(":blz"), d.Blz.trimmed().isEmpty() ? QVariant(QMetaType::fromType<qlonglong>())
                                                                   : QVariant(d.Blz.trimmed().toLongLong())},
                {QStringLiteral(":konto"), d.Kontonr.trimmed().left(10)},
                // An IBAN is kept whole (up to 34 characters): a foreign one is longer
                // than a German one and cut short it would name another account.
                {QStringLiteral(":iban"), IbanKompakt(d.Iban).left(34)},
                {QStringLiteral(":bic"), d.Bic.trimmed().toUpper().left(11)},
                {QStringLiteral(":vermsvnr"), IstJ(d.TeilnahmeVerein) ? TextOderNull(d.VerMsVnr) : QVariant(QString())},
                {QStringLiteral(":gaumsvnr"), IstJ(d.TeilnahmeGau) ? TextOderNull(d.GauMsVnr) : QVariant(QString())},
                {QStringLiteral(":klverein"), klVerein},
                {QStringLiteral(":klgau"), klGau},
            };
            const QString schema = d.Schema.trimmed();
            // A schema is stored only when it reads as a positive number: "3" is set, "0" or "x"
            // are not.
            const bool schemaSetzen = !schema.isEmpty() && schema.toInt() > 0;
            if (bearbeiten) {
                // Erg_Heft, preistrgr, Zeit_neu and mfachnr keep their stored values.
                QString sql = QStringLiteral(
                    "UPDATE Starter SET Passnr = :passnr, Nachname = :nachname, Vorname = :vorname, "
                    "Vereinsnr = :vereinsnr, M_W = :mw, Geburtsdatum = :geb, KLasse = :klasse, "
                    "Postleitzahl = :plz, Ort = :ort, Strasse = :strasse, lkz = :lkz, BLZ = :blz, "
                    "Kontonr = :konto, IBAN = :iban, BIC = :bic, VerMsVnr = :vermsvnr, GauMsVnr = :gaumsvnr, "
                    "Kl_Geb_Verein = :klverein, Kl_Geb_Gau = :klgau");
                // Outside mode 1 the stored weapon is left unchanged on edit, and without a usable
                // schema the stored schema is kept.
                if (m_regeln.StartnummernModus == 1) {
                    sql += QStringLiteral(", Waffe = :waffe");
                    p.push_back({QStringLiteral(":waffe"), d.Waffe});
                }
                if (schemaSetzen) {
                    sql += QStringLiteral(", Schema = :schema");
                    p.push_back({QStringLiteral(":schema"), schema.toInt()});
                }
                sql += QStringLiteral(" WHERE Startnr = :startnr");
                db::Ausfuehren(db, sql, p);
            } else {
                // A new row gets an empty weapon outside mode 1, a NULL schema when none is
                // usable, the current time, its repeat number for the pass number and the default
                // result booklet flag.
                p.push_back({QStringLiteral(":waffe"), m_regeln.StartnummernModus == 1 ? d.Waffe : QString()});
                p.push_back({QStringLiteral(":schema"), schemaSetzen ? QVariant(schema.toInt())
                                                                     : QVariant(QMetaType::fromType<int>())});
                p.push_back({QStringLiteral(":zeit"), IsoDateTime(QDateTime::currentDateTime())});
                // Counted inside the transaction after the pass-less number was made, so rows
                // committed by other desks are included.
                p.push_back({QStringLiteral(":mfach"), NaechsteMehrfachnummer(passnr)});
                p.push_back({QStringLiteral(":heft"), db::JaNeinWert(m_regeln.ErgebnisheftVorgabe)});
                db::Ausfuehren(
                    db,
                    QStringLiteral(
                        "INSERT INTO Starter (Startnr, Passnr, Waffe, Nachname, Vorname, Vereinsnr, M_W, "
                        "Geburtsdatum, KLasse, Postleitzahl, Ort, Strasse, lkz, BLZ, Kontonr, IBAN, BIC, VerMsVnr, "
                        "GauMsVnr, Kl_Geb_Verein, Kl_Geb_Gau, Schema, Zeit_neu, mfachnr, Erg_Heft) VALUES "
                        "(:startnr, :passnr, :waffe, :nachname, :vorname, :vereinsnr, :mw, :geb, :klasse, :plz, "
                        ":ort, :strasse, :lkz, :blz, :konto, :iban, :bic, :vermsvnr, :gaumsvnr, :klverein, :klgau, "
                        ":schema, :zeit, :mfach, :heft)"),
                    p);
            }
            // Only after the commit are the stored numbers copied into d; every earlier return
            // leaves d as it was.
            t.Commit();
            d.Startnr = startnr;
            d.Passnr = passnr;
            return true;
        } catch (const db::TDatenbankFehler &f) {
            // The text of the last failure is kept for the message. An edit stops at its first
            // error, and a new row tries at most kVersuche times.
            letzterFehler = f.Text();
            // Only a taken key or a lock is worth another attempt.
            if (bearbeiten || !(f.Art() == db::TFehlerArt::Schluessel || f.Art() == db::TFehlerArt::Gesperrt))
                break;
        }
    }
    // Reached after an error that is not retried or after the last attempt fails; the last
    // database text is added when there is one.
    m_dialoge.MessageDlg(QStringLiteral("FEHLER: Nicht gespeichert!") +
                   (letzterFehler.isEmpty() ? QString() : QStringLiteral("\n") + letzterFehler),
               MsgType::Error, mbOK);
    return false;
}

} // namespace orvo
