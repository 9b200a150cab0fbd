// The layout file: any text loads without harm, every problem names a line
// of the file, and whatever was filed hands the board set-up a full board
// of tile codes for every advantage.
#include "rules/Services.h"
#include "rules/TextParse.h"
#include "rules/TileFormats.h"
#include "tests/fuzz/FuzzCheck.h"

#include <algorithm>

namespace turfswap::fuzz {
namespace {

// Picks every filed layout in turn, so that each one is handed out at least once.
class Cycling final : public PlatformRandom {
public:
    void InitState(int32_t) override {}
    int32_t Range(int32_t minInclusive, int32_t maxExclusive) override {
        if (maxExclusive <= minInclusive) return minInclusive;
        return minInclusive + next_++ % (maxExclusive - minInclusive);
    }
    float RangeFloat(float minInclusive, float) override { return minInclusive; }

private:
    int32_t next_ = 0;
};

bool FullBoardOfCodes(const TileLayout& layout, int32_t size) {
    return layout.width == size && layout.height == size &&
           layout.tiles.size() == static_cast<size_t>(size) * static_cast<size_t>(size) &&
           std::all_of(layout.tiles.begin(), layout.tiles.end(), [](int32_t t) { return t >= 0 && t <= 2; });
}

}  // namespace
}  // namespace turfswap::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace turfswap;
    using namespace turfswap::fuzz;
    const std::string_view text = AsText(data, size);
    TileFormats formats;
    const auto problems = formats.InitAndLoad(text);
    const auto lines = static_cast<int32_t>(SplitText(text, '\n').size());
    for (const LayoutProblem& problem : problems)
        Require(problem.line >= 1 && problem.line <= lines && !problem.message.empty(),
                "a problem names no line of the file");
    for (int32_t advantage = 0; advantage < TileFormats::kAdvantageSlots; ++advantage) {
        for (const TileLayout& layout : formats.patterns[0][static_cast<size_t>(advantage)])
            Require(TileFormats::CountAdvantage(layout) == advantage,
                    "a layout is filed under another advantage");
    }
    Cycling random;
    for (int32_t advantage = -TileFormats::kAdvantageSlots; advantage <= TileFormats::kAdvantageSlots;
         ++advantage) {
        for (const int32_t boardSize : {TileFormats::kLayoutSize, 6}) {
            const TileLayout grid = formats.GetGrid(advantage, boardSize, random);
            Require(FullBoardOfCodes(grid, boardSize), "the set-up was handed a wrong layout");
        }
    }
    return 0;
}
