/*
 * Reads whole files into memory and hands a layout file's text to the layout library, keeping
 * "cannot be read" apart from "read, with problems".
 */
#include "app/paths/DataFiles.h"

#include <fstream>
#include <sstream>

namespace turfswap {

std::optional<std::string> ReadDataFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // An empty file gives an empty string, not nullopt.
    text << in.rdbuf();
    return text.str();
}

std::optional<std::vector<LayoutProblem>> LoadStartLayouts(const std::filesystem::path& file,
                                                           TileFormats& layouts) {
    const std::optional<std::string> text = ReadDataFile(file);
    if (!text) return std::nullopt;
    return layouts.InitAndLoad(*text);
}

}  // namespace turfswap
