// Where the player's data lives: the per-user application data folder of the
// platform, unless the command line (--data-dir PATH) or the environment
// (TURFSWAP_DATA_DIR) names another. The game's main resolves it once and
// opens the store file inside it; tests point it at a temporary folder.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace turfswap {

class DataFolder {
public:
    // The command-line flag that names the data folder: "--data-dir PATH" or "--data-dir=PATH".
    static constexpr std::string_view kFlag = "--data-dir";
    // The environment variable that names the data folder when the flag is absent.
    static constexpr const char* kEnvironmentVariable = "TURFSWAP_DATA_DIR";
    // The game's folder inside the platform's application data folder.
    static constexpr std::string_view kAppFolderName = "turfswap";
    // The store file inside the data folder.
    static constexpr std::string_view kStoreFileName = "profile.db";
    // Help text for the flag, for the game's usage message.
    static constexpr std::string_view kFlagHelp =
        "folder for the player's saved data (default: the per-user application data folder; "
        "the environment variable TURFSWAP_DATA_DIR sets it too)";

    // Reads an environment variable; nothing when it is unset.
    using Environment = std::function<std::optional<std::string>(const char* name)>;
    // The real process environment.
    static Environment SystemEnvironment();

    // What the command line said about the data folder.
    struct FlagResult {
        std::optional<std::string> folder;  // the folder named, if the flag was given
        std::string error;                  // why the flag could not be used (empty when fine)
    };
    // Finds the data-folder flag among the program arguments; the last one given wins.
    static FlagResult FindFlag(int argc, const char* const* argv);

    // The data folder: the flag's value, else the environment variable, else the platform default
    // (on Linux $XDG_DATA_HOME/turfswap or ~/.local/share/turfswap).
    static std::filesystem::path Resolve(const std::optional<std::string>& flagValue,
                                         const Environment& environment = SystemEnvironment());
    // The platform's per-user data folder for the game, ignoring any override.
    static std::filesystem::path PlatformDefault(const Environment& environment = SystemEnvironment());
    // The store file inside a data folder.
    static std::filesystem::path StoreFile(const std::filesystem::path& folder) {
        return folder / kStoreFileName;
    }
};

}  // namespace turfswap
