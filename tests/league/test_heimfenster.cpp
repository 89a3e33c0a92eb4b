// The home-team editor and the team chooser, reached from "Heimmannschaften".
#include "fenstertest.h"
#include "ligatest.h"
#include "league/fenster/programm/falkettprogramm.h"
#include "league/fenster/feinstellung.h"
#include "league/fenster/fopenform.h"
#include "league/fenster/mainform.h"
#include "shared/fenster/device/formkalvoeinstellung.h"
#include "support/testsupport.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace orvo;
using namespace orvo::liga;
using liga_test::BeiNaechstemDialog;

namespace {

// Two teams in sections [1] and [2], with CRLF line ends. Each T<n> entry is name;pass;remark.
// T2's remark holds single-byte umlauts that the editor and the chooser show as ordinary text.
// Team 2 has no Kalvo or Mann_ident line, has team size 2 and Sortieren=1.
const QByteArray kZweiTeams =
    "[1]\r\nMann_ident=11\r\nBezeichnung=Luftgewehr 1\r\nKlasse=A\r\nMannschaftstaerke=3\r\nOMannschafts=1\r\n"
    "Schussanzahl=30\r\nSchussanzahl_Serie=10\r\nKalvo=SCH=LG10;RIA=ZR;SSC=1;SZI=10;SGE=30;\r\nSortieren=0\r\n"
    "T1=Huber, Anna;111;\r\nT2=Maier, J\xf6rg;222;Ersatzsch\xfctze ab M\xe4rz 2027\r\nT3=Lang, Eva;333;\r\n"
    "[2]\r\nBezeichnung=Luftpistole\r\nMannschaftstaerke=2\r\nSortieren=1\r\nT1=P1;;\r\nT2=P2;;\r\nT3=P3;;\r\n";

struct Heimfenster : ::testing::Test {
    QString ordner = testing_support::FreshFolder("heim");
    testing_support::ScriptedMessages meldungen;
    // Members are initialised in declaration order, so ordner and meldungen must stay above
    // programm, which is built from both.
    TFalkettProgramm programm{ordner, meldungen};

    void SetUp() override
    {
        // Start runs before the club name is set, so each test sees "SV Tell" as the club.
        programm.Start();
        programm.Einstellungen().Vereinsname = "SV Tell";
    }
    QString Datei() const { return programm.Heimmannschaften().FileName(); }
    QByteArray Inhalt() const { return liga_test::Lesen(Datei()); }
    void Schreiben(const QByteArray &inhalt) { liga_test::Schreiben(Datei(), inhalt); }
    // Opens "Heimmannschaften" and runs `aktion` in the open editor.
    void Editor(const std::function<void(TFEinstellung &)> &aktion)
    {
        // This stays false if the menu action opened no dialog, which fails the test below instead
        // of letting it pass silently.
        bool offen = false;
        BeiNaechstemDialog([&](QWidget *w) {
            offen = true;
            auto *e = liga_test::Als<TFEinstellung>(w);
            ASSERT_NE(e, nullptr);
            aktion(*e);
            // If the action left the editor open, it is closed as rejected, so the trigger call
            // returns and the test goes on.
            if (e->isVisible())
                e->done(QDialog::Rejected);
        });
        // The callback must already be registered here, because the trigger shows the editor and
        // the callback runs inside it.
        programm.MainForm()->Heimmannschaften->trigger();
        ASSERT_TRUE(offen);
    }
    static void Zeile(TFEinstellung &e, int zeile, const QString &name, const QString &pass = {},
                      const QString &bemerkung = {})
    {
        // Grid columns 0, 1 and 2 hold name, pass number and remark.
        e.StringGrid1->item(zeile, 0)->setText(name);
        e.StringGrid1->item(zeile, 1)->setText(pass);
        e.StringGrid1->item(zeile, 2)->setText(bemerkung);
    }
    // Chooses a team in the editor's chooser.
    static void TeamWaehlen(int index)
    {
        // This only registers the answer for the next chooser. The caller must trigger
        // MannschaftAendern1 afterwards to open it.
        BeiNaechstemDialog([index](QWidget *w) {
            auto *wahl = liga_test::Als<TFopenform>(w);
            ASSERT_NE(wahl, nullptr);
            wahl->ListBox1->setCurrentRow(index);
            wahl->BitBtnOK->click();
        });
    }
};

} // namespace

TEST_F(Heimfenster, NewTeamIsCheckedAndSaved)
{
    Editor([&](TFEinstellung &e) {
        EXPECT_EQ(e.windowTitle(), "Heimmannschaften festlegen");
        // With no team loaded, the fields are hidden and saving, deleting and device settings are
        // all disabled.
        EXPECT_FALSE(e.Felder->isVisible()) << "no team until one is made or opened";
        EXPECT_FALSE(e.Speichern1->isEnabled());
        EXPECT_FALSE(e.Loeschen1->isEnabled());
        EXPECT_FALSE(e.KalvoEinstellung->isEnabled());
        EXPECT_EQ(e.NeueMannschaft1->shortcut().toString(), "Ctrl+N");
        EXPECT_EQ(e.MannschaftAendern1->shortcut().toString(), "Ctrl+O");
        EXPECT_EQ(e.Speichern1->shortcut().toString(), "Ctrl+S");
        EXPECT_EQ(e.HilfezumaktuellenFenster1->text(), "Hilfe zum aktuellen Fenster  F1");
        e.HilfezumaktuellenFenster1->trigger();
        e.InhaltundIndex1->trigger();
        // The two help actions together record three topics, in this order. The editor's topic
        // "20" comes first.
        EXPECT_EQ(meldungen.helpTopics, QStringList({"20", "10", "Falkett_Inhalt"}));

        // A click on the label "Mannschaftsname:" starts a new team too.
        QTest::mouseClick(e.LabelMannschaftsname, Qt::LeftButton);
        // A new team enables saving and device settings. Deleting stays disabled because the team
        // is not yet in the file.
        EXPECT_TRUE(e.Felder->isVisible());
        EXPECT_TRUE(e.Speichern1->isEnabled());
        EXPECT_FALSE(e.Loeschen1->isEnabled());
        EXPECT_TRUE(e.KalvoEinstellung->isEnabled());
        EXPECT_EQ(e.LabelVerein->text(), "SV Tell");
        // The defaults of a new team: the name "unbenannt", team scoring 4, 40 shots and 10 per
        // series.
        EXPECT_EQ(e.EditMannschaftsname->text(), "unbenannt");
        EXPECT_EQ(e.EditMannschaftswertung->text(), "4");
        EXPECT_EQ(e.ComboSchuss->currentText(), "40");
        EXPECT_EQ(e.ComboSerie->currentText(), "10");
        // There are 50 rows with the last one hidden. Its contents are still saved, as Starter[49]
        // shows after the test.
        EXPECT_EQ(e.StringGrid1->rowCount(), 50);
        EXPECT_TRUE(e.StringGrid1->isRowHidden(49)) << "row 50 is kept but not shown";
        EXPECT_FALSE(e.StringGrid1->isRowHidden(48));

        // Saving "unbenannt": the device question first (saving anyway), then the check.
        meldungen.Answer(MsgResult::Ok);
        e.Speichern1->trigger();
        EXPECT_EQ(meldungen.texts, QStringList({"Kalvogerät wurde noch nicht eingestellt! Trotzdem speichern? ",
                                                "Tragen Sie in das Feld \"Mannschaftsnamen\" einen eindeutigen Namen "
                                                "ein!"}));
        EXPECT_FALSE(QFile::exists(Datei())) << "nothing written when a check fails";
        EXPECT_EQ(meldungen.requests.back().type, MsgType::Error);
        EXPECT_EQ(meldungen.requests.back().buttons, mbOK);
        EXPECT_EQ(meldungen.requests.back().helpTopic, "20") << "the error offers the help of the editor";

        e.EditMannschaftsname->setText("Luftgewehr 2");
        e.EditMannschaftswertung->setText("2");
        // The semicolon in the name is turned into a comma because ";" separates the fields of an
        // entry in the file.
        Zeile(e, 0, "Huber; Anna", "111", "eine Bemerkung, die länger ist als zehn Zeichen");
        Zeile(e, 1, "Maier", "222");
        EXPECT_EQ(e.StringGrid1->item(0, 0)->text(), "Huber, Anna") << "; separates the fields of an entry";
        // The filled row 1 shows green, while the empty row 2 stays black.
        EXPECT_EQ(e.StringGrid1->item(1, 0)->foreground().color(), QColor(0, 128, 0));
        EXPECT_EQ(e.StringGrid1->item(2, 0)->foreground().color(), QColor(Qt::black));
        Zeile(e, 49, "Hidden", "50");
        // This time the device settings come first (Cancel in the question).
        bool kalvo = false;
        BeiNaechstemDialog([&](QWidget *w) {
            kalvo = true;
            auto *k = liga_test::Als<TFormKalvoeinstellung>(w);
            ASSERT_NE(k, nullptr);
            // Choosing RadioButton[3] is what yields SCH=LP in the saved command.
            k->RadioButton[3]->click();
            k->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        meldungen.texts.clear();
        // Cancel in the device question opens the device dialog instead of saving anyway. After
        // its OK the save goes through with no further message, the team can be deleted and
        // nothing is left unsaved.
        meldungen.Answer(MsgResult::Cancel);
        e.Speichern1->trigger();
        EXPECT_TRUE(kalvo);
        EXPECT_EQ(meldungen.texts, QStringList({"Kalvogerät wurde noch nicht eingestellt! Trotzdem speichern? "}));
        EXPECT_TRUE(e.Loeschen1->isEnabled());
        EXPECT_FALSE(e.Editor().Geaendert);
    });
    // The file was empty before, so the first saved team lands in section "1".
    const THeimmannschaft m = programm.Heimmannschaften().Laden("1");
    EXPECT_EQ(m.Bezeichnung, "Luftgewehr 2");
    EXPECT_EQ(m.Einstellkommando, "SCH=LP;SSC=1;SZI=10;SGE=40;");
    EXPECT_EQ(m.Starter[0], (TStarterZeile{"Huber, Anna", "111", "eine Bemerkung, die länger ist als zehn Zeichen"}));
    EXPECT_EQ(m.Starter[49].Name, "Hidden");
}

TEST_F(Heimfenster, OpenTeamKeepsRemarksWholeAndDeviceTextsParse)
{
    Schreiben(kZweiTeams);
    Editor([&](TFEinstellung &e) {
        TeamWaehlen(0);
        e.MannschaftAendern1->trigger();
        EXPECT_TRUE(e.Felder->isVisible());
        EXPECT_TRUE(e.Loeschen1->isEnabled());
        EXPECT_EQ(e.EditMannschaftsname->text(), "Luftgewehr 1");
        EXPECT_EQ(e.EditKlasse->text(), "A");
        // The shot combo takes Schussanzahl=30 from the file.
        EXPECT_EQ(e.ComboSchuss->currentText(), "30");
        EXPECT_EQ(e.StringGrid1->item(1, 2)->text(), QString::fromUtf8("Ersatzschütze ab März 2027"));
        EXPECT_FALSE(e.Editor().Geaendert);

        // The device dialog shows the team's text; Cancel keeps it as it was built.
        TRMEinstellung gezeigt;
        BeiNaechstemDialog([&](QWidget *w) {
            auto *k = liga_test::Als<TFormKalvoeinstellung>(w);
            ASSERT_NE(k, nullptr);
            // The record is taken from the dialog before reject closes it.
            gezeigt = k->Einstellung();
            k->reject();
        });
        e.KalvoEinstellung->trigger();
        // SGE=30 comes back as Gesamtschuss 30, and the RIA item as Ringauswertung 1.
        EXPECT_EQ(gezeigt.Gesamtschuss, 30);
        EXPECT_EQ(gezeigt.Ringauswertung, 1);
        EXPECT_FALSE(e.Editor().Geaendert) << "the text did not change";

        // Saving again keeps the remark whole; a class of 40 characters, as
        // a match takes it, is taken whole.
        const QString klasse = QStringLiteral("Luftgewehr Auflage Seniorenklasse Männer");
        // A 40-character class is kept whole by the field and later written whole to the file.
        e.EditKlasse->setText(klasse);
        EXPECT_EQ(e.EditKlasse->text(), klasse);
        e.EditLiga->setText("Kreisliga");
        // Team 1 already has a device text, so saving raises no device question and no message at
        // all.
        e.Speichern1->trigger();
        EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join("|").toStdString();
    });
    // The remark is written back with the same single-byte umlauts it was read with.
    EXPECT_TRUE(Inhalt().contains("T2=Maier, J\xf6rg;222;Ersatzsch\xfctze ab M\xe4rz 2027\r\n"));
    EXPECT_TRUE(Inhalt().contains("Liga=Kreisliga\r\n"));
    EXPECT_TRUE(Inhalt().contains("Klasse=Luftgewehr Auflage Seniorenklasse M\xe4nner\r\n"));
}

TEST_F(Heimfenster, BadDeviceTextIsReported)
{
    // SSC=5 is the invalid item here; the team has no other device items.
    Schreiben("[1]\r\nBezeichnung=X\r\nMannschaftstaerke=2\r\nT1=A;;\r\nT2=B;;\r\nKalvo=SCH=LG10;SSC=5;\r\n");
    Editor([&](TFEinstellung &e) {
        TeamWaehlen(0);
        e.MannschaftAendern1->trigger();
        // The device dialog is just closed. The error message is what the test checks.
        BeiNaechstemDialog([&](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        e.KalvoEinstellung->trigger();
        ASSERT_EQ(meldungen.texts.size(), 1);
        EXPECT_EQ(meldungen.texts[0], "Kalvo-Syntaxfehler!  Ungültige Schusszahl pro Scheibe!!\nSCH=LG10;SSC=5;");
        // After the error, the team keeps SCH=LG10 and the other items read SSC=1, SZI=10 and
        // SGE=40.
        EXPECT_EQ(e.Editor().Mannschaft.Einstellkommando, "SCH=LG10;SSC=1;SZI=10;SGE=40;");
    });
}

TEST_F(Heimfenster, DeleteAndCloseQuestions)
{
    Schreiben(kZweiTeams);
    Editor([&](TFEinstellung &e) {
        TeamWaehlen(1);
        e.MannschaftAendern1->trigger();
        EXPECT_EQ(e.EditMannschaftsname->text(), "Luftpistole");
        // No keeps the team, so section [2] is still in the file. Yes removes it and puts the
        // editor back in its no-team state.
        meldungen.Answer(MsgResult::No);
        e.Loeschen1->trigger();
        EXPECT_EQ(meldungen.texts.last(), "Wollen Sie die Mannschaft Luftpistole wirklich löschen?");
        EXPECT_TRUE(Inhalt().contains("[2]"));
        meldungen.Answer(MsgResult::Yes);
        e.Loeschen1->trigger();
        EXPECT_FALSE(Inhalt().contains("[2]"));
        EXPECT_FALSE(e.Felder->isVisible());
        EXPECT_FALSE(e.Speichern1->isEnabled());
        EXPECT_FALSE(e.Loeschen1->isEnabled());

        // A new team takes the freed number; closing with changes asks.
        e.NeueMannschaft1->trigger();
        // The freed section number "2" is reused for the new team.
        EXPECT_EQ(e.Editor().Sektion, "2");
        // Typing counts as a change, which is why closing asks about saving.
        QTest::keyClicks(e.EditGruppe, "3");
        EXPECT_TRUE(e.Editor().Geaendert);
        meldungen.texts.clear();
        // No closes the editor without saving, so the file still has no section [2].
        meldungen.Answer(MsgResult::No);
        e.Schliessen1->trigger();
        EXPECT_EQ(meldungen.texts, QStringList({"Einstellung wurde noch nicht gespeichert!!\nSpeichern?"}));
        EXPECT_FALSE(e.isVisible());
    });
    EXPECT_FALSE(Inhalt().contains("[2]"));
}

TEST_F(Heimfenster, ChangedTeamAsksBeforeAnotherIsOpened)
{
    Schreiben(kZweiTeams);
    Editor([&](TFEinstellung &e) {
        TeamWaehlen(0);
        e.MannschaftAendern1->trigger();
        // Typing appends to the ident, so "11" becomes "117" in the file.
        QTest::keyClicks(e.EditIdent, "7");
        // Yes saves; a failed check stops the new team.
        e.EditMannschaftswertung->setText("11");
        meldungen.Answer(MsgResult::Yes);
        e.NeueMannschaft1->trigger();
        EXPECT_EQ(meldungen.texts, QStringList({"Aktuelle Mannschaft speichern?",
                                                "Fehler: Mannschaftswertung muß zwischen 2 .. 10 liegen!!"}));
        EXPECT_EQ(e.EditMannschaftsname->text(), "Luftgewehr 1");
        e.EditMannschaftswertung->setText("3");
        meldungen.texts.clear();
        // With a valid size, Yes saves team 1 and the chooser then opens team 2. Only the save
        // question is shown.
        meldungen.Answer(MsgResult::Yes);
        TeamWaehlen(1);
        e.MannschaftAendern1->trigger();
        EXPECT_EQ(meldungen.texts, QStringList({"Aktuelle Mannschaft speichern?"}));
        EXPECT_EQ(e.EditMannschaftsname->text(), "Luftpistole");
    });
    EXPECT_TRUE(Inhalt().contains("Mann_ident=117\r\n"));
}

TEST_F(Heimfenster, ChooserForANewMatch)
{
    Schreiben(kZweiTeams);
    // true selects the chooser for a new match, with the club name in the title and the round
    // field shown.
    TFopenform wahl(programm.Heimmannschaften(), true, "SV Tell", meldungen);
    wahl.show();
    EXPECT_EQ(wahl.windowTitle(), "Auswählen der Heimmannschaft: SV Tell");
    EXPECT_TRUE(wahl.LegendeMannschaft->isVisible());
    EXPECT_TRUE(wahl.EditDurchgang->isVisible());
    // The round field takes two characters, so typing "123" leaves "12".
    EXPECT_EQ(wahl.EditDurchgang->maxLength(), 2);
    EXPECT_EQ(wahl.ListBox1->count(), 2);
    EXPECT_EQ(wahl.LabelMannschaft->text(), "Luftgewehr 1");
    ASSERT_EQ(wahl.CheckListBox1->count(), 3);
    // Each starter is listed as name;pass;remark, with the umlauts intact.
    EXPECT_EQ(wahl.CheckListBox1->item(1)->text(), QString::fromUtf8("Maier, Jörg;222;Ersatzschütze ab März 2027"));
    // Team 1's size is 3, so the status asks for three shooters. All three start ticked, which
    // enables OK.
    EXPECT_EQ(wahl.StatusBar1->currentMessage(), QString::fromUtf8("3 Mannschaftsschützen auswählen"));
    EXPECT_TRUE(wahl.BitBtnOK->isEnabled()) << "three ticked, as the team size";
    EXPECT_EQ(wahl.CheckListBox1->item(2)->foreground().color(), QColor(0, 128, 0));

    // A click goes from ticked to greyed to empty to ticked.
    auto klick = [&](int i) {
        QListWidget *liste = wahl.CheckListBox1;
        QStyleOptionViewItem opt;
        opt.initFrom(liste);
        opt.rect = liste->visualItemRect(liste->item(i));
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect kasten = liste->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, liste);
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, kasten.center());
    };
    // Each click moves the item on one step: ticked to greyed, greyed to empty, empty to ticked.
    // OK is enabled only when three are ticked.
    klick(2);
    EXPECT_EQ(wahl.CheckListBox1->item(2)->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(wahl.BitBtnOK->isEnabled()) << "two ticked, one greyed";
    klick(2);
    EXPECT_EQ(wahl.CheckListBox1->item(2)->checkState(), Qt::Unchecked);
    klick(2);
    EXPECT_EQ(wahl.CheckListBox1->item(2)->checkState(), Qt::Checked);
    EXPECT_TRUE(wahl.BitBtnOK->isEnabled());

    // Team 2 has size 2 and its status reads "Mindestens 2". Sektion gives that team's section.
    wahl.ListBox1->setCurrentRow(1);
    EXPECT_EQ(wahl.StatusBar1->currentMessage(), QString::fromUtf8("Mindestens 2 Mannschaftsschützen auswählen"));
    EXPECT_EQ(wahl.Sektion(), "2");
    QTest::keyClicks(wahl.EditDurchgang, "123");
    EXPECT_EQ(wahl.Durchgang(), "12");
}

TEST_F(Heimfenster, ChooserWithoutTeams)
{
    // An empty file and no club name: the chooser reports at show, with help topic "20", and OK
    // stays disabled.
    TFopenform wahl(programm.Heimmannschaften(), true, "", meldungen);
    wahl.show();
    EXPECT_EQ(meldungen.texts, QStringList({"Fehler: Es wurde keine Heimmannschaft festgelegt. Wählen Sie den Punkt "
                                            "\"Einstellung/Heimmannschaft\" an."}));
    EXPECT_EQ(meldungen.requests.back().helpTopic, "20");
    EXPECT_FALSE(wahl.BitBtnOK->isEnabled());
}

TEST_F(Heimfenster, ChooserForTheEditor)
{
    Schreiben(kZweiTeams);
    // false selects the chooser for the editor. Help works before show, and the legends, the round
    // field and the starter list are all hidden or disabled.
    TFopenform wahl(programm.Heimmannschaften(), false, "SV Tell", meldungen);
    wahl.BitBtnHilfe->click();
    EXPECT_EQ(meldungen.helpTopics, QStringList({"20"}));
    wahl.show();
    EXPECT_FALSE(wahl.LegendeMannschaft->isVisible());
    EXPECT_FALSE(wahl.LegendeOhne->isVisible());
    EXPECT_FALSE(wahl.EditDurchgang->isVisible());
    EXPECT_FALSE(wahl.CheckListBox1->isEnabled());
    EXPECT_TRUE(wahl.StatusBar1->currentMessage().isEmpty());
    EXPECT_TRUE(wahl.BitBtnOK->isEnabled());
    wahl.ListBox1->setCurrentRow(1);
    // Emitting the double-click accepts the dialog just as OK would.
    emit wahl.ListBox1->itemDoubleClicked(wahl.ListBox1->item(1));
    EXPECT_EQ(wahl.result(), QDialog::Accepted) << "a double click is OK";
    EXPECT_EQ(wahl.Sektion(), "2");
}

// The device dialog as the league program shows it, opened from the editor.
TEST_F(Heimfenster, DeviceDialogInTheLeagueMode)
{
    Schreiben("[1]\r\nBezeichnung=LG\r\nMannschaftstaerke=2\r\nT1=A;;\r\nT2=B;;\r\n"
              "Kalvo=SCH=GK10;KAL=22;SSC=1;SZI=10;SGE=40;DRT=RWK;\r\n");
    programm.Einstellungen().Geraetetyp = 5;   // a block-protocol machine: never refused
    Editor([&](TFEinstellung &e) {
        TeamWaehlen(0);
        e.MannschaftAendern1->trigger();
        BeiNaechstemDialog([&](QWidget *w) {
            auto *k = liga_test::Als<TFormKalvoeinstellung>(w);
            ASSERT_NE(k, nullptr);
            EXPECT_EQ(k->windowTitle(), "Ringlesegeräte-Einstellungen");
            // In league mode the dialog hides its menu.
            EXPECT_FALSE(k->Menue->isVisible());
            EXPECT_EQ(k->OK->text(), "OK");
            EXPECT_EQ(k->Abbrechen->text(), "Abbrechen");
            EXPECT_EQ(k->Teiler->button(2)->text(), "Hundertstel Teiler");
            // Label8 shows the command text exactly as loaded, and Edit2 shows the value of its
            // DRT item.
            EXPECT_EQ(k->Label8->text(), "SCH=GK10;KAL=22;SSC=1;SZI=10;SGE=40;DRT=RWK;");
            EXPECT_EQ(k->Edit2->text(), "RWK");
            // The league's calibre item.
            k->ComboBox4->setCurrentIndex(2);
            // setCurrentIndex does not emit activated in Qt, so the signal is sent by hand. Index
            // 2 replaces KAL=22 with KAL=6.5 in place.
            emit k->ComboBox4->activated(2);
            EXPECT_EQ(k->Label8->text(), "SCH=GK10;KAL=6.5;SSC=1;SZI=10;SGE=40;DRT=RWK;");
            // "Kein Scheibenaufdruck" ticked: the imprint box and "Teiler nur markieren" stay.
            EXPECT_EQ(k->CheckBox1->text(), "Kein Scheibenaufdruck");
            // Ticking the box inserts "KSD;" into the command before the DRT item.
            k->CheckBox1->click();
            EXPECT_TRUE(k->Edit2->isVisible());
            EXPECT_TRUE(k->CheckBox2->isVisible());
            EXPECT_TRUE(k->Label8->text().contains("KSD;"));
            // The imprint box does not reach the record.
            k->Edit2->setFocus();
            QTest::keyClicks(k->Edit2, "X");
            emit k->Edit2->editingFinished();
            // The typed "X" is not taken, and Aufdruck stays "RWK".
            EXPECT_EQ(k->Einstellung().Aufdruck, "RWK");
            EXPECT_TRUE(k->Label8->text().endsWith("KSD;DRT=RWK;"));
            k->reject();   // the record counts whichever button closed it
        });
        e.KalvoEinstellung->trigger();
        // The reminder comes after the dialog closes, even though it was rejected.
        EXPECT_EQ(meldungen.texts, QStringList({"Nehmen Sie die Einstellungen auch auf Ihrem Ringlesegerät vor."}));
        EXPECT_TRUE(e.Editor().Geaendert) << "the string changed while the dialog was open";
        EXPECT_EQ(e.Editor().Mannschaft.Einstellkommando, "SCH=GK10;KAL=6.5;SSC=1;SZI=10;SGE=40;KSD;DRT=RWK;");

        // Opened again: the reminder again; an unchanged string leaves the team unchanged.
        e.Speichern1->trigger();
        ASSERT_FALSE(e.Editor().Geaendert);
        BeiNaechstemDialog([&](QWidget *w) {
            auto *k = liga_test::Als<TFormKalvoeinstellung>(w);
            // Reopening reads KAL=6.5 back as combo index 2 and KSD as the ticked box.
            EXPECT_EQ(k->ComboBox4->currentIndex(), 2);
            EXPECT_TRUE(k->CheckBox1->isChecked()) << "KSD is read back";
            k->OK->click();
        });
        e.KalvoEinstellung->trigger();
        // The reminder appears once per opening, so there are now two.
        EXPECT_EQ(meldungen.texts.size(), 2);
        EXPECT_EQ(meldungen.texts.last(), "Nehmen Sie die Einstellungen auch auf Ihrem Ringlesegerät vor.");
        EXPECT_FALSE(e.Editor().Geaendert);
    });
    // The file holds the command as built while the dialog was open the first time.
    EXPECT_TRUE(Inhalt().contains("Kalvo=SCH=GK10;KAL=6.5;SSC=1;SZI=10;SGE=40;KSD;DRT=RWK;\r\n"));
}
