/*
 * Registration is wired into the program context: Registrieren keeps the context, adds the
 * start-up rows that create the member source and its access object, open the source named in the
 * settings and hook the report nodes, and then sets the club-number service and the menu handlers.
 * Each window (club list, member search, starter list, start-number choice, day statistics,
 * registration desk) is created by its accessor on first use and is owned here until the
 * destructor. The accessors hand each other's windows on as callbacks; for example, the desk picks
 * clubs through FormVerein and starters through StarterWaehlen. Every accessor reads m_k, so none
 * may run before Registrieren, and FormPass also needs the "TDamPass" row to have run.
 */
#include "registration/fenster/anmeldebereich.h"

#include "core/database/datamodules.h"
#include "core/database/dmwk.h"
#include "core/mainmenu/menuknoten.h"
#include "registration/clubs/vereine.h"
#include "registration/dampass.h"
#include "registration/mannschaften/mannschaftsmeldung.h"
#include "registration/fenster/clubs/formverein.h"
#include "registration/fenster/formpass.h"
#include "registration/fenster/mannschaften/tformms.h"
#include "registration/fenster/starter/anmeldesteuerung.h"
#include "registration/fenster/starter/formteiln.h"
#include "registration/fenster/starter/tfselbox1.h"
#include "registration/fenster/starter/tformtstat.h"
#include "core/fenster/mainmenu/fhaupt.h"
#include "core/fenster/reports/tformprintspecs.h"
#include "core/reports/formprintit.h"
#include "platform/sanduhr.h"
#include "registration/starter/dampasszugriff.h"

#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QScreen>

namespace orvo {

TAnmeldeBereich::TAnmeldeBereich() = default;

TAnmeldeBereich::~TAnmeldeBereich()
{
    // Windows first, then the member source they read.
    m_selBox.reset();
    m_tstat.reset();
    m_formTeiln.reset();
    m_anmeldung.reset();
    m_formVerein.reset();
    // TFormVerein keeps only a reference to *m_vereine, so the club logic goes after its form.
    m_vereine.reset();
    m_formpass.reset();
    // The access object was built on *m_dampass, and the club logic and the forms received its
    // pointer, so it is freed after them and before the source.
    m_passZugriff.reset();
    m_dampass.reset();
}

TFormVerein &TAnmeldeBereich::FormVerein()
{
    if (!m_formVerein) {
        // The club logic is created together with its form and lives exactly as long.
        // Mannschaftsmeldung's ClubName callback reads m_vereine, which is why that handler calls
        // FormVerein first.
        m_vereine = std::make_unique<TVereine>(m_k->Verbindungsquelle(), m_passZugriff.get(), m_k->Dialoge);
        m_formVerein = std::make_unique<TFormVerein>(*m_vereine, m_k->Dialoge, m_k->Hauptfenster());
        // Deleting goes to Dam1 when the context has one. Without it the result is false, and the
        // club list is not reloaded.
        m_formVerein->VereinLoeschen = [this](const QString &nr) { return m_k->Dam1 && m_k->Dam1->VereinLoeschen(nr); };
    }
    return *m_formVerein;
}

TFormPass &TAnmeldeBereich::FormPass()
{
    if (!m_formpass)
        m_formpass = std::make_unique<TFormPass>(*m_dampass, m_k->Verbindungsquelle(), m_k->Setupdat, m_k->Dialoge);
    return *m_formpass;
}

TFormTeiln &TAnmeldeBereich::FormTeiln()
{
    if (!m_formTeiln) {
        m_formTeiln = std::make_unique<TFormTeiln>(m_k->Verbindungsquelle(), m_k->Setupdat, m_k->Dialoge,
                                                   m_k->Hauptfenster());
        m_formTeiln->SetMitglieder(m_passZugriff.get(),
                                   KlassenBestimmungWettkampf(m_k->Verbindungsquelle(), m_k->Setupdat));
        // This reads the desk's start-number field only when the desk already exists; it never
        // creates the desk and otherwise gives an empty text.
        m_formTeiln->RegistrierungsStartnr = [this] {
            return m_anmeldung ? m_anmeldung->Form().EditStartnr->text() : QString();
        };
        // Printing from the list is offered only when both the printing module and the
        // print-choice window are present in the context.
        if (m_k->Druckmodul && m_k->StartkartenDrucken)
            m_formTeiln->AuswertungDrucken = [this](const TListenDesign &d) { AuswertungDrucken(d.id, d.typ); };
        if (m_k->Druckmodul) {
            m_formTeiln->AdressenExportieren = [this](TAdressexport art, const QString &datei) {
                m_k->Druckmodul().PrintByOption(DruckText, AdressexportOption(art), datei);
            };
            m_formTeiln->ExportOrdner = [this] {
                // This is the folder of the competition database file. For example, a source
                // "wk/daten.db" gives the absolute path of "wk"; without DMWK the result is empty.
                return m_k->DMWK ? QFileInfo(m_k->DMWK->DatenQuelle()).absolutePath() : QString();
            };
        }
        // Choosing a starter in the administration: the registration form
        // edits him.
        m_formTeiln->StarterBearbeiten = [this](int startnr) {
            // Anmeldung() creates the registration desk when it does not exist yet.
            TFormStarteredt &f = Anmeldung().Form();
            const auto nachVorn = [&f] {
                f.show();
                f.raise();
                f.activateWindow();
            };
            // Unsaved input in the form is not dropped: the form comes
            // forward as it is and says so; the list stays open behind it.
            if (f.Modified()) {
                nachVorn();
                f.EingabenGespeichert();
                return;
            }
            // A starter that cannot be read (deleted at another desk) was
            // named; the list shows the starters as they are now.
            if (!f.PrepareRegistration(true, false, QString(), QString::number(startnr), QString())) {
                m_formTeiln->FilterAnwenden();
                return;
            }
            // The list is hidden so that the form it came from is not covered by it.
            m_formTeiln->hide();
            nachVorn();
        };
    }
    return *m_formTeiln;
}

std::optional<int> TAnmeldeBereich::StarterWaehlen(const QString &startnr)
{
    TFormTeiln &f = FormTeiln();
    // The list is hidden first so that exec() can show it again as a modal picker; it may still be
    // open without modality from the menu.
    f.hide();
    // Mode 2 is the picker, positioned on the given start number.
    f.PrepareStarterList(2, false, startnr);
    const bool ok = f.exec() == QDialog::Accepted;
    // The list goes back to mode 1 whatever the outcome; that is the list mode the
    // "Teilnehmerverwaltung" handler also uses.
    f.PrepareStarterList(1, false, QString());
    // A start number of 0 or less counts as no choice.
    if (!ok || f.AktuelleStartnr() <= 0)
        return std::nullopt;
    return f.AktuelleStartnr();
}

TFSelBox1 &TAnmeldeBereich::SelBox()
{
    if (!m_selBox) {
        m_selBox = std::make_unique<TFSelBox1>(m_k->Verbindungsquelle(), m_k->Dialoge, m_k->Hauptfenster());
        // The box's own starter choice goes through the same picker.
        m_selBox->StarterWaehlen = [this](const QString &startnr) { return StarterWaehlen(startnr); };
    }
    return *m_selBox;
}

void TAnmeldeBereich::ErgabfrNodeClick(int designId)
{
    const MsgResult vorschau =
        m_k->Dialoge.MessageDlg(QStringLiteral("Mit Vorschau?"), MsgType::Confirmation, mbYes | mbNo | mbAbort);
    // Yes gives a preview and No prints directly. Abort, or closing the question any other way,
    // prints nothing.
    if (vorschau != MsgResult::Yes && vorschau != MsgResult::No)
        return;
    // One parameter holder per print: it asks once and answers every query.
    TSelBoxParams params([this]() -> std::optional<TStartnrWahl> {
        TFSelBox1 &box = SelBox();
        if (box.exec() != QDialog::Accepted)
            return std::nullopt;
        return box.Wahl();
    });
    // Neither an engine hook nor a query hook is given; only the parameter hook runs for each
    // query, and params fills in the start number.
    m_k->Druckmodul().PrintDesign(designId, vorschau == MsgResult::Yes, {}, {},
                                  [&params](report::TReportQuery &q, bool &abbruch) {
                                      params.GiveStartnrParams(q, abbruch);
                                  });
}

void TAnmeldeBereich::StartdokumenteDrucken(int startnr)
{
    const auto daten = StartdokumentDaten(m_k->Verbindung(), startnr, m_k->Dialoge);
    // An empty result means the starter's data could not be taken, and nothing is printed.
    if (!daten)
        return;
    TFormPrintspecs &wahl = m_k->StartkartenDrucken();
    // The two values from the starter's data preset the print choice.
    wahl.SetupPrintChoices(daten->verMsVnr, daten->gauMsVnr);
    if (wahl.exec() != QDialog::Accepted)
        return;
    // The hourglass is held while the ticked documents print in a fixed order: bolette, club card,
    // Gau card. All use the same parameters and preview flag.
    TSanduhr sanduhr;
    TFormPrintIt &druck = m_k->Druckmodul();
    const auto parameter = StartdokumentParameter(startnr);
    if (wahl.BoletteChecked())
        druck.PrintBolette(daten->waffe, daten->klasse, parameter, wahl.Vorschau());
    if (wahl.ClubCardChecked())
        druck.PrintClubCard(wahl.Vorschau(), parameter);
    if (wahl.GauCardChecked())
        druck.PrintGauCard(wahl.Vorschau(), parameter);
}

TFormTstat &TAnmeldeBereich::Tagesstatistik()
{
    if (!m_tstat)
        m_tstat = std::make_unique<TFormTstat>(m_formTeiln ? static_cast<QWidget *>(m_formTeiln.get())
                                                           : m_k->Hauptfenster());
    return *m_tstat;
}

void TAnmeldeBereich::AuswertungDrucken(int designId, const QString &typ)
{
    // Dispatch on the design's type: "BOLETTE", "TSTAT" and "STARTER" are handled below, and any
    // other type prints the design unchanged with preview.
    TFormTeiln &liste = FormTeiln();
    if (typ == QLatin1String("BOLETTE")) {
        // The start documents of the list's current starter.
        if (const int nr = liste.AktuelleStartnr(); nr > 0)
            StartdokumenteDrucken(nr);
        return;
    }
    if (typ == QLatin1String("TSTAT")) {
        TFormTstat &dialog = Tagesstatistik();
        try {
            // The weapon filter entries are loaded afresh before each showing; a database error is
            // shown and nothing is printed.
            dialog.SetWaffen(WaffenfilterEintraege(m_k->Verbindung(), m_k->Setupdat.StartnummernModus));
        } catch (const db::TDatenbankFehler &f) {
            m_k->Dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
            return;
        }
        if (dialog.exec() != QDialog::Accepted)
            return;
        // The values are copied into both hooks so that the memo and the queries use the same
        // statistic.
        const TTagesstatistik t = dialog.Werte();
        TSanduhr sanduhr;
        m_k->Druckmodul().PrintDesign(
            designId, true,
            [t](report::TReportEngine &engine) {
                // The memo is only filled when the design has an element "FILTERMEMO".
                if (report::TReportElement *memo = engine.Report().FindElement(QStringLiteral("FILTERMEMO")))
                    memo->text = TagesstatistikMemoZeilen(t).join(u'\n');
            },
            [t](report::TReportQuery &q) {
                // A query the statistic knows by name gets its SQL and parameters replaced; every
                // other query runs as designed.
                if (const auto a = TagesstatistikAbfrage(q.Name(), t))
                    q.ReplaceSql(a->sql, a->parameter);
            },
            {});
        return;
    }
    TSanduhr sanduhr;
    TFormPrintIt &druck = m_k->Druckmodul();
    if (typ != QLatin1String("STARTER")) {
        druck.PrintDesign(designId, true, {}, {}, {});
        return;
    }
    // The starter list: the design's main query runs the list's statement
    // with its values; "FILTERMEMO" names the filter.
    const TStarterAbfrage abfrage = liste.Liste().Abfrage();
    const QStringList zeilen = FilterMemoZeilen(liste.Liste().Filter);
    // The engine hook stores the design's dataset name here, and the query hook compares against
    // it. Sharing the string lets both copied lambdas see the same value.
    auto hauptabfrage = std::make_shared<QString>();
    druck.PrintDesign(
        designId, true,
        [zeilen, hauptabfrage](report::TReportEngine &engine) {
            *hauptabfrage = engine.Report().dataset;
            if (report::TReportElement *memo = engine.Report().FindElement(QStringLiteral("FILTERMEMO")))
                memo->text = zeilen.join(u'\n');
        },
        [abfrage, hauptabfrage](report::TReportQuery &q) {
            // Only the query named as the design's main dataset is replaced, compared
            // case-insensitively.
            if (q.Name().compare(*hauptabfrage, Qt::CaseInsensitive) == 0)
                q.ReplaceSql(abfrage.sql, abfrage.parameter);
        },
        {});
}

TAnmeldeSteuerung &TAnmeldeBereich::Anmeldung()
{
    if (!m_anmeldung) {
        // The desk and its class determination use the same connection source.
        auto verbindung = m_k->Verbindungsquelle();
        m_anmeldung = std::make_unique<TAnmeldeSteuerung>(verbindung, m_k->Setupdat, m_k->Dialoge, m_k->Hauptfenster());
        // The pointer is null when the "TDamPass" start-up row has not run.
        m_anmeldung->SetMitgliederZugriff(m_passZugriff.get());
        m_anmeldung->SetKlassenBestimmung(KlassenBestimmungWettkampf(verbindung, m_k->Setupdat));
        m_anmeldung->SetVereinWaehlen([this]() -> std::optional<QString> {
            TFormVerein &f = FormVerein();
            // Mode 2 puts the focus on the search-name field, so the desk's club choice searches
            // by search name.
            f.PrepareClubSelection(2, QString(), false);
            if (f.exec() != QDialog::Accepted)
                return std::nullopt;
            return f.SelectedClubNumber();
        });
        // Choosing a starter from the form and from the pass-number input both use the same
        // picker.
        m_anmeldung->Form().SetStarterAuswahl([this](const QString &startnr) { return StarterWaehlen(startnr); });
        if (m_k->Druckmodul && m_k->StartkartenDrucken)
            m_anmeldung->Form().SetDrucken([this](int startnr) { StartdokumenteDrucken(startnr); });
        m_anmeldung->Passnr().SetStarterAuswahl([this](const QString &startnr) { return StarterWaehlen(startnr); });
        m_anmeldung->SetMitgliederSuche([this](const QString &nummer) -> std::optional<QString> {
            TFormPass &suche = FormPass();
            // In member-number mode the typed number fills the search's first field; otherwise it
            // fills the second.
            if (m_dampass->Quelle().MitgliedsnummerModus)
                suche.PrepareMemberSearch(nummer, QString());
            else
                suche.PrepareMemberSearch(QString(), nummer);
            if (suche.exec() != QDialog::Accepted)
                return std::nullopt;
            return suche.SelectedPassNumber();
        });
    }
    return *m_anmeldung;
}

void TAnmeldeBereich::Registrieren(TKestrionKontext &k)
{
    // This must be set first, because every accessor and handler below reads the context through
    // m_k.
    m_k = &k;

    // --- Start-up rows ---------------------------------------------------
    k.Start.Erzeuger(QStringLiteral("TDamPass"), [this, &k] {
        // The access object wraps the source, and the club logic, the desk and the starter list
        // read members through it.
        m_dampass = std::make_unique<TDamPass>(k.Dialoge);
        m_passZugriff = std::make_unique<TDamPassZugriff>(*m_dampass);
    });
    // The search window's row opens the member source of the settings and
    // finds its layout, which registration reads from then on; the window
    // itself is created when first opened.
    k.Start.Erzeuger(QStringLiteral("TFormPass"), [this, &k] { m_dampass->Oeffnen(k.Setupdat.Mitgliederdatei, true); });

    // The report nodes that ask for a start number print through the
    // start-number choice (the main window and the printing module exist by
    // this row).
    k.Start.Erzeuger(QStringLiteral("TFSelBoxParams"), [this, &k] {
        // The report node is hooked only when both the main window and the printing module exist.
        if (k.Haupt && k.Druckmodul)
            k.Haupt->OnErgabfrNode = [this](int id) { ErgabfrNodeClick(id); };
    });

    // --- Services for other areas ------------------------------------------
    // "F3" of the settings: the club selection searching the club number.
    k.VereinsnummerWaehlen = [this](const QString &aktuell) -> std::optional<QString> {
        TFormVerein &f = FormVerein();
        // Mode 1 searches the club number, preset with the current value.
        f.PrepareClubSelection(1, aktuell, false);
        if (f.exec() != QDialog::Accepted)
            return std::nullopt;
        return f.SelectedClubNumber();
    };

    // --- Menu handlers ---------------------------------------------------
    k.Menue.SetHandler(knoten::Neuanmeldung, [this] { Anmeldung().Neuanmeldung(); });
    k.Menue.SetHandler(knoten::Vereine, [this] {
        TFormVerein &f = FormVerein();
        // As a plain list: mode 1, no search text and no dragging, shown maximised and modal.
        f.PrepareClubSelection(1, QString(), false);
        f.setWindowState(f.windowState() | Qt::WindowMaximized);
        f.exec();
    });
    // "Mannschaftsmeldung": created for each use, modal, freed; clubs and
    // starters are dragged from the club list and the starter list.
    k.Menue.SetHandler(knoten::Mannschaftsmeldung, [this] {
        // This is created first because the ClubName callback below reads m_vereine, which only
        // exists once the club form does.
        TFormVerein &vereine = FormVerein();
        TMannschaftsmeldung logik(
            m_k->Verbindungsquelle(), [this](const QString &nr) { return m_vereine->ClubName(nr); }, m_k->Dialoge);
        // The logic and the window are locals and are freed when the handler returns.
        TFormMs f(logik, m_k->Dialoge, m_k->Hauptfenster());
        f.SetListen(&vereine, &FormTeiln());
        f.Oeffnen();
        f.exec();
    });
    k.Menue.SetHandler(knoten::Teilnehmerverwaltung, [this] {
        TFormTeiln &f = FormTeiln();
        // Mode 1 is the list mode. The list is shown without modality, unlike the picker.
        f.PrepareStarterList(1, false, QString());
        // Maximised; without a window manager the screen's free area is taken.
        if (const QScreen *screen = f.screen())
            f.setGeometry(screen->availableGeometry());
        f.showMaximized();
        f.raise();
        f.activateWindow();
    });
    k.Menue.SetHandler(knoten::Passdatenbank, [this, &k] {
        // Without an open member source only the message appears, and the search window is not
        // created.
        if (!m_dampass || !m_dampass->Verbunden()) {
            k.Dialoge.MessageDlg(QStringLiteral("Keine Passverwaltung angebunden"), MsgType::Information, mbOK);
            return;
        }
        TFormPass &suche = FormPass();
        suche.showMaximized();
        suche.raise();
        suche.activateWindow();
    });
}

} // namespace orvo
