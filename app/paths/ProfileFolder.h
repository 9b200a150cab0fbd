// Which profile of the data folder a copy of the game plays. A copy holds the
// folder of its profile with a lock (flock on a lock file inside it) for as
// long as it runs, so a second copy started on the same data folder finds it
// held and plays in the first free numbered folder inside it, copies/2,
// copies/3 and on: a player of its own, with its own terms, tutorial,
// nickname and device, while the game's own server stays the data folder's,
// shared by every copy.
#pragma once

#include <filesystem>
#include <string>

namespace turfswap {

// The lock of one folder, held until the object goes (or the process ends).
class FolderLock {
public:
    enum class State { Taken, Held, Failed };  // ours; another open has it; cannot be made

    FolderLock() = default;
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    // Takes the lock of `folder` (made when missing) at once, or says why not; never waits.
    // Another open of the lock file holds it against this one, in this process too.
    static FolderLock Take(const std::filesystem::path& folder);

    State Result() const { return state_; }
    bool Taken() const { return state_ == State::Taken; }
    // Why the lock could not be made (Failed).
    const std::string& Error() const { return error_; }

private:
    int fd_ = -1;
    State state_ = State::Failed;
    std::string error_;
};

struct ProfileFolder {
    // The lock file in a profile's folder, and the folder of the numbered profiles.
    static constexpr const char* kLockFile = "turfswap.lock";
    static constexpr const char* kCopies = "copies";
    // The numbered profiles tried before the copy gives up and shares the data folder's.
    static constexpr int kMaxCopies = 64;

    std::filesystem::path folder;  // where this copy's profile lives
    int copy = 1;                  // 1: the data folder itself; 2 and on: copies/N
    FolderLock lock;
    std::string note;  // a line for the log when the copy does not play the data folder's own profile

    // The profile of this copy: the data folder's own when it is free, else the first free
    // numbered one; a folder that cannot be locked at all is used unlocked (said in `note`).
    static ProfileFolder Choose(const std::filesystem::path& dataFolder);
};

}  // namespace turfswap
