// What an online match asks of the game backend: the result declared once
// the match is decided, the player's own records asked for again, and the
// backend's check of a room's moves when the two boards went out of step.
// The sign-in side answers it; with none plugged in nothing is sent.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace turfswap {

class MatchBackend {
public:
    virtual ~MatchBackend() = default;
    // "declareResult": `game` is the room's name, or the player's own id for a filler
    // match; `opponentId` is the filler opponent's id (empty against a human).
    virtual void DeclareResult(const std::string& game, int32_t winner, const std::string& opponentId) = 0;
    virtual void GetOwnRecords() = 0;
    // "requestRuleCheck" of a room; `decided` hears the winner by the backend's board (1 or
    // 2, 0 when it could not tell).
    virtual void RequestRuleCheck(const std::string& game, std::function<void(int32_t winner)> decided) = 0;
};

}  // namespace turfswap
