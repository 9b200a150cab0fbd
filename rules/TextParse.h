// Small text helpers for the rules' text forms: strict decimal parsing and
// splitting at one separator. They never throw and never read past the text.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace turfswap {

// The text as a decimal int32 (optional leading '-', digits only), or none.
inline std::optional<int32_t> ParseInt32(std::string_view text) {
    if (text.empty() || text.front() == '+') return std::nullopt;
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// The parts of text between separators (an empty text is one empty part).
inline std::vector<std::string_view> SplitText(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

}  // namespace turfswap
