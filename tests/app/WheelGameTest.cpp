// The reward wheel as the player meets it, the game as a process on a data
// folder: `--window 1` opens the wheel; a spin for a ticket, two doublings and
// the claim put the coins in the stored wallet, and the day's wheel is kept
// for the next start. The windows not built yet are refused by name.
#include "platform/store/DataFolder.h"
#include "platform/store/SqliteStore.h"
#include "profile/Prefs.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/RecordingLog.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

namespace turfswap::test {
namespace {

ProcessResult Game(const std::string& arguments) {
    return ProcessRun::Run(
        "env", "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy '" TURFSWAP_GAME "' " + arguments, "");
}

int32_t Logged(const std::string& out, const std::string& pattern) {
    std::smatch match;
    if (!std::regex_search(out, match, std::regex(pattern))) return -1;
    return std::stoi(match[1].str());
}

TEST(WheelGame, ASpinDoubledTwiceAndClaimedPaysIntoTheWallet) {
    TempFolder folder;
    const std::string data =
        "--data-dir '" + folder.path().string() + "' --headless --width 270 --height 480 ";
    const auto store = [&] {
        static RecordingLog log;
        return SqliteStore::Open(folder.path() / DataFolder::kStoreFileName, log);
    };
    const ProcessResult opened = Game(data + "--window 1 --frames 2");
    ASSERT_EQ(opened.status, 0) << opened.err;
    const int32_t coins = store()->GetInt(Prefs::coins);
    const std::string wheel = store()->GetString(Prefs::PreviousWheel);
    EXPECT_FALSE(wheel.empty()) << "the day's wheel is drawn and stored";
    store()->SetInt(Prefs::tickets, 2);

    // Spin, then the doubler's Double twice (this seed stops on odd segments) and Take coins.
    const std::string script = (folder.path() / "spin.txt").string();
    std::ofstream(script) << "10 click 135 321\n260 click 71 341\n490 click 71 341\n720 click 199 341\n";
    const ProcessResult played = Game(data + "--window 1 --seed 1 --frames 740 --script '" + script + "'");
    ASSERT_EQ(played.status, 0) << played.err;
    const std::string out = played.out + played.err;
    const int32_t stake = Logged(out, "puts (\\d+) at stake");
    ASSERT_GT(stake, 0) << out;
    EXPECT_EQ(Logged(out, "doubled to (\\d+)"), stake * 2) << out;
    EXPECT_EQ(Logged(out, "claimed (\\d+)"), stake * 4) << out;
    EXPECT_EQ(store()->GetInt(Prefs::coins), coins + stake * 4);
    EXPECT_EQ(store()->GetInt(Prefs::tickets), 1);
    EXPECT_EQ(store()->GetString(Prefs::PreviousWheel), wheel) << "the same wheel all day";
}

TEST(WheelGame, AWindowOutsideTheMenusIsRefused) {
    const ProcessResult refused = Game("--headless --window 5 --frames 1");
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.err.find("--window"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace turfswap::test
