// The match scene: every piece of a match on screen, made in the order they
// need each other and wired as the scene's through SceneWiring. The live
// board and its shared generator, the start layouts and the campaign's
// levels, the towns of online play (the end screen's town progress, an online
// match's backgrounds), the computer's frame loop on the engine, the state
// queue, the board view with its effects and the input, the in-match interface, saved games, the match
// controller, the computer opponent and the set-up steps; the room is the
// online match's when one is given, else the stand-in of a client in no room; the analytics
// are the data folder's waiting events when given, else kept in memory; the scripted
// tutorial with its layer, and the tip line of the end screen. The tutorial's
// and the match controller's per-frame work run from here, the tutorial's
// first.
#pragma once

#include "app/paths/GamePaths.h"
#include "app/turfswap/SceneWiring.h"
#include "match/MatchLog.h"
#include "match/MatchRoom.h"
#include "match/MatchSetup.h"
#include "match/MoveManager.h"
#include "match/SaveLoader.h"
#include "match/TurnVisualHelper.h"
#include "match/UIManager.h"
#include "match/WinScript.h"
#include "meta/AdventureProgress.h"
#include "meta/CampaignData.h"
#include "meta/CatalogueData.h"
#include "meta/CharacterStore.h"
#include "meta/ClothStore.h"
#include "meta/EmoteStore.h"
#include "meta/EventQueue.h"
#include "meta/TownData.h"
#include "meta/TownLadder.h"
#include "opponent/BotPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineFrameScheduler.h"
#include "profile/Wallet.h"
#include "rules/Grid.h"
#include "rules/RandomGenerator.h"
#include "rules/TileFormats.h"
#include "view/BlockManager.h"
#include "view/Controls.h"
#include "view/ScreenEffects.h"
#include "view/SoundControl.h"
#include "view/SoundPlayer.h"
#include "view/TipManager.h"
#include "view/Tutorial.h"
#include "view/TutorialOverlay.h"
#include "view/ViewOutlets.h"
#include "view/VisualQueue.h"

#include <functional>
#include <optional>
#include <ostream>

namespace turfswap {

class DebugLog;
class KeyValueStore;
class PlatformRandom;

struct MatchSceneOptions {
    bool autoplay = false;             // the computer plays the local side too
    bool computer = true;              // false: nobody plays for the computer (a replay moves for both)
    std::ostream* matchLog = nullptr;  // where the match log goes; none: no log
    bool quitAfterResult = false;      // the game ends once the result has been on screen a while
    MatchRoom* room = nullptr;         // the online side; none: a client in no room
    // The data folder's waiting analytics events, which outlive the scene; none: the scene's
    // events are kept in memory for this run only (no data folder, or a replay, whose past
    // events were kept when they happened).
    EventQueue* analytics = nullptr;
};

class MatchScene : public Behaviour {
public:
    // Loads the match screen and builds the scene; throws DataError (a screen) or
    // std::runtime_error (the layouts, the campaign or the catalogues) naming what is wrong.
    MatchScene(Engine& engine, const GamePaths& paths, KeyValueStore& store, DebugLog& log,
               PlatformRandom& random, MatchSceneOptions options = {});
    ~MatchScene() override;
    MatchScene(const MatchScene&) = delete;
    MatchScene& operator=(const MatchScene&) = delete;

    // Starts campaign level `level` (after the set-up's short delay); false, with the reason
    // in the log, when it cannot start.
    bool StartLevel(int32_t level);
    // Starts the tutorial: its first board is set up in the next frame, the next board each
    // time a board's end screen is left, whatever the stored settings say.
    void StartTutorial();
    // Called once the third tutorial board has ended and the tutorial is stored as done.
    void SetOnTutorialDone(std::function<void()> done) { tutorial_.SetOnFinished(std::move(done)); }

    void Update(Engine& engine) override;

    Grid& Board() { return board_; }
    MoveManager& Manager() { return manager_; }
    BotPlayer& Bot() { return bot_; }
    BlockManager& View() { return blocks_; }
    ScreenEffects& Effects() { return effects_; }
    VisualQueue& Queue() { return queue_; }
    UIManager& Screen() { return ui_; }
    WinScript& End() { return end_; }
    SaveLoader& Saves() { return saves_; }
    CampaignData& Campaign() { return campaign_; }
    // The campaign's stored progress, which records the levels won.
    AdventureProgress& Progress() { return progress_; }
    // The towns of online play: the end screen's town progress, an online match's backgrounds.
    TownLadder& Towns() { return towns_; }
    Wallet& Coins() { return wallet_; }
    CharacterStore& Characters() { return characters_; }
    const ClothStore& Cloth() const { return cloth_; }
    const EmoteStore& Emotes() const { return emotes_; }
    Tutorial& Guide() { return tutorial_; }
    TutorialOverlay& GuideScreen() { return tutorialScreen_; }
    TipManager& Tips() { return tips_; }
    // The match's analytics: logged, and kept until the online side's sender takes them.
    EventQueue& AnalyticsQueue() { return analytics_; }
    SoundControl& Sounds() { return sounds_; }
    // The computer's frame loop, to read what its slices take.
    const EngineFrameScheduler& Scheduler() const { return scheduler_; }
    // The character, wear and emote catalogues; a catalogue with problems is refused
    // (std::runtime_error naming the first).
    static CatalogueData ReadCatalogues(const GamePaths& paths);
    // The towns of assets/towns.json; a file with problems is logged and the default towns play.
    static TownData ReadTowns(const GamePaths& paths, DebugLog& log);

private:
    // Seconds the result stays on screen before a game that quits after it ends.
    static constexpr float kResultSeconds = 2.0f;

    static bool LoadScreen(Engine& engine);
    static BotTuning Tuning(const MatchSceneOptions& options);
    static TutorialData ReadTutorial(const GamePaths& paths);

    Engine& engine_;
    MatchSceneOptions options_;
    bool screenLoaded_;
    float overFor_ = 0;  // unscaled seconds since the match ended and its playback finished
    RandomGenerator generator_;
    Grid board_;
    TileFormats layouts_;
    CampaignData campaign_;
    CatalogueData catalogue_;
    TutorialData tutorialData_;
    ClothStore cloth_;
    EmoteStore emotes_;
    CharacterStore characters_;
    EngineFrameScheduler scheduler_;
    MatchRoom standInRoom_;
    MatchRoom& room_;
    std::optional<EventQueue> memoryEvents_;  // with no queue given
    EventQueue& analytics_;
    Wallet wallet_;
    AdventureProgress progress_;
    TownLadder towns_;
    std::optional<MatchLog> matchLog_;
    VisualQueue queue_;
    BlockManager blocks_;
    ScreenEffects effects_;
    Controls controls_;
    ViewOutlets outlets_;
    SoundControl sounds_;
    SoundPlayer soundPlayer_;
    UIManager ui_;
    TutorialOverlay tutorialScreen_;
    TipManager tips_;
    WinScript end_;
    TurnVisualHelper turnHelper_;
    // The loader, the computer and the controller reach each other: each is bound to the
    // others here and calls them only once all are made.
    SaveLoader saves_;
    BotPlayer bot_;
    MoveManager manager_;
    Tutorial tutorial_;
    MatchSetup setup_;
    SceneWiring wiring_;
    Registration behaviour_;
};

}  // namespace turfswap
