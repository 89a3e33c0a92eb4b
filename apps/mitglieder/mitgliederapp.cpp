#include "mitgliederapp.h"

#include "members/dm.h"
#include "members/fenster/fmg.h"
#include "members/fenster/tfsetup.h"
#include "members/mitgliederdb.h"
#include "members/programmstart.h"
#include "platform/dialogs.h"
#include "shared/help.h"
#include "shared/kirmoconsts.h"

#include <QScreen>

namespace orvo {

TMitgliederApp::TMitgliederApp() = default;

TMitgliederApp::~TMitgliederApp()
{
    // Windows first, the data module with the connection last.
    m_setup.reset();
    m_fmg.reset();
    m_dm.reset();
}

void TMitgliederApp::createDM()
{
    m_dm = std::make_unique<TDM>();
    if (!m_dm->Oeffnen(GetMemberDatabasePath()))
        MessageDlg(m_dm->Fehler(), MsgType::Error, mbOK);
}

void TMitgliederApp::createFMG()
{
    m_fmg = std::make_unique<TFMG>(*m_dm);
    // Without a database the settings open on their database page.
    m_fmg->NichtVerbunden = [this] {
        if (m_setup)
            m_setup->Zeigen(TFsetup::SeiteVerzeichnisse);
    };
    m_fmg->SetzeMenueHandler(mgmenue::Grundeinstellungen, [this] {
        if (m_setup)
            m_setup->Zeigen(TFsetup::SeiteVerzeichnisse);
    });
}

void TMitgliederApp::createFsetup()
{
    m_setup = std::make_unique<TFsetup>([this] { return m_dm->Verbindung(); }, m_setupdaten, m_fmg.get());
    m_setup->LoadMemberSettings();
}

std::vector<TStartupStep> TMitgliederApp::StartTabelle()
{
    const auto spaeter = std::function<void()>();
    return {
        {QStringLiteral("TDM"), {}, [this] { createDM(); }},
        {QStringLiteral("TFMG"), {}, [this] { createFMG(); }},
        {QStringLiteral("TFAktivitaetenAuswahl"), {}, spaeter},
        {QStringLiteral("TFDesigns"), {}, spaeter},
        {QStringLiteral("TReportDesignerFormAl"), {}, spaeter},
        {QStringLiteral("TFKlassen"), {}, spaeter},
        {QStringLiteral("TFBeitrageExcec"), {}, spaeter},
        {QStringLiteral("TFHilfe"), {}, [] { TFHilfe::Create(); }},
        {QStringLiteral("TFEhrungenAuswahl"), {}, spaeter},
        {QStringLiteral("TFormDtaus"), {}, spaeter},
        {QStringLiteral("TFImages"), {}, spaeter},
        {QStringLiteral("TFAbrechnungslauf"), {}, spaeter},
        {QStringLiteral("TFsetup"), {}, [this] { createFsetup(); }},
        {QStringLiteral("TFBLZ"), {}, spaeter},
        {QStringLiteral("TFBeitragsstufen"), {}, spaeter},
        {QStringLiteral("TFAbout"), {}, spaeter},  // created when "Versionsinfo" is chosen
        {QStringLiteral("TFIBrowser"), {}, spaeter},
        {QStringLiteral("TFImportKVRB"), {}, spaeter},
        {QStringLiteral("TFimport"), {}, spaeter},
    };
}

void TMitgliederApp::Start()
{
    // The help greets the user on the first start after installation.
    if (CheckFirstStartMG()) {
        ErsterStart = true;
        SetWelcomeTopic(kMGWillkommen);
    }
    RunStartupSequence(StartTabelle(), [](const QString &) {});
    if (const QScreen *screen = m_fmg->screen())
        m_fmg->setGeometry(screen->availableGeometry());
    m_fmg->showMaximized();
}

} // namespace orvo
