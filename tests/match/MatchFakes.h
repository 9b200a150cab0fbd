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
    int32_t BotAdvantage(int32_t adventureIndex) override { return adventureIndex * 10 + 1; }
};

class SavedGameTest : public BoardTest {
protected:
    void SetUp() override {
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
    SaveLoader loader{store, match, log};
};

}  // namespace turfswap::test
