// The match tests' stand-ins: the match controller's values, the campaign's
// level records, and a fixture with a live board, a store in memory and a
// save loader wired to them.
#pragma once

#include "match/CampaignLevels.h"
#include "match/MatchValues.h"
#include "match/SaveLoader.h"
#include "rules/SavedGameText.h"
#include "tests/support/BoardTest.h"
#include "tests/support/FakeOutlets.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/RecordingLog.h"

#include <map>
#include <string>

namespace turfswap::test {

// Gives save and level tests a match and a campaign whose answers are known beforehand.
// FakeMatchValues holds the win target and records the other calls, while FakeLevels works its
// answers out from the arguments. SavedGameTest builds the loader on the first and wires the
// second, the log and the loader into the board's scene. Position reads the same winIntCond that
// SetWinIntCond writes, so a changed target shows in the text.
class FakeMatchValues final : public MatchValues {
public:
    int32_t WinIntCond() const override { return winIntCond; }
    void SetWinIntCond(int32_t target) override { winIntCond = target; }
    void SetBotAdvantage(int32_t freeMoves) override { botAdvantages.push_back(freeMoves); }
    void ActivateLateGame() override { ++lateGameLooks; }
    int32_t winIntCond = 93;
    std::vector<int32_t> botAdvantages;
    int lateGameLooks = 0;
};

class FakeLevels final : public LevelTable<CampaignLevels> {
public:
    // Differs for each index, so a mixed-up level shows: index 3 gives 31.
    int32_t BotAdvantage(int32_t adventureIndex) override { return adventureIndex * 10 + 1; }
    int32_t LevelCount() const override { return 10; }
    std::optional<LevelBoard> Board(int32_t adventureIndex) const override {
        // Indices 0 to 9 have a board; -1 and 10 give nullopt. The other lookups do not check the
        // index.
        if (adventureIndex < 0 || adventureIndex >= LevelCount()) return std::nullopt;
        return LevelBoard{7, 7, 0, -1};
    }
    std::string Name(int32_t adventureIndex) const override {
        return "Level " + std::to_string(adventureIndex);
    }
    int32_t BotType(int32_t adventureIndex) const override { return adventureIndex % 4; }
    int32_t Matches(int32_t adventureIndex) const override { return (void)adventureIndex, 3; }
    std::string RuleText(int32_t ruleSet) const override { return ruleSet < 0 ? "" : "Rule;line two"; }
    std::string OpponentName(int32_t botType) const override { return "Bot " + std::to_string(botType); }
};

class SavedGameTest : public BoardTest {
protected:
    void SetUp() override {
        // The base set-up runs first, then Rewire puts this fixture's own parts in.
        BoardTest::SetUp();
        Rewire([&](SceneParts& parts) {
            parts.log = &log;
            parts.levels = &levels;
            parts.loader = &loader;
        });
    }
    // The live match as a saved-game text.
    std::string Position() const { return SavedGameText::Build(*board, match.winIntCond, *generator); }

    MemoryStore store;
    RecordingLog log;
    FakeMatchValues match;
    FakeLevels levels;
    // Declared last because members are built in declaration order, and the loader's initializer
    // takes store, match and log.
    SaveLoader loader{store, match, log};
};

}  // namespace turfswap::test
