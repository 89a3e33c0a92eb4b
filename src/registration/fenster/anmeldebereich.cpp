#include "registration/fenster/anmeldebereich.h"

#include "core/database/datamodules.h"
#include "core/mainmenu/menuknoten.h"
#include "registration/clubs/vereine.h"
#include "registration/dampass.h"
#include "registration/fenster/clubs/formverein.h"
#include "registration/fenster/formpass.h"
#include "registration/fenster/starter/anmeldesteuerung.h"
#include "registration/fenster/starter/formteiln.h"
#include "registration/fenster/starter/tfselbox1.h"
#include "core/fenster/mainmenu/fhaupt.h"
#include "core/reports/formprintit.h"
#include "platform/sanduhr.h"
#include "registration/starter/dampasszugriff.h"

#include <QDialog>
#include <QLineEdit>
#include <QScreen>

namespace orvo {

TAnmeldeBereich::TAnmeldeBereich() = default;

TAnmeldeBereich::~TAnmeldeBereich()
{
    // Windows first, then the member source they read.
    m_selBox.reset();
    m_formTeiln.reset();
    m_anmeldung.reset();
    m_formVerein.reset();
    m_vereine.reset();
    m_formpass.reset();
    m_passZugriff.reset();
    m_dampass.reset();
}

TFormVerein &TAnmeldeBereich::FormVerein()
{
    if (!m_formVerein) {
        m_vereine = std::make_unique<TVereine>(m_k->Verbindungsquelle(), m_passZugriff.get(), m_k->Dialoge);
        m_formVerein = std::make_unique<TFormVerein>(*m_vereine, m_k->Dialoge, m_k->Hauptfenster());
        m_formVerein->VereinLoeschen = [this](const QString &nr) { return m_k->Dam1 && m_k->Dam1->VereinLoeschen(nr); };
    }
    return *m_formVerein;
}

TFormTeiln &TAnmeldeBereich::FormTeiln()
{
    if (!m_formTeiln) {
        m_formTeiln = std::make_unique<TFormTeiln>(m_k->Verbindungsquelle(), m_k->Setupdat, m_k->Dialoge,
                                                   m_k->Hauptfenster());
        m_formTeiln->SetMitgliedsnummerModus(m_dampass && m_dampass->Quelle().MitgliedsnummerModus);
        m_formTeiln->RegistrierungsStartnr = [this] {
            return m_anmeldung ? m_anmeldung->Form().EditStartnr->text() : QString();
        };
        // Choosing a starter in the administration: the registration form
        // edits him.
        m_formTeiln->StarterBearbeiten = [this](int startnr) {
            m_formTeiln->hide();
            TFormStarteredt &f = Anmeldung().Form();
            f.PrepareRegistration(true, false, QString(), QString::number(startnr), QString());
            f.show();
            f.raise();
            f.activateWindow();
        };
    }
    return *m_formTeiln;
}

std::optional<int> TAnmeldeBereich::StarterWaehlen(const QString &startnr)
{
    TFormTeiln &f = FormTeiln();
    f.hide();
    f.PrepareStarterList(2, false, startnr);
    const bool ok = f.exec() == QDialog::Accepted;
    f.PrepareStarterList(1, false, QString());
    if (!ok || f.AktuelleStartnr() <= 0)
        return std::nullopt;
    return f.AktuelleStartnr();
}

TFSelBox1 &TAnmeldeBereich::SelBox()
{
    if (!m_selBox) {
        m_selBox = std::make_unique<TFSelBox1>(m_k->Verbindungsquelle(), m_k->Dialoge, m_k->Hauptfenster());
        m_selBox->StarterWaehlen = [this](const QString &startnr) { return StarterWaehlen(startnr); };
    }
    return *m_selBox;
}

void TAnmeldeBereich::ErgabfrNodeClick(int designId)
{
    const MsgResult vorschau =
        m_k->Dialoge.MessageDlg(QStringLiteral("Mit Vorschau?"), MsgType::Confirmation, mbYes | mbNo | mbAbort);
    if (vorschau != MsgResult::Yes && vorschau != MsgResult::No)
        return;
    // One parameter holder per print: it asks once and answers every query.
    TSelBoxParams params([this]() -> std::optional<TStartnrWahl> {
        TFSelBox1 &box = SelBox();
        if (box.exec() != QDialog::Accepted)
            return std::nullopt;
        return box.Wahl();
    });
    m_k->Druckmodul().PrintDesign(designId, vorschau == MsgResult::Yes, {}, {},
                                  [&params](report::TReportQuery &q, bool &abbruch) {
                                      params.GiveStartnrParams(q, abbruch);
                                  });
}

TAnmeldeSteuerung &TAnmeldeBereich::Anmeldung()
{
    if (!m_anmeldung) {
        auto verbindung = m_k->Verbindungsquelle();
        m_anmeldung = std::make_unique<TAnmeldeSteuerung>(verbindung, m_k->Setupdat, m_k->Dialoge, m_k->Hauptfenster());
        m_anmeldung->SetMitgliederZugriff(m_passZugriff.get());
        m_anmeldung->SetKlassenBestimmung(KlassenBestimmungWettkampf(verbindung, m_k->Setupdat));
        m_anmeldung->SetVereinWaehlen([this]() -> std::optional<QString> {
            TFormVerein &f = FormVerein();
            f.PrepareClubSelection(2, QString(), false);
            if (f.exec() != QDialog::Accepted)
                return std::nullopt;
            return f.SelectedClubNumber();
        });
        m_anmeldung->Form().SetStarterAuswahl([this](const QString &startnr) { return StarterWaehlen(startnr); });
        m_anmeldung->Passnr().SetStarterAuswahl([this](const QString &startnr) { return StarterWaehlen(startnr); });
        m_anmeldung->SetMitgliederSuche([this](const QString &nummer) -> std::optional<QString> {
            if (!m_formpass)
                return std::nullopt;
            if (m_dampass->Quelle().MitgliedsnummerModus)
                m_formpass->PrepareMemberSearch(nummer, QString());
            else
                m_formpass->PrepareMemberSearch(QString(), nummer);
            if (m_formpass->exec() != QDialog::Accepted)
                return std::nullopt;
            return m_formpass->SelectedPassNumber();
        });
    }
    return *m_anmeldung;
}

void TAnmeldeBereich::Registrieren(TKestrionKontext &k)
{
    m_k = &k;

    // --- Start-up rows ---------------------------------------------------
    k.Start.Erzeuger(QStringLiteral("TDamPass"), [this, &k] {
        m_dampass = std::make_unique<TDamPass>(k.Dialoge);
        m_passZugriff = std::make_unique<TDamPassZugriff>(*m_dampass);
    });
    // The search window's creation opens the member source of the settings
    // and finds its layout, which registration reads from then on.
    k.Start.Erzeuger(QStringLiteral("TFormPass"), [this, &k] {
        m_formpass = std::make_unique<TFormPass>(*m_dampass, k.Verbindungsquelle(), k.Setupdat, k.Dialoge);
        m_dampass->Oeffnen(k.Setupdat.Mitgliederdatei, true);
    });

    // The report nodes that ask for a start number print through the
    // start-number choice (the main window and the printing module exist by
    // this row).
    k.Start.Erzeuger(QStringLiteral("TFSelBoxParams"), [this, &k] {
        if (k.Haupt && k.Druckmodul)
            k.Haupt->OnErgabfrNode = [this](int id) { ErgabfrNodeClick(id); };
    });

    // --- Services for other areas ------------------------------------------
    // "F3" of the settings: the club selection searching the club number.
    k.VereinsnummerWaehlen = [this](const QString &aktuell) -> std::optional<QString> {
        TFormVerein &f = FormVerein();
        f.PrepareClubSelection(1, aktuell, false);
        if (f.exec() != QDialog::Accepted)
            return std::nullopt;
        return f.SelectedClubNumber();
    };

    // --- Menu handlers ---------------------------------------------------
    k.Menue.SetHandler(knoten::Neuanmeldung, [this] { Anmeldung().Neuanmeldung(); });
    k.Menue.SetHandler(knoten::Vereine, [this] {
        TFormVerein &f = FormVerein();
        f.PrepareClubSelection(1, QString(), false);
        f.showMaximized();
        f.raise();
    });
    k.Menue.SetHandler(knoten::Teilnehmerverwaltung, [this] {
        TFormTeiln &f = FormTeiln();
        f.PrepareStarterList(1, false, QString());
        // Maximised; without a window manager the screen's free area is taken.
        if (const QScreen *screen = f.screen())
            f.setGeometry(screen->availableGeometry());
        f.showMaximized();
        f.raise();
        f.activateWindow();
    });
    k.Menue.SetHandler(knoten::Passdatenbank, [this, &k] {
        if (!m_dampass || !m_dampass->Verbunden() || !m_formpass) {
            k.Dialoge.MessageDlg(QStringLiteral("Keine Passverwaltung angebunden"), MsgType::Information, mbOK);
            return;
        }
        m_formpass->showMaximized();
        m_formpass->raise();
        m_formpass->activateWindow();
    });
}

} // namespace orvo
