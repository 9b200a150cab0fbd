/*
 * Supplies filler opponents from five fixed players held in memory, one drawn for each call.
 */
#include "meta/FillerPool.h"

#include "rules/Services.h"

namespace turfswap {

StandInFillerPool::StandInFillerPool(PlatformRandom& random)
    : random_(random),
      players_{{"Pebble", 1180, "0", ""},
               {"Marlow", 1215, "1", ""},
               {"Juniper", 1240, "2", ""},
               {"Tamsin", 1195, "3", ""},
               {"Rook", 1260, "4", ""}} {}

PlayerData StandInFillerPool::RandomOther() {
    // The pick relies on Range excluding its upper bound, here 5, one past the last index.
    return players_[static_cast<size_t>(random_.Range(0, static_cast<int32_t>(players_.size())))];
}

}  // namespace turfswap
