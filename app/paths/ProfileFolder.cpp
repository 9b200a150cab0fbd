/*
 * Gives each running copy of the game a profile folder that it holds through flock on a file
 * inside. Choose tries the data folder first and then the numbered folders, calling
 * FolderLock::Take on each. The lock lives as long as the descriptor in the returned object, so
 * the ProfileFolder must be kept for as long as the profile is in use.
 */
#include "app/paths/ProfileFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace turfswap {

namespace fs = std::filesystem;

// The source is left with -1, so its destructor does not close the descriptor and drop the lock
// that moved here.
FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), state_(other.state_), error_(std::move(other.error_)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        // A lock already held here is given back before the other is taken over.
        if (fd_ >= 0) close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        state_ = other.state_;
        error_ = std::move(other.error_);
    }
    return *this;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) close(fd_);  // closing the last descriptor of the open gives the lock back
}

FolderLock FolderLock::Take(const fs::path& folder) {
    FolderLock lock;
    std::error_code ec;
    // The error is not looked at: if the folder is missing after this, the open below fails and
    // reports it.
    fs::create_directories(folder, ec);
    const fs::path file = folder / ProfileFolder::kLockFile;
    // Close-on-exec: a program the game starts (its own server) must not keep the lock.
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        lock.error_ = "cannot open " + file.string() + ": " + std::strerror(errno);
        return lock;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lock.fd_ = fd;
        lock.state_ = State::Taken;
        return lock;
    }
    // The close below may change errno, so the reason is saved first.
    const int reason = errno;
    close(fd);
    if (reason == EWOULDBLOCK) {
        lock.state_ = State::Held;
    } else {
        lock.error_ = "cannot lock " + file.string() + ": " + std::strerror(reason);
    }
    return lock;
}

ProfileFolder ProfileFolder::Choose(const fs::path& dataFolder) {
    ProfileFolder profile;
    profile.folder = dataFolder;
    profile.lock = FolderLock::Take(dataFolder);
    if (profile.lock.Taken()) return profile;
    // Failed means that locking itself does not work here, not that another copy is running, so no
    // numbered folder is tried.
    if (profile.lock.Result() == FolderLock::State::Failed) {
        profile.note = "Data: " + profile.lock.Error() + "; the profile there is used unlocked";
        return profile;
    }
    // Numbers run from 2 to 64, which is 63 folders, as the data folder itself is copy 1.
    for (int copy = 2; copy <= kMaxCopies; ++copy) {
        const fs::path folder = dataFolder / kCopies / std::to_string(copy);
        FolderLock lock = FolderLock::Take(folder);
        if (lock.Result() == FolderLock::State::Held) continue;
        // Only a held folder moves the search on; one that cannot be locked ends it.
        if (!lock.Taken()) {
            profile.note = "Data: " + dataFolder.string() + " is in use by another copy of the game and " +
                           lock.Error() + "; this copy shares the profile";
            return profile;
        }
        profile.folder = folder;
        profile.copy = copy;
        profile.lock = std::move(lock);
        profile.note = "Data: " + dataFolder.string() + " is in use by another copy of the game; this copy " +
                       "plays as copy " + std::to_string(copy) + " in " + folder.string();
        return profile;
    }
    profile.note = "Data: " + dataFolder.string() + " and its " + std::to_string(kMaxCopies - 1) +
                   " copies are all in use; this copy shares the profile";
    return profile;
}

}  // namespace turfswap
