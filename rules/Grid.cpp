// The board's cells, copies, counts and the view's coordinate helpers.
#include "rules/Grid.h"

#include "rules/Services.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace turfswap {

Grid* Grid::instance = nullptr;
int32_t Grid::width = Grid::kDefaultSize;
int32_t Grid::heigth = Grid::kDefaultSize;
GridViewLayout Grid::viewLayout;

namespace {
BoardView gIdleView;
BoardMatch gNoMatch;
BoardTutorial gNoTutorial;
BoardView* gView = &gIdleView;
BoardMatch* gMatch = &gNoMatch;
BoardTutorial* gTutorial = &gNoTutorial;
}  // namespace

Grid::Grid() {
    if (!instance) instance = this;
}

Grid::Grid(Scratch) {}

Grid::~Grid() {
    if (instance == this) instance = nullptr;
}

void Grid::SetOutlets(BoardView* view, BoardMatch* match, BoardTutorial* tutorialOutlet) {
    gView = view ? view : &gIdleView;
    gMatch = match ? match : &gNoMatch;
    gTutorial = tutorialOutlet ? tutorialOutlet : &gNoTutorial;
}

BoardView& Grid::View() {
    return *gView;
}
BoardMatch& Grid::Match() {
    return *gMatch;
}
BoardTutorial& Grid::Tutorial() {
    return *gTutorial;
}

void Grid::CreateArrays() {
    const size_t cells = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(heigth, 0));
    records_.assign(cells, BlockData{});
    cellBlocks_.resize(cells);
    for (size_t i = 0; i < cells; ++i) cellBlocks_[i] = static_cast<int32_t>(i);
    tileTypes.assign(cells, kTileGrey);
    // References into the old records are gone with them.
    startType = endType = nullptr;
}

void Grid::CopyStateFromGrid(const Grid& target) {
    turn = target.turn;
    emptysExist = target.emptysExist;
    ruleSet = target.ruleSet;
    // A board left from a match of another size gets fresh arrays.
    if (records_.size() != target.records_.size()) CreateArrays();
    if (IsLive()) {
        // The live board keeps its own record objects (and the view's shake flags on them).
        for (size_t i = 0; i < cellBlocks_.size(); ++i) {
            records_[static_cast<size_t>(cellBlocks_[i])].CopyData(
                target.records_[static_cast<size_t>(target.cellBlocks_[i])]);
        }
    } else {
        // A scratch board takes the records wholesale; the view never looks at it.
        records_ = target.records_;
        cellBlocks_ = target.cellBlocks_;
    }
    tileTypes = target.tileTypes;
}

void Grid::UpdateBlockDataPositions() {
    for (int32_t x = 0; x < width; ++x) {
        for (int32_t y = 0; y < heigth; ++y) {
            BlockData& block = Block(x, y);
            block.positionX = x;
            block.positionY = y;
        }
    }
}

int32_t Grid::EmptyCount() const {
    int32_t count = 0;
    for (int32_t index : cellBlocks_) count += records_[static_cast<size_t>(index)].IsEmpty() ? 1 : 0;
    return count;
}

int32_t Grid::DarkCount() const {
    return static_cast<int32_t>(std::count(tileTypes.begin(), tileTypes.end(), kTileGrey));
}

bool Grid::HasEmptys() const {
    return std::find(tileTypes.begin(), tileTypes.end(), kTileGrey) != tileTypes.end();
}

TileCount Grid::GetRealTileCount() const {
    // Counted with comparisons rather than branches: the search counts tiles
    // before and after every trial, and this form runs many tiles at a time.
    int32_t first = 0;
    int32_t second = 0;
    int32_t grey = 0;
    for (int32_t tile : tileTypes) {
        first += (tile == 1) | (tile == 1 + kFreshTileOffset);
        second += (tile == 2) | (tile == 2 + kFreshTileOffset);
        grey += tile == kTileGrey;
    }
    return {first, second, grey};
}

std::array<float, 2> Grid::GetRealDominance() const {
    const TileCount counts = GetRealTileCount();
    const float total = static_cast<float>(counts[0] + counts[1] + counts[2]);
    if (total <= 0.0f) return {0.0f, 0.0f};
    return {static_cast<float>(counts[0]) / total, static_cast<float>(counts[1]) / total};
}

void Grid::PrintStatus() const {
    if (!HasArrays()) return;
    for (int32_t x = 0; x < width; ++x) {
        std::string line;
        for (int32_t y = 0; y < heigth; ++y) line += std::to_string(Block(x, y).colorType);
        line += "  ";
        for (int32_t y = 0; y < heigth; ++y) line += std::to_string(Tile(x, y));
        RulesServices::Log().Log(line);
    }
}

WorldPoint Grid::GetGridWorldPosition(float x, float y, float fallAmount) {
    const GridViewLayout& v = viewLayout;
    return {v.sideOffset + v.gridStep * x - v.gridWorldWidth / 2,
            v.upOffset + v.gridStep * fallAmount + v.gridStep * y * v.squeeze - v.gridWorldWidth / 2, 0.0f};
}

Cell Grid::GetGridCoordinates(WorldPoint worldPos, bool ignoreFlip) {
    const GridViewLayout& v = viewLayout;
    if (v.gridStep == 0.0f || v.squeeze == 0.0f) return {0, 0};
    // The mirrored view turns the board about the world origin, so its side
    // offset points the other way.
    const float side = v.flipped && !ignoreFlip ? -v.sideOffset : v.sideOffset;
    const float fx = (worldPos.x + v.gridWorldWidth / 2 - side) / v.gridStep;
    const float fy = (worldPos.y + v.gridWorldWidth / 2 - v.upOffset) / (v.gridStep * v.squeeze);
    auto clampRound = [](float value, int32_t high) {
        if (!(value == value)) return 0;  // not a number
        const float r = std::round(value);
        if (r <= 0.0f) return 0;
        if (r >= static_cast<float>(high)) return high;
        return static_cast<int32_t>(r);
    };
    int32_t x = clampRound(fx, width);
    const int32_t y = clampRound(fy, heigth);
    if (v.flipped && !ignoreFlip) x = width - x;
    return {x, y};
}

WorldPoint Grid::GetBlockPositionInWorld(int32_t id) const {
    for (int32_t x = 0; x < width && HasArrays(); ++x)
        for (int32_t y = 0; y < heigth; ++y)
            if (Block(x, y).id == id)
                return GetGridWorldPosition(static_cast<float>(x), static_cast<float>(y), 0);
    return {};
}

}  // namespace turfswap
