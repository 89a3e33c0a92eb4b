// The detail datasets of the current member and the filtered lists.
#include "members/dm.h"
#include "mgfixture.h"

#include <QDate>

using namespace orvo;

namespace {

// Builds a new database file with members 1 to 3, two activity types and two honour types, and
// returns its path, so each test opens its own database and shares no state with the others.
QString MitTypen()
{
    const QString pfad = mgtest::NeueDatenbank();
    mgtest::TDirekt d(pfad);
    mgtest::Mitglied(d.db(), 1, "Bauer", "Eva");
    mgtest::Mitglied(d.db(), 2, "Huber", "Max");
    mgtest::Mitglied(d.db(), 3, "Maier", "Sepp");
    // The activity types get groups B and A against the order of their ids, so a later check can
    // tell ordering by group from ordering by id or by insertion.
    for (const char *sql : {"INSERT INTO Aktivitaetenaw (FU_id, Bezeichnung, Gruppe) VALUES (1, 'Kassier', 'B')",
                            "INSERT INTO Aktivitaetenaw (FU_id, Bezeichnung, Gruppe) VALUES (2, 'Jugendleiter', 'A')",
                            "INSERT INTO EhrungenAW (EH_id, Bezeichnung) VALUES (1, 'Silberne Nadel')",
                            "INSERT INTO EhrungenAW (EH_id, Bezeichnung) VALUES (2, 'Goldene Nadel')"})
        db::Ausfuehren(d.db(), QString::fromLatin1(sql));
    return pfad;
}


} // namespace

// Member 1 is the current member on opening, as the direct read below shows. A comma decimal is
// accepted and the due date is filled in without being set.
TEST(Beitraege, ANewFeeIsDueTodayAndHeldInCents)
{
    mgtest::TOffen o(MitTypen());
    TDatenTabelle &b = o.dm.ADBetraege();
    EXPECT_EQ(b.rowCount(), 0);
    // ZeileAnfuegen returns the index of the appended row, which is then used for every cell of
    // that row.
    const int zeile = b.ZeileAnfuegen();
    ASSERT_TRUE(b.setData(b.index(zeile, b.Spalte("Betrag")), "12,5"));
    ASSERT_TRUE(b.setData(b.index(zeile, b.Spalte("Bezeichnung")), "Jahresbeitrag"));
    ASSERT_TRUE(b.Speichern()) << b.LetzterFehler().toStdString();
    // The display role adds two decimals and the euro sign, and the edit role gives only the
    // number: "12,5" comes back as "12,50 €" and "12,50".
    EXPECT_EQ(b.data(b.index(0, b.Spalte("Betrag"))).toString(), "12,50 €");
    EXPECT_EQ(b.data(b.index(0, b.Spalte("Betrag")), Qt::EditRole).toString(), "12,50");
    EXPECT_EQ(b.headerData(b.Spalte("Disk_nr"), Qt::Horizontal).toString(), "Disk.Nr.");
    EXPECT_FALSE(b.flags(b.index(0, b.Spalte("Disk_nr"))) & Qt::ItemIsEditable);
    // A second, direct connection reads what was written, bypassing the model, so the stored
    // values are checked and not the model's copy.
    mgtest::TDirekt d(o.dm.Pfad());
    const auto r = db::Zeilen(d.db(), "SELECT MG_nr, Betrag, FaelligAM FROM Beitraege");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].value(0).toInt(), 1);
    EXPECT_DOUBLE_EQ(r[0].value(1).toDouble(), 12.5);
    // FaelligAM was never set on the row, yet it holds today's date in ISO form.
    EXPECT_EQ(r[0].value(2).toString(), QDate::currentDate().toString(Qt::ISODate));
}

TEST(Beitraege, ARefusedRowSaysWhyAndStays)
{
    mgtest::TOffen o(MitTypen());
    TDatenTabelle &b = o.dm.ADBetraege();
    const int zeile = b.ZeileAnfuegen();
    // 28 characters is one over the limit of 27. Each refusal appends its reason to o.abgelehnt,
    // so back() is the newest one.
    EXPECT_FALSE(b.setData(b.index(zeile, b.Spalte("Bezeichnung")), QString(28, 'B')));
    EXPECT_TRUE(o.abgelehnt.back().contains("höchstens 27 Zeichen")) << o.abgelehnt.back().toStdString();
    EXPECT_FALSE(b.setData(b.index(zeile, b.Spalte("Betrag")), "zwölf Euro"));
    EXPECT_TRUE(o.abgelehnt.back().contains("kein gültiger Betrag"));
    // The date column refuses text that is no date. Its message is not checked here.
    EXPECT_FALSE(b.setData(b.index(zeile, b.Spalte("Bezahlt")), "gestern"));
    // The database refuses the row: it stays for the user, with the reason.
    mgtest::TDirekt d(o.dm.Pfad());
    // The trigger is added after the model is open, so "-5" passes the model's own checks and is
    // refused only by SQLite when the row is saved.
    db::Ausfuehren(d.db(), "CREATE TRIGGER kein_minus BEFORE INSERT ON Beitraege WHEN NEW.Betrag < 0 "
                           "BEGIN SELECT RAISE(ABORT, 'kein negativer Betrag'); END");
    ASSERT_TRUE(b.setData(b.index(zeile, b.Spalte("Betrag")), "-5"));
    // The failed save keeps the row as a new row with its value, and the message carries the text
    // raised by the trigger.
    EXPECT_FALSE(b.Speichern());
    EXPECT_TRUE(o.abgelehnt.back().contains("kein negativer Betrag"));
    EXPECT_TRUE(b.HatNeueZeile());
    EXPECT_EQ(b.data(b.index(zeile, b.Spalte("Betrag"))).toString(), "-5,00 €");
    // ... and a move to another member is stopped while it is refused.
    EXPECT_FALSE(o.dm.ADMg().Naechster());
    EXPECT_EQ(o.dm.ADMg().MGNr(), 1);
    // With a valid amount the move succeeds, and it saves the pending row first: member 1 then has
    // exactly one fee.
    ASSERT_TRUE(b.setData(b.index(zeile, b.Spalte("Betrag")), "5"));
    EXPECT_TRUE(o.dm.ADMg().Naechster());
    EXPECT_EQ(db::Wert(d.db(), "SELECT count(*) FROM Beitraege WHERE MG_nr = 1")->toInt(), 1);
}

// A new row that was never edited is dropped on a move to another member, and nothing reaches the
// table.
TEST(Beitraege, AnUntouchedNewRowVanishesWithoutARow)
{
    mgtest::TOffen o(MitTypen());
    TDatenTabelle &b = o.dm.ADBetraege();
    b.ZeileAnfuegen();
    EXPECT_EQ(b.rowCount(), 1);
    EXPECT_TRUE(o.dm.ADMg().Naechster());
    EXPECT_EQ(b.rowCount(), 0);
    mgtest::TDirekt d(o.dm.Pfad());
    EXPECT_EQ(db::Wert(d.db(), "SELECT count(*) FROM Beitraege")->toInt(), 0);
}

// Column 0 is a lookup into the activity types: it shows the name and stores the id.
TEST(Aktivitaeten, TypeByLookupRequiredAndDetailsFollowTheMember)
{
    mgtest::TOffen o(MitTypen());
    TDatenTabelle &a = o.dm.ADAdktivitaet();
    EXPECT_EQ(a.headerData(0, Qt::Horizontal).toString(), "Aktivität");
    // Auswahl returns (id, name) pairs. "Jugendleiter" (id 2) comes first, so the list is not in
    // id order.
    const auto auswahl = a.Auswahl(0);
    ASSERT_EQ(auswahl.size(), 2u);
    EXPECT_EQ(auswahl[0].second, "Jugendleiter");
    // Without a type the row is not saved, and says so.
    int zeile = a.ZeileAnfuegen();
    // Dates are entered and shown as dd.MM.yyyy.
    ASSERT_TRUE(a.setData(a.index(zeile, 1), "01.03.2010"));
    // The save is refused because the required lookup column is empty, and the message quotes that
    // column's header.
    EXPECT_FALSE(a.Speichern());
    EXPECT_TRUE(o.abgelehnt.back().contains("\"Aktivität\" fehlt")) << o.abgelehnt.back().toStdString();
    // The id 1 given as an int selects "Kassier".
    ASSERT_TRUE(a.setData(a.index(zeile, 0), QVariant(1)));
    ASSERT_TRUE(a.Speichern());
    EXPECT_EQ(a.data(a.index(0, 0)).toString(), "Kassier");
    EXPECT_EQ(a.data(a.index(0, 1)).toString(), "01.03.2010");
    // A name typed is found without regard to case; an unknown one is refused.
    EXPECT_TRUE(a.setData(a.index(0, 0), "jugendleiter"));
    EXPECT_EQ(a.data(a.index(0, 0)).toString(), "Jugendleiter");
    // An unknown name and a null value are both refused, and the cell keeps "Jugendleiter".
    EXPECT_FALSE(a.setData(a.index(0, 0), "Schatzmeister"));
    EXPECT_FALSE(a.setData(a.index(0, 0), QVariant()));
    EXPECT_EQ(a.data(a.index(0, 0)).toString(), "Jugendleiter");

    // The detail rows are reloaded for each member: member 2 has none, and member 1's row comes
    // back.
    ASSERT_TRUE(o.dm.ADMg().Naechster());
    EXPECT_EQ(a.rowCount(), 0);
    ASSERT_TRUE(o.dm.ADMg().Vorheriger());
    EXPECT_EQ(a.rowCount(), 1);
    // Deleting the row.
    ASSERT_TRUE(a.ZeileLoeschen(0));
    EXPECT_EQ(a.rowCount(), 0);
}

// The honours were inserted newest first, so the expected order proves sorting by the Am date and
// not by insertion.
TEST(Ehrungen, OrderedByDateWithTheirName)
{
    const QString pfad = MitTypen();
    {
        mgtest::TDirekt d(pfad);
        db::Ausfuehren(d.db(), "INSERT INTO Ehrungen (EH_id, Mg_nr, Am, Notiz) VALUES (2, 1, '2020-05-01', 'Fest')");
        db::Ausfuehren(d.db(), "INSERT INTO Ehrungen (EH_id, Mg_nr, Am) VALUES (1, 1, '2010-05-01')");
    }
    mgtest::TOffen o(pfad);
    TDatenTabelle &e = o.dm.ADEhrungen();
    ASSERT_EQ(e.rowCount(), 2);
    EXPECT_EQ(e.data(e.index(0, 0)).toString(), "Silberne Nadel");
    EXPECT_EQ(e.data(e.index(1, 0)).toString(), "Goldene Nadel");
    EXPECT_EQ(e.data(e.index(1, 2)).toString(), "Fest");
}

// Member 1 holds permits 10 and 11, and the weapon table shows only the weapons of the permit in
// the current permit row.
TEST(Waffen, WeaponsFollowTheCurrentPermit)
{
    const QString pfad = MitTypen();
    {
        mgtest::TDirekt d(pfad);
        for (const char *sql : {"INSERT INTO Waffenbesitzkarten (WB_ID, mg_nr, Nummer) VALUES (10, 1, 'WBK 1')",
                                "INSERT INTO Waffenbesitzkarten (WB_ID, mg_nr, Nummer) VALUES (11, 1, 'WBK 2')",
                                "INSERT INTO Waffen (WB_ID, Waffen, Waffennr) VALUES (10, 'KK-Gewehr', 'A1')",
                                "INSERT INTO Waffen (WB_ID, Waffen, Waffennr) VALUES (11, 'Pistole', 'B1')",
                                "INSERT INTO Waffen (WB_ID, Waffen, Waffennr) VALUES (11, 'Revolver', 'B2')"})
            db::Ausfuehren(d.db(), QString::fromLatin1(sql));
    }
    mgtest::TOffen o(pfad);
    TDatenTabelle &wb = o.dm.AD_WB();
    TDatenTabelle &w = o.dm.AD_WAF();
    ASSERT_EQ(wb.rowCount(), 2);
    // Row 0 is current after opening, which is permit 10 with its one weapon. Moving to row 1
    // switches to permit 11 and its two weapons.
    EXPECT_EQ(wb.AktuelleZeile(), 0);
    EXPECT_EQ(w.rowCount(), 1);
    wb.SetzeAktuelleZeile(1);
    ASSERT_EQ(w.rowCount(), 2);
    EXPECT_EQ(w.data(w.index(1, 0)).toString(), "Revolver");
    // A weapon row (a table without key) is edited and added.
    ASSERT_TRUE(w.setData(w.index(1, 1), "B3"));
    // The new weapon is never given a WB_ID, yet it is stored under 11, the current permit.
    const int neu = w.ZeileAnfuegen();
    ASSERT_TRUE(w.setData(w.index(neu, 0), "Luftgewehr"));
    ASSERT_TRUE(w.Speichern());
    mgtest::TDirekt d(pfad);
    EXPECT_EQ(db::Wert(d.db(), "SELECT Waffennr FROM Waffen WHERE Waffen = 'Revolver'")->toString(), "B3");
    EXPECT_EQ(db::Wert(d.db(), "SELECT WB_ID FROM Waffen WHERE Waffen = 'Luftgewehr'")->toInt(), 11);
    EXPECT_EQ(db::Wert(d.db(), "SELECT Waffennr FROM Waffen WHERE Waffen = 'Pistole'")->toString(), "B1");
}

// Kassier (1) is held by members 3 and 1, Jugendleiter (2) by member 2, and only member 3 has an
// honour.
TEST(GefilterteListe, MembersOfTheActivityAndNoFilterWithoutARow)
{
    const QString pfad = MitTypen();
    {
        mgtest::TDirekt d(pfad);
        db::Ausfuehren(d.db(), "INSERT INTO Aktivitaeten (Fu_id, MG_nr) VALUES (1, 3), (1, 1), (2, 2)");
        db::Ausfuehren(d.db(), "INSERT INTO Ehrungen (EH_id, Mg_nr) VALUES (2, 3)");
    }
    mgtest::TOffen o(pfad);
    ASSERT_EQ(o.dm.ADMg().MGNr(), 1);
    // The filter uses the current activity row of member 1 (Kassier). The list is sorted by name,
    // so Bauer (member 1) is row 0 and Maier (member 3) is row 1.
    ASSERT_TRUE(o.dm.FilterAnwenden(TFilterArt::Aktivitaet));
    TGefilterteListe &s = o.dm.ADsuche();
    EXPECT_EQ(s.Titel(), "Filter:  Kassier");
    ASSERT_EQ(s.rowCount(), 2);
    EXPECT_EQ(s.data(s.index(0, 0)).toString(), "Bauer");
    EXPECT_EQ(s.MGNr(1), 3);
    // Member 1 has no honour.
    EXPECT_FALSE(o.dm.FilterAnwenden(TFilterArt::Ehrung));
    EXPECT_EQ(o.dm.Fehler(), "Filter kann nicht angewendet werden");
    EXPECT_EQ(s.Titel(), "Filter:  Kassier") << "the list stays as it was";
    // A new, unsaved row is no row either.
    ASSERT_TRUE(o.dm.ADMg().Suchen(2));
    o.dm.ADAdktivitaet().ZeileAnfuegen();
    o.dm.ADAdktivitaet().SetzeAktuelleZeile(1);
    EXPECT_FALSE(o.dm.FilterAnwenden(TFilterArt::Aktivitaet));
    // Discarding the new row returns the activity table to its saved state before the next member
    // is looked up.
    o.dm.ADAdktivitaet().NeueZeileVerwerfen();
    ASSERT_TRUE(o.dm.ADMg().Suchen(3));
    ASSERT_TRUE(o.dm.FilterAnwenden(TFilterArt::Ehrung));
    EXPECT_EQ(s.Titel(), "Filter:  Goldene Nadel");
    EXPECT_EQ(s.rowCount(), 1);
}

TEST(Typtabellen, OrdersOfTheTypeTablesAndFeeLevels)
{
    const QString pfad = MitTypen();
    {
        mgtest::TDirekt d(pfad);
        // The levels are inserted B before A, and the check below finds A first, so they are
        // ordered by Stufe.
        db::Ausfuehren(d.db(), "INSERT INTO Beitragsstufen (Stufe, Bezeichnung, Betrag) VALUES ('B', 'Jugend', 15), "
                               "('A', 'Erwachsene', 42.5)");
    }
    mgtest::TOffen o(pfad);
    // "Jugendleiter" has id 2 but group A, so the choice list is ordered by group.
    EXPECT_EQ(o.dm.ADAK_ausw().data(o.dm.ADAK_ausw().index(0, 0)).toString(), "Jugendleiter");  // group A
    // "Goldene Nadel" (id 2) is first, so this list is not in id order either.
    EXPECT_EQ(o.dm.ADEH_AW().data(o.dm.ADEH_AW().index(0, 0)).toString(), "Goldene Nadel");
    TDatenTabelle &st = o.dm.ADBeitragsst();
    ASSERT_EQ(st.rowCount(), 2);
    EXPECT_EQ(st.data(st.index(0, 0)).toString(), "A");
    EXPECT_EQ(st.data(st.index(0, 2)).toString(), "42,50 €");
    // Changing a key column keeps the row reachable.
    ASSERT_TRUE(st.setData(st.index(0, 0), "C"));
    ASSERT_TRUE(st.setData(st.index(0, 1), "Senioren"));
    mgtest::TDirekt d(pfad);
    EXPECT_EQ(db::Wert(d.db(), "SELECT Bezeichnung FROM Beitragsstufen WHERE Stufe = 'C'")->toString(), "Senioren");
}
