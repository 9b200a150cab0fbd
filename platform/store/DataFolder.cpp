/*
 * Decides which folder holds the saved data, without creating it or checking that it exists. The
 * command line is scanned first, and its result goes to Resolve, which falls back to the
 * environment and then to the platform's default. Variables are read through a passed-in function,
 * so a caller can replace the real environment; the user database and the working folder are still
 * asked directly.
 */
#include "platform/store/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace turfswap {
namespace {

// Treats a variable that is set but empty like an unset one, so HOME="" moves on to the next
// source instead of giving an empty path.
std::optional<std::string> NonEmpty(const DataFolder::Environment& environment, const char* name) {
    auto value = environment(name);
    if (value && value->empty()) return std::nullopt;
    return value;
}

// The home folder from the environment, else from the user database.
std::optional<std::filesystem::path> HomeFolder(const DataFolder::Environment& environment) {
    if (auto home = NonEmpty(environment, "HOME")) return std::filesystem::path(*home);
#ifndef _WIN32
    // getpwuid_r puts the strings that `entry` points to in this buffer, so it must outlive the
    // building of the path below.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A return of 0 does not mean a user was found: with no matching entry the call succeeds and
    // leaves `found` null.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
        return std::filesystem::path(found->pw_dir);
    }
#endif
    return std::nullopt;
}

}  // namespace

DataFolder::Environment DataFolder::SystemEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
}

DataFolder::FlagResult DataFolder::FindFlag(int argc, const char* const* argv) {
    FlagResult result;
    // The "=" is part of the prefix, so a longer flag such as "--data-dirs=x" does not match.
    const std::string withValue = std::string(kFlag) + "=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::optional<std::string> value;
        if (arg == kFlag) {
            if (i + 1 >= argc) {
                result.error = std::string(kFlag) + " needs a folder";
                return result;
            }
            // Stepping `i` here consumes the value, so it is not looked at again as a flag, even
            // if it starts with dashes.
            value = argv[++i];
        } else if (arg.starts_with(withValue)) {
            value = std::string(arg.substr(withValue.size()));
        } else {
            continue;
        }
        // Check `error` before `folder`: "--data-dir=a --data-dir=" returns the error with "a"
        // still in `folder`.
        if (value->empty()) {
            result.error = std::string(kFlag) + " needs a folder, not an empty text";
            return result;
        }
        result.folder = std::move(value);
    }
    return result;
}

std::filesystem::path DataFolder::Resolve(const std::optional<std::string>& flagValue,
                                          const Environment& environment) {
    // An empty flag value counts as no flag, because FindFlag's refusal of empty text does not
    // bind other callers.
    if (flagValue && !flagValue->empty()) return std::filesystem::path(*flagValue);
    if (auto fromEnvironment = NonEmpty(environment, kEnvironmentVariable)) {
        return std::filesystem::path(*fromEnvironment);
    }
    return PlatformDefault(environment);
}

std::filesystem::path DataFolder::PlatformDefault(const Environment& environment) {
#if defined(_WIN32)
    if (auto appData = NonEmpty(environment, "APPDATA"))
        return std::filesystem::path(*appData) / kAppFolderName;
#elif defined(__APPLE__)
    if (auto home = HomeFolder(environment)) {
        return *home / "Library" / "Application Support" / kAppFolderName;
    }
#else
    // The base directory rules ask to ignore a relative XDG_DATA_HOME.
    if (auto xdg = NonEmpty(environment, "XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
        return std::filesystem::path(*xdg) / kAppFolderName;
    }
    // With XDG_DATA_HOME="data" and HOME="/home/p" the relative path is passed over and the result
    // is /home/p/.local/share/turfswap.
    if (auto home = HomeFolder(environment)) return *home / ".local" / "share" / kAppFolderName;
#endif
    // No home at all (a bare service account): keep the data beside the working folder.
    return std::filesystem::current_path() / (std::string(".") + std::string(kAppFolderName));
}

}  // namespace turfswap
