// The server's own copy of a match's board: set up as the game sets up an
// online board (the seed, the platform source seeded alike, the same fill,
// set-up cascade and start layout), then every move played on it with the
// board rules and the match rules after it (win check, shrink of the win
// target, arming of runs, a dead board). The room service keeps one per
// two-player room and refuses what it refuses; the backend replays a filler
// match's moves on one to check its declared result.
//
// The board rules keep the board size, the live board and the board
// generator class-wide, so every RoomBoard call takes one process-wide lock
// and plugs its own board in for the length of the call.
#pragma once

#include "rules/BoardTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace turfswap {
class TileFormats;
}

namespace turfswap::server {

class RoomBoard {
public:
    // The boards the server plays: the sizes matchmaking offers.
    static constexpr int32_t kMinSize = 5;
    static constexpr int32_t kMaxSize = 9;

    // How a match starts: the board size, the seed of the shared generator (the platform
    // source is seeded with it too) and whether the starter is swapped (a filler match in
    // which the computer, player 2, moves first on a mirrored layout).
    struct Start {
        int32_t size = 0;
        int64_t seed = 0;
        bool swapped = false;
    };
    // The start of the match in the room of that name.
    static Start ForRoom(const std::string& roomName, int32_t size);

    // What became of a move.
    enum class Verdict {
        Played,     // made on the board
        NotOnTurn,  // the player is not the one to move
        OffBoard,   // a cell lies off the board
        Refused,    // the rules refuse the swap
        Over,       // the match is decided already
    };
    struct Outcome {
        Verdict verdict = Verdict::Played;
        std::string reason;  // in words, for every verdict but Played
    };

    // Sets the board up; `layouts` are the start layouts the game draws from (null: all
    // tiles grey, as the game does without them). The size must lie in kMinSize..kMaxSize.
    RoomBoard(const Start& start, const TileFormats* layouts);
    ~RoomBoard();
    RoomBoard(const RoomBoard&) = delete;
    RoomBoard& operator=(const RoomBoard&) = delete;

    // Plays `player`'s move; on Played the win check and the turn change have run.
    Outcome Play(int32_t player, const Move& move);
    // The player on turn gives up the turn (its turn clock ran out, or it has no swap).
    void PassTurn();

    // The player to move.
    int32_t Turn() const;
    // 0 while the match goes on, else the winning player.
    int32_t Winner() const { return winner_; }
    // Moves played.
    int32_t MovesPlayed() const { return moves_; }
    // The swaps the rules accept for the player on turn, in the rules' scan order.
    std::vector<Move> AcceptedSwaps() const;
    // The position in the one text form of a position (the saved-game text).
    std::string Position() const;
    // The board in words: tiles of each player, grey tiles, the win target and whose turn.
    std::string Status() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    int32_t winner_ = 0;
    int32_t moves_ = 0;
};

}  // namespace turfswap::server
