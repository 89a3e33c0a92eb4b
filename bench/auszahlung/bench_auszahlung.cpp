// The prize payout of an event with 2,000 starters and 6,000 prizes won
// (three disciplines, every starter ranked in each, prize ranges of 100
// ranks), and the bank data check of those rows against the whole bank-code
// table. Prints the time of each run.
// Usage: bench_auszahlung [bank-code file]
#include "core/auszahlung/auszahlung.h"
#include "core/database/competitiondb.h"
#include "core/database/datamodules.h"
#include "core/database/dmwk.h"
#include "platform/sql.h"
#include "platform/dialogs.h"
#include "shared/bank/blz.h"
#include "shared/bank/blzcheck.h"
#include "shared/bank/iban.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace orvo;

namespace {

// The user of the benchmark: errors to standard error, the file chosen.
class TBenutzer : public TStderrDialogs {
public:
    // Only errors and warnings go on to the base class, which writes them to standard error; every
    // other message is answered Ok without being shown, so no question stops the timed runs.
    MsgResult Show(const MessageRequest &r) override
    {
        if (r.type == MsgType::Error || r.type == MsgType::Warning)
            return TStderrDialogs::Show(r);
        return MsgResult::Ok;
    }
    // Every save request gets the path in datei; main sets it before each export, so run n writes
    // lauf<n>.xml in the temporary folder.
    std::optional<QString> SaveFileName(const FileRequest &) override { return datei; }
    QString datei;
};

// Nanoseconds to milliseconds as a double, e.g. 2,500,000 ns gives 2.5 ms.
double Ms(const QElapsedTimer &uhr) { return double(uhr.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TBenutzer benutzer;
    // The first argument names the bank-code file; without one, the file under the
    // SUITE_TESTDATA_DIR test data folder is used.
    const QString blzDatei = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                      : QDir::cleanPath(QStringLiteral(SUITE_TESTDATA_DIR "/blz/blz_20141208.txt"));
    // The database and every exported XML file live in this folder, which is removed with it when
    // main returns.
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("sport.mdb"));
    QString fehler;
    // The database file must exist before TDMWK can open it; on failure the message goes to
    // standard error and the program ends with 1.
    if (!CreateCompetitionDatabase(pfad, &fehler)) {
        std::fprintf(stderr, "%s\n", qPrintable(fehler));
        return 1;
    }
    TDMWK dmwk(benutzer);
    if (!dmwk.DatenbankOeffnen(pfad, false)) {
        std::fprintf(stderr, "%s\n", qPrintable(dmwk.LetzterFehler()));
        return 1;
    }
    // dam1 is built on the open connection; its QryAusz is the query that TAuszahlung fills and
    // that the bank check reads afterwards.
    TDam1 dam1(dmwk);
    QSqlDatabase db = dmwk.Verbindung();
    // The blz table must be filled before the payees are built, since they take their bank codes
    // and BICs from it; imp.Zeilen is printed later as the number of bank codes.
    const TBlzImportErgebnis imp = ImportBlzFile(db, blzDatei);
    if (!imp.Ok) {
        std::fprintf(stderr, "%s\n", qPrintable(imp.Fehler));
        return 1;
    }

    // Payees at the banks of the table, spread over its bank codes.
    const auto banken = db::Zeilen(db, QStringLiteral("SELECT DISTINCT BLZ, TRIM(BIC) FROM blz WHERE eb = 1 "
                                                      "AND TRIM(BIC) <> '' ORDER BY BLZ"));
    // Each starter gets rank entries in all three disciplines, so 2,000 starters give the 6,000
    // prize rows.
    const int starter = 2000;
    {
        // All setup inserts run in this one transaction, closed by the Commit at its end.
        db::TTransaktion t(db);
        db::Ausfuehren(db, QStringLiteral("INSERT INTO Verein (Vereinsnr, Name) VALUES ('101001', 'SG')"));
        for (int i = 1; i <= starter; ++i) {
            // Banks are picked by (i * 7) modulo the number of rows, e.g. with 3,000 rows starter
            // 500 takes row 3,500 % 3,000 = 500.
            const QSqlRecord &bank = banken[size_t(i * 7) % banken.size()];
            // The account number 100000 + i keeps each starter's IBAN distinct.
            const QString iban = MakeIban(bank.value(0).toString(), QString::number(100000 + i));
            // Every 50th payee has a BIC of another bank, every 97th an IBAN of 21 characters.
            const QString bic = i % 50 == 0 ? QStringLiteral("COBADEFFXXX") : bank.value(1).toString();
            // Starter 4850 is both a 50th and a 97th, so it has the foreign BIC and the shortened
            // IBAN.
            db::Ausfuehren(db,
                           QStringLiteral("INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr, IBAN, BIC) "
                                          "VALUES (:n, :nn, :vn, '101001', :iban, :bic)"),
                           {{":n", i}, {":nn", QStringLiteral("Schütze%1").arg(i)}, {":vn", QStringLiteral("Vorname")},
                            {":iban", i % 97 == 0 ? iban.left(21) : iban}, {":bic", bic}});
        }
        for (int d = 1; d <= 3; ++d) {
            db::Ausfuehren(db, QStringLiteral("INSERT INTO Wettb_def (ID, Titel, Sortierung, selekt) "
                                              "VALUES (:id, :t, 'ringe', 0)"),
                           {{":id", d}, {":t", QStringLiteral("Disziplin Nummer %1 mit langem Titel").arg(d)}});
            // Twenty ranges per discipline: von = 1, 101, ..., 1901, each up to von + 99, so ranks
            // 1 to 2000 are covered. The amount is text with a decimal comma: von 1 gives
            // "1000,50", von 101 gives "950,50", von 1901 gives "50,50".
            for (int von = 1; von <= starter; von += 100)
                db::Ausfuehren(db, QStringLiteral("INSERT INTO preise (id, rangvon, rangbis, geldpreis, betrag) "
                                                  "VALUES (:id, :v, :b, -1, :betrag)"),
                               {{":id", d}, {":v", von}, {":b", von + 99},
                                {":betrag", QStringLiteral("%1,50").arg(1000 - von / 2)}});
            // Rank (s * d) % 2000 + 1: in discipline 1, starter 1 gets rank 2 and starter 2000
            // rank 1; in discipline 2, starters 1000 and 2000 both get rank 1, so ranks repeat
            // there; in discipline 3 each rank occurs once.
            for (int s = 1; s <= starter; ++s)
                db::Ausfuehren(db, QStringLiteral("INSERT INTO Raenge (ErgListID, Startnr, Rang, MID) "
                                                  "VALUES (:d, :s, :r, -1)"),
                               {{":d", d}, {":s", s}, {":r", (s * d) % starter + 1}});
        }
        t.Commit();
    }

    // The payer's account written into each transfer file.
    TSetupdat setupdat;
    setupdat.KontoIban = QStringLiteral("DE02120300000000202051");
    setupdat.KontoBic = QStringLiteral("BYLADEM1001");
    setupdat.KontoInhaber = QStringLiteral("Schützengesellschaft");
    TAuszahlung auszahlung(dam1.QryAusz, setupdat, benutzer);
    // The bank data hook ignores the list it is given and returns today plus three days on every
    // run.
    auszahlung.BankdatenPruefen = [](const QStringList &) { return QDate::currentDate().addDays(3); };
    for (int lauf = 1; lauf <= 5; ++lauf) {
        // A fresh document per run, so doc.Anzahl counts only this run's transfers.
        TSepaUeberweisungen doc(benutzer);
        // Set before SepaExport, because SaveFileName hands this path to the export.
        benutzer.datei = ordner.filePath(QStringLiteral("lauf%1.xml").arg(lauf));
        QElapsedTimer uhr;
        uhr.start();
        const bool ok = auszahlung.SepaExport(doc);
        // This time covers SepaExport alone.
        const double msAuszahlung = Ms(uhr);
        if (!ok) {
            std::fprintf(stderr, "payout failed\n");
            return 1;
        }

        // The rows are read from QryAusz after the export, which fills it; they are collected
        // before the clock restarts, so the check time covers BankverbindungenPruefen only.
        std::vector<TBankverbindung> zeilen;
        zeilen.reserve(size_t(dam1.QryAusz.Anzahl()));
        for (const TPreisZeile &z : PreisZeilen(dam1.QryAusz))
            zeilen.push_back({z.IBAN, z.BIC, z.Nachname, z.Vorname});
        uhr.restart();
        const TBlzCheckErgebnis check = BankverbindungenPruefen(db, zeilen);
        const double msCheck = Ms(uhr);
        // The file size comes from QFileInfo after the export has written it.
        std::printf("run %d: payout of %d prize rows into %d transfers (%lld bytes) in %.1f ms; "
                    "bank check of %zu rows against %d bank codes in %.1f ms (%d BIC, %d IBAN warnings)\n",
                    lauf, dam1.QryAusz.Anzahl(), doc.Anzahl(), QFileInfo(benutzer.datei).size(), msAuszahlung,
                    zeilen.size(), imp.Zeilen, msCheck, check.BicWarnungen, check.IbanWarnungen);
    }
    return 0;
}
