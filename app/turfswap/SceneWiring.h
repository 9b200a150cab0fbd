// The one place where the pieces of a game scene are plugged in.
//
// The controllers of a scene are reached through class-wide `instance`
// pointers (the live board, the shared generator, the layout library, the
// wallet, the computer player, the menus' badges and navigation bar), the
// match reaches the menus through the bar, the live board calls
// outward through its outlets (view, match, tutorial, and the match set-up's
// steps above the rules), the rule sets through theirs (level
// records, position loader), and the rules reach the debug log and the
// platform random source through RulesServices. A SceneWiring sets all of
// them from one SceneParts when it is made and puts back what was in force
// before when it goes, so a scene never stays half wired. The game, the
// command-line tools, the benchmarks, the fuzzers and the tests all wire
// through it; a tool run inside a test wires inside the test's wiring and
// leaves it as it found it. Wirings nest: the last one made goes first.
//
// Constructors still register the first object of their class, as the
// game's controllers do; the wiring makes the choice explicit and undoes it.
#pragma once

namespace turfswap {

class Advertisements;
class BotPlayer;
class BoardMatch;
class BoardSetup;
class BoardTutorial;
class BoardView;
class CoinsAnimated;
class Customizer;
class DebugLog;
class Grid;
class LevelRecords;
class MoveManager;
class Navigation;
class Notifications;
class OnlineProgress;
class PlatformRandom;
class PositionLoader;
class RandomGenerator;
class TileFormats;
class Tutorial;
class ShopManager;
class SoundControl;
class UIManagerMenus;
class Wallet;
class WheelManager;

// The pieces of a scene. A null instance is no instance; a null outlet or
// service is the do-nothing default (idle view, offline match, no tutorial,
// set-up steps that do nothing, no level data, silent log, low-end random
// source; a board set-up refuses to run on the last).
struct SceneParts {
    Grid* board = nullptr;                 // Grid::instance, the live board
    RandomGenerator* generator = nullptr;  // RandomGenerator::instance
    TileFormats* layouts = nullptr;        // TileFormats::instance
    Wallet* wallet = nullptr;              // Wallet::instance
    BotPlayer* bot = nullptr;              // BotPlayer::instance
    MoveManager* manager = nullptr;        // MoveManager::instance, the match controller
    Tutorial* guide = nullptr;             // Tutorial::instance, the scripted tutorial
    BoardView* view = nullptr;             // the live board's outlets
    BoardMatch* match = nullptr;
    BoardTutorial* tutorial = nullptr;
    BoardSetup* setup = nullptr;
    LevelRecords* levels = nullptr;  // the rule sets' outlets
    PositionLoader* loader = nullptr;
    DebugLog* log = nullptr;  // the rules' services
    PlatformRandom* random = nullptr;
    Notifications* notifications = nullptr;  // Notifications::instance, the menus' badges
    WheelManager* wheel = nullptr;           // WheelManager::instance, the reward wheel
    Customizer* customizer = nullptr;        // Customizer::instance, the customizer's pages
    ShopManager* shop = nullptr;             // ShopManager::instance, the shop and the grants of items
    UIManagerMenus* menus = nullptr;         // UIManagerMenus::instance, the menus' windows
    Navigation* navigation = nullptr;        // Navigation::instance, the menus' bar; the match's menus
    OnlineProgress* progress = nullptr;      // OnlineProgress::instance, the towns and the daily bar
    CoinsAnimated* flyers = nullptr;         // CoinsAnimated::instance, the menus' reward flyers
    Advertisements* adverts = nullptr;       // Advertisements::instance, the rewarded adverts
    SoundControl* sounds = nullptr;          // SoundControl::instance, the game's sounds and music
};

class SceneWiring {
public:
    // Wires the scene from parts.
    explicit SceneWiring(const SceneParts& parts);
    // Puts back the wiring that was in force when this one was made.
    ~SceneWiring();
    SceneWiring(const SceneWiring&) = delete;
    SceneWiring& operator=(const SceneWiring&) = delete;

    // The wiring in force now; outlets and services read as the objects that answer
    // (the defaults when nothing is plugged in).
    static SceneParts Current();
    // The wiring in force now with the pieces that change sets, for a wiring nested in it.
    template <class Change>
    static SceneParts CurrentWith(Change&& change) {
        SceneParts parts = Current();
        change(parts);
        return parts;
    }

private:
    static void Apply(const SceneParts& parts);

    SceneParts outer_;
};

}  // namespace turfswap
