// Saved games of unfinished levels: the slot per level, the resume that
// continues with the very same refills, and damaged texts refused whole.
#include "MatchFakes.h"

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

// The text with one of its parts (or one entry of a part) replaced; "-" drops it.
std::string Edited(std::string_view text, size_t part, std::string_view value, int entry = -1,
                   char sep = ';') {
    auto parts = SplitText(text, ':');
    std::vector<std::string> out(parts.begin(), parts.end());
    std::string& target = out[part];
    if (entry >= 0) {
        auto entries = SplitText(target, sep);
        std::vector<std::string> kept(entries.begin(), entries.end());
        if (value == "+")
            kept.push_back(kept.back());
        else if (value == "-")
            kept.erase(kept.begin() + entry);
        else
            kept[static_cast<size_t>(entry)] = value;
        target.clear();
        for (size_t i = 0; i < kept.size(); ++i) target += (i ? std::string(1, sep) : "") + kept[i];
    } else if (value == "-") {
        out.erase(out.begin() + static_cast<long>(part));
    } else {
        target = value;
    }
    std::string joined;
    for (size_t i = 0; i < out.size(); ++i) joined += (i ? ":" : "") + out[i];
    return joined;
}

TEST_F(SaveLoaderTest, DamagedSaveIsRefusedWholeChangesNothingAndSaysWhatWasWrong) {
    board->SetUpBoard(3, 99, 0);
    const std::string whole = Position();
    ASSERT_EQ(SplitText(whole, ':').size(), 5u);
    struct Case {
        const char* damage;
        std::string text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"nothing", "", "1 parts, not 5"},
        {"no tiles", Edited(whole, 4, "-"), "4 parts, not 5"},
        {"a sixth part", whole + ":0", "6 parts, not 5"},
        {"turn 3", Edited(whole, 0, "3"), "turn '3'"},
        {"turn in words", Edited(whole, 0, "one"), "turn 'one'"},
        {"win target with a letter", Edited(whole, 1, "9x"), "win target '9x'"},
        {"negative win target", Edited(whole, 1, "-4"), "win target '-4'"},
        {"no comma after the roll count", Edited(whole, 2, "5,6,7"), "generator state"},
        {"two generator numbers", Edited(whole, 2, "5,6,"), "generator state"},
        {"negative base seed", Edited(whole, 2, "5,-6,7,"), "generator state"},
        {"roll count past 32 bits", Edited(whole, 2, "5,6,99999999999,"), "generator state"},
        {"eight cells", Edited(whole, 3, "-", 8), "8 cells for a board of 9"},
        {"ten cells", Edited(whole, 3, "+", 8), "10 cells for a board of 9"},
        {"cell of seven numbers", Edited(whole, 3, "1,0,0,4,0,0,1", 4),
         "cell 4 '1,0,0,4,0,0,1' is not eight"},
        {"cell of nine numbers", Edited(whole, 3, "1,0,0,4,0,0,1,1,0", 4), "is not eight numbers"},
        {"cell with a letter", Edited(whole, 3, "1,0,0,4,0,0,1,x", 4), "bad number"},
        {"colour 6", Edited(whole, 3, "6,0,0,4,0,0,1,1", 4), "colour outside 0..5"},
        {"special 4", Edited(whole, 3, "1,4,1,4,0,0,1,1", 4), "special outside 0..3"},
        {"owner 3", Edited(whole, 3, "1,2,3,4,0,0,1,1", 4), "owner outside 0..2"},
        {"flag 2", Edited(whole, 3, "1,0,0,4,2,0,1,1", 4), "flag that is not 0 or 1"},
        {"id past the board", Edited(whole, 3, "1,0,0,9,0,0,1,1", 4), "id outside 0..8"},
        {"column past the board", Edited(whole, 3, "1,0,0,4,0,0,3,1", 4), "off the board"},
        {"eight tiles", Edited(whole, 4, "-", 8, ','), "8 tiles for a board of 9"},
        {"tile 5", Edited(whole, 4, "5", 2, ','), "tile 2 '5'"},
        {"tile -1", Edited(whole, 4, "-1", 2, ','), "tile 2 '-1'"},
        {"blank tile", Edited(whole, 4, "", 2, ','), "tile 2 ''"},
    };
    // Something else is on the board when the damaged save is read.
    board->SetUpBoard(3, 12, 0);
    match.winIntCond = 40;
    const std::string before = Position();
    ASSERT_NE(before, whole);
    for (const Case& c : cases) {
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
    loader.SaveGame(13);
    Rewire([&](SceneParts& parts) { parts.board = board.get(); });
    EXPECT_EQ(store.strings.count("savedgames13"), 0u);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], "Saving error... Didn't save");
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
