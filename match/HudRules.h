// The rules of what the in-match display shows, apart from the screen that
// shows it: the turn timer's text, the side whose turn lights up, the tiles
// still needed, the board tint once no grey tile is left, the level's rule
// header and its lines, a player's rating and "visuals" as matchmaking
// carries them, and the frame-rate-independent easing the counters and bars
// move by.
#pragma once

#include "platform/core/Color.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace turfswap {

class HudRules {
public:
    // The timer shows nothing from this many seconds left upwards.
    static constexpr float kTimerShownBelow = 9.0f;
    // One step of an 8-bit colour channel.
    static constexpr float kColourStep = 1.0f / 255;
    // Alpha of the board tint at full strength.
    static constexpr float kShadeAlpha = 0.6f;
    // Colour tags of the rule header.
    static constexpr std::string_view kTitleOpen = "<color=#FFFFFF>";
    static constexpr std::string_view kTitleSeparator = "</color> - ";
    static constexpr std::string_view kHardColor = "<color=#FF442D>";
    static constexpr std::string_view kMediumColor = "<color=#F9FF2D>";
    static constexpr std::string_view kEasyColor = "<color=#2DFF3C>";
    static constexpr std::string_view kClose = "</color>";

    // The online turn countdown: below 9 s the whole seconds left, rounded up, minus one
    // (never below 0); nothing from 9 s upwards.
    static std::string TimerText(float secondsLeft);
    // The display side of the player on turn: 1 left, 2 right. A flipped view shows its
    // local player 2 on the left.
    static int32_t MoverSlot(int32_t turn, bool flipped);
    // Tiles the local player still needs to reach the target (never below 0).
    static int32_t TilesToWin(int32_t winIntCond, int32_t ownTiles);
    // The tint over the board. With grey tiles left: white, transparent. Without: the
    // leader's colour, stronger the clearer the lead measured against the shrinking target.
    static Color ShadeColor(float ownShare, float otherShare, float winCondition, bool greyLeft,
                            Color p1shadeColor, Color p2shadeColor);
    // The rule header of a level: its name, then the difficulty its recorded wins give
    // (2 or more hard, 1 medium, else easy), each in its colour tag.
    static std::string RuleTitle(std::string_view levelName, int32_t wins, std::string_view easy,
                                 std::string_view medium, std::string_view hard);
    // A rule text with its ";" separators turned into line breaks.
    static std::string RuleLines(std::string_view text);
    // A player's rating from its "elo" text; 0 when it is not a whole number.
    static int32_t Elo(std::string_view text);
    // A player's "visuals": the character and its head, body, hands and tail wear, split at
    // ","; nothing when the text is not five whole numbers.
    static std::optional<std::array<int32_t, 5>> Visuals(std::string_view text);
    // Moves value towards target by rate x dt of the way (all the way once that reaches 1).
    static float Approach(float value, float target, float rate, float dt);
    static Color Approach(const Color& value, const Color& target, float rate, float dt);
    // The text with "{0}" replaced by the value.
    static std::string Fill(std::string_view text, std::string_view value);
};

}  // namespace turfswap
