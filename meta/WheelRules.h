// The reward wheel's arithmetic, apart from its screen: the stored text of a
// day's wheel, the weighted draw of an amount category, the segment under
// the pointer for a wheel's angle, the slowing down of a spin and the size of
// a segment's coin pile.
//
// A stored wheel is eight entries in segment order, each "type,category,amount;"
// (type 0 is coins): "0,1,90;0,0,50;..." for a first segment of 90 coins in
// category 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace turfswap {

struct WheelSegment {
    int32_t type = 0;  // 0: coins
    int32_t category = 0;
    int32_t amount = 0;
    bool operator==(const WheelSegment&) const = default;
};

namespace WheelRules {

constexpr int32_t kSegments = 8;
constexpr float kSegmentDegrees = 360.0f / kSegments;
constexpr int32_t kBaseMin = 25;  // base amounts 25 to 64
constexpr int32_t kBaseEnd = 65;
constexpr int32_t kFirstCategory = 1;  // segment 0 of a new wheel
constexpr float kSpinSpeed = 210;
constexpr float kDoubleSpinSpeed = 140;

// The stored text of a wheel.
std::string Text(const std::vector<WheelSegment>& segments);
// The segments of a stored text: eight well-formed entries, each category below `categories`.
// The empty text is no wheel; any other text that is not a wheel says why in `why`.
std::optional<std::vector<WheelSegment>> Parse(const std::string& text, int32_t categories, std::string& why);

// The category a draw of r (from 0.0001 to the sum of the weights) lands on: the last whose
// weights before it sum to less than r, 0 when none does.
int32_t CategoryAt(const std::vector<int32_t>& weights, float r);
int32_t TotalWeight(const std::vector<int32_t>& weights);

// The segment under the pointer of a wheel turned `degrees` (any angle), of `count` segments.
int32_t SegmentAt(float degrees, int32_t count);
// A spin's speed one frame of `dt` seconds later.
float SlowDown(float speed, float dt);
// The coin pile's scale on a segment of a category: bigger piles for the richer ones.
float IconScale(int32_t category);

}  // namespace WheelRules
}  // namespace turfswap
