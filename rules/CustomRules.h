// The rule-set hooks: fixed points of the rules where an adventure level's
// rule set may change the outcome. Each hook reads the board's ruleSet and
// either acts or passes its input through; the board calls them on scratch
// boards too, so the computer's look-ahead plays by the same rules. For now
// every rule set plays the normal rules.
#pragma once

#include "BlockData.h"
#include "BoardTypes.h"

#include <cstdint>
#include <vector>

namespace turfswap {

class Grid;

class CustomRules {
public:
    // Colours in play at the start (the late game drops the highest one).
    static int32_t GetStartColorCount(const Grid& grid);
    // After every accepted move, whether or not the turn passed.
    static void TurnChanged(Grid& target);
    // Before each explosion pass once a move has been made; may change the lists in place.
    static void BlocksAboutToBeExploded(ExplodeLists& blocks, Grid& target);
    // For every refilled block; may change it in place.
    static void NewBlockCreated(BlockData& target, Grid& grid);
    // With the 3 x 3 targets of a firing square bomb; may change them in place.
    static void SquareTargetsAddAfter(int32_t x, int32_t y, std::vector<Cell>& oldTargets, const Grid& grid);
    // After every exploded cell and every special formed by a combo.
    static void TileExplodAftermath(int32_t x, int32_t y, Grid& target);
    // At the start of the tile set-up: true when the level laid the start tiles itself.
    static bool LevelStartTiles(Grid& target);
    // When an offline match starts without a saved game.
    static void CreatingOfflineGame(Grid& target);
};

}  // namespace turfswap
