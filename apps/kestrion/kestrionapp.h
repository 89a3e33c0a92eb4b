#pragma once
// The competition program's start road: work folder, single-instance guard,
// first-start check, splash window, the fixed creation sequence and the
// message loop.
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

#include "core/startup/startupsequence.h"

namespace orvo {

class TAboutBox;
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

private:
    std::unique_ptr<TSingleInstance> m_guard;
    std::unique_ptr<TAboutBox> m_splash;
    // Windows created by the sequence, kept for the program's life.
    std::vector<std::unique_ptr<QObject>> m_created;
    QPointer<QWidget> m_mainWindow;
};

} // namespace orvo
