// The test support itself: shared test data that is missing fails the test
// with its path; the scripted user answers file choices from its script.
#include "support/testsupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(TestSupport, MissingTestDataFailsAndNamesThePath)
{
    EXPECT_NONFATAL_FAILURE(testing_support::TestDataPath("gibt/es/nicht.txt"), "gibt/es/nicht.txt");
    EXPECT_NONFATAL_FAILURE(testing_support::TestDataPath("gibt/es/nicht.txt"), "test data missing");
}

TEST(TestSupport, ScriptedFileChoicesAndHelp)
{
    testing_support::ScriptedMessages user;
    user.AnswerFile("/tmp/a.txt");
    user.CancelFile();
    orvo::IUserDialogs &dialoge = user;
    EXPECT_EQ(dialoge.OpenFileName({"Öffnen", {}, {}, {}, {}}), QString("/tmp/a.txt"));
    EXPECT_EQ(dialoge.SaveFileName({"Speichern", {}, {}, {}, {}}), std::nullopt);
    EXPECT_EQ(dialoge.FolderName({"Ordner", {}, {}, {}, {}}), std::nullopt) << "unscripted: cancelled";
    ASSERT_EQ(user.fileRequests.size(), 3u);
    EXPECT_EQ(user.fileRequests[1].caption, "Speichern");
    dialoge.ShowHelpTopic("Willkommen");
    EXPECT_EQ(user.helpTopics, QStringList{"Willkommen"});
    user.Reset();
    EXPECT_TRUE(user.helpTopics.isEmpty());
    EXPECT_TRUE(user.fileRequests.empty());
}
