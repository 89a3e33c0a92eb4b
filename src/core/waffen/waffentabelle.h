#pragma once
// The weapons a starter registers with (table DISZIP) as an editable table:
// abbreviation, name and the switch "Aktiv" (only active weapons are offered
// at the registration desk). Changes are kept until they are taken over or
// dropped; taking over checks every row first and writes in one transaction.
//
//   TWaffenTabelle t(db, dialoge);
//   if (t.Oeffnen()) { const int z = t.Neu(); ...; t.Uebernehmen(); }
#include "core/definitionen/bearbeitungstabelle.h"

#include <QSqlDatabase>
#include <QSqlTableModel>

#include <memory>
#include <optional>

namespace orvo {

// The rows of DISZIP; "Aktiv" is a check box (stored -1 / 0).
class TWaffenModell : public TGelesenModell {
public:
    TWaffenModell(QObject *parent, const QSqlDatabase &db);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Is the row marked to be deleted when the changes are taken over?
    bool ZumLoeschen(int zeile) const;

private:
    bool istAktivSpalte(const QModelIndex &index) const;
    bool m_setzend = false;
};

class TWaffenTabelle : public TBearbeitungsTabelle {
public:
    TWaffenTabelle(QSqlDatabase db, IUserDialogs &dialoge);

    // The columns shown, in order, with their captions.
    enum Spalte { Abkuerzung, Bezeichnung, Aktiv };
    static QStringList Spaltentitel();
    int ModellSpalte(Spalte s) const;

    TWaffenModell &Modell() { return static_cast<TWaffenModell &>(*m_modell); }
    // A new active weapon at the end; the new row's index.
    int Neu();
    // Asks (naming the starters registered with that weapon) and marks the
    // row to be deleted when the changes are taken over. False when not confirmed.
    bool Loeschen(int zeile);
    // The first reason the rows cannot be stored: an empty or too long
    // abbreviation, a name longer than 40 characters, an abbreviation used
    // twice (case does not count). nullopt when all rows are good.
    std::optional<QString> Pruefen() const { return pruefen(); }

protected:
    std::optional<QString> pruefen() const override;
    // A weapon whose abbreviation changed keeps what names it by it: its
    // starters, the shooting types of that weapon and its start-ticket rows.
    std::function<void()> folgeaenderungen() const override;
};

} // namespace orvo
