#pragma once
// The competition program's start road: single-instance guard, first-start
// check, splash window, the fixed creation sequence and the message loop.
// The program owns the context (settings, dialogs, data modules, menu) and
// its areas; each area registers its start-up rows and menu handlers.
#include "core/database/vorabverbindung.h"
#include "core/fenster/programm/kestrionkontext.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <vector>

namespace orvo {

class TAboutBox;
class TKernBereich;
class TAnmeldeBereich;
class TSingleInstance;

class TKestrionApp {
public:
    // `logo`: the splash picture when it was read beside the start
    // (TAboutBox::Logo()); a null one is read by the splash.
    explicit TKestrionApp(IUserDialogs &dialoge, QImage logo = QImage());
    ~TKestrionApp();

    // Takes the single-instance guard; nullptr (after asking the running
    // instance to come to the front) when the program runs already. Taken
    // before the program is built, so that a second start ends at once.
    static std::unique_ptr<TSingleInstance> AcquireInstance();
    // The guard taken: a second start brings this program's front window
    // to the front.
    void SetInstance(std::unique_ptr<TSingleInstance> guard);

    // Opens the database the settings name beside the building of the
    // program (after the guard is taken); the settings row of the start-up
    // takes the connection over.
    static std::unique_ptr<TVorabVerbindung> DatenbankVorabOeffnen();
    void SetVorab(std::unique_ptr<TVorabVerbindung> vorab);

    // First-start check, splash window and the creation sequence.
    void Start();

    // Shows a help topic in the program's help window.
    void HilfeZeigen(const QString &topicId);

    TKestrionKontext &Kontext() { return *m_k; }
    TAboutBox *Splash() const { return m_splash.get(); }
    // The window brought to the front when a second start asks for it.
    QWidget *FrontWindow() const;

private:
    std::unique_ptr<TSingleInstance> m_guard;
    std::unique_ptr<TKestrionKontext> m_k;
    std::unique_ptr<TAboutBox> m_splash;
    // The areas, in the order they register (core first).
    TKernBereich *m_kern = nullptr;
    std::vector<std::unique_ptr<TBereich>> m_bereiche;
};

} // namespace orvo
