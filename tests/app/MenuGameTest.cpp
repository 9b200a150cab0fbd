// The menus as the player meets them, the game as a process on a data folder:
// `--window K --screenshot F` opens each of the five windows on the current
// profile and leaves its picture; `--unlock-all` opens every window for good,
// so the next start lands on the home window.
#include "platform/store/DataFolder.h"
#include "platform/store/SqliteStore.h"
#include "profile/Prefs.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/RecordingLog.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace turfswap::test {
namespace {

ProcessResult Game(const std::string& arguments) {
    return ProcessRun::Run(
        "env", "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy '" TURFSWAP_GAME "' " + arguments, "");
}

TEST(MenuGame, EveryWindowOpensOnTheProfileAndLeavesItsPicture) {
    TempFolder folder;
    const std::string data = "--headless --data-dir '" + folder.path().string() + "' ";
    for (int window = 0; window < 5; ++window) {
        const std::filesystem::path picture = folder.path() / ("window" + std::to_string(window) + ".png");
        const ProcessResult r = Game(data + "--window " + std::to_string(window) +
                                     " --frames 3 --screenshot '" + picture.string() + "'");
        ASSERT_EQ(r.status, 0) << window << "\n" << r.err;
        ASSERT_TRUE(std::filesystem::exists(picture)) << window;
        EXPECT_GT(std::filesystem::file_size(picture), 1000u) << window;
    }
}

TEST(MenuGame, UnlockAllOpensEveryWindowForTheNextStart) {
    TempFolder folder;
    const std::string data = "--headless --data-dir '" + folder.path().string() + "' ";
    ASSERT_EQ(Game(data + "--window 2 --unlock-all --frames 2").status, 0);
    RecordingLog log;
    auto store = SqliteStore::Open(DataFolder::StoreFile(folder.path()), log);
    ASSERT_TRUE(store);
    for (int window = 0; window < 5; ++window)
        EXPECT_EQ(store->GetInt(Prefs::Key(Prefs::UiAreasLocked, window)), 0) << window;
    // A player past the first start, the tutorial and the welcome.
    store->SetInt(Prefs::firstTime, 1);
    store->SetInt(Prefs::TutorialDone, 1);
    store->SetString(Prefs::OwnNickName, "Clover");
    store.reset();
    const ProcessResult start = Game(data + "--frames 400");
    EXPECT_EQ(start.status, 0) << start.err;
    EXPECT_NE(start.err.find("Start: the home window"), std::string::npos) << start.err;
}

}  // namespace
}  // namespace turfswap::test
