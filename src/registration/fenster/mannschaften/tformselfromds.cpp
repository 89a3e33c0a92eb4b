/*
 * Builds a row picker: a navigator row of tool buttons, a read-only grid with single whole-row
 * selection filled from the given column titles and rows, and OK and Abbrechen. Every navigator
 * button goes through gehe, which clamps the wanted row to the grid and makes it current. Clicks
 * in the grid update m_zeile through the current-cell signal. done puts back the starting row on
 * any result other than Accepted, so Zeile() read after exec() matches how the dialog was closed.
 */
#include "registration/fenster/mannschaften/tformselfromds.h"

#include "shared/fenster/images.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

TFormSelfromDs::TFormSelfromDs(const QStringList &spalten, const std::vector<QStringList> &zeilen, int aktuell,
                               QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormSelfromDs"));
    setWindowTitle(QStringLiteral("Auswahl"));
    auto *layout = new QVBoxLayout(this);

    auto *navigator = new QHBoxLayout;
    // Each call adds its button to the navigator row, so the buttons appear in the order they are
    // created.
    const auto knopf = [&](const QString &text, const QString &hinweis) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(hinweis);
        navigator->addWidget(b);
        return b;
    };
    BtnErster = knopf(QStringLiteral("|<"), QStringLiteral("Erster Datensatz"));
    BtnZurueck = knopf(QStringLiteral("<"), QStringLiteral("Vorheriger Datensatz"));
    BtnVor = knopf(QStringLiteral(">"), QStringLiteral("Nächster Datensatz"));
    BtnLetzter = knopf(QStringLiteral(">|"), QStringLiteral("Letzter Datensatz"));
    navigator->addStretch();
    layout->addLayout(navigator);

    Grid = new QTableWidget(static_cast<int>(zeilen.size()), static_cast<int>(spalten.size()), this);
    Grid->setHorizontalHeaderLabels(spalten);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    // A row shorter than the column list leaves its last cells empty. Extra values in a longer row
    // are dropped, because s stops at both sizes.
    for (int z = 0; z < static_cast<int>(zeilen.size()); ++z)
        for (int s = 0; s < spalten.size() && s < zeilen[static_cast<std::size_t>(z)].size(); ++s)
            Grid->setItem(z, s, new QTableWidgetItem(zeilen[static_cast<std::size_t>(z)][s]));
    Grid->resizeColumnsToContents();
    layout->addWidget(Grid);

    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    BtnOk = new QPushButton(TFImages::Icon(QStringLiteral("ok")), QStringLiteral("OK"), this);
    BtnAbbruch = new QPushButton(TFImages::Icon(QStringLiteral("abbrechen")), QStringLiteral("Abbrechen"), this);
    BtnOk->setDefault(true);
    knoepfe->addWidget(BtnOk);
    knoepfe->addWidget(BtnAbbruch);
    layout->addLayout(knoepfe);

    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnErster, &QToolButton::clicked, this, [this] { gehe(0); });
    // Previous on row 0 asks for -1 and Next on the last row asks for rowCount; gehe clamps both
    // back, so the buttons simply stop at the ends.
    connect(BtnZurueck, &QToolButton::clicked, this, [this] { gehe(m_zeile - 1); });
    connect(BtnVor, &QToolButton::clicked, this, [this] { gehe(m_zeile + 1); });
    connect(BtnLetzter, &QToolButton::clicked, this, [this] { gehe(Grid->rowCount() - 1); });
    // Only the new row is used. A row of -1 (no current cell) is ignored, so m_zeile keeps the
    // last valid row.
    connect(Grid, &QTableWidget::currentCellChanged, this, [this](int zeile) {
        if (zeile >= 0)
            m_zeile = zeile;
    });
    // The click that comes before a double click has already made that row current through the
    // handler above, so accept keeps that row.
    connect(Grid, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);

    // m_start keeps aktuell unclamped. With aktuell 7 and five rows, the grid shows row 4, but
    // Abbrechen yields 7.
    m_start = aktuell;
    gehe(aktuell);
    resize(520, 360);
}

void TFormSelfromDs::gehe(int zeile)
{
    // With no rows, m_zeile keeps its initial 0. OK then gives 0 and Abbrechen gives aktuell.
    if (Grid->rowCount() == 0)
        return;
    // Example: gehe(-1) gives 0, and gehe(9) with five rows gives 4.
    m_zeile = std::clamp(zeile, 0, Grid->rowCount() - 1);
    Grid->setCurrentCell(m_zeile, 0);
    Grid->selectRow(m_zeile);
}

void TFormSelfromDs::done(int r)
{
    // Escape and the window's close button also reach done through reject, so they restore the
    // start row as Abbrechen does.
    if (r != QDialog::Accepted)
        m_zeile = m_start;
    QDialog::done(r);
}

} // namespace orvo
