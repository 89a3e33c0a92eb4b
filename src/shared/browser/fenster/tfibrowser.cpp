#include "shared/browser/fenster/tfibrowser.h"

#include "shared/help.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace orvo {

// The page: a link to a design goes to the download in "Automatisch"; a
// certificate error is accepted only for a certificate trusted by the hook.
class TFIBrowser::TSeite : public QWebEnginePage {
public:
    TSeite(QWebEngineProfile *profil, TFIBrowser &fenster) : QWebEnginePage(profil, &fenster), m_fenster(fenster)
    {
        connect(this, &QWebEnginePage::certificateError, this, [this](QWebEngineCertificateError fehler) {
            if (m_fenster.zertifikatVertraut(fehler.certificateChain()))
                fehler.acceptCertificate();
            else
                fehler.rejectCertificate();
        });
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override { return m_fenster.navigieren(url); }

private:
    TFIBrowser &m_fenster;
};

TFIBrowser::TFIBrowser(IUserDialogs &dialoge, QWidget *parent) : QDialog(parent), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("TFIBrowser"));
    setWindowTitle(Caption());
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

    // A private profile: nothing of the pages is stored on disk.
    m_profil = new QWebEngineProfile(this);
    WebBrowser1 = new QWebEngineView(this);
    WebBrowser1->setPage(new TSeite(m_profil, *this));
    layout->addWidget(WebBrowser1, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);
    resize(1000, 700);

    connect(Schliessen, &QAction::triggered, this, &TFIBrowser::reject);
    connect(Hilfe, &QAction::triggered, this, [this] { m_dialoge.ShowHelpTopic(HelpId("InternetImport")); });
    connect(WebBrowser1, &QWebEngineView::loadStarted, this,
            [this] { StatusBar1->showMessage(QStringLiteral("Dokument wird geöffnet")); });
    connect(WebBrowser1, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (!Downloading())
            StatusBar1->showMessage(ok ? QStringLiteral("fertig") : QStringLiteral("Die Seite konnte nicht geladen werden."));
    });
    connect(&m_download, &TVorlagenDownload::Status, this, [this](const QString &text) { StatusBar1->showMessage(text); });
    connect(&m_download, &TVorlagenDownload::Fertig, this, [this](bool ok, const QString &) {
        if (!ok || !isVisible())
            return;
        DownloadedFile = m_download.DownloadedFile();
        accept();
    });
    // "Manuell": the browser saves the file where the user says.
    connect(m_profil, &QWebEngineProfile::downloadRequested, this, [this](QWebEngineDownloadRequest *anfrage) {
        FileRequest r;
        r.caption = QStringLiteral("Datei speichern");
        r.fileName = anfrage->downloadFileName();
        r.folder = anfrage->downloadDirectory();
        const auto ziel = m_dialoge.SaveFileName(r);
        if (!ziel) {
            anfrage->cancel();
            return;
        }
        const QFileInfo info(*ziel);
        anfrage->setDownloadDirectory(info.absolutePath());
        anfrage->setDownloadFileName(info.fileName());
        connect(anfrage, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, anfrage] {
            StatusBar1->showMessage(anfrage->state() == QWebEngineDownloadRequest::DownloadCompleted
                                        ? QStringLiteral("Gespeichert: %1").arg(anfrage->downloadFileName())
                                        : QStringLiteral("Nicht gespeichert: %1").arg(anfrage->downloadFileName()));
        });
        anfrage->accept();
    });
}

TFIBrowser::~TFIBrowser()
{
    // The page before its profile.
    QWebEnginePage *seite = WebBrowser1->page();
    delete WebBrowser1;
    WebBrowser1 = nullptr;
    delete seite;
}

void TFIBrowser::SetZusaetzlicheZertifikate(const QList<QSslCertificate> &zertifikate)
{
    m_download.SetZusaetzlicheZertifikate(zertifikate);
}

bool TFIBrowser::zertifikatVertraut(const QList<QSslCertificate> &kette) const
{
    return !kette.isEmpty() && m_download.ZusaetzlicheZertifikate().contains(kette.front());
}

std::optional<QString> TFIBrowser::Herunterladen(const QUrl &startUrl)
{
    StartUrl = startUrl;
    DownloadedFile.clear();
    exec();
    if (DownloadedFile.isEmpty())
        return std::nullopt;
    return DownloadedFile;
}

void TFIBrowser::DownloadTemplate(const QUrl &adresse)
{
    m_download.DownloadTemplate(adresse);
}

bool TFIBrowser::navigieren(const QUrl &adresse)
{
    if (Automatisch->isChecked() && IstDesignAdresse(adresse)) {
        DownloadTemplate(adresse);
        return false;
    }
    return true;
}

void TFIBrowser::showEvent(QShowEvent *ereignis)
{
    QDialog::showEvent(ereignis);
    WebBrowser1->setUrl(StartUrl);
}

void TFIBrowser::reject()
{
    m_download.Abbrechen();
    WebBrowser1->stop();
    QDialog::reject();
}

void TFIBrowser::closeEvent(QCloseEvent *ereignis)
{
    m_download.Abbrechen();
    QDialog::closeEvent(ereignis);
}

} // namespace orvo
