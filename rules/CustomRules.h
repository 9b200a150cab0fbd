// The rule-set hooks: fixed points of the rules where an adventure level's
// rule set may change the outcome. Each hook reads the board's ruleSet and
// either acts or passes its input through; the board calls them on scratch
// boards too, so the computer's look-ahead plays by the same rules. The
// surprises of the rule sets (specials from swapped blocks, square bombs
// in the refills) draw from the platform random source, never from the
// shared generator, so they cannot disturb the refills both peers agree on.
//
//   1  the first explosion of a move that takes a swapped block turns that
//      block into a random special of the mover instead
//   2  every exploding cell and every forming special locks the mover's tile
//   3  the level starts from a prepared position (a saved-game text)
//   4  refills may bring square bombs of either player; square bombs hit 5 x 5
//   5  four colours (three in the late game)
//   6  the start tiles come from the level's own layout; the computer never moves
//
// Rule sets 3 and 6 read the level's record through LevelRecords, and rule
// set 3 loads its position through PositionLoader; the layers that own the
// campaign and the saved games plug them in with SetOutlets.
#pragma once

#include "rules/BlockData.h"
#include "rules/BoardTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace turfswap {

class Grid;

// What the rule sets read from the campaign's level records.
class LevelRecords {
public:
    virtual ~LevelRecords() = default;
    // The first of the level's additionalData strings; empty when the level has none.
    virtual std::string FirstAdditionalData(int32_t adventureIndex) = 0;
};

// Loads a saved-game text into the live match.
class PositionLoader {
public:
    virtual ~PositionLoader() = default;
    // True when the text was loaded; a damaged text changes nothing and returns false.
    virtual bool LoadStringGame(std::string_view text) = 0;
};

class CustomRules {
public:
    // The rule set numbers.
    static constexpr int32_t kSwapSpecials = 1;
    static constexpr int32_t kLockedTiles = 2;
    static constexpr int32_t kStartPosition = 3;
    static constexpr int32_t kSquareBombs = 4;
    static constexpr int32_t kFourColors = 5;
    static constexpr int32_t kStartLayout = 6;
    // Colours in play under rule set 5.
    static constexpr int32_t kFewerColors = 4;
    // Chance that a refilled block arrives as a square bomb under rule set 4.
    static constexpr float kRefillSquareBombChance = 0.03f;
    // How far a square bomb reaches under rule set 4 (2: a 5 x 5 square).
    static constexpr int32_t kWideSquareReach = 2;
    // Separator of the rows of a level's layout text.
    static constexpr char kLayoutRowSeparator = ',';

    // Plugs in the level records and the position loader; null leaves rule sets 3 and 6 without data.
    static void SetOutlets(LevelRecords* levels, PositionLoader* loader);
    // The plugged-in level records and position loader; null when none is plugged in.
    static LevelRecords* Levels();
    static PositionLoader* Loader();

    // Colours in play at the start (the late game drops the highest one): 4 under rule set 5, else 5.
    static int32_t GetStartColorCount(const Grid& grid);
    // After every accepted move, whether or not the turn passed: rule set 1 may act again.
    static void TurnChanged(Grid& target);
    // Before each explosion pass once a move has been made: rule set 1 turns a swapped block
    // into a special of the mover and takes it out of the lists.
    static void BlocksAboutToBeExploded(ExplodeLists& blocks, Grid& target);
    // For every refilled block: rule set 4 may turn it into a square bomb of a random player.
    static void NewBlockCreated(BlockData& target, Grid& grid);
    // With the 3 x 3 targets of a firing square bomb: rule set 4 widens them to 5 x 5.
    static void SquareTargetsAddAfter(int32_t x, int32_t y, std::vector<Cell>& oldTargets, const Grid& grid);
    // After every exploded cell and every special formed by a combo: rule set 2 locks the mover's tile.
    static void TileExplodAftermath(int32_t x, int32_t y, Grid& target);
    // When an offline match starts without a saved game: rule set 3 loads the level's position.
    static void CreatingOfflineGame(Grid& target);
    // The start tiles of a rule set 6 level, from its record; false (tiles untouched) otherwise.
    static bool LevelStartTiles(Grid& target);
    // Rule set 6: the computer passes its turns instead of moving.
    static bool ComputerSkipsTurns(const Grid& grid);
};

}  // namespace turfswap
