// The saved-game text, read the way a resumed level reads it: either the
// whole text is loaded (every number of the text is what the match now
// holds) or nothing at all changes. A loaded position is then played on a
// scratch board, so that whatever a saved game can hold runs through the
// rules too. The first byte picks the board size.
#include "app/turfswap/SceneWiring.h"
#include "match/MatchValues.h"
#include "match/SaveLoader.h"
#include "rules/Grid.h"
#include "rules/RandomGenerator.h"
#include "rules/SavedGameText.h"
#include "rules/Services.h"
#include "rules/TextParse.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/support/FakeRandom.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/RecordingLog.h"

#include <string>
#include <vector>

namespace turfswap::fuzz {
namespace {

constexpr int32_t kMinSize = 3;
constexpr int32_t kSizes = 7;  // 3 x 3 to 9 x 9
constexpr int64_t kSeed = 4242;
constexpr int32_t kWinTarget = 93;
// Moves tried on the scratch board after a load.
constexpr int32_t kTrialMoves = 6;

class Values final : public MatchValues {
public:
    int32_t WinIntCond() const override { return winIntCond; }
    void SetWinIntCond(int32_t target) override { winIntCond = target; }
    void SetBotAdvantage(int32_t) override {}
    void ActivateLateGame() override {}
    int32_t winIntCond = kWinTarget;
};

// Every number of a text whose parts are numbers or empty, in order.
std::vector<int64_t> Numbers(std::string_view text) {
    std::vector<int64_t> numbers;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ':' && text[i] != ';' && text[i] != ',') continue;
        const std::string_view token = text.substr(start, i - start);
        if (!token.empty()) {
            const auto value = ParseInt32(token);
            Require(value.has_value(), "a loaded text holds a part that is not a number");
            numbers.push_back(*value);
        }
        start = i + 1;
    }
    return numbers;
}

// The per-step flags of every cell, which the saved-game text does not carry.
std::string Flags(const Grid& grid) {
    std::string flags;
    for (int32_t x = 0; x < Grid::width; ++x) {
        for (int32_t y = 0; y < Grid::heigth; ++y) {
            const BlockData& b = grid.Block(x, y);
            flags += static_cast<char>('0' + b.flyer + 2 * b.tileFlyer + 4 * b.exploded + 8 * b.movedBlock);
        }
    }
    return flags;
}

}  // namespace
}  // namespace turfswap::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace turfswap;
    using namespace turfswap::fuzz;
    if (size == 0) return 0;
    const int32_t boardSize = kMinSize + data[0] % kSizes;
    const std::string_view text = AsText(data + 1, size - 1);

    test::RecordingLog log;
    RandomGenerator generator;
    Grid live;
    test::ScriptedRandom random;  // the set-up draws nothing from it on these boards
    SceneWiring wiring({.board = &live, .generator = &generator, .log = &log, .random = &random});
    live.SetUpBoard(boardSize, kSeed, 0);
    test::MemoryStore store;
    Values values;
    SaveLoader loader(store, values, log);

    const std::string before = SavedGameText::Build(live, values.winIntCond, generator);
    const std::string flagsBefore = Flags(live);
    if (!loader.LoadStringGame(text)) {
        Require(SavedGameText::Build(live, values.winIntCond, generator) == before,
                "a refused text changed the match");
        Require(Flags(live) == flagsBefore, "a refused text changed a cell's flags");
    } else {
        const std::string after = SavedGameText::Build(live, values.winIntCond, generator);
        Require(Numbers(after) == Numbers(text), "a loaded text was not loaded whole");
        // Play the loaded position on a scratch board: no refills, so every cascade ends.
        Grid scratch{Grid::Scratch{}};
        for (int32_t x = 0, tried = 0; x + 1 < boardSize && tried < kTrialMoves; ++x) {
            for (int32_t y = 0; y < boardSize && tried < kTrialMoves; ++y) {
                scratch.CopyStateFromGrid(live);
                if (!scratch.DoesMoveProduceCombos(x, y, x + 1, y)) continue;
                ++tried;
                scratch.ProcessBoardEvents(true, true, false);
                const TileCount counts = scratch.GetRealTileCount();
                Require(counts[0] + counts[1] + counts[2] == boardSize * boardSize, "a tile left the codes");
            }
        }
    }
    return 0;
}
