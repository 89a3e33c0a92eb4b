// The cash desk of the target issue: the list of a starter, the limits, the
// receipt and its booking in one transaction, labels after the commit,
// deposits, withdrawals, balances and the desk password.
#include "kassefixture.h"

#include "core/database/competitiondb.h"
#include "platform/password.h"

#include <QThread>
#include <QUuid>

#include <atomic>

using namespace orvo;

namespace {

// Keeps only the requests of type Error and joins their texts with "|" in order. It gives an empty
// string when no error was shown, so questions and information never count.
QString Fehler(const testing_support::ScriptedMessages &m)
{
    QStringList out;
    for (const MessageRequest &r : m.requests)
        if (r.type == MsgType::Error)
            out << r.text;
    return out.join(u'|');
}

} // namespace

TEST_F(KasseFixture, StarterListsTheTypesOfHisClassOnceWithLimitPriceAndWhatHeHolds)
{
    // The lower-case "lg" row counts toward LG, so starter 17 holds 3 + 1 = 4. Starter 18's row is
    // not counted for 17.
    Vorher(17, QStringLiteral("lg"), 3);
    Vorher(17, QStringLiteral("LG"), 1);
    Vorher(18, QStringLiteral("LG"), 2);
    ASSERT_TRUE(kasse->Aktivieren()) << meldungen->texts.join('|').toStdString();
    // Blanks around the start number are accepted.
    ASSERT_TRUE(kasse->StarterOeffnen(QStringLiteral(" 17 ")));
    QStringList zeilen;
    // Each offer becomes code|name|limit|price in cents|held, with an empty field where there is
    // no limit or price.
    for (const TKassenAngebot &a : kasse->Angebote())
        zeilen << QStringLiteral("%1|%2|%3|%4|%5")
                      .arg(a.kz, a.bezeichnung, a.max ? QString::number(*a.max) : QString(),
                           a.preisCent ? QString::number(*a.preisCent) : QString())
                      .arg(a.anz);
    // DP is listed once despite its two class rows, and JG (class JU) is missing. LG shows price
    // 2.5 as 250 cents, limit 5 and held 4.
    EXPECT_EQ(zeilen, (QStringList{"DP|Damenpokal|2|300|0", "LG|Luftgewehr|5|250|4", "LP|Luftpistole||120|0"}));
    EXPECT_EQ(kasse->StarterText(), "17 Anna Huber(DK)");
    EXPECT_EQ(kasse->SummeText(), "0,00 €");
    // Opening a starter writes four memo lines; the first is not checked.
    ASSERT_EQ(kasse->Memo().size(), 4);
    EXPECT_EQ(kasse->Memo().mid(1), (QStringList{"", "17 Anna Huber", "----------------"}));
    EXPECT_TRUE(kasse->EintragOffen());
    EXPECT_FALSE(kasse->AbschlussMoeglich());

    // A starter without class sees only the types open to every class.
    ASSERT_TRUE(kasse->StarterOeffnen(QStringLiteral("19")));
    // Only LG and LP carry the class "keine"; DP and JG are left out.
    ASSERT_EQ(kasse->Angebote().size(), 2u);
    EXPECT_EQ(kasse->Angebote()[0].kz, "LG");

    // Unknown or no start number: the message, the entry as it was.
    for (const QString &falsch : {QStringLiteral("99"), QStringLiteral("abc"), QString(), QStringLiteral("-17")}) {
        meldungen->Reset();
        EXPECT_FALSE(kasse->StarterOeffnen(falsch));
        EXPECT_EQ(Fehler(*meldungen), "Startnummer nicht gefunden!");
        EXPECT_EQ(kasse->Startnr(), 19);
    }
}

// The re-buy limit: 4 bought, "Nachkauf" 5, at both rule levels.
TEST_F(KasseFixture, ReBuyLimitAskedAtLevelZeroRefusedAtLevelOne)
{
    struct Fall {
        const char *name;
        int stufe;
        QString anzahl;
        std::optional<MsgResult> antwort;   // the question at level 0
        bool angenommen;
        QString fehler;
    };
    const Fall faelle[] = {
        {"level 0, allowed", 0, "2", MsgResult::Ok, true, ""},
        {"level 0, cancelled", 0, "2", MsgResult::Cancel, false, ""},
        {"level 1, refused", 1, "2", std::nullopt, false, "Die maximale Anzahl wird überschritten."},
        {"level 1, up to the limit", 1, "1", std::nullopt, true, ""},
        {"level 0, up to the limit asks nothing", 0, "1", std::nullopt, true, ""},
    };
    // Starter 18 holds 4 with a limit of 5. A count of 2 makes 6, which is over the limit; a count
    // of 1 makes 5, which is exactly at it.
    Vorher(18, QStringLiteral("LG"), 4);
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        ausw.Restriktionsstufe = f.stufe;
        meldungen->Reset();
        if (f.antwort)
            meldungen->Answer(*f.antwort);
        // Opens the starter with no lines. The code is then typed in lower case and still found.
        ASSERT_TRUE(Verkaufen(QStringLiteral("18"), {}));
        ASSERT_TRUE(kasse->KennzeichenEingeben(QStringLiteral("lg")));
        EXPECT_EQ(kasse->SchiessartText(), "Luftgewehr");
        EXPECT_EQ(kasse->AnzahlEingeben(f.anzahl), f.angenommen);
        // The question appears only at level 0 and only when the count goes over the limit.
        const bool gefragt = meldungen->texts.contains("Die maximale Anzahl wird überschritten. Trotzdem erlauben?");
        EXPECT_EQ(gefragt, f.antwort.has_value());
        EXPECT_EQ(Fehler(*meldungen), f.fehler);
        // neu is the count entered for the offer; a refusal leaves it at 0 and adds no line to the
        // receipt.
        EXPECT_EQ(Angebot("LG")->neu, f.angenommen ? f.anzahl.toInt() : 0);
        EXPECT_EQ(kasse->Bon().size(), f.angenommen ? 1u : 0u);
        EXPECT_EQ(kasse->AbschlussMoeglich(), f.angenommen);
    }
    // Giving targets back is never held against the limit.
    ausw.Restriktionsstufe = 1;
    // The starter now holds 7, above the limit of 5. A count of 0 is still accepted at level 1,
    // both through Verkaufen and typed again.
    Vorher(18, QStringLiteral("LG"), 3);   // 7 now, above the limit
    ASSERT_TRUE(Verkaufen(QStringLiteral("18"), {{"LG", "0"}}));
    EXPECT_TRUE(kasse->AnzahlEingeben(QStringLiteral("0")));
}

TEST_F(KasseFixture, CountsCorrectLinesAndRefuseWhatCannotBe)
{
    struct Fall {
        const char *name;
        std::vector<std::pair<QString, QString>> eingaben;   // code, count
        QString fehler;      // of the last input
        int neu;             // "Neu" of LP afterwards
        int64_t summe;       // running total in cents
    };
    // Traced at LP's 120 cents: 3 then -1 leaves neu 2 and 360 - 120 = 240. Then -4 would take neu
    // below zero, so it is refused and 3 and 360 stay. " 4 " is trimmed, giving 480. JG exists but
    // is closed to class DK.
    const Fall faelle[] = {
        {"-1 after 3 leaves 2", {{"LP", "3"}, {"LP", "-1"}}, "", 2, 240},
        {"-4 after 3 is negative", {{"LP", "3"}, {"LP", "-4"}}, "Die Anzahl ist negativ", 3, 360},
        {"letters", {{"LP", "drei"}}, "ungültige Eingabe im Feld Anzahl", 0, 0},
        {"decimal", {{"LP", "1,5"}}, "ungültige Eingabe im Feld Anzahl", 0, 0},
        {"too many for one line", {{"LP", "100000"}}, "ungültige Eingabe im Feld Anzahl", 0, 0},
        {"blanks around", {{"LP", " 4 "}}, "", 4, 480},
        {"unknown code", {{"ZZ", "1"}}, "Scheibenkennzeichen nicht gefunden", 0, 0},
        {"code of another class", {{"JG", "1"}}, "Scheibenkennzeichen nicht gefunden", 0, 0},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        meldungen->Reset();
        // Reopening the starter starts an empty receipt, which is why the refused cases expect neu
        // 0 and sum 0.
        ASSERT_TRUE(kasse->StarterOeffnen(QStringLiteral("17")));
        for (const auto &[kz, anzahl] : f.eingaben) {
            // Reset before each input, so Fehler reports only the last input's error.
            meldungen->Reset();
            if (kasse->KennzeichenEingeben(kz))
                kasse->AnzahlEingeben(anzahl);
        }
        EXPECT_EQ(Fehler(*meldungen), f.fehler);
        EXPECT_EQ(Angebot("LP")->neu, f.neu);
        EXPECT_EQ(kasse->SummeCent(), f.summe);
    }
    // Without an open entry the code and the count are refused.
    kasse->Leeren();
    meldungen->Reset();
    EXPECT_FALSE(kasse->KennzeichenEingeben(QStringLiteral("LP")));
    EXPECT_FALSE(kasse->AnzahlEingeben(QStringLiteral("1")));
    EXPECT_EQ(Fehler(*meldungen), "Geben Sie eine Startnr. + ENTER ein|Geben Sie eine Startnr. + ENTER ein");
}

TEST_F(KasseFixture, FinishBooksTheLinesInOneGoAndThenPrintsOneLabelPerTarget)
{
    // Desk 3 becomes the Kasse column of every booked row.
    ASSERT_TRUE(kasse->SetKassennr(3));
    ASSERT_TRUE(Verkaufen(QStringLiteral("17"), {{"lg", "3"}, {"LP", "2"}, {"LP", "-1"}}));
    // 3 x 2,50 + 2 x 1,20 - 1 x 1,20 = 7,50 + 2,40 - 1,20 = 8,70.
    EXPECT_EQ(kasse->SummeText(), "8,70 €");
    EXPECT_EQ(kasse->Memo().mid(4), (QStringList{"3 LG 2,50 € 7,50 € Luftgewehr", "2 LP 1,20 € 2,40 € Luftpistole",
                                                 "-1 LP 1,20 € -1,20 € Luftpistole"}));
    EXPECT_TRUE(etiketten.empty()) << "no label before the receipt is booked";
    ASSERT_TRUE(kasse->Abschliessen()) << meldungen->texts.join('|').toStdString();
    EXPECT_EQ(Journal(), (QStringList{"3|17|LG|Luftgewehr|3|2.5", "3|17|LP|Luftpistole|2|1.2",
                                      "3|17|LP|Luftpistole|-1|1.2"}));
    // Every booked row gets a time.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Kassen WHERE zeit IS NULL")), 0);
    // One label per target: three for LG, and one for LP because 2 - 1 = 1. None is printed for
    // the negative line.
    const std::vector<std::pair<int, QString>> erwartet = {{17, "LG"}, {17, "LG"}, {17, "LG"}, {17, "LP"}};
    EXPECT_EQ(etiketten, erwartet);
    EXPECT_EQ(kasse->Memo().mid(7), (QStringList{"---------------------", "Summe=8,70 €", "====================="}));
    EXPECT_FALSE(kasse->EintragOffen());
    EXPECT_FALSE(kasse->AbschlussMoeglich());

    // Finished is finished: a second finish books nothing.
    EXPECT_FALSE(kasse->Abschliessen());
    EXPECT_EQ(Journal().size(), 3);

    // Next time the starter holds what he bought.
    ASSERT_TRUE(kasse->StarterOeffnen(QStringLiteral("17")));
    // What was booked is now held: LG 3, and LP 2 - 1 = 1.
    EXPECT_EQ(Angebot("LG")->anz, 3);
    EXPECT_EQ(Angebot("LP")->anz, 1);

    // Without "Barcode drucken" the receipt is booked, nothing printed.
    etiketten.clear();
    // With this flag off, finishing books the receipt but never calls Etikett.
    kasse->BarcodeDrucken = false;
    ASSERT_TRUE(Verkaufen(QStringLiteral("18"), {{"DP", "1"}}));
    ASSERT_TRUE(kasse->Abschliessen());
    EXPECT_TRUE(etiketten.empty());
    EXPECT_EQ(Journal().size(), 4);
}

TEST_F(KasseFixture, FinishWithoutLinesBooksAndPrintsNothing)
{
    // Finishing is refused three times: with no starter open, with a starter but no lines, and
    // after the only count (-1, with nothing held) was refused.
    EXPECT_FALSE(kasse->Abschliessen());
    ASSERT_TRUE(kasse->StarterOeffnen(QStringLiteral("17")));
    EXPECT_FALSE(kasse->Abschliessen());
    // A refused count leaves no line either.
    ASSERT_TRUE(kasse->KennzeichenEingeben(QStringLiteral("LP")));
    EXPECT_FALSE(kasse->AnzahlEingeben(QStringLiteral("-1")));
    EXPECT_FALSE(kasse->Abschliessen());
    EXPECT_TRUE(Journal().isEmpty());
    EXPECT_TRUE(etiketten.empty());
    // The refused finishes do not close the entry.
    EXPECT_TRUE(kasse->EintragOffen());
}

TEST_F(KasseFixture, DatabaseErrorAtTheFinishBooksNothingAndKeepsTheEntryOpen)
{
    // The second line of the receipt fails inside the database.
    Einfuegen(QStringLiteral("CREATE TRIGGER kaputt BEFORE INSERT ON Kassen WHEN NEW.SA_KZ = 'LP' "
                             "BEGIN SELECT RAISE(ABORT, 'Platte voll'); END"));
    // The LG line comes before the LP line that the trigger aborts. The empty journal afterwards
    // shows that the LG line was not kept either.
    ASSERT_TRUE(Verkaufen(QStringLiteral("17"), {{"LG", "2"}, {"LP", "1"}}));
    EXPECT_FALSE(kasse->Abschliessen());
    EXPECT_TRUE(Fehler(*meldungen).startsWith("Der Beleg wurde nicht gebucht; die Eingabe bleibt offen."))
        << Fehler(*meldungen).toStdString();
    EXPECT_TRUE(Journal().isEmpty());
    EXPECT_TRUE(etiketten.empty());
    // The receipt can still be finished. Its memo keeps 4 header lines plus 2 receipt lines, with
    // no closing lines.
    EXPECT_TRUE(kasse->AbschlussMoeglich());
    EXPECT_EQ(kasse->Memo().size(), 6) << "no closing lines on the receipt";

    // Mended, the same entry books once.
    Einfuegen(QStringLiteral("DROP TRIGGER kaputt"));
    // The same open entry books both lines once and then prints 2 LG labels + 1 LP label.
    ASSERT_TRUE(kasse->Abschliessen());
    EXPECT_EQ(Journal(), (QStringList{"0|17|LG|Luftgewehr|2|2.5", "0|17|LP|Luftpistole|1|1.2"}));
    EXPECT_EQ(etiketten.size(), 3u);
}

// Two desks on two connections book at the same time: every receipt is
// kept whole, and the journal numbers stay unique and in booking order.
TEST_F(KasseFixture, TwoDesksBookingAtOnceKeepEveryReceipt)
{
    // Each thread opens its own connection to the same database file through this path.
    const QString pfad = db().databaseName();
    constexpr int kBelege = 25;
    std::atomic<int> fehlgeschlagen{0};
    // Each thread gets a uniquely named connection, its own message recorder and desk 1 or 2. It
    // books 25 receipts alternating between starters 17 and 18, each with LP 1 and then LG "-0".
    // The "-0" line is accepted and still booked, which the count of 2 x 25 rows per desk relies
    // on. Failures are counted atomically because both threads add to the same counter.
    auto schalter = [&](int kassennr) {
        const QString name = QStringLiteral("kasse_") + QUuid::createUuid().toString(QUuid::Id128);
        {
            QString fehler;
            QSqlDatabase verbindung = VerbindungOeffnen(pfad, name, &fehler);
            if (!verbindung.isOpen()) {
                ++fehlgeschlagen;
                return;
            }
            testing_support::ScriptedMessages dialoge;
            TKasse k([verbindung] { return verbindung; }, setupdat, ausw, dialoge);
            if (!k.SetKassennr(kassennr))
                ++fehlgeschlagen;
            for (int i = 0; i < kBelege; ++i) {
                if (!k.StarterOeffnen(QString::number(17 + i % 2)) || !k.KennzeichenEingeben(QStringLiteral("LP")) ||
                    !k.AnzahlEingeben(QStringLiteral("1")) || !k.KennzeichenEingeben(QStringLiteral("LG")) ||
                    !k.AnzahlEingeben(QStringLiteral("-0")) || !k.Abschliessen())
                    ++fehlgeschlagen;
            }
            if (!dialoge.texts.isEmpty())
                ADD_FAILURE() << dialoge.texts.join('|').toStdString();
        }
        VerbindungEntfernen(name);
    };
    std::unique_ptr<QThread> a(QThread::create(schalter, 1));
    std::unique_ptr<QThread> b(QThread::create(schalter, 2));
    a->start();
    b->start();
    ASSERT_TRUE(a->wait(120000));
    ASSERT_TRUE(b->wait(120000));
    EXPECT_EQ(fehlgeschlagen.load(), 0);
    for (int kassennr : {1, 2})
        EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Kassen WHERE Kasse = :k"), {{":k", kassennr}}),
                  2 * kBelege);
    // Across both desks, 4 x 25 = 100 rows, and every ID is different.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM Kassen")), 4 * kBelege);
    // Each receipt's two rows follow each other.
    const auto zeilen = db::Zeilen(db(), QStringLiteral("SELECT Kasse, SA_KZ FROM Kassen ORDER BY ID"));
    // Rows taken in pairs by ID: LP then LG from the same desk, so no receipt is split by the
    // other desk's rows.
    for (size_t i = 0; i + 1 < zeilen.size(); i += 2) {
        EXPECT_EQ(zeilen[i].value(1).toString(), "LP");
        EXPECT_EQ(zeilen[i + 1].value(1).toString(), "LG");
        EXPECT_EQ(zeilen[i].value(0), zeilen[i + 1].value(0));
    }
}

TEST_F(KasseFixture, DepositsWithdrawalsAndBalancesOfOneDeskAndOfAll)
{
    ASSERT_TRUE(kasse->SetKassennr(1));
    // The recorded answers are used in order, first the amount and then the remark. Blanks around
    // the amount are accepted.
    meldungen->AnswerInput(QStringLiteral(" 50,00 "));
    meldungen->AnswerInput(QStringLiteral("Wechselgeld für den Vormittag am Stand 1"));
    ASSERT_TRUE(kasse->Einlage());
    EXPECT_EQ(meldungen->prompts,
              (QStringList{"Kasse 1|Einlage in EURO (Format: 0,00)", "Kasse 1|Bemerkung (max 30 Zeichen):"}));
    // The remark keeps at most 30 characters. Here the cut falls just after "Vormittag" and its
    // following space, and the stored text shows no trailing blank.
    EXPECT_EQ(kasse->Memo(), (QStringList{"Einlage", "Kasse 1", "50,00 €", "Wechselgeld für den Vormittag",
                                          "Erfolgreich gespeichert"}));
    meldungen->Reset();
    meldungen->AnswerInput(QStringLiteral("5"));
    meldungen->AnswerInput(QStringLiteral("Bank"));
    ASSERT_TRUE(kasse->Entnahme());
    EXPECT_EQ(meldungen->prompts,
              (QStringList{"Kasse 1|Entnahme in EURO (Format: 0,00)", "Kasse 1|Bemerkung (max 30 Zeichen):"}));
    EXPECT_EQ(kasse->Memo().first(), "Einlage") << "a withdrawal shows nothing";
    ASSERT_TRUE(kasse->SetKassennr(2));
    ASSERT_TRUE(Verkaufen(QStringLiteral("17"), {{"LP", "3"}}));
    ASSERT_TRUE(kasse->Abschliessen());
    // A deposit is a row with no start number, code "++", count 1 and the amount as price. A
    // withdrawal uses "--" with the amount negated. Both use the desk set by SetKassennr.
    EXPECT_EQ(Journal(), (QStringList{"1||++|Wechselgeld für den Vormittag|1|50", "1||--|Bank|1|-5",
                                      "2|17|LP|Luftpistole|3|1.2"}));

    // Amounts that are no positive sum of money book nothing; the typed
    // sign never doubles ("-5" is no withdrawal of 5).
    for (const QString &betrag : {QStringLiteral("-5"), QStringLiteral("0"), QStringLiteral("abc"),
                                  QStringLiteral("1,234"), QStringLiteral("12.5"), QString()}) {
        // Refused: negative, zero, letters, three decimals, a point as separator, and empty input.
        SCOPED_TRACE(betrag.toStdString());
        meldungen->Reset();
        meldungen->AnswerInput(betrag);
        meldungen->AnswerInput(QStringLiteral("x"));
        EXPECT_FALSE(kasse->Entnahme());
        EXPECT_TRUE(Fehler(*meldungen).contains("kein gültiger Betrag")) << Fehler(*meldungen).toStdString();
    }
    // Cancelling either question books nothing.
    meldungen->Reset();
    meldungen->AnswerInput(QStringLiteral("3,00"));
    // Cancelling the remark question after a valid amount books nothing.
    meldungen->CancelInput();
    EXPECT_FALSE(kasse->Einlage());
    EXPECT_EQ(Journal().size(), 3);

    struct Fall {
        bool alle;
        int kassennr;
        QString text;
    };
    // Desk 1: 50 - 5 = 45,00. Desk 2: 3 x 1,20 = 3,60. Desk 7 has nothing. All desks: 45,00 + 3,60
    // = 48,60.
    const Fall faelle[] = {
        {false, 1, "Bestand Kasse 1: 45,00 €"},
        {false, 2, "Bestand Kasse 2: 3,60 €"},
        {false, 7, "Bestand Kasse 7: 0,00 €"},
        {true, 7, "Bestand aller Kassen: 48,60 €"},
    };
    for (const Fall &f : faelle) {
        meldungen->Reset();
        ASSERT_TRUE(kasse->SetKassennr(f.kassennr));
        ASSERT_TRUE(kasse->BestandZeigen(f.alle));
        EXPECT_EQ(meldungen->texts, QStringList{f.text});
    }
    // Floating prices add up to the cent: 3 x 0,10 is 0,30.
    Einfuegen(QStringLiteral("UPDATE WK_option SET Wert_float = 0.1 WHERE DP_id = :id AND Option = 'Preis'"), {{":id", lp}});
    ASSERT_TRUE(Verkaufen(QStringLiteral("18"), {{"LP", "3"}}));
    ASSERT_TRUE(kasse->Abschliessen());
    EXPECT_EQ(kasse->BestandCent(7), 30);
    // Both numbers are refused, and desk 7 stays set.
    EXPECT_FALSE(kasse->SetKassennr(100));
    EXPECT_FALSE(kasse->SetKassennr(-1));
    EXPECT_EQ(kasse->Kassennr(), 7);

    // No deposit while a starter's receipt is open.
    meldungen->Reset();
    ASSERT_TRUE(kasse->StarterOeffnen(QStringLiteral("17")));
    EXPECT_FALSE(kasse->Einlage());
    // Refused before either question is asked.
    EXPECT_TRUE(meldungen->prompts.isEmpty());
}

TEST_F(KasseFixture, DeskPasswordHidesTheBalancesUntilTypedAndIsKeptAsHash)
{
    // Switched back off at the end of this test.
    SetLowPasswordHashCost(true);
    ASSERT_TRUE(kasse->Aktivieren());
    EXPECT_FALSE(kasse->PasswortGesetzt());
    EXPECT_TRUE(kasse->BestandFreigegeben());

    // An old row in clear text.
    Einfuegen(QStringLiteral("INSERT INTO Veranstaltung (Option, Wert_str) VALUES ('KPW', 'Kasse1')"));
    // Aktivieren reads the password, and the balances stay locked until it has been checked.
    ASSERT_TRUE(kasse->Aktivieren());
    EXPECT_TRUE(kasse->PasswortGesetzt());
    EXPECT_FALSE(kasse->BestandFreigegeben());
    meldungen->Reset();
    // Refused while locked, without any message.
    EXPECT_FALSE(kasse->BestandZeigen(true));
    EXPECT_TRUE(meldungen->texts.isEmpty());
    struct Fall {
        QString eingabe;
        bool richtig;
    };
    // The check is exact: case, a trailing blank and empty input all fail. The last case shows
    // that a wrong entry after the right one locks the balances again.
    const Fall faelle[] = {{"kasse1", false}, {"", false}, {"Kasse1 ", false}, {"Kasse1", true}, {"falsch", false}};
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.eingabe.toStdString());
        meldungen->Reset();
        EXPECT_EQ(kasse->PasswortPruefen(f.eingabe), f.richtig);
        EXPECT_EQ(kasse->BestandFreigegeben(), f.richtig);
        EXPECT_EQ(Fehler(*meldungen), f.richtig ? QString() : QStringLiteral("Passwort falsch"));
    }
    // The clear text is gone since the right entry; the hash still opens.
    const QString gespeichert =
        db::Wert(db(), QStringLiteral("SELECT Wert_str FROM Veranstaltung WHERE Option = 'KPW'"))->toString();
    // After the right entry, the stored value has been replaced by a hash that no longer contains
    // the clear text.
    EXPECT_TRUE(IsPasswordHash(gespeichert));
    EXPECT_FALSE(gespeichert.contains("Kasse1"));
    // A new desk starts locked again. The hash rejects "Kasse2" and accepts "Kasse1".
    NeueKasse();
    ASSERT_TRUE(kasse->Aktivieren());
    EXPECT_FALSE(kasse->BestandFreigegeben());
    EXPECT_FALSE(kasse->PasswortPruefen(QStringLiteral("Kasse2")));
    EXPECT_TRUE(kasse->PasswortPruefen(QStringLiteral("Kasse1")));
    EXPECT_TRUE(kasse->BestandZeigen(false));
    SetLowPasswordHashCost(false);
}

TEST_F(KasseFixture, ActivationChecksSettingsAndCodesAndOpensEveryTypeWithoutClassRows)
{
    // A type without any class row becomes open to all.
    const int frei = Schiessart(QStringLiteral("Freie Scheibe"), QStringLiteral("FS"), 1.0, std::nullopt, {});
    // Two types share a code.
    Schiessart(QStringLiteral("Luftgewehr Auflage"), QStringLiteral("lg"), 2.0, std::nullopt, {QStringLiteral("keine")});
    // Activation still succeeds, but it reports the clash and lists both types in the memo.
    ASSERT_TRUE(kasse->Aktivieren());
    EXPECT_EQ(Fehler(*meldungen), "Scheibenkennzeichnungen wurden mehrfach vergeben! Dies ist hier nicht zulässig");
    EXPECT_EQ(kasse->Memo(), (QStringList{"LG Luftgewehr", "lg Luftgewehr Auflage"}));
    // The row that activation added ends in "-1|", while LG's row from SetUp ends in "||".
    EXPECT_EQ(Optionen(frei).filter("Klasse"), QStringList{"Klasse|keine|-1|"});
    EXPECT_EQ(Optionen(lg).filter("Klasse"), QStringList{"Klasse|keine||"}) << "rows that exist stay as they are";
    // The desk stays usable.
    EXPECT_TRUE(Verkaufen(QStringLiteral("18"), {{"FS", "1"}}));

    // One code letter in the settings: the desk refuses.
    setupdat.KennbuchstabenAnzahl = 1;
    // The new desk reads KennbuchstabenAnzahl 1 and refuses to activate. After that, no starter
    // can be opened.
    NeueKasse();
    meldungen->Reset();
    EXPECT_FALSE(kasse->Aktivieren());
    EXPECT_EQ(Fehler(*meldungen), "Falsche Setupeinstellung: Dieser Programmpunkt kann nur verwendet werden, wenn das "
                                  "Ringlesegerät auf zwei Schießartkennbuchstaben eingestellt ist.");
    EXPECT_FALSE(kasse->StarterOeffnen(QStringLiteral("17")));
    EXPECT_FALSE(kasse->EintragOffen());
}

TEST_F(KasseFixture, MissingJournalIsCreatedWithAnIncreasingKey)
{
    // With the journal table gone, Aktivieren has to create it again.
    Einfuegen(QStringLiteral("DROP TABLE Kassen"));
    ASSERT_TRUE(kasse->Aktivieren()) << meldungen->texts.join('|').toStdString();
    ASSERT_TRUE(Verkaufen(QStringLiteral("17"), {{"LP", "1"}, {"LG", "1"}}));
    ASSERT_TRUE(kasse->Abschliessen());
    // The IDs follow booking order, so LP comes before LG, as it was entered.
    EXPECT_EQ(Journal(), (QStringList{"0|17|LP|Luftpistole|1|1.2", "0|17|LG|Luftgewehr|1|2.5"}));
    EXPECT_TRUE(db::IndexVorhanden(db(), QStringLiteral("Kassen_Startnr")));
}
