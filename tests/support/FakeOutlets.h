// Stand-ins for what the live board and the rule sets call outward: a match
// controller that counts its calls and keeps the computer's free moves, and
// a table of level records. Rules, rule-set, match and wiring tests use them.
#pragma once

#include "rules/BoardOutlets.h"
#include "rules/CustomRules.h"

#include <cstdint>
#include <map>
#include <string>

namespace turfswap::test {

// Keeps the computer's free moves and counts the win checks and offline moves.
class CountingMatch : public BoardMatch {
public:
    int32_t FreeMovesOnBot() const override { return freeMoves; }
    void SetFreeMovesOnBot(int32_t moves) override { freeMoves = moves; }
    void CheckWinners() override { ++winChecks; }
    void OfflineMoveMade() override { ++offlineMoves; }
    int32_t freeMoves = 0;
    int winChecks = 0;
    int offlineMoves = 0;
};

// The levels' first additionalData strings from a table (empty for a level not in it), with a count
// of the reads. Records is the interface served: the rule sets' LevelRecords or one built on it.
template <class Records = LevelRecords>
class LevelTable : public Records {
public:
    std::string FirstAdditionalData(int32_t adventureIndex) override {
        ++dataReads;
        auto it = data.find(adventureIndex);
        return it == data.end() ? std::string() : it->second;
    }
    std::map<int32_t, std::string> data;
    int dataReads = 0;
};

}  // namespace turfswap::test
