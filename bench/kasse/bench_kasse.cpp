// The cash desk over a competition of 2,000 starters, 20 shooting types and
// 30,000 journal rows: the start number's Enter (list and "Anz" filled) and a
// three-line finish, each the median and the slowest of N runs; then the
// import of 2,000 records of the DOS participant program.
#include "core/database/competitiondb.h"
#include "core/settings/setupdat.h"
#include "platform/legacytext.h"
#include "platform/sql.h"
#include "registration/kasse/kasse.h"
#include "registration/teilnehmerimport/teilnehmerimport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvo;

namespace {

// kStarter also sets the range of start numbers used by the journal rows and the Enter loop, and
// the number of records written for the import.
constexpr int kStarter = 2000;
constexpr int kJournal = 30000;
// Connection name under which VerbindungOeffnen registers the database; Db looks the connection up
// again by this name.
const QString kName = QStringLiteral("bench");

// The second argument false fetches the registered connection without opening it again; TKasse and
// TTeilnehmerImport receive this function instead of a handle.
QSqlDatabase Db() { return QSqlDatabase::database(kName, false); }

// Takes the times by value, so sorting leaves the caller's vector as it is.
void Zeigen(const char *was, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    // With 200 runs the median is ms[100] of the sorted copy, the upper of the two middle values,
    // and the slowest is the last element.
    std::printf("%-40s median %7.2f ms, slowest %7.2f ms (%zu runs)\n", was, ms[ms.size() / 2], ms.back(), ms.size());
}

void Fuellen()
{
    // All inserts of the fill share one transaction, committed only after the journal rows.
    db::TTransaktion t(Db());
    const char *klassen[] = {"SK", "DK", "JU", "AK"};
    // Start number i gets class klassen[i % 4], so starter 1 is DK and starter 4 is SK.
    for (int i = 1; i <= kStarter; ++i)
        db::Ausfuehren(Db(), QStringLiteral("INSERT INTO Starter (Startnr, Nachname, Vorname, KLasse) VALUES (:n, :a, 'Max', :k)"),
                       {{":n", i}, {":a", QStringLiteral("Name%1").arg(i)}, {":k", QString::fromLatin1(klassen[i % 4])}});
    for (int w = 0; w < 20; ++w) {
        // Two-letter codes from w: w = 0 gives "AA", w = 7 gives "BC", w = 19 gives "DE"; this
        // matches KennbuchstabenAnzahl = 2 in main, and "AA" is the code the finish loop enters.
        const QString kz = QStringLiteral("%1%2").arg(QChar(u'A' + w / 5)).arg(QChar(u'A' + w % 5));
        const int id = db::Ausfuehren(Db(), QStringLiteral("INSERT INTO Wettk (Bezeichnung, ScheibenKZ) VALUES (:b, :kz)"),
                                      {{":b", QStringLiteral("Scheibe %1").arg(kz)}, {":kz", kz}})
                           .lastInsertId()
                           .toInt();
        // Every third type (w % 3 == 0) gets the class "keine", the others klassen[w % 4]; so type
        // 0, "AA", carries "keine".
        db::Ausfuehren(Db(), QStringLiteral("INSERT INTO WK_option (DP_id, Option, Wert_str) VALUES (:id, 'Klasse', :k)"),
                       {{":id", id}, {":k", w % 3 == 0 ? QStringLiteral("keine") : QString::fromLatin1(klassen[w % 4])}});
        db::Ausfuehren(Db(), QStringLiteral("INSERT INTO WK_option (DP_id, Option, Wert_float) VALUES (:id, 'Preis', 1.5)"),
                       {{":id", id}});
        db::Ausfuehren(Db(), QStringLiteral("INSERT INTO WK_option (DP_id, Option, Wert_int) VALUES (:id, 'Nachkauf', 1000)"),
                       {{":id", id}});
    }
    // Journal rows cycle through three desks (i % 3) and start numbers 1 to 2000, so each starter
    // has 15 of the 30,000 rows.
    for (int i = 0; i < kJournal; ++i)
        db::Ausfuehren(Db(), QStringLiteral("INSERT INTO Kassen (ID, Kasse, Startnr, SA_KZ, Btext, anzahl, Epreis, zeit) "
                                            "VALUES (:id, :k, :n, 'AA', 'Scheibe AA', 2, 1.5, '2026-01-01T10:00:00')"),
                       {{":id", i + 1}, {":k", i % 3}, {":n", 1 + i % kStarter}});
    t.Commit();
}

// Builds one record of kTeilnehmerSatzLaenge bytes; unset bytes stay zero and the records are
// later concatenated without separators.
QByteArray Satz(int nr)
{
    QByteArray r(kTeilnehmerSatzLaenge, '\0');
    // Writes a length-prefixed string: the byte count at pos, then the CP850 bytes from pos + 1.
    auto text = [&r](int pos, const QString &s) {
        const QByteArray b = ToCp850(s);
        r[pos] = char(b.size());
        for (int i = 0; i < b.size(); ++i)
            r[pos + 1 + i] = b[i];
    };
    // The record number goes little-endian into bytes 4 to 7: nr 2000 = 0x07D0 gives D0 07 00 00.
    for (int i = 0; i < 4; ++i)
        r[4 + i] = char((nr >> (8 * i)) & 0xff);
    text(8, QStringLiteral("Müller%1, Jürgen").arg(nr));
    // Club number 1 to 40, matching the 40 lines of the club file written in main; nr 40 gives 1,
    // nr 39 gives 40.
    r[34] = char(1 + nr % 40);
    text(36, QStringLiteral("SK"));
    text(41, QStringLiteral("84424 Isen"));
    text(67, QStringLiteral("Hauptstraße 1"));
    r[93] = char(0x48), r[94] = char(0x71);
    text(95, QStringLiteral("12345678"));
    text(111, QStringLiteral("70050000"));
    text(120, QStringLiteral("1234567"));
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Number of runs from the first argument, 200 if none is given.
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    QTemporaryDir ordner;
    const QString pfad = ordner.path() + QStringLiteral("/sport.mdb");
    QString fehler;
    // The database file must exist before the connection is opened; either failure prints fehler
    // and ends with 1.
    if (!CreateCompetitionDatabase(pfad, &fehler) || !VerbindungOeffnen(pfad, kName, &fehler).isOpen()) {
        std::fprintf(stderr, "%s\n", qPrintable(fehler));
        return 1;
    }
    {
        Fuellen();
        TStderrDialogs dialoge;
        TSetupdat setupdat;
        // Two letters per code, as built in Fuellen.
        setupdat.KennbuchstabenAnzahl = 2;
        tSetupdatausw ausw;
        TKasse kasse(Db, setupdat, ausw, dialoge);
        int etiketten = 0;
        // The label callback only counts and always reports success, so the finish is timed
        // without printing anything.
        kasse.Etikett = [&etiketten](int, const QString &) { return ++etiketten > 0; };
        QElapsedTimer uhr;
        uhr.start();
        if (!kasse.Aktivieren())
            return 1;
        // Activation happens once, so it gets a single time instead of a median.
        std::printf("%-40s %7.2f ms\n", "activation (checks, journal)", double(uhr.nsecsElapsed()) / 1e6);
        std::vector<double> enter, abschluss;
        for (int i = 0; i < runs; ++i) {
            // Steps by 37 modulo 2000: run 0 opens 1, run 1 opens 38, run 54 opens 1999; as 37 and
            // 2000 share no factor, the first 2000 runs each open a different starter.
            const QString nr = QString::number(1 + (i * 37) % kStarter);
            uhr.restart();
            if (!kasse.StarterOeffnen(nr))
                return 1;
            enter.push_back(double(uhr.nsecsElapsed()) / 1e6);
            // Three lines of "AA" with counts 2, 1 and -1; this entry is left out of both timers,
            // which cover only the Enter and the finish.
            if (!kasse.KennzeichenEingeben(QStringLiteral("AA")) || !kasse.AnzahlEingeben(QStringLiteral("2")) ||
                !kasse.KennzeichenEingeben(QStringLiteral("AA")) || !kasse.AnzahlEingeben(QStringLiteral("1")) ||
                !kasse.KennzeichenEingeben(QStringLiteral("AA")) || !kasse.AnzahlEingeben(QStringLiteral("-1")))
                return 1;
            uhr.restart();
            if (!kasse.Abschliessen())
                return 1;
            abschluss.push_back(double(uhr.nsecsElapsed()) / 1e6);
        }
        std::printf("%d starters, %d journal rows at start\n", kStarter, kJournal);
        Zeigen("start number Enter (list and Anz)", enter);
        Zeigen("finish of three lines (labels counted)", abschluss);

        // The import of 2,000 records into the same database.
        QByteArray vereine, daten;
        // One club per CRLF-terminated line in CP850, in club-number order.
        for (int v = 1; v <= 40; ++v)
            vereine += ToCp850(QStringLiteral("Schützenverein %1\r\n").arg(v));
        for (int i = 1; i <= kStarter; ++i)
            daten += Satz(i);
        QFile v(ordner.path() + QStringLiteral("/teverein.txt"));
        QFile d(ordner.path() + QStringLiteral("/tedaten.dat"));
        if (!v.open(QIODevice::WriteOnly) || !d.open(QIODevice::WriteOnly))
            return 1;
        v.write(vereine);
        d.write(daten);
        v.close();
        d.close();
        TTeilnehmerImport import(Db, dialoge);   // both questions: the first button (OK)
        uhr.restart();
        if (!import.Importieren(ordner.path()))
            return 1;
        std::printf("%-40s %7.1f ms (%d starters)\n", "import of the DOS files", double(uhr.nsecsElapsed()) / 1e6,
                    import.Importiert());
    }
    // Called after the block has closed, so the cash desk, the import and their queries are
    // already destroyed when the connection is removed.
    VerbindungEntfernen(kName);
    return 0;
}
