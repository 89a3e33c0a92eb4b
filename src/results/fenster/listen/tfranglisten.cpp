/*
 * Shows the print definitions held by a TRanglisten with check boxes and drives their output,
 * ticking and editing through that logic object. The constructor builds the menus, the toolbar
 * actions and two views that share one model and one selection model; a stacked widget shows one
 * of them at a time. Each change the logic makes to ticks or entries is followed by Fuellen, which
 * rebuilds the model from Eintraege() and restores the current row from Ausgewaehlt. The m_fuellen
 * flag keeps the itemChanged handler from writing back into the entries while the model is being
 * filled or restyled. DefinitionBearbeiten binds one definition to the report designer for a
 * single modal session and unbinds it afterwards.
 */
#include "results/fenster/listen/tfranglisten.h"

#include "platform/sanduhr.h"
#include "platform/sql.h"
#include "shared/fenster/images.h"
#include "shared/fenster/report/tfreportdesigner.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace orvo {

TFRanglisten::TFRanglisten(TRanglisten &logik, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_logik(logik), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("FRanglisten"));
    setWindowTitle(QStringLiteral("Ergebnislisten / Urkunden"));
    resize(760, 560);

    auto *menue = new QMenuBar(this);
    MenuDatei = menue->addMenu(QStringLiteral("&Datei"));
    Druckereinstellung1 = MenuDatei->addAction(QStringLiteral("Druckereinstellung"));
    MenuDatei->addSeparator();
    Schliessen1 = MenuDatei->addAction(QStringLiteral("Schließen"));
    MenuMarkieren = menue->addMenu(QStringLiteral("&Markieren"));
    AlleMarkieren1 = MenuMarkieren->addAction(QStringLiteral("Alle markieren"));
    AlleMarkierungenAufheben1 = MenuMarkieren->addAction(QStringLiteral("Alle Markierungen aufheben"));
    MenuAnsicht = menue->addMenu(QStringLiteral("&Ansicht"));
    Detail1 = MenuAnsicht->addAction(QStringLiteral("Detail"));
    Liste1 = MenuAnsicht->addAction(QStringLiteral("Liste"));
    Icons1 = MenuAnsicht->addAction(QStringLiteral("icons"));
    GIcons1 = MenuAnsicht->addAction(QStringLiteral("g_icons"));

    // Each action is owned by the dialog and gets its icon, text, tooltip and object name from the
    // caller.
    auto aktion = [this](const QString &icon, const QString &text, const QString &hinweis, const QString &name) {
        auto *a = new QAction(TFImages::Icon(icon), text, this);
        a->setObjectName(name);
        a->setToolTip(hinweis);
        return a;
    };
    AZurueck = aktion(QStringLiteral("zurueck"), QStringLiteral("Zurück"), QStringLiteral("Zurück"), QStringLiteral("AZurueck"));
    ARefresh = aktion(QStringLiteral("aktualisieren"), QStringLiteral("Aktualisieren"), QStringLiteral("Aktualisieren"),
                      QStringLiteral("ARefresh"));
    AVorschau = aktion(QStringLiteral("drucken"), QStringLiteral("Vorschau"), QStringLiteral("Liste betrachen"),
                       QStringLiteral("AVorschau"));
    ADrucken = aktion(QStringLiteral("drucken"), QStringLiteral("Drucken"), QStringLiteral("Liste ohne Vorschau drucken"),
                      QStringLiteral("ADrucken"));
    APdf = aktion(QStringLiteral("speichern"), QStringLiteral("PDF"), QStringLiteral("Als PDF-Datei speichern"), QStringLiteral("APdf"));
    ARtf = aktion(QStringLiteral("speichern"), QStringLiteral("RTF"), QStringLiteral("Als RTF-Datei speichern"), QStringLiteral("ARtf"));
    ABearbeiten = aktion(QStringLiteral("oeffnen"), QStringLiteral("Bearbeiten"), QStringLiteral("Liste bearbeiten"),
                         QStringLiteral("ABearbeiten"));
    ABearbeiten->setVisible(false);   // shown once the program offers the designer
    AHilfe = aktion(QStringLiteral("hilfe"), QStringLiteral("Hilfe"), QStringLiteral("Online Hilfe"), QStringLiteral("AHilfe"));

    auto *leiste = new QToolBar(this);
    leiste->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    leiste->addActions({AZurueck, ARefresh});
    leiste->addSeparator();
    leiste->addActions({AVorschau, ADrucken, APdf, ARtf, ABearbeiten});
    leiste->addSeparator();
    leiste->addAction(AHilfe);
    // The box lives in the toolbar; showEvent copies the logic's ExportOeffnen into it, and each
    // toggle goes back through SetExportOeffnen.
    CheckBoxExport = new QCheckBox(QStringLiteral("Exportfile öffnen"), this);
    leiste->addWidget(CheckBoxExport);

    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The heading is the dialog's font made 4 points larger and bold; Fuellen sets its text to the
    // logic's Panel1.
    QFont gross = Panel1->font();
    gross.setPointSize(gross.pointSize() + 4);
    gross.setBold(true);
    Panel1->setFont(gross);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setMargin(6);

    // Column 0 holds the title with its check box and carries the entry's index in Qt::UserRole;
    // column 1 holds the sort text.
    Modell = new QStandardItemModel(0, 2, this);
    Modell->setHorizontalHeaderLabels({QStringLiteral("Titel"), QStringLiteral("Sortierung")});
    ListView1 = new QTreeView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setModel(Modell);
    ListView1->setRootIsDecorated(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListView1->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    ListView1->header()->setStretchLastSection(false);
    // The symbol view shares the model and the selection model, so ticks and the current row are
    // the same in both views, and the currentChanged handler below fires whichever view is shown.
    ListView1Symbole = new QListView(this);
    ListView1Symbole->setModel(Modell);
    ListView1Symbole->setSelectionModel(ListView1->selectionModel());
    ListView1Symbole->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1Symbole->setResizeMode(QListView::Adjust);
    Ansichten = new QStackedWidget(this);
    Ansichten->addWidget(ListView1);
    Ansichten->addWidget(ListView1Symbole);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menue);
    layout->addWidget(leiste);
    layout->addWidget(Panel1);
    layout->addWidget(Ansichten, 1);

    // Zurück and Schließen both close the dialog through reject.
    connect(AZurueck, &QAction::triggered, this, &QDialog::reject);
    connect(Schliessen1, &QAction::triggered, this, &QDialog::reject);
    connect(ARefresh, &QAction::triggered, this, [this] { ARefreshExecute(); });
    connect(AVorschau, &QAction::triggered, this, [this] { ListenAusgeben(ModusVorschau); });
    connect(ADrucken, &QAction::triggered, this, [this] { ListenAusgeben(ModusDrucken); });
    connect(APdf, &QAction::triggered, this, [this] { ListenAusgeben(ModusPdf); });
    connect(ARtf, &QAction::triggered, this, [this] { ListenAusgeben(ModusRtf); });
    connect(ABearbeiten, &QAction::triggered, this, [this] { ListenBearbeiten(); });
    connect(AHilfe, &QAction::triggered, this, [this] { m_dialoge.ShowHelpTopic(kHilfeErgebnisliste); });
    connect(CheckBoxExport, &QCheckBox::toggled, this, [this](bool an) { m_logik.SetExportOeffnen(an); });
    // Druckereinstellung is an optional callback; while it is unset the menu item does nothing.
    connect(Druckereinstellung1, &QAction::triggered, this, [this] {
        if (Druckereinstellung)
            Druckereinstellung(this);
    });
    // Marking all changes only the logic's entries, so the model is rebuilt afterwards to show the
    // new ticks.
    connect(AlleMarkieren1, &QAction::triggered, this, [this] {
        m_logik.AlleMarkieren(true);
        Fuellen();
    });
    connect(AlleMarkierungenAufheben1, &QAction::triggered, this, [this] {
        m_logik.AlleMarkieren(false);
        Fuellen();
    });
    connect(Detail1, &QAction::triggered, this, [this] { Ansicht(0); });
    connect(Liste1, &QAction::triggered, this, [this] { Ansicht(1); });
    connect(Icons1, &QAction::triggered, this, [this] { Ansicht(2); });
    connect(GIcons1, &QAction::triggered, this, [this] { Ansicht(3); });
    // Reacts to a check box clicked in column 0. Changes made while m_fuellen is set are ignored,
    // and so is an index outside Eintraege(). Restyling the item emits itemChanged again, which is
    // why m_fuellen is set around setFont.
    connect(Modell, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        if (m_fuellen || item->column() != 0)
            return;
        const int i = item->data(Qt::UserRole).toInt();
        auto &eintraege = m_logik.Eintraege();
        if (i < 0 || i >= static_cast<int>(eintraege.size()))
            return;
        const bool markiert = item->checkState() == Qt::Checked;
        eintraege[static_cast<size_t>(i)].markiert = markiert;
        m_fuellen = true;
        QFont f = item->font();
        f.setBold(markiert);
        f.setUnderline(markiert);
        item->setFont(f);
        m_fuellen = false;
    });
    // The current row becomes the logic's Ausgewaehlt, -1 when there is none; Fuellen depends on
    // this to know which row to restore.
    connect(ListView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &aktuell) { m_logik.Ausgewaehlt = aktuell.isValid() ? aktuell.row() : -1; });
}

void TFRanglisten::showEvent(QShowEvent *event)
{
    // The form reloads when it is shown, unless the activation is detached by
    // SetAktivierungAbgehaengt or by the logic; in that case it only redraws what the logic
    // already holds.
    CheckBoxExport->setChecked(m_logik.ExportOeffnen());
    if (!m_aktivierungAus && !m_logik.AktivierungAbgehaengt())
        ARefreshExecute();
    else
        Fuellen();
    QDialog::showEvent(event);
}

void TFRanglisten::ARefreshExecute()
{
    // The TSanduhr object lives until the reload and the redraw are done.
    TSanduhr sanduhr;
    m_logik.ARefreshExecute();
    Fuellen();
}

void TFRanglisten::ListenDerDisziplinMarkieren(int wbId)
{
    m_logik.ListenDerDisziplinMarkieren(wbId);
    Fuellen();
}

void TFRanglisten::Fuellen()
{
    m_fuellen = true;
    Panel1->setText(m_logik.Panel1());
    setWindowTitle(m_logik.Panel1());
    // Saved before the rows are removed: clearing the model changes the current index, and the
    // currentChanged handler would otherwise overwrite Ausgewaehlt with -1.
    const int ausgewaehlt = m_logik.Ausgewaehlt;
    Modell->removeRows(0, Modell->rowCount());
    const auto &eintraege = m_logik.Eintraege();
    for (size_t i = 0; i < eintraege.size(); ++i) {
        const TListenEintrag &e = eintraege[i];
        // The folder icon is used when Bild() returns 5; any other value shows the "neu" icon.
        auto *titel = new QStandardItem(TFImages::Icon(e.Bild() == 5 ? QStringLiteral("ordner") : QStringLiteral("neu")), e.titel);
        titel->setCheckable(true);
        titel->setCheckState(e.markiert ? Qt::Checked : Qt::Unchecked);
        // The row index is what the itemChanged handler uses to find the entry again; it stays
        // valid because each rebuild writes the rows in the order of Eintraege().
        titel->setData(static_cast<int>(i), Qt::UserRole);
        QFont f = titel->font();
        f.setBold(e.markiert);
        f.setUnderline(e.markiert);
        titel->setFont(f);
        auto *sortierung = new QStandardItem(e.sortierung);
        if (e.Rot()) {
            titel->setForeground(Qt::red);
            sortierung->setForeground(Qt::red);
        }
        Modell->appendRow({titel, sortierung});
    }
    // A row beyond the new list is not restored and is reset to -1 on the next line; for example,
    // Ausgewaehlt 7 with 5 rows gives -1. A negative value stays as it is.
    if (ausgewaehlt >= 0 && ausgewaehlt < Modell->rowCount())
        ListView1->setCurrentIndex(Modell->index(ausgewaehlt, 0));
    m_logik.Ausgewaehlt = ausgewaehlt < Modell->rowCount() ? ausgewaehlt : -1;
    m_fuellen = false;
}

void TFRanglisten::ListenAusgeben(int modus)
{
    {
        // The inner scope ends the TSanduhr before the list is redrawn.
        TSanduhr sanduhr;
        m_logik.ListenAusgeben(modus);
    }
    Fuellen();   // the selected item may have been ticked
}

void TFRanglisten::SetListeBearbeiten(std::function<void(int)> bearbeiten)
{
    m_bearbeiten = std::move(bearbeiten);
    // The button is visible only while a non-empty callback is set, so passing an empty function
    // hides it again.
    ABearbeiten->setVisible(static_cast<bool>(m_bearbeiten));
}

void TFRanglisten::ListenBearbeiten()
{
    if (!m_bearbeiten)
        return;
    // The TAbhaengen object is held across all callback calls and released when the method
    // returns.
    const TRanglisten::TAbhaengen abgehaengt(m_logik);
    auto &eintraege = m_logik.Eintraege();
    // The keys are collected before any callback runs: every ticked entry, or the current row when
    // nothing is ticked, or nothing at all when there is neither.
    std::vector<int> schluessel;
    for (const TListenEintrag &e : eintraege)
        if (e.markiert)
            schluessel.push_back(e.wbdId);
    if (schluessel.empty() && m_logik.Ausgewaehlt >= 0 && m_logik.Ausgewaehlt < static_cast<int>(eintraege.size()))
        schluessel.push_back(eintraege[static_cast<size_t>(m_logik.Ausgewaehlt)].wbdId);
    for (int wbdId : schluessel)
        m_bearbeiten(wbdId);
}

// A database error while reading the wizard context is treated like a missing definition, and
// false is returned without opening the designer.
bool DefinitionBearbeiten(TReportDesignerFormAl &designer, TRanglisten &logik, int wbdId)
{
    std::optional<TWizardKontext> kontext;
    try {
        kontext = logik.WizardKontext(wbdId);
    } catch (const db::TDatenbankFehler &) {
        kontext.reset();
    }
    if (!kontext)
        return false;
    TReportDesigner &d = designer.Designer();
    TDesignFeld feld;
    // The loader gives an empty byte array when the definition has no stored design yet.
    feld.laden = [&logik, wbdId] { return logik.Design(wbdId).value_or(QByteArray()); };
    // The saver turns a database error into false and passes its text on through the optional
    // fehler pointer.
    feld.speichern = [&logik, wbdId](const QByteArray &bytes, QString *fehler) {
        try {
            logik.DesignSpeichern(wbdId, bytes);
            return true;
        } catch (const db::TDatenbankFehler &f) {
            if (fehler)
                *fehler = f.Text();
            return false;
        }
    };
    d.FeldBinden(std::move(feld));
    d.Wizard = *kontext;
    d.WizardMode = true;
    // The definition row and its discipline's ranking, so that "Vorschau"
    // and "Drucken" in the designer show the list with its data.
    std::optional<std::vector<std::shared_ptr<report::TReportDataset>>> daten;
    // Data that cannot be read does not stop editing; the designer then opens without datasets.
    try {
        daten = logik.Datensaetze(wbdId, nullptr);
    } catch (const db::TDatenbankFehler &) {
        daten.reset();
    }
    if (daten)
        designer.SetDatenmengen(std::move(*daten));
    designer.Aktualisieren();
    designer.exec();
    // After the modal session the datasets, the wizard state and the field binding are cleared, so
    // the designer object keeps nothing of this definition for its next use.
    designer.SetDatenmengen({});
    d.WizardMode = false;
    d.Wizard = TWizardKontext();
    d.FeldLoesen();
    return true;
}

// art 0 shows the detail tree; 1 to 3 configure the symbol view. For example, art 3 gives icon
// mode with 32×32 icons, a 200×70 grid and word wrap, and art 1 gives list mode with no grid and
// no wrap.
void TFRanglisten::Ansicht(int art)
{
    if (art == 0) {
        Ansichten->setCurrentWidget(ListView1);
        return;
    }
    ListView1Symbole->setViewMode(art == 1 ? QListView::ListMode : QListView::IconMode);
    ListView1Symbole->setIconSize(art == 3 ? QSize(32, 32) : QSize(16, 16));
    ListView1Symbole->setGridSize(art == 1 ? QSize() : (art == 3 ? QSize(200, 70) : QSize(200, 40)));
    ListView1Symbole->setWordWrap(art != 1);
    Ansichten->setCurrentWidget(ListView1Symbole);
}

} // namespace orvo
