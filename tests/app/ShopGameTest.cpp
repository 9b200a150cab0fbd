// The shop as the player meets it, the game as a process on a data folder:
// `--window 0` opens the shop; buying an item with exactly its price takes the
// coins once, stores the item as owned with its customizer badge, and the
// item is gone from the shop at the next opening. A negative stored balance
// opens the shop without a purchase and without touching what is owned.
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

size_t Count(const std::string& out, const std::string& pattern) {
    const std::regex re(pattern);
    return static_cast<size_t>(
        std::distance(std::sregex_iterator(out.begin(), out.end(), re), std::sregex_iterator()));
}

class ShopGame : public ::testing::Test {
protected:
    TempFolder folder;
    const std::string data =
        "--data-dir '" + folder.path().string() + "' --headless --width 540 --height 960 ";
    // Lily, the third character card, and the pop-up's buy button, on a 540 x 960 picture.
    const std::string openLily = "5 click 270 610\n";
    const std::string buy = "15 click 270 675\n";

    std::unique_ptr<SqliteStore> Store() {
        static RecordingLog log;
        return SqliteStore::Open(folder.path() / DataFolder::kStoreFileName, log);
    }
    ProcessResult Play(const std::string& script, int frames) {
        const std::string file = (folder.path() / "script.txt").string();
        std::ofstream(file) << script;
        return Game(data + "--window 0 --frames " + std::to_string(frames) + " --script '" + file + "'");
    }
    static std::string Out(const ProcessResult& r) { return r.out + r.err; }
};

TEST_F(ShopGame, BuyingWithExactlyThePriceOwnsTheItemAndTakesTheCoinsOnce) {
    const ProcessResult opened = Game(data + "--window 0 --frames 2");
    ASSERT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(Count(Out(opened), "20 items for sale in 5 sections"), 1u) << Out(opened);
    const std::string lily = Prefs::Key(Prefs::Owned, Prefs::typeCharacter, 4);
    ASSERT_EQ(Store()->GetInt(lily), 0);
    Store()->SetInt(Prefs::coins, 2000);

    // The buy button pressed twice: the second press finds the pop-up gone.
    const ProcessResult bought = Play(openLily + buy + "25 click 270 675\n", 40);
    ASSERT_EQ(bought.status, 0) << bought.err;
    EXPECT_EQ(Count(Out(bought), "bought Lily for 2000 coins"), 1u) << Out(bought);
    EXPECT_EQ(Store()->GetInt(Prefs::coins), 0);
    EXPECT_EQ(Store()->GetInt(lily), 1);
    EXPECT_EQ(Store()->GetInt(Prefs::Key(Prefs::Notification, 4, Prefs::typeCharacter, 4)), 1);

    const ProcessResult again = Game(data + "--window 0 --frames 2");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Count(Out(again), "19 items for sale in 5 sections"), 1u) << Out(again);
}

TEST_F(ShopGame, ANegativeBalanceBuysNothingAndKeepsWhatIsOwned) {
    ASSERT_EQ(Game(data + "--window 0 --frames 2").status, 0);
    Store()->SetInt(Prefs::coins, -50);
    Store()->SetInt(Prefs::Key(Prefs::Owned, Prefs::typeHead, 2), 1);
    const ProcessResult tried = Play(openLily + buy, 30);
    ASSERT_EQ(tried.status, 0) << tried.err;
    EXPECT_GE(Count(Out(tried), "the stored coins read -50"), 1u) << Out(tried);
    EXPECT_EQ(Count(Out(tried), "bought"), 0u) << Out(tried);
    EXPECT_EQ(Store()->GetInt(Prefs::coins), -50) << "a damaged balance is reported, not rewritten";
    EXPECT_EQ(Store()->GetInt(Prefs::Key(Prefs::Owned, Prefs::typeHead, 2)), 1);
    EXPECT_EQ(Store()->GetInt(Prefs::Key(Prefs::Owned, Prefs::typeCharacter, 4)), 0);
}

}  // namespace
}  // namespace turfswap::test
