// A billing run killed from outside (a child process that ends itself with
// SIGKILL at a point of the run) and the next start of the program: the fees
// and the file for the bank agree, and the user is told what was finished.
// Also the next start under a folder that is gone or write-protected and on
// a full disk: told, nothing reported done that is not, finished later.
#include "members/abrechnungslauf.h"
#include "members/dm.h"
#include "members/fenster/fmg.h"
#include "members/mitgliederdb.h"
#include "members/setupdaten.h"
#include "mgfixture.h"
#include "mgprogramm.h"
#include "platform/registrystore.h"
#include "shared/erststart.h"
#include "support/vollerdatentraeger.h"

#include "../bank/bankhelpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlRecord>
#include <QTest>

#include <functional>
#include <iostream>
#include <memory>

using namespace orvo;

namespace {

const QByteArray kFrueher = "<Document>die Datei des früheren Laufs: 8 Lastschriften, 580 EUR</Document>\r\n";

// Three members to debit (49,75 EUR), one paying by invoice, the creditor's
// account in the settings.
void Verein(const QSqlDatabase &db)
{
    const struct {
        int nr;
        const char *name, *zahlweise, *iban, *bic;
    } mitglieder[] = {
        {17, "Müller", "B", "DE09100100100000000002", "PBNKDEFFXXX"},
        {23, "Weiß", "B", "DE02120300000000202051", "BYLADEM1001"},
        {30, "Rechner", "R", "", ""},
        {51, "Dupont", "B", "FR1420041010050500013M02606", "BNPAFRPP"},
    };
    for (const auto &m : mitglieder) {
        mgtest::Mitglied(db, m.nr, QString::fromUtf8(m.name), "Vorname");
        db::Ausfuehren(db, "UPDATE Mitglieder SET Zahlweise = :z, IBAN = :i, BIC = :b WHERE MG_Nr = :nr",
                       {{":z", m.zahlweise}, {":i", m.iban}, {":b", m.bic}, {":nr", m.nr}});
    }
    const struct {
        int nr;
        double betrag;
        const char *text;
    } beitraege[] = {{17, 20.0, "SV. MITGLIEDSBEITR."}, {17, 10.0, "AUFNAHME"}, {23, 12.5, "SV. MITGLIEDSBEITR."},
                     {30, 5.0, "SV. MITGLIEDSBEITR."}, {51, 7.25, "SV. MITGLIEDSBEITR."}};
    for (const auto &b : beitraege)
        db::Ausfuehren(db, "INSERT INTO Beitraege (MG_nr, Betrag, Bezeichnung) VALUES (:n, :b, :t)",
                       {{":n", b.nr}, {":b", b.betrag}, {":t", b.text}});
    for (const char *bic : {"PBNKDEFFXXX", "BYLADEM1001", "BNPAFRPPXXX"})
        db::Ausfuehren(db, "INSERT INTO blz (Blz, Name, BIC) VALUES (1, 'Bank', :b)", {{":b", bic}});
    WriteProgParam(db, "MGIBAN", "DE89370400440532013000");
    WriteProgParam(db, "MGBIC", "COBADEFFXXX");
    WriteProgParam(db, "GlaeubigerID", "DE98ZZZ09999999999");
    WriteProgParam(db, "MGKontoinhaber", "Schützenverein Tell");
}

// A member database with open fees and, in a folder of its own, the file of
// an earlier run.
struct TVerein {
    explicit TVerein(const QString &name)
        : db(mgtest::NeueDatenbank(name)), ordner(testing_support::FreshFolder(name + "_bank")),
          ziel(ordner + "/sepa.xml")
    {
        mgtest::TDirekt d(db);
        Verein(d.db());
        QFile f(ziel);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(kFrueher) == kFrueher.size());
    }

    // The run in a child process that kills itself at `schritt` ("keiner":
    // it runs to its end). True when it ended as asked; what it told the
    // user is in `meldungen`.
    bool Abrechnen(const QString &schritt, QString *meldungen = nullptr) const
    {
        QProcess p;
        p.start(ABRECHNUNG_ABBRUCH, {db, ziel, schritt});
        if (!p.waitForFinished(60000))
            return false;
        if (meldungen)
            *meldungen = QString::fromLocal8Bit(p.readAllStandardError());
        return schritt == "keiner" ? p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
                                   : p.exitStatus() == QProcess::CrashExit;
    }

    // The paid dates of the entries of members paying by direct debit.
    QStringList Bezahlt() const
    {
        mgtest::TDirekt d(db);
        QStringList l;
        for (const QSqlRecord &r : db::Zeilen(d.db(), "SELECT b.Bezahlt FROM Beitraege b JOIN Mitglieder m "
                                                      "ON m.MG_Nr = b.MG_nr WHERE m.Zahlweise = 'B' ORDER BY b.Be_id"))
            l << (r.value(0).isNull() ? QStringLiteral("-") : r.value(0).toString());
        return l;
    }
    QByteArray Datei() const
    {
        QFile f(ziel);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The writer's new files beside the target.
    QStringList Neue() const { return QDir(ordner).entryList({".sepa.xml*"}, QDir::Files | QDir::Hidden); }
    int Vermerke() const
    {
        mgtest::TDirekt d(db);
        if (!db::TabelleVorhanden(d.db(), "LastschriftdateiOffen"))
            return 0;
        return db::Wert(d.db(), "SELECT COUNT(*) FROM LastschriftdateiOffen")->toInt();
    }

    // The fees and the file agree: all booked with the new complete file
    // (three debits over 49,75 EUR, valid for the bank), or none booked with
    // the former file; no new file left beside it.
    void Uebereinstimmend(bool gebucht, const char *fall) const
    {
        const QStringList bezahlt = Bezahlt();
        EXPECT_EQ(bezahlt, gebucht ? QStringList(4, "2026-05-12") : QStringList(4, "-")) << fall;
        const QByteArray text = Datei();
        if (gebucht) {
            EXPECT_EQ(text.count("<NbOfTxs>3</NbOfTxs>"), 2) << fall;
            EXPECT_EQ(text.count("<CtrlSum>49.75</CtrlSum>"), 2) << fall;
            const QStringList fehler = bank_test::SchemaFehler(bank_test::LastschriftSchema(), ziel);
            EXPECT_TRUE(fehler.isEmpty()) << fall << ": " << fehler.join('\n').toStdString();
        } else {
            EXPECT_EQ(text, kFrueher) << fall;
        }
        EXPECT_TRUE(Neue().isEmpty()) << fall << ": " << Neue().join(' ').toStdString();
    }

    QString db, ordner, ziel;
};

// The program started on the database as the user starts it, until its
// main window has shown and what runs at the first display has run.
std::unique_ptr<mgtest::Programm> Starten(const QString &db)
{
    mgtest::RegistryLeeren();
    {
        TRegistryStore reg;
        EXPECT_TRUE(reg.OpenKey(kProductKey, true));
        reg.WriteString(kMGPfadDaten, db);
    }
    auto p = std::make_unique<mgtest::Programm>();
    p->Starten();
    EXPECT_TRUE(p->k.DM->Verbunden()) << p->k.DM->Fehler().toStdString();
    p->k.FMG->show();
    QApplication::setActiveWindow(p->k.FMG.get());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(p->k.FMG.get()));
    for (int i = 0; i < 20 && p->meldungen.texts.isEmpty(); ++i)
        QTest::qWait(10);
    return p;
}

} // namespace

// Killed before the file, with its bytes beside the target, after the
// booking and after the file was put in place: after the next start the fees
// and the file agree, the start says what it finished, and a further start
// says nothing.
TEST(Abrechnungsabbruch, AfterARunKilledAtAnyPointTheNextStartLeavesFeesAndFileInAgreement)
{
    const struct {
        const char *schritt;
        bool gebucht;      // the fees booked and the new file in place afterwards
        bool neueDatei;    // the killed run left a new file beside the target
        const char *meldung;
    } faelle[] = {
        {"VorDerDatei", false, false, "wurde unterbrochen, bevor etwas gebucht war: Es ist nichts gebucht"},
        {"DateiBereit", false, true, "wurde unterbrochen, bevor etwas gebucht war: Es ist nichts gebucht"},
        {"Gebucht", true, true, "Seine Datei für die Bank wurde jetzt fertiggestellt"},
        {"DateiEingesetzt", true, false, "Seine Datei für die Bank liegt vollständig an ihrem Platz"},
    };
    for (const auto &f : faelle) {
        TVerein v(QStringLiteral("abbruch_") + f.schritt);
        ASSERT_TRUE(v.Abrechnen(f.schritt)) << f.schritt;
        EXPECT_EQ(!v.Neue().isEmpty(), f.neueDatei) << f.schritt;
        EXPECT_EQ(v.Vermerke(), 1) << f.schritt;

        {
            const auto p = Starten(v.db);
            ASSERT_EQ(p->meldungen.texts.size(), 1) << f.schritt << ": " << p->meldungen.texts.join('|').toStdString();
            const QString text = p->meldungen.texts[0];
            EXPECT_TRUE(text.startsWith("Der Abrechnungslauf vom 01.05.2026 um 14:05 Uhr")) << text.toStdString();
            EXPECT_TRUE(text.contains(f.meldung)) << f.schritt << ": " << text.toStdString();
            EXPECT_TRUE(text.contains(QDir::toNativeSeparators(v.ziel))) << text.toStdString();
            if (f.gebucht) {
                EXPECT_TRUE(text.contains("als bezahlt am 12.05.2026 gebucht")
                            && text.contains("mit 3 Lastschrift(en) über 49,75 EUR, fällig am 12.05.2026"))
                    << text.toStdString();
            }
            EXPECT_EQ(p->meldungen.requests[0].type, MsgType::Information) << f.schritt;
        }
        v.Uebereinstimmend(f.gebucht, f.schritt);
        EXPECT_EQ(v.Vermerke(), 0) << f.schritt;

        // Nothing left to say at the next start.
        {
            const auto p = Starten(v.db);
            EXPECT_TRUE(p->meldungen.texts.isEmpty()) << f.schritt << ": " << p->meldungen.texts.join('|').toStdString();
        }
        // A run of the same period afterwards: a killed run that booked
        // nothing is done in full, one that booked finds nothing to debit.
        ASSERT_TRUE(v.Abrechnen("keiner")) << f.schritt;
        v.Uebereinstimmend(true, f.schritt);
        EXPECT_EQ(v.Vermerke(), 0) << f.schritt;
    }
    mgtest::RegistryLeeren();
}

// The run was killed after its booking; at the next start the folder of the
// file is gone (a stick not plugged in) or write-protected: the start says
// so and that the file is not yet in place, keeps its note, a new run does
// not replace the file, and a start once the folder can be written again
// puts the file in place.
TEST(Abrechnungsabbruch, AFolderGoneOrWriteProtectedAtTheNextStartIsToldAndALaterStartFinishes)
{
    struct Fall {
        const char *name;
        // Blocks the folder; the returned function lifts the block again.
        std::function<std::function<void()>(const TVerein &)> sperren;
        const char *grund;
    };
    const std::vector<Fall> faelle{
        {"folder gone",
         [](const TVerein &v) -> std::function<void()> {
             const QString weg = v.ordner + "_weg";
             EXPECT_TRUE(QDir().rename(v.ordner, weg));
             return [v, weg] { EXPECT_TRUE(QDir().rename(weg, v.ordner)); };
         },
         "ist nicht vorhanden"},
        {"folder write-protected",
         [](const TVerein &v) -> std::function<void()> {
             auto schutz = std::make_shared<testing_support::TUnveraenderlich>(v.ordner);
             if (!schutz->Gesetzt())
                 return {};
             return [schutz]() mutable { schutz.reset(); };
         },
         "ist schreibgeschützt"},
    };
    for (const Fall &f : faelle) {
        TVerein v(QStringLiteral("abbruch_gesperrt"));
        ASSERT_TRUE(v.Abrechnen("Gebucht")) << f.name;
        const QStringList neu = v.Neue();
        ASSERT_EQ(neu.size(), 1) << f.name;
        std::function<void()> freigeben = f.sperren(v);
        if (!freigeben) {
            std::cout << "[ SKIPPED  ] " << f.name << ": the folder cannot be write-protected here\n";
            continue;
        }
        {
            const auto p = Starten(v.db);
            ASSERT_EQ(p->meldungen.texts.size(), 1) << f.name << ": " << p->meldungen.texts.join('|').toStdString();
            const QString text = p->meldungen.texts[0];
            EXPECT_EQ(p->meldungen.requests[0].type, MsgType::Warning) << f.name;
            EXPECT_TRUE(text.contains("als bezahlt am 12.05.2026 gebucht")) << text.toStdString();
            EXPECT_TRUE(text.contains("konnte noch nicht an ihren Platz \"" + QDir::toNativeSeparators(v.ziel)))
                << text.toStdString();
            EXPECT_TRUE(text.contains(f.grund)) << f.name << ": " << text.toStdString();
            EXPECT_TRUE(text.contains("unter dem Namen \"" + neu[0] + "\"")) << text.toStdString();
            EXPECT_FALSE(text.contains("fertiggestellt")) << text.toStdString();
            EXPECT_FALSE(text.contains("vollständig")) << text.toStdString();
        }
        EXPECT_EQ(v.Vermerke(), 1) << f.name;
        EXPECT_EQ(v.Bezahlt(), QStringList(4, "2026-05-12")) << f.name;
        // A new run does not take the place of the file still to come.
        EXPECT_FALSE(v.Abrechnen("keiner")) << f.name;
        EXPECT_EQ(v.Vermerke(), 1) << f.name;

        freigeben();
        EXPECT_EQ(v.Datei(), kFrueher) << f.name;
        {
            const auto p = Starten(v.db);
            ASSERT_EQ(p->meldungen.texts.size(), 1) << f.name << ": " << p->meldungen.texts.join('|').toStdString();
            EXPECT_TRUE(p->meldungen.texts[0].contains("Seine Datei für die Bank wurde jetzt fertiggestellt"))
                << p->meldungen.texts[0].toStdString();
        }
        v.Uebereinstimmend(true, f.name);
        EXPECT_EQ(v.Vermerke(), 0) << f.name;
    }
    mgtest::RegistryLeeren();
}

// The run was killed after its booking and the next start finds a full disk
// (a file-size limit: the database cannot take the removal of the note): the
// file goes in place and is told so, the failed removal is told too, the
// note stays; the start after that finds the file complete and removes it.
TEST(Abrechnungsabbruch, AFullDiskAtTheNextStartReportsOnlyWhatWasDone)
{
    TVerein v(QStringLiteral("abbruch_voll"));
    ASSERT_TRUE(v.Abrechnen("Gebucht"));
    QString text;
    {
        mgtest::RegistryLeeren();
        TRegistryStore reg;
        ASSERT_TRUE(reg.OpenKey(kProductKey, true));
        reg.WriteString(kMGPfadDaten, v.db);
    }
    {
        auto p = std::make_unique<mgtest::Programm>();
        testing_support::TDateiGrenze grenze(512);
        p->Starten();
        ASSERT_TRUE(p->k.DM->Verbunden()) << p->k.DM->Fehler().toStdString();
        p->k.FMG->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(p->k.FMG.get()));
        for (int i = 0; i < 20 && !p->meldungen.texts.join(' ').contains("Abrechnungslauf vom"); ++i)
            QTest::qWait(10);
        for (const QString &t : p->meldungen.texts)
            if (t.contains("Abrechnungslauf vom"))
                text = t;
    }
    EXPECT_TRUE(text.contains("Seine Datei für die Bank wurde jetzt fertiggestellt")) << text.toStdString();
    EXPECT_TRUE(text.contains("Der Vermerk dazu in der Mitgliederdatenbank konnte nicht gelöscht werden"))
        << text.toStdString();
    v.Uebereinstimmend(true, "full disk");
    EXPECT_EQ(v.Vermerke(), 1);
    {
        const auto p = Starten(v.db);
        ASSERT_EQ(p->meldungen.texts.size(), 1) << p->meldungen.texts.join('|').toStdString();
        EXPECT_TRUE(p->meldungen.texts[0].contains("Seine Datei für die Bank liegt vollständig an ihrem Platz"))
            << p->meldungen.texts[0].toStdString();
    }
    EXPECT_EQ(v.Vermerke(), 0);
    mgtest::RegistryLeeren();
}

// Killed before or after its booking, and then the next billing run is
// started (the program was not started in between): the run finishes the
// killed one first and says so, then does its own work; the fees and the
// file agree.
TEST(Abrechnungsabbruch, TheNextRunFinishesAKilledRunFirst)
{
    const struct {
        const char *schritt;
        const char *meldung;
    } faelle[] = {
        {"DateiBereit", "wurde unterbrochen, bevor etwas gebucht war"},
        {"Gebucht", "Seine Datei für die Bank wurde jetzt fertiggestellt"},
    };
    for (const auto &f : faelle) {
        TVerein v(QStringLiteral("abbruch_naechster_") + f.schritt);
        ASSERT_TRUE(v.Abrechnen(f.schritt)) << f.schritt;
        QString meldungen;
        ASSERT_TRUE(v.Abrechnen("keiner", &meldungen)) << f.schritt << ": " << meldungen.toStdString();
        EXPECT_TRUE(meldungen.contains(f.meldung)) << f.schritt << ": " << meldungen.toStdString();
        v.Uebereinstimmend(true, f.schritt);
        EXPECT_EQ(v.Vermerke(), 0) << f.schritt;
    }
}

// The run was killed after its booking and the next start finds the member
// database write-protected: the file goes in place and is told so; the note
// stays (nothing claims it removed) and a start with write access removes it.
TEST(Abrechnungsabbruch, AWriteProtectedDatabaseAtTheNextStartStillGetsItsFile)
{
    TVerein v(QStringLiteral("abbruch_nurlesen"));
    ASSERT_TRUE(v.Abrechnen("Gebucht"));
    {
        testing_support::TUnveraenderlich schutz(v.db);
        if (!schutz.Gesetzt())
            GTEST_SKIP() << "the database cannot be write-protected here";
        const auto p = Starten(v.db);
        for (int i = 0; i < 20 && !p->meldungen.texts.join(' ').contains("Abrechnungslauf vom"); ++i)
            QTest::qWait(10);
        const QStringList texte = p->meldungen.texts.filter("Abrechnungslauf vom");
        ASSERT_EQ(texte.size(), 1) << p->meldungen.texts.join('|').toStdString();
        EXPECT_TRUE(texte[0].contains("Seine Datei für die Bank wurde jetzt fertiggestellt")) << texte[0].toStdString();
        EXPECT_FALSE(texte[0].contains("Vermerk")) << texte[0].toStdString();
    }
    v.Uebereinstimmend(true, "write-protected database");
    EXPECT_EQ(v.Vermerke(), 1);
    {
        const auto p = Starten(v.db);
        ASSERT_EQ(p->meldungen.texts.size(), 1) << p->meldungen.texts.join('|').toStdString();
        EXPECT_TRUE(p->meldungen.texts[0].contains("Seine Datei für die Bank liegt vollständig an ihrem Platz"))
            << p->meldungen.texts[0].toStdString();
    }
    EXPECT_EQ(v.Vermerke(), 0);
    mgtest::RegistryLeeren();
}
