#include "CustomRules.h"

#include "Grid.h"

namespace turfswap {

int32_t CustomRules::GetStartColorCount(const Grid&) {
    return kColorCount;
}

void CustomRules::TurnChanged(Grid& target) {
    target.custom1handled = false;
}

void CustomRules::BlocksAboutToBeExploded(ExplodeLists&, Grid&) {}

void CustomRules::NewBlockCreated(BlockData&, Grid&) {}

void CustomRules::SquareTargetsAddAfter(int32_t, int32_t, std::vector<Cell>&, const Grid&) {}

void CustomRules::TileExplodAftermath(int32_t, int32_t, Grid&) {}

bool CustomRules::LevelStartTiles(Grid&) {
    return false;
}

void CustomRules::CreatingOfflineGame(Grid&) {}

}  // namespace turfswap
