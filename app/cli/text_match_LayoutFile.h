// Finding and loading the start layout file for the text match tools. The
// file is the one in the game's assets folder, found as the game finds it
// (GamePaths: --assets, $TURFSWAP_ASSETS, or where the build or the install
// keeps the data); --layouts names another file outright.
#pragma once

#include "app/paths/DataFiles.h"
#include "app/paths/GamePaths.h"
#include "rules/TileFormats.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace turfswap::cli {

class LayoutFile {
public:
    // The layout file inside the assets folder.
    static constexpr const char* kInAssets = "layouts/start_layouts.txt";

    // The layout file: the flag's when given, else the one in the assets folder.
    static std::filesystem::path Find(const std::string& layoutsFlag, const std::string& assetsFlag) {
        if (!layoutsFlag.empty()) return layoutsFlag;
        return GamePaths::Resolve(assetsFlag, "").assets / kInAssets;
    }

    // Loads the file into layouts; writes "file:line: problem" for each bad entry.
    // False when the file cannot be read.
    static bool Load(const std::filesystem::path& path, TileFormats& layouts, std::ostream& errors) {
        const std::optional<std::vector<LayoutProblem>> problems = LoadStartLayouts(path, layouts);
        if (!problems) {
            errors << "cannot read layout file " << path.string() << "\n";
            return false;
        }
        for (const LayoutProblem& problem : *problems)
            errors << path.string() << ":" << problem.line << ": " << problem.message << "\n";
        return true;
    }
};

// The options of a command that reads the start layouts.
struct LayoutOptions {
    std::string layouts;  // --layouts FILE
    std::string assets;   // --assets FOLDER

    void AddTo(CLI::App& command) {
        command.add_option(
            "--layouts", layouts,
            std::string("Start layout file (default: ") + LayoutFile::kInAssets + " in the assets folder)");
        command.add_option("--assets", assets,
                           "Folder of the game's data files (default: $TURFSWAP_ASSETS, else where the build "
                           "or the install keeps them)");
    }
    // Loads the layout file into layouts, its problems to errors; false when it cannot be read.
    bool Load(TileFormats& into, std::ostream& errors) const {
        return LayoutFile::Load(LayoutFile::Find(layouts, assets), into, errors);
    }
};

}  // namespace turfswap::cli
