#pragma once
// The editors of the member program's small tables: fee levels ("Beitragsstufen"),
// classes ("Klassen"), activity types ("Aktivitäten") and honour types
// ("Ehrungen"). One window class, configured per table: an editable grid on
// the data module's dataset, "Zurück", delete with its question, help, and for
// the activity and honour types the search of all members holding the type.
// Closing saves a pending new row; when the database refuses it (a key twice,
// an empty key) the reason is shown and the window stays open.
#include "members/dm.h"
#include "platform/dialogs.h"

#include <QDialog>

#include <functional>
#include <optional>

class QToolButton;

namespace orvo {

class TDatenGitter;

struct TEditorArt {
    QString Name;            // object name of the window ("TFKlassen")
    QString Titel;           // window title
    QString LoeschHinweis;   // hint of the delete button
    // The question before a row is deleted, from the row's "Bezeichnung".
    std::function<QString(const QString &bezeichnung)> LoeschFrage;
    QString HilfeThema;
    // The member search of a type table; nullopt: no search.
    std::optional<TFilterArt> Suche;
    QString SuchHinweis;
    // The group of the print drop-down's designs.
    QString Druckgruppe;
};

// The four editors.
TEditorArt BeitragsstufenEditor();
TEditorArt KlassenEditor();
TEditorArt AktivitaetenEditor();
TEditorArt EhrungenEditor();

class TFTabellenEditor : public QDialog {
    Q_OBJECT
public:
    TFTabellenEditor(TEditorArt art, TDatenTabelle &tabelle, TDM &dm, IUserDialogs &dialoge,
                     QWidget *parent = nullptr);

    const TEditorArt &Art() const { return m_art; }
    TDatenGitter *Gitter = nullptr;
    QToolButton *ZurueckKnopf = nullptr;
    QToolButton *LoeschenKnopf = nullptr;
    QToolButton *SuchenKnopf = nullptr;   // only with a search
    QToolButton *HilfeKnopf = nullptr;
    QToolButton *DruckKnopf = nullptr;    // shows once bound to the print part

    // Opens modally on fresh rows; true when it ended with a search (the
    // filtered list of the data module then holds the members of the type).
    bool Zeigen();

    // Delete: asks, then deletes the current row (a type goes at every member).
    void ZeileLoeschen();
    // Search: the members of the current type into the filtered list, then
    // closes. Without a stored current row nothing happens (false).
    bool Suchen();

    // Saves what is typed and pending; false (the reason was shown) when refused.
    bool Uebernehmen();

    void done(int ergebnis) override;

private:
    TEditorArt m_art;
    TDatenTabelle &m_tabelle;
    TDM &m_dm;
    IUserDialogs &m_dialoge;
};

} // namespace orvo
