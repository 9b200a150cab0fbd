// Reading the game's data files whole: any text file, and the start layout
// file into a layout library. One home for the game, its tools and the data
// check.
#pragma once

#include "rules/TileFormats.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace turfswap {

// The whole text of a file; nothing when it cannot be read.
std::optional<std::string> ReadDataFile(const std::filesystem::path& file);

// Loads a start layout file into layouts: what was wrong in it, line by line; nothing when
// the file cannot be read (layouts unchanged).
std::optional<std::vector<LayoutProblem>> LoadStartLayouts(const std::filesystem::path& file,
                                                           TileFormats& layouts);

}  // namespace turfswap
