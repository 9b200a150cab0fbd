// The board on screen, headless: an engine on the game's assets with the
// match screen loaded, the live board drawn from pictures, the state queue,
// the board view, the input and a real match controller wired as the scene's
// (the in-match interface, the room and the analytics are stand-ins). Frames
// run on a simulated clock; the match controller's delayed calls run on the
// same clock.
#pragma once

#include "match/MoveManager.h"
#include "platform/engine/Engine.h"
#include "tests/match/MoveManagerFakes.h"
#include "view/BlockManager.h"
#include "view/Controls.h"
#include "view/SoundControl.h"
#include "view/ViewOutlets.h"
#include "view/VisualQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace turfswap::test {

// Sounds, results, reactions and strikes the view asks for, through the in-match interface.
class RecordingScreen final : public MatchScreen {
public:
    void SetNames(const std::string&, const std::string&, const std::optional<PlayerProperties>&,
                  const std::optional<PlayerProperties>&) override {}
    void GameStarted() override {}
    void TurnChangeCompleted() override {}
    void TurnChanged() override { ++turnChanges; }
    bool TurnNoticeShowing() const override { return noticeShowing; }
    void HideTurnNotice() override {}
    void ShowNotice(const std::string&) override {}
    void ToggleRulesIngame(int32_t) override {}
    void ClearRuleText() override {}
    void HideRuleText() override {}
    void ClearEndTurnTimeText() override {}
    void ActivateLateGame() override {}
    void SleepEffect() override {}
    void AnimateLightning(int32_t type, bool specials) override { lightnings.emplace_back(type, specials); }
    void LaunchWinCanvas(bool won) override { results.push_back(won); }
    void ResetSceneObjs() override {}
    void CharacterWin(int32_t slot) override { reactions.push_back("win" + std::to_string(slot)); }
    void CharacterLose(int32_t slot) override { reactions.push_back("lose" + std::to_string(slot)); }
    void CharacterHurt(bool slot) override { reactions.push_back(std::string("hurt") + (slot ? "1" : "0")); }
    void CharacterPunch(int32_t slot) override { reactions.push_back("punch" + std::to_string(slot)); }
    void CharacterAttack(int32_t slot) override { reactions.push_back("attack" + std::to_string(slot)); }
    void CharacterNudge(int32_t slot) override { reactions.push_back("nudge" + std::to_string(slot)); }
    void BumpCounter() override { bumps.emplace_back("counter"); }
    void BumpOwnScore() override { bumps.emplace_back("own"); }
    void BumpOtherScore() override { bumps.emplace_back("other"); }

    bool noticeShowing = false;
    int turnChanges = 0;
    std::vector<bool> results;
    std::vector<std::string> reactions;
    std::vector<std::pair<int32_t, bool>> lightnings;  // the colouring bar's strikes: side, specials
    std::vector<std::string> bumps;                    // counters bumped by landing flyers
};

// A room whose membership, master role and turn manager a test sets.
class ViewRoom final : public MatchRoom {
public:
    bool InRoom() const override { return inRoom; }
    bool IsMasterClient() const override { return master; }
    // The master started the match as player 1 here.
    int32_t LocalPlayer() const override { return master ? 1 : 2; }
    bool HasTurnManager() const override { return turnManager; }
    bool inRoom = false;
    bool master = true;
    bool turnManager = false;
};

class ViewTest : public SavedGameTest {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        SavedGameTest::SetUp();
        EngineSettings settings;
        settings.windowWidth = width;
        settings.windowHeight = height;
        engine = std::make_unique<Engine>(settings, TURFSWAP_TEST_ASSETS_DIR, EngineServices{.log = &log});
        std::string error;
        ASSERT_TRUE(engine->Start(DisplayMode::Headless, &error)) << error;
        engine->LoadScene("match");
        sounds = std::make_unique<SoundControl>(*engine);
        queue = std::make_unique<VisualQueue>(*board, log);
        view = std::make_unique<BlockManager>(*engine, *queue);
        view->screen = &screen;
        controls = std::make_unique<Controls>(*engine, *view, *queue);
        outlets = std::make_unique<ViewOutlets>(*engine, *view, *queue, *controls);
        manager = std::make_unique<MoveManager>(MoveManagerServices{*board, log, store, scheduler, *outlets,
                                                                    screen, room, analytics, loader, levels});
        Rewire([&](SceneParts& parts) {
            parts.view = outlets.get();
            parts.match = manager.get();
            parts.sounds = sounds.get();
        });
    }
    void TearDown() override {
        Rewire([](SceneParts& parts) {
            parts.sounds = nullptr;
            parts.view = nullptr;
            parts.match = nullptr;
        });
        manager.reset();
        outlets.reset();
        controls.reset();
        view.reset();
        queue.reset();
        sounds.reset();
        engine.reset();
        Grid::viewLayout = GridViewLayout{};
        SavedGameTest::TearDown();
    }

    // Draws the board, builds the view for it and starts an offline match, as the set-up does.
    void StartMatch(const Picture& colors, const Picture& specials = {}, const Picture& tiles = {}) {
        Draw(*board, colors, specials, tiles);
        Grid::viewLayout.sideOffset = 0.27f;
        manager->PreGameSetup(false);
        view->LoadUpGameVisuals();
        view->SetUpVisualEvent();
        view->LinkVisualsToCurrentState(false);
        manager->StartTheGame();
    }
    // Deals a seeded board of `size` and starts an offline match on it with the opening pop-in.
    void StartSeededMatch(int32_t size, int32_t seed) {
        board->SetUpBoard(size, seed, 0);
        manager->PreGameSetup(false);
        view->LoadUpGameVisuals();
        view->SetUpVisualEvent();
        view->LinkVisualsToCurrentState(false);
        view->SetSpawnAnims();
        manager->StartTheGame();
    }
    // Runs frames of the simulated clock; the match controller's clock and delayed calls go with them.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine->GetInput().BeginFrame();
            Frame();
        }
    }
    void Frame() {
        engine->Frame(kFrame);
        manager->Update(kFrame);
        scheduler.AdvanceFrame(kFrame);
    }
    // Runs frames until nothing is queued (at most `limit`); returns the frames run.
    int PlayOut(int limit = 2000) {
        int frames = 0;
        while (queue->queueExists() && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }
    // The pixel on screen of a world point.
    Vec2 Pixel(Vec2 world) { return engine->GetCamera().WorldToPixel(world); }
    // The world point where cell [x, y] is shown.
    Vec2 Shown(int32_t x, int32_t y) {
        Vec2 local = BlockManager::CellPosition(static_cast<float>(x), static_cast<float>(y), 0);
        if (view->flipped) local.x = -local.x;
        return local;
    }
    // Pointer edges at world points, one frame each.
    void Press(Vec2 world) {
        engine->GetInput().BeginFrame();
        engine->GetInput().PointerPressed(Pixel(world));
        Frame();
    }
    void MoveTo(Vec2 world) {
        engine->GetInput().BeginFrame();
        engine->GetInput().PointerMoved(Pixel(world));
        Frame();
    }
    void Release(Vec2 world) {
        engine->GetInput().BeginFrame();
        engine->GetInput().PointerReleased(Pixel(world));
        Frame();
    }

    // A small 9:16 screen draws fast; the board's geometry depends on the shape alone.
    int width = 180;
    int height = 320;
    std::unique_ptr<Engine> engine;
    SimulatedFrameScheduler scheduler;
    RecordingScreen screen;
    ViewRoom room;
    RecordingAnalytics analytics;
    std::unique_ptr<SoundControl> sounds;
    std::unique_ptr<VisualQueue> queue;
    std::unique_ptr<BlockManager> view;
    std::unique_ptr<Controls> controls;
    std::unique_ptr<ViewOutlets> outlets;
    std::unique_ptr<MoveManager> manager;
};

}  // namespace turfswap::test
