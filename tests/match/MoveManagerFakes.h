// Stand-ins for what the match controller reaches: the board view and input,
// the in-match interface, the analytics events, and a fixture with a live
// board, a store in memory and a controller wired as the scene's.
#pragma once

#include "match/Analytics.h"
#include "match/MatchCampaign.h"
#include "match/MatchRoom.h"
#include "match/MatchScreen.h"
#include "match/MatchView.h"
#include "match/MoveManager.h"
#include "opponent/SimulatedFrameScheduler.h"
#include "tests/match/MatchFakes.h"

#include <string>
#include <utility>
#include <vector>

namespace turfswap::test {

// Replaces everything around a MoveManager with in-memory doubles, so a test can drive the
// controller and then look at what it asked for. Calls from the controller are either ignored,
// answered from public fields that the test sets, or recorded in counters and vectors in the order
// they came. The fixture owns the doubles, builds the controller over them and hooks it into the
// scene parts, so that moves made on the board reach it. Time and turns stand still until a test
// moves the scheduler, the server clock or the turn number.
class FakeMatchView final : public MatchView {
public:
    void LoadUpGameVisuals() override {}
    void SetUpVisualEvent() override {}
    void FlipVisuals() override { ++flips; }
    void LinkVisualsToCurrentState(bool) override {}
    void SetSpawnAnims() override {}
    // The counts come straight from the live board, so in these tests the view does not lag behind
    // the rules, even while playing is set.
    TileCount GetTileCounts() override { return Grid::instance->GetRealTileCount(); }
    std::array<float, 2> GetDominance() override { return Grid::instance->GetRealDominance(); }
    int32_t TileFlyers() const override { return 0; }
    int32_t OwnTileFlyers() const override { return 0; }
    int32_t EnemyTileFlyers() const override { return 0; }
    bool Flipped() const override { return false; }
    int32_t VisualTurn() const override { return visualTurn; }
    void SetVisualTurn(int32_t turn) override { visualTurn = turn; }
    void SetDidWonnered(bool won) override { didWonnered = won; }
    void StartShowingTurnChange(bool fakeMove) override { turnChanges.push_back(fakeMove); }
    void UpdateTileVisuals(bool) override {}
    void ClearFingers(bool) override {}
    void ResetFlip() override {}
    void CleanViewObjects() override { ++cleaned; }
    // Setting playing is how a test holds back a received move: the controller keeps it queued
    // until playing is cleared and VisualTurnChanged is called.
    bool QueueExists() const override { return playing; }
    void ClearQueue() override {}
    void LockControls(bool locked) override { this->locked = locked; }
    void ControlsTurnChanged() override {}

    int32_t visualTurn = 0;
    int flips = 0;
    bool playing = false;  // a playback runs
    bool didWonnered = false;
    bool locked = false;
    int cleaned = 0;
    std::vector<bool> turnChanges;
};

class FakeMatchScreen final : public MatchScreen {
public:
    void SetNames(const std::string& master, const std::string& slave,
                  const std::optional<PlayerProperties>& c1,
                  const std::optional<PlayerProperties>& c2) override {
        names = {master, slave};
        customs1 = c1;
        customs2 = c2;
    }
    void GameStarted() override {}
    void TurnChangeCompleted() override { ++turnDisplays; }
    void TurnChanged() override {}
    bool TurnNoticeShowing() const override { return false; }
    void HideTurnNotice() override {}
    void ShowNotice(const std::string& text) override { notices.push_back(text); }
    void ToggleRulesIngame(int32_t) override {}
    void ClearRuleText() override {}
    void HideRuleText() override {}
    void ClearEndTurnTimeText() override {}
    void ActivateLateGame() override {}
    void SleepEffect() override { ++sleeps; }
    void LaunchWinCanvas(bool won) override { results.push_back(won); }
    void ShowEmote(int32_t type, int32_t slot) override { emotes.emplace_back(type, slot); }
    void ResetSceneObjs() override {}

    std::pair<std::string, std::string> names;
    std::optional<PlayerProperties> customs1, customs2;
    int turnDisplays = 0;
    int sleeps = 0;
    std::vector<std::string> notices;
    // Each entry is the outcome for the local player, not the winner's number: when player 1 wins,
    // player 2's screen gets false.
    std::vector<bool> results;
    std::vector<std::pair<int32_t, int32_t>> emotes;  // type, slot
};

class RecordingAnalytics final : public Analytics {
public:
    // The name arrives as a view, and emplace_back makes an owned string of it, so the record
    // stays valid after the caller's text is gone.
    void Event(std::string_view name, int32_t value) override { events.emplace_back(name, value); }
    // Kept in the same list as the named events, so a test can also check the order between the
    // two kinds.
    void Progression(int32_t step) override { events.emplace_back("progression", step); }
    std::vector<std::pair<std::string, int32_t>> events;
};

// A room stand-in that records what a filler or online match declares; with `inRoom` set, a
// room of two with its turn manager on a clock the test moves.
class RecordingRoom final : public MatchRoom {
public:
    void DeclareResult(int32_t winner, const std::string& fillerOpponentId) override {
        declared.emplace_back(winner, fillerOpponentId);
    }
    bool InRoom() const override { return inRoom; }
    std::optional<std::string> RoomName() const override { return "abcdefghijkl"; }
    // Outside a room the local side counts as master, as player 1 and as on turn, so offline
    // matches run without any room set up.
    bool IsMasterClient() const override { return !inRoom || master; }
    int32_t LocalPlayer() const override { return inRoom ? localPlayer : 1; }
    bool HasTurnManager() const override { return inRoom; }
    int32_t TurnNumber() const override { return turnNumber; }
    // Turn numbers start at 0 and alternate: turn 0 gives 0 % 2 + 1 = 1, player 1, and turn 1
    // gives player 2.
    bool IsMyTurn() const override { return !inRoom || turnNumber % 2 + 1 == localPlayer; }
    int32_t ServerTimestamp() const override { return serverTime; }
    // Only counts the request. The turn number stays put, so a test plays the service's part by
    // setting turnNumber and calling OnTurnBegins itself.
    void BeginTurn() override { ++begun; }
    void MarkFinished(int32_t player) override { marked.push_back(player); }
    void SendMove(const Move& move, bool) override { sent.push_back(move); }
    void ReportDesync(const Move& move) override { desyncs.push_back(move); }
    std::string MasterName() const override { return "Ann"; }
    std::string SlaveName() const override { return "Bob"; }
    int32_t JoinedTurn() const override { return joinedTurn; }
    void Rejoin() override { ++rejoins; }
    bool ReadyForSearch() const override { return ready; }
    // A search is recorded even while ready is false, which is why a request made too early shows
    // up twice once the controller repeats it.
    void ConnectToRoom(int32_t gridSize) override { searches.push_back(gridSize); }
    int32_t WantedGridSize() const override { return searches.empty() ? 9 : searches.back(); }

    bool inRoom = false;
    int32_t joinedTurn = 0;
    int rejoins = 0;
    bool ready = true;
    std::vector<int32_t> searches;
    bool master = true;
    int32_t localPlayer = 1;
    int32_t turnNumber = 0;
    // In milliseconds: the master's turn runs out when a test has added 30000, and not yet at
    // 29999.
    int32_t serverTime = 1000;
    int begun = 0;
    std::vector<int32_t> marked;
    std::vector<Move> sent, desyncs;
    std::vector<std::pair<int32_t, std::string>> declared;
};

// A campaign stand-in that records the levels won.
class RecordingCampaign final : public MatchCampaign {
public:
    void RecordWin(int32_t level) override { won.push_back(level); }
    int32_t WinReward() const override { return 0; }
    std::vector<std::string> Backgrounds() const override { return {}; }
    void LevelStarted() override {}
    bool BackToMap() override { return false; }
    std::vector<int32_t> won;
};

class MoveManagerTest : public SavedGameTest {
protected:
    // The base fixture goes first because the controller is built over the board, which must exist
    // before it is dereferenced here.
    void SetUp() override {
        SavedGameTest::SetUp();
        manager = std::make_unique<MoveManager>(MoveManagerServices{*board, log, store, scheduler, view,
                                                                    screen, room, analytics, loader, levels});
        manager->SetCampaign(&campaign);
        // The scene parts get a plain pointer; ownership stays with manager, so TearDown has to
        // take the pointer out again.
        Rewire([&](SceneParts& parts) { parts.match = manager.get(); });
    }
    // Undoes SetUp in reverse: the scene lets go of the controller before it is destroyed, and the
    // base fixture is taken down last, so nothing is left pointing at a dead object.
    void TearDown() override {
        Rewire([](SceneParts& parts) { parts.match = nullptr; });
        manager.reset();
        SavedGameTest::TearDown();
    }
    // Sets up and starts an offline match on the board as drawn.
    void StartOffline(int32_t level) {
        // The level is set before PreGameSetup so that the setup already sees which level it
        // prepares.
        board->adventureIndex = level;
        manager->PreGameSetup(false);
        manager->StartTheGame();
    }

    SimulatedFrameScheduler scheduler;
    FakeMatchView view;
    FakeMatchScreen screen;
    RecordingRoom room;
    RecordingAnalytics analytics;
    RecordingCampaign campaign;
    // Declared after the doubles it refers to: members are destroyed in reverse order, so the
    // controller would go first even without the reset in TearDown.
    std::unique_ptr<MoveManager> manager;
};

}  // namespace turfswap::test
