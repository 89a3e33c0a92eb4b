#pragma once
// The discipline list "Disziplin-Liste Definition": lists the disciplines
// with their sorting lock, creates, deletes and opens them in the editor.
#include "platform/dialogs.h"
#include "core/disciplines/disziplin.h"

#include <QDialog>
#include <QPointer>
#include <QSqlDatabase>

#include <functional>

class QAction;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvo {

class TFDisziDef : public QDialog {
    Q_OBJECT
public:
    TFDisziDef(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge, QWidget *parent = nullptr);

    // Fills the list (on every activation and from the tool bar).
    void Aktualisieren();
    void Bearbeiten();
    void NeueDisziplin();
    void Loeschen();
    void SortierungSperren();

    // Opens the editor for a discipline; the default uses TFDisziDetDef.
    // Returns true when the list must reload.
    using TEditor = std::function<bool(int id)>;
    void SetEditor(TEditor editor) { m_editor = std::move(editor); }

    QTreeWidgetItem *Eintrag(int id) const;

    QTreeWidget *ListView1 = nullptr;
    QStatusBar *StatusBar = nullptr;
    QAction *LpaSetup = nullptr;   // the rest-shooting setup (shown by the program that offers it)
    QAction *LgaSetup = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    IUserDialogs &m_dialoge;
    void darstellen(QTreeWidgetItem *item);
    std::optional<int> markiert() const;

    std::function<QSqlDatabase()> m_verbindung;
    TEditor m_editor;
    bool m_fuellen = false;
};

} // namespace orvo
