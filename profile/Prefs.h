// The one place that names what the game remembers between runs: every key of
// the player's key-value store, the game's tuning constants and the first-run
// defaults. Prefs keeps no state of its own; readers and writers go to the
// store directly with a key taken from here. Family keys (one value per level,
// map, slot, item ...) are the base text followed directly by the decimal
// numbers: Prefs::Key(Prefs::SavedGames, 12) is "savedgames12".
#pragma once

#include "platform/store/DataFolder.h"
#include "rules/Services.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace turfswap {

class Prefs {
public:
    // Keys of single values.
    static constexpr std::string_view backendId = "backendid";
    static constexpr std::string_view firstTime = "asddas3fasdefd2sw6";
    static constexpr std::string_view OwnElo = "ownelo";
    static constexpr std::string_view OwnBoardPosition = "ownboardpos";
    static constexpr std::string_view OwnNickName = "nickname";
    static constexpr std::string_view TotalGames = "totalgames";
    static constexpr std::string_view TotalWinPercentage = "totalwinper";
    static constexpr std::string_view TotalWins = "totalwins";
    static constexpr std::string_view NickNameSent = "nnsent";
    // Our room service client keeps its preferred region under this key.
    static constexpr std::string_view BestRegion = "bestregion";
    static constexpr std::string_view ChatIcon = "chaticon";
    static constexpr std::string_view TutorialDone = "tutdone";
    static constexpr std::string_view LastWonAdventure = "lastwonadv";
    static constexpr std::string_view WelcomeGamePlayed = "welcomgame";
    static constexpr std::string_view DisableAdPopup = "showadpopup";
    static constexpr std::string_view OnlineFinishTimes = "onlfinish";
    static constexpr std::string_view OnlineGameQueTimes = "onlquet";
    static constexpr std::string_view CurrentCharacter = "currentchar";
    static constexpr std::string_view CurrentHead = "currenthead";
    static constexpr std::string_view CurrentBody = "currentbody";
    static constexpr std::string_view CurrentHands = "currenthands";
    static constexpr std::string_view CurrentTail = "currenttail";
    static constexpr std::string_view CurrentAvatar = "currentavatar";
    static constexpr std::string_view AudioMuted = "audioon";
    static constexpr std::string_view FastModeOn = "fastmodeon";
    static constexpr std::string_view FillerMatchesDisabled = "fillerdisa";
    static constexpr std::string_view coins = "coins";
    static constexpr std::string_view tickets = "tickets";
    static constexpr std::string_view progs = "progs";
    static constexpr std::string_view PreviousWheel = "prevwheel";
    static constexpr std::string_view PreviousWheelDay = "prevwheelday";
    static constexpr std::string_view OnlineRewardCollectionDay = "onlrewcolday";
    static constexpr std::string_view LastMapFocus = "lastmapf";
    static constexpr std::string_view OnlineRewardsCoins = "onrewcoins";
    static constexpr std::string_view OnlineRewardsProgresses = "onrewprogs";
    static constexpr std::string_view OnlineRewardsTrophys = "onrewtrophs";
    static constexpr std::string_view ScriptedNotisWheel = "scrwheel";
    static constexpr std::string_view ScriptedNotisNextCity = "scrnextciry";
    static constexpr std::string_view BlockerScore = "blckrscore";
    static constexpr std::string_view HighestTownProgression = "highsttown";
    static constexpr std::string_view NewTownUnlock = "newtownun";
    static constexpr std::string_view TestElo = "testelo";
    // The online server's address ("host:port"); empty: the game's own on this machine.
    static constexpr std::string_view OnlineServer = "onlineserver";
    // The room of the online match under way, kept until the match ends: a game started again
    // comes back to it.
    static constexpr std::string_view OnlineRoom = "onlineroom";
    // Declared keys that nothing reads or writes yet.
    static constexpr std::string_view ScriptedNotisD1 = "scrd1";
    static constexpr std::string_view ScriptedNotisD2 = "scrd2";
    static constexpr std::string_view ScriptedNotisOnline = "scronline";

    // Bases of family keys, completed with Key().
    static constexpr std::string_view ChallengeProgresses = "chalprogrs";  // + level
    static constexpr std::string_view BigRewardsGotten = "bigrewardsgot";  // + map
    static constexpr std::string_view MapUnlocked = "mapunlock";           // + map
    static constexpr std::string_view ChallengeUnlocked = "chalunlo";      // + level
    static constexpr std::string_view SavedGames = "savedgames";           // + level
    static constexpr std::string_view Owned = "ownedthings";               // + item type + item index
    static constexpr std::string_view CurrentEmotes = "currentemotes";     // + slot
    static constexpr std::string_view UiAreasLocked = "uiareasopene";      // + area
    static constexpr std::string_view Notification = "notif";              // + sector [+ sub [+ sub]]

    // The advertising placement shown for rewards.
    static constexpr std::string_view rewardedType = "rewardedVideo";
    // The advertising service's game identifiers; they belong to the deployment and are read by
    // LoadDeploymentSettings (empty until then).
    static inline std::string gameIdAndroid;
    static inline std::string gameIdApple;
    static constexpr const char* kGameIdAndroidVariable = "TURFSWAP_AD_GAME_ID_ANDROID";
    static constexpr const char* kGameIdAppleVariable = "TURFSWAP_AD_GAME_ID_APPLE";

    // Tuning constants.
    static constexpr float waitTillHelp = 3.6f;  // seconds of a turn before move hints appear
    // Seconds before the first try to connect again after the connection of an online match
    // is lost, doubled after every failed try up to the most.
    static constexpr float reconnectSeconds = 1.0f;
    static constexpr float reconnectMostSeconds = 8.0f;
    // Analytics events go to the backend in batches of at most this many, one batch as soon
    // as that many wait, else every so many seconds.
    static constexpr int32_t analyticsBatch = 20;
    static constexpr float analyticsFlushSeconds = 30.0f;
    static constexpr int32_t coinsInFlyer = 25;  // coins carried by one flying coin
    static constexpr int32_t coinsFromOnlineWin = 50;
    static constexpr int32_t coinsFromOnlineLose = 10;
    static constexpr int32_t maxBlocker = 1000;  // online progression
    static constexpr int32_t scorePerCity = 800;
    static constexpr int32_t scoreMultiplier = 3;
    static constexpr int32_t typeCharacter = 0;  // item types
    static constexpr int32_t typeHead = 1;
    static constexpr int32_t typeBody = 2;
    static constexpr int32_t typeHands = 3;
    static constexpr int32_t typeTail = 4;
    static constexpr int32_t typeEmote = 5;
    static constexpr int32_t typeCoin = 6;
    static constexpr int32_t babyBotDifficulty = 1250;  // campaign bot type 4
    static constexpr int32_t botBoiDifficulty = 1400;   // campaign bot type 3
    static constexpr int32_t minAiDifficulty = 1000;
    static constexpr int32_t maxAiDifficulty = 1900;
    static constexpr int32_t oneDimBotModifier = 150;  // added to the player's rating for a filler opponent
    static constexpr std::array<std::string_view, 7> typeNames = {"Character", "Head",   "Body", "Hands",
                                                                  "Tail",      "Emotes", "Coins"};

    // First-run defaults.
    static constexpr int32_t kStartingCoins = 6750;
    static constexpr int32_t kNoItem = -1;  // worn item or emote slot left empty
    static constexpr std::array<int32_t, 5> kStartingAreaLocks = {1, 1, 1, 0, 1};  // 1 locked; area 3 open
    static constexpr std::array<int32_t, 5> kStartingEmotes = {0, 1, 2, 3, kNoItem};
    // Levels cleared by ResetPrefs.
    static constexpr int32_t kResetLevelCount = 100;

    // A family key: the base followed directly by each number in decimal.
    template <std::integral... Numbers>
    static std::string Key(std::string_view base, Numbers... numbers) {
        std::string key(base);
        ((key += std::to_string(numbers)), ...);
        return key;
    }

    // The first-run set-up (called at start-up while firstTime reads 0): wipes the store and writes the
    // starting coins, worn items, open menu areas and emote slots.
    static void FirstTimeSetup(KeyValueStore& store);
    // Stores 0 as an integer under the progress and saved-game keys of levels 0 to 99.
    static void ResetPrefs(KeyValueStore& store);
    // Reads the advertising game identifiers from the environment.
    static void LoadDeploymentSettings(const DataFolder::Environment& environment);
};

}  // namespace turfswap
