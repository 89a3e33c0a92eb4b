// The cell delegate of the editing grids: a text cell's editor takes no more
// characters than the model gives for the cell, typed or pasted, and never
// cuts a stored text that is already longer.
#include "platform/textbreite.h"
#include "shared/fenster/eingabegitter.h"
#include "shared/fenster/textzellen.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvo;

namespace {

// A grid of one row: the text, and its width (0: none).
struct Gitter {
    Gitter(const QString &text, int breite)
    {
        auto *zelle = new QStandardItem(text);
        if (breite > 0)
            zelle->setData(breite, kTextBreiteRolle);
        modell.appendRow(zelle);
        gitter.setModel(&modell);
        gitter.setEditTriggers(TEingabeGitter::Eingabeausloeser);
        gitter.show();
        gitter.setCurrentIndex(modell.index(0, 0));
    }
    QLineEdit *Editor()
    {
        return qobject_cast<QLineEdit *>(gitter.indexWidget(modell.index(0, 0)));
    }
    QStandardItemModel modell;
    TEingabeGitter gitter;
};

} // namespace

TEST(TextZellen, TheCellTakesNoMoreThanItsWidthTypedOrPasted)
{
    struct Fall {
        const char *gespeichert;
        int breite;
        const char *getippt;
        const char *imEditor;   // the editor once typed (the first key replaces the text)
    };
    const Fall faelle[] = {
        {"", 20, "Ergebnisliste Meisterschaft", "Ergebnisliste Meiste"},
        {"Liste", 20, "Kurz", "Kurz"},
        {"", 0, "Ergebnisliste Meisterschaft", "Ergebnisliste Meisterschaft"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.getippt);
        Gitter g(QString::fromUtf8(f.gespeichert), f.breite);
        // The first key typed on the cell opens its editor.
        const QString text = QString::fromUtf8(f.getippt);
        QTest::keyClicks(&g.gitter, text.left(1));
        QLineEdit *editor = g.Editor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text.mid(1));
        EXPECT_EQ(editor->text(), QString::fromUtf8(f.imEditor));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(g.modell.item(0)->text(), QString::fromUtf8(f.imEditor));
    }
    // Pasted: what fits.
    Gitter g(QString(), 8);
    QTest::keyClick(&g.gitter, Qt::Key_F2);
    ASSERT_NE(g.Editor(), nullptr);
    QApplication::clipboard()->setText(QStringLiteral("LUFTGEWEHR"));
    g.Editor()->paste();
    EXPECT_EQ(g.Editor()->text(), QStringLiteral("LUFTGEWE"));
}

TEST(TextZellen, AStoredLongerTextIsNotCutByOpeningItsCell)
{
    Gitter g(QStringLiteral("Ergebnisliste Meisterschaft"), 20);
    QTest::keyClick(&g.gitter, Qt::Key_F2);
    QLineEdit *editor = g.Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Ergebnisliste Meisterschaft"));
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("en"));
    EXPECT_EQ(editor->text(), QStringLiteral("Ergebnisliste Meisterschaft")) << "no longer than it was";
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(g.modell.item(0)->text(), QStringLiteral("Ergebnisliste Meisterschaft"));
}

// A delegate of its own (a pick list the user may also type into) limits
// its line the same way.
TEST(TextZellen, AnEditableDropDownTakesNoMoreThanItsWidth)
{
    class TAuswahl : public QStyledItemDelegate {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
        QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
        {
            auto *c = new QComboBox(parent);
            c->setEditable(true);
            c->addItems({QStringLiteral("Einzel"), QStringLiteral("Sonstige")});
            TTextZellenDelegate::Begrenzen(c, index);
            return c;
        }
    };
    Gitter g(QString(), 10);
    g.gitter.setItemDelegateForColumn(0, new TAuswahl(&g.gitter));
    QTest::keyClick(&g.gitter, Qt::Key_F2);
    auto *auswahl = qobject_cast<QComboBox *>(g.gitter.indexWidget(g.modell.index(0, 0)));
    ASSERT_NE(auswahl, nullptr);
    auswahl->lineEdit()->clear();
    QTest::keyClicks(auswahl->lineEdit(), QStringLiteral("Jugendabteilung"));
    EXPECT_EQ(auswahl->currentText(), QStringLiteral("Jugendabte"));
}
