#pragma once
// The start tickets per weapon and class (table bouletten) as an editable
// table: which design of qrdesigns a festival-mode ticket of a weapon and
// class prints, its price and the class name the day statistics show.
// Every weapon of DISZIP with every class of Klasse has a row: the missing
// ones are added when the table is opened (design 0, price 0).
//
//   TBoulettenTabelle t(db, dialoge);
//   t.Ergaenzen(); t.Oeffnen(); ...; t.Uebernehmen();
#include "core/definitionen/bearbeitungstabelle.h"

#include <QSqlDatabase>

#include <optional>

namespace orvo {

class TBoulettenTabelle : public TBearbeitungsTabelle {
public:
    TBoulettenTabelle(QSqlDatabase db, IUserDialogs &dialoge);

    // The columns shown, in order.
    enum Spalte { Waffe, Klasse, Design, Preis, Klassenname };
    static QStringList Spaltentitel();
    int ModellSpalte(Spalte s) const;
    QSqlTableModel &Modell() { return *m_modell; }

    // Adds a row for every weapon and class without one, in one
    // transaction: design 0, price 0, the class's name. The number of rows
    // added; nullopt (with a message) when the database fails.
    std::optional<int> Ergaenzen();

    // The first reason the rows cannot be stored: a design number that is
    // no design of qrdesigns (0 = none), a negative price.
    std::optional<QString> Pruefen() const { return pruefen(); }

protected:
    std::optional<QString> pruefen() const override;
};

} // namespace orvo
