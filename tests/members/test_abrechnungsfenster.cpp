// "Abrechnungslauf" in the program: opened from its menu entry, its
// controls and defaults, a run started with the button.
#include "members/dm.h"
#include "members/fenster/fmg.h"
#include "members/fenster/tfabrechnungslauf.h"
#include "mgfixture.h"
#include "mgprogramm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>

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
        EXPECT_TRUE(f->Dateiname->text().endsWith("/sepa.xml"));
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
        QTest::mouseClick(f->Start, Qt::LeftButton);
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
