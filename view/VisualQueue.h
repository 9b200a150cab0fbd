// The hand-over between the board, which resolves a whole move in one call,
// and the view, which shows it step by step. Each time the live board reaches
// a state worth showing it records a deep copy of its blocks and tiles here;
// the playback driver animates from one state to the next and drops each
// state from the front once it has been shown. While any state is queued the
// game is "animating": input, hints and further moves wait.
//
// The current visual state (entry 1, or entry 0 when only one is queued) is
// the state the view animates towards; the before state (entry 0) is the one
// it animates away from. With nothing queued every read answers from the
// live board itself.
#pragma once

#include "rules/BlockData.h"
#include "rules/BoardTypes.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace turfswap {

class DebugLog;
class Grid;

// One recorded block grid, indexed x * height + y like the board's cells.
using BlockSnapshot = std::vector<BlockData>;
// One recorded tile grid, same order.
using TileSnapshot = std::vector<int32_t>;

// A block grid as the view reads it: a recorded state, or the live board's
// own cells (writes through it then change the live board).
class StateBlocks {
public:
    explicit StateBlocks(BlockSnapshot& snapshot) : snapshot_(&snapshot) {}
    explicit StateBlocks(Grid& live) : live_(&live) {}
    // The record on [x, y]; the cell must be on the board.
    BlockData& At(int32_t x, int32_t y);
    // This is the live board's own grid.
    bool IsLive() const { return live_ != nullptr; }

private:
    BlockSnapshot* snapshot_ = nullptr;
    Grid* live_ = nullptr;
};

class VisualQueue {
public:
    // The registered queue (the first one created).
    static VisualQueue* instance;

    // The live board answers for an empty queue; the log takes the diagnostics.
    VisualQueue(Grid& live, DebugLog& log);
    ~VisualQueue();
    VisualQueue(const VisualQueue&) = delete;
    VisualQueue& operator=(const VisualQueue&) = delete;

    // ---- recording and removal ----
    // Appends a deep copy of the board's blocks and tiles at the current board size.
    void AddStateToQueue(const Grid& board);
    // Drops entry index of both lists; nothing for an index past the end.
    void RemoveState(int32_t index);
    // Drops every state.
    void Clear();
    int32_t queueLenght() const { return static_cast<int32_t>(stateQueue_.size()); }
    bool queueExists() const { return !stateQueue_.empty(); }

    // ---- reading ----
    // The blocks of the current visual state, or the live board's own cells.
    StateBlocks GetVisualStateBlocks();
    // The tiles of the current visual state, or the live board's own tiles.
    std::vector<int32_t>& GetVisualStateTiles();
    // The blocks of entry 0, or the live board's own cells.
    StateBlocks GetBeforeVisualStateBlocks();
    // The tiles of entry 0, or the live board's own tiles.
    std::vector<int32_t>& GetBeforeVisualStateTiles();
    // Entries 0 and 1 hold the same colour in every cell (other fields are not compared).
    bool CheckIfDuplicate() const;
    // Some block of the current visual state falls in.
    bool CheckIfDroppingState();
    // Blocks of the current visual state that fall in: how violent the step was.
    int32_t GetExplosionCount();
    // The smallest special code that went off in the current visual state when it is
    // below 5, else 0; 0 when none went off.
    int32_t DoesCurrentStateHaveSpecialExplosions();
    // [tiles of player 1 (1 or 3), of player 2 (2 or 4), grey] of the current visual state.
    TileCount GetTileTypeCounts();
    // Each player's share of all tiles of the current visual state.
    std::array<float, 2> GetVisualDominance();

    // ---- diagnostics ----
    // One entry: every queued state's colours, a line per column, "----" after each state.
    void PrintColorTypes() const;
    // One entry: the current state's index, then entry 0's tiles a line per column, "----".
    void PrintColorState() const;

private:
    // Index of the current visual state (the queue is not empty).
    size_t CurrentIndex() const { return stateQueue_.size() >= 2 ? 1 : 0; }
    // Cells can be read: a state is queued, or the live board has its arrays.
    bool Readable() const;

    Grid& live_;
    DebugLog& log_;
    std::deque<BlockSnapshot> stateQueue_;
    std::deque<TileSnapshot> tileStateQueue_;
};

}  // namespace turfswap
