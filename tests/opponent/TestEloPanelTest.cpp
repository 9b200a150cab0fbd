// The rating test panel: slider position from the stored rating and back.
#include "opponent/TestEloPanel.h"
#include "tests/opponent/BotFakes.h"

#include <gtest/gtest.h>

namespace turfswap {
namespace {

TEST(TestEloPanel, TheSliderSpansSevenHundredFiftyPointsFromOneThousand) {
    test::MemoryStore store;
    BotTuning tuning;
    TestEloPanel panel(store, tuning);
    EXPECT_FLOAT_EQ(panel.StartSliderValue(), -1000.0f / 750.0f);  // nothing stored yet reads 0
    store.SetInt("testelo", 1375);
    EXPECT_FLOAT_EQ(panel.StartSliderValue(), 0.5f);

    EXPECT_EQ(panel.OnSliderMoved(1.0f), "1750");
    EXPECT_EQ(store.GetInt("testelo"), 1750);
    EXPECT_EQ(panel.OnSliderMoved(0.0f), "1000");
    EXPECT_EQ(panel.RatingFor(0.2f), 1150);
    EXPECT_EQ(store.GetInt("testelo"), 1000);  // reading a rating stores nothing
}

TEST(TestEloPanel, HalfwayRatingsGoToTheEvenNeighbour) {
    test::MemoryStore store;
    BotTuning tuning;
    tuning.maxAiDifficulty = tuning.minAiDifficulty + tuning.oneDimBotModifier + 1;  // a span of one point
    TestEloPanel panel(store, tuning);
    EXPECT_EQ(panel.RatingFor(0.5f), 1000);
    EXPECT_EQ(panel.RatingFor(1.5f), 1002);
    EXPECT_EQ(panel.RatingFor(2.5f), 1002);
}

}  // namespace
}  // namespace turfswap
