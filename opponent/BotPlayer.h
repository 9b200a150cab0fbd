// The computer opponent, and the source of move hints for the human.
//
// A search tries every neighbouring swap of the live board on a scratch board
// (never the live one), plays each accepted swap out with the full cascade,
// scores it for the mover and, at depth 2, takes off the best reply of the
// other player. The candidates are kept best first. The search is a task of
// the frame loop that yields after every accepted candidate, so the game keeps
// drawing while the computer thinks; it reads the live board afresh at every
// candidate. A finished search either picks the computer's move by strength
// (BotStrength) and plays it after a human-looking delay, or shows the best
// entry as a hint.
//
// One search runs at a time: starting a new one (or resetting the player)
// cancels the one still running, so two searches never fill one list.
// Scratch boards never refill, so searching draws nothing from the shared
// board generator, and they never call the view, the queue or the match.
#pragma once

#include "opponent/BotServices.h"
#include "opponent/BotStrength.h"
#include "opponent/BotTuning.h"
#include "opponent/CandidateList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace turfswap {

class Grid;

class BotPlayer {
public:
    // The registered computer player (the first one created).
    static BotPlayer* instance;

    int32_t difficulty;                            // strength, 1000..1900 in play
    std::vector<std::unique_ptr<Grid>> fakeGrids;  // scratch boards: 0 candidates, 1 replies
    int32_t ownType = 1;                           // the player whose move is searched
    int32_t otherType = 2;                         // the other player
    int32_t calcDepth = 1;                         // 1: candidates alone; 2: minus the best reply
    std::array<int32_t, 4> nextMove{};             // the move chosen to be played
    std::vector<BotCandidate> movesAsync;          // the running search's candidates, best first
    bool overrideDifficulty = false;  // 1 or 2 grey tiles remained when the search started (logged only)
    bool addExtraWait = false;        // lengthen the next delay of a filler match
    bool shortCalc = true;            // quick mode: one scratch board, depth 1

    BotPlayer(BotServices services, BotTuning tuning = {});
    ~BotPlayer();
    BotPlayer(const BotPlayer&) = delete;
    BotPlayer& operator=(const BotPlayer&) = delete;

    // Rebuilds the scratch boards (calcDepth of them) and cancels a running search.
    void Reset();
    // Scratch board 0 becomes a copy of the live board.
    void CopyFakeGrid();
    // Starts a search; makeMove true plays the result, false shows it as a hint.
    void StartGettingAsyncMoves(bool makeMove);
    // One level of the search on scratch board depthIndex, best first.
    std::vector<BotReply> GetPossibleMoves(int32_t depthIndex);
    // Plays out the swap standing on grid: [score, cascade steps, colour block made, last grey taken].
    std::array<int32_t, 4> EvaluativeProcess(int32_t playerType, Grid& grid);
    // [power of the specials on grid for playerType, 1 if playerType owns a colour block].
    std::array<int32_t, 2> CountSpecialPower(int32_t playerType, const Grid& grid) const;
    // Chooses the computer's move from the finished search and schedules it.
    void AsyncMovesGot();
    // Shows the best entry of the finished search as a hint.
    void SetHelpers();
    // Sets difficulty from the record of adventure level `adventure`.
    void SetAdventureDifficulty(int32_t adventure);
    // The spread choice of an index in [0, max - min - 1].
    int32_t GetGaussRandom(int32_t min, int32_t max, float weigth);
    // Plays nextMove (or gives up the turn when no swap was accepted) if a computer match still runs.
    void TriggerDecision();
    // Runs StartGettingHelpers after secs seconds, in the adventure levels that show hints.
    void GetHelpersAfter(float secs);
    // Starts a hint search when the local player is on turn and the board is idle.
    void StartGettingHelpers();

    // A search is running.
    bool IsSearching() const { return searching_; }
    // Hints are shown in this adventure level (the first few levels only).
    bool HintsShownIn(int32_t adventureIndex) const;
    // The tuning values in use.
    const BotTuning& Tuning() const { return tuning_; }

private:
    class SearchTask;
    // What the next TriggerDecision does.
    enum class Decision { kNone, kMove, kPass };
    // Resumes the search: candidates from `cursor` on until one is accepted.
    // Returns true when the search has finished (and handed its result over).
    bool SearchSlice(int32_t& cursor, bool makeMove);
    // Makes sure the scratch boards for calcDepth exist, none of them the live board.
    void EnsureScratchBoards();
    // Tiles of a player in a count triple; 0 for a number that is no player.
    static int32_t TilesOf(int32_t playerType, const std::array<int32_t, 3>& counts);

    BotServices services_;
    BotTuning tuning_;
    BotStrength strength_;
    Decision decision_ = Decision::kNone;
    bool searching_ = false;
    uint64_t searchGeneration_ = 0;
    // Lets tasks and delayed calls outlive the player safely.
    std::shared_ptr<BotPlayer*> self_;
};

}  // namespace turfswap
