/*
 * Converts wheel segments to text and back, and works out draws, angles, speeds and sizes from
 * plain numbers. No state is kept between calls, so each result depends on its arguments alone.
 * Text writes whatever it is given, while Parse checks entry count, number format and ranges.
 */
#include "meta/WheelRules.h"

#include <charconv>
#include <cmath>

namespace turfswap::WheelRules {

std::string Text(const std::vector<WheelSegment>& segments) {
    std::string text;
    for (const WheelSegment& s : segments)
        text +=
            std::to_string(s.type) + "," + std::to_string(s.category) + "," + std::to_string(s.amount) + ";";
    return text;
}

namespace {

// from_chars accepts no leading space or plus sign, and the test of at refuses leftovers, so "90x"
// fails.
bool Number(std::string_view piece, int32_t& out) {
    const char* end = piece.data() + piece.size();
    auto [at, error] = std::from_chars(piece.data(), end, out);
    return error == std::errc() && at == end && !piece.empty();
}

// Gives one piece more than there are separators: "a;b;" yields "a", "b" and an empty piece, which
// is how Parse knows that the text ended properly.
std::vector<std::string_view> Split(std::string_view text, char by) {
    std::vector<std::string_view> pieces;
    size_t from = 0;
    for (size_t at = text.find(by); at != std::string_view::npos; at = text.find(by, from)) {
        pieces.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    pieces.push_back(text.substr(from));
    return pieces;
}

}  // namespace

std::optional<std::vector<WheelSegment>> Parse(const std::string& text, int32_t categories,
                                               std::string& why) {
    why.clear();
    const std::vector<std::string_view> entries = Split(text, ';');
    if (entries.size() == 1) {
        if (!text.empty()) why = "holds no entry";
        return std::nullopt;
    }
    if (!entries.back().empty()) {
        why = "does not end with \";\"";
        return std::nullopt;
    }
    // The extra one is the empty piece behind the last semicolon.
    if (entries.size() != kSegments + 1) {
        why = "holds " + std::to_string(entries.size() - 1) + " entries, not " + std::to_string(kSegments);
        return std::nullopt;
    }
    std::vector<WheelSegment> segments;
    for (int32_t i = 0; i < kSegments; ++i) {
        const std::vector<std::string_view> numbers = Split(entries[i], ',');
        WheelSegment s;
        if (numbers.size() != 3 || !Number(numbers[0], s.type) || !Number(numbers[1], s.category) ||
            !Number(numbers[2], s.amount)) {
            why = "entry " + std::to_string(i) + " is not three whole numbers";
            return std::nullopt;
        }
        if (s.type != 0 || s.category < 0 || s.category >= categories || s.amount < 0) {
            why = "entry " + std::to_string(i) + " is no coin segment of a known category";
            return std::nullopt;
        }
        segments.push_back(s);
    }
    return segments;
}

int32_t TotalWeight(const std::vector<int32_t>& weights) {
    int32_t total = 0;
    for (int32_t w : weights) total += w;
    return total;
}

// With weights 50, 30, 20, a draw of 50 still gives category 0 and 50.5 gives 1. A zero weight is
// passed over, because the next category starts at the same sum.
int32_t CategoryAt(const std::vector<int32_t>& weights, float r) {
    int32_t category = 0;
    float before = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        if (r > before) category = static_cast<int32_t>(i);
        before += static_cast<float>(weights[i]);
    }
    return category;
}

int32_t SegmentAt(float degrees, int32_t count) {
    if (count <= 0) return 0;
    float z = std::fmod(degrees, 360.0f);
    if (z < 0) z += 360.0f;
    // A turn of 30 degrees gives 52.5 / 45 = 1.17, so a is 1 and the result is segment 7 of 8:
    // indices fall as the angle grows.
    const float slot = std::fmod(z + kSegmentDegrees / 2, 360.0f) / kSegmentDegrees;
    const auto a = static_cast<int32_t>(std::abs(std::nearbyint(slot)));  // halves go to the even side
    return ((kSegments - a) % count + count) % count;
}

// The result is not clamped: the constant part takes a slow spin below zero.
float SlowDown(float speed, float dt) {
    return speed * (1 - 1.6f * dt) - 0.9f * dt;
}

// Categories 0, 1 and 2 give 0.73, 0.865 and 1.
float IconScale(int32_t category) {
    return 1 - 0.135f * static_cast<float>(2 - category);
}

}  // namespace turfswap::WheelRules
