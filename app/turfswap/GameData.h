// Where the game finds its data, and the full data check of --check-data:
// the engine's files, the screen controllers' declarations against the
// screens, the sound recipes and the board layouts.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

namespace turfswap {

struct GamePaths {
    std::filesystem::path assets;  // assets/ of the source tree, or --assets, or $TURFSWAP_ASSETS
    std::filesystem::path sounds;  // the build's synthesised sounds, or --sounds, or $TURFSWAP_SOUNDS
    // Picks each folder: the flag if given, else the environment, else the build's.
    static GamePaths Resolve(const std::string& assetsFlag, const std::string& soundsFlag);
};

// Checks every data file; prints problems to err and a summary to out.
// Returns the exit status: 0 when all is well, 1 on any problem.
int CheckGameData(const GamePaths& paths, std::ostream& out, std::ostream& err);

}  // namespace turfswap
