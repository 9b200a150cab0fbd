// Loads every data file of the game and collects what is wrong with them:
// the engine settings, the texts, every screen, every piece of art (each must
// rasterise) and the fonts, plus checks that other parts of the game add
// (sound recipes, board layouts). With the screen controllers' declarations
// it also checks them against the screens in both directions: every binding
// must find its object with its component, every operation a screen names
// must be declared by a controller, and every operation a controller declares
// as named in data must be named by a screen. Screens are read with the
// component kinds of the registry it is given, the one the game fills, so a
// kind an upper layer adds is known to the check as it is to the game.
// `turfswap --check-data` runs it.
#pragma once

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineSettings.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/ScreenDeclaration.h"
#include "platform/engine/TextTable.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace turfswap {

class DataCheck {
public:
    // Checks the files below assetsDir; screens may use the kinds of components
    // (kept by reference).
    DataCheck(std::filesystem::path assetsDir, const ComponentRegistry& components)
        : assetsDir_(std::move(assetsDir)), components_(components) {}
    // Adds a check; it throws DataError (or any std::exception) on a problem.
    void Add(std::string what, std::function<void()> check);
    // Adds a screen controller's declaration (kept by reference) to check
    // against the screens. Without any, bindings and operations go unchecked.
    void Declare(const ScreenDeclaration& declaration);
    // Runs every check; returns one line per problem ("file: entry: message").
    std::vector<std::string> Run();
    // Number of files read by the last run.
    int FilesChecked() const { return files_; }

private:
    // A screen that loaded, with the loader that knows where each of its
    // objects and operations is written.
    struct LoadedScreen {
        std::filesystem::path file;
        std::unique_ptr<SceneLoader> loader;
        std::unique_ptr<Scene> scene;
    };
    void CheckEngineFiles(std::vector<std::string>& problems);
    void CheckDeclarations(std::vector<std::string>& problems);

    std::filesystem::path assetsDir_;
    const ComponentRegistry& components_;
    std::vector<std::pair<std::string, std::function<void()>>> extra_;
    std::vector<const ScreenDeclaration*> declarations_;
    EngineSettings settings_;  // of the last run, which its screens' loaders read with
    TextTable texts_;
    std::vector<LoadedScreen> loaded_;
    int files_ = 0;
};

}  // namespace turfswap
