/*
 * Builds a complete match and drives its work per frame. The constructor loads the screen, reads
 * the data files, makes the stores, the view, the interface and the rules objects with references
 * to one another, and hands pointers to them to SceneWiring at the end of its member list. Links
 * that could not be made in that list are set in its body. StartLevel or StartTutorial then begins
 * play, Update passes the frame time to the tutorial and the controller and times the end, and the
 * destructor saves a match left unfinished.
 */
#include "app/turfswap/MatchScene.h"

#include "app/paths/DataFiles.h"
#include "app/turfswap/GameData.h"

#include "profile/Prefs.h"
#include "rules/Services.h"

#include <stdexcept>

namespace turfswap {

namespace {
constexpr const char* kScreen = "match";

// Fills the given layouts and returns the same object, so that the read can sit inside the
// SceneParts list of the constructor. A file that opens but has problems is refused as well, with
// the line and text of the first one.
TileFormats& LoadLayouts(TileFormats& layouts, const std::filesystem::path& file) {
    const std::optional<std::vector<LayoutProblem>> problems = LoadStartLayouts(file, layouts);
    if (!problems) throw std::runtime_error(file.string() + ": cannot be read");
    if (!problems->empty())
        throw std::runtime_error(file.string() + ": line " + std::to_string(problems->front().line) + ": " +
                                 problems->front().message);
    return layouts;
}
}  // namespace

// Both paths return true: the result exists so that loading can be a step of the member list.
// screenLoaded_ is declared ahead of the members that are built on the engine, so the screen is
// there before them.
bool MatchScene::LoadScreen(Engine& engine) {
    // The start loads the match screen as the main scene, next to the loader.
    for (const auto& scene : engine.Scenes())
        if (scene->name == kScreen) return true;
    engine.LoadScene(kScreen);
    return true;
}

CatalogueData MatchScene::ReadCatalogues(const GamePaths& paths) {
    std::vector<std::string> problems;
    CatalogueData catalogue =
        CatalogueData::ReadFolder(paths.assets / "catalogues", problems, paths.assets / "art");
    if (!problems.empty()) throw std::runtime_error("The character catalogues: " + problems.front());
    return catalogue;
}

// As strict as the catalogues: one problem is enough to refuse the tutorial, and the message names
// the first.
TutorialData MatchScene::ReadTutorial(const GamePaths& paths) {
    std::vector<std::string> problems;
    TutorialData tutorial = ReadTutorialFile(paths.assets / "levels" / "tutorial.json", problems);
    if (!problems.empty()) throw std::runtime_error("The tutorial: " + problems.front());
    return tutorial;
}

// MenuScene reads the towns through this function too, so a bad file is logged once for each scene
// that reads it.
TownData MatchScene::ReadTowns(const GamePaths& paths, DebugLog& log) {
    std::vector<std::string> problems;
    TownData towns = TownData::ReadFile(paths.assets / "towns.json", problems, paths.assets / "art");
    for (const std::string& p : problems) log.LogError("The towns: " + p + " (the default towns play)");
    return towns;
}

BotTuning MatchScene::Tuning(const MatchSceneOptions& options) {
    BotTuning tuning;
    // With the computer on both sides nobody needs hints, and a hint search would stop its move.
    if (options.autoplay) tuning.hintLevelCount = 0;
    return tuning;
}

// Members are built in the order the header declares them, whatever order is written here, so
// moving a declaration changes what is ready when the next member needs it. memoryEvents_ must
// stay ahead of analytics_, whose initialiser fills it when no queue was given; declared later, it
// would be reset to empty after the reference was taken. In the same way campaign_ and wallet_
// come before progress_, and catalogue_ before the stores that read it.
MatchScene::MatchScene(Engine& engine, const GamePaths& paths, KeyValueStore& store, DebugLog& log,
                       PlatformRandom& random, MatchSceneOptions options)
    : engine_(engine),
      options_(options),
      screenLoaded_(LoadScreen(engine)),
      campaign_(CampaignData::Load(paths.assets / "levels" / "campaign.json", paths.assets / "art")),
      catalogue_(ReadCatalogues(paths)),
      tutorialData_(ReadTutorial(paths)),
      cloth_(catalogue_),
      emotes_(catalogue_, store),
      characters_(catalogue_, CharacterStoreServices{store, log, cloth_, emotes_, &engine}),
      scheduler_(engine),
      room_(options.room ? *options.room : standInRoom_),
      analytics_(options.analytics ? *options.analytics : memoryEvents_.emplace(EventQueue::InMemory{}, log)),
      wallet_(store),
      progress_(campaign_, store, wallet_, analytics_),
      towns_(store, log, ReadTowns(paths, log)),
      queue_(board_, log),
      blocks_(engine, queue_),
      effects_(engine, blocks_),
      controls_(engine, blocks_, queue_),
      outlets_(engine, blocks_, queue_, controls_),
      sounds_(engine),
      soundPlayer_(engine, sounds_),
      ui_(engine, UIManagerServices{outlets_, campaign_, store, &characters_, &progress_, &towns_, &sounds_}),
      tutorialScreen_(engine),
      tips_(engine, random, tutorialData_.tips),
      end_(engine, WinScriptServices{outlets_, store, &towns_, &characters_, &progress_, &sounds_}),
      turnHelper_(engine),
      saves_(store, manager_, log),
      bot_(BotServices{log, random, store, scheduler_, manager_, outlets_, campaign_}, Tuning(options)),
      manager_(MoveManagerServices{board_, log, store, scheduler_, outlets_, ui_, room_, analytics_, saves_,
                                   campaign_, options.computer ? &bot_ : nullptr, nullptr, &characters_,
                                   &tutorial_}),
      tutorial_(TutorialServices{board_, manager_, ui_, tutorialScreen_, store, analytics_, log},
                tutorialData_),
      setup_(manager_, outlets_, ui_, room_, campaign_, saves_, scheduler_, log,
             options.computer ? &bot_ : nullptr),
      wiring_(SceneParts{.board = &board_,
                         .generator = &generator_,
                         .layouts = &LoadLayouts(layouts_, paths.assets / "layouts" / "start_layouts.txt"),
                         .wallet = &wallet_,
                         .bot = &bot_,
                         .manager = &manager_,
                         .guide = &tutorial_,
                         .view = &outlets_,
                         .match = &manager_,
                         .tutorial = &tutorial_,
                         .setup = &setup_,
                         .levels = &campaign_,
                         .loader = &saves_,
                         .log = &log,
                         .random = &random,
                         .sounds = &sounds_}) {
    // The player's sound switch holds from the start, menus or not.
    sounds_.ToggleSound(store.GetInt(Prefs::AudioMuted) == 0);
    // The view is built before the interface and the effects, and the effects need the view
    // themselves, so it receives both links here.
    blocks_.screen = &ui_;
    blocks_.SetEffects(&effects_);
    setup_.SetTutorial(&tutorial_);
    manager_.SetCampaign(&progress_);
    setup_.SetCampaign(&progress_);
    manager_.autoplay = options.autoplay;
    if (options.matchLog) {
        // The stamp is taken from the clock each time it is asked for. It uses unscaled time, the
        // same clock that MatchReplay compares the logged seconds with.
        matchLog_.emplace(*options.matchLog, [this] {
            return MatchLog::Stamp{engine_.Clock().FrameCount(), engine_.Clock().UnscaledTime()};
        });
        manager_.SetEvents(&*matchLog_);
    }
    // The match clock runs before the board's playback, which runs last.
    behaviour_ = engine.AddBehaviour(*this, -1);
}

// This body runs before the members are destroyed, so the controller can still reach the board and
// the saves.
MatchScene::~MatchScene() {
    // Leaving the game in the middle of a level keeps it to resume.
    if (manager_.gameStarted && !manager_.gameOver && !manager_.isOnline) manager_.SaveCurrent();
}

// The valid numbers run from 0 to the level count less one: with 40 levels, 39 starts and 40 is
// refused. For a valid number the answer is the board's own.
bool MatchScene::StartLevel(int32_t level) {
    if (level < 0 || level >= campaign_.LevelCount()) {
        RulesServices::Log().LogError("There is no level " + std::to_string(level) + " (the campaign has " +
                                      std::to_string(campaign_.LevelCount()) + ")");
        return false;
    }
    return board_.GameSetup(false, level);
}

void MatchScene::StartTutorial() {
    tutorial_.ActivateSelf();
}

void MatchScene::Update(Engine& engine) {
    const float dt = engine.Clock().UnscaledDeltaTime();
    tutorial_.Tick(dt);
    manager_.Update(dt);
    // A finished match counts as over only when its queued playback has ended too.
    const bool over = manager_.gameOver && !queue_.queueExists();
    // A frame in which the match is not over puts the count back to 0, so time from an earlier
    // result is not carried into the next one.
    overFor_ = over ? overFor_ + dt : 0;
    if (options_.quitAfterResult && overFor_ > kResultSeconds + MoveManager::kResultDelaySeconds)
        engine.Quit();
}

}  // namespace turfswap
