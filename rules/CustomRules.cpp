/*
 * Changes the outcome of play at fixed points according to the board's ruleSet; a board with
 * another rule set passes through each hook unchanged. The hooks for a level's start fetch its
 * text through LevelData and fall back to the normal start, with a log line, when it is missing.
 * The two plugged-in pointers are shared by all boards, while custom1handled belongs to one board:
 * BlocksAboutToBeExploded sets it and TurnChanged clears it for the next move.
 */
#include "rules/CustomRules.h"

#include "rules/Grid.h"
#include "rules/Services.h"
#include "rules/TextParse.h"
#include "rules/TileFormats.h"

#include <algorithm>

namespace turfswap {

namespace {

// Not owned: nothing here deletes these objects, so whoever plugs them in must keep them alive
// until they are replaced or set to null.
LevelRecords* gLevels = nullptr;
PositionLoader* gLoader = nullptr;

// The level's first additionalData string, or empty (and a log line) when there is none.
std::string LevelData(const Grid& grid, std::string_view what) {
    std::string data = gLevels ? gLevels->FirstAdditionalData(grid.adventureIndex) : std::string();
    if (data.empty()) {
        RulesServices::Log().LogError("Level " + std::to_string(grid.adventureIndex) + " has no " +
                                      std::string(what) + "; it plays from the normal start");
    }
    return data;
}

// The cell where the block record now stands, if it is still on the board.
bool StandsOn(const Grid& grid, const BlockData* record, int32_t x, int32_t y) {
    // Compares addresses, not contents, so another block with equal fields does not count as the
    // swapped one. A block that is already special is left as it is.
    return record && &grid.Block(x, y) == record && record->specialType == kSpecialNone;
}

}  // namespace

void CustomRules::SetOutlets(LevelRecords* levels, PositionLoader* loader) {
    gLevels = levels;
    gLoader = loader;
}

LevelRecords* CustomRules::Levels() {
    return gLevels;
}

PositionLoader* CustomRules::Loader() {
    return gLoader;
}

int32_t CustomRules::GetStartColorCount(const Grid& grid) {
    return grid.ruleSet == kFourColors ? kFewerColors : kColorCount;
}

void CustomRules::TurnChanged(Grid& target) {
    target.custom1handled = false;
}

void CustomRules::BlocksAboutToBeExploded(ExplodeLists& blocks, Grid& target) {
    if (target.ruleSet != kSwapSpecials || target.custom1handled) return;
    std::vector<Cell> turned;
    for (const auto& list : blocks) {
        for (const Cell& cell : list) {
            const int32_t x = cell[0];
            const int32_t y = cell[1];
            if (!Grid::IsCoordinatesInBounds(x, y)) continue;
            if (!StandsOn(target, target.startType, x, y) && !StandsOn(target, target.endType, x, y))
                continue;
            // Once the block is a special, later entries of its cell no longer qualify.
            switch (RulesServices::Random().Range(0, 3)) {
                case 2:
                    target.MakeLineBombBlock(x, y);
                    break;
                case 1:
                    target.MakeSquareBombBlock(x, y);
                    break;
                default:
                    target.MakeColorBlock(x, y);
                    break;
            }
            // Only noted here: taking the cell out of the lists now would disturb the vectors both
            // loops are walking.
            turned.push_back(cell);
        }
    }
    // Set after the first pass even if no swapped block was listed, so later cascade steps of the
    // same move skip this hook.
    target.custom1handled = true;
    for (const Cell& cell : turned) target.RemoveFromExplodables(blocks, cell[0], cell[1]);
}

void CustomRules::NewBlockCreated(BlockData& target, Grid& grid) {
    if (grid.ruleSet != kSquareBombs) return;
    PlatformRandom& random = RulesServices::Random();
    // A roll of 0.02 makes a bomb, 0.03 or more leaves the block plain. The owner is drawn only
    // after a successful roll.
    if (random.RangeFloat(0.0f, 1.0f) >= kRefillSquareBombChance) return;
    target.specialType = kSpecialSquareBomb;
    target.blockOwner = random.Range(1, 3);
}

void CustomRules::SquareTargetsAddAfter(int32_t x, int32_t y, std::vector<Cell>& oldTargets,
                                        const Grid& grid) {
    if (grid.ruleSet != kSquareBombs) return;
    // The wide square already contains the 3 x 3 one, so the list is rebuilt rather than extended,
    // which would enter cells twice. On a 9 x 9 board, a bomb at [4, 4] gets 25 cells and one at
    // [0, 0] gets 9.
    oldTargets.clear();
    for (int32_t i = x - kWideSquareReach; i <= x + kWideSquareReach; ++i)
        for (int32_t j = y - kWideSquareReach; j <= y + kWideSquareReach; ++j)
            if (Grid::IsCoordinatesInBounds(i, j)) oldTargets.push_back({i, j});
}

void CustomRules::TileExplodAftermath(int32_t x, int32_t y, Grid& target) {
    if (target.ruleSet != kLockedTiles || !Grid::IsCoordinatesInBounds(x, y)) return;
    // Stores the plain player code, 1 or 2, instead of the fresh code 3 or 4 that a tile coloured
    // this step carries.
    target.Tile(x, y) = target.turn == 1 ? 1 : 2;
}

void CustomRules::CreatingOfflineGame(Grid& target) {
    if (target.ruleSet != kStartPosition) return;
    const std::string position = LevelData(target, "start position");
    if (position.empty()) return;
    // A missing loader is treated like a refused text: the failure is logged and play goes on from
    // the normal start.
    if (!gLoader || !gLoader->LoadStringGame(position)) {
        RulesServices::Log().LogError("The start position of level " + std::to_string(target.adventureIndex) +
                                      " could not be loaded; it plays from the normal start");
    }
}

bool CustomRules::LevelStartTiles(Grid& target) {
    if (target.ruleSet != kStartLayout || target.tutorial || target.adventureIndex < 0) return false;
    const std::string data = LevelData(target, "start layout");
    if (data.empty()) return false;
    const TileLayout layout = TileFormats::GetGridFromString(SplitText(data, kLayoutRowSeparator));
    if (layout.width != Grid::width || layout.height != Grid::heigth) {
        RulesServices::Log().LogError("The start layout of level " + std::to_string(target.adventureIndex) +
                                      " is " + std::to_string(layout.width) + " x " +
                                      std::to_string(layout.height) + ", the board " +
                                      std::to_string(Grid::width) + " x " + std::to_string(Grid::heigth) +
                                      "; the cells outside it stay grey");
    }
    // Greying the whole board first gives cells outside the layout a defined value. A layout 7
    // wide on a board 9 wide leaves columns 7 and 8 grey, and a larger layout is cropped by the
    // std::min bounds below.
    std::fill(target.tileTypes.begin(), target.tileTypes.end(), kTileGrey);
    for (int32_t x = 0; x < std::min(Grid::width, layout.width); ++x)
        for (int32_t y = 0; y < std::min(Grid::heigth, layout.height); ++y)
            target.Tile(x, y) = layout.At(x, y);
    return true;
}

// Looks at the rule set alone, so the computer also passes when LevelStartTiles found no layout
// and returned false.
bool CustomRules::ComputerSkipsTurns(const Grid& grid) {
    return grid.ruleSet == kStartLayout;
}

}  // namespace turfswap
