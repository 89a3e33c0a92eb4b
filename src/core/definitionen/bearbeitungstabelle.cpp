/*
 * Implements a definition table edited in a grid, and the table model that serves it.
 * TGelesenModell reads each column's text width whenever a table is set and hands it out under
 * kTextBreiteRolle. TBearbeitungsTabelle keeps its model in manual-submit mode, so edits stay in
 * the model. Uebernehmen runs pruefen, the follow-up changes and submitAll in one transaction,
 * then reads the rows again with Oeffnen and finds the cursor row by its values. Schliessen ends
 * an edit by saving or dropping it, Verwerfen by dropping it. Geaenderte and
 * UeberMarkenUmschreiben let derived tables carry renamed values into other tables.
 */
#include "core/definitionen/bearbeitungstabelle.h"

#include "platform/sql.h"
#include "platform/textbreite.h"

#include <QSqlError>

#include <algorithm>

namespace orvo {

// The widths are collected in the order of record(), so index i of m_breiten is model column i.
void TGelesenModell::setTable(const QString &tabelle)
{
    QSqlTableModel::setTable(tabelle);
    m_breiten.clear();
    const QSqlRecord felder = record();
    // Any database error leaves m_breiten empty, so data() then answers 0 (no limit) for every
    // column.
    try {
        for (int i = 0; i < felder.count(); ++i)
            m_breiten.push_back(db::TextBreite(database(), tabelle, felder.fieldName(i)));
    } catch (const db::TDatenbankFehler &) {
        // Without the widths the cells take any length; the table still works.
        m_breiten.clear();
    }
}

QVariant TGelesenModell::data(const QModelIndex &index, int role) const
{
    // An invalid index, or a column past the collected widths, gets 0.
    if (role == kTextBreiteRolle)
        return index.isValid() && index.column() < static_cast<int>(m_breiten.size())
                   ? m_breiten[static_cast<std::size_t>(index.column())]
                   : 0;
    return QSqlTableModel::data(index, role);
}

TBearbeitungsTabelle::TBearbeitungsTabelle(QSqlDatabase db, IUserDialogs &dialoge,
                                           std::unique_ptr<QSqlTableModel> modell, const QString &mehrzahl)
    : m_db(db), m_dialoge(dialoge), m_modell(std::move(modell)), m_mehrzahl(mehrzahl)
{
    // Manual submit keeps every edit in the model until submitAll or revertAll; Geaendert,
    // Uebernehmen and Verwerfen all rely on this.
    m_modell->setEditStrategy(QSqlTableModel::OnManualSubmit);
}

TBearbeitungsTabelle::~TBearbeitungsTabelle() = default;

bool TBearbeitungsTabelle::Oeffnen()
{
    if (m_modell->select()) {
        // Loads the remaining batches, so rowCount covers the whole table for ZeileMitWerten and
        // Geaenderte.
        while (m_modell->canFetchMore())
            m_modell->fetchMore();
        return true;
    }
    m_dialoge.MessageDlg(QStringLiteral("Die %1 können nicht gelesen werden: %2").arg(m_mehrzahl, m_modell->lastError().text()),
                         MsgType::Error, mbOK);
    return false;
}

bool TBearbeitungsTabelle::Uebernehmen(int *zeile)
{
    if (!Geaendert())
        return true;
    // The cursor row is remembered only when it lies within the rows. Its record is taken now,
    // before the write and the new read replace the rows.
    const bool merken = zeile && *zeile >= 0 && *zeile < m_modell->rowCount();
    const QSqlRecord aktuell = merken ? m_modell->record(*zeile) : QSqlRecord();
    // A nullopt and an empty reason from pruefen both let the write go ahead.
    QString fehler = pruefen().value_or(QString());
    if (fehler.isEmpty()) {
        try {
            db::TTransaktion t(m_db);
            // The follow-up changes run inside the same transaction, before the rows are written.
            // If they throw, the catch below skips Commit.
            if (const std::function<void()> folgen = folgeaenderungen())
                folgen();
            if (m_modell->submitAll())
                t.Commit();
            else
                fehler = db::Fehler(m_db, m_modell->lastError(), m_modell->query().lastQuery()).Text();
        } catch (const db::TDatenbankFehler &e) {
            fehler = e.Text();
        }
    }
    if (fehler.isEmpty()) {
        // Reads the rows again, so new rows show the ids they were given. The result of Oeffnen is
        // not checked here.
        Oeffnen();
        if (merken)
            *zeile = ZeileMitWerten(aktuell, *zeile);
        return true;
    }
    m_dialoge.MessageDlg(QStringLiteral("Die Änderungen der %1 konnten nicht gespeichert werden: %2\n"
                                        "Es wurde nichts gespeichert.")
                             .arg(m_mehrzahl, fehler),
                         MsgType::Error, mbOK);
    return false;
}

// Returns the first row whose fields match every non-null field of `gesucht` as text; a field the
// row lacks fails the match. A new row's null id is skipped, so the row is found by its other
// values. With no match and 5 rows, vorher 7 gives 4; an empty table gives -1.
int TBearbeitungsTabelle::ZeileMitWerten(const QSqlRecord &gesucht, int vorher) const
{
    for (int z = 0; z < m_modell->rowCount(); ++z) {
        const QSqlRecord r = m_modell->record(z);
        bool gleich = true;
        for (int f = 0; f < gesucht.count() && gleich; ++f) {
            if (gesucht.isNull(f))
                continue;
            const int i = r.indexOf(gesucht.fieldName(f));
            gleich = i >= 0 && r.value(i).toString() == gesucht.value(f).toString();
        }
        if (gleich)
            return z;
    }
    return std::min(vorher, m_modell->rowCount() - 1);
}

std::vector<std::pair<QString, QString>> TBearbeitungsTabelle::Geaenderte(const QString &feld) const
{
    std::vector<std::pair<QString, QString>> paare;
    // The cast is unchecked: the model must really be a TGelesenModell.
    const auto &modell = static_cast<const TGelesenModell &>(*m_modell);
    const int spalte = modell.fieldIndex(feld);
    for (int z = 0; z < modell.rowCount(); ++z) {
        // The table model marks rows to delete with "!" and new rows with "*".
        const QString kennung = modell.headerData(z, Qt::Vertical).toString();
        if (kennung == QLatin1String("!") || kennung == QLatin1String("*"))
            continue;
        const QString alt = modell.Gelesen(z).value(feld).toString().trimmed();
        const QString neu = modell.data(modell.index(z, spalte), Qt::EditRole).toString().trimmed();
        // "LG" to "lg" differs only in case and is not reported. A value that was empty, or became
        // empty, is not reported either.
        if (!alt.isEmpty() && !neu.isEmpty() && alt.compare(neu, Qt::CaseInsensitive) != 0)
            paare.emplace_back(alt, neu);
    }
    return paare;
}

void TBearbeitungsTabelle::UeberMarkenUmschreiben(const std::vector<std::pair<QString, QString>> &paare,
                                                  const std::function<void(const QString &, const QString &)> &umschreiben)
{
    // Each mark is the control character 0x01 followed by the pair's index. Example: for
    // (A,B),(B,A), the first pass makes A into mark 0 and B into mark 1, the second makes mark 0
    // into B and mark 1 into A. Renaming directly would turn A into B and then both into A.
    const auto marke = [](std::size_t i) { return QStringLiteral("\x01%1").arg(i); };
    for (std::size_t i = 0; i < paare.size(); ++i)
        umschreiben(paare[i].first, marke(i));
    for (std::size_t i = 0; i < paare.size(); ++i)
        umschreiben(marke(i), paare[i].second);
}

void TBearbeitungsTabelle::Verwerfen()
{
    m_modell->revertAll();
}

bool TBearbeitungsTabelle::Schliessen()
{
    if (!Geaendert())
        return true;
    // Yes: the result of Uebernehmen decides whether the window may close. No: the changes are
    // dropped and closing goes on.
    if (m_dialoge.MessageDlg(QStringLiteral("Änderungen speichern ?"), MsgType::Confirmation, mbYes | mbNo)
        == MsgResult::Yes)
        return Uebernehmen();
    Verwerfen();
    return true;
}

} // namespace orvo
