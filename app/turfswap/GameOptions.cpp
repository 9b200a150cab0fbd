/*
 * Binds the command-line flags to the fields of GameOptions, then settles what the bound values
 * alone can't tell. AddTo has to run before the app parses, because CLI11 keeps references to the
 * fields and writes through them during the parse. Parsed has to run afterwards on the same app,
 * since it asks which flags were counted. The options object must therefore stay in place between
 * the two calls.
 */
#include "app/turfswap/GameOptions.h"

#include <CLI/CLI.hpp>

namespace turfswap {

namespace {
// Serves both as the upper limit of --frames and as the bound Parsed gives an online run; at the
// simulated 60 fps it is about 4.6 hours. The help text of --frames spells the number out, so
// change both together.
constexpr long kMaxFrames = 1000000;
constexpr int kMaxSide = 16384;
}  // namespace

void GameOptions::AddTo(CLI::App& app) {
    app.add_flag("--gallery", gallery, "Open the engine gallery instead of a match");
    app.add_flag("--check-data", checkData,
                 "Load every data file of the game, print each problem, exit 1 on any");
    app.add_flag("--headless", headless, "Run without a window: software renderer, simulated 60 fps clock");
    // The lower bound is 1L so that both arguments of Range have type long. The captured default
    // is the field's value at this moment, 120, which Parsed may still raise.
    app.add_option("--frames", frames,
                   "Headless: number of frames to run (an --online or --until-online run: at most, "
                   "as it ends itself; 1000000 unless given)")
        ->check(CLI::Range(1L, kMaxFrames))
        ->capture_default_str();
    app.add_option("--script", script,
                   "Headless: input script (\"<frame> click X Y\", \"<frame> key escape\", ...)")
        ->check(CLI::ExistingFile);
    app.add_option("--screenshot", screenshot, "Headless: write a PNG of the last frame to this file");
    // A missing folder is refused during the parse here, while the --sounds folder below is taken
    // unchecked.
    app.add_option("--assets", assets, "Folder of the game's data files")->check(CLI::ExistingDirectory);
    app.add_option("--sounds", sounds, "Folder of the synthesised sound files");
    // 0 has to pass the range: it is the field's default and means the size comes from
    // engine.json.
    app.add_option("--width", width, "Window or picture width in pixels")->check(CLI::Range(0, kMaxSide));
    app.add_option("--height", height, "Window or picture height in pixels")->check(CLI::Range(0, kMaxSide));
    app.add_flag("--fullscreen", fullscreen, "Start fullscreen");
    app.add_option("--seed", seed, "Seed of the platform random source (0 = a fresh seed)");
    app.add_option("--data-dir", dataDir,
                   "Folder for the player's saved data (default: the per-user application data folder, or "
                   "$TURFSWAP_DATA_DIR; headless runs keep no saved data unless one of them is given)");
    app.add_option("--level", level,
                   "Campaign level to play, from 0 (the first level); without it (and without --autoplay, "
                   "--replay or --gallery) the game starts at the loader")
        ->check(CLI::Range(0, 999))
        ->capture_default_str();
    app.add_flag("--tutorial", tutorial,
                 "Play the tutorial: three scripted games on the small board (headless runs end with it)");
    app.add_flag("--map", map, "Open the campaign's map screen; a level played from it returns there");
    app.add_flag("--autoplay", autoplay,
                 "The computer plays your side too (demonstrations, headless checks)");
    app.add_option("--match-log", matchLog,
                   "Write one line per match event to this file (\"-\": standard output); headless runs "
                   "with --match-log - print it as they play");
    app.add_option("--replay", replay,
                   "Play a match log back on screen: space pauses, the right arrow or \"n\" steps one move")
        ->check(CLI::ExistingFile);
    // The range leaves out 0, so online == 0 can only mean that the flag was not given.
    app.add_option("--online", online,
                   "Look for an online match on an N x N board and play it (with --autoplay, by the "
                   "computer); a filler match against the computer when nobody turns up")
        ->check(CLI::Range(5, 12));
    // The default -1 lies outside the range, which lets StartsAtLoader take a negative window as
    // none asked for.
    app.add_option("--window", window,
                   "Open a menu window on the current profile: 0 shop, 1 reward wheel, 2 home, 3 campaign, "
                   "4 customizer")
        ->check(CLI::Range(0, 4));
    app.add_flag(
        "--unlock-all", unlockAll,
        "Open every menu window, campaign map and level in this profile (for tests and screenshots)");
    app.add_flag("--no-filler", noFiller,
                 "Switch filler matches off in this data folder: an online search waits for a person");
    app.add_option(
        "--server", server,
        "The online server as host:port or http://host:port (else the TURFSWAP_SERVER variable, "
        "else the stored address, else a turfswap-server of the game's own on 127.0.0.1; a headless "
        "run starts one only on the port the TURFSWAP_LOCAL_PORT variable gives)");
    app.add_flag("--until-online", quitOnline,
                 "Headless: end the run once signed in and connected (the frames wait for the network)");
}

void GameOptions::Parsed(const CLI::App& app) {
    // The value alone can't tell "--level 0" from no flag, as both leave level at 0; only the
    // count does.
    levelGiven = app.count("--level") > 0;
    // A headless online run ends itself once its match is over (or once connected): its frames
    // are only a bound, unless given.
    if ((online > 0 || quitOnline) && app.count("--frames") == 0) frames = kMaxFrames;
}

}  // namespace turfswap
