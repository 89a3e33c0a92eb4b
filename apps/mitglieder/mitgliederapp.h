#pragma once
// The member program's start road: its own first-start check, the fixed
// creation order of the data module and the windows, and the main window.
#include "core/startup/startupsequence.h"
#include "members/setupdaten.h"

#include <memory>
#include <vector>

namespace orvo {

class TDM;
class TFMG;
class TFsetup;

class TMitgliederApp {
public:
    TMitgliederApp();
    ~TMitgliederApp();

    // First-start check, the creation sequence, the main window shown.
    void Start();

    // The creation order of the program; rows without a creator are windows
    // of later versions or windows created when first opened.
    std::vector<TStartupStep> StartTabelle();

    TDM *DM() const { return m_dm.get(); }
    TFMG *FMG() const { return m_fmg.get(); }
    TFsetup *Fsetup() const { return m_setup.get(); }
    const tSetupdaten &Setupdaten() const { return m_setupdaten; }

private:
    void createDM();
    void createFMG();
    void createFsetup();

    // The settings object of the program, read by the windows that need it.
    tSetupdaten m_setupdaten;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TFMG> m_fmg;
    std::unique_ptr<TFsetup> m_setup;
};

} // namespace orvo
