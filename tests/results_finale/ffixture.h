/*
 * Gives each final test a fresh competition database through WettkFixture, with helpers that write
 * rows directly. They create starters of one club, a discipline linked to its first shooting type
 * with an optional final size, ranking rows, and final rows with optional machine shots. Finale
 * builds a TFinalDisziplin in memory without touching the database. Zeile and Finalisten read rows
 * back, and SpaltenPruefen compares a read row against expected columns. Tests therefore create
 * rows, run the code under test and then check the results through these readers.
 */
#pragma once
// A fresh competition database per test with the helpers a final needs:
// starters, a discipline with a final and its first shooting type, ranking
// rows and final rows written directly.
#include "results/finale/finaldaten.h"
#include "support/wettkfixture.h"

#include <QSqlRecord>

#include <utility>
#include <vector>

// Columns of a stored row: NULL where the expected value is null, else the number.
using TSpalten = std::vector<std::pair<const char *, QVariant>>;
// For each listed column, a null and a non-null value never match. Non-null values are compared as
// doubles, so an int flag 17 matches 17.0 and 390 matches 390.0. A column name that the record
// lacks yields an invalid QVariant, which counts as null.
inline void SpaltenPruefen(const QSqlRecord &r, const TSpalten &spalten)
{
    for (const auto &[spalte, wert] : spalten) {
        // Names the column in any failure message from the checks below.
        SCOPED_TRACE(spalte);
        const QVariant v = r.value(QString::fromLatin1(spalte));
        EXPECT_EQ(v.isNull(), wert.isNull()) << v.toString().toStdString();
        if (!wert.isNull()) {
            EXPECT_DOUBLE_EQ(v.toDouble(), wert.toDouble());
        }
    }
}

// Its helpers return the ids of the rows they insert, and the tests pass those ids on to the other
// helpers.
class FinalFixture : public WettkFixture {
protected:
    void StarterAnlegen(int startnr, const QString &nachname, const QString &vorname = QStringLiteral("Eva"))
    {
        // OR IGNORE lets further calls skip the club insert when it conflicts with the row already
        // written. Every starter joins club '123'.
        orvo::db::Ausfuehren(db(), QStringLiteral("INSERT OR IGNORE INTO Verein (Vereinsnr, Name, KurzName) "
                                                  "VALUES ('123', 'Schützenverein', 'SV Berg')"));
        orvo::db::Ausfuehren(db(),
                             QStringLiteral("INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr) "
                                            "VALUES (:nr, :n, :v, '123')"),
                             {{":nr", startnr}, {":n", nachname}, {":v", vorname}});
    }
    // A discipline (sort code "m.ringe") whose first shooting type shoots on
    // `scheibentyp`; finalisten < 0: no option "FINALE".
    int DisziplinAnlegen(const QString &titel, int finalisten, const QString &scheibentyp = QStringLiteral("LG 10er Band"))
    {
        // The returned id is the discipline id used as `wb` by the other helpers and by Finale.
        const int id = Einfuegen(QStringLiteral("INSERT INTO Wettb_def (Titel, Sortierung) VALUES (:t, 'm.ringe')"),
                                 {{":t", titel}});
        // The shooting type of the preliminary round is linked to the discipline through the DP_ID
        // option.
        const int dp = NeueSchiessart(titel + QStringLiteral(" Vorkampf"), scheibentyp);
        orvo::db::Ausfuehren(db(),
                             QStringLiteral("INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In) VALUES (:id, 'DP_ID', :dp)"),
                             {{":id", id}, {":dp", dp}});
        // Zero finalists still writes a FINALE option of 0, and only a negative count leaves the
        // option out.
        if (finalisten >= 0)
            orvo::db::Ausfuehren(db(),
                                 QStringLiteral("INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In) "
                                                "VALUES (:id, 'FINALE', :n)"),
                                 {{":id", id}, {":n", finalisten}});
        return id;
    }
    void Rang(int wb, int startnr, int rang, double haupterg, const QVariant &e30 = QVariant())
    {
        // The unit is always 'R', and E30 stays NULL unless a value is given.
        orvo::db::Ausfuehren(db(),
                             QStringLiteral("INSERT INTO Raenge (ErgListID, Startnr, Rang, HauptErg, Einheit, E30) "
                                            "VALUES (:wb, :nr, :r, :h, 'R', :e30)"),
                             {{":wb", wb}, {":nr", startnr}, {":r", rang}, {":h", haupterg}, {":e30", e30}});
    }
    // A final row; `ringe` fills R1.. with machine shots (flags 1).
    int FinalZeile(int wb, int startnr, int stand, double vorkampf, std::initializer_list<double> ringe = {})
    {
        // Summe starts equal to the preliminary result and FinErg at 0. Neither column is updated
        // for the shots below.
        const int id = Einfuegen(QStringLiteral("INSERT INTO Scheibenfin (wb_id, Startnr, Standnr, Vorkampf, Summe, FinErg) "
                                                "VALUES (:wb, :nr, :st, :vk, :vk, 0)"),
                                 {{":wb", wb}, {":nr", startnr}, {":st", stand}, {":vk", vorkampf}});
        int i = 0;
        // Shot i fills Ri with flags 1, dividing ring 5000 and angle 0. For example, {10.5, 9.8}
        // sets R1 = 10.5 and R2 = 9.8 and leaves R3 and later untouched.
        for (const double r : ringe) {
            ++i;
            orvo::db::Ausfuehren(db(),
                                 QStringLiteral("UPDATE Scheibenfin SET R%1 = :r, F%1 = 1, T%1 = 5000, W%1 = 0 "
                                                "WHERE Sch_id = :id")
                                     .arg(i),
                                 {{":r", r}, {":id", id}});
        }
        return id;
    }
    // Built only in memory, with no database row behind it.
    orvo::TFinalDisziplin Finale(int wb, int finalisten, const QString &titel = QStringLiteral("Luftgewehr Finale"))
    {
        orvo::TFinalDisziplin d;
        d.Id = wb;
        d.Titel = titel;
        d.Finalistenzahl = finalisten;
        return d;
    }
    QSqlRecord Zeile(int schId) const
    {
        // at(0) requires the row to exist.
        return orvo::db::Zeilen(db(), QStringLiteral("SELECT * FROM Scheibenfin WHERE Sch_id = :id"), {{":id", schId}})
            .at(0);
    }
    // The final rows of a discipline by lane: "startnr/stand vk=.. fin=.. summe=..".
    QStringList Finalisten(int wb) const
    {
        QStringList out;
        // Ordered by lane, then by row id. Numbers are printed through toString, so a fresh row
        // reads like "1/1 vk=390 fin=0 summe=390".
        for (const QSqlRecord &r :
             orvo::db::Zeilen(db(),
                              QStringLiteral("SELECT Startnr, Standnr, Vorkampf, FinErg, Summe FROM Scheibenfin "
                                             "WHERE wb_id = :wb ORDER BY Standnr, Sch_id"),
                              {{":wb", wb}}))
            out << QStringLiteral("%1/%2 vk=%3 fin=%4 summe=%5")
                       .arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString(),
                            r.value(4).toString());
        return out;
    }
};
