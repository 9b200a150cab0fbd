// The scripted tutorial as data, from the text of assets/levels/tutorial.json: for
// each of its three boards the starting block colours and tile owners of the
// 5 x 3 board and the colours of the blocks that drop in, in the order they
// are made; the text keys of the instruction lines in the order they are
// shown, of the two hint lines, and of the tips. Reading checks every entry
// and reports each problem with the file and the entry
// ("boards[1].blocks[3][2]: ..."); a file with any problem is refused whole,
// so the tutorial never plays a board that is only half there.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace turfswap {

// One tutorial board, indexed [x][y]: x the column 0..4, y the row 0..2 from the bottom.
struct TutorialBoard {
    static constexpr int32_t kWidth = 5;
    static constexpr int32_t kHeight = 3;
    using Cells = std::array<std::array<int32_t, kHeight>, kWidth>;

    Cells blocks{};               // block colours 1..5
    Cells tiles{};                // tile owners: 0 grey, 1 player 1, 2 player 2
    std::vector<int32_t> spawns;  // colours 1..5 of the blocks that drop in, in order
};

struct TutorialData {
    static constexpr size_t kBoards = 3;
    static constexpr size_t kSpawns = 18;
    static constexpr int32_t kColors = 5;

    std::vector<TutorialBoard> boards;  // kBoards of them
    std::vector<std::string> lines;     // text keys of the instruction lines, in order
    std::string greysHint;              // text key of the hint next to the grey tiles left
    std::string targetHint;             // text key of the hint next to the win target
    std::vector<std::string> tips;      // text keys of the tip lines

    // Every text key the tutorial shows, for the check against the text table.
    std::vector<std::string> TextKeys() const;

    // Reads the tutorial from its text. Every problem is appended to problems as
    // "file: entry: message"; the result is only meant to be used when none was found.
    static TutorialData Read(std::string_view text, const std::string& file,
                             std::vector<std::string>& problems);
};

}  // namespace turfswap
