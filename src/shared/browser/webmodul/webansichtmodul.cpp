// The module "liborvo_webansicht.so": the web view of "Internet-Import" on
// Qt WebEngine (shared/browser/fenster/webansicht.h), and the transport of
// the design download on Qt Network. Only its entry functions are exported.
#include "shared/browser/fenster/webansicht.h"

#include "netzabruf.h"

#include <QFileInfo>
#include <QPointer>
#include <QSslCertificate>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

using orvo::IWebAnsicht;

// The page: the window decides which links are followed and which
// certificates the system does not know are accepted.
class TSeite : public QWebEnginePage {
public:
    TSeite(QWebEngineProfile *profil, const IWebAnsicht::TEreignisse &ereignisse)
        : QWebEnginePage(profil), m_ereignisse(ereignisse)
    {
        connect(this, &QWebEnginePage::certificateError, this, [this](QWebEngineCertificateError fehler) {
            QList<QByteArray> kette;
            for (const QSslCertificate &zertifikat : fehler.certificateChain())
                kette.append(zertifikat.toPem());
            if (m_ereignisse.zertifikatVertraut && m_ereignisse.zertifikatVertraut(kette))
                fehler.acceptCertificate();
            else
                fehler.rejectCertificate();
        });
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        return !m_ereignisse.navigieren || m_ereignisse.navigieren(url);
    }

private:
    const IWebAnsicht::TEreignisse &m_ereignisse;
};

// The engine speaks German (its own pages, such as the one shown when a
// server cannot be reached), whatever language the system is set to, unless
// the user gave the engine a language himself. Set once, before the engine
// starts with the first profile.
void DeutschEinstellen()
{
    static const bool gesetzt = [] {
        QByteArray schalter = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!schalter.contains("--lang"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (schalter + " --lang=de").trimmed());
        return true;
    }();
    (void)gesetzt;
}

class TWebAnsicht : public IWebAnsicht {
public:
    TWebAnsicht(const TEreignisse &ereignisse, QWidget *parent) : m_ereignisse(ereignisse)
    {
        DeutschEinstellen();
        // A profile of its own without a storage name: nothing of the pages
        // is written to disk.
        m_profil = new QWebEngineProfile;
        m_profil->setHttpAcceptLanguage(QStringLiteral("de-DE,de;q=0.9"));
        m_seite = new TSeite(m_profil, m_ereignisse);
        m_ansicht = new QWebEngineView(parent);
        m_ansicht->setPage(m_seite);
        QObject::connect(m_ansicht, &QWebEngineView::loadStarted, m_ansicht, [this] {
            if (m_ereignisse.ladenBegonnen)
                m_ereignisse.ladenBegonnen();
        });
        QObject::connect(m_ansicht, &QWebEngineView::loadFinished, m_ansicht, [this](bool ok) {
            if (m_ereignisse.ladenBeendet)
                m_ereignisse.ladenBeendet(ok);
        });
        QObject::connect(m_profil, &QWebEngineProfile::downloadRequested, m_ansicht,
                         [this](QWebEngineDownloadRequest *anfrage) { speichern(anfrage); });
    }

    ~TWebAnsicht() override
    {
        // The view, then its page, then the page's profile.
        delete m_ansicht.data();
        delete m_seite;
        delete m_profil;
    }

    QWidget *Widget() const override { return m_ansicht; }
    void Laden(const QUrl &adresse) override
    {
        if (m_ansicht)
            m_ansicht->setUrl(adresse);
    }
    void Anhalten() override
    {
        if (m_ansicht)
            m_ansicht->stop();
    }

private:
    void speichern(QWebEngineDownloadRequest *anfrage)
    {
        const std::optional<QString> ziel = m_ereignisse.speichernUnter
                                                ? m_ereignisse.speichernUnter(anfrage->downloadFileName(),
                                                                              anfrage->downloadDirectory())
                                                : std::nullopt;
        if (!ziel) {
            anfrage->cancel();
            return;
        }
        const QFileInfo info(*ziel);
        anfrage->setDownloadDirectory(info.absolutePath());
        anfrage->setDownloadFileName(info.fileName());
        QObject::connect(anfrage, &QWebEngineDownloadRequest::isFinishedChanged, m_ansicht, [this, anfrage] {
            if (m_ereignisse.gespeichert)
                m_ereignisse.gespeichert(anfrage->state() == QWebEngineDownloadRequest::DownloadCompleted,
                                         anfrage->downloadFileName());
        });
        anfrage->accept();
    }

    const TEreignisse m_ereignisse;
    QWebEngineProfile *m_profil = nullptr;
    TSeite *m_seite = nullptr;
    QPointer<QWebEngineView> m_ansicht;
};

} // namespace

extern "C" Q_DECL_EXPORT orvo::IWebAnsicht *orvo_webansicht_erzeugen(int schnittstelle,
                                                                    const orvo::IWebAnsicht::TEreignisse &ereignisse,
                                                                    QWidget *parent)
{
    if (schnittstelle != orvo::kWebAnsichtSchnittstelle)
        return nullptr;
    return new TWebAnsicht(ereignisse, parent);
}

extern "C" Q_DECL_EXPORT orvo::IDownloadAbruf *orvo_downloadabruf_erzeugen(int schnittstelle)
{
    if (schnittstelle != orvo::kWebAnsichtSchnittstelle)
        return nullptr;
    return new orvo::TNetzAbruf;
}
