#pragma once
// The start of Novaport: one instance at a time (its temporary files in the
// program folder are its own), the settings from "setup.ini", the update run
// over the program folder and the main window.
#include "platform/dialogs.h"
#include "updater/internetupdate.h"

#include <QString>

#include <memory>

namespace orvo {

class TFIBrowser;
class TSingleInstance;

class TNovaportProgramm {
public:
    explicit TNovaportProgramm(IUserDialogs &dialoge);
    ~TNovaportProgramm();

    // False when Novaport must end at once (another one runs; it was asked
    // to come to the front).
    bool Start();

    TFIBrowser *Hauptfenster() const { return m_fenster.get(); }
    TInternetUpdate *Update() const { return m_update.get(); }

    // "major.minor.release" of the running updater's stamp.
    static QString EigeneVersion();

private:
    IUserDialogs &m_dialoge;
    std::unique_ptr<TSingleInstance> m_guard;
    std::unique_ptr<TInternetUpdate> m_update;
    std::unique_ptr<TFIBrowser> m_fenster;
};

} // namespace orvo
