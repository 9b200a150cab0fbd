/*
 * Checks nicknames and proposes new ones. Each failed rule appends its own line to the result, so
 * an empty string means that the name passes.
 */
#include "meta/NicknameRules.h"

#include <algorithm>

namespace turfswap {

int NicknameRules::Length(std::string_view utf8) {
    int units = 0;
    // Counts lead bytes only: "é" has two bytes and counts 1, while an emoji of four bytes starts
    // at 0xF0 or above and counts 2.
    for (unsigned char c : utf8) {
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

std::string NicknameRules::NameProblems(std::string_view name) {
    std::string out;
    const int length = Length(name);
    if (length < kMinLength) out += kTooShort;
    if (length > kMaxLength) out += kTooLong;
    // Works on bytes, so any letter outside ASCII fails here as well. The break keeps the message
    // from being repeated for each bad byte.
    for (unsigned char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            out += kSpecial;
            break;
        }
    return out;
}

std::string NicknameRules::Problems(std::string_view name, int32_t chosen) {
    std::string out = NameProblems(name);
    if (chosen == -1) out += kNoCharacter;
    return out;
}

std::string NicknameRules::Propose(const NicknameWords& words,
                                   const std::function<int32_t(int32_t, int32_t)>& range) {
    auto pick = [&](const std::vector<std::string>& list) -> std::string {
        if (list.empty()) return {};
        const int32_t i = range(0, static_cast<int32_t>(list.size()));
        // Keeps the index inside the list even if the supplied range function returns its upper
        // bound.
        return list[static_cast<size_t>(std::clamp<int32_t>(i, 0, static_cast<int32_t>(list.size()) - 1))];
    };
    std::string name = pick(words.first);
    name += pick(words.second);
    return name + std::to_string(range(1, words.maxNumber));
}

}  // namespace turfswap
