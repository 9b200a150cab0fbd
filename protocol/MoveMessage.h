#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace turfswap {

// The byte messages two clients of an online match exchange through the
// room's turn manager: a move [2, startX, startY, endX, endY] (sent with the
// turn's finished flag) and an emote [3, sender's player number, emote
// index]. The first byte is the type; coordinates are those of the shared
// board. The room service relays them unread; the backend's rule check and
// the match read them here.
struct MoveMessage {
    static constexpr std::uint8_t kMoveType = 2;
    static constexpr std::size_t kMoveLength = 5;
    static constexpr std::uint8_t kEmoteType = 3;
    static constexpr std::size_t kEmoteLength = 3;

    // The cells of a move: startX, startY, endX, endY.
    using Cells = std::array<int, 4>;

    // The move message of a swap.
    static std::vector<std::uint8_t> Move(int startX, int startY, int endX, int endY) {
        return {kMoveType, static_cast<std::uint8_t>(startX), static_cast<std::uint8_t>(startY),
                static_cast<std::uint8_t>(endX), static_cast<std::uint8_t>(endY)};
    }
    // The emote message of a player.
    static std::vector<std::uint8_t> Emote(int player, int emote) {
        return {kEmoteType, static_cast<std::uint8_t>(player), static_cast<std::uint8_t>(emote)};
    }
    // True when the message's type byte says move (whatever its length).
    template <class Bytes>
    static bool IsMove(const Bytes& bytes) {
        return !bytes.empty() && bytes[0] == kMoveType;
    }
    // The cells of a well-formed move message; nothing for any other message.
    template <class Bytes>
    static std::optional<Cells> ReadMove(const Bytes& bytes) {
        if (!IsMove(bytes) || bytes.size() != kMoveLength) return std::nullopt;
        return Cells{static_cast<int>(bytes[1]), static_cast<int>(bytes[2]), static_cast<int>(bytes[3]),
                     static_cast<int>(bytes[4])};
    }
};

}  // namespace turfswap
