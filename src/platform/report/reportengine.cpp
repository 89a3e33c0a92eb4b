/*
 * Lays out the loaded report design into the engine's rendered document. TLayout opens the
 * datasets offered by the caller and the report's own queries. Linked queries are opened again
 * from their master's current row whenever that row moves. It then compiles band conditions,
 * element expressions and the report script, sorts the bands into their roles, and attaches group
 * footers and child bands. Finally it walks the main dataset row by row, sending group headers,
 * details, sub-details and group footers onto pages and columns. Page numbers are filled in when a
 * band is placed, and page counts are patched in after the last page. TReportEngine holds the
 * design, loads it from XML bytes, a file or a database field and saves it the same ways, and
 * builds a fresh TLayout for each Render.
 */
#include "platform/report/reportengine.h"

#include "platform/dateischreiber.h"
#include "platform/german.h"
#include "platform/paths.h"
#include "platform/report/reportaddon.h"
#include "platform/report/reportfit.h"
#include "platform/report/reportxml.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace orvo::report {

// ====================================================================== layout

namespace {

// Which reset cycle an aggregate follows: the whole report, a group level (restarted at that
// level's group break), or one page.
enum class Scope { Report, Group, Page };

// Per-element state, prepared once per run. Data-bound kinds look up their dataset and column
// lazily on first print, so a bad field is reported once and then marked unusable.
struct ElementState {
    const TReportElement *e = nullptr;
    std::optional<TExpression> expr;
    bool exprFailed = false;
    TReportDataset *ds = nullptr;        // data-bound kinds: the dataset
    // Valid only once `resolved` is set and the element is not unusable.
    int col = -1;
    bool resolved = false;
    bool unusable = false;               // reported once, prints nothing
    QImage image;                        // Image kind: loaded once
    std::shared_ptr<const TReportElement> shared;   // add-ons: the element for painting
    const TReportAddon *addon = nullptr;
};

// Per-band state for one run. Child bands print right after their parent and take over its scope
// and group level.
struct BandState {
    const TReportBand *band = nullptr;
    std::optional<TExpression> condition;
    std::vector<ElementState> elements;
    std::vector<BandState *> children;
    Scope scope = Scope::Report;
    int group = -1;                      // group headers/footers: the level
};

// An aggregate expression with its reset cycle. `expr` points into an ElementState's optional.
// That pointer stays valid because BandStates live behind unique_ptr and their element vectors are
// complete before the refs are collected.
struct AggregateRef {
    TExpression *expr;
    Scope scope;
    int group;
    TReportDataset *driver;              // the dataset whose rows it counts
};

} // namespace

// One layout run over an engine's report into a document. It is also the evaluation context for
// expressions, print conditions and the script: field references read the current row of the named
// dataset, so results depend on where SetRow has moved each dataset.
class TLayout : public TEvalContext {
public:
    // m_rep is the engine's own report (not a copy), and m_doc is the document that Run replaces
    // and fills.
    TLayout(TReportEngine &engine, TRenderedDocument &doc) : m_engine(engine), m_rep(engine.m_report), m_doc(doc) {}

    TRenderResult Run();

    // TEvalContext
    std::optional<QVariant> FieldValue(const QString &dataset, const QString &field, QString *error) override
    {
        // m_datasets is keyed by lower-case name, so dataset names match case-insensitively. An
        // unknown dataset gives nullopt with a message, not a null value.
        TReportDataset *ds = m_datasets.value(dataset.toLower());
        if (!ds) {
            if (error)
                *error = QStringLiteral("Unbekannte Datenmenge '%1'").arg(dataset);
            return std::nullopt;
        }
        // The column index is looked up again on every evaluation, unlike data-field elements,
        // which cache theirs in ElementState.
        const int col = ds->ColumnIndex(field);
        if (col < 0) {
            if (error)
                *error = QStringLiteral("Unbekanntes Feld '%1.%2'").arg(dataset, field);
            return std::nullopt;
        }
        // The value of the dataset's current row, so the same expression yields different values
        // as the rows move.
        return ds->Value(col);
    }
    std::optional<QVariant> Variable(const QString &name) override
    {
        // Without a variables callback on the engine, every variable is unknown.
        if (m_engine.m_variables)
            return m_engine.m_variables(name);
        return std::nullopt;
    }
    // Only names of existing elements are accepted. The colour is stored under the lower-case name
    // and applied by BuildItems to every later print of that element. Nothing removes it during
    // the run.
    bool SetFontColor(const QString &element, const QColor &color) override
    {
        if (!m_rep.FindElement(element))
            return false;
        m_fontColors.insert(element.toLower(), color);
        return true;
    }
    // Fixed once at the start of Run, so every date and time field of one run shows the same
    // moment.
    QDateTime Now() const override { return m_now; }

private:
    // Messages are collected once per exact text, so an error that repeats on every row is listed
    // only once.
    void Message(const QString &text)
    {
        if (!m_seen.contains(text)) {
            m_seen.insert(text);
            m_result.messages.append(text);
        }
    }

    // Keeps the first error only. It returns false so callers can write `return Fatal(...)`.
    bool Fatal(const QString &text)
    {
        if (m_result.error.isEmpty())
            m_result.error = text;
        return false;
    }

    // ---- datasets
    bool OpenDatasets();
    bool OpenQuery(int index);
    bool SetRow(TReportDataset *ds, int row);
    bool ReopenChildren(TReportDataset *ds);

    // ---- bands
    void PrepareBands();
    BandState *StateOf(const TReportBand *b);
    void PrepareElement(BandState &bs, const TReportElement &e);
    bool BandPrints(BandState &bs);
    bool ConditionHolds(BandState &bs);
    // Heights as a band would print now (with its children), and of a whole
    // group from its first row: for keeping a group together.
    double BandHeight(BandState &bs);
    double GroupHeight(size_t level, int first);
    double FreshColumnHeight();
    void Accumulate(TReportDataset *driver, bool pageScope);
    void ResetAggregates(Scope scope, int group);
    bool PrintBand(BandState &bs, bool flows);
    void EmitBand(BandState &bs, bool flows, TReportDataset *pageTotalsOf = nullptr);
    double ChildrenHeight(BandState &bs);
    void PrintChildren(BandState &bs, bool flows);

    // ---- pages
    void StartPage();
    void EndPage(bool last);
    void NextColumnOrPage();
    // The 0.001 px tolerance lets a band that ends exactly at the bottom fit despite
    // floating-point rounding.
    bool Fits(double height) const { return m_y + height <= m_bottom + 0.001; }
    double BandX(bool flows) const
    {
        // Flowing bands move right by one column width plus the column gap per column. For
        // example, with column width W and gap G, the second column (m_col 1) starts at left
        // margin + W + G. Non-flowing bands always start at the left margin.
        return MmToPx(m_rep.page.leftMargin) + (flows ? m_col * (m_rep.ColumnWidthPx() + MmToPx(m_rep.page.columnSpace)) : 0);
    }

    // ---- elements
    struct Pending {
        // An item built for a band before it is placed. Its rect is still relative to the band's
        // top left corner.
        TRenderItem item;
        bool pageNumber = false;
        bool pageCount = false;
        QString prefix;
        std::optional<TTextPlace> place;   // texts: how they are held to their element
    };
    void BuildItems(BandState &bs, bool flows, std::vector<Pending> &out, double &stretch);
    QString ElementText(ElementState &es, bool &ok);
    TChartSerie ChartSerie(const TReportElement &e);

    TReportEngine &m_engine;
    TReport &m_rep;
    TRenderedDocument &m_doc;
    TRenderResult m_result;
    QSet<QString> m_seen;
    QDateTime m_now;

    // datasets
    QHash<QString, TReportDataset *> m_datasets;              // lower-case name
    // The query datasets, owned by the layout. Offered datasets stay owned by the engine.
    std::vector<std::unique_ptr<TReportDataset>> m_owned;
    std::vector<TReportQuery> m_queries;
    // Same index as m_queries.
    std::vector<TReportDataset *> m_queryData;                 // per query
    // Set on a query's first open. The parameter and before-open callbacks run only then, and
    // OpenDatasets uses the flag to find queries never reached.
    std::vector<bool> m_asked;                                 // parameter method called
    // For each master dataset, the indices of the queries linked to it. ReopenChildren opens them
    // again.
    QHash<TReportDataset *, std::vector<int>> m_children;      // master -> queries
    // The offered datasets' rows at the start. Every exit path of Run puts them back.
    std::vector<std::pair<TReportDataset *, int>> m_savedRows; // caller rows to restore
    TReportDataset *m_main = nullptr;
    bool m_cancelled = false;
    bool m_failed = false;

    // bands
    std::vector<std::unique_ptr<BandState>> m_bands;
    // Bands by role, each list in the design's band order.
    std::vector<BandState *> m_titles, m_pageHeaders, m_columnHeaders, m_details, m_subDetails, m_summaries, m_pageFooters;
    // Group headers by level, level 0 being the first header in band order and the outermost.
    // Footers use the same index.
    std::vector<BandState *> m_groupHeaders, m_groupFooters;   // footers by level (may be null)
    std::vector<AggregateRef> m_aggregates;
    QHash<QString, QColor> m_fontColors;
    TReportScript m_script;

    // pages
    double m_y = 0, m_bottom = 0, m_columnTop = 0, m_columnsTop = 0, m_maxColumnY = 0;
    int m_col = 0;
    // Only while the detail loop runs may NextColumnOrPage move to another column instead of a new
    // page.
    bool m_inFlow = false;
    int m_detailNo = 0;
    int m_detailCount = 0;
    // Page count fields, recorded as 0-based page index and index into that page's items, and
    // patched once the number of pages is known. The prefixes and places vectors run in parallel.
    std::vector<std::pair<int, size_t>> m_pageCountItems;      // page, item index
    std::vector<QString> m_pageCountPrefixes;
    std::vector<std::optional<TTextPlace>> m_pageCountPlaces;  // their room on the page
    // group values of every row of the main dataset, per level
    std::vector<std::vector<QString>> m_groupValues;
    int m_rows = 0;
    // Returns the number of levels when rows i and j agree on every level.
    int FirstChange(int i, int j) const;                       // outermost level that differs
};

// ---------------------------------------------------------------- datasets

bool TLayout::OpenDatasets()
{
    // Offered datasets are registered first, so a query with the same name as an offered dataset
    // is rejected below.
    for (const auto &ds : m_engine.m_offered) {
        m_datasets.insert(ds->Name().toLower(), ds.get());
        m_savedRows.emplace_back(ds.get(), ds->CurrentRow());
    }
    for (const TReportQueryDef &def : m_rep.queries) {
        if (def.name.isEmpty() || m_datasets.contains(def.name.toLower()))
            return Fatal(QStringLiteral("Der Name der Abfrage '%1' ist leer oder doppelt.").arg(def.name));
        m_queries.emplace_back(def);
        // The engine's parameters are handed to every query by name before anything opens.
        for (const auto &[name, value] : m_engine.m_params)
            m_queries.back().SetParam(name, value);
        m_owned.push_back(std::make_unique<TReportDataset>(def.name));
        m_queryData.push_back(m_owned.back().get());
        m_asked.push_back(false);
        m_datasets.insert(def.name.toLower(), m_owned.back().get());
    }
    // Roots are queries without a master, plus those whose master is an offered dataset.
    std::vector<int> roots;
    for (int i = 0; i < static_cast<int>(m_queries.size()); ++i) {
        const QString master = m_queries[static_cast<size_t>(i)].Master();
        if (master.isEmpty()) {
            roots.push_back(i);
            continue;
        }
        TReportDataset *m = m_datasets.value(master.toLower());
        if (!m)
            return Fatal(QStringLiteral("Abfrage %1: die Datenmenge %2 fehlt.").arg(m_queries[static_cast<size_t>(i)].Name(), master));
        // A query naming itself as its master is rejected at once; longer cycles are caught after
        // opening.
        if (m == m_queryData[static_cast<size_t>(i)])
            return Fatal(QStringLiteral("Abfrage %1 kann nicht mit sich selbst verknüpft werden.").arg(master));
        m_children[m].push_back(i);
        // A query linked to a caller's dataset opens from that dataset's current row.
        const bool callerMaster = std::none_of(m_queryData.begin(), m_queryData.end(), [m](TReportDataset *d) { return d == m; });
        if (callerMaster)
            roots.push_back(i);
    }
    // Opening a root opens its linked queries recursively through ReopenChildren. A query linked
    // to a query is therefore reached only if its master is reached. With A linked to B and B
    // linked to A, neither is a root, neither is asked, and the check below reports the cycle.
    for (int i : roots)
        if (!OpenQuery(i))
            return false;
    // Every query must have been reached from a root (no cycles).
    for (size_t i = 0; i < m_queries.size(); ++i)
        if (!m_asked[i] && !m_failed && !m_cancelled)
            return Fatal(QStringLiteral("Abfrage %1 ist im Kreis verknüpft.").arg(m_queries[i].Name()));
    // The main dataset may be an offered dataset or a query. An empty name leaves m_main null, and
    // Run then makes a single pass with no rows.
    if (!m_rep.dataset.isEmpty()) {
        m_main = m_datasets.value(m_rep.dataset.toLower());
        if (!m_main)
            return Fatal(QStringLiteral("Die Datenmenge %1 des Reports fehlt.").arg(m_rep.dataset));
    }
    return true;
}

bool TLayout::OpenQuery(int index)
{
    TReportQuery &q = m_queries[static_cast<size_t>(index)];
    TReportDataset *ds = m_queryData[static_cast<size_t>(index)];
    // Every parameter whose name matches a master column takes that column's current value. Other
    // parameters keep what they had. The master exists because OpenDatasets checked it.
    if (!q.Master().isEmpty()) {
        // Linked parameters come from the master's current row, by name.
        TReportDataset *m = m_datasets.value(q.Master().toLower());
        for (const QString &p : q.ParamNames()) {
            const int col = m->ColumnIndex(p);
            if (col >= 0)
                q.SetParam(p, m->Value(col));
        }
    }
    // The parameter dialog callback and before-open hook run on the first open only, not on each
    // reopen for a new master row.
    if (!m_asked[static_cast<size_t>(index)]) {
        m_asked[static_cast<size_t>(index)] = true;
        if (m_engine.m_giveParams && !q.ParamNames().isEmpty()) {
            // The callback may set cancel. The run then stops without an error message.
            bool cancel = false;
            m_engine.m_giveParams(q, cancel);
            if (cancel) {
                m_cancelled = true;
                return false;
            }
        }
        if (m_engine.m_beforeOpen)
            m_engine.m_beforeOpen(q);
    }
    QString error;
    // A failed open ends the whole run; m_failed makes the detail loop stop.
    if (!q.Open(m_engine.m_db, *ds, &error)) {
        m_failed = true;
        return Fatal(error);
    }
    // Row 0 of the fresh result, then the linked queries follow that row, so a change of master
    // row reopens its whole subtree.
    ds->SetCurrentRow(0);
    return ReopenChildren(ds);
}

bool TLayout::ReopenChildren(TReportDataset *ds)
{
    const auto it = m_children.constFind(ds);
    if (it == m_children.constEnd())
        return true;
    for (int child : *it)
        if (!OpenQuery(child))
            return false;
    return true;
}

// Every move of a master's row that linked queries must follow goes through here. Plain
// SetCurrentRow is used where they need not follow.
bool TLayout::SetRow(TReportDataset *ds, int row)
{
    ds->SetCurrentRow(row);
    return ReopenChildren(ds);
}

// ---------------------------------------------------------------- bands

void TLayout::PrepareElement(BandState &bs, const TReportElement &e)
{
    ElementState es;
    es.e = &e;
    const QString who = QStringLiteral("Element %1").arg(e.name);
    // A compile error is reported once. The element then prints as empty text, because ElementText
    // gives nothing without an expression.
    if (e.kind == TElementKind::Expression) {
        QString err;
        es.expr = TExpression::Compile(e.expression, &err);
        if (!es.expr) {
            es.exprFailed = true;
            Message(QStringLiteral("%1: %2").arg(who, err));
        }
    }
    if (e.kind == TElementKind::Image) {
        // Embedded image bytes win over a file name. A file is looked up under the engine's image
        // folder or, without one, under SuiteFolder.
        if (!e.imageData.isEmpty()) {
            es.image = QImage::fromData(e.imageData);
        } else if (!e.imageFile.isEmpty()) {
            const QString folder = m_engine.m_imageFolder.isEmpty() ? SuiteFolder() : m_engine.m_imageFolder;
            const QString path = ConfinedPath(folder, e.imageFile);
            // An empty path from ConfinedPath leaves the image null.
            if (!path.isEmpty())
                es.image = QImage(path);
        }
        // Reported only when an image was actually specified; an element with neither bytes nor
        // file prints empty silently.
        if (es.image.isNull() && (!e.imageData.isEmpty() || !e.imageFile.isEmpty()))
            Message(QStringLiteral("%1: Grafik %2 kann nicht geladen werden").arg(who, e.imageFile));
    }
    // An unknown add-on type makes the element unusable, so it never prints. A shared copy of the
    // element is kept for painting the items.
    if (e.kind == TElementKind::Addon) {
        es.addon = FindReportAddon(e.addonType);
        if (!es.addon) {
            es.unusable = true;
            Message(QStringLiteral("%1: Elementart '%2' ist nicht verfügbar").arg(who, e.addonType));
        }
        es.shared = std::make_shared<TReportElement>(e);
    }
    bs.elements.push_back(std::move(es));
}

BandState *TLayout::StateOf(const TReportBand *b)
{
    for (auto &bs : m_bands)
        if (bs->band == b)
            return bs.get();
    return nullptr;
}

void TLayout::PrepareBands()
{
    QStringList scriptErrors;
    // The script is parsed once per run. Parse errors are only reported; the events that did parse
    // still run.
    m_script = TReportScript::Parse(m_rep.script, &scriptErrors);
    for (const QString &e : scriptErrors)
        Message(e);

    for (const TReportBand &b : m_rep.bands) {
        auto bs = std::make_unique<BandState>();
        bs->band = &b;
        // A blank condition means the band always prints. A condition that fails to compile is
        // reported, and the band then also always prints.
        if (!b.printCondition.trimmed().isEmpty()) {
            QString err;
            bs->condition = TExpression::Compile(b.printCondition, &err);
            if (!bs->condition)
                Message(QStringLiteral("Band %1, Druckbedingung: %2").arg(b.name, err));
        }
        for (const TReportElement &e : b.elements)
            PrepareElement(*bs, e);
        m_bands.push_back(std::move(bs));
    }
    // Classify; children attach to their parents.
    for (auto &bsp : m_bands) {
        BandState *bs = bsp.get();
        const TReportBand &b = *bs->band;
        // Page headers and footers count page totals. Group headers take their level from their
        // order among group headers.
        switch (b.type) {
        case TBandType::Title: m_titles.push_back(bs); break;
        case TBandType::PageHeader: m_pageHeaders.push_back(bs); bs->scope = Scope::Page; break;
        case TBandType::ColumnHeader: m_columnHeaders.push_back(bs); break;
        case TBandType::Detail: m_details.push_back(bs); break;
        case TBandType::SubDetail: m_subDetails.push_back(bs); break;
        case TBandType::Summary: m_summaries.push_back(bs); break;
        case TBandType::PageFooter: m_pageFooters.push_back(bs); bs->scope = Scope::Page; break;
        case TBandType::GroupHeader:
            bs->scope = Scope::Group;
            bs->group = static_cast<int>(m_groupHeaders.size());
            m_groupHeaders.push_back(bs);
            break;
        // Footers and child bands are attached in the passes below.
        case TBandType::GroupFooter:
        case TBandType::Child:
            break;
        }
    }
    // One slot per group level. A level may stay without a footer.
    m_groupFooters.assign(m_groupHeaders.size(), nullptr);
    // Footers naming their header first; the others, in band order, take the
    // remaining headers from the innermost outward (a design shows the inner
    // footer above the outer one).
    auto attachFooter = [&](BandState *bs, int level) {
        // Rejects a level outside the headers or one that already has a footer. Such a footer is
        // reported and never printed.
        if (level < 0 || level >= static_cast<int>(m_groupHeaders.size()) || m_groupFooters[static_cast<size_t>(level)]) {
            Message(QStringLiteral("Band %1: keine passende Gruppe").arg(bs->band->name));
            return;
        }
        bs->scope = Scope::Group;
        bs->group = level;
        m_groupFooters[static_cast<size_t>(level)] = bs;
    };
    std::vector<BandState *> unnamedFooters;
    for (auto &bsp : m_bands) {
        BandState *bs = bsp.get();
        const TReportBand &b = *bs->band;
        if (b.type != TBandType::GroupFooter)
            continue;
        if (b.parent.isEmpty()) {
            unnamedFooters.push_back(bs);
            continue;
        }
        int level = -1;
        // When several headers carry the name, the last one wins.
        for (size_t g = 0; g < m_groupHeaders.size(); ++g)
            if (m_groupHeaders[g]->band->name.compare(b.parent, Qt::CaseInsensitive) == 0)
                level = static_cast<int>(g);
        attachFooter(bs, level);
    }
    for (BandState *bs : unnamedFooters) {
        // Unnamed footers fill the innermost free levels. For example, with headers at levels 0 to
        // 2 and one footer naming level 2, the first unnamed footer takes level 1 and the next
        // takes level 0.
        int level = static_cast<int>(m_groupHeaders.size()) - 1;
        while (level >= 0 && m_groupFooters[static_cast<size_t>(level)])
            --level;
        attachFooter(bs, level);
    }
    for (auto &bsp : m_bands) {
        BandState *bs = bsp.get();
        const TReportBand &b = *bs->band;
        if (b.type == TBandType::Child) {
            const TReportBand *parent = m_rep.FindBand(b.parent);
            // A child whose parent is missing or is itself is reported and never printed.
            BandState *ps = parent && parent != &b ? StateOf(parent) : nullptr;
            if (!ps) {
                Message(QStringLiteral("Band %1: das übergeordnete Band fehlt").arg(b.name));
                continue;
            }
            ps->children.push_back(bs);
        }
    }
    // Scopes of children follow their parents (for aggregates).
    std::function<void(BandState *)> inherit = [&](BandState *p) {
        for (BandState *c : p->children) {
            c->scope = p->scope;
            c->group = p->group;
            inherit(c);
        }
    };
    // Starts from every non-child band and walks down, so nested children get the top band's scope
    // and level.
    for (auto &bsp : m_bands)
        if (bsp->band->type != TBandType::Child)
            inherit(bsp.get());

    // Aggregates: which rows they count and when they start again.
    for (auto &bsp : m_bands) {
        for (ElementState &es : bsp->elements) {
            if (!es.expr || !es.expr->HasAggregates())
                continue;
            // An aggregate counts the main dataset's rows unless it names a dataset printed by a
            // sub-detail band. That dataset then drives it, and a later match wins over an earlier
            // one.
            TReportDataset *driver = m_main;
            for (const QString &name : es.expr->AggregateDatasets()) {
                TReportDataset *ds = m_datasets.value(name);
                for (BandState *sd : m_subDetails)
                    if (ds && sd->band->dataset.compare(name, Qt::CaseInsensitive) == 0)
                        driver = ds;
            }
            m_aggregates.push_back({&*es.expr, bsp->scope, bsp->group, driver});
        }
    }
}

bool TLayout::BandPrints(BandState &bs)
{
    QStringList errors;
    // The band's BeforePrint script event runs before the print condition is evaluated.
    m_script.Run(bs.band->name, QStringLiteral("BeforePrint"), *this, &errors);
    for (const QString &e : errors)
        Message(e);
    return ConditionHolds(bs);
}

bool TLayout::ConditionHolds(BandState &bs)
{
    if (!bs.condition)
        return true;
    QString err;
    // An evaluation error is reported and the band prints anyway.
    const QVariant v = bs.condition->Evaluate(*this, &err);
    if (!err.isEmpty()) {
        Message(QStringLiteral("Band %1, Druckbedingung: %2").arg(bs.band->name, err));
        return true;
    }
    // A boolean counts as itself, a number as non-zero, and anything else as a non-empty text.
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    if (auto d = ValueToNumber(v))
        return *d != 0;
    return !ValueToText(v).isEmpty();
}

// Page totals count a row once its band has its place (after a page break),
// the others before the band is built, so that the band shows its own row.
void TLayout::Accumulate(TReportDataset *driver, bool pageScope)
{
    // Only aggregates driven by this dataset and of the asked kind (page totals or not) take the
    // current row.
    for (AggregateRef &a : m_aggregates) {
        if (a.driver != driver || (a.scope == Scope::Page) != pageScope)
            continue;
        QString err;
        if (!a.expr->Accumulate(*this, &err))
            Message(QStringLiteral("Ausdruck %1: %2").arg(a.expr->Text(), err));
    }
}

void TLayout::ResetAggregates(Scope scope, int group)
{
    for (AggregateRef &a : m_aggregates)
        if (a.scope == scope && (scope != Scope::Group || a.group >= group))
            a.expr->ResetAggregates();
}

QString TLayout::ElementText(ElementState &es, bool &ok)
{
    const TReportElement &e = *es.e;
    ok = true;
    const QString who = QStringLiteral("Element %1").arg(e.name);
    switch (e.kind) {
    case TElementKind::Label:
    case TElementKind::Memo:
    case TElementKind::RichText:
        return e.text;
    case TElementKind::DataField:
    case TElementKind::DbRichText: {
        // Resolved once per run. An empty dataset name means the main dataset.
        if (!es.resolved) {
            es.resolved = true;
            es.ds = e.dataset.isEmpty() ? m_main : m_datasets.value(e.dataset.toLower());
            if (!es.ds) {
                Message(QStringLiteral("%1: unbekannte Datenmenge '%2'").arg(who, e.dataset));
                es.unusable = true;
            } else {
                es.col = es.ds->ColumnIndex(e.field);
                if (es.col < 0) {
                    Message(QStringLiteral("%1: unbekanntes Feld '%2.%3'").arg(who, es.ds->Name(), e.field));
                    es.unusable = true;
                }
            }
        }
        if (es.unusable) {
            ok = false;
            return {};
        }
        // Only data fields use the mask; database rich text passes the formatted value without
        // one.
        return FormatValue(es.ds->Value(es.col), e.kind == TElementKind::DataField ? e.mask : QString());
    }
    case TElementKind::Expression: {
        if (!es.expr) {
            ok = false;
            return {};
        }
        QString err;
        const QVariant v = es.expr->Evaluate(*this, &err);
        if (!err.isEmpty()) {
            Message(QStringLiteral("%1: %2").arg(who, err));
            ok = false;
            return {};
        }
        return FormatValue(v, e.mask);
    }
    case TElementKind::SystemField: {
        switch (e.systemData) {
        // System fields are their text, used as a prefix, followed by the value.
        case TSystemData::Date: return e.text + GermanDate(m_now.date());
        case TSystemData::Time: return e.text + m_now.time().toString(QStringLiteral("hh:mm"));
        case TSystemData::DateTime: return e.text + GermanDate(m_now.date()) + QLatin1Char(' ') + m_now.time().toString(QStringLiteral("hh:mm"));
        case TSystemData::ReportTitle: return e.text + m_rep.title;
        case TSystemData::DetailCount: return e.text + QString::number(m_detailCount);
        // m_detailNo is raised before a row's first detail band is built, so it already counts the
        // current row.
        case TSystemData::DetailNo: return e.text + QString::number(m_detailNo);
        case TSystemData::PageNumber:
        case TSystemData::PageCount:
            // EmitBand adds the page number; Run adds the page count after the last page.
            return e.text;   // filled in when the page is known
        }
        return {};
    }
    default:
        return {};
    }
}

// The values of a chart: its field in every record of its dataset as the
// dataset stands when the band prints. A record without a value leaves a
// gap; a value that is no number is reported once and leaves a gap too.
TChartSerie TLayout::ChartSerie(const TReportElement &e)
{
    TChartSerie serie = ChartSerieOf(e);
    // An empty dataset name means the main dataset, as for the other data-bound kinds.
    TReportDataset *ds = e.dataset.isEmpty() ? m_main : m_datasets.value(e.dataset.toLower());
    if (!ds) {
        Message(e.dataset.isEmpty() ? QStringLiteral("Element %1: keine Datenmenge gewählt").arg(e.name)
                                    : QStringLiteral("Element %1: unbekannte Datenmenge '%2'").arg(e.name, e.dataset));
        return serie;
    }
    if (e.field.trimmed().isEmpty()) {
        Message(QStringLiteral("Element %1: kein Datenfeld gewählt").arg(e.name));
        return serie;
    }
    const int col = ds->ColumnIndex(e.field);
    if (col < 0) {
        Message(QStringLiteral("Element %1: unbekanntes Feld '%2.%3'").arg(e.name, ds->Name(), e.field));
        return serie;
    }
    // One entry per row of the dataset, read by row index, so the current row does not matter.
    serie.werte.reserve(static_cast<size_t>(ds->RowCount()));
    bool gemeldet = false;
    for (int row = 0; row < ds->RowCount(); ++row) {
        const QVariant v = ds->ValueAt(row, col);
        std::optional<double> zahl;
        // Invalid, null or blank-text values leave a gap without a message.
        if (v.isValid() && !v.isNull() && !(v.metaType().id() == QMetaType::QString && v.toString().trimmed().isEmpty())) {
            zahl = ValueToNumber(v);
            // std::exchange reports only the first non-number of this call. Message also drops
            // repeats across prints.
            if ((!zahl || !std::isfinite(*zahl)) && !std::exchange(gemeldet, true))
                Message(QStringLiteral("Element %1: das Feld %2.%3 enthält Werte, die keine Zahlen sind ('%4')")
                            .arg(e.name, ds->Name(), e.field, ValueToText(v).left(40)));
            // A value that converts to infinity or NaN becomes a gap as well.
            if (zahl && !std::isfinite(*zahl))
                zahl.reset();
        }
        serie.werte.push_back(zahl);
    }
    return serie;
}

void TLayout::BuildItems(BandState &bs, bool flows, std::vector<Pending> &out, double &stretch)
{
    // stretch is how far the band must grow below its design height to hold its grown elements.
    stretch = 0;
    for (ElementState &es : bs.elements) {
        const TReportElement &e = *es.e;
        // An element marked unusable here or earlier in the run stays out of every later print.
        if (!e.visible || es.unusable)
            continue;
        Pending p;
        TRenderItem &it = p.item;
        // Positions are relative to the band's top left corner until EmitBand moves them.
        it.rect = QRectF(e.left, e.top, e.width, e.height);
        it.font = e.fontSet ? e.font : m_rep.font;
        // A colour set by the script for this element overrides the font colour.
        const auto colorIt = m_fontColors.constFind(e.name.toLower());
        if (colorIt != m_fontColors.constEnd())
            it.font.color = *colorIt;
        it.alignment = e.alignment;
        it.wordWrap = e.wordWrap;
        it.background = e.background;
        it.frame = e.frame;
        it.elementName = e.name;
        switch (e.kind) {
        case TElementKind::Label:
        case TElementKind::DataField:
        case TElementKind::Expression:
        case TElementKind::SystemField:
        case TElementKind::Memo: {
            bool ok = true;
            it.kind = TRenderItem::Text;
            it.text = ElementText(es, ok);
            if (e.kind == TElementKind::SystemField) {
                p.pageNumber = e.systemData == TSystemData::PageNumber;
                p.pageCount = e.systemData == TSystemData::PageCount;
                // The prefix is kept so the page number or count can be appended once known.
                p.prefix = it.text;
            }
            // Auto-size texts grow instead of being cut at their border.
            it.clip = !e.autoSize;
            TTextPlace place;
            // Free height applies only to auto-stretch memos, and those always wrap. Auto-size
            // means growing in width, so it needs no wrap and no free height. Page number and
            // count texts are fitted later, once their number is known.
            place.freeHeight = e.autoStretch && e.kind == TElementKind::Memo;
            place.autoSize = e.autoSize && !e.wordWrap && !place.freeHeight;
            place.wrap = e.wordWrap || place.freeHeight;
            place.later = p.pageNumber || p.pageCount;
            p.place = place;
            break;
        }
        case TElementKind::RichText:
        case TElementKind::DbRichText: {
            bool ok = true;
            it.kind = TRenderItem::RichText;
            it.text = ElementText(es, ok);
            // An auto-stretch rich text grows to its measured height. For a band 40 high with the
            // element at top 10 and a measured height of 50, the band stretches by 20. Otherwise
            // the text is scaled down to fit its rect.
            if (e.autoStretch) {
                const double h = RichTextHeight(it);
                if (h > e.height) {
                    stretch = std::max(stretch, e.top + h - bs.band->height);
                    it.rect.setHeight(h);
                }
            } else {
                FitRichText(it);
            }
            break;
        }
        case TElementKind::Shape:
            it.kind = TRenderItem::Shape;
            it.shape = e.shape;
            it.penWidth = e.penWidth;
            it.penColor = e.penColor;
            it.penStyle = e.penStyle;
            it.brushColor = e.brushColor;
            break;
        case TElementKind::Image:
            it.kind = TRenderItem::Image;
            it.image = es.image;
            it.stretch = e.stretch;
            it.center = e.center;
            it.keepAspect = e.keepAspect;
            break;
        case TElementKind::DbImage: {
            it.kind = TRenderItem::Image;
            it.stretch = e.stretch;
            it.center = e.center;
            it.keepAspect = e.keepAspect;
            // A missing dataset or field makes the element unusable; `continue` drops this item
            // and every later one.
            TReportDataset *ds = e.dataset.isEmpty() ? m_main : m_datasets.value(e.dataset.toLower());
            const int col = ds ? ds->ColumnIndex(e.field) : -1;
            if (col < 0) {
                Message(QStringLiteral("Element %1: unbekanntes Feld '%2.%3'").arg(e.name, e.dataset, e.field));
                es.unusable = true;
                continue;
            }
            const QVariant v = ds->Value(col);
            // A null field leaves an empty image without a message; only unreadable bytes are
            // reported.
            if (v.isValid() && !v.isNull()) {
                it.image = QImage::fromData(v.toByteArray());
                if (it.image.isNull())
                    Message(QStringLiteral("Element %1: das Bild im Feld %2 kann nicht gelesen werden").arg(e.name, e.field));
            }
            break;
        }
        case TElementKind::Chart:
            it.kind = TRenderItem::Chart;
            it.chart = std::make_shared<const TChartSerie>(ChartSerie(e));
            break;
        case TElementKind::Addon: {
            it.kind = TRenderItem::Addon;
            it.element = es.shared;
            auto data = std::make_shared<TAddonData>();
            TReportDataset *ds = e.dataset.isEmpty() ? m_main : m_datasets.value(e.dataset.toLower());
            // With no dataset named and no main dataset, the add-on gets empty data instead of an
            // error.
            if (!e.dataset.isEmpty() && !ds) {
                Message(QStringLiteral("Element %1: unbekannte Datenmenge '%2'").arg(e.name, e.dataset));
                es.unusable = true;
                continue;
            }
            if (ds) {
                // The add-on receives every column of the current row, plus the chosen field raw
                // and formatted with the mask.
                data->columns = ds->Columns();
                for (int c = 0; c < data->columns.size(); ++c)
                    data->values.append(ds->Value(c));
                if (!e.field.isEmpty()) {
                    const int col = ds->ColumnIndex(e.field);
                    if (col < 0) {
                        Message(QStringLiteral("Element %1: unbekanntes Feld '%2.%3'").arg(e.name, ds->Name(), e.field));
                        es.unusable = true;
                        continue;
                    }
                    data->fieldValue = ds->Value(col);
                    data->fieldText = FormatValue(data->fieldValue, e.mask);
                }
            }
            // Problems found by the add-on are reported, but the item is still printed.
            const QString problem = es.addon->CheckData(e, *data);
            if (!problem.isEmpty())
                Message(QStringLiteral("Element %1: %2").arg(e.name, problem));
            it.data = std::move(data);
            break;
        }
        }
        out.push_back(std::move(p));
    }
    // Every text held to its element, auto-size ones up to their neighbours.
    std::vector<TTextPlace> texts;
    std::vector<QRectF> others;
    for (Pending &p : out) {
        if (p.place) {
            p.place->item = &p.item;
            texts.push_back(*p.place);
        } else if (p.item.kind != TRenderItem::Shape) {
            others.push_back(p.item.rect);
        }
    }
    if (texts.empty())
        return;
    // Texts get room from 0 to the column width for flowing bands, or to the content width
    // otherwise.
    HoldBandTexts(texts, others, 0, flows ? m_rep.ColumnWidthPx() : m_rep.ContentWidthPx());
    size_t k = 0;
    for (Pending &p : out) {
        if (!p.place)
            continue;
        p.place = texts[k++];
        if (p.place->freeHeight)
            stretch = std::max(stretch, p.item.rect.bottom() - bs.band->height);
    }
}

// Design heights of all nested children, with no conditions and no stretch. It serves the
// estimates of room, not printing.
double TLayout::ChildrenHeight(BandState &bs)
{
    double h = 0;
    for (BandState *c : bs.children)
        h += c->band->height + ChildrenHeight(*c);
    return h;
}

void TLayout::EmitBand(BandState &bs, bool flows, TReportDataset *pageTotalsOf)
{
    std::vector<Pending> items;
    double stretch = 0;
    // Items are built before placement, so the stretched height is known when deciding on a page
    // break.
    BuildItems(bs, flows, items, stretch);
    const double height = std::max(0.0, bs.band->height) + stretch;
    const bool pageEmpty = m_y <= m_columnTop + 0.001;
    // A forced new page is skipped when nothing is in the current column yet, so it never leaves
    // an empty page.
    if (bs.band->forceNewPage && !pageEmpty)
        NextColumnOrPage();
    // A band too tall even for an empty column is printed anyway and runs past the bottom, instead
    // of breaking forever.
    if (!Fits(height) && !(m_y <= m_columnTop + 0.001))
        NextColumnOrPage();
    // Page totals count the row only after any break, so the row counts on the page where it
    // appears.
    if (pageTotalsOf)
        Accumulate(pageTotalsOf, true);
    const double x0 = BandX(flows);
    const double y0 = m_y;
    // The count of pages so far, which is the current 1-based page number.
    const int pageNo = static_cast<int>(m_doc.pages.size());
    auto &pageItems = m_doc.pages.back().items;
    for (Pending &p : items) {
        if (p.pageNumber) {
            p.item.text = p.prefix + QString::number(pageNo);
            if (p.place) {
                p.place->item = &p.item;
                // The completed page number text is fitted into its room again.
                FitIntoRoom(*p.place);
            }
        }
        p.item.rect.translate(x0, y0);
        pageItems.push_back(std::move(p.item));
        if (p.pageCount) {
            // The page index is 0-based. The item now lives at the end of the page's items.
            m_pageCountItems.emplace_back(pageNo - 1, pageItems.size() - 1);
            m_pageCountPrefixes.push_back(p.prefix);
            if (p.place) {
                // The place's item pointer would dangle once the Pending goes away, and its room
                // is moved by the band's x offset like the item. Run points the place at the final
                // item again.
                p.place->item = nullptr;
                p.place->roomLeft += x0;
                p.place->roomRight += x0;
            }
            m_pageCountPlaces.push_back(p.place);
        }
    }
    m_y += height;
    // Tracked so summaries can go below the deepest column.
    if (flows)
        m_maxColumnY = std::max(m_maxColumnY, m_y);
}

void TLayout::PrintChildren(BandState &bs, bool flows)
{
    // Each child runs its own script and condition, and its own children follow it.
    for (BandState *c : bs.children)
        PrintBand(*c, flows);
}

bool TLayout::PrintBand(BandState &bs, bool flows)
{
    // A band whose condition fails also leaves out its children.
    if (!BandPrints(bs))
        return false;
    EmitBand(bs, flows);
    PrintChildren(bs, flows);
    return true;
}

// ---------------------------------------------------------------- keeping together

int TLayout::FirstChange(int i, int j) const
{
    // For example, values ("A","x") at row i and ("A","y") at row j give 1.
    for (size_t g = 0; g < m_groupValues.size(); ++g)
        if (m_groupValues[g][static_cast<size_t>(i)] != m_groupValues[g][static_cast<size_t>(j)])
            return static_cast<int>(g);
    return static_cast<int>(m_groupValues.size());
}

double TLayout::BandHeight(BandState &bs)
{
    double h = std::max(0.0, bs.band->height);
    // Items are built only when an element auto-stretches, since only then can the height differ
    // from the design.
    const bool stretches = std::any_of(bs.band->elements.begin(), bs.band->elements.end(),
                                       [](const TReportElement &e) { return e.autoStretch && e.visible; });
    if (stretches) {
        std::vector<Pending> items;
        double stretch = 0;
        BuildItems(bs, true, items, stretch);
        h += stretch;
    }
    for (BandState *c : bs.children)
        if (ConditionHolds(*c))
            h += BandHeight(*c);
    return h;
}

// Measured without running the bands' scripts: print conditions are
// evaluated on each row, heights as the bands would print.
double TLayout::GroupHeight(size_t level, int first)
{
    const size_t levels = m_groupHeaders.size();
    // The group starts with this level's header. Rows are then added until a break at this level
    // or an outer one.
    double h = BandHeight(*m_groupHeaders[level]);
    for (int i = first; i < m_rows; ++i) {
        if (i > first) {
            const int change = FirstChange(i - 1, i);
            if (change <= static_cast<int>(level))
                break;
            // The main dataset moves with its linked queries, so sub-detail datasets show this
            // row's records.
            if (m_main && !SetRow(m_main, i))
                break;
            // Headers of the inner levels that start at this row.
            for (size_t g = static_cast<size_t>(change); g < levels; ++g)
                if (ConditionHolds(*m_groupHeaders[g]))
                    h += BandHeight(*m_groupHeaders[g]);
        }
        // Sub-details count only when a detail band would print, or when there are no detail
        // bands, as in Run.
        bool printed = m_details.empty();
        for (BandState *d : m_details) {
            if (!ConditionHolds(*d))
                continue;
            printed = true;
            h += BandHeight(*d);
        }
        if (printed) {
            for (BandState *sd : m_subDetails) {
                TReportDataset *ds = m_datasets.value(sd->band->dataset.toLower());
                if (!ds)
                    continue;
                if (ds->RowCount() == 0 && sd->band->printIfEmpty)
                    h += BandHeight(*sd);
                const int current = ds->CurrentRow();
                for (int j = 0; j < ds->RowCount(); ++j) {
                    // Plain row moves suffice for measuring, and the sub-detail's row is put back
                    // afterwards.
                    ds->SetCurrentRow(j);
                    if (ConditionHolds(*sd))
                        h += BandHeight(*sd);
                }
                ds->SetCurrentRow(current);
            }
        }
        // Footers from the innermost level down to the outermost one that breaks, but not past
        // this group's level. At the last row, `to` is 0 and the clamp stops at `level`.
        const int to = i + 1 >= m_rows ? 0 : FirstChange(i, i + 1);
        for (int g = static_cast<int>(levels) - 1; g >= std::max(to, static_cast<int>(level)); --g)
            if (BandState *gf = m_groupFooters[static_cast<size_t>(g)])
                if (ConditionHolds(*gf))
                    h += BandHeight(*gf);
    }
    // Back to the group's first row, with linked queries reopened, so printing resumes where it
    // was.
    if (m_main && m_main->CurrentRow() != first)
        SetRow(m_main, first);
    return h;
}

// The room for flowing bands in the next column, or on a new page.
double TLayout::FreshColumnHeight()
{
    double headers = 0;
    for (BandState *b : m_columnHeaders)
        headers += b->band->height + ChildrenHeight(*b);
    // A further column on the same page has room below the column area's top, minus the column
    // headers.
    if (m_inFlow && m_col + 1 < std::max(1, m_rep.page.columns))
        return m_bottom - (m_columnsTop + headers);
    // A new page has room below the top margin, every page header band and the column headers.
    // Titles are not counted, since they print only on page 1.
    double top = MmToPx(m_rep.page.topMargin) + headers;
    for (BandState *b : m_pageHeaders)
        top += b->band->height + ChildrenHeight(*b);
    return m_bottom - top;
}

// ---------------------------------------------------------------- pages

void TLayout::StartPage()
{
    m_doc.pages.emplace_back();
    const int pageNo = static_cast<int>(m_doc.pages.size());
    m_y = MmToPx(m_rep.page.topMargin);
    m_col = 0;
    double footer = 0;
    for (BandState *f : m_pageFooters)
        footer += f->band->height;
    // Room ends above the page footers' design heights. Footers do not stretch here.
    m_bottom = MmToPx(m_rep.page.PageHeightMm() - m_rep.page.bottomMargin) - footer;
    // Page totals restart on each page.
    ResetAggregates(Scope::Page, 0);
    // Set before the headers print, so they never cause a page break.
    m_columnTop = m_y;   // nothing of the page yet counts as content
    // The first page gets page headers only when the design asks for them.
    if (pageNo > 1 || m_rep.firstPageHeader)
        for (BandState *b : m_pageHeaders)
            PrintBand(*b, false);
    // Titles go only on page 1, below any page header.
    if (pageNo == 1)
        for (BandState *b : m_titles)
            PrintBand(*b, false);
    m_columnTop = m_y;
    m_columnsTop = m_y;
    m_maxColumnY = m_y;
    // Column headers print at column 0's position, as flowing bands.
    for (BandState *b : m_columnHeaders)
        PrintBand(*b, true);
    m_columnTop = m_y;   // a band that does not fit even here is printed anyway
    if (m_engine.m_progress)
        m_engine.m_progress(pageNo, m_main && m_main->RowCount() > 0 ? m_detailNo * 100 / m_main->RowCount() : 0);
}

void TLayout::EndPage(bool last)
{
    // With lastPageFooter off, the last page gets no footer.
    if (last && !m_rep.lastPageFooter)
        return;
    double footer = 0;
    for (BandState *f : m_pageFooters)
        footer += f->band->height;
    // Footers sit at a fixed place above the bottom margin, whatever m_y had reached.
    m_y = MmToPx(m_rep.page.PageHeightMm() - m_rep.page.bottomMargin) - footer;
    const double savedBottom = m_bottom;
    // Lifting the bottom keeps EmitBand from breaking the page while footers print.
    m_bottom = 1e9;   // footers always fit
    for (BandState *b : m_pageFooters)
        PrintBand(*b, false);
    m_bottom = savedBottom;
}

void TLayout::NextColumnOrPage()
{
    // While in the detail flow and with columns left, the next column on the same page is used.
    if (m_inFlow && m_col + 1 < std::max(1, m_rep.page.columns)) {
        ++m_col;
        // The column header heads every column.
        m_y = m_columnsTop;
        m_columnTop = -1;   // never treat as empty while the header goes out
        // Only the column header bands themselves go out here; PrintChildren is not called for
        // them.
        for (BandState *b : m_columnHeaders) {
            if (BandPrints(*b)) {
                EmitBand(*b, true);
            }
        }
        m_columnTop = m_y;
        return;
    }
    // Otherwise the page is closed with its footers, not as the last page, and a new one begins.
    EndPage(false);
    StartPage();
}

// ---------------------------------------------------------------- run

TRenderResult TLayout::Run()
{
    // A time fixed on the engine takes precedence over the clock for all date fields of the run.
    m_now = m_engine.m_now.isValid() ? m_engine.m_now : QDateTime::currentDateTime();
    // Each run starts from an empty document, so a failed run leaves no pages of an earlier one.
    m_doc = TRenderedDocument();
    m_doc.page = m_rep.page;
    m_doc.title = m_rep.title;

    const bool opened = OpenDatasets();
    auto restore = [&] {
        for (auto &[ds, row] : m_savedRows)
            ds->SetCurrentRow(row);
    };
    // On a cancel, the error is cleared so the caller sees a cancel rather than a failure.
    if (!opened) {
        restore();
        m_result.cancelled = m_cancelled;
        if (m_cancelled)
            m_result.error.clear();
        return m_result;
    }
    PrepareBands();

    // Without a main dataset, the loop runs once and the detail count stays 0.
    const int rows = m_main ? m_main->RowCount() : 1;
    m_detailCount = m_main ? rows : 0;
    // A setting on the engine overrides the design's print-if-empty.
    const bool printIfEmpty = m_engine.m_printIfEmpty.value_or(m_rep.printIfEmpty);
    // An empty main dataset without print-if-empty returns success flagged empty, with no pages at
    // all.
    if (m_main && rows == 0 && !printIfEmpty) {
        restore();
        m_result.ok = true;
        m_result.empty = true;
        return m_result;
    }

    // Group values of every row of the main dataset, for the group breaks.
    const size_t levels = m_groupHeaders.size();
    m_rows = rows;
    m_groupValues.assign(levels, std::vector<QString>(static_cast<size_t>(std::max(rows, 0))));
    auto &groupValues = m_groupValues;
    for (size_t g = 0; g < levels; ++g) {
        const TReportBand &b = *m_groupHeaders[g]->band;
        QString err;
        auto expr = TExpression::Compile(b.groupExpression, &err);
        // A level without a valid expression keeps empty texts on every row and so never breaks. A
        // blank expression is not reported.
        if (!expr) {
            if (!b.groupExpression.trimmed().isEmpty())
                Message(QStringLiteral("Band %1, Gruppenausdruck: %2").arg(b.name, err));
            continue;
        }
        for (int i = 0; i < rows; ++i) {
            // The main dataset moves without reopening linked queries while the group values are
            // read.
            if (m_main)
                m_main->SetCurrentRow(i);
            QString e;
            const QVariant v = expr->Evaluate(*this, &e);
            if (!e.isEmpty())
                Message(QStringLiteral("Band %1, Gruppenausdruck: %2").arg(b.name, e));
            groupValues[g][static_cast<size_t>(i)] = ValueToText(v);
        }
    }
    auto firstChange = [&](int i, int j) -> int { return FirstChange(i, j); };

    // Back to row 0, this time with linked queries following.
    if (m_main && !SetRow(m_main, 0)) {
        restore();
        return m_result;
    }
    {
        QStringList errors;
        // The report's own BeforePrint event runs once, before the first page.
        m_script.Run(m_rep.name, QStringLiteral("BeforePrint"), *this, &errors);
        for (const QString &e : errors)
            Message(e);
    }
    ResetAggregates(Scope::Report, 0);
    ResetAggregates(Scope::Group, 0);
    StartPage();

    const bool hasRows = !m_main || rows > 0;
    for (int i = 0; hasRows && i < rows; ++i) {
        if (m_main && i > 0 && !SetRow(m_main, i))
            break;
        // Group headers from the outermost level that changed.
        const int from = i == 0 ? 0 : firstChange(i - 1, i);
        m_inFlow = true;
        for (size_t g = static_cast<size_t>(from); g < levels; ++g) {
            // The level's group aggregates restart even when its header does not print.
            ResetAggregates(Scope::Group, static_cast<int>(g));
            BandState &gh = *m_groupHeaders[g];
            if (!BandPrints(gh))
                continue;
            // Only a column that already has content is worth breaking.
            if (gh.band->keepTogether && m_y > m_columnTop + 0.001) {
                // The whole group on the next page (or column) when it does not
                // fit here but fits there; else the header with its first detail.
                const double whole = GroupHeight(g, i);
                // For example, at m_y 900 with bottom 1000, a group 150 high that fits a fresh
                // column of 800 moves there. A group too big for any column instead just keeps the
                // header with the first detail band's design height.
                if (!Fits(whole) && whole <= FreshColumnHeight() + 0.001) {
                    NextColumnOrPage();
                } else if (!m_details.empty()) {
                    const double need = gh.band->height + ChildrenHeight(gh) + m_details.front()->band->height;
                    if (!Fits(need))
                        NextColumnOrPage();
                }
            }
            // Children of a header that does not print are skipped with it.
            EmitBand(gh, true);
            PrintChildren(gh, true);
        }
        // The detail band and what hangs below it.
        // A row counts once in the totals, however many detail bands print it.
        bool printed = m_details.empty();
        for (BandState *d : m_details) {
            if (!BandPrints(*d))
                continue;
            const bool firstOfRow = !printed;
            printed = true;
            if (firstOfRow) {
                ++m_detailNo;
                // Non-page totals take the row before the band is built, so the band shows its own
                // row. Page totals go in through EmitBand after any break.
                Accumulate(m_main, false);
            }
            EmitBand(*d, true, firstOfRow ? m_main : nullptr);
            PrintChildren(*d, true);
        }
        // With no detail bands the row is counted in both kinds of totals at once.
        if (m_details.empty()) {
            ++m_detailNo;
            Accumulate(m_main, false);
            Accumulate(m_main, true);
        }
        if (printed) {
            for (BandState *sd : m_subDetails) {
                TReportDataset *ds = m_datasets.value(sd->band->dataset.toLower());
                if (!ds) {
                    Message(QStringLiteral("Band %1: unbekannte Datenmenge '%2'").arg(sd->band->name, sd->band->dataset));
                    continue;
                }
                // An empty sub-detail dataset with print-if-empty prints its band once, with no
                // row.
                if (ds->RowCount() == 0 && sd->band->printIfEmpty) {
                    PrintBand(*sd, true);
                    continue;
                }
                for (int j = 0; j < ds->RowCount(); ++j) {
                    // Each sub-detail row reopens the queries linked to it.
                    if (!SetRow(ds, j))
                        break;
                    if (!BandPrints(*sd))
                        continue;
                    Accumulate(ds, false);
                    EmitBand(*sd, true, ds);
                    PrintChildren(*sd, true);
                }
                if (m_failed || m_cancelled)
                    break;
            }
        }
        // A failed reopen or a cancel ends the loop; the pages are dropped below.
        if (m_failed || m_cancelled)
            break;
        // Group footers, innermost first, while this row is still current.
        const int to = i + 1 >= rows ? 0 : firstChange(i, i + 1);
        for (int g = static_cast<int>(levels) - 1; g >= to; --g)
            if (BandState *gf = m_groupFooters[static_cast<size_t>(g)])
                PrintBand(*gf, true);
    }
    m_inFlow = false;
    if (m_failed || m_cancelled) {
        restore();
        m_result.cancelled = m_cancelled;
        if (m_cancelled)
            m_result.error.clear();
        // A failed or cancelled run leaves no pages.
        m_doc.pages.clear();
        return m_result;
    }
    // With several columns, the summary starts below the deepest one.
    if (m_rep.page.columns > 1)
        m_y = std::max(m_y, m_maxColumnY);
    // Summaries do not flow, so they start at the left margin on the current page.
    for (BandState *s : m_summaries)
        PrintBand(*s, false);
    EndPage(true);

    const QString count = QString::number(m_doc.pages.size());
    // Every page count field now gets the final number of pages and is fitted into its room again.
    for (size_t k = 0; k < m_pageCountItems.size(); ++k) {
        const auto &[page, idx] = m_pageCountItems[k];
        TRenderItem &item = m_doc.pages[static_cast<size_t>(page)].items[idx];
        item.text = m_pageCountPrefixes[k] + count;
        if (std::optional<TTextPlace> &place = m_pageCountPlaces[k]) {
            place->item = &item;
            FitIntoRoom(*place);
        }
    }
    if (m_engine.m_progress)
        m_engine.m_progress(static_cast<int>(m_doc.pages.size()), 100);
    restore();
    m_result.ok = true;
    m_result.pageCount = static_cast<int>(m_doc.pages.size());
    return m_result;
}

// ====================================================================== engine

TReportEngine::TReportEngine() = default;
TReportEngine::~TReportEngine() = default;

// On a parse error the previous report stays loaded, and m_lastError holds the reason.
bool TReportEngine::LoadFromBytes(const QByteArray &bytes)
{
    QString error;
    auto rep = ReportFromXml(bytes, &error);
    if (!rep) {
        m_lastError = error;
        return false;
    }
    m_report = std::move(*rep);
    m_lastError.clear();
    return true;
}

bool TReportEngine::LoadFromFile(const QString &fileName)
{
    QFile f(fileName);
    // A missing file and an unreadable one give separate messages.
    if (!f.exists()) {
        m_lastError = QStringLiteral("Reportdatei %1 nicht gefunden!").arg(fileName);
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("Reportdatei %1 kann nicht gelesen werden!").arg(fileName);
        return false;
    }
    return LoadFromBytes(f.readAll());
}

bool TReportEngine::LoadFromField(const QVariant &fieldValue)
{
    // An empty or null field loads an empty report and counts as success.
    if (!fieldValue.isValid() || fieldValue.isNull() || fieldValue.toByteArray().isEmpty()) {
        ClearReport();
        return true;
    }
    return LoadFromBytes(fieldValue.toByteArray());
}

bool TReportEngine::LoadFromRecord(const QSqlRecord &record, const QString &fieldName)
{
    // A record without the field is an error, unlike a field that is merely empty.
    const int idx = record.indexOf(fieldName);
    if (idx < 0) {
        m_lastError = QStringLiteral("Das Feld %1 fehlt.").arg(fieldName);
        return false;
    }
    return LoadFromField(record.value(idx));
}

void TReportEngine::ClearReport()
{
    m_report = TReport();
    m_lastError.clear();
}

QByteArray TReportEngine::SaveToBytes() const
{
    return ReportToXml(m_report);
}

bool TReportEngine::SaveToFile(const QString &fileName, QString *error) const
{
    // Written through DateiSchreiben, which reports its own error text.
    return DateiSchreiben(fileName, SaveToBytes(), error);
}

bool TReportEngine::SaveToField(const QSqlDatabase &db, const QString &table, const QString &blobColumn,
                                const QString &keyColumn, const QVariant &key, QString *error) const
{
    // Table and column names go into the SQL text, so only plain identifiers are accepted. The
    // report bytes and the key are bound as values.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(table).hasMatch() || !ident.match(blobColumn).hasMatch() || !ident.match(keyColumn).hasMatch()) {
        if (error)
            *error = QStringLiteral("Ungültiger Tabellen- oder Spaltenname.");
        return false;
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(table, blobColumn, keyColumn));
    q.addBindValue(SaveToBytes());
    q.addBindValue(key);
    if (!q.exec()) {
        if (error)
            *error = QStringLiteral("Der Report kann nicht gespeichert werden: %1").arg(q.lastError().text());
        return false;
    }
    // Exactly one row must change. No matching key, or more than one row, counts as failure.
    if (q.numRowsAffected() != 1) {
        if (error)
            *error = QStringLiteral("Der Datensatz für den Report fehlt.");
        return false;
    }
    return true;
}

void TReportEngine::OfferDataset(std::shared_ptr<TReportDataset> dataset)
{
    // A dataset with the same name, compared case-insensitively, is replaced in place; otherwise
    // it is appended.
    for (auto &d : m_offered) {
        if (d->Name().compare(dataset->Name(), Qt::CaseInsensitive) == 0) {
            d = std::move(dataset);
            return;
        }
    }
    m_offered.push_back(std::move(dataset));
}

void TReportEngine::SetParameter(const QString &name, const QVariant &value)
{
    // Parameter names match case-insensitively, and a repeated name replaces the earlier value.
    for (auto &p : m_params) {
        if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    }
    m_params.emplace_back(name, value);
}

TRenderResult TReportEngine::Render()
{
    // Every call builds a fresh layout that replaces m_document.
    TLayout layout(*this, m_document);
    return layout.Run();
}

TRenderResult TReportEngine::RenderToFile(TExportKind kind, const QString &fileName)
{
    TRenderResult r = Render();
    // Nothing is written after a failed or cancelled render.
    if (!r.ok || r.cancelled)
        return r;
    QString error;
    bool written = false;
    switch (kind) {
    case TExportKind::Pdf: written = m_document.WritePdf(fileName, &error); break;
    case TExportKind::Rtf: written = m_document.WriteRtf(fileName, &error); break;
    case TExportKind::Text: written = m_document.WriteText(fileName, &error); break;
    }
    // A write failure turns the result into a failure with the writer's message, while the
    // rendered pages stay in m_document.
    if (!written) {
        r.ok = false;
        r.error = error;
    }
    return r;
}

} // namespace orvo::report
