// Numbers as a result list prints them (rounded as written, halves up;
// optional decimals) and groups kept together on a page.
#include "platform/report/reportengine.h"

#include <gtest/gtest.h>

using namespace orvo::report;

namespace {

const TRenderItem *ItemOf(const TRenderedPage &page, const QString &element)
{
    for (const TRenderItem &it : page.items)
        if (it.elementName == element)
            return &it;
    return nullptr;
}

} // namespace

// A data field with a mask and a calculated field with formatnumeric print
// the same text for each value and mask.
TEST(PrintedNumbers, MasksRoundAsTheValueIsWrittenHalvesUp)
{
    struct Case {
        const char *mask;
        double value;
        const char *printed;
    };
    const Case cases[] = {
        {"##0.0", 88.05, "88,1"},        // a teiler: not "88,0" from the binary 88.0499...
        {"##0.00", 1.005, "1,01"},
        {"##0.0", 0.15, "0,2"},
        {"##0.0", 91, "91,0"},           // whole rings with a decimal
        {"##0.0", 204.45, "204,5"},
        {"##0.#", 204.5, "204,5"},       // tenths when there are any
        {"##0.#", 204, "204"},           // a whole result without decimals
        {"##0.#", 97.1, "97,1"},
        {"##0.#", 97.0, "97"},
        {"##0", 204.5, "205"},
        {"#,##0.00", 1234.5, "1.234,50"},
        {"#,##0.00 €", 1234.5, "1.234,50 €"},
        {"###0.00", 0.125, "0,13"},
        {"##0.0", -2.25, "-2,3"},
    };
    TReport rep;
    rep.dataset = QStringLiteral("Werte");
    TReportBand band;
    band.type = TBandType::Detail;
    band.name = QStringLiteral("Zeile");
    band.height = 20;
    rep.bands.push_back(band);
    TReportElement &feld = rep.AddElement(rep.bands.back(), TElementKind::DataField, 0, 0);
    feld.name = QStringLiteral("Feld");
    feld.field = QStringLiteral("Wert");
    TReportElement &ausdruck = rep.AddElement(rep.bands.back(), TElementKind::Expression, 200, 0);
    ausdruck.name = QStringLiteral("Ausdruck");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + std::to_string(c.value));
        rep.bands.back().elements[0].mask = QString::fromUtf8(c.mask);
        rep.bands.back().elements[1].expression = QStringLiteral("formatnumeric('%1', Werte.Wert)").arg(QString::fromUtf8(c.mask));
        auto werte = std::make_shared<TReportDataset>(QStringLiteral("Werte"));
        werte->SetColumns({QStringLiteral("Wert")});
        werte->AddRow({c.value});
        TReportEngine engine;
        engine.SetReport(rep);
        engine.OfferDataset(werte);
        const TRenderResult r = engine.Render();
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_EQ(engine.Document().PageCount(), 1);
        const TRenderedPage &page = engine.Document().pages[0];
        ASSERT_TRUE(ItemOf(page, QStringLiteral("Feld")) && ItemOf(page, QStringLiteral("Ausdruck")));
        EXPECT_EQ(ItemOf(page, QStringLiteral("Feld"))->text.toStdString(), std::string(c.printed));
        EXPECT_EQ(ItemOf(page, QStringLiteral("Ausdruck"))->text.toStdString(), std::string(c.printed));
    }
}

namespace {

// Teams as groups: the team line (group header on the team), its members,
// the team total (group footer), on pages of about 15 lines.
struct TeamPages {
    TReport rep;
    std::shared_ptr<TReportDataset> rows = std::make_shared<TReportDataset>(QStringLiteral("Teams"));

    explicit TeamPages(const std::vector<int> &members, bool keepTogether = true)
    {
        rep.dataset = QStringLiteral("Teams");
        rep.page.height = 100;   // 80 mm content: 302.4 px
        auto band = [&](TBandType type, const QString &name, double height) -> TReportBand & {
            TReportBand b;
            b.type = type;
            b.name = name;
            b.height = height;
            rep.bands.push_back(b);
            return rep.bands.back();
        };
        TReportBand &kopf = band(TBandType::PageHeader, QStringLiteral("Kopf"), 20);
        rep.AddElement(kopf, TElementKind::Label, 0, 0).text = QStringLiteral("Mannschaftsliste");
        TReportBand &team = band(TBandType::GroupHeader, QStringLiteral("Groupband"), 22);
        team.groupExpression = QStringLiteral("Teams.Name");
        team.keepTogether = keepTogether;
        TReportElement &name = rep.AddElement(team, TElementKind::Expression, 0, 2);
        name.name = QStringLiteral("Team");
        name.expression = QStringLiteral("'Team ' + Teams.Name");
        TReportBand &detail = band(TBandType::Detail, QStringLiteral("Detailband"), 18);
        TReportElement &m = rep.AddElement(detail, TElementKind::Expression, 40, 1);
        m.name = QStringLiteral("Mitglied");
        m.expression = QStringLiteral("Teams.Name + ': ' + Teams.Schuetze");
        TReportBand &fuss = band(TBandType::GroupFooter, QStringLiteral("Summe"), 18);
        TReportElement &s = rep.AddElement(fuss, TElementKind::Expression, 40, 1);
        s.name = QStringLiteral("Gesamt");
        s.expression = QStringLiteral("'Gesamt ' + Teams.Name");
        rows->SetColumns({QStringLiteral("Name"), QStringLiteral("Schuetze")});
        for (size_t t = 0; t < members.size(); ++t)
            for (int k = 1; k <= members[t]; ++k)
                rows->AddRow({QStringLiteral("T%1").arg(t + 1), QStringLiteral("S%1").arg(k)});
    }

    std::vector<QStringList> Render()
    {
        TReportEngine engine;
        engine.SetReport(rep);
        engine.OfferDataset(rows);
        const TRenderResult r = engine.Render();
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        std::vector<QStringList> pages(1);
        for (const QString &line : engine.Document().TextLines()) {
            if (line == QLatin1String("\f"))
                pages.emplace_back();
            else if (line != QLatin1String("Mannschaftsliste"))
                pages.back().append(line.trimmed());
        }
        return pages;
    }
};

} // namespace

// keep-together on the team's group header: a team that does not fit on the
// rest of the page starts on the next one with its team line; a team longer
// than a page starts with its line and at least its first member.
TEST(KeepTogether, ATeamStaysOnOnePageWithItsTeamLine)
{
    struct Case {
        const char *was;
        std::vector<int> members;
    };
    const Case cases[] = {
        {"teams of three", {3, 3, 3, 3, 3, 3, 3, 3}},
        {"teams of four", {4, 4, 4, 4, 4, 4, 4}},
        {"teams of different sizes", {4, 2, 5, 3, 1, 6, 4, 2, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.was);
        const std::vector<QStringList> pages = TeamPages(c.members).Render();
        ASSERT_GT(pages.size(), 1u) << "the list runs over several pages";
        int total = 0;
        for (size_t p = 0; p < pages.size(); ++p) {
            QStringList seen;
            for (const QString &line : pages[p]) {
                if (line.startsWith(QLatin1String("Team ")))
                    seen << line.mid(5);
                else
                    EXPECT_TRUE(seen.contains(line.section(QLatin1Char(' '), -1).section(QLatin1Char(':'), 0, 0)) ||
                                seen.contains(line.section(QLatin1Char(':'), 0, 0)))
                        << "page " << p + 1 << ": \"" << line.toStdString() << "\" without its team line";
                total += line.contains(QLatin1Char(':'));
            }
        }
        int expected = 0;
        for (int n : c.members)
            expected += n;
        EXPECT_EQ(total, expected) << "every member printed once";
    }

    // Without keep-together a team is split at the page break (as before).
    const std::vector<QStringList> split = TeamPages({4, 4, 4, 4, 4, 4, 4}, false).Render();
    ASSERT_GT(split.size(), 1u);
    EXPECT_FALSE(split[1].first().startsWith(QLatin1String("Team "))) << split[1].join('|').toStdString();

    // A team longer than a page: its line and at least one member at the top of a page.
    const std::vector<QStringList> lang = TeamPages({3, 20, 2}).Render();
    ASSERT_GE(lang.size(), 2u);
    bool gefunden = false;
    for (const QStringList &page : lang) {
        const qsizetype at = page.indexOf(QStringLiteral("Team T2"));
        if (at < 0)
            continue;
        gefunden = true;
        ASSERT_LT(at + 1, page.size());
        EXPECT_EQ(page.at(at + 1), QStringLiteral("T2: S1"));
    }
    EXPECT_TRUE(gefunden);
}
