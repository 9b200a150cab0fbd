// The match controller's values that saved games and the match start reach:
// the win target a saved game carries, the computer's head start and the
// in-match interface's late-game look. The match controller implements it;
// tests use a fake.
#pragma once

#include <cstdint>

namespace turfswap {

class MatchValues {
public:
    virtual ~MatchValues() = default;
    // The tile count that wins the match (winIntCond).
    virtual int32_t WinIntCond() const = 0;
    virtual void SetWinIntCond(int32_t target) = 0;
    // Grants the computer its free moves at the start of an offline level.
    virtual void SetBotAdvantage(int32_t freeMoves) = 0;
    // Switches the in-match interface to its late-game look (no grey tile is left).
    virtual void ActivateLateGame() = 0;
};

}  // namespace turfswap
