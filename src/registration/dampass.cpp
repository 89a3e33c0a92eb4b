/*
 * Connects read-only to a member database and searches its members for the registration. Oeffnen
 * turns the stored path into an SQLite file, either directly or through the cache of an Access
 * file, and opens it under a connection name of its own. It then lets probe pick the first of
 * three layouts whose member search runs; that layout, kept in m_quelle, shapes every later
 * search. Suchen fills m_treffer and sets m_zeile, and the Member accessors and SelectedPassNumber
 * read the current row through wert. Schliessen clears hits, layout and connection; it runs before
 * every open and on destruction.
 */
#include "registration/dampass.h"

#include "core/database/competitiondb.h"
#include "core/database/dmwk.h"
#include "platform/german.h"
#include "platform/jetsql.h"
#include "platform/paths.h"
#include "platform/sanduhr.h"
#include "platform/sortiertext.h"
#include "platform/sql.h"
#include "platform/suchtext.h"
#include "shared/accessdatei.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace orvo {

namespace {

// The member search with its values bound; false when it cannot run.
bool SucheAusfuehren(QSqlQuery &query, const TSuchAbfrage &a)
{
    // When the statement cannot be prepared (for example, a column the file lacks), the function
    // returns false before any value is bound, and the caller reads query.lastError().
    if (!query.prepare(a.Sql))
        return false;
    for (const auto &[name, wert] : a.Parameter)
        query.bindValue(name, wert);
    return query.exec();
}

} // namespace

// The connection name carries a fresh UUID, so each instance owns its own Qt connection and
// removing one never touches another.
TDamPass::TDamPass(IUserDialogs &dialoge, QObject *parent)
    : QObject(parent), m_dialoge(dialoge),
      m_verbindung(QStringLiteral("orvo_dampass_") + QUuid::createUuid().toString(QUuid::Id128)),
      // A search waits for the member program's write as the competition
      // database's statements wait for another program's.
      m_sperrWartezeit(TDMWK::kSperrWartezeit)
{
}

TDamPass::~TDamPass()
{
    Schliessen();
}

QSqlDatabase TDamPass::Verbindung() const
{
    // With false the handle is only fetched, never opened here; for a name that is not registered,
    // Qt returns an invalid handle.
    return QSqlDatabase::database(m_verbindung, false);
}

bool TDamPass::Verbunden() const
{
    return m_verbunden;
}

QString TDamPass::NichtGeoeffnetText(const QString &grund) const
{
    QString text = m_datei.trimmed().isEmpty()
        ? QStringLiteral("Es ist keine Mitgliederdatenbank eingestellt.")
        : QStringLiteral("Mitgliederdatenbank ") + QDir::toNativeSeparators(NativeStoredPath(m_datei)) +
              QStringLiteral(" konnte nicht geöffnet werden");
    // The reason goes on its own line, and the hint on where to connect a database always ends the
    // text.
    if (!grund.isEmpty())
        text += u'\n' + grund;
    return text + u'\n' + WoVerbinden();
}

QString TDamPass::WoVerbinden()
{
    return QStringLiteral("Eine Mitgliederdatenbank verbinden Sie in Sorvik (bei beendetem Kestrion): Seite "
                          "\"Datenpfade\", Feld \"Teilnehmerdatenbank\", dann \"Verbindungen testen u. übernehmen\"; "
                          "Kestrion liest sie beim nächsten Start.");
}

void TDamPass::Schliessen()
{
    m_treffer.clear();
    m_zeile = -1;
    m_sucheFehlgeschlagen = false;
    m_verbunden = false;
    m_quelle = LayoutBeschreibung(TMitgliederLayout::Keins);
    if (QSqlDatabase::contains(m_verbindung)) {
        {
            // The handle lives in its own block so that it is destroyed before removeDatabase;
            // otherwise Qt warns of a connection still in use.
            QSqlDatabase db = QSqlDatabase::database(m_verbindung, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_verbindung);
    }
}

void TDamPass::SetzeSperrWartezeit(int ms)
{
    m_sperrWartezeit = ms;
    // On an open connection the new wait applies at once; otherwise it is only kept and takes
    // effect through the connect option of the next Oeffnen.
    if (m_verbunden)
        QSqlQuery(Verbindung()).exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms));
}

void TDamPass::SuchIndizesSichern(const QString &sqlitePfad, const TMitgliederQuelle &quelle)
{
    // The search reads through a read-only connection; the indexes of the
    // searched columns are made once through a connection of their own,
    // when the file may be written (otherwise the search works without them).
    if (!QFileInfo(sqlitePfad).isWritable())
        return;
    // A second name derived from this instance's own name, so the index connection never collides
    // with the search connection.
    const QString name = m_verbindung + QStringLiteral("_index");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(sqlitePfad);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_sperrWartezeit));
        if (db.open()) {
            TSanduhr cursor;
            for (const QString &spalte : {QStringLiteral("Ort"), quelle.NameFeld, QStringLiteral("Vorname")})
                SuchIndexAnlegen(db, quelle.MitgliederTabelle, spalte);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
}

bool TDamPass::Oeffnen(const QString &mitgliederdatei, bool melden)
{
    Schliessen();
    // Kept before the empty check so that NichtGeoeffnetText can tell an unset file from a failed
    // one; an empty name returns false without a message, even with melden.
    m_datei = mitgliederdatei;
    if (mitgliederdatei.trimmed().isEmpty())
        return false;

    const QString pfad = NativeStoredPath(mitgliederdatei);
    QString grund;
    QString sqlitePfad;
    switch (DateiArtPruefen(pfad)) {
    case TDateiArt::SQLite:
        sqlitePfad = pfad;
        break;
    case TDateiArt::Access: {
        // The first open of a federation file copies it: that takes a while.
        TSanduhr cursor;
        sqlitePfad = AccessCache(pfad, &grund);
        break;
    }
    // Any other kind of file leaves sqlitePfad empty, so the message names the file without a
    // reason.
    default:
        break;
    }
    // The search reads through a read-only connection, which cannot read a
    // file with a change a program left unfinished: Kestrion also writes in
    // it (the search indexes) when it may, and takes such a change back
    // first. (The cache of the federation's file is a copy without journal.)
    if (sqlitePfad == pfad && !db::UnterbrocheneAenderungZuruecknehmen(pfad, &grund, m_sperrWartezeit))
        sqlitePfad.clear();
    if (!sqlitePfad.isEmpty()) {
        // The search orders the members it finds in German name order (SQL).
        SortiertextAnmelden();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_verbindung);
        db.setDatabaseName(sqlitePfad);
        // The file is opened read-only, and the busy timeout, in milliseconds, comes from
        // m_sperrWartezeit.
        db.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(m_sperrWartezeit));
        if (db.open()) {
            db::JetFunktionenAnmelden(db);
            // The first layout whose probe succeeds is used. A probe that fails with a reason (a
            // locked, damaged or unreadable file) also stops the loop, and it leaves m_verbunden
            // false.
            for (TMitgliederLayout l : {TMitgliederLayout::VerbandZentral, TMitgliederLayout::VerbandMitglieder,
                                        TMitgliederLayout::Mitgliederprogramm})
                if (probe(l, &grund) || !grund.isEmpty()) {
                    m_verbunden = grund.isEmpty();
                    break;
                }
            if (!m_verbunden && grund.isEmpty())
                grund = QStringLiteral("Sie enthält keine Mitgliedertabelle.");
        } else {
            grund = db.lastError().text();
        }
    }
    // m_quelle now holds the layout that probe chose, so the indexes cover its table and its name
    // column.
    if (m_verbunden)
        SuchIndizesSichern(sqlitePfad, m_quelle);
    if (!m_verbunden) {
        // Removes the half-opened connection, so a failed open leaves the same state as a closed
        // one.
        Schliessen();
        if (melden)
            m_dialoge.MessageDlg(NichtGeoeffnetText(grund), MsgType::Error, mbOK);
        return false;
    }
    emit QuelleGeoeffnet();
    return true;
}

bool TDamPass::probe(TMitgliederLayout layout, QString *fehler)
{
    const TMitgliederQuelle q = LayoutBeschreibung(layout);
    TSuchkriterien k;
    // Runs the layout's real member search with only a pass number set, so every table and column
    // that the search names must exist; the rows found do not matter.
    k.Passnummer = QStringLiteral("10000000");
    const TSuchAbfrage a = BuildMemberSearch(q, k);
    QSqlQuery query(Verbindung());
    query.setForwardOnly(true);
    if (!SucheAusfuehren(query, a)) {
        // A table or column of the layout that is missing is the engine's
        // plain error; a file that is locked, damaged or cannot be read says
        // so instead of "no member table".
        const db::TDatenbankFehler f = db::Fehler(Verbindung(), query.lastError(), a.Sql);
        // An error of kind Sonstiger leaves fehler empty, which makes Oeffnen try the next layout;
        // other kinds stop the probing with their text.
        if (f.Art() != db::TFehlerArt::Sonstiger && fehler)
            *fehler = f.Text();
        return false;
    }
    const QSqlRecord rec = query.record();
    m_quelle = q;
    QStringList gewuenscht = MitgliederSpalten();
    gewuenscht << q.PassnummerFeld << q.NameFeld << q.KennungFeld;
    // Only wanted columns present in the result are added, each under the file's own spelling and
    // never twice (compared without case).
    for (const QString &name : gewuenscht) {
        const int i = rec.indexOf(name);
        if (i >= 0 && !m_quelle.Spalten.contains(rec.fieldName(i), Qt::CaseInsensitive))
            m_quelle.Spalten << rec.fieldName(i);
    }
    m_hatBlz = rec.indexOf(QStringLiteral("Blz")) >= 0;
    m_hatKontonr = rec.indexOf(QStringLiteral("KONTONR")) >= 0;
    // VerbandZentral never gets bank columns, even when its result holds Blz or KONTONR; clearing
    // the flags makes MemberText return empty texts for them.
    m_quelle.Bankspalten = layout != TMitgliederLayout::VerbandZentral && (m_hatBlz || m_hatKontonr);
    if (layout == TMitgliederLayout::VerbandZentral)
        m_hatBlz = m_hatKontonr = false;
    return true;
}

std::vector<QSqlRecord> TDamPass::Vereine() const
{
    std::vector<QSqlRecord> out;
    if (!m_verbunden)
        return out;
    QSqlQuery q(Verbindung());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM tblVereine_kurz ORDER BY Verein")))
        return out;
    while (q.next())
        out.push_back(q.record());
    return out;
}

void TDamPass::SucheSchliessen()
{
    m_treffer.clear();
    m_zeile = -1;
    emit SucheGeaendert();
}

bool TDamPass::Suchen(const TSuchkriterien &kriterien, bool immer)
{
    m_treffer.clear();
    m_zeile = -1;
    m_sucheFehlgeschlagen = false;
    // Every return path emits SucheGeaendert once, so views bound to the hits also refresh after
    // the reset.
    if (!m_verbunden) {
        emit SucheGeaendert();
        return false;
    }
    const TSuchAbfrage a = BuildMemberSearch(m_quelle, kriterien);
    if (!a.Fehler.isEmpty()) {
        m_dialoge.MessageDlg(a.Fehler, MsgType::Error, mbOK);
        emit SucheGeaendert();
        return false;
    }
    // Without any condition, the search runs only when immer is set, since the query would list
    // every member.
    if (!a.Bedingung && !immer) {
        emit SucheGeaendert();
        return false;
    }
    QSqlQuery query(Verbindung());
    query.setForwardOnly(true);
    if (!SucheAusfuehren(query, a)) {
        // Locked by the member program's write (after the wait), or a file
        // that cannot be read: the German reason; any other error as the
        // engine tells it.
        const db::TDatenbankFehler f = db::Fehler(Verbindung(), query.lastError(), a.Sql);
        // Marks a failure apart from a search with no hits; Schliessen and the next Suchen reset
        // it.
        m_sucheFehlgeschlagen = true;
        m_dialoge.MessageDlg(QStringLiteral("Die Suche in der Mitgliederdatenbank ist fehlgeschlagen:\n") +
                                 (f.Art() == db::TFehlerArt::Sonstiger ? query.lastError().text() : f.Text()),
                             MsgType::Error, mbOK);
        emit SucheGeaendert();
        return false;
    }
    while (query.next())
        m_treffer.push_back(query.record());
    // The first hit becomes current; with no hits m_zeile stays -1 and wert returns an empty
    // value.
    m_zeile = m_treffer.empty() ? -1 : 0;
    emit SucheGeaendert();
    return true;
}

TDamPass::TFilterAntwort TDamPass::Filtern(TSuchkriterien k, bool zuWenigMelden)
{
    if (!m_verbunden) {
        m_dialoge.MessageDlg(NichtGeoeffnetText(), MsgType::Error, mbOK);
        return TFilterAntwort::NichtGesucht;
    }
    // k is a copy, so clearing the club number here leaves the caller's criteria unchanged.
    k.Vereinsnummer.clear();
    bool datumGueltig = false;
    // A date counts only when it was entered and parses; an invalid one is reported and dropped,
    // and the search goes on without it.
    if (DatumEingegeben(k.Geburtsdatum)) {
        datumGueltig = GeburtsdatumLesen(k.Geburtsdatum).has_value();
        if (!datumGueltig)
            m_dialoge.MessageDlg(QStringLiteral("Ungültiges Geburtsdatum!"), MsgType::Information, mbOK);
    }
    if (!datumGueltig)
        k.Geburtsdatum.clear();
    if (!m_quelle.MitgliedsnummerModus) {
        // Example: a last name of "Mü" alone gives ZuWenig, while "Mül" starts the search.
        const bool genug = !k.Passnummer.isEmpty() || k.Nachname.size() >= 3 || k.Vorname.size() >= 2 ||
                           k.Ort.size() >= 2 || datumGueltig;
        if (!genug) {
            if (zuWenigMelden)
                m_dialoge.MessageDlg(QStringLiteral("Zu wenig Suchgenauigkeit! Geben Sie mehr Zeichen ein!"),
                           MsgType::Information, mbOK);
            return TFilterAntwort::ZuWenig;
        }
    }
    // In member-number mode immer is true, so the search runs even without any criterion.
    return Suchen(k, m_quelle.MitgliedsnummerModus) ? TFilterAntwort::Gesucht : TFilterAntwort::NichtGesucht;
}

void TDamPass::SetAktuelleZeile(int zeile)
{
    if (zeile >= 0 && zeile < static_cast<int>(m_treffer.size()))
        m_zeile = zeile;
}

QString TDamPass::LookupMember(const QString &nummer, const QString &vereinsnummer)
{
    if (!m_verbunden) {
        m_dialoge.MessageDlg(NichtGeoeffnetText(), MsgType::Error, mbOK);
        return {};
    }
    TSuchkriterien k;
    // In member-number mode only the member number is searched; otherwise the pass number is
    // searched together with the club number.
    if (m_quelle.MitgliedsnummerModus) {
        k.Mitgliedsnummer = nummer;
    } else {
        k.Passnummer = nummer;
        k.Vereinsnummer = vereinsnummer;
    }
    // Empty when the search does not run or finds nobody; with several hits, the first one is
    // taken.
    if (!Suchen(k) || m_treffer.empty())
        return {};
    m_zeile = 0;
    return SelectedPassNumber();
}

QVariant TDamPass::wert(const QString &spalte) const
{
    if (m_zeile < 0 || m_zeile >= static_cast<int>(m_treffer.size()))
        return {};
    const QSqlRecord &r = m_treffer[static_cast<size_t>(m_zeile)];
    // QSqlRecord finds the column without regard to case, which is why MemberText can pass its
    // upper-case names.
    const int i = r.indexOf(spalte);
    return i < 0 ? QVariant() : r.value(i);
}

QString TDamPass::SelectedPassNumber() const
{
    const QVariant v = wert(m_quelle.MitgliedsnummerModus ? m_quelle.KennungFeld : m_quelle.PassnummerFeld);
    if (v.isNull())
        return {};
    // Integer columns may come back as a double from some sources.
    bool ok = false;
    // A numeric value that is not a string gives its integer text, so 12345678.0 becomes
    // "12345678"; a string stays as stored, trimmed, so the leading zero in "0123" is kept.
    const double d = v.toDouble(&ok);
    if (ok && v.typeId() != QMetaType::QString)
        return QString::number(static_cast<qlonglong>(d));
    return v.toString().trimmed();
}

QString TDamPass::MemberText(const QString &name) const
{
    // Names are matched without case; any name that is not handled below gives "?".
    const QString n = name.toUpper();
    if (n == QLatin1String("NAME"))
        return wert(m_quelle.NameFeld).toString();
    if (n == QLatin1String("GEBURTSDATUM")) {
        const QDate d = MemberBirthDate();
        return GermanDate(d);
    }
    if (n == QLatin1String("VORNAME") || n == QLatin1String("PLZ") || n == QLatin1String("ORT") ||
        n == QLatin1String("STRASSE"))
        return wert(n).toString();
    // The bank fields are read only when probe found them in a layout that may have them;
    // otherwise the text is empty.
    if (n == QLatin1String("BLZ"))
        return m_hatBlz ? wert(n).toString() : QString();
    if (n == QLatin1String("KONTONR"))
        return m_hatKontonr ? wert(n).toString() : QString();
    return QStringLiteral("?");
}

int TDamPass::MemberInteger(const QString &name) const
{
    const QString n = name.toUpper();
    // Unknown names, and a missing or non-numeric club number, give 0.
    if (n == QLatin1String("VEREINSNR"))
        return wert(QStringLiteral("Vereinsnr")).toInt();
    if (n == QLatin1String("GESCHLECHT")) {
        const QVariant v = wert(QStringLiteral("Geschlecht"));
        if (v.isNull())
            return -1;
        const QString t = v.toString().trimmed().toUpper();
        // The member program stores a letter, the federation's tables 1/0;
        // a missing sex stays unknown rather than female.
        if (t == QLatin1String("M") || t == QLatin1String("1"))
            return 1;
        if (t == QLatin1String("W") || t == QLatin1String("0"))
            return 0;
        return -1;
    }
    return 0;
}

QDate TDamPass::MemberBirthDate() const
{
    const QVariant v = wert(QStringLiteral("Geburtsdatum"));
    if (v.isNull())
        return {};
    const QString t = v.toString();
    // Only the first ten characters are read as an ISO date, so a stored date-and-time value
    // yields its date part, and any other format gives an invalid QDate.
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    return d;
}

} // namespace orvo
