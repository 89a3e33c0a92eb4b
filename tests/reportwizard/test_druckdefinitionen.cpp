// A discipline's print definitions and prizes: held in memory by the
// discipline editor, written in its one transaction.
#include "core/disciplines/disziplin.h"
#include "support/wettkfixture.h"

using namespace orvo;

TEST(PrintDefinitionRules, CaptionGivesTheTypeLetter)
{
    // Each caption maps to one type letter, with the "M." captions giving the team letters M, N
    // and K. "Preisgeld", a bare "M" and the empty caption all give an empty string.
    const std::pair<const char *, const char *> faelle[] = {
        {"Ergebnislisten", "L"},   {"Urkunden", "U"},   {"Sonderlisten", "D"}, {"M.Ergebnislisten", "M"},
        {"M.Urkunden", "N"},       {"M.Sonderlisten", "K"}, {"Preisgeld", ""}, {"M", ""}, {"", ""}};
    // The caption is streamed into the failure message, so a failing row names its own case.
    for (const auto &[caption, typ] : faelle)
        EXPECT_EQ(DruckTypVonBeschriftung(QString::fromUtf8(caption)), QString::fromLatin1(typ)) << caption;
}

TEST(PrintDefinitionRules, HintsHelpAndCountsPerType)
{
    // Each hint string holds two parts joined by '|'. The test compares the whole string, so both
    // parts and the separator must match.
    const struct {
        const char *typ, *neu, *hilfe;
    } faelle[] = {
        {"L", "neue Ergebnisliste|neue Ergebnisliste hinzufügen", "DDErgebnislisten"},
        {"U", "neue Urkunde|neue Urkunde hinzufügen", "DDUrkunden"},
        {"D", "neue Sonderliste|neue Sonderliste hinzufügen", "DDSonderlisten"},
        {"M", "neue Mannschafts-Ergebnisliste|neue Mannschafts-Ergebnisliste hinzufügen",
         "DDMannschaftsmodusErgebnisausdruck"},
        {"N", "neue Mannschafts-Urkunde|neue Mannschafts-Urkunde hinzufügen", "DDMannschaftsUrkunden"},
        {"K", "neue Mannschafts-Sonderliste|neue Mannschafts-Sonderliste hinzufügen", "DDMannschaftsSonderlisten"},
    };
    for (const auto &f : faelle) {
        // Only the new-hint and the help key are checked for all six types. The edit hint is
        // checked below for U and D alone.
        const TDruckTypTexte t = DruckTypTexte(QString::fromLatin1(f.typ));
        EXPECT_EQ(t.neuHinweis, QString::fromUtf8(f.neu)) << f.typ;
        EXPECT_EQ(t.hilfe, QString::fromLatin1(f.hilfe)) << f.typ;
    }
    EXPECT_EQ(DruckTypTexte(QStringLiteral("U")).bearbeitenHinweis, QStringLiteral("Urkunde bearbeiten|bestehende Urkunde abändern"));
    EXPECT_EQ(DruckTypTexte(QStringLiteral("D")).bearbeitenHinweis, QStringLiteral("Liste bearbeiten|bestehende Sonderliste abändern"));
    // Zero gives an empty string, one is spelled out as a word, and any larger count is written as
    // a number in front of "Einträge".
    EXPECT_EQ(DruckAnzahlText(0), QString());
    EXPECT_EQ(DruckAnzahlText(1), QStringLiteral("Ein Eintrag"));
    EXPECT_EQ(DruckAnzahlText(3), QStringLiteral("3 Einträge"));
}

TEST(PrintDefinitionRules, TemplateCategoryByTypeAndSortMode)
{
    const struct {
        const char *typ;
        int modus;
        const char *kategorie;   // nullptr: the filter stays as it was
    } faelle[] = {
        {"L", 0, "Ringe"},   {"L", 1, "Meister"},     {"L", 2, "Ringe"},   {"L", 3, "Blattl"},   {"L", 4, "Punkt"},
        {"L", 5, "Ring/Blattl"}, {"U", 6, "Ring/Blattl"}, {"D", 7, nullptr}, {"L", 8, nullptr},   {"M", 0, "MRinge"},
        {"M", 1, "MMeister"}, {"N", 2, nullptr},      {"K", 3, "MBlattl"}, {"M", 4, "MPunkt"},  {"M", 5, nullptr},
    };
    // Type L with modes 0 and 2 both give "Ringe", and team types get the same categories with an
    // "M" prefix. Mode 5 gives "Ring/Blattl" for L but nothing for M, and modes 7 and 8 leave the
    // filter unchanged.
    for (const auto &f : faelle) {
        const auto k = VorlagenKategorie(QString::fromLatin1(f.typ), f.modus);
        if (f.kategorie)
            EXPECT_EQ(k, std::optional<QString>(QString::fromLatin1(f.kategorie))) << f.typ << f.modus;
        else
            EXPECT_FALSE(k.has_value()) << f.typ << f.modus;
    }
    // D, K, N and U show every template, while the result lists L and M do not.
    for (const char *typ : {"D", "K", "N", "U"})
        EXPECT_TRUE(VorlagenAlleAnzeigen(QString::fromLatin1(typ)));
    for (const char *typ : {"L", "M"})
        EXPECT_FALSE(VorlagenAlleAnzeigen(QString::fromLatin1(typ)));
}

// The amount as stored: numbers as "#0.00" with a decimal comma, prizes in
// kind as typed (and no money prize).
TEST(PrizeRules, AmountsAreNormalised)
{
    // In "1.000,00" the point is dropped, giving "1000,00", but "12.5" is read as a decimal,
    // giving "12,50". " 3,333 " is trimmed and ends with two decimals, "3,33". The empty input is
    // stored as a money prize of "0,00".
    const struct {
        const char *eingabe, *gespeichert;
        bool geld;
    } faelle[] = {
        {"12,5", "12,50", true},         {"12.5", "12,50", true},   {"1.000,00", "1000,00", true},
        {"1.000", "1000,00", true},      {"7", "7,00", true},       {" 3,333 ", "3,33", true},
        {"Pokal", "Pokal", false},       {"12,5 €", "12,50", true}, {"1. Preis: Pokal", "1. Preis: Pokal", false},
        {"", "0,00", true},
        // Money written with its currency is money, not a prize in kind.
        {"50,-", "50,00", true},         {"50,- €", "50,00", true}, {"EUR 1.250,5", "1250,50", true},
        {"€50", "50,00", true},          {"20 euro", "20,00", true},
        {"Gutschein 50 €", "Gutschein 50 €", false}, {"50 € Gutschein", "50 € Gutschein", false},
    };
    // The message recorder collects the text of every dialog. The check after the loop proves that
    // no amount, of either kind, raises a dialog.
    testing_support::ScriptedMessages dialoge;
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.eingabe);
        // A fresh list for each case means every post lands in row 0 of an empty list.
        TPreisliste preise(dialoge);
        // The arguments are the row index, the first rank, the last rank and the typed amount.
        ASSERT_EQ(preise.Buchen(0, 1, 1, QString::fromUtf8(f.eingabe)), TPreisliste::TBuchung::Gebucht);
        EXPECT_EQ(preise.Zeilen()[0].betrag, QString::fromUtf8(f.gespeichert));
        EXPECT_EQ(preise.Zeilen()[0].geldpreis, f.geld);
    }
    EXPECT_TRUE(dialoge.texts.isEmpty());
}

TEST(PrizeRules, PostingDropsRefusesWarnsAndSums)
{
    testing_support::ScriptedMessages dialoge;
    TPreisliste preise(dialoge);
    EXPECT_EQ(preise.Buchen(0, 1, 3, QStringLiteral("10")), TPreisliste::TBuchung::Gebucht);
    EXPECT_EQ(preise.Buchen(1, 4, 10, QStringLiteral("5,00")), TPreisliste::TBuchung::Gebucht);
    EXPECT_EQ(preise.Buchen(2, 11, 11, QStringLiteral("Pokal")), TPreisliste::TBuchung::Gebucht);
    EXPECT_TRUE(dialoge.texts.isEmpty());
    // The sum counts each rank in a range: 3 ranks at 10 plus 7 ranks (4 to 10) at 5 make 30 + 35
    // = 65,00.
    EXPECT_EQ(TPreisliste::SummeText(preise.Summe()), QStringLiteral("65,00")) << "the prize in kind adds nothing";

    // A new row with both ranks 0 disappears silently.
    EXPECT_EQ(preise.Buchen(3, 0, 0, QStringLiteral("0")), TPreisliste::TBuchung::Verworfen);
    // The discarded post adds no row, so the list keeps its three rows.
    EXPECT_EQ(preise.Zeilen().size(), 3u);
    EXPECT_TRUE(dialoge.texts.isEmpty());

    // "Bis" below "Von" is refused; the row keeps what it had.
    EXPECT_EQ(preise.Buchen(1, 9, 4, QStringLiteral("5,00")), TPreisliste::TBuchung::Abgelehnt);
    EXPECT_EQ(dialoge.texts, QStringList{TPreisliste::BisKleinerVon()});
    // The refused post leaves the row's first rank at 4, as posted earlier.
    EXPECT_EQ(preise.Zeilen()[1].rangVon, 4);

    // An overlap is reported after the post; the row stays.
    dialoge.Reset();
    EXPECT_EQ(preise.Buchen(3, 10, 12, QStringLiteral("2")), TPreisliste::TBuchung::Gebucht);
    EXPECT_EQ(dialoge.texts, QStringList{TPreisliste::Ueberlappung()});
    ASSERT_TRUE(preise.Ueberlappend().has_value());
    // Row 3 (ranks 10 to 12) shares rank 10 with row 1 (ranks 4 to 10). The overlap is reported as
    // the pair of row indices {1, 3}.
    EXPECT_EQ(*preise.Ueberlappend(), (std::pair{1, 3}));

    // Deleting asks; No keeps the row.
    dialoge.Reset();
    // Answers are queued in order: the first delete prompt gets No and the second gets Yes.
    dialoge.Answer(MsgResult::No);
    EXPECT_FALSE(preise.Loeschen(3));
    dialoge.Answer(MsgResult::Yes);
    EXPECT_TRUE(preise.Loeschen(3));
    EXPECT_EQ(dialoge.texts, (QStringList{TPreisliste::WirklichLoeschen(), TPreisliste::WirklichLoeschen()}));
    // The delete prompt is a warning.
    EXPECT_EQ(dialoge.requests.back().type, MsgType::Warning);
    // With row 3 deleted, the overlap it caused is gone.
    EXPECT_FALSE(preise.Ueberlappend().has_value());
}

namespace {

// The fixture stores one discipline with teams off, one result list and three prizes in their old
// stored form, then loads it into a fresh editor.
class DisziplinDruckFixture : public WettkFixture {
protected:
    void SetUp() override
    {
        WettkFixture::SetUp();
        // If the base setup failed fatally, there is no database to insert into, so setup stops
        // here.
        if (HasFatalFailure())
            return;
        // Mannschaft 0 switches teams off, which the last test relies on.
        id = Einfuegen(QStringLiteral("INSERT INTO Wettb_def (Titel, Sortierung, mannschaft) VALUES ('LG Auflage', 'ringe', 0)"));
        Einfuegen(QStringLiteral("INSERT INTO Wettb_Druck_def (WB_id, Typ, Titel, Report, BisRang, BisErg) "
                                 "VALUES (:id, 'L', 'Liste alt', 'xml', 10, 0)"),
                  {{":id", id}});
        // Stored before amounts were normalised: a point and a prize in kind
        // stored as a money prize.
        Einfuegen(QStringLiteral("INSERT INTO preise (id, rangvon, rangbis, geldpreis, betrag) VALUES "
                                 "(:id, 4, 10, -1, '5.5'), (:id, 1, 3, -1, '10,00'), (:id, 11, 11, -1, 'Pokal')"),
                  {{":id", id}});
        // The editor shares the fixture's database and its message recorder, so tests can read
        // dialogs through meldungen.
        editor = std::make_unique<TDisziplinEditor>(db(), *meldungen);
        ASSERT_TRUE(editor->Laden(id));
    }
    // The prizes are read from the database, not from the editor, as "von-bis betrag geldpreis"
    // ordered by first rank. This shows what was actually written.
    QStringList PreiseInDb() const
    {
        QStringList out;
        for (const QSqlRecord &r : db::Zeilen(db(), QStringLiteral("SELECT rangvon, rangbis, betrag, geldpreis FROM preise "
                                                                   "WHERE id = :id ORDER BY rangvon"),
                                              {{":id", id}}))
            out << QStringLiteral("%1-%2 %3 %4").arg(r.value(0).toInt()).arg(r.value(1).toInt()).arg(r.value(2).toString()).arg(r.value(3).toInt());
        return out;
    }
    int id = 0;
    std::unique_ptr<TDisziplinEditor> editor;
};

} // namespace

// Loading normalises '5.5' to '5,50' and marks 'Pokal' as a prize in kind. Even so, the editor is
// not marked as changed.
TEST_F(DisziplinDruckFixture, LoadingPostsEveryPrizeOnceWithoutMarkingChanges)
{
    const auto &p = editor->Preise.Zeilen();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].rangVon, 1) << "ordered by ranks";
    EXPECT_EQ(p[1].betrag, QStringLiteral("5,50"));
    EXPECT_FALSE(p[2].geldpreis) << "a prize in kind is no money prize";
    // The sum is 3 × 10 + 7 × 5,50 = 68,50.
    EXPECT_EQ(TPreisliste::SummeText(editor->Preise.Summe()), QStringLiteral("68,50"));
    EXPECT_FALSE(editor->Geaendert());
    ASSERT_EQ(editor->Druckdefinitionen.Anzahl(QStringLiteral("L")), 1);
    EXPECT_EQ(editor->Druckdefinitionen.Zeilen()[0].titel, QStringLiteral("Liste alt"));
}

// Both are held in memory and written with the discipline in one transaction.
TEST_F(DisziplinDruckFixture, SaveWritesPrintDefinitionsAndPrizesTogether)
{
    // Neu returns the index of the new row, which is used to fill in its report.
    const int neu = editor->Druckdefinitionen.Neu(QStringLiteral("U"));
    editor->Druckdefinitionen.Zeile(neu).report = "<report/>";
    editor->Druckdefinitionen.Loeschen(editor->Druckdefinitionen.VomTyp(QStringLiteral("L")).front());
    // Index 3 is one past the three loaded prizes, so this adds a row for ranks 12 to 20.
    editor->Preise.Buchen(3, 12, 20, QStringLiteral("1.000,00"));
    ASSERT_TRUE(editor->Geaendert());
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Wettb_Druck_def WHERE WB_id = :id"), {{":id", id}}), 1)
        << "nothing written before the save";

    ASSERT_TRUE(editor->Speichern()) << meldungen->texts.join('|').toStdString();
    EXPECT_FALSE(editor->Geaendert());
    const auto zeilen = db::Zeilen(db(), QStringLiteral("SELECT Typ, Titel, Report FROM Wettb_Druck_def WHERE WB_id = :id"),
                                   {{":id", id}});
    ASSERT_EQ(zeilen.size(), 1u);
    EXPECT_EQ(zeilen[0].value(0).toString(), QStringLiteral("U"));
    // A definition added without a title is stored as "unbenannt".
    EXPECT_EQ(zeilen[0].value(1).toString(), QStringLiteral("unbenannt"));
    EXPECT_EQ(zeilen[0].value(2).toByteArray(), QByteArray("<report/>"));
    // After the save, every stored amount is normalised. geldpreis is -1 for money and 0 for the
    // prize in kind.
    EXPECT_EQ(PreiseInDb(), (QStringList{"1-3 10,00 -1", "4-10 5,50 -1", "11-11 Pokal 0", "12-20 1000,00 -1"}));

    // A second save updates the same rows instead of adding new ones.
    editor->Druckdefinitionen.Zeile(0).bisRang = 3;
    // The count of 1 with BisRang 3 and the count of 4 prize rows show the save updated the
    // existing rows rather than adding new ones.
    ASSERT_TRUE(editor->Speichern());
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Wettb_Druck_def WHERE WB_id = :id AND BisRang = 3"), {{":id", id}}), 1);
    EXPECT_EQ(PreiseInDb().size(), 4);
}

// Overlapping ranges would pay a rank twice: the save is refused and nothing
// of the discipline is written.
TEST_F(DisziplinDruckFixture, OverlappingPrizeRangesRefuseTheSave)
{
    editor->Werte.titel = QStringLiteral("LG Auflage neu");
    // Ranks 1 to 5 now overlap the held row for ranks 4 to 10.
    editor->Preise.Buchen(0, 1, 5, QStringLiteral("10"));
    // The overlap dialog from this post is cleared, so only the save's own refusal is checked.
    meldungen->Reset();
    EXPECT_FALSE(editor->Speichern());
    EXPECT_EQ(meldungen->texts, QStringList{TPreisliste::Ueberlappung()});
    EXPECT_EQ(db::Wert(db(), QStringLiteral("SELECT Titel FROM Wettb_def WHERE ID = :id"), {{":id", id}})->toString(),
              QStringLiteral("LG Auflage"));
    // The prizes are still in their old stored form ('5.5' and Pokal as money), so the save wrote
    // nothing.
    EXPECT_EQ(PreiseInDb(), (QStringList{"1-3 10,00 -1", "4-10 5.5 -1", "11-11 Pokal -1"}));
}

// Loading again drops what was not saved; a save under a new name copies the
// print definitions as held (a list added since loading too) and leaves the
// old discipline as stored.
TEST_F(DisziplinDruckFixture, CancelAndSaveAsDropTheHeldChanges)
{
    editor->Druckdefinitionen.Neu(QStringLiteral("L"));
    editor->Preise.Buchen(0, 0, 0, QString());
    // Reloading throws away both the held list and the change to prize row 0.
    ASSERT_TRUE(editor->Laden(id));
    EXPECT_EQ(editor->Druckdefinitionen.Zeilen().size(), 1u);
    EXPECT_EQ(editor->Preise.Zeilen().size(), 3u);

    editor->Druckdefinitionen.Neu(QStringLiteral("D"));
    editor->Preise.Buchen(0, 1, 2, QStringLiteral("99"));
    // After the save under a new name, Id() is the copy's id, while the fixture's id still points
    // to the old discipline.
    ASSERT_TRUE(editor->SpeichernUnter(QStringLiteral("LG Auflage Kopie")));
    const int kopie = editor->Id();
    ASSERT_NE(kopie, id);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Wettb_Druck_def WHERE WB_id = :id AND Titel = 'Liste alt'"),
                     {{":id", kopie}}),
              1);
    // Across the whole table there is one type D row, and it belongs to the copy.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Wettb_Druck_def WHERE Typ = 'D'")), 1);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Wettb_Druck_def WHERE WB_id = :id AND Typ = 'D'"),
                     {{":id", kopie}}),
              1);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Wettb_Druck_def WHERE WB_id = :id"), {{":id", id}}), 1)
        << "the old discipline as stored";
    // PreiseInDb reads the fixture's id, so these are the old discipline's prizes, still in their
    // stored form.
    EXPECT_EQ(PreiseInDb(), (QStringList{"1-3 10,00 -1", "4-10 5.5 -1", "11-11 Pokal -1"})) << "the old prizes as stored";
    EXPECT_EQ(editor->Druckdefinitionen.Zeilen().size(), 2u) << "the copy's own definitions";
    // No prizes are held for the copy after the save under a new name.
    EXPECT_TRUE(editor->Preise.Zeilen().empty());
    EXPECT_FALSE(editor->Geaendert());
}

// Teams switched off: the team definitions go with the save.
TEST_F(DisziplinDruckFixture, TeamsOffDropsTeamDefinitions)
{
    // The discipline was stored with teams off, so these team definitions are dropped. Only the
    // result list remains, both in the database and in memory.
    editor->Druckdefinitionen.Neu(QStringLiteral("M"));
    editor->Druckdefinitionen.Neu(QStringLiteral("N"));
    ASSERT_TRUE(editor->Speichern());
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Wettb_Druck_def WHERE WB_id = :id"), {{":id", id}}), 1);
    EXPECT_EQ(editor->Druckdefinitionen.Zeilen().size(), 1u);
    EXPECT_FALSE(editor->Geaendert());
}
