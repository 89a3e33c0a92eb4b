// What the start shared by the six programs sets up for their windows:
// number boxes and table cells in German, whatever the system's language.
#include "platform/fenster/programmaufruf.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace orvo;

namespace {

// The program start on the test's application; the locale and Qt's texts
// are put back afterwards for the tests that follow.
class ProgrammStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A machine set to C or English: the program start alone must make
        // the numbers German.
        QLocale::setDefault(QLocale::c());
        aufruf = std::make_unique<TProgrammAufruf>(*qApp, QStringLiteral("Probe"), QStringLiteral("1.0"),
                                                   QStringLiteral("Probe"), QString());
    }
    void TearDown() override
    {
        aufruf.reset();
        for (QTranslator *t : qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly)) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        QLocale::setDefault(vorher);
    }
    QLocale vorher;
    std::unique_ptr<TProgrammAufruf> aufruf;
};

// Types `text` over the whole box as a user does and leaves it.
void Tippen(QAbstractSpinBox &box, const QString &text)
{
    box.show();
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&box, text);
    QTest::keyClick(&box, Qt::Key_Return);
}

} // namespace

TEST_F(ProgrammStart, NumberBoxesShowAndTakeTheGermanComma)
{
    QDoubleSpinBox mm;
    mm.setRange(0, 100);
    mm.setDecimals(2);
    mm.setSuffix(QStringLiteral(" mm"));
    mm.setValue(10.5);
    EXPECT_EQ(mm.text(), QStringLiteral("10,50 mm"));

    const struct {
        const char *getippt;
        double wert;
    } faelle[] = {
        {"12,5", 12.5},   // the German comma
        {"0,25", 0.25},
        {"7", 7.0},
        {"12.5", 12.0},   // a point is refused, never read as 125
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.getippt);
        mm.setValue(0);
        Tippen(mm, QString::fromLatin1(f.getippt));
        EXPECT_DOUBLE_EQ(mm.value(), f.wert);
    }

    // Whole numbers (start numbers, years) without a thousands separator,
    // in a box and in a table cell.
    QSpinBox jahr;
    jahr.setRange(1900, 3000);
    jahr.setValue(2026);
    EXPECT_EQ(jahr.text(), QStringLiteral("2026"));
    QStyledItemDelegate zelle;
    EXPECT_EQ(zelle.displayText(123456, QLocale()), QStringLiteral("123456"));
    EXPECT_EQ(zelle.displayText(1234.5, QLocale()), QStringLiteral("1234,5"));

    // What goes into files keeps its point.
    EXPECT_EQ(QString::number(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(QString::fromLatin1("12.5").toDouble(), 12.5);
}
