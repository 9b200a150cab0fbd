// The block standing on one board cell: its colour, an optional special
// power and its owner, and the flags the board view reads to animate it.
// Written and read as an eight-number text inside saved games.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace turfswap {

// Block colour codes: 0 is an empty cell, 1..5 the colours.
inline constexpr int32_t kEmptyColor = 0;
inline constexpr int32_t kColorCount = 5;
// Special codes.
inline constexpr int32_t kSpecialNone = 0;
inline constexpr int32_t kSpecialColorBlock = 1;
inline constexpr int32_t kSpecialSquareBomb = 2;
inline constexpr int32_t kSpecialLineBomb = 3;

struct BlockData {
    int32_t colorType = 0;           // colour code, 0 = empty
    int32_t specialType = 0;         // special code, 0 = plain block
    int32_t blockOwner = 0;          // player who formed the special (read only when specialType > 0)
    int32_t id = 0;                  // identity the view follows: y + height * x of the cell it was made on
    bool riggedToExplode = false;    // explode in the next cascade step even without a combo
    bool helperShake = false;        // view flag; the rules only clear it
    bool isHorizontal = false;       // line bomb clears its row (true) or its column
    int32_t positionX = 0;           // current column
    int32_t positionY = 0;           // current row
    int32_t fallAmount = 0;          // refilled block: how far it drops in (view flag)
    bool exploded = false;           // exploded in the current cascade step
    bool flyer = false;              // removed by the late-game colour sweep (view flag)
    bool tileFlyer = false;          // the tile under it was grey when it exploded (view flag)
    bool tileFlyer1 = false;         // its explosion coloured a tile for the local player (view flag)
    bool tileFlyer2 = false;         // its explosion coloured a tile for the other player (view flag)
    int32_t specialExploded = 0;     // special code it had when it exploded; 0 if it did not fire
    bool movedBlock = false;         // one of the two blocks swapped by the current move
    bool explodedBySpecial = false;  // exploded through a stand-alone explosion
    const BlockData* formedSpecial = nullptr;  // view flag: the block this combo cell turned into a special

    // The cell holds no block.
    bool IsEmpty() const { return colorType == kEmptyColor; }
    // Draws a colour 1..colorCount from the shared generator and drops the special.
    void Randomize(int32_t colorCount, int32_t fallDist);
    // Clears the per-step view flags.
    void ResetVisualHelpers() {
        fallAmount = 0;
        exploded = helperShake = movedBlock = explodedBySpecial = false;
        specialExploded = 0;
        formedSpecial = nullptr;
    }
    // Copies every field of target into this record except the view's helperShake.
    void CopyData(const BlockData& target) {
        const bool shake = helperShake;
        *this = target;
        helperShake = shake;
    }
    // Eight comma-separated decimal numbers.
    std::string GetAsString() const;
    // Reads the eight-number text; a short text or a bad number leaves the cell as it was.
    void SetUpFromString(std::string_view text);
    // Writes the main fields to the debug log.
    void PrintStatus() const;
};

}  // namespace turfswap
