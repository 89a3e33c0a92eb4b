/*
 * Builds the Internet-Import window by hand: menu actions, logo and texts, the Start button and a
 * four-column read-only grid, then ties it to the update run. The run's row, status and end
 * signals drive the grid, the status bar and the button text, while Start and closing the window
 * call back into the run. The window never changes rows itself; it only mirrors
 * TInternetUpdate::Zeilen.
 */
#include "updater/fenster/tfibrowser.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvo {

TFIBrowser::TFIBrowser(TInternetUpdate &update, const QString &version, IUserDialogs &dialoge, QWidget *parent)
    : QMainWindow(parent), m_update(update), m_version(version), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("FIBrowser"));
    setWindowTitle(QStringLiteral("Internet-Import"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/logo.png")));

    // Both menu entries are plain actions on the menu bar itself, not submenus.
    Schliessen1 = menuBar()->addAction(QStringLiteral("Schließen"));
    Schliessen1->setObjectName(QStringLiteral("Schliessen1"));
    connect(Schliessen1, &QAction::triggered, this, &QWidget::close);
    Info1 = menuBar()->addAction(QStringLiteral("&?"));
    Info1->setObjectName(QStringLiteral("Info1"));
    connect(Info1, &QAction::triggered, this, &TFIBrowser::Info);

    auto *mitte = new QWidget(this);
    auto *spalte = new QVBoxLayout(mitte);
    auto *kopf = new QHBoxLayout;
    Image1 = new QLabel(mitte);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/icons/logo.png"))
                          .scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    kopf->addWidget(Image1, 0, Qt::AlignTop);
    auto *texte = new QVBoxLayout;
    Label1 = new QLabel(QStringLiteral("Dieses Programm ermöglicht das updaten der Pelvane-Programme"), mitte);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label2 = new QLabel(QStringLiteral("Wählen Sie sich bitte ins Internet ein und betätigen Sie Start."), mitte);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    texte->addWidget(Label1);
    texte->addWidget(Label2);
    kopf->addLayout(texte, 1);
    Start = new QPushButton(QStringLiteral("Start"), mitte);
    Start->setObjectName(QStringLiteral("Start"));
    // Default button, so Enter in the window starts a run.
    Start->setDefault(true);
    connect(Start, &QPushButton::clicked, this, &TFIBrowser::StartKlick);
    kopf->addWidget(Start, 0, Qt::AlignTop);
    spalte->addLayout(kopf);

    // The grid starts with no rows; FillVersionGrid sets the row count from the update's rows.
    StringGrid1 = new QTableWidget(0, 4, mitte);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Dateiname"), QStringLiteral("Vers./Datum"), QStringLiteral("Neueste Vers."), QStringLiteral("kB")});
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    // Fixed starting widths for file name, installed, newest and kB; the last column then
    // stretches with the window.
    const int breiten[] = {100, 99, 100, 51};
    for (int i = 0; i < 4; ++i)
        StringGrid1->setColumnWidth(i, breiten[i]);
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    spalte->addWidget(StringGrid1, 1);
    setCentralWidget(mitte);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    setTabOrder(Start, StringGrid1);

    // Wired after the controls exist, since FillVersionGrid and the status handler touch
    // StringGrid1 and the status bar.
    connect(&m_update, &TInternetUpdate::ZeilenGeaendert, this, &TFIBrowser::FillVersionGrid);
    connect(&m_update, &TInternetUpdate::Status, this, [this](const QString &text) { statusBar()->showMessage(text); });
    connect(&m_update, &TInternetUpdate::Beendet, this, &TFIBrowser::Beendet);
    // Shows whatever rows the update already holds before the window first appears.
    FillVersionGrid();
    resize(600, 340);
}

void TFIBrowser::FillVersionGrid()
{
    const auto &zeilen = m_update.Zeilen();
    // Every call rebuilds all items, so a shorter list also drops the old rows.
    StringGrid1->setRowCount(static_cast<int>(zeilen.size()));
    for (int r = 0; r < static_cast<int>(zeilen.size()); ++r) {
        const TUpdateZeile &z = zeilen[static_cast<size_t>(r)];
        const QString werte[] = {z.datei, z.installiert, z.neueste, z.kb};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(werte[c]);
            // Only the kB column is right aligned, as numbers.
            if (c == 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            StringGrid1->setItem(r, c, item);
        }
    }
}

void TFIBrowser::StartKlick()
{
    // The same button cancels a running run; its text goes back to "Start" only in Beendet, once
    // the run reports its end.
    if (m_update.Laeuft()) {
        m_update.Abbrechen();
        return;
    }
    Start->setText(QStringLiteral("Abbrechen"));
    m_update.RunUpdate();
}

void TFIBrowser::Info()
{
    m_dialoge.ShowMessage(QStringLiteral("Internetupdate Version ") + m_version);
}

// Called for every end of a run; a run that updated the updater itself closes this window, which
// also cancels via closeEvent.
void TFIBrowser::Beendet(TUpdateAusgang ausgang)
{
    Start->setText(QStringLiteral("Start"));
    if (ausgang == TUpdateAusgang::SelbstUpdate)
        close();
}

void TFIBrowser::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Asks the update to refresh its rows on each showing; the grid follows through
    // ZeilenGeaendert.
    m_update.FillVersionGrid();
    // Centred only on the first showing, so a window the user moved stays where it is; rect() is
    // in local coordinates, so its centre is half the window size.
    if (!m_zentriert) {
        m_zentriert = true;
        if (const QScreen *s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
}

void TFIBrowser::closeEvent(QCloseEvent *event)
{
    // A run still going on is cancelled; its temporary files go with it.
    m_update.Abbrechen();
    // Cancelling comes before the base handler, so the run is stopped even when the window then
    // closes.
    QMainWindow::closeEvent(event);
}

} // namespace orvo
