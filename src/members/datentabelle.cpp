/*
 * A table model over one database table, described by a TTabellenDefinition. The visible columns
 * (Spalten) followed by the extra fields (Weitere) form one field list, and each cached row holds
 * its key plus one value per field. Oeffnen reads the text widths and then calls Neuladen, which
 * reads the lookup lists and the rows; with a Master column only the rows of the value set by
 * SetzeMaster are read. Setzen converts, checks and writes a stored row's cell at once. A new row
 * stays in memory as the last row until Speichern inserts it. Refusals and database errors are
 * kept in m_fehler and announced through Abgelehnt.
 */
#include "members/datentabelle.h"

#include "platform/sql.h"
#include "platform/textbreite.h"

namespace orvo {

namespace {

// Column and table names of a definition are fixed texts of the program;
// they are quoted, since some contain blanks ("Alter von").
QString Name(const QString &name)
{
    // rowid is returned bare, whatever its case; every other name is quoted with embedded quotes
    // doubled, so "a"b" becomes "a""b".
    if (name.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0)
        return name;
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

} // namespace

// Field index i below Spalten.size() is the visible column i; higher indexes are the extra fields
// in Weitere's order. m_breite has one width per field, m_nachschlag one list per visible column.
TDatenTabelle::TDatenTabelle(TTabellenDefinition definition, QObject *parent)
    : QAbstractTableModel(parent), m_def(std::move(definition))
{
    for (const TSpalte &s : m_def.Spalten)
        m_felder << s.Feld;
    for (const auto &w : m_def.Weitere)
        m_felder << w.first;
    m_breite.assign(static_cast<size_t>(m_felder.size()), 0);
    m_nachschlag.resize(m_def.Spalten.size());
}

// Case-insensitive linear search; with duplicate names the first field wins, and an unknown name
// gives -1.
int TDatenTabelle::FeldIndex(const QString &feld) const
{
    for (int i = 0; i < m_felder.size(); ++i)
        if (m_felder.at(i).compare(feld, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TDatenTabelle::Spalte(const QString &feld) const
{
    const int i = FeldIndex(feld);
    // An extra field gives -1, and so does an unknown name, since -1 is below the column count.
    return i < static_cast<int>(m_def.Spalten.size()) ? i : -1;
}

// Precondition: 0 <= i < number of fields; there is no range check.
TFeldArt TDatenTabelle::ArtVon(int i) const
{
    if (i < static_cast<int>(m_def.Spalten.size()))
        return m_def.Spalten[static_cast<size_t>(i)].Art;
    return m_def.Weitere[static_cast<size_t>(i) - m_def.Spalten.size()].second;
}

QString TDatenTabelle::TitelVon(int i) const
{
    if (i < static_cast<int>(m_def.Spalten.size()))
        return m_def.Spalten[static_cast<size_t>(i)].Titel;
    // An extra field has no title, so its field name stands in messages.
    return m_felder.at(i);
}

// Returns false so that callers can refuse with `return Ablehnen(...)`.
bool TDatenTabelle::Ablehnen(const QString &grund)
{
    m_fehler = grund;
    emit Abgelehnt(grund);
    return false;
}

bool TDatenTabelle::Oeffnen(const QSqlDatabase &db)
{
    m_db = db;
    m_offen = true;
    try {
        // Only text fields get a width from the database; others get 0. If reading a width fails,
        // the error is kept and loading still goes on. Fields not yet reached keep the width they
        // had before.
        for (int i = 0; i < m_felder.size(); ++i)
            m_breite[static_cast<size_t>(i)] =
                ArtVon(i) == TFeldArt::Text ? db::TextBreite(m_db, m_def.Tabelle, m_felder.at(i)) : 0;
    } catch (const db::TDatenbankFehler &f) {
        m_fehler = f.Text();
    }
    return Neuladen();
}

void TDatenTabelle::Schliessen()
{
    // Clears everything inside one reset. With m_offen false, Neuladen and SetzeMaster do nothing
    // until the next Oeffnen.
    beginResetModel();
    m_zeilen.clear();
    m_neu.reset();
    m_offen = false;
    m_master = QVariant();
    m_aktuell = -1;
    m_db = QSqlDatabase();
    endResetModel();
}

void TDatenTabelle::NachschlagLesen()
{
    for (size_t s = 0; s < m_def.Spalten.size(); ++s) {
        const TSpalte &spalte = m_def.Spalten[s];
        // Each list is rebuilt from scratch, ordered by the shown text; Auswahl hands out this
        // order. A database error escapes to the caller.
        m_nachschlag[s].clear();
        if (!spalte.IstNachschlag())
            continue;
        for (const QSqlRecord &r :
             db::Zeilen(m_db, QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %2")
                                  .arg(Name(spalte.NachschlagId), Name(spalte.NachschlagAnzeige),
                                       Name(spalte.NachschlagTabelle))))
            m_nachschlag[s].emplace_back(r.value(0), r.value(1).toString());
    }
}

bool TDatenTabelle::ZeilenLesen()
{
    m_zeilen.clear();
    // A table tied to a master with no master value chosen shows no rows and sends no query.
    if (!m_def.Master.isEmpty() && (m_master.isNull() || !m_master.isValid()))
        return true;
    QStringList spalten{Name(m_def.Schluessel)};
    for (const QString &f : m_felder)
        spalten << Name(f);
    // The query column 0 is the key, and field i is query column i + 1. Ordnung is appended as
    // given, unquoted.
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(spalten.join(QStringLiteral(", ")), Name(m_def.Tabelle));
    db::TParameter parameter;
    if (!m_def.Master.isEmpty()) {
        sql += QStringLiteral(" WHERE %1 = :master").arg(Name(m_def.Master));
        parameter.emplace_back(QStringLiteral(":master"), m_master);
    }
    if (!m_def.Ordnung.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + m_def.Ordnung;
    QSqlQuery q = db::Ausfuehren(m_db, sql, parameter);
    while (q.next()) {
        TZeile z;
        z.schluessel = q.value(0);
        z.werte.reserve(static_cast<size_t>(m_felder.size()));
        for (int i = 0; i < m_felder.size(); ++i)
            z.werte.push_back(q.value(i + 1));
        m_zeilen.push_back(std::move(z));
    }
    return true;
}

bool TDatenTabelle::Neuladen()
{
    if (!m_offen)
        return false;
    // The current row stays current by its key: rows read again may stand
    // in another order.
    const QVariant aktuell = Schluessel(m_aktuell);
    beginResetModel();
    m_neu.reset();
    bool ok = true;
    try {
        NachschlagLesen();
        ZeilenLesen();
    } catch (const db::TDatenbankFehler &f) {
        m_zeilen.clear();
        m_fehler = f.Text();
        ok = false;
    }
    // For example, if current row 5 has key 42 and key 42 now stands at row 2, row 2 becomes
    // current. If the key is gone and 5 is past the new end, the first row becomes current, or -1
    // when the table is empty. No AktuelleZeileGewechselt is emitted here.
    if (const int zeile = ZeileVon(aktuell); zeile >= 0)
        m_aktuell = zeile;
    if (m_aktuell >= static_cast<int>(m_zeilen.size()))
        m_aktuell = m_zeilen.empty() ? -1 : 0;
    endResetModel();
    if (!ok)
        emit Abgelehnt(m_fehler);
    return ok;
}

bool TDatenTabelle::SetzeMaster(const QVariant &wert)
{
    if (!m_offen)
        return false;
    // A pending new row is saved under the old master first; if that is refused, the master stays
    // as it was.
    if (m_neu && !Speichern())
        return false;
    m_master = wert;
    beginResetModel();
    m_neu.reset();
    bool ok = true;
    try {
        // Only the rows are read again; the lookup lists are those of the last Neuladen.
        ZeilenLesen();
    } catch (const db::TDatenbankFehler &f) {
        m_zeilen.clear();
        m_fehler = f.Text();
        ok = false;
    }
    // The first row of the new master becomes current, or -1 when the master has no rows.
    m_aktuell = m_zeilen.empty() ? -1 : 0;
    endResetModel();
    emit AktuelleZeileGewechselt(m_aktuell);
    if (!ok)
        emit Abgelehnt(m_fehler);
    return ok;
}

int TDatenTabelle::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // The pending new row, if any, is counted as the last row, at index m_zeilen.size().
    return static_cast<int>(m_zeilen.size()) + (m_neu ? 1 : 0);
}

int TDatenTabelle::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_def.Spalten.size());
}

QString TDatenTabelle::NachschlagText(int spalte, const QVariant &id) const
{
    if (id.isNull() || !id.isValid())
        return {};
    // Ids compare as 64-bit numbers; an id that is not in the list shows as empty text.
    for (const auto &[schluessel, name] : m_nachschlag[static_cast<size_t>(spalte)])
        if (schluessel.toLongLong() == id.toLongLong())
            return name;
    return {};
}

QVariant TDatenTabelle::Wert(int zeile, const QString &feld) const
{
    const int i = FeldIndex(feld);
    if (i < 0)
        return {};
    // The new row is checked first, because its index m_zeilen.size() lies past the stored rows.
    if (IstNeueZeile(zeile))
        return m_neu->werte[static_cast<size_t>(i)];
    if (zeile < 0 || zeile >= static_cast<int>(m_zeilen.size()))
        return {};
    return m_zeilen[static_cast<size_t>(zeile)].werte[static_cast<size_t>(i)];
}

QVariant TDatenTabelle::Schluessel(int zeile) const
{
    if (zeile < 0 || zeile >= static_cast<int>(m_zeilen.size()))
        return {};
    return m_zeilen[static_cast<size_t>(zeile)].schluessel;
}

int TDatenTabelle::ZeileVon(const QVariant &schluessel) const
{
    if (schluessel.isNull() || !schluessel.isValid())
        return -1;
    // Keys are numbers (ids) or texts (a fee level's letter); a text key
    // compares without regard to case, as the database does.
    bool zahl = false;
    const qlonglong nummer = schluessel.toLongLong(&zahl);
    for (size_t i = 0; i < m_zeilen.size(); ++i) {
        const QVariant &k = m_zeilen[i].schluessel;
        bool auchZahl = false;
        const qlonglong n = k.toLongLong(&auchZahl);
        // Both sides compare as numbers when both convert, so 7 matches "7"; otherwise they
        // compare as text without case, so "b" matches "B".
        if (zahl && auchZahl ? n == nummer
                             : k.toString().compare(schluessel.toString(), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

QVariant TDatenTabelle::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= static_cast<int>(m_def.Spalten.size()))
        return {};
    const TSpalte &spalte = m_def.Spalten[static_cast<size_t>(index.column())];
    const QVariant wert = Wert(index.row(), spalte.Feld);
    if (role == Qt::DisplayRole) {
        if (spalte.IstNachschlag())
            return NachschlagText(index.column(), wert);
        return AnzeigeText(spalte.Art, wert);
    }
    if (role == Qt::EditRole) {
        // A lookup column edits with the raw id, not the shown name; Umwandeln accepts either.
        if (spalte.IstNachschlag())
            return wert;
        return EditText(spalte.Art, wert);
    }
    // A text cell takes no more than its column holds.
    if (role == kTextBreiteRolle)
        return spalte.IstNachschlag() ? 0 : m_breite[static_cast<size_t>(index.column())];
    if (role == Qt::TextAlignmentRole && !spalte.IstNachschlag() && (spalte.Art == TFeldArt::Betrag || spalte.Art == TFeldArt::Zahl ||
                                          spalte.Art == TFeldArt::Ganzzahl))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TDatenTabelle::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < static_cast<int>(m_def.Spalten.size()))
        return m_def.Spalten[static_cast<size_t>(section)].Titel;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TDatenTabelle::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Precondition: the column is a valid visible column; the index is used without a range check.
    if (!m_def.Spalten[static_cast<size_t>(index.column())].NurLesen)
        f |= Qt::ItemIsEditable;
    return f;
}

std::vector<std::pair<QVariant, QString>> TDatenTabelle::Auswahl(int spalte) const
{
    // Returns a copy; a column outside the visible range gives an empty list.
    if (spalte < 0 || spalte >= static_cast<int>(m_nachschlag.size()))
        return {};
    return m_nachschlag[static_cast<size_t>(spalte)];
}

std::optional<QVariant> TDatenTabelle::Umwandeln(int i, const QVariant &wert)
{
    if (i < static_cast<int>(m_def.Spalten.size())) {
        const TSpalte &spalte = m_def.Spalten[static_cast<size_t>(i)];
        // An empty or blank lookup value becomes a NULL integer.
        if (spalte.IstNachschlag()) {
            if (wert.isNull() || !wert.isValid() || wert.toString().trimmed().isEmpty())
                return QVariant(QMetaType::fromType<int>());
            for (const auto &[id, name] : m_nachschlag[static_cast<size_t>(i)]) {
                // A text value is matched against the shown names, trimmed and without case; any
                // other value is matched against the ids as numbers.
                if (wert.typeId() == QMetaType::QString ? name.compare(wert.toString().trimmed(), Qt::CaseInsensitive) == 0
                                                        : id.toLongLong() == wert.toLongLong())
                    return id;
            }
            Ablehnen(QStringLiteral("\"%1\" gibt es als %2 nicht.").arg(wert.toString(), spalte.Titel));
            return std::nullopt;
        }
    }
    QString fehler;
    // Every other value is converted by its field kind within the column width; the refusal text
    // comes back in `fehler`.
    auto ergebnis = SpeicherWert(ArtVon(i), wert, m_breite[static_cast<size_t>(i)], TitelVon(i), &fehler);
    if (!ergebnis)
        Ablehnen(fehler);
    return ergebnis;
}

bool TDatenTabelle::Setzen(int zeile, const QString &feld, const QVariant &wert)
{
    const int i = FeldIndex(feld);
    // An unknown field or a closed table is refused silently, without Abgelehnt.
    if (i < 0 || !m_offen)
        return false;
    if (i < static_cast<int>(m_def.Spalten.size()) && m_def.Spalten[static_cast<size_t>(i)].NurLesen)
        return false;
    // A cell left as it was changes nothing and is never refused, also when
    // its stored text is longer than the column holds.
    const bool nachschlag = i < static_cast<int>(m_def.Spalten.size()) && m_def.Spalten[static_cast<size_t>(i)].IstNachschlag();
    const bool vorhanden = IstNeueZeile(zeile) || (zeile >= 0 && zeile < static_cast<int>(m_zeilen.size()));
    // The unchanged test runs before conversion, so an over-long stored text that is left as it
    // was is not refused for its length. Lookup columns skip it and compare after conversion
    // instead.
    if (vorhanden && !nachschlag && Unveraendert(ArtVon(i), wert, Wert(zeile, m_felder.at(i))))
        return true;
    const auto gespeichert = Umwandeln(i, wert);
    if (!gespeichert)
        return false;
    // A value handed over unchanged (an editor left as it was) changes
    // nothing: an untouched new row stays untouched.
    const QVariant bisher = Wert(zeile, m_felder.at(i));
    // After conversion, two NULLs or two equal texts count as unchanged, so nothing is written and
    // an untouched new row keeps geaendert false.
    if ((IstNeueZeile(zeile) || (zeile >= 0 && zeile < static_cast<int>(m_zeilen.size()))) &&
        ((bisher.isNull() && gespeichert->isNull()) ||
         (!bisher.isNull() && !gespeichert->isNull() && bisher.toString() == gespeichert->toString())))
        return true;
    // A required visible column refuses NULL; extra fields have no required flag.
    if (i < static_cast<int>(m_def.Spalten.size()) && m_def.Spalten[static_cast<size_t>(i)].Pflicht &&
        gespeichert->isNull())
        return Ablehnen(QStringLiteral("\"%1\" darf nicht leer sein.").arg(TitelVon(i)));
    // An extra field has no column, so its change is reported from column 0.
    const int spalte = i < static_cast<int>(m_def.Spalten.size()) ? i : 0;
    // A new row only records the value and is marked changed; it reaches the database in
    // Speichern.
    if (IstNeueZeile(zeile)) {
        m_neu->werte[static_cast<size_t>(i)] = *gespeichert;
        m_neu->geaendert = true;
        emit dataChanged(index(zeile, 0), index(zeile, columnCount() - 1));
        return true;
    }
    if (zeile < 0 || zeile >= static_cast<int>(m_zeilen.size()))
        return false;
    TZeile &z = m_zeilen[static_cast<size_t>(zeile)];
    try {
        // The cell update and the dependent updates commit together or not at all.
        db::TTransaktion t(m_db);
        db::Ausfuehren(m_db,
                       QStringLiteral("UPDATE %1 SET %2 = :wert WHERE %3 = :schluessel")
                           .arg(Name(m_def.Tabelle), Name(m_felder.at(i)), Name(m_def.Schluessel)),
                       {{QStringLiteral(":wert"), *gespeichert}, {QStringLiteral(":schluessel"), z.schluessel}});
        // The rows that named the old value follow it, unless another row of
        // this table still carries the old value (or the new one is empty).
        const bool neuLeer = gespeichert->isNull() || gespeichert->toString().trimmed().isEmpty();
        const bool bisherLeer = bisher.isNull() || bisher.toString().trimmed().isEmpty();
        // Dependent rows follow only when both the old and the new value are non-empty.
        if (!neuLeer && !bisherLeer)
            for (const TFolge &f : m_def.Folgen) {
                if (f.Feld.compare(m_felder.at(i), Qt::CaseInsensitive) != 0)
                    continue;
                // This runs after this row's own update, so the NOT EXISTS no longer sees the
                // edited row. For example, changing level "A" to "C" renames "A" to "C" in the
                // dependent table unless another row here still holds "A".
                db::Ausfuehren(m_db,
                               QStringLiteral("UPDATE %1 SET %2 = :neu WHERE %2 = :alt AND NOT EXISTS "
                                              "(SELECT 1 FROM %3 WHERE %4 = :alt)")
                                   .arg(Name(f.Tabelle), Name(f.Spalte), Name(m_def.Tabelle), Name(f.Feld)),
                               {{QStringLiteral(":neu"), *gespeichert}, {QStringLiteral(":alt"), bisher}});
            }
        t.Commit();
    } catch (const db::TDatenbankFehler &f) {
        return Ablehnen(QStringLiteral("Die Änderung von \"%1\" wurde nicht gespeichert: %2").arg(TitelVon(i), f.Text()));
    }
    // The cache is updated only after the commit; when the edited field is the key itself, the
    // cached key follows so later updates find the row.
    z.werte[static_cast<size_t>(i)] = *gespeichert;
    if (m_felder.at(i).compare(m_def.Schluessel, Qt::CaseInsensitive) == 0)
        z.schluessel = *gespeichert;
    emit dataChanged(index(zeile, spalte), index(zeile, columnCount() - 1));
    return true;
}

bool TDatenTabelle::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() >= static_cast<int>(m_def.Spalten.size()))
        return false;
    // Only EditRole writes; the column's field name is used as it stands.
    return Setzen(index.row(), m_def.Spalten[static_cast<size_t>(index.column())].Feld, value);
}

void TDatenTabelle::SetzeAktuelleZeile(int zeile)
{
    // Clamps only from above; with no rows the current row becomes -1.
    if (zeile >= rowCount())
        zeile = rowCount() - 1;
    // The signal is sent only on a real change.
    if (zeile == m_aktuell)
        return;
    m_aktuell = zeile;
    emit AktuelleZeileGewechselt(zeile);
}

int TDatenTabelle::ZeileAnfuegen()
{
    // Only one new row can exist at a time; a second call returns its index.
    if (m_neu)
        return static_cast<int>(m_zeilen.size());
    TZeilenWerte vorgabe;
    if (m_def.Vorbelegung)
        m_def.Vorbelegung(vorgabe);
    TNeu neu;
    neu.werte.resize(static_cast<size_t>(m_felder.size()));
    for (int i = 0; i < m_felder.size(); ++i) {
        neu.werte[static_cast<size_t>(i)] = NullWert(ArtVon(i));
        // Each field starts at the null value of its kind; a Vorbelegung pair overrides it by name
        // without case, and the last matching pair wins.
        for (const auto &[feld, wert] : vorgabe)
            if (feld.compare(m_felder.at(i), Qt::CaseInsensitive) == 0)
                neu.werte[static_cast<size_t>(i)] = wert;
    }
    const int zeile = static_cast<int>(m_zeilen.size());
    beginInsertRows(QModelIndex(), zeile, zeile);
    // The defaults do not set geaendert, so a new row the user never touches is discarded by
    // Speichern.
    m_neu = std::move(neu);
    endInsertRows();
    return zeile;
}

void TDatenTabelle::NeueZeileVerwerfen()
{
    if (!m_neu)
        return;
    const int zeile = static_cast<int>(m_zeilen.size());
    beginRemoveRows(QModelIndex(), zeile, zeile);
    m_neu.reset();
    endRemoveRows();
    // If the current row was the discarded one, the last remaining row becomes current.
    if (m_aktuell >= rowCount())
        SetzeAktuelleZeile(rowCount() - 1);
}

bool TDatenTabelle::Speichern()
{
    if (!m_neu)
        return true;
    if (!m_neu->geaendert) {
        NeueZeileVerwerfen();
        return true;
    }
    for (size_t s = 0; s < m_def.Spalten.size(); ++s) {
        const TSpalte &spalte = m_def.Spalten[s];
        const QVariant &w = m_neu->werte[s];
        // Value index s equals field index s for visible columns, so this checks the required
        // visible columns only.
        if (spalte.Pflicht && (w.isNull() || !w.isValid() || w.toString().trimmed().isEmpty()))
            return Ablehnen(QStringLiteral("Die neue Zeile wurde nicht gespeichert: \"%1\" fehlt.").arg(spalte.Titel));
    }
    QStringList spalten;
    QStringList platz;
    db::TParameter parameter;
    if (!m_def.Master.isEmpty()) {
        if (m_master.isNull() || !m_master.isValid())
            return Ablehnen(QStringLiteral("Die neue Zeile wurde nicht gespeichert: kein Mitglied gewählt."));
        // The master column is filled from m_master, and a field of the same name is skipped below
        // so the column is not named twice.
        spalten << Name(m_def.Master);
        platz << QStringLiteral(":master");
        parameter.emplace_back(QStringLiteral(":master"), m_master);
    }
    for (int i = 0; i < m_felder.size(); ++i) {
        if (m_felder.at(i).compare(m_def.Master, Qt::CaseInsensitive) == 0)
            continue;
        const QString p = QStringLiteral(":f%1").arg(i);
        spalten << Name(m_felder.at(i));
        platz << p;
        parameter.emplace_back(p, m_neu->werte[static_cast<size_t>(i)]);
    }
    QVariant schluessel;
    try {
        QSqlQuery q = db::Ausfuehren(m_db,
                                     QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(Name(m_def.Tabelle), spalten.join(QStringLiteral(", ")),
                                              platz.join(QStringLiteral(", "))),
                                     parameter);
        // lastInsertId is the new row's row id; a definition with another key reads that key back
        // by row id. If nothing comes back, the row id is kept.
        schluessel = q.lastInsertId();
        if (m_def.Schluessel.compare(QLatin1String("rowid"), Qt::CaseInsensitive) != 0) {
            // The key as the table holds it (the row id is the key of an
            // autoincrement column).
            const auto k = db::Wert(m_db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = :r")
                                              .arg(Name(m_def.Schluessel), Name(m_def.Tabelle)),
                                    {{QStringLiteral(":r"), schluessel}});
            if (k)
                schluessel = *k;
        }
    } catch (const db::TDatenbankFehler &f) {
        return Ablehnen(QStringLiteral("Die neue Zeile wurde nicht gespeichert: ") + f.Text());
    }
    TZeile z;
    z.schluessel = schluessel;
    z.werte = std::move(m_neu->werte);
    m_neu.reset();
    // The new row becomes the last stored row at the same index, so the row count does not change
    // and dataChanged is enough.
    m_zeilen.push_back(std::move(z));
    const int zeile = static_cast<int>(m_zeilen.size()) - 1;
    emit dataChanged(index(zeile, 0), index(zeile, columnCount() - 1));
    emit NeueZeileGespeichert(zeile);
    return true;
}

bool TDatenTabelle::ZeileLoeschen(int zeile)
{
    if (IstNeueZeile(zeile)) {
        NeueZeileVerwerfen();
        return true;
    }
    if (zeile < 0 || zeile >= static_cast<int>(m_zeilen.size()))
        return false;
    try {
        // The delete runs without a transaction; the row leaves the model only after the database
        // has accepted it.
        db::Ausfuehren(m_db, QStringLiteral("DELETE FROM %1 WHERE %2 = :schluessel")
                                 .arg(Name(m_def.Tabelle), Name(m_def.Schluessel)),
                       {{QStringLiteral(":schluessel"), m_zeilen[static_cast<size_t>(zeile)].schluessel}});
    } catch (const db::TDatenbankFehler &f) {
        return Ablehnen(QStringLiteral("Die Zeile wurde nicht gelöscht: ") + f.Text());
    }
    beginRemoveRows(QModelIndex(), zeile, zeile);
    m_zeilen.erase(m_zeilen.begin() + zeile);
    endRemoveRows();
    // The signal is sent even when the current index did not change.
    if (m_aktuell >= rowCount())
        m_aktuell = rowCount() - 1;
    emit AktuelleZeileGewechselt(m_aktuell);
    return true;
}

QByteArray TDatenTabelle::BlobLesen(int zeile, const QString &spalte) const
{
    // Only columns listed in Blobs can be read. Their bytes are fetched by key on demand rather
    // than kept in the cached rows, and any failure gives empty bytes.
    if (!m_def.Blobs.contains(spalte, Qt::CaseInsensitive) || zeile < 0 || zeile >= static_cast<int>(m_zeilen.size()))
        return {};
    try {
        const auto wert = db::Wert(m_db,
                                   QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :schluessel")
                                       .arg(Name(spalte), Name(m_def.Tabelle), Name(m_def.Schluessel)),
                                   {{QStringLiteral(":schluessel"), m_zeilen[static_cast<size_t>(zeile)].schluessel}});
        return wert ? wert->toByteArray() : QByteArray();
    } catch (const db::TDatenbankFehler &) {
        return {};
    }
}

bool TDatenTabelle::BlobSchreiben(int zeile, const QString &spalte, const QByteArray &daten)
{
    if (!m_def.Blobs.contains(spalte, Qt::CaseInsensitive))
        return false;
    if (IstNeueZeile(zeile)) {
        // The new row is saved first, with something in it.
        m_neu->geaendert = true;
        if (!Speichern())
            return false;
    }
    if (zeile < 0 || zeile >= static_cast<int>(m_zeilen.size()))
        return Ablehnen(QStringLiteral("Das Bild wurde nicht gespeichert: keine Zeile gewählt."));
    try {
        db::Ausfuehren(m_db,
                       QStringLiteral("UPDATE %1 SET %2 = :bild WHERE %3 = :schluessel")
                           .arg(Name(m_def.Tabelle), Name(spalte), Name(m_def.Schluessel)),
                       {{QStringLiteral(":bild"),
                         daten.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(daten)},
                        {QStringLiteral(":schluessel"), m_zeilen[static_cast<size_t>(zeile)].schluessel}});
    } catch (const db::TDatenbankFehler &f) {
        return Ablehnen(QStringLiteral("Das Bild wurde nicht gespeichert: ") + f.Text());
    }
    return true;
}

} // namespace orvo
