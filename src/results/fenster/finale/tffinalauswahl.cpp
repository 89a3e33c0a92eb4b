/*
 * Builds the final-discipline picker in code and fills it from TFinalAuswahl. Fuellen must run
 * before exec: it clears the earlier choice, reads the disciplines into m_liste and mirrors them
 * row by row, so a grid row index is also an index into m_liste. Waehlen turns the current row
 * into the chosen discipline through the logic and accepts the dialog. The button, a double click
 * and Enter in the grid all lead there.
 */
#include "results/fenster/finale/tffinalauswahl.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvo {

TFFinalauswahl::TFFinalauswahl(TFinalAuswahl &logik, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_logik(logik), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("TFFinalauswahl"));
    setWindowTitle(QStringLiteral("Final - Disziplinen"));
    auto *haupt = new QVBoxLayout(this);

    DBGrid1 = new QTableWidget(0, 2, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Titel"), QStringLiteral("Anzahl")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Lets eventFilter turn Enter in the grid into a choice.
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { Waehlen(); });
    haupt->addWidget(DBGrid1);

    auto *knoepfe = new QHBoxLayout;
    BitBtnStarten = new QPushButton(QStringLiteral("Ergebniserfassung starten"), this);
    BitBtnStarten->setObjectName(QStringLiteral("BitBtnStarten"));
    BitBtnStarten->setDefault(true);
    BitBtnZurueck = new QPushButton(QStringLiteral("Zurück"), this);
    BitBtnZurueck->setObjectName(QStringLiteral("BitBtnZurueck"));
    BitBtnHilfe = new QPushButton(QStringLiteral("Hilfe"), this);
    BitBtnHilfe->setObjectName(QStringLiteral("BitBtnHilfe"));
    knoepfe->addWidget(BitBtnStarten);
    knoepfe->addStretch();
    knoepfe->addWidget(BitBtnZurueck);
    knoepfe->addWidget(BitBtnHilfe);
    haupt->addLayout(knoepfe);
    connect(BitBtnStarten, &QPushButton::clicked, this, &TFFinalauswahl::Waehlen);
    connect(BitBtnZurueck, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnHilfe, &QPushButton::clicked, this,
            [this] { m_dialoge.ShowHelpTopic(kHilfeFinalvorbereitung); });
    resize(520, 360);
}

bool TFFinalauswahl::Fuellen()
{
    // The choice is cleared first, so a refill followed by a cancel reports nothing chosen.
    m_gewaehlt.reset();
    m_liste = m_logik.Disziplinen();
    DBGrid1->setRowCount(0);
    if (m_liste.empty()) {
        m_dialoge.MessageDlg(kMeldungKeinFinale, MsgType::Information);
        return false;
    }
    DBGrid1->setRowCount(int(m_liste.size()));
    for (std::size_t i = 0; i < m_liste.size(); ++i) {
        DBGrid1->setItem(int(i), 0, new QTableWidgetItem(m_liste[i].Titel));
        auto *anzahl = new QTableWidgetItem(QString::number(m_liste[i].Finalistenzahl));
        anzahl->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGrid1->setItem(int(i), 1, anzahl);
    }
    // The first row is made current and focused, so Enter or the button work without a click.
    DBGrid1->setCurrentCell(0, 0);
    DBGrid1->setFocus();
    return true;
}

void TFFinalauswahl::Waehlen()
{
    // currentRow is -1 when no row is current. Any row outside m_liste leaves the dialog open.
    const int zeile = DBGrid1->currentRow();
    if (zeile < 0 || zeile >= int(m_liste.size()))
        return;
    // The stored choice is what the logic's Waehlen returns for the row, not the row itself.
    m_gewaehlt = m_logik.Waehlen(m_liste[std::size_t(zeile)]);
    accept();
}

bool TFFinalauswahl::eventFilter(QObject *objekt, QEvent *ereignis)
{
    // Return and the keypad Enter are consumed here; every other key goes on to the default
    // handling.
    if (objekt == DBGrid1 && ereignis->type() == QEvent::KeyPress) {
        const int taste = static_cast<QKeyEvent *>(ereignis)->key();
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            Waehlen();
            return true;
        }
    }
    return QDialog::eventFilter(objekt, ereignis);
}

} // namespace orvo
