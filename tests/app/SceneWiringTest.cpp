// The wiring root of the game scene: it sets every class-wide instance,
// outlet and rules service from its parts, puts back what was in force when
// it goes, and a tool wired inside a test leaves the test's wiring as it
// found it.
#include "app/cli/text_match_TextMatch.h"
#include "app/turfswap/SceneWiring.h"
#include "meta/Notifications.h"
#include "opponent/BotPlayer.h"
#include "opponent/SimulatedFrameScheduler.h"
#include "profile/Wallet.h"
#include "rules/CustomRules.h"
#include "rules/Grid.h"
#include "rules/RandomGenerator.h"
#include "rules/TileFormats.h"
#include "tests/opponent/BotFakes.h"
#include "tests/support/FakeOutlets.h"
#include "tests/support/FakeRandom.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/RecordingLog.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>

namespace turfswap::test {
namespace {

// Every piece of a wiring by name, so that a failure names the piece.
std::array<std::pair<const char*, const void*>, 25> Pieces(const SceneParts& p) {
    return {{{"board", p.board},       {"generator", p.generator},
             {"layouts", p.layouts},   {"wallet", p.wallet},
             {"bot", p.bot},           {"manager", p.manager},
             {"guide", p.guide},       {"view", p.view},
             {"match", p.match},       {"tutorial", p.tutorial},
             {"setup", p.setup},       {"levels", p.levels},
             {"loader", p.loader},     {"log", p.log},
             {"random", p.random},     {"notifications", p.notifications},
             {"wheel", p.wheel},       {"shop", p.shop},
             {"menus", p.menus},       {"navigation", p.navigation},
             {"progress", p.progress}, {"adverts", p.adverts},
             {"flyers", p.flyers},     {"customizer", p.customizer},
             {"sounds", p.sounds}}};
}

void ExpectWired(const SceneParts& expected) {
    const auto want = Pieces(expected);
    const auto got = Pieces(SceneWiring::Current());
    for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(got[k].second, want[k].second) << want[k].first;
}

class NoLoader final : public PositionLoader {
public:
    bool LoadStringGame(std::string_view) override { return false; }
};

// One full set of scene pieces, all made before any wiring: their own constructors may
// register them, the wiring decides.
struct Scene {
    Scene() : bot(BotServices{log, random, store, loop, botMatch, botView, botLevels}) {}
    SceneParts Parts() {
        // No match controller nor tutorial: they need a whole scene; the wiring carries them
        // like the others.
        return {&board, &generator, &layouts, &wallet, &bot,    nullptr, nullptr, &view,
                &match, &tutorial,  &setup,   &levels, &loader, &log,    &random, &notifications};
    }

    RandomGenerator generator;
    Grid board;
    TileFormats layouts;
    MemoryStore store;
    Wallet wallet{store};
    RecordingLog log;
    ScriptedRandom random;
    SimulatedFrameScheduler loop;
    FakeMatch botMatch;
    FakeView botView;
    TableLevels botLevels;
    BotPlayer bot;
    BoardView view;
    CountingMatch match;
    BoardTutorial tutorial;
    BoardSetup setup;
    LevelTable<> levels;
    NoLoader loader;
    Notifications notifications{NotificationsServices{store, log}};
};

TEST(SceneWiring, SetsEveryPieceAndPutsBackWhatWasThere) {
    const SceneParts before = SceneWiring::Current();
    {
        Scene outer;
        Scene inner;
        // The pieces' own constructors have registered the first of each class.
        const SceneParts registered = SceneWiring::Current();
        EXPECT_EQ(registered.board, &outer.board);
        {
            SceneWiring outerWiring(outer.Parts());
            ExpectWired(outer.Parts());
            {
                SceneWiring innerWiring(inner.Parts());
                ExpectWired(inner.Parts());
                // What the rules reach is what was given.
                EXPECT_EQ(&Grid::Match(), &inner.match);
                EXPECT_EQ(&Grid::Setup(), &inner.setup);
                EXPECT_EQ(&RulesServices::Log(), &inner.log);
                EXPECT_EQ(CustomRules::Levels(), &inner.levels);
            }
            ExpectWired(outer.Parts());
        }
        ExpectWired(registered);
    }
    ExpectWired(before);
}

TEST(SceneWiring, NullPiecesAreNoInstanceAndTheDoNothingDefaults) {
    const SceneParts before = SceneWiring::Current();
    Scene scene;
    SceneWiring full(scene.Parts());
    {
        SceneWiring blank(SceneParts{});
        const SceneParts now = SceneWiring::Current();
        EXPECT_EQ(now.board, nullptr);
        EXPECT_EQ(now.generator, nullptr);
        EXPECT_EQ(now.layouts, nullptr);
        EXPECT_EQ(now.wallet, nullptr);
        EXPECT_EQ(now.bot, nullptr);
        EXPECT_EQ(now.manager, nullptr);
        EXPECT_EQ(now.guide, nullptr);
        EXPECT_EQ(now.wheel, nullptr);
        EXPECT_EQ(now.shop, nullptr);
        EXPECT_EQ(now.menus, nullptr);
        EXPECT_EQ(now.progress, nullptr);
        EXPECT_EQ(now.flyers, nullptr);
        EXPECT_EQ(now.levels, nullptr);
        EXPECT_EQ(now.loader, nullptr);
        EXPECT_EQ(now.notifications, nullptr);
        EXPECT_EQ(now.navigation, nullptr);
        // The defaults answer: the same objects as before any wiring.
        EXPECT_EQ(now.view, before.view);
        EXPECT_EQ(now.match, before.match);
        EXPECT_EQ(now.tutorial, before.tutorial);
        EXPECT_EQ(now.setup, before.setup);
        EXPECT_EQ(now.log, before.log);
        EXPECT_EQ(now.random, before.random);
        EXPECT_EQ(RulesServices::Random().Range(3, 9), 3);  // the low-end source
        EXPECT_FALSE(RulesServices::HasRandom());
    }
    ExpectWired(scene.Parts());
    EXPECT_TRUE(RulesServices::HasRandom());
}

TEST(SceneWiring, ScratchBoardsNeverRegister) {
    SceneWiring blank(SceneParts{});
    {
        Grid scratch{Grid::Scratch{}};
        EXPECT_EQ(Grid::instance, nullptr);
    }
    // Nor do the computer's own scratch boards, even with no live board.
    RecordingLog log;
    SeededRandom random;
    MemoryStore store;
    SimulatedFrameScheduler loop;
    FakeMatch match;
    FakeView view;
    TableLevels levels;
    BotPlayer bot(BotServices{log, random, store, loop, match, view, levels});
    bot.calcDepth = 2;
    bot.shortCalc = false;
    bot.Reset();
    EXPECT_EQ(bot.fakeGrids.size(), 2u);
    EXPECT_EQ(Grid::instance, nullptr);
}

// A tool run inside a test: the text match wires its own board, generator, layouts and
// random source with itself as the match, keeps the test's log and level records, and
// leaves the test's wiring whole.
TEST(SceneWiring, AToolInsideATestPutsBackTheTestsWiring) {
    Scene test;
    SceneWiring testWiring(test.Parts());
    {
        TileFormats layouts;
        SeededRandom random;
        cli::TextMatch match(6, 42, &layouts, random);
        const SceneParts now = SceneWiring::Current();
        EXPECT_EQ(now.board, &match.Board());
        EXPECT_NE(now.generator, &test.generator);
        EXPECT_EQ(now.layouts, &layouts);
        EXPECT_EQ(now.match, static_cast<BoardMatch*>(&match));
        EXPECT_NE(now.view, &test.view);
        EXPECT_NE(now.tutorial, &test.tutorial);
        EXPECT_NE(now.setup, &test.setup);
        EXPECT_EQ(now.random, &random);
        EXPECT_EQ(now.log, &test.log);
        EXPECT_EQ(now.levels, &test.levels);
        EXPECT_EQ(now.loader, &test.loader);
        EXPECT_EQ(now.wallet, &test.wallet);
        EXPECT_EQ(now.bot, &test.bot);
        EXPECT_EQ(now.notifications, &test.notifications);
    }
    ExpectWired(test.Parts());
    Grid::width = Grid::heigth = Grid::kDefaultSize;
}

}  // namespace
}  // namespace turfswap::test
