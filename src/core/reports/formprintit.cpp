/*
 * Prints, previews or exports the designs stored in qrdesigns. Each public operation finds its
 * design with a query (through an event option in Veranstaltung, through table bouletten, by type
 * or by id) and checks how many rows came back. It then fills a TAuftrag with the output kind, the
 * caller's events and where to print, and hands it to Ausfuehren. Ausfuehren loads the design into
 * an engine of its own, wires the callbacks, renders, takes the print settings from DruckOptionen,
 * and then previews, prints or writes the result. Messages go to the dialogs through Information
 * and Fehler, and m_hinweise holds the notes of the latest run only.
 */
#include "core/reports/formprintit.h"

#include "platform/sql.h"
#include "core/settings/setupdat.h"
#include "platform/dialogs.h"
#include "shared/preview/druckerwahl.h"

#include <QSqlRecord>

namespace orvo {

// `db` is called each time a connection is needed, in Designs and in Ausfuehren. The other
// arguments are kept as references, so those objects must outlive this one.
TFormPrintIt::TFormPrintIt(std::function<QSqlDatabase()> db, const TSetupdat &setup, TDruckerwahl &drucker,
                           IUserDialogs &dialoge, TVorschauAnzeige &vorschau)
    : m_db(std::move(db)), m_setup(setup), m_drucker(drucker), m_dialoge(dialoge), m_ui(vorschau)
{
}

void TFormPrintIt::Information(const QString &text)
{
    m_dialoge.MessageDlg(text, MsgType::Information);
}

void TFormPrintIt::Fehler(const QString &text)
{
    m_dialoge.MessageDlg(text, MsgType::Error);
}

// ---------------------------------------------------------------- look-ups

std::vector<TQrDesign> TFormPrintIt::Designs(const QString &sql, const std::vector<std::pair<QString, QVariant>> &parameter)
{
    // Maps each row by column name, including the design bytes in qrd. A query with no rows gives
    // an empty vector.
    std::vector<TQrDesign> out;
    for (const QSqlRecord &r : db::Zeilen(m_db(), sql, parameter)) {
        TQrDesign d;
        d.id = r.value(QStringLiteral("qrd_id")).toInt();
        d.bez = r.value(QStringLiteral("Bez")).toString();
        d.gruppe = r.value(QStringLiteral("Gruppe")).toString();
        d.typ = r.value(QStringLiteral("typ")).toString();
        d.beschreibung = r.value(QStringLiteral("Beschreibung")).toString();
        d.qrd = r.value(QStringLiteral("qrd")).toByteArray();
        out.push_back(std::move(d));
    }
    return out;
}

std::vector<TQrDesign> TFormPrintIt::OptionDesigns(const QString &option)
{
    // Joins the option row's Wert_int to a design id. An option pointing at a deleted design
    // yields no row, and several option rows with this name yield several designs, which the
    // callers reject.
    return Designs(QStringLiteral("SELECT b.* FROM Veranstaltung a, qrdesigns b WHERE a.Option = :option "
                                  "AND b.qrd_id = a.Wert_int ORDER BY b.qrd_id"),
                   {{QStringLiteral(":option"), option}});
}

// ---------------------------------------------------------------- operations

TDruckErgebnis TFormPrintIt::PrintBolette(const QString &waffe, const QString &klasse, const TGiveParamsEvent &params, bool preview)
{
    TAuftrag a;
    a.ausgabe = preview ? TAusgabe::Vorschau : TAusgabe::Drucken;
    a.params = params;
    // In festival mode the design comes from bouletten's Qrd_id1 for this weapon and class. When
    // several match, the one with the lowest id wins, and it prints on the preset ticket printer
    // and bin.
    if (m_setup.Kirmofestmodus) {
        const auto designs = Designs(QStringLiteral("SELECT b.* FROM bouletten a, qrdesigns b WHERE a.waffe = :waffe "
                                                    "AND a.klasse = :klasse AND b.qrd_id = a.Qrd_id1 ORDER BY b.qrd_id"),
                                     {{QStringLiteral(":waffe"), waffe}, {QStringLiteral(":klasse"), klasse}});
        if (designs.empty()) {
            Information(KeineBoulette());
            return TDruckErgebnis::KeinDesign;
        }
        a.design = designs.front();
        a.quelle = TDruckerQuelle::Fest;
        a.drucker = m_setup.BoletteDrucker;
        a.schacht = m_setup.BoletteSchacht;
        return Ausfuehren(std::move(a));
    }
    // The normal-mode ticket always prints as at program start: on the
    // current printer, whatever an earlier operation set.
    const auto designs = Designs(QStringLiteral("SELECT * FROM qrdesigns WHERE typ = 'Bolette' ORDER BY qrd_id"), {});
    // Unlike festival mode, a missing "Bolette" design here gives no message.
    if (designs.empty())
        return TDruckErgebnis::KeinDesign;
    a.design = designs.front();
    a.quelle = TDruckerQuelle::Aktuell;
    return Ausfuehren(std::move(a));
}

// The cards print with the caller's parameter method on the design's saved
// printer, else the card printer; the lists without one on the design's
// saved printer, else the current one.
TDruckErgebnis TFormPrintIt::NachOption(const QString &option, bool preview, const QString &fehlt, const TGiveParamsEvent &params,
                                        bool karte)
{
    const auto designs = OptionDesigns(option);
    // Both "none" and "more than one" count as missing and show the caller's text `fehlt`.
    if (designs.size() != 1) {
        Information(fehlt);
        return TDruckErgebnis::KeinDesign;
    }
    TAuftrag a;
    a.design = designs.front();
    a.ausgabe = preview ? TAusgabe::Vorschau : TAusgabe::Drucken;
    a.params = params;
    // Cards fall back on the card printer and bin. Lists carry no preset, so DruckOptionen falls
    // back on the current printer.
    a.quelle = karte ? TDruckerQuelle::DesignOderFest : TDruckerQuelle::Design;
    if (karte) {
        a.drucker = m_setup.KartenDrucker;
        a.schacht = m_setup.KartenSchacht;
    }
    return Ausfuehren(std::move(a));
}

TDruckErgebnis TFormPrintIt::PrintClubCard(bool preview, const TGiveParamsEvent &params)
{
    return NachOption(QStringLiteral("VKARTE"), preview, KeineVereinskarte(), params, true);
}

TDruckErgebnis TFormPrintIt::PrintGauCard(bool preview, const TGiveParamsEvent &params)
{
    return NachOption(QStringLiteral("GKARTE"), preview, KeineGaukarte(), params, true);
}

TDruckErgebnis TFormPrintIt::PrintAgeList(bool preview)
{
    return NachOption(QStringLiteral("ALTERSLIST"), preview, KeineAltersliste(), {}, false);
}

TDruckErgebnis TFormPrintIt::PrintClubParticipation(bool preview)
{
    return NachOption(QStringLiteral("VBETEILIG"), preview, KeineVereinsbeteiligung(), {}, false);
}

TDruckErgebnis TFormPrintIt::PrintGauParticipation(bool preview)
{
    return NachOption(QStringLiteral("GBETEILIG"), preview, KeineGaubeteiligung(), {}, false);
}

TDruckErgebnis TFormPrintIt::PrintResultProtocol(int kind, const QString &fileName)
{
    // Only kinds 0 to 2 are taken: kind 3 (text) or any other value returns KeinDesign without a
    // message.
    if (kind < DruckVorschau || kind > DruckRtf)
        return TDruckErgebnis::KeinDesign;
    const auto designs = OptionDesigns(QStringLiteral("ERGPROT"));
    if (designs.size() != 1)
        return TDruckErgebnis::KeinDesign;
    TAuftrag a;
    a.design = designs.front();
    // The kind is already limited to 0 to 2 here, so anything not 0 or 1 is 2 and writes RTF.
    a.ausgabe = kind == DruckVorschau ? TAusgabe::Vorschau : kind == DruckDrucken ? TAusgabe::Drucken : TAusgabe::Rtf;
    a.datei = fileName;
    a.quelle = TDruckerQuelle::Design;
    return Ausfuehren(std::move(a));
}

TDruckErgebnis TFormPrintIt::PrintByOption(int kind, const QString &option, const QString &fileName)
{
    const auto designs = OptionDesigns(option);
    if (designs.size() != 1) {
        Information(KeineVorlage(option));
        return TDruckErgebnis::KeinDesign;
    }
    TAuftrag a;
    a.design = designs.front();
    // The design lookup runs first, so an unknown option reports its message even when the kind is
    // invalid. An invalid kind, for example 4, then returns KeinDesign silently.
    switch (kind) {
    case DruckVorschau: a.ausgabe = TAusgabe::Vorschau; break;
    case DruckDrucken: a.ausgabe = TAusgabe::Drucken; break;
    case DruckRtf: a.ausgabe = TAusgabe::Rtf; break;
    case DruckText: a.ausgabe = TAusgabe::Text; break;
    default: return TDruckErgebnis::KeinDesign;
    }
    a.datei = fileName;
    a.quelle = TDruckerQuelle::Design;
    return Ausfuehren(std::move(a));
}

TDruckErgebnis TFormPrintIt::PrintDesign(int qrdId, bool preview, const TAfterLoadedEvent &afterLoaded,
                                         const TBeforeOpenEvent &beforeOpen, const TGiveParamsEvent &params)
{
    // The first row found is used.
    const auto designs = Designs(QStringLiteral("SELECT * FROM qrdesigns WHERE qrd_id = :id"), {{QStringLiteral(":id"), qrdId}});
    if (designs.empty()) {
        Information(KeinReport(qrdId));
        return TDruckErgebnis::KeinDesign;
    }
    TAuftrag a;
    a.design = designs.front();
    a.ausgabe = preview ? TAusgabe::Vorschau : TAusgabe::Drucken;
    a.params = params;
    a.beforeOpen = beforeOpen;
    a.afterLoaded = afterLoaded;
    a.quelle = TDruckerQuelle::Design;
    return Ausfuehren(std::move(a));
}

TDruckErgebnis TFormPrintIt::PrintTargetBarcode(const TGiveParamsEvent &params)
{
    const auto designs = Designs(QStringLiteral("SELECT * FROM qrdesigns b WHERE b.typ = 'Scheibenbarcode' ORDER BY b.qrd_id"), {});
    // As with the options, zero or several barcode designs both show KeinBarcode.
    if (designs.size() != 1) {
        Information(KeinBarcode());
        return TDruckErgebnis::KeinDesign;
    }
    TAuftrag a;
    a.design = designs.front();
    a.ausgabe = TAusgabe::Drucken;
    a.params = params;
    a.quelle = TDruckerQuelle::Design;
    return Ausfuehren(std::move(a));
}

TDruckErgebnis TFormPrintIt::PrintHeldDesign(const QByteArray &design, const QString &name, bool preview,
                                             const TAfterLoadedEvent &afterLoaded)
{
    TAuftrag a;
    // The held design keeps id 0, so an empty `name` appears in messages as "Report 0".
    a.design.bez = name;
    a.design.qrd = design;
    a.ausgabe = preview ? TAusgabe::Vorschau : TAusgabe::Drucken;
    a.afterLoaded = afterLoaded;
    a.quelle = TDruckerQuelle::Design;
    return Ausfuehren(std::move(a));
}

// ---------------------------------------------------------------- the common frame

report::TPrintOptions TFormPrintIt::DruckOptionen(const TAuftrag &a, const report::TReport &report)
{
    report::TPrintOptions o;
    // The title stored in the loaded report names the job; the row's Bez is used only when that
    // title is empty.
    o.documentName = report.title.isEmpty() ? a.design.bez : report.title;
    const report::TPrinterSetup &gespeichert = report.printer;
    // The design's saved printer counts only when its name is not blank after trimming and the
    // job's source allows a design printer. Aktuell and Fest ignore it.
    const bool designDrucker = !gespeichert.printerName.trimmed().isEmpty()
        && (a.quelle == TDruckerQuelle::Design || a.quelle == TDruckerQuelle::DesignOderFest);
    if (designDrucker) {
        o.printerName = m_drucker.Aufloesen(gespeichert.printerName);
        o.paperBin = gespeichert.paperBin;
        // A saved copy count of 0 or below prints once.
        o.copies = std::max(1, gespeichert.copies);
        o.duplex = gespeichert.duplex;
        return o;
    }
    // Fallback when no design printer applies: Design falls back on the current printer and bin,
    // DesignOderFest and Fest on the preset printer with its bin trimmed.
    switch (a.quelle) {
    case TDruckerQuelle::Aktuell:
    case TDruckerQuelle::Design:
        o.printerName = m_drucker.Aktuell();
        o.paperBin = m_drucker.AktuellerSchacht();
        break;
    case TDruckerQuelle::DesignOderFest:
    case TDruckerQuelle::Fest:
        o.printerName = m_drucker.Aufloesen(a.drucker);
        o.paperBin = a.schacht.trimmed();
        break;
    }
    return o;
}

TDruckErgebnis TFormPrintIt::Ausfuehren(TAuftrag a)
{
    // Cleared first so that LetzteHinweise never shows notes of an earlier run, even when loading
    // fails.
    m_hinweise.clear();
    // The name used in every message, for example "Report 12" for a row with an empty Bez.
    const QString name = a.design.bez.isEmpty() ? QStringLiteral("Report %1").arg(a.design.id) : a.design.bez;
    // A fresh engine per operation: the caller's methods die with it.
    auto engine = std::make_unique<report::TReportEngine>();
    if (!engine->LoadFromField(a.design.qrd)) {
        Fehler(QStringLiteral("Der Report \"%1\" kann nicht geladen werden: %2").arg(name, engine->LastError()));
        return TDruckErgebnis::Fehler;
    }
    engine->SetDatabase(m_db());
    engine->SetPrintIfEmpty(true);
    engine->SetParamsCallback(a.params);
    if (a.beforeOpen)
        engine->SetBeforeOpenCallback(a.beforeOpen);
    // The counters are read when the engine asks, not when the job was built. Names are compared
    // exactly, so "ANZSILBER" gets nullopt and is left to the engine.
    engine->SetVariableCallback([this](const QString &variable) -> std::optional<QVariant> {
        if (variable == QLatin1String("ANZGOLD"))
            return QString::number(AnzGold);
        if (variable == QLatin1String("ANZSilber"))
            return QString::number(AnzSilber);
        if (variable == QLatin1String("ANZBRONZE"))
            return QString::number(AnzBronze);
        return std::nullopt;
    });
    const bool vorschau = a.ausgabe == TAusgabe::Vorschau;
    bool begonnen = false;
    if (vorschau)
        engine->SetProgressCallback([this, &begonnen](int pages, int percent) {
            begonnen = true;
            m_ui.VorschauFortschritt(pages, percent);
        });
    // Runs after every callback is set and before Render, so the caller works on the loaded
    // design.
    if (a.afterLoaded)
        a.afterLoaded(*engine);

    const report::TRenderResult r = engine->Render();
    // A cancel is checked before the error: it ends with Abgebrochen and shows no message.
    // VorschauAbgebrochen is sent only when progress was reported.
    if (r.cancelled || !r.ok) {
        if (vorschau && begonnen)
            m_ui.VorschauAbgebrochen();
        if (r.cancelled)
            return TDruckErgebnis::Abgebrochen;
        Fehler(QStringLiteral("Der Report \"%1\" kann nicht erstellt werden:\n%2").arg(name, r.error));
        return TDruckErgebnis::Fehler;
    }
    // Notes are kept only from a successful render.
    m_hinweise = r.messages;
    // The print options and the document are taken before the engine is reset, because Report()
    // belongs to the engine. The shared pointer lets the preview keep the pages after that.
    const report::TPrintOptions druck = DruckOptionen(a, engine->Report());
    auto dokument = std::make_shared<report::TRenderedDocument>(engine->TakeDocument());
    // Drops the engine, and the caller's callbacks with it, before any output or preview window
    // runs.
    engine.reset();

    // Stays Fehler unless a branch below succeeds, for example when no printer name was resolved.
    TDruckErgebnis ergebnis = TDruckErgebnis::Fehler;
    QString fehler;
    switch (a.ausgabe) {
    case TAusgabe::Vorschau:
        m_ui.Vorschau(dokument, druck);
        ergebnis = TDruckErgebnis::Vorschau;
        break;
    case TAusgabe::Drucken:
        // A document without pages counts as printed without reaching the printer.
        if (dokument->PageCount() == 0) {
            ergebnis = TDruckErgebnis::Gedruckt;
        } else if (druck.printerName.isEmpty()) {
            // Each document of a run says that it stayed unprinted.
            Fehler(NichtGedruckt(name, TDruckerwahl::KeinDrucker()));
        } else if (m_drucker.Drucker().Print(*dokument, druck, &fehler)) {
            ergebnis = TDruckErgebnis::Gedruckt;
        } else {
            Fehler(NichtGedruckt(name, fehler));
        }
        break;
    case TAusgabe::Rtf:
    case TAusgabe::Text: {
        // The writer fills `fehler`, which becomes the message on failure.
        const bool ok = a.ausgabe == TAusgabe::Rtf ? dokument->WriteRtf(a.datei, &fehler) : dokument->WriteText(a.datei, &fehler);
        if (ok)
            ergebnis = TDruckErgebnis::Geschrieben;
        else
            Fehler(fehler);
        break;
    }
    }
    // The notes are shown after the output, also when printing or writing failed.
    if (!m_hinweise.isEmpty())
        Information(QStringLiteral("Hinweise zum Report \"%1\":\n%2").arg(name, m_hinweise.join(QLatin1Char('\n'))));
    return ergebnis;
}

} // namespace orvo
