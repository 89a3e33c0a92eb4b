/*
 * Lists the print definitions of one kind, each joined with its discipline, and puts out the
 * ticked ones. ARefreshExecute fills m_eintraege and clears Ausgewaehlt. ListenAusgeben then
 * passes the key of each ticked entry to ListeDrucken. ListeDrucken reads the definition again and
 * chooses a route: PDF and RTF go through Exportieren with a report engine of its own, while
 * printing and preview hand the design and the datasets from Datensaetze to the print module. A
 * TAbhaengen guard raises m_abgehaengt while output runs.
 */
#include "results/listen/ranglisten.h"

#include "core/reports/formprintit.h"
#include "core/settings/setupdat.h"
#include "platform/paths.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportmodel.h"
#include "platform/sql.h"
#include "shared/kirmoconsts.h"
#include "shared/kirmotools.h"
#include "shared/preview/exportreport.h"

#include <QDir>
#include <QSqlRecord>

namespace orvo {

// Any value other than ListenartUrkunde or ListenartSonder, including values out of range, gives
// the heading of the result lists.
QString ListenartTitel(int listenart)
{
    switch (listenart) {
    case ListenartUrkunde: return QStringLiteral("Urkunden");
    case ListenartSonder: return QStringLiteral("Sonderlisten");
    default: return QStringLiteral("Ergebnislisten");
    }
}

// Always returns exactly two letters, because ARefreshExecute binds at(0) and at(1) without
// checking the size.
QStringList ListenartTypen(int listenart)
{
    switch (listenart) {
    case ListenartUrkunde: return {QStringLiteral("U"), QStringLiteral("N")};
    case ListenartSonder: return {QStringLiteral("D"), QStringLiteral("K")};
    default: return {QStringLiteral("L"), QStringLiteral("M")};
    }
}

// Worked cases: "\\srv\s\a.pdf" becomes "//srv/s/a.pdf" and then "/srv/s/a.pdf"; "C:\L\a.pdf" goes
// to NativeStoredPath as "C:/L/a.pdf"; "\a.pdf" becomes "a.pdf" below the export folder. A name of
// only blanks trims to empty and gives empty.
QString ListenExportName(const QString &expfilename, const QString &exportverzeichnis)
{
    QString name = expfilename.trimmed();
    if (name.isEmpty())
        return {};
    // Converted first, so the checks that follow only need to look for '/'.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter())
        return NativeStoredPath(name);                               // drive letter
    // Dropping one of the two slashes turns the network name into an absolute path.
    if (name.startsWith(QLatin1String("//")))
        return QDir::cleanPath(name.mid(1));                         // network name
    if (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    // cleanPath collapses "." and ".." parts and doubled separators after the join.
    return QDir::cleanPath(JoinPath(NativeStoredPath(exportverzeichnis), name));
}

// Only the first letter counts and it is uppercased, so "l" and "Lx" both get "Liste: ". An empty
// or unknown type gives the title alone. The table is built once per process.
QString TListenDefinition::Text() const
{
    static const std::vector<std::pair<QString, QString>> vorsaetze = {
        {QStringLiteral("L"), QStringLiteral("Liste: ")},          {QStringLiteral("U"), QStringLiteral("Urkunde: ")},
        {QStringLiteral("D"), QStringLiteral("Sonder Liste: ")},   {QStringLiteral("M"), QStringLiteral("Mann.Liste: ")},
        {QStringLiteral("N"), QStringLiteral("Mann.Urkunde: ")},   {QStringLiteral("K"), QStringLiteral("Mann.Sonder Liste: ")},
    };
    const QString t = typ.left(1).toUpper();
    for (const auto &[buchstabe, vorsatz] : vorsaetze)
        if (t == buchstabe)
            return vorsatz + titel;
    return titel;
}

// Database errors from db::Zeilen are not caught here, so they reach the caller.
std::vector<TListenDefinition> DruckdefinitionenDerDisziplin(const QSqlDatabase &db, int wbId)
{
    std::vector<TListenDefinition> out;
    for (const QSqlRecord &r : db::Zeilen(db, QStringLiteral("SELECT WBD_id, Typ, Titel FROM Wettb_Druck_def WHERE WB_id = :id "
                                                             "ORDER BY WBD_id"),
                                          {{QStringLiteral(":id"), wbId}}))
        out.push_back({r.value(0).toInt(), r.value(1).toString(), r.value(2).toString()});
    return out;
}

// Lowercase type letters count as well, because the first letter is uppercased.
int TListenEintrag::Bild() const
{
    const QString t = typ.left(1).toUpper();
    return t == QLatin1String("K") || t == QLatin1String("M") || t == QLatin1String("N") ? 5 : 8;
}

// setup, konstanten and dialoge are kept as references, so they must outlive this object.
TRanglisten::TRanglisten(std::function<QSqlDatabase()> verbindung, TSetupdat &setup, TKirmoConsts &konstanten,
                         std::function<TFormPrintIt &()> druckmodul, IUserDialogs &dialoge)
    : m_verbindung(std::move(verbindung)), m_setup(setup), m_konstanten(konstanten), m_druckmodul(std::move(druckmodul)),
      m_dialoge(dialoge)
{
}

// The entries and the selection are cleared before the query. If the query fails, the list stays
// empty and no selection is left pointing into old rows. New entries start unticked.
void TRanglisten::ARefreshExecute()
{
    m_eintraege.clear();
    Ausgewaehlt = -1;
    const QStringList typen = ListenartTypen(Listenart);
    try {
        const auto zeilen = db::Zeilen(
            m_verbindung(),
            QStringLiteral("SELECT d.WBD_id, d.WB_id, d.Titel AS dtitel, d.Typ, w.Titel AS wtitel, w.Sortierung "
                           "FROM Wettb_Druck_def d, Wettb_def w WHERE w.ID = d.WB_id AND (d.Typ = :a OR d.Typ = :b) "
                           "ORDER BY w.Titel, d.WBD_id"),
            {{QStringLiteral(":a"), typen.at(0)}, {QStringLiteral(":b"), typen.at(1)}});
        for (const QSqlRecord &r : zeilen) {
            TListenEintrag e;
            e.wbdId = r.value(QStringLiteral("WBD_id")).toInt();
            e.wbId = r.value(QStringLiteral("WB_id")).toInt();
            // Example: discipline "LG" with definition "Einzel" gives "LG (Einzel)". Rot() later
            // looks for "LP" in this combined text.
            e.titel = r.value(QStringLiteral("wtitel")).toString() + QStringLiteral(" (") +
                      r.value(QStringLiteral("dtitel")).toString() + QLatin1Char(')');
            e.sortierung = r.value(QStringLiteral("Sortierung")).toString();
            e.typ = r.value(QStringLiteral("Typ")).toString();
            m_eintraege.push_back(std::move(e));
        }
    } catch (const db::TDatenbankFehler &f) {
        // db::Zeilen throws before any row is pushed, so a failed reload leaves no entries.
        m_dialoge.MessageDlg(f.Text(), MsgType::Error);
    }
}

// Only sets ticks; ticks on other disciplines stay as they are.
void TRanglisten::ListenDerDisziplinMarkieren(int wbId)
{
    for (TListenEintrag &e : m_eintraege)
        if (e.wbId == wbId)
            e.markiert = true;
}

void TRanglisten::AlleMarkieren(bool markiert)
{
    for (TListenEintrag &e : m_eintraege)
        e.markiert = markiert;
}

// Stored as text; any value other than "1", including an empty one, reads as off.
bool TRanglisten::ExportOeffnen() const
{
    return m_setup.ExportOeffnen == QLatin1String("1");
}

void TRanglisten::SetExportOeffnen(bool oeffnen)
{
    m_setup.ExportOeffnen = oeffnen ? QStringLiteral("1") : QStringLiteral("0");
}

// The guard stays in place for every ListeDrucken call and is released on every exit, including
// exceptions. When nothing is ticked, the selected entry is ticked and stays ticked afterwards. A
// selection outside the list ends the call without output.
void TRanglisten::ListenAusgeben(int modus)
{
    const TAbhaengen abgehaengt(*this);
    const bool keiner = std::none_of(m_eintraege.begin(), m_eintraege.end(), [](const TListenEintrag &e) { return e.markiert; });
    if (keiner) {
        if (Ausgewaehlt < 0 || Ausgewaehlt >= static_cast<int>(m_eintraege.size()))
            return;
        m_eintraege[static_cast<size_t>(Ausgewaehlt)].markiert = true;
    }
    // The keys first: an output may not change the list under the loop.
    std::vector<int> schluessel;
    for (const TListenEintrag &e : m_eintraege)
        if (e.markiert)
            schluessel.push_back(e.wbdId);
    // The result of each list is ignored, so one failure does not stop the lists after it.
    for (int wbdId : schluessel)
        ListeDrucken(modus, wbdId);
}

// Inner join: a definition whose discipline row is missing also gives nullopt. Only the first row
// is used. Database errors propagate; ListeDrucken catches them, but Design and WizardKontext do
// not.
std::optional<TRanglisten::TDefinition> TRanglisten::Definition(int wbdId) const
{
    const auto zeilen = db::Zeilen(m_verbindung(),
                                   QStringLiteral("SELECT d.WBD_id, d.WB_id, d.Titel AS dtitel, d.Report, d.ExpFilename, "
                                                  "w.Titel AS wtitel FROM Wettb_Druck_def d, Wettb_def w "
                                                  "WHERE w.ID = d.WB_id AND d.WBD_id = :id"),
                                   {{QStringLiteral(":id"), wbdId}});
    if (zeilen.empty())
        return std::nullopt;
    const QSqlRecord &r = zeilen.front();
    TDefinition d;
    d.wbdId = wbdId;
    d.wbId = r.value(QStringLiteral("WB_id")).toInt();
    d.titel = r.value(QStringLiteral("wtitel")).toString() + QStringLiteral(" (") + r.value(QStringLiteral("dtitel")).toString() +
              QLatin1Char(')');
    d.expfilename = r.value(QStringLiteral("ExpFilename")).toString();
    d.report = r.value(QStringLiteral("Report")).toByteArray();
    return d;
}

// ADS1 is opened first, because the ranking query needs its WB_id. A failing query gives nullopt
// with the text in `fehler`. A definition with no row gives an empty vector, which callers treat
// as "nothing to put out" without a message.
std::optional<std::vector<std::shared_ptr<report::TReportDataset>>> TRanglisten::Datensaetze(int wbdId, QString *fehler) const
{
    const QSqlDatabase db = m_verbindung();
    // Builds a one-parameter query into a new named dataset. The current row is set to 0 so that
    // Value() reads the first row; the AQRaenge parameter depends on that.
    auto oeffnen = [&db, fehler](const QString &name, const QString &sql, const QString &param,
                                 const QVariant &wert) -> std::shared_ptr<report::TReportDataset> {
        report::TReportQueryDef def;
        def.name = name;
        def.sql = sql;
        report::TReportQuery q(def);
        q.SetParam(param, wert);
        auto d = std::make_shared<report::TReportDataset>(name);
        if (!q.Open(db, *d, fehler))
            return nullptr;
        d->SetCurrentRow(0);
        return d;
    };
    // Both tables have a Titel column, so each is aliased under its qualified name in quotes to
    // keep the two apart in the design.
    auto ads1 = oeffnen(QStringLiteral("ADS1"),
                        QStringLiteral("select Wettb_Druck_def.WBD_id, Wettb_Druck_def.WB_id, Wettb_Druck_def.Titel AS "
                                       "\"Wettb_Druck_def.Titel\", Wettb_Druck_def.Report, Wettb_Druck_def.BisRang, "
                                       "Wettb_Druck_def.BisErg, Wettb_Druck_def.Beschreibung, Wettb_Druck_def.Markierung, "
                                       "Wettb_Druck_def.Typ, Wettb_Druck_def.ExpFilename, Wettb_def.ID, Wettb_def.Titel AS "
                                       "\"Wettb_def.Titel\", Wettb_def.Sortierung, Wettb_def.zeitstempel, Wettb_def.SummeR, "
                                       "Wettb_def.SummeB, Wettb_def.AlleKl, Wettb_def.mannschaft, Wettb_def.selekt "
                                       "from Wettb_Druck_def, Wettb_def "
                                       "where Wettb_def.Id = Wettb_Druck_def.wb_id and Wettb_Druck_def.WBD_id = :wbd"),
                        QStringLiteral("wbd"), wbdId);
    if (!ads1)
        return std::nullopt;
    // No definition row: an empty result rather than an error.
    if (ads1->RowCount() == 0)
        return std::vector<std::shared_ptr<report::TReportDataset>>{};
    // Ranks whose starter or club row is missing drop out through the inner joins. ErgListID is
    // matched against the discipline id, not the definition key.
    auto raenge = oeffnen(QStringLiteral("AQRaenge"),
                          QStringLiteral("SELECT Raenge.*, Starter.Vorname, Starter.Nachname, Verein.KurzName "
                                         "FROM Verein, Starter, Raenge "
                                         "WHERE Starter.Startnr = Raenge.Startnr AND Verein.Vereinsnr = Starter.Vereinsnr "
                                         "AND Raenge.ErgListID = :Id ORDER BY Raenge.Rang"),
                          QStringLiteral("Id"), ads1->Value(QStringLiteral("WB_id")));
    if (!raenge)
        return std::nullopt;
    return std::vector<std::shared_ptr<report::TReportDataset>>{ads1, raenge};
}

bool TRanglisten::ListeDrucken(int modus, int wbdId)
{
    std::optional<TDefinition> d;
    try {
        d = Definition(wbdId);
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error);
        return false;
    }
    if (!d)
        return false;   // deleted since the list was loaded
    // Computed for every mode: PDF and RTF need it, and the preview offers it as the proposed
    // export name.
    const QString exportName = ListenExportName(d->expfilename, m_setup.Exportverzeichnis);
    // This route does not load datasets here; Exportieren opens them itself.
    if (modus == ModusPdf || modus == ModusRtf) {
        if (exportName.isEmpty()) {
            m_dialoge.MessageDlg(kTextKeinExportname, MsgType::Information);
            return false;
        }
        return Exportieren(modus, *d);
    }
    // Any other mode value ends the call quietly.
    if (modus != ModusDrucken && modus != ModusVorschau)
        return false;
    QString fehler;
    const auto daten = Datensaetze(wbdId, &fehler);
    // An empty vector means the definition disappeared between the two queries; that case returns
    // false without a message, while a failed query is reported.
    if (!daten || daten->empty()) {
        if (!daten)
            m_dialoge.MessageDlg(QStringLiteral("Die Liste \"%1\" kann nicht erstellt werden:\n%2").arg(d->titel, fehler),
                                 MsgType::Error);
        return false;
    }
    // An empty name is passed on as well when the definition has none.
    if (modus == ModusVorschau)
        SetExportFileName(m_konstanten, exportName);
    const QSqlDatabase db = m_verbindung();
    // daten and db are captured by reference, so the callback is only valid while this call is
    // running.
    const TDruckErgebnis e = m_druckmodul().PrintHeldDesign(d->report, d->titel, modus == ModusVorschau,
                                                             [&daten, &db](report::TReportEngine &engine) {
                                                                 engine.SetDatabase(db);
                                                                 for (const auto &ds : *daten)
                                                                     engine.OfferDataset(ds);
                                                             });
    // Any TDruckErgebnis other than these two counts as nothing put out.
    return e == TDruckErgebnis::Vorschau || e == TDruckErgebnis::Gedruckt;
}

// Uses an engine of its own rather than the print module. The first failing step fills `fehler`:
// from Datensaetze, then from loading the design, then from Render.
bool TRanglisten::Exportieren(int modus, const TDefinition &d)
{
    QString fehler;
    const auto daten = Datensaetze(d.wbdId, &fehler);
    report::TReportEngine engine;
    // The && operators short-circuit, so the design is only loaded when there are datasets.
    bool ok = daten && !daten->empty() && engine.LoadFromField(d.report);
    // Runs only when loading the design failed, so an error text from Datensaetze is not
    // overwritten.
    if (daten && !daten->empty() && !ok)
        fehler = engine.LastError();
    report::TRenderResult r;
    if (ok) {
        engine.SetDatabase(m_verbindung());
        // With this set, a discipline that has no ranks still renders a document.
        engine.SetPrintIfEmpty(true);
        for (const auto &ds : *daten)
            engine.OfferDataset(ds);
        r = engine.Render();
        ok = r.ok;
        if (!ok)
            fehler = r.error;
    }
    // Empty datasets end quietly, the same as in ListeDrucken.
    if (!ok) {
        if (daten && daten->empty())
            return false;
        m_dialoge.MessageDlg(QStringLiteral("Die Liste \"%1\" kann nicht erstellt werden:\n%2").arg(d.titel, fehler),
                             MsgType::Error);
        return false;
    }
    TExportUmgebung u;
    u.exportOeffnen = m_setup.ExportOeffnen;
    // The qualified name reaches the free function, because the member DateiOeffnen hides it
    // inside the class.
    u.oeffnen = DateiOeffnen ? DateiOeffnen : [](const QString &datei) { orvo::DateiOeffnen(datei); };
    u.fehler = [this](const QString &text) { m_dialoge.MessageDlg(text, MsgType::Error); };
    const QString geschrieben = ExportReport(engine.Document(), ListenExportName(d.expfilename, m_setup.Exportverzeichnis),
                                             modus == ModusPdf ? ExportPdf : ExportRtf, u);
    // ExportReport returns the path it wrote; an empty path means the export failed and the
    // failure went through u.fehler.
    return !geschrieben.isEmpty();
}

std::optional<QByteArray> TRanglisten::Design(int wbdId) const
{
    const auto d = Definition(wbdId);
    if (!d)
        return std::nullopt;
    return d->report;
}

// No check that the row exists; an unknown key updates nothing.
void TRanglisten::DesignSpeichern(int wbdId, const QByteArray &design)
{
    db::Ausfuehren(m_verbindung(), QStringLiteral("UPDATE Wettb_Druck_def SET Report = :r WHERE WBD_id = :id"),
                   {{QStringLiteral(":r"), design}, {QStringLiteral(":id"), wbdId}});
}

std::optional<TWizardKontext> TRanglisten::WizardKontext(int wbdId) const
{
    const auto zeilen = db::Zeilen(m_verbindung(),
                                   QStringLiteral("SELECT d.WB_id, d.Typ, w.Titel, w.Sortierung, w.mannschaft "
                                                  "FROM Wettb_Druck_def d, Wettb_def w WHERE w.ID = d.WB_id AND d.WBD_id = :id"),
                                   {{QStringLiteral(":id"), wbdId}});
    if (zeilen.empty())
        return std::nullopt;
    const QSqlRecord &r = zeilen.front();
    const QVariant id = r.value(QStringLiteral("WB_id"));
    TWizardKontext k;
    k.WizardTitle = r.value(QStringLiteral("Titel")).toString();
    k.WizardSortCode = r.value(QStringLiteral("Sortierung")).toString();
    k.WizardTeamList = db::JaNein(r.value(QStringLiteral("mannschaft")));
    // Only the first letter is taken, and it is not uppercased.
    k.WizardListType = r.value(QStringLiteral("Typ")).toString().left(1);
    // A team list with no 'Mannsch' option gets 0, because value_or(QVariant()) converts to 0.
    if (k.WizardTeamList)
        k.WizardTeamSize = db::Wert(m_verbindung(),
                                 QStringLiteral("SELECT Wert_In FROM Wettb_Opt_def WHERE ERGLIST_ID = :id AND Option = 'Mannsch' "
                                                "ORDER BY rowid LIMIT 1"),
                                 {{QStringLiteral(":id"), id}})
                            .value_or(QVariant())
                            .toInt();
    // The option counts as set when any 'FINALE' row exists for the discipline.
    k.WizardFinal = db::Wert(m_verbindung(),
                        QStringLiteral("SELECT COUNT(*) FROM Wettb_Opt_def WHERE ERGLIST_ID = :id AND Option = 'FINALE'"),
                        {{QStringLiteral(":id"), id}})
                   .value_or(QVariant())
                   .toInt() > 0;
    // Takes the first 'DP_ID' option by rowid and joins it to its shooting type. With no match,
    // WizardTenths and WizardSeriesCount keep the defaults of TWizardKontext.
    const auto typ = db::Zeilen(m_verbindung(),
                                QStringLiteral("SELECT Wettk.Teilermessung, Wettk.ZehnerSerien FROM Wettb_Opt_def, Wettk "
                                               "WHERE Wettb_Opt_def.ERGLIST_ID = :id AND Wettb_Opt_def.Option = 'DP_ID' "
                                               "AND Wettk.DP_ID = Wettb_Opt_def.Wert_In ORDER BY Wettb_Opt_def.rowid LIMIT 1"),
                                {{QStringLiteral(":id"), id}});
    if (!typ.empty()) {
        // The comparison ignores case, so any value containing "zr" or "ZR" counts as tenth rings.
        k.WizardTenths = typ.front().value(QStringLiteral("Teilermessung")).toString().contains(QLatin1String("zr"), Qt::CaseInsensitive);
        k.WizardSeriesCount = typ.front().value(QStringLiteral("ZehnerSerien")).toInt();
    }
    return k;
}

} // namespace orvo
