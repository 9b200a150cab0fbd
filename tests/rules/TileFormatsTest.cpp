/*
 * Follows start layouts from text to a board. InitAndLoad splits the text into blocks of seven
 * rows and files each under its advantage, player 1's tiles minus player 2's. GetGrid picks one
 * from the slot through PlatformRandom and turns it round for a negative advantage, and SetUpBoard
 * takes its tiles from there through the wired services. FixedRandom makes the pick predictable,
 * so the tests can name exact cells.
 */
#include "app/turfswap/SceneWiring.h"
#include "rules/Grid.h"
#include "rules/RandomGenerator.h"
#include "rules/Services.h"
#include "rules/TileFormats.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace turfswap {
namespace {

// Answers a fixed index for the layout pick.
class FixedRandom final : public PlatformRandom {
public:
    void InitState(int32_t) override {}
    int32_t Range(int32_t minInclusive, int32_t maxExclusive) override {
        // The cap keeps pick inside a range that is shorter than it; with pick at 0 the first
        // layout of a slot is chosen.
        return std::min(minInclusive + pick, maxExclusive - 1);
    }
    float RangeFloat(float minInclusive, float) override { return minInclusive; }
    int32_t pick = 0;
};

// Seven rows of seven characters, each with its line end, make 56 characters. Tests cut this text
// by position: substr(8) removes the top row and substr(0, 55) the last line end.
std::string Block7(const std::string& bottomRow) {
    return ".......\n.......\n.......\n.......\n.......\n.......\n" + bottomRow + "\n";
}

TEST(TileFormats, RowCharacters) {
    // Rows come top first while y counts from the bottom, so the first string is y = 1. The x
    // counts for neither player: two tiles each give an advantage of 0.
    const TileLayout layout = TileFormats::GetGridFromString(std::vector<std::string>{"+..-...", "x+-...."});
    ASSERT_EQ(layout.width, 7);
    ASSERT_EQ(layout.height, 2);
    const std::vector<int32_t> top{1, 0, 0, 2, 0, 0, 0};
    for (int32_t x = 0; x < 7; ++x) EXPECT_EQ(layout.At(x, 1), top[static_cast<size_t>(x)]);
    EXPECT_EQ(layout.At(1, 0), 1);
    EXPECT_EQ(layout.At(2, 0), 2);
    EXPECT_EQ(TileFormats::CountAdvantage(layout), 0);
}

TEST(TileFormats, FilingAndDroppedBlocks) {
    TileFormats layouts;
    const std::string text = "/ a comment\n" + Block7("+++....") + "\n" +  // advantage 3, filed
                             ".......\n" + Block7("+......") + "\n" +      // 8 lines: dropped
                             Block7("++-....").substr(8) + "\n" +          // 6 lines: dropped
                             Block7("+......").substr(0, 55);              // no line end after: lost
    const auto problems = layouts.InitAndLoad(text);
    EXPECT_EQ(layouts.patterns[0][3].size(), 1u);
    // The three dropped blocks each have an advantage of 1, so this one empty slot shows that none
    // of them was filed.
    EXPECT_TRUE(layouts.patterns[0][1].empty());
    EXPECT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems.front().line, 10);
    EXPECT_EQ(layouts.patterns.size(), 3u);
    EXPECT_TRUE(layouts.patterns[1][0].empty() && layouts.patterns[2][19].empty());
}

TEST(TileFormats, NegativeAdvantageTurnsTheLayoutForPlayer2) {
    TileFormats layouts;
    layouts.InitAndLoad(Block7("+++...-") + "\n" + Block7("++++...") + "\n");
    FixedRandom random;
    // The stored layout has three tiles against one, an advantage of 2. For -2 it is turned by
    // half a circle and the players change places, so (0, 0) goes to (6, 6) and (6, 0) to (0, 6).
    const TileLayout flipped = layouts.GetGrid(-2, 7, random);
    EXPECT_EQ(TileFormats::CountAdvantage(flipped), -2);
    EXPECT_EQ(flipped.At(6, 6), 2);  // bottom-left player 1 tile becomes top-right player 2 tile
    EXPECT_EQ(flipped.At(0, 6), 1);
    EXPECT_EQ(TileFormats::CountAdvantage(layouts.GetGrid(4, 7, random)), 4);
    // Slot 2 does hold a layout, but it is for a board of 7; other sizes start all grey.
    for (int32_t size : {6, 8, 9}) {
        const TileLayout grey = layouts.GetGrid(2, size, random);
        EXPECT_EQ(grey.width, size);
        EXPECT_EQ(std::count(grey.tiles.begin(), grey.tiles.end(), 0), size * size);
    }
    // A slot with no layout gives an all-grey board instead of failing.
    EXPECT_EQ(TileFormats::CountAdvantage(layouts.GetGrid(7, 7, random)), 0);
    EXPECT_EQ(layouts.patterns[0][2].front().At(0, 0), 1);  // the stored layout is unchanged
}

TEST(TileFormats, HorizontalFlipMirrorsAndSwapsPlayers) {
    const TileLayout layout = TileFormats::GetGridFromString(std::vector<std::string>{"+..", "..-"});
    const TileLayout mirrored = TileFormats::HorizontalFlip(layout);
    // Only the columns are mirrored here, x to 2 - x, and the rows stay, unlike the half turn of
    // GetGrid.
    EXPECT_EQ(mirrored.At(2, 1), 2);
    EXPECT_EQ(mirrored.At(0, 0), 1);
    // PrintGrid writes one line per column, bottom cell first: column 0 is grey below player 1,
    // hence "01".
    EXPECT_EQ(TileFormats::PrintGrid(layout), "01\n00\n20");
}

TEST(TileFormats, GameLayoutFileCoversEveryAdvantage) {
    std::ifstream in(TURFSWAP_LAYOUT_FILE, std::ios::binary);
    ASSERT_TRUE(in) << TURFSWAP_LAYOUT_FILE;
    std::ostringstream text;
    text << in.rdbuf();
    TileFormats layouts;
    const auto problems = layouts.InitAndLoad(text.str());
    for (const auto& problem : problems) ADD_FAILURE() << "line " << problem.line << ": " << problem.message;
    EXPECT_GE(layouts.patterns[0][0].size(), 2u);
    // Negative advantages reuse these slots turned round, so 0 to 10 also covers -10 to -1. An
    // empty slot would quietly give an all-grey start.
    for (int32_t advantage = 0; advantage <= 10; ++advantage) {
        ASSERT_FALSE(layouts.patterns[0][static_cast<size_t>(advantage)].empty()) << advantage;
        for (const TileLayout& layout : layouts.patterns[0][static_cast<size_t>(advantage)]) {
            EXPECT_EQ(layout.width, 7);
            EXPECT_EQ(layout.height, 7);
        }
    }
}

TEST(TileFormats, SevenBoardStartsFromALayout) {
    {
        RandomGenerator generator;
        Grid board;
        TileFormats layouts;
        layouts.InitAndLoad(Block7("+++++..") + "\n");
        FixedRandom random;
        // The wiring holds pointers to the objects above; declared last, it is destroyed before
        // them.
        SceneWiring wiring(
            {.board = &board, .generator = &generator, .layouts = &layouts, .random = &random});
        board.SetUpBoard(7, 12345, -5);
        // Five player 1 tiles turned round become five of player 2, and 49 - 5 leaves 44 grey.
        EXPECT_EQ(board.GetRealTileCount(), (TileCount{0, 5, 44}));
    }
    // SetUpBoard changed the size for every Grid, so the default goes back for the tests that
    // follow.
    Grid::width = Grid::heigth = Grid::kDefaultSize;
}

}  // namespace
}  // namespace turfswap
