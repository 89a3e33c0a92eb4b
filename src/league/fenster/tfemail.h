#pragma once
// "EMAIL-Senden": shows what will be sent (settings, file, subject) and
// sends the saved match file to the league manager. The transfer runs off
// the window's thread; closing the window aborts it.
#include "league/email/mailnachricht.h"
#include "league/email/mailversand.h"
#include "league/setupdaten.h"
#include "platform/dialogs.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace orvo::liga {

class TMailPasswort;

class TFEMail : public QDialog {
    Q_OBJECT
public:
    TFEMail(const tSetupdaten &einstellungen, TMailPasswort &passwort, IUserDialogs &dialoge,
            QWidget *parent = nullptr);
    ~TFEMail() override;

    // The saved match file to send (set before showing).
    void SetDateiname(const QString &pfad) { m_dateiname = pfad; }
    // Certificates to trust in place of the system's (tests of a local server).
    void SetCaDatei(const QString &datei) { m_caDatei = datei; }

    // The message's data from the settings and the file.
    TMailDaten Daten() const;
    // "Send".
    void Senden();
    bool Sendet() const { return m_versand.Laeuft(); }

    QPlainTextEdit *Memo1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QPushButton *ButtonSend = nullptr;

    void done(int r) override;

signals:
    // A transfer ended (ok, or the message shown).
    void VersandBeendet(bool ok, const QString &meldung);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void Abschicken(const std::optional<QString> &passwort);
    void Beendet(bool ok, const QString &meldung);

    const tSetupdaten &m_einstellungen;
    TMailPasswort &m_passwort;
    IUserDialogs &m_dialoge;
    QString m_dateiname;
    QString m_caDatei;
    QByteArray m_text;
    bool m_textGelesen = false;
    TMailVersand m_versand;
};

} // namespace orvo::liga
