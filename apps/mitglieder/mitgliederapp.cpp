/*
 * Builds the member program from one shared context and a fixed list of areas, each registering
 * with that context in construction order. Start then runs the first-start check, runs the
 * start-up steps the areas registered, and maximises the main window that sequence created. The
 * help window is made only on the first help request and then kept in the context. Teardown
 * removes the areas before the context.
 */
#include "mitgliederapp.h"

#include "maintenance/fenster/mitgliederpflege.h"
#include "members/fenster/fmg.h"
#include "members/fenster/programm/abrechnungsbereich.h"
#include "members/fenster/programm/bankbereich.h"
#include "members/fenster/programm/importbereich.h"
#include "members/fenster/programm/mitgliederkern.h"
#include "members/fenster/programm/reportbereich.h"
#include "members/fenster/programm/stammdatenbereich.h"
#include "members/programmstart.h"
#include "shared/fenster/hilfe.h"

#include <QScreen>

namespace orvo {

TMitgliederApp::TMitgliederApp(IUserDialogs &dialoge) : m_k(std::make_unique<TMitgliederKontext>(dialoge))
{
    InitSharedConstants(m_k->Konstanten);
    // The parts of the program, each registering its rows and menu entries.
    m_bereiche.push_back(std::make_unique<TMitgliederKern>());
    m_bereiche.push_back(std::make_unique<TMitgliederPflege>());
    m_bereiche.push_back(std::make_unique<TStammdatenBereich>());
    m_bereiche.push_back(std::make_unique<TImportBereich>());
    m_bereiche.push_back(std::make_unique<TBankBereich>());
    m_bereiche.push_back(std::make_unique<TReportBereich>());
    m_bereiche.push_back(std::make_unique<TAbrechnungsBereich>());
    for (const auto &bereich : m_bereiche)
        bereich->Registrieren(*m_k);
}

TMitgliederApp::~TMitgliederApp()
{
    // Areas go before the context they registered with, an order stated here rather than left to
    // the member declarations.
    m_bereiche.clear();
    m_k.reset();
}

void TMitgliederApp::HilfeZeigen(const QString &topicId)
{
    if (!m_k->Hilfe)
        m_k->Hilfe = std::make_unique<TFHilfe>();
    m_k->Hilfe->Anzeigen(m_k->Dialoge, topicId);
}

void TMitgliederApp::Start()
{
    // Before any window: the first start after installation greets the user.
    m_k->Konstanten.ErsterStart = CheckFirstStartMG(m_k->Dialoge);
    // The progress texts are dropped: this start shows no splash.
    RunStartupSequence(m_k->Start.Schritte(), [](const QString &) {});
    TFMG &fmg = *m_k->FMG;
    // Maximised; without a window manager the screen's free area is taken.
    if (const QScreen *screen = fmg.screen())
        fmg.setGeometry(screen->availableGeometry());
    fmg.showMaximized();
}

} // namespace orvo
