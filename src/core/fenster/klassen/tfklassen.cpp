/*
 * Shows the class table in a grid bound straight to the table's model, with actions to close,
 * apply, discard, delete and get help. Edits go into the model at once; "Übernehmen" and
 * "Abbrechen" commit or discard them through the table. Pressing Insert, or Down on the last row,
 * appends a row. Every way of closing (the action, Esc, the window frame) goes through
 * TabellenfensterSchliessen, which decides whether the dialog may close.
 */
#include "core/fenster/klassen/tfklassen.h"

#include "core/fenster/definitionen/tabellenfenster.h"

#include "shared/fenster/images.h"
#include "shared/help.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace orvo {

TFKlassen::TFKlassen(TKlassenTabelle &tabelle, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_tabelle(tabelle), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("FKlassen"));
    setWindowTitle(QStringLiteral("Klassen - Definition"));

    AktionSchliessen = new QAction(TFImages::Icon(QStringLiteral("schliessen")), QStringLiteral("S&chließen"), this);
    AktionSchliessen->setToolTip(QStringLiteral("Zurück"));
    AktionSchliessen->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    AktionUebernehmen = new QAction(TFImages::Icon(QStringLiteral("speichern")), QStringLiteral("Überneh&men"), this);
    AktionUebernehmen->setToolTip(QStringLiteral("Änderung übernehmen"));
    AktionAbbrechen = new QAction(TFImages::Icon(QStringLiteral("abbrechen")), QStringLiteral("&Abbrechen"), this);
    AktionAbbrechen->setToolTip(QStringLiteral("Änderung verwerfen"));
    AktionLoeschen = new QAction(TFImages::Icon(QStringLiteral("loeschen")), QStringLiteral("&Löschen"), this);
    AktionLoeschen->setToolTip(QStringLiteral("Klassen löschen"));
    AktionHilfe = new QAction(TFImages::Icon(QStringLiteral("hilfe")), QStringLiteral("Hilfe"), this);
    AktionHilfe->setToolTip(QStringLiteral("Hilfe"));
    AktionHilfe->setShortcut(QKeySequence(Qt::Key_F1));

    auto *layout = new QVBoxLayout(this);
    auto *menue = new QMenuBar(this);
    QMenu *datei = menue->addMenu(QStringLiteral("&Datei"));
    datei->addAction(AktionSchliessen);
    QMenu *bearbeiten = menue->addMenu(QStringLiteral("&Bearbeiten"));
    bearbeiten->addAction(AktionUebernehmen);
    bearbeiten->addAction(AktionAbbrechen);
    bearbeiten->addAction(AktionLoeschen);
    layout->setMenuBar(menue);
    auto *leiste = new QToolBar(this);
    leiste->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each action is also added to the dialog itself, so its shortcut works wherever focus is
    // inside the dialog.
    for (QAction *a : {AktionSchliessen, AktionUebernehmen, AktionAbbrechen, AktionLoeschen, AktionHilfe}) {
        leiste->addAction(a);
        addAction(a);
    }
    layout->addWidget(leiste);

    DBGrid1 = new TEingabeGitter(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(&m_tabelle.Modell());
    DBGrid1->setEditTriggers(TEingabeGitter::Eingabeausloeser);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Row height is the font's line height plus 8 pixels.
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 8);
    const QStringList namen = TKlassenTabelle::Spaltennamen();
    QList<int> gezeigt;
    // Collects, in caption order, the model column of each named column and gives it its caption.
    for (int i = 0; i < namen.size(); ++i) {
        const int spalte = m_tabelle.ModellSpalte(TKlassenTabelle::Spalte(i));
        gezeigt << spalte;
        m_tabelle.Modell().setHeaderData(spalte, Qt::Horizontal, namen[i]);
    }
    // Model columns without a caption are hidden; each shown one is moved to its position in the
    // caption list.
    for (int s = 0; s < m_tabelle.Modell().columnCount(); ++s) {
        DBGrid1->setColumnHidden(s, !gezeigt.contains(s));
        const int ziel = int(gezeigt.indexOf(s));
        if (ziel >= 0)
            DBGrid1->horizontalHeader()->moveSection(DBGrid1->horizontalHeader()->visualIndex(s), ziel);
    }
    DBGrid1->horizontalHeader()->setSectionResizeMode(m_tabelle.ModellSpalte(TKlassenTabelle::Bezeichnung),
                                                      QHeaderView::Stretch);
    // Key presses on the grid go through eventFilter first.
    DBGrid1->installEventFilter(this);
    layout->addWidget(DBGrid1, 1);
    resize(720, 480);

    connect(AktionSchliessen, &QAction::triggered, this, &TFKlassen::Schliessen);
    connect(AktionUebernehmen, &QAction::triggered, this, [this] { UebernehmenUndBleiben(DBGrid1, m_tabelle); });
    connect(AktionAbbrechen, &QAction::triggered, this, [this] { m_tabelle.Verwerfen(); });
    // With no current cell the row is -1, and it is passed on as it is.
    connect(AktionLoeschen, &QAction::triggered, this, [this] { m_tabelle.Loeschen(DBGrid1->currentIndex().row()); });
    connect(AktionHilfe, &QAction::triggered, this, [this] { m_dialoge.ShowHelpTopic(HelpId("Klassendefinition")); });
}

void TFKlassen::Neu()
{
    // The table appends the row and returns its index; the cursor then moves to that row's "Kurzb"
    // cell and scrolls it into view.
    const int zeile = m_tabelle.Neu();
    const QModelIndex i = m_tabelle.Modell().index(zeile, m_tabelle.ModellSpalte(TKlassenTabelle::Kurzb));
    DBGrid1->setCurrentIndex(i);
    DBGrid1->scrollTo(i);
}

bool TFKlassen::eventFilter(QObject *objekt, QEvent *ereignis)
{
    if (objekt == DBGrid1 && ereignis->type() == QEvent::KeyPress) {
        const auto *taste = static_cast<QKeyEvent *>(ereignis);
        const int zeile = DBGrid1->currentIndex().row();
        // True with no current row or on the last one; with 5 rows, Down on row 4 appends, and
        // Down on row 3 just moves.
        const bool amEnde = zeile < 0 || zeile == m_tabelle.Modell().rowCount() - 1;
        if (taste->key() == Qt::Key_Insert || (taste->key() == Qt::Key_Down && amEnde)) {
            Neu();
            // The key is consumed so the grid does not also move the cursor.
            return true;
        }
    }
    return QDialog::eventFilter(objekt, ereignis);
}

void TFKlassen::Schliessen()
{
    // Calls the base reject directly, because reject() is overridden to come back here and calling
    // it would loop.
    if (TabellenfensterSchliessen(DBGrid1, m_tabelle))
        QDialog::reject();
}

void TFKlassen::reject()
{
    // Esc and any other reject path ask the same question as "Schließen".
    Schliessen();
}

void TFKlassen::closeEvent(QCloseEvent *ereignis)
{
    // Closing by the window frame asks as "Schließen" does.
    if (TabellenfensterSchliessen(DBGrid1, m_tabelle))
        ereignis->accept();
    else
        ereignis->ignore();
}

} // namespace orvo
