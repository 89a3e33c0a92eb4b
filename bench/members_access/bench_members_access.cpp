// Member search in a member source of 500,000 members: surname prefix, exact
// name, full pass number, district and ident, look-up with club. Prints the
// times; a search should answer well under 100 ms.
//
//   bench_members_access [members]   (default 500000)
#include "core/database/competitiondb.h"
#include "platform/sql.h"
#include "platform/dialogs.h"
#include "registration/dampass.h"
#include "members/mitgliederdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace orvo;

namespace {

// The two syllable tables each hold 20 entries, matching the z.bounded(20) indices in Nachname, so
// every index is in range; the first names number 16, matching z.bounded(16) in Fuellen.
const char *const kSilben[] = {"Mü", "Ma", "Hu", "Schm", "Be", "Wa", "Fi", "Kö", "Ba", "Lo", "Ri", "Ze", "Gr", "St",
                               "Hof", "Web", "Brau", "Kell", "Rot", "Sch"};
const char *const kEnden[] = {"ller", "ier", "ber", "idt", "cker", "gner", "scher", "nig", "uer", "hmann", "tter",
                              "ner", "ger", "er", "mann", "l", "ck", "rt", "inger", "eder"};
const char *const kVornamen[] = {"Hans", "Anna", "Sepp", "Maria", "Franz", "Eva", "Max", "Lea", "Karl", "Sophie",
                                 "Paul", "Lena", "Georg", "Julia", "Anton", "Laura"};

// Joins a syllable and an ending, then adds "-" and a letter from 'a' to 't' unless the third draw
// is 0, which happens 1 time in 20. For example, "Hof" + "mann" + "-c" gives the surname searched
// exactly in main.
QString Nachname(QRandomGenerator &z)
{
    // About 8,000 distinct surnames.
    return QString::fromUtf8(kSilben[z.bounded(20)]) + QString::fromUtf8(kEnden[z.bounded(20)]) +
           (z.bounded(20) == 0 ? QString() : QString::fromLatin1("-") + QChar(u'a' + z.bounded(20)));
}

// Fills either the member program's Mitglieder table or the competition database's tblMitglieder
// on a private named connection. The two branches differ only in column names, in the types of the
// pass number and gender, and in two extra columns.
void Fuellen(const QString &pfad, int anzahl, bool mitgliederprogramm)
{
    const QString name = QStringLiteral("bench_fill");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(pfad);
        db.open();
        // Switching off synchronous writes speeds up the bulk insert; the file is only a throwaway
        // benchmark source.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = OFF"));
        // All rows go into one transaction, committed after the loop; without it each insert would
        // commit on its own.
        db::TTransaktion t(db);
        QSqlQuery q(db);
        q.prepare(mitgliederprogramm
                      ? QStringLiteral("INSERT INTO Mitglieder (MG_Nr, Passnummer, MName, Vorname, Geburtsdatum, "
                                       "Geschlecht, Ort, Strasse, PLZ) VALUES (?, ?, ?, ?, ?, ?, ?, 'Hauptstr. 1', "
                                       "'94527')")
                      : QStringLiteral("INSERT INTO tblMitglieder (MITGLIED_GAU, Passnummer, MName, VorName, "
                                       "Geburtsdatum, Geschlecht, Ort, Strasse, PLZ, Gau, VereinsNr) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, 'Hauptstr. 1', '94527', ?, ?)"));
        // The fixed seed and the same sequence of draws in both layouts give both databases the
        // same names, dates and places, so their timings compare.
        QRandomGenerator z(42);
        for (int i = 0; i < anzahl; ++i) {
            // Gau cycles through 100..499 and ident counts up every 400 rows. For example, i =
            // 20023 gives gau 123, ident 50, pass 12300050 and club 123010, the values searched
            // and looked up in main.
            const int gau = 100 + i % 400;
            const int ident = i / 400;
            const qlonglong pass = gau * 100000LL + ident;
            const bool m = z.bounded(2) == 0;
            // In the member program MG_Nr runs from 1 to anzahl, so the look-up of "250000" finds
            // a member only when anzahl is at least 250,000.
            q.bindValue(0, mitgliederprogramm ? i + 1 : ident);
            // The member program stores the pass number as text, while tblMitglieder takes it as a
            // number.
            q.bindValue(1, mitgliederprogramm ? QVariant(QString::number(pass)) : QVariant(pass));
            q.bindValue(2, Nachname(z));
            q.bindValue(3, QString::fromLatin1(kVornamen[z.bounded(16)]));
            q.bindValue(4, QDate(1930, 1, 1).addDays(z.bounded(30000)).toString(Qt::ISODate));
            q.bindValue(5, mitgliederprogramm ? QVariant(m ? "M" : "W") : QVariant(m ? 1 : 0));
            q.bindValue(6, QStringLiteral("Ort%1").arg(z.bounded(3000)));
            // Only the competition layout has the Gau and VereinsNr columns; VereinsNr is gau *
            // 1000 + ident % 40, giving 40 clubs per Gau.
            if (!mitgliederprogramm) {
                q.bindValue(7, gau);
                q.bindValue(8, gau * 1000 + ident % 40);
            }
            q.exec();
        }
        t.Commit();
        // ANALYZE gives SQLite statistics on the new indexes, so the searches and the printed plan
        // use them.
        QSqlQuery(db).exec(QStringLiteral("ANALYZE"));
        db.close();
    }
    // The connection can be removed only after the block has closed, because by then no
    // QSqlDatabase copy of it remains.
    QSqlDatabase::removeDatabase(name);
}

// Runs the search 15 times and sorts the times; index 7 is the median and the last entry is the
// maximum. The hit count printed is the one from the last run.
void Messen(const char *was, const std::function<size_t()> &suche)
{
    std::vector<double> zeiten;
    size_t treffer = 0;
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer t;
        t.start();
        treffer = suche();
        zeiten.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(zeiten.begin(), zeiten.end());
    std::printf("  %-44s %7zu Treffer   Median %7.2f ms   max %7.2f ms\n", was, treffer, zeiten[zeiten.size() / 2],
                zeiten.back());
}

// Prints the query plan SQLite chooses for sql with one bound value; column 3 of EXPLAIN QUERY
// PLAN holds the plan's detail text.
void Plan(const TDamPass &pass, const QString &sql, const QVariant &wert)
{
    QSqlQuery q(pass.Verbindung());
    q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    q.addBindValue(wert);
    q.exec();
    while (q.next())
        std::printf("      Plan: %s\n", qPrintable(q.value(3).toString()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // std::atoi returns 0 for text that is not a number, which fills an empty table.
    const int anzahl = argc > 1 ? std::atoi(argv[1]) : 500000;
    QTemporaryDir ordner;
    QString fehler;

    // The competition database is measured first and the member program second; each one gets its
    // own file in the same temporary folder.
    for (bool programm : {false, true}) {
        const QString pfad = ordner.filePath(programm ? QStringLiteral("Mitgliederverwaltung.mdb")
                                                      : QStringLiteral("sport.mdb"));
        if (programm)
            CreateMemberDatabase(pfad, &fehler);
        else
            CreateCompetitionDatabase(pfad, &fehler);
        QElapsedTimer t;
        t.start();
        Fuellen(pfad, anzahl, programm);
        std::printf("%s: %d Mitglieder angelegt in %.1f s\n",
                    programm ? "Mitgliederprogramm (Mitglieder)" : "Wettkampfdatenbank (tblMitglieder)", anzahl,
                    static_cast<double>(t.elapsed()) / 1000.0);
        TStderrDialogs dialoge;
        TDamPass pass(dialoge);
        t.start();
        if (!pass.Oeffnen(pfad, false)) {
            std::printf("Quelle nicht geöffnet\n");
            return 1;
        }
        std::printf("  Öffnen und Layout erkennen: %.1f ms\n", static_cast<double>(t.nsecsElapsed()) / 1e6);
        // Each measured lambda copies its criteria and refers to pass, which stays alive for this
        // whole pass of the loop.
        auto filtern = [&](TSuchkriterien k) {
            return [&pass, k] {
                pass.Filtern(k, false);
                return pass.Treffer().size();
            };
        };
        Messen("Nachname \"Mül*\"", filtern({.Nachname = "Mül*"}));
        Messen("Nachname \"Schmidt*\"", filtern({.Nachname = "Schmidt*"}));
        Messen("Nachname \"Hofmann-c\" (genau)", filtern({.Nachname = "Hofmann-c"}));
        Messen("Nachname \"Be*\" + Vorname \"Anna\"", filtern({.Vorname = "Anna", .Nachname = "Be*"}));
        if (programm) {
            Messen("Passnummer 12300050 (genau)", filtern({.Passnummer = "12300050"}));
            Messen("Mitgliedsnummer 250000 (LookupMember)", [&] {
                pass.LookupMember("250000");
                return pass.Treffer().size();
            });
        } else {
            Messen("Passnummer 12300050 (genau)", filtern({.Passnummer = "12300050"}));
            Messen("Passnummer \"12300\" (Gau + Kennung)", filtern({.Passnummer = "12300"}));
            Messen("LookupMember 12300050 mit Verein", [&] {
                pass.LookupMember("12300050", "123010");
                return pass.Treffer().size();
            });
        }
        // The table and name column come from the layout that Oeffnen detected, so the same
        // statement fits both sources.
        Plan(pass,
             QStringLiteral("SELECT * FROM %1 WHERE %2 LIKE ? ORDER BY %2, Vorname, Geburtsdatum, Stammverein")
                 .arg(pass.Quelle().MitgliederTabelle, pass.Quelle().NameFeld),
             QStringLiteral("Mül%"));
    }
    return 0;
}
