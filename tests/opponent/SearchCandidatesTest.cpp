// The search's candidate lists on many seeded positions, pinned as the
// digests of the lists an earlier, plainer search gave (one that copied the
// board for every swap and scanned the whole board to accept it). However the
// search is made faster, every list must come out exactly the same: scores,
// order, cascade figures and all.
#include "tests/opponent/BotFixture.h"

#include <random>

namespace turfswap::test {
namespace {

// FNV-1a over every number of every list, in order.
class Digest {
public:
    void Add(const std::vector<BotCandidate>& list) {
        Mix(static_cast<uint64_t>(list.size()));
        for (const BotCandidate& entry : list)
            for (int32_t value : entry) Mix(static_cast<uint32_t>(value));
        candidates += static_cast<int64_t>(list.size());
    }
    uint64_t value = 14695981039346656037ull;
    int64_t candidates = 0;

private:
    void Mix(uint64_t word) {
        for (int shift = 0; shift < 64; shift += 8) {
            value ^= (word >> shift) & 0xffu;
            value *= 1099511628211ull;
        }
    }
};

// The candidate counts and digests the earlier search gave.
constexpr int64_t kSelfPlayShallowCount = 588;
constexpr uint64_t kSelfPlayShallow = 8705809053441877197ull;
constexpr int64_t kSelfPlayDeepCount = 588;
constexpr uint64_t kSelfPlayDeep = 1950468513874877428ull;
constexpr int64_t kRandomShallowCount = 2774;
constexpr uint64_t kRandomShallow = 16328558514843060538ull;
constexpr int64_t kRandomDeepCount = 2774;
constexpr uint64_t kRandomDeep = 9191990725576803884ull;

class SearchCandidatesTest : public BotFixture {
protected:
    // Searches the live board at depth 1 and 2 into the digests.
    void SearchBoth(Digest& shallow, Digest& deep) {
        UseDepth(1);
        shallow.Add(Search());
        UseDepth(2);
        deep.Add(Search());
    }
};

// Positions of seeded games on boards of 5, 7 and 9, each side taking one of
// the accepted swaps in turn, searched every few moves.
TEST_F(SearchCandidatesTest, SelfPlayedPositionsGiveThePinnedLists) {
    Digest shallow;
    Digest deep;
    for (int32_t size : {5, 7, 9}) {
        for (int64_t seed = 1; seed <= 5; ++seed) {
            live.SetUpBoard(size, seed, 0);
            match.winIntCond = size * size / 2;
            for (int32_t step = 0; step < 16; ++step) {
                if (step % 5 == 2) SearchBoth(shallow, deep);
                const std::vector<Move> moves = live.AcceptedSwaps();
                if (moves.empty()) break;
                const Move& move = moves[static_cast<size_t>(seed + step * 5) % moves.size()];
                ASSERT_TRUE(live.MakeMove(move[0], move[1], move[2], move[3]));
            }
        }
    }
    EXPECT_EQ(shallow.candidates, kSelfPlayShallowCount);
    EXPECT_EQ(shallow.value, kSelfPlayShallow);
    EXPECT_EQ(deep.candidates, kSelfPlayDeepCount);
    EXPECT_EQ(deep.value, kSelfPlayDeep);
}

// Boards drawn at random, 3 to 9 cells a side: few colours, so runs stand
// before the move and nearly every swap is accepted, with specials of both
// players, every tile state and blocks marked to explode.
TEST_F(SearchCandidatesTest, RandomBoardsWithStandingRunsGiveThePinnedLists) {
    std::mt19937 random(4242);
    auto roll = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
    Digest shallow;
    Digest deep;
    for (int32_t n = 0; n < 60; ++n) {
        Grid::width = 3 + n % 7;
        Grid::heigth = 3 + (n / 7) % 7;
        live.CreateBlocks();
        live.CreateTileGrid();
        const int32_t colors = 3 + roll(3);
        for (int32_t x = 0; x < Grid::width; ++x) {
            for (int32_t y = 0; y < Grid::heigth; ++y) {
                BlockData& block = live.Block(x, y);
                block.colorType = 1 + roll(colors);
                block.specialType = roll(8) == 0 ? 1 + roll(3) : kSpecialNone;
                block.blockOwner = 1 + roll(2);
                block.isHorizontal = roll(2) == 0;
                block.riggedToExplode = roll(30) == 0;
                live.Tile(x, y) = roll(3) == 0 ? roll(5) : 0;
            }
        }
        live.turn = 1 + roll(2);
        live.emptysExist = true;
        match.winIntCond = Grid::width * Grid::heigth / 3;
        SearchBoth(shallow, deep);
    }
    EXPECT_EQ(shallow.candidates, kRandomShallowCount);
    EXPECT_EQ(shallow.value, kRandomShallow);
    EXPECT_EQ(deep.candidates, kRandomDeepCount);
    EXPECT_EQ(deep.value, kRandomDeep);
}

}  // namespace
}  // namespace turfswap::test
