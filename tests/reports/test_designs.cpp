// Design storage and the import of design files into the design list and
// the template library.
#include "druckfixture.h"

#include "core/reports/designimport.h"
#include "core/reports/designstore.h"

#include <QFile>

using namespace drucktest;
using orvo::TDesignImport;
using orvo::TErsetzenAntwort;

namespace {

// Writes the bytes to a new file in the given folder and returns its path. A failed open is only
// recorded as a test failure, so the path comes back even when nothing was written, and tests can
// build lists of paths in one expression.
QString Schreiben(const QString &ordner, const QString &name, const QByteArray &bytes)
{
    const QString pfad = ordner + u'/' + name;
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return pfad;
}

} // namespace

// ---------------------------------------------------------------- storage

TEST_F(DruckFixture, IdentityColumnsComeFromTheDesignStored)
{
    // Speichern without an id adds a row and returns its new id. The identity columns bez, gruppe
    // and typ are read out of the design bytes, not passed separately.
    orvo::TDesignTabelle t(db());
    TDesignBau bau;
    bau.titel = QStringLiteral("Preisgelder der Disziplinen");   // 27 characters
    bau.gruppe = QStringLiteral("Auszahlung");
    bau.typ = QStringLiteral("Ergebnis");
    const int lang = t.Speichern(bau.Bytes());
    // The second design has no title and no type but a different group, to show what the table
    // fills in for missing values.
    bau.titel.clear();
    bau.gruppe = QStringLiteral("Anmeldung");
    bau.typ.clear();
    const int ohne = t.Speichern(bau.Bytes());

    const auto a = t.Design(lang);
    ASSERT_TRUE(a);
    // The 27-character title is cut to its first 20 characters, "Preisgelder der Disz".
    EXPECT_EQ(a->bez, QStringLiteral("Preisgelder der Disz"));
    EXPECT_EQ(a->gruppe, QStringLiteral("Auszahlung"));
    EXPECT_EQ(a->typ, QStringLiteral("Ergebnis"));
    // With no description in the design, the column holds two spaces rather than an empty string.
    EXPECT_EQ(a->beschreibung, QStringLiteral("  "));
    const auto b = t.Design(ohne);
    ASSERT_TRUE(b);
    // An empty title becomes "Report " followed by the row's own id, so the name is only known
    // once the insert has given the id.
    EXPECT_EQ(b->bez, QStringLiteral("Report %1").arg(ohne));
    EXPECT_EQ(b->gruppe, QStringLiteral("Anmeldung"));
    // The design bytes are kept unchanged in qrd.
    EXPECT_EQ(b->qrd, bau.Bytes());

    // Replacing a row takes the identity of the new design.
    TDesignBau neu;
    neu.titel = QStringLiteral("Startbollette");
    neu.typ = QStringLiteral("Bolette");
    neu.beschreibung = QStringLiteral("Für die Anmeldung");
    // Passing an existing id replaces that row and returns the same id.
    EXPECT_EQ(t.Speichern(neu.Bytes(), ohne), ohne);
    const auto c = t.Design(ohne);
    EXPECT_EQ(c->bez, QStringLiteral("Startbollette"));
    EXPECT_EQ(c->typ, QStringLiteral("Bolette"));
    // The group is taken from the new design even when it has none, so the old "Anmeldung" is
    // cleared, not kept.
    EXPECT_EQ(c->gruppe, QString());
    EXPECT_EQ(c->beschreibung, QStringLiteral("Für die Anmeldung"));

    // Bytes that are no design are refused and change nothing.
    EXPECT_THROW(t.Speichern("kein Report", ohne), orvo::db::TDatenbankFehler);
    EXPECT_EQ(t.Design(ohne)->bez, QStringLiteral("Startbollette"));
    // Replacing under id 9999, where this test has stored no row, also throws.
    EXPECT_THROW(t.Speichern(neu.Bytes(), 9999), orvo::db::TDatenbankFehler);
}

TEST_F(DruckFixture, DesignIdsAreNeverGivenTwice)
{
    orvo::TDesignTabelle t(db());
    TDesignBau bau;
    const int a = t.Speichern(bau.Bytes());
    const int b = t.Speichern(bau.Bytes());
    // Deleting the highest id and storing again must not hand that id out a second time. If a and
    // b were 1 and 2, c must be at least 3, never 2.
    t.Loeschen(b);
    const int c = t.Speichern(bau.Bytes());
    EXPECT_GT(b, a);
    EXPECT_GT(c, b);

    orvo::TVorlagenTabelle v(db());
    const int x = v.Importieren(bau.Bytes());
    v.Loeschen(x);
    // The template table keeps the same rule across Importieren and Neu: a row made after deleting
    // x gets an id above x.
    EXPECT_GT(v.Neu(QStringLiteral("Ringe")), x);
}

TEST_F(DruckFixture, TemplateFilterAndPostRules)
{
    orvo::TVorlagenTabelle v(db());
    // Four templates with the types Blattl, MBlattl, none and Ringe.
    const int blattl = v.Neu(QStringLiteral("Blattl"));
    v.Neu(QStringLiteral("MBlattl"));
    const int leer = v.Neu(QString());
    v.Neu(QStringLiteral("Ringe"));

    // The filter matches the type exactly: "MBlattl" contains "Blattl" but is not listed.
    const auto nur = v.Liste(QStringLiteral("Blattl"));
    ASSERT_EQ(nur.size(), 1u);
    EXPECT_EQ(nur[0].id, blattl);
    // Without a filter every template is listed, the one without a type included.
    EXPECT_EQ(v.Liste().size(), 4u);

    const auto l = v.Vorlage(leer);
    // A missing type reads back as "unbekannt", and a missing description as the placeholder text,
    // spelled exactly as the code stores it.
    EXPECT_EQ(l->type, QStringLiteral("unbekannt"));
    EXPECT_EQ(l->beschreibung, QStringLiteral("keine Bescheibung vorhanden"));
    v.TitelSetzen(leer, QStringLiteral("Meine Liste"));
    // Setting an empty description brings the placeholder back instead of storing empty text.
    v.BeschreibungSetzen(leer, QString());
    EXPECT_EQ(v.Vorlage(leer)->titel, QStringLiteral("Meine Liste"));
    EXPECT_EQ(v.Vorlage(leer)->beschreibung, QStringLiteral("keine Bescheibung vorhanden"));
    // A template made with Neu has no report bytes yet.
    EXPECT_TRUE(v.Report(leer).isEmpty());
}

TEST_F(DruckFixture, EditingATemplateFromTheMainMenuKeepsItsType)
{
    orvo::TVorlagenTabelle v(db());
    TDesignBau bau;
    bau.typ = QStringLiteral("Ringe");
    const int id = v.Importieren(bau.Bytes());
    bau.titel = QStringLiteral("Geändert");
    // An empty type argument keeps the stored type. Only a non-empty one, as given when editing
    // for a discipline, replaces it.
    v.BearbeitetSpeichern(id, bau.Bytes(), QString());            // main menu
    EXPECT_EQ(v.Vorlage(id)->type, QStringLiteral("Ringe"));
    // The edited bytes are saved whichever type argument is given.
    EXPECT_EQ(v.Report(id), bau.Bytes());
    v.BearbeitetSpeichern(id, bau.Bytes(), QStringLiteral("MRinge"));   // for a discipline
    EXPECT_EQ(v.Vorlage(id)->type, QStringLiteral("MRinge"));
}

// ---------------------------------------------------------------- import

// Three files: "Alpha" and "Gamma" carry titles that are stored already,
// "Beta" does not. The answers are given in order to the questions asked.
struct ImportFall {
    // Label passed to SCOPED_TRACE so a failure names its case.
    const char *name;
    // Answers handed out in order, one per question. Running out of answers fails the test.
    std::vector<TErsetzenAntwort> antworten;
    // How many questions the run is expected to ask.
    int fragen;
    int alpha, beta, gamma;             // rows with that title afterwards
    bool alphaErsetzt, gammaErsetzt;    // the stored row carries the file's design
    bool weiter;                        // the run went on to the end
};

// Runs each test once per import target. The helpers below read and write whichever table
// GetParam() selects, so the test bodies stay the same for both.
class ImportTabelle : public DruckFixture, public ::testing::WithParamInterface<TDesignImport::TZiel> {
protected:
    int Zeilen(const QString &titel)
    {
        // The design list keeps the name in qrdesigns.Bez and the template library keeps it in
        // Reportvorlagen.Titel. Both are counted with the same bound parameter.
        const QString sql = GetParam() == TDesignImport::TZiel::Designliste
            ? QStringLiteral("SELECT count(*) FROM qrdesigns WHERE Bez = :t")
            : QStringLiteral("SELECT count(*) FROM Reportvorlagen WHERE Titel = :t");
        // Wert returns an optional that is dereferenced directly. A count query always yields one
        // row, even when nothing matches.
        return orvo::db::Wert(db(), sql, {{QStringLiteral(":t"), titel}})->toInt();
    }
    QByteArray Gespeichert(int id)
    {
        // Returns the design bytes stored under the id in the chosen table, to compare them with
        // what a file carried.
        return GetParam() == TDesignImport::TZiel::Designliste ? orvo::TDesignTabelle(db()).Design(id)->qrd
                                                                : orvo::TVorlagenTabelle(db()).Report(id);
    }
    int Vorhanden(const TDesignBau &bau)
    {
        // Stores a row in the chosen table without going through the import, so the run finds its
        // title already taken. Returns the new row's id.
        return GetParam() == TDesignImport::TZiel::Designliste ? orvo::TDesignTabelle(db()).Speichern(bau.Bytes())
                                                                : orvo::TVorlagenTabelle(db()).Importieren(bau.Bytes());
    }
};

TEST_P(ImportTabelle, AnswersAndKnownTitles)
{
    using A = TErsetzenAntwort;
    // Traced for "Ja, Nein": Alpha is asked and replaced, and Beta is new and stored. Gamma is
    // asked and answered no, which stores the file as a second Gamma row, giving counts 1, 1, 2.
    // "Nein für alle" asks once and adds both files beside the stored rows. "Abbrechen" ends at
    // the first question, so even Beta, which needs no question, is not stored.
    const std::vector<ImportFall> faelle = {
        {"Ja, Nein", {A::Ja, A::Nein}, 2, 1, 1, 2, true, false, true},
        {"Ja für alle", {A::JaFuerAlle}, 1, 1, 1, 1, true, true, true},
        {"Nein für alle", {A::NeinFuerAlle}, 1, 2, 1, 2, false, false, true},
        {"Abbrechen", {A::Abbrechen}, 1, 1, 0, 1, false, false, false},
        {"Nein, Abbrechen", {A::Nein, A::Abbrechen}, 2, 2, 1, 1, false, false, false},
    };
    for (const ImportFall &f : faelle) {
        SCOPED_TRACE(f.name);
        // Both tables are emptied each time, so every case starts from the same two stored titles
        // whichever target is tested.
        orvo::db::Ausfuehren(db(), QStringLiteral("DELETE FROM qrdesigns"));
        orvo::db::Ausfuehren(db(), QStringLiteral("DELETE FROM Reportvorlagen"));
        TDesignBau alt;
        alt.titel = QStringLiteral("Alpha");
        const int alpha = Vorhanden(alt);
        alt.titel = QStringLiteral("Gamma");
        const int gamma = Vorhanden(alt);

        // A fresh folder per case keeps files of earlier cases out of the run.
        const QString ordnerFall = testing_support::FreshFolder(QStringLiteral("import"));
        QStringList dateien;
        QByteArray alphaNeu, gammaNeu;
        for (const char *titel : {"Alpha", "Beta", "Gamma"}) {
            TDesignBau bau;
            bau.titel = QString::fromLatin1(titel);
            bau.beschreibung = QStringLiteral("aus der Datei");
            bau.typ = QStringLiteral("Ringe");
            if (bau.titel == QLatin1String("Alpha"))
                alphaNeu = bau.Bytes();
            if (bau.titel == QLatin1String("Gamma"))
                gammaNeu = bau.Bytes();
            // Design files come with the extension in any letter case.
            dateien << Schreiben(ordnerFall, bau.titel + (bau.titel == QLatin1String("Beta") ? ".qr2" : ".QR2"), bau.Bytes());
        }
        // A copy, because the answer callback consumes it from the front.
        std::vector<TErsetzenAntwort> antworten = f.antworten;
        QStringList fragen, fehler;
        TDesignImport lauf(
            db(), GetParam(),
            [&](const QString &frage) {
                fragen << frage;
                // Asking more questions than there are answers fails the test. Abbrechen is then
                // returned, so the run stops instead of reading past the end.
                EXPECT_FALSE(antworten.empty());
                const TErsetzenAntwort a = antworten.empty() ? A::Abbrechen : antworten.front();
                if (!antworten.empty())
                    antworten.erase(antworten.begin());
                return a;
            },
            [&](const QString &t) { fehler << t; });
        lauf.Dateien(dateien);

        EXPECT_EQ(fragen.size(), f.fragen);
        // The first question names the id of the stored Alpha row. value(0) gives an empty string
        // when nothing was asked, so the check fails then too.
        EXPECT_EQ(fragen.value(0), QStringLiteral("Report-Nr %1 trägt bereits die Bezeichnung Alpha Diesen Report ersetzen?").arg(alpha));
        EXPECT_TRUE(fehler.isEmpty());
        EXPECT_EQ(Zeilen(QStringLiteral("Alpha")), f.alpha);
        EXPECT_EQ(Zeilen(QStringLiteral("Beta")), f.beta);
        EXPECT_EQ(Zeilen(QStringLiteral("Gamma")), f.gamma);
        // The stored Alpha differs from the file's Alpha in description and type. Equal bytes
        // therefore mean the row was replaced by the file.
        EXPECT_EQ(Gespeichert(alpha) == alphaNeu, f.alphaErsetzt);
        EXPECT_EQ(Gespeichert(gamma) == gammaNeu, f.gammaErsetzt);
        // Only the cases that answer Abbrechen report the run as aborted.
        EXPECT_EQ(lauf.Abgebrochen(), !f.weiter);
    }
}

TEST_P(ImportTabelle, DamagedAndIncompleteFiles)
{
    const QString ordnerFall = testing_support::FreshFolder(QStringLiteral("kaputt"));
    TDesignBau ohneTitel;
    ohneTitel.titel.clear();
    TDesignBau ohneZeilen;
    ohneZeilen.titel = QStringLiteral("Nur Titel");
    // 28 bytes given with an explicit length, so the bytes after the embedded zero byte are kept.
    // The run must report this file as an error.
    QByteArray altesFormat("\xff\x0a\x00TPF0\x0bTQRDesigner\x06Report", 28);
    // Five files in order: unfinished XML, the byte buffer above, a path never written, a design
    // without a title, and one with only a title.
    const QStringList dateien = {
        Schreiben(ordnerFall, QStringLiteral("kaputt.QR2"), "<report version=\"1\"><bands>"),
        Schreiben(ordnerFall, QStringLiteral("alt.QR2"), altesFormat),
        ordnerFall + QStringLiteral("/fehlt.QR2"),
        Schreiben(ordnerFall, QStringLiteral("ohne.QR2"), ohneTitel.Bytes()),
        Schreiben(ordnerFall, QStringLiteral("nurtitel.QR2"), ohneZeilen.Bytes()),
    };
    QStringList fehler;
    TDesignImport lauf(db(), GetParam(), [](const QString &) { return TErsetzenAntwort::Ja; },
                       [&](const QString &t) { fehler << t; });
    lauf.Dateien(dateien);
    // Only the first three files are reported, each with FehlerText of its path and in file order.
    // The run goes on after each error.
    EXPECT_EQ(fehler, (QStringList{TDesignImport::FehlerText(dateien[0]), TDesignImport::FehlerText(dateien[1]),
                                   TDesignImport::FehlerText(dateien[2])}));
    // Gespeichert lists the ids of stored rows in file order, so index 0 is the title-less file
    // and index 1 the title-only one.
    ASSERT_EQ(lauf.Gespeichert().size(), 2u);
    const int ohne = lauf.Gespeichert()[0];
    const int nur = lauf.Gespeichert()[1];
    if (GetParam() == TDesignImport::TZiel::Designliste) {
        orvo::TDesignTabelle t(db());
        // The title-less file gets "Report <id>", as a direct insert does.
        EXPECT_EQ(t.Design(ohne)->bez, QStringLiteral("Report %1").arg(ohne));
        // A missing type stays empty in the design list but reads "unbekannt" in the template
        // library. The description is two spaces in both.
        EXPECT_EQ(t.Design(nur)->typ, QString());
        EXPECT_EQ(t.Design(nur)->beschreibung, QStringLiteral("  "));
    } else {
        orvo::TVorlagenTabelle v(db());
        EXPECT_EQ(v.Vorlage(ohne)->titel, QStringLiteral("Report %1").arg(ohne));
        EXPECT_EQ(v.Vorlage(nur)->type, QStringLiteral("unbekannt"));
        EXPECT_EQ(v.Vorlage(nur)->beschreibung, QStringLiteral("  "));
    }
}

// Names the instances by target, so a failure shows Designliste or Vorlagen rather than an index.
INSTANTIATE_TEST_SUITE_P(Ziele, ImportTabelle,
                         ::testing::Values(TDesignImport::TZiel::Designliste, TDesignImport::TZiel::Vorlagen),
                         [](const auto &info) {
                             return std::string(info.param == TDesignImport::TZiel::Designliste ? "Designliste" : "Vorlagen");
                         });

TEST_F(DruckFixture, ALongTitleIsFoundAgainAfterItWasCut)
{
    TDesignBau bau;
    bau.titel = QStringLiteral("Teilnehmer nach Vereinen sortiert");
    // The 33-character title is stored cut to 20 characters, "Teilnehmer nach Vere". The second
    // import must still find the stored row by that cut form.
    const QString datei = Schreiben(ordner, QStringLiteral("lang.QR2"), bau.Bytes());
    int fragen = 0;
    TDesignImport lauf(db(), TDesignImport::TZiel::Designliste, [&](const QString &) {
        ++fragen;
        return TErsetzenAntwort::Ja;
    }, [](const QString &) {});
    // The first import finds no stored title and asks nothing. The second asks once, and Ja
    // replaces the row, so one row remains.
    EXPECT_TRUE(lauf.ImportReportFile(datei));
    EXPECT_TRUE(lauf.ImportReportFile(datei));
    EXPECT_EQ(fragen, 1);
    EXPECT_EQ(Anzahl(QStringLiteral("qrdesigns")), 1);
}
