// The in-match interface on the real "match" screen, headless on the
// simulated clock: a live board, a real match controller, a board view whose
// counts, shares, flyers and mirror the test sets, and a room that can play
// the master or the other client.
#pragma once

#include "match/MatchTowns.h"
#include "match/MoveManager.h"
#include "match/UIManager.h"
#include "match/WinScript.h"
#include "opponent/SimulatedFrameScheduler.h"
#include "platform/engine/Engine.h"
#include "tests/match/MatchFakes.h"
#include "tests/match/MoveManagerFakes.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace turfswap::test {

// A board view whose visible state the test sets.
class ScriptedMatchView final : public MatchView {
public:
    void LoadUpGameVisuals() override {}
    void SetUpVisualEvent() override {}
    void FlipVisuals() override {}
    void LinkVisualsToCurrentState(bool) override {}
    void SetSpawnAnims() override {}
    TileCount GetTileCounts() override { return counts; }
    std::array<float, 2> GetDominance() override { return dominance; }
    int32_t TileFlyers() const override { return greyFlying; }
    int32_t OwnTileFlyers() const override { return ownFlying; }
    int32_t EnemyTileFlyers() const override { return enemyFlying; }
    bool Flipped() const override { return flipped; }
    int32_t VisualTurn() const override { return visualTurn; }
    void SetVisualTurn(int32_t turn) override { visualTurn = turn; }
    void SetDidWonnered(bool) override {}
    void StartShowingTurnChange(bool) override {}
    void UpdateTileVisuals(bool) override {}
    void ClearFingers(bool) override {}
    void ResetFlip() override {}
    void CleanViewObjects() override {}
    bool QueueExists() const override { return false; }
    void ClearQueue() override {}
    void LockControls(bool) override {}
    void ControlsTurnChanged() override {}

    TileCount counts{0, 0, 49};
    std::array<float, 2> dominance{0, 0};
    int32_t greyFlying = 0, ownFlying = 0, enemyFlying = 0;
    bool flipped = false;
    int32_t visualTurn = 1;
};

// A room the local client is in, as its master or as the other player.
class ScriptedRoom final : public MatchRoom {
public:
    bool InRoom() const override { return inRoom; }
    bool IsMasterClient() const override { return master; }
    // The master started the match as player 1 here.
    int32_t LocalPlayer() const override { return master ? 1 : 2; }
    bool HasTurnManager() const override { return inRoom; }
    int32_t TurnNumber() const override { return turnNumber; }
    bool IsMyTurn() const override { return (turnNumber % 2 + 1 == 1) == master; }
    std::string MasterName() const override { return "Mira"; }
    std::string SlaveName() const override { return "Oskar"; }
    std::optional<PlayerProperties> MasterProperties() const override { return masterProperties; }
    std::optional<PlayerProperties> SlaveProperties() const override { return slaveProperties; }
    PlayerData FillerOpponent() override { return filler; }
    void SendEmote(int32_t emote) override { emotesSent.push_back(emote); }
    bool CountdownShowing() const override { return countdown; }
    void DeclareResult(int32_t winner, const std::string&) override { declared.push_back(winner); }
    // The room service tells of another player gone or back.
    void PlayerActivity(const std::string& name, bool inactive) {
        if (Events()) Events()->OnPlayerActivityChanged(name, inactive);
    }
    void PlayerLeft(const std::string& name) {
        if (Events()) Events()->OnPlayerLeft(name);
    }

    bool inRoom = false;
    bool countdown = false;
    std::vector<int32_t> declared;  // the winners declared
    bool master = true;
    int32_t turnNumber = 0;
    std::optional<PlayerProperties> masterProperties = PlayerProperties{{"elo", "1420"}};
    std::optional<PlayerProperties> slaveProperties = PlayerProperties{{"elo", "1310"}};
    PlayerData filler{"Rival", 1200, "1", "rival-id"};
    std::vector<int32_t> emotesSent;
};

// Character catalogues that record how each object was dressed.
class RecordingCharacters final : public MatchCharacters {
public:
    struct Dressing {
        int32_t character;
        WearSet wear;
        bool own;
    };
    int32_t DressOwn(SceneObject& slot) override {
        dressed[&slot] = {ownCharacter, ownWear, true};
        return ownCharacter;
    }
    void DressEnemy(SceneObject& slot, int32_t character, WearSet wear) override {
        dressed[&slot] = {character, wear, false};
    }
    int32_t OwnCharacter() const override { return ownCharacter; }
    WearSet OwnWear() const override { return ownWear; }
    void SetPose(SceneObject& slot, int32_t pose) override { poses[&slot] = pose; }
    std::string HandSprite(int32_t character) const override {
        return "hand" + std::to_string(character) + ".svg";
    }
    std::string EmoteIcon(int32_t emote) const override {
        return emote >= 0 && emote < 8 ? "emote_happy.svg" : std::string();
    }
    std::string EmoteBubble() const override { return "emote_bubble.svg"; }
    std::string Name(int32_t character) const override { return "C" + std::to_string(character); }
    int32_t CharacterCount() const override { return 8; }

    int32_t ownCharacter = 6;
    WearSet ownWear{2, -1, 1, -1};
    std::map<const SceneObject*, Dressing> dressed;
    std::map<const SceneObject*, int32_t> poses;
};

// The board set-up's steps, recording the delayed start of a level.
class RecordingSetup final : public BoardSetup {
public:
    void DelayGame(float seconds) override { delays.push_back(seconds); }
    std::optional<LevelBoard> Level(int32_t adventure) override {
        levelsAsked.push_back(adventure);
        return LevelBoard{7, 7, 0, -1};
    }
    std::vector<float> delays;
    std::vector<int32_t> levelsAsked;
};

class UIManagerTest : public SavedGameTest {
protected:
    void SetUp() override {
        SavedGameTest::SetUp();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const std::filesystem::path assets = TURFSWAP_TEST_ASSETS_DIR;
        engine =
            std::make_unique<Engine>(EngineSettings::Load(assets / "engine.json"), assets, EngineServices{});
        std::string error;
        ASSERT_TRUE(engine->Start(DisplayMode::Headless, &error)) << error;
        engine->LoadScene("match");
        ui = std::make_unique<UIManager>(*engine,
                                         UIManagerServices{view, levels, store, &characters, nullptr, towns});
        end = std::make_unique<WinScript>(*engine, WinScriptServices{view, store, progression, &characters});
        manager = std::make_unique<MoveManager>(
            MoveManagerServices{*board, log, store, scheduler, view, *ui, room, analytics, loader, levels});
        Rewire([&](SceneParts& parts) { parts.match = manager.get(); });
        store.SetString("nickname", "Ada");
    }
    void TearDown() override {
        Rewire([](SceneParts& parts) {
            parts.match = nullptr;
            parts.setup = nullptr;
        });
        manager.reset();
        end.reset();
        ui.reset();
        engine.reset();
        SavedGameTest::TearDown();
    }
    // An offline level on a 7 x 7 board, started and on screen.
    void StartOffline(int32_t level) {
        board->SetUpBoard(7, 4242, 0);
        board->adventureIndex = level;
        manager->PreGameSetup(false);
        manager->StartTheGame();
        ui->GameStarted();
    }
    // An online match in a room, as the master or as the other player.
    void StartOnline(bool master) {
        room.inRoom = true;
        room.master = master;
        view.flipped = !master;
        board->SetUpBoard(7, 4242, 0);
        manager->PreGameSetup(true);
        manager->StartTheGame();
        ui->GameStarted();
    }
    // The interface's per-frame work alone, for frames of 1/60 s.
    void Tick(int frames) {
        for (int i = 0; i < frames; ++i) ui->Tick(1.0f / 60);
    }
    // Whole engine frames of 1/60 s: input, the interface, widgets, animations, drawing.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine->GetInput().BeginFrame();
            engine->Frame(1.0f / 60);
        }
    }

    // The board's set-up steps record what a new start asks for.
    void RecordSetUps() {
        Rewire([&](SceneParts& parts) { parts.setup = &setup; });
    }

    std::unique_ptr<Engine> engine;
    RecordingSetup setup;
    ScriptedMatchView view;
    ScriptedRoom room;
    RecordingAnalytics analytics;
    SimulatedFrameScheduler scheduler;
    RecordingCharacters characters;
    std::unique_ptr<UIManager> ui;
    OnlineProgression* progression = nullptr;  // set before SetUp to reach the towns
    MatchTowns* towns = nullptr;               // and their online backgrounds
    std::unique_ptr<WinScript> end;
    std::unique_ptr<MoveManager> manager;
};

}  // namespace turfswap::test
