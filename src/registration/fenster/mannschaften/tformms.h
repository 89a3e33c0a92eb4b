#pragma once
// "Mannschaftsmeldung": the teams of a team discipline as a tree. Clubs are
// dragged from the club list into the tree (a new team of that club),
// starters from the starter list onto a team (a new member). Renaming,
// deleting, saving and discarding go through TMannschaftsmeldung.
#include "platform/dialogs.h"
#include "registration/mannschaften/mannschaftsmeldung.h"

#include <QDialog>
#include <QPersistentModelIndex>
#include <QPointer>

#include <optional>

class QAbstractItemView;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvo {

class TFormTeiln;
class TFormVerein;

class TFormMs : public QDialog {
    Q_OBJECT
public:
    TFormMs(TMannschaftsmeldung &logik, IUserDialogs &dialoge, QWidget *parent = nullptr);
    ~TFormMs() override;

    // The club list and the starter list the user drags from.
    void SetListen(TFormVerein *vereine, TFormTeiln *starter);
    // Reads the team disciplines and loads the first (the actions stay off
    // without one).
    void Oeffnen();
    // Rebuilds the tree from the logic.
    void BaumFuellen();

    // What a drag from the club list's or the starter list's grid carries:
    // the selected club number or the start number of the current row.
    QMimeData *Ziehdaten(QWidget *quelle) const;
    // Whether the tree takes the data somewhere (what a drag that enters it
    // carries), over the item (clubs anywhere, starters only on a team), and
    // the drop itself.
    bool Nimmt(const QMimeData *daten) const;
    bool Annehmen(const QMimeData *daten, QTreeWidgetItem *ueber) const;
    void Fallenlassen(const QMimeData *daten, QTreeWidgetItem *ueber);

    void NeueMannschaft();
    void NeuerStarter();
    void Loeschen();
    void Umbenennen();
    void Speichern();
    void Verwerfen();
    void Wettbewerbsauswahl();

    QTreeWidget *TreeMannsch = nullptr;
    QLineEdit *EditWettbewerb = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *Panel0 = nullptr;
    QLabel *Panel1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *MannschNeu = nullptr;
    QAction *StarterNeu = nullptr;
    QAction *KnotenLoesch = nullptr;
    QAction *AUmbenennen = nullptr;
    QAction *Savetree = nullptr;
    QAction *cancelchanges = nullptr;
    QAction *Hilfe = nullptr;
    QAction *WettbAusw = nullptr;

    static const QString kVereinDaten;    // mime type of a dragged club
    static const QString kStarterDaten;   // mime type of a dragged starter

protected:
    bool eventFilter(QObject *objekt, QEvent *event) override;
    bool event(QEvent *event) override;
    // Closing (also with Escape) asks "Änderungen speichern?" first.
    void reject() override;

private:
    void aktionen();
    void ziehen(QAbstractItemView *quelle);
    QAbstractItemView *listeVon(QObject *viewport) const;
    int teamVon(QTreeWidgetItem *item) const;
    void listenZurueck();

    TMannschaftsmeldung &m_logik;
    IUserDialogs &m_dialoge;
    QPointer<TFormVerein> m_vereine;
    QPointer<TFormTeiln> m_starter;
    // The owners of the lists while they are windows of this form.
    std::optional<QPointer<QWidget>> m_vereineEltern;
    std::optional<QPointer<QWidget>> m_starterEltern;
    bool m_laden = false;
    bool m_offen = false;
    // The press on a list's row that a drag starts from.
    QPointer<QAbstractItemView> m_druckListe;
    QPersistentModelIndex m_druckZeile;
    QPoint m_druck;
};

} // namespace orvo
