#pragma once
// A small definition table of the competition database edited in a grid:
// changes are kept in the model until they are taken over ("Übernehmen",
// checked first, then written in one transaction) or dropped; closing with
// changes asks "Änderungen speichern ?". The class and weapon tables build
// on it and add their columns and checks.
#include "platform/dialogs.h"

#include <QSqlDatabase>
#include <QSqlTableModel>

#include <functional>
#include <memory>
#include <optional>

namespace orvo {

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
    bool Uebernehmen();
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

    QSqlDatabase m_db;
    IUserDialogs &m_dialoge;
    std::unique_ptr<QSqlTableModel> m_modell;

private:
    QString m_mehrzahl;
};

} // namespace orvo
