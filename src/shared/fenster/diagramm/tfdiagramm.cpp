/*
 * Two chart widgets and a print path around one painter and one data set. TDiagrammAnsicht holds
 * references to TFDiagramm's m_maler and m_daten and paints either the shot sequence or the
 * distribution. Neuberechnen rebuilds m_daten from the public shot list and title, the target, the
 * centre flag and the current class width, then repaints both views. The width is chosen from a
 * menu or cycled with the tool button. Printing goes to a remembered printer directly, or through
 * a selection dialog; a printer is remembered only after a successful print.
 */
#include "shared/fenster/diagramm/tfdiagramm.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

// Keeps references, not copies, so the painter and data must outlive the view. New data assigned
// to those objects shows on the next paint.
TDiagrammAnsicht::TDiagrammAnsicht(TArt art, const TDiagrammMaler &maler, const TDiagrammDaten &daten, QWidget *parent)
    : QWidget(parent), m_art(art), m_maler(maler), m_daten(daten)
{
    setMinimumSize(300, 150);
}

void TDiagrammAnsicht::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_art == TArt::Schussfolge)
        m_maler.ZeichneSchussfolge(p, QRectF(rect()), m_daten);
    else
        m_maler.ZeichneVerteilung(p, QRectF(rect()), m_daten);
}

namespace {

// Preselects the given printer, if any, and returns the name confirmed in the dialog, or nullopt
// on cancel. Nothing is printed here.
std::optional<QString> DesktopDruckerDialog(QWidget *parent, const QString &drucker)
{
    QPrinter printer;
    if (!drucker.isEmpty())
        printer.setPrinterName(drucker);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return printer.printerName();
}

} // namespace

TFDiagramm::TFDiagramm(IUserDialogs &dialoge, QWidget *parent) : QDialog(parent), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("FDiagramm"));
    setWindowTitle(QStringLiteral("Schußdiagramme"));
    resize(900, 660);

    MainMenu1 = new QMenuBar(this);
    Datei1 = MainMenu1->addMenu(QStringLiteral("&Datei"));
    Drucken1 = Datei1->addAction(QStringLiteral("&Drucken"));
    Drucken1->setObjectName(QStringLiteral("Drucken1"));
    Datei1->addSeparator();
    Schliessen1 = Datei1->addAction(QStringLiteral("&Schließen"));
    Schliessen1->setObjectName(QStringLiteral("Schliessen1"));

    auto *leiste = new QToolBar(this);
    ToolButton2 = new QToolButton(leiste);
    ToolButton2->setObjectName(QStringLiteral("ToolButton2"));
    ToolButton2->setText(QStringLiteral("Drucken"));
    leiste->addWidget(ToolButton2);
    ToolButton1 = new QToolButton(leiste);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setText(QStringLiteral("Raster"));
    ToolButton1->setToolTip(QStringLiteral("Klassenbreite der Verteilung wechseln"));
    ToolButton1->setPopupMode(QToolButton::MenuButtonPopup);
    PopupMenu1 = new QMenu(ToolButton1);
    // Each action captures its own width. The index links the action to kRasterWerte so SetRaster
    // can set the check marks.
    for (size_t i = 0; i < kRasterWerte.size(); ++i) {
        QAction *a = PopupMenu1->addAction(RasterText(kRasterWerte[i]));
        a->setCheckable(true);
        const int raster = kRasterWerte[i];
        connect(a, &QAction::triggered, this, [this, raster] { SetRaster(raster); });
        RasterAktion[i] = a;
    }
    ToolButton1->setMenu(PopupMenu1);
    leiste->addWidget(ToolButton1);

    Chart1 = new TDiagrammAnsicht(TDiagrammAnsicht::TArt::Schussfolge, m_maler, m_daten, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart2 = new TDiagrammAnsicht(TDiagrammAnsicht::TArt::Verteilung, m_maler, m_daten, this);
    Chart2->setObjectName(QStringLiteral("Chart2"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(leiste);
    // The upper chart takes half of the two charts' height.
    layout->addWidget(Chart1, 1);
    layout->addWidget(Chart2, 1);

    connect(Drucken1, &QAction::triggered, this, [this] { DruckenMitDialog(); });
    connect(Schliessen1, &QAction::triggered, this, &QDialog::reject);
    // Prints straight to the remembered printer without a dialog. An empty name means the system
    // default.
    connect(ToolButton2, &QToolButton::clicked, this, [this] { Drucken(m_drucker); });
    // With MenuButtonPopup, the button's main part cycles the width and its arrow opens the menu.
    connect(ToolButton1, &QToolButton::clicked, this, [this] { SetRaster(NaechstesRaster(m_raster)); });

    // This first call also computes the data. kRasterVorgabe must be one of kRasterWerte, or
    // SetRaster returns before computing.
    SetRaster(kRasterVorgabe);
}

void TFDiagramm::SetFarben(const TDiagrammFarben &farben)
{
    m_maler = TDiagrammMaler(farben);
    update();
}

void TFDiagramm::DiagrammVorbereiten(const TZielscheibe &ziel, bool mittelpunkt)
{
    m_ziel = ziel;
    m_mittelpunkt = mittelpunkt;
    Neuberechnen();
}

void TFDiagramm::SetRaster(int raster)
{
    // Widths not in kRasterWerte are ignored and leave the state unchanged.
    if (std::find(kRasterWerte.begin(), kRasterWerte.end(), raster) == kRasterWerte.end())
        return;
    m_raster = raster;
    for (size_t i = 0; i < kRasterWerte.size(); ++i)
        RasterAktion[i]->setChecked(kRasterWerte[i] == raster);
    ToolButton1->setText(RasterText(raster));
    Neuberechnen();
}

void TFDiagramm::Neuberechnen()
{
    // Diagrammschuesse and Diagrammtitel are read only here, so after changing them the data needs
    // DiagrammVorbereiten or SetRaster to be recomputed.
    m_daten = orvo::DiagrammVorbereiten(Diagrammschuesse, Diagrammtitel, m_ziel, m_mittelpunkt, m_raster);
    Chart1->update();
    Chart2->update();
}

void TFDiagramm::DruckerAnzeigen(const QString &drucker)
{
    m_drucker = drucker;
    ToolButton2->setToolTip(drucker.isEmpty() ? QStringLiteral("Drucken") : drucker);
}

void TFDiagramm::showEvent(QShowEvent *event)
{
    // A supplied AktuellerDrucker callback takes precedence over the system default printer.
    DruckerAnzeigen(AktuellerDrucker ? AktuellerDrucker() : QPrinterInfo::defaultPrinterName());
    QDialog::showEvent(event);
}

void TFDiagramm::DruckenMitDialog()
{
    // A supplied DruckerWaehlen callback replaces the desktop print dialog.
    const auto gewaehlt = DruckerWaehlen ? DruckerWaehlen(this, m_drucker) : DesktopDruckerDialog(this, m_drucker);
    if (!gewaehlt)
        return;
    // The choice is kept for the tool button only when printing succeeded.
    if (Drucken(*gewaehlt))
        DruckerAnzeigen(*gewaehlt);
}

bool TFDiagramm::Drucken(const QString &drucker)
{
    QPrinter printer(QPrinter::HighResolution);
    // An empty name needs a system default printer. A named printer must be installed. Example:
    // "X" not among availablePrinterNames gives the message naming "X".
    const bool eingerichtet = drucker.isEmpty() ? !QPrinterInfo::defaultPrinterName().isEmpty()
                                                : QPrinterInfo::availablePrinterNames().contains(drucker);
    // With an empty name, QPrinter keeps its default printer.
    if (eingerichtet && !drucker.isEmpty())
        printer.setPrinterName(drucker);
    if (!eingerichtet || !printer.isValid()) {
        m_dialoge.MessageDlg(drucker.isEmpty() ? QStringLiteral("Es ist kein Drucker eingerichtet.")
                                               : QStringLiteral("Der Drucker \"%1\" ist nicht eingerichtet.").arg(drucker),
                             MsgType::Error);
        return false;
    }
    printer.setDocName(Diagrammtitel.isEmpty() ? windowTitle() : windowTitle() + QStringLiteral(" ") + Diagrammtitel);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    QPainter p;
    if (!p.begin(&printer)) {
        m_dialoge.MessageDlg(QStringLiteral("Der Drucker \"%1\" kann nicht drucken.").arg(printer.printerName()),
                             MsgType::Error);
        return false;
    }
    // With full-page mode set, the whole sheet in device pixels at the printer's resolution is
    // handed to the painter.
    const QRectF seite = printer.pageLayout().fullRectPixels(printer.resolution());
    m_maler.ZeichneSeite(p, seite, m_daten);
    // The result of ending the print job is the return value, so a failure there also leaves the
    // printer unremembered.
    return p.end();
}

} // namespace orvo
