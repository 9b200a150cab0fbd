// The leaderboard in the shared Redis answers as the tree in memory does, on
// the same players, ties among them; a missing set is built once from
// storage, however many nodes find it missing, and keeps the changes made
// while it was missing.
#include "server/LeaderboardTree.h"
#include "server/RedisLink.h"
#include "server/SharedLeaderboard.h"
#include "tests/server/support/TestRedis.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace turfswap::test {
namespace {

using server::Leaderboard;
using server::LeaderboardTree;
using server::RedisLink;
using server::SharedLeaderboard;

using Ratings = std::vector<std::pair<std::int64_t, int>>;

SharedLeaderboard::Loader From(const Ratings& ratings) {
    return [&ratings](const auto& visit) {
        for (const auto& [row, elo] : ratings) visit(row, elo);
    };
}

void ExpectSame(const std::vector<Leaderboard::Entry>& tree, const std::vector<Leaderboard::Entry>& shared,
                const std::string& what) {
    ASSERT_EQ(tree.size(), shared.size()) << what;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        EXPECT_EQ(tree[i].account, shared[i].account) << what << " #" << i;
        EXPECT_EQ(tree[i].value, shared[i].value) << what << " #" << i;
        EXPECT_EQ(tree[i].position, shared[i].position) << what << " #" << i;
    }
}

TEST(SharedLeaderboard, AnswersAsTheTreeDoesWithTiesAndRatingChanges) {
    TURFSWAP_REQUIRE_REDIS(redis);
    RedisLink link(redis.address);
    // Rows with gaps, few distinct ratings (many ties), below zero and past the ranked span too.
    std::mt19937 rng(11);
    Ratings ratings;
    for (std::int64_t row = 1; ratings.size() < 1500; row += 1 + static_cast<std::int64_t>(rng() % 3))
        ratings.push_back({row, 990 + static_cast<int>(rng() % 20)});
    ratings.push_back({5000, -40});
    ratings.push_back({5001, Leaderboard::kValueSpan + 7});
    ratings.push_back({5002, Leaderboard::kValueSpan - 1});
    ratings.push_back({100000, 1000});
    LeaderboardTree tree;
    for (const auto& [row, elo] : ratings) tree.Set(row, elo);
    SharedLeaderboard shared(link, redis.prefix + "lb", From(ratings));
    // Later changes, also to ratings already held by others.
    for (int i = 0; i < 300; ++i) {
        const auto& [row, elo] = ratings[rng() % ratings.size()];
        const int to = i % 3 == 0 ? elo : 985 + static_cast<int>(rng() % 30);
        tree.Set(row, to);
        shared.Set(row, to);
    }
    for (std::int64_t notARow : {std::int64_t{-3}, Leaderboard::kAccountSpan}) {  // ranked by neither
        shared.Set(notARow, 1500);
        tree.Set(notARow, 1500);
    }

    ASSERT_EQ(tree.Size(), shared.Size());
    for (const auto& [row, elo] : ratings) ASSERT_EQ(tree.Position(row), shared.Position(row)) << row;
    EXPECT_FALSE(shared.Position(4)) << "never ranked";
    struct Window {
        std::int64_t start, count;
    };
    for (const Window w : {Window{0, 100}, Window{777, 99}, Window{tree.Size() - 3, 10},
                           Window{tree.Size(), 5}, Window{-1, 5}, Window{3, 0}})
        ExpectSame(tree.Range(w.start, w.count), shared.Range(w.start, w.count),
                   "range " + std::to_string(w.start) + "+" + std::to_string(w.count));
    for (std::int64_t count : {1, 2, 99, 100, 5000})
        for (std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{700}, ratings.size() - 1})
            ExpectSame(tree.Around(ratings[i].first, count), shared.Around(ratings[i].first, count),
                       "around " + std::to_string(ratings[i].first) + " x" + std::to_string(count));
    EXPECT_EQ(shared.Rebuilds(), 1) << "built once, at the first change, from storage";
}

TEST(SharedLeaderboard, TwoNodesFindingItMissingBuildItOnce) {
    TURFSWAP_REQUIRE_REDIS(redis);
    Ratings ratings;
    for (std::int64_t row = 1; row <= 3000; ++row) ratings.push_back({row, static_cast<int>(row % 50)});
    const std::string key = redis.prefix + "lb";
    std::atomic<int> loads{0};
    std::atomic<bool> bothAsking{false};
    // A slow storage: the other node asks while the first one is still reading it.
    auto slow = [&](const auto& visit) {
        ++loads;
        while (!bothAsking) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (const auto& [row, elo] : ratings) visit(row, elo);
    };
    for (int round = 0; round < 2; ++round) {  // a fresh Redis, then a flushed one
        RedisLink a(redis.address), b(redis.address);
        SharedLeaderboard first(a, key, slow), second(b, key, slow);
        loads = 0;
        bothAsking = false;
        std::optional<std::int64_t> atFirst, atSecond;
        std::thread one([&] { atFirst = first.Position(1); });
        std::thread two([&] {
            while (loads == 0) std::this_thread::yield();
            bothAsking = true;
            atSecond = second.Position(1);
        });
        one.join();
        two.join();
        EXPECT_EQ(loads, 1) << "round " << round;
        EXPECT_EQ(first.Rebuilds() + second.Rebuilds(), 1) << "round " << round;
        // Row 49 has the best rating; row 1 follows rows 49, 99, ... and ties before it.
        EXPECT_EQ(atFirst, atSecond);
        EXPECT_EQ(atFirst, 2880);
        EXPECT_EQ(second.Size(), 3000);
        a.Command({"DEL", key});
    }
    RedisLink link(redis.address);
    EXPECT_EQ(link.Command({"KEYS", key + ":*"}).elements.size(), 0u) << "no lock or build left behind";
}

TEST(SharedLeaderboard, ChangesWhileItIsMissingOutliveABuildFromOlderStorage) {
    TURFSWAP_REQUIRE_REDIS(redis);
    RedisLink link(redis.address);
    // What storage held when the build read it: row 2 at 1000, before its change to 2000.
    const Ratings before{{1, 1500}, {2, 1000}, {3, 1200}};
    SharedLeaderboard board(link, redis.prefix + "lb", From(before));
    board.Set(2, 2000);
    EXPECT_EQ(board.Position(2), 0);
    EXPECT_EQ(board.Position(1), 1);
    EXPECT_EQ(board.Size(), 3);

    // Nobody ranked: the set is still there, so it is not built again at every call.
    const Ratings none;
    SharedLeaderboard empty(link, redis.prefix + "empty", From(none));
    EXPECT_EQ(empty.Size(), 0);
    EXPECT_TRUE(empty.Range(0, 10).empty());
    EXPECT_FALSE(empty.Position(1));
    EXPECT_TRUE(empty.Around(1, 10).empty());
    EXPECT_EQ(empty.Rebuilds(), 1);
}

}  // namespace
}  // namespace turfswap::test
