#pragma once
// "Ergebnislisten", "Urkunden", "Sonderlisten": the print definitions of one
// kind with check boxes; the ticked ones (the selected one when none is
// ticked) are previewed, printed or saved as PDF or RTF with the ranking of
// their discipline. Everything it does is TRanglisten's.
#include "platform/dialogs.h"
#include "results/listen/ranglisten.h"

#include <QDialog>

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QListView;
class QMenu;
class QStackedWidget;
class QStandardItemModel;
class QToolButton;
class QTreeView;

namespace orvo {

class TReportDesignerFormAl;

// "Liste bearbeiten" for one definition: the program's designer bound to
// the definition's design ("Speichern" writes it back), with the wizard
// context of its discipline, shown modally; the binding is released
// afterwards. False when the definition is missing.
bool DefinitionBearbeiten(TReportDesignerFormAl &designer, TRanglisten &logik, int wbdId);

class TFRanglisten : public QDialog {
    Q_OBJECT
public:
    TFRanglisten(TRanglisten &logik, IUserDialogs &dialoge, QWidget *parent = nullptr);

    TRanglisten &Logik() { return m_logik; }
    int Listenart() const { return m_logik.Listenart; }
    void SetListenart(int art) { m_logik.Listenart = art; }

    // Reloads the list ("Aktualisieren"; also when the form is shown, unless
    // the activation is detached).
    void ARefreshExecute();
    // Ticks the lists of a discipline.
    void ListenDerDisziplinMarkieren(int wbId);
    // The sorting form shows the form with the lists it ticked: no reload.
    void SetAktivierungAbgehaengt(bool abgehaengt) { m_aktivierungAus = abgehaengt; }
    // Output of the ticked lists: 0 print, 1 preview, 2 PDF, 3 RTF.
    void ListenAusgeben(int modus);

    // "Liste bearbeiten" of each ticked list (the selected one when none is
    // ticked); the button shows once the program sets it.
    void SetListeBearbeiten(std::function<void(int wbdId)> bearbeiten);
    void ListenBearbeiten();

    // "Druckereinstellung": the program's printer setup (set by the program).
    std::function<void(QWidget *parent)> Druckereinstellung;

    // Controls.
    QLabel *Panel1 = nullptr;
    QStandardItemModel *Modell = nullptr;
    QStackedWidget *Ansichten = nullptr;
    QTreeView *ListView1 = nullptr;       // "Detail"
    QListView *ListView1Symbole = nullptr;  // "Liste", "icons", "g_icons"
    QAction *AZurueck = nullptr, *ARefresh = nullptr, *AVorschau = nullptr, *ADrucken = nullptr, *APdf = nullptr,
            *ARtf = nullptr, *ABearbeiten = nullptr, *AHilfe = nullptr;
    QCheckBox *CheckBoxExport = nullptr;   // "Exportfile öffnen"
    QMenu *MenuDatei = nullptr, *MenuMarkieren = nullptr, *MenuAnsicht = nullptr;
    QAction *Druckereinstellung1 = nullptr, *Schliessen1 = nullptr, *AlleMarkieren1 = nullptr,
            *AlleMarkierungenAufheben1 = nullptr, *Detail1 = nullptr, *Liste1 = nullptr, *Icons1 = nullptr,
            *GIcons1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Fuellen();
    void Uebernehmen();          // ticks and selection from the view into the logic
    void Ansicht(int art);       // 0 report, 1 list, 2 small icons, 3 large icons

    TRanglisten &m_logik;
    IUserDialogs &m_dialoge;
    bool m_aktivierungAus = false;
    bool m_fuellen = false;
    std::function<void(int)> m_bearbeiten;
};

} // namespace orvo
