/*
 * Renames a damaged SQLite file and its write-ahead log to a free, timestamped name in the same
 * folder. The main file moves first; its companions are touched only once that has succeeded.
 */
#include "platform/store/StoreFileRescue.h"

#include <ctime>
#include <system_error>

namespace turfswap {
namespace {

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
    // Appends after the extension, as SQLite names its companions: "a.db" gives "a.db-wal".
    return std::filesystem::path(file.string() + suffix);
}

std::string UtcStamp(std::chrono::system_clock::time_point when) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ignored;
    // Looks at the entry itself, not a link's target, so a dangling link still counts as taken.
    return std::filesystem::symlink_status(path, ignored).type() != std::filesystem::file_type::not_found;
}

}  // namespace

std::filesystem::path StoreFileRescue::AsideName(const std::filesystem::path& file,
                                                 std::chrono::system_clock::time_point when) {
    const std::string base = ".damaged-" + UtcStamp(when);
    std::filesystem::path candidate = WithSuffix(file, base);
    // A rename can silently replace an existing file, so both names must be free; a second rescue
    // within the same second gets "-2".
    for (int n = 2; Exists(candidate) || Exists(WithSuffix(candidate, "-wal")); ++n) {
        candidate = WithSuffix(file, base + "-" + std::to_string(n));
    }
    return candidate;
}

std::optional<std::filesystem::path> StoreFileRescue::MoveAside(const std::filesystem::path& file,
                                                                std::chrono::system_clock::time_point when,
                                                                std::string& error) {
    const std::filesystem::path aside = AsideName(file, when);
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    // A log left beside a fresh file would be replayed into it, so it goes with the damaged file.
    const std::filesystem::path wal = WithSuffix(file, "-wal");
    if (Exists(wal)) {
        std::filesystem::rename(wal, WithSuffix(aside, "-wal"), ec);
        // A log that cannot be renamed is deleted instead; the caller still gets the new name even
        // if that fails too.
        if (ec) std::filesystem::remove(wal, ec);
    }
    std::filesystem::remove(WithSuffix(file, "-shm"), ec);
    return aside;
}

}  // namespace turfswap
