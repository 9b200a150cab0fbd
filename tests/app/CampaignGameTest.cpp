// The campaign as the player meets it, the game as a process on a data
// folder: the map opens on a fresh store; the first level's box opens its
// pop-up, whose Play starts level 0; the computer plays the player's side to
// a win, the end screen's
// button goes back to the map, which pays the level's first-win coins; the
// progress is still there, and paid only once, at the next start.
#include "platform/store/DataFolder.h"
#include "platform/store/SqliteStore.h"
#include "profile/Prefs.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/RecordingLog.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace turfswap::test {
namespace {

ProcessResult Game(const std::string& arguments) {
    return ProcessRun::Run(
        "env", "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy '" TURFSWAP_GAME "' " + arguments, "");
}

TEST(CampaignGame, ALevelPlayedFromItsPopupIsWonAndKeptFromStartToStart) {
    TempFolder folder;
    const std::string data =
        "--data-dir '" + folder.path().string() + "' --headless --width 180 --height 320 ";
    const auto read = [&](std::string_view key) {
        RecordingLog log;
        return SqliteStore::Open(folder.path() / DataFolder::kStoreFileName, log)->GetInt(key);
    };

    const ProcessResult opened = Game(data + "--map --frames 5");
    ASSERT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(read("chalunlo0"), 1);
    EXPECT_EQ(read("mapunlock0"), 2);
    const int32_t coins = read(Prefs::coins);
    {
        // The tutorial is behind the player: the map pays its rewards.
        RecordingLog log;
        SqliteStore::Open(folder.path() / DataFolder::kStoreFileName, log)->SetInt(Prefs::TutorialDone, 1);
    }

    // Level 0's box under its marker at the top left, the pop-up's Play, then the end screen's
    // button below its banner.
    const std::string script = (folder.path() / "tap.txt").string();
    std::ofstream(script) << "10 click 30 82\n30 click 55 233\n5300 click 90 226\n";
    const ProcessResult played =
        Game(data + "--map --autoplay --seed 5 --frames 5450 --match-log - --script '" + script + "'");
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_NE(played.out.find(" setup level 0 "), std::string::npos) << played.out;
    ASSERT_NE(played.out.find(" result 1 "), std::string::npos) << "the player's side must win\n"
                                                                << played.out;
    EXPECT_EQ(read("chalprogrs0"), 1);
    EXPECT_EQ(read("chalunlo1"), 1) << "the next level opens";
    EXPECT_EQ(read("chalunlo0"), 2) << "back on the map, the first win was paid";
    const int32_t paid = read(Prefs::coins) - coins;
    EXPECT_EQ(paid, (50 / Prefs::coinsInFlyer + 1) * Prefs::coinsInFlyer) << "the first map pays 50 a level";

    const ProcessResult again = Game(data + "--map --frames 5");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(read("chalprogrs0"), 1);
    EXPECT_EQ(read("chalunlo1"), 1);
    EXPECT_EQ(read(Prefs::coins), coins + paid) << "paid once";
}

}  // namespace
}  // namespace turfswap::test
