#pragma once
// "Schußdiagramme": the shots of a reading run as two charts, the ring value
// of every shot in order with the average above, the ring classes below.
// The class width steps through 0,1 / 0,2 / 0,5 / 1 ring; the page prints on
// the current printer (tool button) or on one chosen in the printer dialog
// ("Datei" / "Drucken").
//
//   fenster.Diagrammschuesse = schuesse;          // the run's 120 slots
//   fenster.Diagrammtitel = namenszeile;
//   fenster.DiagrammVorbereiten(ziel, mittelpunkt);
//   fenster.exec();
//
// Colours and the value-mark switch are handed in (SetFarben); the window
// reads no program's settings.
#include "platform/dialogs.h"
#include "shared/diagramm/diagramm.h"
#include "shared/targets/zielscheibe.h"

#include <QDialog>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QMenuBar;
class QToolButton;

namespace orvo {

// One chart of the window.
class TDiagrammAnsicht : public QWidget {
    Q_OBJECT
public:
    enum class TArt { Schussfolge, Verteilung };
    TDiagrammAnsicht(TArt art, const TDiagrammMaler &maler, const TDiagrammDaten &daten, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TArt m_art;
    const TDiagrammMaler &m_maler;
    const TDiagrammDaten &m_daten;
};

class TFDiagramm : public QDialog {
    Q_OBJECT
public:
    explicit TFDiagramm(IUserDialogs &dialoge, QWidget *parent = nullptr);

    // --- filled by the caller -------------------------------------------------
    TSchussArray Diagrammschuesse;
    QString Diagrammtitel;
    void SetFarben(const TDiagrammFarben &farben);
    // The program's current printer (the default printer when not set).
    std::function<QString()> AktuellerDrucker;
    // The printer dialog; the desktop's when not set (tests hand in their own).
    std::function<std::optional<QString>(QWidget *parent, const QString &drucker)> DruckerWaehlen;

    // Prepares both charts from the shots with the ring values of this
    // target (from the hole centre when `mittelpunkt`).
    void DiagrammVorbereiten(const TZielscheibe &ziel, bool mittelpunkt);
    int Raster() const { return m_raster; }
    // Sets the class width (1, 2, 5, 10), ticks its item and recomputes.
    void SetRaster(int raster);
    const TDiagrammDaten &Daten() const { return m_daten; }
    // The printer the tool button prints on.
    const QString &Drucker() const { return m_drucker; }

    // Prints the page on a printer; false (the user was told) when that fails.
    bool Drucken(const QString &drucker);

    // Controls.
    QMenuBar *MainMenu1 = nullptr;
    QMenu *Datei1 = nullptr;
    QAction *Drucken1 = nullptr;      // "Drucken": printer dialog, then print
    QAction *Schliessen1 = nullptr;   // "Schließen"
    QToolButton *ToolButton2 = nullptr;   // print on the current printer
    QToolButton *ToolButton1 = nullptr;   // next class width, with the drop-down
    QMenu *PopupMenu1 = nullptr;
    std::array<QAction *, 4> RasterAktion{};
    TDiagrammAnsicht *Chart1 = nullptr;
    TDiagrammAnsicht *Chart2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Neuberechnen();
    void DruckerAnzeigen(const QString &drucker);
    void DruckenMitDialog();

    IUserDialogs &m_dialoge;
    TDiagrammMaler m_maler;
    TDiagrammDaten m_daten;
    TZielscheibe m_ziel;
    bool m_mittelpunkt = false;
    int m_raster = kRasterVorgabe;
    QString m_drucker;
};

} // namespace orvo
