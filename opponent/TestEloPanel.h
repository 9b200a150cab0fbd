// The development panel for trying the computer at a chosen rating: a slider
// from 0 to 1 and a text showing the rating it stands for. The rating is
// stored under its own key, which nothing else reads. This is the panel's
// arithmetic; the view binds it to its slider and text.
#pragma once

#include "opponent/BotTuning.h"

#include <cstdint>
#include <string>

namespace turfswap {

class KeyValueStore;

class TestEloPanel {
public:
    TestEloPanel(KeyValueStore& store, const BotTuning& tuning);
    // Where the slider stands when the panel opens, from the stored rating.
    float StartSliderValue() const;
    // The slider moved to v: stores the rating and returns the text to show.
    std::string OnSliderMoved(float v);
    // The rating slider position v stands for.
    int32_t RatingFor(float v) const;

private:
    // Rating points one whole slider span covers.
    float Span() const;

    KeyValueStore& store_;
    const BotTuning& tuning_;
};

}  // namespace turfswap
