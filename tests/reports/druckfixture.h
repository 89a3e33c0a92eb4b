/*
 * Provides the fixtures for printing tests: a fresh competition database per test, an XML design
 * builder, and recording doubles for the printer list and the preview side. DruckFixture::SetUp
 * creates and empties the database, then wires TTestDrucker into a TDruckerwahl and both into a
 * TFormPrintIt together with the scripted dialogs and the recording preview. Tests save designs
 * with Design, add option rows with Option, print through printIt, and read back jobs, previews
 * and messages. TearDown releases the printing objects before the database connection.
 */
#pragma once
// Shared pieces of the printing tests: a competition database with a few
// starters and no designs, designs built in the test, a scripted window
// side of the printing module and a printer list that records its jobs.
#include "core/database/competitiondb.h"
#include "platform/sql.h"
#include "core/reports/formprintit.h"
#include "core/settings/setupdat.h"
#include "platform/report/reportprinter.h"
#include "shared/preview/druckerwahl.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QSqlDatabase>
#include <QWidget>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <vector>

namespace drucktest {

// Frees the preview windows still open (they free themselves only when
// the user closes them).
inline void VorschauenSchliessen()
{
    // The windows are first collected under QPointer guards, so a window already destroyed by an
    // earlier delete turns null and deleting it does nothing.
    QList<QPointer<QWidget>> offen;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("TPreviewForm"))
            offen << w;
    for (const QPointer<QWidget> &w : offen)
        delete w.data();
}

inline QString Xml(QString text)
{
    // The ampersand is replaced first; otherwise the "&" of "&lt;" and "&gt;" would be escaped a
    // second time.
    return text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
}

// A small design: one query "Q" and a detail band with the query's first
// columns as text. `sql` empty: no query, one label.
struct TDesignBau {
    QString titel = QStringLiteral("Testliste");
    QString gruppe, typ, beschreibung;
    // Bound to the start-number parameter that Startnummer sets, so each print shows a single
    // starter.
    QString sql = QStringLiteral("SELECT Startnr, Nachname FROM Starter WHERE Startnr = :STARTNR");
    QStringList felder = {QStringLiteral("Startnr"), QStringLiteral("Nachname")};
    QString ausdruck;              // an extra calculated field
    QString drucker, schacht;      // the design's saved printer
    // Any positive value only makes the band 1000 units high instead of 24; the count itself is
    // not used.
    int seitenProZeile = 0;        // >0: a detail band that fills a page per row

    QByteArray Bytes() const
    {
        QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report version=\"1\" name=\"QuickReport\"");
        // Only a design with a query names the dataset "Q" that the data fields refer to.
        if (!sql.isEmpty())
            x += QStringLiteral(" dataset=\"Q\"");
        x += QStringLiteral(">\n");
        if (!titel.isEmpty())
            x += QStringLiteral(" <title>%1</title>\n").arg(Xml(titel));
        x += QStringLiteral(" <description>\n");
        if (!gruppe.isEmpty())
            x += QStringLiteral("  <line>Gruppe=%1</line>\n").arg(Xml(gruppe));
        if (!typ.isEmpty())
            x += QStringLiteral("  <line>Typ=%1</line>\n").arg(Xml(typ));
        if (!beschreibung.isEmpty())
            x += QStringLiteral("  <line>Beschreibung=%1</line>\n").arg(Xml(beschreibung));
        x += QStringLiteral(" </description>\n");
        if (!drucker.isEmpty())
            x += QStringLiteral(" <printer name=\"%1\" bin=\"%2\"/>\n").arg(Xml(drucker), Xml(schacht));
        if (!sql.isEmpty())
            x += QStringLiteral(" <queries><query name=\"Q\"><sql>%1</sql></query></queries>\n").arg(Xml(sql));
        x += QStringLiteral(" <bands>\n  <band type=\"detail\" name=\"Detailband\" height=\"%1\">\n")
                 .arg(seitenProZeile > 0 ? 1000 : 24);
        // Without a query the band gets one label showing the title instead of data fields.
        if (sql.isEmpty()) {
            x += QStringLiteral("   <element kind=\"label\" name=\"QRLabel1\" left=\"0\" top=\"2\" width=\"400\" height=\"20\"><text>%1</text></element>\n")
                     .arg(Xml(titel));
        }
        int left = 0, n = 1;
        // Each field gets a 150-wide data field, placed 160 apart: Startnr at 0 and Nachname at
        // 160.
        for (const QString &f : sql.isEmpty() ? QStringList() : felder) {
            x += QStringLiteral("   <element kind=\"datafield\" name=\"QRDBText%1\" left=\"%2\" top=\"2\" width=\"150\" height=\"20\" dataset=\"Q\" field=\"%3\"/>\n")
                     .arg(n++)
                     .arg(left)
                     .arg(Xml(f));
            left += 160;
        }
        // The expression sits in the next free column after the fields (320 with the two default
        // fields, 0 without a query).
        if (!ausdruck.isEmpty())
            x += QStringLiteral("   <element kind=\"expression\" name=\"QRExpr1\" left=\"%1\" top=\"2\" width=\"150\" height=\"20\"><expression>%2</expression></element>\n")
                     .arg(left)
                     .arg(Xml(ausdruck));
        x += QStringLiteral("  </band>\n </bands>\n</report>\n");
        return x.toUtf8();
    }
};

// A printer list with a default printer; jobs are kept with their text.
class TTestDrucker : public orvo::report::TPrinterAccess {
public:
    QStringList namen = {QStringLiteral("Kasse"), QStringLiteral("Etiketten"), QStringLiteral("Buero")};
    QString standard = QStringLiteral("Buero");
    struct TJob {
        orvo::report::TPrintOptions optionen;
        QStringList text;
        int seiten = 0;
    };
    std::vector<TJob> jobs;

    QStringList PrinterNames() const override { return namen; }
    QString DefaultPrinter() const override { return standard; }
    // Every job succeeds and the error text is never set; the job keeps the options, the page
    // count and the document's text lines for the test to check.
    bool Print(const orvo::report::TRenderedDocument &d, const orvo::report::TPrintOptions &o, QString *) override
    {
        TJob j;
        j.optionen = o;
        j.text = d.TextLines();
        j.seiten = d.PageCount();
        jobs.push_back(std::move(j));
        return true;
    }
};

// Where the printing module's previews go, recorded.
class TTestVorschau : public orvo::TVorschauAnzeige {
public:
    struct TVorschau {
        std::shared_ptr<const orvo::report::TRenderedDocument> dokument;
        orvo::report::TPrintOptions druck;
    };
    std::vector<TVorschau> vorschauen;
    // Count the progress calls and the cancelled previews.
    int fortschritte = 0, abgebrochen = 0;

    void VorschauFortschritt(int, int) override { ++fortschritte; }
    void Vorschau(std::shared_ptr<const orvo::report::TRenderedDocument> d, const orvo::report::TPrintOptions &o) override
    {
        vorschauen.push_back({std::move(d), o});
    }
    void VorschauAbgebrochen() override { ++abgebrochen; }
};

// A competition database with starters 1 to 3 and their club, without any
// design, option link or ticket row.
class DruckFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder is named after suite and test; the slashes of parameterized test names are
        // replaced so the name stays one folder.
        ordner = testing_support::FreshFolder(QString::fromLatin1(info->test_suite_name()) + u'_' +
                                              QString::fromLatin1(info->name()).replace(u'/', u'_'));
        pfad = ordner + QStringLiteral("/sport.mdb");
        QString fehler;
        ASSERT_TRUE(orvo::CreateCompetitionDatabase(pfad, &fehler)) << fehler.toStdString();
        // A UUID makes the connection name unique, so tests never share a named connection.
        verbindung = QStringLiteral("druck_") + QUuid::createUuid().toString(QUuid::Id128);
        datenbank = orvo::VerbindungOeffnen(pfad, verbindung, &fehler);
        ASSERT_TRUE(datenbank.isOpen()) << fehler.toStdString();
        using orvo::db::Ausfuehren;
        // Empties the tables so no design, option link or ticket from the created database leaks
        // into a test.
        Ausfuehren(db(), QStringLiteral("DELETE FROM bouletten"));
        Ausfuehren(db(), QStringLiteral("DELETE FROM Veranstaltung WHERE Option IN ('VKARTE', 'GKARTE')"));
        Ausfuehren(db(), QStringLiteral("DELETE FROM qrdesigns"));
        Ausfuehren(db(), QStringLiteral("DELETE FROM Reportvorlagen"));
        Ausfuehren(db(), QStringLiteral("INSERT INTO Verein (Vereinsnr, Name) VALUES ('101001', 'SG Tell Obertal')"));
        // The doubled quote stores "O'Brien", a name that tests quoting in queries and text.
        Ausfuehren(db(), QStringLiteral("INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr, Waffe, KLasse) VALUES "
                                        "(1, 'Huber', 'Anna', '101001', 'LG', 'DK'), "
                                        "(2, 'Maier', 'Hans', '101001', 'LP', 'SK'), "
                                        "(3, 'O''Brien', 'Sean', '101001', 'LG', 'SK')"));
        drucker = std::make_unique<TTestDrucker>();
        wahl = std::make_unique<orvo::TDruckerwahl>(
            *drucker, [this](const QString &t) { dialoge.MessageDlg(t, orvo::MsgType::Information); });
        // The database is handed over as a callable, so the printing module reads the fixture's
        // current connection whenever it needs it.
        printIt = std::make_unique<orvo::TFormPrintIt>([this] { return db(); }, setup, *wahl, dialoge, ui);
    }

    void TearDown() override
    {
        // Released in reverse order of creation: printIt uses wahl, and wahl uses the printer
        // list.
        printIt.reset();
        wahl.reset();
        // The fixture's own handle is dropped before the connection is removed, so no handle still
        // uses it.
        datenbank = QSqlDatabase();
        orvo::VerbindungEntfernen(verbindung);
    }

    QSqlDatabase db() const { return datenbank; }

    // The messages of one kind the user was shown.
    QStringList Meldungen(orvo::MsgType art) const
    {
        QStringList out;
        for (const orvo::MessageRequest &r : dialoge.requests)
            if (r.type == art)
                out << r.text;
        return out;
    }
    QStringList Informationen() const { return Meldungen(orvo::MsgType::Information); }
    QStringList Fehler() const { return Meldungen(orvo::MsgType::Error); }
    // Forgets the previews and messages so far.
    void Vergessen()
    {
        ui = TTestVorschau();
        dialoge.texts.clear();
        dialoge.requests.clear();
    }

    // Works on a copy, so the caller's builder keeps its own type; returns what the design table's
    // Speichern gives back for the saved bytes.
    int Design(const TDesignBau &bau, const QString &typ = QString())
    {
        TDesignBau b = bau;
        if (!typ.isEmpty())
            b.typ = typ;
        orvo::TDesignTabelle t(db());
        return t.Speichern(b.Bytes());
    }

    void Option(const QString &option, int id)
    {
        // Adds an option row of the event table, linking an option name to an id.
        orvo::db::Ausfuehren(db(), QStringLiteral("INSERT INTO Veranstaltung (Option, Wert_int) VALUES (:o, :id)"),
                             {{QStringLiteral(":o"), option}, {QStringLiteral(":id"), id}});
    }

    long long Anzahl(const QString &tabelle) const
    {
        // The table name is joined into the SQL text as it stands; only fixed table names should
        // be passed.
        return orvo::db::Wert(db(), QStringLiteral("SELECT count(*) FROM ") + tabelle)->toLongLong();
    }

    // A parameter method that sets the start number.
    static orvo::TGiveParamsEvent Startnummer(int nr, int *aufrufe = nullptr)
    {
        // Counts its calls when a counter is given, so a test can see how often the query asked
        // for parameters.
        return [nr, aufrufe](orvo::report::TReportQuery &q, bool &) {
            if (aufrufe)
                ++*aufrufe;
            q.SetParam(QStringLiteral("STARTNR"), nr);
        };
    }

    // The test folder, the database file in it and the connection name.
    QString ordner, pfad, verbindung;
    QSqlDatabase datenbank;
    orvo::TSetupdat setup;
    testing_support::ScriptedMessages dialoge;
    TTestVorschau ui;
    std::unique_ptr<TTestDrucker> drucker;
    std::unique_ptr<orvo::TDruckerwahl> wahl;
    std::unique_ptr<orvo::TFormPrintIt> printIt;
};

} // namespace drucktest
