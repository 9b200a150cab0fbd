// What the match asks of the campaign around it: recording a won level (its
// wins, the next level's unlock), the coins per win and the backgrounds of the
// map the player is on, hiding the level pop-up when a level begins, and the
// way back to the map once a level is over. The meta-game's campaign answers
// it; without one (tests, tools) nothing is recorded, the end screen shows its
// own stand-in reward and leaving a level has nowhere to go.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace turfswap {

class MatchCampaign {
public:
    virtual ~MatchCampaign() = default;
    // The player won campaign level `level` (0 or more, not the tutorial).
    virtual void RecordWin(int32_t level) = 0;
    // Coins per recorded win of the focused map, shown on the end screen of a won level.
    virtual int32_t WinReward() const = 0;
    // The match backgrounds of the focused map, back to front; an empty one hides its layer.
    virtual std::vector<std::string> Backgrounds() const = 0;
    // The board begins a level started from the campaign: the level pop-up goes.
    virtual void LevelStarted() = 0;
    // A level was left (won, lost or conceded): true when the campaign's map took the player back.
    virtual bool BackToMap() = 0;
};

}  // namespace turfswap
