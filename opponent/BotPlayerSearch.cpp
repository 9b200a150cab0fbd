// The search half of BotPlayer: the sliced scan over every neighbouring swap,
// one level of replies, and the scoring of a played-out swap.
#include "opponent/BotPlayer.h"

#include "opponent/BotMatch.h"
#include "opponent/FrameScheduler.h"
#include "rules/Grid.h"
#include "rules/Services.h"
#include "rules/SwapAcceptance.h"

#include <string>

namespace turfswap {

namespace {

// Swaps tried per cell: with the cell above it, then with the one to its right.
constexpr int32_t kNeighboursPerCell = 2;

// The candidate swap number `cursor` of the scan: x outer, y inner, the upper neighbour first.
Move CandidateAt(int32_t cursor) {
    // The cursor counts two swaps per cell, going up a column before moving to the next. Cursor 0
    // is (0,0) with (0,1), cursor 1 is (0,0) with (1,0), and cursor 2 starts at (0,1). Cells on
    // the top and right edges also yield partners outside the board, which the acceptance test has
    // to refuse.
    const int32_t perColumn = Grid::heigth * kNeighboursPerCell;
    const int32_t i = cursor / perColumn;
    const int32_t j = (cursor % perColumn) / kNeighboursPerCell;
    const int32_t k = cursor % kNeighboursPerCell;
    return {i, j, i + k, j + 1 - k};
}

int32_t CandidateCount() {
    return Grid::width * Grid::heigth * kNeighboursPerCell;
}

}  // namespace

// One call handles refused candidates until it meets an accepted one, scores that and returns
// false to let a frame pass. When the cursor reaches the end it hands the list over and returns
// true. If the last accepted swap is also the last candidate, one more call is needed to finish.
bool BotPlayer::SearchSlice(int32_t& cursor, bool makeMove) {
    Grid* live = Grid::instance;
    if (!live || !live->HasArrays() || fakeGrids.empty()) {
        // The board went away with its match: there is nothing to hand over.
        searching_ = false;
        services_.log.LogError("The computer's search lost the live board and stops");
        return true;
    }
    Grid& trial = *fakeGrids[0];
    // Every candidate starts from the live board as it stands now; only an
    // accepted one is copied and played out.
    const SwapAcceptance acceptance(*live);
    while (cursor < CandidateCount()) {
        // The cursor moves on before the test, so neither a refused nor an accepted candidate is
        // tried again in the next slice.
        const Move move = CandidateAt(cursor++);
        if (!acceptance.Accepts(move)) continue;
        trial.CopyStateFromGrid(*live);
        trial.SwapForMove(move);

        std::array<int32_t, 4> e = EvaluativeProcess(ownType, trial);
        if (calcDepth > 1) {
            // Replies are searched on board 1 starting from board 0, so the candidate must already
            // be played out there. A candidate worth 12 whose best reply is worth 7 enters the
            // list with 5.
            std::vector<BotReply> replies = GetPossibleMoves(1);
            if (!replies.empty()) e[0] -= replies[0][bot_entry::kScore];
        }
        InsertByScore(movesAsync, BotCandidate{e[0], move[0], move[1], move[2], move[3], e[1], e[2], e[3]});
        return false;
    }

    // Cleared before the hand-over, so code reached from there already sees the search as
    // finished.
    searching_ = false;
    services_.log.Log(std::string("do helpers? ") + (makeMove ? "False" : "True"));
    if (makeMove) {
        AsyncMovesGot();
    } else {
        SetHelpers();
    }
    return true;
}

// Scans all swaps in one go, without yielding. Even levels move for ownType and odd ones for
// otherType; each level reads the board one below it, level 0 the live board, and overwrites its
// own scratch board for every accepted swap.
std::vector<BotReply> BotPlayer::GetPossibleMoves(int32_t depthIndex) {
    std::vector<BotReply> replies;
    Grid* live = Grid::instance;
    // A level without a scratch board returns an empty list, which callers treat as no change to
    // the score.
    if (depthIndex < 0 || static_cast<size_t>(depthIndex) >= fakeGrids.size() || !live) return replies;
    const int32_t playerType = depthIndex % 2 == 1 ? otherType : ownType;
    const Grid& source = depthIndex == 0 ? *live : *fakeGrids[static_cast<size_t>(depthIndex) - 1];
    Grid& trial = *fakeGrids[static_cast<size_t>(depthIndex)];

    const SwapAcceptance acceptance(source);
    for (int32_t cursor = 0; cursor < CandidateCount(); ++cursor) {
        const Move move = CandidateAt(cursor);
        if (!acceptance.Accepts(move)) continue;
        trial.CopyStateFromGrid(source);
        trial.SwapForMove(move);

        std::array<int32_t, 4> e = EvaluativeProcess(playerType, trial);
        // With calcDepth 2, level 1 is the last and does not recurse.
        if (depthIndex < calcDepth - 1) {
            std::vector<BotReply> next = GetPossibleMoves(depthIndex + 1);
            // An empty next level adds or takes off nothing.
            if (!next.empty()) {
                if (depthIndex % 2 == 1) {
                    e[0] += next[0][bot_entry::kScore];
                } else {
                    e[0] -= next[0][bot_entry::kScore];
                }
            }
        }
        InsertByScore(replies, BotReply{e[0], move[0], move[1], move[2], move[3]});
    }
    return replies;
}

// Scores the change, not the position: going from 20 to 24 tiles and from power 3 to 5 gives 4 + 2
// = 6, plus winBonus if 24 reaches the winning count. The grid is left played out, which the reply
// search relies on.
std::array<int32_t, 4> BotPlayer::EvaluativeProcess(int32_t playerType, Grid& grid) {
    const int32_t tilesBefore = TilesOf(playerType, grid.GetRealTileCount());
    // Both starting values must be taken before the cascade, because it changes the grid in place.
    const int32_t powerBefore = CountSpecialPower(playerType, grid)[0];

    const int32_t savedTurn = grid.turn;
    // The cascade runs with playerType on turn, whichever player the copied board names, and the
    // board's own turn is put back afterwards.
    grid.turn = playerType;
    const CascadeResult cascade = grid.ProcessBoardEvents(true, true, true);
    grid.turn = savedTurn;

    const int32_t tilesAfter = TilesOf(playerType, grid.GetRealTileCount());
    const int32_t powerAfter = CountSpecialPower(playerType, grid)[0];
    int32_t score = (tilesAfter - tilesBefore) + (powerAfter - powerBefore);
    if (tilesAfter >= services_.match.WinIntCond()) score += tuning_.winBonus;
    return {score, cascade[0], cascade[1], cascade[2]};
}

// The sum is signed: an own colour block and a line bomb of the other player give colourBlockPower
// minus lineBombPower. A special counts against playerType whenever its owner is a different
// number. A grid without arrays gives zeros.
std::array<int32_t, 2> BotPlayer::CountSpecialPower(int32_t playerType, const Grid& grid) const {
    std::array<int32_t, 2> result{0, 0};
    if (!grid.HasArrays()) return result;
    for (int32_t x = 0; x < Grid::width; ++x) {
        for (int32_t y = 0; y < Grid::heigth; ++y) {
            const BlockData& block = grid.Block(x, y);
            int32_t power = 0;
            switch (block.specialType) {
                case kSpecialColorBlock:
                    power = tuning_.colourBlockPower;
                    break;
                case kSpecialSquareBomb:
                    power = tuning_.squareBombPower;
                    break;
                case kSpecialLineBomb:
                    power = tuning_.lineBombPower;
                    break;
                default:
                    // Ordinary blocks go straight to the next cell, because this continue belongs
                    // to the inner loop and not to the switch.
                    continue;
            }
            if (block.blockOwner == playerType) {
                result[0] += power;
                if (block.specialType == kSpecialColorBlock) result[1] = 1;
            } else {
                result[0] -= power;
            }
        }
    }
    return result;
}

// Player numbers start at 1 and the counts at index 0, so player 2 reads counts[1]; the third
// count is not used here.
int32_t BotPlayer::TilesOf(int32_t playerType, const std::array<int32_t, 3>& counts) {
    if (playerType == 1) return counts[0];
    if (playerType == 2) return counts[1];
    return 0;
}

}  // namespace turfswap
