#pragma once
// The chain of a registration: the pass-number dialog, the weapon choice in
// start-number mode 1 and the registration form, in that order, as the
// registration desk runs it again and again.
#include "platform/dialogs.h"
#include "registration/fenster/starter/anmeldedialoge.h"
#include "registration/fenster/starter/formstarteredt.h"

#include <QObject>
#include <QSqlDatabase>

#include <functional>
#include <memory>

namespace orvo {

class TAnmeldeSteuerung : public QObject {
    Q_OBJECT
public:
    TAnmeldeSteuerung(std::function<QSqlDatabase()> verbindung, const TSetupdat &setupdat, IUserDialogs &dialoge,
                      QWidget *parent = nullptr);
    ~TAnmeldeSteuerung() override;

    TFormStarteredt &Form() { return *m_form; }
    TFormPassnr &Passnr() { return *m_passnr; }
    TFormwaffeausw &Waffenwahl() { return *m_waffen; }
    TFormFremd &Fremd() { return *m_fremd; }

    void SetMitgliederZugriff(TMitgliederZugriff *zugriff);
    void SetKlassenBestimmung(TKlassenBestimmung bestimmung);
    void SetMitgliederSuche(TMitgliederSuche suche);
    void SetVereinWaehlen(std::function<std::optional<QString>()> waehlen);

    // The main menu's "Neuanmeldung": an empty form, then the action New.
    void Neuanmeldung();
    // The action New: asks for the next shooter and prepares the form.
    void Neu();

private:
    IUserDialogs &m_dialoge;
    const TSetupdat &m_setupdat;
    std::unique_ptr<TFormStarteredt> m_form;
    std::unique_ptr<TFormPassnr> m_passnr;
    std::unique_ptr<TFormwaffeausw> m_waffen;
    std::unique_ptr<TFormFremd> m_fremd;
};

} // namespace orvo
