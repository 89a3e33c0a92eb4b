// A final from beginning to end, as a new user runs it: the championship
// evaluation of the qualification, the finalists taken from it, ten passes
// on the simulated Kalvo machine, the shoot-off rank typed on "Manuell" and
// the evaluation again, in which the finalists lead.
#include "dfixture.h"

#include "platform/german.h"
#include "platform/sql.h"
#include "results/auswertung/disziplinauswerten.h"

using namespace orvo;
using namespace ringlesetest;

namespace {

class Ende : public DurchgangFixture {
protected:
    // A championship discipline ("m.ringe") of all classes with one shooting
    // type and a final of three.
    void Vorbereiten()
    {
        const int dp = NeueSchiessart(QStringLiteral("LG Damen"));
        wb = Einfuegen(QStringLiteral("INSERT INTO Wettb_def (Titel, Sortierung, zeitstempel, SummeR, SummeB, AlleKl, "
                                      "mannschaft, selekt) VALUES ('LG Damen', 'm.ringe', '1900-01-01T00:00:00', 0, 0, "
                                      "-1, 0, 0)"));
        db::Ausfuehren(db(), QStringLiteral("INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In) VALUES "
                                            "(:wb, 'DP_ID', :dp), (:wb, 'FINALE', 3)"),
                       {{":wb", wb}, {":dp", dp}});
        // Qualification: 392, 390, 390 (the last series decides: 3 before 2), 384.
        const std::vector<std::vector<double>> serien = {
            {98, 99, 97, 98}, {97, 98, 98, 97}, {99, 96, 97, 98}, {95, 96, 97, 96}};
        for (int nr = 1; nr <= 4; ++nr) {
            StarterAnlegen(nr, QStringLiteral("Schützin%1").arg(nr));
            const int erg = Einfuegen(QStringLiteral("INSERT INTO Ergebnis (Startnr, DP_Id) VALUES (:nr, :dp)"),
                                      {{":nr", nr}, {":dp", dp}});
            int pos = 0;
            for (const double summe : serien[std::size_t(nr - 1)]) {
                const int sch = Einfuegen(QStringLiteral("INSERT INTO Scheiben (Summe, AE_datum) "
                                                         "VALUES (:s, '2026-12-12T10:00:00')"),
                                          {{":s", summe}});
                db::Ausfuehren(db(), QStringLiteral("INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (:e, :p, :s)"),
                               {{":e", erg}, {":p", ++pos}, {":s", sch}});
            }
        }
    }
    void Auswerten()
    {
        const TDisziplinAuswertung a = DisziplinAuswerten(db(), wb, TAuswertungsCode::MRinge, {});
        ASSERT_TRUE(a.ausgewertet) << a.meldung.toStdString();
    }
    // The ranking: "rank #startnr HauptErg final shoot-off".
    QStringList Rangliste() const
    {
        QStringList out;
        for (const QSqlRecord &r :
             db::Zeilen(db(),
                        QStringLiteral("SELECT Rang, Startnr, HauptErg, E30, E29 FROM Raenge WHERE ErgListID = :wb "
                                       "ORDER BY Rang, Startnr"),
                        {{":wb", wb}}))
            out << QStringLiteral("%1 #%2 %3 %4 %5")
                       .arg(r.value(0).toString(), r.value(1).toString(), GermanNumber(r.value(2).toDouble(), 1),
                            r.value(3).isNull() ? QStringLiteral("-") : GermanNumber(r.value(3).toDouble(), 1),
                            r.value(4).isNull() ? QStringLiteral("-") : r.value(4).toString());
        return out;
    }
};

TEST_F(Ende, TheFinalistsLeadTheRankingAfterTheFinal)
{
    Vorbereiten();
    Auswerten();
    EXPECT_EQ(Rangliste(), (QStringList{"1 #1 392,0 - -", "2 #3 390,0 - -", "3 #2 390,0 - -", "4 #4 384,0 - -"}));

    // The discipline is chosen; in its final window a click on the status
    // bar determines the finalists.
    TFinalAuswahl auswahl([this] { return db(); }, *meldungen);
    const std::vector<TFinalDisziplin> liste = auswahl.Disziplinen();
    ASSERT_EQ(liste.size(), 1u);
    const TFinalDisziplin d = auswahl.Waehlen(liste.front());
    EXPECT_EQ(d.Finalistenzahl, 3);
    ASSERT_EQ(FinalScheibentyp(d.Scheibentypname), std::optional<int>(Sch_LGES));
    Verbinden(gtKR30U, d);
    lauf->StatusKlick();
    EXPECT_EQ(Finalisten(wb), (QStringList{"1/1 vk=392 fin=0 summe=392", "3/2 vk=390 fin=0 summe=390",
                                            "2/3 vk=390 fin=0 summe=390"}));
    ASSERT_EQ(lauf->Finalstatus(), 2);

    // Ten passes: lane 1 shoots 9.8, lanes 2 and 3 10.1 each time.
    for (int k = 1; k <= kFinalschuesse; ++k) {
        SCOPED_TRACE(k);
        QString s = k == 1 ? kKalvoAnmeldung : QStringLiteral("protocol kalvo\n") + Kommando();
        s += KalvoStand("9.8") + Kommando() + KalvoStand("10.1") + Kommando() + KalvoStand("10.1");
        Skript(s);
        ASSERT_TRUE(Durchgang());
        ASSERT_TRUE(maschine->fake->Done()) << maschine->fake->Error().toStdString();
    }
    // Lanes 2 and 3 end on 491.0: a shoot-off.
    EXPECT_EQ(meldungen->texts, QStringList{kMeldungStechen});
    EXPECT_EQ(Finalisten(wb), (QStringList{"1/1 vk=392 fin=98 summe=490", "3/2 vk=390 fin=101 summe=491",
                                            "2/3 vk=390 fin=101 summe=491"}));

    // The shoot-off is won by start number 2: its rank is typed on "Manuell".
    for (const TFinalZeile &z : finale->Zeilen(TFinalOrdnung::NachStand)) {
        if (z.Startnr == 1)
            continue;
        TFinalEingabe e;
        e.SchId = z.SchId;
        e.Startnr = QString::number(z.Startnr);
        e.Vorkampf = GermanNumber(z.Vorkampf, 1);
        e.Standnr = QString::number(z.Standnr);
        for (int i = 0; i < kFinalschuesse; ++i)
            e.R[std::size_t(i)] = GermanNumber(*z.R[std::size_t(i)], 1);
        e.Stechrang = z.Startnr == 2 ? QStringLiteral("1") : QStringLiteral("2");
        ASSERT_TRUE(finale->ZeileSpeichern(e));
    }

    // Evaluated again: the finalists lead, by total, final result and shoot-off rank.
    Auswerten();
    EXPECT_EQ(Rangliste(),
              (QStringList{"1 #2 491,0 101,0 1", "2 #3 491,0 101,0 2", "3 #1 490,0 98,0 -", "4 #4 384,0 - -"}));
}

} // namespace
