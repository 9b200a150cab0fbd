// Loads every data file of the game and collects what is wrong with them:
// the engine settings, the texts, every screen, every piece of art (each must
// rasterise) and the fonts, plus checks that other parts of the game add
// (sound recipes, board layouts). `turfswap --check-data` runs it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace turfswap {

class DataCheck {
public:
    explicit DataCheck(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {}
    // Adds a check; it throws DataError (or any std::exception) on a problem.
    void Add(std::string what, std::function<void()> check);
    // Runs every check; returns one line per problem ("file: entry: message").
    std::vector<std::string> Run();
    // Number of files read by the last run.
    int FilesChecked() const { return files_; }

private:
    void CheckEngineFiles(std::vector<std::string>& problems);

    std::filesystem::path assetsDir_;
    std::vector<std::pair<std::string, std::function<void()>>> extra_;
    int files_ = 0;
};

}  // namespace turfswap
