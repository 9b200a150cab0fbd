// The match log: one line per event of a match, each starting with the frame
// number and the unscaled game time in seconds, so any match can be read,
// replayed (`turfswap --replay FILE`) or attached to a bug report:
//
//   <frame> <seconds> setup level <L> size <W>x<H> rules <R> seed <S> target <T> freemoves <F>
//                     position <saved game>
//   <frame> <seconds> move <player> <sx> <sy> <ex> <ey>
//   <frame> <seconds> played
//   <frame> <seconds> turn <player> target <T>
//   <frame> <seconds> pass <player>
//   <frame> <seconds> desync <player> <sx> <sy> <ex> <ey>
//   <frame> <seconds> result <winner> tiles <player 1> <player 2> <grey> position <saved game>
//
// The positions are saved-game texts (turn:winTarget:generator state:cells:
// tiles): the board as the match starts, so the moves replay on it, and as
// the deciding move left it.
#pragma once

#include "match/MatchEvents.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace turfswap {

class MatchLog final : public MatchEvents {
public:
    // The frame number and the unscaled seconds of the moment an event happens.
    struct Stamp {
        int64_t frame = 0;
        double seconds = 0;
    };
    using Clock = std::function<Stamp()>;

    MatchLog(std::ostream& out, Clock clock);

    void SetUp(const Grid& board, int32_t winIntCond) override;
    void MoveMade(int32_t mover, const Move& move) override;
    void PlaybackEnded() override;
    void TurnShown(int32_t turn, int32_t winIntCond) override;
    void Passed(int32_t player) override;
    void Result(int32_t winner, const TileCount& counts) override;
    void Desync(int32_t player, const Move& move) override;

    // One line of a log, read back.
    struct Line {
        Stamp stamp;
        std::string event;               // "setup", "move", "played", "turn", "pass", "desync", "result"
        std::vector<std::string> words;  // what follows the event word
    };
    // Reads a log; nothing, with the line number and problem in `error`, when a line is malformed.
    static std::optional<std::vector<Line>> Read(std::string_view text, std::string* error);

private:
    void Write(std::string_view text);

    std::ostream& out_;
    Clock clock_;
    int32_t target_ = 0;  // the win target last shown
};

}  // namespace turfswap
