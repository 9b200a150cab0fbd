#include "profile/Prefs.h"

namespace turfswap {

void Prefs::FirstTimeSetup(KeyValueStore& store) {
    store.DeleteAll();
    store.SetInt(coins, kStartingCoins);
    store.SetInt(LastWonAdventure, -1);
    store.SetInt(CurrentBody, kNoItem);
    store.SetInt(CurrentHead, kNoItem);
    store.SetInt(CurrentHands, kNoItem);
    store.SetInt(CurrentTail, kNoItem);
    for (size_t area = 0; area < kStartingAreaLocks.size(); ++area) {
        store.SetInt(Key(UiAreasLocked, area), kStartingAreaLocks[area]);
    }
    for (size_t slot = 0; slot < kStartingEmotes.size(); ++slot) {
        store.SetInt(Key(CurrentEmotes, slot), kStartingEmotes[slot]);
    }
    // Marked done only once everything else is stored: a game killed half-way through runs the whole
    // set-up again at the next start instead of keeping a half-made profile.
    store.SetInt(firstTime, 1);
}

void Prefs::ResetPrefs(KeyValueStore& store) {
    for (int32_t level = 0; level < kResetLevelCount; ++level) {
        store.SetInt(Key(ChallengeProgresses, level), 0);
        store.SetInt(Key(SavedGames, level), 0);
    }
}

void Prefs::LoadDeploymentSettings(const DataFolder::Environment& environment) {
    gameIdAndroid = environment(kGameIdAndroidVariable).value_or("");
    gameIdApple = environment(kGameIdAppleVariable).value_or("");
}

}  // namespace turfswap
