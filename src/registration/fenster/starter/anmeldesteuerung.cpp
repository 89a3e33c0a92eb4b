/*
 * Wires the starter edit form to the three registration dialogs and runs a new registration. The
 * constructor creates the form and the dialogs once. The dialogs share the form's TAnmeldung, and
 * the weapon choice and candidate lookup are plugged into the form's callbacks, so the form can
 * use the same dialogs outside Neu. Neu loops through the pass-number dialog, the optional weapon
 * choice and PrepareRegistration until the form takes the data or the user cancels. Database
 * errors are reported as a message.
 */
#include "registration/fenster/starter/anmeldesteuerung.h"

#include "platform/sql.h"
#include "core/settings/setupdat.h"

namespace orvo {

TAnmeldeSteuerung::TAnmeldeSteuerung(std::function<QSqlDatabase()> verbindung, const TSetupdat &setupdat,
                                     IUserDialogs &dialoge, QWidget *parent)
    : QObject(parent), m_dialoge(dialoge), m_setupdat(setupdat),
      m_form(std::make_unique<TFormStarteredt>(verbindung, setupdat, dialoge, parent))
{
    // The window flag makes the form a separate top-level window even though it has a parent, so
    // showMaximized maximizes it on its own.
    m_form->setWindowFlag(Qt::Window);
    // The dialogs get the same parent as the form, not the form itself, and all of them use the
    // TAnmeldung the form owns.
    m_passnr = std::make_unique<TFormPassnr>(m_form->Anmeldung(), parent);
    m_waffen = std::make_unique<TFormwaffeausw>(m_form->Anmeldung(), parent);
    m_fremd = std::make_unique<TFormFremd>(parent);
    m_form->OnNeu = [this] { Neu(); };
    m_form->WaffeWaehlen = [this]() -> std::optional<QString> {
        // Cancelling the weapon dialog gives nullopt rather than the dialog's "?".
        if (m_waffen->exec() != QDialog::Accepted)
            return std::nullopt;
        return m_waffen->ChosenWeapon;
    };
    m_form->KandidatWaehlen = [this](const std::vector<TKandidat> &k) { return m_fremd->Waehlen(k); };
}

TAnmeldeSteuerung::~TAnmeldeSteuerung() = default;

void TAnmeldeSteuerung::SetMitgliederZugriff(TMitgliederZugriff *zugriff)
{
    m_form->SetMitgliederZugriff(zugriff);
    m_passnr->SetMitgliederZugriff(zugriff);
}

void TAnmeldeSteuerung::SetKlassenBestimmung(TKlassenBestimmung bestimmung)
{
    m_form->SetKlassenBestimmung(std::move(bestimmung));
}

void TAnmeldeSteuerung::SetMitgliederSuche(TMitgliederSuche suche)
{
    m_passnr->SetMitgliederSuche(std::move(suche));
}

void TAnmeldeSteuerung::SetVereinWaehlen(std::function<std::optional<QString>()> waehlen)
{
    m_form->VereinWaehlen = std::move(waehlen);
}

void TAnmeldeSteuerung::Neuanmeldung()
{
    // Unsaved input stays: the form comes forward as it is, and the action
    // New says why it does not go on.
    if (m_form->Modified()) {
        // With unsaved input, the Neu call below only shows the "erst speichern" message; the form
        // itself is left unchanged.
        m_form->showMaximized();
        m_form->raise();
        m_form->activateWindow();
        Neu();
        return;
    }
    // Inputs are cleared and the modified flag is reset before Neu, so its unsaved-input check
    // passes.
    m_form->ClearInputs();
    m_form->SetModified(false);
    m_form->showMaximized();
    Neu();
}

void TAnmeldeSteuerung::Neu()
{
    if (m_form->Modified()) {
        m_dialoge.MessageDlg(QStringLiteral("Bitte Eingaben erst speichern!"), MsgType::Information, mbOK);
        return;
    }
    // Weapons are asked for only in StartnummernModus 1. Even then, the pass dialog must still
    // have WeaponChoice set, which is not the case after a pick from the starter list.
    const bool modus1 = m_setupdat.StartnummernModus == 1;
    try {
        if (modus1 && m_form->Anmeldung().AktiveWaffen().empty()) {
            m_dialoge.MessageDlg(QStringLiteral("Bitte erst Waffen definieren bzw. aktivieren"), MsgType::Information, mbOK);
            return;
        }
        // The form is hidden while the dialogs run. Cancelling the pass dialog ends the
        // registration with the form still hidden.
        m_form->hide();
        for (;;) {
            if (m_passnr->exec() != QDialog::Accepted) {
                m_form->hide();
                return;
            }
            QString waffe;
            if (m_passnr->WeaponChoice && modus1) {
                // Cancelling the weapon choice goes back to the pass dialog instead of ending the
                // registration.
                if (m_waffen->exec() != QDialog::Accepted)
                    continue;
                waffe = m_waffen->ChosenWeapon;
            }
            // A starter that cannot be read (deleted since the dialog found
            // him) was named in a message: the next number is asked.
            const bool neu = m_passnr->StartNumber == QStringLiteral("NEU");
            // The first argument is true for an existing starter, meaning the start number is not
            // "NEU". If the form refuses, the loop shows the pass dialog again, reset by its
            // showEvent.
            if (m_form->PrepareRegistration(!neu, m_passnr->Passless, m_passnr->EnteredNumber, m_passnr->StartNumber,
                                            waffe))
                break;
        }
        m_form->showMaximized();
        m_form->raise();
        m_form->activateWindow();
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
    }
}

} // namespace orvo
