/*
 * A modal dialog that hosts the module's web view and a TVorlagenDownload. The constructor wires
 * the view's events: in "Automatisch", a link to a design address is handed to the download and
 * not followed; certificate trust is decided by the download's extra certificates; "save as" goes
 * through IUserDialogs. When the download finishes successfully, its Fertig signal stores the file
 * and accepts the dialog, which ends the exec in Herunterladen. Each show loads StartUrl, and
 * closing cancels any running download. Without the module, a label shows the module's error in
 * place of the view.
 */
#include "shared/browser/fenster/tfibrowser.h"

#include "shared/browser/fenster/webmodul.h"
#include "shared/help.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWindow>

namespace orvo {

TFIBrowser::TFIBrowser(IUserDialogs &dialoge, QWidget *parent) : TFIBrowser(dialoge, parent, WebModulOrdner()) {}

TFIBrowser::TFIBrowser(IUserDialogs &dialoge, QWidget *parent, const QString &modulOrdner) : QDialog(parent), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("TFIBrowser"));
    setWindowTitle(Caption());
    // A default start page on the default design server; Herunterladen replaces it with the
    // caller's page.
    StartUrl = QUrl(QStringLiteral("https://") + VorlagenServerVorgabe() + u'/');

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *menue = new QMenuBar(this);
    Schliessen = menue->addAction(QStringLiteral("Schließen"));
    Hilfe = menue->addAction(QStringLiteral("&?"));
    layout->setMenuBar(menue);

    RadioGroup1 = new QGroupBox(QStringLiteral("Download und Installtion"), this);
    auto *wahl = new QHBoxLayout(RadioGroup1);
    Automatisch = new QRadioButton(QStringLiteral("Automatisch"), RadioGroup1);
    Manuell = new QRadioButton(QStringLiteral("Manuell (über „Ziel speichern unter“ im Browser und „Laden von QR2-File“ im "
                                              "Designer)"),
                               RadioGroup1);
    Automatisch->setChecked(true);
    wahl->addWidget(Automatisch);
    wahl->addWidget(Manuell);
    wahl->addStretch(1);
    layout->addWidget(RadioGroup1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);

    IWebAnsicht::TEreignisse ereignisse;
    ereignisse.navigieren = [this](const QUrl &adresse) { return navigieren(adresse); };
    ereignisse.zertifikatVertraut = [this](const QList<QByteArray> &kette) { return zertifikatVertraut(kette); };
    ereignisse.ladenBegonnen = [this] { StatusBar1->showMessage(QStringLiteral("Dokument wird geöffnet")); };
    ereignisse.ladenBeendet = [this](bool ok) {
        // While a download runs, its own status messages stay in the status bar instead of the
        // page's load result.
        if (!Downloading())
            StatusBar1->showMessage(ok ? QStringLiteral("fertig") : QStringLiteral("Die Seite konnte nicht geladen werden."));
    };
    // "Manuell": the browser saves the file where the user says.
    ereignisse.speichernUnter = [this](const QString &dateiname, const QString &ordner) {
        FileRequest r;
        r.caption = QStringLiteral("Datei speichern");
        r.fileName = dateiname;
        r.folder = ordner;
        return m_dialoge.SaveFileName(r);
    };
    ereignisse.gespeichert = [this](bool ok, const QString &dateiname) {
        StatusBar1->showMessage(ok ? QStringLiteral("Gespeichert: %1").arg(dateiname)
                                   : QStringLiteral("Nicht gespeichert: %1").arg(dateiname));
    };
    // On failure, the module's error is written to m_modulFehler. The transport is requested only
    // when a view exists, so without one the download gets no transport. The download object is
    // made in every case, so m_download is never null.
    m_ansicht = WebAnsichtErzeugen(ereignisse, this, &m_modulFehler, modulOrdner);
    std::unique_ptr<IDownloadAbruf> abruf;
    if (m_ansicht)
        abruf = DownloadAbrufErzeugen(&m_modulFehler, modulOrdner);
    m_download = std::make_unique<TVorlagenDownload>(std::move(abruf));
    if (m_ansicht) {
        WebBrowser1 = m_ansicht->Widget();
        layout->addWidget(WebBrowser1, 1);
        // The view's first page gives the window the surface the web engine
        // draws on. That happens here, before the window is first shown: a
        // window whose surface is made anew while it opens modally is not
        // taken as the modal window and stays blocked behind the dialog that
        // opened it.
        m_ansicht->Laden(QUrl(QStringLiteral("about:blank")));
    } else {
        // With no view, the reason the module could not be loaded is shown in its place.
        auto *hinweis = new QLabel(m_modulFehler, this);
        hinweis->setWordWrap(true);
        layout->addWidget(hinweis, 1);
    }
    layout->addWidget(StatusBar1);
    resize(1000, 700);

    // Schliessen goes through reject, so the download is cancelled and the view stopped.
    connect(Schliessen, &QAction::triggered, this, &TFIBrowser::reject);
    connect(Hilfe, &QAction::triggered, this, [this] { m_dialoge.ShowHelpTopic(HelpId("InternetImport")); });
    connect(m_download.get(), &TVorlagenDownload::Status, this, [this](const QString &text) { StatusBar1->showMessage(text); });
    connect(m_download.get(), &TVorlagenDownload::Fertig, this, [this](bool ok, const QString &) {
        // A failed download leaves the window open, and its reason arrives through Status. A
        // completion after the window is hidden is ignored, so a closed dialog is never accepted.
        if (!ok || !isVisible())
            return;
        DownloadedFile = m_download->DownloadedFile();
        accept();
    });
}

// The view goes before the window's other children (m_ansicht).
TFIBrowser::~TFIBrowser() = default;

void TFIBrowser::SetZusaetzlicheZertifikate(const QList<QByteArray> &zertifikate)
{
    m_download->SetZusaetzlicheZertifikate(zertifikate);
}

bool TFIBrowser::zertifikatVertraut(const QList<QByteArray> &kette) const
{
    // Only the server's own certificate (the first in the chain) is compared; an empty chain is
    // refused.
    return !kette.isEmpty() && m_download->ZusaetzlichVertraut(kette.front());
}

std::optional<QString> TFIBrowser::Herunterladen(const QUrl &startUrl)
{
    StartUrl = startUrl;
    // The name is cleared so a file from an earlier run is not returned again.
    DownloadedFile.clear();
    if (!m_ansicht) {
        m_dialoge.MessageDlg(m_modulFehler, MsgType::Error);
        return std::nullopt;
    }
    // Above the dialog that opens it (the window system keeps a window above
    // the one it belongs to).
    if (QWidget *oeffnend = QApplication::activeModalWidget(); oeffnend && oeffnend != this) {
        // create() makes the native window so that windowHandle() exists before it is given its
        // transient parent.
        create();
        windowHandle()->setTransientParent(oeffnend->window()->windowHandle());
    }
    exec();
    // An empty name means the window closed without a complete design.
    if (DownloadedFile.isEmpty())
        return std::nullopt;
    return DownloadedFile;
}

void TFIBrowser::DownloadTemplate(const QUrl &adresse)
{
    m_download->DownloadTemplate(adresse);
}

bool TFIBrowser::navigieren(const QUrl &adresse)
{
    if (Automatisch->isChecked() && IstDesignAdresse(adresse)) {
        DownloadTemplate(adresse);
        // Returning false keeps the view from following the link; in "Manuell", or for any other
        // address, the view navigates normally.
        return false;
    }
    return true;
}

void TFIBrowser::showEvent(QShowEvent *ereignis)
{
    QDialog::showEvent(ereignis);
    // Loading on each show makes every use start from the caller's StartUrl, not from the last
    // page visited.
    if (m_ansicht)
        m_ansicht->Laden(StartUrl);
}

void TFIBrowser::reject()
{
    // Cancelling first ensures that a download finishing later cannot accept the dialog.
    m_download->Abbrechen();
    if (m_ansicht)
        m_ansicht->Anhalten();
    QDialog::reject();
}

void TFIBrowser::closeEvent(QCloseEvent *ereignis)
{
    // Closing by the window's frame cancels the download as well.
    m_download->Abbrechen();
    QDialog::closeEvent(ereignis);
}

} // namespace orvo
