/*
 * Maps a slider position to a rating on a straight line and back, storing the rating on each move
 * so that the panel can reopen at the same place.
 */
#include "opponent/TestEloPanel.h"

#include "rules/Services.h"

#include <cmath>

namespace turfswap {

TestEloPanel::TestEloPanel(KeyValueStore& store, const BotTuning& tuning) : store_(store), tuning_(tuning) {}

float TestEloPanel::Span() const {
    // With the defaults the span is 750, so the slider covers 1000 to 1750; adding the filler
    // modifier of 150 to the top reaches exactly 1900.
    return static_cast<float>(tuning_.maxAiDifficulty - tuning_.minAiDifficulty - tuning_.oneDimBotModifier);
}

float TestEloPanel::StartSliderValue() const {
    const float span = Span();
    if (span == 0.0f) return 0.0f;
    return static_cast<float>(store_.GetInt(tuning_.testEloKey) - tuning_.minAiDifficulty) / span;
}

int32_t TestEloPanel::RatingFor(float v) const {
    // Halves go to the even neighbour (the default rounding mode).
    return static_cast<int32_t>(std::nearbyint(Span() * v + static_cast<float>(tuning_.minAiDifficulty)));
}

std::string TestEloPanel::OnSliderMoved(float v) {
    const int32_t rating = RatingFor(v);
    store_.SetInt(tuning_.testEloKey, rating);
    return std::to_string(rating);
}

}  // namespace turfswap
