// A copy of the game holds the profile it plays with a lock on its folder: a
// second open finds it held (in one process as in two), a copy that finds the
// data folder held plays the first free numbered profile, a program the game
// starts does not keep the lock, and a folder that cannot be locked is still
// played.
#include "app/paths/ProfileFolder.h"
#include "tests/support/TempFolder.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

extern char** environ;

namespace turfswap::test {
namespace {

namespace fs = std::filesystem;

TEST(FolderLock, ASecondOpenFindsTheFolderHeldUntilTheFirstLetsGo) {
    TempFolder dir;
    const fs::path folder = dir.path() / "data";
    std::optional<FolderLock> first = FolderLock::Take(folder);
    ASSERT_TRUE(first->Taken()) << first->Error();
    EXPECT_EQ(FolderLock::Take(folder).Result(), FolderLock::State::Held);
    first.reset();
    EXPECT_TRUE(FolderLock::Take(folder).Taken());
}

TEST(FolderLock, AProgramStartedWhileItIsHeldDoesNotKeepIt) {
    TempFolder dir;
    std::optional<FolderLock> lock = FolderLock::Take(dir.path());
    ASSERT_TRUE(lock->Taken());
    char sleep[] = "sleep", seconds[] = "60";
    char* argv[] = {sleep, seconds, nullptr};
    pid_t child = -1;
    ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
    lock.reset();
    EXPECT_TRUE(FolderLock::Take(dir.path()).Taken()) << "the child has no open of the lock file";
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

TEST(ProfileFolder, EachCopyPlaysTheFirstFreeProfile) {
    TempFolder dir;
    const fs::path data = dir.path();
    ProfileFolder first = ProfileFolder::Choose(data);
    EXPECT_EQ(first.folder, data);
    EXPECT_EQ(first.copy, 1);
    EXPECT_EQ(first.note, "");
    std::optional<ProfileFolder> second = ProfileFolder::Choose(data);
    EXPECT_EQ(second->folder, data / ProfileFolder::kCopies / "2");
    EXPECT_EQ(second->copy, 2);
    EXPECT_NE(second->note.find("plays as copy 2 in " + second->folder.string()), std::string::npos)
        << second->note;
    ProfileFolder third = ProfileFolder::Choose(data);
    EXPECT_EQ(third.copy, 3);
    second.reset();
    EXPECT_EQ(ProfileFolder::Choose(data).copy, 2) << "copy 2's folder is free again";
}

TEST(ProfileFolder, AFolderThatCannotBeLockedIsPlayedUnlocked) {
    TempFolder dir;
    std::ofstream(dir.path() / "file") << "not a folder";
    const fs::path data = dir.path() / "file" / "data";
    ProfileFolder profile = ProfileFolder::Choose(data);
    EXPECT_EQ(profile.folder, data);
    EXPECT_EQ(profile.lock.Result(), FolderLock::State::Failed);
    EXPECT_NE(profile.note.find("used unlocked"), std::string::npos) << profile.note;
}

}  // namespace
}  // namespace turfswap::test
