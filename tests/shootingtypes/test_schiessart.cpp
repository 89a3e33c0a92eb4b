// The shooting-type editor's rules: load, check, save and summaries.
#include "core/shootingtypes/editorkatalog.h"
#include "core/shootingtypes/schiessart.h"
#include "stfixture.h"

#include <functional>

using namespace orvo;

namespace {

// Tests the editor logic on its own, without the window.
class SchiessartEditor : public SchiessartFixture {
protected:
    // A type with every kind of option row, saved through the editor.
    int VollstaendigeSchiessart()
    {
        const int partner = NeueSchiessart(QStringLiteral("Meister LG"), QStringLiteral("100m - 10kr."));
        const int verboten = NeueSchiessart(QStringLiteral("Glück"), QStringLiteral("100m - 10kr."));
        // All three types use a target type with a caliber; partner and verboten become the
        // combination partners.
        const int id = NeueSchiessart(QStringLiteral("Großkaliber"), QStringLiteral("100m - 10kr."));
        // A row of another key that the editor must keep.
        Einfuegen(QStringLiteral("INSERT INTO WK_option (DP_id, Option, Wert_float) VALUES (:id, 'PUNKT', 1.5)"),
                  {{":id", id}});
        // Loading comes first; the values are then edited in Werte and written by Speichern.
        TSchiessartEditor ed(db(), *meldungen);
        EXPECT_TRUE(ed.Laden(id));
        TSchiessartWerte &w = ed.Werte;
        w.ringart = TRingart::Zehntel;
        w.teilermessung = true;
        w.teilergrenze = QStringLiteral("500");
        // Saved as the T_Mark row with "J".
        w.teilerNurMarkieren = true;
        w.scheibentyp = QStringLiteral("100m - 10kr.");
        w.waffe = QStringLiteral("GK");
        w.kaliber = QStringLiteral("Kal.357");
        // Shown as "Mittelpunkt" in the summary.
        w.ringberechnung = 1;
        w.maxGSerien = QStringLiteral("3");
        w.zwischensumme = QStringLiteral("5");
        w.proSpiegel = QStringLiteral("5");
        w.gesamtschuss = QStringLiteral("20");
        // Stored in upper case as "GK".
        w.scheibenKZ = QStringLiteral("gk");
        w.klassenCheck = TDreiZustand::An;
        // Class entries 0 and 2 become the rows SK with 10 and AK with 12.
        w.klassen.at(0).angehakt = true;
        w.klassen.at(2).angehakt = true;
        w.zKombCheck = TDreiZustand::An;
        // true sets the ZKomb list and false the VKomb one; 99999 has no row and is dropped on
        // save.
        ed.PartnerSetzen(true, {partner, 99999});
        w.vKombCheck = TDreiZustand::An;
        ed.PartnerSetzen(false, {verboten});
        // Stored as 2.5.
        w.preis = QStringLiteral("2,50");
        w.nachkauf = QStringLiteral("3");
        EXPECT_TRUE(ed.Speichern()) << meldungen->texts.join(" / ").toStdString();
        return id;
    }
};

TEST_F(SchiessartEditor, SaveRoundTripWithEveryOptionKind)
{
    const int id = VollstaendigeSchiessart();
    // Each row comes as Option|Wert_str|Wert_int|Wert_float.
    const QStringList optionen = Optionen(id);
    EXPECT_TRUE(optionen.contains("T_Mark|J||")) << optionen.join("\n").toStdString();
    EXPECT_TRUE(optionen.contains("Kaliber|Kal.357|1|"));
    EXPECT_TRUE(optionen.contains("Klasse|SK|10|"));
    EXPECT_TRUE(optionen.contains("Klasse|AK|12|"));
    EXPECT_TRUE(optionen.contains("Preis|||2.5"));
    EXPECT_TRUE(optionen.contains("Nachkauf||3|"));
    EXPECT_TRUE(optionen.contains("PUNKT|||1.5"));
    EXPECT_EQ(optionen.filter("ZKomb|").size(), 1);   // the id without a row was dropped
    EXPECT_EQ(optionen.filter("VKomb|Glück").size(), 1);
    // Nine rows: T_Mark, Kaliber, two Klasse rows, Preis, Nachkauf, PUNKT, one ZKomb and one
    // VKomb.
    EXPECT_EQ(optionen.size(), 9);

    const auto zeile = orvo::db::Zeilen(db(), "SELECT * FROM Wettk WHERE DP_ID = :id", {{":id", id}}).front();
    // Zehntel with Teiler gives "ZRBlattl".
    EXPECT_EQ(zeile.value("Teilermessung").toString(), "ZRBlattl");
    EXPECT_EQ(zeile.value("Teilergrenze").toInt(), 500);
    // 20 shots in subtotals of 5 give 4 series.
    EXPECT_EQ(zeile.value("ZehnerSerien").toInt(), 4);
    EXPECT_EQ(zeile.value("SchussProZwSumme").toInt(), 5);
    EXPECT_EQ(zeile.value("Max_GSerien").toInt(), 3);
    EXPECT_EQ(zeile.value("ScheibenKZ").toString(), "GK");

    // Loading it again gives the same values, and nothing counts as changed.
    TSchiessartEditor ed(db(), *meldungen);
    ASSERT_TRUE(ed.Laden(id));
    // The loaded values are the base that Geaendert compares against, so a fresh load counts as
    // unchanged.
    EXPECT_FALSE(ed.Geaendert());
    EXPECT_EQ(ed.Werte.ringart, TRingart::Zehntel);
    EXPECT_TRUE(ed.Werte.teilerNurMarkieren);
    EXPECT_EQ(ed.Werte.kaliber, "Kal.357");
    EXPECT_EQ(ed.Werte.ringberechnung, 1);
    EXPECT_EQ(ed.Werte.gesamtschuss, "20");
    // The float 2.5 comes back in the editor's form "2,50".
    EXPECT_EQ(ed.Werte.preis, "2,50");
    EXPECT_EQ(ed.Werte.nachkauf, "3");
    EXPECT_EQ(ed.Werte.klassenCheck, TDreiZustand::An);
    EXPECT_TRUE(ed.Werte.klassen.at(0).angehakt);
    EXPECT_FALSE(ed.Werte.klassen.at(1).angehakt);
    ASSERT_EQ(ed.Werte.zKomb.size(), 1u);
    EXPECT_EQ(ed.Werte.zKomb.front().bezeichnung, "Meister LG");
    // Saving unchanged writes the same rows again.
    ASSERT_TRUE(ed.Speichern());
    // A resave with unchanged values writes the same rows.
    EXPECT_EQ(Optionen(id), optionen);
}

TEST_F(SchiessartEditor, KeineRowWithoutNumberMeansTheCheckIsOff)
{
    // The target issue gives every type without class rows a "keine" row
    // with no number; it means the same as the editor's "keine"/-1 row.
    const int id = NeueSchiessart("LG");
    // Wert_int stays NULL in this row.
    Einfuegen("INSERT INTO WK_option (DP_id, Option, Wert_str) VALUES (:id, 'Klasse', 'keine')", {{":id", id}});
    TSchiessartEditor ed(db(), *meldungen);
    ASSERT_TRUE(ed.Laden(id));
    // "keine" without a number reads as Aus, the same as the -1 row.
    EXPECT_EQ(ed.Werte.klassenCheck, TDreiZustand::Aus);
    EXPECT_EQ(ed.Zusammenfassung().at(5).text, "Kein Klassen-Check");
    ed.Werte.waffe = "LG";
    ASSERT_TRUE(ed.Speichern());
    // Saving writes the -1 form.
    EXPECT_EQ(Optionen(id), QStringList{"Klasse|keine|-1|"});

    // A class row of a real class without a number still switches the check on.
    const int klasse = NeueSchiessart("LP");
    // A real class without a number still ticks that class: SK is entry 0.
    Einfuegen("INSERT INTO WK_option (DP_id, Option, Wert_str) VALUES (:id, 'Klasse', 'SK')", {{":id", klasse}});
    ASSERT_TRUE(ed.Laden(klasse));
    EXPECT_EQ(ed.Werte.klassenCheck, TDreiZustand::An);
    EXPECT_TRUE(ed.Werte.klassen.at(0).angehakt);
}

TEST_F(SchiessartEditor, SwitchedOffChecksWriteTheKeineRowAndUntouchedOnesNone)
{
    const int id = NeueSchiessart("LG");
    TSchiessartEditor ed(db(), *meldungen);
    ASSERT_TRUE(ed.Laden(id));
    // Grau is a fresh type's state, since no class row was read.
    EXPECT_EQ(ed.Werte.klassenCheck, TDreiZustand::Grau);
    ed.Werte.klassenCheck = TDreiZustand::Aus;
    ed.Werte.vKombCheck = TDreiZustand::Aus;
    ASSERT_TRUE(ed.Speichern());
    // Only the switched-off checks get a keine/-1 row; zKomb, left grey, writes none.
    EXPECT_EQ(Optionen(id), QStringList({"Klasse|keine|-1|", "VKomb|keine|-1|"}));
    ASSERT_TRUE(ed.Laden(id));
    EXPECT_EQ(ed.Werte.klassenCheck, TDreiZustand::Aus);
    EXPECT_EQ(ed.Werte.vKombCheck, TDreiZustand::Aus);
    EXPECT_EQ(ed.Werte.zKombCheck, TDreiZustand::Grau);
}

// One refused input: a trace name, a change to the loaded values, and part of the expected
// message.
struct TUngueltig {
    const char *name;
    std::function<void(TSchiessartWerte &)> aendern;
    const char *meldung;
};

TEST_F(SchiessartEditor, InvalidInputIsRefusedAndLosesNothing)
{
    const int id = VollstaendigeSchiessart();
    const QStringList optionenVorher = Optionen(id);
    const QStringList zeileVorher = WettkZeile(id);
    const long long typenVorher = Anzahl("SELECT count(*) FROM Wettk");
    // Zwischensumme takes 1 to 15; a total below one subtotal (3 < 5) is refused; the price must
    // be a non-negative number with at most one comma; Nachkauf must be a non-negative whole
    // number.
    const std::vector<TUngueltig> faelle = {
        {"Gesamtschusszahl keine Zahl", [](auto &w) { w.gesamtschuss = "vierzig"; }, "ungültige Eingabe im Feld \"Gesamtschusszahl\""},
        {"Zwischensumme 0", [](auto &w) { w.zwischensumme = "0"; }, "ungültige Eingabe im Feld \"Zwischensumme\""},
        {"Zwischensumme keine Zahl", [](auto &w) { w.zwischensumme = "1x"; }, "ungültige Eingabe im Feld \"Zwischensumme\""},
        {"Zwischensumme über 15", [](auto &w) { w.zwischensumme = "20"; }, "ungültige Eingabe im Feld \"Zwischensumme\""},
        {"Schuss pro Spiegel 0", [](auto &w) { w.proSpiegel = "0"; }, "ungültige Eingabe im Feld \"Schuss pro Scheibe\""},
        {"Gesamt kleiner als Serie", [](auto &w) { w.gesamtschuss = "3"; }, "mindestens eine Zwischensumme"},
        {"Preis keine Zahl", [](auto &w) { w.preis = "zwei Euro"; }, "Ungültiger Wert in Feld \"Preis\""},
        {"Preis mit zwei Kommas", [](auto &w) { w.preis = "1,000,50"; }, "Ungültiger Wert in Feld \"Preis\""},
        {"Preis negativ", [](auto &w) { w.preis = "-2,50"; }, "Ungültiger Wert in Feld \"Preis\""},
        {"Nachkauf keine Zahl", [](auto &w) { w.nachkauf = "2,5"; }, "Ungültiger Wert in Feld \"Max. Nachkauf\""},
        {"Nachkauf negativ", [](auto &w) { w.nachkauf = "-1"; }, "Ungültiger Wert in Feld \"Max. Nachkauf\""},
        {"Max. Serien keine Zahl", [](auto &w) { w.maxGSerien = "viele"; }, "Max. Gesamt-Serienanzahl"},
        {"Teilergrenze keine Zahl", [](auto &w) { w.teilergrenze = "abc"; }, "Teilergrenze"},
        {"Kennbuchstaben", [](auto &w) { w.scheibenKZ = "A1"; }, "Kennbuchstabe(n)"},
        {"Bezeichnung leer", [](auto &w) { w.bezeichnung = "  "; }, "Bezeichnung"},
        {"Bezeichnung zu lang", [](auto &w) { w.bezeichnung = QString(31, u'x'); }, "höchstens 30 Zeichen"},
    };
    for (const TUngueltig &fall : faelle) {
        SCOPED_TRACE(fall.name);
        TSchiessartEditor ed(db(), *meldungen);
        ASSERT_TRUE(ed.Laden(id));
        // Clear the options first: a save that got that far would lose them.
        ed.Werte.klassenCheck = TDreiZustand::Grau;
        ed.Werte.zKombCheck = TDreiZustand::Grau;
        // The fault is set after the checks are greyed, so a save that got past the checks would
        // drop the class and combination rows.
        fall.aendern(ed.Werte);
        meldungen->texts.clear();
        EXPECT_FALSE(ed.Speichern());
        // Each refusal shows exactly one message.
        ASSERT_EQ(meldungen->texts.size(), 1);
        EXPECT_TRUE(meldungen->texts.front().contains(QString::fromUtf8(fall.meldung)))
            << meldungen->texts.front().toStdString();
        // The option rows, the Wettk row and the type count are all unchanged, so no copy was made
        // either.
        EXPECT_EQ(Optionen(id), optionenVorher);
        EXPECT_EQ(WettkZeile(id), zeileVorher);
        EXPECT_EQ(Anzahl("SELECT count(*) FROM Wettk"), typenVorher);
    }
}

TEST_F(SchiessartEditor, DatabaseErrorDuringTheSaveRollsEverythingBack)
{
    const int id = VollstaendigeSchiessart();
    // The option rows as saved before the failing attempt.
    const QStringList vorher = Optionen(id);
    // A trigger makes the insert of the price row fail after the deletes ran.
    orvo::db::Ausfuehren(db(), "CREATE TEMP TRIGGER kein_preis BEFORE INSERT ON WK_option "
                               "WHEN NEW.Option = 'Preis' BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
    TSchiessartEditor ed(db(), *meldungen);
    ASSERT_TRUE(ed.Laden(id));
    ed.Werte.preis = "3,00";
    ed.Werte.waffe = "LG";
    // The trigger aborts the price insert, so the save returns false with one message.
    EXPECT_FALSE(ed.Speichern());
    EXPECT_EQ(meldungen->texts.size(), 1);
    // The deleted rows come back and the weapon update is undone too, so the save is kept whole or
    // not at all.
    EXPECT_EQ(Optionen(id), vorher);
    EXPECT_EQ(orvo::db::Wert(db(), "SELECT Waffe FROM Wettk WHERE DP_ID = :id", {{":id", id}})->toString(), "GK");
}

TEST_F(SchiessartEditor, UntouchedEditorIsNotChangedAndEditsAre)
{
    const int id = NeueSchiessart("LG");
    TSchiessartEditor ed(db(), *meldungen);
    ASSERT_TRUE(ed.Laden(id));
    EXPECT_FALSE(ed.Geaendert());
    // Clearing the weapon returns it to the loaded empty value, so Geaendert compares values
    // rather than counting edits.
    ed.Werte.waffe = "LP";
    EXPECT_TRUE(ed.Geaendert());
    ed.Werte.waffe.clear();
    EXPECT_FALSE(ed.Geaendert());
}

TEST_F(SchiessartEditor, EditedTitleCopiesOrRenamesAndSaveAsMakesOneCopy)
{
    const int id = NeueSchiessart("LG");
    {
        TSchiessartEditor ed(db(), *meldungen);
        ASSERT_TRUE(ed.Laden(id));
        // By default, a changed title saves a copy under a new id, and the old row stays.
        ed.Werte.bezeichnung = "LG Kopie";
        EXPECT_TRUE(ed.BezeichnungGeaendert());
        ASSERT_TRUE(ed.Speichern());
        EXPECT_NE(ed.DpId(), id);
        EXPECT_EQ(Anzahl("SELECT count(*) FROM Wettk"), 2);
        EXPECT_EQ(Anzahl("SELECT count(*) FROM Wettk WHERE Bezeichnung = 'LG'"), 1);
    }
    {
        TSchiessartEditor ed(db(), *meldungen);
        ASSERT_TRUE(ed.Laden(id));
        ed.Werte.bezeichnung = "LG neu";
        // With this flag off, the row is renamed in place instead.
        ed.KopieMitNeuerBezeichnung = false;
        ASSERT_TRUE(ed.Speichern());
        EXPECT_EQ(ed.DpId(), id);
        EXPECT_EQ(Anzahl("SELECT count(*) FROM Wettk"), 2);
    }
    {
        TSchiessartEditor ed(db(), *meldungen);
        ASSERT_TRUE(ed.Laden(id));
        ed.Werte.bezeichnung = "getippt";
        // SpeichernUnter uses its argument, not the typed title, and adds one row; an empty name
        // is refused and adds nothing.
        ASSERT_TRUE(ed.SpeichernUnter("Eingegeben"));
        EXPECT_EQ(Anzahl("SELECT count(*) FROM Wettk"), 3);
        EXPECT_EQ(Anzahl("SELECT count(*) FROM Wettk WHERE Bezeichnung = 'Eingegeben'"), 1);
        EXPECT_EQ(Anzahl("SELECT count(*) FROM Wettk WHERE Bezeichnung = 'LG neu'"), 1);
        EXPECT_FALSE(ed.SpeichernUnter(""));
        EXPECT_EQ(Anzahl("SELECT count(*) FROM Wettk"), 3);
    }
}

TEST_F(SchiessartEditor, MissingTargetTypeIsReportedAndTheFirstTaken)
{
    // A row with a title only and no target type.
    const int id = Einfuegen("INSERT INTO Wettk (Bezeichnung) VALUES ('ohne')");
    TSchiessartEditor ed(db(), *meldungen);
    ASSERT_TRUE(ed.Laden(id));
    // The save still succeeds, reports that no target type is set, and stores the first one, "LG
    // 10er Band".
    ASSERT_TRUE(ed.Speichern());
    EXPECT_EQ(meldungen->texts, QStringList{"Scheibentyp wurde noch nicht festgelegt"});
    EXPECT_EQ(orvo::db::Wert(db(), "SELECT Scheibentyp FROM Wettk WHERE DP_ID = :id", {{":id", id}})->toString(),
              "LG 10er Band");
}

TEST_F(SchiessartEditor, MissingRowIsReported)
{
    TSchiessartEditor ed(db(), *meldungen);
    // No row has this id.
    EXPECT_FALSE(ed.Laden(4711));
    EXPECT_EQ(meldungen->texts, QStringList{"Datensatz wurde nicht gefunden"});
}

TEST_F(SchiessartEditor, Summaries)
{
    const int id = NeueSchiessart("LG");
    TSchiessartEditor ed(db(), *meldungen);
    ASSERT_TRUE(ed.Laden(id));
    auto &w = ed.Werte;
    w.ringart = TRingart::Ganze;
    w.teilermessung = true;
    w.teilergrenze = "250";
    // Ganze with Teiler gives "RingBlattl"; Zehntel without Teiler gives "ZR".
    EXPECT_EQ(TeilermessungText(w.ringart, w.teilermessung), "RingBlattl");
    EXPECT_EQ(ed.Zusammenfassung()[1].text, "Ring+Blattl (250T)");
    EXPECT_TRUE(ed.Zusammenfassung()[1].markiert);
    w.ringart = TRingart::Zehntel;
    w.teilermessung = false;
    EXPECT_EQ(TeilermessungText(w.ringart, w.teilermessung), "ZR");
    EXPECT_EQ(ed.Zusammenfassung()[1].text, "Zehntel Ringe");
    w.ringart = TRingart::Keine;
    // With no ring kind, the scoring row is not marked.
    EXPECT_FALSE(ed.Zusammenfassung()[1].markiert);

    w.gesamtschuss = "40";
    w.zwischensumme = "10";
    w.proSpiegel = "1";
    w.maxGSerien = "unbegrenzt";
    // Summary format: the total, then (subtotal, shots per target); "unbegrenzt" adds no limit.
    EXPECT_EQ(ed.Zusammenfassung()[3].text, "40er Serie (10, 1)");
    w.maxGSerien = "3";
    EXPECT_EQ(ed.Zusammenfassung()[3].text, "40er Serie (10, 1) max.3 Serien");
    w.maxGSerien = "1";
    // A limit of one series is written in the singular.
    EXPECT_EQ(ed.Zusammenfassung()[3].text, "40er Serie (10, 1) max.1 Serie");
    w.zwischensumme = "15";
    // 40 is not a multiple of 15, so the series row reports the error and is unmarked.
    EXPECT_EQ(ed.Zusammenfassung()[3].text, "Fehler: Gesamts.<>Zwischens.");
    EXPECT_FALSE(ed.Zusammenfassung()[3].markiert);

    w.klassenCheck = TDreiZustand::An;
    // The check is switched on with no class ticked, which counts as an error.
    EXPECT_EQ(ed.Zusammenfassung()[5].text, "Fehler: Klassenauswahl fehlt");
    w.klassenCheck = TDreiZustand::Aus;
    EXPECT_EQ(ed.Zusammenfassung()[5].text, "Kein Klassen-Check");
    w.zKombCheck = TDreiZustand::An;
    // ZKomb is switched on with an empty list.
    EXPECT_EQ(ed.Zusammenfassung()[6].text, "Fehler!!");

    w.scheibentyp = "100m - 5kr.";
    w.waffe = "GK";
    w.kaliber = "Kal.45";
    w.ringberechnung = 1;
    // Target type, then caliber, then calculation 1 shown as "Mittelpunkt".
    EXPECT_EQ(ed.Zusammenfassung()[2].text, "100m - 5kr. Kal.45 Mittelpunkt");
    w.bezeichnung = "unbenannt";
    // "unbenannt" as the title leaves the title row unmarked.
    EXPECT_FALSE(ed.Zusammenfassung()[0].markiert);
}

TEST(EditorKatalog, SortCodesAndCheckList)
{
    // Sort codes are looked up by index and back again; an unknown code gives 0.
    EXPECT_EQ(Sortcode(0), "ringe");
    EXPECT_EQ(Sortcode(8), "sonder");
    EXPECT_EQ(SortmodusAusCode("Ring/Blattl"), 5);
    EXPECT_EQ(SortmodusAusCode("unbekannt"), 0);
    // Entry 7 carries a caption, entry 4 is a separator, and entry 29 lies on page 8.
    EXPECT_EQ(kEditorKatalog[7].Beschriftung(), QString::fromUtf8("Unzulässige Kombination."));
    EXPECT_TRUE(kEditorKatalog[4].Trenner());
    EXPECT_EQ(kEditorKatalog[29].seite, 8);
    // There are twelve target types; "100m - 10kr." has a caliber and "KK 50m" has none.
    EXPECT_EQ(SchiessartScheibentypen().size(), 12);
    EXPECT_TRUE(ScheibentypMitKaliber("100m - 10kr."));
    EXPECT_FALSE(ScheibentypMitKaliber("KK 50m"));
}

} // namespace
