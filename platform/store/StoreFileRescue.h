// Moves a damaged store file out of the way so the game can start a fresh
// one. Nothing is deleted: the file and its write-ahead log are renamed with
// a timestamp next to the original, so support can still look at them.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace turfswap {

class StoreFileRescue {
public:
    // The name the damaged file gets: "<file>.damaged-YYYYMMDDTHHMMSSZ", with "-2", "-3" ... added
    // when that name is taken already.
    static std::filesystem::path AsideName(const std::filesystem::path& file,
                                           std::chrono::system_clock::time_point when);
    // Renames the file and its "-wal" companion aside and removes the "-shm" index (rebuilt by SQLite).
    // Gives the new name of the main file, or nothing with `error` filled when the rename failed.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                                          std::chrono::system_clock::time_point when,
                                                          std::string& error);
};

}  // namespace turfswap
