/*
 * Turns the campaign's rules into reads and writes of numbered keys, so a value set here is seen
 * by the next caller without any refresh. GetDistrictsOfMap feeds the map totals, and those decide
 * whether a map is complete. UnlockMap and RecordWin move the stored states forward; RecordWin
 * stores first and redraws last, because the map screen reads the same keys back.
 */
#include "meta/AdventureProgress.h"

#include "match/Analytics.h"
#include "meta/Adventures.h"
#include "meta/CampaignData.h"
#include "profile/Prefs.h"
#include "profile/Wallet.h"

#include <algorithm>

namespace turfswap {

AdventureProgress::AdventureProgress(const CampaignData& campaign, KeyValueStore& store, Wallet& wallet,
                                     Analytics& analytics)
    : campaign_(campaign), store_(store), wallet_(wallet), analytics_(analytics) {
    // Only a state of 0 is replaced, so a level 0 already at 2 (first win paid) is not set back to
    // 1 at the next start.
    if (LevelState(0) == 0) SetLevelState(0, 1);
    if (MapState(0) == 0) SetMapState(0, 2);
}

int32_t AdventureProgress::Wins(int32_t level) const {
    return store_.GetInt(Prefs::Key(Prefs::ChallengeProgresses, level));
}

int32_t AdventureProgress::LevelState(int32_t level) const {
    return store_.GetInt(Prefs::Key(Prefs::ChallengeUnlocked, level));
}

int32_t AdventureProgress::MapState(int32_t map) const {
    return store_.GetInt(Prefs::Key(Prefs::MapUnlocked, map));
}

std::string AdventureProgress::SavedGame(int32_t level) const {
    return store_.GetString(Prefs::Key(Prefs::SavedGames, level));
}

void AdventureProgress::SetLevelState(int32_t level, int32_t state) {
    store_.SetInt(Prefs::Key(Prefs::ChallengeUnlocked, level), state);
}

void AdventureProgress::SetMapState(int32_t map, int32_t state) {
    store_.SetInt(Prefs::Key(Prefs::MapUnlocked, map), state);
}

int32_t AdventureProgress::GetMapOfDistrict(int32_t level) const {
    return std::max(0, campaign_.MapOfLevel(std::max(0, level)));
}

std::vector<int32_t> AdventureProgress::GetDistrictsOfMap(int32_t map) const {
    std::vector<int32_t> levels;
    for (int32_t level = 0; level < campaign_.LevelCount(); ++level)
        if (campaign_.MapOfLevel(level) == map) levels.push_back(level);
    return levels;
}

std::array<int32_t, 4> AdventureProgress::GetProgressOfMap(int32_t map) const {
    std::array<int32_t, 4> progress{0, 0, 0, 0};
    // Two levels needing 3 and 2 wins, both open with 3 and 1 recorded, give {2, 2, 4, 5}.
    for (int32_t level : GetDistrictsOfMap(map)) {
        if (LevelState(level) > 0) ++progress[0];
        ++progress[1];
        progress[2] += Wins(level);
        progress[3] += campaign_.Matches(level);
    }
    return progress;
}

bool AdventureProgress::MapComplete(int32_t map) const {
    const std::array<int32_t, 4> progress = GetProgressOfMap(map);
    // Without the first test a map with no levels would count as complete, as 0 >= 0.
    return progress[1] > 0 && progress[2] >= progress[3];
}

int32_t AdventureProgress::FocusedMap() const {
    const int32_t maps = static_cast<int32_t>(campaign_.Maps().size());
    // CloseCities stores -1 while no city is open, which reads here as map 0; the inner max keeps
    // the upper bound at 0 when the campaign has no maps.
    return std::clamp(store_.GetInt(Prefs::LastMapFocus), 0, std::max(0, maps - 1));
}

bool AdventureProgress::UnlockMap(int32_t map) {
    const MapData* record = campaign_.Map(map);
    if (!record || store_.GetInt(Prefs::coins) < record->price) return false;
    wallet_.AddCoins(-record->price);
    // State 1 rather than 2 makes the map screen show the unlock flash once; SetCityInfos then
    // stores 2.
    SetMapState(map, 1);
    const std::vector<int32_t> levels = GetDistrictsOfMap(map);
    if (!levels.empty()) SetLevelState(levels.front(), 1);
    return true;
}

void AdventureProgress::RecordWin(int32_t level) {
    const int32_t wins = Wins(level);
    if (wins == 0) analytics_.Progression(level + 4);
    // With 3 wins to complete, 2 becomes 3 and a further win leaves it at 3.
    store_.SetInt(Prefs::Key(Prefs::ChallengeProgresses, level),
                  std::clamp(wins + 1, 0, campaign_.Matches(level)));
    if (LevelState(level + 1) != 0)
        store_.SetInt(Prefs::LastWonAdventure, level);
    else
        SetLevelState(level + 1, 1);
    if (Adventures::instance) Adventures::instance->UpdateTrophys(level);
}

int32_t AdventureProgress::WinReward() const {
    const MapData* map = campaign_.Map(FocusedMap());
    return map ? map->winReward : 0;
}

std::vector<std::string> AdventureProgress::Backgrounds() const {
    const MapData* map = campaign_.Map(FocusedMap());
    return map ? map->backgrounds : std::vector<std::string>{};
}

void AdventureProgress::LevelStarted() {
    if (Adventures::instance) Adventures::instance->LevelStarted();
}

bool AdventureProgress::BackToMap() {
    return Adventures::instance && Adventures::instance->Open();
}

}  // namespace turfswap
