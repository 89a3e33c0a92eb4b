// The stored database path is read one way: the first-start welcome names
// the file that the start-up then opens.
#include "core/database/competitiondb.h"
#include "core/database/dmwk.h"
#include "core/fenster/settings/formsetupauswertung.h"
#include "core/settings/setupdat.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/registrystore.h"
#include "shared/erststart.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

using namespace orvo;

namespace {

QString WelcomePath(const QString &text)
{
    const qsizetype first = text.indexOf(u'"');
    const qsizetype last = text.lastIndexOf(u'"');
    return first >= 0 && last > first ? text.mid(first + 1, last - first - 1) : QString();
}

} // namespace

TEST(Datenpfad, WelcomeNamesTheFileThatIsOpened)
{
    const QString suite = SuiteFolder();
    const QString absolut = testing_support::FreshFolder("absolut");
    struct Case {
        const char *label;
        std::optional<QString> wert;   // nullopt: no DATENPFAD key
        QString erwartet;
    };
    const Case cases[] = {
        {"no key", std::nullopt, suite + "/daten/sport.mdb"},
        {"empty value", QString(), suite + "/daten/sport.mdb"},
        {"question mark", QStringLiteral("?"), suite + "/daten/sport.mdb"},
        {"relative value", QStringLiteral("fest\\wettkampf.mdb"), suite + "/fest/wettkampf.mdb"},
        {"absolute value", absolut + "/fest.mdb", absolut + "/fest.mdb"},
        {"trailing separator", absolut + "/ordner/", absolut + "/ordner/sport.mdb"},
        {"trailing backslash", QStringLiteral("fest\\"), suite + "/fest/sport.mdb"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(SetupIniPath());
        TIniFile ini(SetupIniPath());
        ini.WriteString("FILENAMES", "EXPPFAD", suite);
        if (c.wert)
            ini.WriteString("FILENAMES", "DATENPFAD", *c.wert);
        QFile::remove(c.erwartet);
        QString fehler;
        ASSERT_TRUE(CreateCompetitionDatabase(c.erwartet, &fehler)) << fehler.toStdString();
        EXPECT_EQ(CompetitionDatabasePath(c.wert.value_or("?")), c.erwartet);

        // The first start after installation names the path.
        {
            TRegistryStore reg;
            ASSERT_TRUE(reg.OpenKey(kProductKey, true));
            ASSERT_TRUE(reg.WriteString("Status", "NEU"));
        }
        testing_support::ScriptedMessages messages;
        TKirmoConsts k;
        ASSERT_TRUE(CheckFirstStart(k, messages));
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_EQ(WelcomePath(messages.texts.at(0)), c.erwartet);

        // The start-up opens that very file.
        TDMWK dmwk(messages);
        TSetupdat s;
        const auto geladen = LoadSettings(s, messages, [&](const QString &pfad, bool melden) {
            return dmwk.DatenbankOeffnen(pfad, melden);
        }, [&] { return dmwk.Verbindung(); }, k.ErsterStart, k.InstallVerzeichnis, 2026);
        EXPECT_TRUE(geladen.databaseOpen);
        EXPECT_EQ(dmwk.DatenQuelle(), WelcomePath(messages.texts.at(0)));

        // The settings hold the file that is open, and a path not set yet is
        // written down for the tools that read DATENPFAD; a set one stays as
        // the user stored it.
        EXPECT_EQ(s.Datenbankdatei, c.erwartet);
        const bool ohnePfad = !c.wert || c.wert->isEmpty() || *c.wert == "?";
        EXPECT_EQ(TIniFile(SetupIniPath()).ReadString("FILENAMES", "DATENPFAD", "(fehlt)"),
                  ohnePfad ? c.erwartet : *c.wert);
        // "Datenpfad:" of the settings window shows it.
        tSetupdatausw ausw;
        TFormsetupAuswertung fenster([&] { return dmwk.Verbindung(); }, s, ausw, messages);
        fenster.FillFromSettings();
        const auto *panel = fenster.findChild<QLabel *>("Datenpfad");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->text(), c.erwartet);
        dmwk.DatenbankSchliessen();
        QFile::remove(c.erwartet);
    }
    QFile::remove(SetupIniPath());
    QFile::remove(TRegistryStore::DefaultFileName());
}
