// "Abrechnungslauf" in the program: opened from its menu entry, its
// controls and defaults, a run started with the button.
#include "core/fenster/reports/druckumgebung.h"
#include "members/dm.h"
#include "members/fenster/fmg.h"
#include "members/fenster/tfabrechnungslauf.h"
#include "members/fenster/tfbeitrageexcec.h"
#include "mgfixture.h"
#include "mgprogramm.h"
#include "platform/report/reportdocument.h"
#include "support/vollerdatentraeger.h"

#include "../bank/bankhelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFocusEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QComboBox>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>

using namespace orvo;

namespace {

void Verein(const QSqlDatabase &db)
{
    mgtest::Mitglied(db, 17, "Müller", "Jörg");
    db::Ausfuehren(db, "UPDATE Mitglieder SET Zahlweise = 'B', IBAN = 'DE09100100100000000002', BIC = 'PBNKDEFFXXX' "
                       "WHERE MG_Nr = 17");
    db::Ausfuehren(db, "INSERT INTO Beitraege (MG_nr, Betrag, Bezeichnung) VALUES (17, 30, 'SV. MITGLIEDSBEITR.')");
    db::Ausfuehren(db, "INSERT INTO blz (Blz, Name, BIC) VALUES (10010010, 'Postbank', 'PBNKDEFFXXX')");
}

void Glaeubiger(tSetupdaten &s)
{
    s.IBAN = "DE89370400440532013000";
    s.BIC = "COBADEFFXXX";
    s.GlaeubigerID = "DE98ZZZ09999999999";
    s.Kontoinhaber = "Schützenverein Tell";
}

// Serves the next preview that opens modally (the list of the billing run):
// `bedienen` sees it, then it is closed as the user closes it.
class TModaleVorschau {
public:
    explicit TModaleVorschau(std::function<void(TPreviewForm *)> bedienen) : m_bedienen(std::move(bedienen))
    {
        m_warten.setInterval(10);
        QObject::connect(&m_warten, &QTimer::timeout, [this] {
            auto *v = qobject_cast<TPreviewForm *>(QApplication::activeModalWidget());
            if (!v || !v->Model().Document())
                return;
            m_warten.stop();
            ++gesehen;
            m_bedienen(v);
            v->PrevClose->trigger();
        });
        m_warten.start();
    }
    int gesehen = 0;

private:
    std::function<void(TPreviewForm *)> m_bedienen;
    QTimer m_warten;
};

} // namespace

TEST(Abrechnungsfenster, MenuEntryOpensTheRunWithItsDefaults)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(&Verein));
    Glaeubiger(p.k.Setupdaten);
    QString titel;
    bool gesehen = false;
    ASSERT_TRUE(mgtest::MenueKlicken(*p.k.FMG, "MenueAbrechnung", mgmenue::Abrechnungslauf, &titel, [&](QWidget *w) {
        auto *f = qobject_cast<TFAbrechnungslauf *>(w);
        ASSERT_TRUE(f);
        gesehen = true;
        EXPECT_EQ(f->Faelligkeit->text(), QDate::currentDate().addDays(11).toString("dd.MM.yyyy"));
        // Beside the member database, where the treasurer finds the file;
        // the file dialog opens there.
        const QString ordner = QFileInfo(p.k.DM->Pfad()).absolutePath();
        EXPECT_EQ(f->Dateiname->text(), ordner + "/sepa.xml");
        p.meldungen.CancelFile();
        QTest::mouseClick(f->DateiWaehlen, Qt::LeftButton);
        ASSERT_EQ(p.meldungen.fileRequests.size(), 1u);
        EXPECT_EQ(p.meldungen.fileRequests[0].folder, ordner);
        EXPECT_EQ(f->Dateiname->text(), ordner + "/sepa.xml");
        for (QCheckBox *c : {f->ListeDrucken, f->BicPruefen, f->AlsBezahltBuchen})
            EXPECT_TRUE(c->isChecked()) << c->text().toStdString();
        EXPECT_TRUE(f->Start->isDefault());
        EXPECT_EQ(f->Start->text(), "Start Abrechnungslauf");
        EXPECT_LE(f->width(), 1366);
        EXPECT_LE(f->height(), 768);
        // Leaving the date with no valid date says so.
        f->Faelligkeit->setText("31.02.2026");
        QFocusEvent weg(QEvent::FocusOut);
        QApplication::sendEvent(f->Faelligkeit, &weg);
        EXPECT_EQ(p.meldungen.texts, QStringList{"\"31.02.2026\" ist kein gültiges Datum (TT.MM.JJJJ)."});
    }));
    EXPECT_TRUE(gesehen);
    EXPECT_EQ(titel, "Abrechnungslauf");
    mgtest::RegistryLeeren();
}

// Started from another folder than the suite's: "..." opens the dialog on
// the file the field names (a name alone beside the member database, where
// the proposal lies; a folder that does not exist falls back there too), and
// "Speichern" on what the dialog proposes puts that path into the field,
// never a path in the program's working directory.
TEST(Abrechnungsfenster, FileButtonOpensTheDialogWhereTheFieldPoints)
{
    const QString vorher = QDir::currentPath();
    const QString anderswo = testing_support::FreshFolder("abrechnung_anderswo");
    ASSERT_TRUE(QDir::setCurrent(anderswo));
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(&Verein));
    const QString ordner = QFileInfo(p.k.DM->Pfad()).absolutePath();
    ASSERT_NE(QDir(ordner), QDir(anderswo));
    const QString bank = testing_support::FreshFolder("abrechnung_bankordner");
    struct Fall {
        QString feld;    // empty: the field as the window proposes it
        QString ordner;  // where the dialog opens
        QString name;    // the name it proposes
    };
    const Fall faelle[] = {
        {QString(), ordner, "sepa.xml"},
        {"lastschrift.xml", ordner, "lastschrift.xml"},
        {bank + "/lastschrift.xml", bank, "lastschrift.xml"},
        {"/gibt/es/nicht/sepa.xml", ordner, "sepa.xml"},
    };
    ASSERT_TRUE(mgtest::MenueKlicken(*p.k.FMG, "MenueAbrechnung", mgmenue::Abrechnungslauf, nullptr, [&](QWidget *w) {
        auto *f = qobject_cast<TFAbrechnungslauf *>(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Dateiname->text(), ordner + "/sepa.xml");
        for (const Fall &fall : faelle) {
            SCOPED_TRACE(fall.feld.toStdString());
            if (!fall.feld.isEmpty())
                f->Dateiname->setText(fall.feld);
            p.meldungen.Reset();
            p.meldungen.AcceptProposal();
            QTest::mouseClick(f->DateiWaehlen, Qt::LeftButton);
            ASSERT_EQ(p.meldungen.fileRequests.size(), 1u);
            const TDialogStart start = DialogStart(p.meldungen.fileRequests[0]);
            EXPECT_EQ(start.ordner, fall.ordner);
            EXPECT_EQ(start.name, fall.name);
            EXPECT_EQ(f->Dateiname->text(), fall.ordner + "/" + fall.name);
        }
    }));
    QDir::setCurrent(vorher);
    mgtest::RegistryLeeren();
}

TEST(Abrechnungsfenster, StartButtonWritesTheFileAndBooks)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(&Verein));
    Glaeubiger(p.k.Setupdaten);
    const QString datei = testing_support::FreshFolder("abrechnung_fenster") + "/bank.xml";
    ASSERT_TRUE(mgtest::MenueKlicken(*p.k.FMG, "MenueAbrechnung", mgmenue::Abrechnungslauf, nullptr, [&](QWidget *w) {
        auto *f = qobject_cast<TFAbrechnungslauf *>(w);
        ASSERT_TRUE(f);
        f->Faelligkeit->setText("15.06.2026");
        f->Dateiname->setText(datei);
        // Another window taking the focus (a preview) keeps the typed date.
        QEvent weg(QEvent::WindowDeactivate), zurueck(QEvent::WindowActivate);
        QApplication::sendEvent(f, &weg);
        QApplication::sendEvent(f, &zurueck);
        EXPECT_EQ(f->Faelligkeit->text(), "15.06.2026");
        TModaleVorschau liste([](TPreviewForm *) {});
        QTest::mouseClick(f->Start, Qt::LeftButton);
        EXPECT_EQ(liste.gesehen, 1);
        EXPECT_TRUE(f->Start->isEnabled());
        EXPECT_TRUE(f->Protokoll->toPlainText().contains("1 Einzugsermächtigung(en) wurden erfolgreich auf " + datei));
        EXPECT_TRUE(f->Protokoll->toPlainText().endsWith("Abrechnungslauf ist erfolgreich beendet"));
    }));
    EXPECT_TRUE(QFile::exists(datei));
    EXPECT_EQ(db::Wert(p.k.Verbindung(), "SELECT Bezahlt FROM Beitraege")->toString(), "2026-06-15");
    // Fees shown in the main window are read again.
    EXPECT_EQ(p.k.DM->ADBetraege().Wert(0, "Bezahlt").toString(), "2026-06-15");
    EXPECT_TRUE(p.meldungen.texts.isEmpty()) << p.meldungen.texts.join('\n').toStdString();
    mgtest::RegistryLeeren();
}

// A bare name typed into the field is written beside the member database,
// wherever the program was started from, and the field shows where.
TEST(Abrechnungsfenster, ANameTypedWithoutAFolderIsWrittenBesideTheDatabase)
{
    const QString vorher = QDir::currentPath();
    const QString anderswo = testing_support::FreshFolder("abrechnung_lauf_anderswo");
    ASSERT_TRUE(QDir::setCurrent(anderswo));
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(&Verein));
    Glaeubiger(p.k.Setupdaten);
    const QString ordner = QFileInfo(p.k.DM->Pfad()).absolutePath();
    const QString erwartet = ordner + "/lastschrift.xml";
    ASSERT_TRUE(mgtest::MenueKlicken(*p.k.FMG, "MenueAbrechnung", mgmenue::Abrechnungslauf, nullptr, [&](QWidget *w) {
        auto *f = qobject_cast<TFAbrechnungslauf *>(w);
        ASSERT_TRUE(f);
        f->Faelligkeit->setText("15.06.2026");
        f->Dateiname->setText("lastschrift.xml");
        TModaleVorschau liste([](TPreviewForm *) {});
        QTest::mouseClick(f->Start, Qt::LeftButton);
        EXPECT_EQ(f->Dateiname->text(), erwartet);
        EXPECT_TRUE(f->Protokoll->toPlainText().contains("wurden erfolgreich auf " + erwartet))
            << f->Protokoll->toPlainText().toStdString();
    }));
    EXPECT_TRUE(QFile::exists(erwartet));
    EXPECT_FALSE(QFile::exists(anderswo + "/lastschrift.xml"));
    QDir::setCurrent(vorher);
    mgtest::RegistryLeeren();
}

// The file of the run, started with the window's button, in the format the
// banks take: valid against their schema, each member debited as written in
// the member data (names with their letters, an IBAN typed in groups and
// small letters, IBAN only without BIC), the totals in the group header and
// the payment block.
TEST(Abrechnungsfenster, StartButtonWritesTheFileInTheFormatOfTheBanks)
{
    struct TMitglied {
        int nr;
        const char *name, *vorname, *iban, *bic;
        std::vector<std::pair<double, const char *>> eintraege;
        QString nm, ibanGeschrieben, bicFi /* empty: "NOTPROVIDED" */, betrag, zweck;
    };
    const TMitglied mueller{17, "Müller", "Jörg", "DE09100100100000000002", "MARKDEF1", {{0.01, "SV. MITGLIEDSBEITR."}},
                            "Mueller Joerg", "DE09100100100000000002", "MARKDEF1", "0.01", "SV. MITGLIEDSBEITR."};
    const TMitglied nunez{23, "Núñez", "José", "de89 3704 0044 0532 0130 00", "", {{99999.99, "Umlage & <Stand>"}},
                          "Nunez Jose", "DE89370400440532013000", QString(), "99999.99", "Umlage    Stand"};
    const TMitglied lukasz{5, "Żółć & Ærø", "Łukasz", "DE02120300000000202051", "byladem1001",
                           {{20.5, "SV. MITGLIEDSBEITR."}, {5, "AUFNAHME"}}, "Zolc   Aero Lukasz",
                           "DE02120300000000202051", "BYLADEM1001", "25.50", "SV. MITGLIEDSBEITR. 5 AUFNAHME"};
    const struct {
        const char *titel;
        std::vector<TMitglied> mitglieder;
        QString summe;
    } faelle[] = {
        {"one member", {mueller}, "0.01"},
        {"many members", {mueller, nunez, lukasz}, "100025.50"},
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.titel);
        mgtest::Programm p;
        ASSERT_TRUE(p.FensterZeigen([&](const QSqlDatabase &db) {
            for (const TMitglied &m : f.mitglieder) {
                mgtest::Mitglied(db, m.nr, QString::fromUtf8(m.name), QString::fromUtf8(m.vorname));
                db::Ausfuehren(db, "UPDATE Mitglieder SET Zahlweise = 'B', IBAN = :i, BIC = :b WHERE MG_Nr = :n",
                               {{":i", m.iban}, {":b", m.bic}, {":n", m.nr}});
                for (const auto &[betrag, text] : m.eintraege)
                    db::Ausfuehren(db, "INSERT INTO Beitraege (MG_nr, Betrag, Bezeichnung) VALUES (:n, :b, :t)",
                                   {{":n", m.nr}, {":b", betrag}, {":t", QString::fromUtf8(text)}});
            }
            for (const char *bic : {"MARKDEF1XXX", "BYLADEM1001"})
                db::Ausfuehren(db, "INSERT INTO blz (Blz, Name, BIC) VALUES (1, 'Bank', :b)", {{":b", bic}});
        }));
        Glaeubiger(p.k.Setupdaten);
        const QString datei = testing_support::FreshFolder("abrechnung_format") + "/bank.xml";
        ASSERT_TRUE(mgtest::MenueKlicken(*p.k.FMG, "MenueAbrechnung", mgmenue::Abrechnungslauf, nullptr, [&](QWidget *w) {
            auto *fenster = qobject_cast<TFAbrechnungslauf *>(w);
            ASSERT_TRUE(fenster);
            fenster->Faelligkeit->setText("15.06.2026");
            fenster->Dateiname->setText(datei);
            fenster->ListeDrucken->setChecked(false);
            QTest::mouseClick(fenster->Start, Qt::LeftButton);
            EXPECT_TRUE(fenster->Protokoll->toPlainText().endsWith("Abrechnungslauf ist erfolgreich beendet"));
        }));
        EXPECT_TRUE(p.meldungen.texts.isEmpty()) << p.meldungen.texts.join('\n').toStdString();
        const bank_test::TSepaDatei d =
            bank_test::ErwarteSepaDatei(bank_test::LastschriftSchema(), datei,
                                        "urn:iso:std:iso:20022:tech:xsd:pain.008.001.08", int(f.mitglieder.size()),
                                        f.summe);
        EXPECT_EQ(d.Kopf.value("PmtInf/ReqdColltnDt"), "2026-06-15");
        EXPECT_EQ(d.Kopf.value("PmtInf/Cdtr/Nm"), "Schuetzenverein Tell");
        ASSERT_EQ(d.Buchungen.size(), f.mitglieder.size());
        // The run debits the members in the order of their numbers.
        std::vector<TMitglied> erwartet = f.mitglieder;
        std::sort(erwartet.begin(), erwartet.end(), [](const TMitglied &a, const TMitglied &b) { return a.nr < b.nr; });
        for (size_t i = 0; i < erwartet.size(); ++i) {
            const TMitglied &m = erwartet[i];
            const QMap<QString, QString> &b = d.Buchungen[i];
            EXPECT_EQ(b.value("Dbtr/Nm"), m.nm);
            EXPECT_EQ(b.value("DbtrAcct/Id/IBAN"), m.ibanGeschrieben);
            if (m.bicFi.isEmpty())
                EXPECT_EQ(b.value("DbtrAgt/FinInstnId/Othr/Id"), "NOTPROVIDED");
            else
                EXPECT_EQ(b.value("DbtrAgt/FinInstnId/BICFI"), m.bicFi);
            EXPECT_EQ(b.value("InstdAmt"), m.betrag);
            EXPECT_EQ(b.value("RmtInf/Ustrd"), m.zweck);
            EXPECT_EQ(b.value("DrctDbtTx/MndtRltdInf/MndtId"), QString::number(m.nr));
        }
        // Every debited entry is booked on the collection date.
        EXPECT_EQ(db::Wert(p.k.Verbindung(), "SELECT count(*) FROM Beitraege WHERE Bezahlt = '2026-06-15'")->toInt(),
                  [&] {
                      int n = 0;
                      for (const TMitglied &m : f.mitglieder)
                          n += int(m.eintraege.size());
                      return n;
                  }());
        mgtest::RegistryLeeren();
    }
}

// "Vorher Liste mit alle Beträgen drucken": the list is on screen, modal,
// while nothing is written or booked yet; once the user has closed it the
// file is written and the fees booked. Without the list's design the log
// says so at the end of the run.
TEST(Abrechnungsfenster, TheListIsClosedBeforeTheFileIsWrittenAndTheFeesBooked)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(&Verein));
    Glaeubiger(p.k.Setupdaten);
    const QString datei = testing_support::FreshFolder("abrechnung_liste") + "/bank.xml";
    QString protokollOhneListe;
    ASSERT_TRUE(mgtest::MenueKlicken(*p.k.FMG, "MenueAbrechnung", mgmenue::Abrechnungslauf, nullptr, [&](QWidget *w) {
        auto *f = qobject_cast<TFAbrechnungslauf *>(w);
        ASSERT_TRUE(f);
        f->Faelligkeit->setText("15.06.2026");
        f->Dateiname->setText(datei);
        bool dateiDa = true;
        QString bezahlt = "?";
        QString liste;
        bool startGesperrt = false;
        TModaleVorschau vorschau([&](TPreviewForm *v) {
            dateiDa = QFile::exists(datei);
            bezahlt = db::Wert(p.k.Verbindung(), "SELECT COALESCE(Bezahlt, '') FROM Beitraege")->toString();
            liste = v->Model().Document()->TextLines().join('\n');
            startGesperrt = !f->Start->isEnabled();
            // The run's window behind the list takes no click.
            QTest::mouseClick(f->windowHandle(), Qt::LeftButton, {},
                              f->AlsBezahltBuchen->mapTo(f, f->AlsBezahltBuchen->rect().center()));
        });
        QTest::mouseClick(f->Start, Qt::LeftButton);
        ASSERT_EQ(vorschau.gesehen, 1);
        EXPECT_TRUE(liste.contains("Müller")) << liste.toStdString();
        EXPECT_FALSE(dateiDa) << "written while the list was on screen";
        EXPECT_EQ(bezahlt, "") << "booked while the list was on screen";
        EXPECT_TRUE(startGesperrt);
        EXPECT_TRUE(f->AlsBezahltBuchen->isChecked());
        EXPECT_TRUE(f->Protokoll->toPlainText().endsWith("Abrechnungslauf ist erfolgreich beendet"));

        // Without the design the run goes on, and the log keeps the line
        // that names it.
        db::Ausfuehren(p.k.Verbindung(), "DELETE FROM qrdesigns WHERE Bez = 'Abrechnungsliste'");
        db::Ausfuehren(p.k.Verbindung(),
                       "INSERT INTO Beitraege (MG_nr, Betrag, Bezeichnung) VALUES (17, 12.5, 'AUFNAHME')");
        QTest::mouseClick(f->Start, Qt::LeftButton);
        protokollOhneListe = f->Protokoll->toPlainText();
    }));
    EXPECT_TRUE(QFile::exists(datei));
    EXPECT_EQ(db::Wert(p.k.Verbindung(), "SELECT count(*) FROM Beitraege WHERE Bezahlt = '2026-06-15'")->toInt(), 2);
    EXPECT_TRUE(protokollOhneListe.startsWith("Der Report \"Abrechnungsliste\" wurde nicht gefunden.\n"))
        << protokollOhneListe.toStdString();
    EXPECT_TRUE(protokollOhneListe.endsWith("Abrechnungslauf ist erfolgreich beendet"));
    EXPECT_TRUE(p.meldungen.texts.isEmpty()) << p.meldungen.texts.join('\n').toStdString();
    mgtest::RegistryLeeren();
}

// A member who pays together with another one but by direct debit, without
// an IBAN, stops the run; the member window shows its bank fields, so the
// IBAN and BIC are typed there, and the next run goes through.
TEST(Abrechnungsfenster, AMemberPayingWithAnotherStopsTheRunAndItsBankFieldsShow)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen([](const QSqlDatabase &db) {
        Verein(db);
        mgtest::Mitglied(db, 18, "Müller", "Anna");
        db::Ausfuehren(db, "UPDATE Mitglieder SET Zahlweise = 'B', ZusammenmitMgNr = 17 WHERE MG_Nr = 18");
    }));
    Glaeubiger(p.k.Setupdaten);
    const QString datei = testing_support::FreshFolder("abrechnung_zusammen") + "/bank.xml";
    auto lauf = [&] {
        return mgtest::MenueKlicken(*p.k.FMG, "MenueAbrechnung", mgmenue::Abrechnungslauf, nullptr, [&](QWidget *w) {
            auto *f = qobject_cast<TFAbrechnungslauf *>(w);
            ASSERT_TRUE(f);
            f->Dateiname->setText(datei);
            f->ListeDrucken->setChecked(false);
            QTest::mouseClick(f->Start, Qt::LeftButton);
        });
    };
    ASSERT_TRUE(lauf());
    ASSERT_FALSE(p.meldungen.texts.isEmpty());
    EXPECT_EQ(p.meldungen.texts.back(), "Abrechungslauf wurde abgebrochen (Fehler 90)");
    EXPECT_FALSE(QFile::exists(datei));

    TFMG &fmg = *p.k.FMG;
    ASSERT_TRUE(p.k.DM->ADMg().Suchen(18));
    fmg.ZeigeReiter(TFMG::ReiterPersonen);
    auto *bank = fmg.findChild<QWidget *>("Bankdaten");
    auto *zahlweise = fmg.findChild<QComboBox *>("Zahlweise");
    ASSERT_TRUE(bank && zahlweise);
    EXPECT_TRUE(bank->isVisible());
    EXPECT_TRUE(zahlweise->isVisible());
    EXPECT_EQ(zahlweise->currentText(), "Bankeinzug");
    auto *iban = fmg.findChild<QLineEdit *>("IBAN");
    auto *bic = fmg.findChild<QLineEdit *>("BIC");
    QTest::mouseClick(iban, Qt::LeftButton);
    QTest::keyClicks(iban, "DE09100100100000000002");
    QTest::mouseClick(bic, Qt::LeftButton);
    QTest::keyClicks(bic, "PBNKDEFFXXX");
    QTest::mouseClick(fmg.findChild<QToolButton *>("Uebernehmen"), Qt::LeftButton);
    EXPECT_EQ(db::Wert(p.k.Verbindung(), "SELECT IBAN FROM Mitglieder WHERE MG_Nr = 18")->toString(),
              "DE09100100100000000002");
    p.meldungen.Reset();
    ASSERT_TRUE(lauf());
    EXPECT_TRUE(QFile::exists(datei)) << p.meldungen.texts.join('\n').toStdString();
    mgtest::RegistryLeeren();
}

// A member whose name has no Latin letter: the fees are computed, the run
// names the member and stops before anything is written or booked (the
// bank's schema takes no debit without the debtor's name).
TEST(Abrechnungsfenster, AMemberWithoutALatinNameStopsTheRunBeforeTheFile)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen([](const QSqlDatabase &db) {
        mgtest::Mitglied(db, 7, "Петров", "Иван");
        db::Ausfuehren(db, "UPDATE Mitglieder SET Zahlweise = 'B', IBAN = 'DE09100100100000000002', "
                           "BIC = 'PBNKDEFFXXX', Beitragsstufe = 'A' WHERE MG_Nr = 7");
        db::Ausfuehren(db, "INSERT INTO Beitragsstufen (Stufe, Bezeichnung, Betrag) VALUES ('A', 'Aktive', 30)");
        db::Ausfuehren(db, "INSERT INTO blz (Blz, Name, BIC) VALUES (10010010, 'Postbank', 'PBNKDEFFXXX')");
    }));
    Glaeubiger(p.k.Setupdaten);
    ASSERT_TRUE(mgtest::MenueKlicken(*p.k.FMG, "MenueAbrechnung", mgmenue::BeitraegeAusrechnen, nullptr, [&](QWidget *w) {
        auto *f = qobject_cast<TFBeitrageExcec *>(w);
        ASSERT_TRUE(f);
        QTest::mouseClick(f->Start, Qt::LeftButton);
    }));
    ASSERT_EQ(db::Wert(p.k.Verbindung(), "SELECT count(*) FROM Beitraege WHERE MG_nr = 7 AND Bezahlt IS NULL")->toInt(), 1);
    const QString datei = testing_support::FreshFolder("abrechnung_kyrillisch") + "/bank.xml";
    QString protokoll;
    ASSERT_TRUE(mgtest::MenueKlicken(*p.k.FMG, "MenueAbrechnung", mgmenue::Abrechnungslauf, nullptr, [&](QWidget *w) {
        auto *f = qobject_cast<TFAbrechnungslauf *>(w);
        ASSERT_TRUE(f);
        f->Dateiname->setText(datei);
        f->ListeDrucken->setChecked(false);
        QTest::mouseClick(f->Start, Qt::LeftButton);
        protokoll = f->Protokoll->toPlainText();
        EXPECT_TRUE(f->Start->isEnabled());
    }));
    ASSERT_EQ(p.meldungen.texts.size(), 1) << p.meldungen.texts.join('\n').toStdString();
    EXPECT_TRUE(p.meldungen.texts[0].contains("Mitglied 7: Петров Иван")) << p.meldungen.texts[0].toStdString();
    EXPECT_TRUE(p.meldungen.texts[0].contains("nichts geschrieben und nichts gebucht"));
    EXPECT_FALSE(QFile::exists(datei));
    EXPECT_EQ(db::Wert(p.k.Verbindung(), "SELECT count(*) FROM Beitraege WHERE Bezahlt IS NOT NULL")->toInt(), 0);
    EXPECT_FALSE(protokoll.contains("erfolgreich")) << protokoll.toStdString();
    // The log says it too, beside the message.
    EXPECT_TRUE(protokoll.contains("Mitglied 7: Петров Иван")) << protokoll.toStdString();
    EXPECT_TRUE(protokoll.endsWith("es wurde nichts geschrieben und nichts gebucht.")) << protokoll.toStdString();
    mgtest::RegistryLeeren();
}

// A file for the bank that cannot be written (its folder is missing, the
// disk is full), with the run started in its window: nothing is booked, the
// message and the log name the file and the cause and say that nothing was
// booked, and a former file of that name stays complete.
TEST(Abrechnungsfenster, AFileThatCannotBeWrittenBooksNothingAndSaysSo)
{
    const QByteArray frueher = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Document>frühere Datei</Document>\r\n";
    const struct {
        const char *name;
        bool voll;
        const char *ursache;
    } faelle[] = {
        {"folder missing", false, "Der Ordner"},
        {"full file system", true, "Der Datenträger ist voll"},
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<testing_support::TVollerOrdner> tmpfs;
        QString datei;
        if (f.voll) {
            tmpfs = std::make_unique<testing_support::TVollerOrdner>(
                std::vector<std::pair<QString, QByteArray>>{{"sepa.xml", frueher}});
            if (!tmpfs->Bereit())
                GTEST_SKIP() << tmpfs->Grund().toStdString();
            datei = tmpfs->Pfad() + "/sepa.xml";
        } else {
            datei = testing_support::FreshFolder("abrechnung_ohne_ordner") + "/fehlt/sepa.xml";
        }
        mgtest::Programm p;
        // Eight members to debit: a file of about 6 KB.
        ASSERT_TRUE(p.FensterZeigen([](const QSqlDatabase &db) {
            Verein(db);
            for (int nr = 1; nr <= 7; ++nr) {
                mgtest::Mitglied(db, nr, QStringLiteral("Schütze%1").arg(nr), "Hans");
                db::Ausfuehren(db, "UPDATE Mitglieder SET Zahlweise = 'B', IBAN = 'DE02120300000000202051', BIC = '' "
                                   "WHERE MG_Nr = :n",
                               {{":n", nr}});
                db::Ausfuehren(db, "INSERT INTO Beitraege (MG_nr, Betrag, Bezeichnung, Notiz) "
                                   "VALUES (:n, 60, 'SV. MITGLIEDSBEITR.', NULL), (:n, 12.5, 'AUFNAHME', 'Jugend')",
                               {{":n", nr}});
            }
        }));
        Glaeubiger(p.k.Setupdaten);
        QString protokoll;
        ASSERT_TRUE(mgtest::MenueKlicken(*p.k.FMG, "MenueAbrechnung", mgmenue::Abrechnungslauf, nullptr, [&](QWidget *w) {
            auto *fenster = qobject_cast<TFAbrechnungslauf *>(w);
            ASSERT_TRUE(fenster);
            fenster->Faelligkeit->setText("15.06.2026");
            fenster->Dateiname->setText(datei);
            fenster->ListeDrucken->setChecked(false);
            fenster->Start->setFocus();
            QTest::mouseClick(fenster->Start, Qt::LeftButton);
            protokoll = fenster->Protokoll->toPlainText();
            EXPECT_TRUE(fenster->Start->isEnabled());
            // Return starts the next run, it does not close the window.
            EXPECT_EQ(fenster->focusWidget(), fenster->Start);
        }));
        ASSERT_EQ(p.meldungen.texts.size(), 1) << p.meldungen.texts.join('\n').toStdString();
        const QString &text = p.meldungen.texts[0];
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(datei))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(f.ursache))) << text.toStdString();
        EXPECT_TRUE(text.contains("Es wurde nichts gebucht")) << text.toStdString();
        EXPECT_TRUE(protokoll.endsWith(text)) << protokoll.toStdString();
        EXPECT_FALSE(protokoll.contains("erfolgreich")) << protokoll.toStdString();
        EXPECT_FALSE(protokoll.contains("als bezahlt gebucht")) << protokoll.toStdString();
        EXPECT_EQ(db::Wert(p.k.Verbindung(), "SELECT count(*) FROM Beitraege WHERE Bezahlt IS NOT NULL")->toInt(), 0);
        EXPECT_EQ(db::Wert(p.k.Verbindung(), "SELECT count(*) FROM Beitraege")->toInt(), 15);
        if (f.voll) {
            QFile alt(datei);
            ASSERT_TRUE(alt.open(QIODevice::ReadOnly));
            EXPECT_EQ(alt.readAll(), frueher);
            EXPECT_EQ(QDir(tmpfs->Pfad()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                      (QStringList{"fuellung", "sepa.xml"}));
        } else {
            EXPECT_FALSE(QFile::exists(datei));
        }
        mgtest::RegistryLeeren();
    }
}
