/*
 * Runs one cash desk that sells targets to starters and books them in the shared journal `Kassen`.
 * StarterOeffnen loads the starter and the shooting types open to his class, with how many targets
 * he already holds at all desks. KennzeichenEingeben then selects a type, and each AnzahlEingeben
 * adds a priced line to m_bon, m_memo and m_summeCent. Abschliessen checks the limits again,
 * writes every line in one write transaction, then adds the new counts to the held counts and
 * prints the labels. StarterOeffnen calls Aktivieren while m_bereit is false; deposits and
 * withdrawals go through buchen, and balances sum the journal in cents.
 */
#include "registration/kasse/kasse.h"

#include "platform/german.h"
#include "platform/password.h"
#include "platform/sql.h"

#include <QDateTime>
#include <QSqlRecord>

#include <cmath>
#include <cstdlib>
#include <map>

namespace orvo {

namespace {

// Shown by both KennzeichenEingeben and AnzahlEingeben when no starter entry is open.
const QString kStartnrFehlt = QStringLiteral("Geben Sie eine Startnr. + ENTER ein");
const QString kKzFehlt = QStringLiteral("Scheibenkennzeichen nicht gefunden");
const QString kAnzahlFalsch = QStringLiteral("ungültige Eingabe im Feld Anzahl");
// Compared with the absolute value, so every count from -9999 to 9999 passes this check.
constexpr int kAnzahlGrenze = 9999;   // one line of a receipt
// Matches the width of the journal column Btext; receipt texts and deposit remarks are both cut to
// it.
constexpr int kBemerkungBreite = 30;

// ISO text for the `zeit` column; Abschliessen calls it once, so all rows of one receipt share one
// time.
QString Jetzt() { return IsoDateTime(QDateTime::currentDateTime()); }

// Rounds instead of truncating: 0.29 euro times 100 is 28.999999999999996 as a double and still
// gives 29 cents.
int64_t Cent(double euro) { return std::llround(euro * 100.0); }

} // namespace

// m_setupdat, m_setupdatausw and m_dialoge are kept as references, so the caller's objects must
// outlive the desk; the memo starts with the instructions.
TKasse::TKasse(std::function<QSqlDatabase()> verbindung, const TSetupdat &setupdat, const tSetupdatausw &setupdatausw,
               IUserDialogs &dialoge)
    : m_verbindung(std::move(verbindung)), m_setupdat(setupdat), m_setupdatausw(setupdatausw), m_dialoge(dialoge),
      m_memo(Anleitung())
{
}

// The five steps shown in the memo until a starter is opened or the memo is replaced.
QStringList TKasse::Anleitung()
{
    return {QStringLiteral("1. Geben Sie die Startnr ein (Enter)"),
            QStringLiteral("2. Geben Sie das zweistellige Scheibenkennzeichen ein. (z.B FA) Enter"),
            QStringLiteral("3. Geben Sie die Anzahl ein (Enter)"),
            QStringLiteral("4. Fahren Sie mit Punkt 2 fort oder betätigen Sie zum Abschluß die \"+\"- Taste"),
            QStringLiteral("5. Fahren Sie mit Punkt 1 fort.")};
}

// Formats the sign and the magnitude separately, so -1250 gives "-12,50" and 5 gives "0,05"; the
// cents always have two digits.
QString TKasse::Betrag(int64_t cent)
{
    const int64_t betrag = cent < 0 ? -cent : cent;
    return QStringLiteral("%1%2,%3")
        .arg(cent < 0 ? QStringLiteral("-") : QString())
        .arg(betrag / 100)
        .arg(int(betrag % 100), 2, 10, QLatin1Char('0'));
}

// For example, 1250 cents gives "12,50 €".
QString TKasse::SummeText() const { return Betrag(m_summeCent) + QStringLiteral(" €"); }

// The lambda captures the number and code by value, so it stays valid after the call; other report
// parameters and the bool argument are left untouched.
TGiveParamsEvent TKasse::EtikettParameter(int startnr, const QString &kz)
{
    return [startnr, kz](report::TReportQuery &q, bool &) {
        for (const QString &name : q.ParamNames()) {
            const QString n = name.toUpper();
            if (n == QLatin1String("STARTNR"))
                q.SetParam(name, QString::number(startnr));
            else if (n == QLatin1String("SCHEIBENKZ"))
                q.SetParam(name, kz);
        }
    };
}

// Every error of the desk goes through here as an error dialog with only an OK button.
void TKasse::fehler(const QString &text) { m_dialoge.MessageDlg(text, MsgType::Error, mbOK); }

// ---------------------------------------------------------------- refresh

bool TKasse::pruefen()
{
    // Any value below two stops activation before the database is touched.
    if (m_setupdat.KennbuchstabenAnzahl < 2) {
        fehler(QStringLiteral("Falsche Setupeinstellung: Dieser Programmpunkt kann nur verwendet werden, wenn das "
                              "Ringlesegerät auf zwei Schießartkennbuchstaben eingestellt ist."));
        return false;
    }
    const QSqlDatabase db = m_verbindung();
    // Finds every non-blank code that is shared by more than one type row with a non-null
    // Bezeichnung.
    const auto doppelt = db::Zeilen(
        db, QStringLiteral("SELECT ScheibenKZ, Bezeichnung FROM Wettk WHERE TRIM(COALESCE(ScheibenKZ, '')) <> '' AND "
                           "ScheibenKZ IN (SELECT ScheibenKZ FROM Wettk GROUP BY ScheibenKZ "
                           "HAVING COUNT(Bezeichnung) > 1) ORDER BY ScheibenKZ, Bezeichnung"));
    // Duplicate codes only warn: activation goes on, the memo lists them instead of the
    // instructions, and KennzeichenEingeben picks the first match in list order.
    if (!doppelt.empty()) {
        m_dialoge.MessageDlg(QStringLiteral("Scheibenkennzeichnungen wurden mehrfach vergeben! Dies ist hier nicht zulässig"),
                             MsgType::Error, mbOK);
        m_memo.clear();
        for (const QSqlRecord &r : doppelt)
            m_memo << r.value(0).toString() + u' ' + r.value(1).toString();
    }
    // Types never restricted to classes are open to every class.
    db::TTransaktion t(db, db::TTransaktion::Schreiben);
    // A type whose Klasse value is "keine" matches every class in the query of StarterOeffnen; a
    // type that already has a Klasse row gets no second one.
    db::Ausfuehren(db, QStringLiteral("INSERT INTO WK_option (DP_id, Option, Wert_str, Wert_int) "
                                      "SELECT w.DP_ID, 'Klasse', 'keine', -1 FROM Wettk w WHERE NOT EXISTS "
                                      "(SELECT 1 FROM WK_option o WHERE o.DP_id = w.DP_ID AND o.Option = 'Klasse')"));
    t.Commit();
    return true;
}

// Errors arrive as db::TDatenbankFehler and are caught by the callers, so the result is always
// true.
bool TKasse::journalSicherstellen(const QSqlDatabase &db)
{
    if (!db::TabelleVorhanden(db, QStringLiteral("Kassen")))
        db::Ausfuehren(db, QStringLiteral("CREATE TABLE IF NOT EXISTS Kassen (ID INTEGER PRIMARY KEY AUTOINCREMENT, Kasse INTEGER, "
                                          "Startnr INTEGER, SA_KZ TEXT(2) COLLATE NOCASE, Btext TEXT(30) COLLATE NOCASE, "
                                          "anzahl DOUBLE, Epreis DOUBLE, zeit DATETIME)"));
    // The targets a starter holds are read at every start number, the last
    // key at every booking.
    if (!db::IndexVorhanden(db, QStringLiteral("Kassen_Startnr")))
        db::Ausfuehren(db, QStringLiteral("CREATE INDEX IF NOT EXISTS Kassen_Startnr ON Kassen (Startnr)"));
    // IF NOT EXISTS also covers another desk creating the index between the check and the create.
    if (!db::IndexVorhanden(db, QStringLiteral("Kassen_ID")))
        db::Ausfuehren(db, QStringLiteral("CREATE INDEX IF NOT EXISTS Kassen_ID ON Kassen (ID)"));
    return true;
}

bool TKasse::Aktivieren()
{
    // Cleared first, so a failed activation leaves the desk not ready and the next StarterOeffnen
    // tries again.
    m_bereit = false;
    try {
        if (!pruefen())
            return false;
        const QSqlDatabase db = m_verbindung();
        journalSicherstellen(db);
        // Only the first KPW row by rowid counts; with no row the password is empty and the
        // balance is released at once.
        const auto pw = db::Wert(db, QStringLiteral("SELECT Wert_str FROM Veranstaltung WHERE Option = 'KPW' "
                                                    "ORDER BY rowid LIMIT 1"));
        m_passwort = pw ? pw->toString() : QString();
        m_bestandFrei = m_passwort.isEmpty();
    } catch (const db::TDatenbankFehler &e) {
        fehler(e.Text());
        return false;
    }
    m_bereit = true;
    return true;
}

// Leaves the password and readiness as they were and only makes sure the journal exists.
bool TKasse::Aktualisieren()
{
    try {
        journalSicherstellen(m_verbindung());
    } catch (const db::TDatenbankFehler &e) {
        fehler(e.Text());
        return false;
    }
    return true;
}

bool TKasse::SetKassennr(int nr)
{
    // A number outside 0..99 is refused without a message and leaves the desk number unchanged.
    if (nr < 0 || nr > 99)
        return false;
    m_kassennr = nr;
    return Aktualisieren();
}

bool TKasse::PasswortPruefen(const QString &eingabe)
{
    // With no stored password every entry is accepted.
    if (m_passwort.isEmpty()) {
        m_bestandFrei = true;
        return true;
    }
    if (!VerifyPassword(m_passwort, eingabe)) {
        // A wrong entry takes back a release given earlier.
        m_bestandFrei = false;
        fehler(QStringLiteral("Passwort falsch"));
        return false;
    }
    m_bestandFrei = true;
    // An old clear-text row becomes a hash at its first correct entry.
    if (!IsPasswordHash(m_passwort)) {
        const QString hash = HashPassword(eingabe);
        if (!hash.isEmpty()) {
            try {
                // The condition on the old value changes only a row that still holds the same
                // clear text.
                db::Ausfuehren(m_verbindung(),
                               QStringLiteral("UPDATE Veranstaltung SET Wert_str = :h WHERE Option = 'KPW' AND Wert_str = :alt"),
                               {{QStringLiteral(":h"), hash}, {QStringLiteral(":alt"), m_passwort}});
                // Taken over only after the update succeeded, so a failure keeps comparing against
                // the clear text.
                m_passwort = hash;
            } catch (const db::TDatenbankFehler &) {
                // Stays in clear text until the next correct entry.
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- the entry

bool TKasse::StarterOeffnen(const QString &startnrText)
{
    // Activates lazily, so the first starter also runs the checks when Aktivieren was never
    // called.
    if (!m_bereit) {
        if (!Aktivieren())
            return false;
    }
    const auto nr = ParseInteger(startnrText.trimmed());
    try {
        const QSqlDatabase db = m_verbindung();
        // Text that is not a number, or a number of zero or below, skips the query and ends up as
        // "not found".
        const auto starter =
            nr && *nr > 0 ? db::Zeilen(db, QStringLiteral("SELECT Vorname, Nachname, KLasse FROM Starter WHERE Startnr = :nr"),
                                       {{QStringLiteral(":nr"), *nr}})
                          : std::vector<QSqlRecord>();
        if (starter.empty()) {
            fehler(QStringLiteral("Startnummer nicht gefunden!"));
            return false;
        }
        // If several starters share the number, the first row returned is used.
        const QString vorname = starter.front().value(0).toString();
        const QString nachname = starter.front().value(1).toString();
        const QString klasse = starter.front().value(2).toString();

        std::vector<TKassenAngebot> angebote;
        // A NULL Nachkauf or Preis leaves max or preisCent empty, meaning no limit or no price;
        // only the first option row by rowid is read.
        for (const QSqlRecord &r : db::Zeilen(
                 db,
                 QStringLiteral("SELECT w.DP_ID, w.ScheibenKZ, w.Bezeichnung, "
                                "(SELECT Wert_int FROM WK_option p WHERE p.DP_id = w.DP_ID AND p.Option = 'Nachkauf' "
                                " ORDER BY rowid LIMIT 1), "
                                "(SELECT Wert_float FROM WK_option p WHERE p.DP_id = w.DP_ID AND p.Option = 'Preis' "
                                " ORDER BY rowid LIMIT 1) "
                                "FROM Wettk w WHERE EXISTS (SELECT 1 FROM WK_option o WHERE o.DP_id = w.DP_ID AND "
                                "o.Option = 'Klasse' AND (o.Wert_str = 'keine' OR o.Wert_str = :kl)) "
                                "ORDER BY w.Bezeichnung, w.DP_ID"),
                 {{QStringLiteral(":kl"), klasse}})) {
            TKassenAngebot a;
            a.dpId = r.value(0).toInt();
            // Trimmed and upper case, so it compares with the typed code and with the upper-case
            // keys of verkauft.
            a.kz = r.value(1).toString().trimmed().toUpper();
            a.bezeichnung = r.value(2).toString();
            if (!r.value(3).isNull())
                a.max = r.value(3).toInt();
            if (!r.value(4).isNull())
                a.preisCent = Cent(r.value(4).toDouble());
            angebote.push_back(a);
        }
        // *nr is set here, because an empty or invalid number already returned above.
        const std::map<QString, int> gehalten = verkauft(db, *nr);
        for (TKassenAngebot &a : angebote)
            if (const auto it = gehalten.find(a.kz); it != gehalten.end())
                a.anz = it->second;

        // Members are replaced only after every query succeeded, so a database error leaves the
        // previous entry as it was; an unbooked receipt of the previous starter is dropped without
        // asking.
        m_startnr = *nr;
        m_angebote = std::move(angebote);
        m_aktuell = -1;
        m_bon.clear();
        m_summeCent = 0;
        m_starterText = QStringLiteral("%1 %2 %3(%4)").arg(m_startnr).arg(vorname, nachname, klasse);
        m_schiessartText.clear();
        m_memo = QStringList{GermanDateTime(QDateTime::currentDateTime()), QString(),
                             QStringLiteral("%1 %2 %3").arg(m_startnr).arg(vorname, nachname),
                             QStringLiteral("----------------")};
    } catch (const db::TDatenbankFehler &e) {
        fehler(e.Text());
        return false;
    }
    return true;
}

bool TKasse::KennzeichenEingeben(const QString &kz)
{
    if (!EintragOffen()) {
        fehler(kStartnrFehlt);
        return false;
    }
    const QString gesucht = kz.trimmed().toUpper();
    for (int i = 0; i < int(m_angebote.size()); ++i) {
        // Empty input never matches, even a type whose code is blank.
        if (!gesucht.isEmpty() && m_angebote[size_t(i)].kz == gesucht) {
            m_aktuell = i;
            m_schiessartText = m_angebote[size_t(i)].bezeichnung;
            return true;
        }
    }
    // The count that follows belongs to no shooting type, not to the one
    // chosen before.
    m_aktuell = -1;
    m_schiessartText.clear();
    fehler(kKzFehlt);
    return false;
}

// The checks run in this order: entry open, count valid, type selected.
bool TKasse::AnzahlEingeben(const QString &anzahlText)
{
    if (!EintragOffen()) {
        fehler(kStartnrFehlt);
        return false;
    }
    const auto anzahl = ParseInteger(anzahlText.trimmed());
    // For example "10000" is refused, while "-3" is taken as giving back three targets.
    if (!anzahl || std::abs(*anzahl) > kAnzahlGrenze) {
        fehler(kAnzahlFalsch);
        return false;
    }
    if (m_aktuell < 0) {
        fehler(kKzFehlt);
        return false;
    }
    TKassenAngebot &a = m_angebote[size_t(m_aktuell)];
    // neu is this entry's running total for the type: with neu 2, a count of -3 would give -1 and
    // is refused.
    const int neu = a.neu + *anzahl;
    if (neu < 0) {
        fehler(QStringLiteral("Die Anzahl ist negativ"));
        return false;
    }
    // Only more targets are checked against the limit; giving some back is
    // always possible.
    if (*anzahl > 0 && a.max && a.anz + neu > *a.max) {
        if (m_setupdatausw.Restriktionsstufe != 0) {
            fehler(QStringLiteral("Die maximale Anzahl wird überschritten."));
            return false;
        }
        if (m_dialoge.MessageDlg(QStringLiteral("Die maximale Anzahl wird überschritten. Trotzdem erlauben?"),
                                 MsgType::Confirmation, mbOK | mbCancel) != MsgResult::Ok)
            return false;
    }
    a.neu = neu;
    // A type without a price adds a line worth 0.
    const int64_t preis = a.preisCent.value_or(0);
    const int64_t zeile = int64_t(*anzahl) * preis;
    // The receipt keeps each line as typed, negative lines included; the label count later comes
    // from a.neu instead.
    m_bon.push_back(TBonZeile{*anzahl, a.kz, preis, a.bezeichnung});
    m_memo << QStringLiteral("%1 %2 %3 € %4 € %5").arg(*anzahl).arg(a.kz, Betrag(preis), Betrag(zeile), a.bezeichnung);
    m_summeCent += zeile;
    return true;
}

// Rows without a start number, such as deposits, never match; sums are rounded to whole targets.
std::map<QString, int> TKasse::verkauft(const QSqlDatabase &db, int startnr)
{
    std::map<QString, int> out;
    for (const QSqlRecord &r : db::Zeilen(db, QStringLiteral("SELECT UPPER(SA_KZ), SUM(anzahl) FROM Kassen "
                                                             "WHERE Startnr = :nr GROUP BY UPPER(SA_KZ)"),
                                          {{QStringLiteral(":nr"), startnr}}))
        out[r.value(0).toString()] = int(std::llround(r.value(1).toDouble()));
    return out;
}

// Raises anz only where the journal shows more than is known, and reports only the first type with
// a positive open count that now goes beyond its limit; the raised anz stays even when a reason is
// returned.
std::optional<QString> TKasse::nachkaufUeberschritten(const std::map<QString, int> &jetzt)
{
    // Only what another desk sold him since his entry was opened counts
    // here: a limit the operator allowed at the line was asked already.
    std::optional<QString> ueber;
    for (TKassenAngebot &a : m_angebote) {
        const auto it = jetzt.find(a.kz);
        const int haelt = it != jetzt.end() ? it->second : 0;
        if (haelt <= a.anz)
            continue;
        a.anz = haelt;
        // Example: max 5, anz 2 when opened, neu 2, another desk sold 2 meanwhile: 4 + 2 = 6 > 5.
        if (!ueber && a.max && a.neu > 0 && haelt + a.neu > *a.max)
            ueber = QStringLiteral("An einer anderen Kasse wurden ihm inzwischen Scheiben \"%1\" verkauft: Er hat jetzt "
                                   "%2, höchstens %3 sind erlaubt.")
                        .arg(a.bezeichnung)
                        .arg(haelt)
                        .arg(*a.max);
    }
    return ueber;
}

bool TKasse::Abschliessen()
{
    // Needs an open entry with at least one line on the receipt.
    if (!AbschlussMoeglich())
        return false;
    const QSqlDatabase db = m_verbindung();
    // Another desk may have sold him targets since his entry was opened: the
    // limit holds for what he holds now.
    if (m_setupdatausw.Restriktionsstufe == 0) {
        try {
            if (const auto ueber = nachkaufUeberschritten(verkauft(db, m_startnr));
                ueber
                && m_dialoge.MessageDlg(QStringLiteral("Die maximale Anzahl wird überschritten. Trotzdem erlauben?\n")
                                            + *ueber,
                                        MsgType::Confirmation, mbOK | mbCancel)
                       != MsgResult::Ok)
                return false;
        } catch (const db::TDatenbankFehler &e) {
            fehler(QStringLiteral("Der Beleg wurde nicht gebucht; die Eingabe bleibt offen.\n") + e.Text());
            return false;
        }
    }
    try {
        db::TTransaktion t(db, db::TTransaktion::Schreiben);
        // Another desk may have deleted the starter or changed his number
        // meanwhile: his targets are not booked under a number nobody has
        // (told once the write lock is given back).
        if (!db::Wert(db, QStringLiteral("SELECT 1 FROM Starter WHERE Startnr = :nr"),
                      {{QStringLiteral(":nr"), m_startnr}}))
            throw db::TDatenbankFehler(QStringLiteral("Die Startnummer %1 ist nicht mehr angemeldet.").arg(m_startnr));
        // Read again under the write lock, so that two desks cannot both sell
        // the last targets he may have.
        if (m_setupdatausw.Restriktionsstufe != 0)
            if (const auto ueber = nachkaufUeberschritten(verkauft(db, m_startnr)))
                throw db::TDatenbankFehler(QStringLiteral("Die maximale Anzahl wird überschritten.\n") + *ueber);
        // One time for all rows of the receipt.
        const QString zeit = Jetzt();
        for (const TBonZeile &z : m_bon) {
            // The ID is MAX + 1 read inside the same write transaction, so the rows are numbered
            // in the order of booking.
            db::Ausfuehren(db,
                           QStringLiteral("INSERT INTO Kassen (ID, Kasse, Startnr, SA_KZ, Btext, anzahl, Epreis, zeit) "
                                          "VALUES ((SELECT COALESCE(MAX(ID), 0) + 1 FROM Kassen), :kasse, :nr, :kz, "
                                          ":text, :anz, :preis, :zeit)"),
                           {{QStringLiteral(":kasse"), m_kassennr},
                            {QStringLiteral(":nr"), m_startnr},
                            {QStringLiteral(":kz"), z.kz},
                            {QStringLiteral(":text"), z.bezeichnung.left(kBemerkungBreite)},
                            {QStringLiteral(":anz"), z.anzahl},
                            {QStringLiteral(":preis"), double(z.epreisCent) / 100.0},
                            {QStringLiteral(":zeit"), zeit}});
        }
        t.Commit();
    } catch (const db::TDatenbankFehler &e) {
        fehler(QStringLiteral("Der Beleg wurde nicht gebucht; die Eingabe bleibt offen.\n") + e.Text());
        return false;
    }
    // Appended only after the commit; on any failure above the memo and the entry stay unchanged.
    m_memo << QStringLiteral("---------------------") << QStringLiteral("Summe=") + SummeText()
           << QStringLiteral("=====================");
    // Kept because m_startnr is reset before the labels are printed.
    const int startnr = m_startnr;
    // One label per target the starter holds more now, in the order of the
    // receipt.
    std::vector<std::pair<QString, int>> etiketten;
    // One entry per distinct code in receipt order, counted by the net a.neu: lines LG 3 and LG -1
    // give two LG labels, and a net of zero or less gives none.
    for (const TBonZeile &z : m_bon) {
        bool bekannt = false;
        for (const auto &e : etiketten)
            bekannt = bekannt || e.first == z.kz;
        if (bekannt)
            continue;
        for (const TKassenAngebot &a : m_angebote)
            if (a.kz == z.kz) {
                etiketten.emplace_back(z.kz, a.neu);
                break;
            }
    }
    // The entry closes, but the list, total and starter text stay visible, now showing the new
    // holdings.
    for (TKassenAngebot &a : m_angebote) {
        a.anz += a.neu;
        a.neu = 0;
    }
    m_startnr = 0;
    m_bon.clear();
    m_aktuell = -1;
    // A false from Etikett stops the remaining labels, yet the result stays true because the
    // receipt is already booked.
    if (BarcodeDrucken && Etikett) {
        for (const auto &[kz, anzahl] : etiketten)
            for (int i = 0; i < anzahl; ++i)
                if (!Etikett(startnr, kz))
                    return true;
    }
    return true;
}

// Clears the memo completely instead of restoring the instructions.
void TKasse::Leeren()
{
    m_startnr = 0;
    m_memo.clear();
    m_bon.clear();
    m_summeCent = 0;
    m_angebote.clear();
    m_aktuell = -1;
    m_starterText.clear();
    m_schiessartText.clear();
}

// ---------------------------------------------------------------- cash

bool TKasse::buchen(const QString &kz, int anzahl, int64_t epreisCent, const QString &text, std::optional<int> startnr)
{
    // Each cash booking is one row in its own write transaction; without a start number the
    // Startnr column is NULL.
    const QSqlDatabase db = m_verbindung();
    try {
        db::TTransaktion t(db, db::TTransaktion::Schreiben);
        db::Ausfuehren(db,
                       QStringLiteral("INSERT INTO Kassen (ID, Kasse, Startnr, SA_KZ, Btext, anzahl, Epreis, zeit) "
                                      "VALUES ((SELECT COALESCE(MAX(ID), 0) + 1 FROM Kassen), :kasse, :nr, :kz, :text, "
                                      ":anz, :preis, :zeit)"),
                       {{QStringLiteral(":kasse"), m_kassennr},
                        {QStringLiteral(":nr"), startnr ? QVariant(*startnr) : QVariant()},
                        {QStringLiteral(":kz"), kz},
                        {QStringLiteral(":text"), text},
                        {QStringLiteral(":anz"), anzahl},
                        {QStringLiteral(":preis"), double(epreisCent) / 100.0},
                        {QStringLiteral(":zeit"), Jetzt()}});
        t.Commit();
    } catch (const db::TDatenbankFehler &e) {
        fehler(e.Text());
        return false;
    }
    return true;
}

bool TKasse::kassenbuchung(bool einlage)
{
    // Refused while a starter entry is open, so a deposit cannot replace an unbooked receipt's
    // memo.
    if (EintragOffen()) {
        fehler(QStringLiteral("Bitte schließen Sie zuerst die Eingabe des Starters ab oder leeren Sie sie."));
        return false;
    }
    const QString titel = QStringLiteral("Kasse %1").arg(m_kassennr);
    QString betragText;
    if (!m_dialoge.InputQuery(titel, einlage ? QStringLiteral("Einlage in EURO (Format: 0,00)")
                                             : QStringLiteral("Entnahme in EURO (Format: 0,00)"),
                              betragText))
        return false;
    const auto cent = ParseGermanCents(betragText.trimmed());
    // Accepts 1 to 99999999 cents, that is 0,01 to 999999,99 euros.
    if (!cent || *cent <= 0 || *cent > 99999999) {
        fehler(QStringLiteral("\"%1\" ist kein gültiger Betrag. Bitte geben Sie einen Betrag über 0 im Format 0,00 ein.")
                   .arg(betragText.trimmed()));
        return false;
    }
    QString bemerkung;
    if (!m_dialoge.InputQuery(titel, QStringLiteral("Bemerkung (max 30 Zeichen):"), bemerkung))
        return false;
    // Trimmed again after cutting, so the cut leaves no trailing spaces.
    bemerkung = bemerkung.trimmed().left(kBemerkungBreite).trimmed();
    // Booked as one unit with a signed price, so a withdrawal of 20,00 becomes anzahl 1, Epreis
    // -20.0 and lowers the balance.
    if (!buchen(einlage ? QStringLiteral("++") : QStringLiteral("--"), 1, einlage ? *cent : -*cent, bemerkung,
                std::nullopt))
        return false;
    // A withdrawal leaves the memo and the total as they were.
    if (einlage) {
        // The deposit takes the memo's place of the last receipt, and with
        // it goes that receipt's total: nothing is being sold now.
        m_memo = QStringList{QStringLiteral("Einlage"), titel, Betrag(*cent) + QStringLiteral(" €"), bemerkung,
                             QStringLiteral("Erfolgreich gespeichert")};
        m_summeCent = 0;
    }
    return true;
}

bool TKasse::Einlage() { return kassenbuchung(true); }

bool TKasse::Entnahme() { return kassenbuchung(false); }

// Counts receipts, deposits and withdrawals alike; an empty journal sums to NULL, which returns 0.
std::optional<int64_t> TKasse::BestandCent(std::optional<int> kasse)
{
    try {
        const QSqlDatabase db = m_verbindung();
        // Summed in cents: each row's amount rounded to the cent first.
        const QString summe = QStringLiteral("SELECT SUM(CAST(ROUND(anzahl * Epreis * 100) AS INTEGER)) FROM Kassen");
        const auto v = kasse ? db::Wert(db, summe + QStringLiteral(" WHERE Kasse = :k"), {{QStringLiteral(":k"), *kasse}})
                             : db::Wert(db, summe);
        return v && !v->isNull() ? v->toLongLong() : 0;
    } catch (const db::TDatenbankFehler &e) {
        fehler(e.Text());
        return std::nullopt;
    }
}

bool TKasse::BestandZeigen(bool alle)
{
    // Without the release it returns false and shows nothing.
    if (!m_bestandFrei)
        return false;
    // true shows the sum over all desks, false only this desk's number.
    const auto bestand = BestandCent(alle ? std::nullopt : std::optional<int>(m_kassennr));
    if (!bestand)
        return false;
    const QString text = alle ? QStringLiteral("Bestand aller Kassen: %1 €").arg(Betrag(*bestand))
                              : QStringLiteral("Bestand Kasse %1: %2 €").arg(m_kassennr).arg(Betrag(*bestand));
    m_dialoge.MessageDlg(text, MsgType::Information, mbOK);
    return true;
}

} // namespace orvo
