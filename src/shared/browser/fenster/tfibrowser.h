#pragma once
// "Internet-Import": a small web browser for the maker's design download
// pages. In "Automatisch" a link to a design (".QR2") is not followed but
// downloaded (TVorlagenDownload); a complete design closes the window with
// OK and DownloadedFile names it. In "Manuell" the browser saves files
// where the user chooses.
//
// Caller protocol: Herunterladen(start page) shows the window modally and
// returns the downloaded file (nullopt: nothing downloaded). One window is
// kept for the program's run; each use starts from the caller's page.
//
// The web view and the download's transport come from the module beside the
// program (webmodul.h), loaded when the first window is made; without the
// module Herunterladen says so and returns nothing.
#include "platform/dialogs.h"
#include "shared/browser/fenster/webansicht.h"
#include "shared/browser/vorlagendownload.h"

#include <QDialog>
#include <QUrl>

#include <memory>
#include <optional>

class QAction;
class QGroupBox;
class QRadioButton;
class QStatusBar;

namespace orvo {

class TFIBrowser : public QDialog {
    Q_OBJECT
public:
    explicit TFIBrowser(IUserDialogs &dialoge, QWidget *parent = nullptr);
    // The same with the module taken from `modulOrdner` (tests).
    TFIBrowser(IUserDialogs &dialoge, QWidget *parent, const QString &modulOrdner);
    ~TFIBrowser() override;

    QUrl StartUrl;
    QString DownloadedFile;
    bool Downloading() const { return m_download->Downloading(); }

    // Sets StartUrl, clears DownloadedFile, shows the window modally.
    std::optional<QString> Herunterladen(const QUrl &startUrl);
    // Downloads one design (as a click on its link in "Automatisch").
    void DownloadTemplate(const QUrl &adresse);

    // Certificates (PEM) trusted besides the system's, for the pages and the
    // downloads (a test server's own).
    void SetZusaetzlicheZertifikate(const QList<QByteArray> &zertifikate);

    // The web view (a QWebEngineView of the module); nullptr without the module.
    QWidget *WebBrowser1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QRadioButton *Automatisch = nullptr;
    QRadioButton *Manuell = nullptr;
    QAction *Schliessen = nullptr;
    QAction *Hilfe = nullptr;

    static QString Caption() { return QStringLiteral("Internet-Import"); }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *ereignis) override;
    void closeEvent(QCloseEvent *ereignis) override;

private:
    bool navigieren(const QUrl &adresse);
    bool zertifikatVertraut(const QList<QByteArray> &kette) const;

    IUserDialogs &m_dialoge;
    std::unique_ptr<TVorlagenDownload> m_download;
    std::unique_ptr<IWebAnsicht> m_ansicht;
    QString m_modulFehler;
};

} // namespace orvo
