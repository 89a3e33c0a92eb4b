/*
 * Edits table DISZIP through TWaffenModell, which shows the column Aktiv as a check box over the
 * stored yes/no value (db::JaNein, db::JaNeinWert). TWaffenTabelle appends active rows, asks
 * before removing one, checks every remaining row before the changes are taken over, and hands the
 * base class a function that moves Starter, Wettk and bouletten rows to a renamed abbreviation.
 * Columns are found through kFelder by Spalte, so the order of the enum, kFelder and kTitel must
 * stay the same.
 */
#include "core/waffen/waffentabelle.h"

#include "platform/sql.h"

#include <QSqlError>
#include <QSqlRecord>

#include <set>

namespace orvo {

namespace {
const char *const kFelder[] = {"ABKUERZUNG", "Bezeichnung", "Aktiv"};
const char *const kTitel[] = {"Abkürzung", "Bezeichnung", "Aktiv"};
// Upper limits on the trimmed abbreviation and the name, checked in pruefen.
constexpr int kAbkuerzungBreite = 8;
constexpr int kBezeichnungBreite = 40;
} // namespace

TWaffenModell::TWaffenModell(QObject *parent, const QSqlDatabase &db) : TGelesenModell(parent, db) {}

bool TWaffenModell::istAktivSpalte(const QModelIndex &index) const
{
    // The Aktiv column is looked up by field name on each call; an invalid index never matches.
    return index.isValid() && index.column() == fieldIndex(QStringLiteral("Aktiv"));
}

QVariant TWaffenModell::data(const QModelIndex &index, int role) const
{
    if (istAktivSpalte(index)) {
        // The check state is derived from the stored edit value on each read.
        if (role == Qt::CheckStateRole)
            return db::JaNein(QSqlTableModel::data(index, Qt::EditRole)) ? Qt::Checked : Qt::Unchecked;
        // Only the box is shown; the stored value stays the edit value, which
        // the table model also takes to find the row again when it writes.
        if (role == Qt::DisplayRole)
            return QVariant();
    }
    return TGelesenModell::data(index, role);
}

bool TWaffenModell::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (istAktivSpalte(index)) {
        // In the Aktiv column only a change of the check state is taken; an edit through any other
        // role returns false.
        if (role != Qt::CheckStateRole)
            return false;
        // The table model writes only into editable cells.
        m_setzend = true;
        // The value is compared with Qt::Checked as an int; any other state stores "no".
        const bool ok = QSqlTableModel::setData(index, db::JaNeinWert(value.toInt() == Qt::Checked), Qt::EditRole);
        m_setzend = false;
        return ok;
    }
    return QSqlTableModel::setData(index, value, role);
}

bool TWaffenModell::ZumLoeschen(int zeile) const
{
    // The table model marks a row it will delete with "!" in its row header.
    return QSqlTableModel::headerData(zeile, Qt::Vertical, Qt::DisplayRole).toString() == QLatin1String("!");
}

Qt::ItemFlags TWaffenModell::flags(const QModelIndex &index) const
{
    // Outside a write the Aktiv cell is not editable but user-checkable, so a view toggles it
    // through CheckStateRole and never opens a text editor.
    if (istAktivSpalte(index) && !m_setzend)
        return (QSqlTableModel::flags(index) & ~Qt::ItemIsEditable) | Qt::ItemIsUserCheckable;
    return QSqlTableModel::flags(index);
}

TWaffenTabelle::TWaffenTabelle(QSqlDatabase db, IUserDialogs &dialoge)
    : TBearbeitungsTabelle(db, dialoge, std::make_unique<TWaffenModell>(nullptr, db), QStringLiteral("Waffen"))
{
    m_modell->setTable(QStringLiteral("DISZIP"));
}

QStringList TWaffenTabelle::Spaltentitel()
{
    QStringList titel;
    for (const char *t : kTitel)
        titel << QString::fromUtf8(t);
    return titel;
}

int TWaffenTabelle::ModellSpalte(Spalte s) const
{
    return m_modell->fieldIndex(QString::fromLatin1(kFelder[s]));
}

int TWaffenTabelle::Neu()
{
    // The new row's index is the row count before the insert; with 5 rows the new row is 5.
    const int zeile = m_modell->rowCount();
    m_modell->insertRow(zeile);
    // Set through the model's own setData with CheckStateRole, so it takes the m_setzend path and
    // the new weapon starts out active.
    m_modell->setData(m_modell->index(zeile, ModellSpalte(Aktiv)), Qt::Checked, Qt::CheckStateRole);
    return zeile;
}

bool TWaffenTabelle::Loeschen(int zeile)
{
    // An index outside the rows is refused without asking.
    if (zeile < 0 || zeile >= m_modell->rowCount())
        return false;
    const QString abk = m_modell->data(m_modell->index(zeile, ModellSpalte(Abkuerzung))).toString().trimmed();
    QString frage = QStringLiteral("Waffe \"%1\" löschen?").arg(abk);
    try {
        // Counts the starters whose weapon equals the trimmed abbreviation, ignoring case.
        const auto starter = db::Wert(m_db, QStringLiteral("SELECT count(*) FROM Starter WHERE Waffe = :w COLLATE NOCASE"),
                                      {{QStringLiteral(":w"), abk}});
        // An empty abbreviation is not counted. With 3 starters the question gains the line "3
        // Starter sind mit dieser Waffe angemeldet."
        if (!abk.isEmpty() && starter && starter->toLongLong() > 0)
            frage += QStringLiteral("\n%1 Starter sind mit dieser Waffe angemeldet.").arg(starter->toLongLong());
    } catch (const db::TDatenbankFehler &) {
        // Without the count the question is asked as it is.
    }
    if (m_dialoge.MessageDlg(frage, MsgType::Confirmation, mbOK | mbCancel) != MsgResult::Ok)
        return false;
    m_modell->removeRow(zeile);
    return true;
}

std::optional<QString> TWaffenTabelle::pruefen() const
{
    std::set<QString> vergeben;
    for (int z = 0; z < m_modell->rowCount(); ++z) {
        // Rows marked for deletion are skipped, so removing "LG" and adding a new "LG" in the same
        // round passes.
        if (static_cast<const TWaffenModell &>(*m_modell).ZumLoeschen(z))
            continue;
        // The abbreviation is trimmed before each check, so " LG " is length 2 and equals "LG".
        // The name is checked as stored, untrimmed.
        const QString abk = m_modell->data(m_modell->index(z, ModellSpalte(Abkuerzung))).toString().trimmed();
        const QString bez = m_modell->data(m_modell->index(z, ModellSpalte(Bezeichnung))).toString();
        if (abk.isEmpty())
            return QStringLiteral("Zeile %1: Die Abkürzung der Waffe fehlt.").arg(z + 1);
        if (abk.size() > kAbkuerzungBreite)
            return QStringLiteral("Zeile %1: Die Abkürzung \"%2\" ist länger als %3 Zeichen.")
                .arg(z + 1)
                .arg(abk)
                .arg(kAbkuerzungBreite);
        if (bez.size() > kBezeichnungBreite)
            return QStringLiteral("Zeile %1: Die Bezeichnung ist länger als %2 Zeichen.").arg(z + 1).arg(kBezeichnungBreite);
        // The set keys are upper case, so "lg" and "LG" collide; the message names the later row's
        // spelling. Row-level errors of an earlier row are reported before a duplicate found in a
        // later row.
        if (!vergeben.insert(abk.toUpper()).second)
            return QStringLiteral("Die Abkürzung \"%1\" ist mehrfach vergeben.").arg(abk);
    }
    return std::nullopt;
}

std::function<void()> TWaffenTabelle::folgeaenderungen() const
{
    const std::vector<std::pair<QString, QString>> umbenannt = Geaenderte(QString::fromLatin1(kFelder[Abkuerzung]));
    // Without a changed abbreviation no follow-up work is returned.
    if (umbenannt.empty())
        return {};
    // The database handle and the list are captured by value, so the function can still run after
    // this object is gone.
    return [db = m_db, umbenannt] {
        UeberMarkenUmschreiben(umbenannt, [&db](const QString &von, const QString &nach) {
            const db::TParameter p{{QStringLiteral(":von"), von}, {QStringLiteral(":nach"), nach}};
            // COLLATE NOCASE also matches rows that wrote the abbreviation in another case.
            db::Ausfuehren(db, QStringLiteral("UPDATE Starter SET Waffe = :nach WHERE Waffe = :von COLLATE NOCASE"), p);
            db::Ausfuehren(db, QStringLiteral("UPDATE Wettk SET Waffe = :nach WHERE Waffe = :von COLLATE NOCASE"), p);
            // A start-ticket row left over under the new abbreviation (no
            // weapon had it) gives way to the renamed weapon's own row.
            db::Ausfuehren(db,
                           QStringLiteral("DELETE FROM bouletten WHERE waffe = :nach COLLATE NOCASE AND EXISTS "
                                          "(SELECT 1 FROM bouletten b WHERE b.klasse = bouletten.klasse "
                                          "AND b.waffe = :von COLLATE NOCASE)"),
                           p);
            // Must run after the DELETE above: otherwise a klasse would end up with two rows under
            // the new abbreviation.
            db::Ausfuehren(db, QStringLiteral("UPDATE bouletten SET waffe = :nach WHERE waffe = :von COLLATE NOCASE"), p);
        });
    };
}

} // namespace orvo
