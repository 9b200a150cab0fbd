// Explosions, specials and tile colouring: one cascade step.
#include "rules/CustomRules.h"
#include "rules/Grid.h"

#include <algorithm>
#include <cstdlib>

namespace turfswap {

namespace {

bool AnyNonEmpty(const ExplodeLists& lists) {
    return std::any_of(lists.begin(), lists.end(), [](const auto& list) { return !list.empty(); });
}

}  // namespace

// Clearing keeps each vector's capacity, so the member buffers can be refilled every step without
// new allocations.
void Grid::ClearExplodeLists(ExplodeLists& lists) {
    for (auto& list : lists) list.clear();
}

bool Grid::AnyRigged() const {
    return std::any_of(records_.begin(), records_.end(),
                       [](const BlockData& b) { return b.riggedToExplode; });
}

// Collects the runs and rigged blocks, lets specials form out of them, explodes what is left and
// then follows the chain until no special fires. The result tells whether the first wave had
// targets. Pass runsRead as true only while the stored run keys and starts still match the board,
// since CollectCombos then skips reading them again.
bool Grid::ExplodeStep(bool addToSkills, bool coloring, bool runsRead) {
    ClearExplodeLists(lists_);
    CollectCombos(comboBuffer_, runsRead);
    for (const Combo& combo : comboBuffer_) {
        // Lists are grouped by colour. A cell where two runs cross is pushed twice, which
        // ExplodeBlocksInto tolerates because the first visit empties the block.
        auto& list = lists_[static_cast<size_t>(ExplodeListIndex(combo[4]))];
        for (int32_t k = 0; k < combo[2]; ++k)
            list.push_back(combo[3] == kHorizontal ? Cell{combo[0] + k, combo[1]}
                                                   : Cell{combo[0], combo[1] + k});
    }
    // Blocks marked to explode are rare: one look along the records first.
    const int32_t rigColumns = AnyRigged() ? width : 0;
    for (int32_t x = 0; x < rigColumns; ++x) {
        for (int32_t y = 0; y < heigth; ++y) {
            BlockData& block = Block(x, y);
            if (!block.riggedToExplode) continue;
            lists_[static_cast<size_t>(ExplodeListIndex(block.colorType))].push_back({x, y});
            // The mark is used up here, so it cannot set off another explosion in the next step.
            block.riggedToExplode = false;
        }
    }
    // Specials must form before anything explodes: the explosion wipes colour and special type,
    // and a forming cell survives only by leaving the lists first.
    if (addToSkills) FormSpecials(lists_);
    ExplodeBlocksInto(lists_, coloring, false, chainA_);
    // This ends because an exploding special loses its type at its first visit and so cannot fire
    // twice. The two buffers swap roles, as ExplodeBlocksInto clears its output before reading its
    // targets and the two must never be the same lists.
    while (AnyNonEmpty(chainA_)) {
        ExplodeBlocksInto(chainA_, coloring, false, chainB_);
        std::swap(chainA_, chainB_);
    }
    return AnyNonEmpty(lists_);
}

// Groups the collected runs into clusters of touching runs and forms at most one special for each,
// trying colour block, square bomb and line bomb in that order. A run of five crossed by a run of
// three therefore gives a colour block when its forming cell is usable.
void Grid::FormSpecials(ExplodeLists& lists) {
    clusterRemaining_ = comboBuffer_;
    // The special appears on the moved cell that lies in the run, the move's start before its end.
    // A run that holds neither uses its first cell.
    auto formingCell = [this](const Combo& member) {
        const auto overlap = GetMoveOverlapFromCombo(member);
        return overlap ? *overlap : Cell{member[0], member[1]};
    };
    // A cell that already holds a special is left as it is.
    auto usable = [this](const Cell& cell) { return Block(cell[0], cell[1]).specialType <= 0; };
    while (!clusterRemaining_.empty()) {
        cluster_.clear();
        // A copy, because the erasing below shifts the elements of the vector it came from.
        const Combo head = clusterRemaining_.front();
        cluster_.push_back(head);
        for (size_t j = 1; j < clusterRemaining_.size(); ++j) {
            const Combo& other = clusterRemaining_[j];
            // Without a hard touch, runs that merely lie side by side also join. Each run is
            // compared with the head alone.
            if (other[4] == head[4] && DoesCombosTouch(head, other, false)) cluster_.push_back(other);
        }
        // The head is always among the erased runs, so the outer loop shrinks with each pass and
        // ends.
        for (const Combo& member : cluster_) {
            auto at = std::find(clusterRemaining_.begin(), clusterRemaining_.end(), member);
            if (at != clusterRemaining_.end()) clusterRemaining_.erase(at);
        }

        // Colour block from a run of five or more.
        bool formed = false;
        for (const Combo& member : cluster_) {
            const Cell cell = formingCell(member);
            if (member[2] >= kColorBlockLength && usable(cell)) {
                RemoveFromExplodables(lists, cell[0], cell[1]);
                MakeColorBlock(cell[0], cell[1]);
                CustomRules::TileExplodAftermath(cell[0], cell[1], *this);
                MarkFormSpecialsToCombo(member, cell[0], cell[1]);
                formed = true;
                break;
            }
        }
        if (formed) continue;
        // Square bomb from two crossing runs (L, T or cross).
        for (size_t mi = 0; mi < cluster_.size() && !formed; ++mi) {
            for (size_t ai = 0; ai < cluster_.size(); ++ai) {
                if (ai == mi || cluster_[mi][3] == cluster_[ai][3]) continue;
                const Cell cell = formingCell(cluster_[mi]);
                // The cell depends on the first run of the pair alone, so an occupied one can
                // still give way to the cell of another run.
                if (!usable(cell)) continue;
                RemoveFromExplodables(lists, cell[0], cell[1]);
                MakeSquareBombBlock(cell[0], cell[1]);
                CustomRules::TileExplodAftermath(cell[0], cell[1], *this);
                MarkFormSpecialsToCombo(cluster_[mi], cell[0], cell[1]);
                formed = true;
                break;
            }
        }
        if (formed) continue;
        // Line bomb from a run of exactly four.
        for (const Combo& member : cluster_) {
            const Cell cell = formingCell(member);
            // A run of five whose cell was not usable above does not fall back to a line bomb
            // here.
            if (member[2] == kLineBombLength && usable(cell)) {
                RemoveFromExplodables(lists, cell[0], cell[1]);
                MakeLineBombBlock(cell[0], cell[1]);
                MarkFormSpecialsToCombo(member, cell[0], cell[1]);
                CustomRules::TileExplodAftermath(cell[0], cell[1], *this);
                break;
            }
        }
    }
}

// Works on a copy, since ExplodeBlocksInto hands its targets to the custom rules as lists they may
// change. The caller gets the next wave back and has to explode it itself.
ExplodeLists Grid::ExplodeBlocks(const ExplodeLists& targets, bool coloring, bool causeBySpecial) {
    ExplodeLists working = targets;
    ExplodeLists chain;
    ExplodeBlocksInto(working, coloring, causeBySpecial, chain);
    return chain;
}

void Grid::ExplodeBlocksInto(ExplodeLists& targets, bool coloring, bool causeBySpecial, ExplodeLists& chain) {
    ClearExplodeLists(chain);
    // Resizing leaves earlier marks set, so the columns emptied by successive waves add up.
    columnsEmptied_.resize(static_cast<size_t>(std::max(width, 0)));
    if (startType) CustomRules::BlocksAboutToBeExploded(targets, *this);
    for (const auto& list : targets) {
        for (const Cell& cell : list) {
            const int32_t x = cell[0];
            const int32_t y = cell[1];
            BlockData& block = Block(x, y);
            // Only the first visit records the cause and the special. A second one would find the
            // type already wiped and overwrite it with none.
            if (!block.exploded) {
                block.exploded = true;
                block.explodedBySpecial = causeBySpecial;
                block.specialExploded = block.specialType;
            }
            // This has to read the tile before ColorExplodedTile can change it.
            if (Tile(x, y) == kTileGrey) block.tileFlyer = true;
            // Copied before the block is wiped, as the chain below still needs them. Wiping first
            // also keeps a colour block out of its own targets, because AppendColorTargets
            // searches the board by colour.
            const int32_t color = block.colorType;
            const int32_t special = block.specialType;
            const int32_t owner = block.blockOwner;
            const bool horizontal = block.isHorizontal;
            block.colorType = kEmptyColor;
            block.specialType = kSpecialNone;
            columnsEmptied_[static_cast<size_t>(x)] = 1;
            // Only specials owned by the player on turn fire. Their targets go in the list of the
            // special's own colour, whatever colours the targets have.
            if (owner == turn) {
                auto& out = chain[static_cast<size_t>(ExplodeListIndex(color))];
                if (special == kSpecialLineBomb)
                    AppendLineTargets(x, y, horizontal, out);
                else if (special == kSpecialSquareBomb)
                    AppendSquareTargets(x, y, out);
                else if (special == kSpecialColorBlock)
                    AppendColorTargets(color, out);
            } else {
                block.specialExploded = 0;
            }
            if (coloring) ColorExplodedTile(x, y);
            CustomRules::TileExplodAftermath(x, y, *this);
        }
    }
}

void Grid::ColorExplodedTile(int32_t x, int32_t y) {
    int32_t& tile = Tile(x, y);
    // A grey tile passes without a neighbour, while any other tile needs one of the player's
    // settled tiles directly beside it.
    if (tile != kTileGrey && !AreaColorCheck(x, y, false)) return;
    if (tile <= 2 && tile != turn) {
        BlockData& block = Block(x, y);
        // The live board asks the match which player is the local one; a scratch board takes
        // player 1.
        const bool local = IsLive() ? turn == Match().OwnPlayerType() : turn == 1;
        if (local)
            block.tileFlyer1 = true;
        else
            block.tileFlyer2 = true;
        // The offset marks the tile as fresh. AreaColorCheck compares with the plain turn value,
        // so a fresh tile cannot help to claim its neighbours until LockInNewAreas runs.
        tile = turn + kFreshTileOffset;
    }
}

// Takes the cell out of every list, as crossing runs may have entered it more than once. It then
// marks and claims the tile here, because the cell no longer passes through ExplodeBlocksInto.
ExplodeLists& Grid::RemoveFromExplodables(ExplodeLists& explodables, int32_t x, int32_t y) {
    const Cell target{x, y};
    for (auto& list : explodables) list.erase(std::remove(list.begin(), list.end(), target), list.end());
    int32_t& tile = Tile(x, y);
    if (tile != kTileGrey && !AreaColorCheck(x, y, false)) return explodables;
    BlockData& block = Block(x, y);
    if (tile == kTileGrey) block.tileFlyer = true;
    if (tile != turn) {
        const bool local = IsLive() ? turn == Match().OwnPlayerType() : turn == 1;
        if (local)
            block.tileFlyer1 = true;
        else
            block.tileFlyer2 = true;
        // A tile above 2 is already fresh and keeps its value.
        if (tile <= 2) tile = turn + kFreshTileOffset;
    }
    return explodables;
}

void Grid::MakeColorBlock(int32_t x, int32_t y) {
    BlockData& block = Block(x, y);
    if (block.IsEmpty()) return;
    // The block keeps its colour, which later decides what its explosion clears.
    block.specialType = kSpecialColorBlock;
    block.blockOwner = turn;
    colorBlockMade = true;
}

void Grid::MakeSquareBombBlock(int32_t x, int32_t y) {
    BlockData& block = Block(x, y);
    block.specialType = kSpecialSquareBomb;
    block.blockOwner = turn;
}

void Grid::MakeLineBombBlock(int32_t x, int32_t y) {
    BlockData& block = Block(x, y);
    block.specialType = kSpecialLineBomb;
    block.blockOwner = turn;
    // The direction follows the move, not the run: a swap from (2,3) to (3,3) gives a bomb that
    // clears row 3, one from (2,3) to (2,4) a bomb that clears column 2.
    block.isHorizontal = startPos[0] != endPos[0];
}

void Grid::MarkFormSpecialsToCombo(const Combo& combo, int32_t targetX, int32_t targetY) {
    // The address of the block's record is stored in the other blocks, so it holds only while the
    // records stay in place in memory.
    const BlockData* target = &Block(targetX, targetY);
    for (int32_t k = 0; k < combo[2]; ++k) {
        const Cell cell =
            combo[3] == kHorizontal ? Cell{combo[0] + k, combo[1]} : Cell{combo[0], combo[1] + k};
        if (cell[0] == targetX && cell[1] == targetY) continue;
        if (IsCoordinatesInBounds(cell[0], cell[1])) Block(cell[0], cell[1]).formedSpecial = target;
    }
}

void Grid::AppendLineTargets(int32_t x, int32_t y, bool horizontal, std::vector<Cell>& out) const {
    if (horizontal) {
        for (int32_t i = 0; i < width; ++i) out.push_back({i, y});
    } else {
        for (int32_t i = 0; i < heigth; ++i) out.push_back({x, i});
    }
}

void Grid::AppendSquareTargets(int32_t x, int32_t y, std::vector<Cell>& out) const {
    if (ruleSet < 0) {
        // No rule set can widen the square: append in place without a copy.
        for (int32_t i = x - 1; i <= x + 1; ++i)
            for (int32_t j = y - 1; j <= y + 1; ++j)
                if (IsCoordinatesInBounds(i, j)) out.push_back({i, j});
        return;
    }
    const std::vector<Cell> targets = GetSquareExplosionTargets(x, y);
    out.insert(out.end(), targets.begin(), targets.end());
}

void Grid::AppendColorTargets(int32_t color, std::vector<Cell>& out) const {
    for (int32_t x = 0; x < width; ++x)
        for (int32_t y = 0; y < heigth; ++y)
            if (Block(x, y).colorType == color) out.push_back({x, y});
}

std::vector<Cell> Grid::GetLineExplosionTargets(int32_t x, int32_t y, bool horizontal) const {
    std::vector<Cell> out;
    AppendLineTargets(x, y, horizontal, out);
    return out;
}

std::vector<Cell> Grid::GetSquareExplosionTargets(int32_t x, int32_t y) const {
    std::vector<Cell> out;
    for (int32_t i = x - 1; i <= x + 1; ++i)
        for (int32_t j = y - 1; j <= y + 1; ++j)
            if (IsCoordinatesInBounds(i, j)) out.push_back({i, j});
    CustomRules::SquareTargetsAddAfter(x, y, out, *this);
    return out;
}

std::vector<Cell> Grid::GetColorExplosionTargets(int32_t targetColor) const {
    std::vector<Cell> out;
    AppendColorTargets(targetColor, out);
    return out;
}

// Looks at the four direct neighbours, and at the diagonal ones too when allowSideways is set.
// Cells off the board are skipped.
bool Grid::AreaColorCheck(int32_t x, int32_t y, bool allowSideways) const {
    for (int32_t dx = -1; dx <= 1; ++dx) {
        for (int32_t dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            if (dx != 0 && dy != 0 && !allowSideways) continue;
            if (IsCoordinatesInBounds(x + dx, y + dy) && Tile(x + dx, y + dy) == turn) return true;
        }
    }
    return false;
}

void Grid::LockInNewAreas() {
    // The comparison counts as 0 or 1, so settled tiles lose nothing, while a tile of 1 +
    // kFreshTileOffset becomes 1 again.
    for (int32_t& tile : tileTypes) tile -= (tile > 2) * kFreshTileOffset;
}

// Explodes the given cells as one wave caused by a special. The chain is dropped, so specials hit
// here are cleared without setting off their own targets. The cells must lie on the board, as they
// are looked up unchecked.
void Grid::StandAloneExplosion(const std::vector<Cell>& cells, bool coloring) {
    ExplodeLists lists;
    for (const Cell& cell : cells)
        lists[static_cast<size_t>(ExplodeListIndex(Block(cell[0], cell[1]).colorType))].push_back(cell);
    ExplodeLists chain;
    ExplodeBlocksInto(lists, coloring, true, chain);
}

void Grid::LineExplosion(int32_t x, int32_t y, int32_t dir, bool coloring) {
    if (!IsCoordinatesInBounds(x, y)) return;
    SaveCurrentSituation(0);
    StandAloneExplosion(GetLineExplosionTargets(x, y, dir == kHorizontal), coloring);
    // Saved again before the board events run, so that this situation still shows the exploded
    // cells.
    SaveCurrentSituation(0);
    ProcessBoardEvents(false, true, true);
}

void Grid::SquareExplosion(int32_t x, int32_t y, bool coloring) {
    if (!IsCoordinatesInBounds(x, y)) return;
    // The square is built here and not through GetSquareExplosionTargets, so a rule set cannot add
    // cells to it.
    std::vector<Cell> cells;
    for (int32_t i = x - 1; i <= x + 1; ++i)
        for (int32_t j = y - 1; j <= y + 1; ++j)
            if (IsCoordinatesInBounds(i, j)) cells.push_back({i, j});
    StandAloneExplosion(cells, coloring);
    ProcessBoardEvents(false, true, true);
}

// A colour that is not on the board explodes nothing, but the board events still run.
void Grid::ProcessColorExplosion(int32_t targetColor, bool coloring) {
    StandAloneExplosion(GetColorExplosionTargets(targetColor), coloring);
    ProcessBoardEvents(false, true, true);
}

}  // namespace turfswap
