/*
 * Tests the bank-code window TFBLZ on a fresh database, with ScriptedMessages answering its
 * questions, input prompts and file dialogs in place of a user. An import first asks whether the
 * old codes may be deleted, then asks for a postal-code filter, then for the file. A cancel at any
 * of these steps leaves the table as it was. The tests also cover the three search fields, bold
 * main records, BIC lookup, single and complete deletion, and a file in an older line layout.
 */
#include "shared/bank/blz.h"
#include "shared/fenster/bank/tfblz.h"

#include "bankhelpers.h"
#include "support/testsupport.h"

#include <QAction>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvo;
using bank_test::BlzZeile;
using bank_test::BlzZeilen;
using testing_support::FreshFolder;
using testing_support::ScriptedMessages;

namespace {

QString KleineDatei()
{
    const QString datei = FreshFolder(QStringLiteral("fenster")) + QStringLiteral("/blz.txt");
    // Writes four records: a main record and a branch for 70150000 with postal codes 80791 and
    // 80331 (the branch without BIC), and one record each in Köln and Berlin.
    bank_test::SchreibeLatin1(datei, {
        BlzZeile("70150000", '1', "80791", QStringLiteral("München"), QStringLiteral("Stadtsparkasse München"),
                 "SSKMDEMMXXX"),
        BlzZeile("70150000", '2', "80331", QStringLiteral("München"), QStringLiteral("SSK Filiale"), ""),
        BlzZeile("37040044", '1', "50447", QStringLiteral("Köln"), QStringLiteral("Commerzbank Köln"),
                 "COBADEFFXXX", "13", "000503"),
        BlzZeile("10000000", '1', "10591", QStringLiteral("Berlin"), QStringLiteral("BBk Berlin"), "MARKDEF1100"),
    });
    return datei;
}

int Zeilen(TFBLZ &f)
{
    // A SQL model may hold only its first batch of rows. Fetching until canFetchMore is false
    // makes rowCount count the full result.
    auto *m = f.Grid->model();
    while (m->canFetchMore(QModelIndex()))
        m->fetchMore(QModelIndex());
    return m->rowCount();
}

QString Zelle(TFBLZ &f, int zeile, int spalte)
{
    return f.Grid->model()->index(zeile, spalte).data().toString();
}

} // namespace

TEST(TFBLZ, ImportSearchAndBold)
{
    QSqlDatabase db = bank_test::NeueBlzDatenbank(QStringLiteral("fenster"));
    ScriptedMessages messages;
    TFBLZ f(db, messages);
    f.show();
    EXPECT_TRUE(f.DatensatzOffen());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Bankverbindungen"));

    const QString datei = KleineDatei();
    // All answers are queued before the action: the file, OK to the deletion question, and an
    // empty postal-code filter, which imports all four records.
    messages.AnswerFile(datei);
    messages.Answer(MsgResult::Ok);
    messages.AnswerInput(QString());
    f.ImportierenAktion->trigger();
    EXPECT_EQ(BlzZeilen(db), 4);
    EXPECT_EQ(f.Panel->text(), QStringLiteral("4 geladen"));
    // The deletion question is the only message; a successful import adds no other.
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Die alte BLZ werden gelöscht.")});
    EXPECT_EQ(Zeilen(f), 4);

    // Typing into one field empties the other two; Enter searches.
    QTest::keyClicks(f.Edit2, QStringLiteral("80"));
    // Typing into Edit3 has emptied Edit2.
    QTest::keyClicks(f.Edit3, QStringLiteral("1"));
    EXPECT_TRUE(f.Edit2->text().isEmpty());
    QTest::keyClicks(f.Edit1, QStringLiteral("mu"));
    EXPECT_TRUE(f.Edit3->text().isEmpty());
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("mu"));
    f.Edit1->clear();
    // "M" in the place field finds the two München records, not Köln or Berlin.
    QTest::keyClicks(f.Edit1, QStringLiteral("M"));
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    ASSERT_EQ(Zeilen(f), 2);
    // Main records first, in bold; branches plain.
    const QModelIndex erste = f.Grid->model()->index(0, 4);
    EXPECT_EQ(erste.data().toString().trimmed(), QStringLiteral("Stadtsparkasse München"));
    EXPECT_TRUE(erste.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(f.Grid->model()->index(1, 4).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(f.Grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("PLZ"));
    // The place as a German user types it.
    f.Edit1->clear();
    // Upper case with an umlaut finds the same two rows, so the place search ignores case for Ü as
    // well.
    QTest::keyClicks(f.Edit1, QStringLiteral("MÜNCHEN"));
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    EXPECT_EQ(Zeilen(f), 2);

    f.Edit1->clear();
    // Edit3 searches by bank code, and the button starts the search just as Enter does.
    QTest::keyClicks(f.Edit3, QStringLiteral("37040044"));
    QTest::mouseClick(f.SuchenButton, Qt::LeftButton);
    ASSERT_EQ(Zeilen(f), 1);
    // Column 5 holds the BIC.
    EXPECT_EQ(Zelle(f, 0, 5), QStringLiteral("COBADEFFXXX"));

    // BicSuchen looks in the database, not in the grid. The Berlin code is found although the
    // current search shows only the Köln row, and an unknown code gives an empty string. For
    // 70150000 the main record's BIC is returned, since the branch has none.
    EXPECT_EQ(f.BicSuchen(QStringLiteral("70150000")), QStringLiteral("SSKMDEMMXXX"));
    EXPECT_EQ(f.BicSuchen(QStringLiteral("10000000")), QStringLiteral("MARKDEF1100"));   // outside the search
    EXPECT_EQ(f.BicSuchen(QStringLiteral("55555555")), QString());

    // Deleting the current row takes exactly that row.
    f.Grid->setCurrentIndex(f.Grid->model()->index(0, 1));
    // Row 0 is the Köln record, the only row of the last search.
    EXPECT_EQ(f.AktuelleBlz(), 37040044);
    f.LoeschenAktion->trigger();
    EXPECT_EQ(BlzZeilen(db), 3);
    // The grid is empty because the search that filled it matched only the deleted row. The
    // message count is unchanged, so deleting a single row asks nothing.
    EXPECT_EQ(Zeilen(f), 0);
    EXPECT_EQ(messages.texts.size(), 1);
}

TEST(TFBLZ, EveryCancelOfTheImportKeepsTheOldCodes)
{
    QSqlDatabase db = bank_test::NeueBlzDatenbank(QStringLiteral("abbruch"));
    ASSERT_TRUE(ImportBlzFile(db, KleineDatei()).Ok);
    ScriptedMessages messages;
    TFBLZ f(db, messages);
    f.show();
    // Clears what ScriptedMessages recorded, so each block counts only its own messages and
    // requests.
    auto neu = [&messages] {
        messages.texts.clear();
        messages.prompts.clear();
        messages.fileRequests.clear();
        messages.files.clear();
    };

    {   // Cancel at the question.
        neu();
        // A cancel at the question ends the import before the filter prompt and before the file
        // dialog.
        messages.Answer(MsgResult::Cancel);
        f.Importieren();
        EXPECT_EQ(BlzZeilen(db), 4);
        EXPECT_TRUE(messages.fileRequests.empty());
    }
    {   // Cancel at the postal-code filter.
        neu();
        messages.Answer(MsgResult::Ok);
        messages.CancelInput();
        f.Importieren();
        EXPECT_EQ(BlzZeilen(db), 4);
        EXPECT_TRUE(messages.fileRequests.empty());
        EXPECT_EQ(messages.prompts.size(), 1);
    }
    {   // Cancel at the file dialog.
        neu();
        messages.Answer(MsgResult::Ok);
        messages.AnswerInput(QStringLiteral("80"));
        // The file dialog is the last step; cancelling there still leaves the four codes.
        messages.CancelFile();
        f.Importieren();
        EXPECT_EQ(messages.fileRequests.size(), 1u);
        EXPECT_EQ(BlzZeilen(db), 4);
    }
    {   // A file that is no bank-code file.
        neu();
        const QString falsch = FreshFolder(QStringLiteral("falsch")) + QStringLiteral("/x.txt");
        bank_test::SchreibeLatin1(falsch, {QStringLiteral("Hallo Welt")});
        messages.AnswerFile(falsch);
        messages.Answer(MsgResult::Ok);
        messages.AnswerInput(QString());
        f.Importieren();
        EXPECT_EQ(BlzZeilen(db), 4);
        // Two texts are recorded: the deletion question and the error. The old codes are still
        // there after the error.
        ASSERT_EQ(messages.texts.size(), 2);
        EXPECT_TRUE(messages.texts[1].contains(QStringLiteral("enthält keine Bankleitzahlen"))) << messages.texts[1].toStdString();
        EXPECT_EQ(Zeilen(f), 4);
    }
    {   // With a filter only the matching codes remain.
        neu();
        const QString datei = KleineDatei();
        messages.AnswerFile(datei);
        messages.Answer(MsgResult::Ok);
        // The filter 80 keeps the two records with postal codes 80791 and 80331.
        messages.AnswerInput(QStringLiteral("80"));
        f.Importieren();
        EXPECT_EQ(BlzZeilen(db), 2);
    }
}

TEST(TFBLZ, AlleLoeschenAsksFirst)
{
    QSqlDatabase db = bank_test::NeueBlzDatenbank(QStringLiteral("alleloeschen"));
    ASSERT_TRUE(ImportBlzFile(db, KleineDatei()).Ok);
    ScriptedMessages messages;
    TFBLZ f(db, messages);
    f.show();
    // Cancel keeps all four codes. The same question is asked again before the OK deletes them.
    messages.Answer(MsgResult::Cancel);
    f.AlleLoeschenAktion->trigger();
    EXPECT_EQ(BlzZeilen(db), 4);
    messages.Answer(MsgResult::Ok);
    f.AlleLoeschenAktion->trigger();
    EXPECT_EQ(BlzZeilen(db), 0);
    EXPECT_EQ(messages.texts, (QStringList{QStringLiteral("Wirklich alle BLZ löschen?"),
                                           QStringLiteral("Wirklich alle BLZ löschen?")}));
    // The record set stays open after everything is deleted, now with zero rows.
    EXPECT_TRUE(f.DatensatzOffen());
    EXPECT_EQ(Zeilen(f), 0);
}

// A file of an earlier year (lines end before the IBAN-rule field) with one
// line that is no record: the records are imported, the odd line is skipped,
// and the closing message names it and says that the file holds no IBAN rules.
TEST(TFBLZ, ImportOfAnOldFileNamesTheSkippedLineAndTheMissingRules)
{
    QSqlDatabase db = bank_test::NeueBlzDatenbank(QStringLiteral("alt"));
    ScriptedMessages messages;
    TFBLZ f(db, messages);
    f.show();
    const QString datei = FreshFolder(QStringLiteral("alt")) + QStringLiteral("/blz.txt");
    bank_test::SchreibeLatin1(datei, {
        BlzZeile("70150000", '1', "80791", QStringLiteral("München"), QStringLiteral("Stadtsparkasse München"),
                 "SSKMDEMMXXX").left(168),
        QStringLiteral("Bankleitzahlendatei, Stand Juni"),
        BlzZeile("70150000", '2', "80331", QStringLiteral("München"), QStringLiteral("SSK Filiale"), "").left(168),
    });
    // The answers are queued in a different order than in ImportSearchAndBold. The import still
    // receives the OK, the empty filter and the file.
    messages.Answer(MsgResult::Ok);
    messages.AnswerInput(QString());
    messages.AnswerFile(datei);
    f.ImportierenAktion->trigger();
    EXPECT_EQ(BlzZeilen(db), 2);
    EXPECT_EQ(f.Panel->text(), QStringLiteral("2 geladen"));
    ASSERT_EQ(messages.texts.size(), 2) << messages.texts.join(" | ").toStdString();
    // The second message is an information, not an error, because the import itself succeeded.
    EXPECT_EQ(messages.requests[1].type, MsgType::Information);
    EXPECT_TRUE(messages.texts[1].contains(QStringLiteral("Zeile 2 beginnt nicht mit einer Bankleitzahl")))
        << messages.texts[1].toStdString();
    EXPECT_TRUE(messages.texts[1].contains(QStringLiteral("keine IBAN-Regeln"))) << messages.texts[1].toStdString();
    EXPECT_EQ(f.BicSuchen(QStringLiteral("70150000")), QStringLiteral("SSKMDEMMXXX"));
}
