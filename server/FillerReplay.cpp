/*
 * Turns the match a client sends into a checked start and move list, then plays that list on a
 * fresh board to see what it really comes to. Reading checks only shape and ranges and throws on
 * the first fault. Whether the moves are legal is found out by the replay, which reports a problem
 * in its outcome instead of throwing.
 */
#include "server/FillerReplay.h"

#include "match/MatchRules.h"
#include "protocol/BackendWire.h"
#include "protocol/JsonFields.h"
#include "rules/Grid.h"
#include "server/Refusal.h"

namespace turfswap::server {

namespace {
using Json = nlohmann::json;
using Wire = BackendWire;
using Key = BackendWire::Key;

Refusal<BackendErrorKind> Bad(const std::string& reason) {
    return {Wire::kInvalidParams, reason};
}
}  // namespace

FillerReplay FillerReplay::Read(const Json& args) {
    auto it = args.find(Key::kMatch);
    if (it == args.end() || !it->is_object())
        throw Bad(std::string("a filler result carries its match: field \"") + Key::kMatch +
                  "\" {seed, gridSize, swapped, moves}");
    const Json& match = *it;
    FillerReplay replay;
    replay.start.seed = JsonFields::Int(match, Wire::kFillerSeed);
    replay.start.size = static_cast<int32_t>(JsonFields::Int(match, Wire::kFillerGridSize));
    replay.start.swapped = JsonFields::Bool(match, Wire::kFillerSwapped);
    // The end of the seed range is exclusive, which is why the message names the number one below
    // it.
    if (replay.start.seed < Grid::kFillerSeedMin || replay.start.seed >= Grid::kFillerSeedEnd)
        throw Bad("a filler match's seed lies in " + std::to_string(Grid::kFillerSeedMin) + ".." +
                  std::to_string(Grid::kFillerSeedEnd - 1));
    if (replay.start.size < RoomBoard::kMinSize || replay.start.size > RoomBoard::kMaxSize)
        throw Bad("a filler match's board size lies in " + std::to_string(RoomBoard::kMinSize) + ".." +
                  std::to_string(RoomBoard::kMaxSize));
    auto moves = match.find(Key::kMoves);
    if (moves == match.end() || !moves->is_array())
        throw Bad(std::string("field \"") + Key::kMoves + "\" must be a list of moves");
    if (moves->size() > Wire::kMaxFillerMoves)
        throw Bad("a filler match has at most " + std::to_string(Wire::kMaxFillerMoves) + " moves");
    for (const Json& m : *moves) {
        if (m.is_array() && m.empty()) {
            replay.moves.emplace_back();
            continue;
        }
        if (!m.is_array() || m.size() != 4)
            throw Bad("a move is [startX, startY, endX, endY], or [] for a turn given up");
        Move cells{};
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // Checked as 64-bit numbers before the narrowing below, so a huge value cannot wrap
            // into range. The bound is the largest board, not this match's own size.
            if (!m[i].is_number_integer() || m[i].get<int64_t>() < 0 ||
                m[i].get<int64_t>() > RoomBoard::kMaxSize)
                throw Bad("a move's cells are whole numbers on the board");
            cells[i] = m[i].get<int32_t>();
        }
        replay.moves.push_back(cells);
    }
    return replay;
}

FillerReplay::Outcome FillerReplay::Replay(const TileFormats* layouts, std::int64_t moveMs) const {
    RoomBoard board(start, layouts);
    Outcome out;
    for (std::size_t i = 0; i < moves.size() && !out.problem; ++i) {
        // Asked before each move, so the deciding move has to be the last in the list.
        if (board.Winner() != 0) {
            out.problem = "the match was decided after move " + std::to_string(i) + ", yet more moves follow";
        } else if (!moves[i]) {
            // The swaps are looked up before the turn passes, while the board still stands as the
            // player saw it. With moveMs 500, three moves and a pass with no swap left add up to
            // 2000.
            out.leastMs += board.AcceptedSwaps().empty() ? moveMs : MatchRules::kTurnMs;
            board.PassTurn();
        } else {
            // The list does not say who moves; the board's own turn decides it.
            const auto outcome = board.Play(board.Turn(), *moves[i]);
            if (outcome.verdict != RoomBoard::Verdict::Played)
                out.problem = "move " + std::to_string(i) + ": " + outcome.reason;
            out.leastMs += moveMs;
        }
    }
    // Filled in even when the replay stopped early, so a caller has to look at the problem before
    // relying on the winner.
    out.winner = board.Winner();
    out.board = board.Status();
    return out;
}

}  // namespace turfswap::server
