// The delivered result-list templates: one per sort word, each the wizard's
// list laid out for real data, in resources/reports/vorlagen and in the table
// Reportvorlagen of a new competition database.
#include "core/reports/designstore.h"
#include "core/reports/standardvorlagen.h"
#include "platform/report/reportxml.h"
#include "support/wettkfixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace orvo;

namespace {

// The fields of the datasets an element prints: a data field's, and those an
// expression names ("AQRaenge.E2").
QSet<QString> GedruckteFelder(const report::TReport &r)
{
    static const QRegularExpression feld(QStringLiteral("\\b([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)\\b"));
    QSet<QString> felder;
    for (const report::TReportBand &b : r.bands)
        for (const report::TReportElement &e : b.elements) {
            if (e.kind == report::TElementKind::DataField)
                felder.insert((e.dataset + u'.' + e.field).toLower());
            for (auto it = feld.globalMatch(e.expression); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                felder.insert((m.captured(1) + u'.' + m.captured(2)).toLower());
            }
        }
    return felder;
}

} // namespace

// Each delivered template is the wizard's list of its sort word, laid out
// for the names and clubs a real club has (tests/reports/test_alledesigns.cpp
// prints them): it runs over the same data with the same rules (dataset,
// queries, print conditions, groups, script) and prints everything the
// wizard's list prints. Its title fits the title of a print definition.
TEST(DeliveredTemplates, EachSortWordHasTheWizardsListLaidOut)
{
    EXPECT_EQ(VorlagenSortworte(), (QStringList{"Ringe", "Meister", "Blattl", "Punkt", "Ring/Blattl", "MRinge", "MMeister",
                                                "MBlattl", "MPunkt"}));
    for (const QString &wort : VorlagenSortworte()) {
        SCOPED_TRACE(wort.toStdString());
        const auto wizard = StandardVorlage(wort);
        ASSERT_TRUE(wizard.has_value());
        EXPECT_EQ(wizard->DescriptionValue(QStringLiteral("Typ")), wort);
        EXPECT_EQ(wizard->FindBand(QStringLiteral("Groupband")) != nullptr, wort.startsWith(u'M') && wort != "Meister")
            << "team templates are lists of teams";
        QFile datei(QStringLiteral(SUITE_SOURCE_DIR "/resources/reports/vorlagen/") + VorlagenDatei(wort));
        ASSERT_TRUE(datei.open(QIODevice::ReadOnly)) << "missing template " << datei.fileName().toStdString();
        const QByteArray bytes = datei.readAll();
        const auto vorlage = report::ReportFromXml(bytes);
        ASSERT_TRUE(vorlage.has_value());
        EXPECT_EQ(report::ReportToXml(*vorlage), bytes) << "the file is as the designer saves it";
        EXPECT_EQ(vorlage->DescriptionValue(QStringLiteral("Typ")), wort);
        EXPECT_EQ(vorlage->DescriptionValue(QStringLiteral("Beschreibung")), wizard->DescriptionValue(QStringLiteral("Beschreibung")));
        EXPECT_FALSE(vorlage->title.isEmpty());
        EXPECT_LE(vorlage->title.size(), 20) << vorlage->title.toStdString() << ": the title of a print definition holds 20";

        EXPECT_EQ(vorlage->dataset, wizard->dataset);
        for (const report::TReportQueryDef &q : wizard->queries) {
            const auto gleich = std::find_if(vorlage->queries.begin(), vorlage->queries.end(),
                                             [&q](const report::TReportQueryDef &v) { return v.name == q.name; });
            ASSERT_NE(gleich, vorlage->queries.end()) << q.name.toStdString();
            EXPECT_EQ(gleich->sql, q.sql);
            EXPECT_EQ(gleich->master, q.master);
        }
        for (const report::TReportBand &b : wizard->bands) {
            if (b.type == report::TBandType::Title || b.type == report::TBandType::ColumnHeader)
                continue;   // the titles and captions are laid out anew
            const report::TReportBand *v = vorlage->FindBand(b.name);
            ASSERT_TRUE(v) << b.name.toStdString();
            EXPECT_EQ(v->type, b.type) << b.name.toStdString();
            EXPECT_EQ(v->printCondition, b.printCondition) << b.name.toStdString();
            EXPECT_EQ(v->groupExpression, b.groupExpression) << b.name.toStdString();
        }
        EXPECT_EQ(QString(vorlage->script).remove(u'\r'), QString(wizard->script).remove(u'\r'));
        const QSet<QString> felder = GedruckteFelder(*vorlage);
        for (const QString &f : GedruckteFelder(*wizard))
            EXPECT_TRUE(felder.contains(f)) << "the template does not print " << f.toStdString();
    }
    EXPECT_FALSE(StandardVorlage(QStringLiteral("Sonder")).has_value());
    EXPECT_EQ(VorlagenDatei(QStringLiteral("Ring/Blattl")), QStringLiteral("Ring-Blattl.QR2"));
}

class DeliveredTemplatesDb : public WettkFixture {};

TEST_F(DeliveredTemplatesDb, ANewDatabaseHoldsEveryTemplateUnderItsSortWord)
{
    TVorlagenTabelle tabelle(db());
    const auto alle = tabelle.Liste();
    QStringList typen;
    for (const auto &v : alle) {
        typen << v.type;
        const auto design = report::ReportFromXml(tabelle.Report(v.id));
        ASSERT_TRUE(design.has_value()) << v.titel.toStdString();
        EXPECT_EQ(design->title, v.titel);
        EXPECT_EQ(design->DescriptionValue(QStringLiteral("Typ")), v.type);
        EXPECT_EQ(design->DescriptionValue(QStringLiteral("Beschreibung")), v.beschreibung);
        QFile datei(QStringLiteral(":/reports/vorlagen/") + VorlagenDatei(v.type));
        ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
        EXPECT_EQ(tabelle.Report(v.id), datei.readAll());
    }
    typen.sort();
    QStringList erwartet = VorlagenSortworte();
    erwartet.sort();
    EXPECT_EQ(typen, erwartet);
    // The library's filter by sort word finds exactly one template each.
    for (const QString &wort : VorlagenSortworte())
        EXPECT_EQ(tabelle.Liste(wort).size(), 1u) << wort.toStdString();
    // The delivered designs of the design list stay apart.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM qrdesigns WHERE Bez LIKE 'Ergebnisliste%' OR Bez LIKE 'Mannschaften%'")), 0);
}
