#pragma once
// The age and sex classes of the competition (table Klasse) as an editable
// table: rows ordered by Kennzahl, changes kept until they are taken over
// ("Übernehmen") or dropped ("Abbrechen"); closing with changes asks.
#include "core/definitionen/bearbeitungstabelle.h"

#include <QSqlDatabase>
#include <QSqlTableModel>

#include <memory>

namespace orvo {

class TKlassenTabelle : public TBearbeitungsTabelle {
public:
    TKlassenTabelle(QSqlDatabase db, IUserDialogs &dialoge);

    // The columns shown, in order.
    enum Spalte { Kennzahl, Kurzb, Bezeichnung, Geschlecht, AlterVon, AlterBis };
    static QStringList Spaltennamen();
    // The model's column of a shown column.
    int ModellSpalte(Spalte s) const;

    QSqlTableModel &Modell() { return *m_modell; }
    // A new row before `zeile` (at the end when -1); its Kennzahl is 0. The new row's index.
    int Neu(int zeile = -1);
    // Marks the row to be deleted when the changes are taken over.
    void Loeschen(int zeile);

protected:
    // Kennzahl and the two ages are whole numbers (or empty).
    std::optional<QString> pruefen() const override;
    // A class whose short name changed keeps what names it by that name:
    // its starters, the class options of disciplines and shooting types,
    // the rest-shooting classes and the start-ticket rows. A class whose
    // number changed keeps its class options.
    std::function<void()> folgeaenderungen() const override;
};

} // namespace orvo
