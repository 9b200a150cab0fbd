// The campaign's progress in the player's store, by the campaign's rules:
// which levels and maps are open, the wins of each level, a map's progress,
// buying a locked map and recording a won level. Every value lives in the
// store under its Prefs family key followed by the level or map number; there
// is no copy in memory. It is also what the match asks of the campaign
// (MatchCampaign): the wins it records, the focused map's coins per win and
// backgrounds; the screen parts go to the map screen, Adventures::instance,
// when there is one.
#pragma once

#include "match/MatchCampaign.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace turfswap {

class Analytics;
class CampaignData;
class KeyValueStore;
class Wallet;

class AdventureProgress final : public MatchCampaign {
public:
    // Level 0 and map 0 open at once (map 0 without an unlock show).
    AdventureProgress(const CampaignData& campaign, KeyValueStore& store, Wallet& wallet,
                      Analytics& analytics);

    const CampaignData& Campaign() const { return campaign_; }
    KeyValueStore& Store() const { return store_; }

    // Stored values; a missing key reads as 0.
    int32_t Wins(int32_t level) const;
    int32_t LevelState(int32_t level) const;  // ChallengeUnlocked: 0 locked, 1 open, 2 first win paid
    int32_t MapState(int32_t map) const;      // MapUnlocked: 0 locked, 1 bought, 2 open
    std::string SavedGame(int32_t level) const;
    void SetLevelState(int32_t level, int32_t state);
    void SetMapState(int32_t map, int32_t state);

    // The map that holds a level (0 and below give map 0).
    int32_t GetMapOfDistrict(int32_t level) const;
    // The map's level numbers, in order.
    std::vector<int32_t> GetDistrictsOfMap(int32_t map) const;
    // Levels open, levels, wins recorded, wins needed.
    std::array<int32_t, 4> GetProgressOfMap(int32_t map) const;
    bool MapComplete(int32_t map) const;
    // The stored focus, kept inside the campaign's maps.
    int32_t FocusedMap() const;

    // Buys a locked map: false, changing nothing, when the stored coins are short of its price.
    bool UnlockMap(int32_t map);

    // ---- MatchCampaign ----
    // Stores one more win (at most the level's wins to complete), opens the next level or makes
    // this the last level won, and redraws the map screen's markers.
    void RecordWin(int32_t level) override;
    int32_t WinReward() const override;
    std::vector<std::string> Backgrounds() const override;
    void LevelStarted() override;
    bool BackToMap() override;

private:
    const CampaignData& campaign_;
    KeyValueStore& store_;
    Wallet& wallet_;
    Analytics& analytics_;
};

}  // namespace turfswap
