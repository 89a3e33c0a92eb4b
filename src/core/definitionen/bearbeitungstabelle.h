#pragma once
// A small definition table of the competition database edited in a grid:
// changes are kept in the model until they are taken over ("Übernehmen",
// checked first, then written in one transaction) or dropped; closing with
// changes asks "Änderungen speichern ?". The class and weapon tables build
// on it and add their columns and checks.
#include "platform/dialogs.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QSqlTableModel>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orvo {

// A table model that tells the values each row had when it was read, and
// the width of each text column (kTextBreiteRolle) so that a grid's cell
// takes no more than the column holds.
class TGelesenModell : public QSqlTableModel {
public:
    using QSqlTableModel::QSqlTableModel;
    // Without a primary key the whole row as read (empty for a new row).
    QSqlRecord Gelesen(int zeile) const { return primaryValues(zeile); }

    void setTable(const QString &tabelle) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::vector<int> m_breiten;   // by column, 0 = no limit
};

class TBearbeitungsTabelle {
public:
    // `mehrzahl` names the rows in messages ("Klassen", "Waffen").
    TBearbeitungsTabelle(QSqlDatabase db, IUserDialogs &dialoge, std::unique_ptr<QSqlTableModel> modell,
                         const QString &mehrzahl);
    virtual ~TBearbeitungsTabelle();

    // Reads the rows again (changes not taken over are dropped). False with a message.
    bool Oeffnen();
    // Are there changes not taken over?
    bool Geaendert() const { return m_modell->isDirty(); }
    // Checks the rows, then writes every change in one transaction. False
    // with a message: nothing is written and the changes stay.
    // `zeile` (optional): the row the cursor is on; afterwards the row where
    // that row stands once the table was read again (it is found by its
    // values: the rows are read in their order again, a new row gets its id).
    bool Uebernehmen(int *zeile = nullptr);
    // "Abbrechen": drops every change.
    void Verwerfen();
    // Closing: with changes asks "Änderungen speichern ?"; Yes takes them
    // over, No drops them. False when the window must stay open (the changes
    // could not be written).
    bool Schliessen();

protected:
    // The first reason the rows cannot be stored, nullopt when they can.
    virtual std::optional<QString> pruefen() const { return std::nullopt; }
    // Changes of other tables that go with the changed rows, read off the
    // rows before they are written and run in the same transaction just
    // before them (empty when there are none). May throw
    // db::TDatenbankFehler: then nothing is written and the changes stay.
    virtual std::function<void()> folgeaenderungen() const { return {}; }

    // Old and new value of the column `feld` of each stored row whose value
    // changed (trimmed, compared without regard to case, neither empty).
    // Rows marked for deletion and new rows are left out. The model must be
    // a TGelesenModell.
    std::vector<std::pair<QString, QString>> Geaenderte(const QString &feld) const;
    // Calls umschreiben(alt, neu) for each pair, each name through a mark of
    // its own first: names traded between two rows, or one row taking the
    // name another gave up, end up with the right row.
    static void UeberMarkenUmschreiben(const std::vector<std::pair<QString, QString>> &paare,
                                       const std::function<void(const QString &, const QString &)> &umschreiben);

    QSqlDatabase m_db;
    IUserDialogs &m_dialoge;
    std::unique_ptr<QSqlTableModel> m_modell;

private:
    // The row holding the values of `gesucht` (its empty values left out);
    // `vorher` (kept within the rows) when there is none.
    int ZeileMitWerten(const QSqlRecord &gesucht, int vorher) const;

    QString m_mehrzahl;
};

} // namespace orvo
