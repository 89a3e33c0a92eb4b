// Lists that the wizard builds over a small evaluated event, made the way a
// club makes them: "Liste bearbeiten" in "Ergebnislisten", "Neu" in the
// designer runs the wizard, "Speichern", then "Liste betrachen". Beside each
// rank stands the value the rank was given for, placeholders print blank.
// The previews' text exports are compared with golden texts beside the test
// (ORVO_GOLDEN_SCHREIBEN=1 writes them anew; review them before committing).
#include "listenfixture.h"
#include "platform/legacytext.h"
#include "results/auswertung/disziplinauswerten.h"
#include "results/auswertung/mannschaftwerten.h"
#include "results/fenster/listen/tfranglisten.h"
#include "shared/fenster/report/tfreportdesigner.h"
#include "shared/fenster/report/tqrexpertbaseformal.h"
#include "shared/kirmoconsts.h"

#include "../reportwizard/fensterwarten.h"

#include <QFile>
#include <QPushButton>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <array>
#include <map>

using namespace orvo;

namespace {

QString Golden(const QString &name)
{
    return QStringLiteral(RESULTS_LISTEN_GOLDEN "/") + name;
}

class WizardListen : public drucktest::DruckFixture {
protected:
    void SetUp() override
    {
        DruckFixture::SetUp();
        if (HasFatalFailure())
            return;
        Sql("DELETE FROM Veranstaltung WHERE Option = 'Titel'");
        Sql("INSERT INTO Veranstaltung (Option, Wert_str) VALUES ('Titel', 'Kreismeisterschaft 2026')");
        Sql("UPDATE Verein SET KurzName = 'Tell' WHERE Vereinsnr = '101001'");
        Sql("INSERT INTO Verein (Vereinsnr, Name, KurzName) VALUES ('102002', 'SV Hubertus Tal', 'Hubertus')");
        Sql("INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr) VALUES "
            "(11, 'Adler', 'Anna', '101001'), (12, 'Berger', 'Bernd', '101001'), (13, 'Conrad', 'Clara', '102002'), "
            "(14, 'Dorn', 'Dieter', '102002'), (15, 'Engel', 'Eva', '101001')");
        setup.ExportOeffnen = QStringLiteral("0");
        logik = std::make_unique<TRanglisten>([this] { return db(); }, setup, konstanten,
                                              [this]() -> TFormPrintIt & { return *printIt; }, dialoge);
    }
    void TearDown() override
    {
        logik.reset();
        drucktest::VorschauenSchliessen();
        DruckFixture::TearDown();
    }

    int Sql(const char *sql, const db::TParameter &p = {})
    {
        return db::Ausfuehren(db(), QString::fromUtf8(sql), p).lastInsertId().toInt();
    }

    // A shooting type (series of `zehnerSerien` rows), a discipline with it
    // and a result list without a design yet.
    int Disziplin(const char *titel, const char *sortierung, const char *messung, int zehnerSerien, int summeR)
    {
        const int dp = Sql("INSERT INTO Wettk (Bezeichnung, Scheibentyp, ZehnerSerien, SchussProZwSumme, SchussProScheibe, "
                           "Teilermessung, Waffe) VALUES (:b, 'LG 10er Band', :z, 10, 1, :m, 'LG')",
                           {{":b", QString::fromUtf8(titel)}, {":z", zehnerSerien}, {":m", QString::fromUtf8(messung)}});
        const int id = Sql("INSERT INTO Wettb_def (Titel, Sortierung, SummeR, SummeB, AlleKl, mannschaft, selekt) "
                           "VALUES (:t, :s, :r, 0, -1, 0, 0)",
                           {{":t", QString::fromUtf8(titel)}, {":s", QString::fromUtf8(sortierung)}, {":r", summeR}});
        Sql("INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In) VALUES (:id, 'DP_ID', :dp)", {{":id", id}, {":dp", dp}});
        Sql("INSERT INTO Wettb_Druck_def (WB_id, Titel, Typ) VALUES (:id, 'Ergebnisliste', 'L')", {{":id", id}});
        m_typ[id] = dp;
        return id;
    }

    // The series of a starter (rings; teilers x 100), as result capture stores them.
    void Serien(int disziplin, int startnr, const std::vector<std::pair<double, std::vector<int>>> &serien)
    {
        const int erg = Sql("INSERT INTO Ergebnis (Startnr, DP_Id) VALUES (:nr, :dp)", {{":nr", startnr}, {":dp", m_typ[disziplin]}});
        int pos = 0;
        for (const auto &[summe, teiler] : serien) {
            const int sch = Sql("INSERT INTO Scheiben (Summe, AE_datum, T1, T2) VALUES (:s, '2026-05-09T10:00:00', :t1, :t2)",
                                {{":s", summe},
                                 {":t1", teiler.size() > 0 ? QVariant(teiler[0]) : QVariant()},
                                 {":t2", teiler.size() > 1 ? QVariant(teiler[1]) : QVariant()}});
            Sql("INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (:e, :p, :s)", {{":e", erg}, {":p", ++pos}, {":s", sch}});
        }
    }

    void Auswerten(int disziplin, TAuswertungsCode code)
    {
        const TDisziplinAuswertung a = DisziplinAuswerten(db(), disziplin, code, {});
        ASSERT_TRUE(a.ausgewertet) << a.meldung.toStdString();
    }

    // "Finalteilnehmer ermitteln" over the ranking and the final rings of each
    // finalist, then the evaluation again.
    void Finale(int disziplin, const std::map<int, std::vector<double>> &ringe)
    {
        for (const QSqlRecord &r :
             db::Zeilen(db(), QStringLiteral("SELECT Startnr, Rang, HauptErg FROM Raenge WHERE ErglistID = :id"),
                        {{":id", disziplin}})) {
            const auto schuesse = ringe.find(r.value(0).toInt());
            if (schuesse == ringe.end())
                continue;
            const int sch = Sql("INSERT INTO Scheibenfin (wb_id, Startnr, Vorkampf, Standnr, FinErg, Summe) "
                                "VALUES (:id, :nr, :vk, :stand, 0, :vk)",
                                {{":id", disziplin}, {":nr", r.value(0)}, {":vk", r.value(2)}, {":stand", r.value(1)}});
            double finErg = 0;
            int i = 0;
            for (const double ring : schuesse->second) {
                finErg += ring;
                db::Ausfuehren(db(), QStringLiteral("UPDATE Scheibenfin SET R%1 = :r WHERE Sch_id = :s").arg(++i),
                               {{":r", ring}, {":s", sch}});
            }
            Sql("UPDATE Scheibenfin SET FinErg = :f, Summe = Vorkampf + :f WHERE Sch_id = :s", {{":f", finErg}, {":s", sch}});
        }
        Auswerten(disziplin, TAuswertungsCode::MRinge);
    }

    // "Liste bearbeiten" on the discipline's list in "Ergebnislisten": "Neu"
    // in the designer runs the wizard, whose defaults are taken page by page;
    // "Speichern" stores the list. Then "Liste betrachen" previews it; the
    // preview's text export is returned.
    QString ListeMitWizard(const QString &eintrag)
    {
        TFRanglisten fenster(*logik, dialoge);
        TDesignerUmgebung umgebung;
        umgebung.datenbank = [this] { return db(); };
        TReportDesignerFormAl designer(ordner + QStringLiteral("/QRDESIGN.INI"), umgebung, dialoge);
        fenster.SetListeBearbeiten([&](int wbdId) { DefinitionBearbeiten(designer, *logik, wbdId); });
        fenster.SetListenart(ListenartErgebnis);
        fenster.show();
        int zeile = -1;
        for (int i = 0; i < fenster.Modell->rowCount(); ++i)
            if (fenster.Modell->item(i, 0)->text() == eintrag)
                zeile = i;
        EXPECT_GE(zeile, 0) << eintrag.toStdString();
        fenster.ListView1->setCurrentIndex(fenster.Modell->index(zeile, 0));

        bool wizardGesehen = false;
        Sobald<TQRExpertBaseFormAL>([&](TQRExpertBaseFormAL &w) {
            wizardGesehen = true;
            for (int i = 0; i < 3; ++i)
                QTest::mouseClick(w.Weiter, Qt::LeftButton);
            EXPECT_EQ(w.Seite(), TQRExpertBaseFormAL::SeiteFertig);
            QTest::mouseClick(w.Beenden, Qt::LeftButton);
            QTimer::singleShot(0, [&designer] {
                designer.DateiSpeichern->trigger();
                designer.DateiEnde->trigger();
            });
        });
        Sobald<TReportDesignerFormAl>([](TReportDesignerFormAl &d) { d.DateiNeu->trigger(); });
        fenster.ABearbeiten->trigger();
        EXPECT_TRUE(wizardGesehen);

        const std::size_t vorher = ui.vorschauen.size();
        fenster.AVorschau->trigger();
        fenster.hide();
        if (ui.vorschauen.size() != vorher + 1) {
            ADD_FAILURE() << "no preview: " << dialoge.texts.join(u'|').toStdString();
            return {};
        }
        const QString datei = ordner + QStringLiteral("/liste.txt");
        QString fehler;
        EXPECT_TRUE(ui.vorschauen.back().dokument->WriteText(datei, &fehler)) << fehler.toStdString();
        QFile f(datei);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return FromWindows1252(f.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }

    void MitGoldenVergleichen(const QString &text, const QString &name)
    {
        QFile golden(Golden(name));
        if (qEnvironmentVariableIntValue("ORVO_GOLDEN_SCHREIBEN") == 1) {
            ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
            golden.write(text.toUtf8());
            return;
        }
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << "missing golden text " << golden.fileName().toStdString();
        EXPECT_EQ(text.toStdString(), QString::fromUtf8(golden.readAll()).toStdString());
    }

    TKirmoConsts konstanten;
    std::unique_ptr<TRanglisten> logik;
    std::map<int, int> m_typ;
};

} // namespace

// "M.RINGE" with a final of three: the finalists rank by their total with the
// final and the list prints that total, not the qualification; the series
// stand in the tie-break columns, a series not shot is blank.
TEST_F(WizardListen, FinalListPrintsTheTotalWithTheFinal)
{
    const int id = Disziplin("LG Finale", "m.ringe", "ZR", 2, 0);
    Sql("INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In) VALUES (:id, 'FINALE', 3)", {{":id", id}});
    Serien(id, 11, {{96.5, {}}, {95.7, {}}});
    Serien(id, 12, {{95.0, {}}, {95.0, {}}});
    Serien(id, 13, {{94.8, {}}, {95.2, {}}});
    Serien(id, 14, {{96.0, {}}});   // the second series not shot
    Auswerten(id, TAuswertungsCode::MRinge);
    // "Finalteilnehmer ermitteln" and three final shots of each finalist.
    const std::map<int, std::array<double, 3>> finale = {
        {11, {10.1, 9.8, 10.3}}, {12, {10.5, 10.7, 10.4}}, {13, {10.9, 10.8, 10.6}}};
    for (const QSqlRecord &r :
         db::Zeilen(db(), QStringLiteral("SELECT Startnr, Rang, HauptErg FROM Raenge WHERE ErglistID = :id AND Rang < 4"),
                    {{":id", id}})) {
        const auto &ringe = finale.at(r.value(0).toInt());
        const double finErg = ringe[0] + ringe[1] + ringe[2];
        Sql("INSERT INTO Scheibenfin (wb_id, Startnr, Vorkampf, Standnr, R1, R2, R3, FinErg, Summe) "
            "VALUES (:id, :nr, :vk, :stand, :r1, :r2, :r3, :fin, :summe)",
            {{":id", id}, {":nr", r.value(0)}, {":vk", r.value(2)}, {":stand", r.value(1)}, {":r1", ringe[0]},
             {":r2", ringe[1]}, {":r3", ringe[2]}, {":fin", finErg}, {":summe", r.value(2).toDouble() + finErg}});
    }
    Auswerten(id, TAuswertungsCode::MRinge);

    const QString text = ListeMitWizard(QStringLiteral("LG Finale (Ergebnisliste)"));
    MitGoldenVergleichen(text, QStringLiteral("finale_liste.txt"));
    // Adler (222,4) before Conrad (222,3) before Berger (221,6): the totals
    // with the final, in the order of the ranks.
    EXPECT_LT(text.indexOf(QStringLiteral("222,4")), text.indexOf(QStringLiteral("222,3")));
    EXPECT_LT(text.indexOf(QStringLiteral("222,3")), text.indexOf(QStringLiteral("221,6")));
    EXPECT_FALSE(text.contains(QStringLiteral("192,2"))) << "the qualification total is not the result of the rank";
}

// "RING/BLATTL": rows ranked by rings print their rings and their best
// series, rows ranked by teiler their teiler and their next teiler; no
// placeholder teiler ("50000,0") prints, also not for a starter without any.
TEST_F(WizardListen, RingBlattlListPrintsWhatEachRankWasGivenFor)
{
    const int id = Disziplin("LG Ring Blattl", "ring/blattl", "RingBlattl", 1, 2);
    Serien(id, 11, {{97, {2500}}, {96, {4000}}});
    Serien(id, 12, {{95, {1200}}, {94, {}}});
    Serien(id, 13, {{98, {8000}}, {97, {}}});
    Serien(id, 14, {{92, {500}}, {93, {3000}}});
    Serien(id, 15, {{96, {}}, {95, {}}});   // no teiler at all
    Auswerten(id, TAuswertungsCode::RingBlattl);

    const QString text = ListeMitWizard(QStringLiteral("LG Ring Blattl (Ergebnisliste)"));
    MitGoldenVergleichen(text, QStringLiteral("ringblattl_liste.txt"));
    EXPECT_FALSE(text.contains(QStringLiteral("50000"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("80,0"))) << "Conrad is ranked by rings";
}

// "M.RINGE" of whole rings with a final: the wizard offers whole-ring formats
// only, but a finalist's total holds the final's tenths and prints with them
// (108,7 and 106,5, not 109 and 107); the qualification of a starter without
// a final and the series print in whole rings.
TEST_F(WizardListen, FinalListOfWholeRingsPrintsTheFinalsTenths)
{
    const int id = Disziplin("LG Meister", "m.ringe", "Ring", 1, 0);
    Sql("INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In) VALUES (:id, 'FINALE', 3)", {{":id", id}});
    Serien(id, 11, {{98, {}}});
    Serien(id, 12, {{96, {}}});
    Serien(id, 13, {{97, {}}});
    Serien(id, 14, {{95, {}}});
    Auswerten(id, TAuswertungsCode::MRinge);
    Finale(id, {{11, {10.7}}, {13, {9.5}}, {12, {10.4}}});

    const QString text = ListeMitWizard(QStringLiteral("LG Meister (Ergebnisliste)"));
    MitGoldenVergleichen(text, QStringLiteral("finale_ganze_ringe_liste.txt"));
    for (const char *wert : {"108,7", "106,5", "106,4"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(wert))) << wert << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("109"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("95,0"))) << "no final, whole rings";
}

// The team list of a tenths discipline: every team total prints with one
// decimal, a whole one as well (204,0 beside 204,1, not 204).
TEST_F(WizardListen, TeamListOfATenthsDisciplinePrintsEveryTotalWithItsDecimal)
{
    const int id = Disziplin("LG Mannschaft", "ringe", "ZR", 1, 0);
    Sql("UPDATE Wettb_def SET mannschaft = -1 WHERE ID = :id", {{":id", id}});
    Sql("INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In, Wert_St, Wert_float) VALUES (:id, 'MANNMODE', 2, 'VEREIN', 0)",
        {{":id", id}});
    Sql("INSERT INTO Wettb_Druck_def (WB_id, Titel, Typ) VALUES (:id, 'Mannschaften', 'M')", {{":id", id}});
    Serien(id, 11, {{102.3, {}}});
    Serien(id, 12, {{101.8, {}}});
    Serien(id, 13, {{104.1, {}}});
    Serien(id, 14, {{99.9, {}}});
    Serien(id, 15, {{100.0, {}}});
    Auswerten(id, TAuswertungsCode::Ringe);
    MannschaftWerten(db(), id, false, 1, dialoge);
    ASSERT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join(u'|').toStdString();

    const QString text = ListeMitWizard(QStringLiteral("LG Mannschaft (Mannschaften)"));
    MitGoldenVergleichen(text, QStringLiteral("mannschaft_zehntel_liste.txt"));
    for (const char *summe : {"204,1", "204,0", "100,0"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(summe))) << summe << "\n" << text.toStdString();
}
