// Reading one move line of the text match: exactly four decimal integers
// "sx sy ex ey" separated by single spaces.
#pragma once

#include "rules/BoardTypes.h"
#include "rules/TextParse.h"

#include <optional>
#include <string_view>

namespace turfswap::cli {

class MoveLine {
public:
    // The move on the line, or none when the line is malformed.
    static std::optional<Move> Parse(std::string_view line) {
        const auto parts = SplitText(line, ' ');
        if (parts.size() != 4) return std::nullopt;
        Move move{};
        for (size_t i = 0; i < parts.size(); ++i) {
            const auto value = ParseInt32(parts[i]);
            if (!value) return std::nullopt;
            move[i] = *value;
        }
        return move;
    }
};

}  // namespace turfswap::cli
