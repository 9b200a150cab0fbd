/*
 * Turns leaderboard entries into placed rows, keeping no state between calls. Around and Top both
 * build their rows through CreatePlayerItem: Around passes board positions, measured from the
 * window's first entry, and then overrides the background of the player's row, while Top passes
 * list indexes from 0 and asks for trophies.
 */
#include "meta/LeaderBoardRows.h"

#include <algorithm>
#include <charconv>

namespace turfswap {

namespace {
constexpr float kRowX = -2;
constexpr float kRowTop = -4;

// The avatar text as a number; none when it is not one.
std::optional<int64_t> Number(const std::string& text) {
    if (text.empty()) return 0;
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    // The whole text must be a number: "12a" stops early and a value beyond 64 bits reports an
    // error, so both give none.
    if (error != std::errc{} || at != end) return std::nullopt;
    return value;
}
}  // namespace

BoardRow LeaderBoardRows::CreatePlayerItem(const LeaderboardEntry& entry, int32_t order, int32_t topPos,
                                           bool toplist, int32_t characterCount, float rowHeight) {
    BoardRow row;
    row.name = entry.displayName;
    row.rank = std::to_string(entry.value);
    row.order = std::to_string(order + 1);
    if (auto number = Number(entry.avatarUrl)) {
        // With 8 characters, "-5" becomes 0 and "99" becomes 8, which the test below turns into
        // "Avatar error 8". A negative count is raised to 0 because clamp needs an upper bound no
        // lower than its lower one.
        const auto index = static_cast<int32_t>(std::clamp<int64_t>(*number, 0, std::max(characterCount, 0)));
        if (index < characterCount) {
            row.avatar = index;
        } else {
            row.avatar = -1;
            row.avatarError = "Avatar error " + std::to_string(index);
        }
    } else {
        row.avatar = -1;
        row.avatarError = "Avatar error " + entry.avatarUrl;
    }
    row.bg = order % 2 == 0 ? 0 : 1;
    if (toplist) {
        row.bg = kTopBg + order;
        row.trophy = order;
    }
    row.x = kRowX;
    // With a height of 100, position 7 in a list starting at 5 gives -4 - 300 = -304; the first
    // row sits at -104.
    row.y = kRowTop - rowHeight * static_cast<float>(order - topPos + 1);
    return row;
}

std::vector<BoardRow> LeaderBoardRows::Around(const std::vector<LeaderboardEntry>& window,
                                              std::optional<int> own, int32_t characterCount,
                                              float rowHeight) {
    std::vector<BoardRow> rows;
    if (window.empty()) return rows;
    const int32_t topPos = window.front().position;
    for (std::size_t i = 0; i < window.size(); ++i) {
        BoardRow row =
            CreatePlayerItem(window[i], window[i].position, topPos, false, characterCount, rowHeight);
        // An index into the window, not a board position.
        if (own && static_cast<std::size_t>(*own) == i) {
            row.own = true;
            row.bg = kOwnBg;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<BoardRow> LeaderBoardRows::Top(const std::vector<LeaderboardEntry>& top, int32_t characterCount,
                                           float rowHeight) {
    std::vector<BoardRow> rows;
    for (std::size_t i = 0; i < top.size() && i < 3; ++i)
        rows.push_back(CreatePlayerItem(top[i], static_cast<int32_t>(i), 0, true, characterCount, rowHeight));
    return rows;
}

}  // namespace turfswap
