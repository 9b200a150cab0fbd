/*
 * Checks what the profile code leaves in a SQLite store after first-run setup and after a reset,
 * how key texts are built, and how deployment settings are loaded. The store tests run on a
 * database file in a temporary folder: they seed it through store_, call one Prefs function, then
 * read the values back, in two of them through a store opened again on the same file. The key
 * tests need no store and work on the texts alone, since unrelated settings share one flat set of
 * keys.
 */
#include "profile/Prefs.h"

#include "platform/store/SqliteStore.h"
#include "tests/support/RecordingLog.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace turfswap {
namespace {

using test::RecordingLog;
using test::TempFolder;

class PrefsTest : public ::testing::Test {
protected:
    // Shows that values reached the file and not just the open store. The old store is closed
    // before the same path is opened again, and the new one is handed to the caller, so store_ is
    // null afterwards and a test must go on with the returned pointer.
    std::unique_ptr<SqliteStore> Reopen() {
        store_.reset();
        store_ = SqliteStore::Open(folder_.path() / "profile.db", log_);
        return std::move(store_);
    }
    // Order matters here: the folder must exist before store_ opens a file in it, and as members
    // are destroyed in reverse, the store goes before the log it was given and before the folder
    // is removed.
    TempFolder folder_;
    RecordingLog log_;
    std::unique_ptr<SqliteStore> store_ = SqliteStore::Open(folder_.path() / "profile.db", log_);
};

TEST_F(PrefsTest, FreshStoreGetsTheFirstRunProfile) {
    // A key that was never written reads as 0, which is how a first run is told apart. Setup
    // writes 1 here.
    ASSERT_EQ(store_->GetInt(Prefs::firstTime), 0);
    Prefs::FirstTimeSetup(*store_);
    auto store = Reopen();
    EXPECT_EQ(store->GetInt(Prefs::firstTime), 1);
    EXPECT_EQ(store->GetInt(Prefs::coins), 6750);
    // Since a missing key reads as 0, finding -1 proves that setup wrote the value.
    EXPECT_EQ(store->GetInt(Prefs::LastWonAdventure), -1);
    for (auto key : {Prefs::CurrentBody, Prefs::CurrentHead, Prefs::CurrentHands, Prefs::CurrentTail}) {
        EXPECT_EQ(store->GetInt(key), -1) << key;
    }
    const int locks[] = {1, 1, 1, 0, 1};
    const int emotes[] = {0, 1, 2, 3, -1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(store->GetInt("uiareasopene" + std::to_string(i)), locks[i]) << "area " << i;
        EXPECT_EQ(store->GetInt("currentemotes" + std::to_string(i)), emotes[i]) << "slot " << i;
    }
    // The count adds up from the checks above: firstTime, coins, LastWonAdventure, four current
    // parts, five areas and five emote slots make 17. It also shows that the 0 of area 3 is a
    // stored key and not a missing one, and that setup adds nothing else.
    EXPECT_EQ(store->Size(), 17u);
}

// Setup clears the store before it writes: keys it does not set itself are gone, and the 12 coins
// are replaced by 6750, not added to it.
TEST_F(PrefsTest, FirstRunSetupStartsFromAnEmptyStore) {
    store_->SetString(Prefs::OwnNickName, "old player");
    store_->SetInt("ownedthings15", 1);
    store_->SetInt(Prefs::coins, 12);
    Prefs::FirstTimeSetup(*store_);
    EXPECT_FALSE(store_->HasKey(Prefs::OwnNickName));
    EXPECT_FALSE(store_->HasKey("ownedthings15"));
    EXPECT_EQ(store_->GetInt(Prefs::coins), 6750);
}

TEST(Prefs, FamilyKeysAppendTheDecimalNumbers) {
    EXPECT_EQ(Prefs::Key(Prefs::SavedGames, 12), "savedgames12");
    EXPECT_EQ(Prefs::Key(Prefs::SavedGames, 0), "savedgames0");
    // Numbers are joined without a separator: typeHead adds 1 and the item adds 5, giving "15".
    // The pair 1, 5 thus reads the same as a lone 15, so a family has to keep to one way of
    // numbering its members.
    EXPECT_EQ(Prefs::Key(Prefs::Owned, Prefs::typeHead, 5), "ownedthings15");
    EXPECT_EQ(Prefs::Key(Prefs::Owned, Prefs::typeEmote, 12), "ownedthings512");
    EXPECT_EQ(Prefs::Key(Prefs::Notification, 2), "notif2");
    EXPECT_EQ(Prefs::Key(Prefs::Notification, 2, 1, 3), "notif213");
    EXPECT_EQ(Prefs::Key(Prefs::ChallengeProgresses, 99), "chalprogrs99");
    EXPECT_EQ(Prefs::Key(Prefs::MapUnlocked, 3u), "mapunlock3");
}

// Two fields sharing a text, or a single key that reads like a member of a family, would make two
// settings overwrite each other.
TEST(Prefs, NoKeyCanBeMistakenForAnother) {
    // The list is written out by hand, so a new key is covered only once it is added here.
    const std::string_view single[] = {Prefs::backendId,
                                       Prefs::firstTime,
                                       Prefs::OwnElo,
                                       Prefs::OwnBoardPosition,
                                       Prefs::OwnNickName,
                                       Prefs::TotalGames,
                                       Prefs::TotalWinPercentage,
                                       Prefs::TotalWins,
                                       Prefs::NickNameSent,
                                       Prefs::BestRegion,
                                       Prefs::ChatIcon,
                                       Prefs::TutorialDone,
                                       Prefs::LastWonAdventure,
                                       Prefs::WelcomeGamePlayed,
                                       Prefs::DisableAdPopup,
                                       Prefs::OnlineFinishTimes,
                                       Prefs::OnlineGameQueTimes,
                                       Prefs::CurrentCharacter,
                                       Prefs::CurrentHead,
                                       Prefs::CurrentBody,
                                       Prefs::CurrentHands,
                                       Prefs::CurrentTail,
                                       Prefs::CurrentAvatar,
                                       Prefs::AudioMuted,
                                       Prefs::FastModeOn,
                                       Prefs::FillerMatchesDisabled,
                                       Prefs::coins,
                                       Prefs::tickets,
                                       Prefs::progs,
                                       Prefs::PreviousWheel,
                                       Prefs::PreviousWheelDay,
                                       Prefs::OnlineRewardCollectionDay,
                                       Prefs::LastMapFocus,
                                       Prefs::OnlineRewardsCoins,
                                       Prefs::OnlineRewardsProgresses,
                                       Prefs::OnlineRewardsTrophys,
                                       Prefs::ScriptedNotisWheel,
                                       Prefs::ScriptedNotisNextCity,
                                       Prefs::BlockerScore,
                                       Prefs::HighestTownProgression,
                                       Prefs::NewTownUnlock,
                                       Prefs::TestElo,
                                       Prefs::OnlineServer,
                                       Prefs::ScriptedNotisD1,
                                       Prefs::ScriptedNotisD2,
                                       Prefs::ScriptedNotisOnline};
    const std::string_view families[] = {
        Prefs::ChallengeProgresses, Prefs::BigRewardsGotten, Prefs::MapUnlocked,
        Prefs::ChallengeUnlocked,   Prefs::SavedGames,       Prefs::Owned,
        Prefs::CurrentEmotes,       Prefs::UiAreasLocked,    Prefs::Notification};
    // Both loops fill the same set, so a single key equal to a family's base is caught as well as
    // a plain repeat.
    std::set<std::string_view> seen;
    for (auto key : single) EXPECT_TRUE(seen.insert(key).second) << "repeated key " << key;
    for (auto base : families) EXPECT_TRUE(seen.insert(base).second) << "repeated key " << base;
    for (auto key : single) {
        for (auto base : families) {
            // With the base "savedgames", a single key "savedgames5" would be flagged, while
            // "savedgamesx" would pass. The size test comes first so that the index stays inside
            // the key, and the cast is there because isdigit is undefined for negative char
            // values.
            const bool digitsAfterBase = key.size() > base.size() && key.starts_with(base) &&
                                         std::isdigit(static_cast<unsigned char>(key[base.size()]));
            EXPECT_FALSE(digitsAfterBase) << key << " reads as a member of " << base;
        }
    }
}

TEST_F(PrefsTest, ResetStoresIntegerZeroUnderLevelKeys) {
    store_->SetString("savedgames5", "a saved match");
    store_->SetInt("chalprogrs99", 4);
    store_->SetInt("chalprogrs100", 4);
    Prefs::ResetPrefs(*store_);
    auto store = Reopen();
    EXPECT_TRUE(store->HasKey("savedgames5"));
    EXPECT_EQ(store->GetString("savedgames5"), "");  // no saved game to resume any more
    EXPECT_EQ(store->GetInt("savedgames5"), 0);
    EXPECT_TRUE(store->HasKey("savedgames0"));
    EXPECT_EQ(store->GetInt("chalprogrs99"), 0);
    EXPECT_EQ(store->GetInt("chalprogrs100"), 4);
    // The untouched chalprogrs100 is one of the 201, so the reset accounts for the other 200 and
    // stops at 99 for the challenge progresses.
    EXPECT_EQ(store->Size(), 201u);
}

TEST(Prefs, AdvertIdentifiersComeFromTheDeployment) {
    Prefs::LoadDeploymentSettings([](const char* name) -> std::optional<std::string> {
        // Wrapping the name in a string_view compares the characters; comparing the bare pointer
        // with the literal would compare addresses.
        if (std::string_view(name) == "TURFSWAP_AD_GAME_ID_ANDROID") return "android-id";
        return std::nullopt;
    });
    EXPECT_EQ(Prefs::gameIdAndroid, "android-id");
    EXPECT_EQ(Prefs::gameIdApple, "");
}

}  // namespace
}  // namespace turfswap
