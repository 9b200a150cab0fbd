// Where the game finds its data, and the full data check of --check-data:
// the engine's files, the screen controllers' declarations against the
// screens, the sound recipes and the board layouts.
#pragma once

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Registration.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace turfswap {

struct GamePaths {
    std::filesystem::path assets;  // assets/ of the source tree, or --assets, or $TURFSWAP_ASSETS
    std::filesystem::path sounds;  // the build's synthesised sounds, or --sounds, or $TURFSWAP_SOUNDS
    // Picks each folder: the flag if given, else the environment, else the build's.
    static GamePaths Resolve(const std::string& assetsFlag, const std::string& soundsFlag);
};

// Adds the component kinds of the game's layers to a registry that holds the
// engine's, each until its handle is released. The game adds them to its
// engine's registry and the data check to its own, so both read the screens
// with the same kinds.
std::vector<Registration> AddGameKinds(ComponentRegistry& components);

// Checks every data file; prints problems to err and a summary to out.
// Returns the exit status: 0 when all is well, 1 on any problem.
int CheckGameData(const GamePaths& paths, std::ostream& out, std::ostream& err);

}  // namespace turfswap
