// An Access file that is no member file, opened as the member source.
#include "registration/dampass.h"
#include "quellen.h"

#include <QFileInfo>

using namespace orvo;

namespace {

QString DateTest()
{
    return testing_support::TestDataPath("mdb/DateTestDatabase.mdb");
}

} // namespace

TEST(AccessCache, AccessFileWithoutMemberTableIsReported)
{
    const QString pfad = DateTest();
    ASSERT_TRUE(QFileInfo::exists(pfad)) << "test data missing: " << pfad.toStdString();
    testing_support::ScriptedMessages meldungen;
    TDamPass pass(meldungen);
    EXPECT_FALSE(pass.Oeffnen(pfad));
    ASSERT_EQ(meldungen.texts.size(), 1);
    EXPECT_TRUE(meldungen.texts[0].contains("keine Mitgliedertabelle")) << meldungen.texts[0].toStdString();
}
