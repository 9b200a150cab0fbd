// The game's component kinds and the full data check of --check-data:
// the engine's files, the screen controllers' declarations against the
// screens, the sound recipes, the board layouts and the tutorial.
#pragma once

#include "app/paths/GamePaths.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Registration.h"
#include "view/TutorialData.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace turfswap {

// Adds the component kinds of the game's layers to a registry that holds the
// engine's, each until its handle is released. The game adds them to its
// engine's registry and the data check to its own, so both read the screens
// with the same kinds.
std::vector<Registration> AddGameKinds(ComponentRegistry& components);

// Reads the tutorial's file: every problem is appended to problems as "file: entry: message"
// (a file that cannot be read is one problem).
TutorialData ReadTutorialFile(const std::filesystem::path& file, std::vector<std::string>& problems);

// Checks every data file; prints problems to err and a summary to out.
// Returns the exit status: 0 when all is well, 1 on any problem.
int CheckGameData(const GamePaths& paths, std::ostream& out, std::ostream& err);

}  // namespace turfswap
