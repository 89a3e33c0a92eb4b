/*
 * Registers the core area with the program context. Its start-up rows create the data modules, the
 * main window and the report module and load the settings; its menu handlers open the settings
 * tabs and the shooting-type and discipline editors. Each editor window is created by its accessor
 * on first use and kept in a unique_ptr for the area's lifetime. The accessors read m_k, so
 * Registrieren must run before any of them. DisziDef links to DisziDetDef and SetupLGA, so working
 * in the discipline list can create those windows too.
 */
#include "core/fenster/programm/kernbereich.h"

#include "core/auflage/auflagesetup.h"
#include "core/fenster/auflage/tfsetuplga.h"

#include <QAction>

#include "core/database/datamodules.h"
#include "core/database/dmwk.h"
#include "core/database/vorabverbindung.h"
#include "core/fenster/disciplines/tfdiszidef.h"
#include "core/fenster/disciplines/tfdiszidetdef.h"
#include "core/fenster/mainmenu/fhaupt.h"
#include "core/fenster/settings/formsetupauswertung.h"
#include "core/fenster/shootingtypes/tfschiessartauswahl.h"
#include "core/fenster/shootingtypes/tfschiessartdef.h"
#include "core/fenster/startup/aboutbox.h"
#include "core/mainmenu/menuknoten.h"
#include "platform/sql.h"
#include "shared/fenster/hilfe.h"
#include "shared/help.h"

#include <QDate>

namespace orvo {

TKernBereich::TKernBereich(TAboutBox &splash) : m_splash(splash) {}

TKernBereich::~TKernBereich() = default;

TFHilfe &TKernBereich::Hilfe()
{
    // The help window is created on the first request and reused afterwards.
    if (!m_hilfe)
        m_hilfe = std::make_unique<TFHilfe>();
    return *m_hilfe;
}

TFormsetupAuswertung &TKernBereich::Einstellungen()
{
    if (!m_einstellungen) {
        // The parent is whatever Hauptfenster returns at first use, and that is null if the main
        // window does not exist yet.
        m_einstellungen = std::make_unique<TFormsetupAuswertung>(m_k->Verbindungsquelle(), m_k->Setupdat,
                                                                 m_k->Setupdatausw, m_k->Dialoge, m_k->Hauptfenster());
        // "F3" of the settings: the club selection, when registration offers it.
        if (m_k->VereinsnummerWaehlen)
            m_einstellungen->SetClubPicker([this](const QString &aktuell) {
                return m_k->VereinsnummerWaehlen(aktuell).value_or(QString());
            });
    }
    return *m_einstellungen;
}

TFSchiessartDef &TKernBereich::SchiessartDef()
{
    if (!m_schiessartDef)
        m_schiessartDef = std::make_unique<TFSchiessartDef>(m_k->Verbindungsquelle(), m_k->Setupdat, m_k->Dialoge,
                                                            m_k->Hauptfenster());
    return *m_schiessartDef;
}

TFDisziDetDef &TKernBereich::DisziDetDef()
{
    if (!m_disziDetDef) {
        m_disziDetDef = std::make_unique<TFDisziDetDef>(m_k->Verbindungsquelle(), m_k->Dialoge, m_k->Hauptfenster());
        // Print definitions are edited in the program's designer and taken
        // from its template library (printing area).
        if (m_k->ReportDesigner && m_k->ReportvorlagenWaehlen)
            m_disziDetDef->SetDruckwerkzeuge([this]() -> TReportDesignerFormAl & { return m_k->ReportDesigner(); },
                                             [this]() -> TFReportvorlagen & { return m_k->ReportvorlagenWaehlen(); });
    }
    return *m_disziDetDef;
}

TFSetupLGA &TKernBereich::SetupLGA()
{
    if (!m_setupLGA) {
        // m_auflage is passed by reference and declared before m_setupLGA, so it is destroyed
        // after the window that uses it.
        m_auflage = std::make_unique<TAuflageSetup>(m_k->Verbindungsquelle(), m_k->Dialoge);
        m_setupLGA = std::make_unique<TFSetupLGA>(*m_auflage, m_k->Dialoge, m_k->Hauptfenster());
    }
    return *m_setupLGA;
}

TFDisziDef &TKernBereich::DisziDef()
{
    if (!m_disziDef) {
        m_disziDef = std::make_unique<TFDisziDef>(m_k->Verbindungsquelle(), m_k->Dialoge, m_k->Hauptfenster());
        // Editing a discipline opens the detail window, which is created on demand through
        // DisziDetDef.
        m_disziDef->SetEditor([this](int id) { return DisziDetDef().DisziplinBearbeiten(id); });
        // The rest-shooting setup of air rifle and air pistol.
        QObject::connect(m_disziDef->LgaSetup, &QAction::triggered, m_disziDef.get(), [this] { SetupLGA().Zeigen(false); });
        QObject::connect(m_disziDef->LpaSetup, &QAction::triggered, m_disziDef.get(), [this] { SetupLGA().Zeigen(true); });
        m_disziDef->LgaSetup->setVisible(true);
        m_disziDef->LpaSetup->setVisible(true);
    }
    return *m_disziDef;
}

void TKernBereich::Registrieren(TKestrionKontext &k)
{
    // The handlers below keep &k and m_k, so the context must outlive this area.
    m_k = &k;

    // --- Start-up rows ---------------------------------------------------
    k.Start.Erzeuger(QStringLiteral("TDMWK"), [&k] { k.DMWK = std::make_unique<TDMWK>(k.Dialoge); });
    k.Start.Erzeuger(QStringLiteral("TFHaupt"), [this, &k] {
        k.Haupt = std::make_unique<TFHaupt>(k.Menue, k.Dialoge);
        TFHaupt &haupt = *k.Haupt;
        // The providers read the values at call time, so a changed title or a newly opened
        // database shows up without rebinding.
        haupt.EventTitle = [&k] { return k.Setupdat.VeranstaltungsTitel; };
        haupt.DataSource = [&k] { return k.DMWK->DatenQuelle(); };
        haupt.EngineVersion = [&k] {
            // Without a connection, or when the query throws, the engine text is empty, and the
            // status line then shows nothing.
            if (!k.DMWK->Verbunden())
                return QString();
            try {
                const auto v = db::Wert(k.Verbindung(), QStringLiteral("SELECT sqlite_version()"));
                return v ? v->toString() : QString();
            } catch (const db::TDatenbankFehler &) {
                return QString();
            }
        };
        haupt.OnVersionsinfo = [this] {
            m_splash.show();
            m_splash.raise();
        };
        // Each DatenNeuLaden makes the main menu rebuild its status texts and report nodes. The
        // connection ends when the main window is destroyed.
        QObject::connect(k.DMWK.get(), &TDMWK::DatenNeuLaden, &haupt, [&haupt] { haupt.MenueAufbauen(); });
    });
    k.Start.Erzeuger(QStringLiteral("TDam1"), [&k] { k.Dam1 = std::make_unique<TDam1>(*k.DMWK); });
    // The settings are loaded (and the database opened) at start; the
    // window itself is created when first opened.
    k.Start.Erzeuger(QStringLiteral("TFormsetupAuswertung"), [&k] {
        LoadSettings(k.Setupdat, k.Dialoge, [&k](const QString &pfad, bool melden) {
                         // Vorab is passed on so that opening the same file can take over the
                         // connection that was opened beside the start.
                         return k.DMWK->DatenbankOeffnen(pfad, melden, k.Vorab.get());
                     },
                     [&k] { return k.Verbindung(); }, k.Konstanten.ErsterStart, k.Konstanten.InstallVerzeichnis,
                     QDate::currentDate().year());
        // A connection opened beside the start and not taken over is closed.
        k.Vorab.reset();
        LoadDisplaySettings(k.Setupdatausw);
    });
    k.Start.Erzeuger(QStringLiteral("TDMReport"), [&k] { k.DMReport = std::make_unique<TDMReport>(*k.DMWK); });
    // On the first start after installation the welcome topic opens.
    k.Start.Erzeuger(QStringLiteral("TFHilfe"), [&k] {
        if (k.Konstanten.ErsterStart)
            k.Dialoge.ShowHelpTopic(WelcomeTopic());
    });

    // --- Menu handlers ---------------------------------------------------
    auto settingsTab = [this, &k](TFormsetupAuswertung::Tab tab) {
        return [this, &k, tab] {
            Einstellungen().ShowTab(tab);
            if (k.Haupt)
                k.Haupt->RebuildTree(); // the title may have changed
        };
    };
    k.Menue.SetHandler(knoten::Veranstaltungstitel, settingsTab(TFormsetupAuswertung::TabMeisterschaft));
    k.Menue.SetHandler(knoten::SetupRinglesegeraete, settingsTab(TFormsetupAuswertung::TabRinglesegeraete));
    k.Menue.SetHandler(knoten::SchussbildDiagramm, settingsTab(TFormsetupAuswertung::TabSchussbild));
    k.Menue.SetHandler(knoten::Restriktionsstufe, settingsTab(TFormsetupAuswertung::TabMeisterschaft));
    k.Menue.SetHandler(knoten::Sortiereinstellungen, settingsTab(TFormsetupAuswertung::TabSortierung));
    k.Menue.SetHandler(knoten::Exportpfad, settingsTab(TFormsetupAuswertung::TabMeisterschaft));
    k.Menue.SetHandler(knoten::Anmeldungseinstellungen, settingsTab(TFormsetupAuswertung::TabAnmeldung));
    k.Menue.SetHandler(knoten::SchiessartenFestlegung, [this] { SchiessartDef().SchiessartBearbeiten(); });
    k.Menue.SetHandler(knoten::SchiessartenSperren, [&k] {
        int id = 0;
        SelectShootingType(k.Verbindung(), k.Dialoge, id, AuswahlModusSperren, true, k.Hauptfenster());
    });
    k.Menue.SetHandler(knoten::Disziplinen, [this] { DisziDef().exec(); });

    // Windows that read the database are not opened without one (the start
    // has said why it is missing); the settings keep most of their values in
    // "setup.ini" and say themselves what they cannot store.
    k.Menue.DatenbankPruefen(true);
    for (const QString &knotenId : {knoten::Veranstaltungstitel, knoten::SetupRinglesegeraete, knoten::SchussbildDiagramm,
                                  knoten::Restriktionsstufe, knoten::Sortiereinstellungen, knoten::Exportpfad,
                                  knoten::Anmeldungseinstellungen, knoten::Passdatenbank, knoten::RinglesenOhneSpeichern,
                                  knoten::Checklisten})
        k.Menue.OhneDatenbank(knotenId);
}

} // namespace orvo
