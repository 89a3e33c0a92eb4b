// Wiring of the shooting-type editor window.
#include "core/fenster/shootingtypes/tfschiessartdef.h"
#include "stfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <string_view>

using namespace orvo;

namespace {

// The shared fixture used as it is.
class Fenster : public SchiessartFixture {};

TEST_F(Fenster, UntouchedEditorClosesWithoutQuestion)
{
    const int id = NeueSchiessart("LG Auflage");
    Einfuegen("INSERT INTO WK_option (DP_id, Option, Wert_float) VALUES (:id, 'Preis', 2.5)", {{":id", id}});
    // The window gets a callable that returns the connection, not the connection itself.
    TFSchiessartDef fenster([this] { return db(); }, setupdat, *meldungen);
    ASSERT_TRUE(fenster.Laden(id));
    fenster.show();
    // A stored 2.5 is shown with a decimal comma and two places.
    EXPECT_EQ(fenster.Preis->text(), "2,50");
    EXPECT_TRUE(fenster.Ringart[1]->isChecked());
    fenster.close();
    // Loading must not count as a change, so closing asks nothing; the joined texts appear in the
    // failure output.
    EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join(" / ").toStdString();
}

// "Teilergrenze" and "Kaliber" are shown only where they apply, their
// captions with them (no caption stands without its field).
TEST_F(Fenster, HiddenFieldsTakeTheirCaptions)
{
    const int id = NeueSchiessart("LG Auflage");
    TFSchiessartDef fenster([this] { return db(); }, setupdat, *meldungen);
    ASSERT_TRUE(fenster.Laden(id));
    fenster.show();
    // Finds a label by its exact text, or returns null.
    auto beschriftung = [&fenster](const char *text) -> QLabel * {
        for (QLabel *l : fenster.findChildren<QLabel *>())
            if (l->text() == QString::fromUtf8(text))
                return l;
        return nullptr;
    };
    QLabel *grenze = beschriftung("Teilergrenze");
    QLabel *kaliber = beschriftung("Kaliber");
    ASSERT_TRUE(grenze && kaliber);
    // Off, on, off checks both directions and leaves the box as it started.
    for (bool teiler : {false, true, false}) {
        fenster.Teilermessung->setChecked(teiler);
        EXPECT_EQ(fenster.Teilergrenze->isHidden(), !teiler);
        EXPECT_EQ(grenze->isHidden(), !teiler) << "caption of a hidden field";
    }
    // Each target type is tried in turn; the caption must follow the Kaliber field, whichever way
    // that field goes.
    for (QRadioButton *typ : fenster.Scheibentyp) {
        SCOPED_TRACE(typ->text().toStdString());
        typ->click();
        EXPECT_EQ(kaliber->isHidden(), fenster.Kaliber->isHidden());
    }
    // The clicks changed the type, so closing may ask; Cancel is queued for that question.
    meldungen->Answer(MsgResult::Cancel);
    fenster.close();
}

TEST_F(Fenster, EditorWithEveryOptionKindClosesUntouchedWithoutQuestion)
{
    // "100m - 10kr." is a target type with a caliber, so the Kaliber field takes part.
    const int partner = NeueSchiessart("Partner", "100m - 10kr.");
    const int id = NeueSchiessart("Großkaliber", "100m - 10kr.");
    orvo::db::Ausfuehren(db(), "UPDATE Wettk SET Teilermessung = 'ZRBlattl', Teilergrenze = 500, Max_GSerien = 3, "
                               "Waffe = 'GK', ScheibenKZ = 'G' WHERE DP_ID = :id", {{":id", id}});
    // Each string is the value tail of one option row, in the order Wert_str, Wert_int,
    // Wert_float.
    for (const char *zeile : {"'T_Mark', 'J', NULL, NULL", "'Kaliber', 'Kal.357', 1, NULL", "'Klasse', 'SK', 10, NULL",
                              "'VKomb', 'keine', -1, NULL", "'Preis', NULL, NULL, 2.5", "'Nachkauf', NULL, 3, NULL"})
        Einfuegen(QStringLiteral("INSERT INTO WK_option (DP_id, Option, Wert_str, Wert_int, Wert_float) VALUES (:id, %1)")
                      .arg(QString::fromUtf8(zeile)),
                  {{":id", id}});
    // A combination row holds the partner's title in Wert_str and the partner's id in Wert_int.
    Einfuegen("INSERT INTO WK_option (DP_id, Option, Wert_str, Wert_int) VALUES (:id, 'ZKomb', 'Partner', :p)",
              {{":id", id}, {":p", partner}});
    TFSchiessartDef fenster([this] { return db(); }, setupdat, *meldungen);
    // A type loaded before leaves nothing behind in the controls.
    ASSERT_TRUE(fenster.Laden(partner));
    // The partner is loaded and its caliber changed first; the second load must overwrite all of
    // that.
    fenster.Kaliber->setCurrentIndex(3);
    ASSERT_TRUE(fenster.Laden(id));
    fenster.show();
    EXPECT_EQ(fenster.Kaliber->currentText(), "Kal.357");
    // The list holds one entry: the ZKomb partner only.
    EXPECT_EQ(fenster.KombListe[0]->count(), 1);
    fenster.close();
    // With every option kind loaded, closing still asks no question.
    EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join(" / ").toStdString();
}

TEST_F(Fenster, ChangedEditorAsksAndSavesOnOk)
{
    const int id = NeueSchiessart("LG Auflage");
    TFSchiessartDef fenster([this] { return db(); }, setupdat, *meldungen);
    ASSERT_TRUE(fenster.Laden(id));
    fenster.show();
    fenster.Waffe->setCurrentText("LGA");
    fenster.Teilermessung->setChecked(true);
    // Row 1 of the check list sums up the scoring; the 250 comes from the freshly made type, since
    // nothing sets a limit here.
    EXPECT_EQ(fenster.CheckListe->topLevelItem(1)->text(1), "Ring+Blattl (250T)");
    meldungen->Answer(MsgResult::Ok);
    fenster.close();
    ASSERT_EQ(meldungen->texts.size(), 1);
    EXPECT_TRUE(meldungen->texts.front().startsWith(QString::fromUtf8("Evtl. Änderungen")));
    // Ok on the question saves the weapon, and "RingBlattl" is stored for whole rings with Teiler.
    EXPECT_EQ(orvo::db::Wert(db(), "SELECT Waffe FROM Wettk WHERE DP_ID = :id", {{":id", id}})->toString(), "LGA");
    EXPECT_EQ(orvo::db::Wert(db(), "SELECT Teilermessung FROM Wettk WHERE DP_ID = :id", {{":id", id}})->toString(),
              "RingBlattl");
}

TEST_F(Fenster, RefusedSaveOnCloseKeepsTheWindowOpen)
{
    const int id = NeueSchiessart("LG Auflage");
    TFSchiessartDef fenster([this] { return db(); }, setupdat, *meldungen);
    ASSERT_TRUE(fenster.Laden(id));
    fenster.show();
    // The price is not a number: the save on close is refused, the window stays open and no option
    // row is written.
    fenster.Preis->setText("zwei");
    meldungen->Answer(MsgResult::Ok);
    fenster.close();
    EXPECT_TRUE(fenster.isVisible());
    EXPECT_TRUE(meldungen->texts.contains(QString::fromUtf8("Ungültiger Wert in Feld \"Preis\"")));
    EXPECT_EQ(Anzahl("SELECT count(*) FROM WK_option"), 0);
}

// A price is read by German rules: "1.000" is one thousand euros, never one.
TEST_F(Fenster, PriceWithThousandsPointIsOneThousand)
{
    const int id = NeueSchiessart("LG Auflage");
    // Each case holds the input, the value expected in the table (none if refused) and the text
    // shown after reloading.
    struct Fall { const char *eingabe; std::optional<double> gespeichert; const char *wieder; };
    // A point groups thousands and must be followed by three digits, so "1.00" is refused; a comma
    // starts at most two decimals, so "2,505" is refused; "1.000,50" gives 1000.5, which reloads
    // as "1000,50" without the point.
    for (const Fall &f : {Fall{"1.000", 1000.0, "1000,00"}, Fall{"1.000,50", 1000.5, "1000,50"},
                          Fall{"2,5", 2.5, "2,50"}, Fall{"1.00", std::nullopt, ""},
                          Fall{"2,505", std::nullopt, ""}}) {
        SCOPED_TRACE(f.eingabe);
        // Clears the price row left by the previous case.
        orvo::db::Ausfuehren(db(), "DELETE FROM WK_option");
        meldungen->texts.clear();
        {
            TFSchiessartDef fenster([this] { return db(); }, setupdat, *meldungen);
            ASSERT_TRUE(fenster.Laden(id));
            fenster.show();
            fenster.Preis->setText(QString::fromUtf8(f.eingabe));
            EXPECT_EQ(fenster.Speichern(), f.gespeichert.has_value());
            if (!f.gespeichert) {
                EXPECT_TRUE(meldungen->texts.contains(QString::fromUtf8("Ungültiger Wert in Feld \"Preis\"")));
                meldungen->Answer(MsgResult::Cancel);   // leave without saving
            }
        }
        // Wert holds no value when no row exists, which is what a refused price leaves.
        const auto preis = orvo::db::Wert(db(), "SELECT Wert_float FROM WK_option WHERE DP_id = :id AND Option = 'Preis'",
                                          {{":id", id}});
        EXPECT_EQ(preis.has_value(), f.gespeichert.has_value());
        if (f.gespeichert && preis) {
            EXPECT_DOUBLE_EQ(preis->toDouble(), *f.gespeichert);
        }
        TFSchiessartDef wieder([this] { return db(); }, setupdat, *meldungen);
        ASSERT_TRUE(wieder.Laden(id));
        EXPECT_EQ(wieder.Preis->text(), QString::fromUtf8(f.wieder));
    }
}

// A name and a weapon stored longer than their columns (set with the SQL
// console) are shown whole and saved as they are while unchanged; a weapon
// typed keeps to its column (a longer one is refused and nothing is saved).
TEST_F(Fenster, StoredTextsLongerThanTheirColumnsAreKeptUnlessChanged)
{
    const QString name = QStringLiteral("Luftgewehr Auflage Senioren Kreisklasse");
    // The name is longer than its column allows, as if it had been set from the SQL console.
    ASSERT_GT(name.size(), kBezeichnungLaenge);
    const int id = NeueSchiessart(name);
    struct Fall {
        const char *name;
        QString waffe;   // typed; empty: left as it was
        bool gespeichert;
        QString waffeDanach;
    };
    // "Luftgewehr" has 10 characters and a typed weapon may have at most 8: left alone it is saved
    // as it is, "LGA" fits, and "Luftpistole" is refused.
    const Fall faelle[] = {
        {"unverändert", {}, true, QStringLiteral("Luftgewehr")},
        {"Waffe geändert", QStringLiteral("LGA"), true, QStringLiteral("LGA")},
        {"Waffe zu lang", QStringLiteral("Luftpistole"), false, QStringLiteral("Luftgewehr")},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case starts from the same stored name and weapon, since an earlier case may have
        // changed the weapon.
        orvo::db::Ausfuehren(db(), "UPDATE Wettk SET Waffe = 'Luftgewehr', Bezeichnung = :n WHERE DP_ID = :id",
                             {{":n", name}, {":id", id}});
        meldungen->Reset();
        {
            TFSchiessartDef fenster([this] { return db(); }, setupdat, *meldungen);
            ASSERT_TRUE(fenster.Laden(id));
            fenster.show();
            EXPECT_EQ(fenster.Bezeichnung->text(), name) << "shown whole";
            if (!f.waffe.isEmpty())
                fenster.Waffe->setCurrentText(f.waffe);
            EXPECT_EQ(fenster.Speichern(), f.gespeichert) << meldungen->texts.join(" / ").toStdString();
            if (f.gespeichert) {
                EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join(" / ").toStdString();
            } else {
                EXPECT_TRUE(meldungen->texts.contains("Die Waffe darf höchstens 8 Zeichen lang sein."))
                    << meldungen->texts.join(" / ").toStdString();
                meldungen->Answer(MsgResult::Cancel);   // leave without saving
            }
        }
        EXPECT_EQ(orvo::db::Wert(db(), "SELECT Bezeichnung FROM Wettk WHERE DP_ID = :id", {{":id", id}})->toString(), name);
        EXPECT_EQ(orvo::db::Wert(db(), "SELECT Waffe FROM Wettk WHERE DP_ID = :id", {{":id", id}})->toString(),
                  f.waffeDanach);
        // An unchanged long name must not count as a new title, which would save a copy.
        EXPECT_EQ(Anzahl("SELECT count(*) FROM Wettk WHERE Bezeichnung LIKE 'Luftgewehr Auflage%'"), 1)
            << "no copy under another name";
    }
}

TEST_F(Fenster, CombinationPickerRebuildsTheList)
{
    const int partner = NeueSchiessart("Partner");
    const int id = NeueSchiessart("LG Auflage");
    TFSchiessartDef fenster([this] { return db(); }, setupdat, *meldungen);
    QString filter;
    // The picker gets the id list to fill, the target-type filter and one more string that is
    // unused here; returning true means the pick was confirmed.
    fenster.SetPartnerWahl([&](QList<int> &ids, const QString &typ, const QString &) {
        filter = typ;
        // 777 has no row, so only the partner reaches the list.
        ids = {partner, 777};
        return true;
    });
    ASSERT_TRUE(fenster.Laden(id));
    fenster.show();
    fenster.KombCheck[0]->click();   // grayed -> checked, empty list opens the picker
    EXPECT_EQ(filter, "LG 10er Band");
    ASSERT_EQ(fenster.KombListe[0]->count(), 1);
    EXPECT_EQ(fenster.KombListe[0]->item(0)->text(), "Partner");
    // Row 6 of the check list counts the combinations.
    EXPECT_EQ(fenster.CheckListe->topLevelItem(6)->text(1), "1 Kombinationen");
    ASSERT_TRUE(fenster.Speichern());
    // Optionen gives Option|Wert_str|Wert_int|Wert_float for each row, here the partner's title
    // and id.
    EXPECT_EQ(Optionen(id), QStringList{QString("ZKomb|Partner|%1|").arg(partner)});
}

// A wrong price or re-buy limit is reported once when the user leaves the
// field with Tab, although the message box takes the focus from the window
// while it is up (here: a window of its own that becomes active meanwhile);
// a field reports only its own fault.
TEST_F(Fenster, WrongFieldIsReportedOnceWhenLeftWithTab)
{
    // The message box of the real program: active while its message is up.
    struct MeldungMitFokus : testing_support::ScriptedMessages {
        // Shows a window of its own and makes it active before the scripted answer, taking the
        // focus from the editor while the message is up.
        orvo::MsgResult Show(const orvo::MessageRequest &request) override
        {
            QLineEdit box;
            box.show();
            box.activateWindow();
            box.setFocus();
            (void)QTest::qWaitForWindowActive(&box, 1000);
            // The scripted answer follows whether or not the wait saw that window become active.
            const orvo::MsgResult antwort = ScriptedMessages::Show(request);
            box.hide();
            return antwort;
        }
    };
    struct Fall { const char *feld; const char *eingabe; const char *meldung; };
    for (const Fall &f : {Fall{"Preis", "abc", "Ungültiger Wert in Feld \"Preis\""},
                          Fall{"Nachkauf", "2,5", "Ungültiger Wert in Feld \"Max. Nachkauf\""}}) {
        SCOPED_TRACE(f.feld);
        // Each case gets its own type and its own message box, so the texts start empty.
        const int id = NeueSchiessart(QStringLiteral("LG %1").arg(QString::fromUtf8(f.feld)));
        MeldungMitFokus box;
        TFSchiessartDef fenster([this] { return db(); }, setupdat, box);
        ASSERT_TRUE(fenster.Laden(id));
        fenster.show();
        fenster.activateWindow();
        // Keys reach the field only when its window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster));
        // The user goes to the title page and types into the field.
        QTreeWidgetItem *titel = fenster.CheckListe->topLevelItem(0);
        // A click on row 0 opens the page that holds Preis and Nachkauf.
        QTest::mouseClick(fenster.CheckListe->viewport(), Qt::LeftButton, {},
                          fenster.CheckListe->visualItemRect(titel).center());
        QLineEdit *feld = std::string_view(f.feld) == "Preis" ? fenster.Preis : fenster.Nachkauf;
        ASSERT_TRUE(feld->isVisible());
        feld->setFocus();
        QTest::keyClicks(feld, QString::fromUtf8(f.eingabe));
        QTest::keyClick(feld, Qt::Key_Tab);
        // Delivers the focus change, and the check it starts, before the messages are counted.
        QCoreApplication::processEvents();
        // Exactly one message, although the box's window takes the focus while it is up, so that
        // loss of focus must not report the fault again.
        EXPECT_EQ(box.texts, QStringList{QString::fromUtf8(f.meldung)});
        // Back in the field to mend it.
        EXPECT_EQ(fenster.focusWidget(), feld);
        // Cancel answers the save question asked on close.
        box.Answer(orvo::MsgResult::Cancel);   // leave without saving
        fenster.close();
    }
}

} // namespace
