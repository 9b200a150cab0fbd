// The move and its cascade: falls, refills and the late-game switch.
#include "rules/CustomRules.h"
#include "rules/Grid.h"
#include "rules/RandomGenerator.h"
#include "rules/SwapAcceptance.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace turfswap {

bool Grid::MakeMove(int32_t startX, int32_t startY, int32_t endX, int32_t endY) {
    const bool live = IsLive();
    if (!IsMoveLegal(startX, startY, endX, endY)) return false;
    if (live && (View().QueueExists() || Match().PlayingQueuedMove())) return false;
    if (live) View().CleanBlocks();
    SaveCurrentSituation(0);
    SaveCurrentSituation(0);

    const Move move{startX, startY, endX, endY};
    SwapForMove(move);
    startType->movedBlock = true;
    endType->movedBlock = true;
    SaveCurrentSituation(0);

    // The combo check below reads the runs the cascade then starts from.
    bool runsRead = false;
    auto undo = [&] {
        startType->movedBlock = false;
        endType->movedBlock = false;
        SwapBlocks(move);
        SaveCurrentSituation(0);
    };
    const SwapVerdict verdict = JudgeSwap();
    if (verdict == SwapVerdict::kDoubleSpecial) {
        startType->riggedToExplode = true;
        endType->riggedToExplode = true;
    } else if (verdict == SwapVerdict::kRuns) {
        runsRead = true;
    } else {
        undo();
        if (live) {
            View().ClearFingers(false);
            View().StartShowingTurnChange(true);
        }
        return false;
    }
    if (runsRead && tutorial && SwapAcceptance::MissesTutorialRow(Tutorial().MovesMade(), move)) {
        undo();
        return false;
    }

    if (live) {
        Match().SetFreeMovesOnBot(Match().FreeMovesOnBot() - 1);
        View().RemoveState(0);
        View().SetFirstVisState(true);
    }
    Cascade(true, true, true, runsRead);
    if (RandomGenerator::instance) RandomGenerator::instance->RotateSeed();

    if (live) {
        BoardMatch& match = Match();
        match.CheckWinners();
        View().ClearFingers(true);
        if (match.IsOnline() && !match.InFillerGame() && match.IsLocalTurnInRoom())
            match.SendMove(startX, startY, endX, endY);
        View().LinkVisualsToCurrentState(false);
        View().StartShowingTurnChange(false);
        if (!match.IsOnline() && match.FreeMovesOnBot() <= 0) match.OfflineMoveMade();
        match.ResetFillerGameTurnTimer();
    }
    if (tutorial && live) {
        Tutorial().MoveMade();
        if (Tutorial().Current() != 2) return true;
    }
    const int32_t freeMoves = live ? Match().FreeMovesOnBot() : 0;
    if (freeMoves <= 0) turn = OtherPlayer(turn);
    CustomRules::TurnChanged(*this);
    return true;
}

CascadeResult Grid::Cascade(bool addToCombos, bool coloring, bool record, bool runsRead) {
    CascadeResult result{0, 0, 0};
    int32_t steps = 0;
    const bool live = IsLive();
    if (HasArrays() && (runsRead || CheckIfCombosExist() || AnyRigged())) {
        // Grey tiles change only when blocks explode; the fall, the refill
        // and the lock-in of fresh tiles leave them.
        const bool greyBefore = HasEmptys();
        // Every step starts right after a combo check, with nothing changed
        // since, so the step reuses the runs that check read. The first fall
        // sets every block's position (a loaded game may bring wrong ones);
        // later falls only move the columns that have holes.
        bool everyPosition = true;
        while (true) {
            ExplodeStep(addToCombos, coloring, true);
            Fall(everyPosition);
            everyPosition = false;
            const bool greyExists = HasEmptys();
            if (steps == 0) {
                if (greyBefore && !greyExists) result[2] = 1;
                if (colorBlockMade) result[1] = 1;
            }
            colorBlockMade = false;
            if (live) {
                // The fall left each column's empty cells on top.
                const int32_t highest = CustomRules::GetStartColorCount(*this);
                for (int32_t x = 0; x < width; ++x) {
                    const int32_t count = fallColumnEmpties_[static_cast<size_t>(x)];
                    if (count > 0) RefillColumn(x, heigth - count, count, greyExists, highest);
                }
            }
            SaveCurrentSituation(0);
            LockInNewAreas();
            // The flying-tile flags only tell the view what to animate: scratch boards leave them.
            if (live) {
                for (BlockData& block : records_) {
                    block.flyer = block.tileFlyer = block.tileFlyer1 = block.tileFlyer2 = false;
                    block.ResetVisualHelpers();
                }
            } else {
                ResetVisualHelpers();
            }
            SaveCurrentSituation(0);
            ++steps;
            if (ReadRunsAfterFall()) continue;
            if (!emptysExist || greyExists) break;
            // The last grey tile has just gone: the late game starts.
            emptysExist = false;
            if (tutorial && live && Tutorial().Current() == 0) continue;
            const int32_t highest = CustomRules::GetStartColorCount(*this);
            for (BlockData& block : records_) {
                if (block.colorType == highest) block.riggedToExplode = block.flyer = true;
            }
        }
    }
    if ((steps == 0 || !record) && live) View().Clear();
    result[0] = steps;
    return result;
}

void Grid::MakeBlocksFall() {
    Fall(true);
}

void Grid::Fall(bool everyPosition) {
    // The rules let empty cells rise by passes over every column, bottom to
    // top, each moving the lowest empty cell of a column to its top, until a
    // pass changes no column; then one more pass. So blocks keep their order
    // at the bottom, and each column's empty cells (whose records the refill
    // reuses in place) end up turned round by one per pass. Here each
    // column's blocks move down in one go, its empty records set aside while
    // the passes are counted, and then the empty records go on top.
    // Past the first fall of a cascade, a column can only hold empty cells
    // if it held some after the last fall or a block in it exploded since.
    int32_t passes = 1;
    fallEmpties_.clear();
    const size_t columns = static_cast<size_t>(std::max(width, 0));
    if (fallColumnEmpties_.size() != columns || columnsEmptied_.size() != columns) everyPosition = true;
    fallColumnEmpties_.resize(columns);
    fallLowestEmpty_.resize(columns);
    columnsEmptied_.resize(columns);
    for (int32_t x = 0; x < width; ++x) {
        const size_t c = static_cast<size_t>(x);
        const bool scan = everyPosition || fallColumnEmpties_[c] > 0 || columnsEmptied_[c] != 0;
        columnsEmptied_[c] = 0;
        fallColumnEmpties_[c] = 0;
        if (!scan) continue;
        int32_t* column = &cellBlocks_[static_cast<size_t>(Index(x, 0))];
        int32_t filled = 0;
        int32_t emptySeen = 0;
        int32_t emptyBelow = 0;  // empty cells under the column's top block
        for (int32_t y = 0; y < heigth; ++y) {
            const int32_t index = column[y];
            if (records_[static_cast<size_t>(index)].IsEmpty()) {
                fallEmpties_.push_back(index);
                if (emptySeen == 0) fallLowestEmpty_[c] = y;
                ++emptySeen;
            } else {
                column[filled++] = index;
                emptyBelow = emptySeen;
            }
        }
        fallColumnEmpties_[static_cast<size_t>(x)] = emptySeen;
        passes = std::max(passes, emptyBelow + 1);
    }
    auto empties = fallEmpties_.begin();
    for (int32_t x = 0; x < width; ++x) {
        int32_t* column = &cellBlocks_[static_cast<size_t>(Index(x, 0))];
        const int32_t count = fallColumnEmpties_[static_cast<size_t>(x)];
        // The blocks under the column's lowest empty cell have not moved.
        int32_t moved = 0;
        if (count > 0) {
            const auto end = empties + count;
            std::rotate_copy(empties, empties + passes % count, end, column + heigth - count);
            empties = end;
            if (!everyPosition) moved = fallLowestEmpty_[static_cast<size_t>(x)];
        } else if (!everyPosition) {
            continue;
        }
        for (int32_t y = moved; y < heigth; ++y) {
            BlockData& block = records_[static_cast<size_t>(column[y])];
            block.positionX = x;
            block.positionY = y;
        }
    }
}

void Grid::TransformNewBlocks() {
    if (!IsLive()) return;
    const bool greyExists = HasEmptys();
    const int32_t highest = CustomRules::GetStartColorCount(*this);
    for (int32_t x = 0; x < width; ++x) {
        int32_t emptyInColumn = 0;
        for (int32_t y = 0; y < heigth; ++y) emptyInColumn += Block(x, y).IsEmpty() ? 1 : 0;
        if (emptyInColumn > 0) RefillColumn(x, 0, emptyInColumn, greyExists, highest);
    }
}

void Grid::RefillColumn(int32_t x, int32_t fromY, int32_t emptyInColumn, bool greyExists, int32_t highest) {
    for (int32_t y = fromY; y < heigth; ++y) {
        BlockData& block = Block(x, y);
        if (!block.IsEmpty()) continue;
        do {
            block.Randomize(kColorCount, emptyInColumn);
        } while (block.colorType > highest || (!greyExists && block.colorType == highest && highest > 1));
        if (tutorial) {
            const int32_t spawn = Tutorial().GetNextSpawn();
            if (spawn >= 0) block.colorType = spawn;
        }
        CustomRules::NewBlockCreated(block, *this);
    }
}

bool Grid::ReadRunsAfterFall() {
    // A step changes blocks only by emptying cells, which the fall then
    // leaves in their column, and by turning the mover's blocks into the
    // mover's specials, which keeps their run keys; so the other columns'
    // keys stand. The rule set that turns the swapped blocks into specials
    // may turn an opponent's special, so it reads the whole board.
    if (ruleSet == CustomRules::kSwapSpecials) return ReadRuns();
    for (int32_t x = 0; x < width; ++x) {
        const bool changed = fallColumnEmpties_[static_cast<size_t>(x)] > 0;
        columnsChanged_[static_cast<size_t>(x)] = changed ? 1 : 0;
        if (changed) FillRunKeys(x);
    }
    return MarkRunStarts();
}

void Grid::ResetVisualHelpers() {
    for (BlockData& block : records_) block.ResetVisualHelpers();
}

void Grid::SaveCurrentSituation(int32_t skipper) {
    if (IsLive()) View().AddStateToQueue(*this, skipper);
}

}  // namespace turfswap
