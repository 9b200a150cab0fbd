// Saved games of unfinished levels: the slot per level, the resume that
// continues with the very same refills, and damaged texts refused whole.
#include "tests/match/MatchFakes.h"
#include "tests/rules/DamagedSavedGames.h"

#include "rules/TextParse.h"

namespace turfswap::test {
namespace {

class SaveLoaderTest : public SavedGameTest {
protected:
    // Plays up to `moves` moves (the first accepted swap each time, the win target shrinking
    // by one a move) and returns the position after each.
    std::vector<std::string> Play(int moves) {
        std::vector<std::string> positions;
        for (int i = 0; i < moves; ++i) {
            const auto swap = FirstAcceptedSwap(*board);
            if (!swap || !board->MakeMove((*swap)[0], (*swap)[1], (*swap)[2], (*swap)[3])) break;
            --match.winIntCond;
            positions.push_back(Position());
        }
        return positions;
    }
};

TEST_F(SaveLoaderTest, NineByNineMatchSavedMidGameContinuesWithTheSameRefillsAsOneNeverLeft) {
    board->SetUpBoard(9, 31337, 0);
    ASSERT_EQ(Play(6).size(), 6u);
    loader.SaveGame(4);
    const std::string saved = store.GetString("savedgames4");
    ASSERT_EQ(saved, Position());
    const std::vector<std::string> uninterrupted = Play(8);
    ASSERT_EQ(uninterrupted.size(), 8u);

    // The level is started again later: a fresh board, then the resume.
    board->SetUpBoard(9, 777, 0);
    match.winIntCond = 1;
    ASSERT_TRUE(loader.LoadGame(4));
    EXPECT_EQ(Position(), saved);
    EXPECT_EQ(store.GetString("savedgames4"), "");  // resumed only once
    EXPECT_TRUE(log.Has("4 loaded "));
    EXPECT_EQ(Play(8), uninterrupted);

    // Leaving the resumed match again writes a new save.
    loader.SaveGame(4);
    EXPECT_EQ(store.GetString("savedgames4"), uninterrupted.back());
}

TEST_F(SaveLoaderTest, DamagedSaveIsRefusedWholeChangesNothingAndSaysWhatWasWrong) {
    board->SetUpBoard(3, 99, 0);
    const std::string whole = Position();
    ASSERT_EQ(SplitText(whole, ':').size(), 5u);
    const std::vector<DamagedSavedGame> cases = DamagedSavedGames(whole);
    // Something else is on the board when the damaged save is read.
    board->SetUpBoard(3, 12, 0);
    match.winIntCond = 40;
    const std::string before = Position();
    ASSERT_NE(before, whole);
    for (const DamagedSavedGame& c : cases) {
        SCOPED_TRACE(c.damage);
        store.SetString("savedgames2", c.text);
        log.errors.clear();
        EXPECT_FALSE(loader.LoadGame(2));
        EXPECT_EQ(Position(), before);
        EXPECT_EQ(match.winIntCond, 40);
        EXPECT_EQ(store.GetString("savedgames2"), "");
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(c.message), std::string::npos) << log.errors[0];
        EXPECT_NE(log.errors[0].find("nothing was changed"), std::string::npos);
        EXPECT_FALSE(loader.LoadStringGame(c.text));
        EXPECT_EQ(Position(), before);
    }
    EXPECT_FALSE(log.Has("2 loaded "));
    // The undamaged text loads.
    EXPECT_TRUE(loader.LoadStringGame(whole));
    EXPECT_EQ(Position(), whole);
    EXPECT_TRUE(log.Has(" loadedfromstring "));
}

TEST_F(SaveLoaderTest, SlotsBelongToLevelsOnly) {
    board->SetUpBoard(3, 99, 0);
    loader.SaveGame(SaveLoader::kNoLevel);
    EXPECT_TRUE(store.strings.empty());
    loader.SaveGame(12);
    EXPECT_EQ(store.strings.count("savedgames12"), 1u);
    loader.DeleteSavedGame(12);
    EXPECT_EQ(store.GetString("savedgames12"), "");

    // Without a live board nothing is stored and the log says so.
    Rewire([](SceneParts& parts) { parts.board = nullptr; });
    EXPECT_FALSE(loader.SaveGame(13));
    Rewire([&](SceneParts& parts) { parts.board = board.get(); });
    EXPECT_EQ(store.strings.count("savedgames13"), 0u);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], "Saving error... Didn't save");
}

TEST_F(SaveLoaderTest, AWriteTheStoreCannotKeepIsASavingError) {
    board->SetUpBoard(3, 99, 0);
    EXPECT_TRUE(loader.SaveGame(5));
    EXPECT_TRUE(log.errors.empty());
    store.failWrites = true;
    EXPECT_FALSE(loader.SaveGame(5));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0].rfind("Saving error... Didn't save", 0), 0u) << log.errors[0];
}

TEST_F(SaveLoaderTest, ASlotIsResumedAboveOneCharacterAndOfferedAboveFour) {
    struct Case {
        std::string text;
        bool resumed;
        bool offered;
    };
    for (const Case& c : {Case{"", false, false}, Case{"x", false, false}, Case{"ab", true, false},
                          Case{"abcd", true, false}, Case{"abcde", true, true}}) {
        store.SetString("savedgames7", c.text);
        EXPECT_EQ(loader.HasSavedGame(7), c.resumed) << c.text;
        EXPECT_EQ(loader.IsResumable(7), c.offered) << c.text;
    }
    // A reset profile stores the integer 0 under the slot: no save.
    store.strings.clear();
    store.SetInt("savedgames7", 0);
    EXPECT_FALSE(loader.HasSavedGame(7));
}

}  // namespace
}  // namespace turfswap::test
