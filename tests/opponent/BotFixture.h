// A computer player wired to fakes, with a live board, the shared board
// generator and a simulated frame loop, for the search and player tests.
#pragma once

#include "app/turfswap/SceneWiring.h"
#include "opponent/BotPlayer.h"
#include "opponent/SimulatedFrameScheduler.h"
#include "rules/Grid.h"
#include "rules/RandomGenerator.h"
#include "tests/opponent/BotFakes.h"
#include "tests/support/BoardPicture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace turfswap::test {

// One frame of a 60 frames-per-second loop.
inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr int64_t kMaxFrames = 100000;

class BotFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Grid::instance, &live);
        ASSERT_EQ(RandomGenerator::instance, &generator);
        bot = std::make_unique<BotPlayer>(BotServices{log, random, store, loop, match, view, levels});
        wiring.emplace(
            SceneParts{.board = &live, .generator = &generator, .bot = bot.get(), .random = &random});
    }
    void TearDown() override {
        wiring.reset();
        bot.reset();
        Grid::width = Grid::heigth = Grid::kDefaultSize;
    }

    // Adventure-level search settings: two scratch boards, replies counted.
    void UseDepth(int32_t depth) {
        bot->shortCalc = depth == 1;
        bot->calcDepth = depth;
        bot->Reset();
    }
    // Runs a search to its end and returns the candidates (a hint search keeps them).
    std::vector<BotCandidate> Search() {
        bot->StartGettingAsyncMoves(false);
        loop.RunTasks(kFrame, kMaxFrames);
        EXPECT_FALSE(bot->IsSearching());
        return bot->movesAsync;
    }
    // The score of the candidate with this move, or nothing when it is not in the list.
    static std::optional<int32_t> ScoreOf(const std::vector<BotCandidate>& list,
                                          const std::array<int32_t, 4>& move) {
        for (const BotCandidate& entry : list) {
            if (MoveOf(entry) == move) return entry[bot_entry::kScore];
        }
        return std::nullopt;
    }

    RandomGenerator generator;  // registered first: the shared board generator
    Grid live;                  // the live board
    RecordingLog log;
    SeededRandom random{7};
    MemoryStore store;
    SimulatedFrameScheduler loop;
    FakeMatch match;
    FakeView view;
    TableLevels levels;
    std::unique_ptr<BotPlayer> bot;
    std::optional<SceneWiring> wiring;
};

}  // namespace turfswap::test
