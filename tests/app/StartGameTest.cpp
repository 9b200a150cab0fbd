// The game as a process started with none of the match, replay or gallery
// flags: on an empty data folder it stops at the terms screen and stores
// nothing; a scripted first start accepts the terms and reaches the tutorial;
// with the tutorial done, the welcome names the player and goes on; a second
// start on that folder keeps the name.
#include "platform/store/DataFolder.h"
#include "platform/store/SqliteStore.h"
#include "profile/Prefs.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/RecordingLog.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace turfswap::test {
namespace {

ProcessResult Game(const std::string& arguments) {
    return ProcessRun::Run(
        "env", "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy '" TURFSWAP_GAME "' " + arguments, "");
}

struct Stored {
    int32_t firstTime;
    std::string nickname;
};

Stored Read(const std::filesystem::path& folder) {
    RecordingLog log;
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(folder / DataFolder::kStoreFileName, log);
    return {store->GetInt(Prefs::firstTime), store->GetString(Prefs::OwnNickName)};
}

TEST(StartGame, AnEmptyFolderShowsTheTermsAndAScriptedFirstStartNamesThePlayer) {
    TempFolder folder;
    const std::string data = "--headless --data-dir '" + folder.path().string() + "' ";
    const std::string shot = (folder.path() / "terms.png").string();
    const ProcessResult terms = Game(data + "--frames 30 --screenshot '" + shot + "'");
    ASSERT_EQ(terms.status, 0) << terms.err;
    EXPECT_GT(std::filesystem::file_size(shot), 10000u);
    EXPECT_EQ(Read(folder.path()).firstTime, 0) << "nothing is set up before the terms are accepted";

    // Accept (540 x 960 pixels): the tutorial follows the loader.
    const std::string accept = (folder.path() / "accept.txt").string();
    std::ofstream(accept) << "10 click 270 728\n";
    const ProcessResult tutorial = Game(data + "--frames 240 --script '" + accept + "'");
    ASSERT_EQ(tutorial.status, 0) << tutorial.err;
    EXPECT_NE(tutorial.err.find("Start: the tutorial"), std::string::npos) << tutorial.err;
    EXPECT_EQ(Read(folder.path()).firstTime, 1);
    EXPECT_TRUE(Read(folder.path()).nickname.empty());

    // With the tutorial done (the in-process flow plays it by swipes), the welcome comes
    // next: type a name, go on.
    {
        RecordingLog log;
        SqliteStore::Open(folder.path() / DataFolder::kStoreFileName, log)->SetInt(Prefs::TutorialDone, 1);
    }
    const std::string script = (folder.path() / "first.txt").string();
    std::ofstream(script) << "100 click 270 324\n"
                             "105 text Pippa\n"
                             "110 click 270 826\n";
    const ProcessResult first = Game(data + "--frames 160 --script '" + script + "'");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("Start: the campaign map"), std::string::npos) << first.err;
    const Stored named = Read(folder.path());
    EXPECT_EQ(named.firstTime, 1);
    EXPECT_EQ(named.nickname, "Pippa");

    const ProcessResult second = Game(data + "--frames 150");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.err.find("Start: the campaign map"), std::string::npos) << second.err;
    EXPECT_EQ(Read(folder.path()).nickname, "Pippa");
}

TEST(StartGame, ALevelStillStartsAtOnce) {
    TempFolder folder;
    const ProcessResult level =
        Game("--headless --data-dir '" + folder.path().string() + "' --frames 40 --level 1 --match-log -");
    ASSERT_EQ(level.status, 0) << level.err;
    EXPECT_NE(level.out.find("setup"), std::string::npos) << level.out;
    EXPECT_EQ(Read(folder.path()).firstTime, 1);
}

}  // namespace
}  // namespace turfswap::test
