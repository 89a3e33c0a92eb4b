// The sorting form's way to the result lists: "Ausdrucke" / "Ergebnisliste"
// and the print drop-down of "Vorschau".
#include "listenfixture.h"
#include "results/fenster/auswertung/tfsortieren.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

using namespace orvo;
using listentest::ListenFixture;

namespace {

// Returns the top-level item whose first column equals titel, or null. Callers that dereference it
// at once rely on the title existing.
QTreeWidgetItem *Eintrag(TFSortieren &f, const QString &titel)
{
    for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
        if (f.ListView1->topLevelItem(i)->text(0) == titel)
            return f.ListView1->topLevelItem(i);
    return nullptr;
}

void Nur(TFSortieren &f, const QString &titel)
{
    // Everything is unchecked first, so afterwards only the named item, if found, is checked.
    f.Alle(false);
    if (QTreeWidgetItem *item = Eintrag(f, titel))
        item->setCheckState(0, Qt::Checked);
}

// Runs the event loop until `fertig` or ten seconds have passed.
bool Warten(const std::function<bool()> &fertig)
{
    QElapsedTimer uhr;
    uhr.start();
    // Events are processed in slices of up to 20 ms. The last call reports the condition as it
    // stands after a timeout.
    while (!fertig() && uhr.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return fertig();
}

} // namespace

// "ZZ Ohne" (id 4) gets no print definition. The preview action and the Ausdrucke menu stay hidden
// until SetErgebnislisten supplies both callbacks.
TEST_F(ListenFixture, SortingFormOffersTheResultLists)
{
    db::Ausfuehren(db(), QStringLiteral("INSERT INTO Wettb_def (ID, Titel, Sortierung, mannschaft) VALUES (4, 'ZZ Ohne', 'ringe', 0)"));
    TFSortieren f([this] { return db(); }, setup, dialoge);
    EXPECT_FALSE(f.AVorschau->isVisible());
    EXPECT_FALSE(f.MenuAusdrucke->menuAction()->isVisible());

    std::vector<int> markiert;
    std::vector<int> vorschau;
    f.SetErgebnislisten([&markiert](const std::vector<int> &ids) { markiert = ids; },
                        [&vorschau](int wbdId) { vorschau.push_back(wbdId); });
    EXPECT_TRUE(f.AVorschau->isVisible());
    EXPECT_TRUE(f.MenuAusdrucke->menuAction()->isVisible());
    EXPECT_EQ(f.MenuAusdrucke->actions().size(), 1) << "only items that do something";
    f.RefreshExecute();
    f.show();

    // "Ergebnisliste": the checked disciplines.
    f.Alle(false);
    Eintrag(f, QStringLiteral("LP Meister"))->setCheckState(0, Qt::Checked);
    Eintrag(f, QStringLiteral("LG Auflage"))->setCheckState(0, Qt::Checked);
    f.Ergebnisliste1->trigger();
    // The two checked disciplines reach the first callback as ids 1 and 2.
    EXPECT_EQ(markiert, (std::vector<int>{1, 2}));

    // "Vorschau" with one definition: evaluated, then previewed at once; only
    // the first checked discipline stays checked.
    Nur(f, QStringLiteral("KK Blattl"));
    Eintrag(f, QStringLiteral("ZZ Ohne"))->setCheckState(0, Qt::Checked);
    f.VorschauKlick();
    ASSERT_TRUE(Warten([&] { return !vorschau.empty(); })) << dialoge.texts.join(u'\n').toStdString();
    EXPECT_EQ(vorschau, std::vector<int>{wbd["KK-L"]});
    EXPECT_EQ(Eintrag(f, QStringLiteral("ZZ Ohne"))->checkState(0), Qt::Unchecked);
    ASSERT_TRUE(Warten([&] { return !f.Laeuft(); }));

    // Several: the menu of the definitions; the one chosen is previewed.
    QStringList angeboten;
    // The timer checks every 20 ms for the popup, records its entries, then triggers the second
    // one (the certificate) and closes the popup.
    QTimer waechter;
    waechter.setInterval(20);
    QObject::connect(&waechter, &QTimer::timeout, [&] {
        if (f.PopupMenu1->isVisible()) {
            for (QAction *a : f.PopupMenu1->actions())
                angeboten << a->text();
            f.PopupMenu1->actions().at(1)->trigger();
            f.PopupMenu1->close();
        }
    });
    waechter.start();
    vorschau.clear();
    Nur(f, QStringLiteral("LG Auflage"));
    f.VorschauKlick();
    ASSERT_TRUE(Warten([&] { return !vorschau.empty(); }));
    waechter.stop();
    EXPECT_EQ(angeboten, (QStringList{"Liste: Ergebnis", "Urkunde: Urkunde", "Sonder Liste: Sonder"}));
    EXPECT_EQ(vorschau, std::vector<int>{wbd["LG-U"]});
    ASSERT_TRUE(Warten([&] { return !f.Laeuft(); }));

    // None: told.
    dialoge.texts.clear();
    // "ZZ Ohne" has no print definition, so kTextKeineDruckdefinition is shown.
    Nur(f, QStringLiteral("ZZ Ohne"));
    f.VorschauKlick();
    EXPECT_TRUE(Warten([&] { return dialoge.texts.contains(kTextKeineDruckdefinition); }))
        << dialoge.texts.join(u'\n').toStdString();
    ASSERT_TRUE(Warten([&] { return !f.Laeuft(); }));

    // Nothing checked and nothing selected.
    dialoge.texts.clear();
    f.Alle(false);
    f.ListView1->clearSelection();
    f.VorschauKlick();
    // With nothing checked and nothing selected, the message comes at once, without waiting.
    EXPECT_EQ(dialoge.texts, QStringList{kTextKeinEintrag});
}

// Each Typ letter gives a fixed prefix for the title, and a lower-case "l" is read like "L".
TEST(Druckdefinition, MenuTextsByType)
{
    const std::vector<std::pair<QString, QString>> faelle = {
        {"L", "Liste: T"}, {"U", "Urkunde: T"}, {"D", "Sonder Liste: T"},
        {"M", "Mann.Liste: T"}, {"N", "Mann.Urkunde: T"}, {"K", "Mann.Sonder Liste: T"}, {"l", "Liste: T"},
    };
    for (const auto &[typ, text] : faelle)
        EXPECT_EQ((TListenDefinition{1, typ, QStringLiteral("T")}.Text()), text) << typ.toStdString();
}
