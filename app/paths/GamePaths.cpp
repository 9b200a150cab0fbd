/*
 * Settles two folders, assets and sounds, by the same ladder: flag, environment variable, first
 * existing candidate, fallback. The environment and the build's places come in as arguments, so
 * Resolve itself reads no global state beyond the file system.
 */
#include "app/paths/GamePaths.h"

#include <cstdlib>
#include <initializer_list>
#include <system_error>

namespace turfswap {

namespace {

namespace fs = std::filesystem;

// The first folder that exists, else the fallback.
fs::path FirstFolder(std::initializer_list<fs::path> candidates, const fs::path& fallback) {
    // With an error code, a folder that cannot be examined counts as absent instead of throwing.
    std::error_code error;
    for (const fs::path& candidate : candidates)
        if (!candidate.empty() && fs::is_directory(candidate, error)) return candidate;
    return fallback;
}

fs::path Pick(const std::string& flag, const char* variable, const GamePaths::Environment& environment,
              std::initializer_list<fs::path> candidates, const fs::path& fallback) {
    // A folder named by flag or variable is returned without a look at whether it exists, so a
    // mistyped one is not silently replaced.
    if (!flag.empty()) return flag;
    // A variable set to nothing counts as unset.
    if (const auto value = environment(variable); value && !value->empty()) return *value;
    return FirstFolder(candidates, fallback);
}

}  // namespace

DataPlaces DataPlaces::OfThisBuild() {
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    // An empty path tells Resolve to leave out the candidate beside the program.
    if (error) executable.clear();
    return {executable, TURFSWAP_SOURCE_ASSETS_DIR, TURFSWAP_BUILD_SOUNDS_DIR, TURFSWAP_INSTALL_DATA_DIR,
            TURFSWAP_DATA_FROM_PROGRAM};
}

GamePaths::Environment GamePaths::SystemEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        if (const char* value = std::getenv(name)) return std::string(value);
        return std::nullopt;
    };
}

// With the program at /opt/t/bin/game and dataFromProgram "../share/turfswap", the first candidate
// is /opt/t/share/turfswap. Unknown places stay empty paths, which FirstFolder passes over.
GamePaths GamePaths::Resolve(const std::string& assetsFlag, const std::string& soundsFlag,
                             const Environment& environment, const DataPlaces& places) {
    // An install keeps the program in PREFIX/bin and its data in PREFIX/share/turfswap.
    const fs::path besideProgram =
        places.executable.empty() || places.dataFromProgram.empty()
            ? fs::path()
            : (places.executable.parent_path() / places.dataFromProgram).lexically_normal();
    const fs::path soundsBeside = besideProgram.empty() ? fs::path() : besideProgram / kInstalledSounds;
    const fs::path installSounds =
        places.installData.empty() ? fs::path() : places.installData / kInstalledSounds;
    return {Pick(assetsFlag, kAssetsVariable, environment,
                 {besideProgram, places.sourceAssets, places.installData}, places.sourceAssets),
            Pick(soundsFlag, kSoundsVariable, environment, {soundsBeside, places.buildSounds, installSounds},
                 places.buildSounds)};
}

}  // namespace turfswap
