// Reading the figures of turfswap-load's report in its process tests.
#pragma once

#include <string>

namespace turfswap::test {

// The number right after the first `before` in `text`, -1 when there is none.
inline long NumberAfter(const std::string& text, const std::string& before) {
    const std::size_t at = text.find(before);
    if (at == std::string::npos) return -1;
    const std::size_t start = at + before.size();
    const std::size_t end = text.find_first_not_of("0123456789", start);
    return end == start ? -1 : std::stol(text.substr(start, end - start));
}

}  // namespace turfswap::test
