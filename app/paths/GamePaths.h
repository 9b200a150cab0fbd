// Where the game and its tools find their data, wherever the build or the
// install lives: the assets folder (screens, texts, art, start layouts) and
// the folder of synthesised sounds. A flag names a folder outright, then the
// environment (TURFSWAP_ASSETS, TURFSWAP_SOUNDS); otherwise the first of
// these that exists: the installed data as seen from the running program
// (PREFIX/bin/../share/turfswap, so a moved install still finds its own), the
// source tree the build came from, the data folder of the configured install
// prefix (PREFIX/share/turfswap).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace turfswap {

// The places a build knows of, compiled in when it is configured.
struct DataPlaces {
    std::filesystem::path executable;       // the running program, when the system tells
    std::filesystem::path sourceAssets;     // assets/ of the source tree the build came from
    std::filesystem::path buildSounds;      // the build's synthesised sounds
    std::filesystem::path installData;      // the install prefix's share/turfswap
    std::filesystem::path dataFromProgram;  // an install's data folder seen from its program's folder
    // The places of this build and the running program.
    static DataPlaces OfThisBuild();
};

struct GamePaths {
    // The synthesised sounds' folder inside an install's data folder.
    static constexpr const char* kInstalledSounds = "synthesised-sounds";
    // The environment variables that name the folders when no flag does.
    static constexpr const char* kAssetsVariable = "TURFSWAP_ASSETS";
    static constexpr const char* kSoundsVariable = "TURFSWAP_SOUNDS";

    std::filesystem::path assets;  // the game's data files
    std::filesystem::path sounds;  // the synthesised sound files

    // Reads an environment variable; nothing when it is unset.
    using Environment = std::function<std::optional<std::string>(const char* name)>;
    static Environment SystemEnvironment();

    // Picks each folder: the flag if given, else the environment, else the first place that
    // exists (installed beside the program, the source tree, the install prefix); when none
    // does, the source tree's, so that what is missing is named.
    static GamePaths Resolve(const std::string& assetsFlag, const std::string& soundsFlag,
                             const Environment& environment = SystemEnvironment(),
                             const DataPlaces& places = DataPlaces::OfThisBuild());
};

}  // namespace turfswap
