#pragma once
// The age and sex classes of the competition (table Klasse) as an editable
// table: rows ordered by Kennzahl, changes kept until they are taken over
// ("Übernehmen") or dropped ("Abbrechen"); closing with changes asks.
#include "platform/dialogs.h"

#include <QSqlDatabase>
#include <QSqlTableModel>

#include <memory>

namespace orvo {

class TKlassenTabelle {
public:
    TKlassenTabelle(QSqlDatabase db, IUserDialogs &dialoge);

    // The columns shown, in order.
    enum Spalte { Kennzahl, Kurzb, Bezeichnung, Geschlecht, AlterVon, AlterBis };
    static QStringList Spaltennamen();
    // The model's column of a shown column.
    int ModellSpalte(Spalte s) const;

    QSqlTableModel &Modell() { return *m_modell; }
    // Reads the rows again (changes not taken over are dropped). False with a message.
    bool Oeffnen();
    // A new row before `zeile` (at the end when -1); its Kennzahl is 0. The new row's index.
    int Neu(int zeile = -1);
    // Marks the row to be deleted when the changes are taken over.
    void Loeschen(int zeile);
    // Are there changes not taken over?
    bool Geaendert() const { return m_modell->isDirty(); }
    // "Übernehmen": writes every change in one transaction. False with a
    // message (nothing written, the changes stay).
    bool Uebernehmen();
    // "Abbrechen": drops every change.
    void Verwerfen();
    // Closing: with changes asks "Änderungen speichern ?"; Yes takes them
    // over, No drops them. False when the window must stay open (the changes
    // could not be written).
    bool Schliessen();

private:
    QSqlDatabase m_db;
    IUserDialogs &m_dialoge;
    std::unique_ptr<QSqlTableModel> m_modell;
};

} // namespace orvo
