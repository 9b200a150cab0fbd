// How the board looks and paces itself, as the match screen's data gives it
// on the board's object under the "board" key: the tile colours per tile
// code, the tile sprite, the block sprites (one per colour, the specials of
// the local player's set and of the opponent's set, the glows), the glow
// colours, the block curves, the pause before each step of a move and the
// speed of the block pieces. Read strictly: a missing entry, a wrong count or
// an image that is not in the art folder fails with the file and the entry.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Curve.h"
#include "platform/engine/Registration.h"

#include <array>
#include <string>
#include <vector>

namespace turfswap {

class ComponentRegistry;

// One player's set of special sprites.
struct SpecialSprites {
    std::array<std::string, 5> colorBomb;   // per block colour
    std::array<std::string, 5> squareBomb;  // per block colour
    std::array<std::string, 10> lineBomb;   // per colour: vertical lines first, then horizontal
    std::array<std::string, 4> glow;        // colour block, square bomb, vertical line, horizontal line
};

// The curves of a block's motion and of the effects it starts.
struct BlockCurves {
    Curve dropCurve;          // progress of a fall
    Curve dropSqueezeXCurve;  // width of a falling block
    Curve dropSqueezeYCurve;  // height of a falling block
    Curve spawnCurve;         // size during the opening pop-in
    Curve bumbCurve;          // size of a hinted block over time
    Curve explodeSizeCurve;   // size of the pieces of an exploding block
    Curve swingCurve;         // turn of a flyer
    Curve flySizeCurve;       // size of a flyer
};

class BoardLook : public Component {
public:
    // Index of the tile colours: 0 grey, 1 player 1, 2 player 2.
    static constexpr size_t kTileColorCount = 3;

    std::vector<Color> teamColors;           // one per tile code
    std::string tileSprite;                  // the tile's image
    float explAnimSpeed = 1;                 // speed of the block pieces
    float extraWaitBetweenExpl = 0;          // pause before each transition, seconds
    float upOffset = 0;                      // vertical offset of the board before scaling
    std::array<Color, 2> glowColors;         // glow of the local player's specials, of the opponent's
    std::array<std::string, 5> typeSprites;  // per block colour
    SpecialSprites p1;                       // the local player's specials
    SpecialSprites p2;                       // the opponent's specials
    BlockCurves curves;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<BoardLook>(*this); }
};

// Adds the view's component kinds ("board") to a registry; the handles keep them.
std::vector<Registration> AddViewKinds(ComponentRegistry& components);

}  // namespace turfswap
