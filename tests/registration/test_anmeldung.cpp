// The registration rules without a window.
#include "regfixture.h"

#include "core/database/competitiondb.h"
#include "registration/starter/anmeldung.h"

#include <QThread>
#include <QUuid>

#include <atomic>
#include <functional>

using orvo::TAnmeldeRegeln;
using orvo::TAnmeldung;
using orvo::TFeld;
using orvo::TStarterDaten;
using orvo::MsgResult;
namespace db = orvo::db;

namespace {

// Builds a starter that passes every check under the default rules: a name, a birth date with its
// digits flag set, a sex, a class and club 123001. Each test changes only the fields it is about.
TStarterDaten Huber()
{
    TStarterDaten d;
    d.Nachname = QStringLiteral("Huber");
    d.Vorname = QStringLiteral("Anna");
    d.Geburtsdatum = QDate(1980, 5, 1);
    d.GeburtsdatumZiffern = true;
    d.Geschlecht = QStringLiteral("W");
    d.Klasse = QStringLiteral("DK");
    d.Vereinsnr = QStringLiteral("123001");
    return d;
}

class Anmeldung : public regtest::RegFixture {
protected:
    void SetUp() override
    {
        RegFixture::SetUp();
        // TAnmeldung is given a function that fetches the connection rather than the connection
        // itself, and it sends its questions and messages to the scripted user.
        anmeldung = std::make_unique<TAnmeldung>([this] { return db(); }, *meldungen);
        anmeldung->SetRegeln(regeln);
    }
    void Modus(int modus)
    {
        // The start-number mode only takes effect after the rules are passed to SetRegeln again.
        regeln.StartnummernModus = modus;
        anmeldung->SetRegeln(regeln);
    }
    QVariant Spalte(int startnr, const QString &spalte)
    {
        // The column name is pasted into the SQL and the start number is bound. A missing row
        // gives a null QVariant.
        return db::Wert(db(), QStringLiteral("SELECT ") + spalte + QStringLiteral(" FROM Starter WHERE Startnr = :s"),
                        {{":s", startnr}})
            .value_or(QVariant());
    }
    TAnmeldeRegeln regeln;
    std::unique_ptr<TAnmeldung> anmeldung;
};

} // namespace

TEST_F(Anmeldung, StartNumberIsOneAfterTheHighestAndGapsStayFree)
{
    // With an empty table the first number is 1.
    EXPECT_EQ(anmeldung->NaechsteStartnummer(), 1);
    TStarterDaten d = Huber();
    ASSERT_TRUE(anmeldung->Speichern(d));
    EXPECT_EQ(d.Startnr, 1);
    Starter(7, QStringLiteral("12300007"));
    Starter(3, QStringLiteral("12300003"));
    // The highest number is 7, so the next is 8, and 2 and 4 to 6 stay free.
    EXPECT_EQ(anmeldung->NaechsteStartnummer(), 8);
    TStarterDaten e = Huber();
    ASSERT_TRUE(anmeldung->Speichern(e));
    EXPECT_EQ(e.Startnr, 8) << "free numbers below the highest are not reused";
    EXPECT_EQ(Spalte(8, "mfachnr").toInt(), 1);
    // Zeit_neu is filled in by the save itself.
    EXPECT_FALSE(Spalte(8, "Zeit_neu").toString().isEmpty());
    EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join('|').toStdString();
}

// Two registration desks on one database file, each with its own connection,
// registering at the same time: every start number and every pass-less
// number is given once.
TEST_F(Anmeldung, TwoDesksOnOneFileNeverGetTheSameNumber)
{
    // 25 saves per desk: after both desks finish there are 50 rows and the highest start number is
    // 50.
    constexpr int kJePlatz = 25;
    std::atomic<int> fehler{0};
    auto platz = [&](int id) {
        const QString name = QStringLiteral("platz%1_").arg(id) + QUuid::createUuid().toString();
        {
            QString text;
            // Each desk waits up to 10000 ms on the other's lock instead of failing at once.
            QSqlDatabase verbindung = orvo::VerbindungOeffnen(pfad, name, &text, 10000);
            if (!verbindung.isOpen()) {
                ++fehler;
                return;
            }
            // Each desk has its own user; no message is expected.
            testing_support::ScriptedMessages dialoge;
            // The connection is looked up by name inside this thread, the one that opened it.
            TAnmeldung a([name] { return QSqlDatabase::database(name, false); }, dialoge);
            TAnmeldeRegeln r;
            a.SetRegeln(r);
            for (int i = 0; i < kJePlatz; ++i) {
                TStarterDaten d = Huber();
                d.Nachname = QStringLiteral("Platz%1 Nr%2").arg(id).arg(i);
                // Even i is passless, so i = 0, 2, …, 24 gives 13 per desk and 26 in all, which is
                // 2 * ((25 + 1) / 2).
                d.Passlos = (i % 2 == 0);
                // Both clubs begin with 12, so all passless starters of both desks draw from the
                // same F12 range.
                d.Vereinsnr = (i % 3 == 0) ? QStringLiteral("124002") : QStringLiteral("123001");
                if (!a.Speichern(d))
                    ++fehler;
            }
            // Any message or question counts as a failure, because the desks must not disturb each
            // other.
            fehler += static_cast<int>(dialoge.texts.size());
        }
        // The connection is removed only after the scope has destroyed every handle that used it.
        orvo::VerbindungEntfernen(name);
    };
    std::unique_ptr<QThread> t1(QThread::create(platz, 1));
    std::unique_ptr<QThread> t2(QThread::create(platz, 2));
    t1->start();
    t2->start();
    t1->wait();
    t2->wait();
    EXPECT_EQ(fehler.load(), 0) << meldungen->texts.join('|').toStdString();
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Starter"), 2 * kJePlatz);
    EXPECT_EQ(Anzahl("SELECT max(Startnr) FROM Starter"), 2 * kJePlatz);
    const long long passlos = Anzahl("SELECT count(*) FROM Starter WHERE Passnr LIKE 'F%'");
    EXPECT_EQ(passlos, 2 * ((kJePlatz + 1) / 2));
    EXPECT_EQ(Anzahl("SELECT count(DISTINCT Passnr) FROM Starter WHERE Passnr LIKE 'F%'"), passlos);
    // The 26 numbers of the shared prefix run from F1200001 to F1200026, and the last one exists
    // exactly once.
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Starter WHERE Passnr = 'F1200026'"), 1);
}

// A writer that does not follow the lock rule took the number already: the
// save moves on to the next one.
TEST_F(Anmeldung, TakenKeyIsRetriedWithTheNextNumber)
{
    Starter(4, QStringLiteral("12300004"));
    // The next number is 5, but the trigger inserts its own row 5 first, so the save's insert hits
    // a taken key. The retry with 6 does not fire the trigger.
    db::Ausfuehren(db(), "CREATE TRIGGER vordraengler BEFORE INSERT ON Starter WHEN NEW.Startnr = 5 "
                         "BEGIN INSERT INTO Starter (Startnr, Nachname, Vereinsnr) VALUES (5, 'Fremd', '123001'); END");
    TStarterDaten d = Huber();
    ASSERT_TRUE(anmeldung->Speichern(d)) << meldungen->texts.join('|').toStdString();
    EXPECT_EQ(d.Startnr, 6);
    EXPECT_EQ(Spalte(6, "Nachname").toString(), "Huber");
}

TEST_F(Anmeldung, ChecksComeInTheirOrderWithTheirMessages)
{
    // These rules switch on the club and Gau championship checks and the schema check.
    regeln.VereinsMeisterschaft = true;
    regeln.GauMeisterschaft = true;
    regeln.SchemaEingabe = true;
    anmeldung->SetRegeln(regeln);
    struct Fall {
        const char *name;
        std::function<void(TStarterDaten &, TAnmeldeRegeln &)> aendern;
        QString text;
        TFeld feld;
    };
    // Each case breaks its own field and also clears a field that is checked later, so the
    // expected message proves which check comes first. "no birth date needed" shows that with
    // GeburtsdatumPflicht off, an empty date and sex pass and the club check is reached.
    const std::vector<Fall> faelle = {
        {"blank surname", [](auto &d, auto &) { d.Nachname = "   "; d.Vereinsnr.clear(); },
         "Kein Name eingetragen. Speichern unmöglich!", TFeld::Nachname},
        {"no birth date", [](auto &d, auto &) { d.Geburtsdatum = {}; d.GeburtsdatumZiffern = false; d.Geschlecht.clear(); },
         "Kein Geburtsdatum eingetragen. Speichern unmöglich!", TFeld::Geburtsdatum},
        {"no sex", [](auto &d, auto &) { d.Geschlecht = " "; d.Vereinsnr.clear(); },
         "Kein Geschlecht eingetragen. Speichern unmöglich!", TFeld::Geschlecht},
        {"birth date begun", [](auto &d, auto &) { d.Geburtsdatum = {}; d.GeburtsdatumZiffern = true; },
         "Ungültiges Geburtsdatum!", TFeld::Geburtsdatum},
        {"no birth date needed", [](auto &d, auto &r) { r.GeburtsdatumPflicht = false; d.Geburtsdatum = {}; d.GeburtsdatumZiffern = false; d.Geschlecht.clear(); d.Vereinsnr.clear(); },
         "Keine Vereinsnummer eingetragen. Speichern unmöglich!", TFeld::Vereinsnr},
        {"unknown club", [](auto &d, auto &) { d.Vereinsnr = "999999"; d.TeilnahmeVerein.clear(); },
         "Verein 999999 ist nicht angelegt. Bitte den Verein erst anlegen (F3)!", TFeld::Vereinsnr},
        {"club championship", [](auto &d, auto &) { d.TeilnahmeVerein = " "; d.TeilnahmeGau.clear(); },
         "Vereinsmeisterschaft?", TFeld::TeilnahmeVerein},
        {"Gau championship", [](auto &d, auto &) { d.TeilnahmeGau.clear(); d.Schema.clear(); },
         "Gaumeisterschaft? Speichern unmöglich!", TFeld::TeilnahmeGau},
        {"schema", [](auto &d, auto &) { d.Schema.clear(); }, "Welches Schema?", TFeld::Schema},
    };
    for (const Fall &f : faelle) {
        TStarterDaten d = Huber();
        d.Schema = "2";
        // A copy, so that one case's rule change does not carry over into the next.
        TAnmeldeRegeln r = regeln;
        f.aendern(d, r);
        anmeldung->SetRegeln(r);
        const auto fehler = anmeldung->Pruefen(d);
        ASSERT_TRUE(fehler.has_value()) << f.name;
        EXPECT_EQ(fehler->Text, f.text) << f.name;
        EXPECT_EQ(fehler->Feld, f.feld) << f.name;
        meldungen->texts.clear();
        TFeld feld = TFeld::Keins;
        // Speichern refuses with the same text, shown once, and points to the same field as
        // Pruefen.
        EXPECT_FALSE(anmeldung->Speichern(d, &feld)) << f.name;
        EXPECT_EQ(meldungen->texts, QStringList{f.text}) << f.name;
        EXPECT_EQ(feld, f.feld) << f.name;
    }
    anmeldung->SetRegeln(regeln);
    TStarterDaten gut = Huber();
    gut.Schema = "2";
    EXPECT_FALSE(anmeldung->Pruefen(gut).has_value());
    // Neither the refused saves nor Pruefen on the good data wrote a row.
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Starter"), 0) << "a refusal writes nothing";
}

// The Gau championship is open to clubs of the federation only: a club
// number beginning with 0 or 9 is refused by the service, whatever route
// saves (the registration form, an import, a later window).
TEST_F(Anmeldung, GauChampionshipOnlyForFederationClubs)
{
    // Both clubs exist, so the refusals below come from the Gau rule and not from an unknown club.
    Verein(QStringLiteral("013001"), QStringLiteral("Gastverein"));
    Verein(QStringLiteral("901001"), QStringLiteral("Auswärts"));
    struct Fall {
        const char *gauMsVnr;
        const char *teilnahme;
        bool gespeichert;
    };
    const Fall faelle[] = {
        {"123001", "J", true},
        {"013001", "J", false},
        {"901001", "J", false},
        {"", "J", false},
        {"013001", "N", true},   // not taking part: the number does not matter
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(std::string(f.gauMsVnr) + " " + f.teilnahme);
        TStarterDaten d = Huber();
        d.TeilnahmeGau = QString::fromLatin1(f.teilnahme);
        d.GauMsVnr = QString::fromLatin1(f.gauMsVnr);
        meldungen->texts.clear();
        const long long vorher = Anzahl("SELECT count(*) FROM Starter");
        TFeld feld = TFeld::Keins;
        EXPECT_EQ(anmeldung->Speichern(d, &feld), f.gespeichert);
        // The row count goes up by one only when the case saves.
        EXPECT_EQ(Anzahl("SELECT count(*) FROM Starter"), vorher + (f.gespeichert ? 1 : 0));
        if (!f.gespeichert) {
            EXPECT_EQ(meldungen->texts, QStringList{"Für Gaumeisterschaft nur KVRB-Verein möglich!"});
            EXPECT_EQ(feld, TFeld::GauMsVnr);
        }
    }
    // The same rule can be checked on its own, without saving.
    EXPECT_TRUE(orvo::TAnmeldung::GauVereinZulaessig("123001"));
    EXPECT_FALSE(orvo::TAnmeldung::GauVereinZulaessig("013001"));
    EXPECT_FALSE(orvo::TAnmeldung::GauVereinZulaessig("901001"));
    EXPECT_FALSE(orvo::TAnmeldung::GauVereinZulaessig(""));
}

TEST_F(Anmeldung, RepeatedPassNumberAsksAndCountsTheRegistrations)
{
    struct Fall {
        int modus;
        QString waffe;
        QString frage; // empty: no question
    };
    // Mode 0 asks on any repeated pass number. Mode 1 asks only when the weapon also repeats, so
    // LP against the stored LG saves without a question.
    const std::vector<Fall> faelle = {
        {0, "", "Ein Schütze mit dieser Passnummer startet bereits. Speichern?"},
        {1, "LG", "Ein Schütze mit dieser Passnummer startet bereits mit dieser Waffe. Speichern?"},
        {1, "LP", ""},
    };
    for (const Fall &f : faelle) {
        db::Ausfuehren(db(), "DELETE FROM Starter");
        Modus(f.modus);
        // The existing row has start number 1, pass 12300123 and weapon LG.
        Starter(1, QStringLiteral("12300123"), QStringLiteral("123001"), QStringLiteral("LG"));
        meldungen->texts.clear();
        // Cancel first: nothing is stored.
        TStarterDaten d = Huber();
        d.Passnr = QStringLiteral("12300123");
        d.Waffe = f.waffe;
        if (!f.frage.isEmpty()) {
            // Answer scripts the reply to the next question; Cancel stops the save.
            meldungen->Answer(MsgResult::Cancel);
            EXPECT_FALSE(anmeldung->Speichern(d));
            EXPECT_EQ(meldungen->texts, QStringList{f.frage});
            EXPECT_EQ(Anzahl("SELECT count(*) FROM Starter"), 1);
            meldungen->texts.clear();
            meldungen->Answer(MsgResult::Ok);
        }
        ASSERT_TRUE(anmeldung->Speichern(d)) << f.modus;
        EXPECT_EQ(meldungen->texts, f.frage.isEmpty() ? QStringList{} : QStringList{f.frage});
        // The new row gets start number 2 and mfachnr 2, being the second registration of this
        // pass number.
        EXPECT_EQ(Spalte(2, "mfachnr").toInt(), 2);
        EXPECT_EQ(Spalte(2, "Passnr").toString(), "12300123");
        // The weapon is stored only in mode 1; in mode 0 the column stays empty.
        EXPECT_EQ(Spalte(2, "Waffe").toString(), f.modus == 1 ? f.waffe : QString());
    }
}

TEST_F(Anmeldung, PasslessNumbersRunPerPrefixOverAllClubs)
{
    Verein(QStringLiteral("987001"), QStringLiteral("Gastverein"));
    auto passlos = [this](const QString &verein, const QString &name) {
        TStarterDaten d = Huber();
        d.Nachname = name;
        d.Passlos = true;
        d.Vereinsnr = verein;
        EXPECT_TRUE(anmeldung->Speichern(d)) << meldungen->texts.join('|').toStdString();
        return d.Passnr;
    };
    // The prefix is F plus the club number's first two digits, followed by a five-digit counter:
    // 123001 gives F12 and 00001.
    EXPECT_EQ(passlos("123001", "Alpha"), "F1200001");
    EXPECT_EQ(passlos("124002", "Beta"), "F1200002") << "another club of the same prefix continues";
    // Club 987001 has the prefix F98, which keeps its own counter and starts at 1.
    EXPECT_EQ(passlos("987001", "Gamma"), "F9800001");
    // Malformed stored numbers of the prefix are passed over.
    Starter(50, QStringLiteral("F12ABCDE"));
    Starter(51, QStringLiteral("F12"));
    Starter(52, QStringLiteral("F1200007"));
    Starter(53, QStringLiteral("F12 0009"));
    // Asking for the next number uses nothing up: the save that follows still gets F1200008.
    EXPECT_EQ(anmeldung->NaechstePasslosNummer("125003"), "F1200008");
    EXPECT_EQ(passlos("125003", "Delta"), "F1200008");
}

// A shooter without pass who registered before is offered; taking him keeps
// his number (and so his results together), "nicht vorhanden" makes a new one.
TEST_F(Anmeldung, PasslessCandidateKeepsHisNumber)
{
    TStarterDaten erst = Huber();
    erst.Passlos = true;
    ASSERT_TRUE(anmeldung->Speichern(erst));
    ASSERT_EQ(erst.Passnr, "F1200001");

    std::vector<orvo::TKandidat> gesehen;
    std::optional<QString> antwort = QStringLiteral("F1200001");
    // This hook replaces the choice dialog. It returns the chosen pass number, or nullopt for a
    // new number.
    anmeldung->KandidatWaehlen = [&](const std::vector<orvo::TKandidat> &k) {
        gesehen = k;
        return antwort;
    };
    TStarterDaten wieder = Huber();
    wieder.Nachname = QStringLiteral("Hubermann");
    wieder.Passlos = true;
    meldungen->Answer(MsgResult::Ok);
    // The only candidate offered is the first registration, start number 1.
    ASSERT_TRUE(anmeldung->Speichern(wieder));
    ASSERT_EQ(gesehen.size(), 1u);
    EXPECT_EQ(gesehen[0].Startnr, 1);
    EXPECT_EQ(wieder.Passnr, "F1200001");
    // Taking the earlier number makes this a repeated pass number, so the repeat question comes
    // and the scripted Ok answers it.
    EXPECT_EQ(meldungen->texts, QStringList{"Ein Schütze mit dieser Passnummer startet bereits. Speichern?"});
    EXPECT_EQ(Spalte(2, "Passnr").toString(), "F1200001");
    EXPECT_EQ(Spalte(2, "mfachnr").toInt(), 2);

    // With nullopt the hook is still called, now with two candidates, and a new number F1200002 is
    // drawn.
    antwort.reset();
    TStarterDaten neu = Huber();
    neu.Passlos = true;
    ASSERT_TRUE(anmeldung->Speichern(neu));
    EXPECT_EQ(neu.Passnr, "F1200002");
    EXPECT_EQ(gesehen.size(), 2u);

    // Another birth date or another name beginning: no candidates.
    EXPECT_TRUE(anmeldung->Kandidaten("Huber", QDate(1981, 5, 1)).empty());
    EXPECT_TRUE(anmeldung->Kandidaten("Maier", QDate(1980, 5, 1)).empty());
    // The name's beginning is compared without regard to case, umlauts too.
    EXPECT_EQ(anmeldung->Kandidaten("huber", QDate(1980, 5, 1)).size(), 3u);
    EXPECT_EQ(anmeldung->Kandidaten(" HUBER", QDate(1980, 5, 1)).size(), 3u);
    TStarterDaten oezil = Huber();
    oezil.Nachname = QStringLiteral("Özil");
    oezil.Passlos = true;
    ASSERT_TRUE(anmeldung->Speichern(oezil));
    // Only the Özil row matches; the Huber rows do not.
    EXPECT_EQ(anmeldung->Kandidaten(QStringLiteral("özdemir"), QDate(1980, 5, 1)).size(), 1u);
}

TEST_F(Anmeldung, WeaponChangeRefusedWithResultsAskedWithout)
{
    // Mode 1, so the weapon is stored and a weapon change is checked.
    Modus(1);
    TStarterDaten d = Huber();
    d.Waffe = "LG";
    ASSERT_TRUE(anmeldung->Speichern(d));
    d.Waffe = "LP";
    // The answer No leaves the stored row as it is.
    meldungen->Answer(MsgResult::No);
    EXPECT_FALSE(anmeldung->Speichern(d));
    EXPECT_EQ(meldungen->texts, QStringList{"Waffe geändert! Wirklich mit neuer Waffe speichern?"});
    EXPECT_EQ(Spalte(1, "Waffe").toString(), "LG");

    // Once a result row exists for start number 1, the change is refused without a question.
    db::Ausfuehren(db(), "INSERT INTO Ergebnis (Startnr) VALUES (1)");
    meldungen->texts.clear();
    TFeld feld{};
    EXPECT_FALSE(anmeldung->Speichern(d, &feld));
    EXPECT_EQ(meldungen->texts, QStringList{"Waffe geändert, jedoch Ergebnisse vorhanden!  Nicht möglich!"});
    EXPECT_EQ(feld, TFeld::Waffe);
    EXPECT_EQ(Spalte(1, "Waffe").toString(), "LG");

    db::Ausfuehren(db(), "DELETE FROM Ergebnis");
    meldungen->texts.clear();
    // With the results removed, the question comes again and Yes saves the change.
    meldungen->Answer(MsgResult::Yes);
    EXPECT_TRUE(anmeldung->Speichern(d));
    EXPECT_EQ(Spalte(1, "Waffe").toString(), "LP");
    EXPECT_EQ(d.Startnr, 1) << "an edit keeps the start number";
}

TEST_F(Anmeldung, EditKeepsBookletFlagAndCanClearTheBirthDate)
{
    regeln.GeburtsdatumPflicht = false;
    anmeldung->SetRegeln(regeln);
    TStarterDaten d = Huber();
    ASSERT_TRUE(anmeldung->Speichern(d));
    // The flags are set directly in the table so that the edit can be shown to keep them.
    db::Ausfuehren(db(), "UPDATE Starter SET Erg_Heft = -1, preistrgr = -1");
    auto geladen = anmeldung->Laden(d.Startnr);
    ASSERT_TRUE(geladen);
    EXPECT_EQ(geladen->Geburtsdatum, QDate(1980, 5, 1));
    EXPECT_EQ(geladen->Geschlecht, "W");
    geladen->Geburtsdatum = {};
    geladen->GeburtsdatumZiffern = false;
    geladen->Geschlecht.clear();
    geladen->Ort = QStringLiteral("Neustadt");
    ASSERT_TRUE(anmeldung->Speichern(*geladen));
    EXPECT_TRUE(Spalte(1, "Geburtsdatum").isNull());
    // A cleared sex is stored as a single space.
    EXPECT_EQ(Spalte(1, "M_W").toString(), " ");
    EXPECT_EQ(Spalte(1, "Erg_Heft").toInt(), -1);
    EXPECT_EQ(Spalte(1, "preistrgr").toInt(), -1);
    EXPECT_EQ(Spalte(1, "Ort").toString(), "Neustadt");
}

TEST_F(Anmeldung, StoresEveryColumnAndLoadsItBack)
{
    regeln.VereinsMeisterschaft = true;
    regeln.GauMeisterschaft = true;
    anmeldung->SetRegeln(regeln);
    TStarterDaten d = Huber();
    // A pass number with a quote and SQL text comes back unchanged only if it is passed as a bound
    // value.
    d.Passnr = QStringLiteral("12'0 OR 1=1");
    d.LKZ = "D";
    d.Plz = "12345";
    d.Ort = "Musterdorf";
    d.Strasse = "Hauptstr. 1";
    d.TeilnahmeVerein = "J";
    d.VerMsVnr = "123001";
    d.OffenVerein = true;
    d.TeilnahmeGau = "J";
    d.GauMsVnr = "124002";
    d.KlGau = "DK";
    d.Schema = "3";
    d.Blz = "70150000";
    d.Kontonr = "1234567";
    d.Iban = "de89 3704 0044 0532 0130 00";
    d.Bic = "cobadeffxxx";
    ASSERT_TRUE(anmeldung->Speichern(d));
    const auto l = anmeldung->Laden(1);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->Passnr, d.Passnr) << "the pass number is a bound value";
    EXPECT_EQ(l->VerMsVnr, "123001");
    EXPECT_TRUE(l->OffenVerein);
    // KlVerein comes back as "S" and OffenGau as false, though neither was set on d.
    EXPECT_EQ(l->KlVerein, "S");
    EXPECT_EQ(l->TeilnahmeGau, "J");
    EXPECT_FALSE(l->OffenGau);
    EXPECT_EQ(l->KlGau, "DK");
    EXPECT_EQ(l->Schema, "3");
    EXPECT_EQ(l->Blz, "70150000");
    // The IBAN is stored upper case with its spaces removed; the BIC is also upper-cased.
    EXPECT_EQ(l->Iban, "DE89370400440532013000");
    // A foreign IBAN longer than a German one is stored whole.
    TStarterDaten fr = *l;
    fr.Iban = "FR14 2004 1010 0505 0001 3M02 606";
    ASSERT_TRUE(anmeldung->Speichern(fr));
    // 27 characters, against the 22 of the German IBAN above.
    EXPECT_EQ(anmeldung->Laden(1)->Iban, "FR1420041010050500013M02606");
    EXPECT_EQ(l->Bic, "COBADEFFXXX");
    EXPECT_EQ(l->Strasse, "Hauptstr. 1");
    EXPECT_EQ(l->LKZ, "D");
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Starter"), 1);
    // There is no row 2, so nothing is loaded.
    EXPECT_FALSE(anmeldung->Laden(2).has_value());
}

#include "registration/fenster/starter/anmeldedialoge.h"
#include "shared/kirmoconsts.h"

// What the pass-number dialog does with the number typed, as one table.
TEST_F(Anmeldung, PassNumberDialogDecidesByLengthAndMode)
{
    // Member 12300123 is found as a pass number, and member 17 is found when member numbers are in
    // use.
    regtest::TTestQuelle quelle;
    orvo::TMitglied m;
    m.Passnr = "12300123";
    quelle.mitglieder["12300123"] = m;
    quelle.mitglieder["17"] = m;
    Starter(1, "12300001");
    Starter(4, "12300004");
    struct Fall {
        QString eingabe;
        bool passlos;
        bool mitgliedsnummern;
        bool schliessen;
        QString startnummer;
        QString meldung;
        bool ausStarterliste = false;
    };
    // Columns: input, passless, member-number layout, dialog closes, start number ("NEU" means a
    // new registration), message. Eight digits are looked up as a pass number. A short input is a
    // start number in pass mode, so 1 finds starter 1 and 17 finds none. In member-number mode the
    // short input is looked up as a member, so 17 is found and 1 is not.
    const std::vector<Fall> faelle = {
        {"12300123", false, false, true, "NEU", ""},
        {"12399999", false, false, false, "", "Passnummer 12399999 nicht gefunden"},
        {"1", false, false, true, "1", ""},
        {"17", false, false, false, "", "Teilnehmernr. 17 nicht gefunden!"},
        {"", false, false, false, "", "Bitte Ausweisnummer eingeben oder \"ohne Ausweisnummer\" anklicken!"},
        {"", true, false, true, "NEU", ""},
        {"17", false, true, true, "NEU", ""},
        {"1", false, true, false, "", "Mitgliedsnummer 1 nicht gefunden"},
        // A number taken from the starter list is a start number in every mode.
        {"4", false, true, true, "4", "", true},
        {"4", false, false, true, "4", "", true},
        {"17", false, true, false, "", "Teilnehmernr. 17 nicht gefunden!", true},
    };
    for (const Fall &f : faelle) {
        quelle.beschreibung = orvo::LayoutBeschreibung(f.mitgliedsnummern ? orvo::TMitgliederLayout::Mitgliederprogramm
                                                                          : orvo::TMitgliederLayout::VerbandMitglieder);
        meldungen->texts.clear();
        const auto e = anmeldung->PassnrPruefen(f.eingabe, f.passlos, &quelle, f.ausStarterliste);
        EXPECT_EQ(e.Schliessen, f.schliessen) << f.eingabe.toStdString();
        EXPECT_EQ(e.StartNumber, f.startnummer) << f.eingabe.toStdString();
        EXPECT_EQ(meldungen->texts.join('|'), f.meldung) << f.eingabe.toStdString();
        // When the dialog closes for a starter with a pass, the number typed is handed back
        // unchanged.
        if (e.Schliessen && !f.passlos) {
            EXPECT_EQ(e.EnteredNumber, f.eingabe);
        }
    }
}
