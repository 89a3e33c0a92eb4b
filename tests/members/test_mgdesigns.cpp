// The report designs of the member program: the delivered designs, the
// print groups, the design list's values, copy, import and export.
#include "members/abrechnungslauf.h"
#include "members/mgdesigns.h"
#include "mgfixture.h"
#include "platform/dateischreiber.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportxml.h"
#include "support/vollerdatentraeger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QSqlRecord>

#include <cerrno>
#include <iostream>

using namespace orvo;

namespace {

// A club with something in every table the designs read.
void Verein(const QSqlDatabase &db)
{
    // Four members: 1 and 2 share the last argument, while 3 and 4 are created without one, so
    // designs that group or filter on it see both cases.
    mgtest::Mitglied(db, 1, "Müller", "Jörg", "Ölbach");
    mgtest::Mitglied(db, 2, "Weiß", "Anna", "Ölbach");
    mgtest::Mitglied(db, 3, "Kurz", "Karl");
    mgtest::Mitglied(db, 4, "Rechner", "Rita");
    // Member 1 gets a BIC equal to the one in the blz row added below. Member 2 gets a short BIC
    // and ZusammenmitMgNr = 1. Member 3 gets a BIC that the blz table does not hold. Member 4 pays
    // with 'R'. CheckListsShowTheMembersTheRunFinds expects exactly member 2 in the bank-account
    // check and member 3 in the bank-code check.
    db::Ausfuehren(db, "UPDATE Mitglieder SET Zahlweise = 'B', IBAN = 'DE09100100100000000002', BIC = 'PBNKDEFFXXX', "
                       "Geburtsdatum = '1970-03-04', Beitragsstufe = 'A' WHERE MG_Nr = 1");
    db::Ausfuehren(db, "UPDATE Mitglieder SET Zahlweise = 'B', IBAN = 'DE09100100100000000003', BIC = 'PBNK', "
                       "ZusammenmitMgNr = 1 WHERE MG_Nr = 2");
    db::Ausfuehren(db, "UPDATE Mitglieder SET Zahlweise = 'B', IBAN = 'DE09100100100000000002', BIC = 'MARKDEF1' "
                       "WHERE MG_Nr = 3");
    db::Ausfuehren(db, "UPDATE Mitglieder SET Zahlweise = 'R' WHERE MG_Nr = 4");
    // This is the only blz row. A BIC check that looks bank codes up here matches member 1's BIC
    // and no other.
    db::Ausfuehren(db, "INSERT INTO blz (Blz, Name, BIC) VALUES (10010010, 'Postbank', 'PBNKDEFFXXX')");
    db::Ausfuehren(db, "INSERT INTO Beitragsstufen (Stufe, Bezeichnung, Betrag) VALUES ('A', 'Erwachsene', 60)");
    // Each of the four members gets one fee of 60 with a note and no Bezahlt date, so designs over
    // fees have a row per member.
    for (int nr : {1, 2, 3, 4})
        db::Ausfuehren(db, "INSERT INTO Beitraege (MG_nr, Betrag, Bezeichnung, Notiz) VALUES (:n, 60, 'SV. MITGLIEDSBEITR.', 'x')",
                       {{":n", nr}});
    // The only fee with a Bezahlt date sits next to the open ones, so designs that separate paid
    // from open fees have both kinds.
    db::Ausfuehren(db, "INSERT INTO Beitraege (MG_nr, Betrag, Bezeichnung, Bezahlt) VALUES (1, 5, 'ALT', '2025-01-02')");
    // One activity choice in group 'V' and one honour choice, each assigned to one member, so the
    // activity and honour designs and their choice lists have data.
    db::Ausfuehren(db, "INSERT INTO Aktivitaetenaw (FU_id, Bezeichnung, Gruppe) VALUES (1, 'Schriftführer', 'V')");
    db::Ausfuehren(db, "INSERT INTO Aktivitaeten (Fu_id, MG_nr, Seit) VALUES (1, 1, '2001-01-01')");
    db::Ausfuehren(db, "INSERT INTO EhrungenAW (EH_id, Bezeichnung) VALUES (1, 'Silberne Ehrennadel')");
    db::Ausfuehren(db, "INSERT INTO Ehrungen (EH_id, Mg_nr, Am, Notiz) VALUES (1, 2, '2020-05-05', 'Jubiläum')");
    // Both option rows are inserted in one statement, so designs that read these Progr_param
    // options find a value.
    db::Ausfuehren(db, "INSERT INTO Progr_param (Option, Wert_str) VALUES ('MGKontoinhaber', 'SV Tell'), "
                       "('GlaeubigerID', 'DE98ZZZ09999999999')");
}

// Returns the whole content, or an empty array when the file cannot be opened. It reads Qt
// resource paths such as ":/mgreports/..." the same way as disk files.
QByteArray Datei(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds an importable design file from the delivered Mitgliederliste resource. It overrides the
// title, sets the group, sets type "Importiert" and blanks the description, then writes the XML to
// a fresh folder and returns its path. EXPECT_TRUE stands where ASSERT would end a void function
// only, since this one returns a value. The type "Importiert" is what ImportAnswersTable reads to
// tell whether an existing row took a file.
QString DesignDatei(const QString &name, const QString &titel, const QString &gruppe = "Sonstige")
{
    auto report = report::ReportFromXml(Datei(":/mgreports/Mitgliederliste.QR2"));
    EXPECT_TRUE(report);
    report->title = titel;
    report->SetDescriptionValue("Gruppe", gruppe);
    report->SetDescriptionValue("Typ", "Importiert");
    report->SetDescriptionValue("Beschreibung", QString());
    const QString pfad = testing_support::FreshFolder("designdateien") + "/" + name;
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(report::ReportToXml(*report));
    return pfad;
}

// The where text is pasted into the SQL as it stands. The default "1=1" counts every row of
// qrdesigns.
int Zeilen(const QSqlDatabase &db, const QString &where = "1=1")
{
    return db::Wert(db, "SELECT COUNT(*) FROM qrdesigns WHERE " + where)->toInt();
}

} // namespace

// Every design of the delivered database renders over a club without an
// expression error; every title the program looks up and every print group
// has its design.
TEST(MitgliederDesigns, DeliveredDesignsRenderWithoutErrors)
{
    const QString pfad = mgtest::NeueDatenbank("designs");
    mgtest::TOffen offen(pfad);
    const QSqlDatabase db = offen.dm.Verbindung();
    Verein(db);
    // DesignMitTitel yields an optional-like id, so EXPECT_TRUE checks only that some design
    // carries each title the program looks up.
    for (const QString &titel : {kDesignAbrechnungsliste, kDesignBankverbindungscheck, kDesignBankleitzahlencheck,
                                 kDesignRechnungen, kDesignUmbuchungsliste, kDesignSepaMandat, kDesignSepaMandatOhneBE})
        EXPECT_TRUE(DesignMitTitel(db, titel)) << titel.toStdString();
    // Each print group needs at least one design, otherwise its print choice would offer nothing.
    for (const QString &gruppe : {mggruppe::Personal, mggruppe::Abrechnung, mggruppe::Aktivitaeten, mggruppe::Ehrungen,
                                  mggruppe::Beitragsstufen, mggruppe::Klassen, mggruppe::AktivitaetenAW, mggruppe::EhrungenAW})
        EXPECT_FALSE(DesignsDerGruppe(db, gruppe).empty()) << gruppe.toStdString();

    // A fresh database holds exactly as many designs as delivered design files, so the loop below
    // renders the whole delivered set.
    ASSERT_EQ(Zeilen(db), MitgliederDesignDateien().size());
    // Each design is loaded from its stored qrd field and rendered over the club from Verein. A
    // run passes only with ok set, no messages (where expression errors appear) and at least one
    // page.
    for (const QSqlRecord &r : db::Zeilen(db, "SELECT qrd_id, Bez, qrd FROM qrdesigns ORDER BY qrd_id")) {
        const std::string name = r.value(1).toString().toStdString();
        report::TReportEngine engine;
        ASSERT_TRUE(engine.LoadFromField(r.value(2))) << name;
        engine.SetDatabase(db);
        const report::TRenderResult ergebnis = engine.Render();
        EXPECT_TRUE(ergebnis.ok) << name << ": " << ergebnis.error.toStdString();
        EXPECT_TRUE(ergebnis.messages.isEmpty()) << name << ": " << ergebnis.messages.join('\n').toStdString();
        EXPECT_GE(ergebnis.pageCount, 1) << name;
    }
}

// The fixed-width fields of the delivered designs hold what they print for a
// club (a member whose IBAN and BIC are both wrong among them, and a fee
// rebooked from a family member with the note the rebooking writes): no text
// is cut at a field's border.
TEST(MitgliederDesigns, DeliveredDesignsPrintTheirTextsUncut)
{
    const QString pfad = mgtest::NeueDatenbank("designs_breite");
    mgtest::TOffen offen(pfad);
    const QSqlDatabase db = offen.dm.Verbindung();
    Verein(db);
    // Member 2 now has a 21-character IBAN and a 7-character BIC, both wrong. The check designs
    // therefore print their longest rows for this member.
    db::Ausfuehren(db, "UPDATE Mitglieder SET IBAN = 'DE0910010010000000000', BIC = 'PBNKDEF' WHERE MG_Nr = 2");
    // Member 5 pays together with member 1. The fee of type 'B' carries the note a rebooking
    // writes, which puts a long text into the fee and rebooking lists.
    mgtest::Mitglied(db, 5, "Schneider", "Katharina");
    db::Ausfuehren(db, "UPDATE Mitglieder SET ZusammenmitMgNr = 1 WHERE MG_Nr = 5");
    db::Ausfuehren(db, "INSERT INTO Beitraege (MG_nr, Betrag, Bezeichnung, Notiz, Type) "
                       "VALUES (1, 30, 'SV. MITGLIEDSBEITR.', 'Von Katharina Schneider', 'B')");
    // The 10x10 image serves only as a paint device whose resolution equals kDesignDpi, so
    // QFontMetricsF measures in the units of the design's rects. Dots per meter are dpi / 0.0254;
    // for example 96 dpi gives round(3779.53) = 3780.
    QImage geraet(10, 10, QImage::Format_RGB32);
    geraet.setDotsPerMeterX(qRound(report::kDesignDpi / 0.0254));
    geraet.setDotsPerMeterY(qRound(report::kDesignDpi / 0.0254));
    for (const QSqlRecord &r : db::Zeilen(db, "SELECT Bez, qrd FROM qrdesigns ORDER BY qrd_id")) {
        const std::string name = r.value(0).toString().toStdString();
        report::TReportEngine engine;
        ASSERT_TRUE(engine.LoadFromField(r.value(1))) << name;
        engine.SetDatabase(db);
        ASSERT_TRUE(engine.Render().ok) << name;
        for (const report::TRenderedPage &seite : engine.Document().pages)
            for (const report::TRenderItem &i : seite.items) {
                // Only single-line text that is clipped and not wrapped can lose characters at a
                // field border. Wrapped, unclipped or multi-line items are skipped.
                if (i.kind != report::TRenderItem::Text || i.wordWrap || !i.clip || i.text.contains(u'\n'))
                    continue;
                const QFontMetricsF fm(report::ReportFont(i.font, report::kDesignDpi), &geraet);
                // The 0.5 allows for rounding between the measured advance and the rect width.
                EXPECT_LE(fm.horizontalAdvance(i.text), i.rect.width() + 0.5)
                    << name << ": \"" << i.text.toStdString() << "\" in a field " << i.rect.width() << " wide";
            }
    }
}

// The checks of the billing run and the lists of its designs find the same
// members: member 2 has a wrong IBAN and BIC (and pays with member 1),
// member 3 a BIC the bank-code table does not know; member 5 is debited by
// IBAN only (no BIC, the IBAN in groups) and is in neither list.
TEST(MitgliederDesigns, CheckListsShowTheMembersTheRunFinds)
{
    const QString pfad = mgtest::NeueDatenbank("designs_check");
    mgtest::TOffen offen(pfad);
    const QSqlDatabase db = offen.dm.Verbindung();
    Verein(db);
    // Member 5 pays by 'B' with an IBAN in lower case and groups of four, and with an empty BIC.
    // Neither check list may report this member despite that spelling.
    mgtest::Mitglied(db, 5, "Núñez", "José");
    db::Ausfuehren(db, "UPDATE Mitglieder SET Zahlweise = 'B', IBAN = 'de09 1001 0010 0000 0000 02', BIC = '' "
                       "WHERE MG_Nr = 5");
    // Runs only the design's first query, without rendering, and returns the MG_Nr of every row in
    // query order. The test thus compares the lists' members, not their layout.
    auto zeilen = [&](const QString &titel) {
        report::TReportEngine engine;
        // The id comes from the title and the design row from that id; TDesignTabelle::Design
        // supplies the stored qrd bytes.
        const auto d = TDesignTabelle(db).Design(*DesignMitTitel(db, titel));
        EXPECT_TRUE(engine.LoadFromField(d->qrd));
        report::TReportQuery q(engine.Report().queries.front());
        report::TReportDataset daten;
        QString fehler;
        EXPECT_TRUE(q.Open(db, daten, &fehler)) << fehler.toStdString();
        QList<int> nummern;
        for (int i = 0; i < daten.RowCount(); ++i)
            nummern << daten.ValueAt(i, daten.ColumnIndex("MG_Nr")).toInt();
        return nummern;
    };
    // Only member 2 appears in the bank-account check and only member 3 in the bank-code check.
    // Member 2 is also the only member in the rebooking list, as the one who pays with member 1.
    EXPECT_EQ(zeilen(kDesignBankverbindungscheck), QList<int>{2});
    EXPECT_EQ(zeilen(kDesignBankleitzahlencheck), QList<int>{3});
    EXPECT_EQ(zeilen(kDesignUmbuchungsliste), QList<int>{2});
}

// A design whose query writes is refused when it runs; the table stays.
TEST(MitgliederDesigns, DesignQueryThatWritesIsRefused)
{
    const QString pfad = mgtest::NeueDatenbank("designs_schreiben");
    mgtest::TOffen offen(pfad);
    const QSqlDatabase db = offen.dm.Verbindung();
    Verein(db);
    auto report = report::ReportFromXml(Datei(":/mgreports/Mitgliederliste.QR2"));
    ASSERT_TRUE(report);
    // The first query of an otherwise valid design is replaced by a DELETE. Render must either
    // fail or report a message.
    report->queries.front().sql = "DELETE FROM Mitglieder";
    report::TReportEngine engine;
    ASSERT_TRUE(engine.LoadFromBytes(report::ReportToXml(*report)));
    engine.SetDatabase(db);
    const report::TRenderResult r = engine.Render();
    // Either a failed run or a run with messages counts as refused; only ok together with no
    // message fails the test.
    EXPECT_FALSE(r.ok && r.messages.isEmpty());
    // All four members from Verein remain, so the statement did not run.
    EXPECT_EQ(db::Wert(db, "SELECT COUNT(*) FROM Mitglieder")->toInt(), 4);
}

// The import: a title not there yet is added with the next id and the values
// of the file; a title that is there asks, and each answer does its part.
TEST(MitgliederDesigns, ImportAnswersTable)
{
    // One import case: both files carry titel, and antworten are the scripted replies given in
    // order to the questions that import asks.
    struct Fall {
        const char *name;
        QString titel;
        std::vector<MsgResult> antworten;
        int neueZeilen;       // rows added
        bool ersetzt;         // the existing row took the file
        bool weiter;          // the second file was imported too
    };
    // The new-title case adds its first file without a question, then its No adds the second file
    // as another row. With an empty title no question comes and both files are added. Yes twice
    // replaces the existing row twice. Cancel stops before the second file. YesToAll and NoToAll
    // answer once for both files.
    const std::vector<Fall> faelle{
        // The second file's title is there once the first is in.
        {"new title", "Neuer Report", {MsgResult::No}, 2, false, true},
        {"empty title", "", {}, 2, false, true},
        {"taken, yes", kDesignSepaMandat, {MsgResult::Yes, MsgResult::Yes}, 0, true, true},
        {"taken, no", kDesignSepaMandat, {MsgResult::No, MsgResult::No}, 2, false, true},
        {"taken, cancel", kDesignSepaMandat, {MsgResult::Cancel}, 0, false, false},
        {"taken, yes to all", kDesignSepaMandat, {MsgResult::YesToAll}, 0, true, true},
        {"taken, no to all", kDesignSepaMandat, {MsgResult::NoToAll}, 2, false, true},
    };
    for (const Fall &f : faelle) {
        // Each case starts from a fresh database, so the row count, the highest id and the
        // mandate's id are measured anew.
        const QString pfad = mgtest::NeueDatenbank("import");
        mgtest::TDirekt d(pfad);
        testing_support::ScriptedMessages meldungen;
        for (MsgResult a : f.antworten)
            meldungen.Answer(a);
        const int vorher = Zeilen(d.db());
        const int hoechste = db::Wert(d.db(), "SELECT MAX(qrd_id) FROM qrdesigns")->toInt();
        const int alt = *DesignMitTitel(d.db(), kDesignSepaMandat);
        // TMgDesigns gets a function that returns the connection and the scripted message sink;
        // every question and message goes through the sink.
        TMgDesigns designs([&] { return d.db(); }, meldungen);
        designs.Importieren({DesignDatei("a.QR2", f.titel), DesignDatei("b.QR2", f.titel)});
        EXPECT_EQ(Zeilen(d.db()), vorher + f.neueZeilen) << f.name;
        // The existing mandate row's Typ reads "Importiert" only after a file replaced it, because
        // DesignDatei writes that type into every file.
        EXPECT_EQ(db::Wert(d.db(), "SELECT Typ FROM qrdesigns WHERE qrd_id = :id", {{":id", alt}})->toString() == "Importiert",
                  f.ersetzt)
            << f.name;
        // The first added row takes the highest id + 1. An empty title is stored as "Report <id>",
        // for example "Report 21" when the highest id was 20. The group comes from DesignDatei's
        // default, and the empty description is stored as two blanks.
        if (f.neueZeilen > 0) {
            const auto neu = db::Zeilen(d.db(), "SELECT Bez, Gruppe, Typ, Beschreibung FROM qrdesigns WHERE qrd_id = :id",
                                        {{":id", hoechste + 1}});
            ASSERT_EQ(neu.size(), 1u) << f.name;
            EXPECT_EQ(neu[0].value(0).toString(),
                      f.titel.isEmpty() ? QStringLiteral("Report %1").arg(hoechste + 1) : f.titel) << f.name;
            EXPECT_EQ(neu[0].value(1).toString(), "Sonstige") << f.name;
            EXPECT_EQ(neu[0].value(3).toString(), "  ") << f.name;
        }
        // Cancel ends the import after the one question it answered.
        if (!f.weiter) {
            EXPECT_EQ(meldungen.texts.size(), 1) << f.name;
        }
        // The first question names the existing design's id, for example "Report-Nr 7 trägt
        // bereits die Bezeichnung ..." when the mandate has id 7.
        if (f.titel == kDesignSepaMandat) {
            ASSERT_FALSE(meldungen.texts.isEmpty()) << f.name;
            EXPECT_TRUE(meldungen.texts.front().startsWith(QStringLiteral("Report-Nr %1 trägt bereits die Bezeichnung ").arg(alt)))
                << f.name;
        }
    }
}

TEST(MitgliederDesigns, BadFileThenGoodFile)
{
    const QString pfad = mgtest::NeueDatenbank("import_schlecht");
    mgtest::TDirekt d(pfad);
    testing_support::ScriptedMessages meldungen;
    // A file whose content is not a report, named with a lower-case .qr2 extension.
    const QString schlecht = testing_support::FreshFolder("schlecht") + "/kein.qr2";
    QFile f(schlecht);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kein Report");
    f.close();
    const int vorher = Zeilen(d.db());
    TMgDesigns designs([&] { return d.db(); }, meldungen);
    // The bad file does not stop the import. The good file after it still goes in, and the result
    // is positive.
    EXPECT_GT(designs.Importieren({schlecht, DesignDatei("gut.QR2", "Gut")}), 0);
    // The only message is the error that names the skipped file; no question is asked.
    EXPECT_EQ(meldungen.texts, QStringList{"FEHLER! Reportfile " + schlecht + " ausgelassen"});
    // Only the good file adds a row.
    EXPECT_EQ(Zeilen(d.db()), vorher + 1);
}

// A title held by several designs finds the lowest id; a copy takes the
// highest id + 1 and every value.
TEST(MitgliederDesigns, CopyAndLowestIdOfATitle)
{
    const QString pfad = mgtest::NeueDatenbank("kopie");
    mgtest::TDirekt d(pfad);
    testing_support::ScriptedMessages meldungen;
    TMgDesigns designs([&] { return d.db(); }, meldungen);
    const int mandat = *DesignMitTitel(d.db(), kDesignSepaMandat);
    const int hoechste = db::Wert(d.db(), "SELECT MAX(qrd_id) FROM qrdesigns")->toInt();
    // The copy takes the highest existing id + 1.
    const int kopie = designs.CopyDesign(mandat);
    EXPECT_EQ(kopie, hoechste + 1);
    // With two designs now titled alike, DesignMitTitel still returns the original, the lower id.
    EXPECT_EQ(*DesignMitTitel(d.db(), kDesignSepaMandat), mandat);
    const auto zeilen = db::Zeilen(d.db(), "SELECT Bez, Beschreibung, Gruppe, Typ, qrd FROM qrdesigns WHERE qrd_id IN (:a, :b) "
                                           "ORDER BY qrd_id",
                                   {{":a", mandat}, {":b", kopie}});
    ASSERT_EQ(zeilen.size(), 2u);
    // All five stored values, the design bytes among them, are equal between original and copy.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(zeilen[0].value(i), zeilen[1].value(i)) << i;
    // Deleting asks; No keeps the row.
    meldungen.Answer(MsgResult::No);
    // Loeschen asks first and returns false when the answer is No; the question starts with the id
    // and the title.
    EXPECT_FALSE(designs.Loeschen(kopie));
    EXPECT_TRUE(meldungen.texts.back().startsWith(QStringLiteral("Report %1, Sepa-Lastschriftmandat, ").arg(kopie)));
    meldungen.Answer(MsgResult::Yes);
    EXPECT_TRUE(designs.Loeschen(kopie));
    // After Yes the copy's row is gone from qrdesigns.
    EXPECT_EQ(Zeilen(d.db(), QStringLiteral("qrd_id = %1").arg(kopie)), 0);
}

// A value typed in the list goes into the row and into the design; the grid
// takes no new row.
TEST(MitgliederDesigns, GridValuesGoIntoTheDesignAndInsertsAreRefused)
{
    const QString pfad = mgtest::NeueDatenbank("gitter");
    mgtest::TDirekt d(pfad);
    testing_support::ScriptedMessages meldungen;
    TMgDesignModell modell([&] { return d.db(); }, meldungen);
    modell.Laden();
    ASSERT_GT(modell.rowCount(), 0);
    // Each pair of neighbouring rows must be in Gruppe order, compared without case.
    for (int i = 1; i < modell.rowCount(); ++i)
        EXPECT_LE(modell.Design(i - 1).gruppe.compare(modell.Design(i).gruppe, Qt::CaseInsensitive), 0) << "ordered by Gruppe";
    // The grid refuses new rows; designs are added by import or copy.
    EXPECT_FALSE(modell.insertRows(0, 1));
    // ZeileVon maps a design id to its grid row and gives a negative value when the id is not
    // found.
    const int zeile = modell.ZeileVon(*DesignMitTitel(d.db(), "Klassen"));
    ASSERT_GE(zeile, 0);
    const int id = modell.Design(zeile).id;
    // Changing the group can move the row, since the grid is ordered by Gruppe. The row is
    // therefore looked up again by id before the title is set.
    EXPECT_TRUE(modell.setData(modell.index(zeile, TMgDesignModell::SpalteGruppe), "Sonstige"));
    EXPECT_TRUE(modell.setData(modell.index(modell.ZeileVon(id), TMgDesignModell::SpalteBez), "Klassenliste"));
    const auto design = TDesignTabelle(d.db()).Design(id);
    ASSERT_TRUE(design);
    EXPECT_EQ(design->gruppe, "Sonstige");
    EXPECT_EQ(design->bez, "Klassenliste");
    // DesignKennung reads the title and group out of the stored design bytes. Both the table
    // columns and the design itself must carry the typed values.
    const auto kennung = DesignKennung(design->qrd);
    ASSERT_TRUE(kennung);
    EXPECT_EQ(kennung->titel, "Klassenliste");
    EXPECT_EQ(kennung->gruppe, "Sonstige");
    // The edits raise neither a question nor an error message.
    EXPECT_TRUE(meldungen.texts.isEmpty());
}

// The export writes every design into the chosen folder under its cleaned
// name and changes no row.
TEST(MitgliederDesigns, ExportAllDesignsKeepsNamesInsideTheFolder)
{
    // Export names are "MV_", the title in lower case without any character outside a–z, the id,
    // and ".qr2". The first example drops hyphens and underscores.
    EXPECT_EQ(TMgDesigns::ExportName("Sepa-Lastschriftmandat_ohne_BE", 7), "MV_sepalastschriftmandatohnebe7.qr2");
    // Dots, slashes, blanks and Ä are removed, so the name cannot leave the chosen folder.
    EXPECT_EQ(TMgDesigns::ExportName("../../etc/Ä passwd", 12), "MV_etcpasswd12.qr2");
    const QString pfad = mgtest::NeueDatenbank("export");
    mgtest::TDirekt d(pfad);
    // Design 1 gets a title made of path parts and an umlaut; its export name becomes
    // "MV_bse1.qr2".
    db::Ausfuehren(d.db(), "UPDATE qrdesigns SET Bez = '../Böse/..' WHERE qrd_id = 1");
    testing_support::ScriptedMessages meldungen;
    // Snapshot of every value of every qrdesigns row, used to show that the export changes
    // nothing.
    auto stand = [&] {
        QStringList l;
        for (const QSqlRecord &r : db::Zeilen(d.db(), "SELECT * FROM qrdesigns ORDER BY qrd_id"))
            for (int i = 0; i < r.count(); ++i)
                l << r.value(i).toString();
        return l;
    };
    const QStringList vorher = stand();
    const QString ordner = testing_support::FreshFolder("export_ordner");
    const QStringList dateien = TMgDesigns([&] { return d.db(); }, meldungen).ExportAllDesigns(ordner);
    // One file is returned and written per design.
    EXPECT_EQ(dateien.size(), Zeilen(d.db()));
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files).size(), Zeilen(d.db()));
    EXPECT_TRUE(QFile::exists(ordner + "/MV_bse1.qr2"));
    // The exported file keeps the title as stored, not the cleaned file name.
    const auto kennung = DesignKennung(Datei(ordner + "/MV_bse1.qr2"));
    ASSERT_TRUE(kennung);
    EXPECT_EQ(kennung->titel, "../Böse/..");
    EXPECT_EQ(stand(), vorher);
    EXPECT_TRUE(meldungen.texts.isEmpty());
}

// An export into a place that takes no file (a full disk, a folder that is
// not there) writes nothing, returns no file and tells for each design the
// file and why, so that the user can choose another folder.
TEST(MitgliederDesigns, ExportAllDesignsThatCannotBeWrittenAreToldWithTheCause)
{
    const QString pfad = mgtest::NeueDatenbank("export_voll");
    mgtest::TDirekt d(pfad);
    const int anzahl = Zeilen(d.db());
    ASSERT_GT(anzahl, 0);
    // Two passes: a folder on a full volume and a folder that does not exist.
    for (const bool vollerOrdner : {true, false}) {
        SCOPED_TRACE(vollerOrdner ? "voller Datenträger" : "Ordner fehlt");
        std::unique_ptr<testing_support::TVollerOrdner> voll;
        QString ordner;
        if (vollerOrdner) {
            voll = std::make_unique<testing_support::TVollerOrdner>();
            // When the full-volume fixture cannot be prepared here, this pass is skipped with an
            // info line and the missing-folder pass still runs.
            if (!voll->Bereit()) {
                std::cout << "[ INFO     ] voller Datenträger ausgelassen: " << voll->Grund().toStdString() << std::endl;
                continue;
            }
            ordner = voll->Pfad();
        } else {
            // Lies under a fresh folder, so the nested path surely does not exist.
            ordner = testing_support::FreshFolder("export_fehlt") + "/gibt/es/nicht";
        }
        testing_support::ScriptedMessages meldungen;
        const QStringList dateien = TMgDesigns([&] { return d.db(); }, meldungen).ExportAllDesigns(ordner);
        EXPECT_TRUE(dateien.isEmpty());
        // Neither finished .qr2 files nor hidden files matching ".*.qr2.neu-*" are left in the
        // folder.
        EXPECT_TRUE(QDir(ordner).entryList({"*.qr2", ".*.qr2.neu-*"}, QDir::Files | QDir::Hidden).isEmpty());
        // All failures are reported together in a single message.
        ASSERT_EQ(meldungen.texts.size(), 1);
        const QString text = meldungen.texts.front();
        EXPECT_TRUE(text.startsWith("Diese Reports wurden nicht exportiert:\n")) << text.toStdString();
        // The reason is built the way the export builds it, from the errno of each case (ENOSPC or
        // ENOENT). It must appear once for each design, so every design is listed with its cause.
        const QString datei = QDir(ordner).filePath(TMgDesigns::ExportName("Mitgliederliste", 1));
        const QString grund = SchreibFehlerAus(datei, vollerOrdner ? ENOSPC : ENOENT).Grund();
        EXPECT_EQ(text.count(grund), anzahl) << text.toStdString();
    }
}
