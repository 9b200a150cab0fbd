// The rules a nickname must pass on the first-run welcome, with the messages
// the screen lists for each failed one, and the proposed nickname built from
// the start-up's word lists.
#pragma once

#include "meta/StartupData.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace turfswap {

struct NicknameRules {
    static constexpr int kMinLength = 4;  // both ends allowed
    static constexpr int kMaxLength = 12;
    static constexpr std::string_view kTooShort = "Name too short!\n";
    static constexpr std::string_view kTooLong = "Name too long!\n";
    static constexpr std::string_view kSpecial = "No special characters!\n";
    static constexpr std::string_view kNoCharacter = "Choose character!\n";

    // The length in text units (UTF-16 units, so a character outside the basic plane counts two).
    static int Length(std::string_view utf8);
    // The messages of the name rules the name fails, in the order above.
    static std::string NameProblems(std::string_view name);
    // NameProblems, then the character rule (chosen is -1 when none is chosen).
    static std::string Problems(std::string_view name, int32_t chosen);
    // A nickname from the word lists: a word of each and a number. `range(min, max)` draws in
    // [min, max).
    static std::string Propose(const NicknameWords& words,
                               const std::function<int32_t(int32_t, int32_t)>& range);
};

}  // namespace turfswap
