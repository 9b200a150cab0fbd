/*
 * Runs the checks in a fixed order: engine files, then controller declarations, then the added
 * checks. Failures become lines of text, so one bad file does not hide the next. The order
 * matters, as screens are read with the settings and texts loaded just before them, and
 * declarations are held against the screens kept in loaded_.
 */
#include "platform/engine/DataCheck.h"

#include "platform/engine/DataError.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/TextRenderer.h"

#include <algorithm>

namespace turfswap {

namespace {
// Lists the regular files directly in a folder whose extension matches exactly, dot included. A
// missing folder gives an empty list, so the caller has to report it if that matters.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& dir, const std::string& extension) {
    std::vector<std::filesystem::path> out;
    if (!std::filesystem::is_directory(dir)) return out;
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == extension) out.push_back(e.path());
    // Directory order is unspecified; sorting keeps the problem lines in the same order from run
    // to run.
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

void DataCheck::Add(std::string what, std::function<void()> check) {
    extra_.emplace_back(std::move(what), std::move(check));
}

void DataCheck::Declare(const ScreenDeclaration& declaration) {
    declarations_.push_back(&declaration);
}

std::vector<std::string> DataCheck::Run() {
    files_ = 0;
    loaded_.clear();  // before the settings and texts its loaders read with
    std::vector<std::string> problems;
    CheckEngineFiles(problems);
    if (!declarations_.empty()) CheckDeclarations(problems);
    for (auto& [what, check] : extra_) {
        try {
            check();
            // Reached only when the check did not throw, so a passing added check counts as one
            // file and a failing one as none.
            ++files_;
        } catch (const std::exception& e) {
            problems.push_back(what + ": " + e.what());
        }
    }
    return problems;
}

void DataCheck::CheckEngineFiles(std::vector<std::string>& problems) {
    // Runs one load, counts it if it returns and turns an exception into a problem line, so that
    // the files after it are still read.
    auto guard = [&](auto&& fn) {
        try {
            fn();
            ++files_;
        } catch (const std::exception& e) {
            problems.push_back(e.what());
        }
    };
    EngineSettings& settings = settings_;
    settings = EngineSettings{};
    std::filesystem::path settingsFile = assetsDir_ / "engine.json";
    // If loading throws, the assignment does not happen and the remaining checks go on with the
    // default settings.
    guard([&] { settings = EngineSettings::Load(settingsFile); });

    TextTable& texts = texts_;
    texts = TextTable{};
    for (auto& file : FilesIn(assetsDir_ / "texts", ".json")) guard([&] { texts.LoadFile(file); });

    // Only tests that each listed screen has a file; its content is read in the loop over the
    // folder below, which also covers screens that are not listed.
    for (size_t i = 0; i < settings.scenes.size(); ++i)
        if (!std::filesystem::is_regular_file(assetsDir_ / "screens" / (settings.scenes[i] + ".json")))
            problems.push_back(settingsFile.string() + ": settings.scenes[" + std::to_string(i) +
                               "]: no screen file \"" + settings.scenes[i] + ".json\" in " +
                               (assetsDir_ / "screens").string());

    std::filesystem::path art = assetsDir_ / "art";
    std::vector<std::filesystem::path> screens = FilesIn(assetsDir_ / "screens", ".json");
    if (screens.empty())
        problems.push_back((assetsDir_ / "screens").string() + ": folder: holds no screen files");
    for (auto& file : screens) {
        guard([&] {
            auto loader = std::make_unique<SceneLoader>(settings, texts, components_, art);
            loader->CollectProblems();
            auto scene = loader->LoadFile(file);
            // Problems the loader collected do not throw, so a screen that has them can still be
            // kept and counted.
            for (auto& problem : loader->Problems()) problems.push_back(problem.what());
            // A screen without a name passes. A differing name throws before the screen is kept,
            // so a declaration for it will also report that no such screen loaded.
            if (!scene->name.empty() && scene->name != file.stem().string())
                throw DataError(
                    file.string(), "screen.name",
                    "\"" + scene->name + "\" differs from the file name \"" + file.stem().string() + "\"");
            loaded_.push_back({file, std::move(loader), std::move(scene)});
        });
    }

    // Art and fonts need a renderer: a headless engine with no window.
    std::vector<std::string> quiet;
    // Set after the screens are read, so that they load with the window size from the settings
    // file.
    settings.windowWidth = settings.windowHeight = 64;
    Engine engine(settings, assetsDir_, {});
    std::string error;
    if (!engine.Start(DisplayMode::Headless, &error)) {
        problems.push_back("engine: cannot start headless to check art: " + error);
        // Ends only the art and font checks; Run still goes on to the declarations and the added
        // checks.
        return;
    }
    for (auto& file : FilesIn(art, ".svg")) {
        // CanLoad answers with a bool and does not throw, so counting and reporting are done here
        // without the guard.
        if (engine.Render()->CanLoad(file.filename().string()))
            ++files_;
        else
            problems.push_back(file.string() + ": file: does not rasterise as SVG");
    }
    for (const std::string& font : {settings.font, settings.boldFont})
        if (!engine.Render()->Text().CanOpen(font))
            problems.push_back(settingsFile.string() + ": font: cannot open " + font);
}

}  // namespace turfswap
