/*
 * Tests the SEPA payout of prize money against a fixture whose dialogs are scripted, whose clock
 * is fixed and whose id source is fixed, so two runs over the same rows give byte-identical files.
 * Veranstaltung fills the event tables, Exportieren answers or cancels the file dialog and calls
 * SepaExport, and the scripted bank-data check stores its lines in `dialog`, counts its calls in
 * `dialoge_` and answers with `datum`. Direct planning, amount parsing, refused payees, an invalid
 * own account and cancelling in either dialog are each checked for what is written and what the
 * user is told.
 */
#include "core/auszahlung/auszahlung.h"

#include "afixture.h"
#include "../bank/bankhelpers.h"

#include <QFile>

#include <array>

using namespace orvo;
using namespace auszahlung_test;
using testing_support::FreshFolder;

namespace {

const QString kDeutsch1 = MakeIban(QStringLiteral("70050000"), QStringLiteral("1234567"));
const QString kDeutsch2 = MakeIban(QStringLiteral("37040044"), QStringLiteral("532013000"));
const QString kFranzoesisch = QStringLiteral("FR1420041010050500013M02606");
const QString kLuftgewehr = QStringLiteral("Luftgewehr Auflage Senioren");

QString Lesen(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class Auszahlung : public AuszahlungFixture {
protected:
    void SetUp() override
    {
        AuszahlungFixture::SetUp();
        auszahlung = std::make_unique<TAuszahlung>(dam1->QryAusz, setupdat, dialoge);
        auszahlung->Heute = [] { return QDate(2024, 6, 7); };
        // The bank-data dialog, scripted: records its lines, answers with the date.
        auszahlung->BankdatenPruefen = [this](const QStringList &zeilen) {
            dialog = zeilen;
            ++dialoge_;
            return datum;
        };
        doc.Jetzt = [] { return QDateTime(QDate(2024, 6, 7), QTime(18, 30, 0)); };
        auto n = std::make_shared<int>(0);
        doc.NeueId = [n] {
            return ++*n == 1 ? QStringLiteral("0123456789ABCDEF0123456789ABCDEF")
                             : QStringLiteral("FEDCBA9876543210FEDCBA9876543210");
        };
        setupdat.KontoIban = QStringLiteral("DE02120300000000202051");
        setupdat.KontoBic = QStringLiteral("BYLADEM1001");
        setupdat.KontoInhaber = QStringLiteral("Schützengesellschaft Musterdorf");
        datei = FreshFolder(QStringLiteral("sepa")) + QStringLiteral("/Preisgeld.XML");
    }

    // The event of the golden file: two prizes of one starter, a 21-character
    // IBAN, a foreign IBAN, an 8-character BIC, a rank outside every range, a
    // locked discipline and a prize that is no money prize.
    void Veranstaltung()
    {
        Starter(1, QStringLiteral("Maier"), QStringLiteral("Eva"), kDeutsch1, QStringLiteral("BYLADEMMXXX"));
        // Huber's IBAN is kDeutsch1 cut to 21 characters, so it fails the length check and he
        // becomes the one refused payee of the plan.
        Starter(2, QStringLiteral("Huber"), QStringLiteral("Max"), kDeutsch1.left(21), QStringLiteral("BYLADEMMXXX"));
        // Dupont has a foreign IBAN and an 8-character BIC, and Lang below also has an 8-character
        // BIC; neither is refused, since the plan pays starter 3 and starter 4.
        Starter(3, QStringLiteral("Dupont"), QStringLiteral("Jean"), kFranzoesisch, QStringLiteral("BNPAFRPP"));
        Starter(4, QStringLiteral("Lang"), QStringLiteral("Ida"), kDeutsch2, QStringLiteral("COBADEFF"));
        Starter(5, QStringLiteral("Schulz"), QStringLiteral("Tom"), kDeutsch2, QStringLiteral("COBADEFFXXX"));
        const int lg = Disziplin(kLuftgewehr);
        const int lp = Disziplin(QStringLiteral("Luftpistole"));
        // The true flag locks Kleinkaliber, so Maier's rank 1 there brings no 50,00.
        const int kk = Disziplin(QStringLiteral("Kleinkaliber"), true);
        const int ehren = Disziplin(QStringLiteral("Ehrenscheibe"));
        // Preis takes discipline, first rank, last rank and amount text, and an optional false for
        // a prize that is no money prize.
        Preis(lg, 1, 1, QStringLiteral("12,50"));
        Preis(lg, 2, 3, QStringLiteral("5,00"));
        Preis(lp, 1, 1, QStringLiteral("1.234,50"));
        Preis(lp, 2, 2, QStringLiteral("100"));
        Preis(kk, 1, 3, QStringLiteral("50,00"));
        Preis(ehren, 1, 1, QStringLiteral("Pokal"), false);
        // Rang takes discipline, start number and rank, as the amount test shows, whose Rang(lp,
        // 1, 2) is reported as rank 2. Traced: Maier gets 12,50 plus 100 = 11250 cents, Dupont
        // 5,00 at rank 3, Lang 1.234,50 at rank 1 in Luftpistole, and Schulz nothing, because rank
        // 4 is outside 2 to 3.
        Rang(lg, 1, 1);
        Rang(lg, 2, 2);
        Rang(lg, 3, 3);
        Rang(lg, 5, 4);
        Rang(lp, 4, 1);
        Rang(lp, 1, 2);
        Rang(kk, 1, 1);
        Rang(ehren, 5, 1);
    }

    // The payout with the file chosen as `datei` (cancelled when empty).
    bool Exportieren()
    {
        // An empty `datei` makes the scripted file dialog cancel, so the abort test only has to
        // clear the string.
        if (datei.isEmpty())
            dialoge.CancelFile();
        else
            dialoge.AnswerFile(datei);
        return auszahlung->SepaExport(doc);
    }
    int Dateiwahlen() const { return int(dialoge.fileRequests.size()); }
    // Messages of a type, in order.
    QStringList Meldungen(MsgType typ) const
    {
        QStringList t;
        for (const MessageRequest &r : dialoge.requests)
            if (r.type == typ)
                t << r.text;
        return t;
    }

    TSetupdat setupdat;
    std::unique_ptr<TAuszahlung> auszahlung;
    // The document is a member, so every SepaExport call in one test writes into the same object;
    // the last test checks that a second run still starts a new document.
    TSepaUeberweisungen doc{dialoge};
    QStringList dialog;
    int dialoge_ = 0;
    // The date the scripted check returns. Resetting it to nullopt makes the check answer like a
    // cancel.
    std::optional<QDate> datum = QDate(2024, 6, 10);
    QString datei;
};

} // namespace

TEST_F(Auszahlung, DateiAlsGoldenDateiUndGueltigNachSchema)
{
    Veranstaltung();
    // On failure, all dialog texts are printed, because they are the only trace of why the export
    // stopped.
    ASSERT_TRUE(Exportieren()) << dialoge.texts.join(u'\n').toStdString();
    EXPECT_EQ(dialoge_, 1);
    EXPECT_EQ(Dateiwahlen(), 1);
    EXPECT_TRUE(Meldungen(MsgType::Error).isEmpty());
    // The file is checked against the transfer schema before its bytes are compared, so a schema
    // failure is reported on its own.
    const QStringList schemaFehler = bank_test::SchemaFehler(bank_test::UeberweisungsSchema(), datei);
    EXPECT_TRUE(schemaFehler.isEmpty()) << schemaFehler.join(u'\n').toStdString();

    const QString golden = QStringLiteral(SUITE_SOURCE_DIR "/tests/auszahlung/golden/auszahlung.xml");
    QString erwartet = Lesen(golden);
    ASSERT_FALSE(erwartet.isEmpty()) << "Golden-Datei fehlt: " << golden.toStdString();
    // The golden file is stored with LF line ends, but the export writes CRLF, so the expected
    // text is converted before the exact comparison.
    erwartet.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    EXPECT_EQ(Lesen(datei), erwartet);
    EXPECT_EQ(dialoge.texts.last(), datei + QStringLiteral(" wurde erfolgreich gespeichert"));
    ASSERT_EQ(dialoge.fileRequests.size(), 1u);
    EXPECT_EQ(dialoge.fileRequests[0].filter, QStringLiteral("SEPA  XML-DATEI (*.XML *.xml)"));
    EXPECT_EQ(dialoge.fileRequests[0].defaultSuffix, QStringLiteral("XML"));
}

TEST_F(Auszahlung, DialogNenntGenauDieAusgelassenenPreise)
{
    Veranstaltung();
    ASSERT_TRUE(Exportieren());
    const QStringList erwartet = {
        QStringLiteral("Folgende Beträge können nicht ausgeführt werden!"),
        QStringLiteral(" IBAN oder BIC hat die falsche Länge"),
        QStringLiteral("IBAN: ") + kDeutsch1.left(21) + QStringLiteral("  BIC: BYLADEMMXXX"),
        QStringLiteral("Huber Max"),
        QStringLiteral("Rang 2 Luftgewehr Auflage Senioren  5,00€"),
        QString(57, u'-'),
        QStringLiteral("Achtung!! Diese Beträge werden nicht in die Datei geschrieben"),
        QString(),
    };
    // The lines must match exactly and in order: header, reason, IBAN and BIC, name, rank with
    // title and amount, a rule of 57 dashes, the warning and a closing empty line. Starter 2 is
    // the only entry.
    EXPECT_EQ(dialog, erwartet);
}

TEST_F(Auszahlung, PlanFasstPreiseJeStarterZusammen)
{
    Veranstaltung();
    // The query must be opened before PreisZeilen reads its rows.
    dam1->QryAusz.Oeffnen();
    const TPlanErgebnis erg = AuszahlungPlanen(PreisZeilen(dam1->QryAusz), EigenesKonto(setupdat));
    ASSERT_TRUE(erg.Plan) << erg.Meldung.toStdString();
    const auto &u = erg.Plan->Ueberweisungen;
    ASSERT_EQ(u.size(), 3u);
    EXPECT_EQ(u[0].Startnr, 1);
    EXPECT_EQ(u[0].BetragCent, 11250);
    // Each prize becomes its rank, a point and the title cut to 21 characters, as in "Luftgewehr
    // Auflage Se". The prizes of one starter are joined, each with a leading space.
    EXPECT_EQ(u[0].Verwendungszweck, QStringLiteral(" 1.Luftgewehr Auflage Se 2.Luftpistole"));
    EXPECT_EQ(u[1].Startnr, 3);
    EXPECT_EQ(u[1].BetragCent, 500);
    EXPECT_EQ(u[2].Startnr, 4);
    EXPECT_EQ(u[2].BetragCent, 123450);
    EXPECT_EQ(erg.Plan->KontrollsummeCent, 11250 + 500 + 123450);
    // Only Huber is counted as invalid; Schulz's rank outside every range and the locked and
    // non-money prizes are not counted.
    EXPECT_EQ(erg.Plan->Ungueltige, 1);
}

TEST_F(Auszahlung, AlleGueltig)
{
    Starter(1, QStringLiteral("Maier"), QStringLiteral("Eva"), kDeutsch1, QStringLiteral("BYLADEMM"));
    const int lg = Disziplin(kLuftgewehr);
    Preis(lg, 1, 1, QStringLiteral("12,50"));
    Rang(lg, 1, 1);
    ASSERT_TRUE(Exportieren());
    // An 8-character BIC is accepted here, so the check lists only its all-valid line and the
    // empty closing line.
    EXPECT_EQ(dialog, (QStringList{QStringLiteral("Alle IBAN und BIC haben die korrekte Länge"), QString()}));
}

// A prize amount that is no money amount stops the payout before the dialog
// and names discipline and rank.
struct TBetragFall {
    const char *betrag;
    bool gueltig;
    qint64 cent;
};

// The parameter interface gives the full fixture one run for each amount case.
class AuszahlungBetrag : public Auszahlung, public ::testing::WithParamInterface<TBetragFall> {};

TEST_P(AuszahlungBetrag, WirdGelesenOderStopptVorDemDialog)
{
    const TBetragFall &f = GetParam();
    Starter(1, QStringLiteral("Maier"), QStringLiteral("Eva"), kDeutsch1, QStringLiteral("BYLADEMMXXX"));
    const int lp = Disziplin(QStringLiteral("Luftpistole"));
    Preis(lp, 1, 3, QString::fromUtf8(f.betrag));
    Rang(lp, 1, 2);
    const bool geschrieben = Exportieren();
    EXPECT_EQ(geschrieben, f.gueltig);
    if (f.gueltig) {
        EXPECT_TRUE(Lesen(datei).contains(
            QStringLiteral("<InstdAmt Ccy=\"EUR\">%1</InstdAmt>").arg(SepaBetragText(f.cent))));
        return;
    }
    // A bad amount must stop the export before the bank-data check and before the file dialog, so
    // neither counter may rise and no file may appear.
    EXPECT_EQ(dialoge_, 0);
    EXPECT_EQ(Dateiwahlen(), 0);
    EXPECT_FALSE(QFile::exists(datei));
    ASSERT_EQ(Meldungen(MsgType::Error).size(), 1);
    EXPECT_TRUE(Meldungen(MsgType::Error)[0].contains(
        QStringLiteral("Disziplin \"Luftpistole\", Rang 2: Betrag \"%1\"").arg(QString::fromUtf8(f.betrag))))
        << Meldungen(MsgType::Error)[0].toStdString();
}

// Traced: "1.234,50" becomes 1234 × 100 + 50 = 123450 cents and "7" becomes 700. "12,505" has
// three decimals and "abc" and "" are no number. "0,00" is a valid number but still stops the
// export.
INSTANTIATE_TEST_SUITE_P(Betraege, AuszahlungBetrag,
                         ::testing::Values(TBetragFall{"12,50", true, 1250}, TBetragFall{"1.234,50", true, 123450},
                                           TBetragFall{"7", true, 700}, TBetragFall{"", false, 0},
                                           TBetragFall{"abc", false, 0}, TBetragFall{"12,505", false, 0},
                                           TBetragFall{"0,00", false, 0}));

// Two payees the writer would refuse, with the reason the dialog gives: no
// valid row, so no file, and the user is told.
struct TUngueltigFall {
    const char *name;
    QString iban1, bic1, iban2, bic2;
    const char *grund;
    // The payees' names (surname, first name); the grid's order.
    std::array<const char *, 4> namen = {"Maier", "Eva", "Huber", ""};
};
// Lets gtest print a case by its name rather than the bytes of its QString members.
inline void PrintTo(const TUngueltigFall &f, std::ostream *os) { *os << f.name; }

class AuszahlungUngueltig : public Auszahlung, public ::testing::WithParamInterface<TUngueltigFall> {};

TEST_P(AuszahlungUngueltig, KeineDateiUndDerGrundImDialog)
{
    const TUngueltigFall &f = GetParam();
    Starter(1, QString::fromUtf8(f.namen[0]), QString::fromUtf8(f.namen[1]), f.iban1, f.bic1);
    Starter(2, QString::fromUtf8(f.namen[2]), QString::fromUtf8(f.namen[3]), f.iban2, f.bic2);
    const int lg = Disziplin(kLuftgewehr);
    Preis(lg, 1, 2, QStringLiteral("10,00"));
    Rang(lg, 1, 1);
    Rang(lg, 2, 2);
    EXPECT_FALSE(Exportieren());
    EXPECT_EQ(dialoge_, 1);
    // Both payees are refused for the same reason, so the reason line appears once for each of
    // them.
    EXPECT_EQ(dialog.count(QString::fromUtf8(f.grund)), 2) << dialog.join(u'\n').toStdString();
    // "Name fehlt" only where there is no name; the payee's name stands below.
    EXPECT_EQ(dialog.count(QStringLiteral(" Name fehlt")), f.grund == std::string(" Name fehlt") ? 2 : 0);
    EXPECT_TRUE(dialog.contains(QString::fromUtf8(f.namen[0]) + u' ' + QString::fromUtf8(f.namen[1])));
    EXPECT_EQ(Dateiwahlen(), 0);
    // With no valid row left, the only information message is the no-valid-payout text, and no
    // file dialog is shown.
    EXPECT_EQ(Meldungen(MsgType::Information), QStringList{KeineGueltigeAuszahlungMeldung()});
    EXPECT_FALSE(QFile::exists(datei));
}

namespace {
// Changes the character at index 21 to the next digit, with 9 wrapping to 0; for example 4 becomes
// 5. The IBAN keeps its length but its check digits no longer match, so the length check passes
// and the validity check fails.
QString PruefzifferFalsch(QString iban)
{
    iban[21] = iban[21] == u'9' ? u'0' : QChar(iban[21].unicode() + 1);
    return iban;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Faelle, AuszahlungUngueltig,
    ::testing::Values(TUngueltigFall{"Laenge", kDeutsch1.left(21), "BYLADEMMXXX", kDeutsch1, "BYLADEMMX",
                                     " IBAN oder BIC hat die falsche Länge"},
                      TUngueltigFall{"Pruefziffer", PruefzifferFalsch(kDeutsch1), "BYLADEMMXXX", kDeutsch2,
                                     "BYLADE1MXXX", " IBAN oder BIC ist ungültig"},
                      TUngueltigFall{"OhneName", kDeutsch1, "BYLADEMMXXX", kDeutsch2, "COBADEFF", " Name fehlt",
                                     {"", "", "  ", " "}},
                      // Names the bank's schema cannot take: another script, only signs.
                      TUngueltigFall{"OhneLateinischeBuchstaben", kDeutsch1, "BYLADEMMXXX", kDeutsch2, "COBADEFF",
                                     " Name ohne lateinische Buchstaben: in der Anmeldung in lateinischer "
                                     "Schrift eintragen",
                                     {"Παπαδόπουλος", "Γιώργος", "&", "''"}}),
    [](const ::testing::TestParamInfo<TUngueltigFall> &i) { return std::string(i.param.name); });

TEST_F(Auszahlung, KeinePreise)
{
    Starter(1, QStringLiteral("Maier"), QStringLiteral("Eva"), kDeutsch1, QStringLiteral("BYLADEMMXXX"));
    // Without any prize rows, the export stops before the check with an information message and
    // opens no dialog.
    EXPECT_FALSE(Exportieren());
    EXPECT_EQ(Meldungen(MsgType::Information), QStringList{QStringLiteral("Keine Auszahlungspreise vorhanden")});
    EXPECT_EQ(dialoge_, 0);
}

TEST_F(Auszahlung, AbbruchImPruefdialogSchreibtNichts)
{
    Veranstaltung();
    // An empty answer from the check means cancel, so the file dialog is never opened and no file
    // is written.
    datum.reset();
    EXPECT_FALSE(Exportieren());
    EXPECT_EQ(dialoge_, 1);
    EXPECT_EQ(Dateiwahlen(), 0);
    EXPECT_FALSE(QFile::exists(datei));
}

TEST_F(Auszahlung, AbbruchImSpeicherdialogSchreibtNichts)
{
    Veranstaltung();
    // The folder is taken before `datei` is cleared; it is needed afterwards to prove that nothing
    // was written there.
    const QString ordner = QFileInfo(datei).absolutePath();
    datei.clear();
    EXPECT_FALSE(Exportieren());
    EXPECT_EQ(Dateiwahlen(), 1);
    EXPECT_TRUE(QDir(ordner).isEmpty());
    // A cancel in the save dialog is silent: not even a success or error text is shown.
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join(u'\n').toStdString();
}

TEST_F(Auszahlung, EigenesKontoDasDerSchreiberAblehntWirdVorDemDialogGemeldet)
{
    Veranstaltung();
    setupdat.KontoIban = QStringLiteral("DE02120300000000202052");
    setupdat.KontoBic = QStringLiteral("BYLADEM");
    setupdat.KontoInhaber = QStringLiteral("  &  ");
    // The own IBAN has a changed last digit, the BIC has 7 characters and the holder has no
    // letter. All three problems must arrive in one error message, before the check dialog opens.
    EXPECT_FALSE(Exportieren());
    EXPECT_EQ(dialoge_, 0);
    ASSERT_EQ(Meldungen(MsgType::Error).size(), 1);
    EXPECT_TRUE(Meldungen(MsgType::Error)[0].contains(QStringLiteral("Die eigene IBAN \"DE02120300000000202052\" ist nicht gültig.")));
    EXPECT_TRUE(Meldungen(MsgType::Error)[0].contains(QStringLiteral("Die eigene BIC \"BYLADEM\" ist nicht gültig.")));
    EXPECT_TRUE(Meldungen(MsgType::Error)[0].contains(QStringLiteral("Der Kontoinhaber fehlt.")));
}

TEST_F(Auszahlung, NeuerLaufBeginntEinNeuesDokument)
{
    Veranstaltung();
    ASSERT_TRUE(Exportieren());
    const QString erste = Lesen(datei);
    datei = FreshFolder(QStringLiteral("sepa2")) + QStringLiteral("/zweite.xml");
    // The second export goes to a new folder, so a file left over from the first run cannot count.
    ASSERT_TRUE(Exportieren());
    // Same rows, same clock: the same document, not one appended to the first.
    EXPECT_EQ(Lesen(datei).count(QStringLiteral("<CdtTrfTxInf>")), 3);
    // NeueId's counter is shared and keeps counting, so the second run gets other ids of the same
    // length. That is why sizes are compared rather than contents, and why three transactions show
    // that nothing was appended.
    EXPECT_EQ(Lesen(datei).size(), erste.size());
}
