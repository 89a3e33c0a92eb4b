#pragma once
// The competition program's start road: work folder, single-instance guard,
// first-start check, splash window, the fixed creation sequence and the
// message loop.
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

#include "core/startup/startupsequence.h"
#include "shared/device/rmeinstellung.h"

namespace orvo {

class TAboutBox;
class TAnmeldeSteuerung;
class TDamPassZugriff;
class TFormVerein;
class TVereine;
class TDam1;
class TDamPass;
class TDMReport;
class TDMWK;
class TFHaupt;
class TFormPass;
class TFormsetupAuswertung;
class TFRMAnsteuerung;
class IRMEinstellungen;
class TSingleInstance;

class TKestrionApp {
public:
    TKestrionApp();
    ~TKestrionApp();

    // Takes the single-instance guard; false (after asking the running
    // instance to come to the front) when the program runs already.
    bool AcquireInstance();

    // First-start check, splash window and the creation sequence.
    void Start();

    TAboutBox *Splash() const { return m_splash.get(); }
    // The window brought to the front when a second start asks for it.
    QWidget *FrontWindow() const;

    // The table of the creation sequence (startuptable.cpp).
    std::vector<TStartupStep> StartupTable();

    TDMWK *DMWK() const { return m_dmwk.get(); }
    TFRMAnsteuerung *RMAnsteuerung() const { return m_rmAnsteuerung.get(); }
    TFHaupt *FHaupt() const { return m_haupt.get(); }

private:
    // Creators of the rows of the sequence.
    void createDMWK();
    void createFHaupt();
    void createDam1();
    void createSettings();
    void createDMReport();
    void createRMAnsteuerung();
    void createStarteredt();
    void createFormVerein();
    void createDamPass();
    void createFormPass();
    void wireMenu();
    void ringlesenOhneSpeichern();

    std::unique_ptr<TSingleInstance> m_guard;
    std::unique_ptr<TAboutBox> m_splash;
    std::unique_ptr<TDMWK> m_dmwk;
    std::unique_ptr<TFHaupt> m_haupt;
    std::unique_ptr<TDam1> m_dam1;
    std::unique_ptr<TFormsetupAuswertung> m_settings;
    std::unique_ptr<TDMReport> m_dmreport;
    // The ring-reading machine driver and the settings it reads.
    std::unique_ptr<IRMEinstellungen> m_rmEinstellungen;
    std::unique_ptr<TFRMAnsteuerung> m_rmAnsteuerung;
    std::unique_ptr<TDamPassZugriff> m_passZugriff;
    std::unique_ptr<TVereine> m_vereine;
    std::unique_ptr<TAnmeldeSteuerung> m_anmeldung;
    std::unique_ptr<TFormVerein> m_formVerein;
    // The machine settings of the ring-reading run.
    TRMEinstellung m_ringleseEinstellung;
    std::unique_ptr<TDamPass> m_dampass;
    std::unique_ptr<TFormPass> m_formpass;
};

} // namespace orvo
