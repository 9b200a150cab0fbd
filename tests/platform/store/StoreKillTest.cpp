// A game killed while it writes its store must find, on the next start, every
// value whose set had returned, and a file that opens cleanly.
#include "platform/store/SqliteStore.h"

#include "tests/support/RecordingLog.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <random>
#include <thread>
#include <vector>

namespace turfswap {
namespace {

using test::RecordingLog;
using test::TempFolder;

constexpr int kRounds = 5;
constexpr int kSlots = 37;  // values are overwritten in turn, so a lost or torn overwrite shows
constexpr int kMostWrites = 2'000'000;
constexpr int kLongestDelayMs = 40;

std::string SlotKey(char kind, int slot) {
    return std::string(1, kind) + std::to_string(slot);
}

// The text written in step i: its length varies so that writes span pages differently.
std::string TextFor(int i) {
    return "step " + std::to_string(i) + std::string(static_cast<size_t>(i % 300), '#');
}

// The child: writes without end and reports each step whose sets have all returned.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& file, int reportFd) {
    RecordingLog log;
    auto store = SqliteStore::Open(file, log);
    for (int i = 0; i < kMostWrites; ++i) {
        store->SetInt(SlotKey('n', i % kSlots), i);
        store->SetString(SlotKey('s', i % kSlots), TextFor(i));
        store->SetInt("last", i);
        if (i % 11 == 0) store->DeleteKey(SlotKey('n', (i + 5) % kSlots));
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(3);
    }
    _exit(0);
}

// Reads every step the child reported; the last complete one is the newest confirmed step.
int LastConfirmedStep(int readFd) {
    int last = -1;
    int step;
    while (read(readFd, &step, sizeof step) == sizeof step) last = step;
    return last;
}

// Newest step at or before `last` that wrote to the slot, or nothing.
std::optional<int> NewestWriteOf(int slot, int last) {
    if (last < slot) return std::nullopt;
    return last - (last - slot) % kSlots;
}

// Whether step i deletes the slot's integer key.
bool Deletes(int i, int slot) {
    return i % 11 == 0 && (i + 5) % kSlots == slot;
}

// Whether some step in [from, to] deletes the slot's integer key.
bool DeletedBetween(int slot, int from, int to) {
    for (int i = from; i <= to; ++i) {
        if (Deletes(i, slot)) return true;
    }
    return false;
}

TEST(SqliteStoreKill, EverySetThatReturnedSurvivesSigkill) {
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(0, kLongestDelayMs);
    SCOPED_TRACE("seed " + std::to_string(seed));

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempFolder folder;
        const auto file = folder.path() / "profile.db";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteUntilKilled(file, fds[1]);
        }
        close(fds[1]);
        int first;
        ASSERT_EQ(read(fds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first))
            << "writer never wrote";
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const int last = std::max(first, LastConfirmedStep(fds[0]));
        close(fds[0]);
        const int inFlight = last + 1;

        RecordingLog log;
        auto store = SqliteStore::Open(file, log);
        ASSERT_TRUE(store->IsPersistent());
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        const int lastStored = store->GetInt("last");
        EXPECT_TRUE(lastStored == last || lastStored == inFlight) << "last " << lastStored << " vs " << last;
        for (int slot = 0; slot < kSlots; ++slot) {
            SCOPED_TRACE("slot " + std::to_string(slot) + " after step " + std::to_string(last));
            const auto written = NewestWriteOf(slot, last);
            const bool flying = inFlight % kSlots == slot;
            const std::string text = store->GetString(SlotKey('s', slot));
            EXPECT_TRUE((written && text == TextFor(*written)) || (!written && text.empty()) ||
                        (flying && text == TextFor(inFlight)))
                << text;
            const int32_t number = store->GetInt(SlotKey('n', slot));
            const bool flyingNumber = flying && number == inFlight;
            if (DeletedBetween(slot, written ? *written + 1 : 0, last)) {
                EXPECT_TRUE(number == 0 || flyingNumber) << number;
            } else {
                const bool confirmed = written ? number == *written : number == 0;
                EXPECT_TRUE(confirmed || flyingNumber || (Deletes(inFlight, slot) && number == 0)) << number;
            }
        }
    }
}

}  // namespace
}  // namespace turfswap
