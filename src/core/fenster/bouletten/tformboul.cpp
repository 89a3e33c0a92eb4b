/*
 * Builds the start-ticket window. The upper grid edits the bouletten table through
 * TBoulettenTabelle, and the lower grid lists the designs read from TDesignTabelle. Every show
 * maximises the window and calls FormActivate, which adds missing weapon and class rows only when
 * no changes are pending, then reloads the design list. Editing a design or creating one goes
 * through the designer set by SetDesigner, and afterwards the list is reloaded with the returned
 * design selected. Without a designer, rows get no "…" button and "Neue Boulette" stays hidden.
 * Closing by button, Esc or window frame goes through TabellenfensterSchliessen, which commits the
 * open cell before asking about changes.
 */
#include "core/fenster/bouletten/tformboul.h"

#include "core/fenster/definitionen/tabellenfenster.h"

#include "core/fenster/reports/designbearbeiten.h"
#include "core/reports/designstore.h"
#include "platform/sql.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

TFormBoul::TFormBoul(TBoulettenTabelle &tabelle, std::function<QSqlDatabase()> db, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_tabelle(tabelle), m_db(std::move(db)), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("FormBoul"));
    setWindowTitle(QStringLiteral("Boulettenerstellung"));

    auto *layout = new QVBoxLayout(this);
    auto *teiler = new QSplitter(Qt::Vertical, this);

    // Upper part: the tickets per weapon and class.
    auto *oben = new QWidget(teiler);
    auto *obenLayout = new QVBoxLayout(oben);
    obenLayout->setContentsMargins(0, 0, 0, 0);
    obenLayout->addWidget(new QLabel(QStringLiteral("Startkarten je Waffe und Klasse"), oben));
    // Only the columns named by Spaltentitel are shown, each placed at the model column that
    // ModellSpalte gives for it.
    DBGrid1 = TabellenGitter(oben, m_tabelle.Modell(), TBoulettenTabelle::Spaltentitel(),
                             [this](int i) { return m_tabelle.ModellSpalte(TBoulettenTabelle::Spalte(i)); });
    DBGrid1->horizontalHeader()->setSectionResizeMode(m_tabelle.ModellSpalte(TBoulettenTabelle::Klassenname),
                                                      QHeaderView::Stretch);
    obenLayout->addWidget(DBGrid1, 1);
    auto *nav = new QHBoxLayout;
    NavUebernehmen = new QPushButton(QStringLiteral("Übernehmen"), oben);
    NavUebernehmen->setToolTip(QStringLiteral("Änderungen speichern"));
    NavAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), oben);
    NavAbbrechen->setToolTip(QStringLiteral("Änderungen verwerfen"));
    for (QPushButton *k : {NavUebernehmen, NavAbbrechen}) {
        k->setAutoDefault(false);
        nav->addWidget(k);
    }
    nav->addStretch(1);
    obenLayout->addLayout(nav);

    // Lower part: the designs.
    auto *unten = new QWidget(teiler);
    auto *untenLayout = new QVBoxLayout(unten);
    untenLayout->setContentsMargins(0, 0, 0, 0);
    untenLayout->addWidget(new QLabel(QStringLiteral("Reports"), unten));
    // The third column holds no text; in each row it carries the "…" button set as an index widget
    // in designsLaden.
    m_designs = new QStandardItemModel(0, 3, this);
    m_designs->setHorizontalHeaderLabels({QStringLiteral("Report Nr."), QStringLiteral("Bezeichnung"), QStringLiteral("Report")});
    DBGrid2 = new QTableView(unten);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setModel(m_designs);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->hide();
    DBGrid2->verticalHeader()->setDefaultSectionSize(DBGrid2->fontMetrics().height() + 8);
    DBGrid2->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    untenLayout->addWidget(DBGrid2, 1);
    teiler->addWidget(oben);
    teiler->addWidget(unten);
    layout->addWidget(teiler, 1);

    auto *leiste = new QHBoxLayout;
    BtnNeueBoulette = new QPushButton(QStringLiteral("Neue Boulette"), this);
    BtnNeueBoulette->setToolTip(QStringLiteral("Einen neuen Report für Startkarten entwerfen"));
    // Hidden until SetDesigner provides a designer.
    BtnNeueBoulette->setVisible(false);
    BtnSchliessen = new QPushButton(QStringLiteral("Schließen"), this);
    for (QPushButton *k : {BtnNeueBoulette, BtnSchliessen})
        k->setAutoDefault(false);
    leiste->addWidget(BtnNeueBoulette);
    leiste->addStretch(1);
    leiste->addWidget(BtnSchliessen);
    layout->addLayout(leiste);
    resize(900, 640);
    setWindowState(windowState() | Qt::WindowMaximized);

    // Übernehmen commits the open cell, saves, and keeps the cursor on its row. Abbrechen discards
    // every change not taken over.
    connect(NavUebernehmen, &QPushButton::clicked, this, [this] { UebernehmenUndBleiben(DBGrid1, m_tabelle); });
    connect(NavAbbrechen, &QPushButton::clicked, this, [this] { m_tabelle.Verwerfen(); });
    connect(BtnNeueBoulette, &QPushButton::clicked, this, &TFormBoul::NeueBoulette);
    connect(BtnSchliessen, &QPushButton::clicked, this, &TFormBoul::reject);
}

void TFormBoul::SetDesigner(std::function<TReportDesignerFormAl &()> designer)
{
    m_designer = std::move(designer);
    // An empty function hides the button again.
    BtnNeueBoulette->setVisible(static_cast<bool>(m_designer));
    // Reloaded so that existing rows gain (or lose) their "…" buttons, which are created only
    // while a designer is set.
    designsLaden(std::nullopt);
}

void TFormBoul::showEvent(QShowEvent *ereignis)
{
    // Maximised, also where no window manager does it.
    if (const QScreen *s = screen())
        setGeometry(s->availableGeometry());
    QDialog::showEvent(ereignis);
    // Runs after the base show handling, on every show and not only the first.
    FormActivate();
}

void TFormBoul::FormActivate()
{
    // Rows not taken over yet stay as they are.
    if (!m_tabelle.Geaendert()) {
        m_tabelle.Ergaenzen();
        m_tabelle.Oeffnen();
    }
    designsLaden(std::nullopt);
}

void TFormBoul::designsLaden(std::optional<int> waehlen)
{
    std::vector<TQrDesign> liste;
    // On a database error the message is shown and the list stays empty, so the grid is cleared
    // below and shows no rows.
    try {
        liste = TDesignTabelle(m_db()).Liste();
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
    }
    m_designs->setRowCount(0);
    int gewaehlt = -1;
    for (const TQrDesign &d : liste) {
        const int zeile = m_designs->rowCount();
        auto *nr = new QStandardItem(QString::number(d.id));
        // The id is also kept as data of the first cell, besides its text.
        nr->setData(d.id, Qt::UserRole);
        m_designs->appendRow({nr, new QStandardItem(d.bez), new QStandardItem});
        // The row of the design the designer returned is remembered; for example, after design 7
        // is saved, the row with id 7 is selected once the list is rebuilt.
        if (waehlen && *waehlen == d.id)
            gewaehlt = zeile;
        if (!m_designer)
            continue;
        auto *knopf = new QToolButton(DBGrid2);
        knopf->setText(QStringLiteral("…"));
        knopf->setToolTip(QStringLiteral("Report im Designer bearbeiten"));
        // Copied into the lambda, so the button still knows its id after the loop variable is
        // gone.
        const int id = d.id;
        connect(knopf, &QToolButton::clicked, this, [this, id] { DesignBearbeiten(id); });
        DBGrid2->setIndexWidget(m_designs->index(zeile, 2), knopf);
    }
    if (gewaehlt >= 0)
        DBGrid2->selectRow(gewaehlt);
}

QToolButton *TFormBoul::Auslassung(int zeile) const
{
    // Null when the row has no button (no designer set) or when the row does not exist, since
    // indexWidget of an invalid index is null.
    return qobject_cast<QToolButton *>(DBGrid2->indexWidget(m_designs->index(zeile, 2)));
}

void TFormBoul::DesignBearbeiten(int qrdId)
{
    if (!m_designer)
        return;
    // Edits design qrdId in the designer; the returned id (empty if nothing is to be selected)
    // picks the row to select after the reload.
    const auto id = DesignImDesignerBearbeiten(m_designer(), m_db, qrdId);
    designsLaden(id);
}

void TFormBoul::NeueBoulette()
{
    if (!m_designer)
        return;
    // Passing nullopt makes the designer start a new design; its row appears in the reload only if
    // it was saved.
    const auto id = DesignImDesignerBearbeiten(m_designer(), m_db, std::nullopt);
    designsLaden(id);
}

void TFormBoul::reject()
{
    // The Schließen button and Esc end here; only when TabellenfensterSchliessen allows it does
    // the dialog close.
    if (TabellenfensterSchliessen(DBGrid1, m_tabelle))
        QDialog::reject();
}

void TFormBoul::closeEvent(QCloseEvent *ereignis)
{
    // Closing by the window frame gets the same check; an ignored event keeps the window open.
    if (TabellenfensterSchliessen(DBGrid1, m_tabelle))
        ereignis->accept();
    else
        ereignis->ignore();
}

} // namespace orvo
