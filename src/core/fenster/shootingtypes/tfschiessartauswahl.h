#pragma once
// The shooting-type selection dialog "Schießartauswahl" and its two calls.
//
//   QList<int> ids = {3, 7};                         // preselected
//   if (SelectShootingTypes(db, dialoge, ids, AuswahlModusAuswahl, QString(), false, QString()))
//       ...                                          // ids: the chosen DP_IDs
//   int id = 0;
//   if (SelectShootingType(db, dialoge, id, AuswahlModusBearbeiten, true)) ...
//
// Modes: 0 selection (result capture, manual entry, discipline editor),
// 1 combination partners (filtered to one target type), 2 the type to edit
// (no check boxes, double click chooses), 3 lock types.
#include "platform/dialogs.h"
#include "core/shootingtypes/schiessartauswahl.h"

#include <QDialog>
#include <QList>
#include <QSqlDatabase>
#include <QString>

class QAction;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvo {

// Shows the dialog modally. `ids` preselects the items and holds the result
// on OK. `scheibentypFilter` limits the list to one target type (empty: all);
// `gesperrteZeigen` lists locked types too; `hilfethema` is the help topic of
// mode 1. True when the dialog closed with OK.
bool SelectShootingTypes(QSqlDatabase db, IUserDialogs &dialoge, QList<int> &ids, int modus,
                         const QString &scheibentypFilter, bool gesperrteZeigen, const QString &hilfethema,
                         QWidget *parent = nullptr);
// One type: true and the first chosen id when the dialog closed with OK and
// something was chosen.
bool SelectShootingType(QSqlDatabase db, IUserDialogs &dialoge, int &dpId, int modus, bool gesperrteZeigen,
                        QWidget *parent = nullptr);

class TFSchiessartauswahl : public QDialog {
    Q_OBJECT
public:
    TFSchiessartauswahl(QSqlDatabase db, IUserDialogs &dialoge, int modus, const QString &scheibentypFilter,
                        bool gesperrteZeigen, const QString &hilfethema, QList<int> &ids, QWidget *parent = nullptr);

    // Fills the list from the table (keeps the ticks of the caller's list).
    void ListeFuellen();

    // Tool-bar handlers.
    void AuswahlUebernehmen();
    void AuswahlAbbrechen();
    void Zurueck();
    void NeueSchiessart();
    void SchiessartLoeschen();
    void ErgebnisseLoeschen();
    void Hilfe();
    QString Hilfethema() const;

    // Items by DP_ID, for tests and callers.
    QTreeWidgetItem *Eintrag(int dpId) const;
    bool Angehakt(int dpId) const;
    void SetAngehakt(int dpId, bool an);
    bool Geaendert() const { return m_geaendert; }

    QTreeWidget *ListViewSchiesartlist = nullptr;
    QLabel *TitelPanel = nullptr;
    QAction *ZurueckAktion = nullptr;
    QAction *UebernehmenAktion = nullptr;
    QAction *AbbrechenAktion = nullptr;
    QAction *NeuAktion = nullptr;
    QAction *LoeschenAktion = nullptr;
    QAction *ErgebnisseLoeschenAktion = nullptr;

    // Closing by the window frame, Escape or "Zurück": asks what the mode
    // asks after changes.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    IUserDialogs &m_dialoge;
    void eintragDarstellen(QTreeWidgetItem *item);
    std::optional<int> markiert() const;
    bool schliessenPruefen();

    TSchiessartAuswahl m_logik;
    QString m_hilfethema;
    QList<int> &m_ids;
    bool m_geaendert = false;
    bool m_schliessen = false;
    bool m_fuellen = false;
};

} // namespace orvo
