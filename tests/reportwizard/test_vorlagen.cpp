// The delivered result-list templates: one per sort word, each the wizard's
// list with its defaults, in resources/reports/vorlagen and in the table
// Reportvorlagen of a new competition database.
#include "core/reports/designstore.h"
#include "core/reports/standardvorlagen.h"
#include "platform/report/reportxml.h"
#include "support/wettkfixture.h"

#include <QFile>

using namespace orvo;

// The files are what the wizard generates today. With
// ORVO_GOLDEN_SCHREIBEN=1 they are written anew (review before committing).
TEST(DeliveredTemplates, EachSortWordHasTheWizardsDesign)
{
    const bool schreiben = qEnvironmentVariableIntValue("ORVO_GOLDEN_SCHREIBEN") == 1;
    EXPECT_EQ(VorlagenSortworte(), (QStringList{"Ringe", "Meister", "Blattl", "Punkt", "Ring/Blattl", "MRinge", "MMeister",
                                                "MBlattl", "MPunkt"}));
    for (const QString &wort : VorlagenSortworte()) {
        SCOPED_TRACE(wort.toStdString());
        const auto vorlage = StandardVorlage(wort);
        ASSERT_TRUE(vorlage.has_value());
        EXPECT_EQ(vorlage->DescriptionValue(QStringLiteral("Typ")), wort);
        EXPECT_FALSE(vorlage->title.isEmpty());
        EXPECT_EQ(vorlage->FindBand(QStringLiteral("Groupband")) != nullptr, wort.startsWith(u'M') && wort != "Meister")
            << "team templates are lists of teams";
        const QByteArray xml = report::ReportToXml(*vorlage);
        QFile datei(QStringLiteral(SUITE_SOURCE_DIR "/resources/reports/vorlagen/") + VorlagenDatei(wort));
        if (schreiben) {
            ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
            datei.write(xml);
            continue;
        }
        ASSERT_TRUE(datei.open(QIODevice::ReadOnly)) << "missing template " << datei.fileName().toStdString();
        EXPECT_EQ(QString::fromUtf8(datei.readAll()).toStdString(), QString::fromUtf8(xml).toStdString());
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
