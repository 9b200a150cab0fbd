// How the board looks and paces itself, as the match screen's data gives it
// in the values of the board's object: the tile colours per tile code, the
// tile sprite, the block sprites (one per colour, the specials of the local
// player's set and of the opponent's set, the glows), the glow colours, the
// block curves, the pause before each step of a move and the speed of the
// block pieces. Read strictly: a missing entry, a wrong count or an image
// that is not in the art folder fails with the file and the entry.
#pragma once

#include <functional>
#include <optional>

#include "platform/core/Color.h"
#include "platform/engine/Curve.h"

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace turfswap {

class Scene;
class SceneLoader;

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
    Curve bumbCurve;          // size of a hinted block over time (played over and over)
    Curve explodeSizeCurve;   // size of the pieces of an exploding block
    Curve swingCurve;         // turn of a flyer
    Curve flySizeCurve;       // size of a flyer
};

class JsonReader;
// An image of the art folder, checked as a sprite's image is (DataError naming the entry).
std::string ArtImage(const JsonReader& r, const std::filesystem::path& artDir);
// The entry `key` of an object, which must be there.
JsonReader Needed(const JsonReader& r, const char* key);

struct BoardLook {
    // The match screen's file that places the board, and the board's path in the screen.
    static constexpr const char* kFile = "screens/match/board.json";
    static constexpr const char* kBoardPath = "World/BoardMask/Board";
    // Index of the tile colours: 0 grey, 1 player 1, 2 player 2.
    static constexpr size_t kTileColorCount = 3;

    std::vector<Color> teamColors;   // one per tile code
    std::string tileSprite;          // the tile's image
    float explAnimSpeed = 1;         // speed of the block pieces
    float extraWaitBetweenExpl = 0;  // pause before each transition, seconds
    float upOffset = 0;              // vertical offset of the board before scaling
    // The world height of the board's middle, whatever its size (unset: from upOffset alone), so
    // that the world objects made around the board (the turn's fade) fit every board.
    std::optional<float> middleY;
    std::array<Color, 2> glowColors;         // glow of the local player's specials, of the opponent's
    std::array<std::string, 5> typeSprites;  // per block colour
    SpecialSprites p1;                       // the local player's specials
    SpecialSprites p2;                       // the opponent's specials
    BlockCurves curves;

    // Reads the board's values; every image must be a file of artDir. Throws
    // DataError naming `file` and the entry below `entry`.
    static BoardLook Read(const nlohmann::json& values, const std::string& file, const std::string& entry,
                          const std::filesystem::path& artDir);
    // Loads the match screen below `assets` and reads its board's values and its
    // effects' (EffectLook): the data check of the board. Throws DataError with the
    // file and the entry.
    static void Check(const std::filesystem::path& assets);
    // Loads the match screen below `assets` as the data check reads it (every problem of the
    // rest of the screen is the screen check's) and hands it to `check` with its loader.
    static void CheckMatchScreen(const std::filesystem::path& assets,
                                 const std::function<void(Scene& screen, const SceneLoader& loader)>& check);
};

}  // namespace turfswap
