// The registration desk by keyboard alone: pass number, member look-up,
// class, save; then the starter opened again by his start number and changed.
#include "regfixture.h"

#include "core/settings/setupdat.h"
#include "registration/fenster/clubs/formverein.h"
#include "registration/fenster/starter/anmeldesteuerung.h"
#include "registration/starter/dampasszugriff.h"
#include "shared/bank/blz.h"
#include "shared/bank/iban.h"
#include "support/vollerdatentraeger.h"
#include "platform/fenster/widgetdialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

#include <deque>

using orvo::MsgResult;
namespace db = orvo::db;

namespace {

// Runs `schritt` on the modal dialog as soon as it is shown.
std::unique_ptr<QObject> g_timerEltern;

void AmDialog(std::function<void(QWidget *)> schritt)
{
    auto *timer = new QTimer(g_timerEltern.get());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, schritt] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            schritt(w);
        }
    });
    timer->start();
}

// Types a number and a short name into the new-club dialog and leaves the
// short name for the long one.
void NeuenVereinTippen(orvo::TFormVnrNeu *neu, const char *nr, const char *kurz)
{
    neu->EditVnr->setFocus();
    QTest::keyClicks(neu->EditVnr, nr);
    neu->EditKurz->setFocus();
    QTest::keyClicks(neu->EditKurz, kurz);
    neu->EditLang->setFocus();
}

QWidget *Fokus(QWidget *fenster)
{
    QWidget *w = QApplication::focusWidget();
    return w ? w : fenster->focusWidget();
}

class FormStarteredt : public regtest::RegFixture {
protected:
    void SetUp() override
    {
        RegFixture::SetUp();
        g_timerEltern = std::make_unique<QObject>();
        setupdat.StartnummernModus = 0;
        setupdat.GeburtsdatumPflicht = "J";
        setupdat.VereinsMeisterschaft = "N";
        setupdat.GauMeisterschaft = "N";
        setupdat.Kirmofestmodus = false;
        setupdat.AktuellesSportjahr = 2026;
        orvo::TMitglied m;
        m.Passnr = "12300123";
        m.Nachname = "Maier";
        m.Vorname = "Karl";
        m.Ort = "Musterdorf";
        m.Vereinsnr = 123001;
        m.Geburtsdatum = QDate(1980, 5, 1);
        m.Geschlecht = 1;
        quelle.mitglieder[m.Passnr] = m;
    }
    void TearDown() override
    {
        g_timerEltern.reset();
        RegFixture::TearDown();
    }
    QVariant Spalte(int startnr, const QString &spalte)
    {
        return db::Wert(db(), "SELECT " + spalte + " FROM Starter WHERE Startnr = :s", {{":s", startnr}})
            .value_or(QVariant());
    }
    // The settings of the test's own event.
    orvo::TSetupdat setupdat;
    regtest::TTestQuelle quelle;
};

} // namespace

TEST_F(FormStarteredt, RegistersAStarterByKeyboardAlone)
{
    orvo::TAnmeldeSteuerung st([this] { return db(); }, setupdat, *meldungen);
    st.SetMitgliederZugriff(&quelle);
    st.SetKlassenBestimmung(orvo::KlassenBestimmungWettkampf([this] { return db(); }, setupdat));
    orvo::TFormStarteredt &form = st.Form();

    // Pass number typed into the pass-number dialog, Enter.
    AmDialog([](QWidget *dialog) {
        auto *passnr = qobject_cast<orvo::TFormPassnr *>(dialog);
        ASSERT_NE(passnr, nullptr);
        QTest::keyClicks(passnr->Edit1, "12300123x");
        EXPECT_EQ(passnr->Edit1->text(), "12300123") << "only digits, at most eight";
        QTest::keyClick(passnr->Edit1, Qt::Key_Return);
    });
    st.Neuanmeldung();
    ASSERT_TRUE(form.isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(form.EditStartnr->text(), "NEU");
    EXPECT_EQ(form.EditName->text(), "Maier");
    EXPECT_EQ(form.EditVName->text(), "SG Musterdorf");
    EXPECT_EQ(form.ComboBox1->currentText(), "M");
    EXPECT_EQ(form.ComboKlasse->currentText(), "AK") << "46 in the sport year 2026";
    EXPECT_EQ(Fokus(&form), form.EditVnr) << "a member found goes on at the club number";
    EXPECT_TRUE(form.Modified());

    // Up to the sex list, Enter on, F2 saves.
    QTest::keyClick(Fokus(&form), Qt::Key_Up);
    EXPECT_EQ(Fokus(&form), form.ComboKlasse);
    QTest::keyClick(Fokus(&form), Qt::Key_Up);
    EXPECT_EQ(Fokus(&form), form.ComboBox1);
    QTest::keyClick(Fokus(&form), Qt::Key_Return);
    EXPECT_EQ(Fokus(&form), form.ComboKlasse);
    QTest::keyClick(Fokus(&form), Qt::Key_F2);
    EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join('|').toStdString();
    EXPECT_EQ(form.EditStartnr->text(), "1");
    EXPECT_FALSE(form.Modified());
    EXPECT_EQ(form.LabelGespeichert->text(), "gespeichert");
    EXPECT_EQ(Spalte(1, "Passnr").toString(), "12300123");
    EXPECT_EQ(Spalte(1, "Nachname").toString(), "Maier");
    EXPECT_EQ(Spalte(1, "KLasse").toString(), "AK");
    EXPECT_EQ(Spalte(1, "Vereinsnr").toString(), "123001");
    EXPECT_EQ(Spalte(1, "M_W").toString(), "M");
    EXPECT_EQ(Spalte(1, "Geburtsdatum").toString(), "1980-05-01");
    EXPECT_EQ(Spalte(1, "mfachnr").toInt(), 1);

    // Ins: the next registration; the start number 1 opens the starter.
    AmDialog([](QWidget *dialog) {
        auto *passnr = qobject_cast<orvo::TFormPassnr *>(dialog);
        ASSERT_NE(passnr, nullptr);
        QTest::keyClicks(passnr->Edit1, "1");
        QTest::keyClick(passnr->Edit1, Qt::Key_Return);
    });
    QTest::keyClick(Fokus(&form), Qt::Key_Insert);
    ASSERT_TRUE(form.isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_TRUE(form.Saved());
    EXPECT_FALSE(form.Modified());
    EXPECT_EQ(form.EditStartnr->text(), "1");
    EXPECT_EQ(Fokus(&form), form.EditName) << Fokus(&form)->objectName().toStdString() << " " << (QApplication::focusWidget() ? "app" : "form");
    // Name, Vorname, LKZ, PLZ, Ort: the first change asks.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(Fokus(&form), Qt::Key_Down);
    ASSERT_EQ(Fokus(&form), form.EditOrt);
    QTest::keyClick(Fokus(&form), Qt::Key_A, Qt::ControlModifier);
    meldungen->Answer(MsgResult::Yes);
    QTest::keyClicks(Fokus(&form), "Neustadt");
    EXPECT_EQ(meldungen->texts,
              QStringList{"Achtung! Sie sind dabei, den gespeicherten Satz zu verändern! Wirklich ändern?"});
    EXPECT_TRUE(form.Modified());
    // Esc in another input restores what it held.
    QTest::keyClick(Fokus(&form), Qt::Key_Down);
    QTest::keyClicks(Fokus(&form), "Weg 1");
    QTest::keyClick(Fokus(&form), Qt::Key_Escape);
    EXPECT_EQ(form.EditAnsch->text(), "");
    QTest::keyClick(Fokus(&form), Qt::Key_F2);
    EXPECT_EQ(Spalte(1, "Ort").toString(), "Neustadt");
    EXPECT_EQ(db::Wert(db(), "SELECT count(*) FROM Starter")->toInt(), 1) << "an edit writes no new row";

    // Ins again, and Esc in the pass-number dialog ends the desk.
    AmDialog([](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QTest::keyClick(Fokus(&form), Qt::Key_Insert);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FormStarteredt, PasslessRegistrationOffersEarlierShooters)
{
    orvo::TAnmeldeSteuerung st([this] { return db(); }, setupdat, *meldungen);
    orvo::TFormStarteredt &form = st.Form();
    for (int runde = 0; runde < 2; ++runde) {
        AmDialog([](QWidget *dialog) {
            auto *passnr = qobject_cast<orvo::TFormPassnr *>(dialog);
            ASSERT_NE(passnr, nullptr);
            passnr->BtnOhne->click();
        });
        st.Neuanmeldung();
        ASSERT_TRUE(form.isVisible());
        EXPECT_TRUE(form.Passless());
        QTest::keyClicks(form.EditName, "Huber");
        QTest::keyClicks(form.EditGeb, "01051980");
        form.ComboBox1->setCurrentIndex(0);
        QTest::keyClicks(form.EditVnr, "123001");
        if (runde == 1) {
            // The earlier shooter is offered: Enter takes him.
            AmDialog([](QWidget *dialog) {
                auto *fremd = qobject_cast<orvo::TFormFremd *>(dialog);
                ASSERT_NE(fremd, nullptr);
                EXPECT_EQ(fremd->Grid->rowCount(), 1);
                fremd->Grid->setFocus();
                QTest::keyClick(fremd->Grid, Qt::Key_Return);
            });
            meldungen->Answer(MsgResult::Ok); // "startet bereits"
        }
        QTest::keyClick(form.EditVnr, Qt::Key_F2);
        EXPECT_FALSE(form.Modified()) << meldungen->texts.join('|').toStdString();
        EXPECT_EQ(form.EditPass->text(), "F1200001");
        form.hide();
    }
    EXPECT_EQ(Spalte(2, "Passnr").toString(), "F1200001");
    EXPECT_EQ(Spalte(2, "mfachnr").toInt(), 2);
}

TEST_F(FormStarteredt, ClubListSearchesAndPicksByKeyboard)
{
    orvo::TVereine vereine([this] { return db(); }, nullptr, *meldungen);
    orvo::TFormVerein liste(vereine, *meldungen);
    liste.PrepareClubSelection(2, QString(), false);
    AmDialog([&liste](QWidget *) {
        QTest::keyClicks(liste.EditVnr, "124");
        EXPECT_EQ(liste.SelectedClubNumber(), "124002");
        QTest::keyClicks(liste.EditSuch, "kk");
        EXPECT_EQ(liste.SelectedClubNumber(), "125003");
        QTest::keyClick(liste.EditSuch, Qt::Key_Return);
        QTest::keyClick(liste.Grid, Qt::Key_Return);
    });
    EXPECT_EQ(liste.exec(), QDialog::Accepted);
    EXPECT_EQ(liste.SelectedClubNumber(), "125003");
}

// Start-number mode 1: the weapon is chosen after the pass number; F4 copies
// the starter to the other active weapon.
TEST_F(FormStarteredt, WeaponChoiceAndDuplicateInModeOne)
{
    setupdat.StartnummernModus = 1;
    db::Ausfuehren(db(), "UPDATE DISZIP SET Aktiv = 0 WHERE Abkuerzung NOT IN ('LG', 'LP')");
    orvo::TAnmeldeSteuerung st([this] { return db(); }, setupdat, *meldungen);
    st.SetMitgliederZugriff(&quelle);
    orvo::TFormStarteredt &form = st.Form();
    AmDialog([](QWidget *dialog) {
        auto *passnr = qobject_cast<orvo::TFormPassnr *>(dialog);
        ASSERT_NE(passnr, nullptr);
        QTest::keyClicks(passnr->Edit1, "12300123");
        AmDialog([](QWidget *dialog) {
            auto *waffen = qobject_cast<orvo::TFormwaffeausw *>(dialog);
            ASSERT_NE(waffen, nullptr);
            ASSERT_EQ(waffen->Gruppe->buttons().size(), 2);
            // The arrow key moves to the next weapon only from the button
            // that holds the keyboard focus, and the dialog gets it when the
            // window system has made it the active window: wait for that
            // instead of depending on how fast it happens.
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            ASSERT_EQ(QApplication::focusWidget(), waffen->Gruppe->buttons().at(0));
            QTest::keyClick(waffen->Gruppe->buttons().at(0), Qt::Key_Down);
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        QTest::keyClick(passnr->Edit1, Qt::Key_Return);
    });
    st.Neuanmeldung();
    ASSERT_TRUE(form.isVisible());
    // F2 and F4 are keys of the window: they act once it is the active one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_TRUE(form.ComboWaffe->isVisible());
    EXPECT_EQ(form.ComboWaffe->currentText(), "LP");
    QTest::keyClick(form.EditVnr, Qt::Key_F2);
    EXPECT_EQ(Spalte(1, "Waffe").toString(), "LP");
    QTest::keyClick(form.EditName, Qt::Key_F4);
    EXPECT_EQ(meldungen->texts, QStringList{"Starter mit Waffe  \"LG\"  dupliziert"});
    EXPECT_EQ(form.EditStartnr->text(), "NEU");
    EXPECT_EQ(form.ComboWaffe->currentText(), "LG");
    EXPECT_EQ(form.EditName->text(), "Maier");
    QTest::keyClick(form.EditName, Qt::Key_F2);
    EXPECT_EQ(meldungen->texts.size(), 1) << "another weapon asks nothing";
    EXPECT_EQ(Spalte(2, "Waffe").toString(), "LG");
    EXPECT_EQ(Spalte(2, "Passnr").toString(), "12300123");
    EXPECT_EQ(Spalte(2, "mfachnr").toInt(), 2);
}

// A desk changes a starter's weapon while the shot entry stores his first
// results: what the desk checked before its question no longer holds when
// the answer comes, and the weapon stays with the results.
TEST_F(FormStarteredt, AWeaponChangeIsRefusedWhenResultsArriveWhileItsQuestionIsOpen)
{
    struct Meldungen : testing_support::ScriptedMessages {
        std::function<void()> beiFrage;
        MsgResult Show(const orvo::MessageRequest &r) override
        {
            if (r.text.startsWith("Waffe geändert! Wirklich") && beiFrage)
                beiFrage();
            return ScriptedMessages::Show(r);
        }
    } dialoge;
    dialoge.beiFrage = [this] { db::Ausfuehren(db(), "INSERT INTO Ergebnis (Startnr) VALUES (1)"); };
    setupdat.StartnummernModus = 1;
    db::Ausfuehren(db(), "UPDATE DISZIP SET Aktiv = 0 WHERE Abkuerzung NOT IN ('LG', 'LP')");
    db::Ausfuehren(db(), "INSERT INTO Starter (Startnr, Passnr, Nachname, Vorname, Vereinsnr, Waffe, M_W, "
                         "Geburtsdatum, KLasse, Erg_Heft) VALUES (1, '12300123', 'Maier', 'Karl', '123001', 'LG', 'M', "
                         "'1980-05-01', 'AK', 0)");
    orvo::TAnmeldeSteuerung st([this] { return db(); }, setupdat, dialoge);
    st.SetMitgliederZugriff(&quelle);
    orvo::TFormStarteredt &form = st.Form();
    AmDialog([](QWidget *dialog) {
        auto *passnr = qobject_cast<orvo::TFormPassnr *>(dialog);
        ASSERT_NE(passnr, nullptr);
        QTest::keyClicks(passnr->Edit1, "1");
        AmDialog([](QWidget *dialog) {
            ASSERT_NE(qobject_cast<orvo::TFormwaffeausw *>(dialog), nullptr);
            QTest::keyClick(dialog, Qt::Key_Return);   // the first weapon, LG
        });
        QTest::keyClick(passnr->Edit1, Qt::Key_Return);
    });
    st.Neuanmeldung();
    ASSERT_TRUE(form.isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(form.EditStartnr->text(), "1");
    ASSERT_EQ(form.ComboWaffe->currentText(), "LG");
    dialoge.Answer(MsgResult::Yes);   // the question before the first change
    form.ComboWaffe->setCurrentText("LP");
    dialoge.Answer(MsgResult::Yes);   // "Waffe geändert! Wirklich mit neuer Waffe speichern?"
    QTest::keyClick(form.EditName, Qt::Key_F2);
    EXPECT_TRUE(dialoge.texts.contains("Waffe geändert! Wirklich mit neuer Waffe speichern?"))
        << dialoge.texts.join('|').toStdString();
    EXPECT_EQ(dialoge.texts.back(), "Waffe geändert, jedoch Ergebnisse vorhanden!  Nicht möglich!");
    EXPECT_EQ(Spalte(1, "Waffe").toString(), "LG");
    form.hide();
}

// Festival mode with both championships: the panel, the championship groups,
// their switches and the Gau rule; bank data hidden by the setting.
TEST_F(FormStarteredt, FestivalModeChampionshipsAndSwitches)
{
    setupdat.Kirmofestmodus = true;
    setupdat.VereinsMeisterschaft = "J";
    setupdat.GauMeisterschaft = "J";
    setupdat.BankdatenAusblenden = "J";
    orvo::TAnmeldeSteuerung st([this] { return db(); }, setupdat, *meldungen);
    orvo::TFormStarteredt &form = st.Form();
    form.PrepareRegistration(false, true, QString(), "NEU", QString());
    form.show();
    EXPECT_TRUE(form.PanelFest->isVisible());
    EXPECT_FALSE(form.GroupBank->isVisible());
    EXPECT_TRUE(form.Edit1->isVisible());
    EXPECT_TRUE(form.Edit2->isVisible());
    EXPECT_FALSE(form.Edit2->isEnabled()) << "no club yet: no Gau championship";

    QTest::keyClicks(form.EditName, "Huber");
    QTest::keyClicks(form.EditGeb, "01051980");
    form.ComboBox1->setCurrentIndex(0);
    QTest::keyClicks(form.EditVnr, "124002");
    EXPECT_EQ(form.EditVName->text(), "SV Beispielstadt");
    EXPECT_TRUE(form.Edit2->isEnabled());
    form.Edit1->selectAll(); // as on entering the input
    QTest::keyClicks(form.Edit1, "j");
    EXPECT_EQ(form.Edit1->text(), "J");
    EXPECT_TRUE(form.GroupBox1->isVisible());
    EXPECT_EQ(form.EditVMsVnr->text(), "124002");
    form.RxSwitch1->click();
    EXPECT_EQ(form.RxSwitch1->text(), "Offene Klasse");
    EXPECT_EQ(form.CBKlVMs->currentText(), "S");
    EXPECT_FALSE(form.CBKlVMs->isEnabled());
    form.Edit2->selectAll();
    QTest::keyClicks(form.Edit2, "J");
    EXPECT_TRUE(form.GroupBox2->isVisible());
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.EditGauMsVnr->setFocus();
    form.EditGauMsVnr->selectAll();
    QTest::keyClicks(form.EditGauMsVnr, "987001");
    EXPECT_EQ(meldungen->texts, QStringList{"Für Gaumeisterschaft nur KVRB-Verein möglich!"});
    EXPECT_EQ(form.EditGauMsVnr->text(), "124002") << "the value on entry comes back";
    // Festival panel button saves.
    const auto knoepfe = form.PanelFest->findChildren<QPushButton *>();
    ASSERT_FALSE(knoepfe.isEmpty());
    EXPECT_EQ(knoepfe.front()->text(), "Speichern (F2)");
    knoepfe.front()->click();
    EXPECT_EQ(form.EditStartnr->text(), "1") << meldungen->texts.join('|').toStdString();
    EXPECT_EQ(Spalte(1, "VerMsVnr").toString(), "124002");
    EXPECT_EQ(Spalte(1, "Kl_Geb_Verein").toString(), "S");
    EXPECT_EQ(Spalte(1, "GauMsVnr").toString(), "124002");
    EXPECT_EQ(Spalte(1, "Passnr").toString(), "F1200001");
}

TEST_F(FormStarteredt, IbanInputIsColouredByItsCheck)
{
    orvo::TAnmeldeSteuerung st([this] { return db(); }, setupdat, *meldungen);
    orvo::TFormStarteredt &form = st.Form();
    form.PrepareRegistration(false, true, QString(), "NEU", QString());
    form.EditIban->setText("DE89370400440532013000");
    EXPECT_TRUE(form.EditIban->styleSheet().contains("white"));
    form.EditIban->setText("DE89370400440532013001");
    EXPECT_FALSE(form.EditIban->styleSheet().contains("white"));
}

namespace {

// One record of the bank-code file in its fixed columns.
QString BlzSatz(const QString &blz, const QString &ort, const QString &bic, const QString &regel)
{
    QString z(174, u' ');
    z.replace(0, 8, blz);
    z[8] = u'1';
    z.replace(67, 5, QStringLiteral("50447"));
    z.replace(72, ort.size(), ort);
    z.replace(107, 10, QStringLiteral("Testbank  "));
    z.replace(139, bic.size(), bic);
    z.replace(150, 2, QStringLiteral("09"));
    z.replace(168, 6, regel);
    return z;
}

} // namespace

// "BLZ+Kto -> IBAN + BIC" clicked in the form: the IBAN follows the bank's
// IBAN rule (a bank with a rule of its own gives a result marked for
// checking), a typed IBAN is replaced only when the user agrees, and an
// account number with letters is refused.
TEST_F(FormStarteredt, IbanButtonFollowsTheBankRuleAndAsksBeforeReplacing)
{
    const QString datei = testing_support::FreshFolder("blz") + "/blz.txt";
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((BlzSatz("37040044", "Köln", "COBADEFFXXX", "000000") + "\r\n" +
                 BlzSatz("50010517", "Frankfurt", "INGDDEFFXXX", "000503") + "\r\n")
                    .toLatin1());
    }
    ASSERT_TRUE(orvo::ImportBlzFile(db(), datei).Ok);

    struct Fall {
        const char *was;
        QString blz, konto, iban;
        std::optional<orvo::MsgResult> antwort;   // to the question whether to replace
        QString ibanDanach, bicDanach, meldung;
        const char *farbe;
    };
    const QString standard = "DE89370400440532013000";
    const QString eigeneRegel = orvo::MakeIban("50010517", "532013000");
    const std::vector<Fall> faelle = {
        {"standard rule", "37040044", "532013000", "", std::nullopt, standard, "COBADEFFXXX", "", "white"},
        {"bank with a rule of its own", "50010517", "532013000", "", std::nullopt, eigeneRegel, "INGDDEFFXXX",
         "IBAN-Regel 000503", "#ffff80"},
        {"typed IBAN kept", "37040044", "1234567", standard, orvo::MsgResult::No, standard, "COBADEFFXXX",
         "Die eingegebene IBAN DE89370400440532013000 durch die berechnete IBAN", "white"},
        {"typed IBAN replaced", "37040044", "532013000", "DE02120300000000202051", orvo::MsgResult::Yes, standard,
         "COBADEFFXXX", "Die eingegebene IBAN DE02120300000000202051", "white"},
        {"letters in the account number", "37040044", "xy53201300", "", std::nullopt, "", "",
         "Die Kontonummer \"xy53201300\" enthält andere Zeichen als Ziffern", ""},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.was);
        orvo::TAnmeldeSteuerung st([this] { return db(); }, setupdat, *meldungen);
        orvo::TFormStarteredt &form = st.Form();
        form.PrepareRegistration(false, true, QString(), "NEU", QString());
        form.show();
        form.EditBlz->setText(f.blz);
        form.EditKonto->setText(f.konto);
        form.EditIban->setText(f.iban);
        form.EditBIC->clear();
        meldungen->Reset();
        if (f.antwort)
            meldungen->Answer(*f.antwort);
        QTest::mouseClick(form.BtnIban, Qt::LeftButton);
        EXPECT_EQ(form.EditIban->text(), f.ibanDanach);
        EXPECT_EQ(form.EditBIC->text(), f.bicDanach);
        if (!QString(f.meldung).isEmpty()) {
            const QString alle = meldungen->texts.join(" | ");
            EXPECT_TRUE(alle.contains(f.meldung)) << alle.toStdString();
        }
        EXPECT_TRUE(form.EditIban->styleSheet().contains(f.farbe)) << form.EditIban->styleSheet().toStdString();
    }
}

// The take-over of all clubs through the club list's button on a disk that
// stops it half way (a file-size limit set after the database was
// prepared): each club goes in with a transaction of its own inside the
// take-over's, which skipped any failure of one club. Now the failure of the
// disk ends the take-over: the clubs deleted first are back, none of the new
// ones is stored, and the message says what happened and that nothing was
// changed.
TEST_F(FormStarteredt, TakeOverOfAllClubsThatTheDiskStopsChangesNothingAndSaysSo)
{
    regtest::TTestQuelle quelle;
    for (int i = 0; i < 4000; ++i)
        quelle.vereine[200000 + i] = {200000 + i, QStringLiteral("Schützenverein Langer Name Nummer %1 e.V.").arg(i),
                                      QStringLiteral("Verein %1").arg(i), QStringLiteral("SV Nummer %1").arg(i)};
    orvo::TVereine vereine([this] { return db(); }, &quelle, *meldungen);
    orvo::TFormVerein liste(vereine, *meldungen);
    liste.show();
    ASSERT_TRUE(liste.BtnUebernehmen->isEnabled());
    const QString bestand = "SELECT group_concat(Vereinsnr, ',') FROM (SELECT Vereinsnr FROM Verein ORDER BY 1)";
    const QString vorher = db::Wert(db(), bestand)->toString();
    // A small page cache makes the engine write while the clubs come, as a
    // longer list does.
    db::Ausfuehren(db(), "PRAGMA cache_size = 20");
    {
        const testing_support::TDateiGrenze grenze(QFileInfo(pfad).size() + 64 * 1024);
        AmDialog([](QWidget *dialog) {
            auto *frage = qobject_cast<orvo::TFormVnraskueb *>(dialog);
            ASSERT_NE(frage, nullptr);
            frage->Gruppe->button(2)->click();   // every club without starters deleted first
            frage->accept();
        });
        QTest::mouseClick(liste.BtnUebernehmen, Qt::LeftButton);
    }
    ASSERT_EQ(meldungen->texts.size(), 1) << meldungen->texts.join('|').toStdString();
    EXPECT_TRUE(meldungen->texts[0].startsWith(
        QStringLiteral("Die Datenbank \"%1\" konnte nicht gelesen oder geschrieben werden").arg(pfad)))
        << meldungen->texts[0].toStdString();
    EXPECT_TRUE(meldungen->texts[0].endsWith("\nEs wurde nichts geändert.")) << meldungen->texts[0].toStdString();
    EXPECT_EQ(db::Wert(db(), bestand)->toString(), vorher);
    EXPECT_EQ(liste.Grid->rowCount(), 3) << "the list shows the clubs as they are";
}

TEST_F(FormStarteredt, ClubDialogProposesTheSearchNameAndChecksTheNumber)
{
    orvo::TVereine vereine([this] { return db(); }, nullptr, *meldungen);
    orvo::TFormVerein liste(vereine, *meldungen);
    liste.show();
    AmDialog([this](QWidget *dialog) {
        auto *neu = qobject_cast<orvo::TFormVnrNeu *>(dialog);
        ASSERT_NE(neu, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(neu));
        NeuenVereinTippen(neu, "1234", "SG Neudorf");
        EXPECT_EQ(neu->EditSuch->text(), "Neudorf");
        EXPECT_EQ(neu->EditLang->text(), "SG Neudorf");
        QTest::keyClick(neu->EditLang, Qt::Key_Return);
        EXPECT_EQ(meldungen->texts, QStringList{"Vereinsnummer muss 6-Stellig sein!"});
        EXPECT_TRUE(neu->isVisible());
        neu->EditVnr->setFocus();
        QTest::keyClicks(neu->EditVnr, "5");
        QTest::keyClick(neu->EditVnr, Qt::Key_Return);
    });
    liste.EditClub(true);
    EXPECT_EQ(db::Wert(db(), "SELECT KurzName || '|' || Suchname FROM Verein WHERE Vereinsnr = '012345'")
                  .value_or("-")
                  .toString(),
              "SG Neudorf|Neudorf");
    EXPECT_EQ(liste.SelectedClubNumber(), "012345") << "the list stands on the new club";
}

// A new club with the number of a stored one: a German message, the dialog
// stays open with what was typed, and a corrected number is stored; the
// stored club keeps its names.
TEST_F(FormStarteredt, ClubDialogRefusesANumberAlreadyTaken)
{
    orvo::TVereine vereine([this] { return db(); }, nullptr, *meldungen);
    orvo::TFormVerein liste(vereine, *meldungen);
    liste.show();
    AmDialog([this](QWidget *dialog) {
        auto *neu = qobject_cast<orvo::TFormVnrNeu *>(dialog);
        ASSERT_NE(neu, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(neu));
        NeuenVereinTippen(neu, "123001", "SV Doppelt");
        QTest::mouseClick(neu->BtnOk, Qt::LeftButton);
        EXPECT_EQ(meldungen->texts, QStringList{orvo::TVereine::NummerVergeben("123001")});
        EXPECT_TRUE(neu->isVisible()) << "the dialog stays open";
        EXPECT_EQ(neu->EditKurz->text(), "SV Doppelt") << "nothing typed is lost";
        EXPECT_EQ(QApplication::focusWidget(), neu->EditVnr);
        // The five-digit form of a stored number is the same club.
        neu->EditVnr->setText("23001");
        QTest::mouseClick(neu->BtnOk, Qt::LeftButton);
        EXPECT_EQ(meldungen->texts.size(), 1) << "023001 is free";
        EXPECT_FALSE(neu->isVisible());
    });
    liste.EditClub(true);
    EXPECT_EQ(db::Wert(db(), "SELECT KurzName FROM Verein WHERE Vereinsnr = '123001'").value_or("-").toString(),
              "SG Musterdorf");
    EXPECT_EQ(db::Wert(db(), "SELECT KurzName FROM Verein WHERE Vereinsnr = '023001'").value_or("-").toString(),
              "SV Doppelt");
    EXPECT_EQ(liste.SelectedClubNumber(), "023001");

    // Editing a stored club keeps its own number without the question.
    meldungen->texts.clear();
    AmDialog([](QWidget *dialog) {
        auto *bearbeiten = qobject_cast<orvo::TFormVnrNeu *>(dialog);
        ASSERT_NE(bearbeiten, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(bearbeiten));
        bearbeiten->EditKurz->setText("SV Einfach");
        QTest::mouseClick(bearbeiten->BtnOk, Qt::LeftButton);
    });
    liste.EditClub(false);
    EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join('|').toStdString();
    EXPECT_EQ(db::Wert(db(), "SELECT KurzName FROM Verein WHERE Vereinsnr = '023001'").value_or("-").toString(),
              "SV Einfach");
}

// A club the database refuses to store (here a rule of the table; a full or
// write-protected disk the same): the message, then the dialog again with
// what was typed, and the next OK stores it once the cause is gone.
TEST_F(FormStarteredt, AClubTheDatabaseRefusesKeepsWhatWasTyped)
{
    db::Ausfuehren(db(), "CREATE TEMP TRIGGER verein_gesperrt BEFORE INSERT ON Verein "
                         "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
    orvo::TVereine vereine([this] { return db(); }, nullptr, *meldungen);
    orvo::TFormVerein liste(vereine, *meldungen);
    liste.show();
    bool zweimal = false;
    AmDialog([this, &zweimal](QWidget *dialog) {
        auto *neu = qobject_cast<orvo::TFormVnrNeu *>(dialog);
        ASSERT_NE(neu, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(neu));
        NeuenVereinTippen(neu, "777001", "SV Gesperrt");
        AmDialog([this, &zweimal](QWidget *wieder) {
            auto *nochmal = qobject_cast<orvo::TFormVnrNeu *>(wieder);
            ASSERT_NE(nochmal, nullptr);
            zweimal = true;
            EXPECT_EQ(meldungen->texts.size(), 1);
            EXPECT_EQ(nochmal->EditVnr->text(), "777001");
            EXPECT_EQ(nochmal->EditKurz->text(), "SV Gesperrt") << "nothing typed is lost";
            db::Ausfuehren(db(), "DROP TRIGGER verein_gesperrt");
            QTest::mouseClick(nochmal->BtnOk, Qt::LeftButton);
        });
        QTest::mouseClick(neu->BtnOk, Qt::LeftButton);
    });
    liste.EditClub(true);
    EXPECT_TRUE(zweimal) << "the dialog opened again after the refused save";
    EXPECT_EQ(meldungen->texts.size(), 1) << meldungen->texts.join('|').toStdString();
    EXPECT_EQ(db::Wert(db(), "SELECT KurzName FROM Verein WHERE Vereinsnr = '777001'").value_or("-").toString(),
              "SV Gesperrt");
    EXPECT_EQ(liste.SelectedClubNumber(), "777001");
}

// Birth date and sex typed and left: the class is proposed; a member moved
// to a club he does not belong to is asked about.
TEST_F(FormStarteredt, ClassAndClubFollowTheInputsWhenLeft)
{
    orvo::TAnmeldeSteuerung st([this] { return db(); }, setupdat, *meldungen);
    st.SetMitgliederZugriff(&quelle);
    st.SetKlassenBestimmung(orvo::KlassenBestimmungWettkampf([this] { return db(); }, setupdat));
    orvo::TFormStarteredt &form = st.Form();
    form.PrepareRegistration(false, true, QString(), "NEU", QString());
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.ComboBox1->setCurrentIndex(-1);
    form.EditGeb->setFocus();
    QTest::keyClicks(form.EditGeb, "01052012");
    QTest::keyClick(form.EditGeb, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), form.ComboBox1);
    QTest::keyClick(form.ComboBox1, Qt::Key_Down); // changes the sex, stays
    ASSERT_EQ(QApplication::focusWidget(), form.ComboBox1);
    QTest::keyClick(form.ComboBox1, Qt::Key_Return);
    EXPECT_EQ(form.ComboKlasse->currentText(), "SCHW") << "a girl of 14 in 2026";
    // Another sex: the class differs, the form asks.
    form.ComboBox1->setFocus();
    form.ComboBox1->setCurrentIndex(1);
    meldungen->Answer(MsgResult::Yes);
    QTest::keyClick(form.ComboBox1, Qt::Key_Return);
    EXPECT_EQ(meldungen->texts, QStringList{"Klasse neu berechnen?"});
    EXPECT_EQ(form.ComboKlasse->currentText(), "SCHM");

    // A member's club changed to one he does not belong to.
    form.PrepareRegistration(false, false, "12300123", "NEU", QString());
    ASSERT_EQ(form.EditVnr->text(), "123001");
    form.EditVnr->setFocus();
    meldungen->texts.clear();
    form.EditVnr->selectAll();
    QTest::keyClicks(form.EditVnr, "124002");
    meldungen->Answer(MsgResult::No);
    QTest::keyClick(form.EditVnr, Qt::Key_Return);
    EXPECT_EQ(meldungen->texts, QStringList{"Schütze nicht startberechtigt für diesen Verein! Trotzdem übernehmen?"});
    EXPECT_EQ(form.EditVnr->text(), "123001");
}

// A click anywhere into the empty or half-filled birth date and typing
// fills the date from its first open place; a click onto a digit already
// there puts the cursor on it, to correct it.
TEST_F(FormStarteredt, ABirthDateTypedAfterAClickIntoTheFieldIsTaken)
{
    orvo::TAnmeldeSteuerung st([this] { return db(); }, setupdat, *meldungen);
    orvo::TFormStarteredt &form = st.Form();
    form.PrepareRegistration(false, true, QString(), "NEU", QString());
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QLineEdit *geb = form.EditGeb;
    const int y = geb->height() / 2;
    struct Fall {
        const char *vorher;
        int x;   // where the click lands: a fraction of the field's width
        const char *getippt;
        const char *nachher;
    };
    for (const Fall &f : {Fall{"", 50, "01051980", "01.05.1980"}, Fall{"", 95, "01051980", "01.05.1980"},
                          Fall{"0105", 80, "1980", "01.05.1980"}}) {
        geb->setText(QString::fromLatin1(f.vorher));
        form.EditName->setFocus();
        QTest::mouseClick(geb, Qt::LeftButton, Qt::NoModifier, QPoint(geb->width() * f.x / 100, y));
        ASSERT_EQ(QApplication::focusWidget(), geb);
        QTest::keyClicks(geb, QString::fromLatin1(f.getippt));
        EXPECT_EQ(geb->text(), QString::fromLatin1(f.nachher)) << "clicked at " << f.x << "% into \"" << f.vorher << '"';
    }
    // A digit already there: the click leaves the cursor in front of it.
    geb->setText("01051980");
    geb->setCursorPosition(6);
    const int vorDemJahr = geb->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    geb->setCursorPosition(10);
    QTest::mouseClick(geb, Qt::LeftButton, Qt::NoModifier, QPoint(vorDemJahr, y));
    EXPECT_EQ(geb->cursorPosition(), 6);
    form.hide();
}

// The club picker closed with OK but no club chosen (an empty list) leaves
// the club number as it was; a chosen club replaces it.
TEST_F(FormStarteredt, ClubPickerWithoutChoiceKeepsTheNumber)
{
    orvo::TAnmeldeSteuerung st([this] { return db(); }, setupdat, *meldungen);
    st.SetMitgliederZugriff(&quelle);
    std::optional<QString> antwort = QString();
    st.SetVereinWaehlen([&] { return antwort; });
    orvo::TFormStarteredt &form = st.Form();
    form.PrepareRegistration(false, false, "12300123", "NEU", QString());
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(form.EditVnr->text(), "123001");
    form.EditVnr->setFocus();
    QTest::keyClick(form.EditVnr, Qt::Key_F3);
    EXPECT_EQ(form.EditVnr->text(), "123001");
    antwort = QStringLiteral("124002");
    meldungen->Answer(MsgResult::Yes);
    QTest::keyClick(form.EditVnr, Qt::Key_F3);
    EXPECT_EQ(form.EditVnr->text(), "124002");
}

// F2 with the cursor still in "Vereinsnr.": the club number is made six
// digits, named, and the club championship follows it, as on leaving the
// input, before the starter is saved.
TEST_F(FormStarteredt, F2InTheClubNumberSavesWhatLeavingItMakes)
{
    Verein(QStringLiteral("012456"), QStringLiteral("SV Nullstadt"));
    setupdat.Kirmofestmodus = true;
    setupdat.VereinsMeisterschaft = "J";
    orvo::TAnmeldeSteuerung st([this] { return db(); }, setupdat, *meldungen);
    orvo::TFormStarteredt &form = st.Form();
    form.PrepareRegistration(false, true, QString(), "NEU", QString());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClicks(form.EditName, "Huber");
    QTest::keyClicks(form.EditGeb, "01051980");
    form.ComboBox1->setCurrentIndex(0);
    form.Edit1->selectAll();
    QTest::keyClicks(form.Edit1, "j");
    form.EditVnr->setFocus();
    QTest::keyClicks(form.EditVnr, "12456");
    ASSERT_EQ(QApplication::focusWidget(), form.EditVnr);
    QTest::keyClick(form.EditVnr, Qt::Key_F2);
    EXPECT_FALSE(form.Modified()) << meldungen->texts.join('|').toStdString();
    EXPECT_EQ(form.EditVnr->text(), "012456");
    EXPECT_EQ(form.EditVName->text(), "SV Nullstadt");
    EXPECT_EQ(form.EditVMsVnr->text(), "012456");
    const int startnr = form.EditStartnr->text().toInt();
    EXPECT_EQ(Spalte(startnr, "Vereinsnr").toString(), "012456");
    EXPECT_EQ(Spalte(startnr, "VerMsVnr").toString(), "012456");
}


namespace {

// The user at the program's own message boxes: every question is shown as
// the program shows it (a window that takes the focus while it is open) and
// answered with a mouse click on the scripted button (Yes when none is left).
// A question asked while another is still open is noted.
class TBenutzerAmBildschirm : public orvo::IUserDialogs {
public:
    orvo::MsgResult Show(const orvo::MessageRequest &r) override
    {
        texts << r.text;
        if (m_offen > 0)
            uebereinander << r.text;
        const orvo::MsgResult antwort = [this] {
            if (answers.empty())
                return MsgResult::Yes;
            const MsgResult a = answers.front();
            answers.pop_front();
            return a;
        }();
        auto *timer = new QTimer(&m_eltern);
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, antwort, text = r.text] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box->text() != text)
                return;
            const auto knopf = antwort == MsgResult::Yes ? QMessageBox::Yes
                             : antwort == MsgResult::No  ? QMessageBox::No
                                                         : QMessageBox::Ok;
            // A message without that button gets its first one.
            QAbstractButton *b = box->button(knopf);
            if (!b && !box->buttons().isEmpty())
                b = box->buttons().first();
            if (b) {
                timer->stop();
                timer->deleteLater();
                QTest::mouseClick(b, Qt::LeftButton);
            }
        });
        timer->start();
        ++m_offen;
        const MsgResult ergebnis = m_echt.Show(r);
        --m_offen;
        // On a desktop the window beneath becomes active again when the
        // question closes; the test's screen leaves that to its user.
        if (m_fenster && !QApplication::activeWindow()) {
            m_fenster->activateWindow();
            (void)QTest::qWaitForWindowActive(m_fenster);
        }
        return ergebnis;
    }
    bool Input(const QString &, const QString &, QString &, bool) override { return false; }
    std::optional<QString> OpenFileName(const orvo::FileRequest &) override { return std::nullopt; }
    std::optional<QString> SaveFileName(const orvo::FileRequest &) override { return std::nullopt; }
    std::optional<QString> FolderName(const orvo::FileRequest &) override { return std::nullopt; }
    void ShowHelpTopic(const QString &) override {}

    void SetParent(QWidget *w)
    {
        m_fenster = w;
        m_echt.SetParent(w);
    }
    void Answer(MsgResult r) { answers.push_back(r); }

    QStringList texts;
    QStringList uebereinander;   // asked while another question was open
    std::deque<MsgResult> answers;

private:
    orvo::TWidgetDialogs m_echt;
    QWidget *m_fenster = nullptr;
    QObject m_eltern;
    int m_offen = 0;
};

const QString kAendern = QStringLiteral("Achtung! Sie sind dabei, den gespeicherten Satz zu verändern! Wirklich ändern?");
const QString kKlasse = QStringLiteral("Klasse neu berechnen?");

// The sex list's drop-down opened with a click; the user reads the entries
// before he clicks one (a click right after the opening one is the same
// click to the list).
void MitDerMausWaehlen(QComboBox *liste, const QString &eintrag)
{
    QTest::mouseClick(liste, Qt::LeftButton);
    QAbstractItemView *ansicht = liste->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ansicht->isVisible(); }));
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const int zeile = liste->findText(eintrag);
    ASSERT_GE(zeile, 0);
    const QRect feld = ansicht->visualRect(ansicht->model()->index(zeile, 0));
    QTest::mouseMove(ansicht->viewport(), feld.center());
    QTest::mouseClick(ansicht->viewport(), Qt::LeftButton, {}, feld.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ansicht->isVisible(); }));
}

} // namespace

// A starter stored as a man of the men's class SK whose sex is corrected
// to "W": however the sex is chosen (drop-down by mouse or keyboard, arrow
// key, mouse wheel) and however the list is left (a click into another
// input, Tab, F2, the "Speichern" button), the form first asks whether the
// stored row is to be changed and, once that is answered, whether the class
// is to be computed anew: stored as W with the women's class DK. The birth
// date typed anew is left the same ways. The questions come one at a time.
TEST_F(FormStarteredt, TheClassFollowsASexOrBirthDateHoweverChosenAndLeft)
{
    Starter(1, "12300123");
    TBenutzerAmBildschirm benutzer;
    orvo::TAnmeldeSteuerung st([this] { return db(); }, setupdat, benutzer);
    st.SetKlassenBestimmung(orvo::KlassenBestimmungWettkampf([this] { return db(); }, setupdat));
    orvo::TFormStarteredt &form = st.Form();
    benutzer.SetParent(&form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    auto *leiste = form.findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    ASSERT_NE(leiste, nullptr);
    QWidget *speichern = leiste->widgetForAction(form.ActSpeichern);
    ASSERT_NE(speichern, nullptr);

    struct Wahl {
        const char *name;
        std::function<void()> waehlen;
        const char *geschlecht, *klasse;
    };
    const Wahl wahlen[] = {
        {"drop-down by mouse", [&] { MitDerMausWaehlen(form.ComboBox1, "W"); }, "W", "DK"},
        {"drop-down by keyboard",
         [&] {
             QTest::mouseClick(form.ComboBox1, Qt::LeftButton);   // opens it; Escape closes it again
             ASSERT_TRUE(QTest::qWaitFor([&] { return form.ComboBox1->view()->isVisible(); }));
             QTest::keyClick(form.ComboBox1->view(), Qt::Key_Escape);
             ASSERT_TRUE(QTest::qWaitFor([&] { return !form.ComboBox1->view()->isVisible(); }));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
             ASSERT_TRUE(QTest::qWaitFor([&] { return form.ComboBox1->view()->isVisible(); }));
             QTest::keyClick(form.ComboBox1->view(), Qt::Key_Up);
             QTest::keyClick(form.ComboBox1->view(), Qt::Key_Return);
         },
         "W", "DK"},
        {"arrow key in the closed list",
         [&] {
             QTest::mouseClick(form.ComboBox1, Qt::LeftButton);
             ASSERT_TRUE(QTest::qWaitFor([&] { return form.ComboBox1->view()->isVisible(); }));
             QTest::keyClick(form.ComboBox1->view(), Qt::Key_Escape);
             ASSERT_TRUE(QTest::qWaitFor([&] { return !form.ComboBox1->view()->isVisible(); }));
             QTest::keyClick(form.ComboBox1, Qt::Key_Up);
         },
         "W", "DK"},
        {"mouse wheel over the list",
         [&] {
             const QPoint mitte = form.ComboBox1->rect().center();
             QWheelEvent rad(mitte, form.ComboBox1->mapToGlobal(mitte), QPoint(), QPoint(0, 120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(form.ComboBox1, &rad);
         },
         "W", "DK"},
        {"birth date typed",
         [&] {
             QTest::mouseClick(form.EditGeb, Qt::LeftButton);
             form.EditGeb->selectAll();
             QTest::keyClicks(form.EditGeb, "01052008");
         },
         "M", "JUNM"},
    };
    struct Verlassen {
        const char *name;
        std::function<void()> verlassen;
    };
    const Verlassen wege[] = {
        {"click into IBAN, Speichern",
         [&] {
             QTest::mouseClick(form.EditIban, Qt::LeftButton);
             QTest::mouseClick(speichern, Qt::LeftButton);
         }},
        {"Tab, Speichern",
         [&] {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             QTest::mouseClick(speichern, Qt::LeftButton);
         }},
        {"F2", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2); }},
        {"Speichern still in the list", [&] { QTest::mouseClick(speichern, Qt::LeftButton); }},
    };
    for (const Wahl &w : wahlen) {
        for (const Verlassen &v : wege) {
            SCOPED_TRACE(std::string(w.name) + ", " + v.name);
            db::Ausfuehren(db(), "UPDATE Starter SET M_W = 'M', KLasse = 'SK', Geburtsdatum = '1990-05-01'");
            ASSERT_TRUE(form.PrepareRegistration(true, false, QString(), "1", QString()));
            QTest::mouseClick(form.EditName, Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), form.EditName);
            benutzer.texts.clear();
            benutzer.uebereinander.clear();
            w.waehlen();
            v.verlassen();
            EXPECT_EQ(benutzer.texts, QStringList({kAendern, kKlasse}));
            EXPECT_TRUE(benutzer.uebereinander.isEmpty()) << benutzer.uebereinander.join(" | ").toStdString();
            EXPECT_FALSE(form.Modified());
            EXPECT_EQ(Spalte(1, "M_W").toString(), w.geschlecht);
            EXPECT_EQ(Spalte(1, "KLasse").toString(), w.klasse);
        }
    }
}

// The club number of a stored starter typed anew: the question whether the
// stored row is to be changed comes at the first key and leaves the input as
// typed; leaving it (a click, Tab, F2) asks about the member's club once.
TEST_F(FormStarteredt, AClubNumberTypedAnewIsCheckedWhenLeftNotWhenAsked)
{
    Starter(1, "12300123");
    TBenutzerAmBildschirm benutzer;
    orvo::TAnmeldeSteuerung st([this] { return db(); }, setupdat, benutzer);
    st.SetMitgliederZugriff(&quelle);
    orvo::TFormStarteredt &form = st.Form();
    benutzer.SetParent(&form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QWidget *speichern = form.findChild<QToolBar *>(QStringLiteral("ToolBar1"))->widgetForAction(form.ActSpeichern);
    const QString kFremd = QStringLiteral("Schütze nicht startberechtigt für diesen Verein! Trotzdem übernehmen?");
    const std::pair<const char *, std::function<void()>> wege[] = {
        {"click into IBAN, Speichern",
         [&] {
             QTest::mouseClick(form.EditIban, Qt::LeftButton);
             QTest::mouseClick(speichern, Qt::LeftButton);
         }},
        {"Tab, Speichern",
         [&] {
             QTest::keyClick(form.EditVnr, Qt::Key_Tab);
             QTest::mouseClick(speichern, Qt::LeftButton);
         }},
        {"F2", [&] { QTest::keyClick(form.EditVnr, Qt::Key_F2); }},
    };
    for (const auto &[name, verlassen] : wege) {
        SCOPED_TRACE(name);
        db::Ausfuehren(db(), "UPDATE Starter SET Vereinsnr = '123001', M_W = 'M', KLasse = 'SK', Geburtsdatum = '1990-05-01'");
        ASSERT_TRUE(form.PrepareRegistration(true, false, QString(), "1", QString()));
        QTest::mouseClick(form.EditVnr, Qt::LeftButton);
        form.EditVnr->selectAll();
        benutzer.texts.clear();
        benutzer.uebereinander.clear();
        QTest::keyClicks(form.EditVnr, "124002");
        EXPECT_EQ(form.EditVnr->text(), "124002");
        EXPECT_EQ(benutzer.texts, QStringList{kAendern});
        verlassen();
        EXPECT_EQ(benutzer.texts, QStringList({kAendern, kFremd}));
        EXPECT_TRUE(benutzer.uebereinander.isEmpty()) << benutzer.uebereinander.join(" | ").toStdString();
        EXPECT_FALSE(form.Modified());
        EXPECT_EQ(Spalte(1, "Vereinsnr").toString(), "124002");
    }
}
