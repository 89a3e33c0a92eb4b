// The first start of the member program and its self-restart.
#include "members/programmstart.h"
#include "mgfixture.h"
#include "platform/registrystore.h"
#include "shared/erststart.h"

#include <QCoreApplication>
#include <QFile>

using namespace orvo;

TEST(ErsterStartMG, MarkerIsConsumedOnce)
{
    mgtest::RegistryLeeren();
    mgtest::Produktschluessel("NEU", "StatusMG");
    mgtest::Produktschluessel("NEU", "Status");
    EXPECT_TRUE(CheckFirstStartMG());
    EXPECT_FALSE(CheckFirstStartMG()) << "the next start finds AKTUELL";
    TRegistryStore reg;
    ASSERT_TRUE(reg.OpenKey(kProductKey, false));
    EXPECT_EQ(reg.ReadString("StatusMG"), "AKTUELL");
    EXPECT_EQ(reg.ReadString("Status"), "NEU") << "the competition programs' marker is not ours";
    mgtest::RegistryLeeren();
}

TEST(ErsterStartMG, OtherValuesAndNoKeyChangeNothing)
{
    for (const char *wert : {"AKTUELL", "neu", ""}) {
        mgtest::RegistryLeeren();
        mgtest::Produktschluessel(QString::fromLatin1(wert), "StatusMG");
        EXPECT_FALSE(CheckFirstStartMG()) << wert;
        TRegistryStore reg;
        ASSERT_TRUE(reg.OpenKey(kProductKey, false));
        EXPECT_EQ(reg.ReadString("StatusMG"), QString::fromLatin1(wert));
    }
    mgtest::RegistryLeeren();
    EXPECT_FALSE(CheckFirstStartMG());
    EXPECT_FALSE(QFile::exists(mgtest::RegistryDatei())) << "no key is created";
}

TEST(Neustart, StartsTheOwnProgramThenEnds)
{
    QStringList gestartet;
    QStringList argumente{"x"};
    int beendet = 0;
    const bool ok = RestartProgram(
        [&](const QString &programm, const QStringList &args) {
            gestartet << programm;
            argumente = args;
            return true;
        },
        [&] { ++beendet; });
    EXPECT_TRUE(ok);
    EXPECT_EQ(gestartet, QStringList{QCoreApplication::applicationFilePath()});
    EXPECT_TRUE(argumente.isEmpty());
    EXPECT_EQ(beendet, 1);
}

TEST(Neustart, WhenTheNewInstanceCannotStartTheRunningOneStays)
{
    int beendet = 0;
    EXPECT_FALSE(RestartProgram([](const QString &, const QStringList &) { return false; }, [&] { ++beendet; }));
    EXPECT_EQ(beendet, 0);
}
