/*
 * Records copies of the board's blocks and tiles in two parallel deques and answers the view's
 * reads from them, or from the live grid when they are empty. Adding, removing and clearing change
 * both deques together, so an index means the same state in each. The counts of blocks and tiles
 * are worked out afresh from the current state on every call. Reading a block needs a queued state
 * or a live board with its arrays, which the block-counting methods test through Readable() first.
 */
#include "view/VisualQueue.h"

#include "rules/Grid.h"
#include "rules/Services.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace turfswap {

VisualQueue* VisualQueue::instance = nullptr;

namespace {
// Special codes from this value on are no special explosion for the view.
constexpr int32_t kFirstPlainSpecial = 5;

// Negative dimensions count as 0, so the cast to size_t cannot turn them into a huge cell count.
size_t CellCount() {
    return static_cast<size_t>(std::max(Grid::width, 0)) * static_cast<size_t>(std::max(Grid::heigth, 0));
}
}  // namespace

BlockData& StateBlocks::At(int32_t x, int32_t y) {
    if (live_) return live_->Block(x, y);
    return (*snapshot_)[static_cast<size_t>(Grid::Index(x, y))];
}

VisualQueue::VisualQueue(Grid& live, DebugLog& log) : live_(live), log_(log) {
    // A later queue leaves the pointer alone, and its destructor does too, since only the
    // registered queue resets it.
    if (!instance) instance = this;
}

VisualQueue::~VisualQueue() {
    if (instance == this) instance = nullptr;
}

void VisualQueue::AddStateToQueue(const Grid& board) {
    const size_t cells = CellCount();
    if (!board.HasArrays()) return;
    // States of another board size cannot be shown next to this one.
    if (!stateQueue_.empty() && stateQueue_.front().size() != cells) {
        // Comparing the front entry is enough, because this check keeps all queued block states at
        // one cell count.
        log_.LogError("Visual queue: states of another board size dropped");
        Clear();
    }
    TileSnapshot tiles(board.tileTypes.begin(), board.tileTypes.end());
    BlockSnapshot blocks(cells);
    // Block id to cell index; emplace keeps the first cell if an id occurs twice.
    std::unordered_map<int32_t, size_t> byId;
    for (int32_t x = 0; x < Grid::width; ++x) {
        for (int32_t y = 0; y < Grid::heigth; ++y) {
            const size_t i = static_cast<size_t>(Grid::Index(x, y));
            blocks[i].CopyData(board.Block(x, y));
            byId.emplace(blocks[i].id, i);
        }
    }
    // A combo cell points at the special it formed: point it at that block's
    // copy, so the snapshot holds nothing of the live board.
    for (BlockData& block : blocks) {
        if (!block.formedSpecial) continue;
        auto it = byId.find(block.formedSpecial->id);
        // A special that is no longer on the board becomes null instead of staying a pointer to a
        // block outside the snapshot.
        block.formedSpecial = it == byId.end() ? nullptr : &blocks[it->second];
    }
    tileStateQueue_.push_back(std::move(tiles));
    // The move hands over the vector's buffer, so the formedSpecial pointers set above stay valid;
    // a copy would leave them pointing into the local vector, which dies with this call.
    stateQueue_.push_back(std::move(blocks));
}

void VisualQueue::RemoveState(int32_t index) {
    if (index < 0 || index >= queueLenght()) return;
    // With A, B and C queued, B is current and A is before it; removing index 0 makes C current
    // and B the before state.
    tileStateQueue_.erase(tileStateQueue_.begin() + index);
    stateQueue_.erase(stateQueue_.begin() + index);
}

void VisualQueue::Clear() {
    tileStateQueue_.clear();
    stateQueue_.clear();
}

bool VisualQueue::Readable() const {
    return !stateQueue_.empty() || live_.HasArrays();
}

StateBlocks VisualQueue::GetVisualStateBlocks() {
    if (stateQueue_.empty()) return StateBlocks(live_);
    // The result refers to the queued entry itself, so it must be fetched again after a removal or
    // Clear().
    return StateBlocks(stateQueue_[CurrentIndex()]);
}

std::vector<int32_t>& VisualQueue::GetVisualStateTiles() {
    if (tileStateQueue_.empty()) return live_.tileTypes;
    return tileStateQueue_[CurrentIndex()];
}

StateBlocks VisualQueue::GetBeforeVisualStateBlocks() {
    if (stateQueue_.empty()) return StateBlocks(live_);
    return StateBlocks(stateQueue_.front());
}

std::vector<int32_t>& VisualQueue::GetBeforeVisualStateTiles() {
    if (tileStateQueue_.empty()) return live_.tileTypes;
    return tileStateQueue_.front();
}

bool VisualQueue::CheckIfDuplicate() const {
    if (stateQueue_.size() < 2) return false;
    const BlockSnapshot& first = stateQueue_[0];
    const BlockSnapshot& second = stateQueue_[1];
    if (first.size() != second.size()) return false;
    for (size_t i = 0; i < first.size(); ++i)
        if (first[i].colorType != second[i].colorType) return false;
    return true;
}

bool VisualQueue::CheckIfDroppingState() {
    return GetExplosionCount() > 0;
}

int32_t VisualQueue::GetExplosionCount() {
    if (!Readable()) return 0;
    StateBlocks blocks = GetVisualStateBlocks();
    int32_t count = 0;
    for (int32_t x = 0; x < Grid::width; ++x)
        for (int32_t y = 0; y < Grid::heigth; ++y) count += blocks.At(x, y).fallAmount > 0 ? 1 : 0;
    return count;
}

int32_t VisualQueue::DoesCurrentStateHaveSpecialExplosions() {
    if (!Readable()) return 0;
    StateBlocks blocks = GetVisualStateBlocks();
    // 0 stands for none found yet, so the first positive code is taken and later ones only if
    // smaller: codes 6 and 3 give 3, while 6 alone ends as 0 at the limit below.
    int32_t smallest = 0;
    for (int32_t x = 0; x < Grid::width; ++x) {
        for (int32_t y = 0; y < Grid::heigth; ++y) {
            const int32_t special = blocks.At(x, y).specialExploded;
            if (special > 0 && (smallest == 0 || special < smallest)) smallest = special;
        }
    }
    return smallest < kFirstPlainSpecial ? smallest : 0;
}

TileCount VisualQueue::GetTileTypeCounts() {
    TileCount counts{0, 0, 0};
    for (int32_t tile : GetVisualStateTiles()) {
        // A fresh tile counts for its player like a settled one. Values that match none of the
        // three tests are left out, and so are missing from the total in GetVisualDominance().
        if (tile == 1 || tile == 1 + kFreshTileOffset) ++counts[0];
        if (tile == 2 || tile == 2 + kFreshTileOffset) ++counts[1];
        if (tile == kTileGrey) ++counts[2];
    }
    return counts;
}

std::array<float, 2> VisualQueue::GetVisualDominance() {
    const TileCount counts = GetTileTypeCounts();
    const float total = static_cast<float>(counts[0] + counts[1] + counts[2]);
    // With no counted tiles both shares are 0, which avoids dividing by zero. Counts of 6, 3 and 1
    // give 0.6 and 0.3; grey is in the total, so the shares need not add up to 1.
    if (total <= 0) return {0, 0};
    return {static_cast<float>(counts[0]) / total, static_cast<float>(counts[1]) / total};
}

void VisualQueue::PrintColorTypes() const {
    std::string text;
    for (const BlockSnapshot& state : stateQueue_) {
        for (int32_t x = 0; x < Grid::width; ++x) {
            for (int32_t y = 0; y < Grid::heigth; ++y) {
                const size_t i = static_cast<size_t>(Grid::Index(x, y));
                // The grid's size can change after a state was recorded, so indexes past the
                // recorded cells are skipped.
                if (i < state.size()) text += std::to_string(state[i].colorType);
            }
            text += '\n';
        }
        text += "----\n";
    }
    log_.Log(text);
}

void VisualQueue::PrintColorState() const {
    // An empty queue prints 0 just as a single state does; 1 means at least two are queued.
    std::string text = std::to_string(stateQueue_.empty() ? 0 : CurrentIndex()) + "\n";
    if (!tileStateQueue_.empty()) {
        const TileSnapshot& tiles = tileStateQueue_.front();
        for (int32_t x = 0; x < Grid::width; ++x) {
            for (int32_t y = 0; y < Grid::heigth; ++y) {
                const size_t i = static_cast<size_t>(Grid::Index(x, y));
                if (i < tiles.size()) text += std::to_string(tiles[i]);
            }
            text += '\n';
        }
    }
    text += "----";
    log_.Log(text);
}

}  // namespace turfswap
