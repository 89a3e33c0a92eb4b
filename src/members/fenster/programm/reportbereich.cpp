/*
 * Owns the printing of the member program and lends it to other parts through the context's
 * preview and group functions. Druck, Designer, Designs and Browser each build their object on
 * first use and keep it. The designer's previews and the design list's previews all go through the
 * one printing environment. The design list reaches the designer and the download browser through
 * callbacks set here. Each print path first checks that the data module is connected, and database
 * errors are caught and shown as messages. A first-display step installs the two SEPA mandate
 * designs.
 */
#include "members/fenster/programm/reportbereich.h"

#include "core/fenster/reports/druckumgebung.h"
#include "core/settings/setupdat.h"
#include "members/dm.h"
#include "members/fenster/fmg.h"
#include "members/fenster/tfdesigns.h"
#include "shared/browser/fenster/tfibrowser.h"
#include "shared/browser/vorlagendownload.h"
#include "shared/fenster/report/tfreportdesigner.h"
#include "members/mgdesigns.h"
#include "platform/paths.h"
#include "platform/sql.h"

#include <QAction>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>

namespace orvo {

TReportBereich::TReportBereich() = default;

TReportBereich::~TReportBereich()
{
    // The design list goes first, before the browser and designer it calls into, and the printing
    // environment after the designer whose previews use it; m_setup is left to member destruction,
    // after all of these.
    m_designs.reset();
    m_browser.reset();
    m_designer.reset();
    m_druck.reset();
}

void TReportBereich::Registrieren(TMitgliederKontext &k)
{
    m_k = &k;
    // These three functions capture this part, so the context must not call them once the part is
    // gone.
    k.DesignVorschau = [this](int qrdId) { DesignZeigen(qrdId); };
    k.DesignVorschauAbwarten = [this](int qrdId) { DesignZeigenAbwarten(qrdId); };
    k.DesignsDerGruppe = [this](const QString &gruppe) { return Gruppe(gruppe); };
    k.SetzeMenueHandler(mgmenue::Reports, [this] {
        if (Verbunden())
            Designs().exec();
    });
    k.SetzeMenueHandler(mgmenue::SepaMandatBankeinzug, [this] { TitelZeigen(kDesignSepaMandat); });
    k.SetzeMenueHandler(mgmenue::SepaMandatOhneBankeinzug, [this] { TitelZeigen(kDesignSepaMandatOhneBE); });
    // The mandate designs are installed at every first display, also in the
    // run whose database conversion has just asked for the restart: this
    // step goes before the conversions.
    k.BeimErstenZeigen.insert(k.BeimErstenZeigen.begin(), [this] {
        MandateEinrichten(SuiteFolder());
        return false;
    });
}

TDruckumgebung &TReportBereich::Druck()
{
    if (!m_druck) {
        // The member program has no printer settings of its own: the
        // printing module's defaults (the current printer) hold.
        m_setup = std::make_unique<TSetupdat>();
        m_druck = std::make_unique<TDruckumgebung>(m_k->Verbindungsquelle(), *m_setup, m_k->Konstanten, m_k->Dialoge);
    }
    return *m_druck;
}

TReportDesignerFormAl &TReportBereich::Designer()
{
    if (!m_designer) {
        TDesignerUmgebung u;
        // The engine gets the connection open when it prepares, not the one open when the designer
        // was made.
        u.vorbereiten = [this](report::TReportEngine &engine) { engine.SetDatabase(m_k->Verbindung()); };
        u.datenbank = [this] { return m_k->Verbindung(); };
        u.vorschau = [this](std::shared_ptr<const report::TRenderedDocument> doc, const report::TPrintOptions &druck) {
            Druck().Fenster().Vorschau(std::move(doc), druck);
        };
        m_designer = std::make_unique<TReportDesignerFormAl>(SuiteFile(QStringLiteral("QRDESIGN.INI")), std::move(u),
                                                             m_k->Dialoge, m_k->Hauptfenster());
        // The member program's designs hold no target pictures; there is no
        // wizard, so "Neu" starts an empty report.
        if (QAction *schussbild = m_designer->PaletteKnopf(104))
            schussbild->setVisible(false);
    }
    return *m_designer;
}

mg::TFDesigns &TReportBereich::Designs()
{
    if (!m_designs) {
        m_designs = std::make_unique<mg::TFDesigns>(m_k->Verbindungsquelle(), m_k->Dialoge, m_k->Hauptfenster());
        m_designs->Zeigen = [this](int id) { DesignZeigen(id); };
        m_designs->Designer = [this]() -> TReportDesignerFormAl & { return Designer(); };
        m_designs->SetInternetImport([this](const QString &pfad) { return Herunterladen(pfad); });
    }
    return *m_designs;
}

TFIBrowser &TReportBereich::Browser()
{
    if (!m_browser)
        m_browser = std::make_unique<TFIBrowser>(m_k->Dialoge, m_k->Hauptfenster());
    return *m_browser;
}

std::optional<QString> TReportBereich::Herunterladen(const QString &seitenpfad)
{
    // The page address is built from the server named in setup.ini, the page path and the list
    // template version.
    return Browser().Herunterladen(VorlagenSeite(VorlagenServer(SetupIniPath()), seitenpfad, kMgListenVorlagenVersion));
}

bool TReportBereich::Verbunden() const
{
    return m_k->DM && m_k->DM->Verbunden();
}

void TReportBereich::DesignZeigen(int qrdId)
{
    if (!Verbunden())
        return;
    Druck().PrintIt().PrintDesign(qrdId, true, {}, {}, {});
}

void TReportBereich::DesignZeigenAbwarten(int qrdId)
{
    if (!Verbunden())
        return;
    TDruckFenster &fenster = Druck().Fenster();
    // Modal holds only for this one call, so later previews open non-modal again.
    fenster.Modal = true;
    DesignZeigen(qrdId);
    fenster.Modal = false;
    // The pointer becomes null if the preview is destroyed; with no preview, or one already
    // hidden, there is nothing to wait for.
    QPointer<TPreviewForm> vorschau = fenster.LetzteVorschau();
    if (!vorschau || !vorschau->isVisible())
        return;
    // The preview frees itself when it is closed. Meanwhile the user works
    // in it: the hourglass of the operation that waits is lifted.
    int sanduhren = 0;
    // Every stacked override cursor is popped and counted, and afterwards the same number of wait
    // cursors is pushed. For example, two nested hourglasses give sanduhren = 2 and two pushes.
    // Each one comes back as a wait cursor, whatever its shape was before.
    while (QGuiApplication::overrideCursor()) {
        QGuiApplication::restoreOverrideCursor();
        ++sanduhren;
    }
    // The local loop keeps events flowing and ends when the preview object is destroyed.
    QEventLoop warten;
    QObject::connect(vorschau, &QObject::destroyed, &warten, &QEventLoop::quit);
    warten.exec();
    for (int i = 0; i < sanduhren; ++i)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

bool TReportBereich::TitelZeigen(const QString &titel)
{
    if (!Verbunden())
        return false;
    try {
        // An empty result means no design has this title; that is told, and false is returned.
        if (const auto id = DesignMitTitel(m_k->Verbindung(), titel)) {
            DesignZeigen(*id);
            return true;
        }
        m_k->Dialoge.MessageDlg(QStringLiteral("Der Report \"%1\" wurde nicht gefunden!").arg(titel), MsgType::Error, mbOK);
    } catch (const db::TDatenbankFehler &f) {
        m_k->Dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
    }
    return false;
}

std::vector<TDesignEintrag> TReportBereich::Gruppe(const QString &gruppe)
{
    if (!Verbunden())
        return {};
    try {
        // The caller gets an empty list in three cases: not connected, an empty group, or a
        // database error. Only the last two are told to the user.
        auto eintraege = DesignsDerGruppe(m_k->Verbindung(), gruppe);
        if (eintraege.empty())
            m_k->Dialoge.MessageDlg(LeereGruppeMeldung(gruppe), MsgType::Error, mbOK);
        return eintraege;
    } catch (const db::TDatenbankFehler &f) {
        m_k->Dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
        return {};
    }
}

void TReportBereich::MandateEinrichten(const QString &ordner)
{
    if (!Verbunden())
        return;
    try {
        // A failure text for one mandate is shown and the loop goes on with the next; a database
        // exception ends the loop, so a later mandate is not installed.
        for (const auto &[titel, datei] : {std::pair{kDesignSepaMandat, kDateiSepaMandat},
                                           std::pair{kDesignSepaMandatOhneBE, kDateiSepaMandatOhneBE}}) {
            const QString fehler = MandatsdesignEinrichten(m_k->Verbindung(), ordner, titel, datei, m_k->Dialoge);
            if (!fehler.isEmpty())
                m_k->Dialoge.MessageDlg(fehler, MsgType::Error, mbOK);
        }
    } catch (const db::TDatenbankFehler &f) {
        m_k->Dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
    }
}

} // namespace orvo
