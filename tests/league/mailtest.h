#pragma once
// The local SMTP server of the e-mail tests (smtpserver.py on 127.0.0.1,
// started and ended by the test) and a self-signed certificate for it.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace liga_test {

class SmtpServer {
public:
    ~SmtpServer()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.closeWriteChannel();
            if (!m_proc.waitForFinished(5000))
                m_proc.kill();
            m_proc.waitForFinished(2000);
        }
    }

    // Starts the server; false (with the reason in `fehler`) when it did not come up.
    bool Starten(const QStringList &argumente, QString *fehler)
    {
        m_proc.setProcessChannelMode(QProcess::SeparateChannels);
        m_proc.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(SMTP_SERVER_PY)} + argumente);
        if (!m_proc.waitForStarted(5000)) {
            *fehler = m_proc.errorString();
            return false;
        }
        QElapsedTimer zeit;
        zeit.start();
        while (zeit.elapsed() < 15000) {
            m_proc.waitForReadyRead(50);
            while (m_proc.canReadLine()) {
                const QString zeile = QString::fromUtf8(m_proc.readLine()).trimmed();
                if (zeile.startsWith(QStringLiteral("PORT "))) {
                    port = zeile.mid(5).toInt();
                    return true;
                }
            }
            if (m_proc.state() == QProcess::NotRunning)
                break;
        }
        *fehler = QString::fromUtf8(m_proc.readAllStandardError());
        return false;
    }

    // The events reported so far (reads what the server printed).
    const std::vector<QJsonObject> &Ereignisse()
    {
        m_proc.waitForReadyRead(10);
        while (m_proc.canReadLine()) {
            const QJsonDocument d = QJsonDocument::fromJson(m_proc.readLine());
            if (d.isObject())
                m_ereignisse.push_back(d.object());
        }
        return m_ereignisse;
    }
    std::vector<QJsonObject> Ereignisse(const QString &art)
    {
        std::vector<QJsonObject> liste;
        for (const QJsonObject &e : Ereignisse())
            if (e.value(QStringLiteral("event")).toString() == art)
                liste.push_back(e);
        return liste;
    }
    QString Fehlerausgabe() { return QString::fromUtf8(m_proc.readAllStandardError()); }

    int port = 0;

private:
    QProcess m_proc;
    std::vector<QJsonObject> m_ereignisse;
};

// A self-signed certificate for 127.0.0.1 (openssl): cert and key in `ordner`.
inline bool ZertifikatErstellen(const QString &ordner, QString *fehler)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"),
            {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
             "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout", ordner + "/server.key", "-out",
             ordner + "/server.crt"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        *fehler = QString::fromUtf8(p.readAll()) + p.errorString();
        return false;
    }
    return true;
}

// Waits (processing events) until the condition holds; false after `ms`.
inline bool WartenBis(const std::function<bool()> &bedingung, int ms = 20000)
{
    QElapsedTimer zeit;
    zeit.start();
    while (!bedingung()) {
        if (zeit.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace liga_test
