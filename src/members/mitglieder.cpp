/*
 * Holds the member table for the main window. TMitgliederListe is a grid model over an ordered
 * list of member numbers; it reads the row values page by page on demand and caches them.
 * TMitglieder is the record cursor on top of it: Oeffnen reads the table's columns, ListeLesen
 * orders the number list, SatzLesen reads the current record into m_satz, and typed values wait in
 * m_geaendert until Speichern writes them as an UPDATE or an INSERT. The state Anzeigen,
 * Bearbeiten or Einfuegen decides what saving, cancelling and moving do, and every user move first
 * passes VerlassenErlaubt, which saves pending changes. Each refusal stores its text and emits
 * Abgelehnt.
 */
#include "members/mitglieder.h"

#include "platform/sortiertext.h"
#include "platform/sql.h"
#include "shared/bank/iban.h"

#include <QColor>
#include <QSqlQuery>

#include <algorithm>

namespace orvo {

// Drops every whitespace character and upper-cases the rest. For example, " de12 3456 " gives
// "DE123456".
QString KontoText(const QString &text)
{
    QString t;
    t.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            t += c.toUpper();
    return t;
}

// An empty IBAN never counts as wrong, so a member without bank data is never warned about.
bool IbanFalsch(const QString &text)
{
    const QString iban = KontoText(text);
    return !iban.isEmpty() && !CheckIban(iban);
}

QString IbanFalschMeldung(const QString &iban, const QString &name, const QString &vorname)
{
    return QStringLiteral("Die IBAN \"%1\" von %2, %3 ist nicht gültig (Prüfziffer oder Länge stimmt nicht).\n"
                          "Das Mitglied wurde mit dieser IBAN gespeichert; bitte korrigieren Sie sie vor dem "
                          "nächsten Abrechnungslauf.")
        .arg(iban, name, vorname);
}


namespace {

// One SeiteLesen reads at most 100 rows. The page starts 25 rows before the row asked for.
constexpr int kSeite = 100;  // rows read at once for the list

// These three columns hold pictures. The list shows only whether a picture is set, and the cursor
// leaves them out of its fields.
bool IstBildSpalte(const QString &feld)
{
    return feld.compare(kBildPassbild, Qt::CaseInsensitive) == 0 ||
           feld.compare(kBildPassVorne, Qt::CaseInsensitive) == 0 ||
           feld.compare(kBildPassHinten, Qt::CaseInsensitive) == 0;
}

bool IstDatumSpalte(const QString &feld)
{
    static const QStringList daten{QStringLiteral("Geburtsdatum"), QStringLiteral("Eintritt"),
                                   QStringLiteral("Eintritt_KVRB"), QStringLiteral("Eintritt_DSB"),
                                   QStringLiteral("Austritt")};
    return daten.contains(feld, Qt::CaseInsensitive);
}

// For a picture column the statement selects a flag saying whether a picture is stored, instead of
// the blob itself, so paging never loads picture data. Every other field passes through as its
// column name.
QString ListenAusdruck(const QString &feld)
{
    if (IstBildSpalte(feld))
        return QStringLiteral("(%1 IS NOT NULL)").arg(feld);
    return feld;
}


} // namespace

// ---------------------------------------------------------------- list

TMitgliederListe::TMitgliederListe(QObject *parent) : QAbstractTableModel(parent) {}

// Sets the fixed column order of the grid. data() and SeiteLesen index the values by this
// position. MG_Nr must stay the first column, because SeiteLesen keys each row it reads by value
// 0.
const QStringList &TMitgliederListe::Spalten()
{
    static const QStringList spalten{
        QStringLiteral("MG_Nr"),          QStringLiteral("MName"),          QStringLiteral("Vorname"),
        QStringLiteral("Strasse"),        QStringLiteral("PLZ"),            QStringLiteral("Ort"),
        QStringLiteral("Tel_Privat"),     QStringLiteral("Tel_Dienst"),     QStringLiteral("Tel_Handy"),
        QStringLiteral("Fax_Privat"),     QStringLiteral("EMail_Adresse"),  QStringLiteral("Geburtsdatum"),
        QStringLiteral("Geschlecht"),     QStringLiteral("Klasse"),         QStringLiteral("Eintritt"),
        QStringLiteral("Eintritt_KVRB"),  QStringLiteral("Eintritt_DSB"),   QStringLiteral("Austritt"),
        QStringLiteral("Stammverein"),    QStringLiteral("Zahlweise"),      QStringLiteral("BLZ"),
        QStringLiteral("KontoNr"),        QStringLiteral("BankBezeichnung"), QStringLiteral("KIH_Name"),
        QStringLiteral("Beitragsstufe"),  QStringLiteral("ZusammenmitMgNr"), QStringLiteral("Passnummer"),
        QStringLiteral("Zustellung"),     QStringLiteral("Passvorne"),      QStringLiteral("Passhinten"),
        QStringLiteral("Notizen"),        QStringLiteral("NotizenAbrechnung"), QStringLiteral("NotizenEhrungen"),
        QStringLiteral("NotizenAktivitaeten")};
    return spalten;
}

int TMitgliederListe::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_ids.size());
}

int TMitgliederListe::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(Spalten().size());
}

// A row out of range, including -1 for no current row, gives 0.
int TMitgliederListe::MGNr(int zeile) const
{
    if (zeile < 0 || zeile >= static_cast<int>(m_ids.size()))
        return 0;
    return m_ids[static_cast<size_t>(zeile)];
}

int TMitgliederListe::ZeileVon(int mgNr) const
{
    // Returns -1 when the number is not in the list.
    return m_zeileVon.value(mgNr, -1);
}

// Called by data() when a row's values are not cached. It fetches the page around that row with
// one IN query, so a scrolling grid costs one query per page rather than one per row.
void TMitgliederListe::SeiteLesen(int zeile) const
{
    // The page around the row; rows read before are kept unless many are.
    if (m_werte.size() > 20 * kSeite)
        m_werte.clear();
    // Example: for row 130 of 1000 rows the page is rows 105 to 204. Near the start the page
    // begins at row 0, and near the end it is cut at the last row.
    const int von = std::max(0, zeile - kSeite / 4);
    const int bis = std::min(static_cast<int>(m_ids.size()), von + kSeite);
    QStringList platz;
    db::TParameter parameter;
    // Only rows not yet cached get a placeholder. The placeholders are numbered :i0, :i1, … by
    // their count, not by their row.
    for (int i = von; i < bis; ++i) {
        const int id = m_ids[static_cast<size_t>(i)];
        if (m_werte.contains(id))
            continue;
        const QString p = QStringLiteral(":i%1").arg(platz.size());
        platz << p;
        parameter.emplace_back(p, id);
    }
    // When every row of the page is already cached, no query is run.
    if (platz.isEmpty())
        return;
    QStringList ausdruecke;
    for (const QString &feld : Spalten())
        ausdruecke << ListenAusdruck(feld);
    try {
        QSqlQuery q = db::Ausfuehren(m_db,
                                     QStringLiteral("SELECT %1 FROM Mitglieder WHERE MG_Nr IN (%2)")
                                         .arg(ausdruecke.join(QStringLiteral(", ")), platz.join(QStringLiteral(", "))),
                                     parameter);
        q.setForwardOnly(true);
        // Rows arrive in the database's order, not in the list order. The map keyed by member
        // number is what lets data() find them.
        while (q.next()) {
            std::vector<QVariant> werte;
            werte.reserve(static_cast<size_t>(Spalten().size()));
            for (int c = 0; c < Spalten().size(); ++c)
                werte.push_back(q.value(c));
            m_werte.insert(q.value(0).toInt(), std::move(werte));
        }
    } catch (const db::TDatenbankFehler &) {
        // A row that cannot be read shows empty.
    }
    // Members deleted meanwhile by another program show empty, not again and again.
    for (const auto &p : parameter)
        if (!m_werte.contains(p.second.toInt()))
            m_werte.insert(p.second.toInt(), std::vector<QVariant>(static_cast<size_t>(Spalten().size())));
}

// Only the display and edit roles carry values. A missing row triggers SeiteLesen, and a row still
// missing afterwards shows nothing.
QVariant TMitgliederListe::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_ids.size()))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const int id = m_ids[static_cast<size_t>(index.row())];
    auto it = m_werte.constFind(id);
    if (it == m_werte.constEnd()) {
        SeiteLesen(index.row());
        it = m_werte.constFind(id);
        if (it == m_werte.constEnd())
            return {};
    }
    const QString &feld = Spalten().at(index.column());
    const QVariant &wert = it.value()[static_cast<size_t>(index.column())];
    // Picture flags show as "(Bild)" or empty, and date columns go through AnzeigeText. Notes show
    // only their first line, trimmed, so a note of several lines fits in one cell.
    if (IstBildSpalte(feld))
        return wert.toInt() != 0 ? QStringLiteral("(Bild)") : QString();
    if (IstDatumSpalte(feld))
        return AnzeigeText(TFeldArt::Datum, wert);
    if (feld.startsWith(QLatin1String("Notizen"), Qt::CaseInsensitive)) {
        const QString text = wert.toString();
        const qsizetype ende = text.indexOf(QLatin1Char('\n'));
        return (ende < 0 ? text : text.left(ende)).trimmed();
    }
    // NULL is shown as an empty string rather than an invalid value.
    return wert.isNull() ? QVariant(QString()) : wert;
}

QVariant TMitgliederListe::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the columns fall back to the default.
    if (orientation != Qt::Horizontal || section < 0 || section >= Spalten().size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return Spalten().at(section);
    // The column named by SetzeMarkierung, compared case-insensitively, is drawn red; every other
    // column is drawn black.
    if (role == Qt::ForegroundRole)
        return QColor(Spalten().at(section).compare(m_markierung, Qt::CaseInsensitive) == 0 ? Qt::red : Qt::black);
    return {};
}

// All horizontal headers are announced as changed, because both the former mark and the new one
// can be any column.
void TMitgliederListe::SetzeMarkierung(const QString &feld)
{
    m_markierung = feld;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// Replaces the ordered numbers and rebuilds the number-to-row index. The cache is cleared, so each
// row is read anew when it is first shown. The database handle is kept for SeiteLesen.
void TMitgliederListe::Laden(const QSqlDatabase &db, std::vector<int> ids)
{
    beginResetModel();
    m_db = db;
    m_ids = std::move(ids);
    m_zeileVon.clear();
    m_zeileVon.reserve(static_cast<qsizetype>(m_ids.size()));
    for (size_t i = 0; i < m_ids.size(); ++i)
        m_zeileVon.insert(m_ids[i], static_cast<int>(i));
    m_werte.clear();
    endResetModel();
}

// Empties the list and drops the database handle, so data() has no row left to read while the
// cursor is closed.
void TMitgliederListe::Leeren()
{
    beginResetModel();
    m_ids.clear();
    m_zeileVon.clear();
    m_werte.clear();
    m_db = QSqlDatabase();
    endResetModel();
}

// Drops the cached values of one member and repaints its row, so the next paint reads the stored
// values again. A member not in the list is only dropped from the cache.
void TMitgliederListe::ZeileVergessen(int mgNr)
{
    m_werte.remove(mgNr);
    const int zeile = ZeileVon(mgNr);
    if (zeile >= 0)
        emit dataChanged(index(zeile, 0), index(zeile, columnCount() - 1));
}

// Appends the member at the end whatever the current order is. It stays there until the list is
// read again.
void TMitgliederListe::Anhaengen(int mgNr)
{
    const int zeile = static_cast<int>(m_ids.size());
    beginInsertRows(QModelIndex(), zeile, zeile);
    m_ids.push_back(mgNr);
    m_zeileVon.insert(mgNr, zeile);
    endInsertRows();
}

// After the erase, every later row has moved up by one, so its entry in the row index is
// rewritten. Example: removing row 3 of 10 renumbers rows 3 to 8.
void TMitgliederListe::Entfernen(int mgNr)
{
    const int zeile = ZeileVon(mgNr);
    if (zeile < 0)
        return;
    beginRemoveRows(QModelIndex(), zeile, zeile);
    m_ids.erase(m_ids.begin() + zeile);
    m_werte.remove(mgNr);
    m_zeileVon.remove(mgNr);
    for (size_t i = static_cast<size_t>(zeile); i < m_ids.size(); ++i)
        m_zeileVon[m_ids[i]] = static_cast<int>(i);
    endRemoveRows();
}

// ---------------------------------------------------------------- cursor

TMitglieder::TMitglieder(QObject *parent) : QObject(parent) {}

// Stores the reason, emits Abgelehnt and returns false, so a caller can write return Ablehnen(...)
// in one step.
bool TMitglieder::Ablehnen(const QString &grund)
{
    m_fehler = grund;
    emit Abgelehnt(grund);
    return false;
}

// Searches the cursor's fields case-insensitively. Returns -1 for a field the table lacks and for
// a picture or BLOB column.
int TMitglieder::FeldIndex(const QString &feld) const
{
    for (int i = 0; i < m_felder.size(); ++i)
        if (m_felder.at(i).compare(feld, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TMitglieder::Oeffnen(const QSqlDatabase &db)
{
    Schliessen();
    m_db = db;
    try {
        m_felder.clear();
        m_arten.clear();
        m_breiten.clear();
        for (const QSqlRecord &r : db::Zeilen(m_db, QStringLiteral("PRAGMA table_info(Mitglieder)"))) {
            const QString name = r.value(QStringLiteral("name")).toString();
            const QString typ = r.value(QStringLiteral("type")).toString();
            if (IstBildSpalte(name) || typ.trimmed().toUpper().startsWith(QLatin1String("BLOB")))
                continue;
            m_felder << name;
            m_arten.push_back(FeldArtAusTyp(typ));
            m_breiten.push_back(m_arten.back() == TFeldArt::Text ? db::TextBreite(m_db, QStringLiteral("Mitglieder"), name)
                                                                 : 0);
            // A foreign IBAN is kept whole, also in files whose column was
            // declared for the 22 characters of a German one.
            if (name.compare(QLatin1String("IBAN"), Qt::CaseInsensitive) == 0 && m_breiten.back() > 0)
                m_breiten.back() = std::max(m_breiten.back(), kIbanBreite);
        }
        // A table with no readable columns counts as missing. Throwing here reuses the refusal
        // path below.
        if (m_felder.isEmpty())
            throw db::TDatenbankFehler(QStringLiteral("Die Tabelle Mitglieder fehlt."));
    } catch (const db::TDatenbankFehler &f) {
        // The handle is dropped, so a failed open leaves the cursor closed.
        m_db = QSqlDatabase();
        return Ablehnen(f.Text());
    }
    // m_offen is set before Bewegen is called, because Bewegen does nothing while the cursor is
    // closed.
    m_offen = true;
    // The initial order is by surname, ascending.
    if (!ListeLesen(QStringLiteral("MName"), false)) {
        Schliessen();
        return false;
    }
    // Moves directly, without VerlassenErlaubt, since nothing can be pending right after opening.
    // An empty table gives row -1.
    Bewegen(Anzahl() > 0 ? 0 : -1);
    return true;
}

// Leaves the cursor closed, with no current row, no record and no pending changes. The state is
// set directly, so no ZustandGeaendert is emitted.
void TMitglieder::Schliessen()
{
    m_liste.Leeren();
    m_offen = false;
    m_zeile = -1;
    m_satz.clear();
    m_geaendert.clear();
    m_zustand = TSatzZustand::Anzeigen;
    m_db = QSqlDatabase();
}

// Reads all member numbers into the list in the order asked for. The list and the stored order
// change only when the query succeeds.
bool TMitglieder::ListeLesen(const QString &feld, bool absteigend)
{
    // Only fields of the list (or the member number) can order it.
    QString ordnungsFeld;
    // The field is matched case-insensitively against the list columns and replaced by the
    // column's own spelling, which is what goes into the SQL. An unknown name is refused before
    // any SQL is built.
    for (const QString &s : TMitgliederListe::Spalten())
        if (s.compare(feld, Qt::CaseInsensitive) == 0)
            ordnungsFeld = s;
    if (ordnungsFeld.isEmpty())
        return Ablehnen(QStringLiteral("Nach \"%1\" kann die Liste nicht geordnet werden.").arg(feld));
    // The direction applies both to the ordering field and to the MG_Nr tie-breaker, so equal
    // values come out in descending number order too. Text fields get the direction through
    // SortiertextOrdnung, and picture columns are ordered by their stored flag.
    const QString richtung = absteigend ? QStringLiteral(" DESC") : QString();
    // Texts (names, places, ...) in German alphabetical order.
    const QString ordnung = !IstBildSpalte(ordnungsFeld) && ArtVon(ordnungsFeld) == TFeldArt::Text
                                ? SortiertextOrdnung({ordnungsFeld}, absteigend)
                                : ListenAusdruck(ordnungsFeld) + richtung;
    std::vector<int> ids;
    try {
        // MG_Nr as the second key makes the order total, so rows with equal values always appear
        // in the same order.
        QSqlQuery q = db::Ausfuehren(m_db, QStringLiteral("SELECT MG_Nr FROM Mitglieder ORDER BY %1, MG_Nr%2")
                                               .arg(ordnung, richtung));
        q.setForwardOnly(true);
        while (q.next())
            ids.push_back(q.value(0).toInt());
    } catch (const db::TDatenbankFehler &f) {
        return Ablehnen(f.Text());
    }
    // Kept so that Neulesen can repeat the last order.
    m_ordnung = ordnungsFeld;
    m_absteigend = absteigend;
    m_liste.Laden(m_db, std::move(ids));
    return true;
}

// Reloads the current record from the table and drops any pending changes. With no current row, or
// a member no longer in the table, the record stays all NULL.
void TMitglieder::SatzLesen()
{
    m_satz.assign(static_cast<size_t>(m_felder.size()), QVariant());
    m_geaendert.clear();
    if (m_zeile < 0)
        return;
    const int nr = m_liste.MGNr(m_zeile);
    try {
        QStringList spalten;
        for (const QString &f : m_felder)
            spalten << QLatin1Char('"') + f + QLatin1Char('"');
        QSqlQuery q = db::Ausfuehren(
            m_db, QStringLiteral("SELECT %1 FROM Mitglieder WHERE MG_Nr = :nr").arg(spalten.join(QStringLiteral(", "))),
            {{QStringLiteral(":nr"), nr}});
        if (q.next())
            for (int i = 0; i < m_felder.size(); ++i)
                m_satz[static_cast<size_t>(i)] = q.value(i);
    } catch (const db::TDatenbankFehler &f) {
        Ablehnen(f.Text());
    }
}

// ZustandGeaendert is emitted only when the state actually changes.
void TMitglieder::SetzeZustand(TSatzZustand z)
{
    if (m_zustand == z)
        return;
    m_zustand = z;
    emit ZustandGeaendert(z);
}

// While inserting, the number shown is the expected one, m_neueNummer. The stored number is chosen
// only in Speichern.
int TMitglieder::MGNr() const
{
    if (m_zustand == TSatzZustand::Einfuegen)
        return m_neueNummer;
    return m_liste.MGNr(m_zeile);
}

// Pending edits are saved first. A failed save, or a VorBewegung hook returning false, stops the
// move; without a hook the move is allowed.
bool TMitglieder::VerlassenErlaubt()
{
    if (m_zustand != TSatzZustand::Anzeigen && !Speichern())
        return false;
    return !VorBewegung || VorBewegung();
}

// Moves without asking. The row is clamped to the list (an empty list gives -1), the record is
// read again, any edit state is dropped and NachBewegung is emitted. Example: row 12 in a list of
// 10 goes to row 9.
bool TMitglieder::Bewegen(int zeile)
{
    if (!m_offen)
        return false;
    if (zeile >= Anzahl())
        zeile = Anzahl() - 1;
    if (zeile < 0 && Anzahl() > 0)
        zeile = 0;
    m_zeile = zeile;
    SatzLesen();
    SetzeZustand(TSatzZustand::Anzeigen);
    emit NachBewegung();
    return true;
}

bool TMitglieder::GeheZu(int zeile)
{
    if (!m_offen || !VerlassenErlaubt())
        return false;
    return Bewegen(zeile);
}

bool TMitglieder::Erster()
{
    return GeheZu(0);
}

// On row 0 the cursor stays on row 0, but the record is still read again.
bool TMitglieder::Vorheriger()
{
    return GeheZu(std::max(0, m_zeile - 1));
}

bool TMitglieder::Naechster()
{
    return GeheZu(std::min(Anzahl() - 1, m_zeile + 1));
}

bool TMitglieder::Letzter()
{
    return GeheZu(Anzahl() - 1);
}

// A number not in the list returns false, without saving the pending edits.
bool TMitglieder::Suchen(int mgNr)
{
    const int zeile = m_liste.ZeileVon(mgNr);
    if (zeile < 0)
        return false;
    return GeheZu(zeile);
}

bool TMitglieder::HatFeld(const QString &feld) const
{
    return FeldIndex(feld) >= 0;
}

// An unknown field counts as text with width 0.
TFeldArt TMitglieder::ArtVon(const QString &feld) const
{
    const int i = FeldIndex(feld);
    return i < 0 ? TFeldArt::Text : m_arten[static_cast<size_t>(i)];
}

int TMitglieder::Breite(const QString &feld) const
{
    const int i = FeldIndex(feld);
    return i < 0 ? 0 : m_breiten[static_cast<size_t>(i)];
}

// Pending changes are returned first, then the record. While inserting, fields not yet typed are
// NULL, except MG_Nr, which gives the expected new number.
QVariant TMitglieder::Feld(const QString &feld) const
{
    const int i = FeldIndex(feld);
    if (i < 0)
        return {};
    if (const auto it = m_geaendert.find(i); it != m_geaendert.end())
        return it->second;
    if (m_zustand == TSatzZustand::Einfuegen) {
        if (feld.compare(QLatin1String("MG_Nr"), Qt::CaseInsensitive) == 0)
            return m_neueNummer;
        return {};
    }
    return static_cast<size_t>(i) < m_satz.size() ? m_satz[static_cast<size_t>(i)] : QVariant();
}

QString TMitglieder::Text(const QString &feld) const
{
    return AnzeigeText(ArtVon(feld), Feld(feld));
}

// The order of the checks matters. MG_Nr is never editable. A value equal to the stored one only
// drops any pending change. Only after that does SpeicherWert convert the value and check it
// against the field's type and width.
bool TMitglieder::SetzeFeld(const QString &feld, const QVariant &wert)
{
    const int i = FeldIndex(feld);
    if (!m_offen || i < 0)
        return false;
    if (feld.compare(QLatin1String("MG_Nr"), Qt::CaseInsensitive) == 0)
        return Ablehnen(QStringLiteral("Die Mitgliedsnummer vergibt das Programm."));
    if (m_zustand == TSatzZustand::Anzeigen && m_zeile < 0)
        return Ablehnen(QStringLiteral("Es ist kein Mitglied ausgewählt."));
    QString fehler;
    QVariant eingabe = wert;
    // IBAN and BIC are kept without blanks, in capitals.
    if ((feld.compare(QLatin1String("IBAN"), Qt::CaseInsensitive) == 0 ||
         feld.compare(QLatin1String("BIC"), Qt::CaseInsensitive) == 0) &&
        wert.typeId() == QMetaType::QString)
        eingabe = KontoText(wert.toString());
    // A field left as it was (or set back to what is stored) is never
    // refused, also when its stored text is longer than the column holds.
    const QVariant imSatz = m_zustand != TSatzZustand::Einfuegen && static_cast<size_t>(i) < m_satz.size()
                                ? m_satz[static_cast<size_t>(i)]
                                : QVariant();
    if (Unveraendert(m_arten[static_cast<size_t>(i)], eingabe, imSatz)) {
        m_geaendert.erase(i);
        return true;
    }
    // SpeicherWert returns the value to store, or nullopt with the reason in fehler; that reason
    // becomes the refusal.
    const auto gespeichert = SpeicherWert(m_arten[static_cast<size_t>(i)], eingabe, m_breiten[static_cast<size_t>(i)],
                                          m_felder.at(i), &fehler);
    if (!gespeichert)
        return Ablehnen(fehler);
    // An unchanged value does not start editing.
    const QVariant bisher = Feld(feld);
    // The converted value is compared as text with what the field shows now, whether pending or
    // stored. A value equal to it, with no pending change, leaves the state untouched.
    const bool gleich = (bisher.isNull() && gespeichert->isNull()) ||
                        (!bisher.isNull() && !gespeichert->isNull() && bisher.toString() == gespeichert->toString());
    if (gleich && m_geaendert.find(i) == m_geaendert.end())
        return true;
    // The first real change turns Anzeigen into Bearbeiten. Einfuegen stays as it is.
    m_geaendert[i] = *gespeichert;
    if (m_zustand == TSatzZustand::Anzeigen)
        SetzeZustand(TSatzZustand::Bearbeiten);
    return true;
}

// Starts editing explicitly. It is refused when there is no current row, and does nothing while
// already editing or inserting.
bool TMitglieder::Bearbeiten()
{
    if (!m_offen)
        return false;
    if (m_zustand == TSatzZustand::Anzeigen) {
        if (m_zeile < 0)
            return false;
        SetzeZustand(TSatzZustand::Bearbeiten);
    }
    return true;
}

// Only a changed IBAN is checked, so a member saved earlier with a wrong IBAN is not warned about
// again on each save. The name in the message uses the pending values where they were changed.
QString TMitglieder::IbanWarnung() const
{
    const auto iban = m_geaendert.find(FeldIndex(QStringLiteral("IBAN")));
    if (iban == m_geaendert.end() || !IbanFalsch(iban->second.toString()))
        return {};
    const auto wert = [this](const QString &feld) {
        const auto neu = m_geaendert.find(FeldIndex(feld));
        return (neu != m_geaendert.end() ? neu->second : Feld(feld)).toString();
    };
    return IbanFalschMeldung(iban->second.toString(), wert(QStringLiteral("MName")), wert(QStringLiteral("Vorname")));
}

// Saving while only showing succeeds and does nothing, and the VorSpeichern hook can veto the
// save. The warning is built here, before the pending changes are cleared.
bool TMitglieder::Speichern()
{
    if (m_zustand == TSatzZustand::Anzeigen)
        return true;
    if (VorSpeichern && !VorSpeichern())
        return false;
    // A wrong IBAN is saved as typed (nothing typed is lost) and the user
    // is told, so that it is corrected before the billing run.
    const QString warnung = IbanWarnung();
    if (m_zustand == TSatzZustand::Bearbeiten) {
        const int nr = m_liste.MGNr(m_zeile);
        // Edit mode with nothing pending writes nothing, but it still returns to Anzeigen below.
        if (!m_geaendert.empty()) {
            QStringList setze;
            db::TParameter parameter{{QStringLiteral(":nr"), nr}};
            for (const auto &[i, wert] : m_geaendert) {
                // Parameters are named by field index (:f3 for field 3), so each name is unique
                // within the statement.
                const QString p = QStringLiteral(":f%1").arg(i);
                setze << QStringLiteral("\"%1\" = %2").arg(m_felder.at(i), p);
                parameter.emplace_back(p, wert);
            }
            try {
                db::Ausfuehren(m_db,
                               QStringLiteral("UPDATE Mitglieder SET %1 WHERE MG_Nr = :nr").arg(setze.join(QStringLiteral(", "))),
                               parameter);
            } catch (const db::TDatenbankFehler &f) {
                return Ablehnen(QStringLiteral("Die Änderungen am Mitglied wurden nicht gespeichert: ") + f.Text());
            }
            // The record takes over the written values, so it matches the table without being read
            // again.
            for (const auto &[i, wert] : m_geaendert)
                m_satz[static_cast<size_t>(i)] = wert;
        }
        m_geaendert.clear();
        // The grid row reads the member again, since any list column may have changed.
        m_liste.ZeileVergessen(nr);
        SetzeZustand(TSatzZustand::Anzeigen);
        if (!warnung.isEmpty())
            emit Warnung(warnung);
        return true;
    }

    // A new member: its number is the highest + 1, read inside the write
    // transaction of its row, so two programs never give one number twice.
    int nr = 0;
    try {
        // The write lock at once: the number read stays free until the commit.
        db::TTransaktion t(m_db, db::TTransaktion::Schreiben);
        // Example: a highest number of 57 gives 58, and an empty table gives 0 + 1 = 1. The result
        // can differ from the m_neueNummer shown during input when rows were added meanwhile.
        nr = db::Wert(m_db, QStringLiteral("SELECT COALESCE(MAX(MG_Nr), 0) + 1 FROM Mitglieder")).value_or(1).toInt();
        QStringList spalten{QStringLiteral("MG_Nr")};
        QStringList platz{QStringLiteral(":nr")};
        db::TParameter parameter{{QStringLiteral(":nr"), nr}};
        // Only the fields typed for the new member are listed; the INSERT leaves the other columns
        // to the table's defaults.
        for (const auto &[i, wert] : m_geaendert) {
            const QString p = QStringLiteral(":f%1").arg(i);
            spalten << QLatin1Char('"') + m_felder.at(i) + QLatin1Char('"');
            platz << p;
            parameter.emplace_back(p, wert);
        }
        db::Ausfuehren(m_db,
                       QStringLiteral("INSERT INTO Mitglieder (%1) VALUES (%2)")
                           .arg(spalten.join(QStringLiteral(", ")), platz.join(QStringLiteral(", "))),
                       parameter);
        t.Commit();
    } catch (const db::TDatenbankFehler &f) {
        return Ablehnen(QStringLiteral("Das neue Mitglied wurde nicht gespeichert: ") + f.Text());
    }
    m_geaendert.clear();
    // The new member is appended at the end of the list whatever the order, becomes the current
    // row and is read back from the table.
    m_liste.Anhaengen(nr);
    m_zeile = m_liste.ZeileVon(nr);
    SatzLesen();
    SetzeZustand(TSatzZustand::Anzeigen);
    emit NachBewegung();
    if (!warnung.isEmpty())
        emit Warnung(warnung);
    return true;
}

void TMitglieder::Abbrechen()
{
    if (m_zustand == TSatzZustand::Anzeigen)
        return;
    // The member shown again is the stored one: a cancelled new member's
    // empty fields or cancelled changes must not stay in the record, where a
    // later change would be saved over that member.
    SatzLesen();
    SetzeZustand(TSatzZustand::Anzeigen);
    emit NachBewegung();
}

// Pending edits are saved first. The list is read again ordered by number, so the expected number
// is the last row's number + 1; for example, numbers up to 57 give 58. The current row stays on
// the member shown before, or moves to the last row when there was none. The order by MG_Nr stays
// in place afterwards.
bool TMitglieder::NeuesMitglied()
{
    if (!m_offen || !VerlassenErlaubt())
        return false;
    const int bisher = MGNr();
    if (!ListeLesen(QStringLiteral("MG_Nr"), false))
        return false;
    m_zeile = m_liste.ZeileVon(bisher);
    if (m_zeile < 0 && Anzahl() > 0)
        m_zeile = Anzahl() - 1;
    m_neueNummer = Anzahl() > 0 ? m_liste.MGNr(Anzahl() - 1) + 1 : 1;
    // The record is emptied, so no field of the member shown before carries over into the new one.
    m_satz.assign(static_cast<size_t>(m_felder.size()), QVariant());
    m_geaendert.clear();
    SetzeZustand(TSatzZustand::Einfuegen);
    emit NachBewegung();
    return true;
}

// Deleting during input only cancels it. Otherwise, in one transaction, the members paying
// together with this one are collected, their ZusammenmitMgNr is set to 0 and the member is
// deleted. The collected names go to nunAllein when it is given.
bool TMitglieder::MitgliedLoeschen(QStringList *nunAllein)
{
    if (!m_offen)
        return false;
    if (m_zustand == TSatzZustand::Einfuegen) {
        Abbrechen();
        return true;
    }
    if (m_zeile < 0)
        return false;
    const int nr = m_liste.MGNr(m_zeile);
    // Collects entries of the form "MName, Vorname (Nr. n)", ordered by name and then by number.
    QStringList allein;
    try {
        db::TTransaktion t(m_db);
        const db::TParameter parameter{{QStringLiteral(":nr"), nr}};
        // The member itself is left out of the collected names even if it points to itself. The
        // UPDATE below still clears its own link before the delete.
        for (const QSqlRecord &r : db::Zeilen(m_db,
                                              QStringLiteral("SELECT MG_Nr, MName, Vorname FROM Mitglieder "
                                                             "WHERE ZusammenmitMgNr = :nr AND MG_Nr <> :nr "
                                                             "ORDER BY ") +
                                                  SortiertextOrdnung({QStringLiteral("MName"),
                                                                      QStringLiteral("Vorname")}) +
                                                  QStringLiteral(", MG_Nr"),
                                              parameter))
            allein << QStringLiteral("%1, %2 (Nr. %3)")
                          .arg(r.value(1).toString(), r.value(2).toString(), r.value(0).toString());
        db::Ausfuehren(m_db, QStringLiteral("UPDATE Mitglieder SET ZusammenmitMgNr = 0 WHERE ZusammenmitMgNr = :nr"),
                       parameter);
        db::Ausfuehren(m_db, QStringLiteral("DELETE FROM Mitglieder WHERE MG_Nr = :nr"), parameter);
        t.Commit();
    } catch (const db::TDatenbankFehler &f) {
        return Ablehnen(QStringLiteral("Das Mitglied wurde nicht gelöscht: ") + f.Text());
    }
    if (nunAllein)
        *nunAllein = allein;
    // The row index is taken before the removal. The next member moves into that row, or the last
    // member is shown when the deleted one was last; for example, deleting row 9 of 10 goes to row
    // 8.
    const int zeile = m_zeile;
    m_liste.Entfernen(nr);
    m_geaendert.clear();
    // Pending edits of the deleted member are discarded without saving.
    m_zustand = TSatzZustand::Anzeigen;
    return Bewegen(std::min(zeile, Anzahl() - 1));
}

// Pending edits are saved first, and the member shown stays shown at its new row. The record is
// read again only when that member is no longer in the list; otherwise m_satz stays as it was
// read.
bool TMitglieder::Ordnen(const QString &feld, bool absteigend)
{
    if (!m_offen)
        return false;
    if (m_zustand != TSatzZustand::Anzeigen && !Speichern())
        return false;
    const int bisher = MGNr();
    if (!ListeLesen(feld, absteigend))
        return false;
    const int zeile = m_liste.ZeileVon(bisher);
    m_zeile = zeile >= 0 ? zeile : (Anzahl() > 0 ? 0 : -1);
    if (zeile < 0)
        SatzLesen();
    emit NachBewegung();
    return true;
}

// Works only while nothing is pending. Reads the list again in the last order, then the current
// record. A member gone meanwhile is replaced by the first row.
bool TMitglieder::Neulesen()
{
    if (!m_offen || m_zustand != TSatzZustand::Anzeigen)
        return false;
    const int bisher = MGNr();
    if (!ListeLesen(m_ordnung, m_absteigend))
        return false;
    const int zeile = m_liste.ZeileVon(bisher);
    m_zeile = zeile >= 0 ? zeile : (Anzahl() > 0 ? 0 : -1);
    SatzLesen();
    emit NachBewegung();
    return true;
}

// Pictures are read one at a time on demand and never through the cursor's fields. Only the three
// picture column names pass the check, and that name is put into the SQL text.
QByteArray TMitglieder::Bild(const QString &spalte) const
{
    if (!m_offen || !IstBildSpalte(spalte) || m_zustand == TSatzZustand::Einfuegen || m_zeile < 0)
        return {};
    try {
        const auto wert = db::Wert(m_db, QStringLiteral("SELECT %1 FROM Mitglieder WHERE MG_Nr = :nr").arg(spalte),
                                   {{QStringLiteral(":nr"), m_liste.MGNr(m_zeile)}});
        // No row or a NULL value gives an empty array.
        return wert ? wert->toByteArray() : QByteArray();
    } catch (const db::TDatenbankFehler &) {
        return {};
    }
}

// Pending edits are saved first. An empty array stores NULL, which removes the picture. The grid
// row is then read again so that its "(Bild)" flag follows.
bool TMitglieder::BildSpeichern(const QString &spalte, const QByteArray &daten)
{
    if (!m_offen || !IstBildSpalte(spalte))
        return false;
    if (m_zustand != TSatzZustand::Anzeigen && !Speichern())
        return false;
    if (m_zeile < 0)
        return Ablehnen(QStringLiteral("Es ist kein Mitglied ausgewählt."));
    const int nr = m_liste.MGNr(m_zeile);
    try {
        db::Ausfuehren(m_db, QStringLiteral("UPDATE Mitglieder SET %1 = :bild WHERE MG_Nr = :nr").arg(spalte),
                       {{QStringLiteral(":bild"), daten.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>())
                                                                  : QVariant(daten)},
                        {QStringLiteral(":nr"), nr}});
    } catch (const db::TDatenbankFehler &f) {
        return Ablehnen(QStringLiteral("Das Bild wurde nicht gespeichert: ") + f.Text());
    }
    m_liste.ZeileVergessen(nr);
    return true;
}

} // namespace orvo
