#pragma once
// The report engine for callers: load a design, give it data, render it to
// preview pages, a printer, PDF, text or RTF.
//
//   TReportEngine engine;
//   if (!engine.LoadFromFile(path)) ShowMessage(engine.LastError());
//   engine.SetDatabase(db);
//   engine.OfferDataset(printDefinition);          // e.g. "ADS1"
//   engine.SetParamsCallback([&](TReportQuery &q, bool &cancel) {
//       if (q.HasParam("STARTNR")) q.SetParam("STARTNR", startNr); });
//   const TRenderResult r = engine.Render();
//   if (r.ok) engine.Document().WritePdf(file, &error);
//
// Errors of single expressions and script lines do not stop the run; they
// are collected in TRenderResult::messages, each naming its element or band.
#include "platform/report/reportdata.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportexpr.h"
#include "platform/report/reportmodel.h"

#include <QDateTime>
#include <QSqlDatabase>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QSqlRecord;

namespace orvo::report {

struct TRenderResult {
    bool ok = false;              // the run completed (the document may have no page)
    bool cancelled = false;       // a parameter method set its cancel flag: no output
    bool empty = false;           // no data and the design does not print when empty
    QString error;                // why the run failed (German)
    QStringList messages;         // errors of expressions and scripts, with element names
    int pageCount = 0;
};

class TReportEngine {
public:
    TReportEngine();
    ~TReportEngine();
    TReportEngine(const TReportEngine &) = delete;
    TReportEngine &operator=(const TReportEngine &) = delete;

    // ---- the design
    // On failure the previous design stays and LastError() tells why
    // ("Reportdatei fehlerhaft!", "Reportdatei %s nicht gefunden!").
    bool LoadFromBytes(const QByteArray &bytes);
    bool LoadFromFile(const QString &fileName);
    // A database field's value; a NULL or empty field gives a new empty report.
    bool LoadFromField(const QVariant &fieldValue);
    bool LoadFromRecord(const QSqlRecord &record, const QString &fieldName);
    QString LastError() const { return m_lastError; }
    // A new empty report (the designer's defaults).
    void ClearReport();

    QByteArray SaveToBytes() const;
    // The design as a file, through the platform writer (complete or not at
    // all); false with its German message.
    bool SaveToFile(const QString &fileName, QString *error) const;
    // Writes the design into table.blobColumn of the row whose keyColumn
    // equals key (names are checked to be plain identifiers, the values bound).
    bool SaveToField(const QSqlDatabase &db, const QString &table, const QString &blobColumn,
                     const QString &keyColumn, const QVariant &key, QString *error) const;

    TReport &Report() { return m_report; }
    const TReport &Report() const { return m_report; }
    void SetReport(TReport report) { m_report = std::move(report); }

    // ---- data
    // The connection the design's queries run on.
    void SetDatabase(const QSqlDatabase &db) { m_db = db; }
    // A caller's dataset offered to the design under its name; its current
    // row is what linked queries and expressions see (a design's detail
    // band may also run over it). Replaces an offered dataset of that name.
    void OfferDataset(std::shared_ptr<TReportDataset> dataset);
    void RemoveOfferedDatasets() { m_offered.clear(); }
    // The caller's parameter method; installed until replaced or cleared.
    void SetParamsCallback(TGiveParamsEvent callback) { m_giveParams = std::move(callback); }
    // Called with each dataset of the design before it opens.
    void SetBeforeOpenCallback(std::function<void(TReportQuery &)> callback) { m_beforeOpen = std::move(callback); }
    // A value for a parameter of that name in every query of the design.
    void SetParameter(const QString &name, const QVariant &value);
    void ClearParameters() { m_params.clear(); }
    // Answers names in expressions that are neither fields nor functions.
    void SetVariableCallback(std::function<std::optional<QVariant>(const QString &)> callback) { m_variables = std::move(callback); }
    // The clock of date and time fields (tests fix it).
    void SetNow(const QDateTime &now) { m_now = now; }
    // Folder against which image file names of a design are resolved
    // (names cannot leave it); the suite folder by default.
    void SetImageFolder(const QString &folder) { m_imageFolder = folder; }
    // Overrides the design's "print when empty" for this engine (the
    // printing module prints its documents also without data).
    void SetPrintIfEmpty(std::optional<bool> value) { m_printIfEmpty = value; }
    // Reports progress while pages are laid out: pages so far, percent of rows.
    void SetProgressCallback(std::function<void(int pages, int percent)> callback) { m_progress = std::move(callback); }

    // ---- rendering
    TRenderResult Render();
    const TRenderedDocument &Document() const { return m_document; }
    // Hands the rendered document over (the engine keeps an empty one).
    TRenderedDocument TakeDocument() { return std::exchange(m_document, TRenderedDocument()); }

    enum class TExportKind { Pdf, Rtf, Text };
    // Renders and writes the file (the name as given). Printing:
    // report/fenster/reportdrucker.h RenderToPrinter.
    TRenderResult RenderToFile(TExportKind kind, const QString &fileName);

private:
    friend class TLayout;
    TReport m_report;
    QString m_lastError;
    QSqlDatabase m_db;
    std::vector<std::shared_ptr<TReportDataset>> m_offered;
    TGiveParamsEvent m_giveParams;
    std::function<void(TReportQuery &)> m_beforeOpen;
    std::vector<std::pair<QString, QVariant>> m_params;
    std::function<std::optional<QVariant>(const QString &)> m_variables;
    QDateTime m_now;
    QString m_imageFolder;
    std::function<void(int, int)> m_progress;
    std::optional<bool> m_printIfEmpty;
    TRenderedDocument m_document;
};

} // namespace orvo::report
