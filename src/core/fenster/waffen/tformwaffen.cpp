/*
 * Builds the dialog for editing the weapons table around a TWaffenTabelle: a grid over the table's
 * model, and a row of buttons that call the table to add, delete, take over, drop or re-read rows.
 * The close button, Escape and the window frame all pass through TabellenfensterSchliessen, and
 * the window closes only when that returns true.
 */
#include "core/fenster/waffen/tformwaffen.h"

#include "core/fenster/definitionen/tabellenfenster.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orvo {

TFormWaffen::TFormWaffen(TWaffenTabelle &tabelle, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_tabelle(tabelle), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("FormWaffen"));
    setWindowTitle(QStringLiteral("mögliche Klassen"));

    auto *layout = new QVBoxLayout(this);
    // The lambda maps each shown column index to the model's column, so the grid's order follows
    // TWaffenTabelle::Spalte and not the order of the database columns.
    DBGrid1 = TabellenGitter(this, m_tabelle.Modell(), TWaffenTabelle::Spaltentitel(),
                             [this](int i) { return m_tabelle.ModellSpalte(TWaffenTabelle::Spalte(i)); });
    // Bezeichnung takes whatever width the other columns leave.
    DBGrid1->horizontalHeader()->setSectionResizeMode(m_tabelle.ModellSpalte(TWaffenTabelle::Bezeichnung),
                                                      QHeaderView::Stretch);
    layout->addWidget(DBGrid1, 1);

    auto *leiste = new QHBoxLayout;
    auto knopf = [this, leiste](const QString &text, const QString &tipp) {
        auto *k = new QPushButton(text, this);
        k->setToolTip(tipp);
        // Without this, the button that has focus in a dialog would become the default, and Enter
        // could press it.
        k->setAutoDefault(false);
        leiste->addWidget(k);
        return k;
    };
    NavEinfuegen = knopf(QStringLiteral("Neu"), QStringLiteral("Waffe hinzufügen"));
    NavLoeschen = knopf(QStringLiteral("Löschen"), QStringLiteral("Waffe löschen"));
    NavUebernehmen = knopf(QStringLiteral("Übernehmen"), QStringLiteral("Änderungen speichern"));
    NavAbbrechen = knopf(QStringLiteral("Abbrechen"), QStringLiteral("Änderungen verwerfen"));
    NavAktualisieren = knopf(QStringLiteral("Aktualisieren"), QStringLiteral("Daten neu lesen"));
    leiste->addStretch(1);
    BitBtnSchliessen = knopf(QStringLiteral("Schließen"), QString());
    layout->addLayout(leiste);
    resize(560, 420);

    connect(NavEinfuegen, &QPushButton::clicked, this, &TFormWaffen::neu);
    // Deletes the row of the grid's current cell.
    connect(NavLoeschen, &QPushButton::clicked, this, [this] { m_tabelle.Loeschen(DBGrid1->currentIndex().row()); });
    connect(NavUebernehmen, &QPushButton::clicked, this, [this] { UebernehmenUndBleiben(DBGrid1, m_tabelle); });
    connect(NavAbbrechen, &QPushButton::clicked, this, [this] { m_tabelle.Verwerfen(); });
    connect(NavAktualisieren, &QPushButton::clicked, this, [this] {
        // Re-reading drops what was not taken over: asked first.
        ZellenEditorUebernehmen(DBGrid1);
        // The table is opened again only after Schliessen returned true, so a refusal leaves the
        // table and its pending changes as they were.
        if (m_tabelle.Schliessen())
            m_tabelle.Oeffnen();
    });
    // Goes through the reject override, the same path that Escape takes.
    connect(BitBtnSchliessen, &QPushButton::clicked, this, &TFormWaffen::reject);
}

void TFormWaffen::neu()
{
    // The new row's abbreviation cell gets the focus and an open editor, so typing starts there at
    // once.
    const int zeile = m_tabelle.Neu();
    const QModelIndex i = m_tabelle.Modell().index(zeile, m_tabelle.ModellSpalte(TWaffenTabelle::Abkuerzung));
    DBGrid1->setCurrentIndex(i);
    DBGrid1->scrollTo(i);
    DBGrid1->setFocus();
    DBGrid1->edit(i);
}

// Returning without calling QDialog::reject keeps the dialog open.
void TFormWaffen::reject()
{
    if (TabellenfensterSchliessen(DBGrid1, m_tabelle))
        QDialog::reject();
}

void TFormWaffen::closeEvent(QCloseEvent *ereignis)
{
    // Ignoring the event keeps the window open when the frame's close is refused.
    if (TabellenfensterSchliessen(DBGrid1, m_tabelle))
        ereignis->accept();
    else
        ereignis->ignore();
}

} // namespace orvo
