// The settings form "Grundeinstellungen", opened from the frame's "Optionen".
#include "fenstertest.h"
#include "ligatest.h"
#include "league/fenster/programm/falkettprogramm.h"
#include "league/fenster/formsetup.h"
#include "league/fenster/mainform.h"
#include "serial/portfaelle.h"
#include "shared/serial/portnames.h"
#include "support/testsupport.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace orvo;
using namespace orvo::liga;
using liga_test::BeiNaechstemDialog;

namespace {

// `programm` is initialised from `ordner` and `dialoge`, which must stay declared above it because
// members are built in declaration order.
struct Einstellungsfenster : ::testing::Test {
    QString ordner = testing_support::FreshFolder("optionen");
    testing_support::ScriptedMessages dialoge;
    TFalkettProgramm programm{ordner, dialoge};

    void SetUp() override
    {
        programm.Start();
        // After Start, the colour choice is replaced by one that always returns RGB 1,2,3, so the
        // colour buttons need no real dialog; its packed value is 1 + 2*256 + 3*65536 = 197121.
        programm.FormsetupAuswertung()->FarbeWaehlen = [](const QColor &, QWidget *) -> std::optional<QColor> {
            return QColor(1, 2, 3);
        };
    }
    // Opens "Optionen" and runs `aktion` in the open form.
    void Optionen(const std::function<void(TFormsetupAuswertung &)> &aktion)
    {
        bool offen = false;
        // The watcher is armed before the trigger because the form opens modally and trigger
        // returns only once it is closed; a form the action leaves open is rejected.
        BeiNaechstemDialog([&](QWidget *w) {
            offen = true;
            auto *form = liga_test::Als<TFormsetupAuswertung>(w);
            ASSERT_NE(form, nullptr);
            aktion(*form);
            if (form->isVisible())
                form->reject();
        });
        programm.MainForm()->Optionen1->trigger();
        // Fails if no modal form appeared; an ASSERT inside the lambda only leaves the lambda.
        ASSERT_TRUE(offen);
    }
    // Returns an empty array while the settings file doesn't exist.
    QByteArray Datei() { return liga_test::Lesen(programm.EinstellungsDatei()); }
};

QTreeWidgetItem *Knoten(QTreeWidget *baum, const QString &text)
{
    // Exact, recursive match on the item text; the first hit is used, or null if there is none.
    const QList<QTreeWidgetItem *> treffer = baum->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return treffer.isEmpty() ? nullptr : treffer.first();
}

} // namespace

TEST_F(Einstellungsfenster, TreePagesHintsAndHelp)
{
    Optionen([&](TFormsetupAuswertung &f) {
        EXPECT_EQ(f.windowTitle(), "Grundeinstellungen");
        EXPECT_EQ(f.AktuelleSeite(), TFormsetupAuswertung::SeiteStart) << "opens on the empty start page";
        EXPECT_EQ(f.BitBtnUebernehmen->text(), "&Alles übenehmen");
        // Each case gives a tree text, its status bar hint (null means the hint isn't checked),
        // the page it selects and the help topic for the help button.
        const struct {
            const char *knoten;
            const char *hinweis;
            TFormsetupAuswertung::Seite seite;
            const char *hilfe;
        } faelle[] = {
            {"Drucken", "Druckereinstellung für Schussbilder und Diagramme", TFormsetupAuswertung::SeiteSchussbild,
             "Optionen_20"},
            {"Schußbilder", "Druckereinstellung für Schussbilder", TFormsetupAuswertung::SeiteSchussbild,
             "Optionen_20"},
            {"Diagramme", "Druckereinstellung für Diagramme", TFormsetupAuswertung::SeiteDiagramm, "Optionen_30"},
            {"Ringlesegerät", "Auswahl der Ringlesegeräte und der Com-Schnittstelle ",
             TFormsetupAuswertung::SeiteRinglesegeraet, "Optionen_40"},
            {"Verzeichnisse", "Pfadvorgaben", TFormsetupAuswertung::SeiteDaten, "Optionen_10"},
            {"Daten", "Pfadvorgabe für die Datenspeicherung", TFormsetupAuswertung::SeiteDaten, "Optionen_10"},
            {"E-Mail", nullptr, TFormsetupAuswertung::SeiteEmail, "Email_00010"},
            {"Heimverein", nullptr, TFormsetupAuswertung::SeiteVerein, "Optionen_10"},
        };
        for (const auto &fall : faelle) {
            QTreeWidgetItem *k = Knoten(f.TreeView1, QString::fromUtf8(fall.knoten));
            ASSERT_NE(k, nullptr) << fall.knoten;
            // Emitting itemEntered stands in for hovering the item, which should set the status
            // bar hint.
            emit f.TreeView1->itemEntered(k, 0);
            if (fall.hinweis) {
                EXPECT_EQ(f.StatusBar1->currentMessage(), QString::fromUtf8(fall.hinweis)) << fall.knoten;
            }
            f.TreeView1->setCurrentItem(k);
            EXPECT_EQ(f.AktuelleSeite(), fall.seite) << fall.knoten;
            // The help click is recorded by the scripted dialogs, so the last topic belongs to the
            // current page.
            f.BitBtnHilfe->click();
            EXPECT_EQ(dialoge.helpTopics.last(), fall.hilfe) << fall.knoten;
        }
    });
}

// Every control goes into the settings and the file; the colour samples
// open the colour choice from their button and from the sample itself.
TEST_F(Einstellungsfenster, TakeOverWritesEveryPage)
{
    // A pseudo-terminal pair gives a device path that really exists, so the port box accepts its
    // slave path.
    PtyPair leitung;
    ASSERT_TRUE(leitung.ok());
    Optionen([&](TFormsetupAuswertung &f) {
        // The controls show the defaults.
        EXPECT_EQ(f.Strichbreite->value(), 2);
        EXPECT_TRUE(f.CheckBoxDatum->isChecked());
        EXPECT_EQ(f.Geraete->checkedId(), 1);
        EXPECT_EQ(f.Geraete->button(5)->text(), "Kalvo KR40 Vers: vor 1.05.02 (TQ 600-Protokoll)");
        EXPECT_EQ(f.ComboComport->currentText(), "2");
        EXPECT_TRUE(f.EditEmpfaenger->text().endsWith("@example.org"));

        // With the replaced colour choice, both the button and a click on the sample itself set
        // 197121.
        f.ButtonSpiegel->click();
        EXPECT_EQ(f.ShapeSpiegel->Farbe(), 1 + 2 * 256 + 3 * 65536);
        emit f.ShapeBalken10->Geklickt();
        EXPECT_EQ(f.ShapeBalken10->Farbe(), 1 + 2 * 256 + 3 * 65536);
        // Line width goes from 2 to 3, the date box is unchecked, device 4 is chosen and 9600 baud
        // sets LangsameUebertragung to "J".
        f.Strichbreite->stepUp();
        f.CheckBoxDatum->click();
        f.Geraete->button(4)->click();
        f.ComboComport->setEditText(leitung.slavePath());
        f.CheckBox9600->click();
        f.EditEmpfaenger->setText("rwk@example.org");
        f.EditUserId->setText("verein");
        f.EditVereinsname->setText("SV Tell");
        f.EditVereinsnummer->setText("401001");
        // Taking over closes the form.
        f.BitBtnUebernehmen->click();
        EXPECT_FALSE(f.isVisible());
    });
    // The in-memory settings are checked first, then a fresh read of the file.
    const tSetupdaten &s = programm.Einstellungen();
    EXPECT_EQ(s.FarbeSpiegel, 1 + 2 * 256 + 3 * 65536);
    EXPECT_EQ(s.Strichbreite, 3);
    EXPECT_FALSE(s.DruckDatum);
    EXPECT_EQ(s.Geraetetyp, 4);
    EXPECT_EQ(s.Comport, leitung.slavePath());
    EXPECT_EQ(s.LangsameUebertragung, "J");
    EXPECT_EQ(s.Vereinsname, "SV Tell");
    const tSetupdaten gelesen = LoadLeagueSettings(programm.EinstellungsDatei());
    EXPECT_EQ(gelesen.FarbeBalken10, 1 + 2 * 256 + 3 * 65536);
    EXPECT_EQ(gelesen.Geraetetyp, 4);
    EXPECT_EQ(gelesen.EmailEmpfaenger, "rwk@example.org");
    EXPECT_EQ(gelesen.EmailBenutzer, "verein");
    EXPECT_EQ(gelesen.Vereinsnummer, "401001");
    // Device type 4 is expected in the file as Ringlesegeraete=RIKA with a CRLF line end.
    EXPECT_TRUE(Datei().contains("Ringlesegeraete=RIKA\r\n"));

    // The home club reaches the home-team editor.
    bool gesehen = false;
    // The club name taken over should appear in LabelVerein of the next modal window, opened from
    // Heimmannschaften.
    BeiNaechstemDialog([&](QWidget *w) {
        gesehen = true;
        EXPECT_EQ(w->findChild<QLabel *>("LabelVerein")->text(), "SV Tell");
        static_cast<QDialog *>(w)->reject();
    });
    programm.MainForm()->Heimmannschaften->trigger();
    EXPECT_TRUE(gesehen);
}

// The port on the machine page as Linux names it: a number of the box or a
// device of this computer (a pseudo-terminal and a link to one included) is
// stored; anything else is named in a message, the form stays open on that
// page and nothing is taken over, not even the other pages.
TEST_F(Einstellungsfenster, PortTypedOnTheMachinePageIsCheckedBeforeAnythingIsStored)
{
    PortFaelle faelle(testing_support::FreshFolder("optionen-ports"));
    ASSERT_TRUE(faelle.ok());
    // A case with an empty `gespeichert` must be rejected with `meldung`; otherwise `gespeichert`
    // is the stored form of the input.
    for (const TPortFall &fall : faelle.Faelle(kHoechsteComNummer)) {
        SCOPED_TRACE(fall.eingabe.toStdString());
        dialoge.Reset();
        // File and settings are captured before each case, so a rejection can be shown to change
        // nothing.
        const QByteArray vorher = Datei();
        const tSetupdaten alt = programm.Einstellungen();
        Optionen([&](TFormsetupAuswertung &f) {
            // An e-mail change on another page proves that a rejected port blocks the whole
            // take-over.
            f.TreeView1->setCurrentItem(Knoten(f.TreeView1, "E-Mail"));
            f.EditSender->setText("neu@example.org");
            f.TreeView1->setCurrentItem(Knoten(f.TreeView1, "Ringlesegerät"));
            QLineEdit *edit = f.ComboComport->lineEdit();
            // Clears and then types key by key, so the port is entered as a user would enter it.
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, fall.eingabe);
            f.BitBtnUebernehmen->click();
            if (fall.gespeichert.isEmpty()) {
                // Exactly one message per rejected port.
                ASSERT_EQ(dialoge.texts.size(), 1);
                EXPECT_TRUE(dialoge.texts[0].contains(fall.meldung)) << dialoge.texts[0].toStdString();
                EXPECT_TRUE(f.isVisible()) << "the form stays open";
                EXPECT_EQ(f.AktuelleSeite(), TFormsetupAuswertung::SeiteRinglesegeraet);
                EXPECT_EQ(f.ComboComport->currentText(), fall.eingabe) << "what was typed stays to be mended";
            } else {
                EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join(" | ").toStdString();
                EXPECT_FALSE(f.isVisible());
            }
        });
        if (fall.gespeichert.isEmpty()) {
            // The file must be unchanged byte for byte.
            EXPECT_EQ(Datei(), vorher) << "nothing in setupRW.ini";
            EXPECT_EQ(programm.Einstellungen().Comport, alt.Comport);
            EXPECT_EQ(programm.Einstellungen().EmailSender, alt.EmailSender);
            continue;
        }
        // The stored port is written with a CRLF line end.
        EXPECT_TRUE(Datei().contains("Comport=" + fall.gespeichert.toLocal8Bit() + "\r\n")) << Datei().toStdString();
        EXPECT_EQ(programm.Einstellungen().Comport, fall.gespeichert);
        EXPECT_EQ(LoadLeagueSettings(programm.EinstellungsDatei()).Comport, fall.gespeichert);
        // Opened again, the box shows the stored port.
        Optionen([&](TFormsetupAuswertung &f) { EXPECT_EQ(f.ComboComport->currentText(), fall.gespeichert); });
    }
}

// The port box shows a device path whole and offers the devices present
// before the port numbers.
TEST_F(Einstellungsfenster, PortBoxShowsAPathWholeAndOffersTheDevicesPresent)
{
    Optionen([&](TFormsetupAuswertung &f) {
        // Measured at the form's natural size; processEvents lets the layout settle before the
        // widths are read.
        f.resize(f.sizeHint());
        f.TreeView1->setCurrentItem(Knoten(f.TreeView1, "Ringlesegerät"));
        QApplication::processEvents();
        for (const QString &pfad : {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/pts/12"),
                                    QStringLiteral("/tmp/ringlesegeraet")}) {
            f.ComboComport->setEditText(pfad);
            QLineEdit *edit = f.ComboComport->lineEdit();
            // The edit must be at least as wide as the whole path plus 4 pixels.
            EXPECT_GE(edit->contentsRect().width(), edit->fontMetrics().horizontalAdvance(pfad) + 4)
                << pfad.toStdString();
        }
        // Devices come first, then the numbers from "1"; e.g. with two devices, item 2 is "1", and
        // the count is the number of devices plus kHoechsteComNummer.
        const QStringList geraete = VerfuegbareSchnittstellen();
        for (int i = 0; i < geraete.size(); ++i)
            EXPECT_EQ(f.ComboComport->itemText(i), geraete[i]);
        EXPECT_EQ(f.ComboComport->itemText(int(geraete.size())), "1");
        EXPECT_EQ(f.ComboComport->count(), geraete.size() + kHoechsteComNummer);
        // The form must fit a 1366-pixel-wide screen.
        EXPECT_LE(f.sizeHint().width(), 1366);
    });
}

TEST_F(Einstellungsfenster, CancelWritesNothingButTheShotValueSwitchStays)
{
    Optionen([&](TFormsetupAuswertung &f) {
        f.EditSender->setText("anders@example.org");
        ASSERT_TRUE(f.CheckBoxSchusswerte->isChecked());
        f.TreeView1->setCurrentItem(Knoten(f.TreeView1, "Diagramme"));
        EXPECT_TRUE(f.LabelSchusswert->isVisible());
        // The shot value switch hides its label and, unlike the other controls, takes effect
        // without a take-over.
        f.CheckBoxSchusswerte->click();
        EXPECT_FALSE(f.LabelSchusswert->isVisible());
        f.BitBtnAbbrechen->click();
    });
    // Cancelling in a fresh folder leaves no settings file at all.
    EXPECT_FALSE(QFile::exists(programm.EinstellungsDatei()));
    EXPECT_FALSE(programm.Einstellungen().Schusswerte) << "takes effect at once";
    EXPECT_TRUE(programm.Einstellungen().EmailSender.endsWith("@example.org"));
    EXPECT_NE(programm.Einstellungen().EmailSender, "anders@example.org");

    // Opened again, the controls show the settings object.
    Optionen([&](TFormsetupAuswertung &f) {
        // The reopened form reads the settings object, so the switch stays off and the cancelled
        // sender is gone.
        EXPECT_FALSE(f.CheckBoxSchusswerte->isChecked());
        EXPECT_NE(f.EditSender->text(), "anders@example.org");
    });
}

TEST_F(Einstellungsfenster, DataFolderIsStoredWhole)
{
    // A deep path of more than 80 characters, with spaces and an umlaut, is created so that it
    // exists.
    const QString tief = ordner + "/Rundenwettkämpfe Saison 2026-2027/Luftgewehr Kreisliga Nord/Heimwettkämpfe/daten";
    ASSERT_TRUE(QDir().mkpath(tief));
    ASSERT_GT(tief.size(), 80);
    // Set directly on the settings object, so the form must show and store it whole.
    programm.Einstellungen().DatenPfad = tief;
    Optionen([&](TFormsetupAuswertung &f) {
        EXPECT_EQ(f.LabelDatenpfad->text(), tief);
        f.BitBtnUebernehmen->click();
    });
    EXPECT_EQ(LoadLeagueSettings(programm.EinstellungsDatei()).DatenPfad, tief);

    // Choosing a folder in the list.
    programm.Einstellungen().DatenPfad.clear();
    Optionen([&](TFormsetupAuswertung &f) {
        EXPECT_EQ(f.LabelDatenpfad->text(), "Noch kein Ordner gewählt.");
        auto *modell = qobject_cast<QFileSystemModel *>(f.Verzeichnisse->model());
        ASSERT_NE(modell, nullptr);
        // Selecting the test folder in the file tree updates the label, and taking over stores
        // that folder.
        f.Verzeichnisse->setCurrentIndex(modell->index(ordner));
        EXPECT_EQ(f.LabelDatenpfad->text(), ordner);
        f.BitBtnUebernehmen->click();
    });
    EXPECT_EQ(LoadLeagueSettings(programm.EinstellungsDatei()).DatenPfad, ordner);
}
