// The billing run on a member database with scripted answers: the checks,
// the direct-debit file (validated against the schema), the booking, the
// lists shown and the log.
#include "members/abrechnungslauf.h"
#include "members/sqlfunktionen.h"
#include "mgfixture.h"

#include "../bank/bankhelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlRecord>

#include <sys/mount.h>
#include <unistd.h>

using namespace orvo;

namespace {

// Test fixture with a fresh member database, a fixed creditor setup and a billing run wired to
// scripted messages. By default the run collects on 12.05.2026 into sepa.xml beside the database.
// Members initialise in declaration order, so pfad must stay above d, which is built from it, and
// lauf must stay below the members it is given.
struct TLauf {
    TLauf()
        : pfad(mgtest::NeueDatenbank(QStringLiteral("abrechnung"))), d(pfad),
          lauf([this] { return d.db(); }, setup, meldungen)
    {
        setup.IBAN = QStringLiteral("DE89370400440532013000");
        setup.BIC = QStringLiteral("COBADEFFXXX");
        setup.GlaeubigerID = QStringLiteral("DE98ZZZ09999999999");
        setup.Kontoinhaber = QStringLiteral("Schützenverein Tell Ölbach e.V.");
        setup.Bank = QStringLiteral("Commerzbank Köln");
        // The clock and the id are fixed so that the file and the log come out the same on every
        // run.
        lauf.Jetzt = [] { return QDateTime(QDate(2026, 5, 1), QTime(14, 5, 9)); };
        lauf.NeueId = [] { return QStringLiteral("0123456789ABCDEF0123456789ABCDEF"); };
        // The run's previews are recorded by design id rather than shown, so a test can tell which
        // lists appeared and in what order.
        lauf.Vorschau = [this](int id) { vorschau << id; };
        auftrag.Faelligkeit = QStringLiteral("12.05.2026");
        // The file lies in the database's folder, where the refusal cases also look for leftover
        // hidden ".sepa.xml*" files.
        auftrag.Dateiname = QFileInfo(pfad).absolutePath() + QStringLiteral("/sepa.xml");
        // The designs each test needs are put in by the test.
        db::Ausfuehren(d.db(), "DELETE FROM qrdesigns");
        // Only these three BICs are known to the bank-code check; any other well-formed BIC, such
        // as MARKDEF1 in the refusal cases, counts as unknown.
        for (const char *bic : {"PBNKDEFFXXX", "BYLADEM1001", "BNPAFRPPXXX"})
            db::Ausfuehren(d.db(), "INSERT INTO blz (Blz, Name, BIC) VALUES (1, 'Bank', :b)", {{":b", bic}});
    }
    // zusammenMit fills ZusammenmitMgNr; a member paying together with another one is skipped by
    // the BIC check, as BicCheckComparesTheNormalForm shows.
    void Mitglied(int nr, const QString &name, const QString &vorname, const QString &zahlweise, const QString &iban,
                  const QString &bic, int zusammenMit = 0)
    {
        mgtest::Mitglied(d.db(), nr, name, vorname);
        db::Ausfuehren(d.db(), "UPDATE Mitglieder SET Zahlweise = :z, IBAN = :i, BIC = :b, ZusammenmitMgNr = :m "
                               "WHERE MG_Nr = :nr",
                       {{":z", zahlweise}, {":i", iban}, {":b", bic}, {":m", zusammenMit}, {":nr", nr}});
    }
    // A null notiz is stored as NULL, not as an empty text, and bezahlt stays NULL (open) unless a
    // date is given. The returned id is the largest Be_id, which is the row just inserted as long
    // as ids only grow.
    int Eintrag(int nr, double betrag, const QString &text, const QString &notiz = QString(),
                const QVariant &bezahlt = QVariant())
    {
        db::Ausfuehren(d.db(), "INSERT INTO Beitraege (MG_nr, Betrag, Bezeichnung, Notiz, Bezahlt) VALUES (:n, :b, :t, :o, :p)",
                       {{":n", nr}, {":b", betrag}, {":t", text}, {":o", notiz.isNull() ? QVariant() : QVariant(notiz)},
                        {":p", bezahlt}});
        return db::Wert(d.db(), "SELECT max(Be_id) FROM Beitraege")->toInt();
    }
    // The id is the current maximum plus one, so of two designs with the same title the first one
    // added has the lower id.
    int Design(const QString &titel)
    {
        db::Ausfuehren(d.db(), "INSERT INTO qrdesigns (qrd_id, Bez, Gruppe) "
                               "VALUES ((SELECT COALESCE(max(qrd_id), 0) + 1 FROM qrdesigns), :b, 'Abrechnung')",
                       {{":b", titel}});
        return db::Wert(d.db(), "SELECT max(qrd_id) FROM qrdesigns")->toInt();
    }
    // The paid date of every entry, in id order ("-" for open).
    QStringList Bezahlt()
    {
        QStringList l;
        for (const QSqlRecord &r : db::Zeilen(d.db(), "SELECT Bezahlt FROM Beitraege ORDER BY Be_id"))
            l << (r.value(0).isNull() ? QStringLiteral("-") : r.value(0).toString());
        return l;
    }
    // The usual club: two members to debit (30.00 with two entries, and
    // 12.50 with a lower-case BIC), one paying by invoice, one whose open
    // entries sum to 0, one with a foreign IBAN and an 8-character BIC.
    void Verein()
    {
        // Member 17 owes 20 + 10 = 30.00, and his BIC is in the bank-code table.
        Mitglied(17, "Müller", "Jörg", "B", "DE09100100100000000002", "PBNKDEFFXXX");
        Eintrag(17, 20.0, "SV. MITGLIEDSBEITR.");
        Eintrag(17, 10.0, "AUFNAHME");
        // The blanks and lower case in IBAN and BIC must come out trimmed and upper-cased in the
        // file.
        Mitglied(23, "Weiß", "Anna-Lena", "b", " de02120300000000202051 ", "byladem1001 ");
        Eintrag(23, 12.5, "SV. MITGLIEDSBEITR.");
        // Already paid, so it is not debited again, and its old date survives the booking.
        Eintrag(23, 5.0, "ALT", QString(), "2025-05-01");
        // Zahlweise "R": not debited. The 5.00 of this member appear in the log as invoices.
        Mitglied(30, "Rechner", "Rita", "R", QString(), QString());
        Eintrag(30, 5.0, "SV. MITGLIEDSBEITR.");
        // 10 - 10 = 0, so there is nothing to collect and no debit for this member.
        Mitglied(40, "Null", "Norbert", "B", "DE09100100100000000002", "PBNKDEFFXXX");
        Eintrag(40, 10.0, "SV. MITGLIEDSBEITR.");
        Eintrag(40, -10.0, "GUTSCHRIFT");
        // The 8-character BIC must match BNPAFRPPXXX in the table, yet it is written to the file
        // unchanged.
        Mitglied(51, "Dupont", "Marie", "B", "FR1420041010050500013M02606", "BNPAFRPP");
        Eintrag(51, 7.25, "SV. MITGLIEDSBEITR.", "Teil");
    }
    // Returns an empty array when no file exists, so tests can compare contents even after a
    // refusal.
    QByteArray Datei() const
    {
        QFile f(auftrag.Dateiname);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString pfad;
    mgtest::TDirekt d;
    testing_support::ScriptedMessages meldungen;
    tSetupdaten setup;
    TAbrechnungslauf lauf;
    TAbrechnungsAuftrag auftrag;
    QList<int> vorschau;
};

} // namespace

TEST(Abrechnungslauf, DebitsBooksAndLogsTheRun)
{
    TLauf t;
    t.Verein();
    // The run previews the first design with this title; the duplicate added next must not be the
    // one shown.
    const int liste = t.Design(kDesignAbrechnungsliste);
    t.Design(kDesignAbrechnungsliste);   // a second design of that title is not the one
    const int rechnungen = t.Design(kDesignRechnungen);
    // The bank-check designs exist, but with no faulty member they must not be previewed.
    t.Design(kDesignBankverbindungscheck);
    t.Design(kDesignBankleitzahlencheck);

    ASSERT_EQ(t.lauf.RunBilling(t.auftrag), TLaufErgebnis::Beendet) << t.meldungen.texts.join('\n').toStdString();
    EXPECT_TRUE(t.meldungen.texts.isEmpty()) << t.meldungen.texts.join('\n').toStdString();
    // Only the member list and the invoice list are previewed, in that order.
    EXPECT_EQ(t.vorschau, (QList<int>{liste, rechnungen}));

    const QString datei = t.auftrag.Dateiname;
    const QByteArray text = t.Datei();
    // Three debits: 30.00 (member 17) + 12.50 (member 23) + 7.25 (member 51) = 49.75. Member 30
    // pays by invoice, member 40 nets 0, and the entry of member 23 that is already paid is left
    // out. Each figure is expected twice in the file.
    EXPECT_EQ(text.count("<NbOfTxs>3</NbOfTxs>"), 2);
    EXPECT_EQ(text.count("<CtrlSum>49.75</CtrlSum>"), 2);
    // The id base is the first entry's text without blanks followed by the member number
    // ("SV.MITGLIEDSBEITR.17"), and SepaEndToEndId appends the number once more.
    EXPECT_TRUE(text.contains("<EndToEndId>SV.MITGLIEDSBEITR.1717</EndToEndId>"));
    EXPECT_TRUE(text.contains("<Ustrd>SV. MITGLIEDSBEITR. 10 AUFNAHME</Ustrd>"));
    // The ß of Weiß is written as "ss" in the debtor's name.
    EXPECT_TRUE(text.contains("<Dbtr><Nm>Weiss Anna-Lena</Nm></Dbtr>"));
    EXPECT_TRUE(text.contains("<IBAN>DE02120300000000202051</IBAN>"));
    EXPECT_TRUE(text.contains("<BICFI>BYLADEM1001</BICFI>"));
    EXPECT_TRUE(text.contains("<BICFI>BNPAFRPP</BICFI>"));
    EXPECT_TRUE(text.contains("<ReqdColltnDt>2026-05-12</ReqdColltnDt>"));
    EXPECT_FALSE(text.contains("<MndtId>40</MndtId>")) << "a sum of 0 is not collected";
    // The whole file is validated against the direct-debit schema; any error text is printed on
    // failure.
    const QStringList fehler = bank_test::SchemaFehler(bank_test::LastschriftSchema(), datei);
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join('\n').toStdString();

    // Only the entries in the file are booked, on the collection date.
    EXPECT_EQ(t.Bezahlt(), (QStringList{"2026-05-12", "2026-05-12", "2026-05-12", "2025-05-01", "-", "-", "-",
                                        "2026-05-12"}));
    // The expected log: the BIC-check line, the creditor's bank block, the file and its sum, the
    // booking line, member 30's 5 EUR of invoices, then the closing lines, with Strichlinie
    // separating the blocks.
    const QStringList strich{TAbrechnungslauf::Strichlinie()};
    EXPECT_EQ(t.lauf.Protokoll(),
              (QStringList{"BIC-Nummern überprüft", strich[0], "Bankverbindung Ihres Schützenvereines:",
                           "IBAN: DE89370400440532013000   BIC: COBADEFFXXX",
                           "Kontoinhaber: Schützenverein Tell Ölbach e.V.", "Commerzbank Köln", strich[0],
                           "3 Einzugsermächtigung(en) wurden erfolgreich auf " + datei + " geschrieben",
                           "Summe: 49,75 EUR", strich[0], "Alle Lastschriftbeträge wurden als bezahlt gebucht", strich[0],
                           "5 EUR als Rechungen ausgedruckt", QString(40, '='), QString(),
                           "Abrechnungslauf ist erfolgreich beendet"}));

    // A second run of the same period finds nothing to debit and leaves
    // the file of the first.
    t.meldungen.Reset();
    t.vorschau.clear();
    // The first run marked every debited entry paid, so nothing is open for debit. The file is not
    // rewritten, yet both lists still preview.
    ASSERT_EQ(t.lauf.RunBilling(t.auftrag), TLaufErgebnis::Beendet);
    EXPECT_EQ(t.meldungen.texts, QStringList{"Für den Bankeinzug sind keine Beträge zu verbuchen"});
    EXPECT_EQ(t.vorschau, (QList<int>{liste, rechnungen}));
    EXPECT_EQ(t.Datei(), text);
    EXPECT_TRUE(t.lauf.Protokoll().contains("Es sind keine Beträge für eine Lastschrift zu verbuchen"));
}

TEST(Abrechnungslauf, WithoutBookingTheEntriesStayOpenAndCountAsInvoices)
{
    TLauf t;
    t.Verein();
    // With booking off the debited entries stay open, and with printing off no member list is
    // previewed.
    t.auftrag.AlsBezahltBuchen = false;
    t.auftrag.ListeDrucken = false;
    const QStringList vorher = t.Bezahlt();
    ASSERT_EQ(t.lauf.RunBilling(t.auftrag), TLaufErgebnis::Beendet);
    EXPECT_EQ(t.Bezahlt(), vorher);
    EXPECT_TRUE(t.Datei().contains("<CtrlSum>49.75</CtrlSum>"));
    EXPECT_FALSE(t.lauf.Protokoll().contains("Alle Lastschriftbeträge wurden als bezahlt gebucht"));
    // The 49.75 that were debited but not booked, plus member 30's 5.00, give 54.75 counted as
    // invoices.
    EXPECT_TRUE(t.lauf.Protokoll().contains("54,75 EUR als Rechungen ausgedruckt"));
    // Missing designs of the list and the invoices are logged; the run goes on.
    EXPECT_TRUE(t.lauf.Protokoll().contains("Der Report \"Alle Rechnung ohne Bankeinzug\" wurde nicht gefunden."));
    // Printing is off, and the fixture deleted every design, so nothing is previewed.
    EXPECT_TRUE(t.vorschau.isEmpty());
}

// Every refusal ends the run before the file is written: nothing is booked.
TEST(Abrechnungslauf, RefusalsWriteNothingAndBookNothing)
{
    // One refusal case: antworten are queued before the run and used in order, each entry of
    // meldungen must be contained in the message at the same index, and vorschauen is the number
    // of previews expected.
    struct Fall {
        const char *name;
        std::function<void(TLauf &)> vorbereiten;
        std::vector<MsgResult> antworten;
        TLaufErgebnis ergebnis;
        QStringList meldungen;   // each must appear in the message of that place
        int vorschauen;
    };
    const std::vector<Fall> faelle{
        {"bank data wrong, list there",
         [](TLauf &t) {
             // This IBAN fails the check, as SqlFunctionsMatchTheChecks confirms for the same
             // number, and the bank-check design lets the run preview the list of faulty members
             // before it stops.
             t.Mitglied(60, "Kurz", "Karl", "B", "DE09100100100000000003", "PBNKDEFFXXX");
             t.Design(kDesignBankverbindungscheck);
         },
         {}, TLaufErgebnis::Fehler,
         {"Bei 1 Mitglied(er) ist die Bankverbindung offensichtlich falsch!", "Abrechungslauf wurde abgebrochen (Fehler 90)"},
         1},
        {"bank data wrong, no list",
         [](TLauf &t) { t.Mitglied(60, "Kurz", "Karl", "B", "DE09100100100000000002", "PBNK"); },
         {}, TLaufErgebnis::Fehler,
         {"Bei 1 Mitglied(er) ist die Bankverbindung offensichtlich falsch!",
          "Der Report \"Bankverbindungscheck\" wurde nicht gefunden! (Fehler 91)"},
         0},
        {"unknown BIC, no list",
         [](TLauf &t) { t.Mitglied(60, "Kurz", "Karl", "B", "DE09100100100000000002", "MARKDEF1"); },
         {}, TLaufErgebnis::Fehler,
         {"Bei 1 Mitglied(er) ist vermutlich die BIC-Nr. falsch!",
          "Der Report \"Bankleitzahlencheck\" wurde nicht gefunden! (Fehler 93)"},
         0},
        {"unknown BIC, user stops",
         [](TLauf &t) {
             // MARKDEF1 is well formed but missing from the blz table. Ok acknowledges the BIC
             // message, and Cancel answers "fortführen?", which gives Abgebrochen.
             t.Mitglied(60, "Kurz", "Karl", "B", "DE09100100100000000002", "MARKDEF1");
             t.Design(kDesignBankleitzahlencheck);
         },
         {MsgResult::Ok, MsgResult::Cancel}, TLaufErgebnis::Abgebrochen,
         {"Bei 1 Mitglied(er) ist vermutlich die BIC-Nr. falsch!", "Abrechnungslauf fortführen?"}, 1},
        // The schema takes no debit without the debtor's name.
        {"name without Latin letters",
         [](TLauf &t) {
             // Members 60 and 61 have open entries but no Latin letter in their names, so they are
             // counted; member 61 also has no BIC.
             t.Mitglied(60, "Петров", "Иван", "B", "DE09100100100000000002", "PBNKDEFFXXX");
             t.Eintrag(60, 15.0, "SV. MITGLIEDSBEITR.");
             t.Mitglied(61, " & ", "", "B", "DE09100100100000000002", "");
             t.Eintrag(61, 15.0, "SV. MITGLIEDSBEITR.");
             // Nothing to collect from him: no debit, no refusal.
             t.Mitglied(62, "Сидоров", "", "B", "DE09100100100000000002", "");
         },
         {}, TLaufErgebnis::Fehler,
         {"Bei 2 Mitglied(er) fehlt der Name für die Lastschrift"}, 0},
        {"placeholder creditor",
         [](TLauf &t) {
             // These are the values the case calls placeholders; the message names the setting at
             // fault.
             t.setup.IBAN = "DE00000000000000000000";
             t.setup.BIC = "00000000000";
             t.setup.GlaeubigerID = "DE00ZZZ00000000000";
         },
         {}, TLaufErgebnis::Fehler, {"MGIBAN"}, 0},
        {"no creditor name",
         [](TLauf &t) { t.setup.Kontoinhaber = " & "; },
         {}, TLaufErgebnis::Fehler, {"MGKontoinhaber"}, 0},
        {"creditor id check digits",
         [](TLauf &t) { t.setup.GlaeubigerID = "DE97ZZZ09999999999"; },
         {}, TLaufErgebnis::Fehler, {"GlaeubigerID"}, 0},
        {"no date",
         [](TLauf &t) { t.auftrag.Faelligkeit = "31.02.2026"; },
         {}, TLaufErgebnis::Fehler, {"\"31.02.2026\" ist kein gültiges Datum (TT.MM.JJJJ)."}, 0},
        {"file cannot be written",
         [](TLauf &t) { t.auftrag.Dateiname = QFileInfo(t.pfad).absolutePath() + "/fehlt/sepa.xml"; },
         {}, TLaufErgebnis::Fehler, {"konnte nicht gespeichert werden. Der Ordner"}, 0},
        {"booking refused by the database",
         [](TLauf &t) {
             // The trigger aborts every update of Beitraege, so the booking step fails with the
             // trigger's text.
             db::Ausfuehren(t.d.db(), "CREATE TRIGGER nein BEFORE UPDATE ON Beitraege BEGIN "
                                      "SELECT RAISE(ABORT, 'gesperrt'); END");
         },
         {}, TLaufErgebnis::Fehler, {"gesperrt"}, 0},
        // The file is ready beside its place when the commit fails: it is
        // dropped, and a former file would stay.
        {"commit refused by the database",
         [](TLauf &t) {
             db::Ausfuehren(t.d.db(), "PRAGMA foreign_keys = ON");
             db::Ausfuehren(t.d.db(), "CREATE TABLE eltern (id INTEGER PRIMARY KEY)");
             db::Ausfuehren(t.d.db(), "CREATE TABLE kind (e INTEGER REFERENCES eltern(id) DEFERRABLE INITIALLY DEFERRED)");
             db::Ausfuehren(t.d.db(), "CREATE TRIGGER spaet AFTER UPDATE ON Beitraege BEGIN "
                                      "INSERT INTO kind VALUES (99); END");
         },
         {}, TLaufErgebnis::Fehler, {"konnten nicht als bezahlt gebucht werden"}, 0},
    };
    // Each case gets a fresh fixture with the usual club. Printing is off so that the only
    // previews left are the bank-check lists.
    for (const Fall &f : faelle) {
        TLauf t;
        t.Verein();
        t.auftrag.ListeDrucken = false;
        f.vorbereiten(t);
        for (MsgResult a : f.antworten)
            t.meldungen.Answer(a);
        const QStringList vorher = t.Bezahlt();
        EXPECT_EQ(t.lauf.RunBilling(t.auftrag), f.ergebnis) << f.name;
        // Asserting on the count first keeps the index loop below from reading past the messages.
        ASSERT_EQ(t.meldungen.texts.size(), f.meldungen.size()) << f.name << ": " << t.meldungen.texts.join('|').toStdString();
        for (int i = 0; i < f.meldungen.size(); ++i)
            EXPECT_TRUE(t.meldungen.texts[i].contains(f.meldungen[i])) << f.name << ": " << t.meldungen.texts[i].toStdString();
        // For the name case the message must list members 60 and 61 by number and name, but not
        // member 62, who has nothing to collect.
        if (f.name == std::string("name without Latin letters")) {
            EXPECT_TRUE(t.meldungen.texts[0].contains("Mitglied 60: Петров Иван")) << t.meldungen.texts[0].toStdString();
            EXPECT_TRUE(t.meldungen.texts[0].contains("Mitglied 61:")) << t.meldungen.texts[0].toStdString();
            EXPECT_FALSE(t.meldungen.texts[0].contains("Mitglied 62")) << t.meldungen.texts[0].toStdString();
        }
        EXPECT_EQ(t.vorschau.size(), f.vorschauen) << f.name;
        EXPECT_FALSE(QFile::exists(t.auftrag.Dateiname)) << f.name;
        // No hidden temporary ".sepa.xml*" file may remain next to the target after a refusal.
        EXPECT_TRUE(QDir(QFileInfo(t.pfad).absolutePath()).entryList({".sepa.xml*"}, QDir::Files | QDir::Hidden).isEmpty())
            << f.name << ": a new file left behind";
        EXPECT_EQ(t.Bezahlt(), vorher) << f.name;
        // The log ends with what the run refused, never as if it went well.
        const QString protokoll = t.lauf.Protokoll().join('\n');
        EXPECT_FALSE(protokoll.contains("erfolgreich")) << f.name << ": " << protokoll.toStdString();
        // A refusal by error ends the log with its last message; a stop by the user ends it with
        // the note that nothing was written or booked.
        if (f.ergebnis == TLaufErgebnis::Fehler)
            EXPECT_TRUE(protokoll.endsWith(t.meldungen.texts.back())) << f.name << ": " << protokoll.toStdString();
        else
            EXPECT_TRUE(protokoll.endsWith("es wurde nichts geschrieben und nichts gebucht.")) << protokoll.toStdString();
    }
}

// An 8-character BIC equals its "XXX" form in the bank-code table; case and
// blanks do not count; members paying with another member are not checked;
// a member without BIC is debited by IBAN only, without a question.
TEST(Abrechnungslauf, BicCheckComparesTheNormalForm)
{
    TLauf t;
    t.auftrag.ListeDrucken = false;
    // " pbnkdeff" normalises to PBNKDEFFXXX, which is in the table; the file keeps the 8-character
    // form, upper-cased.
    t.Mitglied(1, "A", "A", "B", "DE09100100100000000002", " pbnkdeff");
    t.Eintrag(1, 3.0, "X");
    // MARKDEF1 is unknown, but this member pays with member 1 and has no entries, so there is no
    // question and no debit.
    t.Mitglied(2, "B", "B", "B", "DE09100100100000000002", "MARKDEF1", 1);
    // A blank BIC gives a NOTPROVIDED debtor agent, and the spaced, lower-case IBAN is written
    // compact and upper-cased.
    t.Mitglied(3, "C", "C", "B", "de02 1203 0000 0000 2020 51", "  ");
    t.Eintrag(3, 4.0, "Y");
    ASSERT_EQ(t.lauf.RunBilling(t.auftrag), TLaufErgebnis::Beendet) << t.meldungen.texts.join('\n').toStdString();
    EXPECT_TRUE(t.meldungen.texts.isEmpty()) << t.meldungen.texts.join('\n').toStdString();
    EXPECT_TRUE(t.Datei().contains("<BICFI>PBNKDEFF</BICFI>"));
    EXPECT_TRUE(t.Datei().contains("<DbtrAgt><FinInstnId><Othr><Id>NOTPROVIDED</Id></Othr></FinInstnId></DbtrAgt>"));
    EXPECT_TRUE(t.Datei().contains("<DbtrAcct><Id><IBAN>DE02120300000000202051</IBAN></Id></DbtrAcct>"));
    const QStringList fehler = bank_test::SchemaFehler(bank_test::LastschriftSchema(), t.auftrag.Dateiname);
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join('\n').toStdString();
}

// A member database without bank codes (as delivered): the BIC check says
// once that none are loaded and where to load them, reports no member, asks
// nothing, and the run goes on.
TEST(Abrechnungslauf, BicCheckWithoutBankCodesSaysSoOnceAndReportsNoMember)
{
    TLauf t;
    t.auftrag.ListeDrucken = false;
    db::Ausfuehren(t.d.db(), "DELETE FROM blz");
    // With this design present, a reported member would be previewed, so the empty vorschau below
    // proves that none was reported.
    t.Design(kDesignBankleitzahlencheck);
    t.Verein();
    ASSERT_EQ(t.lauf.RunBilling(t.auftrag), TLaufErgebnis::Beendet) << t.meldungen.texts.join('\n').toStdString();
    EXPECT_EQ(t.meldungen.texts, QStringList{KeineBankleitzahlenMeldung()});
    EXPECT_TRUE(t.meldungen.texts.join(' ').contains("\"Extras\" - \"Bankleitzahl\""));
    EXPECT_TRUE(t.vorschau.isEmpty()) << "no list of members with a wrong BIC";
    EXPECT_TRUE(t.lauf.Protokoll().contains("BIC-Nummern nicht überprüft: keine Bankleitzahlen geladen"));
    EXPECT_TRUE(QFile::exists(t.auftrag.Dateiname));
}

// The designs list the members the run finds, through the same checks.
TEST(Abrechnungslauf, SqlFunctionsMatchTheChecks)
{
    TLauf t;
    // Registers CheckIban, CheckBic and BicNorm on this connection so the query can call them.
    BankfunktionenAnmelden(t.d.db());
    const struct {
        QString iban, bic;
        bool iOk, bOk;
        QString norm;
    } faelle[] = {
        {"DE09100100100000000002", "PBNKDEFF", true, true, "PBNKDEFFXXX"},
        {" fr1420041010050500013m02606 ", " bnpafrppxxx", true, true, "BNPAFRPPXXX"},
        {"de09 1001 0010 0000 0000 02", "PBNKDEFFXXX", true, true, "PBNKDEFFXXX"},
        {"DE09100100100000000003", "PBNK", false, false, "PBNK"},
        {"", "", false, false, ""},
    };
    // Each row is checked through the SQL functions and through IbanGueltig/BicGueltig, which must
    // agree. BicNorm upper-cases, trims and pads 8 characters with "XXX" ("PBNKDEFF" gives
    // "PBNKDEFFXXX"); an invalid BIC such as "PBNK" comes back unchanged.
    for (const auto &f : faelle) {
        const auto r = db::Zeilen(t.d.db(), "SELECT CheckIban(:i), CheckBic(:b), BicNorm(:b)",
                                  {{":i", f.iban}, {":b", f.bic}});
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].value(0).toInt(), f.iOk ? 1 : 0) << f.iban.toStdString();
        EXPECT_EQ(r[0].value(1).toInt(), f.bOk ? 1 : 0) << f.bic.toStdString();
        EXPECT_EQ(r[0].value(2).toString(), f.norm) << f.bic.toStdString();
        EXPECT_EQ(IbanGueltig(f.iban), f.iOk);
        EXPECT_EQ(BicGueltig(f.bic), f.bOk);
    }
}

TEST(Abrechnungslauf, DebitOfTheOpenEntries)
{
    // Amounts are in cents; the notes include a null one, one with blanks around it and a negative
    // entry.
    const std::vector<TOffenerBeitrag> eintraege{
        {1, 2000, "SV. MITGLIEDSBEITR.", "erste Notiz"},
        {2, 1250, "AUFNAHME", QString()},
        {3, 305, "Munition", "  Kal. 22  "},
        {4, -100, "Gutschrift", "x"},
    };
    const TSepaDebit d = DebitAusBeitraegen(17, "Müller", "Jörg", eintraege);
    EXPECT_EQ(d.MG_Nr, 17);
    EXPECT_EQ(d.Name, "Müller Jörg");
    // 2000 + 1250 + 305 - 100 = 3455 cents.
    EXPECT_EQ(d.Summe, 3455);
    // The first entry contributes only its text. Each later one adds its amount, text and trimmed
    // note; the null note of AUFNAHME leaves two blanks before 3,05.
    EXPECT_EQ(d.Verwendungszweck, "SV. MITGLIEDSBEITR. 12,5 AUFNAHME  3,05 Munition Kal. 22 -1 Gutschrift x");
    EXPECT_EQ(d.EndToEndBasis, "SV.MITGLIEDSBEITR.17");
    EXPECT_EQ(SepaEndToEndId(d.EndToEndBasis, d.MG_Nr), "SV.MITGLIEDSBEITR.1717");

    // 27 letters plus "123456" would exceed 35 characters, so the id is cut to 35 and still ends
    // with the member number.
    const TSepaDebit lang = DebitAusBeitraegen(123456, "N", "V", {{1, 100, QString(27, 'B'), QString()}});
    EXPECT_EQ(SepaEndToEndId(lang.EndToEndBasis, lang.MG_Nr).size(), 35);
    EXPECT_TRUE(SepaEndToEndId(lang.EndToEndBasis, lang.MG_Nr).endsWith("123456"));

    // Cents are shown with a comma and without trailing zeros, e.g. 4250 gives "42,5" and 1000
    // gives "10".
    for (const auto &[cent, text] : std::vector<std::pair<qint64, QString>>{
             {4250, "42,5"}, {1000, "10"}, {1255, "12,55"}, {5, "0,05"}, {-305, "-3,05"}, {0, "0"}})
        EXPECT_EQ(AllgemeinerBetrag(cent), text) << cent;
}

// The file cannot be put in its place after the bookings are committed (a
// file mounted over that place refuses the rename): the run says what it
// booked, that the file for the bank is missing and what to do, and warns of
// the former file that lies there.
TEST(Abrechnungslauf, AFileThatCannotBePutInPlaceAfterTheBookingIsToldTruthfully)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file can be mounted over another only as root";
    TLauf t;
    t.Verein();
    t.auftrag.ListeDrucken = false;
    const QByteArray frueher = "<Document>frühere Datei</Document>";
    const QString quelle = testing_support::FreshFolder("abrechnung_eingehaengt") + "/frueher.xml";
    // The same bytes go to the mount source and to the target, so the target shows the former file
    // before and after the mount.
    for (const QString &pfad : {quelle, t.auftrag.Dateiname}) {
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(frueher) == frueher.size());
    }
    const QByteArray ziel = QFile::encodeName(t.auftrag.Dateiname);
    // A bind mount makes the target a mount point, so renaming the new file onto it fails, and
    // that happens only after the bookings are committed.
    if (::mount(QFile::encodeName(quelle).constData(), ziel.constData(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "a file cannot be mounted here";
    // The mount is detached on every exit from the test.
    const auto aushaengen = qScopeGuard([&] { ::umount2(ziel.constData(), MNT_DETACH); });

    EXPECT_EQ(t.lauf.RunBilling(t.auftrag), TLaufErgebnis::Fehler);
    ASSERT_EQ(t.meldungen.texts.size(), 1) << t.meldungen.texts.join('\n').toStdString();
    const QString &text = t.meldungen.texts[0];
    EXPECT_TRUE(text.startsWith("Die Lastschriften von 3 Mitglied(ern) über 49,75 EUR wurden als bezahlt am 12.05.2026 "
                                "gebucht, aber die Datei für die Bank fehlt:\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains(t.auftrag.Dateiname));
    EXPECT_TRUE(text.contains("ist nicht die dieses Laufs")) << text.toStdString();
    EXPECT_TRUE(text.contains("das Datum unter \"Bezahlt\"")) << text.toStdString();
    // The bookings stay committed, exactly as in a successful run.
    EXPECT_EQ(t.Bezahlt(), (QStringList{"2026-05-12", "2026-05-12", "2026-05-12", "2025-05-01", "-", "-", "-",
                                        "2026-05-12"}));
    // The target still shows the former file.
    EXPECT_EQ(t.Datei(), frueher);
    const QString protokoll = t.lauf.Protokoll().join('\n');
    EXPECT_TRUE(protokoll.endsWith(text)) << protokoll.toStdString();
    EXPECT_FALSE(protokoll.contains("erfolgreich")) << protokoll.toStdString();
    // The new file written beside the target must be removed.
    EXPECT_TRUE(QDir(QFileInfo(t.pfad).absolutePath()).entryList({".sepa.xml*"}, QDir::Files | QDir::Hidden).isEmpty());
}
