/*
 * Records a filler match as its seed, board size, starter and list of moves, and hands every call
 * on to the next recorder when there is one. SetUp starts the record afresh, so it comes before
 * the moves. Turns, results, playback ends and desyncs are only passed on.
 */
#include "match/FillerRecord.h"

#include "rules/Grid.h"
#include "rules/RandomGenerator.h"

namespace turfswap {

void FillerRecord::SetUp(const Grid& board, int32_t winIntCond) {
    match_ = {};
    const RandomGenerator* generator = RandomGenerator::instance;
    match_.seed = generator ? generator->origSeed : 0;
    match_.gridSize = Grid::width;
    // The local player opens a filler match unless its starter was swapped to the computer.
    match_.swapped = board.turn == 2;
    if (next_) next_->SetUp(board, winIntCond);
}

void FillerRecord::MoveMade(int32_t mover, const Move& move) {
    // The mover is not stored here; only the order of entries is kept.
    match_.moves.push_back(std::array<int, 4>{move[0], move[1], move[2], move[3]});
    if (next_) next_->MoveMade(mover, move);
}

void FillerRecord::PlaybackEnded() {
    if (next_) next_->PlaybackEnded();
}

void FillerRecord::TurnShown(int32_t turn, int32_t winIntCond) {
    if (next_) next_->TurnShown(turn, winIntCond);
}

void FillerRecord::Passed(int32_t player) {
    // An empty entry keeps the pass in its place among the moves.
    match_.moves.push_back(std::nullopt);
    if (next_) next_->Passed(player);
}

void FillerRecord::Result(int32_t winner, const TileCount& counts) {
    if (next_) next_->Result(winner, counts);
}

void FillerRecord::Desync(int32_t player, const Move& move) {
    if (next_) next_->Desync(player, move);
}

}  // namespace turfswap
