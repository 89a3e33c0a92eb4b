/*
 * Tests TFBlzCheck, the dialog that checks the members' bank connections against the bank-code
 * database and asks for an execution date. The fixture imports one bank code and gives two
 * connections for it: Maier with that bank's BIC in 8-character form, Huber with another bank's
 * BIC. It also fixes Heute, so the proposed date and the findings are the same on every run. The
 * window receives the database and the rows through lambdas, which read the fixture's members each
 * time they are called.
 */
#include "shared/bank/blz.h"
#include "shared/bank/iban.h"
#include "shared/fenster/bank/tfblzcheck.h"

#include "bankhelpers.h"
#include "support/testsupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace orvo;
using testing_support::FreshFolder;
using testing_support::ScriptedMessages;

namespace {

class TFBlzCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = bank_test::NeueBlzDatenbank(QStringLiteral("blzcheckfenster"));
        const QString datei = FreshFolder(QStringLiteral("blzcheckfenster-datei")) + QStringLiteral("/blz.txt");
        bank_test::SchreibeLatin1(datei, {bank_test::BlzZeile("70150000", '1', "80791", QStringLiteral("München"),
                                                              QStringLiteral("Stadtsparkasse München"), "SSKMDEMMXXX")});
        ASSERT_TRUE(ImportBlzFile(db, datei).Ok);
        // MakeIban builds both IBANs from the one imported bank code, so the two connections
        // differ only in their BICs.
        zeilen = {{MakeIban("70150000", "1234"), QStringLiteral("SSKMDEMM"), QStringLiteral("Maier"), QStringLiteral("Eva")},
                  {MakeIban("70150000", "5678"), QStringLiteral("COBADEFFXXX"), QStringLiteral("Huber"), QStringLiteral("Max")}};
        fenster = std::make_unique<TFBlzCheck>([this] { return db; }, [this] { return zeilen; }, meldungen);
        // The date that the window puts in its field when shown follows from this fixed day.
        fenster->Heute = [] { return QDate(2024, 6, 28); };
    }

    QSqlDatabase db;
    std::vector<TBankverbindung> zeilen;
    ScriptedMessages meldungen;
    std::unique_ptr<TFBlzCheck> fenster;
};

} // namespace

TEST_F(TFBlzCheckTest, TexteUndDatumBeimZeigen)
{
    EXPECT_EQ(fenster->windowTitle(), QStringLiteral("Bankverbindungs-Check"));
    EXPECT_EQ(fenster->Button2->text(),
              QStringLiteral("BIC anhand der Datenbank überprüfen  und  IBAN -Prüfsummen überprüfen."));
    EXPECT_EQ(fenster->ButtonOK->text(), QStringLiteral("Spepa-Datei speichern."));
    EXPECT_EQ(fenster->ButtonAbbrechen->text(), QStringLiteral("Abbrechen"));
    const QList<QLabel *> labels = fenster->findChildren<QLabel *>();
    QStringList texte;
    for (const QLabel *l : labels)
        texte << l->text();
    EXPECT_TRUE(texte.contains(QStringLiteral("Warnungen")));
    EXPECT_TRUE(texte.contains(QStringLiteral("Ausführungsdatum")));
    EXPECT_TRUE(fenster->RichEdit1->isReadOnly());
    EXPECT_EQ(fenster->RichEdit1->lineWrapMode(), QPlainTextEdit::NoWrap);

    fenster->show();
    // Showing the window fills the date field, and Ausfuehrungsdatum returns the same day.
    EXPECT_EQ(fenster->MaskEdit1->text(), QStringLiteral("01.07.2024"));
    EXPECT_EQ(*fenster->Ausfuehrungsdatum(), QDate(2024, 7, 1));
    // The frame must fit on a 1366 × 768 screen.
    EXPECT_LE(fenster->frameGeometry().width(), 1366);
    EXPECT_LE(fenster->frameGeometry().height(), 768);
}

TEST_F(TFBlzCheckTest, PruefknopfHaengtDenBefundAn)
{
    fenster->show();
    fenster->Leeren();
    // Leeren clears the list and Hinzufuegen adds lines to it. The findings of the check are
    // appended after these lines.
    fenster->Hinzufuegen({QStringLiteral("Alle IBAN und BIC haben die korrekte Länge"), QString()});
    QTest::mouseClick(fenster->Button2, Qt::LeftButton);
    EXPECT_EQ(fenster->Label1->text(), QStringLiteral("2"));
    // Only Huber's BIC is counted as wrong. Maier's SSKMDEMM is accepted for the stored
    // SSKMDEMMXXX, and the proposal for Huber names the stored BIC.
    EXPECT_EQ(fenster->BicWarnungen(), 1);
    EXPECT_EQ(fenster->IbanWarnungen(), 0);
    const QStringList erwartet = {
        QStringLiteral("Alle IBAN und BIC haben die korrekte Länge"),
        QString(),
        QStringLiteral("BIC: COBADEFFXXX ist falsch"),
        QStringLiteral("Vermutlich muss diese SSKMDEMMXXX heisen"),
        QStringLiteral("Huber Max"),
        QStringLiteral("------------------"),
        QStringLiteral("Warungen: "),
        QStringLiteral("    bei 1 ist die BIC falsch oder nicht registriert "),
        QStringLiteral("    bei 0 ist die Prüfziffer der IBAN nicht gültig "),
    };
    EXPECT_EQ(fenster->Liste(), erwartet);

    // A second run counts afresh.
    QTest::mouseClick(fenster->Button2, Qt::LeftButton);
    // On a second run the counter starts again and reaches 1, but the list keeps the first
    // findings, so Huber Max appears twice.
    EXPECT_EQ(fenster->BicWarnungen(), 1);
    EXPECT_EQ(fenster->Liste().count(QStringLiteral("Huber Max")), 2);
}

TEST_F(TFBlzCheckTest, PruefenZeigtDieZeilenUndGibtDasDatum)
{
    // Pruefen shows the window modally and returns only when it closes. The clicks are therefore
    // queued with a zero-delay timer, which runs inside the dialog's event loop.
    QTimer::singleShot(0, fenster.get(), [this] {
        EXPECT_TRUE(fenster->isModal());
        EXPECT_EQ(fenster->Liste(), (QStringList{QStringLiteral("Folgende Beträge können nicht ausgeführt werden!"),
                                                 QStringLiteral("x")}));
        fenster->MaskEdit1->setText(QStringLiteral("03.07.2024"));
        QTest::mouseClick(fenster->ButtonOK, Qt::LeftButton);
    });
    // Pruefen shows exactly the given lines and returns the date typed in when OK is clicked.
    EXPECT_EQ(fenster->Pruefen({QStringLiteral("Folgende Beträge können nicht ausgeführt werden!"), QStringLiteral("x")}),
              QDate(2024, 7, 3));
    QTimer::singleShot(0, fenster.get(), [this] { QTest::mouseClick(fenster->ButtonAbbrechen, Qt::LeftButton); });
    // Cancel gives no date.
    EXPECT_EQ(fenster->Pruefen({}), std::nullopt);
}

TEST_F(TFBlzCheckTest, OkBrauchtEinGueltigesDatum)
{
    fenster->show();
    // A date that does not exist keeps the window open and shows exactly one message.
    fenster->MaskEdit1->setText(QStringLiteral("31.02.2024"));
    QTest::mouseClick(fenster->ButtonOK, Qt::LeftButton);
    EXPECT_TRUE(fenster->isVisible());
    ASSERT_EQ(meldungen.texts.size(), 1);
    EXPECT_TRUE(meldungen.texts[0].contains(QStringLiteral("kein gültiges Ausführungsdatum")));

    fenster->MaskEdit1->setText(QStringLiteral("02.07.2024"));
    QTest::mouseClick(fenster->ButtonOK, Qt::LeftButton);
    EXPECT_FALSE(fenster->isVisible());
    EXPECT_EQ(fenster->result(), QDialog::Accepted);
    EXPECT_EQ(*fenster->Ausfuehrungsdatum(), QDate(2024, 7, 2));

    // Showing the window again resets the field to the proposed date and drops the date accepted
    // before.
    fenster->show();
    EXPECT_EQ(fenster->MaskEdit1->text(), QStringLiteral("01.07.2024"));
    QTest::mouseClick(fenster->ButtonAbbrechen, Qt::LeftButton);
    EXPECT_EQ(fenster->result(), QDialog::Rejected);
}
