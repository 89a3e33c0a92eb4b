// The first start of the member program and its self-restart.
#include "members/programmstart.h"
#include "mgfixture.h"
#include "support/vollerdatentraeger.h"
#include "platform/registrystore.h"
#include "shared/erststart.h"

#include <QCoreApplication>
#include <QFile>

using namespace orvo;

// The registry starts with StatusMG and Status both "NEU". The first call returns true and
// rewrites only StatusMG to "AKTUELL", so the second call returns false. Neither call adds a
// message.
TEST(ErsterStartMG, MarkerIsConsumedOnce)
{
    testing_support::ScriptedMessages meldungen;
    // The registry is cleared first so that keys left behind by an earlier test cannot already
    // hold StatusMG.
    mgtest::RegistryLeeren();
    mgtest::Produktschluessel("NEU", "StatusMG");
    mgtest::Produktschluessel("NEU", "Status");
    EXPECT_TRUE(CheckFirstStartMG(meldungen));
    EXPECT_FALSE(CheckFirstStartMG(meldungen)) << "the next start finds AKTUELL";
    TRegistryStore reg;
    ASSERT_TRUE(reg.OpenKey(kProductKey, false));
    EXPECT_EQ(reg.ReadString("StatusMG"), "AKTUELL");
    EXPECT_EQ(reg.ReadString("Status"), "NEU") << "the competition programs' marker is not ours";
    EXPECT_TRUE(meldungen.texts.isEmpty());
    mgtest::RegistryLeeren();
}

// A marker the disk refuses to change: the first start is still greeted,
// the user learns that the greeting comes again, the file stays.
TEST(ErsterStartMG, AMarkerThatCannotBeWrittenIsTold)
{
    mgtest::RegistryLeeren();
    mgtest::Produktschluessel("NEU", "StatusMG");
    for (int i = 0; i < 60; ++i)
        mgtest::Produktschluessel("Zoxa", QStringLiteral("Debug%1").arg(i));
    QFile datei(mgtest::RegistryDatei());
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const QByteArray vorher = datei.readAll();
    datei.close();
    ASSERT_GT(vorher.size(), 512);
    testing_support::ScriptedMessages meldungen;
    {
        testing_support::TDateiGrenze grenze(512);
        EXPECT_TRUE(CheckFirstStartMG(meldungen));
    }
    // Exactly one message is expected. It must name the registry file with native separators and
    // give the size reason.
    ASSERT_EQ(meldungen.texts.size(), 1);
    EXPECT_TRUE(meldungen.texts.at(0).startsWith("Der erste Start konnte nicht vermerkt werden") &&
                meldungen.texts.at(0).contains(QDir::toNativeSeparators(mgtest::RegistryDatei())) &&
                meldungen.texts.at(0).contains("größer, als an diesem Speicherort erlaubt"))
        << meldungen.texts.at(0).toStdString();
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    EXPECT_EQ(datei.readAll(), vorher);
    mgtest::RegistryLeeren();
}

TEST(ErsterStartMG, OtherValuesAndNoKeyChangeNothing)
{
    testing_support::ScriptedMessages meldungen;
    // Values other than exactly "NEU", including lower-case "neu" and an empty string, make the
    // call return false and leave StatusMG as it was.
    for (const char *wert : {"AKTUELL", "neu", ""}) {
        mgtest::RegistryLeeren();
        mgtest::Produktschluessel(QString::fromLatin1(wert), "StatusMG");
        EXPECT_FALSE(CheckFirstStartMG(meldungen)) << wert;
        TRegistryStore reg;
        ASSERT_TRUE(reg.OpenKey(kProductKey, false));
        EXPECT_EQ(reg.ReadString("StatusMG"), QString::fromLatin1(wert));
    }
    mgtest::RegistryLeeren();
    // With no product key at all, the call returns false and must not create the registry file.
    EXPECT_FALSE(CheckFirstStartMG(meldungen));
    EXPECT_FALSE(QFile::exists(mgtest::RegistryDatei())) << "no key is created";
}

// The start callback reports success. RestartProgram then launches the program's own path with an
// empty argument list and calls the exit callback once. The list starts as {"x"}, so finding it
// empty proves the arguments were actually passed.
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
    // If the start callback fails, RestartProgram returns false and never calls the exit callback.
    EXPECT_FALSE(RestartProgram([](const QString &, const QStringList &) { return false; }, [&] { ++beendet; }));
    EXPECT_EQ(beendet, 0);
}
