// Clubs: names with the take-over from the member database, new, changed and
// deleted clubs, the take-over of all clubs.
#include "regfixture.h"

#include "core/database/datamodules.h"
#include "core/database/dmwk.h"
#include "registration/clubs/vereine.h"
#include "shared/kirmoconsts.h"

using orvo::MsgResult;
using orvo::TVereine;
using orvo::TVereinsdaten;
namespace db = orvo::db;

namespace {

// Three source clubs are set up with a purpose. 101005 is only in the source. 123001 has
// deliberately different data ("anders"), so a test can tell whether the stored row or the source
// wins. 23001 has only five digits and exercises the padding to six.
class Vereine : public regtest::RegFixture {
protected:
    void SetUp() override
    {
        RegFixture::SetUp();
        quelle.vereine[101005] = {101005, "Schützengesellschaft Altdorf 1850 e.V.", "Altdorf", "SG Altdorf"};
        quelle.vereine[123001] = {123001, "anders", "anders", "anders"};
        quelle.vereine[23001] = {23001, "Verein Null", "Null", "SV Null"};
        // The database is handed over as a lambda, so each TVereine call uses whatever db()
        // returns at that moment, also after the fixture's connection has been reopened.
        vereine = std::make_unique<TVereine>([this] { return db(); }, &quelle, *meldungen);
    }
    QString Kurz(const QString &nr)
    {
        // The number is compared as stored text, so "23001" and "023001" are different rows. A
        // missing row gives "-", which the assertions read as "not stored".
        return db::Wert(db(), "SELECT KurzName FROM Verein WHERE Vereinsnr = :n", {{":n", nr}}).value_or("-").toString();
    }
    regtest::TTestQuelle quelle;
    std::unique_ptr<TVereine> vereine;
};

} // namespace

TEST_F(Vereine, ClubNameTakesAMissingClubOverFromTheMemberDatabase)
{
    EXPECT_EQ(vereine->ClubName("123001"), "SG Musterdorf") << "the club table comes first";
    EXPECT_EQ(vereine->ClubName("101005"), "SG Altdorf");
    // The take-over of 101005 writes the source's short name, full name and search name into the
    // club table.
    EXPECT_EQ(Kurz("101005"), "SG Altdorf");
    EXPECT_EQ(db::Wert(db(), "SELECT Name || '|' || Suchname FROM Verein WHERE Vereinsnr = '101005'")->toString(),
              "Schützengesellschaft Altdorf 1850 e.V.|Altdorf");
    EXPECT_EQ(vereine->ClubName("23001"), "SV Null") << "padded to six digits";
    EXPECT_EQ(Kurz("023001"), "SV Null");
    // An unknown number yields the text "unbekannt" and leaves no row behind.
    EXPECT_EQ(vereine->ClubName("555555"), "unbekannt");
    EXPECT_EQ(Kurz("555555"), "-") << "an unknown club is not created";

    // With a null source the lookup still answers, and only with "unbekannt".
    TVereine ohneQuelle([this] { return db(); }, nullptr, *meldungen);
    EXPECT_EQ(ohneQuelle.ClubName("777777"), "unbekannt");

    // The row is removed first, so the next lookup would have to go to the source. With the
    // member-program layout it returns an empty name and stores nothing.
    db::Ausfuehren(db(), "DELETE FROM Verein WHERE Vereinsnr = '101005'");
    quelle.beschreibung = orvo::LayoutBeschreibung(orvo::TMitgliederLayout::Mitgliederprogramm);
    EXPECT_EQ(vereine->ClubName("101005"), "") << "member-number mode never asks the federation's club table";
    EXPECT_EQ(Kurz("101005"), "-");
}

TEST_F(Vereine, DialogRulesAndSearchNameProposal)
{
    struct Fall {
        QString nr, such, meldung, ergebnis;
    };
    // The order of the checks shows in the cases. Completeness comes first, and a search name of
    // one blank counts as empty. The length check comes next. A valid five-digit number is padded
    // in place, so "12345" becomes "012345".
    const std::vector<Fall> faelle = {
        {"", "x", "Bitte alle Felder ausfüllen!", ""},
        {"123456", " ", "Bitte alle Felder ausfüllen!", ""},
        {"1234", "x", "Vereinsnummer muss 6-Stellig sein!", ""},
        {"1234567", "x", "Vereinsnummer muss 6-Stellig sein!", ""},
        {"12345", "x", "", "012345"},
        {"123456", "x", "", "123456"},
    };
    for (const Fall &f : faelle) {
        TVereinsdaten d{f.nr, "k", "l", f.such};
        const auto m = TVereine::DialogPruefen(d);
        EXPECT_EQ(m.value_or(QString()), f.meldung) << f.nr.toStdString();
        // The number is only compared when the check passed, since only then does DialogPruefen
        // rewrite it.
        if (!m) {
            EXPECT_EQ(d.Vereinsnr, f.ergebnis);
        }
    }
    // These pairs are the proposal rule by example. A short leading word such as "SG" or "ABCD" is
    // dropped, but not the five-letter "ABCDE" and not the "SV" of "SV Ort". A long name is cut,
    // so "Schützenverein Musterdorf 1900" becomes its first 20 characters.
    const std::vector<std::pair<QString, QString>> namen = {
        {"SG Musterdorf", "Musterdorf"},
        {"ABCD Efgh", "Efgh"},
        {"ABCDE Fghij", "ABCDE Fghij"},
        {"SV Ort", "SV Ort"},
        {"Musterdorf", "Musterdorf"},
        {"Schützenverein Musterdorf 1900", "Schützenverein Muste"},
        {"KK Schützengesellschaft Oberunterdorf", "Schützengesellsch"},
    };
    for (const auto &[kurz, such] : namen)
        EXPECT_EQ(TVereine::SuchnameVorschlag(kurz), such) << kurz.toStdString();
}

// A new club's number is refused when a stored club has it, also when it is
// typed without its leading zero.
TEST_F(Vereine, NewNumberTakenAlready)
{
    // "12456" is refused like "012456", so the typed number is padded before the lookup. 124002 is
    // not created here and is refused because the fixture's database already holds it.
    Verein("012456", "SV Nullstadt");
    const std::vector<std::pair<QString, std::optional<QString>>> faelle = {
        {"012456", TVereine::NummerVergeben("012456")},
        {"12456", TVereine::NummerVergeben("012456")},
        {"012457", std::nullopt},
        {"124002", TVereine::NummerVergeben("124002")},
    };
    for (const auto &[nr, meldung] : faelle)
        EXPECT_EQ(vereine->NeueNummerPruefen(nr), meldung) << nr.toStdString();
}

TEST_F(Vereine, CreateEditAndDeleteWithStartersAndTeams)
{
    // With true, Speichern inserts, so a second insert of the same number throws TDatenbankFehler.
    // With false it updates the existing row.
    vereine->Speichern({"130001", "SV Neu", "Schützenverein Neu", "Neu"}, true);
    EXPECT_EQ(Kurz("130001"), "SV Neu");
    EXPECT_THROW(vereine->Speichern({"130001", "doppelt", "", "d"}, true), db::TDatenbankFehler);
    vereine->Speichern({"130001", "SV Neu 2", "Schützenverein Neu", "Neu"}, false);
    EXPECT_EQ(Kurz("130001"), "SV Neu 2");

    const auto liste = vereine->Liste(false);
    // Four clubs means the fixture's three plus 130001. Position finds the first entry whose
    // number, or with true its name, begins with the text, and "neu" matching "Neu" shows the name
    // search ignores case.
    ASSERT_EQ(liste.size(), 4u);
    EXPECT_EQ(TVereine::Position(liste, "12", false), 0);
    EXPECT_EQ(TVereine::Position(liste, "13", false), 3);
    EXPECT_EQ(TVereine::Position(liste, "neu", true), 3);
    EXPECT_FALSE(TVereine::Position(liste, "99", false));
    const auto nachName = vereine->Liste(true);
    EXPECT_EQ(nachName.front().Suchname, "KK Nirgendwo");

    // Deleting a club takes its starters (with results) and teams along,
    // after the confirmation.
    Starter(1, "12300001", "130001");
    Starter(2, "12300002", "123001");
    db::Ausfuehren(db(), "INSERT INTO Ergebnis (Startnr) VALUES (1)");
    db::Ausfuehren(db(), "INSERT INTO Mannschaft (Vereinsnr, name) VALUES ('130001', 'Neu I')");
    // The fixture's own connection is closed while the data module opens the file at pfad, and it
    // is reopened afterwards for the checks.
    verbindung.reset();
    {
        orvo::TDMWK dmwk(*meldungen);
        ASSERT_TRUE(dmwk.DatenbankOeffnen(pfad, true)) << dmwk.LetzterFehler().toStdString();
        orvo::TDam1 dam1(dmwk);
        // Answers are queued for the confirmation. Cancel makes VereinLoeschen return false. Ok
        // deletes. The two texts show one prompt per attempt.
        meldungen->Answer(MsgResult::Cancel);
        EXPECT_FALSE(dam1.VereinLoeschen("130001"));
        meldungen->Answer(MsgResult::Ok);
        EXPECT_TRUE(dam1.VereinLoeschen("130001"));
        EXPECT_EQ(meldungen->texts.size(), 2);
    }
    verbindung = std::make_unique<regtest::TVerbindung>(pfad);
    EXPECT_EQ(Kurz("130001"), "-");
    // Only starter 2 of club 123001 is left. Starter 1's result and the team of 130001 went with
    // the club.
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Starter"), 1);
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Ergebnis"), 0);
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Mannschaft"), 0);
}

TEST_F(Vereine, DeletingAllClubsAsksTwice)
{
    Starter(1, "12300001", "123001");
    // A No to the second question keeps all three clubs. The texts are cleared, so last() comes
    // from the successful run.
    meldungen->Answer(MsgResult::Yes);
    meldungen->Answer(MsgResult::No);
    EXPECT_FALSE(vereine->AlleLoeschen());
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Verein"), 3);
    meldungen->texts.clear();
    meldungen->Answer(MsgResult::Yes);
    meldungen->Answer(MsgResult::Yes);
    EXPECT_TRUE(vereine->AlleLoeschen());
    EXPECT_EQ(meldungen->texts.last(), "Alle Vereine und Starter gelöscht!");
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Verein"), 0);
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Starter"), 0);
}

TEST_F(Vereine, TakeOverOfAllClubsInItsThreeModes)
{
    Verein("013001", "Region mit Startern");
    Starter(1, "01300001", "013001");
    Starter(2, "12300002", "123001");
    struct Fall {
        int modus;
        std::vector<QString> weg;
    };
    // Clubs with starters (013001, 123001) stay in every mode. Mode 1 drops only the empty 012001.
    // Mode 2 also drops the other starterless clubs that are not in the source.
    const std::vector<Fall> faelle = {
        {0, {}},
        {1, {"012001"}},
        {2, {"012001", "124002", "125003"}},
    };
    for (const Fall &f : faelle) {
        // Clubs with starters stay; the others are laid out anew.
        db::Ausfuehren(db(), "DELETE FROM Verein WHERE Vereinsnr NOT IN ('013001', '123001')");
        Verein("012001", "Region leer");
        Verein("124002", "SV Beispielstadt");
        Verein("125003", "KK Nirgendwo");
        EXPECT_EQ(vereine->TakeOverClubs(f.modus), 2) << f.modus;
        for (const QString nr : {"013001", "123001", "101005", "023001", "012001", "124002", "125003"}) {
            const bool weg = std::find(f.weg.begin(), f.weg.end(), nr) != f.weg.end();
            EXPECT_EQ(Kurz(nr) == "-", weg) << f.modus << " " << nr.toStdString();
        }
        EXPECT_EQ(Kurz("123001"), "SG Musterdorf") << "a club present keeps its data";
    }
    // In the member-program mode the take-over asks nothing of the club table, returns 0 and
    // stores nothing.
    quelle.beschreibung = orvo::LayoutBeschreibung(orvo::TMitgliederLayout::Mitgliederprogramm);
    db::Ausfuehren(db(), "DELETE FROM Verein WHERE Vereinsnr = '101005'");
    EXPECT_EQ(vereine->TakeOverClubs(0), 0);
    EXPECT_EQ(Kurz("101005"), "-");
}
