// Every delivered design of the member program and of the league program,
// printed the way the programs print them: the member program's designs
// from its print drop-downs, its billing run and its menu (the printing
// module's preview of the design stored in the member database), the league
// program's protocols from a match file as the match window opens it. The
// data are those of a real club (designdaten.h): long names, streets, places,
// phone numbers, fee texts and notes, league, class and team names of 40
// characters, results with tenths and amounts of more than a thousand euro.
// Each page is checked element by element (designpruefung.h).
#include "designdaten.h"
#include "designpruefung.h"
#include "druckfixture.h"

#include "core/reports/formprintit.h"
#include "league/protokoll.h"
#include "league/protokolldruck.h"
#include "league/wettkampfdatei.h"
#include "members/abrechnungslauf.h"
#include "members/dm.h"
#include "members/mgdesigns.h"
#include "members/mitgliederdb.h"
#include "platform/report/reportxml.h"
#include "shared/report/reportelemente.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace designpruefung;

namespace {

using orvo::report::TRenderedDocument;
using namespace designdaten;

QString U(const char *text)
{
    return QString::fromUtf8(text);
}

// "Name, Vorname" of member n (1-based), as the lists print it.
QString NameVorname(int n)
{
    return U(kNachnamen[size_t(n - 1) % kNachnamen.size()]) + QStringLiteral(", ") +
           U(kVornamen[size_t(n - 1) % kVornamen.size()]);
}

// The texts of the club beyond the names: a fee text of 30 characters, a note
// of 50 (a rebooking notes "Von " and the whole name of the member it came
// from, cut to the column's 50), a bank of 40, an activity of 30 and an
// honour of 50 characters.
const QString kBeitrag = QStringLiteral("Jahresbeitrag 2026 Vollmitglied");
const QString kNotiz = (QStringLiteral("Von ") + U(kVornamen[0]) + u' ' + U(kNachnamen[0])).left(50);
const QString kBank = QStringLiteral("Raiffeisen-Volksbank Weißenburg-Gunzenhsn");
const QString kAktivitaet = QStringLiteral("Sportleiter Luftgewehr Auflage");
const QString kEhrung = QStringLiteral("Ehrennadel des Schützengaus Weißenburg in Gold");
const QString kEhrungNotiz = QStringLiteral("Verliehen beim Gauschießen 2026 in Gunzenhausen");
const QString kBeitragsstufe = QStringLiteral("Vollmitglied ab 18 Jahre Bayern");
const QString kFremdeIban = QStringLiteral("MT84MALT011000012345MTLCAST001S");
constexpr int kMitglieder = 14;
// Member 15 pays by invoice: the longest name on an invoice and a mandate form.
const QString kRechnungsname = U(kVornamen[1]) + u' ' + U(kNachnamen[0]);

// The member database of the club: member 1 has the longest name, street,
// place and phone number and pays by direct debit; member 2 typed a wrong
// IBAN in groups and a wrong BIC; member 3 pays from a foreign account whose
// BIC the bank-code table does not know; member 4 pays with member 1 (his
// fee is rebooked); the others pay by invoice, member 15 (with the longest
// names) with a note to his fee.
void Verein(const QSqlDatabase &db)
{
    using orvo::db::Ausfuehren;
    for (int n = 1; n <= kMitglieder; ++n) {
        const auto &ort = kOrte[size_t(n - 1) % kOrte.size()];
        Ausfuehren(db,
                   QStringLiteral("INSERT INTO Mitglieder (MG_Nr, MName, Vorname, Strasse, PLZ, Ort, Tel_Privat, Geburtsdatum, "
                                  "Eintritt, Zahlweise, Beitragsstufe, Geschlecht) VALUES (:nr, :n, :v, :s, :plz, :o, :t, :g, "
                                  ":e, 'R', 'V', :mw)"),
                   {{QStringLiteral(":nr"), 1000 + n},
                    {QStringLiteral(":n"), U(kNachnamen[size_t(n - 1) % kNachnamen.size()])},
                    {QStringLiteral(":v"), U(kVornamen[size_t(n - 1) % kVornamen.size()])},
                    {QStringLiteral(":s"), U(kStrassen[size_t(n - 1) % kStrassen.size()])},
                    {QStringLiteral(":plz"), U(ort.plz)},
                    {QStringLiteral(":o"), U(ort.ort)},
                    {QStringLiteral(":t"), U(kTelefonnummern[size_t(n - 1) % kTelefonnummern.size()])},
                    {QStringLiteral(":g"), QStringLiteral("19%1-0%2-1%3").arg(50 + n).arg(1 + n % 9).arg(n % 10)},
                    {QStringLiteral(":e"), QStringLiteral("2001-01-%1").arg(10 + n)},
                    {QStringLiteral(":mw"), n % 2 ? QStringLiteral("m") : QStringLiteral("w")}});
    }
    Ausfuehren(db, QStringLiteral("INSERT INTO Mitglieder (MG_Nr, MName, Vorname, Strasse, PLZ, Ort, Tel_Privat, Zahlweise, "
                                  "Beitragsstufe) VALUES (1015, :n, :v, :s, :plz, :o, :t, 'R', 'V')"),
               {{QStringLiteral(":n"), U(kNachnamen[0])},
                {QStringLiteral(":v"), U(kVornamen[1])},
                {QStringLiteral(":s"), U(kStrassen[0])},
                {QStringLiteral(":plz"), U(kOrte[1].plz)},
                {QStringLiteral(":o"), U(kOrte[1].ort)},
                {QStringLiteral(":t"), U(kTelefonnummern[0])}});
    Ausfuehren(db, QStringLiteral("UPDATE Mitglieder SET Zahlweise = 'B', IBAN = 'DE89370400440532013000', BIC = 'COBADEFFXXX', "
                                  "BankBezeichnung = :bank, KIH_Name = :kih WHERE MG_Nr = 1001"),
               {{QStringLiteral(":bank"), kBank}, {QStringLiteral(":kih"), U(kVornamen[0]) + u' ' + U(kNachnamen[0])}});
    Ausfuehren(db, QStringLiteral("UPDATE Mitglieder SET Zahlweise = 'B', IBAN = 'DE89 3704 0044 0532 0130 01 1234', "
                                  "BIC = 'C0BADEFFXXX', BankBezeichnung = :bank WHERE MG_Nr = 1002"),
               {{QStringLiteral(":bank"), kBank}});
    Ausfuehren(db, QStringLiteral("UPDATE Mitglieder SET Zahlweise = 'B', IBAN = :iban, BIC = 'MALTMTMTXXX', "
                                  "BankBezeichnung = 'Bank of Valletta Sliema Branch Malta' WHERE MG_Nr = 1003"),
               {{QStringLiteral(":iban"), kFremdeIban}});
    Ausfuehren(db, QStringLiteral("UPDATE Mitglieder SET Zahlweise = 'B', ZusammenmitMgNr = 1001 WHERE MG_Nr = 1004"));
    Ausfuehren(db, QStringLiteral("INSERT INTO blz (Blz, Name, ort, PLZ, BIC) VALUES (37040044, :name, 'Köln', '50447', "
                                  "'COBADEFFXXX')"),
               {{QStringLiteral(":name"), QStringLiteral("Commerzbank vormals Dresdner Bank Köln-Deutz")}});

    // Fees: every member owes the annual fee of 1.234,50; member 1 carries
    // the rebooked fee of member 4 with its note, and an older paid one;
    // member 15 owes a second fee with a note.
    for (int n = 1; n <= kMitglieder; ++n)
        Ausfuehren(db, QStringLiteral("INSERT INTO Beitraege (MG_nr, Betrag, Bezeichnung, Type) VALUES (:nr, 1234.5, :b, 'B')"),
                   {{QStringLiteral(":nr"), 1000 + n}, {QStringLiteral(":b"), kBeitrag}});
    Ausfuehren(db, QStringLiteral("INSERT INTO Beitraege (MG_nr, Betrag, Bezeichnung, Notiz, Type) VALUES (1001, 1234.5, :b, :notiz, 'B')"),
               {{QStringLiteral(":b"), kBeitrag}, {QStringLiteral(":notiz"), kNotiz}});
    Ausfuehren(db, QStringLiteral("INSERT INTO Beitraege (MG_nr, Betrag, Bezeichnung, Type) VALUES (1015, 1234.5, :b, 'B')"),
               {{QStringLiteral(":b"), kBeitrag}});
    Ausfuehren(db, QStringLiteral("INSERT INTO Beitraege (MG_nr, Betrag, Bezeichnung, Notiz, Type) VALUES (1015, 1234.5, :b, :notiz, 'B')"),
               {{QStringLiteral(":b"), kBeitrag}, {QStringLiteral(":notiz"), kNotiz}});
    Ausfuehren(db, QStringLiteral("INSERT INTO Beitraege (MG_nr, Betrag, Bezeichnung, Notiz, Bezahlt) VALUES (1001, 1234.5, :b, :notiz, "
                                  "'2025-02-01')"),
               {{QStringLiteral(":b"), kBeitrag}, {QStringLiteral(":notiz"), kNotiz}});
    Ausfuehren(db, QStringLiteral("INSERT INTO Beitragsstufen (Stufe, Bezeichnung, Betrag, Altervon, AlterBis) VALUES "
                                  "('V', :b, 1234.5, 18, 120), ('J', 'Jugend und Auszubildende', 45, 0, 17)"),
               {{QStringLiteral(":b"), kBeitragsstufe}});

    Ausfuehren(db, QStringLiteral("INSERT INTO Aktivitaetenaw (FU_id, Bezeichnung, Gruppe) VALUES (1, :a, 'V'), (2, 'Kassier', 'V')"),
               {{QStringLiteral(":a"), kAktivitaet}});
    Ausfuehren(db, QStringLiteral("INSERT INTO EhrungenAW (EH_id, Bezeichnung, \"Alter\", Mitgliedsdauer) VALUES (1, :e, 0, 25)"),
               {{QStringLiteral(":e"), kEhrung}});
    for (int n = 1; n <= 6; ++n) {
        Ausfuehren(db, QStringLiteral("INSERT INTO Aktivitaeten (Fu_id, MG_nr, Seit) VALUES (:fu, :nr, '2010-04-01')"),
                   {{QStringLiteral(":fu"), n % 2 ? 1 : 2}, {QStringLiteral(":nr"), 1000 + n}});
        Ausfuehren(db, QStringLiteral("INSERT INTO Ehrungen (EH_id, Mg_nr, Am, Notiz) VALUES (1, :nr, '2026-05-09', :notiz)"),
                   {{QStringLiteral(":nr"), 1000 + n}, {QStringLiteral(":notiz"), kEhrungNotiz}});
    }
    Ausfuehren(db, QStringLiteral("INSERT INTO Progr_param (Option, Wert_str) VALUES ('MGKontoinhaber', :v), "
                                  "('GlaeubigerID', 'DE98ZZZ09999999999')"),
               {{QStringLiteral(":v"), U(kVereine[0].name)}});
}

// The club's member database, opened by the program's data module once for
// every test of the suite (the tests only print from it).
orvo::TDM *g_dm = nullptr;

class MitgliederDesigns : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        orvo::RegisterReportElements();
        const QString pfad =
            testing_support::FreshFolder(QStringLiteral("AlleDesignsMg")) + QStringLiteral("/daten/Mitgliederverwaltung.mdb");
        QString fehler;
        ASSERT_TRUE(orvo::CreateMemberDatabase(pfad, &fehler)) << fehler.toStdString();
        g_dm = new orvo::TDM;
        ASSERT_TRUE(g_dm->Oeffnen(pfad)) << g_dm->Fehler().toStdString();
        Verein(g_dm->Verbindung());
    }
    static void TearDownTestSuite()
    {
        delete g_dm;
        g_dm = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(g_dm && g_dm->Verbunden());
        wahl = std::make_unique<orvo::TDruckerwahl>(drucker, [this](const QString &t) { dialoge.MessageDlg(t, orvo::MsgType::Information); });
        printIt = std::make_unique<orvo::TFormPrintIt>([] { return g_dm->Verbindung(); }, setup, *wahl, dialoge, ui);
    }
    void TearDown() override
    {
        printIt.reset();
        wahl.reset();
    }

public:
    static QSqlDatabase db() { return g_dm->Verbindung(); }

    // The preview of a design as the member program shows it (the printing
    // module, the design stored in the database); the stored bytes with it.
    std::pair<std::shared_ptr<const TRenderedDocument>, QByteArray> Zeigen(int id)
    {
        const std::size_t vorher = ui.vorschauen.size();
        printIt->PrintDesign(id, true, {}, {}, {});
        EXPECT_EQ(ui.vorschauen.size(), vorher + 1) << dialoge.texts.join(u'|').toStdString();
        const auto bytes = orvo::db::Wert(db(), QStringLiteral("SELECT qrd FROM qrdesigns WHERE qrd_id = :id"),
                                          {{QStringLiteral(":id"), id}});
        return {ui.vorschauen.size() > vorher ? ui.vorschauen.back().dokument : nullptr,
                bytes ? bytes->toByteArray() : QByteArray()};
    }
    // The design a print drop-down of `gruppe` offers under `bez`.
    int AusGruppe(const QString &gruppe, const QString &bez)
    {
        for (const orvo::TDesignEintrag &e : orvo::DesignsDerGruppe(db(), gruppe))
            if (e.bez == bez)
                return e.id;
        ADD_FAILURE() << "the drop-down " << gruppe.toStdString() << " offers no " << bez.toStdString();
        return 0;
    }
    // The design the billing run or a menu entry finds by its title.
    int MitTitel(const QString &bez)
    {
        const auto id = orvo::DesignMitTitel(db(), bez);
        EXPECT_TRUE(id) << bez.toStdString();
        return id.value_or(0);
    }

    orvo::TSetupdat setup;
    testing_support::ScriptedMessages dialoge;
    drucktest::TTestVorschau ui;
    drucktest::TTestDrucker drucker;
    std::unique_ptr<orvo::TDruckerwahl> wahl;
    std::unique_ptr<orvo::TFormPrintIt> printIt;
};

struct TMgFall {
    QString datei;      // below resources/reports
    QString wie;        // where the user prints it
    std::function<int(MitgliederDesigns &)> design;
    QStringList erwartet;   // texts the pages show whole
    QStringList betraege;   // amounts as they print: thousands separator and cents
};

class MitgliederDesignsTabelle : public MitgliederDesigns {
protected:
    static std::vector<TMgFall> Faelle()
    {
        const QString lang = NameVorname(1);
        const QString ort = U(kOrte[0].plz) + u' ' + U(kOrte[0].ort);
        const auto gruppe = [](const QString &g, const QString &bez) {
            return [g, bez](MitgliederDesigns &t) { return t.AusGruppe(g, bez); };
        };
        const auto titel = [](const QString &bez) { return [bez](MitgliederDesigns &t) { return t.MitTitel(bez); }; };
        using namespace orvo;
        return {
            {QStringLiteral("members/Mitgliederliste.QR2"), QStringLiteral("Einzeldaten, Drucken, Mitgliederliste"),
             gruppe(mggruppe::Personal, QStringLiteral("Mitgliederliste")),
             {lang, U(kStrassen[0]), ort, U(kTelefonnummern[0]), NameVorname(2), NameVorname(3)},
             {}},
            {QStringLiteral("members/Abrechnungsliste.QR2"), QStringLiteral("Abrechnungslauf, Liste vorher drucken"),
             titel(kDesignAbrechnungsliste), {lang, kBeitrag, kNotiz, QStringLiteral("Bankeinzug"), QStringLiteral("Rechnung")},
             {QStringLiteral("1.234,50"), QStringLiteral("20.986,50")}},
            {QStringLiteral("members/Bankverbindungscheck.QR2"), QStringLiteral("Abrechnungslauf, Bankverbindung falsch"),
             titel(kDesignBankverbindungscheck),
             {NameVorname(2), QStringLiteral("DE89 3704 0044 0532 0130 01 1234"), QStringLiteral("C0BADEFFXXX"),
              QStringLiteral("IBAN ungültig, BIC ungültig")},
             {}},
            {QStringLiteral("members/Bankleitzahlencheck.QR2"), QStringLiteral("Abrechnungslauf, BIC-Nummer überprüfen"),
             titel(kDesignBankleitzahlencheck),
             {NameVorname(3), QStringLiteral("MALTMTMTXXX"), QStringLiteral("Bank of Valletta Sliema Branch Malta"), kFremdeIban},
             {}},
            {QStringLiteral("members/Rechnungen.QR2"), QStringLiteral("Abrechnungslauf, Rechnungen"), titel(kDesignRechnungen),
             {kRechnungsname, U(kStrassen[0]), U(kOrte[1].plz) + u' ' + U(kOrte[1].ort), U(kVereine[0].name), kBeitrag, kNotiz},
             {QStringLiteral("1.234,50"), QStringLiteral("2.469,00")}},
            {QStringLiteral("members/Umbuchungsliste.QR2"), QStringLiteral("Umbuchen auf andere (Famillien-)Mitglieder"),
             titel(kDesignUmbuchungsliste), {NameVorname(4), lang, kBeitrag}, {QStringLiteral("1.234,50")}},
            {QStringLiteral("members/Beitragskonto.QR2"), QStringLiteral("Abrechnung, Drucken, Beitragskonto"),
             gruppe(mggruppe::Abrechnung, QStringLiteral("Beitragskonto")), {lang, kBeitrag, kNotiz, QStringLiteral("01.02.2025")},
             {QStringLiteral("1.234,50"), QStringLiteral("3.703,50")}},
            {QStringLiteral("members/Beitragsstufen.QR2"), QStringLiteral("Beitragsstufen, Drucken"),
             gruppe(mggruppe::Beitragsstufen, QStringLiteral("Beitragsstufen")), {kBeitragsstufe}, {QStringLiteral("1.234,50")}},
            {QStringLiteral("members/Aktivitaetenliste.QR2"), QStringLiteral("Aktivitäten, Drucken, Aktivitätenliste"),
             gruppe(mggruppe::Aktivitaeten, QStringLiteral("Aktivitätenliste")), {kAktivitaet, lang, NameVorname(3)}, {}},
            {QStringLiteral("members/Aktivitaetsarten.QR2"), QStringLiteral("Aktivitäten, Übersicht, Drucken"),
             gruppe(mggruppe::AktivitaetenAW, QStringLiteral("Aktivitätsarten")), {kAktivitaet}, {}},
            {QStringLiteral("members/Ehrungsliste.QR2"), QStringLiteral("Ehrungen, Drucken, Ehrungsliste"),
             gruppe(mggruppe::Ehrungen, QStringLiteral("Ehrungsliste")), {kEhrung, lang, kEhrungNotiz}, {}},
            {QStringLiteral("members/Ehrungsarten.QR2"), QStringLiteral("Ehrungen, Übersicht, Drucken"),
             gruppe(mggruppe::EhrungenAW, QStringLiteral("Ehrungsarten")), {kEhrung}, {}},
            {QStringLiteral("members/Klassen.QR2"), QStringLiteral("Klassen, Drucken"),
             gruppe(mggruppe::Klassen, QStringLiteral("Klassen")), {QStringLiteral("Seniorinnenklasse")}, {}},
            {QStringLiteral("members/SepaMandat.QR2"), QStringLiteral("Sepa-Lastschriftmandat (nur Bankeinzug) drucken"),
             titel(kDesignSepaMandat), {U(kVornamen[0]) + u' ' + U(kNachnamen[0]), U(kVereine[0].name), kBank}, {}},
            {QStringLiteral("members/SepaMandatOhneBE.QR2"), QStringLiteral("Sepa-Lastschriftmandat (ohne Bankeinzug) drucken"),
             titel(kDesignSepaMandatOhneBE), {kRechnungsname, U(kStrassen[0]), U(kVereine[0].name)},
             {}},
        };
    }
};

} // namespace

// Each design of the member program prints its texts whole, each in its
// element and none over another, on every page; amounts keep their cents.
TEST_F(MitgliederDesignsTabelle, EveryDesignPrintsItsTextsWholeAndInPlace)
{
    for (const TMgFall &f : Faelle()) {
        SCOPED_TRACE((f.datei + QStringLiteral(" (") + f.wie + u')').toStdString());
        dialoge.Reset();
        const auto [dokument, design] = Zeigen(f.design(*this));
        ASSERT_TRUE(dokument);
        GedrucktPruefen(*dokument, design, f.datei, printIt->LetzteHinweise(), dialoge.texts, f.erwartet + f.betraege);
    }
}

namespace {

// A league match as its file holds it: league and class of 40 characters,
// both teams named by their club and team, shooters with long names, pass
// numbers and remarks, series with tenths (or whole rings) and their shots.
struct TMatch {
    QString format = orvo::liga::kZehntelFormat;
    int schussProSerie = 10;
    int serien = 4;
};

const QString kLiga = QStringLiteral("Bezirksliga Mittelfranken-Süd Luftgewehr");
const QString kKlasse = QStringLiteral("Sportpistole Kleinkaliber Auflage Senior");
// A team's name as the match holds it: the club's name and the team's
// (the home team: the club of the settings and the team of the home teams).
const QString kHeim =
    QStringLiteral("Königlich privilegierte Feuerschützengesellschaft Weißenburg Erste Luftgewehrmannschaft Weißenbg.-Ost");
const QString kGast = QStringLiteral("SG Edelweiß Großhadern Zweite Luftgewehrmannschaft Waldfriedhof");

// The ring of shot n (1-based) of shooter i: 9,1 to 10,9, whole rings in the
// whole-ring format.
double Ring(int i, int n, bool zehntel)
{
    const double ring = 9.1 + ((i * 7 + n * 3) % 19) / 10.0;
    return zehntel ? ring : std::floor(ring);
}

// The match as the match window holds it after the readings (six places of
// each team: four for the team and two for the single ranking), saved and
// opened again as its file.
orvo::liga::TWettkampf Match(const QString &pfad, const TMatch &m)
{
    using namespace orvo::liga;
    const bool zehntel = m.format == kZehntelFormat;
    TWettkampf w;
    w.Kopf[KopfWaffe] = QStringLiteral("LG");
    w.Kopf[KopfKlasse] = kKlasse;
    w.Kopf[KopfLiga] = kLiga;
    w.Kopf[KopfGruppe] = QStringLiteral("Nord");
    w.Kopf[KopfDurchgang] = QStringLiteral("3");
    w.Kopf[KopfDatum] = QStringLiteral("13.06.2026");
    w.Kopf[KopfErfassung] = ErfassungsText(TErfassung::Ringlesegeraet);
    w.Sortieren = true;
    w.Schussanzahl_Serie = m.schussProSerie;
    w.Schussanzahl = m.schussProSerie * m.serien;
    w.Mannschaftstaerke = 4;
    w.OMannschafts = 2;
    w.Anzeigeformat = m.format;
    for (const bool heim : {true, false}) {
        TyMannschaft &team = heim ? w.Heim : w.Gast;
        team.Name = heim ? kHeim : kGast;
        team.Mann_ident = heim ? QStringLiteral("4711") : QStringLiteral("4712");
        team.Vnr = U(kVereine[heim ? 0 : 1].nummer);
        for (int platz = 1; platz <= 6; ++platz) {
            const int person = heim ? platz : platz + 6;
            TYTeilnehmer &t = team.Platz(platz);
            t.Name = NameVorname(person);
            t.Passnr = platz == 2 ? QStringLiteral("F1012345") : QStringLiteral("1010%1").arg(person, 4, 10, QLatin1Char('0'));
            t.Bemerk = platz == 1 ? QStringLiteral("Ersatzmann") : QStringLiteral("Stamm");
            t.Stammschuetze = true;
            t.NurEinzel = platz > w.Mannschaftstaerke;
            for (int n = 1; n <= std::min(w.Schussanzahl, kGespeicherteSchuesse); ++n) {
                t.Schuesse[n].Ring = static_cast<float>(Ring(person, n, zehntel));
                t.Schuesse[n].Teiler = 123.45f;
                t.Schuesse[n].Winkel = 87.2f;
                t.Schuesse[n].Flags = orvo::kSchussErkannt;
            }
            SerienBerechnen(t, w.Schussanzahl, w.Schussanzahl_Serie);
        }
    }
    const QString fehler = SaveCompetition(pfad, w, true);
    EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
    const TWettkampfGelesen gelesen = LoadCompetition(pfad, m.format);
    EXPECT_TRUE(gelesen.Wettkampf) << gelesen.Fehler.toStdString();
    return gelesen.Wettkampf.value_or(w);
}

} // namespace

// The match protocol and the single-shot protocol of a match opened from its
// file: every text whole and in its element, the series with the decimals
// the match shows (tenths: 102,7; whole rings: 98), series of ten and of
// fifteen shots.
TEST(LigaDesigns, ProtocolsPrintTheMatchWholeAndInPlace)
{
    struct TFall {
        const char *name;
        TMatch match;
    };
    for (const TFall &f : {TFall{"tenths, series of 10", {orvo::liga::kZehntelFormat, 10, 4}},
                           TFall{"whole rings, series of 15", {orvo::liga::kGanzFormat, 15, 4}},
                           TFall{"tenths, series of 15", {orvo::liga::kZehntelFormat, 15, 4}}}) {
        SCOPED_TRACE(f.name);
        const orvo::liga::TWettkampf w =
            Match(testing_support::FreshFolder(QStringLiteral("LigaDesigns")) + QStringLiteral("/Spiel.RW"), f.match);
        const int stellen = f.match.format == orvo::liga::kZehntelFormat ? 1 : 0;

        // "Drucken": the match protocol.
        orvo::report::TReportEngine protokoll;
        QString fehler;
        ASSERT_TRUE(orvo::liga::ProtokollRendern(protokoll, orvo::liga::kProtokollDesign,
                                                 orvo::liga::ProtokollDaten(w, U(kVereine[0].nummer)), &fehler))
            << fehler.toStdString();
        const TRenderedDocument &seiten = protokoll.Document();
        EXPECT_EQ(seiten.PageCount(), 1);
        auto befunde = DokumentPruefen(seiten, QStringLiteral("league/Protokoll.QR2"));
        EXPECT_TRUE(befunde.empty()) << befunde.size() << " Befunde:\n" << Meldung(befunde).toStdString();
        const auto design = orvo::report::ReportFromXml(Datei(QStringLiteral("league/Protokoll.QR2")));
        ASSERT_TRUE(design.has_value());
        befunde = Verkleinert(seiten, *design, QStringLiteral("league/Protokoll.QR2"));
        EXPECT_TRUE(befunde.empty()) << Meldung(befunde).toStdString();
        QStringList erwartet{kLiga, kKlasse, QStringLiteral("Heimmannschaft: ") + kHeim, QStringLiteral("Gastmannschaft: ") + kGast,
                             QStringLiteral("Ersatzmann"), QStringLiteral("F1012345"), orvo::liga::kProtokollTrenner};
        for (int person = 1; person <= 12; ++person)
            erwartet << NameVorname(person);
        EXPECT_EQ(FehlendeTexte(seiten, erwartet), QStringList());
        // The first shooter's row: his series and total as the match shows them.
        const orvo::liga::TYTeilnehmer &erster = w.Heim.Platz(1);
        for (int k = 0; k < f.match.serien; ++k) {
            befunde = AndereNachkommastellen(seiten, QStringLiteral("league/Protokoll.QR2"), NameVorname(1), erster.Serie[size_t(k)], stellen);
            EXPECT_TRUE(befunde.empty()) << Meldung(befunde).toStdString();
        }
        EXPECT_TRUE(Zeile(seiten, NameVorname(1)).contains(orvo::liga::AnzeigeWert(orvo::liga::SchuetzenSumme(erster), f.match.format)))
            << Zeile(seiten, NameVorname(1)).join(u'|').toStdString();

        // "Einzelschussprotokoll?" OK: home and guest side by side.
        orvo::report::TReportEngine einzel;
        ASSERT_TRUE(orvo::liga::ProtokollRendern(einzel, orvo::liga::kEinzelschussDesign, orvo::liga::EinzelschussDaten(w), &fehler))
            << fehler.toStdString();
        befunde = DokumentPruefen(einzel.Document(), QStringLiteral("league/Einzelschussprotokoll.QR2"));
        EXPECT_TRUE(befunde.empty()) << befunde.size() << " Befunde:\n" << Meldung(befunde).toStdString();
        const auto einzelDesign = orvo::report::ReportFromXml(Datei(QStringLiteral("league/Einzelschussprotokoll.QR2")));
        ASSERT_TRUE(einzelDesign.has_value());
        befunde = Verkleinert(einzel.Document(), *einzelDesign, QStringLiteral("league/Einzelschussprotokoll.QR2"));
        EXPECT_TRUE(befunde.empty()) << Meldung(befunde).toStdString();
        const QStringList zeilen = orvo::liga::EinzelschussZeilen(w.Heim, w) + orvo::liga::EinzelschussZeilen(w.Gast, w);
        EXPECT_EQ(FehlendeTexte(einzel.Document(), zeilen), QStringList());
    }
}
