// The SQL console in the real main window: the node "SQL-Eingabe" opens it,
// its actions are clicked as the user would.
#include "core/database/dmwk.h"
#include "core/fenster/extras/extrasbereich.h"
#include "core/fenster/mainmenu/fhaupt.h"
#include "core/fenster/sqlkonsole/tformsql.h"
#include "core/mainmenu/menuknoten.h"

#include "../database/dbfixture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

using namespace orvo;
using testing_support::FreshFolder;

namespace {

// Each test gets its own database holding the two clubs 101001 "SG Musterdorf" and 101002 "SV
// Tal", plus a shown main window with the extras area registered, so the tree has the node that
// opens the console; every message and file dialog goes through the scripted `dialoge`.
class SqlFenster : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the database name, so each test works on its own file and no
        // test sees rows another one wrote.
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        pfad = dbtest::NeueDatenbank(QStringLiteral("sqlfenster_") + QString::fromLatin1(info->name()));
        k.DMWK = std::make_unique<TDMWK>(dialoge);
        // The rows below need an open connection, so a failed open stops the test here and prints
        // the module's last error.
        ASSERT_TRUE(k.DMWK->DatenbankOeffnen(pfad, true)) << k.DMWK->LetzterFehler().toStdString();
        // Later checks rest on these rows: two rows ordered by Vereinsnr, Len("SG Musterdorf") =
        // 13, and 101002 as the row that updates change.
        db::Ausfuehren(k.Verbindung(), "INSERT INTO Verein (Vereinsnr, Name) VALUES ('101001', 'SG Musterdorf')");
        db::Ausfuehren(k.Verbindung(), "INSERT INTO Verein (Vereinsnr, Name) VALUES ('101002', 'SV Tal')");
        // The main window is built only once the database is open and filled.
        k.Haupt = std::make_unique<TFHaupt>(k.Menue, dialoge);
        bereich.Registrieren(k);
        // The tree is rebuilt after Registrieren, so it is built with the extras area already
        // registered; the first test checks that the node is there and not hidden.
        k.Haupt->RebuildTree();
        k.Haupt->show();
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the window goes first, then the database
        // module it was built over.
        k.Haupt.reset();
        k.DMWK.reset();
    }
    // Clicks the node and runs `bedienen` on the console it opens; false when
    // none opened.
    bool Konsole(const std::function<void(TFormSQL &)> &bedienen)
    {
        // Stays false unless the queued lambda finds the console; it is read only after ClickNode
        // has returned.
        bool gesehen = false;
        // ClickNode opens the console modally and returns only when it closes, so the work is
        // queued first; the zero timer fires inside that modal loop, while the console is the
        // active modal widget.
        QTimer::singleShot(0, [&] {
            auto *f = qobject_cast<TFormSQL *>(QApplication::activeModalWidget());
            gesehen = f != nullptr;
            // Any other modal widget, such as a message box, is closed so that ClickNode can
            // return instead of blocking the test; `gesehen` then stays false and the caller's
            // ASSERT fails.
            if (!f) {
                if (QWidget *w = QApplication::activeModalWidget())
                    w->close();
                return;
            }
            bedienen(*f);
            // Closing through the console's own action ends its modal loop, so ClickNode returns
            // after `bedienen` has run.
            f->AktionSchliessen->trigger();
        });
        k.Haupt->ClickNode(knoten::SqlEingabe);
        return gesehen;
    }

    // The order of these members matters: `k` is built from `dialoge`, and members are constructed
    // in declaration order, so `dialoge` must come first.
    testing_support::ScriptedMessages dialoge;
    TKestrionKontext k{dialoge};
    TExtrasBereich bereich;
    QString pfad;
};

} // namespace

TEST_F(SqlFenster, KnotenOeffnetDieKonsoleDieEineAbfrageZeigt)
{
    const QTreeWidgetItem *knoten = k.Haupt->Item(knoten::SqlEingabe);
    ASSERT_TRUE(knoten && !knoten->isHidden());
    // -1 tells "never read" apart from an empty grid.
    int zeilen = -1;
    QString titel, kopf;
    bool maximiert = false, exportAn = false;
    ASSERT_TRUE(Konsole([&](TFormSQL &f) {
        titel = f.windowTitle();
        maximiert = f.windowState() & Qt::WindowMaximized;
        // The console is made active and the memo focused before typing, so F9 arrives as a key
        // press in the active window, as it would from the user.
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        f.Memo1->setFocus();
        QTest::keyClicks(f.Memo1, QStringLiteral("select Vereinsnr, Name from Verein order by Vereinsnr"));
        QTest::keyClick(f.Memo1, Qt::Key_F9);
        zeilen = f.DBGrid1->model()->rowCount();
        // Column 1 is the second column of "select Vereinsnr, Name", so its header is "Name".
        kopf = f.DBGrid1->model()->headerData(1, Qt::Horizontal).toString();
        // Read after the query has run; the export button is expected to be enabled once the grid
        // holds a result.
        exportAn = f.ButtonExport->isEnabled();
        // Help is asked for from inside the console; the scripted dialogs record the topic, and
        // the test checks that it is exactly "Extras_SQL".
        f.AktionHilfe->trigger();
    }));
    EXPECT_EQ(titel, QStringLiteral("SQL Kommandos ausführen"));
    EXPECT_TRUE(maximiert);
    EXPECT_EQ(zeilen, 2);
    EXPECT_EQ(kopf, QStringLiteral("Name"));
    EXPECT_TRUE(exportAn);
    EXPECT_EQ(dialoge.helpTopics, QStringList{QStringLiteral("Extras_SQL")});
}

// Dates stored as ISO text show as people read them; other text stays as it is.
TEST_F(SqlFenster, DatenStehenDeutschImGitter)
{
    QStringList gezeigt;
    ASSERT_TRUE(Konsole([&](TFormSQL &f) {
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        f.Memo1->setFocus();
        // Each literal is one case: a date at midnight shows without a time ("01.05.1970"), a date
        // with a time keeps its seconds, "08:05" gains ":00", while trailing text, month 13 and
        // the number 5 come back as they were typed.
        QTest::keyClicks(f.Memo1, QStringLiteral("select '1970-05-01T00:00:00', '2024-12-10T10:30:00', '2024-12-10', "
                                                 "'2024-12-10 08:05', '2024-12-10 Notiz', '2024-13-40', 5"));
        QTest::keyClick(f.Memo1, Qt::Key_F9);
        const QAbstractItemModel *m = f.DBGrid1->model();
        // A select without FROM yields a single row, so row 0 holds every cell.
        for (int c = 0; c < m->columnCount(); ++c)
            gezeigt << m->data(m->index(0, c), Qt::DisplayRole).toString();
    }));
    EXPECT_EQ(gezeigt, (QStringList{"01.05.1970", "10.12.2024 10:30:00", "10.12.2024", "10.12.2024 08:05:00",
                                    "2024-12-10 Notiz", "2024-13-40", "5"}));
}

TEST_F(SqlFenster, AenderungLaesstDasGitterLeerUndExportSchreibtDieDatei)
{
    // The export target is a file in the folder that FreshFolder returns for this test.
    const QString datei = FreshFolder(QStringLiteral("sqlfensterexport")) + QStringLiteral("/vereine.txt");
    int zeilenNachUpdate = -1;
    QString fortschritt;
    ASSERT_TRUE(Konsole([&](TFormSQL &f) {
        f.Memo1->setPlainText(QStringLiteral("update Verein set Name = 'SV Berg' where Vereinsnr = '101002'"));
        f.AktionAusfuehren->trigger();
        // An update returns no rows, so the grid is expected to be empty afterwards rather than
        // still showing an earlier result.
        zeilenNachUpdate = f.DBGrid1->model()->rowCount();
        f.Memo1->setPlainText(QStringLiteral("select Vereinsnr, Name from Verein order by Vereinsnr"));
        f.AktionAusfuehren->trigger();
        // The path is queued before the click, so the export's file request receives it as the
        // user's choice; exactly one request is expected, and it asks for the suffix "txt".
        dialoge.AnswerFile(datei);
        QTest::mouseClick(f.ButtonExport, Qt::LeftButton);
        // The label is read right after the click; "2 von 2" means both rows of the select were
        // written.
        fortschritt = f.LabelFortschritt->text();
    }));
    EXPECT_EQ(zeilenNachUpdate, 0);
    EXPECT_EQ(fortschritt, QStringLiteral("2 von 2"));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each field is wrapped in double quotes, a tab separates the fields and each row ends in CR
    // LF; "SV Berg" shows that the earlier update was stored.
    EXPECT_EQ(f.readAll(), QByteArray("\"101001\"\t\"SG Musterdorf\"\r\n\"101002\"\t\"SV Berg\"\r\n"));
    ASSERT_EQ(dialoge.fileRequests.size(), 1u);
    EXPECT_EQ(dialoge.fileRequests[0].defaultSuffix, QStringLiteral("txt"));
}

TEST_F(SqlFenster, SichernFragtVorDemUeberschreibenUndLadenMerktDenOrdner)
{
    const QString ordner = FreshFolder(QStringLiteral("sqlfensterdateien"));
    const QString datei = ordner + QStringLiteral("/abfrage.sql");
    QString nachLaden, ordnerDanach;
    ASSERT_TRUE(Konsole([&](TFormSQL &f) {
        // The umlaut in the comment checks that saving and loading keep the text unchanged.
        f.Memo1->setPlainText(QStringLiteral("select * from Verein -- Vereine für Müller"));
        dialoge.AnswerFile(datei);
        f.AktionSichern->trigger();
        // A second save over the file asks; No keeps the file as it was.
        f.Memo1->setPlainText(QStringLiteral("delete from Verein"));
        dialoge.AnswerFile(datei);
        // The No is queued for the overwrite question, so the "delete from Verein" text never
        // reaches the file.
        dialoge.Answer(MsgResult::No);
        f.AktionSichern->trigger();
        // The memo is cleared first, so the text compared afterwards can only have come from the
        // file.
        f.Memo1->clear();
        dialoge.AnswerFile(datei);
        f.AktionLaden->trigger();
        nachLaden = f.Memo1->toPlainText();
        ordnerDanach = f.Ordner();
    }));
    EXPECT_EQ(nachLaden, QStringLiteral("select * from Verein -- Vereine für Müller"));
    EXPECT_EQ(ordnerDanach, ordner);
    // Only one message appears in total: the first save, to a file that does not exist yet, asks
    // nothing.
    EXPECT_EQ(dialoge.texts, QStringList{QStringLiteral("File ") + datei + QStringLiteral(" existiert bereits! Überschreiben ?")});
    ASSERT_EQ(dialoge.fileRequests.size(), 3u);
    EXPECT_EQ(dialoge.fileRequests[0].filter, QStringLiteral("SQL-Textfiles (*.sql);;Alle Files (*)"));
    // Request 2 is the load; it starts in the folder of the earlier save, the folder that Ordner()
    // also returns.
    EXPECT_EQ(dialoge.fileRequests[2].folder, ordner);
}

TEST_F(SqlFenster, FehlerBehaeltDasMemo)
{
    QString memo;
    ASSERT_TRUE(Konsole([&](TFormSQL &f) {
        f.Memo1->setPlainText(QStringLiteral("select * from GibtEsNicht"));
        f.AktionAusfuehren->trigger();
        // Read after the failed run: the statement stays in the memo so the user can correct it.
        memo = f.Memo1->toPlainText();
    }));
    EXPECT_EQ(memo, QStringLiteral("select * from GibtEsNicht"));
    ASSERT_EQ(dialoge.texts.size(), 1);
    EXPECT_TRUE(dialoge.texts[0].contains(QStringLiteral("no such table"))) << dialoge.texts[0].toStdString();
}

TEST_F(SqlFenster, SchussbildexportAusDemMenue)
{
    // The export folder is set before the console opens; both files are expected in its
    // "ergabfrage" subfolder, and the message names that folder.
    k.Setupdat.Exportverzeichnis = FreshFolder(QStringLiteral("sqlfensterschussbild"));
    QString memo;
    ASSERT_TRUE(Konsole([&](TFormSQL &f) {
        f.MenueSchussbildexport->trigger();
        memo = f.Memo1->toPlainText();
    }));
    EXPECT_EQ(memo, QStringLiteral("select * from it_erg"));
    EXPECT_TRUE(QFile::exists(k.Setupdat.Exportverzeichnis + QStringLiteral("/ergabfrage/Starter.txt")));
    EXPECT_TRUE(QFile::exists(k.Setupdat.Exportverzeichnis + QStringLiteral("/ergabfrage/Erg.txt")));
    // The message says where the files are.
    EXPECT_EQ(dialoge.texts, QStringList{QStringLiteral("Speichern erfolgreich abgeschlossen\nDie Dateien Starter.txt und "
                                                        "Erg.txt liegen im Ordner \"%1/ergabfrage\".")
                                             .arg(k.Setupdat.Exportverzeichnis)});
}

// Statements kept from the Access days, typed into the console and run with
// F9: Access's functions and date literals work, a date literal inside quotes
// stays text, and what still fails says so with the engine's text and that
// the database speaks SQLite's SQL. The memo keeps the statement as typed.
TEST_F(SqlFenster, AccessAnweisungenLaufenUndFehlerNennenSqlite)
{
    // Huber gets the date 1970-05-01, which the date cases compare against; Maier gets a NULL
    // Vorname for the Nz case and 1990-01-15, which the update later replaces.
    db::Ausfuehren(k.Verbindung(), "INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr, Geburtsdatum) VALUES "
                                   "(1, 'Huber', 'Anna', '101001', '1970-05-01'), (2, 'Maier', NULL, '101002', '1990-01-15')");
    // Worked cases: Mid("SG Musterdorf", 4, 6) starts at the 'M' and gives "Muster"; InStr finds
    // "BER" in "Huber" at 3 regardless of case, but InStr(2, …, 'h', 0) gives 0; CInt rounds 2.5
    // to 2 and 3.5 to 4; CDbl reads "1.234,5" as 1234.5; Int(-2.5) gives -3; #12/31/69# means
    // 1969-12-31.
    struct Fall {
        const char *sql;
        // An empty string fits the update, whose grid has no row and so joins to nothing.
        const char *zeile;   // the first row's cells, "|" between them; "" for none
    } faelle[] = {
        {"select Mid(Name, 4, 6), Left(Name, 2), Right(Name, 4), Len(Name) from Verein where Vereinsnr = '101001'",
         "Muster|SG|dorf|13"},
        {"select InStr(Nachname, 'BER'), InStr(2, Nachname, 'h', 0), UCase(Nachname), LCase(Nachname), '[' || Trim('  x ') || ']'\n"
         "from Starter where Startnr = 1",
         "3|0|HUBER|huber|[x]"},
        // SQLite's instr keeps its meaning beside Access's InStr.
        {"select instr(Nachname, 'B'), InStr(Nachname, 'B'), instr(12.5, '.'), InStr(12.5, ',') from Starter "
         "where Startnr = 1",
         "0|3|3|3"},
        {"select IIf(Startnr = 2, 'zwei', 'andere'), Nz(Vorname, '(kein Vorname)') from Starter where Startnr = 2",
         "zwei|(kein Vorname)"},
        {"select Val('12 Ringe'), CStr(2.5), CInt(2.5), CInt(3.5), CDbl('1.234,5'), Int(-2.5)", "12|2,5|2|4|1234.5|-3"},
        {"select Year(Geburtsdatum), Month(Geburtsdatum), Day(Geburtsdatum), Year(Now()) >= 2024 from Starter "
         "where Startnr = 1",
         "1970|5|1|1"},
        {"select Nachname from Starter where Geburtsdatum < #1/1/1980# and Geburtsdatum >= #12/31/69#", "Huber"},
        {"select Nachname, #5/1/1970# from Starter where Geburtsdatum = #5/1/1970 00:00#", "Huber|01.05.1970"},
        {"select '#1/1/1980#', Len('#1/1/1980#') -- #1/1/1980#", "#1/1/1980#|10"},
        {"update Starter set Geburtsdatum = #2/29/1992# where Left(Nachname, 1) = 'M'", ""},
        {"select Geburtsdatum from Starter where Startnr = 2", "29.02.1992"},
    };
    QStringList gesehen, texte;
    QString memo;
    ASSERT_TRUE(Konsole([&](TFormSQL &f) {
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        for (const Fall &fall : faelle) {
            f.Memo1->clear();
            f.Memo1->setFocus();
            // Statements with several lines are typed line by line with Return between them, as
            // the user would type them.
            const QStringList zeilen = QString::fromUtf8(fall.sql).split(u'\n');
            for (qsizetype z = 0; z < zeilen.size(); ++z) {
                if (z > 0)
                    QTest::keyClick(f.Memo1, Qt::Key_Return);
                QTest::keyClicks(f.Memo1, zeilen[z]);
            }
            QTest::keyClick(f.Memo1, Qt::Key_F9);
            const QAbstractItemModel *m = f.DBGrid1->model();
            QStringList zellen;
            // The rowCount check leaves `zellen` empty when there is no row, which is what the
            // update case expects.
            for (int c = 0; m->rowCount() > 0 && c < m->columnCount(); ++c)
                zellen << m->data(m->index(0, c), Qt::DisplayRole).toString();
            gesehen << zellen.join(u'|');
        }
        // What SQLite does not know is told, with the engine's own words.
        f.Memo1->setPlainText(QStringLiteral("select DateDiff('yyyy', Geburtsdatum, Now()) from Starter where #1/1/1980# > Geburtsdatum"));
        f.AktionAusfuehren->trigger();
        memo = f.Memo1->toPlainText();
        texte = dialoge.texts;
    }));
    for (std::size_t i = 0; i < std::size(faelle); ++i)
        EXPECT_EQ(gesehen.value(qsizetype(i)).toStdString(), std::string(faelle[i].zeile)) << faelle[i].sql;
    EXPECT_EQ(memo, QStringLiteral("select DateDiff('yyyy', Geburtsdatum, Now()) from Starter where #1/1/1980# > Geburtsdatum"));
    ASSERT_EQ(texte.size(), 1) << texte.join(u'\n').toStdString();
    EXPECT_TRUE(texte[0].startsWith(QStringLiteral("Die SQL-Anweisung konnte nicht ausgeführt werden:\n")));
    EXPECT_TRUE(texte[0].contains(QStringLiteral("no such function: DateDiff"))) << texte[0].toStdString();
    EXPECT_TRUE(texte[0].contains(QStringLiteral("Die Datenbank verwendet die SQL-Sprache von SQLite.")))
        << texte[0].toStdString();
    // The update wrote the stored form of the date and nothing else.
    EXPECT_EQ(db::Wert(k.Verbindung(), "SELECT group_concat(Geburtsdatum, ',') FROM (SELECT Geburtsdatum FROM Starter "
                                       "ORDER BY Startnr)")
                  ->toString(),
              QStringLiteral("1970-05-01,1992-02-29"));
}

// A statement typed into the console cannot put the German name order (or
// another function of the programs) into the schema: it is refused with a
// German message, nothing is made, and the memo keeps the statement; a
// query with it runs.
TEST_F(SqlFenster, SortiertextKommtNichtInsSchema)
{
    QStringList texte;
    QString memo;
    ASSERT_TRUE(Konsole([&](TFormSQL &f) {
        // Both the index and the table default would place Sortiertext in the schema; each is
        // expected to give one message, and neither the index nor the table may exist afterwards.
        f.Memo1->setPlainText(QStringLiteral("create index Starter_sortiert on Starter (Sortiertext(Nachname))"));
        f.AktionAusfuehren->trigger();
        f.Memo1->setPlainText(QStringLiteral("create table d(x text, y text default (Sortiertext('a')))"));
        f.AktionAusfuehren->trigger();
        memo = f.Memo1->toPlainText();
        // This select uses Sortiertext only in a query, so it runs and adds no message; that is
        // why exactly two messages are expected.
        f.Memo1->setPlainText(QStringLiteral("select Nachname from Starter order by Sortiertext(Nachname)"));
        f.AktionAusfuehren->trigger();
        texte = dialoge.texts;
    }));
    ASSERT_EQ(texte.size(), 2) << texte.join(u'\n').toStdString();
    EXPECT_TRUE(texte[0].startsWith(QStringLiteral("Die SQL-Anweisung wurde nicht ausgeführt: Sie würde die Funktion "
                                                   "Sortiertext in den Aufbau der Datenbank schreiben.\n")))
        << texte[0].toStdString();
    EXPECT_TRUE(texte[1].startsWith(QStringLiteral("Die SQL-Anweisung wurde nicht ausgeführt: Sie würde die Funktion "
                                                   "Sortiertext in den Aufbau der Datenbank schreiben (Tabelle \"d\").\n")))
        << texte[1].toStdString();
    EXPECT_TRUE(texte[1].endsWith(QStringLiteral("Es wurde nichts geändert.")));
    EXPECT_EQ(memo, QStringLiteral("create table d(x text, y text default (Sortiertext('a')))"));
    EXPECT_FALSE(db::IndexVorhanden(k.Verbindung(), QStringLiteral("Starter_sortiert")));
    EXPECT_FALSE(db::TabelleVorhanden(k.Verbindung(), QStringLiteral("d")));
    // The connection is closed before the file's schema is checked from outside it.
    k.DMWK.reset();
    EXPECT_EQ(testing_support::SchemaOhneProgrammfunktionen(pfad), QString());
}

namespace {

// Types the statement into the memo as the user does and presses F9.
void Tippen(TFormSQL &f, const QString &sql)
{
    // Clearing first makes every statement start from an empty memo, so what stays afterwards is
    // exactly the last statement typed.
    f.Memo1->clear();
    f.Memo1->setFocus();
    QTest::keyClicks(f.Memo1, sql);
    QTest::keyClick(f.Memo1, Qt::Key_F9);
}

} // namespace

// A view may call Access's functions and shows its rows in the grid; a
// trigger that reads such a view, and a view with the German name order, are
// refused with a message that names the function as typed and gives advice
// that holds for it. The sqlite3 tool then writes every table.
TEST_F(SqlFenster, SichtenUndTriggerDieSieLesen)
{
    QStringList texte;
    QString zelle, memo;
    ASSERT_TRUE(Konsole([&](TFormSQL &f) {
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        // The first four statements succeed up to the trigger; the trigger, the Sortiertext view
        // and the InStr index are each refused with one message, which makes three in all.
        for (const char *sql : {"CREATE TABLE w(x text)", "CREATE TABLE wlog(s text)",
                                "CREATE VIEW wv AS SELECT UCase('abc') AS s",
                                "CREATE TRIGGER w_ins AFTER INSERT ON w BEGIN INSERT INTO wlog SELECT s FROM wv; END",
                                "create view v1 as select Sortiertext(Name) from Verein",
                                "create index Verein_instr on Verein (InStr(Name, 'x'))"})
            Tippen(f, QString::fromUtf8(sql));
        memo = f.Memo1->toPlainText();
        Tippen(f, QStringLiteral("select * from wv"));
        const QAbstractItemModel *m = f.DBGrid1->model();
        zelle = m->rowCount() > 0 ? m->data(m->index(0, 0), Qt::DisplayRole).toString() : QString();
        texte = dialoge.texts;
    }));
    EXPECT_EQ(zelle, QStringLiteral("ABC"));
    // The memo keeps the last refused statement as it was typed.
    EXPECT_EQ(memo, QStringLiteral("create index Verein_instr on Verein (InStr(Name, 'x'))"));
    ASSERT_EQ(texte.size(), 3) << texte.join(u'\n').toStdString();
    EXPECT_TRUE(texte[0].startsWith(QStringLiteral(
        "Die SQL-Anweisung wurde nicht ausgeführt: Sie würde die Funktion UCase in den Aufbau der Datenbank schreiben "
        "(Trigger \"w_ins\" liest die Sicht \"wv\", die sie aufruft).\n")))
        << texte[0].toStdString();
    EXPECT_TRUE(texte[0].endsWith(QStringLiteral("Verwenden Sie sie nur in Abfragen oder in einer Sicht (CREATE VIEW), "
                                                 "die kein Trigger liest. Es wurde nichts geändert.")))
        << texte[0].toStdString();
    EXPECT_TRUE(texte[1].startsWith(QStringLiteral("Die SQL-Anweisung wurde nicht ausgeführt: Die Sicht \"v1\" würde die "
                                                   "Funktion Sortiertext aufrufen.\n")))
        << texte[1].toStdString();
    EXPECT_TRUE(texte[1].contains(QStringLiteral("Verwenden Sie sie nur in Abfragen")));
    // For v1 the advice leaves out "in a view", since the statement is itself a view.
    EXPECT_FALSE(texte[1].contains(QStringLiteral("in einer Sicht (CREATE VIEW)")));
    EXPECT_TRUE(texte[2].startsWith(QStringLiteral("Die SQL-Anweisung wurde nicht ausgeführt: Sie würde die Funktion "
                                                   "InStr in den Aufbau der Datenbank schreiben (Index \"Verein_instr\").\n")))
        << texte[2].toStdString();
    // None of the three refused objects may appear in sqlite_master.
    for (const char *name : {"w_ins", "v1", "Verein_instr"})
        EXPECT_EQ(db::Wert(k.Verbindung(), "SELECT count(*) FROM sqlite_master WHERE name = :n", {{":n", name}})->toInt(), 0)
            << name;
    // The module is closed so that the sqlite3 tool works on the file alone; both inserts must run
    // there, and wlog stays at 0 because no trigger was created.
    k.DMWK.reset();
    const auto lauf = testing_support::Sqlite3Werkzeug(
        pfad, QStringLiteral("INSERT INTO w VALUES ('x');\nINSERT INTO Verein (Vereinsnr, Name) VALUES ('101003', 'x');\n"
                             "SELECT count(*) FROM wlog;\n"));
    EXPECT_EQ(lauf.Code, 0) << lauf.Fehler.toStdString();
    EXPECT_EQ(lauf.Ausgabe, QStringLiteral("0\n"));
}

// A write that another program's lock or a write-protected file refuses is
// told in German, with the engine's text beside it and without the sentence
// on SQLite's SQL; the memo keeps the statement and nothing is stored.
TEST_F(SqlFenster, GesperrteUndSchreibgeschuetzteDatenbankAufDeutsch)
{
    const QString update = QStringLiteral("update Verein set Name = 'SV Berg' where Vereinsnr = '101002'");
    // This runs once per failure kind: it checks the German sentence, the engine's own text, that
    // the sentence on SQLite's SQL is absent, and that 101002 still holds "SV Tal".
    const auto pruefen = [&](const QString &deutsch, const QString &engine) {
        QString memo;
        // Messages are reset on every call, so `texts` holds only this run's message.
        dialoge.Reset();
        ASSERT_TRUE(Konsole([&](TFormSQL &f) {
            f.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
            Tippen(f, update);
            memo = f.Memo1->toPlainText();
        }));
        EXPECT_EQ(memo, update);
        ASSERT_EQ(dialoge.texts.size(), 1) << dialoge.texts.join(u'\n').toStdString();
        const QString text = dialoge.texts[0];
        EXPECT_TRUE(text.startsWith(QStringLiteral("Die SQL-Anweisung konnte nicht ausgeführt werden:\n")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Die Datenbank \"%1\" ").arg(pfad) + deutsch)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Meldung der Datenbank: ") + engine)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("SQL-Sprache"))) << text.toStdString();
        EXPECT_EQ(db::Wert(k.Verbindung(), "SELECT Name FROM Verein WHERE Vereinsnr = '101002'")->toString(),
                  QStringLiteral("SV Tal"));
    };
    {
        dbtest::TDirekt halter(pfad);
        // The second connection takes the write lock, and the short busy timeout makes the
        // console's update fail after 50 ms instead of waiting.
        db::Ausfuehren(halter.db(), "BEGIN IMMEDIATE");
        db::Ausfuehren(k.Verbindung(), "PRAGMA busy_timeout = 50");
        pruefen(QStringLiteral("ist gerade von einem anderen Programm gesperrt"), QStringLiteral("database is locked"));
        // The lock is released before the block ends and the connection is closed.
        db::Ausfuehren(halter.db(), "ROLLBACK");
    }
    // The database is closed before the file is protected and reopened afterwards.
    k.DMWK.reset();
    const testing_support::TUnveraenderlich schutz(pfad);
    // Where the immutable flag cannot be set, the read-only case is skipped; the locked case above
    // has already run.
    if (!schutz.Gesetzt())
        GTEST_SKIP() << "chattr +i is not allowed here";
    k.DMWK = std::make_unique<TDMWK>(dialoge);
    ASSERT_TRUE(k.DMWK->DatenbankOeffnen(pfad, true)) << k.DMWK->LetzterFehler().toStdString();
    pruefen(QStringLiteral("ist schreibgeschützt"), QStringLiteral("attempt to write a readonly database"));
}
