/*
 * Sends a prepared message with libcurl's SMTP support on a std::thread and reports the outcome on
 * the object's own thread. Senden runs one transfer at a time, and each transfer gets a fresh
 * TZustand shared between the thread and the object. Abbrechen and the destructor set its abort
 * flag and shut down its socket; the progress callback and the socket callbacks react to both.
 * Uebertragen configures and runs one easy handle and turns the result into a TErgebnis, with
 * MailFehlertext choosing the German text. The result comes back as a queued call that clears
 * m_laeuft and emits Fertig.
 */
#include "league/email/mailversand.h"

#include <QMetaObject>
#include <QNetworkInterface>
#include <QPointer>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include <sys/socket.h>
#include <unistd.h>

namespace orvo::liga {

namespace {

const QString kKeinNetzwerk = QStringLiteral("Fehler: Es ist kein DFÜ-Netzwerk mit TPC/IP-Protokoll eingerichtet ");

// True when at least one interface other than loopback is both up and running; used only to tell a
// missing network apart from an unreachable server.
bool NetzwerkVorhanden()
{
    const auto schnittstellen = QNetworkInterface::allInterfaces();
    return std::any_of(schnittstellen.begin(), schnittstellen.end(), [](const QNetworkInterface &i) {
        const auto f = i.flags();
        return f.testFlag(QNetworkInterface::IsUp) && f.testFlag(QNetworkInterface::IsRunning)
            && !f.testFlag(QNetworkInterface::IsLoopBack);
    });
}

// Read position in the message body during the upload; text must outlive the transfer.
struct TLeser {
    const QByteArray *text = nullptr;
    qsizetype pos = 0;
};

// libcurl's read callback. It copies at most groesse * anzahl bytes from pos onward and advances
// pos; returning 0 tells libcurl the body is complete. Example: a 10000-byte message read into a
// 4096-byte buffer gives 4096, 4096, 1808, then 0.
size_t Lesen(char *puffer, size_t groesse, size_t anzahl, void *nutzer)
{
    auto *l = static_cast<TLeser *>(nutzer);
    const qsizetype frei = static_cast<qsizetype>(groesse * anzahl);
    const qsizetype n = std::min(frei, l->text->size() - l->pos);
    if (n <= 0)
        return 0;
    std::memcpy(puffer, l->text->constData() + l->pos, static_cast<size_t>(n));
    l->pos += n;
    return static_cast<size_t>(n);
}

// A non-zero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK. libcurl calls this
// repeatedly while the transfer runs.
int Fortschritt(void *nutzer, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic<bool> *>(nutzer)->load() ? 1 : 0;
}

// libcurl is set up once for the process, before the first thread uses it.
void CurlEinrichten()
{
    // A function-local static is initialised exactly once, even when threads race to create the
    // first TMailVersand; the result itself is not used.
    static const bool eingerichtet = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)eingerichtet;
}

struct TErgebnis {
    bool ok = false;
    QString meldung;
};

} // namespace

// What the sending thread and the window share: the abort flag and the
// connection's socket, which an abort shuts down so that a wait for the
// server ends at once (libcurl waits for the last reply without asking the
// progress callback).
struct TMailVersand::TZustand {
    std::atomic<bool> abbruch{false};
    std::mutex mutex;
    curl_socket_t socket = CURL_SOCKET_BAD;

    // The flag is set before the lock is taken. SocketOeffnen checks the flag under the same lock,
    // so it either sees the flag and opens nothing, or it has already stored a socket that is shut
    // down here.
    void Abbrechen()
    {
        abbruch = true;
        std::lock_guard<std::mutex> sperre(mutex);
        if (socket != CURL_SOCKET_BAD)
            ::shutdown(socket, SHUT_RDWR);
    }
};

namespace {

curl_socket_t SocketOeffnen(void *nutzer, curlsocktype, curl_sockaddr *adresse)
{
    auto *z = static_cast<TMailVersand::TZustand *>(nutzer);
    std::lock_guard<std::mutex> sperre(z->mutex);
    // Returning CURL_SOCKET_BAD makes libcurl fail the connect, so no socket is opened after an
    // abort.
    if (z->abbruch)
        return CURL_SOCKET_BAD;
    // SOCK_CLOEXEC keeps the descriptor out of any program this process starts.
    z->socket = ::socket(adresse->family, adresse->socktype | SOCK_CLOEXEC, adresse->protocol);
    return z->socket;
}

int SocketSchliessen(void *nutzer, curl_socket_t socket)
{
    auto *z = static_cast<TMailVersand::TZustand *>(nutzer);
    std::lock_guard<std::mutex> sperre(z->mutex);
    // The stored socket is cleared only when it is the one being closed, so a later abort cannot
    // shut down an unrelated descriptor that reuses the number.
    if (z->socket == socket)
        z->socket = CURL_SOCKET_BAD;
    return ::close(socket);
}

TErgebnis Uebertragen(const TMailAuftrag &a, TMailVersand::TZustand &zustand)
{
    std::atomic<bool> &abbruch = zustand.abbruch;
    CURL *curl = curl_easy_init();
    if (!curl)
        return {false, QStringLiteral("Die E-Mail-Verbindung konnte nicht vorbereitet werden.")};
    char fehler[CURL_ERROR_SIZE] = {};
    // A login needs both a name and a password; if either is empty, the message is sent without a
    // login and without requiring TLS.
    const bool mitPasswort = !a.passwort.isEmpty() && !a.benutzer.isEmpty();
    QString host = a.host;
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');   // an IPv6 address
    const QByteArray url = QStringLiteral("smtp://%1:%2").arg(host).arg(a.port).toUtf8();
    const QByteArray von = ("<" + a.absender + ">").toUtf8();
    curl_slist *empfaenger = nullptr;
    // Envelope addresses are wrapped in angle brackets, one list entry per recipient.
    for (const QString &e : a.empfaenger)
        empfaenger = curl_slist_append(empfaenger, ("<" + e + ">").toUtf8().constData());
    const QByteArray benutzer = a.benutzer.toUtf8();
    QByteArray passwort = a.passwort.toUtf8();
    const QByteArray ca = a.caDatei.toLocal8Bit();
    // The error buffer, recipient list and reader are used through pointers during
    // curl_easy_perform, so they stay alive until it returns.
    TLeser leser{&a.text, 0};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, fehler);
    // Keeps libcurl from using signals, which it needs when it runs on a thread other than the
    // main one.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(a.verbindungsTimeoutMs));
    // A server that stops answering ends the transfer after a minute.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    // STARTTLS whenever the server offers it; a login only over TLS.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(mitPasswort ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    // Without caDatei, libcurl uses its default certificate store.
    if (!ca.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    if (mitPasswort) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, benutzer.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, passwort.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, von.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, empfaenger);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Lesen);
    curl_easy_setopt(curl, CURLOPT_READDATA, &leser);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(a.text.size()));
    // Progress reporting must be on, or Fortschritt is never called and an abort waits for a
    // socket error.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Fortschritt);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &abbruch);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &SocketOeffnen);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &zustand);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &SocketSchliessen);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, &zustand);
    // Also limits each wait for a server reply to 60 seconds.
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);

    const CURLcode code = curl_easy_perform(curl);
    long antwort = 0;
    // The last reply code is read before cleanup frees the handle; it stays 0 when no reply
    // arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &antwort);
    curl_slist_free_all(empfaenger);
    curl_easy_cleanup(curl);
    // The local UTF-8 copy of the password is overwritten once libcurl is done with it.
    passwort.fill('\0');

    if (code == CURLE_OK)
        return {true, QString()};
    // The flag is checked as well, because an abort that shuts down the socket makes libcurl fail
    // with a network error instead of the callback code.
    if (code == CURLE_ABORTED_BY_CALLBACK || abbruch)
        return {false, QStringLiteral("Das Senden wurde abgebrochen.")};
    // a.host is passed as given, without the brackets added for the URL.
    return {false, MailFehlertext(static_cast<int>(code), antwort, QString::fromUtf8(fehler), a.host, a.port)};
}

} // namespace

// Failures to resolve or connect first ask whether any network exists at all; the other listed
// codes get fixed texts. Every other code gets a general text, with the server's reply code when
// it is 400 or more, followed by libcurl's detail text or, if that is empty, libcurl's standard
// text for the code. Example: an unlisted code with reply 550 from h:25 gives "Die E-Mail konnte
// nicht gesendet werden (Antwort des Servers h:25: 550): " plus the detail.
QString MailFehlertext(int curlCode, long antwortCode, const QString &curlText, const QString &host, int port)
{
    const QString server = QStringLiteral("%1:%2").arg(host).arg(port);
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_COULDNT_RESOLVE_HOST:
        if (!NetzwerkVorhanden())
            return kKeinNetzwerk;
        return QStringLiteral("Der E-Mail-Server \"%1\" wurde nicht gefunden.").arg(host);
    case CURLE_COULDNT_CONNECT:
        if (!NetzwerkVorhanden())
            return kKeinNetzwerk;
        return QStringLiteral("Der E-Mail-Server %1 nimmt keine Verbindung an (abgelehnt oder nicht erreichbar).")
            .arg(server);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Der E-Mail-Server %1 antwortet nicht (Zeitüberschreitung).").arg(server);
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("Der E-Mail-Server %1 bietet keine verschlüsselte Verbindung (STARTTLS) an. "
                              "Das Passwort wird nur verschlüsselt gesendet: die E-Mail wurde nicht gesendet.")
            .arg(server);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Die verschlüsselte Verbindung zum E-Mail-Server %1 kam nicht zustande "
                              "(Zertifikat nicht vertrauenswürdig oder nicht passend): %2")
            .arg(server, curlText);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Der E-Mail-Server %1 hat Benutzername oder Passwort abgelehnt.").arg(server);
    default:
        break;
    }
    QString text = QStringLiteral("Die E-Mail konnte nicht gesendet werden");
    if (antwortCode >= 400)
        text += QStringLiteral(" (Antwort des Servers %1: %2)").arg(server).arg(antwortCode);
    return text + QStringLiteral(": ") + (curlText.isEmpty() ? QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(curlCode))) : curlText);
}

TMailVersand::TMailVersand(QObject *parent) : QObject(parent)
{
    CurlEinrichten();
}

// Aborting first lets the join return promptly instead of waiting for timeouts to run out.
TMailVersand::~TMailVersand()
{
    if (m_zustand)
        m_zustand->Abbrechen();
    if (m_thread.joinable())
        m_thread.join();
}

// Only the queued call on this object's thread clears m_laeuft, so a second Senden is refused
// until Fertig has been emitted.
bool TMailVersand::Senden(TMailAuftrag auftrag)
{
    if (m_laeuft)
        return false;
    // A finished thread that was not yet joined is joined before m_thread is reused; assigning to
    // a joinable std::thread calls std::terminate.
    if (m_thread.joinable())
        m_thread.join();
    m_laeuft = true;
    // Each transfer gets a new state, so an abort of an earlier transfer does not carry over. The
    // thread holds its own shared_ptr, so the state lives as long as either side needs it.
    m_zustand = std::make_shared<TZustand>();
    QPointer<TMailVersand> selbst(this);
    m_thread = std::thread([selbst, zustand = m_zustand, auftrag = std::move(auftrag)]() mutable {
        const TErgebnis e = Uebertragen(auftrag, *zustand);
        // The thread's copy of the password is overwritten once the transfer is over.
        auftrag.passwort.fill(QLatin1Char('\0'));
        if (!selbst)
            return;
        // Queued so that the lambda runs on the thread of the object's event loop, which is where
        // m_laeuft is read and written.
        QMetaObject::invokeMethod(
            selbst.data(),
            [selbst, e] {
                if (!selbst)
                    return;
                selbst->m_laeuft = false;
                emit selbst->Fertig(e.ok, e.meldung);
            },
            Qt::QueuedConnection);
    });
    return true;
}

// Before the first Senden this does nothing; after a transfer has ended it only marks the old
// state, which the next Senden replaces.
void TMailVersand::Abbrechen()
{
    if (m_zustand)
        m_zustand->Abbrechen();
}

} // namespace orvo::liga
