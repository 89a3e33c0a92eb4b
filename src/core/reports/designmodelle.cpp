/*
 * Two table models over the design stores: each Laden replaces the cached row vector inside a
 * model reset, and views read rows, roles and headers from that cache only. The template model
 * lets its single title column be edited while m_freigegeben is set; an edit writes through
 * TVorlagenTabelle and rereads the row, so the cache holds what the database stored. The template
 * model keeps errors as text for LetzterFehler instead of throwing them.
 */
#include "core/reports/designmodelle.h"

#include "platform/sql.h"
#include "platform/textbreite.h"

namespace orvo {

// ---------------------------------------------------------------- templates

TVorlagenModell::TVorlagenModell(QSqlDatabase db, QObject *parent) : QAbstractTableModel(parent), m_db(std::move(db)) {}

void TVorlagenModell::Laden(const QString &sortType)
{
    // The reset brackets the reload so attached views drop their indexes before m_zeilen changes.
    beginResetModel();
    m_filter = sortType;
    try {
        m_zeilen = TVorlagenTabelle(m_db).Liste(sortType);
        // The declared width of Titel is read once per load; data() hands it out for every row
        // under kTextBreiteRolle.
        m_titelBreite = db::TextBreite(m_db, QStringLiteral("Reportvorlagen"), QStringLiteral("Titel"));
        m_fehler.clear();
    } catch (const db::TDatenbankFehler &f) {
        // A failed read shows no rows and keeps the message; a successful load clears any earlier
        // message.
        m_zeilen.clear();
        m_fehler = f.Text();
    }
    endResetModel();
}

int TVorlagenModell::ZeileVon(int id) const
{
    // Linear search over the cached rows; -1 when the id is not loaded, for example when a
    // sort-type filter left it out.
    for (size_t i = 0; i < m_zeilen.size(); ++i)
        if (m_zeilen[i].id == id)
            return static_cast<int>(i);
    return -1;
}

int TVorlagenModell::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(m_zeilen.size());
}

int TVorlagenModell::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant TVorlagenModell::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return Vorlage(index.row()).titel;
    if (role == Qt::ToolTipRole)
        return Vorlage(index.row()).beschreibung;
    if (role == kTextBreiteRolle)
        return m_titelBreite;
    return {};
}

QVariant TVorlagenModell::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 0)
        return QStringLiteral("Titel");
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TVorlagenModell::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // setData checks the same flag, so a write is refused once release is withdrawn even if an
    // editor is still open.
    if (m_freigegeben && index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool TVorlagenModell::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_freigegeben || !index.isValid() || role != Qt::EditRole || index.row() >= rowCount())
        return false;
    TVorlage &v = m_zeilen[static_cast<size_t>(index.row())];
    try {
        TVorlagenTabelle t(m_db);
        // TitelSetzen keeps type and description and cuts the title to the column width; rereading
        // the row puts the stored value into the cache.
        t.TitelSetzen(v.id, value.toString());
        if (const auto neu = t.Vorlage(v.id))
            v = *neu;
    } catch (const db::TDatenbankFehler &f) {
        // On failure the cache keeps the old title and no change is signalled.
        m_fehler = f.Text();
        return false;
    }
    // Emitted also when the reread found no row; then the cache keeps the old values.
    emit dataChanged(index, index);
    return true;
}

// ---------------------------------------------------------------- designs

TDesignModell::TDesignModell(QSqlDatabase db, QObject *parent) : QAbstractTableModel(parent), m_db(std::move(db)) {}

void TDesignModell::Laden()
{
    beginResetModel();
    try {
        // Read errors leave an empty list and, unlike the template model, no message is kept.
        m_zeilen = TDesignTabelle(m_db).Liste();
    } catch (const db::TDatenbankFehler &) {
        m_zeilen.clear();
    }
    endResetModel();
}

int TDesignModell::ZeileVon(int id) const
{
    for (size_t i = 0; i < m_zeilen.size(); ++i)
        if (m_zeilen[i].id == id)
            return static_cast<int>(i);
    return -1;
}

int TDesignModell::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_zeilen.size());
}

int TDesignModell::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant TDesignModell::data(const QModelIndex &index, int role) const
{
    // Display and tooltip give the same text for each column, so a cell cut by the grid can be
    // read in full as a tooltip.
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const TQrDesign &d = Design(index.row());
    switch (index.column()) {
    case 0: return d.bez;
    case 1: return d.gruppe;
    case 2: return d.typ;
    case 3: return d.beschreibung;
    default: return {};
    }
}

QVariant TDesignModell::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles fall back to the base class, which numbers the rows.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case 0: return QStringLiteral("Bezeichnung");
    case 1: return QStringLiteral("Gruppe");
    case 2: return QStringLiteral("Typ");
    case 3: return QStringLiteral("Beschreibung");
    default: return {};
    }
}

} // namespace orvo
