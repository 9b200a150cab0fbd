// Stand-ins for what the computer opponent reaches outside the rules: a
// scripted match controller, a recording view and a table of level records;
// with the shared recording log, random sources and store in memory.
#pragma once

#include "opponent/BotLevels.h"
#include "opponent/BotMatch.h"
#include "opponent/BotView.h"
#include "rules/Services.h"
#include "tests/support/FakeRandom.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/RecordingLog.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace turfswap::test {

// An offline computer match by default; the test flips the facts it needs.
class FakeMatch : public BotMatch {
public:
    int32_t WinIntCond() const override { return winIntCond; }
    int32_t FreeMovesOnBot() const override { return freeMovesOnBot; }
    bool GameStarted() const override { return gameStarted; }
    bool GameOver() const override { return gameOver; }
    bool InBotGame() const override { return inBotGame; }
    bool InFillerGame() const override { return inFillerGame; }
    int32_t OwnPlayerType() const override { return ownPlayerType; }
    bool MakeMove(const std::array<int32_t, 4>& move) override {
        moves.push_back(move);
        return true;
    }
    void PassTurn() override { ++passes; }

    int32_t winIntCond = 1000;
    int32_t freeMovesOnBot = 0;
    bool gameStarted = true;
    bool gameOver = false;
    bool inBotGame = true;
    bool inFillerGame = false;
    int32_t ownPlayerType = 1;
    std::vector<std::array<int32_t, 4>> moves;
    int32_t passes = 0;
};

class FakeView : public BotView {
public:
    struct Finger {
        std::array<int32_t, 4> move;
        bool helper;
    };
    bool QueueExists() const override { return queueExists; }
    bool PointerHeld() const override { return pointerHeld; }
    void SpawnSoloFinger(const std::array<int32_t, 4>& move, bool helper) override {
        fingers.push_back({move, helper});
    }
    void PlaySwipeSound() override { ++swipeSounds; }

    bool queueExists = false;
    bool pointerHeld = false;
    std::vector<Finger> fingers;
    int32_t swipeSounds = 0;
};

class TableLevels : public BotLevels {
public:
    std::optional<BotLevelRecord> LevelRecord(int32_t index) const override {
        auto it = records.find(index);
        if (it == records.end()) return std::nullopt;
        return it->second;
    }
    std::map<int32_t, BotLevelRecord> records;
};

}  // namespace turfswap::test
