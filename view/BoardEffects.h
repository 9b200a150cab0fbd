// The short-lived effects the board asks for while a move plays: the pieces
// of an exploding block, the blasts of line and square bombs, the laser of a
// colour block, the flyers that carry blocks and tiles to the counters, the
// sparks of a rigged block and the screen shake. The board view calls them at
// the moments the move reaches; an effects layer implements them. The
// defaults do nothing, so the board plays without any effect at all.
#pragma once

#include "platform/engine/Math.h"

#include <cstdint>
#include <string>

namespace turfswap {

class BlockVisual;

class BoardEffects {
public:
    // Flyer kinds: an exploded block, a grey tile, a tile of player 1, a tile of player 2.
    static constexpr int32_t kBlockFlyer = 0;
    static constexpr int32_t kGreyTileFlyer = 1;
    static constexpr int32_t kPlayer1TileFlyer = 2;
    static constexpr int32_t kPlayer2TileFlyer = 3;

    virtual ~BoardEffects() = default;
    // The block bursts into pieces showing `sprite`; they fly into `target`, the
    // special the combo formed, when there is one. `special`: a special went off.
    virtual void SpawnExplosion(const BlockVisual& block, const std::string& sprite, BlockVisual* target,
                                bool special) {
        (void)block, (void)sprite, (void)target, (void)special;
    }
    // A line bomb's blast through a world position (direction 0 along the row, 1 along the column).
    virtual void SpawnBlaster(Vec2 position, int32_t direction) { (void)position, (void)direction; }
    // A square bomb's blast at a world position.
    virtual void SpawnSquareExplosion(Vec2 position) { (void)position; }
    // A colour block's laser from a world position to every block of the colour.
    virtual void SpawnFiveLaser(Vec2 position, int32_t color) { (void)position, (void)color; }
    // A flyer of a kind above from the block to its counter, showing `sprite` for a block.
    virtual void SpawnFlyer(const BlockVisual& block, const std::string& sprite, int32_t kind) {
        (void)block, (void)sprite, (void)kind;
    }
    // A spark on a block rigged to explode.
    virtual void Lightning(BlockVisual& block) { (void)block; }
    // Shakes the screen by a number of steps (0: no shake).
    virtual void Shake(int32_t magnitude) { (void)magnitude; }
    // The view is cleared: every effect still on screen goes at once.
    virtual void Clear() {}
};

}  // namespace turfswap
