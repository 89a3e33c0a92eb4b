#pragma once
// "Disziplinen - Sortieren": evaluates the checked disciplines into their
// rankings. The check list offers every discipline not locked for sorting,
// those with new results first and checked; the date filter restricts the
// results counted; "Automatisch sortieren in" repeats the run every ten
// minutes. The bottom panel shows the discipline selected in the list.
//
// A run goes step by step (one discipline, or one poll of a special-sort
// program) on the event loop, so the window stays responsive; its actions
// are disabled and the hourglass shows until it ends.
#include "core/settings/setupdat.h"
#include "platform/dialogs.h"
#include "results/auswertung/sortierlauf.h"
#include "results/auswertung/sortierliste.h"

#include <QDialog>
#include <QSqlDatabase>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QStatusBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvo {

class TSanduhr;
class TFdatumfilter;

class TFSortieren : public QDialog {
    Q_OBJECT
public:
    TFSortieren(std::function<QSqlDatabase()> verbindung, const TSetupdat &setupdat, IUserDialogs &dialoge,
                QWidget *parent = nullptr);
    ~TFSortieren() override;

    // "Refresh": rebuilds the check list.
    void RefreshExecute();
    // "Sortieren": starts a run over the checked disciplines.
    void NurSortieren1Click();
    bool Laeuft() const { return m_lauf != nullptr; }

    // The team evaluation of team disciplines (MannschaftWerten unless set
    // otherwise; empty: team disciplines are refused by name).
    void SetMannschaftWertung(TMannschaftWertung wertung) { m_mannschaftWertung = std::move(wertung); }
    // For tests: the clock of the stamps, the start of special-sort programs.
    void SetLaufOptionen(std::function<QDateTime()> jetzt, TProgrammStart programmStarten);

    // The result lists (set by the program): "Ausdrucke" / "Ergebnisliste"
    // shows them with the lists of the checked disciplines ticked; "Vorschau"
    // evaluates the first checked discipline and previews one of its print
    // definitions (a menu when it has several). Both show once set.
    void SetErgebnislisten(std::function<void(const std::vector<int> &disziplinen)> listen,
                           std::function<void(int wbdId)> vorschau);
    void VorschauKlick();
    void ErgebnislisteKlick();
    QMenu *PopupMenu1 = nullptr;        // the print definitions of "Vorschau"
    QAction *Ergebnisliste1 = nullptr;  // "Ausdrucke" / "Ergebnisliste"

    const TDatumFilter &Datumsfilter() const { return m_filter; }
    void Alle(bool markiert);

    QTreeWidget *ListView1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QCheckBox *AutoSortieren = nullptr;
    QTimer *Timer1 = nullptr;
    QAction *ARefresh = nullptr;
    QAction *ASortieren = nullptr;
    QAction *AVorschau = nullptr;   // shown with the result lists
    QAction *ADrucken = nullptr;    // hidden: no action of its own
    QAction *AHilfe = nullptr;
    QAction *ASchliessen = nullptr;
    QMenu *MenuAusdrucke = nullptr; // shown with the result lists
    QLineEdit *DBTitel = nullptr;
    QLineEdit *DBSortierung = nullptr;
    QLineEdit *DBZeitstempel = nullptr;
    QCheckBox *DBMannschaft = nullptr;
    QCheckBox *DBAlleKlassen = nullptr;
    QStatusBar *StatusBar1 = nullptr;   // progress of the run
    QStatusBar *StatusBar2 = nullptr;   // hints of the controls

    // The date dialog (created when first needed).
    TFdatumfilter &Datumfilter();

signals:
    void SortierungBeendet();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    void reject() override;

private:
    void weiter();
    void laufEnde();
    void aktionen(bool frei);
    void status(const QString &text);
    void darstellen(QTreeWidgetItem *item);
    void auswahlZeigen();
    void datumGewaehlt(int zeile);
    void tick();
    void autoUmschalten(bool an);
    std::vector<TSortierEintrag> eintraege() const;

    std::function<QSqlDatabase()> m_verbindung;
    const TSetupdat &m_setupdat;
    IUserDialogs &m_dialoge;
    TMannschaftWertung m_mannschaftWertung;
    std::function<QDateTime()> m_jetzt;
    TProgrammStart m_programmStarten;

    bool m_aktualisiert = false;
    bool m_fuellen = false;
    TDatumFilter m_filter;
    int m_letzteDatumZeile = 0;
    TAutoSortierung m_auto;
    // Kept with the window, so that the next run finds the series rows in
    // their page caches.
    TLeseVerbindungen m_leser;
    std::unique_ptr<TSortierLauf> m_lauf;
    std::unique_ptr<TSanduhr> m_sanduhr;
    std::unique_ptr<TFdatumfilter> m_datumfilter;
    std::function<void(const std::vector<int> &)> m_ergebnislisten;
    std::function<void(int)> m_listeVorschau;
};

} // namespace orvo
