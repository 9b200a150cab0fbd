// The fill of a tile that a player has just coloured: a copy of the tile
// sprite over it in the player's colour, which grows from the tile's centre
// (the tile was grey) or wipes in from the side of a neighbour that already
// shows the same player's colour. It fills during the second half of the
// transition that shows the step; the board view removes it when the
// transition ends, by when the tile itself shows the colour.
#pragma once

#include "platform/engine/Math.h"

#include <cstdint>

namespace turfswap {

class SceneObject;
class SpriteRenderer;

class TileOverlay {
public:
    // Kinds: wipes from the neighbour above, right, below and left, and the centre fill.
    static constexpr int32_t kFromAbove = 0;
    static constexpr int32_t kFromRight = 1;
    static constexpr int32_t kFromBelow = 2;
    static constexpr int32_t kFromLeft = 3;
    static constexpr int32_t kCentre = 4;

    // Sets up the overlay object (a child of its tile) to cover a square of
    // 2 x tileHalf in the tile's units, and shows it at progress 0.
    TileOverlay(SceneObject& object, int32_t kind, Color color, float tileHalf);

    // Shows the overlay at progress t in 0..1.
    void Show(float t);
    SceneObject& Object() const { return *object_; }
    int32_t Kind() const { return kind_; }

private:
    SceneObject* object_;
    SpriteRenderer* sprite_;
    int32_t kind_;
    Color color_;
    Vec2 fullScale_;
    Vec2 direction_;  // from the neighbour into the tile
    Vec2 start_;
    float tileHalf_;
};

}  // namespace turfswap
