#pragma once
// The competition core of Kestrion as an area: the data modules, the main
// window, the settings, the help window and the definition editors.
#include "core/fenster/programm/kestrionkontext.h"

#include <memory>

namespace orvo {

class TAboutBox;
class TAuflageSetup;
class TFSetupLGA;
class TFDisziDef;
class TFDisziDetDef;
class TFHilfe;
class TFormsetupAuswertung;
class TFSchiessartDef;

class TKernBereich : public TBereich {
public:
    // `splash`: the splash window, which "Versionsinfo" shows again.
    explicit TKernBereich(TAboutBox &splash);
    ~TKernBereich() override;

    void Registrieren(TKestrionKontext &k) override;

    // The help window (created on the first help request).
    TFHilfe &Hilfe();
    // The settings window (created when first opened).
    TFormsetupAuswertung &Einstellungen();
    TFSchiessartDef &SchiessartDef();
    TFDisziDef &DisziDef();
    TFDisziDetDef &DisziDetDef();
    // The rest-shooting setup of the discipline list (created when first opened).
    TFSetupLGA &SetupLGA();

private:
    TKestrionKontext *m_k = nullptr;
    TAboutBox &m_splash;
    std::unique_ptr<TFHilfe> m_hilfe;
    std::unique_ptr<TFormsetupAuswertung> m_einstellungen;
    std::unique_ptr<TFSchiessartDef> m_schiessartDef;
    std::unique_ptr<TFDisziDetDef> m_disziDetDef;
    std::unique_ptr<TFDisziDef> m_disziDef;
    std::unique_ptr<TAuflageSetup> m_auflage;
    std::unique_ptr<TFSetupLGA> m_setupLGA;
};

} // namespace orvo
