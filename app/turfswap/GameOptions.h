// The game's command-line flags, one table entry each (name, default, help),
// parsed with CLI11. `turfswap --help` prints them.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace turfswap {

struct GameOptions {
    bool gallery = false;     // open the engine gallery
    bool checkData = false;   // load every data file, report problems, exit
    bool headless = false;    // no window: software renderer, simulated clock
    long frames = 120;        // headless: frames to run
    std::string script;       // headless: input script file
    std::string screenshot;   // headless: PNG written after the last frame
    std::string assets;       // assets folder (default: the build's)
    std::string sounds;       // synthesised sounds folder (default: the build's)
    int width = 0;            // window or picture width in pixels (0 = from engine.json)
    int height = 0;           // window or picture height in pixels
    bool fullscreen = false;  // start fullscreen
    int seed = 0;             // seed of the platform random source (0 = from the clock)
    std::string dataDir;      // folder of the player's saved data (empty = the platform's)
    int level = 0;            // campaign level the match starts
    bool levelGiven = false;  // --level was given
    bool tutorial = false;    // play the tutorial's three scripted boards instead
    bool map = false;         // open the campaign's map screen instead of a level
    bool autoplay = false;    // the computer plays the local side too
    std::string matchLog;     // file of the match log ("-" = standard output; empty = none)
    std::string replay;       // match log to play back on screen
    int online = 0;           // board size of an online match to look for (0 = none)
    bool noFiller = false;    // store the setting that switches filler matches off
    bool quitOnline = false;  // headless: end the run once signed in and connected
    int window = -1;          // the menu window to open (-1 = none)
    bool unlockAll = false;   // every menu window, campaign map and level opened
    std::string server;       // the online server, "host:port" (empty: TURFSWAP_SERVER, stored, our own)

    // Adds every flag to a CLI11 app.
    void AddTo(CLI::App& app);
    // Notes which flags the parse found.
    void Parsed(const CLI::App& app);
    // Whether the game starts at the loader: no match, replay or gallery is asked for.
    bool StartsAtLoader() const {
        return !gallery && replay.empty() && !levelGiven && !autoplay && !tutorial && !map && online == 0 &&
               window < 0;
    }
};

}  // namespace turfswap
