/*
 * Drives the device settings dialog through its real widgets and checks that each click or
 * keystroke updates both the edited record and the command preview in Label8. Each test builds the
 * form with a machine type, a ScriptedMessages sink that collects the texts the form shows, and a
 * TKalvoeinstellungHinweis that remembers refusals across calls. SetEinstellung loads a record
 * before show. The static Bearbeiten runs the dialog modally and returns an edited copy or
 * nothing, so those tests queue a zero-delay timer that finds the active modal widget and accepts
 * or rejects it.
 */
#include "platform/fenster/qtdeutsch.h"
#include "shared/fenster/device/formkalvoeinstellung.h"
#include "support/testsupport.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace orvo;

TEST(TFormKalvoeinstellung, ShowsTheRecordAndPreviewsTheString)
{
    // Collects every text the form reports in messages.texts, which later tests compare against
    // exact German messages.
    testing_support::ScriptedMessages messages;
    TKalvoeinstellungHinweis hinweis;
    // The first argument is the machine type. Type 1 enables all eleven target buttons.
    TFormKalvoeinstellung form(1, messages, hinweis);
    TRMEinstellung e;
    e.Scheibe = 3;
    e.SchussProScheibe = 15;
    e.Ringauswertung = 1;
    // Loading the record before show makes the controls come up with target 3, 15 shots per target
    // and ring evaluation 1, instead of a fresh record's values.
    form.SetEinstellung(e);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Kalvoeinstellung"));
    EXPECT_TRUE(form.RadioButton[3]->isChecked());
    EXPECT_EQ(form.RadioButton[3]->text(), QStringLiteral("Luftpistole"));
    // SCH=LP comes from target 3, RIA=ZR from ring evaluation 1 and SSC=15 from the shots per
    // target. SZI=10 and SGE=40 are the untouched subtotal and series of a fresh record. There is
    // no TEA field because teiler evaluation is off.
    EXPECT_EQ(form.Label8->text(), QStringLiteral("SCH=LP;RIA=ZR;SSC=15;SZI=10;SGE=40;"));
    EXPECT_FALSE(form.Edit1->isEnabled());
    // With teiler evaluation off, the limit field is disabled and shows dashes instead of a
    // number.
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("-----"));
    EXPECT_EQ(form.ComboBox4->currentText(), QStringLiteral("Fest"));
    // The calibre box is fixed and disabled for the air pistol target. The update tests show that
    // only target 8 enables calibre choice.
    EXPECT_FALSE(form.ComboBox4->isEnabled());

    // A click on "LG 10er Band" resets the shots per target and updates the preview.
    form.RadioButton[0]->click();
    EXPECT_EQ(form.Einstellung().Scheibe, 0);
    // The LG target offers only 1 and 2 shots per target, so ComboBox1 holds two entries and the
    // earlier 15 falls back to 1.
    EXPECT_EQ(form.Einstellung().SchussProScheibe, 1);
    EXPECT_EQ(form.ComboBox1->count(), 2);
    EXPECT_EQ(form.Label8->text(), QStringLiteral("SCH=LG10;RIA=ZR;SSC=1;SZI=10;SGE=40;"));

    // Rings "Keine" with teiler "Keine" turns the teiler on.
    form.Ringe->button(2)->click();
    // Ringe button 2 is "Keine". Because teiler was also none, the form checks teiler button 1
    // (tenths, TEA=ZT), which enables the limit field with its default of 250.
    EXPECT_TRUE(form.Teiler->button(1)->isChecked());
    EXPECT_TRUE(form.Edit1->isEnabled());
    EXPECT_EQ(form.Label8->text(), QStringLiteral("SCH=LG10;RIA=KR;TEA=ZT;TEG=250;SSC=1;SZI=10;SGE=40;"));

    // "Kein Scheibenaufdruck" hides the imprint box and "Teiler nur markieren".
    form.CheckBox1->click();
    EXPECT_FALSE(form.Edit2->isVisible());
    EXPECT_FALSE(form.CheckBox2->isVisible());
    EXPECT_TRUE(form.Einstellung().KeinAufdruck);
    // CheckBox1 toggles, so a second click brings the imprint box back.
    form.CheckBox1->click();
    EXPECT_TRUE(form.Edit2->isVisible());
}

TEST(TFormKalvoeinstellung, TypingUpdatesLiveAndImprintIsCleaned)
{
    testing_support::ScriptedMessages messages;
    TKalvoeinstellungHinweis hinweis;
    TFormKalvoeinstellung form(0, messages, hinweis);
    form.show();
    form.Edit2->setFocus();
    // keyClicks types one character at a time, and each keystroke updates the record. The
    // semicolon is removed from the imprint, so "A;B" is stored as "AB" and appears in the preview
    // as DRT=AB.
    QTest::keyClicks(form.Edit2, QStringLiteral("A;B"));
    EXPECT_EQ(form.Einstellung().Aufdruck, QStringLiteral("AB"));
    // A fresh record on machine type 0 has no ring or teiler field in the preview, only target,
    // counts and imprint.
    EXPECT_EQ(form.Label8->text(), QStringLiteral("SCH=LG10;SSC=1;SZI=10;SGE=40;DRT=AB;"));
    form.ComboBox2->setFocus();
    form.ComboBox2->lineEdit()->selectAll();
    QTest::keyClicks(form.ComboBox2->lineEdit(), QStringLiteral("300"));
    // Typing "300" runs through 3 and 30, and at 300 the value is capped to the 120 series slots.
    // The record already holds 120 while the user is still typing.
    EXPECT_EQ(form.Einstellung().Gesamtschuss, 120);
    emit form.ComboBox2->lineEdit()->editingFinished();
    // The combo text is checked only after editingFinished, once it shows the capped 120.
    EXPECT_EQ(form.ComboBox2->currentText(), QStringLiteral("120"));
}

TEST(TFormKalvoeinstellung, WrongSeriesShowsTheConversionError)
{
    testing_support::ScriptedMessages messages;
    TKalvoeinstellungHinweis hinweis;
    TFormKalvoeinstellung form(0, messages, hinweis);
    form.show();
    form.ComboBox2->setEditText(QStringLiteral("abc"));
    // setEditText alone does not trigger the update, so RMUpdate is called by hand to process
    // "abc".
    form.RMUpdate();
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("'abc' ist kein gültiger Integerwert")});
    // A series that fails to convert leaves the record's total at the default 40.
    EXPECT_EQ(form.Einstellung().Gesamtschuss, 40);
}

// OK with a series count that is no number shows the error and keeps the
// dialog open instead of handing back the old count as if it were chosen.
TEST(TFormKalvoeinstellung, OkWithAWrongCountStaysOpen)
{
    testing_support::ScriptedMessages messages;
    TKalvoeinstellungHinweis hinweis;
    TFormKalvoeinstellung form(0, messages, hinweis);
    form.show();
    form.ComboBox2->setFocus();
    form.ComboBox2->lineEdit()->selectAll();
    // After '8' the count would be valid; the trailing 'o' makes "8o" unconvertible.
    QTest::keyClicks(form.ComboBox2->lineEdit(), QStringLiteral("8o"));
    auto *ok = form.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    ok->click();
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("'8o' ist kein gültiger Integerwert")});
    // A result of 0 means the dialog was neither accepted nor rejected, and isVisible confirms it
    // is still open.
    EXPECT_EQ(form.result(), 0);
    EXPECT_TRUE(form.isVisible());

    form.ComboBox2->lineEdit()->selectAll();
    QTest::keyClicks(form.ComboBox2->lineEdit(), QStringLiteral("80"));
    ok->click();
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    // Once the text is a valid number, OK accepts and the record carries the new count of 80.
    EXPECT_EQ(form.Einstellung().Gesamtschuss, 80);
}

TEST(TFormKalvoeinstellung, OneCallEditsACopy)
{
    testing_support::ScriptedMessages messages;
    TKalvoeinstellungHinweis hinweis;
    TRMEinstellung e;
    e.Scheibe = 3;
    // Bearbeiten blocks inside the modal loop. A zero-delay timer runs once that loop is active,
    // finds the dialog as the active modal widget and acts on it.
    QTimer::singleShot(0, [] {
        auto *form = qobject_cast<TFormKalvoeinstellung *>(QApplication::activeModalWidget());
        // An ASSERT inside the lambda only leaves the lambda, not the test.
        ASSERT_NE(form, nullptr);
        form->Teiler->button(2)->click();
        form->accept();
    });
    const std::optional<TRMEinstellung> r = TFormKalvoeinstellung::Bearbeiten(e, 0, messages, hinweis);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->Scheibe, 3);
    EXPECT_EQ(r->Teilerauswertung, 2);
    // The caller's record keeps teiler 0, because Bearbeiten returns an edited copy and leaves its
    // argument unchanged.
    EXPECT_EQ(e.Teilerauswertung, 0);

    QTimer::singleShot(0, [] {
        if (auto *form = QApplication::activeModalWidget())
            static_cast<QDialog *>(form)->reject();
    });
    // Rejecting the dialog makes Bearbeiten return no value.
    EXPECT_FALSE(TFormKalvoeinstellung::Bearbeiten(e, 0, messages, hinweis).has_value());
}

TEST(TFormKalvoeinstellung, BlockMachineNeverOpens)
{
    testing_support::ScriptedMessages messages;
    TKalvoeinstellungHinweis hinweis;
    // Machine type 5 is refused before any dialog opens, so no timer is needed to close one.
    EXPECT_FALSE(TFormKalvoeinstellung::Bearbeiten(TRMEinstellung{}, 5, messages, hinweis).has_value());
    EXPECT_FALSE(TFormKalvoeinstellung::Bearbeiten(TRMEinstellung{}, 5, messages, hinweis).has_value());
    // The shared hinweis reports only the first refusal, so two refused calls produce a single
    // message.
    EXPECT_EQ(messages.texts.size(), 1);
}

TEST(TFormKalvoeinstellung, HelpAppearsWhenWired)
{
    testing_support::ScriptedMessages messages;
    TKalvoeinstellungHinweis hinweis;
    TFormKalvoeinstellung form(0, messages, hinweis);
    // Hilfe1 stays hidden until a help callback is wired with SetHilfe.
    EXPECT_FALSE(form.Hilfe1->isVisible());
    QString topic;
    form.SetHilfe([&](const QString &t) { topic = t; });
    EXPECT_TRUE(form.Hilfe1->isVisible());
    // Triggering the action passes the dialog's fixed help topic to the callback.
    form.Hilfe1->trigger();
    EXPECT_EQ(topic, QStringLiteral("EERinglesenohnespeichern"));
}

TEST(TFormKalvoeinstellung, DeviceTypeZeroDisablesLargeBore)
{
    testing_support::ScriptedMessages messages;
    TKalvoeinstellungHinweis hinweis;
    TFormKalvoeinstellung form(0, messages, hinweis);
    form.show();
    // Machine type 0 enables only the first eight of the eleven target buttons, matching
    // ScheibenAuswahlAktiv(0).
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(form.RadioButton[i]->isEnabled(), i < 8) << i;
}

// The programs load Qt's German texts at start: the standard buttons of the
// device dialog speak German too.
TEST(TFormKalvoeinstellung, StandardButtonsInGerman)
{
    // QtTexteDeutsch installs Qt's German translation on the application and reports false when
    // none is found. The failure message names the package that provides it.
    ASSERT_TRUE(QtTexteDeutsch(*QCoreApplication::instance()))
        << "Qt's German translation is missing (package qt6-translations-l10n)";
    testing_support::ScriptedMessages messages;
    TKalvoeinstellungHinweis hinweis;
    TFormKalvoeinstellung form(1, messages, hinweis);
    EXPECT_EQ(form.Abbrechen->text(), QStringLiteral("Abbrechen"));
    // A separate button box checks that the translation reaches standard buttons the form itself
    // does not use. The '&' in the expected texts marks keyboard mnemonics.
    QDialogButtonBox knoepfe(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close |
                             QDialogButtonBox::Yes | QDialogButtonBox::No);
    EXPECT_EQ(knoepfe.button(QDialogButtonBox::Close)->text(), QStringLiteral("Schließen"));
    EXPECT_EQ(knoepfe.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Ja"));
    EXPECT_EQ(knoepfe.button(QDialogButtonBox::No)->text(), QStringLiteral("&Nein"));
}
