#pragma once
// The extras area on a fresh competition database in the real main window:
// a node is clicked and the modal window it opens is handed to the test.
#include "core/database/dmwk.h"
#include "core/fenster/extras/extrasbereich.h"
#include "core/fenster/mainmenu/fhaupt.h"

#include "../database/dbfixture.h"
#include "support/modalfenster.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

class HauptmenueFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        k.DMWK = std::make_unique<orvo::TDMWK>(dialoge);
        ASSERT_TRUE(k.DMWK->DatenbankOeffnen(dbtest::NeueDatenbank(QStringLiteral("hauptmenue")), true));
        k.Haupt = std::make_unique<orvo::TFHaupt>(k.Menue, dialoge);
        bereich.Registrieren(k);
        k.Haupt->RebuildTree();
        k.Haupt->show();
    }
    void TearDown() override
    {
        k.Haupt.reset();
        k.DMWK.reset();
    }
    // Clicks `knoten`; true when it opened a modal `Fenster`, which
    // `bedienen` then uses (and closes).
    template <typename Fenster>
    bool KnotenKlicken(const QString &knoten, std::function<void(Fenster *)> bedienen)
    {
        bool gesehen = false;
        testing_support::ModalBedienen<Fenster>(gesehen, std::move(bedienen));
        k.Haupt->ClickNode(knoten);
        return gesehen;
    }
    // The captions of the grid's shown columns, left to right.
    static QStringList Spalten(const QTableView *grid)
    {
        QStringList out;
        const QHeaderView *kopf = grid->horizontalHeader();
        for (int v = 0; v < kopf->count(); ++v)
            if (!kopf->isSectionHidden(kopf->logicalIndex(v)))
                out << grid->model()->headerData(kopf->logicalIndex(v), Qt::Horizontal).toString();
        return out;
    }

    testing_support::ScriptedMessages dialoge;
    orvo::TKestrionKontext k{dialoge};
    orvo::TExtrasBereich bereich;
};

// Types `text` over the cell `zelle` of `grid` as the user does: F2, select
// all, the text, Return. False when no cell editor opened.
inline bool ZelleUeberschreiben(QTableView *grid, const QModelIndex &zelle, const QString &text)
{
    grid->setFocus();
    grid->setCurrentIndex(zelle);
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    if (!editor || editor == grid)
        return false;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    return true;
}
