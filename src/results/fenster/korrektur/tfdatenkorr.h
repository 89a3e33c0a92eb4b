#pragma once
// Result correction ("FDatenkorr"): the starters, the results of the chosen
// starter and the series of the chosen result, one grid below the other.
// Results are added and deleted, series deleted, added, copied, pasted,
// dragged onto another result and corrected as digits; the series grid can
// be edited and posted. What is written is decided in TDatenkorrektur.
#include "results/korrektur/datenkorrektur.h"

#include <QDialog>
#include <QSqlDatabase>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTableView;

namespace orvo {

class IUserDialogs;
class TFDatkorr2;
class TKorrekturModell;

class TFDatenkorr : public QDialog {
    Q_OBJECT
public:
    TFDatenkorr(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge, QWidget *parent = nullptr);
    ~TFDatenkorr() override;

    TDatenkorrektur &Logik() { return *m_logik; }

    // Seams, set to the real dialogs; tests put in their choice.
    // The shooting-type picker: true and the chosen DP_ID on OK.
    std::function<bool(const QString &ueberschrift, int &dpId)> ScheibenartWaehlen;
    // A popup at a global position; the chosen action or nullptr.
    std::function<QAction *(QMenu &menue, const QPoint &global)> MenueZeigen;
    // The graphic edit of a series on the result's target; unset keeps
    // "Ändern" hidden. Gets the series and the target; true when the shots
    // in `schuesse` are to be written back.
    std::function<bool(const TKorrekturScheibe &scheibe, TSerienSchuesse &schuesse)> GrafischBearbeiten;

    // The digits dialog (created with the window and kept).
    TFDatkorr2 &Ziffern() { return *m_ziffern; }

    // Handlers.
    void StartnrSucheEnter();
    void NachnameEnter();
    void ErgebnisseZeigen();   // double click on a starter
    void Auffrischen();        // "Anzeige auffrischen"
    void NeueSchiessart();
    void SchiessartLoeschen();
    void SerieLoeschen();
    void SerieNeu();
    void SerieKopieren();
    void SerieEinfuegen();
    void ZiffernAendern();     // "Ändern Ziffern", double click on a series
    void GrafischAendern();    // "Ändern"
    bool Posten();             // false when a change was refused
    void Verwerfen();
    // A series dropped on row `zielZeile` of the results grid, with the
    // keys held when the drag began: Shift moves, Ctrl copies, neither asks.
    void SerieAbgelegt(int zielZeile, Qt::KeyboardModifiers tasten, const QPoint &global);

    // The current rows (nullopt without one).
    std::optional<int> Startnummer() const;
    std::optional<int> ErgId() const;
    std::optional<int> SchId() const;
    // Selects a row of a grid (0 starters, 1 results, 2 series).
    void ZeileWaehlen(int grid, int zeile);

    // Controls.
    QLineEdit *Edit1 = nullptr;   // "Startnr.-Suche"
    QLineEdit *Edit2 = nullptr;   // "Nachname"
    QTableView *DBGrid1 = nullptr;
    QTableView *DBGrid2 = nullptr;
    QTableView *DBGrid3 = nullptr;
    QPushButton *NavPost = nullptr;
    QPushButton *NavCancel = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *Panel4 = nullptr;
    QAction *ActionZurueck = nullptr;
    QAction *ActionAuffrischen = nullptr;
    QAction *ActionHilfe = nullptr;
    QMenu *PopupSerien = nullptr;
    QMenu *PopupErgebnisse = nullptr;
    QAction *MenuAendern = nullptr;
    QAction *MenuAendernZiffern = nullptr;
    QAction *MenuLoeschen = nullptr;
    QAction *MenuKopieren = nullptr;
    QAction *MenuNeu = nullptr;
    QAction *MenuNeueSchiessart = nullptr;
    QAction *MenuSchiessartLoeschen = nullptr;
    QAction *MenuEinfuegen = nullptr;

    static QString SerienMime() { return QStringLiteral("application/x-orvo-serie"); }

public slots:
    // Closing ("Zurück", Escape, the window's close box) first stores what
    // was typed into the series grid; a refused store keeps the window open.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objekt, QEvent *event) override;

private:
    void starterLaden(TStarterOrdnung ordnung, std::optional<int> startnr);
    void suchen(TStarterOrdnung ordnung, const std::function<std::optional<int>()> &zeileFinden,
                const QString &nichtGefunden);
    void ergebnisseLaden(std::optional<int> ergId);
    void serienLaden(std::optional<int> schId);
    void unterGridsVerbergen();
    void neuLaden(std::optional<int> ergId);
    bool offeneAenderungenPosten();
    void bearbeiten(const std::function<bool(const TKorrekturScheibe &, TSerienSchuesse &)> &edit);
    void verknuepfen(TVerknuepfungsart art, int quelle, int ziel, int schId);

    std::function<QSqlDatabase()> m_verbindung;
    IUserDialogs &m_dialoge;
    std::unique_ptr<TDatenkorrektur> m_logik;
    std::unique_ptr<TFDatkorr2> m_ziffern;
    TKorrekturModell *m_starter = nullptr;
    TKorrekturModell *m_ergebnisse = nullptr;
    TKorrekturModell *m_serien = nullptr;
    TStarterOrdnung m_ordnung = TStarterOrdnung::Startnummer;
    std::optional<int> m_serienErg;               // result of the series shown
    std::optional<std::pair<int, int>> m_kopie;   // result and series of "Kopieren"
    Qt::KeyboardModifiers m_dragTasten;
    QPoint m_dragStart;
    bool m_laedt = false;
};

} // namespace orvo
