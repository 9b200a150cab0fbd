/*
 * Works out what the match display shows from plain numbers and texts, keeping no state between
 * calls. The parsers answer malformed text with 0 or nothing and do not throw. Easing has no
 * memory, so the caller holds the current value; the colour overload runs the scalar one on each
 * channel.
 */
#include "match/HudRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace turfswap {

std::string HudRules::TimerText(float secondsLeft) {
    // The negated comparison makes a NaN give empty text too. 8.5 s shows 8, 1.2 s shows 1, and at
    // 0 s the -1 is raised to 0.
    if (!(secondsLeft < kTimerShownBelow)) return {};
    const int32_t shown = static_cast<int32_t>(std::ceil(secondsLeft)) - 1;
    return std::to_string(std::max(0, shown));
}

int32_t HudRules::MoverSlot(int32_t turn, bool flipped) {
    // Turn 0 is treated as player 1 in both views: slot 1, or slot 2 when flipped.
    if (flipped) return turn == 2 ? 1 : 2;
    return turn == 0 ? 1 : turn;
}

int32_t HudRules::TilesToWin(int32_t winIntCond, int32_t ownTiles) {
    return std::max(0, winIntCond - ownTiles);
}

Color HudRules::ShadeColor(float ownShare, float otherShare, float winCondition, bool greyLeft,
                           Color p1shadeColor, Color p2shadeColor) {
    if (greyLeft) return Color{1, 1, 1, 0};
    const float total = ownShare + otherShare;
    const float ratio = total > 0 ? ownShare / total : 0.5f;
    // Shares of 0.6 and 0.4 with a win condition of 0.8 give 0.75 and an alpha of 0.45. Shares of
    // 0.2 and 0.8 give 0.25, whose complement 0.75 puts the other player's colour at 0.45 as well.
    const float strength = winCondition > 0 ? std::clamp(ratio / winCondition, 0.0f, 1.0f) : 1.0f;
    Color tint = ownShare >= otherShare ? p1shadeColor : p2shadeColor;
    tint.a = kShadeAlpha * (ownShare >= otherShare ? strength : 1.0f - strength);
    return tint;
}

std::string HudRules::RuleTitle(std::string_view levelName, int32_t wins, std::string_view easy,
                                std::string_view medium, std::string_view hard) {
    std::string title(kTitleOpen);
    title += levelName;
    title += kTitleSeparator;
    if (wins >= 2)
        (title += kHardColor) += hard;
    else if (wins == 1)
        (title += kMediumColor) += medium;
    else
        (title += kEasyColor) += easy;
    title += kClose;
    return title;
}

std::string HudRules::RuleLines(std::string_view text) {
    std::string lines(text);
    std::replace(lines.begin(), lines.end(), ';', '\n');
    return lines;
}

int32_t HudRules::Elo(std::string_view text) {
    int32_t elo = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), elo);
    // from_chars stops without an error at the "x" of "12x", so the end position has to be checked
    // as well.
    return error == std::errc() && end == text.data() + text.size() ? elo : 0;
}

std::optional<std::array<int32_t, 5>> HudRules::Visuals(std::string_view text) {
    std::array<int32_t, 5> fields{};
    size_t start = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        // The last field takes the rest of the text, so a sixth value leaves a comma unread and
        // the whole text is refused.
        const size_t end = i + 1 < fields.size() ? text.find(',', start) : text.size();
        if (end == std::string_view::npos) return std::nullopt;
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        auto [stop, error] = std::from_chars(first, last, fields[i]);
        if (error != std::errc() || stop != last) return std::nullopt;
        start = end + 1;
    }
    return fields;
}

float HudRules::Approach(float value, float target, float rate, float dt) {
    // The upper clamp keeps a long frame from overshooting the target.
    const float t = std::clamp(rate * dt, 0.0f, 1.0f);
    return value + (target - value) * t;
}

Color HudRules::Approach(const Color& value, const Color& target, float rate, float dt) {
    // An eased colour lands on its target once it is within half a colour step of it: the eye
    // sees no difference, and an overlay faded out is then not drawn at all.
    auto channel = [&](float from, float to) {
        const float eased = Approach(from, to, rate, dt);
        return std::fabs(eased - to) < kColourStep / 2 ? to : eased;
    };
    return Color{channel(value.r, target.r), channel(value.g, target.g), channel(value.b, target.b),
                 channel(value.a, target.a)};
}

std::string HudRules::Fill(std::string_view text, std::string_view value) {
    std::string out(text);
    // Only the first "{0}" is replaced; a text without one comes back unchanged.
    const size_t at = out.find("{0}");
    if (at != std::string::npos) out.replace(at, 3, value);
    return out;
}

}  // namespace turfswap
