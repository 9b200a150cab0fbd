// The leaderboard's rows without the screen: the window in board order with
// alternating backgrounds and the own row marked, the top three with their
// backgrounds and trophies, the place of every row under its parent, and the
// avatar read as a character number from the catalogue.
#include "meta/LeaderBoardRows.h"

#include <gtest/gtest.h>

namespace turfswap::test {
namespace {

// The height of one row. The expected positions are written out from it, such as -60 for the first
// row: -4 - 56.
constexpr float kRow = 56;
// Valid avatar numbers are therefore 0 to 7.
constexpr int32_t kCharacters = 8;

// Places count from 0 and everything else is derived from them: place 36 gives "P36", avatar "4"
// (36 % 8) and a score of 2000 - 360 = 1640.
std::vector<LeaderboardEntry> Entries(int first, int count) {
    std::vector<LeaderboardEntry> entries;
    for (int p = first; p < first + count; ++p)
        entries.push_back({"P" + std::to_string(p), "id" + std::to_string(p), p,
                           std::to_string(p % kCharacters), 2000 - 10 * p});
    return entries;
}

TEST(LeaderBoardRows, TheWindowGoesInBoardOrderWithTheOwnRowMarked) {
    // A window from place 36 to 55, the player at 50 (row 14).
    const auto rows = LeaderBoardRows::Around(Entries(36, 20), 14, kCharacters, kRow);
    // Stops the test on a short result, since the cases below index rows up to 19.
    ASSERT_EQ(rows.size(), 20u);
    struct Case {
        std::size_t row;
        std::string order, rank;
        int32_t bg;
        float y;
        bool own;
    };
    // The shown order is the place plus one, so row 0 at place 36 reads "37". Backgrounds
    // alternate by row number, 0 for even and 1 for odd; row 14 would have 0 but takes the own
    // background instead. Each y is -4 - (row + 1) * 56, so row 1 is at -116.
    for (const Case& c : {Case{0, "37", "1640", 0, -60, false}, Case{1, "38", "1630", 1, -116, false},
                          Case{13, "50", "1510", 1, -4 - 14 * kRow, false},
                          Case{14, "51", "1500", LeaderBoardRows::kOwnBg, -4 - 15 * kRow, true},
                          Case{15, "52", "1490", 1, -4 - 16 * kRow, false},
                          Case{19, "56", "1450", 1, -4 - 20 * kRow, false}}) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        const BoardRow& r = rows[c.row];
        EXPECT_EQ(r.order, c.order);
        EXPECT_EQ(r.rank, c.rank);
        EXPECT_EQ(r.bg, c.bg);
        EXPECT_FLOAT_EQ(r.x, -2);
        EXPECT_FLOAT_EQ(r.y, c.y);
        EXPECT_EQ(r.own, c.own);
        EXPECT_EQ(r.trophy, -1) << "the number shows";
    }
    // 20 rows of 56 plus 6 make 1126.
    EXPECT_FLOAT_EQ(LeaderBoardRows::ContentHeight(rows.size(), kRow), 20 * kRow + 6);
    // Rows follow one another with no gap and no overlap.
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_FLOAT_EQ(rows[i - 1].y - rows[i].y, kRow);
}

TEST(LeaderBoardRows, AWindowWithoutThePlayerMarksNoRow) {
    // With no own row given, neither the mark nor its background may appear; an empty board gives
    // no rows at all.
    for (const BoardRow& r : LeaderBoardRows::Around(Entries(79, 20), std::nullopt, kCharacters, kRow)) {
        EXPECT_FALSE(r.own);
        EXPECT_NE(r.bg, LeaderBoardRows::kOwnBg);
    }
    EXPECT_TRUE(LeaderBoardRows::Around({}, std::nullopt, kCharacters, kRow).empty());
}

TEST(LeaderBoardRows, TheTopThreeHaveTheirBackgroundsAndTrophies) {
    const auto top = LeaderBoardRows::Top(Entries(0, 5), kCharacters, kRow);
    ASSERT_EQ(top.size(), 3u) << "three of a longer reply";
    // Background and trophy both follow the index, and the rows are placed as in the window: -60,
    // -116, -172.
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(top[i].bg, LeaderBoardRows::kTopBg + i);
        EXPECT_EQ(top[i].trophy, i);
        EXPECT_EQ(top[i].name, "P" + std::to_string(i));
        EXPECT_FLOAT_EQ(top[i].y, -4 - kRow * static_cast<float>(i + 1));
    }
    EXPECT_EQ(LeaderBoardRows::Top(Entries(0, 2), kCharacters, kRow).size(), 2u) << "as many as there are";
    // The height takes no row count and is that of three rows, 3 * 56 + 8 = 176, even for a
    // shorter reply.
    EXPECT_FLOAT_EQ(LeaderBoardRows::TopHeight(kRow), 3 * kRow + 8);
}

TEST(LeaderBoardRows, TheAvatarIsACharacterOfTheCatalogue) {
    struct Case {
        std::string avatar;
        int32_t shown;  // -1: the icon stays
        std::optional<std::string> error;
    };
    // Empty and negative text both show character 0 without an error. 8 is the first number past
    // the end, and 4000000000, too large for 32 signed bits, is reported as 8 too. Text that is
    // not wholly a number is quoted as it came.
    for (const Case& c : {Case{"", 0, {}}, Case{"0", 0, {}}, Case{"5", 5, {}}, Case{"7", 7, {}},
                          Case{"-3", 0, {}}, Case{"8", -1, "Avatar error 8"},
                          Case{"4000000000", -1, "Avatar error 8"}, Case{"2x", -1, "Avatar error 2x"},
                          Case{"https://example.org/a.png", -1, "Avatar error https://example.org/a.png"}}) {
        SCOPED_TRACE("avatar \"" + c.avatar + "\"");
        const BoardRow r = LeaderBoardRows::CreatePlayerItem({"Wren", "id", 4, c.avatar, 1234}, 4, 0, false,
                                                             kCharacters, kRow);
        EXPECT_EQ(r.avatar, c.shown);
        // An empty optional equals only another empty one, so the valid avatars must leave no
        // error behind.
        EXPECT_EQ(r.avatarError, c.error);
    }
}

TEST(LeaderBoardRows, ThePlayersLines) {
    EXPECT_EQ(LeaderBoardRows::TrophyInfo(1234), "Trophys: 1234");
    // Takes the place counted from 0 and shows it counted from 1, as the rows do.
    EXPECT_EQ(LeaderBoardRows::OrderInfo(0), "Rank: 1");
    EXPECT_EQ(LeaderBoardRows::OrderInfo(49), "Rank: 50");
}

}  // namespace
}  // namespace turfswap::test
