// The leaderboard's rows as the panel lays them out, worked out without the
// screen: each row's texts, the character whose icon it shows, its
// background and trophy, and its place under its parent. The window around
// the player goes in board order with alternating backgrounds and the
// player's own row marked; the top three get their own backgrounds and
// trophies instead of a number.
#pragma once

#include "platform/net/BackendClient.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace turfswap {

struct BoardRow {
    std::string name;
    std::string rank;                        // the Elo
    std::string order;                       // the place on the board, from 1
    int32_t avatar = 0;                      // the character whose icon the row shows; -1: the icon stays
    std::optional<std::string> avatarError;  // the log line of an avatar outside the catalogue
    int32_t bg = 0;                          // into the panel's row backgrounds
    int32_t trophy = -1;                     // into the top three's trophies; -1: the number shows
    float x = 0, y = 0;                      // the row's anchored position under its parent
    bool own = false;                        // the local player's row
};

class LeaderBoardRows {
public:
    // Row backgrounds: two that alternate, the local player's, then the top three's.
    static constexpr int32_t kOwnBg = 2;
    static constexpr int32_t kTopBg = 3;
    static constexpr int32_t kBgCount = 6;

    // One row: `order` is the entry's place from 0, `topPos` the place of the
    // list's first row. An avatar is a character number ("0" when absent),
    // clamped to 0 .. the catalogue's size; one past the catalogue, or not a
    // number at all, keeps the icon and gives the log line.
    static BoardRow CreatePlayerItem(const LeaderboardEntry& entry, int32_t order, int32_t topPos,
                                     bool toplist, int32_t characterCount, float rowHeight);
    // The window around the player in board order, the own row marked.
    static std::vector<BoardRow> Around(const std::vector<LeaderboardEntry>& window, std::optional<int> own,
                                        int32_t characterCount, float rowHeight);
    // The first three of the top list.
    static std::vector<BoardRow> Top(const std::vector<LeaderboardEntry>& top, int32_t characterCount,
                                     float rowHeight);
    // The height of the content that holds a window of rows, and of the top list.
    static float ContentHeight(std::size_t rows, float rowHeight) { return rowHeight * rows + 6; }
    static float TopHeight(float rowHeight) { return rowHeight * 3 + 8; }
    // The top list's width inside its parent (its size beyond the anchors).
    static constexpr float kTopWidth = -70;
    // The local player's lines: "Trophys: 1234" and "Rank: 7".
    static std::string TrophyInfo(int32_t value) { return "Trophys: " + std::to_string(value); }
    static std::string OrderInfo(int32_t position) { return "Rank: " + std::to_string(position + 1); }
};

}  // namespace turfswap
