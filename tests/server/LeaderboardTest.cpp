/*
 * Checks that a leaderboard ranks accounts from position 0, highest rating first, and cuts the
 * right slices from that order. One test asks for windows around accounts whose ranks are known
 * from how the board was filled; the other changes a rating and reads the positions back.
 */
#include "server/LeaderboardTree.h"

#include <gtest/gtest.h>

using turfswap::server::Leaderboard;
using turfswap::server::LeaderboardTree;

namespace {
// Accounts 0..n-1 with ratings n-1..0: account i ranks at position i.
void Fill(Leaderboard& b, int n) {
    // For n = 300, account 0 gets 1299 and account 299 gets 1000; no two ratings are equal, so tie
    // order plays no part.
    for (int i = 0; i < n; ++i) b.Set(i, 1000 + (n - 1 - i));
}
std::vector<std::int64_t> Positions(const std::vector<Leaderboard::Entry>& entries) {
    std::vector<std::int64_t> out;
    for (const auto& e : entries) out.push_back(e.position);
    return out;
}
}  // namespace

TEST(Leaderboard, AroundWindowCentresThePlayerAndStopsAtTheEnds) {
    LeaderboardTree b;
    Fill(b, 300);
    struct Case {
        std::int64_t account, count, first, last;
    };
    // Near an end the window shifts instead of shrinking: account 2 still gets 99 entries, 0 to
    // 98, not 0 to 51.
    const Case cases[] = {
        {150, 99, 101, 199},  // 49 above, 49 below
        {2, 99, 0, 98},       // near the top the window starts at 0
        {299, 99, 201, 299},  // near the bottom it ends at the last
        {10, 1, 10, 10},
    };
    for (const auto& c : cases) {
        auto w = b.Around(c.account, c.count);
        ASSERT_EQ(static_cast<std::int64_t>(w.size()), c.last - c.first + 1) << c.account;
        EXPECT_EQ(w.front().position, c.first) << c.account;
        EXPECT_EQ(w.back().position, c.last) << c.account;
        for (std::size_t i = 0; i < w.size(); ++i) EXPECT_EQ(w[i].account, w[i].position);
    }
    EXPECT_TRUE(b.Around(999, 99).empty()) << "unranked account";
    LeaderboardTree small;
    Fill(small, 5);
    EXPECT_EQ(Positions(small.Around(4, 99)), (std::vector<std::int64_t>{0, 1, 2, 3, 4}));
}

TEST(Leaderboard, RatingChangesMoveThePlayerAndTiesKeepAccountOrder) {
    LeaderboardTree b;
    b.Set(5, 1200);
    b.Set(3, 1200);
    b.Set(9, 1300);
    EXPECT_EQ(b.Position(9), 0);
    EXPECT_EQ(b.Position(3), 1) << "equal ratings: older account first";
    EXPECT_EQ(b.Position(5), 2);
    // Setting a ranked account again moves it: 5 goes from position 2 to 0, 9 and 3 each drop one
    // place, and the size stays 3.
    b.Set(5, 1400);
    EXPECT_EQ(b.Position(5), 0);
    EXPECT_EQ(b.Position(3), 2);
    EXPECT_EQ(b.Size(), 3);
    auto top = b.Range(0, 2);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].account, 5);
    EXPECT_EQ(top[0].value, 1400);
    EXPECT_EQ(top[1].account, 9);
    EXPECT_TRUE(b.Range(3, 5).empty());
    // Account 4 was never set, so it has no position, which differs from 0, the top rank.
    EXPECT_FALSE(b.Position(4));
}
