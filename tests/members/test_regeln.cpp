// Rules of the main window: history, sort state, payment controls, amounts.
#include "members/mgregeln.h"
#include "mgfixture.h"

using namespace orvo;

namespace {

std::vector<int> Tags(const TMitgliederHistorie &h)
{
    // Collects the member number (`Tag`) of each entry, in the order in which the history keeps
    // them, newest first.
    std::vector<int> t;
    for (const auto &e : h.Eintraege())
        t.push_back(e.Tag);
    return t;
}

} // namespace

TEST(Historie, ElevenVisitsKeepTheTenNewestNewestFirst)
{
    TMitgliederHistorie h;
    for (int nr = 1; nr <= 11; ++nr)
        h.Hinzufuegen(QStringLiteral("Name%1").arg(nr), "Vor", nr);
    // Eleven visits exceed the kept ten, so member 1, the oldest, falls out. The caption reads
    // "Name, Vorname".
    EXPECT_EQ(Tags(h), (std::vector<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    EXPECT_EQ(h.Eintraege().front().Caption, "Name11, Vor");
}

TEST(Historie, ZurueckGoesToTheMembersVisitedBefore)
{
    // Visits on "Einzeldaten" add the member shown; each move there adds again.
    struct Schritt {
        const char *was;
        int aktuell;           // member shown before the press
        std::optional<int> ziel;
        std::vector<int> danach;  // after the move (re-added when on "Einzeldaten")
        bool einzeldaten;
    };
    TMitgliederHistorie h;
    for (int nr : {1, 2, 3, 4})
        h.Hinzufuegen("N", "V", nr);
    const Schritt schritte[] = {
        {"first press on Einzeldaten shows the one before", 4, 3, {3, 2, 1}, true},
        {"second press", 3, 2, {2, 1}, true},
        {"from a list tab the move adds nothing", 2, 1, {}, false},
        {"nothing left", 1, std::nullopt, {}, false},
    };
    for (const Schritt &s : schritte) {
        // Trace of the steps from history {4,3,2,1}. The first `Zurueck(4)` skips the shown newest
        // entry 4, returns 3 and removes both; re-adding 3 gives {3,2,1}. `Zurueck(3)` gives 2 and
        // leaves {1}, and re-adding gives {2,1}. `Zurueck(2)` gives 1 and leaves nothing.
        // `Zurueck(1)` then finds nothing.
        const auto ziel = h.Zurueck(s.aktuell);
        EXPECT_EQ(ziel, s.ziel) << s.was;
        if (ziel && s.einzeldaten)
            h.Hinzufuegen("N", "V", *ziel);
        EXPECT_EQ(Tags(h), s.danach) << s.was;
    }
}

TEST(Historie, ZurueckFromAListTabGoesToTheLastMemberSeenOnEinzeldaten)
{
    TMitgliederHistorie h;
    for (int nr : {5, 6, 7})
        h.Hinzufuegen("N", "V", nr);
    // On the list the user moved to member 40; history is untouched there.
    EXPECT_TRUE(h.ZurueckMoeglich(40));
    // Member 40 is not the newest entry, so nothing is skipped: the newest entry, 7, is returned
    // and removed, leaving {6,5}.
    EXPECT_EQ(h.Zurueck(40), 7);
    EXPECT_EQ(Tags(h), (std::vector<int>{6, 5}));
    EXPECT_FALSE(TMitgliederHistorie().ZurueckMoeglich(1));
}

TEST(Sortierung, SameTitleTogglesAnotherKeepsTheDirection)
{
    TSortZustand s;
    const struct {
        const char *feld;
        bool absteigend;
    } klicks[] = {{"MName", false}, {"MName", true}, {"Ort", true}, {"Ort", false}, {"ort", true}, {"MG_Nr", true}};
    // Trace of the clicks. MName starts ascending, and a second MName click turns it descending.
    // Ort keeps descending, and a second Ort click turns it ascending. "ort" counts as the same
    // title, ignoring case, and toggles to descending while `Feld` takes the new spelling. MG_Nr
    // keeps descending.
    for (const auto &k : klicks) {
        s.Klick(QString::fromLatin1(k.feld));
        EXPECT_EQ(s.Absteigend(), k.absteigend) << k.feld;
        EXPECT_EQ(s.Feld(), QString::fromLatin1(k.feld));
    }
}

TEST(Zahlweise, VisibilityOfPaymentModeAndBankPanel)
{
    struct Fall {
        const char *zusammen;
        const char *zahlweise;
        std::optional<TZahlungsAnzeige> erwartet;
    };
    const Fall faelle[] = {
        {"12", "Bankeinzug", TZahlungsAnzeige{true, true}},
        {" 12 ", "Rechnung", TZahlungsAnzeige{false, false}},
        {"0", "Bankeinzug", TZahlungsAnzeige{true, true}},
        {"0", "Rechnung", TZahlungsAnzeige{true, false}},
        {"", "Bankeinzug", TZahlungsAnzeige{true, true}},
        {"0", "", TZahlungsAnzeige{true, false}},
        {"zwölf", "Bankeinzug", std::nullopt},
        {"1,5", "Bankeinzug", std::nullopt},
    };
    // The text is trimmed, so " 12 " is read as 12. With a non-zero number, both flags are true
    // only for "Bankeinzug". With 0 or empty text, the first flag is always true and the second
    // only for "Bankeinzug". Text that is not a whole number, such as "zwölf" or "1,5", gives no
    // result.
    for (const Fall &f : faelle)
        EXPECT_EQ(UpdatePaymentControls(QString::fromUtf8(f.zusammen), QString::fromUtf8(f.zahlweise)), f.erwartet)
            << f.zusammen << " / " << f.zahlweise;
}

TEST(Betraege, CentsFromStoredValuesAndTypedText)
{
    // Cents are rounded half to even from the double. 0.285 is stored slightly below itself, so it
    // gives 28.4999… and then 28, while 0.125 is exact, so it gives 12.5 and then 12. An empty
    // value gives 0.
    EXPECT_EQ(CentAusWert(QVariant(12.5)), 1250);
    EXPECT_EQ(CentAusWert(QVariant(0.285)), 28);   // 28.499999... rounds down
    EXPECT_EQ(CentAusWert(QVariant(0.125)), 12);  // half to even
    EXPECT_EQ(CentAusWert(QVariant(19.99)), 1999);
    EXPECT_EQ(CentAusWert(QVariant()), 0);
    // The text uses a decimal comma, always two places, no thousands separator, a trailing " €"
    // and a leading minus.
    EXPECT_EQ(BetragText(1250), "12,50 €");
    EXPECT_EQ(BetragText(5), "0,05 €");
    EXPECT_EQ(BetragText(123456), "1234,56 €");
    EXPECT_EQ(BetragText(-300), "-3,00 €");
    // Parsing takes one decimal place or none, an optional " €", and a sign. Empty or non-number
    // text gives no value.
    EXPECT_EQ(BetragAusText("12,5"), 1250);
    EXPECT_EQ(BetragAusText("12,50 €"), 1250);
    EXPECT_EQ(BetragAusText("-3"), -300);
    EXPECT_EQ(BetragAusText("zwölf"), std::nullopt);
    EXPECT_EQ(BetragAusText(""), std::nullopt);
}
