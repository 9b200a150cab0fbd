// Damaged saved-game texts made from a whole one, each with a piece of the
// message the strict reader gives for it. The reader's own tests and the
// saved-game loader's tests run through the same list.
#pragma once

#include "rules/TextParse.h"

#include <string>
#include <string_view>
#include <vector>

namespace turfswap::test {

// The text with one of its parts (or one entry of a part) replaced; "-" drops it, "+"
// (for an entry) repeats the last entry.
inline std::string Edited(std::string_view text, size_t part, std::string_view value, int entry = -1,
                          char sep = ';') {
    auto parts = SplitText(text, ':');
    std::vector<std::string> out(parts.begin(), parts.end());
    std::string& target = out[part];
    if (entry >= 0) {
        auto entries = SplitText(target, sep);
        std::vector<std::string> kept(entries.begin(), entries.end());
        if (value == "+")
            kept.push_back(kept.back());
        else if (value == "-")
            kept.erase(kept.begin() + entry);
        else
            kept[static_cast<size_t>(entry)] = value;
        target.clear();
        for (size_t i = 0; i < kept.size(); ++i) target += (i ? std::string(1, sep) : "") + kept[i];
    } else if (value == "-") {
        out.erase(out.begin() + static_cast<long>(part));
    } else {
        target = value;
    }
    std::string joined;
    for (size_t i = 0; i < out.size(); ++i) joined += (i ? ":" : "") + out[i];
    return joined;
}

struct DamagedSavedGame {
    const char* damage;
    std::string text;
    const char* message;
};

// The damaged forms of `whole`, the saved game of a 3 x 3 board.
inline std::vector<DamagedSavedGame> DamagedSavedGames(const std::string& whole) {
    return {
        {"nothing", "", "1 parts, not 5"},
        {"no tiles", Edited(whole, 4, "-"), "4 parts, not 5"},
        {"a sixth part", whole + ":0", "6 parts, not 5"},
        {"turn 3", Edited(whole, 0, "3"), "turn '3'"},
        {"turn in words", Edited(whole, 0, "one"), "turn 'one'"},
        {"win target with a letter", Edited(whole, 1, "9x"), "win target '9x'"},
        {"negative win target", Edited(whole, 1, "-4"), "win target '-4'"},
        {"no comma after the roll count", Edited(whole, 2, "5,6,7"), "generator state"},
        {"two generator numbers", Edited(whole, 2, "5,6,"), "generator state"},
        {"negative base seed", Edited(whole, 2, "5,-6,7,"), "generator state"},
        {"roll count past 32 bits", Edited(whole, 2, "5,6,99999999999,"), "generator state"},
        {"eight cells", Edited(whole, 3, "-", 8), "8 cells for a board of 9"},
        {"ten cells", Edited(whole, 3, "+", 8), "10 cells for a board of 9"},
        {"cell of seven numbers", Edited(whole, 3, "1,0,0,4,0,0,1", 4),
         "cell 4 '1,0,0,4,0,0,1' is not eight"},
        {"cell of nine numbers", Edited(whole, 3, "1,0,0,4,0,0,1,1,0", 4), "is not eight numbers"},
        {"cell with a letter", Edited(whole, 3, "1,0,0,4,0,0,1,x", 4), "bad number"},
        {"colour 6", Edited(whole, 3, "6,0,0,4,0,0,1,1", 4), "colour outside 0..5"},
        {"special 4", Edited(whole, 3, "1,4,1,4,0,0,1,1", 4), "special outside 0..3"},
        {"owner 3", Edited(whole, 3, "1,2,3,4,0,0,1,1", 4), "owner outside 0..2"},
        {"flag 2", Edited(whole, 3, "1,0,0,4,2,0,1,1", 4), "flag that is not 0 or 1"},
        {"id past the board", Edited(whole, 3, "1,0,0,9,0,0,1,1", 4), "id outside 0..8"},
        {"column past the board", Edited(whole, 3, "1,0,0,4,0,0,3,1", 4), "off the board"},
        {"eight tiles", Edited(whole, 4, "-", 8, ','), "8 tiles for a board of 9"},
        {"tile 5", Edited(whole, 4, "5", 2, ','), "tile 2 '5'"},
        {"tile -1", Edited(whole, 4, "-1", 2, ','), "tile 2 '-1'"},
        {"blank tile", Edited(whole, 4, "", 2, ','), "tile 2 ''"},
    };
}

}  // namespace turfswap::test
