// Printing in the member program, clicked in the real windows: the print
// drop-downs, the mandate entries, the mandate designs installed when the
// main window first shows, the rebooking with its list and the DTAUS display.
#include "core/fenster/reports/druckumgebung.h"
#include "members/dm.h"
#include "members/fenster/fmg.h"
#include "members/fenster/tftabelleneditor.h"
#include "members/mgdesigns.h"
#include "mgfixture.h"
#include "mgprogramm.h"
#include "platform/paths.h"
#include "platform/report/reportdocument.h"
#include "shared/fenster/dtaus/tformdtaus.h"
#include "support/namensfolge.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace orvo;

namespace {

// Presses the print button; the entries of the drop-down that opens are
// returned, the one with `waehlen` as caption is chosen.
QStringList Druckmenue(QToolButton *knopf, const QString &waehlen = QString())
{
    // The timer starts before the click so that it can fire inside the event loop the open
    // drop-down runs. It polls every 10 ms rather than firing once, because the popup can appear a
    // few ticks after the click. When no menu opens, `eintraege` comes back empty and `offen`
    // stays false.
    QStringList eintraege;
    bool offen = false;
    QTimer warten;
    warten.setInterval(10);
    QObject::connect(&warten, &QTimer::timeout, [&] {
        // Only a QMenu popup counts; any other popup, or none yet, leaves the timer polling.
        auto *menue = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menue)
            return;
        // Stopping the timer first keeps the handler from running a second time while the chosen
        // action works, which may open a preview or another popup.
        warten.stop();
        offen = true;
        QAction *gewaehlt = nullptr;
        for (QAction *a : menue->actions()) {
            eintraege << a->text();
            if (a->text() == waehlen)
                gewaehlt = a;
        }
        // The menu is closed before the chosen action is triggered, so the action runs with the
        // drop-down already gone; with no caption matching `waehlen`, only the captions are
        // collected.
        menue->close();
        if (gewaehlt)
            gewaehlt->trigger();
    });
    warten.start();
    // A null or hidden button is not clicked; the wait then runs out and the check below reports
    // the button's name, or "no button".
    if (knopf && knopf->isVisible())
        QTest::mouseClick(knopf, Qt::LeftButton, {}, QPoint(8, knopf->height() / 2));
    // At most 100 waits of 10 ms, about one second; the loop ends as soon as the handler has
    // stopped the timer.
    for (int i = 0; i < 100 && warten.isActive(); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(offen) << (knopf ? knopf->objectName().toStdString() : "no button");
    return eintraege;
}

// The text of the preview shown last.
QString Vorschau(mgtest::Programm &p)
{
    // An empty text comes back when no preview was shown or it holds no document, so a later
    // contains() fails instead of dereferencing null.
    TPreviewForm *form = p.reports.Druck().Fenster().LetzteVorschau();
    if (!form || !form->Model().Document())
        return {};
    return form->Model().Document()->TextLines().join('\n');
}

// Member 1 pays by direct debit ('B') with bank data, member 2 pays together with member 1, and
// each has one fee row (60 and 30). The print, mandate and rebooking tests below rely on these
// rows.
void Verein(const QSqlDatabase &db)
{
    mgtest::Mitglied(db, 1, "Müller", "Jörg");
    mgtest::Mitglied(db, 2, "Müller", "Jonas");
    db::Ausfuehren(db, "UPDATE Mitglieder SET Zahlweise = 'B', IBAN = 'DE09100100100000000002', BIC = 'PBNKDEFFXXX' "
                       "WHERE MG_Nr = 1");
    db::Ausfuehren(db, "UPDATE Mitglieder SET ZusammenmitMgNr = 1 WHERE MG_Nr = 2");
    db::Ausfuehren(db, "INSERT INTO Beitraege (MG_nr, Betrag, Bezeichnung) VALUES (1, 60, 'SV. MITGLIEDSBEITR.'), "
                       "(2, 30, 'JUGENDBEITRAG')");
}

} // namespace

// Every print drop-down of the main window lists the designs of its group;
// a choice shows the design's preview.
TEST(MitgliederDruck, PrintDropDownsOfTheMainWindow)
{
    // The database is filled by `Verein` before the main window shows.
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(&Verein));
    TFMG &fmg = *p.k.FMG;
    // Each case is the button's object name, the tab it sits on, the design to choose and a text
    // the preview must hold; head and "Personen" both print "Mitgliederliste" but are told apart
    // by the member named.
    const std::vector<std::tuple<QString, TFMG::Reiter, QString, QString>> faelle{
        {"DruckenKopf", TFMG::ReiterPersonen, "Mitgliederliste", "Müller, Jörg"},
        {"DruckenPersonen", TFMG::ReiterPersonen, "Mitgliederliste", "Müller, Jonas"},
        {"DruckenAbrechnung", TFMG::ReiterAbrechnung, "Beitragskonto", "JUGENDBEITRAG"},
        {"DruckenAktivitaeten", TFMG::ReiterAktivitaeten, "Aktivitätenliste", "Aktivitätenliste"},
        {"DruckenEhrungen", TFMG::ReiterEhrungen, "Ehrungsliste", "Ehrungsliste"},
    };
    // A print button without a case here makes the sizes differ and stops the test.
    ASSERT_EQ(fmg.Druckknoepfe().size(), faelle.size());
    for (const auto &[name, reiter, design, text] : faelle) {
        // The page "Einzeldaten" is shown before each tab, so that the button on it can be visible
        // and clickable.
        fmg.ZeigeSeite(TFMG::SeiteEinzeldaten);
        fmg.ZeigeReiter(reiter);
        auto *knopf = fmg.findChild<QToolButton *>(name);
        ASSERT_TRUE(knopf) << name.toStdString();
        EXPECT_TRUE(knopf->isVisible()) << name.toStdString();
        // The seeded database holds one design per group, so the drop-down must list exactly that
        // caption.
        EXPECT_EQ(Druckmenue(knopf, design), QStringList{design}) << name.toStdString();
        EXPECT_TRUE(Vorschau(p).contains(text)) << name.toStdString() << "\n" << Vorschau(p).toStdString();
    }
    EXPECT_TRUE(p.meldungen.texts.isEmpty()) << p.meldungen.texts.join('\n').toStdString();

    // A group without designs is told; the drop-down stays empty.
    db::Ausfuehren(p.k.Verbindung(), "DELETE FROM qrdesigns WHERE Gruppe = 'K_Ehrungen'");
    fmg.ZeigeReiter(TFMG::ReiterEhrungen);
    // `Druckmenue` still expects a drop-down to open, so the button must show an empty one rather
    // than none.
    EXPECT_TRUE(Druckmenue(fmg.findChild<QToolButton *>("DruckenEhrungen")).isEmpty());
    EXPECT_EQ(p.meldungen.texts,
              QStringList{"Fehler: Es ist keine Reportvorlage mit der Gruppenbezeichung \"K_Ehrungen\" vorhanden!"});
    // The registry is emptied at the end so that what this test stored does not reach the next
    // one.
    mgtest::RegistryLeeren();
}

// The member list printed from the head's drop-down stands in German
// alphabetical order (umlauts and ß with their base letters).
TEST(MitgliederDruck, ThePrintedMemberListStandsInGermanOrder)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen([](const QSqlDatabase &db) {
        // Every member gets the first name "Anna", so the pattern below finds one line per member
        // in the printed list.
        for (const auto &[nr, name] : testing_support::kNamenTabelle)
            mgtest::Mitglied(db, nr, name, QStringLiteral("Anna"));
    }));
    TFMG &fmg = *p.k.FMG;
    fmg.ZeigeSeite(TFMG::SeiteEinzeldaten);
    fmg.ZeigeReiter(TFMG::ReiterPersonen);
    Druckmenue(fmg.findChild<QToolButton *>("DruckenKopf"), "Mitgliederliste");
    // Each member's line begins with the number and holds "<name>, Anna".
    std::vector<int> gedruckt;
    // MultilineOption lets ^ match at each line start; leading blanks are allowed and the member
    // number is captured.
    const QRegularExpression zeile(QStringLiteral("^ *(\\d+) [^\\n]*, Anna"), QRegularExpression::MultilineOption);
    for (auto it = zeile.globalMatch(Vorschau(p)); it.hasNext();)
        gedruckt.push_back(it.next().captured(1).toInt());
    // The order is checked through the numbers: the captured sequence must equal the numbers in
    // their expected German order.
    EXPECT_EQ(gedruckt, testing_support::kNummernGeordnet) << Vorschau(p).toStdString();
    mgtest::RegistryLeeren();
}

// The editors of the small tables have their print drop-down too.
TEST(MitgliederDruck, PrintDropDownsOfTheTableEditors)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(&Verein));
    // Each case is the menu's object name, the entry that opens the editor and the design its
    // print drop-down must offer.
    const std::vector<std::tuple<QString, QString, QString>> faelle{
        {"MenueAbrechnung", mgmenue::Beitragsstufen, "Beitragsstufen"},
        {"", mgmenue::Klassen, "Klassen"},
        {"", mgmenue::Aktivitaeten, "Aktivitätsarten"},
        {"", mgmenue::Ehrungen, "Ehrungsarten"},
    };
    for (const auto &[menue, eintrag, design] : faelle) {
        QStringList gesehen;
        // The callback gets the window the entry opened, and the drop-down is clicked while that
        // window is still open.
        ASSERT_TRUE(mgtest::MenueKlicken(*p.k.FMG, menue, eintrag, nullptr, [&](QWidget *w) {
            auto *editor = qobject_cast<TFTabellenEditor *>(w);
            ASSERT_TRUE(editor);
            gesehen = Druckmenue(editor->DruckKnopf, design);
        })) << eintrag.toStdString();
        // Checked outside the callback: an ASSERT inside the lambda only leaves the lambda, not
        // the test.
        EXPECT_EQ(gesehen, QStringList{design}) << eintrag.toStdString();
        EXPECT_TRUE(Vorschau(p).contains(design)) << eintrag.toStdString();
    }
    EXPECT_TRUE(p.meldungen.texts.isEmpty()) << p.meldungen.texts.join('\n').toStdString();
    mgtest::RegistryLeeren();
}

TEST(MitgliederDruck, MandateEntriesShowTheirDesigns)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(&Verein));
    // With direct debit, the mandate preview carries the title and member 1's IBAN.
    ASSERT_TRUE(mgtest::MenueKlicken(*p.k.FMG, "MenueAbrechnung", mgmenue::SepaMandatBankeinzug));
    EXPECT_TRUE(Vorschau(p).contains("SEPA-Lastschriftmandat"));
    EXPECT_TRUE(Vorschau(p).contains("DE09100100100000000002"));
    // The mandate without direct debit shows member 2, who has no bank data of its own.
    ASSERT_TRUE(mgtest::MenueKlicken(*p.k.FMG, "MenueAbrechnung", mgmenue::SepaMandatOhneBankeinzug));
    EXPECT_TRUE(Vorschau(p).contains("Jonas"));
    EXPECT_TRUE(p.meldungen.texts.isEmpty()) << p.meldungen.texts.join('\n').toStdString();
    // With its design deleted, the entry reports the missing report by name instead of showing a
    // preview.
    db::Ausfuehren(p.k.Verbindung(), "DELETE FROM qrdesigns WHERE Bez = 'Sepa-Lastschriftmandat'");
    ASSERT_TRUE(mgtest::MenueKlicken(*p.k.FMG, "MenueAbrechnung", mgmenue::SepaMandatBankeinzug));
    EXPECT_EQ(p.meldungen.texts, QStringList{"Der Report \"Sepa-Lastschriftmandat\" wurde nicht gefunden!"});
    mgtest::RegistryLeeren();
}

// The first display installs a missing mandate design from its file in the
// suite folder; a missing file is told, the other design still comes.
TEST(MitgliederDruck, FirstDisplayInstallsMissingMandateDesigns)
{
    // Both design files are removed from the suite folder and only the one without direct debit is
    // copied back from the resources, so one design can be installed and the other's file is
    // missing.
    QFile::remove(SuiteFile(kDateiSepaMandat));
    QFile::remove(SuiteFile(kDateiSepaMandatOhneBE));
    ASSERT_TRUE(QFile::copy(":/mgreports/" + kDateiSepaMandatOhneBE, SuiteFile(kDateiSepaMandatOhneBE)));
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen([](const QSqlDatabase &db) {
        // The LIKE pattern deletes both mandate designs from the seeded database.
        db::Ausfuehren(db, "DELETE FROM qrdesigns WHERE Bez LIKE 'Sepa-Lastschriftmandat%'");
    }));
    // Pending events are processed so that work queued by the first show has run before the
    // database is checked.
    QApplication::processEvents();
    const QSqlDatabase db = p.k.Verbindung();
    EXPECT_FALSE(DesignMitTitel(db, kDesignSepaMandat));
    const auto ohne = DesignMitTitel(db, kDesignSepaMandatOhneBE);
    ASSERT_TRUE(ohne);
    // The installed design has the highest qrd_id, so it was newly inserted rather than left over.
    EXPECT_EQ(*ohne, db::Wert(db, "SELECT MAX(qrd_id) FROM qrdesigns")->toInt());
    EXPECT_EQ(db::Wert(db, "SELECT Gruppe FROM qrdesigns WHERE qrd_id = :id", {{":id", *ohne}})->toString(), "Sonstige");
    // The only message names the file that was skipped, in its full suite path.
    EXPECT_EQ(p.meldungen.texts, QStringList{"FEHLER! Reportfile " + SuiteFile(kDateiSepaMandat) + " ausgelassen"});
    // The copied file is removed so later tests do not find it installed.
    QFile::remove(SuiteFile(kDateiSepaMandatOhneBE));
    mgtest::RegistryLeeren();
}

TEST(MitgliederDruck, RebookingShowsItsListThenMoves)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(&Verein));
    // Two answers are queued for the first two messages; the third message is the result.
    p.meldungen.Answer(MsgResult::Ok);
    p.meldungen.Answer(MsgResult::Ok);
    ASSERT_TRUE(mgtest::MenueKlicken(*p.k.FMG, "MenueAbrechnung", mgmenue::Umbuchen));
    EXPECT_TRUE(Vorschau(p).contains("JUGENDBEITRAG")) << Vorschau(p).toStdString();
    ASSERT_EQ(p.meldungen.texts.size(), 3);
    EXPECT_EQ(p.meldungen.texts[2], "1 Beiträge wurden umgebucht.");
    // Member 2's fee now belongs to member 1, with whom member 2 pays.
    EXPECT_EQ(db::Wert(p.k.Verbindung(), "SELECT MG_nr FROM Beitraege WHERE Bezeichnung = 'JUGENDBEITRAG'")->toInt(), 1);
    mgtest::RegistryLeeren();
}

TEST(MitgliederDruck, DiskEntryShowsTheDtausFile)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(&Verein));
    const QString datei = testing_support::TestDataPath("dtaus/dtaus0_valid_header_checksum_and_transaction_ext");
    // The queued answer is the file name given to the input prompt the entry asks.
    p.meldungen.AnswerInput(datei);
    QString titel;
    // `titel` receives the title of the window the entry opened, or stays empty if none opens.
    ASSERT_TRUE(mgtest::MenueKlicken(*p.k.FMG, "MenueAbrechnung", mgmenue::DisketteEinlesen, &titel));
    EXPECT_EQ(titel, "DTAUS-Export");
    ASSERT_EQ(p.meldungen.prompts.size(), 1);
    // The prompt is recorded as caption and label joined by "|".
    EXPECT_EQ(p.meldungen.prompts.front(), "Datenträgeraustauch|Datei:");
    // Cancelled: nothing opens.
    p.meldungen.CancelInput();
    // Cleared so a title left from the first call cannot pass the check below.
    titel.clear();
    ASSERT_TRUE(mgtest::MenueKlicken(*p.k.FMG, "MenueAbrechnung", mgmenue::DisketteEinlesen, &titel));
    EXPECT_TRUE(titel.isEmpty());
    mgtest::RegistryLeeren();
}
