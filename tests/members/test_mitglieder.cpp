// The member dataset: list, cursor, editing, new and deleted members, order.
#include "members/dm.h"
#include "mgfixture.h"

#include <QSignalSpy>

using namespace orvo;

namespace {


// Inserts the members out of number order (3, 1, 2). Name order Bauer(2), Maier(1), Zöller(3) then
// differs from both number order and insertion order.
QString DreiMitglieder()
{
    const QString pfad = mgtest::NeueDatenbank();
    mgtest::TDirekt d(pfad);
    mgtest::Mitglied(d.db(), 3, "Zöller", "Anna", "Arnstorf");
    mgtest::Mitglied(d.db(), 1, "Maier", "Sepp", "Zeilarn");
    mgtest::Mitglied(d.db(), 2, "Bauer", "Eva", "Mitterskirchen");
    return pfad;
}

} // namespace

TEST(MitgliederDaten, OpensInNameOrderOnTheFirstMember)
{
    mgtest::TOffen o(DreiMitglieder());
    TMitglieder &mg = o.dm.ADMg();
    ASSERT_EQ(mg.Anzahl(), 3);
    // The dataset opens on the first name, Bauer, which is member 2, not on member 1.
    EXPECT_EQ(mg.MGNr(), 2);
    EXPECT_EQ(mg.Text("MName"), "Bauer");
    auto *liste = mg.Liste();
    EXPECT_EQ(liste->data(liste->index(0, 1)).toString(), "Bauer");
    EXPECT_EQ(liste->data(liste->index(2, 1)).toString(), "Zöller");
    EXPECT_EQ(liste->headerData(0, Qt::Horizontal).toString(), "MG_Nr");
    // The list's first column header is MG_Nr, and the list has 34 columns.
    EXPECT_EQ(liste->columnCount(), 34);
}

TEST(MitgliederDaten, MovesAndLocate)
{
    mgtest::TOffen o(DreiMitglieder());
    TMitglieder &mg = o.dm.ADMg();
    // Three moves succeed: Naechster, Letzter and Suchen(1). The failed Suchen(99) adds no fourth
    // signal and leaves member 1 current.
    QSignalSpy nach(&mg, &TMitglieder::NachBewegung);
    EXPECT_TRUE(mg.Naechster());
    EXPECT_EQ(mg.Text("MName"), "Maier");
    EXPECT_TRUE(mg.Letzter());
    EXPECT_TRUE(mg.AmEnde());
    EXPECT_EQ(mg.MGNr(), 3);
    EXPECT_TRUE(mg.Suchen(1));
    EXPECT_EQ(mg.Zeile(), 1);
    EXPECT_FALSE(mg.Suchen(99));
    EXPECT_EQ(mg.MGNr(), 1);
    EXPECT_EQ(nach.count(), 3);
}

TEST(MitgliederDaten, SortByColumnKeepsTheCurrentMember)
{
    mgtest::TOffen o(DreiMitglieder());
    TMitglieder &mg = o.dm.ADMg();
    ASSERT_TRUE(mg.Suchen(1));
    // With true the rows come Zeilarn, Mitterskirchen, Arnstorf, so true orders descending. MG_Nr
    // with false then puts member 1 first.
    ASSERT_TRUE(mg.Ordnen("Ort", true));
    auto *liste = mg.Liste();
    EXPECT_EQ(liste->MGNr(0), 1);  // Zeilarn
    EXPECT_EQ(liste->MGNr(2), 3);  // Arnstorf
    // The current member stays member 1 through both orderings, and Zeile follows it to row 0.
    EXPECT_EQ(mg.MGNr(), 1);
    EXPECT_EQ(mg.Zeile(), 0);
    EXPECT_TRUE(mg.Ordnen("MG_Nr", false));
    EXPECT_EQ(liste->MGNr(0), 1);
    EXPECT_EQ(mg.Zeile(), 0);
    // A picture column orders by whether there is a picture; a field outside
    // the list cannot order it.
    EXPECT_TRUE(mg.Ordnen("Passvorne", false));
    // A field name that is not a list column, such as one holding SQL text, is refused and the
    // table stays whole.
    EXPECT_FALSE(mg.Ordnen("MName; DROP TABLE Mitglieder", false));
    EXPECT_EQ(mg.Anzahl(), 3);
}

TEST(MitgliederDaten, NewMemberOnAnEmptyTableGetsOne)
{
    mgtest::TOffen o(mgtest::NeueDatenbank());
    TMitglieder &mg = o.dm.ADMg();
    EXPECT_EQ(mg.Anzahl(), 0);
    // On an empty table there is no current row, so Zeile is -1.
    EXPECT_EQ(mg.Zeile(), -1);
    ASSERT_TRUE(mg.NeuesMitglied());
    EXPECT_EQ(mg.Zustand(), TSatzZustand::Einfuegen);
    // A new member on an empty table is proposed number 1, and saving keeps that number.
    EXPECT_EQ(mg.MGNr(), 1);
    ASSERT_TRUE(mg.SetzeFeld("MName", "Neu"));
    ASSERT_TRUE(mg.Speichern()) << mg.LetzterFehler().toStdString();
    EXPECT_EQ(mg.MGNr(), 1);
    EXPECT_EQ(mg.Anzahl(), 1);
    EXPECT_EQ(mg.Zustand(), TSatzZustand::Anzeigen);
    EXPECT_EQ(mg.Text("MName"), "Neu");
}

// Two connections to one file each propose member number 4 before either saves.
TEST(MitgliederDaten, NewMembersAtTwoDesksNeverGetOneNumber)
{
    const QString pfad = DreiMitglieder();
    mgtest::TOffen a(pfad);
    mgtest::TOffen b(pfad);
    ASSERT_TRUE(a.dm.ADMg().NeuesMitglied());
    ASSERT_TRUE(b.dm.ADMg().NeuesMitglied());
    EXPECT_EQ(a.dm.ADMg().MGNr(), 4);
    EXPECT_EQ(b.dm.ADMg().MGNr(), 4);  // both expect the same number ...
    a.dm.ADMg().SetzeFeld("MName", "A");
    b.dm.ADMg().SetzeFeld("MName", "B");
    ASSERT_TRUE(a.dm.ADMg().Speichern());
    ASSERT_TRUE(b.dm.ADMg().Speichern()) << b.dm.ADMg().LetzterFehler().toStdString();
    // ... but the number is taken when the row is written.
    EXPECT_EQ(a.dm.ADMg().MGNr(), 4);
    // The second save finds 4 taken and writes 5. Its record then shows the stored number and its
    // own name.
    EXPECT_EQ(b.dm.ADMg().MGNr(), 5);
    EXPECT_EQ(b.dm.ADMg().Text("MName"), "B");
    // The list stays in member-number order.
    EXPECT_EQ(b.dm.ADMg().Liste()->MGNr(0), 1);
    // Row 3 is where b's list shows the newly saved member.
    EXPECT_EQ(b.dm.ADMg().Zeile(), 3);
}

TEST(MitgliederDaten, ARefusedEditSaysWhyAndKeepsTheStoredRow)
{
    mgtest::TOffen o(DreiMitglieder());
    TMitglieder &mg = o.dm.ADMg();
    // SetzeFeld checks each value before it enters the record. 31 characters exceed the limit of
    // 30, 31.02 is no date, and "zwölf" is no number. Each refusal leaves the state at Anzeigen.
    EXPECT_FALSE(mg.SetzeFeld("Vorname", QString(31, 'x')));
    // o.abgelehnt collects the text of each refusal the dataset reports.
    ASSERT_EQ(o.abgelehnt.size(), 1);
    EXPECT_TRUE(o.abgelehnt.front().contains("zu lang (höchstens 30 Zeichen)")) << o.abgelehnt.front().toStdString();
    EXPECT_FALSE(mg.SetzeFeld("Geburtsdatum", "31.02.1970"));
    EXPECT_TRUE(o.abgelehnt.back().contains("kein gültiges Datum"));
    EXPECT_FALSE(mg.SetzeFeld("ZusammenmitMgNr", "zwölf"));
    EXPECT_EQ(mg.Zustand(), TSatzZustand::Anzeigen);

    // The database refuses a row (another program's rule): the move stays
    // and the reason is told.
    mgtest::TDirekt d(o.dm.Pfad());
    // The trigger on a second connection refuses any update that sets Ort to 'X'. SetzeFeld still
    // succeeds, because the row is written only when the member is left.
    db::Ausfuehren(d.db(), "CREATE TRIGGER kein_x BEFORE UPDATE ON Mitglieder WHEN NEW.Ort = 'X' "
                           "BEGIN SELECT RAISE(ABORT, 'Ort X ist gesperrt'); END");
    ASSERT_TRUE(mg.SetzeFeld("Ort", "X"));
    EXPECT_EQ(mg.Zustand(), TSatzZustand::Bearbeiten);
    // Naechster saves before it moves. With the save refused it returns false, stays on member 2,
    // reports the database's reason and keeps the typed 'X'.
    EXPECT_FALSE(mg.Naechster());
    EXPECT_TRUE(o.abgelehnt.back().contains("Ort X ist gesperrt")) << o.abgelehnt.back().toStdString();
    EXPECT_EQ(mg.MGNr(), 2);
    EXPECT_EQ(mg.Text("Ort"), "X") << "the typed value is still there";
    // Abbrechen drops the edit and restores the stored Ort, after which moving works again.
    mg.Abbrechen();
    EXPECT_EQ(mg.Text("Ort"), "Mitterskirchen");
    EXPECT_TRUE(mg.Naechster());
}

TEST(MitgliederDaten, EditsAreSavedAndShownInTheList)
{
    mgtest::TOffen o(DreiMitglieder());
    TMitglieder &mg = o.dm.ADMg();
    // Records every change of the dataset state between showing and editing.
    QSignalSpy zustand(&mg, &TMitglieder::ZustandGeaendert);
    ASSERT_TRUE(mg.SetzeFeld("Ort", "Eggenfelden"));
    ASSERT_TRUE(mg.SetzeFeld("Geburtsdatum", "5.11.1962"));
    ASSERT_TRUE(mg.SetzeFeld("ZusammenmitMgNr", "3"));
    // A date typed without leading zeros is shown as dd.MM.yyyy and stored as 1962-11-05.
    EXPECT_EQ(mg.Text("Geburtsdatum"), "05.11.1962");
    ASSERT_TRUE(mg.Naechster());  // leaving saves
    // Two state changes: into editing at the first field and back when Naechster saves.
    EXPECT_EQ(zustand.count(), 2);
    mgtest::TDirekt d(o.dm.Pfad());
    const auto r = db::Zeilen(d.db(), "SELECT Ort, Geburtsdatum, ZusammenmitMgNr FROM Mitglieder WHERE MG_Nr = 2");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].value(0).toString(), "Eggenfelden");
    EXPECT_EQ(r[0].value(1).toString(), "1962-11-05");
    EXPECT_EQ(r[0].value(2).toInt(), 3);
    auto *liste = mg.Liste();
    // Row 0 is still member 2 (Bauer); the list shows the saved Ort and date.
    EXPECT_EQ(liste->data(liste->index(0, 5)).toString(), "Eggenfelden");
    EXPECT_EQ(liste->data(liste->index(0, 11)).toString(), "05.11.1962");
}

TEST(MitgliederDaten, DeletingAMemberDeletesAllItsData)
{
    const QString pfad = DreiMitglieder();
    {
        mgtest::TDirekt d(pfad);
        // Member 2 gets a fee, an activity, an honour and a weapon card 5 with a weapon. Member 1
        // gets a fee, and both choice tables get a row.
        for (const char *sql :
             {"INSERT INTO Aktivitaetenaw (FU_id, Bezeichnung) VALUES (1, 'Kassier')",
              "INSERT INTO EhrungenAW (EH_id, Bezeichnung) VALUES (1, 'Silberne Nadel')",
              "INSERT INTO Beitraege (MG_nr, Betrag) VALUES (2, 30)", "INSERT INTO Aktivitaeten (Fu_id, MG_nr) VALUES (1, 2)",
              "INSERT INTO Ehrungen (EH_id, Mg_nr) VALUES (1, 2)", "INSERT INTO Waffenbesitzkarten (WB_ID, mg_nr) VALUES (5, 2)",
              "INSERT INTO Waffen (WB_ID, Waffen) VALUES (5, 'LG')", "INSERT INTO Beitraege (MG_nr, Betrag) VALUES (1, 30)"})
            db::Ausfuehren(d.db(), QString::fromLatin1(sql));
    }
    mgtest::TOffen o(pfad);
    TMitglieder &mg = o.dm.ADMg();
    ASSERT_EQ(mg.MGNr(), 2);
    // The fee dataset holds only the current member's fees: one row for member 2.
    EXPECT_EQ(o.dm.ADBetraege().rowCount(), 1);
    ASSERT_TRUE(mg.MitgliedLoeschen());
    EXPECT_EQ(mg.Anzahl(), 2);
    // After deletion the next member in name order, Maier (member 1), becomes current.
    EXPECT_EQ(mg.MGNr(), 1) << "the next member is shown";
    mgtest::TDirekt d(pfad);
    // Member 2's rows are gone from every dependent table, the weapons of its card included.
    for (const char *t : {"Beitraege", "Aktivitaeten", "Ehrungen", "Waffenbesitzkarten"})
        EXPECT_EQ(db::Wert(d.db(), QStringLiteral("SELECT count(*) FROM %1 WHERE MG_nr = 2").arg(t))->toInt(), 0) << t;
    EXPECT_EQ(db::Wert(d.db(), "SELECT count(*) FROM Waffen")->toInt(), 0);
    // Member 1's fee and the choice tables remain; only member 2's data is deleted.
    EXPECT_EQ(db::Wert(d.db(), "SELECT count(*) FROM Beitraege")->toInt(), 1);
    EXPECT_EQ(db::Wert(d.db(), "SELECT count(*) FROM Aktivitaetenaw")->toInt(), 1);
}

TEST(MitgliederDaten, ListReadsNoPictureData)
{
    const QString pfad = DreiMitglieder();
    {
        mgtest::TDirekt d(pfad);
        // Member 1 gets a 50000-byte picture.
        db::Ausfuehren(d.db(), "UPDATE Mitglieder SET Passvorne = :b WHERE MG_Nr = 1", {{":b", QByteArray(50000, 'x')}});
    }
    mgtest::TOffen o(pfad);
    auto *liste = o.dm.ADMg().Liste();
    const int spalte = TMitgliederListe::Spalten().indexOf("Passvorne");
    // Row 1 is member 1 (Maier, second by name). The list shows only "(Bild)" for a stored picture
    // and nothing when there is none.
    EXPECT_EQ(liste->data(liste->index(1, spalte)).toString(), "(Bild)");
    EXPECT_EQ(liste->data(liste->index(0, spalte)).toString(), "");
    // The member record has no Passvorne field, so moving between members does not load picture
    // bytes.
    EXPECT_FALSE(o.dm.ADMg().HatFeld("Passvorne")) << "the record holds no picture either";
}

TEST(MitgliederDaten, IbanAndBicWithoutBlanksInCapitalsAndAForeignIbanWhole)
{
    const QString pfad = DreiMitglieder();
    {
        // A file of the time before foreign IBANs: the column declared for 22.
        mgtest::TDirekt d(pfad);
        // The IBAN column is declared again with length 22, as in older files. SQLite does not
        // enforce such a length, so a longer IBAN can still be stored whole.
        db::Ausfuehren(d.db(), "ALTER TABLE Mitglieder DROP COLUMN IBAN");
        db::Ausfuehren(d.db(), "ALTER TABLE Mitglieder ADD COLUMN IBAN TEXT(22) COLLATE NOCASE");
    }
    mgtest::TOffen o(pfad);
    TMitglieder &mg = o.dm.ADMg();
    struct Fall {
        const char *feld;
        const char *eingabe;
        const char *gespeichert;
    };
    const Fall faelle[] = {
        {"IBAN", "de55 7005 0000 0000 2020 51", "DE55700500000000202051"},
        {"IBAN", "MT84 MALT 0110 0001 2345 MTLC AST0 01S", "MT84MALT011000012345MTLCAST001S"},
        {"BIC", " byla demm xxx ", "BYLADEMMXXX"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.eingabe);
        ASSERT_TRUE(mg.SetzeFeld(f.feld, QString::fromLatin1(f.eingabe)));
        ASSERT_TRUE(mg.Speichern()) << mg.LetzterFehler().toStdString();
        mgtest::TDirekt d(pfad);
        EXPECT_EQ(db::Wert(d.db(), QString("SELECT %1 FROM Mitglieder WHERE MG_Nr = 2").arg(f.feld))->toString(),
                  QString::fromLatin1(f.gespeichert));
    }
    // 35 characters are refused as an IBAN.
    EXPECT_FALSE(mg.SetzeFeld("IBAN", QString(35, 'A')));
}
