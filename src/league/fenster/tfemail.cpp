/*
 * Shows a summary of the mail (built from the settings and the chosen match file) each time the
 * dialog appears, and sends that file when the user clicks Send. Senden checks in order: the file
 * was read, and MailPruefen accepts the data. If a user name is set, it then fetches the password
 * asynchronously before Abschicken builds a TMailAuftrag and hands it to m_versand. The Fertig
 * signal of m_versand comes back through Beendet, which re-enables the button and passes the
 * result on as VersandBeendet. m_text and m_textGelesen are filled by FormActivate and read by
 * Daten and Senden.
 */
#include "league/fenster/tfemail.h"

#include "league/email/mailpasswort.h"

#include <QDateTime>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace orvo::liga {

TFEMail::TFEMail(const tSetupdaten &einstellungen, TMailPasswort &passwort, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_einstellungen(einstellungen), m_passwort(passwort), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("FEMail"));
    setWindowTitle(QStringLiteral("EMAIL-Senden"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ButtonSend = new QPushButton(QStringLiteral("Send"), this);
    ButtonSend->setObjectName(QStringLiteral("ButtonSend"));
    ButtonSend->setAutoDefault(false);
    connect(ButtonSend, &QPushButton::clicked, this, &TFEMail::Senden);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(ButtonSend);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addLayout(knoepfe);
    layout->addWidget(StatusBar1);
    // The send button is re-enabled here, when the transfer reports its end, not when Abschicken
    // returns.
    connect(&m_versand, &TMailVersand::Fertig, this, &TFEMail::Beendet);
    resize(620, 420);
}

TFEMail::~TFEMail()
{
    // A transfer still running is aborted before the members go away; done() does the same when
    // the window is closed.
    m_versand.Abbrechen();
}

TMailDaten TFEMail::Daten() const
{
    TMailDaten d;
    d.Server = m_einstellungen.EmailServer;
    d.Benutzer = m_einstellungen.EmailBenutzer;
    d.Absender = m_einstellungen.EmailSender;
    // The sender's display name is the club number, a space, then the club name: for example
    // "0815" and "SV Nord" give "0815 SV Nord".
    d.AbsenderName = m_einstellungen.Vereinsnummer + QLatin1Char(' ') + m_einstellungen.Vereinsname;
    d.Empfaenger = m_einstellungen.EmailEmpfaenger;
    d.Kopie = m_einstellungen.EmailKopie;
    // m_text is whatever FormActivate last read; it is empty before the first showing or after a
    // failed read.
    d.Text = m_text;
    return d;
}

void TFEMail::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each showing re-reads the file, so a file saved again while the dialog was hidden is sent in
    // its new state.
    FormActivate();
}

void TFEMail::FormActivate()
{
    Memo1->clear();
    // Daten() is called here before the file is re-read below, so its Text still holds the
    // previous read.
    Memo1->setPlainText(MailUebersicht(Daten(), m_dateiname).join(QLatin1Char('\n')));
    QFile f(m_dateiname);
    // An empty file name or a file that cannot be opened leaves m_textGelesen false and m_text
    // empty; Senden then refuses.
    m_textGelesen = !m_dateiname.isEmpty() && f.open(QIODevice::ReadOnly);
    m_text = m_textGelesen ? f.readAll() : QByteArray();
    StatusBar1->clearMessage();
}

void TFEMail::Senden()
{
    // A second click while a transfer runs is ignored.
    if (m_versand.Laeuft())
        return;
    // Nothing goes out without the saved file.
    if (!m_textGelesen) {
        m_dialoge.MessageDlg(QStringLiteral("Die Wettkampfdatei \"%1\" kann nicht gelesen werden; es wird keine "
                                            "E-Mail gesendet.")
                                 .arg(m_dateiname),
                             MsgType::Error);
        return;
    }
    // MailPruefen returns an empty string when the data are acceptable; any text it returns is
    // shown and nothing is sent.
    const QString fehler = MailPruefen(Daten());
    if (!fehler.isEmpty()) {
        m_dialoge.MessageDlg(fehler, MsgType::Error);
        return;
    }
    // The button stays disabled until Beendet runs, or until the password callback finds the
    // window hidden.
    ButtonSend->setEnabled(false);
    // With no user name there is no login, so the password store is not asked and the mail goes
    // out without a password.
    if (m_einstellungen.EmailBenutzer.trimmed().isEmpty()) {
        Abschicken(std::nullopt);
        return;
    }
    // The password may arrive after the dialog is gone; QPointer then becomes null and the
    // callback does nothing. If the window is still alive but closed, nothing is sent and only the
    // button is re-enabled. A missing password still sends, with an empty one.
    QPointer<TFEMail> selbst(this);
    m_passwort.Lesen(TMailPasswort::Konto(m_einstellungen.EmailBenutzer, m_einstellungen.EmailServer),
                     [selbst](std::optional<QString> passwort, TPasswortOrt) {
                         if (selbst && selbst->isVisible())
                             selbst->Abschicken(passwort);
                         else if (selbst)
                             selbst->ButtonSend->setEnabled(true);
                     });
}

void TFEMail::Abschicken(const std::optional<QString> &passwort)
{
    const TMailDaten d = Daten();
    const auto server = ServerZerlegen(d.Server);
    // The text is built once, with the current time and a fresh Message-ID; the same bytes are
    // shown below and transferred.
    const QByteArray text = MailText(d, QDateTime::currentDateTime(), NeueMessageId(d.Absender));
    TMailAuftrag a;
    a.host = server->host;
    a.port = server->port;
    a.benutzer = d.Benutzer.trimmed();
    a.passwort = passwort.value_or(QString());
    a.absender = d.Absender.trimmed();
    a.empfaenger << d.Empfaenger.trimmed();
    // The copy address becomes a second recipient only when it is not empty.
    if (!KopieAdresse(d).isEmpty())
        a.empfaenger << KopieAdresse(d);
    a.text = text;
    a.caDatei = m_caDatei;
    // The header of the message as it goes out.
    Memo1->appendPlainText(QString());
    // A blank line separates the header of the outgoing message from the summary above it.
    Memo1->appendPlainText(MailKopf(text));
    StatusBar1->showMessage(QStringLiteral("Sending message"));
    m_versand.Senden(std::move(a));
}

void TFEMail::Beendet(bool ok, const QString &meldung)
{
    ButtonSend->setEnabled(true);
    if (ok) {
        StatusBar1->showMessage(QStringLiteral("E-Mail gesendet."));
    } else {
        StatusBar1->showMessage(QStringLiteral("E-Mail nicht gesendet."));
        // The error dialog appears only while the window is visible; otherwise only the status
        // line and the signal carry the message.
        if (isVisible())
            m_dialoge.MessageDlg(meldung, MsgType::Error);
    }
    // Emitted for success and failure alike.
    emit VersandBeendet(ok, meldung);
}

void TFEMail::done(int r)
{
    // Closing the window aborts a transfer that still runs.
    m_versand.Abbrechen();
    QDialog::done(r);
}

} // namespace orvo::liga
