#include "maintenance/fenster/programm/werkzeugprogramm.h"

#include "maintenance/fenster/tform1.h"
#include "maintenance/laufreste.h"
#include "platform/paths.h"
#include "platform/singleinstance.h"
#include "shared/erststart.h"
#include "shared/fenster/hilfe.h"
#include "shared/help.h"
#include "shared/kirmotools.h"

namespace orvo {

TWerkzeugProgramm::TWerkzeugProgramm(TToolArt art, IUserDialogs &dialoge, QStringList argumente)
    : m_art(art), m_dialoge(dialoge), m_argumente(std::move(argumente))
{
}

TWerkzeugProgramm::~TWerkzeugProgramm()
{
    m_form.reset();
    m_hilfe.reset();
}

bool TWerkzeugProgramm::Start()
{
    if (m_art == TToolArt::Sorvik) {
        // Sorvik holds the competition program's guard while it runs.
        m_guard = std::make_unique<TSingleInstance>(QStringLiteral("Kestrion"));
        if (!m_guard->Acquire()) {
            m_dialoge.MessageDlg(QStringLiteral("Bitte beenden Sie zuerst das Tirlandaprogramm!"), MsgType::Information,
                                 mbOK);
            m_guard.reset();
            return false;
        }
        QObject::connect(m_guard.get(), &TSingleInstance::ActivationRequested, [this] {
            if (m_form) {
                if (m_form->isMinimized())
                    m_form->showNormal();
                m_form->show();
                m_form->raise();
                m_form->activateWindow();
            }
        });
    }
    InitSharedConstants(m_konstanten);
    CheckFirstStart(m_konstanten, m_dialoge);
    m_tool = std::make_unique<TDatenbankTool>(m_art, m_registry, SetupIniPath(), m_dialoge);
    // A backup or restore that was killed left its work folder and its
    // half-written files; those of a run still alive stay.
    LaufresteEntfernen(WorkFolder(), {m_tool->Datenbankpfad()});
    m_form = std::make_unique<TForm1>(*m_tool, m_dialoge, ToolSchalter(m_argumente));
    // Sorvik greets with its help on the first start; Lundrik has no help.
    if (m_art == TToolArt::Sorvik && m_konstanten.ErsterStart)
        m_dialoge.ShowHelpTopic(WelcomeTopic());
    m_form->show();
    return true;
}

void TWerkzeugProgramm::HilfeZeigen(const QString &topicId)
{
    if (!m_hilfe)
        m_hilfe = std::make_unique<TFHilfe>();
    m_hilfe->Anzeigen(m_dialoge, topicId);
}

} // namespace orvo
