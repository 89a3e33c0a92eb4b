/*
 * Implements the download transport interface on Qt Network, with one reply in flight at a time.
 */
#pragma once
// The download transport of the web module (shared/browser/downloadabruf.h)
// on Qt Network.
#include "shared/browser/downloadabruf.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace orvo {

class TNetzAbruf : public IDownloadAbruf {
public:
    TNetzAbruf();
    ~TNetzAbruf() override;

    void Starten(const QUrl &adresse, const QList<QByteArray> &zusaetzlicheZertifikate,
                 const TEreignisse &ereignisse) override;
    void Abbrechen() override;
    bool Laeuft() const override { return m_antwort != nullptr; }

private:
    void beenden();

    QNetworkAccessManager m_netz;
    // Becomes null when the reply is destroyed, so Laeuft() and Abbrechen() never touch a deleted
    // reply.
    QPointer<QNetworkReply> m_antwort;
    TEreignisse m_ereignisse;
};

} // namespace orvo
